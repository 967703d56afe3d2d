// The real program on a copy of the generated data with one file damaged,
// and its normal ends: what a person reads on the terminal and in the log.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "tools/support/VirtualDisplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <cstdio>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    using Seconds = std::chrono::seconds;

    bool Holds(const std::string& _strText, const std::string& _strPart)
    {
        return _strText.find(_strPart) != std::string::npos;
    }

    using ::Test::ReplaceInFile;
    using ::Test::WithDataFolder;

    void AppendToFile(const std::string& _strPath, const std::string& _strText)
    {
        ::Test::WriteWholeFile(_strPath, ::Test::ReadWholeFile(_strPath) + _strText);
    }

    struct CDamage
    {
        const char* m_szWhat;
        bool m_bUnsafe;
        // The damaged file, below the data folder.
        const char* m_szFile;
        std::function<void(const std::string& _strPath)> m_Damage;
        int m_iStatus;
        // The block's first line after "Fatal error: ", with the data
        // folder for "<data>/".
        std::string m_strMessage;
        // A line of the block below the message, the same way.
        std::string m_strBelow;
    };

    // Whether the text is one error block and nothing else: "Fatal error: "
    // and the message, indented lines, then the developers' line. Line by
    // line: a block of a compiler's messages can be long.
    bool IsOneBlock(const std::string& _strText)
    {
        static const std::regex s_Developer("Developer details: (check|exception) \"[^\n]*\" (at|thrown at) "
                                            "[a-z]+/[A-Za-z0-9_/]+\\.(cpp|h), line [1-9][0-9]*");
        std::vector<std::string> lines;
        std::size_t uStart = 0;
        for (std::size_t uEnd = _strText.find('\n'); uEnd != std::string::npos; uEnd = _strText.find('\n', uStart))
        {
            lines.push_back(_strText.substr(uStart, uEnd - uStart));
            uStart = uEnd + 1;
        }
        if (uStart != _strText.size() || lines.size() < 2 || lines.front().rfind("Fatal error: ", 0) != 0 ||
            lines.front().size() == 13 || !std::regex_match(lines.back(), s_Developer))
            return false;
        for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        {
            if (lines[i].size() < 3 || lines[i].compare(0, 2, "  ") != 0)
                return false;
        }
        return true;
    }

    TEST(DamagedDataTest, EachEndNamesTheDamagedFileAsItLiesOnDiskWithWhatWasBeingReadAndTheDevelopersPlace)
    {
        const std::string strLongName(100, 'a');
        const CDamage cases[] = {
            {"a text data file with one changed byte", false, "GUI/Game.ahskviss",
             [](const std::string& _strPath) { ReplaceInFile(_strPath, "Button.Face", "Button.Fade"); }, 255,
             "File data is corrupted in <data>/GUI/Game.ahskviss", "  while loading <data>/GUI/Game.ahskviss"},
            {"a PNG cut short, loaded for the menu after its material", false, "Textures/GUI/Button.png",
             [](const std::string& _strPath) { fs::resize_file(_strPath, 10); }, 255,
             "<data>/Textures/GUI/Button.png : File data is corrupted",
             "  while loading <data>/Materials/GUI/Button.ahsmaterial"},
            {"a script with a syntax error", true, "Scripts/Game.kvass",
             [](const std::string& _strPath) { AppendToFile(_strPath, "\nvoid Broken( {\n"); }, 255,
             "Cannot compile scripts", "ERROR: Expected data type"},
            {"a script with a class name of 100 characters", true, "Scripts/Game.kvass",
             [&](const std::string& _strPath) { AppendToFile(_strPath, "\nclass " + strLongName + " {}\n"); }, 255,
             "Cannot compile scripts", "ERROR: The name of the class aaaaaaaaaaaaaaaa... (100 characters) is too long"},
            {"music cut to its first kilobyte", false, "Sounds/MenuMusic.ogg",
             [](const std::string& _strPath) { fs::resize_file(_strPath, 1024); }, 1,
             "<data>/Sounds/MenuMusic.ogg : cannot read OGG header",
             "  while loading <data>/Sounds/MenuMusic.ogg"},
            {"a button that lost its Text child", true, "GUI/Game.ahskvcci",
             [](const std::string& _strPath) { ReplaceInFile(_strPath, "Child Text Text", "Child Text Txet"); }, 1,
             "you should not call SetText on this component as cci does not describe a text for it",
             "  while using the component GameButton of <data>/GUI/Game.ahskvcci"},
            {"a style naming a missing material", true, "GUI/Game.ahskviss",
             [](const std::string& _strPath) {
                 ReplaceInFile(_strPath, "Materials/GUI/ButtonDown.ahsmaterial", "Materials/GUI/ButtonGone.ahsmaterial");
             },
             1, "Cannot open file <data>/Materials/GUI/ButtonGone.ahsmaterial for read.",
             "  while loading <data>/GUI/Game.ahskviss"},
        };
        for (const CDamage& damage : cases)
        {
            SCOPED_TRACE(damage.m_szWhat);
            ::Test::CTempDir work;
            ::Test::CopyGeneratedData(work.GetPath() + "Data");
            const std::string strData = work.GetPath() + "Data/";
            damage.m_Damage(strData + damage.m_szFile);
            std::vector<std::string> args = {"-windowed", "-datadir", work.GetPath() + "Data"};
            if (damage.m_bUnsafe)
                args.push_back("-unsafe");
            ::Test::CHollowmereProcess program(work.GetPath(), args);
            ASSERT_TRUE(program.WaitForEnd(Seconds(60))) << "the program did not end\n" << program.Describe();
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), damage.m_iStatus) << program.Describe();

            // The whole of standard error is the one block.
            const std::string strError = program.GetErrorOutput();
            EXPECT_TRUE(IsOneBlock(strError)) << strError;
            EXPECT_TRUE(Holds(strError, "Fatal error: " + WithDataFolder(damage.m_strMessage, strData) + "\n"))
                << strError;
            EXPECT_TRUE(Holds(strError, WithDataFolder(damage.m_strBelow, strData))) << strError;
            EXPECT_TRUE(Holds(strError, strData + damage.m_szFile)) << strError;
            EXPECT_FALSE(Holds(strError, "\\")) << strError;

            // The log keeps the block after the error's own report line.
            const std::string strLog = program.ReadHomeLog();
            const std::size_t uReport = strLog.find(" \nin ");
            const std::size_t uBlock = strLog.find("[][Error] " + strError);
            EXPECT_NE(uReport, std::string::npos) << strLog;
            EXPECT_NE(uBlock, std::string::npos) << strLog;
            EXPECT_LT(uReport, uBlock) << strLog;
        }
    }

    TEST(DamagedDataTest, EachQuitEndsWithStatus255AndNothingOnStandardError)
    {
        ::Test::CTempDir work;
        ::Test::CopyGeneratedData(work.GetPath() + "Data");
        const ::Test::CVirtualDisplay display;
        struct CQuit
        {
            const char* m_szWhat;
            bool m_bPointer;
            std::function<void(::Test::CHollowmereProcess&)> m_Quit;
        };
        const CQuit quits[] = {
            {"the main menu's Quit", true,
             [&](::Test::CHollowmereProcess&) {
                 // The button's middle on the 1024x768 back buffer.
                 for (const std::string& strWindow : display.GameWindows())
                     display.Click(strWindow, 511, 604);
             }},
            {"the window's close box", true,
             [&](::Test::CHollowmereProcess&) {
                 for (const std::string& strWindow : display.GameWindows())
                     display.Close(strWindow);
             }},
            // The input pump turns it into the quit the close box sends.
            {"the termination signal", false, [](::Test::CHollowmereProcess& _program) { _program.Terminate(); }},
        };
        for (const CQuit& quit : quits)
        {
            SCOPED_TRACE(quit.m_szWhat);
            if (quit.m_bPointer && !display.IsRunning())
            {
                ADD_FAILURE() << display.GetFailure() << ": cannot quit with the pointer";
                continue;
            }
            std::vector<std::string> environment;
            if (quit.m_bPointer)
                environment = display.Environment();
            ::Test::CHollowmereProcess program(work.GetPath(), {"-windowed", "-datadir", work.GetPath() + "Data"},
                                               environment);
            EXPECT_TRUE(program.WaitFor([&]() { return Holds(program.ReadHomeLog(), "Entering MainMenu"); },
                                        Seconds(60)))
                << program.Describe();
            ASSERT_FALSE(program.HasEnded()) << program.Describe();
            // The menu is drawn and takes the pointer a few frames later;
            // a quit that went unnoticed is sent again.
            for (int i = 0; i < 20 && !program.HasEnded(); ++i)
            {
                usleep(500000);
                quit.m_Quit(program);
            }
            ASSERT_TRUE(program.WaitForEnd(Seconds(60))) << program.Describe();
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.Describe();
            EXPECT_EQ(program.GetErrorOutput(), "") << program.Describe();
        }
    }

    // ---- Every start on damaged data ---------------------------------------

    // Whether the program reached its main menu: the game is in it, and its
    // scripts built it, whose last step makes the first save (what they do
    // after it runs in the same frame).
    bool HasReachedTheMenu(const ::Test::CHollowmereProcess& _program)
    {
        if (!Holds(_program.ReadHomeLog(), "Entering MainMenu"))
            return false;
        std::error_code error;
        const fs::path saves = fs::path(_program.GetHomeLogPath()).parent_path() / "Saves";
        for (fs::directory_iterator it(saves, error), end; !error && it != end; it.increment(error))
        {
            if (it->path().extension() == ".kvshlmsave")
                return true;
        }
        return false;
    }

    // Waits until the program reached the menu or ended; true for the menu.
    bool WaitForMenuOrEnd(::Test::CHollowmereProcess& _program, Seconds _timeout)
    {
        return _program.WaitFor([&] { return HasReachedTheMenu(_program); }, _timeout);
    }

    // The data files the program opens before its first main menu is up,
    // below the data folder ("GUI/Game.ahskvcci"), sorted: watched
    // (inotify) while it starts on intact data in the checked mode, which
    // opens every file the other mode opens and the master file, until a
    // second after its scripts have built the menu (what the menu shows
    // loads in the frames after).
    std::vector<std::string> FilesOpenedBeforeTheMenu()
    {
        ::Test::CTempDir work;
        ::Test::CopyGeneratedData(work.GetPath() + "Data");
        const std::string strData = work.GetPath() + "Data";
        const int iWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (iWatch < 0)
        {
            ADD_FAILURE() << "inotify_init1 failed";
            return {};
        }
        std::map<int, std::string> folders;
        auto watch = [&](const fs::path& _folder, const std::string& _strName) {
            const int iFolder = inotify_add_watch(iWatch, _folder.c_str(), IN_OPEN);
            EXPECT_GE(iFolder, 0) << "inotify_add_watch failed for " << _folder;
            folders[iFolder] = _strName;
        };
        watch(strData, "");
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(strData))
        {
            if (entry.is_directory())
                watch(entry.path(), fs::relative(entry.path(), strData).string() + "/");
        }

        std::set<std::string> files;
        auto drain = [&]() {
            alignas(inotify_event) char buffer[64 * 1024];
            for (ssize_t iRead = read(iWatch, buffer, sizeof(buffer)); iRead > 0;
                 iRead = read(iWatch, buffer, sizeof(buffer)))
            {
                for (char* pAt = buffer; pAt < buffer + iRead;)
                {
                    const inotify_event* pEvent = reinterpret_cast<const inotify_event*>(pAt);
                    EXPECT_FALSE(pEvent->mask & IN_Q_OVERFLOW) << "the watch lost events";
                    if (pEvent->len > 0 && !(pEvent->mask & IN_ISDIR) && folders.count(pEvent->wd))
                        files.insert(folders[pEvent->wd] + pEvent->name);
                    pAt += sizeof(inotify_event) + pEvent->len;
                }
            }
        };
        {
            ::Test::CHollowmereProcess program(work.GetPath(), {"-windowed", "-datadir", strData});
            const bool bMenu = WaitForMenuOrEnd(program, Seconds(60));
            EXPECT_TRUE(bMenu) << "the intact data did not reach the menu\n" << program.Describe();
            for (int i = 0; i < 20; ++i)
            {
                drain();
                usleep(50000);
            }
            drain();
        }
        close(iWatch);
        return std::vector<std::string>(files.begin(), files.end());
    }

    enum class EDamage
    {
        Emptied,
        CutInHalf,
        OneByteChanged,
        BytesAppended,
        First16BytesZeroed,
        Random64KB,
        Deleted,
        Count,
        // A word of the file's text misspelt (CMisspelling), not in the
        // count of the kinds above.
        WordMisspelt = Count
    };

    // A word misspelt on every line of an AHS text that matches the
    // pattern: the line's first words, "*" for any word; the word at
    // m_uWord loses its last letter to another, so that the text keeps its
    // length and the header still fits it, or becomes m_strWritten when
    // given, whatever its length (the header's data length then no longer
    // fits the text, as after an edit that "-unsafe" lets through).
    struct CMisspelling
    {
        std::vector<std::string> m_vecPattern;
        std::size_t m_uWord;
        std::string m_strWritten = std::string();
    };

    const char* NameOf(EDamage _eDamage)
    {
        static const char* const s_aNames[] = {"emptied",    "cut in half",          "one byte changed", "bytes appended",
                                               "first 16 bytes zeroed", "replaced by 64 KB of random bytes", "deleted"};
        return s_aNames[static_cast<int>(_eDamage)];
    }

    // The words of one line of text, split at tabs and spaces.
    std::vector<std::string> WordsOf(const std::string& _strLine)
    {
        std::vector<std::string> words;
        std::size_t uAt = _strLine.find_first_not_of(" \t\r");
        while (uAt != std::string::npos)
        {
            const std::size_t uEnd = _strLine.find_first_of(" \t\r", uAt);
            words.push_back(_strLine.substr(uAt, uEnd - uAt));
            uAt = _strLine.find_first_not_of(" \t\r", uEnd);
        }
        return words;
    }

    // The lines of the AHS text the file holds, from its root's name on
    // (an engine data file's header before it is left out), each with the
    // offset of its first byte; none for a file of another kind.
    std::vector<std::pair<std::size_t, std::string>> AhsTextLines(const std::string& _strBytes)
    {
        std::vector<std::pair<std::size_t, std::string>> lines;
        bool bText = false;
        for (std::size_t uAt = 0; uAt < _strBytes.size();)
        {
            std::size_t uEnd = _strBytes.find('\n', uAt);
            if (uEnd == std::string::npos)
                uEnd = _strBytes.size();
            const std::string strLine = _strBytes.substr(uAt, uEnd - uAt);
            bText = bText || WordsOf(strLine) == std::vector<std::string>{"ROOT"};
            if (bText)
                lines.emplace_back(uAt, strLine);
            uAt = uEnd + 1;
        }
        return lines;
    }

    bool Matches(const std::vector<std::string>& _vecWords, const CMisspelling& _misspelling)
    {
        if (_vecWords.size() < _misspelling.m_vecPattern.size())
            return false;
        for (std::size_t i = 0; i < _misspelling.m_vecPattern.size(); ++i)
        {
            if (_misspelling.m_vecPattern[i] != "*" && _misspelling.m_vecPattern[i] != _vecWords[i])
                return false;
        }
        return true;
    }

    std::string Misspelt(const std::string& _strWord)
    {
        return _strWord.substr(0, _strWord.size() - 1) + (_strWord.back() == 'q' ? 'x' : 'q');
    }

    // What the misspelling writes for the word.
    std::string Misspelt(const std::string& _strWord, const CMisspelling& _misspelling)
    {
        return _misspelling.m_strWritten.empty() ? Misspelt(_strWord) : _misspelling.m_strWritten;
    }

    // The file's text with the misspelling made; the test fails when no
    // line matches.
    std::string Misspell(const std::string& _strBytes, const CMisspelling& _misspelling)
    {
        std::string strBytes = _strBytes;
        int iLines = 0;
        // Last line first: a word written longer or shorter moves the
        // lines after it.
        const std::vector<std::pair<std::size_t, std::string>> lines = AhsTextLines(_strBytes);
        for (auto itLine = lines.rbegin(); itLine != lines.rend(); ++itLine)
        {
            const auto& line = *itLine;
            const std::vector<std::string> words = WordsOf(line.second);
            if (!Matches(words, _misspelling))
                continue;
            // The word's place: past the words before it.
            std::size_t uAt = 0;
            for (std::size_t i = 0; i <= _misspelling.m_uWord; ++i)
                uAt = line.second.find(words[i], uAt) + (i < _misspelling.m_uWord ? words[i].size() : 0);
            const std::string& strWord = words[_misspelling.m_uWord];
            strBytes.replace(line.first + uAt, strWord.size(), Misspelt(strWord, _misspelling));
            ++iLines;
        }
        EXPECT_GT(iLines, 0) << "no line matches the misspelling";
        return strBytes;
    }

    void Damage(const std::string& _strPath, EDamage _eDamage, const CMisspelling& _misspelling)
    {
        std::string strBytes = ::Test::ReadWholeFile(_strPath);
        switch (_eDamage)
        {
        case EDamage::Emptied:
            strBytes.clear();
            break;
        case EDamage::CutInHalf:
            strBytes.resize(strBytes.size() / 2);
            break;
        case EDamage::OneByteChanged:
            if (!strBytes.empty())
                strBytes[strBytes.size() / 2] = static_cast<char>(strBytes[strBytes.size() / 2] ^ 0x5A);
            break;
        case EDamage::BytesAppended:
            strBytes += std::string(16, '\xA5');
            break;
        case EDamage::First16BytesZeroed:
            std::fill_n(strBytes.begin(), std::min<std::size_t>(16, strBytes.size()), '\0');
            break;
        case EDamage::Random64KB:
        {
            std::mt19937 random(77);
            strBytes.resize(64 * 1024);
            for (char& cByte : strBytes)
                cByte = static_cast<char>(random() & 0xFF);
            break;
        }
        case EDamage::WordMisspelt:
            strBytes = Misspell(strBytes, _misspelling);
            break;
        case EDamage::Deleted:
            fs::remove(_strPath);
            return;
        }
        ::Test::WriteWholeFile(_strPath, strBytes);
    }

    struct CDamagedStart
    {
        std::string m_strFile;
        EDamage m_eDamage;
        bool m_bUnsafe;
        CMisspelling m_Misspelling;
    };

    std::string Describe(const CDamagedStart& _start)
    {
        std::string strDamage;
        if (_start.m_eDamage != EDamage::WordMisspelt)
            strDamage = NameOf(_start.m_eDamage);
        else
        {
            const CMisspelling& misspelling = _start.m_Misspelling;
            for (std::size_t i = 0; i < misspelling.m_vecPattern.size(); ++i)
            {
                const std::string& strWord = misspelling.m_vecPattern[i];
                strDamage +=
                    (i > 0 ? " " : "") + (i == misspelling.m_uWord ? Misspelt(strWord, misspelling) : strWord);
            }
            strDamage = "with \"" + strDamage + "\"";
        }
        return _start.m_strFile + " " + strDamage + (_start.m_bUnsafe ? ", -unsafe" : "");
    }

    // One start on a copy of the data with the file damaged. Empty when it
    // reached the main menu (it is then ended by the termination signal, a
    // quit) or ended with one error block naming the damaged file as it
    // lies on disk, each within 20 seconds; else what went wrong.
    std::string RunDamagedStart(const CDamagedStart& _start)
    {
        ::Test::CTempDir work;
        ::Test::CopyGeneratedData(work.GetPath() + "Data");
        const std::string strFile = work.GetPath() + "Data/" + _start.m_strFile;
        Damage(strFile, _start.m_eDamage, _start.m_Misspelling);
        std::vector<std::string> args = {"-windowed", "-datadir", work.GetPath() + "Data"};
        if (_start.m_bUnsafe)
            args.push_back("-unsafe");
        ::Test::CHollowmereProcess program(work.GetPath(), args);
        const Seconds limit(20);
        const bool bMenu = WaitForMenuOrEnd(program, limit);
        if (bMenu)
        {
            // The rest of the menu's frame, and what it loads and starts
            // in the frames after (its pictures, its music), have a moment
            // to fail.
            usleep(500000);
            program.Terminate();
        }
        if (!(bMenu ? program.WaitForEnd(limit) : program.HasEnded()))
            return "neither the menu nor an end within 20 s\n" + program.Describe();
        const int iStatus = program.GetStatus();
        if (!WIFEXITED(iStatus))
            return "ended by signal " + std::to_string(WTERMSIG(iStatus)) + "\n" + program.Describe();
        const std::string strError = program.GetErrorOutput();
        if (bMenu && strError.empty())
            return WEXITSTATUS(iStatus) == 255 ? std::string()
                                               : "the quit ended with " + std::to_string(WEXITSTATUS(iStatus)) + "\n" +
                                                     program.Describe();
        if (!IsOneBlock(strError))
            return "standard error is not one block\n" + program.Describe();
        if (!Holds(strError, strFile))
            return "the block does not name " + strFile + "\n" + program.Describe();
        if (WEXITSTATUS(iStatus) != 1 && WEXITSTATUS(iStatus) != 255)
            return "status " + std::to_string(WEXITSTATUS(iStatus)) + "\n" + program.Describe();
        return std::string();
    }

    // Runs the starts a few at a time (they mostly wait for frames); one
    // failure for each start that went wrong.
    void RunDamagedStarts(const std::vector<CDamagedStart>& _starts, unsigned _uAtOnce)
    {
        std::vector<std::string> results(_starts.size());
        std::atomic<std::size_t> next(0);
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < _uAtOnce; ++i)
        {
            workers.emplace_back([&]() {
                for (std::size_t uIndex = next++; uIndex < _starts.size(); uIndex = next++)
                    results[uIndex] = RunDamagedStart(_starts[uIndex]);
            });
        }
        for (std::thread& worker : workers)
            worker.join();
        for (std::size_t i = 0; i < _starts.size(); ++i)
            EXPECT_EQ(results[i], "") << Describe(_starts[i]);
    }

    // The damage that once left the start without a menu or a word.
    const CDamagedStart s_aFormerSilentStarts[] = {
        {"Sounds/Game.ahssoundmixdata", EDamage::OneByteChanged, false, {}},
        {"Scripts/Game.kvsproj", EDamage::Emptied, true, {}},
        {"GUI/Game.ahskvcci", EDamage::CutInHalf, true, {}},
    };

    TEST(DamagedDataTest, EveryStartOnADamagedFileReachesTheMenuOrEndsWithABlockNamingTheFile)
    {
        const std::vector<std::string> files = FilesOpenedBeforeTheMenu();
        for (const CDamagedStart& start : s_aFormerSilentStarts)
            ASSERT_TRUE(std::count(files.begin(), files.end(), start.m_strFile)) << start.m_strFile;

        std::vector<CDamagedStart> starts(std::begin(s_aFormerSilentStarts), std::end(s_aFormerSilentStarts));
#if defined(__SANITIZE_ADDRESS__)
        // Several times slower: the former silent starts, a script that does
        // not compile and a deleted file.
        starts.push_back({"Scripts/Game.kvass", EDamage::CutInHalf, true, {}});
        starts.push_back({files.front(), EDamage::Deleted, false, {}});
        const unsigned uAtOnce = 5;
#else
        // Every file twice, in both modes between them, the kinds of damage
        // in turn: each kind falls on a different file in each round.
        const int iKinds = static_cast<int>(EDamage::Count);
        auto add = [&](const std::string& _strFile, std::size_t _uKind, bool _bUnsafe) {
            const CDamagedStart start{_strFile, static_cast<EDamage>(_uKind % iKinds), _bUnsafe, {}};
            const bool bListed = std::any_of(starts.begin(), starts.end(), [&](const CDamagedStart& _listed) {
                return _listed.m_strFile == start.m_strFile && _listed.m_eDamage == start.m_eDamage &&
                       _listed.m_bUnsafe == start.m_bUnsafe;
            });
            if (!bListed)
                starts.push_back(start);
        };
        for (std::size_t i = 0; i < files.size(); ++i)
        {
            add(files[i], i, i % 2 == 1);
            add(files[i], i + 3, i % 2 == 0);
        }
        const unsigned uAtOnce = 8;
#endif
        std::printf("%zu files opened before the menu, %zu starts\n", files.size(), starts.size());
        RunDamagedStarts(starts, uAtOnce);
    }

    // The misspelt-word table: in each AHS text the start reads, each key
    // misspelt on every line it begins, and each type a GUI type is built
    // on or a child is made of misspelt wherever it is named so; under
    // "-unsafe", which reads a text without its check sum (the normal mode
    // ends on the check sum, as one changed byte does).
    std::vector<CDamagedStart> MisspeltWordStarts(const std::vector<std::string>& _vecFiles)
    {
        std::vector<CDamagedStart> starts;
        for (const std::string& strFile : _vecFiles)
        {
            std::set<std::string> keys;
            std::set<std::string> baseTypes;
            std::set<std::string> childTypes;
            for (const auto& line :
                 AhsTextLines(::Test::ReadWholeFile((::Test::GeneratedGameFolder() / "Data" / strFile).string())))
            {
                const std::vector<std::string> words = WordsOf(line.second);
                if (words.empty() || words[0] == "{" || words[0] == "}" || words[0] == "ROOT")
                    continue;
                keys.insert(words[0]);
                if (words[0] == "Type" && words.size() > 2)
                    baseTypes.insert(words[2]);
                if (words[0] == "Child" && words.size() > 1)
                    childTypes.insert(words[1]);
            }
            for (const std::string& strKey : keys)
                starts.push_back({strFile, EDamage::WordMisspelt, true, {{strKey}, 0}});
            for (const std::string& strType : baseTypes)
                starts.push_back({strFile, EDamage::WordMisspelt, true, {{"Type", "*", strType}, 2}});
            for (const std::string& strType : childTypes)
                starts.push_back({strFile, EDamage::WordMisspelt, true, {{"Child", strType}, 1}});
        }
        return starts;
    }

    // The misspellings that once ended the start with a script's null
    // pointer and no word of the damaged file; the last leaves the type
    // the scripts ask for undescribed and makes a type of an unknown base
    // that nothing builds.
    const CDamagedStart s_aFormerScriptEnds[] = {
        {"GUI/Game.ahskviss", EDamage::WordMisspelt, true, {{"CreationInstructionSet"}, 0}},
        {"GUI/Game.ahskvcci", EDamage::WordMisspelt, true, {{"Type", "GameSmallLabel", "Text"}, 2}},
        {"GUI/Game.ahskvcci",
         EDamage::WordMisspelt,
         true,
         {{"Type", "GameSmallLabel", "Text"}, 1, "GameSmaChild llLabel"}},
    };

    TEST(DamagedDataTest, EveryStartWithAKeyOrTypeMisspeltReachesTheMenuOrEndsWithABlockNamingTheFile)
    {
        std::vector<CDamagedStart> starts(std::begin(s_aFormerScriptEnds), std::end(s_aFormerScriptEnds));
#if defined(__SANITIZE_ADDRESS__)
        const unsigned uAtOnce = 2;
#else
        // A fixed sample: one key of each file, a different one from file
        // to file, and every misspelt type.
        const std::vector<std::string> files = FilesOpenedBeforeTheMenu();
        const std::vector<CDamagedStart> table = MisspeltWordStarts(files);
        auto isKey = [](const CDamagedStart& _start) { return _start.m_Misspelling.m_vecPattern.size() == 1; };
        std::map<std::string, std::size_t> keyCounts;
        for (const CDamagedStart& start : table)
            keyCounts[start.m_strFile] += isKey(start) ? 1 : 0;
        std::map<std::string, std::size_t> keysSeen;
        for (const CDamagedStart& start : table)
        {
            const std::size_t uFile = static_cast<std::size_t>(
                std::find(files.begin(), files.end(), start.m_strFile) - files.begin());
            if (isKey(start) && keysSeen[start.m_strFile]++ != uFile % keyCounts[start.m_strFile])
                continue;
            const std::string strStart = Describe(start);
            if (std::none_of(starts.begin(), starts.end(),
                             [&](const CDamagedStart& _listed) { return Describe(_listed) == strStart; }))
                starts.push_back(start);
        }
        std::printf("%zu files opened before the menu, %zu of %zu misspelt-word starts\n", files.size(),
                    starts.size(), table.size());
        const unsigned uAtOnce = 8;
#endif
        RunDamagedStarts(starts, uAtOnce);
    }

    // The whole tables (scripts/damaged-data-table.sh runs them; no CTest
    // entry does): every file with every damage in both modes, and every
    // misspelt word.
    TEST(DamagedDataTest, DISABLED_WholeTable)
    {
        const std::vector<std::string> files = FilesOpenedBeforeTheMenu();
        std::vector<CDamagedStart> starts;
        for (const std::string& strFile : files)
        {
            for (int iDamage = 0; iDamage < static_cast<int>(EDamage::Count); ++iDamage)
            {
                starts.push_back({strFile, static_cast<EDamage>(iDamage), false, {}});
                starts.push_back({strFile, static_cast<EDamage>(iDamage), true, {}});
            }
        }
        std::printf("%zu files opened before the menu, %zu starts:\n", files.size(), starts.size());
        for (const std::string& strFile : files)
            std::printf("  %s\n", strFile.c_str());
        RunDamagedStarts(starts, 8);
    }

    TEST(DamagedDataTest, DISABLED_WholeMisspeltWordTable)
    {
        const std::vector<std::string> files = FilesOpenedBeforeTheMenu();
        const std::vector<CDamagedStart> starts = MisspeltWordStarts(files);
        std::printf("%zu files opened before the menu, %zu misspelt-word starts:\n", files.size(), starts.size());
        for (const CDamagedStart& start : starts)
            std::printf("  %s\n", Describe(start).c_str());
        RunDamagedStarts(starts, 8);
    }
}
