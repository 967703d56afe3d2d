// Scripts at, below and far above each limit of the source check, each
// compiled in a child process: a crash or a stall of the script library ends
// one row, not the test program.
#include "scripting/ScriptSourceCheck.h"

#include "base/PosixPath.h"
#include "scripting/ScriptingTestSupport.h"

#include <angelscript/scriptarray.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    using Check = Scripting::CScriptSourceCheck;

    enum class EExpect
    {
        // Passes the check: built, or refused by the library's own errors.
        Passes,
        Refused,
        // Between a limit and where the library fails: refused or built,
        // whichever the check's estimate gives.
        Either
    };

    struct CRow
    {
        std::string m_strName;
        std::string m_strText;
        EExpect m_eExpect;
        // The check that refuses the row (when refused).
        std::string m_strCheck;
        // Registers the array template first.
        bool m_bArray = false;
    };

    using ::Test::Repeat;

    // "p0, p1, ..." made by the function.
    template <class F>
    std::string List(std::size_t _uCount, F _make)
    {
        std::string strResult;
        for (std::size_t i = 0; i < _uCount; ++i)
            strResult += (i > 0 ? ", " : "") + _make(i);
        return strResult;
    }

    const std::string T99(99, 'T');

    // A shape: its text for a count, the counts tried, and up to which
    // count it builds and from which it is refused (by the check named).
    struct CShape
    {
        const char* m_szName;
        std::string (*m_pMake)(std::size_t);
        std::vector<std::size_t> m_vecCounts;
        std::size_t m_uCompilesUpTo;
        std::size_t m_uRefusedFrom;
        const char* m_szCheck;
        bool m_bArray;
    };

    std::vector<CRow> Rows()
    {
        std::vector<CRow> rows;
        // Declarations and calls, by the number of parameters or arguments
        // of a 99-character type: each takes about 100 characters of the
        // library's text, which fails from 1,024 on.
        const CShape shapes[] = {
            {"function", [](std::size_t n) {
                 return "class " + T99 + " {}\nvoid f(" +
                        List(n, [](std::size_t i) { return T99 + "@ p" + std::to_string(i); }) + ") {}\n";
             }, {6, 9, 40}, 6, 9, "TextLength", false},
            {"method taking handles of its class", [](std::size_t n) {
                 return "class " + T99 + " {\n  void m(" + List(n, [](std::size_t) { return T99 + "@"; }) +
                        ") {}\n}\n";
             }, {6, 9, 12}, 6, 9, "TextLength", false},
            {"constructor", [](std::size_t n) {
                 return "class " + T99 + " {\n  " + T99 + "(" + List(n, [](std::size_t) { return T99 + "@"; }) +
                        ") {}\n}\n";
             }, {5, 9, 12}, 5, 9, "TextLength", false},
            {"interface method", [](std::size_t n) {
                 return "class " + T99 + " {}\ninterface I { void m(" +
                        List(n, [](std::size_t) { return T99 + "@"; }) + "); }\nclass X : I {}\n";
             }, {6, 9, 12}, 6, 9, "TextLength", false},
            {"funcdef", [](std::size_t n) {
                 return "class " + T99 + " {}\nfuncdef void F(" + List(n, [](std::size_t) { return T99 + "@"; }) +
                        ");\nvoid main() { F@ f; }\n";
             }, {6, 9, 12}, 6, 9, "TextLength", false},
            {"method in a namespace", [](std::size_t n) {
                 return "namespace " + std::string(120, 'n') + " { namespace " + std::string(40, 'm') +
                        " {\nclass " + T99 + " {\n  void m(" + List(n, [](std::size_t) { return T99 + "@"; }) +
                        ") {}\n}\n}\n}\n";
             }, {1, 9, 12}, 1, 9, "TextLength", false},
            {"global property accessor, by its name", [](std::size_t n) {
                 return "int " + std::string(n, 'p') + " { get { return 1; } }\nvoid main() {}\n";
             }, {255, 256, 1004}, 255, 256, "NameLength", false},
            {"property accessor in a class, by its name", [](std::size_t n) {
                 return "class K {\n  int " + std::string(n, 'p') + " { get { return 1; } set {} }\n}\n";
             }, {255, 1001}, 255, 256, "NameLength", false},
            {"method of a 99-character class, by its name", [](std::size_t n) {
                 return "class " + T99 + " {\n  void " + std::string(n, 'm') + "() {}\n}\n";
             }, {255, 950}, 255, 256, "NameLength", false},
            {"call with arguments of a 99-character class", [](std::size_t n) {
                 return "class " + T99 + " {}\nvoid f() {}\nvoid main() {\n  " + T99 + " a;\n  f(" +
                        List(n, [](std::size_t) { return std::string("a"); }) + ");\n}\n";
             }, {5, 7, 40}, 5, 7, "TextLength", false},
            {"constructor call with arguments of its class", [](std::size_t n) {
                 return "class " + T99 + " {}\nvoid main() {\n  " + T99 + " a;\n  " + T99 + " b(" +
                        List(n, [](std::size_t) { return std::string("a"); }) + ");\n}\n";
             }, {5, 7, 20}, 5, 7, "TextLength", false},
            {"named arguments", [](std::size_t n) {
                 return "void f(int a) {}\nvoid main() {\n  f(" +
                        List(n, [](std::size_t i) { return std::string(60, 'a') + std::to_string(i) + ": 1"; }) +
                        ");\n}\n";
             }, {1, 12, 100}, 1, 12, "TextLength", false},
            {"nested anonymous functions", [](std::size_t n) {
                 return "funcdef void F();\nvoid " + std::string(200, 'f') + "(" +
                        List(3, [](std::size_t) { return T99 + "@"; }) + ") {\n  F@ f = " +
                        Repeat("function() { F@ g = ", n) + "null;" + Repeat(" };", n) + "\n}\nclass " + T99 +
                        " {}\n";
             }, {4, 14, 60}, 4, 14, "TextLength", false},
            {"default values, by their tokens", [](std::size_t n) {
                 return "int f(int a = 1" + Repeat(" + 1", n / 2) + ") { return a; }\nvoid main() {\n" +
                        Repeat("  f();\n", 2000) + "}\n";
             }, {31, 33, 401}, 32, 33, "DefaultTokens", false},
            {"a qualified name, by its namespaces", [](std::size_t n) {
                 std::string strScope;
                 for (std::size_t i = 0; i < n; ++i)
                     strScope += "a::";
                 return Repeat("namespace a { ", n) + "int x;" + Repeat(" }", n) + "\nvoid main() { " + strScope +
                        "x = 1; }\n";
             }, {84, 86, 200}, 84, 86, "NamespaceLength", false},
            {"an unknown qualified name", [](std::size_t n) {
                 return "void main() { " + Repeat("a::", n) + "x = 1; }\n";
             }, {170, 171, 1000}, 170, 171, "ScopeLength", false},
            // Nesting: the library compiles it recursively.
            {"parentheses", [](std::size_t n) {
                 return "void main() { int x = " + Repeat("(", n) + "1" + Repeat(")", n) + "; }\n";
             }, {254, 256, 3000, 4000}, 254, 256, "NestingDepth", false},
            {"calls in calls", [](std::size_t n) {
                 return "int g(int a) { return a; }\nvoid main() { int x = " + Repeat("g(", n) + "1" +
                        Repeat(")", n) + "; }\n";
             }, {254, 256, 3000}, 254, 256, "NestingDepth", false},
            {"indexes in indexes", [](std::size_t n) {
                 return "class A { int opIndex(int i) { return i; } }\nvoid main() { A a; int x = " +
                        Repeat("a[", n) + "0" + Repeat("]", n) + "; }\n";
             }, {254, 256, 3000}, 254, 256, "NestingDepth", false},
            {"blocks", [](std::size_t n) {
                 return "void main() { " + Repeat("{", n) + Repeat("}", n) + " }\n";
             }, {254, 256, 120000}, 254, 256, "NestingDepth", false},
            {"initialisation lists", [](std::size_t n) {
                 return "array<int> x = " + Repeat("{", n) + "1" + Repeat("}", n) + ";\n";
             }, {256, 257, 120000}, 256, 257, "NestingDepth", true},
            {"template arguments", [](std::size_t n) {
                 return "void main() { " + Repeat("array<", n) + "int" + Repeat(" >", n) + " x; }\n";
             }, {8, 9, 30}, 8, 9, "TemplateDepth", true},
            {"conditional operators", [](std::size_t n) {
                 return "void main() { int x = " + Repeat("true ? 1 : ", n) + "1; }\n";
             }, {64, 65, 1400}, 64, 65, "ConditionalCount", false},
            {"assignments", [](std::size_t n) {
                 return "void main() { int a; " + Repeat("a = ", n) + "1; }\n";
             }, {1023, 1025, 20000}, 1023, 1025, "AssignmentCount", false},
            {"if in if", [](std::size_t n) {
                 return "void main() { int x = 0; " + Repeat("if (x == 0) ", n) + "x = 1; }\n";
             }, {1024, 1025, 20000}, 1024, 1025, "StatementDepth", false},
            {"else if", [](std::size_t n) {
                 return "void main() { int x = 0; if (x == 0) {} " + Repeat("else if (x == 1) {} ", n) + "}\n";
             }, {500, 1025, 20000}, 500, 1025, "StatementDepth", false},
            {"indexes in a row", [](std::size_t n) {
                 return "class A { A@ opIndex(int i) { return this; } }\nvoid main() { A a; a" + Repeat("[0]", n) +
                        "; }\n";
             }, {32, 33, 2000}, 32, 33, "IndexChain", false},
            // Inheritance: each class copies its bases' members, chains of
            // interfaces take the cube of their length, mixins are compiled
            // again in each class.
            {"interfaces derived in a row", [](std::size_t n) {
                 std::string strText = "interface I0 { void m(); }\n";
                 for (std::size_t i = 1; i < n; ++i)
                     strText += "interface I" + std::to_string(i) + " : I" + std::to_string(i - 1) + " {}\n";
                 return strText + "class C : I" + std::to_string(n - 1) + " { void m() {} }\n";
             }, {63, 64, 700}, 63, 64, "InheritanceDepth", false},
            {"classes derived in a row from one of 300 methods", [](std::size_t n) {
                 std::string strText = "class C0 {\n";
                 for (std::size_t i = 0; i < 300; ++i)
                     strText += "  void m" + std::to_string(i) + "() {}\n";
                 strText += "}\n";
                 for (std::size_t i = 1; i <= n; ++i)
                     strText += "class C" + std::to_string(i) + " : C" + std::to_string(i - 1) + " {}\n";
                 return strText;
             }, {13, 14, 400}, 13, 14, "InheritedMembers", false},
            {"classes including a mixin of 8,000 characters", [](std::size_t n) {
                 std::string strText = "mixin class M {\n  int m() {\n    int x = 0;\n";
                 while (strText.size() < 7980)
                     strText += "    x = x + 1;\n";
                 strText += "    return x;\n  }\n}\n";
                 for (std::size_t i = 0; i < n; ++i)
                     strText += "class C" + std::to_string(i) + " : M {}\n";
                 return strText;
             }, {8, 9, 500}, 8, 9, "MixinText", false},
        };
        for (const CShape& shape : shapes)
        {
            for (std::size_t n : shape.m_vecCounts)
            {
                const EExpect eExpect = n <= shape.m_uCompilesUpTo ? EExpect::Passes
                                        : n >= shape.m_uRefusedFrom ? EExpect::Refused
                                                                    : EExpect::Either;
                rows.push_back(CRow{std::string(shape.m_szName) + " " + std::to_string(n), shape.m_pMake(n), eExpect,
                                    shape.m_szCheck, shape.m_bArray});
            }
        }

        // A name of every kind, at and over the limits.
        struct CKind
        {
            const char* m_szKind;
            std::string (*m_pMake)(const std::string&);
            bool m_bType;
        };
        const CKind kinds[] = {
            {"class", [](const std::string& s) { return "class " + s + " {}\nvoid main() { " + s + " x; }\n"; }, true},
            {"enum", [](const std::string& s) { return "enum " + s + " { A }\n"; }, true},
            {"interface", [](const std::string& s) { return "interface " + s + " {}\nvoid f(" + s + "@ x) {}\n"; },
             true},
            {"funcdef", [](const std::string& s) { return "funcdef void " + s + "();\nclass C { " + s + "@ m; }\n"; },
             true},
            {"function", [](const std::string& s) { return "void " + s + "() {}\nvoid main() { " + s + "(); }\n"; },
             false},
            {"method", [](const std::string& s) { return "class C { void " + s + "() {} }\n"; }, false},
            {"property", [](const std::string& s) { return "class C { int " + s + "; }\n"; }, false},
            {"variable", [](const std::string& s) {
                 return "void main() { int " + s + " = 1; { int " + s + " = 2; } }\n";
             }, false},
            {"namespace", [](const std::string& s) { return "namespace " + s + " { int v; }\n"; }, false},
            {"parameter", [](const std::string& s) { return "void f(int " + s + ") {}\n"; }, false},
            {"enum value", [](const std::string& s) { return "enum E { " + s + " }\nint x = E::" + s + ";\n"; },
             false},
            {"unknown name", [](const std::string& s) { return "void main() { int x = " + s + "; }\n"; }, false},
        };
        for (const CKind& kind : kinds)
        {
            for (std::size_t n : kind.m_bType ? std::vector<std::size_t>{99, 100, 1100} : std::vector<std::size_t>{255, 1100})
            {
                const std::size_t uLimit = kind.m_bType ? Check::TypeNameLength : Check::NameLength;
                const bool bRefused = n >= uLimit;
                const bool bUnknown = std::string(kind.m_szKind) == "unknown name";
                rows.push_back(CRow{std::string("name of a ") + kind.m_szKind + " " + std::to_string(n),
                                    kind.m_pMake(std::string(n, 'n')),
                                    bRefused ? EExpect::Refused : (bUnknown ? EExpect::Either : EExpect::Passes),
                                    n >= Check::NameLength ? "NameLength" : "TypeNameLength"});
            }
        }

        // What the engine crashed on, as first seen.
        rows.push_back(CRow{"a 99-character class with a method of 950",
                            "class " + T99 + " { void " + std::string(950, 'm') + "() {} }\n", EExpect::Refused,
                            "NameLength"});
        rows.push_back(CRow{"nine handles of a 99-character class",
                            "class " + T99 + " { void m(" + List(9, [](std::size_t) { return T99 + "@"; }) + ") {} }\n",
                            EExpect::Refused, "TextLength"});
        rows.push_back(CRow{"a default value that calls its own function",
                            "int f(int a = f()) { return a; }\nvoid main() { f(); }\n", EExpect::Refused,
                            "DefaultTokens"});
        rows.push_back(CRow{"two default values that call each other",
                            "int f(int a = g()) { return a; }\nint g(int a = f()) { return a; }\nvoid main() { f(); }\n",
                            EExpect::Refused, "DefaultTokens"});
        return rows;
    }

    struct COutcome
    {
        bool m_bEnded = false;
        int m_iStatus = 0;
        double m_dSeconds = 0;
        std::string m_strResult;
    };

    class ScriptSourceCheckTest : public ::Test::CScriptFixture
    {
    protected:
        // Compiles the row in a child; what the child wrote back: "built",
        // or "refused", the exception's expression and its first detail.
        pid_t Start(const CRow& _row, std::size_t _uIndex, int& _iRead)
        {
            int pipeEnds[2];
            if (pipe(pipeEnds) != 0)
                return -1;
            const pid_t pid = fork();
            if (pid != 0)
            {
                close(pipeEnds[1]);
                _iRead = pipeEnds[0];
                return pid;
            }
            close(pipeEnds[0]);
            if (_row.m_bArray)
                AngelScript::RegisterScriptArray(Engine(), true);
            std::string strResult = "built";
            try
            {
                Compile("row" + std::to_string(_uIndex), _row.m_strText);
            }
            catch (const Base::CException& _exception)
            {
                const std::string strDetail =
                    _exception.GetDetails().empty() ? std::string() : Base::ToOsPath(_exception.GetDetails()[0]);
                strResult = "refused\n" + std::string(_exception.GetExpression()) + "\n" + strDetail;
            }
            const ssize_t iWritten = write(pipeEnds[1], strResult.data(), strResult.size());
            _exit(iWritten == static_cast<ssize_t>(strResult.size()) ? 0 : 3);
        }

        // Waits for the child, killing it after a minute; its time is the
        // processor time it used, which a busy machine does not stretch.
        COutcome Finish(pid_t _pid, int _iRead)
        {
            COutcome outcome;
            const auto start = std::chrono::steady_clock::now();
            std::string strResult;
            char buffer[4096];
            while (true)
            {
                int iStatus = 0;
                struct rusage usage
                {
                };
                const pid_t ended = wait4(_pid, &iStatus, WNOHANG, &usage);
                if (ended == _pid)
                {
                    outcome.m_bEnded = true;
                    outcome.m_iStatus = iStatus;
                    outcome.m_dSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
                    break;
                }
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60))
                {
                    kill(_pid, SIGKILL);
                    waitpid(_pid, &iStatus, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            for (ssize_t iRead; (iRead = read(_iRead, buffer, sizeof(buffer))) > 0;)
                strResult.append(buffer, static_cast<std::size_t>(iRead));
            close(_iRead);
            outcome.m_strResult = strResult;
            return outcome;
        }

        void Judge(const CRow& _row, std::size_t _uIndex, const COutcome& _outcome)
        {
            SCOPED_TRACE(_row.m_strName);
            ASSERT_TRUE(_outcome.m_bEnded) << "still compiling after a minute";
            ASSERT_FALSE(WIFSIGNALED(_outcome.m_iStatus)) << "killed by signal " << WTERMSIG(_outcome.m_iStatus);
            ASSERT_TRUE(WIFEXITED(_outcome.m_iStatus) && WEXITSTATUS(_outcome.m_iStatus) == 0);
            EXPECT_LT(_outcome.m_dSeconds, 2.0);
            if (_outcome.m_strResult == "built")
            {
                EXPECT_NE(_row.m_eExpect, EExpect::Refused) << "built";
                return;
            }
            // Refused: the first detail names the file, row and column.
            const std::string strFile = m_Dir.File("row" + std::to_string(_uIndex) + ".kvass");
            const std::regex place(std::regex_replace(strFile, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                                   R"( \([1-9][0-9]*, [1-9][0-9]*\): (ERROR|WARNING|INFO): .+)");
            const std::size_t uLine = _outcome.m_strResult.find('\n', 8);
            ASSERT_EQ(_outcome.m_strResult.rfind("refused\n", 0), 0u) << _outcome.m_strResult;
            ASSERT_NE(uLine, std::string::npos) << _outcome.m_strResult;
            const std::string strExpression = _outcome.m_strResult.substr(8, uLine - 8);
            const std::string strDetail = _outcome.m_strResult.substr(uLine + 1);
            EXPECT_TRUE(std::regex_match(strDetail, place)) << strDetail;
            if (_row.m_eExpect == EExpect::Refused)
            {
                EXPECT_EQ(strExpression, "CScriptSourceCheck::" + _row.m_strCheck) << strDetail;
            }
            else if (_row.m_eExpect == EExpect::Passes)
            {
                EXPECT_EQ(strExpression, "m_bCompiled") << strDetail;
            }
        }
    };

    TEST_F(ScriptSourceCheckTest, EveryShapeBuildsOrIsRefusedAtItsPlaceAndNoneCrashesOrTakesTwoSeconds)
    {
        const std::vector<CRow> rows = Rows();
        // A few children at a time.
        constexpr std::size_t Parallel = 4;
        struct CRunning
        {
            std::size_t m_uIndex;
            pid_t m_Pid;
            int m_iRead;
        };
        std::vector<CRunning> running;
        std::vector<COutcome> outcomes(rows.size());
        std::size_t uNext = 0;
        while (uNext < rows.size() || !running.empty())
        {
            while (running.size() < Parallel && uNext < rows.size())
            {
                int iRead = -1;
                const pid_t pid = Start(rows[uNext], uNext, iRead);
                ASSERT_GT(pid, 0);
                running.push_back(CRunning{uNext++, pid, iRead});
            }
            const CRunning first = running.front();
            running.erase(running.begin());
            outcomes[first.m_uIndex] = Finish(first.m_Pid, first.m_iRead);
        }
        for (std::size_t i = 0; i < rows.size(); ++i)
            Judge(rows[i], i, outcomes[i]);
    }
}
