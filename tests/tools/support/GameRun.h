#pragma once

#include "base/EventSubscriber.h"
#include "engine/support/AppTestSupport.h"
#include "maths/Vector2D.h"
#include "support/TempDir.h"
#include "veve/levels/Haldrun.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GUI
{
    class CText;
    class CWindow;
}
namespace Engine
{
    class CRtc;
}
namespace Orx
{
    class CLevel;
    class CLevelInfo;
}

// The whole game on the generated data, played in this process as a player
// plays it: the farm application started checked, clicks given as the
// platform's mouse events, frames of a fixed length. Shared by the tests and
// the benchmark.
namespace Test
{
    // The renderer of a run. The null renderer draws nothing; the software
    // device draws as the shipped program does without OpenGL; both run on
    // SDL's dummy video driver. OpenGL runs on the offscreen driver, which
    // has an OpenGL context without a display.
    enum class GameRenderer
    {
        Null,
        Software,
        OpenGL
    };

    struct CGameRunOptions
    {
        GameRenderer m_eRenderer = GameRenderer::Null;
        // The seed of the runtime's random numbers.
        std::uint32_t m_uSeed = 1;
        // The home folder the user folder lies below; empty: a fresh one of
        // the run's own. A later run given the same folder finds the saves.
        std::string m_strHome;
        // A run that reaches this many frames is over, whatever it waits for.
        std::uint64_t m_uFrameCap = 20000;
        // The fake clock's step, in microseconds: every time step is 1/64 s.
        std::uint64_t m_uFrameMicroseconds = 15625;
        // The sound mixed in every frame, as much as the frame's game time,
        // on OpenAL Soft's loopback device, rather than played by a device
        // on the wall clock: a sound then ends at the same frame on every
        // machine (the story levels, whose goats wander by the random
        // numbers the sounds draw from too, are played so).
        bool m_bFrameSound = false;
        // Called after every frame's tick, once the frame is presented (a
        // benchmark waits there for the renderer to finish drawing it).
        std::function<void()> m_AfterFrame;
    };

    // Queues one SDL mouse event (motion, left button down or up) at the
    // screen position for the application's window, as the platform gives
    // it; the input manager reads it in the next frame. False when SDL
    // refuses it.
    bool PushMouseEvent(const Engine::CApplication& _application, std::uint32_t _uSdlType,
                        const Maths::C2DVector<float>& _vScreen);
    // The screen position of the middle of a GUI window (module, form,
    // child; an empty child: the form); false when there is no such window.
    bool ScreenOfWindow(const std::string& _strModule, const std::string& _strForm, const std::string& _strWindow,
                        Maths::C2DVector<float>& _vScreen);

    // What of a GUI text its window does not show, laid out by its own font
    // at its own size and alignment: empty when every character is placed
    // and lies inside the text's rectangle and every ancestor's, otherwise
    // what is left out or cut.
    std::string TextCut(const GUI::CText& _text);

    // What is cramped on a GUI form: a text child that does not show all of
    // its text (TextCut), or two shown children, texts and buttons, that
    // meet. Empty when nothing is, or when there is no such form.
    std::string CrampedChildren(const std::string& _strModule, const std::string& _strForm);

    // Counts the ends of a tutorial or a cut-scene.
    template <class T>
    struct CEndCount
    {
        void OnEnded(T*) { ++m_uCount; }
        std::uint32_t m_uCount = 0;
        Base::CEventMemberSubscriber<CEndCount, void(T*)> m_Subscriber{this, &CEndCount::OnEnded};
    };

    // The folder holding "Data", the tree the generator makes from the
    // repository's data and texts: the build's own, made once.
    const std::filesystem::path& GeneratedGameFolder();
    // A copy of the generated "Data" tree as the folder _strData (its
    // parent folders made).
    void CopyGeneratedData(const std::string& _strData);
    // The first _strFrom in the file replaced by _strTo; a test failure when
    // the file does not hold it.
    void ReplaceInFile(const std::string& _strPath, const std::string& _strFrom, const std::string& _strTo);
    // The text with every "<data>/" replaced by the data folder _strData
    // (which ends in '/').
    std::string WithDataFolder(std::string _strText, const std::string& _strData);

    // The game's surroundings while the object lives: the generated folder
    // as the working folder, the user folder below the home folder (empty:
    // a fresh one of the object's own), and, for the renderer, SDL's video
    // driver (dummy, or offscreen for OpenGL). All are given back after,
    // the log file's name too (it lies in the user folder).
    class CGameFolder
    {
    public:
        explicit CGameFolder(const std::string& _strHome = std::string(),
                             GameRenderer _eRenderer = GameRenderer::Null);
        ~CGameFolder();
        CGameFolder(const CGameFolder&) = delete;
        CGameFolder& operator=(const CGameFolder&) = delete;

        // With a final "/".
        const std::string& GetHome() const { return m_strHome; }

    private:
        std::unique_ptr<CTempDir> m_pOwnHome;
        std::string m_strHome;
        std::string m_strPreviousFolder;
        std::string m_strPreviousVideoDriver;
        bool m_bHadVideoDriver = false;
        Base::CFileName m_PreviousLogFile;
    };

    // The error, warning and failed-assertion lines of the log, one a line.
    std::string ErrorLines(const CLogCapture& _log);
    // The names of the files in the save folder "Saves", sorted.
    std::vector<std::string> SaveFileNames();

    // One run of the game. Only one lives at a time (the application is a
    // single instance); the process works in the generated folder while it
    // lives.
    class CGameRun
    {
    public:
        explicit CGameRun(const CGameRunOptions& _options = CGameRunOptions());
        ~CGameRun();
        CGameRun(const CGameRun&) = delete;
        CGameRun& operator=(const CGameRun&) = delete;

        // Starts the application and plays frames until the main menu shows
        // and has faded in; false when it does not before the frame cap.
        bool Start();
        // Only until the first frame of the main menu.
        bool StartToMainMenu();
        // The ordered end; the destructor does it when the test has not.
        void Stop();

        // One frame of the fixed length; false once the frame cap is reached.
        bool Frame();
        // Frames until the condition holds, at most _uFrames (and never past
        // the cap); whether it holds.
        bool RunUntil(const std::function<bool()>& _condition, std::uint64_t _uFrames);
        // Frames until the application's flow state has the id.
        bool RunUntilState(std::int32_t _iState, std::uint64_t _uFrames = 2000);
        std::uint64_t GetFrameCount() const { return m_uFrames; }
        bool HasReachedFrameCap() const { return m_uFrames >= m_Options.m_uFrameCap; }

        // A left click as the mouse gives one, one event a frame: the pointer
        // moves onto the screen position, the button goes down, then up.
        // False when the events cannot be queued or the frame cap is reached.
        bool ClickScreen(const Maths::C2DVector<float>& _vScreen);
        // The same click without the move: the button goes down, then up, at
        // the screen position, one event a frame, as a player clicks who
        // does not touch the mouse (it is already there).
        bool ClickInPlace(const Maths::C2DVector<float>& _vScreen);
        // A double-click's second click: the button goes down the double
        // click's 150 ms after the last click's press (frames run until
        // then), then up, at the screen position, the pointer still.
        bool ClickAgainInPlace(const Maths::C2DVector<float>& _vScreen);
        // Two clicks 150 ms apart at the screen position, the pointer moved
        // there once, as a player double-clicks by habit.
        bool DoubleClickScreen(const Maths::C2DVector<float>& _vScreen);
        // The same double-click read in one frame, as a frame that came late
        // on a busy machine reads it: the pointer moved there in a frame,
        // then both presses and releases in the next.
        bool DoubleClickScreenInOneFrame(const Maths::C2DVector<float>& _vScreen);
        // Frames until the system's double-click time since the last click
        // has passed, so that the next click is no double-click's second:
        // counted from the release, a frame after the press, since the
        // game's scripts hold clicks back from the click's effect, and one
        // frame more, the one that ends the hold. False when the frame cap
        // is reached.
        bool WaitOutDoubleClick();
        // The screen position of a world position, through the game camera.
        Maths::C2DVector<float> ScreenOfWorld(const Maths::C2DVector<float>& _vWorld) const;
        // A click at the named object of the running level's world, at its
        // position plus the offset (world units).
        bool ClickObject(const std::string& _strName,
                         const Maths::C2DVector<float>& _vOffset = Maths::C2DVector<float>(0.0f, 0.0f));
        // A click at the middle of a GUI window: module, form, child (an
        // empty child: the form itself).
        bool ClickWindow(const std::string& _strModule, const std::string& _strForm, const std::string& _strWindow);
        // A double-click (DoubleClickScreen) at the middle of a GUI window.
        bool DoubleClickWindow(const std::string& _strModule, const std::string& _strForm,
                               const std::string& _strWindow);
        // The window, or null.
        static GUI::CWindow* FindWindow(const std::string& _strModule, const std::string& _strForm,
                                        const std::string& _strWindow);

        // That the game goes on in its main menu after what was clicked:
        // frames run until the flow is there and the screen has faded in
        // (at most 4 s' worth); then nothing is asked of the flow (no level,
        // no end) and the menu's buttons are shown, no page over them. An
        // empty answer, or what is not so.
        std::string CheckGoesOnInTheMainMenu();

        Orx::CHaldrun& Game();
        // The level-end cut-scene of the running level's world
        // ("WinLevelRtc", "LoseLevelRtc"), or null.
        Engine::CRtc* GetCutScene(const char* _szName);
        Orx::CLevel* GetLevel() const;
        std::int32_t GetStateId() const;
        // The story line's step, or null.
        Orx::CLevelInfo* GetStoryLevelInfo(std::uint32_t _uIndex) const;

        // Every log line since the run was made.
        const CLogCapture& GetLog() const { return m_Log; }
        // The flow's lines, "Entering X" and "Exiting Game::State::X", in order,
        // without the logger's prefix.
        std::vector<std::string> GetFlowLines() const;
        // Whether the flow's lines hold these in this order (others between).
        bool HasFlowInOrder(const std::vector<std::string>& _lines) const;
        // The error, warning and failed-assertion lines, one a line.
        std::string GetErrorLines() const { return ErrorLines(m_Log); }

        // The home folder of the run (with a final "/").
        const std::string& GetHome() const { return m_Folder.GetHome(); }
        // The bytes of a profile's save file in "Saves"; empty when missing.
        std::string ReadSaveFile(const std::string& _strProfile = "Player") const;
        // The names of the files in "Saves".
        std::vector<std::string> GetSaveFileNames() const { return SaveFileNames(); }

    private:
        class CApplication;

        // Frames until the first whole frame that ends the time after the
        // last click's press.
        bool RunPastLastPress(std::uint64_t _uMicroseconds);

        CGameRunOptions m_Options;
        CGameFolder m_Folder;
        CLogCapture m_Log;
        CFakeClock m_Clock;
        std::unique_ptr<CApplication> m_pApplication;
        std::uint64_t m_uFrames = 0;
        // The frame the last click's press came in.
        std::uint64_t m_uPressFrame = 0;
        bool m_bStarted = false;
        bool m_bStopped = false;
    };

    // Where the player clicks the generated objects, from their position
    // (world units): the middle of a plot's, a tool's and a stock pad's
    // picture, Tobrin's body, the machines' trays and buttons.
    namespace ClickOffset
    {
        inline const Maths::C2DVector<float> PlotMiddle(64.0f, 32.0f);
        inline const Maths::C2DVector<float> ToolMiddle(16.0f, 16.0f);
        inline const Maths::C2DVector<float> TobrinBody(0.0f, -64.0f);
        inline const Maths::C2DVector<float> JuicerInput(-34.0f, -70.0f);
        inline const Maths::C2DVector<float> JuicerOutput(34.0f, -14.0f);
        inline const Maths::C2DVector<float> StockPadMiddle(20.0f, 20.0f);
        // The jar maker's start button and output tray; the sauce maker's
        // tomato and jar trays and its output tray.
        inline const Maths::C2DVector<float> JarMakerStart(-30.0f, -66.0f);
        inline const Maths::C2DVector<float> JarMakerOutput(33.0f, -21.0f);
        inline const Maths::C2DVector<float> SauceMakerTomato(-62.0f, -72.0f);
        inline const Maths::C2DVector<float> SauceMakerJar(-12.0f, -72.0f);
        inline const Maths::C2DVector<float> SauceMakerOutput(61.0f, -21.0f);
    }

    // One chunk of a save file: id, children, own data.
    struct CSaveChunk
    {
        std::uint32_t m_uID = 0;
        std::vector<CSaveChunk> m_Children;
        std::string m_strData;

        // The first child of the id, or null.
        const CSaveChunk* Find(const char (&_szID)[5]) const;
    };
    // A save file's bytes as a tree: the binary resource header of the save
    // type, then the root chunk and its children. An empty answer, or what
    // is wrong.
    std::string ParseSave(const std::string& _strFile, CSaveChunk& _root);
    // The chunk and its children as a save file writes them.
    std::string ChunkBytes(const CSaveChunk& _chunk);
    // The key of a level's record in a save.
    std::uint32_t RecordKey(const Orx::CLevelInfo& _info);

    // Makes the home folder's save "Player" one in which the story's first
    // _uWon levels were each won once (best score _uBestScore) and the next
    // is open: the game starts on the folder, makes its fresh save and
    // stops, and the save's level records are then written over in the
    // game's own save format. The next start there continues the story at
    // level _uWon + 1. With _bEndlessOpened, the endless levels those wins
    // open are open too, never played, as the game's wins leave them. An
    // empty answer, or what went wrong.
    std::string PrepareStorySave(const std::string& _strHome, std::uint32_t _uWon, std::uint32_t _uBestScore,
                                 bool _bEndlessOpened = false);

    // A click of the player's at a frame of a level (counted from its first
    // gameplay frame) on an object the generator placed, at the offset from
    // its placement; without object, at the world point of the offset (where
    // an animal that walked away stands then).
    struct CClick
    {
        std::uint64_t m_uFrame;
        const char* m_szObject;
        Maths::C2DVector<float> m_vOffset;
    };

    // A level of the story from the main menu's Play, on a save in which
    // the levels before it are won (PrepareStorySave), played by clicks on
    // the objects where the generator placed them: no object of the running
    // level is asked where it is.
    class CStoryLevelRun
    {
    public:
        explicit CStoryLevelRun(int _iLevel, GameRenderer _eRenderer = GameRenderer::Null);

        // The level started by the menu's Play: empty, or what failed.
        std::string Start();
        // The clicks, each at its frame; empty, or what failed (a click whose
        // frame has passed among them).
        std::string Play(const std::vector<CClick>& _clicks);
        // The game stopped and started again on the same home, to its main
        // menu; whether it reached it.
        bool Restart();
        // The level's frame, from its first gameplay frame.
        std::uint64_t GetFrame() const { return m_pRun->GetFrameCount() - m_uStart; }
        CGameRun& Run() { return *m_pRun; }

    private:
        int m_iLevel;
        CTempDir m_Home;
        CGameRunOptions m_Options;
        std::string m_strPrepared;
        std::unique_ptr<CGameRun> m_pRun;
        std::uint64_t m_uStart = 0;
    };

    // Level 1 played from its first gameplay frame to the win screen by the
    // player's clicks: the bag, the plot, the can and the plot at once; the
    // plot again once the crop is ripe; Tobrin once the carrot is in the
    // cargo. The level's timer when it was won goes to _pfTimerAtWin. An
    // empty answer, or what did not happen.
    std::string PlayLevel1ToItsWin(CGameRun& _run, float* _pfTimerAtWin = nullptr);
}
