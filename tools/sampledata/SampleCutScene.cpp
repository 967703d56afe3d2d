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
#include <utility>
#include <vector>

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

        // A prize rosette, whatever the medal (left half), and a sparkle
        // (right half).
        CSampleImage RosettePicture()
        {
            CSampleImage picture(128, 64);
            picture.Fill(CRgba{0, 0, 0, 0});
            // The ribbon's two tails, the ring of petals, the heart with a
            // shine.
            picture.FillRect(20, 36, 10, 28, CRgba{180, 40, 40, 255});
            picture.FillRect(34, 36, 10, 28, CRgba{40, 70, 170, 255});
            for (int iPetal = 0; iPetal < 10; ++iPetal)
            {
                const float fAngle = static_cast<float>(iPetal) * 3.14159265f / 5.0f;
                picture.FillEllipse(32.0f + 17.0f * std::cos(fAngle), 30.0f + 17.0f * std::sin(fAngle), 9.0f, 9.0f,
                                    CRgba{40, 140, 70, 255});
            }
            picture.FillEllipse(32.0f, 30.0f, 17.0f, 17.0f, CRgba{245, 200, 60, 255});
            picture.FillRect(30, 18, 4, 24, CRgba{255, 245, 180, 255});
            picture.FillRect(20, 28, 24, 4, CRgba{255, 245, 180, 255});
            // The sparkle: a cross of light around a bright heart.
            picture.FillRect(94, 6, 4, 52, CRgba{255, 235, 120, 255});
            picture.FillRect(70, 30, 52, 4, CRgba{255, 235, 120, 255});
            picture.FillEllipse(96.0f, 32.0f, 9.0f, 9.0f, CRgba{255, 250, 210, 255});
            return picture;
        }

        // The cut-scene's controller (one joint, "Anchor", for the imported
        // skin), its scene animation and the cut-scene file naming both.
        bool SaveCutScene(CSampleDataWriter& _writer, const std::string& _strName, const std::string& _strSkin,
                          const std::string& _strPart, const std::string& _strSkinAnimation, float _fLength,
                          const std::vector<CMessageSpec>& _vExtraMessages)
        {
            const auto hController =
                _writer.Resource<Engine::CCompositeControllerData>(s_strFolder + _strName + ".ahscompositecontroller");
            Engine::CJoint* pAnchor = hController->GetSkeleton()->GetRootJoint()->CreateChild();
            pAnchor->SetName(Base::CHierarchicalName("Anchor"));
            hController->SetReady();
            _writer.Save(hController, s_strFolder + _strName + ".ahscompositecontroller");

            CAnimationSpec scene{
                _strName,
                _fLength,
                {},
                {CMessageSpec{0.0f, "Import", {_strSkin, "Anchor", _strPart}},
                 CMessageSpec{0.0f, "SetAnimation", {_strSkinAnimation, "false", "false", _strPart}}}};
            scene.m_vMessages.insert(scene.m_vMessages.end(), _vExtraMessages.begin(), _vExtraMessages.end());
            SaveAnimation(_writer, s_strFolder + _strName + ".ahsanimation", scene);

            return _writer.WriteHeaderedText(s_strFolder + _strName + ".ahsrtc",
                                             "ROOT\n{\n"
                                             "\tCompositeController " + s_strFolder + _strName + ".ahscompositecontroller\n"
                                             "\tScenes\n\t{\n"
                                             "\t\tScene " + _strName + "\n\t\t{\n"
                                             "\t\t\tAnimation " + s_strFolder + _strName + ".ahsanimation\n"
                                             "\t\t}\n\t}\n}\n");
        }

        // The win: a prize rosette drops onto the win pop-up's top edge
        // and sparkles twinkle on both sides of it for a second and a half;
        // the last pose holds until the level is left. The jingle is the
        // scripts'. A sparkle's quad lies around its joint, so that it pulses
        // in place; its pose moves it to its place.
        bool MakeWinCutScene(CSampleDataWriter& _writer)
        {
            const std::string strTexture = s_strFolder + "Hooray.png";
            const std::string strMaterial = s_strFolder + "Hooray.ahsmaterial";
            if (!_writer.WriteImage(strTexture, RosettePicture()))
                return false;
            _writer.SaveMaterial(strMaterial, strTexture);
            const float fU = 1.0f / 128.0f;
            const float fV = 1.0f / 64.0f;
            // The pop-up spans 480 x 300 around the field's middle.
            const std::vector<std::pair<float, float>> vSparkles = {
                {-300.0f, 90.0f}, {-270.0f, -60.0f}, {-170.0f, 200.0f},
                {300.0f, 90.0f},  {270.0f, -60.0f},  {170.0f, 200.0f}};
            std::vector<CQuadSpec> vQuads = {
                CQuadSpec{"Rosette", -48.0f, 130.0f, 96.0f, 96.0f, 4 * fU, 0.0f, 60 * fU, 64 * fV}};
            for (std::size_t i = 0; i < vSparkles.size(); ++i)
                vQuads.push_back(CQuadSpec{"Sparkle" + std::to_string(i), -30.0f, -30.0f, 60.0f, 60.0f, 66 * fU, 2 * fV,
                                           126 * fU, 62 * fV});
            SaveSkin(_writer, s_strFolder + "Hooray.ahsskin", strMaterial, vQuads, {});

            CAnimationSpec show{"HoorayShow", 1.5f, {}, {}};
            for (int iStep = 0; iStep < 4; ++iStep)
            {
                CPose rosette{0.1f * static_cast<float>(iStep), "Rosette"};
                rosette.m_fY = 90.0f - 30.0f * static_cast<float>(iStep);
                show.m_vPoses.push_back(rosette);
            }
            for (std::size_t i = 0; i < vSparkles.size(); ++i)
            {
                const std::string strJoint = "Sparkle" + std::to_string(i);
                CPose hidden = Hidden(0.0f, strJoint);
                hidden.m_fX = vSparkles[i].first;
                hidden.m_fY = vSparkles[i].second;
                show.m_vPoses.push_back(hidden);
                for (int iStep = 0; iStep < 6; ++iStep)
                {
                    // Each sparkle comes in turn, then pulses.
                    CPose sparkle{0.1f * static_cast<float>(i) + 0.15f * static_cast<float>(iStep + 1), strJoint};
                    sparkle.m_fScale = iStep % 2 == 0 ? 1.0f : 0.6f;
                    sparkle.m_fX = vSparkles[i].first;
                    sparkle.m_fY = vSparkles[i].second;
                    show.m_vPoses.push_back(sparkle);
                }
            }
            SaveAnimation(_writer, s_strFolder + "HoorayShow.ahsanimation", show);
            return SaveCutScene(_writer, "Win", s_strFolder + "Hooray.ahsskin", "Hooray",
                                s_strFolder + "HoorayShow.ahsanimation", 1.5f, {});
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

        return SaveCutScene(_writer, "Lose", s_strFolder + "TimeUp.ahsskin", "TimeUp",
                            s_strFolder + "TimeUpShow.ahsanimation",
                            2.0f, {PlaySoundAt(0.0f, SampleSounds::Lose)}) &&
               MakeWinCutScene(_writer);
    }
}
