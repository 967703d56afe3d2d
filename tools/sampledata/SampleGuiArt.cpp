#include "tools/sampledata/SampleGuiArt.h"

#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleImage.h"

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

    bool MakeGuiArt(CSampleDataWriter& _writer)
    {
        // A wooden board with a darker rim, drawn larger than it is shown so
        // that the stretch keeps the rim thin.
        CSampleImage button(256, 64);
        button.VerticalGradient(CRgba{170, 120, 70, 255}, CRgba{120, 80, 45, 255});
        const CRgba rim{70, 45, 25, 255};
        button.FillRect(0, 0, 256, 3, rim);
        button.FillRect(0, 61, 256, 3, rim);
        button.FillRect(0, 0, 3, 64, rim);
        button.FillRect(253, 0, 3, 64, rim);

        // A dark, half see-through panel under the HUD and the pop-ups.
        CSampleImage panel(64, 64);
        panel.Fill(CRgba{20, 30, 25, 200});
        panel.FillRect(2, 2, 60, 60, CRgba{35, 50, 40, 210});

        return WritePicture(_writer, "Button", button) && WritePicture(_writer, "Panel", panel);
    }
}
