// The generated game, played in this process as the playthrough tests play
// it (the farm application, checked data, the menu's Play, clicks as the
// platform's mouse events, frames of 1/64 s with vertical sync off, so no
// frame waits for the clock): frames per second over the win of level 1 at
// 1024 x 768, drawn by the software device and by the OpenGL renderer on
// Mesa's llvmpipe (LP_NUM_THREADS=1, then its default threads), and the
// time from the start to "Entering MainMenu". The software device draws
// with its default threads, one per processor the process may use, as the
// program runs it, next to llvmpipe with its default threads on the same
// processors. A second pair of runs holds the whole process to one
// processor: the software device and llvmpipe with one thread on equal
// terms. Each frame is drawn before the next starts: after every frame the
// run waits for the renderer (the software device's drawing thread, or
// glFinish for OpenGL), since Present only hands the frame over. The runs
// play the same frames on every renderer; a count that differs is an error,
// as the rates would then measure different work.
//
// The idle main menu: once it has faded in, 10 s of real time in which
// every frame is drawn and presented and then waits for the next 1/60 s as
// vertical sync paces it; the process's processor time over those seconds
// (getrusage, every thread), as a share of one processor. It runs in a real
// window on the X display the benchmark's environment names (DISPLAY; an
// Xvfb server does), where showing a frame costs what it costs the player,
// else on SDL's dummy driver; the label tells which.
//
// Floors, told in the labels: 60 frames per second each, the software device
// at least 1.5x llvmpipe on the same processors (default threads, then one
// processor), the menu within 2 s, the idle menu at most 25% of a processor.
//
// Every run is a child process of its own: the application is one per
// process and Mesa reads LP_NUM_THREADS once per process. The data is
// generated once, before the first child starts.
#include "FrameWait.h"
#include "base/Clock.h"
#include "base/Logger.h"
#include "engine/application/Application.h"
#include "engine/render/FramePacer.h"
#include "engine/render/opengl/OpenGLFunctions.h"
#include "game/GameState.h"
#include "tools/support/GameRun.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace
{
    using Clock = std::chrono::steady_clock;

    // The software device's floor next to llvmpipe on the same processors.
    constexpr double s_dLlvmpipeFloor = 1.5;
    // The idle menu's floor, in percent of one processor.
    constexpr double s_dIdleMenuFloor = 25.0;
    constexpr double s_dIdleMenuSeconds = 10.0;
    constexpr std::uint32_t s_uIdleMenuRate = 60;

    // How a run draws: the software device, or OpenGL on llvmpipe with that
    // many threads (0: its default); whether the process is held to one
    // processor; whether it leaves the main menu idle instead of playing.
    struct CRunKind
    {
        bool m_bOpenGL;
        int m_iThreads;
        bool m_bOneProcessor;
        bool m_bIdleMenu = false;

        bool operator<(const CRunKind& _other) const
        {
            return std::tie(m_bOpenGL, m_iThreads, m_bOneProcessor, m_bIdleMenu) <
                   std::tie(_other.m_bOpenGL, _other.m_iThreads, _other.m_bOneProcessor, _other.m_bIdleMenu);
        }
    };

    // What a child answers; m_bDone false when the run failed (m_szError
    // says why).
    struct CRunFigures
    {
        bool m_bDone = false;
        double m_dMenuSeconds = 0.0;
        double m_dWinSeconds = 0.0;
        std::uint64_t m_uWinFrames = 0;
        // The idle menu: processor time over wall time, in percent, and the
        // frames presented meanwhile.
        double m_dIdlePercent = 0.0;
        std::uint64_t m_uIdleFrames = 0;
        double m_dIdleSeconds = 0.0;
        char m_szError[128] = {};

        double GetFramesPerSecond() const { return m_dWinSeconds > 0.0 ? m_uWinFrames / m_dWinSeconds : 0.0; }
    };

    // When the log first told "Entering MainMenu".
    class CMenuWatch : public Base::CLogger::LogSubscriber
    {
    public:
        CMenuWatch() { Base::CLogger::GetInstance().RegisterToLogEvent(this); }
        ~CMenuWatch() override { Base::CLogger::GetInstance().UnregisterFromLogEvent(this); }
        CMenuWatch(const CMenuWatch&) = delete;
        CMenuWatch& operator=(const CMenuWatch&) = delete;

        void Invoke(const Base::CString& _strLine) override
        {
            if (!m_bSeen && std::string(_strLine).find("Entering MainMenu") != std::string::npos)
            {
                m_bSeen = true;
                m_Time = Clock::now();
            }
        }
        bool HasSeen() const { return m_bSeen; }
        Clock::time_point GetTime() const { return m_Time; }

    private:
        bool m_bSeen = false;
        Clock::time_point m_Time;
    };

    double SecondsBetween(Clock::time_point _start, Clock::time_point _end)
    {
        return std::chrono::duration<double>(_end - _start).count();
    }

    // The renderer's name as the OpenGL driver gives it, in the thread that
    // holds the context.
    std::string OpenGLRendererName()
    {
        auto pGetString = reinterpret_cast<const GLubyte* (*)(GLenum)>(SDL_GL_GetProcAddress("glGetString"));
        const GLubyte* szName = pGetString ? pGetString(GL_RENDERER) : nullptr;
        return szName ? reinterpret_cast<const char*>(szName) : "";
    }

    // The calling process runs on the first processor it may run on, alone.
    bool HoldToOneProcessor()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
            return false;
        for (int iProcessor = 0; iProcessor < CPU_SETSIZE; ++iProcessor)
        {
            if (!CPU_ISSET(iProcessor, &allowed))
                continue;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(iProcessor, &one);
            return sched_setaffinity(0, sizeof(one), &one) == 0;
        }
        return false;
    }

    double ProcessorSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }

    void SleepMicroseconds(std::uint64_t _uMicroseconds)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(_uMicroseconds));
    }

    // The started run's main menu, frames on the real clock paced as
    // vertical sync paces them, for s_dIdleMenuSeconds after one second of
    // settling.
    void IdleInMainMenu(::Test::CGameRun& _run, CRunFigures& _figures)
    {
        Engine::CApplication::SetClockFunction(nullptr);
        Engine::CApplication::SetWaitFunction(nullptr);
        Engine::CFramePacer pacer(&Base::GetTimeMicroseconds, &SleepMicroseconds);
        pacer.SetRefreshRate(s_uIdleMenuRate);
        const auto frames = [&](double _dSeconds) {
            std::uint64_t uFrames = 0;
            const Clock::time_point start = Clock::now();
            while (SecondsBetween(start, Clock::now()) < _dSeconds)
            {
                _run.Game().Tick();
                pacer.WaitForNextRefresh();
                ++uFrames;
            }
            return uFrames;
        };
        frames(1.0);
        const double dStartTime = ProcessorSeconds();
        const Clock::time_point start = Clock::now();
        _figures.m_uIdleFrames = frames(s_dIdleMenuSeconds);
        _figures.m_dIdleSeconds = SecondsBetween(start, Clock::now());
        _figures.m_dIdlePercent = 100.0 * (ProcessorSeconds() - dStartTime) / _figures.m_dIdleSeconds;
    }

    CRunFigures Play(const CRunKind& _kind)
    {
        CRunFigures figures;
        const auto fail = [&](const std::string& _strError) {
            std::strncpy(figures.m_szError, _strError.c_str(), sizeof(figures.m_szError) - 1);
            return figures;
        };
        ::Test::CGameRunOptions options;
        options.m_eRenderer = _kind.m_bOpenGL ? ::Test::GameRenderer::OpenGL : ::Test::GameRenderer::Software;
        // The renderer draws each frame before the next starts (none
        // before the renderer is made, at the start).
        std::uint64_t uDrawnFrames = 0;
        options.m_AfterFrame = [&uDrawnFrames] {
            const Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            if (pApplication && Bench::WaitForPresentedFrame(pApplication->GetRenderer()))
                ++uDrawnFrames;
        };
        CMenuWatch menu;
        const Clock::time_point start = Clock::now();
        ::Test::CGameRun run(options);
        if (_kind.m_bIdleMenu && std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "x11", 1);
        if (!run.Start() || !menu.HasSeen())
            return fail("no main menu: " + run.GetErrorLines());
        figures.m_dMenuSeconds = SecondsBetween(start, menu.GetTime());
        if (_kind.m_bOpenGL && OpenGLRendererName().find("llvmpipe") == std::string::npos)
            return fail("OpenGL is not on llvmpipe: " + OpenGLRendererName());
        if (_kind.m_bIdleMenu)
        {
            IdleInMainMenu(run, figures);
            if (run.GetStateId() != Game::State::MainMenu)
                return fail("the idle menu did not stay");
            figures.m_bDone = true;
            return figures;
        }

        if (!run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton") ||
            !run.RunUntilState(Game::State::Gameplay))
            return fail("level 1 does not start");
        const std::uint64_t uFirstFrame = run.GetFrameCount();
        const std::uint64_t uFirstDrawnFrame = uDrawnFrames;
        const Clock::time_point winStart = Clock::now();
        const std::string strError = ::Test::PlayLevel1ToItsWin(run);
        if (!strError.empty())
            return fail(strError);
        figures.m_dWinSeconds = SecondsBetween(winStart, Clock::now());
        figures.m_uWinFrames = run.GetFrameCount() - uFirstFrame;
        if (uDrawnFrames - uFirstDrawnFrame != figures.m_uWinFrames)
            return fail("the renderer's frames cannot be waited for");
        figures.m_bDone = true;
        return figures;
    }

    // Plays in a child process with the environment of the kind and reads
    // its figures back.
    CRunFigures PlayInChild(const CRunKind& _kind)
    {
        CRunFigures figures;
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return figures;
        const pid_t child = fork();
        if (child == 0)
        {
            close(pipeEnds[0]);
            if (_kind.m_bOpenGL)
            {
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
                setenv("GALLIUM_DRIVER", "llvmpipe", 1);
                if (_kind.m_iThreads > 0)
                    setenv("LP_NUM_THREADS", std::to_string(_kind.m_iThreads).c_str(), 1);
                else
                    unsetenv("LP_NUM_THREADS");
            }
            else
                setenv("SDL_VIDEODRIVER", "dummy", 1);
            if (_kind.m_bOneProcessor && !HoldToOneProcessor())
                _exit(1);
            const CRunFigures childFigures = Play(_kind);
            const bool bWritten = write(pipeEnds[1], &childFigures, sizeof(childFigures)) == sizeof(childFigures);
            _exit(bWritten ? 0 : 1);
        }
        close(pipeEnds[1]);
        if (child > 0)
        {
            if (read(pipeEnds[0], &figures, sizeof(figures)) != sizeof(figures))
                figures = CRunFigures();
            int iStatus = 0;
            waitpid(child, &iStatus, 0);
        }
        close(pipeEnds[0]);
        return figures;
    }

    // Each kind played once per program, the first time it is asked for.
    const CRunFigures& Figures(const CRunKind& _kind)
    {
        static std::map<CRunKind, CRunFigures> s_Figures;
        auto it = s_Figures.find(_kind);
        if (it == s_Figures.end())
        {
            // Generated here, before any child: every child finds the tree.
            ::Test::GeneratedGameFolder();
            it = s_Figures.emplace(_kind, PlayInChild(_kind)).first;
        }
        return it->second;
    }

    const CRunKind s_Software{false, 0, false};

    std::string RatioText(double _dRatio)
    {
        char szText[64];
        std::snprintf(szText, sizeof(szText), "%s %.1fx llvmpipe", _dRatio >= s_dLlvmpipeFloor ? "at least" : "BELOW",
                      s_dLlvmpipeFloor);
        return szText;
    }

    // Reports the win's figures of the kind; false when the run failed.
    bool ReportWin(benchmark::State& _state, const CRunFigures& _figures)
    {
        for (auto _ : _state)
            _state.SetIterationTime(_figures.m_dWinSeconds);
        if (!_figures.m_bDone)
        {
            _state.SkipWithError(*_figures.m_szError ? _figures.m_szError : "the game's process ended");
            return false;
        }
        _state.counters["fps"] = _figures.GetFramesPerSecond();
        _state.counters["frames"] = static_cast<double>(_figures.m_uWinFrames);
        _state.counters["menu_s"] = _figures.m_dMenuSeconds;
        return true;
    }

    std::string FloorText(double _dFramesPerSecond)
    {
        return _dFramesPerSecond >= 60.0 ? "at least 60 fps" : "BELOW 60 fps";
    }

    // An error when the reference played the win in another number of
    // frames than the software device.
    bool CheckSameFrames(benchmark::State& _state, const CRunFigures& _figures, const CRunFigures& _reference,
                         const char* _szReference)
    {
        if (!_reference.m_bDone || _reference.m_uWinFrames == _figures.m_uWinFrames)
            return true;
        const std::string strError = "the software device drew " + std::to_string(_figures.m_uWinFrames) +
                                     " frames, " + _szReference + " " + std::to_string(_reference.m_uWinFrames);
        _state.SkipWithError(strError.c_str());
        return false;
    }

    // Argument 1: the process held to one processor. The reference is
    // llvmpipe on the same processors: its default threads, or one thread
    // when held to one processor; vs_llvmpipe_1 is always the one-thread
    // figure.
    void BM_GameLevelOneWinSoftwareDevice(benchmark::State& _state)
    {
        const bool bOneProcessor = _state.range(0) == 1;
        const CRunFigures& figures = Figures(CRunKind{false, 0, bOneProcessor});
        if (!ReportWin(_state, figures))
            return;
        std::string strLabel = std::string(bOneProcessor ? "one processor, " : "default threads, ") +
                               FloorText(figures.GetFramesPerSecond());
        const CRunFigures& reference = Figures(CRunKind{true, bOneProcessor ? 1 : 0, bOneProcessor});
        const CRunFigures& oneThread = Figures(CRunKind{true, 1, bOneProcessor});
        if (!CheckSameFrames(_state, figures, reference, "llvmpipe") ||
            !CheckSameFrames(_state, figures, oneThread, "llvmpipe with one thread"))
            return;
        if (reference.m_bDone && reference.GetFramesPerSecond() > 0.0)
        {
            const double dRatio = figures.GetFramesPerSecond() / reference.GetFramesPerSecond();
            _state.counters["llvmpipe_fps"] = reference.GetFramesPerSecond();
            _state.counters["vs_llvmpipe"] = dRatio;
            strLabel += ", " + RatioText(dRatio) + (bOneProcessor ? " with one thread" : " with its default threads");
        }
        if (oneThread.m_bDone && oneThread.GetFramesPerSecond() > 0.0)
            _state.counters["vs_llvmpipe_1"] = figures.GetFramesPerSecond() / oneThread.GetFramesPerSecond();
        _state.SetLabel(strLabel);
    }

    // The share of one processor the idle main menu takes at 60 frames per
    // second, the software device drawing every frame.
    void BM_GameIdleMainMenuSoftwareDevice(benchmark::State& _state)
    {
        const CRunFigures& figures = Figures(CRunKind{false, 0, false, true});
        for (auto _ : _state)
            _state.SetIterationTime(figures.m_dIdleSeconds);
        if (!figures.m_bDone)
        {
            _state.SkipWithError(*figures.m_szError ? figures.m_szError : "the game's process ended");
            return;
        }
        _state.counters["core_percent"] = figures.m_dIdlePercent;
        _state.counters["fps"] = static_cast<double>(figures.m_uIdleFrames) / figures.m_dIdleSeconds;
        char szLabel[128];
        std::snprintf(szLabel, sizeof(szLabel), "%s, %.1f%% of a processor, %s %.0f%%",
                      std::getenv("DISPLAY") ? "X window" : "dummy video driver", figures.m_dIdlePercent,
                      figures.m_dIdlePercent <= s_dIdleMenuFloor ? "at most" : "ABOVE", s_dIdleMenuFloor);
        _state.SetLabel(szLabel);
    }

    // Arguments: llvmpipe's threads (0: its default); 1 when the process is
    // held to one processor.
    void BM_GameLevelOneWinOpenGL(benchmark::State& _state)
    {
        const int iThreads = static_cast<int>(_state.range(0));
        const bool bOneProcessor = _state.range(1) == 1;
        const CRunFigures& figures = Figures(CRunKind{true, iThreads, bOneProcessor});
        if (!ReportWin(_state, figures))
            return;
        _state.SetLabel(std::string(iThreads > 0 ? "LP_NUM_THREADS=1, " : "default threads, ") +
                        (bOneProcessor ? "one processor, " : "") + FloorText(figures.GetFramesPerSecond()));
    }

    // The start of the shipped renderer's run, from the application's
    // creation to the log's "Entering MainMenu".
    void BM_GameStartToMainMenu(benchmark::State& _state)
    {
        const CRunFigures& figures = Figures(s_Software);
        for (auto _ : _state)
            _state.SetIterationTime(figures.m_dMenuSeconds);
        if (!figures.m_bDone)
        {
            _state.SkipWithError(*figures.m_szError ? figures.m_szError : "the game's process ended");
            return;
        }
        _state.counters["menu_s"] = figures.m_dMenuSeconds;
        _state.SetLabel(figures.m_dMenuSeconds <= 2.0 ? "within 2 s" : "LONGER than 2 s");
    }
}

BENCHMARK(BM_GameLevelOneWinSoftwareDevice)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLevelOneWinOpenGL)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartToMainMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameIdleMainMenuSoftwareDevice)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
