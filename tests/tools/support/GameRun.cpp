/*
 * Drives the real farm game inside the test process and reports what goes wrong as text, empty
 * when nothing does. CGameFolder points the platform's home, SDL's video driver and OpenAL at test
 * settings and restores them when it goes. CGameRun seeds the shared random numbers, builds the
 * application (with the null renderer and loopback sound if asked), then advances it frame by
 * frame on a fixed clock, with SDL mouse events pushed between frames to click windows and world
 * objects. Save helpers read and rebuild the save's chunk tree so that PrepareStorySave can write
 * a profile partway through the story, which CStoryLevelRun then plays from its menu with clicks
 * at set frames.
 */
#include "tools/support/GameRun.h"

#include "base/CRC32.h"
#include "base/DirName.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/Random.h"
#include "engine/application/EngineInitActions.h"
#include "engine/platform/PlatformTestSetup.h"
#include "engine/platform/SdlClick.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/platform/SdlSystem.h"
#include "engine/render/NullRenderer.h"
#include "engine/sound/OpenALSoundPlayer.h"
#include "game/GameObject.h"
#include "game/GameState.h"
#include "game/World.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/Window.h"
#include "engine/animation/Rtc.h"
#include "game/GameResource.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/Text.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/Seed.h"
#include "veve/actors/VeveLand.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/SaveManager.h"
#include "tools/sampledata/SampleLevels.h"
#include "engine/resources/ResourceTestSupport.h"
#include "veve/support/HaldrunFixture.h"
#include "veve/support/SaveBytes.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <unistd.h>

namespace Test
{
    namespace
    {
        namespace fs = std::filesystem;

        // The home folder of the living run: the platform asks a function.
        Base::CString s_strRunHome;
        // Returns the home the latest CGameFolder stored; a plain function is given to
        // SetHomeFolderFunction, so the value lives in the file-scope static above.
        Base::CString RunHome()
        {
            return s_strRunHome;
        }
        // An empty data home, installed beside RunHome by CGameFolder.
        Base::CString NoDataHome()
        {
            return Base::CString();
        }

        // The renderer's start-up, with a renderer that draws nothing.
        class CNullRendererState : public Engine::CCreateRendererState
        {
        public:
            // Waits as the base action does, then builds a CNullRenderer sized to the
            // application's width and height (the same size for both arguments), stores it through
            // the action's target and only then makes the viewports.
            bool Update(float _fDt) override
            {
                // False hands the base action's refusal back unchanged, so this step runs again on
                // a later update.
                if (!CInitAction::Update(_fDt))
                    return false;
                Log("Starting Renderer");
                Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
                const Maths::C2DSize<std::uint32_t> size(static_cast<std::uint32_t>(pApplication->GetWidth()),
                                                         static_cast<std::uint32_t>(pApplication->GetHeight()));
                // Nothing here deletes it: the pointer goes to the target set up in
                // ReplaceRendererAction, the application's m_pRenderer.
                Engine::CRenderer* pRenderer = new Engine::CNullRenderer(size, size, pApplication->IsFullScreen());
                pRenderer->Init();
                *GetTarget<Engine::CRenderer>() = pRenderer;
                pApplication->CreateViewports();
                Finish("Renderer Started");
                return true;
            }
        };

        // Backslashes become forward slashes, so a save folder the game gives in either form joins
        // with '/' and works with std::filesystem.
        std::string Slashes(std::string _strPath)
        {
            std::replace(_strPath.begin(), _strPath.end(), '\\', '/');
            return _strPath;
        }

        // Little-endian: the byte at _uAt is the lowest. E.g. the bytes 01 02 00 00 give 0x0201 =
        // 513. The caller makes sure four bytes are there.
        std::uint32_t ReadU32(const std::string& _strBytes, std::size_t _uAt)
        {
            std::uint32_t uValue = 0;
            for (std::size_t i = 0; i < 4; ++i)
                uValue |= static_cast<std::uint32_t>(static_cast<unsigned char>(_strBytes[_uAt + i])) << (8 * i);
            return uValue;
        }

        // A chunk and its children from the bytes at _uAt: a header of id,
        // size of children and data, child count and CRC-32, then the
        // children, then the data. False on bytes that do not hold one.
        bool ReadChunk(const std::string& _strBytes, std::size_t& _uAt, CSaveChunk& _chunk)
        {
            // Sixteen header bytes must be left: id, size, child count and a CRC-32 that is
            // skipped here, not checked.
            if (_strBytes.size() < _uAt + 16)
                return false;
            _chunk.m_uID = ReadU32(_strBytes, _uAt);
            // The size covers the children and data after the header: a chunk at 0 with size 10
            // ends at 26.
            const std::size_t uEnd = _uAt + 16 + ReadU32(_strBytes, _uAt + 4);
            const std::uint32_t uChildren = ReadU32(_strBytes, _uAt + 8);
            // A size that reaches past the bytes fails before any child is read.
            if (uEnd > _strBytes.size())
                return false;
            _uAt += 16;
            for (std::uint32_t i = 0; i < uChildren; ++i)
            {
                _chunk.m_Children.emplace_back();
                // Each child must end within its parent's span; one that runs past uEnd fails the
                // whole tree.
                if (!ReadChunk(_strBytes, _uAt, _chunk.m_Children.back()) || _uAt > uEnd)
                    return false;
            }
            // Whatever lies between the last child and uEnd is the data, so the layout is header,
            // then children, then data.
            _chunk.m_strData = _strBytes.substr(_uAt, uEnd - _uAt);
            // The position moves to the chunk's end, where a sibling starts or the caller's end
            // check applies.
            _uAt = uEnd;
            return true;
        }

        std::string SaveHeaderOf(const std::string& _strTree)
        {
            // ParseSave takes the length of this with an empty tree as the header's length, so it
            // relies on that length staying the same for any tree.
            return MakeHeaderFile('B', "kvs", "hlmsave", 3, _strTree);
        }
    }

    const CSaveChunk* CSaveChunk::Find(const char (&_szID)[5]) const
    {
        // Only direct children are searched, and the first match wins; grandchildren are never
        // looked at.
        for (const CSaveChunk& child : m_Children)
            if (child.m_uID == ChunkId(_szID))
                return &child;
        return nullptr;
    }

    std::string ParseSave(const std::string& _strFile, CSaveChunk& _root)
    {
        // The expected file is rebuilt from the bytes past the header and compared whole, so any
        // difference in the header, even in fields that depend on the tree, fails without the
        // header's fields being read one by one.
        const std::size_t uHeader = SaveHeaderOf("").size();
        // A file no longer than the header leaves an empty tree, which either fails the comparison
        // or is turned down by ReadChunk for having fewer than 16 bytes.
        const std::string strTree = _strFile.size() > uHeader ? _strFile.substr(uHeader) : std::string();
        if (_strFile != SaveHeaderOf(strTree))
            return "not a save's header";
        std::size_t uAt = 0;
        // A single root chunk must fill the tree exactly; bytes left over after it fail.
        if (!ReadChunk(strTree, uAt, _root) || uAt != strTree.size())
            return "no chunk tree in the " + std::to_string(strTree.size()) + " bytes";
        return std::string();
    }

    // Works the other way from ReadChunk: every child is serialised first, depth first, and the
    // list is then given with the id and data to Chunk.
    std::string ChunkBytes(const CSaveChunk& _chunk)
    {
        std::vector<std::string> children;
        for (const CSaveChunk& child : _chunk.m_Children)
            children.push_back(ChunkBytes(child));
        return Chunk(_chunk.m_uID, _chunk.m_strData, children);
    }

    // A level record's chunk id is the CRC-32 of the level's full file name, so records can be
    // keyed from a level's info alone.
    std::uint32_t RecordKey(const Orx::CLevelInfo& _info)
    {
        const Base::CString strName = _info.GetLevelName().GetFullFileName();
        return Base::CCRC32(strName.data(), static_cast<std::uint32_t>(strName.size())).GetValue();
    }

    // Runs the game to its main menu in _strHome so that it writes a fresh save, parses that save,
    // swaps its LVLS chunk for records built here, and once the run has stopped overwrites the
    // profile's save with the result. Returns an empty string on success, or else a reason.
    std::string PrepareStorySave(const std::string& _strHome, std::uint32_t _uWon, std::uint32_t _uBestScore,
                                 bool _bEndlessOpened)
    {
        CGameRunOptions options;
        options.m_strHome = _strHome;
        std::string strPath;
        CSaveChunk save;
        {
            // The run is scoped: it is stopped and destroyed before the file is written, so
            // anything the game writes while it stops comes first and the prepared file comes
            // last.
            CGameRun run(options);
            if (!run.StartToMainMenu())
                return "the game does not reach its main menu";
            const std::string strError = ParseSave(run.ReadSaveFile(), save);
            if (!strError.empty())
                return "the fresh save: " + strError;
            CSaveChunk levels;
            levels.m_uID = ChunkId("LVLS");
            // i goes up to _uWon inclusive. Levels before _uWon get a record carrying _uBestScore,
            // and level _uWon gets the same record that opened endless levels get. E.g. _uWon 2
            // writes records for levels 0 and 1 with the score and an open record for level 2.
            for (std::uint32_t i = 0; i <= _uWon; ++i)
            {
                const Orx::CLevelInfo* pInfo = run.GetStoryLevelInfo(i);
                if (!pInfo)
                    return "no level " + std::to_string(i + 1) + " in the story";
                CSaveChunk record;
                record.m_uID = RecordKey(*pInfo);
                record.m_strData = i < _uWon ? RecordData(_uBestScore, 1, 1, 0, 0, 0, 0, 0)
                                             : RecordData(4294967295u, 0, 0, 0, 0, 0, 0, 0);
                levels.m_Children.push_back(record);
                const Orx::CLevelProgression* pEndless = run.Game().GetEndlessLevels();
                // Only with _bEndlessOpened, and only for levels before _uWon: each level this one
                // unlocks is looked up among the endless levels by name. A name that matches none
                // adds nothing, and one that matches several adds one record per match.
                for (std::uint32_t j = 0; _bEndlessOpened && i < _uWon && j < pInfo->GetLevelUnlockedCount(); ++j)
                {
                    for (std::uint32_t k = 0; pEndless && k < pEndless->GetLevelInfoCount(); ++k)
                    {
                        const Orx::CLevelInfo* pOpened = pEndless->GetLevelInfo(k);
                        if (!pOpened || !(pOpened->GetLevelName() == pInfo->GetLevelUnlocked(j)))
                            continue;
                        CSaveChunk opened;
                        opened.m_uID = RecordKey(*pOpened);
                        opened.m_strData = RecordData(4294967295u, 0, 0, 0, 0, 0, 0, 0);
                        levels.m_Children.push_back(opened);
                    }
                }
            }
            // The fresh save must already hold an LVLS chunk. It is replaced where it stands, so
            // the order of the root's children stays as the game wrote it.
            auto itLevels = std::find_if(save.m_Children.begin(), save.m_Children.end(),
                                         [](const CSaveChunk& _chunk) { return _chunk.m_uID == ChunkId("LVLS"); });
            if (itLevels == save.m_Children.end())
                return "the fresh save has no level records";
            *itLevels = levels;
            // The path is taken while the run's CGameFolder is still in place, before the scope
            // ends.
            strPath = Slashes(std::string(Orx::CSaveManager::GetSaveFolder())) +
                      std::string(Orx::CSaveManager::EncodeProfileName("Player")) + "." + Orx::CSaveManager::s_szExtension;
            run.Stop();
            // Any error or warning line from the run fails the preparation, and those lines are
            // the reason.
            if (const std::string strErrors = run.GetErrorLines(); !strErrors.empty())
                return strErrors;
        }
        // trunc: the prepared tree replaces the whole of the fresh file.
        std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
        file << SaveHeaderOf(ChunkBytes(save));
        return file.good() ? std::string() : "cannot write " + strPath;
    }

    // The farm application as the tests start it: focus is never lost (the
    // dummy driver's window has none to give), and the renderer is the one
    // the run asks for.
    class CGameRun::CApplication : public CTestApplication<Orx::CHaldrun>
    {
    public:
        CApplication(GameRenderer _eRenderer, bool _bFrameSound) : m_eRenderer(_eRenderer), m_bFrameSound(_bFrameSound)
        {
        }

        bool OnFocusLost() override { return false; }

        // For a run of frame sound, the sound mixed on OpenAL Soft's
        // loopback device, which plays only what RenderSound asks for: a
        // sound lasts as many frames on every run. On a device of its own,
        // playing on the wall clock, how many of a sound's instances still
        // played (and so whether a new one drew its pitch from the shared
        // random numbers) would depend on the machine's speed, and with it
        // the goats' wandering. Otherwise, or without the extension, the
        // game's own device.
        Engine::CSoundPlayer* CreateSoundPlayer() override
        {
            if (!m_bFrameSound)
                return CTestApplication<Orx::CHaldrun>::CreateSoundPlayer();
            // Both extension functions must be found. Without either of them, or if the loopback
            // device does not open, the game's own device is used.
            const auto openLoopback =
                reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            m_pRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            ALCdevice* pDevice = openLoopback && m_pRender ? openLoopback(nullptr) : nullptr;
            if (!pDevice)
                return CTestApplication<Orx::CHaldrun>::CreateSoundPlayer();
            // Stereo float at s_iSoundRate; RenderSound sizes its buffer at two floats a frame to
            // match this format.
            const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT, ALC_FREQUENCY, s_iSoundRate, 0};
            // A player that fails on this device is recorded as a test failure, and the run goes
            // on with the game's own device.
            try
            {
                return new Engine::COpenALSoundPlayer(pDevice, attributes);
            }
            catch (const Base::CException& _exception)
            {
                ADD_FAILURE() << _exception.GetMessage().c_str();
                return CTestApplication<Orx::CHaldrun>::CreateSoundPlayer();
            }
        }

        // Mixes the sound of the game time gone by, on the loopback device.
        void RenderSound(std::uint64_t _uMicroseconds)
        {
            auto* pPlayer = Base::DynamicCast<Engine::COpenALSoundPlayer>(GetSoundPlayer());
            // Nothing is mixed without frame sound, without an OpenAL player or without the render
            // function.
            if (!m_bFrameSound || !pPlayer || !m_pRender)
                return;
            // The frame count comes from the running total of game time, not from each call alone,
            // so rounding never builds up. E.g. with 15625 µs frames at 44100 Hz the totals are
            // 689.0625 → 689, then 1378.125 → 1378, and 16 frames give exactly 11025.
            m_uSoundMicroseconds += _uMicroseconds;
            const std::uint64_t uTotal = m_uSoundMicroseconds * static_cast<std::uint64_t>(s_iSoundRate) / 1000000u;
            const auto iFrames = static_cast<ALCsizei>(uTotal - m_uSoundFrames);
            m_uSoundFrames = uTotal;
            // Two floats per frame for stereo; the buffer is kept between calls and only resized.
            m_Samples.resize(static_cast<std::size_t>(iFrames) * 2);
            m_pRender(pPlayer->GetDevice(), m_Samples.data(), iFrames);
        }

        void PerformInitActions() override
        {
            // The null renderer has to be in the queue before the base class runs the queue.
            if (m_eRenderer == GameRenderer::Null)
                ReplaceRendererAction();
            CTestApplication<Orx::CHaldrun>::PerformInitActions();
        }

    private:
        // The queue's renderer action gives way to one of the null renderer,
        // in its place: the queue's order is more than its dependencies (the
        // last action starts the game whatever follows it), so the action is
        // swapped where it stands rather than queued again. The queue is the
        // application's own, not a constant.
        void ReplaceRendererAction()
        {
            auto& actions = const_cast<std::list<Engine::CInitAction*>&>(GetInitActions());
            for (Engine::CInitAction*& pAction : actions)
            {
                // The first CCreateRendererState found is replaced; any later one is left in
                // place.
                if (!Base::DynamicCast<Engine::CCreateRendererState>(pAction))
                    continue;
                auto* pNull = new CNullRendererState();
                // Given the application's log mask and the address of its m_pRenderer, which is
                // where Update stores the new renderer.
                pNull->Init(new Engine::CTypedInitActionParams<Engine::CRenderer*>(GetLogSystemsMask(),
                                                                                 &this->m_pRenderer));
                // The replaced action is deleted here, and the new one takes its slot.
                delete pAction;
                pAction = pNull;
                return;
            }
            // Reached only when the queue has no renderer action; the run then goes on with the
            // default renderer.
            ADD_FAILURE() << "no renderer action to replace";
        }

        // Mixing rate of the loopback device, also used to turn game time into sample frames.
        static constexpr ALCint s_iSoundRate = 44100;

        GameRenderer m_eRenderer;
        bool m_bFrameSound;
        // Stays null unless CreateSoundPlayer found the loopback extension.
        LPALCRENDERSAMPLESSOFT m_pRender = nullptr;
        // Game time mixed so far and sample frames rendered so far; RenderSound renders the
        // difference between the frames the time calls for and those already rendered.
        std::uint64_t m_uSoundMicroseconds = 0;
        std::uint64_t m_uSoundFrames = 0;
        std::vector<float> m_Samples;
    };

    const std::filesystem::path& GeneratedGameFolder()
    {
        // The build makes the tree (its "sampledata" target) once for every
        // test process; the runs only read it.
        static const fs::path s_Folder(HM_GENERATED_GAME_FOLDER);
        return s_Folder;
    }

    void CopyGeneratedData(const std::string& _strData)
    {
        // Parent folders are made first. fs::copy is given no overwrite option, so an existing
        // file at the destination makes it throw.
        fs::create_directories(fs::path(_strData).parent_path());
        fs::copy(GeneratedGameFolder() / "Data", _strData, fs::copy_options::recursive);
    }

    // Only the first occurrence is replaced. On a miss, ASSERT_NE returns from this helper with a
    // fatal failure, and the file is left untouched.
    void ReplaceInFile(const std::string& _strPath, const std::string& _strFrom, const std::string& _strTo)
    {
        std::string strText = ReadWholeFile(_strPath);
        const std::size_t uAt = strText.find(_strFrom);
        ASSERT_NE(uAt, std::string::npos) << _strFrom << " not in " << _strPath;
        strText.replace(uAt, _strFrom.size(), _strTo);
        WriteWholeFile(_strPath, strText);
    }

    std::string WithDataFolder(std::string _strText, const std::string& _strData)
    {
        // The search starts again from the beginning after each replacement, so _strData must not
        // itself contain "<data>/". The 7 is the marker's length. E.g. "<data>/a <data>/b" with
        // "/tmp/D/" gives "/tmp/D/a /tmp/D/b".
        for (std::size_t uAt = _strText.find("<data>/"); uAt != std::string::npos; uAt = _strText.find("<data>/"))
            _strText.replace(uAt, 7, _strData);
        return _strText;
    }

    CGameFolder::CGameFolder(const std::string& _strHome, GameRenderer _eRenderer)
    {
        // With no home given, a temporary folder is made; m_pOwnHome keeps it for as long as this
        // object lives.
        if (_strHome.empty())
        {
            m_pOwnHome = std::make_unique<CTempDir>();
            m_strHome = m_pOwnHome->GetPath();
        }
        else
        {
            m_strHome = _strHome;
            if (m_strHome.back() != '/')
                m_strHome += '/';
        }
        // OpenAL's device without output, before anything opens one.
        setenv("ALSOFT_DRIVERS", "null", 1);
        // The earlier SDL_VIDEODRIVER, and whether there was one at all, is kept so the destructor
        // can either put it back or unset it, rather than leave it set to empty.
        if (const char* szDriver = std::getenv("SDL_VIDEODRIVER"))
        {
            m_bHadVideoDriver = true;
            m_strPreviousVideoDriver = szDriver;
        }
        setenv("SDL_VIDEODRIVER", _eRenderer == GameRenderer::OpenGL ? "offscreen" : "dummy", 1);
        m_PreviousLogFile = Base::CLogger::GetLogFileName();
        char szFolder[4096] = {};
        // If getcwd fails, "/" is the folder the destructor goes back to.
        m_strPreviousFolder = getcwd(szFolder, sizeof(szFolder)) ? szFolder : "/";
        // This is a single static, so the home of the latest CGameFolder is the one the platform
        // sees.
        s_strRunHome = Base::CString(m_strHome);
        Engine::CSdlSystem::SetHomeFolderFunction(&RunHome);
        Engine::CSdlSystem::SetDataHomeFunction(&NoDataHome);
        // The generated game folder becomes current, so the game's relative paths resolve against
        // it.
        EXPECT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(
            Base::CDirName(GeneratedGameFolder().string() + "/")));
    }

    // Undoes the constructor: first the working folder, then the video driver, then the test
    // platform is installed again, and last the log file name is put back.
    CGameFolder::~CGameFolder()
    {
        // If the old folder cannot be entered, the root is used instead.
        if (!Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_strPreviousFolder + "/")))
        {
            EXPECT_EQ(chdir("/"), 0);
        }
        if (m_bHadVideoDriver)
            setenv("SDL_VIDEODRIVER", m_strPreviousVideoDriver.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        InstallTestPlatform();
        Base::CLogger::GetLogFileName() = m_PreviousLogFile;
    }

    // Lays out the text as its font would and checks every placed glyph against the text's
    // rectangle and each ancestor's rectangle. Empty when all fit and every glyph the font can
    // draw was placed; otherwise the first problem.
    std::string TextCut(const GUI::CText& _text)
    {
        Engine::CKVFont* pFont = const_cast<Engine::CKVFont*>(_text.GetFont().Get());
        if (!pFont || !pFont->IsReady())
            return "no font";
        const Base::CString& strText = _text.GetText();
        // Counts the characters the font can draw, not counting spaces; this is how many quads the
        // layout should place.
        std::uint32_t uGlyphs = 0;
        for (const char cChar : strText)
            if (cChar != ' ' && pFont->HasGlyph(static_cast<std::uint8_t>(cChar)))
                ++uGlyphs;
        Engine::GlyphQuadList quads;
        const Maths::CRect<float> rect = _text.GetAbsoluteRect();
        pFont->LayoutText(rect, strText, _text.GetTextAlign(), _text.GetFontSize(), quads);
        std::uint32_t uPlaced = 0;
        for (const Engine::CGlyphQuad& quad : quads)
        {
            // Line breaks and spaces are skipped, as on the count side.
            if (quad.IsBreak() || quad.m_uChar == ' ')
                continue;
            ++uPlaced;
            int iDepth = 0;
            // iDepth 0 is the text itself, 1 its parent, and so on; the message names that depth.
            for (const GUI::CWindow* pBox = &_text; pBox; pBox = pBox->GetParent(), ++iDepth)
            {
                const Maths::CRect<float> box = pBox->GetAbsoluteRect();
                if (quad.m_fLeft < box.left || quad.m_fTop < box.top || quad.m_fRight > box.right ||
                    quad.m_fBottom > box.bottom)
                    return "'" + std::string(1, static_cast<char>(quad.m_uChar)) + "' at character " +
                           std::to_string(quad.m_uCharIndex) +
                           (iDepth == 0 ? " lies outside the text's rectangle"
                                        : " lies outside its ancestor " + std::to_string(iDepth));
            }
        }
        // Fewer quads than drawable characters, e.g. 7 of 9, means the layout left some characters
        // out.
        if (uPlaced != uGlyphs)
            return std::to_string(uPlaced) + " of " + std::to_string(uGlyphs) + " characters laid out";
        return std::string();
    }

    // Walks the form's direct children in order, skipping hidden ones and anything that is neither
    // a text with words nor a button. Each text must pass TextCut, and no child's rectangle may
    // overlap an earlier shown one. Empty when the form is missing or all is well; otherwise the
    // first problem.
    std::string CrampedChildren(const std::string& _strModule, const std::string& _strForm)
    {
        const GUI::CWindow* pForm = CGameRun::FindWindow(_strModule, _strForm, "");
        if (!pForm)
            return std::string();
        std::vector<const GUI::CWindow*> shown;
        int iChild = 0;
        // iChild counts every child, skipped ones included, so the number in a message gives the
        // child's place in the form.
        for (const GUI::CWindow* pChild = pForm->GetFirstChild(); pChild; pChild = pChild->GetNextSibling(), ++iChild)
        {
            const auto* pText = Base::DynamicCast<GUI::CText>(pChild);
            const bool bButton = Base::DynamicCast<GUI::CButton>(pChild) != nullptr;
            if (!pChild->IsVisible() || (!pText && !bButton) || (pText && pText->GetText().empty()))
                continue;
            if (pText)
            {
                const std::string strCut = TextCut(*pText);
                if (!strCut.empty())
                    return "child " + std::to_string(iChild) + " \"" + std::string(pText->GetText()) + "\": " + strCut;
            }
            const Maths::CRect<float> rect = pChild->GetAbsoluteRect();
            for (const GUI::CWindow* pOther : shown)
            {
                const Maths::CRect<float> other = pOther->GetAbsoluteRect();
                // The comparisons are strict, so rectangles that only share an edge do not meet:
                // spans 0..10 and 10..20 across pass.
                if (rect.left < other.right && other.left < rect.right && rect.top < other.bottom &&
                    other.top < rect.bottom)
                    return "child " + std::to_string(iChild) + " meets an earlier child";
            }
            // Only children that passed are compared against the ones after them.
            shown.push_back(pChild);
        }
        return std::string();
    }

    // Keeps each line that has an error or warning mark, or "failed" followed by a newline, and
    // ends each kept line with a newline. Empty means a clean log.
    std::string ErrorLines(const CLogCapture& _log)
    {
        std::string strErrors;
        for (const std::string& strLine : _log.GetLines())
        {
            if (strLine.find("ERROR: ") != std::string::npos || strLine.find("][Error]") != std::string::npos ||
                strLine.find("][Warning]") != std::string::npos || strLine.find("failed\n") != std::string::npos)
                strErrors += strLine + "\n";
        }
        return strErrors;
    }

    // Gives the names, not the paths, of the entries in the save folder, sorted so tests can
    // compare them. A missing folder gives an empty list, because the error goes into error and is
    // not thrown.
    std::vector<std::string> SaveFileNames()
    {
        std::vector<std::string> files;
        std::error_code error;
        for (const fs::directory_entry& entry :
             fs::directory_iterator(Slashes(std::string(Orx::CSaveManager::GetSaveFolder())), error))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    CGameRun::CGameRun(const CGameRunOptions& _options)
        : m_Options(_options), m_Folder(_options.m_strHome, _options.m_eRenderer)
    {
        // The shared generator seeds itself from the clock when first asked
        // for: made before the seed, it cannot overwrite it in mid-level.
        Base::CRandom::GetInstance();
        // Seeded with the run's seed, so random draws repeat from one run to the next.
        Base::RuntimeSRand(m_Options.m_uSeed);
        // The application is made only after m_Folder has set up the environment and the generator
        // has been seeded.
        m_pApplication = std::make_unique<CApplication>(m_Options.m_eRenderer, m_Options.m_bFrameSound);
    }

    CGameRun::~CGameRun()
    {
        // The game is stopped before the application is destroyed; m_Folder is destroyed after
        // this body ends and restores the environment then.
        Stop();
        m_pApplication.reset();
    }

    bool CGameRun::StartToMainMenu()
    {
        std::string strCommandLine = "-novsync";
        if (m_Options.m_eRenderer == GameRenderer::OpenGL)
            strCommandLine += " -renderer OpenGL";
        // If InitWith fails, m_bStarted stays false and Stop does nothing.
        if (!m_pApplication->InitWith(strCommandLine))
            return false;
        m_bStarted = true;
        m_pApplication->PerformInitActions();
        // The game gets up to 2000 frames to reach the main menu state.
        return RunUntilState(Game::State::MainMenu, 2000);
    }

    bool CGameRun::Start()
    {
        if (!StartToMainMenu())
            return false;
        // The menu takes clicks once the screen has faded in.
        return RunUntil(
            [this] {
                const GUI::CGuiManager* pGui = m_pApplication->GetGuiManager();
                return pGui && !pGui->IsFading();
            },
            2000);
    }

    void CGameRun::Stop()
    {
        // Only a started run is stopped, and only once, so the destructor can call this again
        // after an explicit Stop.
        if (!m_bStarted || m_bStopped)
            return;
        m_bStopped = true;
        m_pApplication->Stop();
    }

    bool CGameRun::Frame()
    {
        // Once the frame cap is reached, nothing is done and false is returned, which ends every
        // loop built on frames.
        if (HasReachedFrameCap())
            return false;
        // The run's clock moves by a fixed step before the tick, then the after-frame hook runs,
        // then the same step's sound is mixed.
        m_Clock.Advance(m_Options.m_uFrameMicroseconds);
        m_pApplication->Tick();
        if (m_Options.m_AfterFrame)
            m_Options.m_AfterFrame();
        m_pApplication->RenderSound(m_Options.m_uFrameMicroseconds);
        ++m_uFrames;
        return true;
    }

    bool CGameRun::RunUntil(const std::function<bool()>& _condition, std::uint64_t _uFrames)
    {
        // The condition is checked before each frame, so one that is already true costs no frame.
        // The result is the condition itself: running out of frames, or reaching the cap, gives
        // false unless the condition has just become true. _uFrames 0 only checks.
        for (std::uint64_t i = 0; i < _uFrames && !_condition(); ++i)
        {
            if (!Frame())
                break;
        }
        return _condition();
    }

    bool CGameRun::RunUntilState(std::int32_t _iState, std::uint64_t _uFrames)
    {
        return RunUntil([&] { return GetStateId() == _iState; }, _uFrames);
    }

    bool PushMouseEvent(const Engine::CApplication& _application, std::uint32_t _uSdlType,
                        const Maths::C2DVector<float>& _vScreen)
    {
        auto* pInput = dynamic_cast<Engine::CSdlInputManager*>(_application.GetInputManager());
        EXPECT_NE(pInput, nullptr);
        if (!pInput)
            return false;
        // Rounds to the nearest pixel by adding a half and truncating, so 10.4 gives 10 and 10.5
        // gives 11, and sends the event to the game's SDL window.
        return ::Test::PushMouseEvent(_uSdlType, pInput->GetWindowID(), static_cast<int>(_vScreen.x + 0.5f),
                                      static_cast<int>(_vScreen.y + 0.5f));
    }

    // Takes the window's centre in its module's coordinates and maps it to the screen through the
    // module's render target. A module with no target keeps the module's coordinates.
    bool ScreenOfWindow(const std::string& _strModule, const std::string& _strForm, const std::string& _strWindow,
                        Maths::C2DVector<float>& _vScreen)
    {
        GUI::CWindow* pWindow = CGameRun::FindWindow(_strModule, _strForm, _strWindow);
        if (!pWindow)
            return false;
        const Maths::CRect<float> rect = pWindow->GetAbsoluteRect();
        _vScreen = Maths::C2DVector<float>((rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f);
        // From the module's view to the screen: the inverse of how the GUI
        // places the pointer in a module.
        GUI::CGuiModule* pModule = GUI::GetGuiManager()->GetModule(Base::CString(_strModule));
        Engine::CRenderTarget* pTarget = pModule->GetRenderTarget();
        if (!pTarget)
            return true;
        const Maths::CRect<float>& view = pModule->GetCamera().ComputeViewRect(pTarget);
        const float fWidth = static_cast<float>(pTarget->GetSize().width);
        const float fHeight = static_cast<float>(pTarget->GetSize().height);
        // A proportional map. A view of 0..800 on a target at x 100 that is 400 wide puts x 200 at
        // 100 + 200/800·400 = 200. A target or view of zero size is left unmapped.
        if (fWidth > 0.0f && fHeight > 0.0f && view.right != view.left && view.bottom != view.top)
            _vScreen = Maths::C2DVector<float>(
                static_cast<float>(pTarget->GetPosition().x) + (_vScreen.x - view.left) / (view.right - view.left) * fWidth,
                static_cast<float>(pTarget->GetPosition().y) + (_vScreen.y - view.top) / (view.bottom - view.top) * fHeight);
        return true;
    }

    bool CGameRun::ClickScreen(const Maths::C2DVector<float>& _vScreen)
    {
        // One event a frame, as an unhurried player's click comes; the
        // playthroughs' frame counts rest on this timing.
        return PushMouseEvent(*m_pApplication, SDL_MOUSEMOTION, _vScreen) && Frame() && ClickInPlace(_vScreen);
    }

    // Records the press frame, then pushes the button down and up with one frame after each, so a
    // click takes two frames here and three through ClickScreen.
    bool CGameRun::ClickInPlace(const Maths::C2DVector<float>& _vScreen)
    {
        m_uPressFrame = m_uFrames;
        for (const std::uint32_t uType : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            if (!PushMouseEvent(*m_pApplication, uType, _vScreen) || !Frame())
                return false;
        }
        return true;
    }

    bool CGameRun::RunPastLastPress(std::uint64_t _uMicroseconds)
    {
        // The time is rounded up to whole frames: 150000 µs with 16667 µs frames gives 9 frames,
        // counted from the press. If that point is already past, no frame runs.
        // m_uFrameMicroseconds must not be zero.
        const std::uint64_t uGap =
            (_uMicroseconds + m_Options.m_uFrameMicroseconds - 1) / m_Options.m_uFrameMicroseconds;
        while (m_uFrames < m_uPressFrame + uGap)
        {
            if (!Frame())
                return false;
        }
        return true;
    }

    bool CGameRun::ClickAgainInPlace(const Maths::C2DVector<float>& _vScreen)
    {
        // The second press comes at least 150 ms of game time after the first one's press frame.
        return RunPastLastPress(150000) && ClickInPlace(_vScreen);
    }

    bool CGameRun::WaitOutDoubleClick()
    {
        // The double-click time is taken in milliseconds, as the ×1000 shows; two frames more puts
        // the next click clearly outside it.
        return RunPastLastPress(std::uint64_t(Engine::GetSystemDoubleClickTime()) * 1000 +
                                2 * m_Options.m_uFrameMicroseconds);
    }

    bool CGameRun::DoubleClickScreen(const Maths::C2DVector<float>& _vScreen)
    {
        return ClickScreen(_vScreen) && ClickAgainInPlace(_vScreen);
    }

    // Both clicks' down and up events are queued before a single frame, so the game sees all four
    // in one tick; the press frame is the frame of the move.
    bool CGameRun::DoubleClickScreenInOneFrame(const Maths::C2DVector<float>& _vScreen)
    {
        if (!PushMouseEvent(*m_pApplication, SDL_MOUSEMOTION, _vScreen) || !Frame())
            return false;
        m_uPressFrame = m_uFrames;
        for (int i = 0; i < 2; ++i)
        {
            for (const std::uint32_t uType : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
            {
                if (!PushMouseEvent(*m_pApplication, uType, _vScreen))
                    return false;
            }
        }
        return Frame();
    }

    Maths::C2DVector<float> CGameRun::ScreenOfWorld(const Maths::C2DVector<float>& _vWorld) const
    {
        return ::Test::ScreenOfWorld(*m_pApplication, _vWorld);
    }

    // Clicks the object's position plus the offset in the running level. A missing level, world or
    // object is a test failure and returns false.
    bool CGameRun::ClickObject(const std::string& _strName, const Maths::C2DVector<float>& _vOffset)
    {
        Orx::CLevel* pLevel = GetLevel();
        Game::CWorld* pWorld = pLevel ? pLevel->GetWorld() : nullptr;
        Game::CGameObject* pObject = pWorld ? pWorld->GetGameObject(Base::CString(_strName)) : nullptr;
        EXPECT_NE(pObject, nullptr) << "no object " << _strName << " in the running level";
        if (!pObject)
            return false;
        return ClickScreen(ScreenOfWorld(pObject->GetPosition() + _vOffset));
    }

    // Static, it reads the global GUI manager. An empty _strWindow returns the form itself, and
    // any missing link gives nullptr.
    GUI::CWindow* CGameRun::FindWindow(const std::string& _strModule, const std::string& _strForm,
                                       const std::string& _strWindow)
    {
        GUI::CGuiManager* pGui = GUI::GetGuiManager();
        GUI::CGuiModule* pModule = pGui ? pGui->GetModule(Base::CString(_strModule)) : nullptr;
        GUI::CForm* pForm = pModule ? pModule->GetForm(Base::CString(_strForm)) : nullptr;
        if (!pForm || _strWindow.empty())
            return pForm;
        return pForm->GetChild(Base::CString(_strWindow));
    }

    namespace
    {
        // The middle of the window on the screen; false, after a failure
        // naming it, when there is none.
        bool ExpectScreenOfWindow(const std::string& _strModule, const std::string& _strForm,
                                  const std::string& _strWindow, Maths::C2DVector<float>& _vWhere)
        {
            const bool bFound = ScreenOfWindow(_strModule, _strForm, _strWindow, _vWhere);
            EXPECT_TRUE(bFound) << "no window " << _strModule << "/" << _strForm << "/" << _strWindow;
            return bFound;
        }
    }

    bool CGameRun::ClickWindow(const std::string& _strModule, const std::string& _strForm,
                               const std::string& _strWindow)
    {
        Maths::C2DVector<float> vWhere;
        return ExpectScreenOfWindow(_strModule, _strForm, _strWindow, vWhere) && ClickScreen(vWhere);
    }

    bool CGameRun::DoubleClickWindow(const std::string& _strModule, const std::string& _strForm,
                                     const std::string& _strWindow)
    {
        Maths::C2DVector<float> vWhere;
        return ExpectScreenOfWindow(_strModule, _strForm, _strWindow, vWhere) && DoubleClickScreen(vWhere);
    }

    Engine::CRtc* CGameRun::GetCutScene(const char* _szName)
    {
        Orx::CLevel* pLevel = GetLevel();
        Game::CWorld* pWorld = pLevel ? pLevel->GetWorld() : nullptr;
        // nullptr when there is no level, no such object, or the object is not an Rtc resource.
        auto* pObject =
            pWorld ? dynamic_cast<Game::CGameResource<Engine::CRtc>*>(pWorld->GetGameObject(_szName)) : nullptr;
        return pObject ? pObject->GetRtc() : nullptr;
    }

    // Runs up to 256 frames for the menu to settle, then reports the first thing wrong: a quit
    // request, another state, a fade still going, a pending state request, or a hidden module or
    // form.
    std::string CGameRun::CheckGoesOnInTheMainMenu()
    {
        const auto fadedIn = [this] {
            const GUI::CGuiManager* pGui = m_pApplication->GetGuiManager();
            return pGui && !pGui->IsFading();
        };
        RunUntil([&] { return GetStateId() == Game::State::MainMenu && fadedIn(); }, 64 * 4);
        if (Engine::CApplication::IsQuitRequested())
            return "the game is ending";
        if (GetStateId() != Game::State::MainMenu)
            return "the flow is in state " + std::to_string(GetStateId()) + ", not in the main menu";
        if (!fadedIn())
            return "the main menu has not faded in";
        const std::int32_t iRequest = m_pApplication->GetRequestedState();
        // Both s_iNoRequest and s_iRequestConsumed mean no request is waiting.
        if (iRequest != Game::CGame::s_iNoRequest && iRequest != Game::CGame::s_iRequestConsumed)
            return "the main menu asked the flow for state " + std::to_string(iRequest);
        const GUI::CGuiModule* pModule = GUI::GetGuiManager()->GetModule("MainMenu");
        const GUI::CWindow* pForm = FindWindow("MainMenu", "MainMenuForm", "");
        if (!pModule || !pModule->IsVisible() || !pForm || !pForm->IsVisible())
            return "the main menu's buttons are not shown";
        return std::string();
    }

    Orx::CHaldrun& CGameRun::Game()
    {
        return *m_pApplication;
    }

    Orx::CLevel* CGameRun::GetLevel() const
    {
        return m_pApplication->GetCurrentLevel();
    }

    std::int32_t CGameRun::GetStateId() const
    {
        const Base::CState* pState = m_pApplication->GetCurrentState();
        // -1 when no state is current.
        return pState ? pState->GetId() : -1;
    }

    Orx::CLevelInfo* CGameRun::GetStoryLevelInfo(std::uint32_t _uIndex) const
    {
        Orx::CLevelProgression* pStory = m_pApplication->GetStoryLine();
        // nullptr when there is no story or the index is past its levels.
        return pStory && _uIndex < pStory->GetLevelInfoCount() ? pStory->GetLevelInfo(_uIndex) : nullptr;
    }

    std::vector<std::string> CGameRun::GetFlowLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& strLine : m_Log.GetLines())
        {
            // "[System][Level] text": the text follows the last "] ".
            const std::size_t uText = strLine.rfind("] ");
            const std::string strText = uText == std::string::npos ? strLine : strLine.substr(uText + 2);
            // rfind at position 0 is a prefix test: only text starting with these words is kept.
            if (strText.rfind("Entering ", 0) == 0 || strText.rfind("Exiting Game::State::", 0) == 0)
                lines.push_back(strText);
        }
        return lines;
    }

    bool CGameRun::HasFlowInOrder(const std::vector<std::string>& _lines) const
    {
        return ::Test::HasInOrder(GetFlowLines(), _lines);
    }

    std::string CGameRun::ReadSaveFile(const std::string& _strProfile) const
    {
        // Built the same way PrepareStorySave builds its path. The result is empty when the file
        // cannot be opened.
        const std::string strPath = Slashes(std::string(Orx::CSaveManager::GetSaveFolder())) +
                                    std::string(Orx::CSaveManager::EncodeProfileName(Base::CString(_strProfile))) + "." +
                                    Orx::CSaveManager::s_szExtension;
        std::ifstream file(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Plays level 1's route: seed bag and plot, watering can and plot, wait for the crop to grow,
    // click the plot until Marvin carries one product, then click Tobrin and wait for the win
    // state. Returns the step that failed.
    std::string PlayLevel1ToItsWin(CGameRun& _run, float* _pfTimerAtWin)
    {
        Orx::CLevel* pLevel = _run.GetLevel();
        auto* pPlot = pLevel ? dynamic_cast<Orx::CVeveLand*>(pLevel->GetWorld()->GetGameObject("Plot")) : nullptr;
        Orx::CMarvin* pMarvin = pLevel ? pLevel->GetMarvin() : nullptr;
        if (!pPlot || !pMarvin)
            return "no plot or no Marvin in level 1";
        if (!_run.ClickObject("SeedBag", ClickOffset::ToolMiddle) ||
            !_run.ClickObject("Plot", ClickOffset::PlotMiddle) ||
            !_run.ClickObject("WateringCan", ClickOffset::ToolMiddle) ||
            !_run.ClickObject("Plot", ClickOffset::PlotMiddle))
            return "the first clicks";
        if (!_run.RunUntil([&] { return pPlot->GetSeed() && pPlot->GetSeed()->IsGrown(); }, 64 * 40))
            return "the watered crop does not ripen";
        if (!_run.ClickObject("Plot", ClickOffset::PlotMiddle) ||
            !_run.RunUntil([&] { return pMarvin->GetProductCount() == 1; }, 64 * 10))
            return "the carrot does not reach the cargo";
        // Caught on the first frame the game reports the level won, before the state changes; it
        // stays -1 if the win is never reported.
        float fTimer = -1.0f;
        const bool bWon = _run.ClickObject("Tobrin", ClickOffset::TobrinBody) &&
                          _run.RunUntil(
                              [&] {
                                  if (_run.Game().IsLevelWon() && fTimer < 0.0f && _run.GetLevel())
                                      fTimer = _run.GetLevel()->GetTimer();
                                  return _run.GetStateId() == Game::State::WinLevel;
                              },
                              64 * 10);
        if (_pfTimerAtWin)
            *_pfTimerAtWin = fTimer;
        return bWon ? std::string() : "the level is not won";
    }

    namespace
    {
        // Where the generator placed the level's object; a failure when it
        // did not.
        Maths::C2DVector<float> PlacedAt(int _iLevel, const std::string& _strName)
        {
            // The ordinary placements are searched before the complex ones, and the first name
            // that matches wins.
            for (const auto* pPlacements : {&Tools::GetLevelPlacements(_iLevel), &Tools::GetComplexPlacements(_iLevel)})
                for (const Tools::CPlacement& placement : *pPlacements)
                    if (placement.m_strName == _strName)
                        return placement.m_vPosition;
            ADD_FAILURE() << "level " << _iLevel << " places no " << _strName;
            return Maths::C2DVector<float>(0.0f, 0.0f);
        }
    }

    CStoryLevelRun::CStoryLevelRun(int _iLevel, GameRenderer _eRenderer) : m_iLevel(_iLevel)
    {
        // The save is prepared, with its own run that ends first, before this run is made. _iLevel
        // counts from 1, so level 3 writes two levels with the score of 6000 and an open third. A
        // failed preparation is kept and returned by Start.
        m_strPrepared = PrepareStorySave(m_Home.GetPath(), static_cast<std::uint32_t>(_iLevel - 1), 6000);
        m_Options.m_eRenderer = _eRenderer;
        m_Options.m_strHome = m_Home.GetPath();
        // At most 25600 frames.
        m_Options.m_uFrameCap = 64 * 400;
        m_Options.m_bFrameSound = true;
        m_pRun = std::make_unique<CGameRun>(m_Options);
    }

    bool CStoryLevelRun::Restart()
    {
        // One run lives at a time: the first is gone before the second.
        m_pRun.reset();
        m_pRun = std::make_unique<CGameRun>(m_Options);
        return m_pRun->Start();
    }

    // Presses Play from the menu and checks that the level it opens is story level m_iLevel.
    // m_uStart records the frame count at the level's start.
    std::string CStoryLevelRun::Start()
    {
        if (!m_strPrepared.empty())
            return m_strPrepared;
        CGameRun& run = *m_pRun;
        if (!run.Start() || !run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton") ||
            !run.RunUntilState(Game::State::Gameplay))
            return "the level does not start from the menu";
        const Orx::CLevel* pLevel = run.GetLevel();
        if (!pLevel || pLevel->GetLevelInfo() != run.GetStoryLevelInfo(static_cast<std::uint32_t>(m_iLevel - 1)))
            return "Play starts another level";
        m_uStart = run.GetFrameCount();
        return std::string();
    }

    // Clicks must come in frame order: each click waits until GetFrame reaches its frame and fails
    // if that frame has already passed. It then clicks the generator's placement of the object, or
    // the world origin when no object is named, plus the offset. The click itself takes frames, so
    // the next click's frame must leave room for them.
    std::string CStoryLevelRun::Play(const std::vector<CClick>& _clicks)
    {
        CGameRun& run = *m_pRun;
        for (const CClick& click : _clicks)
        {
            const std::string strClick = "the click on " + std::string(click.m_szObject ? click.m_szObject : "the field") + " at frame " +
                                         std::to_string(click.m_uFrame);
            if (GetFrame() > click.m_uFrame)
                return strClick + " comes late, at " + std::to_string(GetFrame());
            // The limit is the number of frames still missing, so the wait ends at the click's
            // frame unless the frame cap comes first.
            run.RunUntil([&] { return GetFrame() >= click.m_uFrame; }, click.m_uFrame - GetFrame());
            const Maths::C2DVector<float> vAt =
                click.m_szObject ? PlacedAt(m_iLevel, click.m_szObject) : Maths::C2DVector<float>(0.0f, 0.0f);
            if (!run.ClickScreen(run.ScreenOfWorld(vAt + click.m_vOffset)))
                return strClick;
        }
        return std::string();
    }
}
