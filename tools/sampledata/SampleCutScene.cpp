#include "tools/sampledata/SampleCutScene.h"

#include "base/HierarchicalName.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleImage.h"
#include "tools/sampledata/SampleSkin.h"
#include "tools/sampledata/SampleSounds.h"

#include <cmath>
#include <string>

namespace Tools
{
    namespace
    {
        const std::string s_strFolder = "Data/Cutscenes/";

        // A black cell for the veil (top left) and the alarm clock.
        CSampleImage ClockPicture()
        {
            CSampleImage picture(128, 128);
            picture.Fill(CRgba{0, 0, 0, 0});
            picture.FillRect(0, 0, 8, 8, CRgba{0, 0, 0, 255});
            const CRgba rim{150, 30, 30, 255};
            // Bells, feet, the case and the face.
            picture.FillEllipse(36.0f, 30.0f, 12.0f, 10.0f, rim);
            picture.FillEllipse(92.0f, 30.0f, 12.0f, 10.0f, rim);
            picture.FillRect(34, 104, 10, 14, rim);
            picture.FillRect(84, 104, 10, 14, rim);
            picture.FillEllipse(64.0f, 70.0f, 42.0f, 42.0f, rim);
            picture.FillEllipse(64.0f, 70.0f, 35.0f, 35.0f, CRgba{250, 245, 230, 255});
            // Twelve o'clock: both hands up.
            picture.FillRect(62, 40, 4, 32, CRgba{30, 30, 30, 255});
            picture.FillRect(61, 50, 6, 22, CRgba{30, 30, 30, 255});
            for (int iHour = 0; iHour < 12; ++iHour)
            {
                const float fAngle = static_cast<float>(iHour) * 3.14159265f / 6.0f;
                picture.FillEllipse(64.0f + 29.0f * std::sin(fAngle), 70.0f - 29.0f * std::cos(fAngle), 2.0f, 2.0f,
                                    CRgba{30, 30, 30, 255});
            }
            return picture;
        }
    }

    bool MakeCutScenes(CSampleDataWriter& _writer)
    {
        // The element: the veil over the whole 1024 x 768 field around the
        // cut-scene's place (the field's middle), the clock above the
        // pop-up.
        const std::string strTexture = s_strFolder + "TimeUp.png";
        const std::string strMaterial = s_strFolder + "TimeUp.ahsmaterial";
        if (!_writer.WriteImage(strTexture, ClockPicture()))
            return false;
        _writer.SaveMaterial(strMaterial, strTexture);
        const float fTexel = 1.0f / 128.0f;
        SaveSkin(_writer, s_strFolder + "TimeUp.ahsskin", strMaterial,
                 {CQuadSpec{"Veil", -512.0f, -384.0f, 1024.0f, 768.0f, 2 * fTexel, 2 * fTexel, 6 * fTexel, 6 * fTexel},
                  CQuadSpec{"Clock", -56.0f, 150.0f, 112.0f, 112.0f, 8 * fTexel, 12 * fTexel, 120 * fTexel, 124 * fTexel}},
                 {});

        // The veil darkens in steps; the clock drops in, then rings.
        CAnimationSpec show{"TimeUpShow", 2.0f, {}, {}};
        for (int iStep = 0; iStep <= 4; ++iStep)
        {
            CPose veil{0.1f * static_cast<float>(iStep), "Veil"};
            veil.m_Color = Base::CColor(1.0f, 1.0f, 1.0f, 0.12f * static_cast<float>(iStep));
            show.m_vPoses.push_back(veil);
        }
        for (int iStep = 0; iStep < 20; ++iStep)
        {
            CPose clock{0.1f * static_cast<float>(iStep), "Clock"};
            if (iStep < 3)
                clock.m_fY = 60.0f - 20.0f * static_cast<float>(iStep);
            else
                clock.m_fAngle = iStep % 2 == 0 ? 0.12f : -0.12f;
            show.m_vPoses.push_back(clock);
        }
        // The hold keeps the veil's and the clock's last pose until the
        // level starts again.
        SaveAnimation(_writer, s_strFolder + "TimeUpShow.ahsanimation", show);

        const auto hController =
            _writer.Resource<Engine::CCompositeControllerData>(s_strFolder + "Lose.ahscompositecontroller");
        Engine::CJoint* pAnchor = hController->GetSkeleton()->GetRootJoint()->CreateChild();
        pAnchor->SetName(Base::CHierarchicalName("Anchor"));
        hController->SetReady();
        _writer.Save(hController, s_strFolder + "Lose.ahscompositecontroller");

        const CAnimationSpec scene{
            "Lose",
            2.0f,
            {},
            {CMessageSpec{0.0f, "Import", {s_strFolder + "TimeUp.ahsskin", "Anchor", "TimeUp"}},
             CMessageSpec{0.0f, "SetAnimation", {s_strFolder + "TimeUpShow.ahsanimation", "false", "false", "TimeUp"}},
             PlaySoundAt(0.0f, SampleSounds::Lose)}};
        SaveAnimation(_writer, s_strFolder + "Lose.ahsanimation", scene);

        return _writer.WriteHeaderedText(s_strFolder + "Lose.ahsrtc",
                                         "ROOT\n{\n"
                                         "\tCompositeController " + s_strFolder + "Lose.ahscompositecontroller\n"
                                         "\tScenes\n\t{\n"
                                         "\t\tScene Lose\n\t\t{\n"
                                         "\t\t\tAnimation " + s_strFolder + "Lose.ahsanimation\n"
                                         "\t\t}\n\t}\n}\n");
    }
}
