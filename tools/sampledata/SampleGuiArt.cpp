#include "tools/sampledata/SampleGuiArt.h"

#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleImage.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace Tools
{
    namespace
    {
        bool WritePicture(CSampleDataWriter& _writer, const std::string& _strName, const CSampleImage& _image)
        {
            const std::string strTexture = "Data/Textures/GUI/" + _strName + ".png";
            if (!_writer.WriteImage(strTexture, _image))
                return false;
            _writer.SaveMaterial("Data/Materials/GUI/" + _strName + ".ahsmaterial", strTexture);
            return true;
        }
    }

    namespace
    {
        // A wooden board with a rim, drawn larger than it is shown so that
        // the stretch keeps the rim thin.
        CSampleImage Board(const CRgba& _top, const CRgba& _bottom, const CRgba& _rim, std::int32_t _iRim)
        {
            CSampleImage button(256, 64);
            button.VerticalGradient(_top, _bottom);
            button.FillRect(0, 0, 256, _iRim, _rim);
            button.FillRect(0, 64 - _iRim, 256, _iRim, _rim);
            button.FillRect(0, 0, _iRim, 64, _rim);
            button.FillRect(256 - _iRim, 0, _iRim, 64, _rim);
            return button;
        }
    }

    bool MakeGuiArt(CSampleDataWriter& _writer)
    {
        // At rest; lit with a golden rim under the pointer; pressed in,
        // darker with its light edge at the bottom.
        const CSampleImage button = Board(CRgba{170, 120, 70, 255}, CRgba{120, 80, 45, 255}, CRgba{70, 45, 25, 255}, 3);
        const CSampleImage over = Board(CRgba{215, 165, 95, 255}, CRgba{160, 110, 60, 255}, CRgba{250, 210, 80, 255}, 5);
        CSampleImage down = Board(CRgba{90, 60, 35, 255}, CRgba{125, 85, 50, 255}, CRgba{50, 30, 15, 255}, 5);
        down.FillRect(5, 55, 246, 4, CRgba{170, 120, 70, 255});

        // A dark, half see-through panel under the HUD.
        CSampleImage panel(64, 64);
        panel.Fill(CRgba{20, 30, 25, 200});
        panel.FillRect(2, 2, 60, 60, CRgba{35, 50, 40, 210});

        // The pop-ups' panel: opaque, so that nothing of the field shows
        // through their text, with a thin golden rim.
        CSampleImage popup(256, 256);
        popup.Fill(CRgba{200, 170, 90, 255});
        popup.FillRect(3, 3, 250, 250, CRgba{30, 45, 35, 255});

        // The achievements' medal, gold when won and grey while locked.
        const auto medal = [](const CRgba& _rim, const CRgba& _face, const CRgba& _ribbon) {
            CSampleImage picture(64, 64);
            picture.Fill(CRgba{0, 0, 0, 0});
            picture.FillRect(22, 0, 8, 22, _ribbon);
            picture.FillRect(34, 0, 8, 22, _ribbon);
            picture.FillEllipse(32.0f, 40.0f, 22.0f, 22.0f, _rim);
            picture.FillEllipse(32.0f, 40.0f, 17.0f, 17.0f, _face);
            return picture;
        };
        const CSampleImage achievement =
            medal(CRgba{150, 100, 20, 255}, CRgba{245, 200, 60, 255}, CRgba{180, 40, 40, 255});
        const CSampleImage locked =
            medal(CRgba{70, 70, 70, 255}, CRgba{120, 120, 120, 255}, CRgba{90, 90, 90, 255});

        // A cog, the upgrades' picture: a toothed wheel round a hole.
        CSampleImage cog(64, 64);
        cog.Fill(CRgba{0, 0, 0, 0});
        const CRgba steel{170, 175, 185, 255};
        for (int iTooth = 0; iTooth < 8; ++iTooth)
        {
            const float fAngle = static_cast<float>(iTooth) * 3.14159265f / 4.0f;
            cog.FillEllipse(32.0f + 24.0f * std::cos(fAngle), 32.0f + 24.0f * std::sin(fAngle), 6.0f, 6.0f, steel);
        }
        cog.FillEllipse(32.0f, 32.0f, 23.0f, 23.0f, steel);
        cog.FillEllipse(32.0f, 32.0f, 9.0f, 9.0f, CRgba{0, 0, 0, 0});

        return WritePicture(_writer, "Cog", cog) && WritePicture(_writer, "Achievement", achievement) &&
               WritePicture(_writer, "AchievementLocked", locked) && WritePicture(_writer, "Button", button) && WritePicture(_writer, "ButtonOver", over) &&
               WritePicture(_writer, "ButtonDown", down) && WritePicture(_writer, "Panel", panel) &&
               WritePicture(_writer, "PopupPanel", popup);
    }
}
