/*
 * Tests that patch files load their Size and optional Material, and that a saved patch loads back
 * with the same values. Each test writes a text file through the data-file fixture, loads it
 * through the resource manager, saves the result with SaveText, and then loads the saved file as a
 * second resource to compare against the first.
 */
#include "engine/resources/AhsPatchLoader.h"

#include "engine/animation/PatchData.h"
#include "engine/render/Material.h"
#include "engine/resources/AhsPatchSaver.h"
#include "engine/resources/DataFileTestSupport.h"
#include "engine/resources/ResourceFileHeader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using PatchHandle = Engine::CTypedResourceHandle<Engine::CPatchData>;

    class AhsPatchLoaderTest : public ::Test::CDataFileFixture
    {
    protected:
        // Saves the patch under the name and gives the file's text.
        std::string SaveText(const PatchHandle& _hPatch, const std::string& _strName)
        {
            // Save goes through the manager; the file is then read back whole, so callers can
            // check the exact text, line endings and tabs included.
            Manager().Save(_hPatch, Base::CFileName(m_Dir.File(_strName)));
            return ::Test::ReadWholeFile(m_Dir.File(_strName));
        }
    };

    TEST_F(AhsPatchLoaderTest, APatchWithoutMaterialSavesAnEmptyMaterialAndLoadsBackWithoutOne)
    {
        const PatchHandle hPatch(
            Manager().LoadResource(WriteAhs("tile.ahspatch", "patch", "ROOT {\n Size 32 16\n}\n")));
        EXPECT_TRUE(hPatch->IsReady());
        EXPECT_FLOAT_EQ(hPatch->GetSize().width, 32.0f);
        EXPECT_FLOAT_EQ(hPatch->GetSize().height, 16.0f);
        EXPECT_FALSE(hPatch->GetMaterial().IsValidHandle());

        const std::string strFile = SaveText(hPatch, "saved.ahspatch");
        // The saver writes CRLF line ends and tab indents, and still writes the Material key with
        // an empty value when the patch has no material.
        EXPECT_NE(strFile.find("{\r\n\tSize 32 16\r\n\tMaterial \r\n}\r\n"), std::string::npos) << strFile;

        const PatchHandle hLoaded(Manager().LoadResource(Base::CFileName(m_Dir.File("saved.ahspatch"))));
        // A different file name gives a different resource, so the checks below compare a real
        // reload and not the cached patch.
        EXPECT_NE(hLoaded, hPatch);
        EXPECT_FLOAT_EQ(hLoaded->GetSize().width, 32.0f);
        EXPECT_FLOAT_EQ(hLoaded->GetSize().height, 16.0f);
        EXPECT_FALSE(hLoaded->GetMaterial().IsValidHandle());
    }

    TEST_F(AhsPatchLoaderTest, ASavedMaterialIsItsFullFileNameAndLoadsBackTheSameMaterial)
    {
        const Base::CFileName material =
            WriteAhs("grass.ahsmaterial", "material", "ROOT {\n Diffuse\n UV 0 0 1 1\n}\n");
        const PatchHandle hPatch(LoadText("ahspatch", "grass.ahspatch",
                                          "ROOT {\n Size 1.5 2\n Material " + material.GetFullFileName() + "\n}\n"));
        ASSERT_TRUE(hPatch->GetMaterial().IsValidHandle());

        const std::string strFile = SaveText(hPatch, "grass2.ahspatch");
        EXPECT_NE(strFile.find("\tSize 1.5 2\r\n\tMaterial " + material.GetFullFileName() + "\r\n"), std::string::npos)
            << strFile;
        const PatchHandle hLoaded(Manager().LoadResource(Base::CFileName(m_Dir.File("grass2.ahspatch"))));
        // The test expects both handles to compare equal: loading the saved name must resolve to
        // the material already loaded.
        EXPECT_EQ(hLoaded->GetMaterial(), hPatch->GetMaterial());
    }
}
