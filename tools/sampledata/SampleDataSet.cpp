/*
 * Builds the whole data set through one CSampleDataWriter. Its steps are joined by &&, so the
 * first one that returns false stops the rest. WriteMasterFile, which also puts the new folder in
 * the output's place, therefore runs only after every other step succeeded; after an early stop,
 * the writer's destructor removes the partial folder.
 */
#include "tools/sampledata/SampleDataSet.h"

#include "tools/sampledata/SampleActorArt.h"
#include "tools/sampledata/SampleCutScene.h"
#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleEndless.h"
#include "tools/sampledata/SampleFont.h"
#include "tools/sampledata/SampleGuiArt.h"
#include "tools/sampledata/SampleImage.h"
#include "tools/sampledata/SampleLevels.h"
#include "tools/sampledata/SampleMachines.h"
#include "tools/sampledata/SampleObjects.h"
#include "tools/sampledata/SampleSounds.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace Tools
{
    namespace
    {
        // False as soon as a picture cannot be written. Each material is saved only after its
        // texture file exists, and it names that texture by the same "Data/..." path.
        bool MakeArt(CSampleDataWriter& _writer)
        {
            // The ground under every level: a meadow that darkens downwards.
            CSampleImage ground(256, 256);
            ground.VerticalGradient(CRgba{120, 170, 80, 255}, CRgba{70, 120, 50, 255});
            if (!_writer.WriteImage("Data/Textures/Farm/Ground.png", ground))
                return false;
            _writer.SaveMaterial("Data/Materials/Farm/Ground.ahsmaterial", "Data/Textures/Farm/Ground.png");

            // The main menu's title, in the GUI's own font.
            CSampleImage title(256, 64);
            title.VerticalGradient(CRgba{40, 70, 120, 255}, CRgba{20, 35, 60, 255});
            const CSampleFont font;
            const std::string strTitle = "HOLLOWMERE";
            const std::int32_t iScale = 2;
            // Centres the title with integer division: a text 200 pixels wide would start at x =
            // (256 - 200) / 2 = 28. The y value centres CellHeight * iScale rows in the 64-row
            // picture the same way.
            font.Draw(title, (256 - font.GetWidth(strTitle, iScale)) / 2, (64 - CSampleFont::CellHeight * iScale) / 2,
                      strTitle, CRgba{250, 230, 160, 255}, iScale);
            if (!_writer.WriteImage("Data/Textures/GUI/Title.png", title))
                return false;
            _writer.SaveMaterial("Data/Materials/GUI/Title.ahsmaterial", "Data/Textures/GUI/Title.png");
            return true;
        }
    }

    bool MakeSampleData(const std::filesystem::path& _source, const std::filesystem::path& _texts,
                        const std::filesystem::path& _output)
    {
        CSampleDataWriter writer(_output);
        // The copied tree comes first, so texts and generated files written later under the same
        // name replace its files. The master file comes last because it is made from the folder as
        // it stands then.
        return writer.IsReady() && writer.CopyTree(_source) && writer.CopyTexts(_texts) && MakeArt(writer) &&
               MakeActorArt(writer) && MakeGuiArt(writer) && MakeObjects(writer) && MakeMachines(writer) &&
               MakeLevels(writer) && MakeEndlessLevels(writer) && MakeSounds(writer) && MakeCutScenes(writer) &&
               writer.WriteMasterFile();
    }
}
