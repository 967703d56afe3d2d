/*
 * Tests that a resource pack turns each child of an AHS node into one handle, in child order and
 * whatever the child is named, and that saving writes those handles back. The fixture writes one
 * image file and one wave file per test, and the nodes name them by full file name. Packs come
 * from the fixture's manager. The tests check that releasing the last pack handle empties the
 * manager's resource list. The last test sends a pack through `CResourcePackSaver` into a text
 * buffer and back through `CResourcePackLoader`, checking the exact text in between.
 */
#include "engine/resources/ResourcePack.h"

#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderTestSupport.h"
#include "engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using Engine::CAhsNode;
    using Engine::CResourcePack;
    using Engine::CTypedResourceHandle;

    // Packs whose entries are image and sound files of the engine's own types.
    class CResourcePackFixture : public ::Test::CLoaderFixture
    {
    protected:
        // Both files exist before any test body runs, so every node below can name a real file of
        // each kind.
        CResourcePackFixture()
            : m_Image(Write("x.bmp", "image")), m_Sound(Write("y.wav", ::Test::Sound::Wave(::Test::Sound::CWave())))
        {
        }

        // Each test passes its own name, so no two packs in one test share a resource.
        CTypedResourceHandle<CResourcePack> NewPack(const char* _szName)
        {
            return Manager().GetOrCreateResource<CResourcePack>(_szName);
        }

        // The names of the pack's resources; "invalid" for invalid handles.
        static std::vector<std::string> NamesOf(const CResourcePack& _pack)
        {
            std::vector<std::string> names;
            // Handles are listed in the pack's own order, so a file named twice appears twice.
            for (std::uint32_t i = 0; i < _pack.GetHandleCount(); ++i)
                names.push_back(_pack.GetHandle(i).IsValidHandle() ? std::string(_pack.GetHandle(i).GetResource()->GetName())
                                                                   : std::string("invalid"));
            return names;
        }

        Base::CFileName m_Image;
        Base::CFileName m_Sound;
    };

    TEST_F(CResourcePackFixture, ChildrenBecomeHandlesInOrderWhateverTheirNames)
    {
        CAhsNode node("Pack", "");
        node.AddChild("A")->SetValue(m_Image.GetFullFileName());
        node.AddChild("B")->SetValue(m_Sound.GetFullFileName());
        // The same file named a second time gives a handle equal to the first one, as the
        // comparison below checks.
        node.AddChild("A")->SetValue(m_Image.GetFullFileName());
        // An empty value names nothing: the pack keeps an invalid handle.
        node.AddChild("C");
        {
            // The inner scope releases the pack before the manager's list is checked.
            CTypedResourceHandle<CResourcePack> hPack = NewPack("Pack");
            Engine::LoadResourcePack(hPack, &node);
            ASSERT_EQ(hPack->GetHandleCount(), 4u);
            EXPECT_EQ(NamesOf(*hPack), (std::vector<std::string>{m_Image.GetFullFileName(), m_Sound.GetFullFileName(),
                                                                  m_Image.GetFullFileName(), "invalid"}));
            EXPECT_TRUE(hPack->GetHandle(0) == hPack->GetHandle(2));
            // Loading the pack loads the files it names, so the sound is already ready here.
            EXPECT_TRUE(hPack->GetHandle(1).GetResource()->IsReady());
        }
        // The pack was the last holder: everything it loaded is gone with it.
        EXPECT_TRUE(Manager().GetResourceList().empty());
    }

    TEST_F(CResourcePackFixture, SavingWritesResourceChildrenThatLoadBack)
    {
        CAhsNode source("Pack", "");
        source.AddChild("A")->SetValue(m_Image.GetFullFileName());
        // An empty child is still saved as an entry with an empty value, which keeps the later
        // entries in place.
        source.AddChild("B");
        source.AddChild("C")->SetValue(m_Sound.GetFullFileName());
        {
            CTypedResourceHandle<CResourcePack> hPack = NewPack("Saved");
            Engine::LoadResourcePack(hPack, &source);

            CAhsNode saved("Pack", "");
            Engine::SaveResourcePack(hPack, &saved);
            ASSERT_EQ(saved.GetChildCount(), 3u);
            std::vector<std::string> values;
            for (const CAhsNode* pChild = saved.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                // Every saved child is named "Resource", whatever the source child was called.
                EXPECT_EQ(pChild->GetName(), "Resource");
                values.push_back(pChild->GetValue());
            }
            EXPECT_EQ(values, (std::vector<std::string>{m_Image.GetFullFileName(), "", m_Sound.GetFullFileName()}));

            CTypedResourceHandle<CResourcePack> hCopy = NewPack("Copy");
            Engine::LoadResourcePack(hCopy, &saved);
            // The reloaded copy gives the same names in the same order, including the invalid
            // entry.
            EXPECT_EQ(NamesOf(*hCopy), NamesOf(*hPack));
        }
    }

    TEST_F(CResourcePackFixture, EmptyPacksWriteAndReadNothing)
    {
        CTypedResourceHandle<CResourcePack> hPack = NewPack("Empty");
        CAhsNode node("Pack", "");
        // An empty pack writes no children, and loading that node adds no handles.
        Engine::SaveResourcePack(hPack, &node);
        EXPECT_EQ(node.GetChildCount(), 0u);
        Engine::LoadResourcePack(hPack, &node);
        EXPECT_EQ(hPack->GetHandleCount(), 0u);
    }

    TEST_F(CResourcePackFixture, AWholePackFileRoundTrips)
    {
        // The buffer is declared outside the scope, so the text outlives the first pack and its
        // resources.
        Base::CBuffer text;
        {
            CAhsNode source("Pack", "");
            source.AddChild("Resource")->SetValue(m_Sound.GetFullFileName());
            source.AddChild("Resource")->SetValue(m_Image.GetFullFileName());
            CTypedResourceHandle<CResourcePack> hPack = NewPack("First.pack");
            Engine::LoadResourcePack(hPack, &source);

            Engine::CResourcePackSaver saver;
            Base::CStreamWriter writer(&text);
            saver.Save(hPack, writer);
            writer.Flush();
        }
        const std::string strText(reinterpret_cast<const char*>(text.GetData()), text.GetSize());
        // The saver writes its own root named "ROOT" rather than the node's name, with
        // tab-indented children and CRLF line ends.
        EXPECT_EQ(strText, "ROOT \r\n{\r\n\tResource " + m_Sound.GetFullFileName() + "\r\n\tResource " +
                               m_Image.GetFullFileName() + "\r\n}\r\n");

        Engine::CResourcePackLoader loader;
        Engine::CResourceHandle handle;
        // The loader creates the resource into an untyped handle, which the typed handle below
        // wraps for `Load`.
        loader.CreateResource(handle, "Second.pack");
        {
            CTypedResourceHandle<CResourcePack> hPack(handle);
            Base::CStreamReader reader(&text);
            // `Load` is given the whole text's byte count.
            loader.Load(hPack, reader, text.GetSize());
            EXPECT_EQ(NamesOf(*hPack), (std::vector<std::string>{m_Sound.GetFullFileName(), m_Image.GetFullFileName()}));
        }
        // The untyped handle from `CreateResource` is released by hand after the typed one has
        // left scope.
        handle.Release();
    }
}
