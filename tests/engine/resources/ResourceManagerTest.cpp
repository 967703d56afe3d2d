/*
 * Exercises the resource manager end to end: the deferred queue pumped by Update, requests made by
 * running loaders, the per-frame budget, name lookup and renaming, data-folder mapping, streaming,
 * saving, master-file checks, importers and the reporting loads. The fixture starts the manager on
 * a fake clock, registers test loaders and savers for "tst" and "ahstst", and removes them before
 * Release. Test loaders and resources log to ::Test::ResourceEvents, and TakeEvents returns those
 * events with the folder stripped, then clears them. Program-ending failures are checked in
 * EXPECT_DEATH children through the shared log file.
 */
#include "engine/resources/ResourceManager.h"

#include "base/CommandInterpreter.h"
#include "base/Exception.h"
#include "base/PosixPath.h"
#include "engine/resources/ResourceImporter.h"
#include "engine/resources/ResourceImporterManager.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/support/AppTestSupport.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    using Engine::CResourceHandle;
    using Engine::CTypedResourceHandle;
    using ::Test::CTestResource;
    using Events = std::vector<std::string>;

    // A manager with the test types "tst" (no header) and "ahstst" (text
    // header, version 1) over files in a temporary folder, pumped with a
    // clock the test moves.
    struct CManagerFixture : public ::testing::Test
    {
        ::Test::CTempDir m_Dir;
        Engine::CResourceManager m_Manager;
        // Types this fixture registered, so TearDown removes exactly those and no others.
        std::vector<Base::CString> m_vecLoaderTypes;
        std::vector<Base::CString> m_vecSaverTypes;

        // Events and the fake clock are reset first, so nothing from an earlier test, or an
        // earlier SetUp in the same test, shows up.
        void SetUp() override
        {
            ::Test::ResourceEvents().clear();
            ::Test::FakeMilliseconds() = 0;
            // The pump measures its per-frame budget with this clock, which stays at 0 until a
            // test loader's advance command moves it.
            m_Manager.SetClockFunction(&::Test::ReadFakeMilliseconds);
            ASSERT_TRUE(m_Manager.Init());
            // The loader manager takes both the record and its loader; replacing or removing the
            // record frees the loader, as CNotingLoader shows.
            AddLoader("tst", false, new ::Test::CTestLoader(&m_Manager));
            AddLoader("ahstst", true, new ::Test::CTestLoader(&m_Manager));
            AddSaver("tst", false);
            AddSaver("ahstst", true);
        }

        // Removes only what the fixture added, then releases the manager; clearing the lists lets
        // a test call TearDown and SetUp itself, as the requeue test does.
        void TearDown() override
        {
            for (const Base::CString& strType : m_vecLoaderTypes)
                m_Manager.GetLoaderManager()->RemoveLoader(strType);
            for (const Base::CString& strType : m_vecSaverTypes)
                m_Manager.GetSaverManager()->RemoveSaver(strType);
            m_vecLoaderTypes.clear();
            m_vecSaverTypes.clear();
            m_Manager.Release();
        }

        void AddLoader(const char* _szExtension, bool _bHeader, Engine::CResourceLoader* _pLoader)
        {
            // Record with ID 0, type "tst" and version 1; the "ahs" prefix and the header flag are
            // set together, and the saver slot stays empty.
            m_Manager.GetLoaderManager()->AddLoader(
                _szExtension, new Engine::CResourceInfo(0, _bHeader ? "ahs" : "", "tst", 1, _bHeader, _pLoader, nullptr));
            m_vecLoaderTypes.push_back(_szExtension);
        }
        void AddSaver(const char* _szExtension, bool _bHeader)
        {
            // Mirrors AddLoader, with the loader slot empty and a new test saver in the last slot.
            m_Manager.GetSaverManager()->AddSaver(
                _szExtension,
                new Engine::CResourceInfo(0, _bHeader ? "ahs" : "", "tst", 1, _bHeader, nullptr, new ::Test::CTestSaver()));
            m_vecSaverTypes.push_back(_szExtension);
        }

        std::string PathOf(const std::string& _strName) const { return m_Dir.File(_strName); }
        Base::CFileName FileOf(const std::string& _strName) const { return Base::CFileName(PathOf(_strName)); }
        // The name the manager lists the file under.
        std::string NameOf(const std::string& _strName) const { return FileOf(_strName).GetFullFileName(); }
        Base::CFileName Write(const std::string& _strName, const std::string& _strContent) const
        {
            ::Test::WriteWholeFile(PathOf(_strName), _strContent);
            return FileOf(_strName);
        }
        CTypedResourceHandle<CTestResource> Find(const std::string& _strName)
        {
            // Looks up by the name as the manager stores it, not by PathOf's form, and converts to
            // the typed handle.
            return m_Manager.GetResource(NameOf(_strName));
        }
        // The events with the temporary folder taken out of the names.
        Events TakeEvents() const
        {
            Events events;
            // The folder in the form the manager writes names, taken from a file name inside it.
            const std::string strFolder = FileOf("x").GetDirName();
            for (std::string strEvent : ::Test::ResourceEvents())
            {
                // Only the first occurrence is removed; events without the folder are kept
                // unchanged.
                const std::size_t position = strEvent.find(strFolder);
                if (position != std::string::npos)
                    strEvent.erase(position, strFolder.size());
                events.push_back(strEvent);
            }
            ::Test::ResourceEvents().clear();
            return events;
        }
    };

    TEST_F(CManagerFixture, ARequesterIsReadyOnlyAfterWhatItRequestedLastRequestedFirst)
    {
        Write("a.tst", "request " + PathOf("b.tst") + "\nrequest " + PathOf("c.tst") + "\n");
        Write("b.tst", "b");
        Write("c.tst", "c");
        // Made before the load, so their ready events can be watched.
        ::Test::CReadyRecorder readyA(m_Manager.GetOrCreateResource<CTestResource>(NameOf("a.tst")));
        ::Test::CReadyRecorder readyB(m_Manager.GetOrCreateResource<CTestResource>(NameOf("b.tst")));
        ::Test::CReadyRecorder readyC(m_Manager.GetOrCreateResource<CTestResource>(NameOf("c.tst")));

        // Deferred loading: the call only queues the request, so nothing is loaded yet.
        CTypedResourceHandle<CTestResource> a = m_Manager.LoadResource(FileOf("a.tst"));
        EXPECT_FALSE(a->IsLoaded());
        EXPECT_TRUE(m_Manager.IsLoading());
        // The fake clock does not move here, so one pump empties the whole queue.
        m_Manager.Update(0.0f);

        // a's requests are served last requested first, c before b, and a becomes ready only after
        // both are.
        EXPECT_EQ(TakeEvents(), (Events{"load a.tst", "load c.tst", "ready c.tst", "load b.tst", "ready b.tst",
                                        "ready a.tst"}));
        EXPECT_FALSE(m_Manager.IsLoading());
        EXPECT_TRUE(a->IsReady());
        // a was loaded once; becoming ready after its requests did not run its load again.
        EXPECT_EQ(a->m_uLoadCount, 1u);
        EXPECT_EQ(Find("b.tst")->m_strData, "b");
    }

    // A loader that notes its end among the resource events.
    class CNotingLoader : public ::Test::CTestLoader
    {
    public:
        CNotingLoader(Engine::CResourceManager* _pManager, const char* _szName)
            : CTestLoader(_pManager), m_strName(_szName)
        {
        }
        // Logs "freed <name>" so a test sees when a replaced or removed record destroys its
        // loader.
        ~CNotingLoader() override { ::Test::ResourceEvents().push_back("freed " + m_strName); }

    private:
        std::string m_strName;
    };

    TEST_F(CManagerFixture, AReplacedLoaderRecordIsFreedOnceNoQueuedLoadHoldsIt)
    {
        // Each call builds a raw record owning a new noting loader with the given name.
        const auto record = [&](const char* _szName) {
            return new Engine::CResourceInfo(0, "", "tst", 1, false, new CNotingLoader(&m_Manager, _szName), nullptr);
        };
        Engine::CResourceLoaderManager& loaders = *m_Manager.GetLoaderManager();
        loaders.AddLoader("rep", record("first"));
        Write("a.rep", "a");
        CTypedResourceHandle<CTestResource> a = m_Manager.LoadResource(FileOf("a.rep"));
        ASSERT_TRUE(m_Manager.IsLoading());

        // The queued load still holds the first record.
        loaders.AddLoader("rep", record("second"));
        // Replacing the record while a load is queued frees nothing yet.
        EXPECT_TRUE(TakeEvents().empty());
        m_Manager.Update(0.0f);
        // The first record goes right after the queued load that held it has run.
        EXPECT_EQ(TakeEvents(), (Events{"load a.rep", "freed first"}));
        EXPECT_TRUE(a->IsReady());
        EXPECT_EQ(a->m_strData, "a");

        // Nothing holds the second one.
        loaders.AddLoader("rep", record("third"));
        // With no queued load holding it, the replaced record is freed at once.
        EXPECT_EQ(TakeEvents(), (Events{"freed second"}));
        CTypedResourceHandle<CTestResource> b = m_Manager.LoadResource(Write("b.rep", "b"));
        m_Manager.Update(0.0f);
        EXPECT_EQ(b->m_strData, "b");
        EXPECT_EQ(a->m_strData, "a");
        // Removing the type frees the current record too.
        loaders.RemoveLoader("rep");
        EXPECT_EQ(TakeEvents(), (Events{"load b.rep", "freed third"}));
    }

    TEST_F(CManagerFixture, ARequestAlreadyQueuedElsewhereIsNotMoved)
    {
        Write("a.tst", "request " + PathOf("b.tst") + "\n");
        Write("b.tst", "b");
        CResourceHandle a = m_Manager.LoadResource(FileOf("a.tst"));
        // b gets its own queue entry before a runs and asks for it.
        CResourceHandle b = m_Manager.LoadResource(FileOf("b.tst"));
        ::Test::CReadyRecorder readyA(a);
        ::Test::CReadyRecorder readyB(b);
        m_Manager.Update(0.0f);
        // Because b already has its place in the queue, a's request does not move it ahead: a
        // finishes and is ready before b is loaded.
        EXPECT_EQ(TakeEvents(), (Events{"load a.tst", "ready a.tst", "load b.tst", "ready b.tst"}));
    }

    TEST_F(CManagerFixture, RequestsOfOneNameShareOneResourceAndOneQueueEntry)
    {
        Write("a.tst", "a");
        const CResourceHandle first = m_Manager.LoadResource(FileOf("a.tst"));
        // A second request for the same file returns the same resource and adds no queue entry.
        const CResourceHandle second = m_Manager.LoadResource(FileOf("a.tst"));
        // The extension keeps its case: it selects the loader.
        std::string strUpper = PathOf("a");
        // Upper-cases the whole path, folder included, but not the extension added after.
        for (char& c : strUpper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        strUpper += ".tst";
        const CResourceHandle upper = m_Manager.LoadResource(Base::CFileName(strUpper));

        EXPECT_TRUE(first == second);
        // Names are compared without letter case, so the upper-case path finds the same resource.
        EXPECT_TRUE(first == upper);
        EXPECT_EQ(m_Manager.GetQueueSize(), 1u);
        EXPECT_EQ(m_Manager.GetResourceList().size(), 1u);
        // Listed under the name as first requested.
        EXPECT_EQ(Engine::GetResourceName(upper), NameOf("a.tst"));
        // Lookup by the upper-case stored name succeeds as well.
        EXPECT_TRUE(m_Manager.GetResource(Base::CFileName(strUpper).GetFullFileName()).IsValidHandle());
        // A plain text is looked up as it is: forward slashes are not the stored name.
        EXPECT_FALSE(m_Manager.GetResource(PathOf("a.tst")).IsValidHandle());
    }

    // Files 0.tst to 7.tst requested and let go at once: only the queue
    // holds them, so their resources go as soon as their requests leave it,
    // and the next ones made are likely to take their places in memory.
    // Returns the queue's size afterwards.
    std::size_t RequestEightFiles(CManagerFixture& _fixture)
    {
        for (int i = 0; i < 8; ++i)
            _fixture.m_Manager.LoadResource(_fixture.Write(std::to_string(i) + ".tst", "data"));
        return _fixture.m_Manager.GetQueueSize();
    }

    TEST_F(CManagerFixture, AResourceMadeAgainAfterItsRequestLeftTheQueueIsQueuedAgain)
    {
        for (int iRound = 0; iRound < 3; ++iRound)
        {
            SCOPED_TRACE(iRound);
            // Each round must queue all eight afresh: a resource made again is not taken for one
            // whose request is still queued.
            ASSERT_EQ(RequestEightFiles(*this), 8u);
            m_Manager.Update(0.0f);
            EXPECT_EQ(TakeEvents().size(), 8u);
            // Once loaded nothing holds them, so every resource is gone.
            EXPECT_TRUE(m_Manager.GetResourceList().empty());
        }

        // Stopped with the requests waiting: the manager drops them, and
        // once started again takes the same files anew.
        ASSERT_EQ(RequestEightFiles(*this), 8u);
        // Stopping with eight requests still queued drops them and their resources.
        TearDown();
        EXPECT_TRUE(m_Manager.GetResourceList().empty());
        // A restarted manager queues the same files anew.
        SetUp();
        EXPECT_EQ(RequestEightFiles(*this), 8u);
        m_Manager.Update(0.0f);
        EXPECT_EQ(TakeEvents().size(), 8u);
    }

    // A request stays queued behind what its loader asked for, whether the
    // loader threw or the frame's budget ran out: asking again for any of
    // them queues nothing, and each is loaded once.
    TEST_F(CManagerFixture, RequestsThatStayQueuedAreNotQueuedTwice)
    {
        Write("b.tst", "b");
        Write("c.tst", "c");
        // In both cases a asks for b and c and then stops, either by throwing or by advancing the
        // fake clock by 20, past the frame's budget.
        const struct
        {
            const char* m_szCase;
            std::string m_strA;
            bool m_bThrows;
        } cases[] = {
            {"the loader throws", "request " + PathOf("b.tst") + "\nrequest " + PathOf("c.tst") + "\nthrow broken\n",
             true},
            {"the budget runs out", "request " + PathOf("b.tst") + "\nrequest " + PathOf("c.tst") + "\nadvance 20\n",
             false},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szCase);
            CResourceHandle a = m_Manager.LoadResource(Write("a.tst", test.m_strA));
            // The throw leaves Update: a has been loaded, but its requests have not been served.
            if (test.m_bThrows)
                EXPECT_THROW(m_Manager.Update(0.0f), Base::CException);
            else
                m_Manager.Update(0.0f);
            EXPECT_EQ(TakeEvents(), (Events{"load a.tst"}));
            // a, b and c are all still queued, with a waiting behind b and c.
            ASSERT_EQ(m_Manager.GetQueueSize(), 3u);

            // Asking again through LoadResource, LoadFromStream and for a itself adds no entry,
            // since each is already queued.
            CResourceHandle b = m_Manager.LoadResource(FileOf("b.tst"));
            Base::CBuffer buffer("c", 1);
            Base::CStreamReader reader(&buffer);
            // The stream's one byte equals c.tst's content, so the data check below holds
            // whichever source is read.
            CResourceHandle c = m_Manager.LoadFromStream(NameOf("c.tst"), reader, "tst", 1);
            EXPECT_TRUE(m_Manager.LoadResource(FileOf("a.tst")) == a);
            EXPECT_EQ(m_Manager.GetQueueSize(), 3u);

            m_Manager.Update(0.0f);
            // Last requested first again, c then b; a is not loaded a second time but becomes
            // ready.
            EXPECT_EQ(TakeEvents(), (Events{"load c.tst", "load b.tst"}));
            EXPECT_FALSE(m_Manager.IsLoading());
            EXPECT_TRUE(a.GetResource()->IsReady());
            EXPECT_EQ(CTypedResourceHandle<CTestResource>(c)->m_strData, "c");
            a.Release();
            b.Release();
            c.Release();
            // With the handles released nothing else holds the three, so the next case starts from
            // an empty list.
            EXPECT_TRUE(m_Manager.GetResourceList().empty());
        }
    }

    TEST_F(CManagerFixture, ThePumpStopsOnceItsBudgetIsSpentAndGoesOnNextFrame)
    {
        std::vector<CResourceHandle> handles;
        for (const char* szName : {"1.tst", "2.tst", "3.tst", "4.tst", "5.tst"})
            handles.push_back(m_Manager.LoadResource(Write(szName, "advance 10\n")));

        m_Manager.Update(0.0f);
        // After two loads 20 units have passed and the pump stops, so the budget is reached
        // between 10 and 20; the rest wait for the next frame.
        EXPECT_EQ(TakeEvents(), (Events{"load 1.tst", "load 2.tst"}));
        m_Manager.Update(0.0f);
        EXPECT_EQ(TakeEvents(), (Events{"load 3.tst", "load 4.tst"}));
        // 5.tst is still queued after the second frame.
        EXPECT_TRUE(m_Manager.IsLoading());
        m_Manager.Update(0.0f);
        EXPECT_EQ(TakeEvents(), (Events{"load 5.tst"}));
        EXPECT_FALSE(m_Manager.IsLoading());

        // One long file is finished even when it alone exceeds the budget.
        const CResourceHandle slow = m_Manager.LoadResource(Write("slow.tst", "advance 100\n"));
        const CResourceHandle next = m_Manager.LoadResource(Write("next.tst", "next"));
        m_Manager.Update(0.0f);
        // The slow load alone passes the budget and is still finished; next.tst waits for a later
        // frame.
        EXPECT_EQ(TakeEvents(), (Events{"load slow.tst"}));
        EXPECT_TRUE(slow.GetResource()->IsReady());
    }

    TEST_F(CManagerFixture, WithoutAClockOfItsOwnThePumpKeepsTheApplicationsTime)
    {
        // The application's clock stands still while each file stalls past
        // the budget on the wall clock: a pump on the application's time
        // loads them all in one frame, however slow the machine.
        m_Manager.SetClockFunction(nullptr);
        ::Test::CFakeClock clock;
        std::vector<CResourceHandle> handles;
        for (const char* szName : {"1.tst", "2.tst", "3.tst"})
            handles.push_back(m_Manager.LoadResource(Write(szName, "stall 20\n")));

        m_Manager.Update(0.0f);
        // The application's time does not move, so the budget is never reached and all three load
        // in this frame.
        EXPECT_EQ(TakeEvents(), (Events{"load 1.tst", "load 2.tst", "load 3.tst"}));
        EXPECT_FALSE(m_Manager.IsLoading());
    }

    TEST_F(CManagerFixture, TheQueueKeepsARequestedResourceAliveUntilItIsDone)
    {
        // The handle is dropped at once; the queue alone keeps the resource listed.
        m_Manager.LoadResource(Write("a.tst", "a"));
        EXPECT_EQ(m_Manager.GetResourceList().size(), 1u);
        m_Manager.Update(0.0f);
        EXPECT_EQ(TakeEvents(), (Events{"load a.tst"}));
        // Once the request is done nothing holds the resource, and it leaves the list.
        EXPECT_TRUE(m_Manager.GetResourceList().empty());
    }

    TEST_F(CManagerFixture, WithoutDeferredLoadingAFileLoadsAtOnce)
    {
        m_Manager.SetDeferredLoading(false);
        Write("b.tst", "b");
        // Without deferred loading the load runs inside this call, together with the file a
        // requests.
        CTypedResourceHandle<CTestResource> a = m_Manager.LoadResource(Write("a.tst", "request " + PathOf("b.tst")));
        EXPECT_TRUE(a->IsReady());
        // a's load event comes before b's, and a is ready when the call returns.
        EXPECT_EQ(TakeEvents(), (Events{"load a.tst", "load b.tst"}));
        EXPECT_EQ(a->GetFileName(), FileOf("a.tst"));
        EXPECT_FALSE(m_Manager.IsLoading());

        // Loaded once: a second request returns it as it is.
        const CResourceHandle again = m_Manager.LoadResource(FileOf("a.tst"));
        // The second request loads nothing: the count stays 1.
        EXPECT_EQ(a->m_uLoadCount, 1u);
    }

    TEST_F(CManagerFixture, InvalidNamesGiveInvalidHandles)
    {
        // An empty file name gives an invalid handle from both LoadResource and LoadStreamed, and
        // an unknown name finds nothing.
        EXPECT_FALSE(m_Manager.LoadResource(Base::CFileName()).IsValidHandle());
        EXPECT_FALSE(m_Manager.LoadStreamed(Base::CFileName()).IsValidHandle());
        EXPECT_FALSE(m_Manager.GetResource("nothing").IsValidHandle());
    }

    TEST_F(CManagerFixture, TheDataDirectoryReplacesTheFirstFolder)
    {
        const Base::CDirName pack(m_Dir.GetPath() + "Pack/");
        std::filesystem::create_directory(m_Dir.GetPath() + "Pack");
        ::Test::WriteWholeFile(m_Dir.GetPath() + "Pack/a.tst", "packed");

        // With no data directory set, the path resolves to itself.
        EXPECT_EQ(m_Manager.ResolveDataPath(Base::CFileName("Data/a.tst")), Base::CFileName("Data/a.tst"));
        m_Manager.SetDataDirectory(pack);
        m_Manager.SetDeferredLoading(false);
        // The first folder "Data" is replaced by the pack folder, so the bytes come from
        // Pack/a.tst.
        CTypedResourceHandle<CTestResource> a = m_Manager.LoadResource(Base::CFileName("Data/a.tst"));
        EXPECT_EQ(a->m_strData, "packed");
        // The resource keeps the unresolved name, in backslash form.
        EXPECT_EQ(a->GetName(), "Data\\a.tst");
        EXPECT_EQ(a->GetFileName(), Base::CFileName("Data\\a.tst"));
    }

    TEST_F(CManagerFixture, FoldersResolveAndComeBack)
    {
        struct
        {
            const char* m_szDataDirectory;
            const char* m_szFolder;
            const char* m_szResolved;
        } const cases[] = {
            {"..\\MyData\\", "Data\\Levels\\", "..\\MyData\\Levels\\"},
            {"Pack\\", "Data\\Levels\\Tutorial\\", "Pack\\Levels\\Tutorial\\"},
            {"\\srv\\games\\Pack\\", "Data\\", "\\srv\\games\\Pack\\"},
            {"..\\MyData\\", "\\abs\\Data\\", "\\abs\\Data\\"},
            {"..\\MyData\\", "", ""},
            {"", "Data\\Levels\\", "Data\\Levels\\"},
        };
        for (const auto& testCase : cases)
        {
            m_Manager.SetDataDirectory(Base::CDirName(testCase.m_szDataDirectory));
            const Base::CDirName resolved = m_Manager.ResolveDataDirectory(Base::CDirName(testCase.m_szFolder));
            EXPECT_EQ(resolved, Base::CDirName(testCase.m_szResolved)) << testCase.m_szFolder;
        }
        m_Manager.SetDataDirectory(Base::CDirName("..\\MyData\\"));
        // The reverse mapping puts Data back in place of the data directory, for folders and for
        // file paths alike.
        EXPECT_EQ(m_Manager.ToDataRelativeDirectory(Base::CDirName("..\\MyData\\Levels\\")),
                  Base::CDirName("Data\\Levels\\"));
        EXPECT_EQ(m_Manager.ToDataRelativePath(Base::CFileName("..\\MyData\\Levels\\a.tst")),
                  Base::CFileName("Data\\Levels\\a.tst"));
    }

    TEST_F(CManagerFixture, RenamingMovesTheNameAndRefusesATakenOne)
    {
        CResourceHandle a = m_Manager.GetOrCreateResource<CTestResource>("a");
        CResourceHandle b = m_Manager.GetOrCreateResource<CTestResource>("b");

        // Renaming moves the lookup entry: the new name finds it in any letter case, and the old
        // name no longer does.
        EXPECT_TRUE(m_Manager.RenameResource(a, "Renamed"));
        EXPECT_TRUE(m_Manager.GetResource("RENAMED") == a);
        EXPECT_FALSE(m_Manager.GetResource("a").IsValidHandle());
        EXPECT_EQ(Engine::GetResourceName(a), "Renamed");

        // Only the letter case differs: nothing changes.
        EXPECT_TRUE(m_Manager.RenameResource(a, "renamed"));
        // Renaming to the same name in another case returns true and keeps the stored spelling.
        EXPECT_EQ(Engine::GetResourceName(a), "Renamed");

        ::Test::CLogFile log;
        // A name held by another resource, compared without case, is refused and logged, and both
        // resources keep their names.
        EXPECT_FALSE(m_Manager.RenameResource(a, "B"));
        EXPECT_TRUE(log.Contains("Cannot rename the resource Renamed to B: another resource has that name"));
        EXPECT_TRUE(m_Manager.GetResource("b") == b);
        EXPECT_TRUE(m_Manager.GetResource("renamed") == a);

        // Released resources leave no name behind.
        a.Release();
        b.Release();
        EXPECT_FALSE(m_Manager.GetResource("renamed").IsValidHandle());
        // Releasing both handles removes the resources and their names with them.
        EXPECT_TRUE(m_Manager.GetResourceList().empty());
    }

    TEST_F(CManagerFixture, LoadingFromAStreamUsesTheBytesAndTheSize)
    {
        Base::CBuffer buffer("streamed bytes", 14);
        Base::CStreamReader reader(&buffer);
        // The size 8 limits the read to the first 8 of the 14 bytes; being deferred, nothing is
        // read until Update.
        CTypedResourceHandle<CTestResource> deferred = m_Manager.LoadFromStream("From stream", reader, "tst", 8);
        EXPECT_FALSE(deferred->IsLoaded());
        m_Manager.Update(0.0f);
        EXPECT_EQ(deferred->m_strData, "streamed");
        EXPECT_TRUE(deferred->IsReady());
        // A resource loaded from a stream has no file name.
        EXPECT_FALSE(deferred->GetFileName().IsValid());

        m_Manager.SetDeferredLoading(false);
        // A new reader on the same buffer starts again from its first byte, so all 14 bytes are
        // read.
        Base::CStreamReader secondReader(&buffer);
        CTypedResourceHandle<CTestResource> now = m_Manager.LoadFromStream("Other", secondReader, "tst", 14);
        EXPECT_EQ(now->m_strData, "streamed bytes");
        EXPECT_TRUE(now->IsReady());
    }

    TEST_F(CManagerFixture, AStreamedResourceIsLoadedButNeverReady)
    {
        // Registered through the fixture, so TearDown removes it.
        AddLoader("stm", false, new ::Test::CStreamingLoader(&m_Manager));
        const Base::CFileName file = Write("music.stm", "0123456789");
        CTypedResourceHandle<::Test::CStreamingResource> music = m_Manager.LoadStreamed(file);
        EXPECT_TRUE(music->IsLoaded());
        EXPECT_TRUE(music->IsStreamed());
        // A streamed resource counts as loaded at once but is never marked ready; its reader is
        // kept for later reads.
        EXPECT_FALSE(music->IsReady());
        EXPECT_EQ(music->GetFileName(), file);
        // The kept reader gives the file's first 4 bytes.
        EXPECT_EQ(music->m_pReader->Read(4), "0123");

        const CResourceHandle again = m_Manager.LoadStreamed(file);
        // A second streamed request returns the same resource.
        EXPECT_TRUE(again == music);
    }

    TEST_F(CManagerFixture, ALoaderThatCannotStreamEndsTheProgram)
    {
        ::Test::CLogFile log;
        const Base::CFileName file = Write("a.tst", "a");
        // The plain test loader cannot stream, so LoadStreamed ends the program, logging the file
        // and the reason.
        EXPECT_DEATH(m_Manager.LoadStreamed(file), "");
        // The child's temporary folder differs from this one: only the file's own name is compared.
        EXPECT_TRUE(log.Contains("\\a.tst.\nThis type of resource does not support streaming."));
        EXPECT_TRUE(log.Contains("0 failed\n Cannot stream resource \\"));
    }

    // A name longer than any path the system can open is given by its
    // first 200 characters and its length, wherever its load fails; one
    // of any path's length is given whole.
    TEST_F(CManagerFixture, ANameLongerThanAnyPathIsGivenByItsStartAndLength)
    {
        m_Manager.SetDeferredLoading(false);
        ::Test::CLogFile log;
        // Without an extension no loader is found; with ".tst" a loader is found and the open
        // fails.
        for (const char* szExtension : {"", ".tst"})
        {
            SCOPED_TRACE(szExtension);
            // 5000 N's put the name past the longest path the system opens.
            const Base::CFileName name(m_Dir.GetPath() + std::string(5000, 'N') + szExtension);
            const std::string strFull = name.GetFullFileName();
            // The shortened form the messages use: the first 200 characters in quotes, then the
            // full length.
            const std::string strShown = "\"" + strFull.substr(0, 200) + "\" (" + std::to_string(strFull.size()) +
                                         " characters)";
            const std::string strFailure = *szExtension ? "Cannot open file " + strShown + " for read."
                                                        : "No loader Found for file " + strShown;
            Base::CString strError;
            // The reporting load returns the message in strError instead of ending the program.
            EXPECT_FALSE(m_Manager.TryLoadResource(name, &strError).IsValidHandle());
            EXPECT_EQ(std::string(strError), strFailure);
            EXPECT_TRUE(log.Contains(strFailure + " \nin  at line 0" +
                                     (*szExtension ? "\nwhile loading " + Base::ToOsPath(strShown) : std::string())));
            // The ordinary load ends the program, and even then no more than 200 N's of the name
            // reach the log.
            EXPECT_DEATH(m_Manager.LoadResource(name), "");
            EXPECT_FALSE(log.Contains(std::string(201, 'N'))) << ::testing::PrintToString(log.ReadLines());

            // The child's temporary folder differs from this one: only the
            // name's end is compared (the log's line is cut at 4 KB).
            const std::string strFolder = NameOf("x").substr(0, NameOf("x").size() - 1);
            // This name is exactly LongestPath characters: the folder, with its trailing
            // separator, filled up with W's.
            const std::string strWhole = strFolder + std::string(Base::LongestPath - strFolder.size(), 'W');
            EXPECT_DEATH(m_Manager.LoadResource(Base::CFileName(strWhole)), "");
            // A name of that length is logged whole rather than shortened.
            EXPECT_TRUE(log.Contains(std::string(1000, 'W')));
            EXPECT_FALSE(log.Contains("(4096 characters)"));
        }
    }

    TEST_F(CManagerFixture, MissingLoadersEndTheProgramWithTheFileName)
    {
        ::Test::CLogFile log;
        const Base::CFileName unknown = Write("a.unknown", "");
        // An extension with no registered type ends the program, logging the assertion and the
        // file's name.
        EXPECT_DEATH(m_Manager.LoadResource(unknown), "");
        // The child's temporary folder differs from this one: only the file's own name is compared.
        EXPECT_TRUE(log.Contains("pInfo && pInfo->m_pLoader failed\n No loader Found for file \\"));
        EXPECT_TRUE(log.Contains("\\a.unknown \n"));

        // Extensions are compared with their letter case.
        const Base::CFileName upper = Write("b.TST", "");
        // b.TST finds no loader because "tst" is registered in lower case only.
        EXPECT_DEATH(m_Manager.LoadResource(upper), "");
        EXPECT_TRUE(log.Contains("\\b.TST \n"));

        // A registered type without a loader is refused alike.
        m_Manager.GetLoaderManager()->AddResourceLoaderFactory(
            "noloader", new Engine::CResourceInfo(0, "ahs", "noloader", 1, true, nullptr, nullptr));
        EXPECT_DEATH(m_Manager.LoadResource(Base::CFileName("Data/a.noloader")), "");
        EXPECT_TRUE(log.Contains("No loader Found for file Data\\a.noloader"));
        // Removed here, since TearDown only removes what the fixture added.
        m_Manager.GetLoaderManager()->RemoveResourceLoaderFactory("noloader");

        Base::CBuffer buffer;
        Base::CStreamReader reader(&buffer);
        // A stream load with an unknown type ends the program too.
        EXPECT_DEATH(m_Manager.LoadFromStream("Thing", reader, "unknown", 0), "");
        EXPECT_TRUE(log.Contains("No loader found for this stream (trying to load Thing)"));
        EXPECT_DEATH(m_Manager.LoadStreamed(unknown), "");
        EXPECT_TRUE(log.Contains("!pInfo || pInfo->m_pLoader != NULL failed\n No loader for this type of file"));
        // Saving to a type with no saver ends the program, whatever the handle.
        EXPECT_DEATH(m_Manager.Save(CResourceHandle(), unknown), "");
        EXPECT_TRUE(log.Contains("No Saver for this type of file"));
        // The save that reports instead names the file as it lies on disk.
        Base::CString strError;
        // TrySave returns a null CRC and a message naming the file by its path on disk.
        EXPECT_TRUE(m_Manager.TrySave(CResourceHandle(), unknown, &strError).IsNull());
        EXPECT_EQ(strError, "Cannot save the file " + PathOf("a.unknown") + ": no saver for this type of file");
    }

    TEST_F(CManagerFixture, AMissingFileEndsTheProgramWhenItsTurnComes)
    {
        ::Test::CLogFile log;
        // The deferred request fails only when Update reaches it, and the failure then ends the
        // program.
        EXPECT_DEATH(
            {
                const CResourceHandle handle = m_Manager.LoadResource(FileOf("missing.tst"));
                m_Manager.Update(0.0f);
            },
            "");
        EXPECT_TRUE(log.Contains(" Cannot open file \\"));
        EXPECT_TRUE(log.Contains("\\missing.tst for read."));
    }

    TEST_F(CManagerFixture, CorruptDataThrowsWithTheFileName)
    {
        m_Manager.SetCheckLevel(Engine::ResourceCheck::DataCRC);
        std::string strBytes = ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "good data");
        // Overwrites the last four data bytes, so the data CRC no longer matches at level DataCRC.
        strBytes.replace(strBytes.size() - 4, 4, "DATA");
        const CResourceHandle handle = m_Manager.LoadResource(Write("a.ahstst", strBytes));
        try
        {
            // The error comes out of Update, the pump's caller, carrying the listed file name.
            m_Manager.Update(0.0f);
            ADD_FAILURE() << "no exception";
        }
        catch (const Base::CException& _exception)
        {
            EXPECT_EQ(_exception.GetMessage(), "File data is corrupted in " + NameOf("a.ahstst"));
        }
        // Marked loaded, never ready; the request waits and is not loaded again.
        EXPECT_TRUE(handle.GetResource()->IsLoaded());
        EXPECT_FALSE(handle.GetResource()->IsReady());
    }

    TEST_F(CManagerFixture, SavingWritesHeaderAndDataAndLoadsBack)
    {
        CTypedResourceHandle<CTestResource> made = m_Manager.GetOrCreateResource<CTestResource>("made");
        made->m_strData = "saved data";
        // Save writes through the saver of the file's extension, returns the data's CRC and sets
        // the resource's file name.
        const Base::CCRC32 crc = m_Manager.Save(made, FileOf("made.ahstst"));
        EXPECT_EQ(crc, ::Test::CRCOf("saved data"));
        EXPECT_EQ(made->GetFileName(), FileOf("made.ahstst"));
        // The saved file equals the 'A' form MakeHeaderFile builds for the same tags, version and
        // data.
        EXPECT_EQ(::Test::ReadWholeFile(PathOf("made.ahstst")),
                  ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "saved data"));

        // Saving to "tst" writes no header, only the data.
        EXPECT_EQ(m_Manager.Save(made, FileOf("raw.tst")), ::Test::CRCOf("saved data"));
        EXPECT_EQ(::Test::ReadWholeFile(PathOf("raw.tst")), "saved data");

        m_Manager.SetCheckLevel(Engine::ResourceCheck::DataCRC);
        m_Manager.SetDeferredLoading(false);
        // Reading back at level DataCRC passes, and the header type is set.
        CTypedResourceHandle<CTestResource> loaded = m_Manager.LoadResource(FileOf("made.ahstst"));
        EXPECT_EQ(loaded->m_strData, "saved data");
        EXPECT_EQ(loaded->m_strHeaderType, "ahstst");
        // The manager's own registrations include a png loader but no png saver.
        EXPECT_FALSE(m_Manager.HasSaver(FileOf("x.png")));
        EXPECT_TRUE(m_Manager.HasSaver(FileOf("x.ahstst")));
        EXPECT_TRUE(m_Manager.HasLoader(FileOf("x.png")));
    }

    TEST_F(CManagerFixture, TheMasterFileIsRequestedAtStartAndChecked)
    {
        // The record owns the engine's own loader: it goes before the test's takes its place.
        Engine::CResourceInfo* pMasterInfo =
            m_Manager.GetLoaderManager()->FindResourceInfo(Base::CCRCString("kvsmasterfile"));
        delete pMasterInfo->m_pLoader;
        // From here on the master file is read by the test's master-file loader.
        pMasterInfo->m_pLoader = new ::Test::CTestMasterFileLoader(&m_Manager);
        const std::string strListed = NameOf("listed.ahstst");
        // The master file lists listed.ahstst and raw.tst, each with a CRC their data will not
        // match.
        Write("Master.kvsmasterfile", ::Test::MakeHeaderFile('B', "kvs", "masterfile", 1,
                                                               strListed + " 12345\n" + NameOf("raw.tst") + " 1\n"));
        m_Manager.SetCheckLevel(Engine::ResourceCheck::UseMasterFile);
        // The check level and the master file's name are set before that second Init.
        m_Manager.SetMasterFileName(FileOf("Master.kvsmasterfile"));
        // A second Init finishes what the first left: here the request.
        ASSERT_TRUE(m_Manager.Init());
        ASSERT_TRUE(m_Manager.GetMasterFile().IsValidHandle());
        // The master file's request is the only one queued.
        EXPECT_EQ(m_Manager.GetQueueSize(), 1u);
        m_Manager.Update(0.0f);
        EXPECT_TRUE(m_Manager.GetMasterFile()->IsReady());

        m_Manager.SetDeferredLoading(false);
        Write("listed.ahstst", ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "data"));
        try
        {
            // A listed file whose data CRC differs from its entry is refused at load, with its
            // name before the message.
            m_Manager.LoadResource(FileOf("listed.ahstst"));
            ADD_FAILURE() << "no exception";
        }
        catch (const Base::CException& _exception)
        {
            EXPECT_EQ(_exception.GetMessage(), strListed + " : File data is corrupted");
        }
        // Not listed: passes.
        Write("free.ahstst", ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "data"));
        // A file the master file does not list loads without comparison.
        EXPECT_TRUE(m_Manager.LoadResource(FileOf("free.ahstst")).GetResource()->IsReady());
        // Without a header the listed CRC is compared with the data's.
        Write("raw.tst", "raw");
        // raw.tst's data CRC is compared with its entry of 1, differs, and the load throws.
        EXPECT_THROW(m_Manager.LoadResource(FileOf("raw.tst")), Base::CException);

        // Saving a file updates its entry.
        CTypedResourceHandle<CTestResource> made = m_Manager.GetOrCreateResource<CTestResource>("made");
        made->m_strData = "fresh";
        // Saving listed.ahstst stores the new data's CRC in its master-file entry.
        m_Manager.Save(made, FileOf("listed.ahstst"));
        EXPECT_EQ(m_Manager.GetMasterFile()->GetDataCRC(FileOf("listed.ahstst")), ::Test::CRCOf("fresh"));
        // The stopping manager drops its own master-file handle before its check (TearDown).
    }

    TEST(ResourceManager, StoppingWithAResourceStillHeldEndsTheProgram)
    {
        ::Test::CLogFile log;
        // Release with a handle still held ends the program: the resource map must be empty by
        // then.
        EXPECT_DEATH(
            {
                Engine::CResourceManager manager;
                manager.Init();
                const CResourceHandle held = manager.GetOrCreateResource<CTestResource>("held");
                manager.Release();
            },
            "");
        EXPECT_TRUE(log.Contains("m_ResourceMap.IsEmpty() failed\n Some resources haven't been released!!"));
    }

    TEST(ResourceManager, InitRegistersTheLoadCommandAndReleaseRemovesIt)
    {
        Engine::CResourceManager manager;
        ASSERT_TRUE(manager.Init());
        auto& factories = Base::CCommandInterpreter::CommandsFactories();
        // While the manager runs, the command is registered by name in the global interpreter
        // factories.
        EXPECT_NE(factories.find(Base::CCRCString("LoadResource")), factories.end());
        manager.Release();
        EXPECT_EQ(factories.find(Base::CCRCString("LoadResource")), factories.end());
        // Release also drops the loader manager.
        EXPECT_EQ(manager.GetLoaderManager(), nullptr);
    }

    // Makes a test resource named after the imported file.
    class CTestImporter : public Engine::CResourceImporter
    {
    public:
        // Keeps the manager so each import can create or look up its resource.
        explicit CTestImporter(Engine::CResourceManager* _pManager) : m_pManager(_pManager) {}
        void Import(CResourceHandle& _handle, Engine::CResourceImporterOptions& _options) override
        {
            // The name is the file name without folder or extension, so Art/Robot.imp gives
            // "Robot".
            _handle = m_pManager->GetOrCreateResource<CTestResource>(_options.m_FileName.GetFileNameNoExt());
        }

    private:
        Engine::CResourceManager* m_pManager;
    };

    class CTestImporterFactory : public Engine::CResourceImporterFactory
    {
    public:
        // Registered for the "imp" extension.
        CTestImporterFactory(Engine::CResourceManager* _pManager) : CResourceImporterFactory("imp"), m_pManager(_pManager) {}
        Engine::CResourceImporter* CreateImporter(const Base::CCRCString&) override
        {
            // Counts importers made, so the test can check that repeated imports did not each make
            // one.
            ++m_iCreated;
            return new CTestImporter(m_pManager);
        }
        // Importers come back here to be freed.
        void DestroyImporter(Engine::CResourceImporter* _pImporter) override { delete _pImporter; }
        int m_iCreated = 0;

    private:
        Engine::CResourceManager* m_pManager;
    };

    TEST_F(CManagerFixture, ImportsGoThroughTheImporterOfTheExtension)
    {
        auto* pFactory = new CTestImporterFactory(&m_Manager);
        m_Manager.GetImporterManager()->AddResourceImporterFactory("imp", pFactory);
        Engine::CResourceImporterOptions options;
        options.m_FileName = Base::CFileName("Art/Robot.imp");
        const CResourceHandle first = m_Manager.Import(options);
        // A second import of the same file returns the same resource, and no second importer is
        // created.
        const CResourceHandle second = m_Manager.Import(options);
        EXPECT_TRUE(first == second);
        // The lookup ignores letter case, so "robot" finds "Robot".
        EXPECT_TRUE(m_Manager.GetResource("robot") == first);
        EXPECT_EQ(pFactory->m_iCreated, 1);
        m_Manager.GetImporterManager()->RemoveResourceImporterFactory("imp");

        ::Test::CLogFile log;
        options.m_FileName = Base::CFileName("Art/Robot.xyz");
        // An extension with no importer factory ends the program.
        EXPECT_DEATH(m_Manager.Import(options), "");
        EXPECT_TRUE(log.Contains("No ImporterFactory found for file with this extension"));
    }

    // The load for the player's own files: each damage is reported with the
    // file's name and returned, and leaves no resource behind. What the load
    // adds to a failure names the file as it lies on disk.
    TEST_F(CManagerFixture, TheReportingLoadReturnsEveryFailure)
    {
        m_Manager.SetCheckLevel(Engine::ResourceCheck::DataCRC);
        const std::string strGood = ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "payload");
        std::string strBadData = strGood;
        // Damages only the last data byte: the header stays valid, and the data CRC fails.
        strBadData.back() = 'X';
        std::string strBadHeader = strGood;
        // Changes the header's data length from 7 to 8, so the header's own CRC fails.
        strBadHeader.replace(strBadHeader.find("\r\n7\r\n"), 5, "\r\n8\r\n");

        struct
        {
            const char* m_szFile;
            std::string m_strContent;
            std::string m_strError;
        } const cases[] = {
            {"missing.ahstst", "", "Cannot open file " + NameOf("missing.ahstst") + " for read."},
            {"a.unknown", "x", "No loader Found for file " + NameOf("a.unknown")},
            {"signature.ahstst", "XYZ", PathOf("signature.ahstst") + " : Invalid file signature"},
            {"short.ahstst", strGood.substr(0, 20), PathOf("short.ahstst") + " : Header is cut short"},
            {"header.ahstst", strBadHeader, PathOf("header.ahstst") + " : Header CRC does not match"},
            {"data.ahstst", strBadData, "File data is corrupted in " + NameOf("data.ahstst")},
            {"version.ahstst", ::Test::MakeHeaderFile('A', "ahs", "tst", 2, "payload"),
             NameOf("version.ahstst") + " is an incompatible version"},
            {"throws.ahstst", ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "throw broken"),
             PathOf("throws.ahstst") + " : broken"},
        };
        for (const auto& testCase : cases)
        {
            // missing.ahstst is never written, so its case meets the open failure.
            if (testCase.m_szFile != std::string("missing.ahstst"))
                Write(testCase.m_szFile, testCase.m_strContent);
            ::Test::CLogFile log;
            Base::CString strError;
            // Each failure returns an invalid handle and the message, logs the same message, and
            // leaves no resource listed.
            const CResourceHandle handle = m_Manager.TryLoadResource(FileOf(testCase.m_szFile), &strError);
            EXPECT_FALSE(handle.IsValidHandle()) << testCase.m_szFile;
            EXPECT_EQ(strError, testCase.m_strError) << testCase.m_szFile;
            EXPECT_TRUE(log.Contains(testCase.m_strError)) << testCase.m_szFile;
            EXPECT_TRUE(m_Manager.GetResourceList().empty()) << testCase.m_szFile;
        }

        // The undamaged file loads through the reporting load too and is ready at once.
        CTypedResourceHandle<CTestResource> good = m_Manager.TryLoadResource(Write("good.ahstst", strGood));
        ASSERT_TRUE(good.IsValidHandle());
        EXPECT_TRUE(good->IsReady());
        EXPECT_EQ(good->m_strData, "payload");
    }

    // A file cut short after its header: unchecked, the reporting load hands
    // the loader what is there and its length; checked, the file is refused.
    TEST_F(CManagerFixture, TheReportingLoadReadsAFileCutShortOnlyUnchecked)
    {
        std::string strBytes = ::Test::MakeHeaderFile('B', "ahs", "tst", 1, "payload");
        // Drops the last data byte, leaving 6 of the 7 bytes the header gives.
        strBytes.pop_back();
        // A loader for "kvstst", the extension this test's files use.
        AddLoader("kvstst", true, new ::Test::CTestLoader(&m_Manager));
        Base::CString strError;
        CTypedResourceHandle<CTestResource> cut = m_Manager.TryLoadResource(Write("cut.kvstst", strBytes), &strError);
        ASSERT_TRUE(cut.IsValidHandle()) << strError;
        // Unchecked, the reporting load passes the length actually read: 6.
        EXPECT_EQ(cut->m_uSize, 6u);
        EXPECT_EQ(cut->m_strData, "payloa");

        m_Manager.SetCheckLevel(Engine::ResourceCheck::DataCRC);
        // With DataCRC the short data fails its CRC and the file is refused.
        EXPECT_FALSE(m_Manager.TryLoadResource(Write("checked.kvstst", strBytes), &strError).IsValidHandle());
        EXPECT_EQ(strError, "File data is corrupted in " + NameOf("checked.kvstst"));

        // The ordinary load hands the loader the header's length all the same.
        m_Manager.SetCheckLevel(Engine::ResourceCheck::None);
        m_Manager.SetDeferredLoading(false);
        CTypedResourceHandle<CTestResource> loaded = m_Manager.LoadResource(Write("ordinary.kvstst", strBytes));
        // The ordinary load gives the header's length of 7 although only 6 bytes were there.
        EXPECT_EQ(loaded->m_uSize, 7u);
        EXPECT_EQ(loaded->m_strData, "payloa");
    }

    TEST(ResourceManager, LoadResourceNowLoadsAtOnceThroughTheApplication)
    {
        ::Test::CTempDir dir;
        ::Test::WriteWholeFile(dir.File("a.tst"), "now");
        // Before the test application exists, LoadResourceNow gives an invalid handle.
        EXPECT_FALSE(Engine::LoadResourceNow(dir.File("a.tst")).IsValidHandle());

        ::Test::CTestApplication<Engine::CApplication> application;
        auto* pManager = new Engine::CResourceManager();
        // The application takes the test's manager, which LoadResourceNow then uses.
        application.ReplaceResourceManager(pManager);
        ASSERT_TRUE(pManager->Init());
        pManager->GetLoaderManager()->AddLoader(
            "tst", new Engine::CResourceInfo(0, "", "tst", 1, false, new ::Test::CTestLoader(pManager), nullptr));
        {
            // Loads at once although the manager is deferred, and leaves the deferred setting on.
            CTypedResourceHandle<CTestResource> now = Engine::LoadResourceNow(dir.File("a.tst"));
            EXPECT_TRUE(now->IsReady());
            EXPECT_EQ(now->m_strData, "now");
            EXPECT_TRUE(pManager->IsDeferredLoading());
        }
        // The handle has left its scope, so no resource is held when the manager is released.
        pManager->GetLoaderManager()->RemoveLoader("tst");
        pManager->Release();
        // The released manager is detached from the application before the test ends.
        application.ReplaceResourceManager(nullptr);
    }
}
