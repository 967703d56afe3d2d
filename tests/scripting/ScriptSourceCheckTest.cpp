// Scripts at, below and far above each limit of the source check, and shapes
// that only cost the library time, each compiled in a child process with a
// ceiling on its processor time: a crash or a stall of the script library
// ends one row, not the test program. A row builds, ends in the library's
// own error it names, or is refused by the check it names; any other outcome
// fails it.
#include "scripting/ScriptSourceCheck.h"

#include "base/PosixPath.h"
#include "scripting/ScriptingTestSupport.h"
#include "scripting/StringType.h"

#include <angelscript/scriptarray.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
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

    // Each row ends in one of these outcomes, and Judge compares the child's report with it. A row
    // that crashes, stalls or exits with a nonzero status fails whatever it expects.
    enum class EExpect
    {
        // The library compiles it without an error.
        Builds,
        // The check named refuses it before the library sees it.
        Refused,
        // The library's own error named ends the build.
        LibraryError
    };

    // What the child registers before it compiles.
    enum ERegister : unsigned
    {
        // The default for a row: the child registers nothing extra before it compiles.
        Nothing = 0,
        // Makes the child register the script array add-on as the default array type, for rows
        // that write array<...> or brace lists of handles.
        Arrays = 1,
        // Makes the child register CString through Scripting::RegisterStringType, for rows whose
        // text declares CString values.
        Strings = 2,
        // "L", a value type made from a list of L: lists of it nest as deep
        // as the text nests them.
        Lists = 4,
        // What the application's objects may call: "int AF(int)", a function
        // definition, and "AC", a value type with an opCall.
        Callables = 8,
        // "AM", a value type with the method Show.
        Methods = 16
    };

    // One script case. Rows builds them, Start compiles one in a child process, and Judge checks
    // what the child wrote back against the expectation.
    struct CRow
    {
        // Shown through SCOPED_TRACE on every failure of the row and in the slowest-row line, so
        // shape rows carry the count they were built with.
        std::string m_strName;
        // The first script file. Compile gets it under "row" plus the row's index, so every error
        // line must name that file or its "b" sibling.
        std::string m_strText;
        // Chooses which branch of Judge's switch checks the outcome; a report of "built" passes
        // only when this is Builds.
        EExpect m_eExpect;
        // Refused: the check. A library error: the start of its message.
        std::string m_strWhat = std::string();
        // A bit set of ERegister values, tested one flag at a time in Start; every row here sets
        // at most one flag.
        unsigned m_uRegister = Nothing;
        // A second script file of the same build, when not empty.
        std::string m_strSecond = std::string();
    };

    using ::Test::Repeat;

    // "p0, p1, ..." made by the function.
    template <class F>
    std::string List(std::size_t _uCount, F _make)
    {
        // Built by appending, with ", " only before the second and later items. List(3, make),
        // with make(i) giving "p" plus i, yields "p0, p1, p2"; a count of 0 yields an empty
        // string.
        std::string strResult;
        for (std::size_t i = 0; i < _uCount; ++i)
            strResult += (i > 0 ? ", " : "") + _make(i);
        return strResult;
    }

    // A type name of 99 characters, one below the 100 the name rows give as the limit. Rows that
    // use it stay inside TypeNameLength while the library's messages about them grow long.
    const std::string T99(99, 'T');
    // The largest std::size_t, so no count in a shape reaches it and that shape's rows are never
    // expected to be refused.
    constexpr std::size_t Never = static_cast<std::size_t>(-1);
    // Processor seconds a row's child may take.
    constexpr int Ceiling = 10;

    // A shape: its text for a count, the counts tried, and from which count
    // it is refused (by the check named); below that it builds, or ends in
    // the library's error when one is named.
    struct CShape
    {
        // Goes into each row's name, followed by the count.
        const char* m_szName;
        // A plain function pointer, so every shape's lambda must capture nothing; T99 is at
        // namespace scope, which lets the lambdas use it without a capture.
        std::string (*m_pMake)(std::size_t);
        // Each count becomes a row of its own: usually one below a limit, one at it, and one far
        // beyond, where the library alone would overflow its stack.
        std::vector<std::size_t> m_vecCounts;
        // Counts at or above this are expected to be refused by m_szCheck; Never leaves every
        // count to build or to end in m_szLibraryError.
        std::size_t m_uRefusedFrom;
        // The check's name as it appears after "CScriptSourceCheck::" in the exception's
        // expression; empty when nothing is refused.
        const char* m_szCheck;
        // Copied into each row's m_uRegister.
        unsigned m_uRegister;
        // Empty means counts below m_uRefusedFrom must build; otherwise they must end in a library
        // error whose message starts with this text.
        const char* m_szLibraryError = "";
    };

    // "a + a + ... + a", n operators long.
    std::string Chain(std::size_t _uOperators)
    {
        // Chain(2) gives "a + a + a": n operators joining n + 1 operands, each the name a, which
        // the script text must declare.
        return "a" + Repeat(" + a", _uOperators);
    }

    // Globals initialised each from the next one, the last from the value.
    std::string ForwardGlobals(const std::string& _strType, std::size_t _uCount, const std::string& _strTail,
                               const std::string& _strLast, const std::string& _strName = "g")
    {
        // The type and name prefix shared by every global the loop writes.
        const std::string strDeclare = _strType + " " + _strName;
        std::string strText;
        // Each global is set from the one declared after it. ForwardGlobals("int", 2, "", "1")
        // gives "int g0 = g1;", "int g1 = g2;" and "int g2 = 1;" on three lines.
        for (std::size_t i = 0; i < _uCount; ++i)
            strText += strDeclare + std::to_string(i) + " = " + _strName + std::to_string(i + 1) + _strTail + ";\n";
        // The last global, numbered _uCount, closes the chain with _strLast, so the text holds
        // _uCount + 1 declarations.
        return strText + strDeclare + std::to_string(_uCount) + " = " + _strLast + ";\n";
    }

    // A function whose n exits each have n variables of the type in scope.
    std::string Exits(std::size_t _uCount, const std::string& _strType, const std::string& _strExit,
                      const std::string& _strOpen = "", const std::string& _strClose = "",
                      const std::string& _strFunction = "f")
    {
        // Opens the function and, when _strOpen is given, an enclosing loop that gives break or
        // continue a target.
        std::string strText = "void " + _strFunction + "(bool b) {\n" + _strOpen;
        // All n variables are declared before the first exit, so each exit leaves with all of them
        // in scope.
        for (std::size_t i = 0; i < _uCount; ++i)
            strText += "  " + _strType + " s" + std::to_string(i) + ";\n";
        // Exits(1, "int", "return") gives "void f(bool b) {", "  int s0;", "  if (b) return;" and
        // "}". _strClose ends whatever _strOpen opened, before the function's closing brace.
        return strText + Repeat("  if (b) " + _strExit + ";\n", _uCount) + _strClose + "}\n";
    }

    // A mixin whose body has at least the size, included by the classes.
    std::string Mixed(std::size_t _uSize, std::size_t _uClasses)
    {
        // The header of mixin M and its method m; the loop below fills m's body.
        std::string strText = "mixin class M {\n  int m() {\n    int x = 0;\n";
        // Adds fixed lines until the text reaches the size plus 16 characters, so the mixin is at
        // least that long before its closing lines and the classes are added.
        while (strText.size() < _uSize + 16)
            strText += "    x = x + 1;\n";
        strText += "    return x;\n  }\n}\n";
        // Each class Ci includes M, so every class gets its own copy of m: the text grows with
        // _uSize once and with the class count only by one short line each.
        for (std::size_t i = 0; i < _uClasses; ++i)
            strText += "class C" + std::to_string(i) + " : M {}\n";
        return strText;
    }

    // Every depth limit reached in one statement, or passed by one each:
    // loops inside each other around a row of assignments whose value is
    // calls inside each other around a row of conditional operators around
    // the value, a call when it is not 1.
    std::string Deepest(std::size_t _uMore, const std::string& _strValue = "1")
    {
        // The g calls nest inside main's body, which counts as one level, so NestingDepth − 1 of
        // them reach NestingDepth. A value other than "1" is itself a call, so one g( fewer keeps
        // the same depth.
        const std::size_t uCalls = Check::NestingDepth - 1 + _uMore - (_strValue == "1" ? 0 : 1);
        // The for loops nest statements, while the assignments and the conditionals each form a
        // row nested in the one before. The g calls close after the value, and with _uMore 1 every
        // count is one past its limit.
        return "int g(int x) { return x; }\nvoid main() {\n  int a = 0;\n  " +
               Repeat("for (; a == 1;) ", Check::StatementDepth + _uMore) +
               Repeat("a = ", Check::AssignmentCount + _uMore) + Repeat("g(", uCalls) +
               Repeat("true ? 1 : ", Check::ConditionalCount + _uMore) + _strValue + Repeat(")", uCalls) +
               ";\n}\n";
    }

    // Functions f0 to fn, the default value of each calling the next
    // inside calls of g (declared elsewhere), the last one's value 1 inside
    // calls of g.
    std::string DefaultChain(std::size_t _uCount, std::size_t _uCalls, std::size_t _uLastCalls = 0)
    {
        std::string strText;
        // Each fi's default wraps a call of the next function in _uCalls calls of g.
        // DefaultChain(1, 2) gives "int f0(int a = g(g(f1()))) { return a; }" and "int f1(int a =
        // 1) { return a; }".
        for (std::size_t i = 0; i < _uCount; ++i)
            strText += "int f" + std::to_string(i) + "(int a = " + Repeat("g(", _uCalls) + "f" +
                       std::to_string(i + 1) + "()" + Repeat(")", _uCalls) + ") { return a; }\n";
        // The last function's default is the constant 1 inside _uLastCalls calls of g, which ends
        // the chain. The text never declares g, so rows with a nonzero call count must declare it
        // themselves.
        return strText + "int f" + std::to_string(_uCount) + "(int a = " + Repeat("g(", _uLastCalls) + "1" +
               Repeat(")", _uLastCalls) + ") { return a; }\n";
    }

    // Builds every case in a fixed order. A row's index in the result names its script files and
    // sets when its child starts among the four that run together.
    std::vector<CRow> Rows()
    {
        std::vector<CRow> rows;
        // The loop after the array expands each shape into one row per count.
        const CShape shapes[] = {
            // Declarations and calls whose text the library writes: long,
            // but the program formats it whole.
            {"function with parameters of a 99-character class", [](std::size_t n) {
                 // Every parameter is a handle of the 99-character class, so the declaration the
                 // library writes into its messages grows by about a hundred characters per
                 // parameter.
                 return "class " + T99 + " {}\nvoid f(" +
                        List(n, [](std::size_t i) { return T99 + "@ p" + std::to_string(i); }) + ") {}\n";
             }, {9, 40}, Never, "", Nothing},
            {"method taking handles of its class", [](std::size_t n) {
                 // The parameters have no names, only the type, so each one adds the class name
                 // and "@".
                 return "class " + T99 + " {\n  void m(" + List(n, [](std::size_t) { return T99 + "@"; }) +
                        ") {}\n}\n";
             }, {12}, Never, "", Nothing},
            {"constructor", [](std::size_t n) {
                 // A constructor of the long class taking n handles of it.
                 return "class " + T99 + " {\n  " + T99 + "(" + List(n, [](std::size_t) { return T99 + "@"; }) +
                        ") {}\n}\n";
             }, {12}, Never, "", Nothing},
            {"interface method left out", [](std::size_t n) {
                 return "class " + T99 + " {}\ninterface I { void m(" +
                        List(n, [](std::size_t) { return T99 + "@"; }) + "); }\nclass X : I {}\n";
             }, {12}, Never, "", Nothing, "Missing implementation of 'void I::m("},
            {"funcdef", [](std::size_t n) {
                 // A funcdef taking n long handles; main declares a handle of it, so the library
                 // resolves the funcdef.
                 return "class " + T99 + " {}\nfuncdef void F(" + List(n, [](std::size_t) { return T99 + "@"; }) +
                        ");\nvoid main() { F@ f; }\n";
             }, {12}, Never, "", Nothing},
            {"method in a namespace", [](std::size_t n) {
                 // A namespace name of 120 characters with one of 40 inside it, so the method's
                 // full name carries both before the class name.
                 return "namespace " + std::string(120, 'n') + " { namespace " + std::string(40, 'm') +
                        " {\nclass " + T99 + " {\n  void m(" + List(n, [](std::size_t) { return T99 + "@"; }) +
                        ") {}\n}\n}\n}\n";
             }, {12}, Never, "", Nothing},
            {"global property accessor, by its name", [](std::size_t n) {
                 // The property's name is n "p"s, and main reads it through its get accessor; 1004
                 // and 50000 both build.
                 return "int " + std::string(n, 'p') + " { get { return 1; } }\nvoid main() { int x = " +
                        std::string(n, 'p') + "; }\n";
             }, {1004, 50000}, Never, "", Nothing},
            {"property accessor in a class, by its name", [](std::size_t n) {
                 // A property with both accessors inside class K, named by 1001 "p"s.
                 return "class K {\n  int " + std::string(n, 'p') + " { get { return 1; } set {} }\n}\n";
             }, {1001}, Never, "", Nothing},
            {"method of a 99-character class called with an argument too many, by its name", [](std::size_t n) {
                 // The method takes nothing and main passes 1, so the library reports a failed
                 // signature match that carries the long name.
                 return "class " + T99 + " {\n  void " + std::string(n, 'm') + "() {}\n}\nvoid main() { " + T99 +
                        " k; k." + std::string(n, 'm') + "(1); }\n";
             }, {950, 5000}, Never, "", Nothing, "No matching signatures to '"},
            {"call matching nothing with arguments of a 99-character class", [](std::size_t n) {
                 // f takes nothing while main passes n values of the long class, so the argument
                 // types in the failed call grow with n.
                 return "class " + T99 + " {}\nvoid f() {}\nvoid main() {\n  " + T99 + " a;\n  f(" +
                        List(n, [](std::size_t) { return std::string("a"); }) + ");\n}\n";
             }, {7, 80}, Never, "", Nothing, "No matching signatures to 'f("},
            {"constructor call matching nothing with arguments of its class", [](std::size_t n) {
                 // The constructor call b(...) passes n arguments of the class, which matches no
                 // constructor.
                 return "class " + T99 + " {}\nvoid main() {\n  " + T99 + " a;\n  " + T99 + " b(" +
                        List(n, [](std::size_t) { return std::string("a"); }) + ");\n}\n";
             }, {20}, Never, "", Nothing, "No matching signatures to '"},
            {"named arguments a function does not have", [](std::size_t n) {
                 // Each named argument is 60 "a"s plus its index, and none matches f's only
                 // parameter.
                 return "void f(int a) {}\nvoid main() {\n  f(" +
                        List(n, [](std::size_t i) { return std::string(60, 'a') + std::to_string(i) + ": 1"; }) +
                        ");\n}\n";
             }, {100}, Never, "", Nothing, "No matching signatures to 'f("},
            {"nested anonymous functions", [](std::size_t n) {
                 // n anonymous functions, each declared inside the one before, held by a function
                 // with a 200-character name and three long handle parameters; 60 levels build.
                 return "funcdef void F();\nvoid " + std::string(200, 'f') + "(" +
                        List(3, [](std::size_t) { return T99 + "@"; }) + ") {\n  F@ f = " +
                        Repeat("function() { F@ g = ", n) + "null;" + Repeat(" };", n) + "\n}\nclass " + T99 +
                        " {}\n";
             }, {60}, Never, "", Nothing},
            {"a qualified name, by its namespaces", [](std::size_t n) {
                 // The variable sits n namespaces deep and main names it through all of them; 200
                 // levels build.
                 return Repeat("namespace a { ", n) + "int x;" + Repeat(" }", n) + "\nvoid main() { " +
                        Repeat("a::", n) + "x = 1; }\n";
             }, {200}, Never, "", Nothing},
            {"an unknown qualified name", [](std::size_t n) {
                 // Nothing declares namespace a, so the library reports the qualified name it
                 // cannot find.
                 return "void main() { " + Repeat("a::", n) + "x = 1; }\n";
             }, {1000}, Never, "", Nothing, "No matching symbol 'a::a::"},
            // Default values: each call that leaves them out compiles them
            // again, which costs time only.
            {"default values, by their tokens", [](std::size_t n) {
                 // The default is "1" followed by n / 2 pairs of "+ 1", which is n tokens for an
                 // odd n: 33 gives 16 pairs and 33 tokens, 401 gives 200 pairs and 401 tokens.
                 // Each of main's 2000 calls leaves the default out.
                 return "int f(int a = 1" + Repeat(" + 1", n / 2) + ") { return a; }\nvoid main() {\n" +
                        Repeat("  f();\n", 2000) + "}\n";
             }, {33, 401}, Never, "", Nothing},
            {"parameters each defaulting to -1", [](std::size_t n) {
                 // n parameters, each with the default -1, and 200 calls that leave all of them
                 // out.
                 return "int f(" + List(n, [](std::size_t i) { return "int p" + std::to_string(i) + " = -1"; }) +
                        ") { return p0; }\nvoid main() {\n" + Repeat("  f();\n", 200) + "}\n";
             }, {17, 64}, Never, "", Nothing},
            // Default values compiled into each other: the stack runs out
            // at about 2,300 in a row (constructors), or 180 with nine calls
            // around each call.
            {"default values each calling the next", [](std::size_t n) {
                 // f0's default calls f1(), whose default calls f2(), and so on. Main's call of f0
                 // reaches all n defaults; 256 build and 257 are refused.
                 return DefaultChain(n, 0) + "void main() { f0(); }\n";
             }, {256, 257, 3000}, 257, "DefaultDepth", Nothing},
            {"default values each calling the next inside nine calls", [](std::size_t n) {
                 // With nine calls of g around each link, the rows expect the refusal from 26
                 // links instead of 257.
                 return "int g(int x) { return x; }\n" + DefaultChain(n, 9) + "void main() { f0(); }\n";
             }, {25, 26, 300}, 26, "DefaultDepth", Nothing},
            {"constructors' default values each constructing the next", [](std::size_t n) {
                 std::string strText;
                 // Each class Ki's constructor defaults its parameter to the member v of a new
                 // K(i+1), and main's declaration of K0 starts the chain.
                 for (std::size_t i = 0; i < n; ++i)
                     strText += "class K" + std::to_string(i) + " { int v; K" + std::to_string(i) + "(int a = K" +
                                std::to_string(i + 1) + "().v) {} }\n";
                 return strText + "class K" + std::to_string(n) + " { int v; K" + std::to_string(n) +
                        "(int a = 1) {} }\nvoid main() { K0 k; }\n";
             }, {256, 257, 3000}, 257, "DefaultDepth", Nothing},
            // Nesting: the library parses and compiles it recursively, and
            // runs out of stack at about 1,750 levels (lists) to 35,000
            // (blocks). The body of main is one level.
            {"parentheses", [](std::size_t n) {
                 // n parentheses around 1 inside main; 255 build and 256 are refused.
                 return "void main() { int x = " + Repeat("(", n) + "1" + Repeat(")", n) + "; }\n";
             }, {255, 256, 4000}, 256, "NestingDepth", Nothing},
            {"calls in calls", [](std::size_t n) {
                 // The same count as calls of g, each one the argument of the one before.
                 return "int g(int a) { return a; }\nvoid main() { int x = " + Repeat("g(", n) + "1" +
                        Repeat(")", n) + "; }\n";
             }, {255, 256, 3000}, 256, "NestingDepth", Nothing},
            {"indexes in indexes", [](std::size_t n) {
                 // A's opIndex takes an int and returns one, so each index is the argument of the
                 // one outside it.
                 return "class A { int opIndex(int i) { return i; } }\nvoid main() { A a; int x = " +
                        Repeat("a[", n) + "0" + Repeat("]", n) + "; }\n";
             }, {255, 256, 3000}, 256, "NestingDepth", Nothing},
            {"blocks", [](std::size_t n) {
                 // Empty blocks nested n deep in main. 120000 lies far past where the library's
                 // stack runs out, so only the check can end that row in time.
                 return "void main() { " + Repeat("{", n) + Repeat("}", n) + " }\n";
             }, {255, 256, 120000}, 256, "NestingDepth", Nothing},
            {"initialisation lists", [](std::size_t n) {
                 // A global outside any function, so no function body adds a level: 256 braces
                 // build here, where 256 blocks in main do not.
                 return "L x = " + Repeat("{", n) + Repeat("}", n) + ";\n";
             }, {256, 257, 120000}, 257, "NestingDepth", Lists},
            // Template arguments: the time doubles with each level (the
            // time bound's business); 22,000 levels overflow the stack.
            {"template arguments", [](std::size_t n) {
                 // Needs Arrays. 16 levels build, while 256 and 30000 are refused, the latter far
                 // past the stack's reach.
                 return "void main() { " + Repeat("array<", n) + "int" + Repeat(" >", n) + " x; }\n";
             }, {16, 256, 30000}, 256, "NestingDepth", Arrays},
            {"namespaces in namespaces", [](std::size_t n) {
                 // At global scope, so as with the lists, 256 levels build and 257 are refused.
                 return Repeat("namespace a { ", n) + "int x;" + Repeat(" }", n) + "\n";
             }, {256, 257, 30000}, 257, "NestingDepth", Nothing},
            {"a namespace of a scoped name, by its parts", [](std::size_t n) {
                 // "a" followed by n − 1 "::a" names n parts. 256 gives one namespace of 256
                 // parts, which counts as 256 levels and builds.
                 return "namespace a" + Repeat("::a", n - 1) + " { int x; }\n";
             }, {256, 257, 8000}, 257, "NestingDepth", Nothing},
            {"a scoped namespace in namespaces", [](std::size_t n) {
                 // Namespace a holds b::c plus n − 3 further "::d" parts, n levels in all: 256
                 // gives a, b, c and 253 d's.
                 return "namespace a { namespace b::c" + Repeat("::d", n - 3) + " { int x; } }\n";
             }, {256, 257}, 257, "NestingDepth", Nothing},
            // Rows of operators, each nested in the one before: the stack
            // runs out at about 5,500 conditional operators and 12,500
            // assignments.
            {"conditional operators", [](std::size_t n) {
                 // Each conditional's else branch holds the next one, so n of them nest n deep;
                 // 512 build and 513 are refused.
                 return "void main() { int x = " + Repeat("true ? 1 : ", n) + "1; }\n";
             }, {512, 513, 6000}, 513, "ConditionalCount", Nothing},
            {"conditional operators in the middle", [](std::size_t n) {
                 // Here each conditional's then branch holds the next and every else branch is 1:
                 // the same count, nested the other way.
                 return "void main() { int x = " + Repeat("true ? ", n) + "1" + Repeat(" : 1", n) + "; }\n";
             }, {512, 513}, 513, "ConditionalCount", Nothing},
            {"conditional operators, each an element of a list", [](std::size_t n) {
                 // Conditionals side by side as list elements nest in nothing, so 2000 of them
                 // build.
                 return "array<int> x = {" + List(n, [](std::size_t) { return std::string("true ? 1 : 2"); }) + "};\n";
             }, {2000}, Never, "", Arrays},
            {"conditional operators, each in parentheses of its own", [](std::size_t n) {
                 // Each conditional sits in its own parentheses as a term of the sum, so 2000
                 // build.
                 return "void main() { int x = 0" + Repeat(" + (true ? 1 : 2)", n) + "; }\n";
             }, {2000}, Never, "", Nothing},
            {"assignments", [](std::size_t n) {
                 // Assignment is right-associative, so n of them nest n deep; 1024 build and 1025
                 // are refused.
                 return "void main() { int a; " + Repeat("a = ", n) + "1; }\n";
             }, {1024, 1025, 20000}, 1025, "AssignmentCount", Nothing},
            {"initialised declarators in one statement", [](std::size_t n) {
                 // Declarators separated by commas do not nest, so even 5000 build.
                 return "void main() { int " + List(n, [](std::size_t i) { return "a" + std::to_string(i) + " = 1"; }) +
                        "; }\n";
             }, {1025, 5000}, Never, "", Nothing},
            {"initialised globals in one declaration", [](std::size_t n) {
                 // The same at global scope.
                 return "int " + List(n, [](std::size_t i) { return "a" + std::to_string(i) + " = 1"; }) + ";\n";
             }, {1025, 5000}, Never, "", Nothing},
            // Statements inside each other: the stack runs out at about
            // 10,000.
            {"if in if", [](std::size_t n) {
                 // Each if is the body of the one before, n statements deep.
                 return "void main() { int x = 0; " + Repeat("if (x == 0) ", n) + "x = 1; }\n";
             }, {1024, 1025, 20000}, 1025, "StatementDepth", Nothing},
            {"else if", [](std::size_t n) {
                 // The first if and n else-ifs nest n + 1 deep. 1023 else-ifs make 1024 and build;
                 // 1024 make 1025 and are refused.
                 return "void main() { int x = 0; if (x == 0) {} " + Repeat("else if (x == 1) {} ", n) + "}\n";
             }, {512, 1023, 1024, 20000}, 1024, "StatementDepth", Nothing},
            {"loops in loops", [](std::size_t n) {
                 // n / 2 pairs of for and while nest n statements. 1024 gives 512 pairs and
                 // builds; 1026 gives 513 pairs, 1026 deep, and is refused.
                 return "void main() { int x = 0; " + Repeat("for (; x == 1;) while (x == 2) ", n / 2) +
                        "x = 1; }\n";
             }, {1024, 1026, 20000}, 1026, "StatementDepth", Nothing},
            // What costs the library time only, however far it goes: the
            // time bound's business.
            {"indexes in a row", [](std::size_t n) {
                 // opIndex returns a handle to the same object, so the indexes follow one another
                 // without nesting; 300 build.
                 return "class A { A@ opIndex(int i) { return this; } }\nvoid main() { A a; a" + Repeat("[0]", n) +
                        "; }\n";
             }, {33, 300}, Never, "", Nothing},
            {"interfaces derived in a row", [](std::size_t n) {
                 // Each interface Ii derives from I(i−1), so m is declared only in I0, and class
                 // C, implementing the last, must find it through all n.
                 std::string strText = "interface I0 { void m(); }\n";
                 for (std::size_t i = 1; i < n; ++i)
                     strText += "interface I" + std::to_string(i) + " : I" + std::to_string(i - 1) + " {}\n";
                 // C implements m, the one method the chain declares.
                 return strText + "class C : I" + std::to_string(n - 1) + " { void m() {} }\n";
             }, {65, 200}, Never, "", Nothing},
            {"interfaces named I derived in a row, each in a namespace", [](std::size_t n) {
                 std::string strText = "namespace n0 { interface I { void m(); } }\n";
                 for (std::size_t i = 1; i < n; ++i)
                     strText += "namespace n" + std::to_string(i) + " { interface I : n" + std::to_string(i - 1) +
                                "::I {} }\n";
                 return strText + "class C : n" + std::to_string(n - 1) + "::I { void m() {} }\n";
             }, {65, 100}, Never, "", Nothing},
            {"classes derived in a row from one of 300 methods", [](std::size_t n) {
                 // C0 has 300 methods, and each Ci derives from the one before, so every class
                 // inherits all 300.
                 std::string strText = "class C0 {\n";
                 for (std::size_t i = 0; i < 300; ++i)
                     strText += "  void m" + std::to_string(i) + "() {}\n";
                 strText += "}\n";
                 for (std::size_t i = 1; i <= n; ++i)
                     strText += "class C" + std::to_string(i) + " : C" + std::to_string(i - 1) + " {}\n";
                 return strText;
             }, {14, 41, 400}, Never, "", Nothing},
            {"classes derived from one of 100 fields", [](std::size_t n) {
                 // n classes, each deriving from B and so each taking its 100 fields.
                 std::string strText = "class B {\n";
                 for (std::size_t i = 0; i < 100; ++i)
                     strText += "  int f" + std::to_string(i) + ";\n";
                 strText += "}\n";
                 for (std::size_t i = 0; i < n; ++i)
                     strText += "class C" + std::to_string(i) + " : B {}\n";
                 return strText;
             }, {41, 300}, Never, "", Nothing},
            {"classes including a mixin of 8,000 characters", [](std::size_t n) { return Mixed(8000, n); },
             {9, 33}, Never, "", Nothing},
            {"classes including a mixin of 2,000 characters", [](std::size_t n) { return Mixed(2000, n); },
             {33, 100}, Never, "", Nothing},
            {"an operator chain from a global", [](std::size_t n) {
                 // A global initialised from another global through n operators.
                 return "int a = 1;\nint g = " + Chain(n) + ";\n";
             }, {65, 300}, Never, "", Nothing},
            {"an operator chain through a call and parentheses", [](std::size_t n) {
                 // The operators are split between the call's argument and the parenthesised part,
                 // plus the + between them: 65 gives 32, 32 and 1, and 300 gives 150, 149 and 1.
                 return "int a = 1;\nint f(int x) { return x; }\nvoid main() { int x = f(" + Chain(n / 2) +
                        ") + (" + Chain(n - n / 2 - 1) + "); }\n";
             }, {65, 300}, Never, "", Nothing},
            {"operator chains of 64, 16 KB, by their number", [](std::size_t n) {
                 // n globals, each a chain of 64 operators.
                 std::string strText = "int a = 1;\n";
                 for (std::size_t i = 0; i < n; ++i)
                     strText += "int g" + std::to_string(i) + " = " + Chain(64) + ";\n";
                 return strText;
             }, {62}, Never, "", Nothing},
            {"eight arguments, each a chain", [](std::size_t n) {
                 // f takes eight ints and each argument is a chain of n operators, 8n in one call.
                 return "int a = 1;\nint f(int, int, int, int, int, int, int, int) { return 0; }\nint g = f(" +
                        List(8, [n](std::size_t) { return Chain(n); }) + ");\n";
             }, {64, 200}, Never, "", Nothing},
            {"member functions' operator chains", [](std::size_t n) {
                 // The chain reads the member a from a method's body.
                 return "class K { int a; int f() { return " + Chain(n) + "; } }\n";
             }, {65, 300}, Never, "", Nothing},
            {"comparisons joined by ||", [](std::size_t n) {
                 // Comparisons from x == 1 up to x == n, joined by n − 1 "||".
                 std::string strText = "bool f(int x) { return x == 1";
                 for (std::size_t i = 2; i <= n; ++i)
                     strText += " || x == " + std::to_string(i);
                 return strText + "; }\n";
             }, {33, 1000}, Never, "", Nothing},
            {"a sum of constants", [](std::size_t n) {
                 // The constants 1 to n added with n − 1 operators: 66 gives 65.
                 std::string strText = "int g = 1";
                 for (std::size_t i = 2; i <= n; ++i)
                     strText += " + " + std::to_string(i);
                 return strText + ";\n";
             }, {66, 5000}, Never, "", Nothing},
            {"globals initialised each from the next", [](std::size_t n) {
                 // Each int global adds 64 "+ 1" to the next one.
                 return ForwardGlobals("int", n, Repeat(" + 1", 64), "1");
             }, {65, 150}, Never, "", Nothing},
            {"strings initialised each from the next", [](std::size_t n) {
                 // CString globals, each set from the next and the last from an empty string
                 // literal; Strings is registered for them.
                 return ForwardGlobals("CString", n, "", "\"\"");
             }, {64, 65, 150}, Never, "", Strings},
            {"globals declared together, each from the next", [](std::size_t n) {
                 // All in one declaration: each declarator is set from the next, ending in gn = 1.
                 return "int " + List(n, [](std::size_t i) {
                            return "g" + std::to_string(i) + " = g" + std::to_string(i + 1);
                        }) + ", g" + std::to_string(n) + " = 1;\n";
             }, {65, 150}, Never, "", Nothing},
            {"globals made with arguments, each from the next", [](std::size_t n) {
                 // Each CString global is constructed with the next as its argument.
                 std::string strText;
                 for (std::size_t i = 0; i < n; ++i)
                     strText += "CString g" + std::to_string(i) + "(g" + std::to_string(i + 1) + ");\n";
                 // The last one takes an empty string literal, ending the chain.
                 return strText + "CString g" + std::to_string(n) + " = \"\";\n";
             }, {65, 150}, Never, "", Strings},
            {"globals waiting for one that waits", [](std::size_t n) {
                 // w reads g, declared after it, and each h reads w and adds 53.
                 std::string strText = "int w = g;\nint g = 1;\n";
                 for (std::size_t i = 0; i < n; ++i)
                     strText += "int h" + std::to_string(i) + " = w" + Repeat(" + 1", 53) + ";\n";
                 return strText;
             }, {64, 500}, Never, "", Nothing},
            {"enum values set each from the next", [](std::size_t n) {
                 // Every enum value is set from the next plus one; the last is 1.
                 std::string strText = "enum E {\n";
                 for (std::size_t i = 0; i < n; ++i)
                     strText += "  e" + std::to_string(i) + " = e" + std::to_string(i + 1) + " + 1,\n";
                 return strText + "  e" + std::to_string(n) + " = 1\n}\n";
             }, {65, 150}, Never, "", Nothing},
            // Each exit of a function destroys the variables in scope.
            {"returns among CString variables", [](std::size_t n) { return Exits(n, "CString", "return"); },
             {65, 200}, Never, "", Strings},
            {"breaks among CString variables", [](std::size_t n) {
                 // A while loop around the variables gives each break a loop to leave.
                 return Exits(n, "CString", "break", "while (b) {\n", "}\n");
             }, {65, 200}, Never, "", Strings},
            {"functions of breaks among 64 variables, 16 KB, by their number", [](std::size_t n) {
                 // n functions from f0 up, each with 64 variables and 64 breaks.
                 std::string strText;
                 for (std::size_t i = 0; i < n; ++i)
                     strText += Exits(64, "CString", "break", "while (b) {\n", "}\n", "f" + std::to_string(i));
                 return strText;
             }, {9}, Never, "", Strings},
            {"continues among CString variables declared together", [](std::size_t n) {
                 // The n variables are declared together in the for loop's initialiser, so each
                 // continue leaves with all of them in scope.
                 return "void f(bool b) {\n  for (CString " +
                        List(n, [](std::size_t i) { return "s" + std::to_string(i); }) + "; b; ) {\n" +
                        Repeat("    if (b) continue;\n", n) + "  }\n}\n";
             }, {65, 200}, Never, "", Strings},
            {"returns among handles", [](std::size_t n) { return "class K {}\n" + Exits(n, "K@", "return"); },
             {65, 200}, Never, "", Nothing},
            {"returns among int variables", [](std::size_t n) { return Exits(n, "int", "return"); }, {800}, Never,
             "", Nothing},
        };
        // Expands each shape into one row per count, named by the shape's name and the count.
        for (const CShape& shape : shapes)
        {
            for (std::size_t n : shape.m_vecCounts)
            {
                const std::string strName = std::string(shape.m_szName) + " " + std::to_string(n);
                // Only shapes that name a check have a bound below Never. Parentheses at 255, 256
                // and 4000 give one Builds row and two rows refused by NestingDepth.
                if (n >= shape.m_uRefusedFrom)
                    rows.push_back(CRow{strName, shape.m_pMake(n), EExpect::Refused, shape.m_szCheck,
                                        shape.m_uRegister});
                else if (*shape.m_szLibraryError)
                    rows.push_back(CRow{strName, shape.m_pMake(n), EExpect::LibraryError, shape.m_szLibraryError,
                                        shape.m_uRegister});
                else
                    rows.push_back(CRow{strName, shape.m_pMake(n), EExpect::Builds, "", shape.m_uRegister});
            }
        }
        // Deepest(0) puts every counted limit exactly at its value in one statement, and the row
        // must build.
        rows.push_back(CRow{"every depth limit reached in one statement", Deepest(0), EExpect::Builds});
        // With every limit passed by one, the row names StatementDepth, so that check must be the
        // one that reports.
        rows.push_back(CRow{"every depth limit passed by one in one statement", Deepest(1), EExpect::Refused,
                            "StatementDepth"});
        // 25 default values of ten levels each, the last one's of six.
        rows.push_back(CRow{"every depth limit reached in one statement, its value compiling default values "
                            "at their limit",
                            DefaultChain(25, 9, 6) + Deepest(0, "f0()"), EExpect::Builds});
        // One more call of g around the last default than in the row before it. f0() is the value
        // inside Deepest, so the default chain is tested together with every other limit.
        rows.push_back(CRow{"every depth limit reached in one statement, its value compiling default values "
                            "one past their limit",
                            DefaultChain(25, 9, 7) + Deepest(0, "f0()"), EExpect::Refused,
                            "DefaultDepth"});

        // A name of every kind: a type's name must be shorter than 100
        // characters, any other compiles however long.
        struct CKind
        {
            // Goes into the row's name after "name of a ".
            const char* m_szKind;
            // Makes the script from a name of n "n"s, which it declares and, for most kinds, uses.
            std::string (*m_pMake)(const std::string&);
            // Types are tried at 99, 100 and 1100 and refused from TypeNameLength; other names are
            // tried at 999, 5000 and 50000 and never refused.
            bool m_bType;
            // Empty for every kind but the unknown name, which no declaration matches.
            const char* m_szLibraryError;
        };
        const CKind kinds[] = {
            {"class", [](const std::string& s) { return "class " + s + " {}\nvoid main() { " + s + " x; }\n"; }, true,
             ""},
            {"enum", [](const std::string& s) { return "enum " + s + " { A }\n"; }, true, ""},
            {"interface", [](const std::string& s) { return "interface " + s + " {}\nvoid f(" + s + "@ x) {}\n"; },
             true, ""},
            {"funcdef", [](const std::string& s) { return "funcdef void " + s + "();\nclass C { " + s + "@ m; }\n"; },
             true, ""},
            {"function", [](const std::string& s) { return "void " + s + "() {}\nvoid main() { " + s + "(); }\n"; },
             false, ""},
            {"method", [](const std::string& s) { return "class C { void " + s + "() {} }\n"; }, false, ""},
            {"property", [](const std::string& s) { return "class C { int " + s + "; }\n"; }, false, ""},
            {"global", [](const std::string& s) { return "int " + s + " = 1;\nvoid main() { " + s + " += 1; }\n"; },
             false, ""},
            {"variable", [](const std::string& s) {
                 // The same name declared again in an inner block, hiding the outer one.
                 return "void main() { int " + s + " = 1; { int " + s + " = 2; } }\n";
             }, false, ""},
            {"namespace", [](const std::string& s) {
                 // A variable in a namespace of that name, assigned through the qualified name.
                 return "namespace " + s + " { int v; }\nvoid main() { " + s + "::v = 1; }\n";
             }, false, ""},
            {"parameter", [](const std::string& s) { return "void f(int " + s + ") { " + s + " = 1; }\n"; }, false,
             ""},
            {"enum value", [](const std::string& s) { return "enum E { " + s + " }\nint x = E::" + s + ";\n"; },
             false, ""},
            {"unknown name", [](const std::string& s) { return "void main() { int x = " + s + "; }\n"; }, false,
             "No matching symbol 'nnnnnnnnnnnnnnnn"},
        };
        for (const CKind& kind : kinds)
        {
            for (std::size_t n : kind.m_bType ? std::vector<std::size_t>{99, 100, 1100}
                                               : std::vector<std::size_t>{999, 5000, 50000})
            {
                const std::string strName = std::string("name of a ") + kind.m_szKind + " " + std::to_string(n);
                // The name is n copies of "n", so at every count tried, the unknown name's message
                // starts with the sixteen "n"s its library error names.
                const std::string strText = kind.m_pMake(std::string(n, 'n'));
                // A type's name at or past the limit is refused; any other kind builds or ends in
                // its named library error.
                if (kind.m_bType && n >= Check::TypeNameLength)
                    rows.push_back(CRow{strName, strText, EExpect::Refused, "TypeNameLength"});
                else if (*kind.m_szLibraryError)
                    rows.push_back(CRow{strName, strText, EExpect::LibraryError, kind.m_szLibraryError});
                else
                    rows.push_back(CRow{strName, strText, EExpect::Builds});
            }
        }

        // A function used as a value becomes a type of its name: handles of
        // it in calls, compared, assigned, in namespaces.
        struct CHandleUse
        {
            // Completes the row's name after the function's size.
            const char* m_szUse;
            std::string (*m_pMake)(const std::string&);
            // Calls, and members, are not values.
            bool m_bValue;
            // Empty means the row must build.
            const char* m_szLibraryError;
        };
        const CHandleUse uses[] = {
            {"in a call matching nothing, once", [](const std::string& g) {
                 // H takes nothing and g takes an int8, so passing @g matches nothing, and the
                 // handle's type, which takes g's name, appears in the library's message.
                 return "void H() {}\nvoid " + g + "(int8 a) {}\nvoid M() { H(@" + g + "); }\n";
             }, true, "No matching signatures to 'H("},
            {"in a call matching nothing, four times", [](const std::string& g) {
                 // Four copies of @g in the same call that matches nothing.
                 return "void H() {}\nvoid " + g + "(int8 a) {}\nvoid M() { H(" +
                        List(4, [&g](std::size_t) { return "@" + g; }) + "); }\n";
             }, true, "No matching signatures to 'H("},
            {"in a call matching nothing, eight times", [](const std::string& g) {
                 return "void H() {}\nvoid " + g + "(int8 a) {}\nvoid M() { H(" +
                        List(8, [&g](std::size_t) { return "@" + g; }) + "); }\n";
             }, true, "No matching signatures to 'H("},
            {"in a call that matches", [](const std::string& g) {
                 // K takes an F@ and g has F's signature, so the handle matches and the row builds
                 // below the limit.
                 return "funcdef void F();\nvoid K(F@ f) {}\nvoid " + g + "() {}\nvoid M() { K(@" + g + "); }\n";
             }, true, ""},
            {"without its @ in a call matching nothing", [](const std::string& g) {
                 // Without @, g is still taken as a value, so from the limit on these rows expect
                 // the same refusal as those with @.
                 return "void H() {}\nvoid " + g + "() {}\nvoid M() { H(" + g + ", " + g + "); }\n";
             }, true, "No matching signatures to 'H("},
            {"compared in a global's initialiser", [](const std::string& g) {
                 // Two handles compared in the initialiser of a global.
                 return "void " + g + "() {}\nbool t = @" + g + " == @" + g + ";\n";
             }, true, ""},
            {"compared with null in a function", [](const std::string& g) {
                 return "void " + g + "() {}\nvoid M() { if (@" + g + " is null) {} }\n";
             }, true, ""},
            {"added to", [](const std::string& g) { return "void " + g + "() {}\nint x = " + g + " + 1;\n"; }, true,
             "No conversion from '"},
            {"assigned", [](const std::string& g) {
                 // Assigned to a handle of F inside a function.
                 return "funcdef void F();\nvoid " + g + "() {}\nvoid M() { F@ h; @h = @" + g + "; }\n";
             }, true, ""},
            {"compared in a namespace", [](const std::string& g) {
                 // The function lives in namespace N and is compared through its qualified name.
                 return "namespace N { void " + g + "() {} }\nvoid M() { bool t = @N::" + g + " == @N::" + g +
                        "; }\n";
             }, true, ""},
            {"called in a namespace with an argument too many", [](const std::string& g) {
                 // A call, not a value, so m_bValue is false and only the library's error ends the
                 // row, even at 999 characters.
                 return "namespace N { void " + g + "() {} }\nvoid M() { N::" + g + "(); N::" + g + "(1); }\n";
             }, false, "No matching signatures to 'N::"},
            {"a method made a delegate", [](const std::string& g) {
                 // c's method wrapped as an F delegate; as a member, it is not counted as a value.
                 return "funcdef void F();\nclass C { void " + g + "() {} }\nvoid M() { C c; F@ d = F(c." + g +
                        "); bool b = d is null; }\n";
             }, false, ""},
            {"a global property's accessor", [](const std::string& g) {
                 // Drops four characters so that "get_" plus the property's name makes n. With n
                 // at 100, the property has 96 "g"s and its accessor's name is 100 long.
                 const std::string strProperty = g.substr(4);
                 return "int " + strProperty + " { get { return 1; } }\nvoid M() { bool b = @get_" + strProperty +
                        " is null; }\n";
             }, true, ""},
        };
        for (const CHandleUse& use : uses)
        {
            // 99 and 100 straddle the type-name limit the name rows use; 255 and 999 go further
            // past it.
            for (std::size_t n : {99, 100, 255, 999})
            {
                const std::string strName = "a function of " + std::to_string(n) + " characters " + use.m_szUse;
                const std::string strText = use.m_pMake(std::string(n, 'g'));
                // Only uses that make a value of the function turn its name into a type, so only
                // those are refused from TypeNameLength.
                if (use.m_bValue && n >= Check::TypeNameLength)
                    rows.push_back(CRow{strName, strText, EExpect::Refused, "TypeNameLength"});
                else if (*use.m_szLibraryError)
                    rows.push_back(CRow{strName, strText, EExpect::LibraryError, use.m_szLibraryError});
                else
                    rows.push_back(CRow{strName, strText, EExpect::Builds});
            }
        }
        // The declaration lives in the second file, so the call in the first must find it across
        // files. A call is not a value, so 999 characters build.
        rows.push_back(CRow{"a function of 999 characters, called before it is declared, in another file",
                            "void main() { " + std::string(999, 'g') + "(); }\n", EExpect::Builds, "", Nothing,
                            "void " + std::string(999, 'g') + "() {}\n"});
        // The function is taken as a value in the first file but declared in the second, and the
        // row expects the limit to apply across the two files.
        rows.push_back(CRow{"a function of 100 characters taken as a value in another file",
                            "void main() { bool b = @" + std::string(100, 'g') + " is null; }\n", EExpect::Refused,
                            "TypeNameLength", Nothing, "void " + std::string(100, 'g') + "() {}\n"});

        // An anonymous function that is not a value on its own.
        const std::string strLambda = "function() {}";
        // Each statement with whether it builds. Those that give the function F's type through a
        // declaration, an assignment, a parameter, a cast or an array element build; the others
        // are refused by AnonymousFunction.
        const std::pair<std::string, bool> lambdas[] = {
            {"bool b = " + strLambda + " is null;", false},
            {"bool b = null !is " + strLambda + ";", false},
            {"F@ f = true ? " + strLambda + " : null;", false},
            {"bool b = (" + strLambda + ") is null;", false},
            {"F@ f = " + strLambda + ";", true},
            {"F@ f; @f = " + strLambda + ";", true},
            {"G(" + strLambda + ", " + strLambda + ");", true},
            {"F@ f = cast<F>(" + strLambda + ");", true},
            {"array<F@> a = {" + strLambda + ", " + strLambda + "};", true},
        };
        // Every script also returns an anonymous function from R as F@, which builds, so a refused
        // row is refused only for the statement in main. Arrays is registered for the array row.
        for (const auto& [strStatement, bBuilds] : lambdas)
            rows.push_back(CRow{"an anonymous function: " + strStatement,
                                "funcdef void F();\nvoid G(F@ f, F@ g = null) {}\nF@ R() { return " + strLambda +
                                    "; }\nvoid main() { " + strStatement + " }\n",
                                bBuilds ? EExpect::Builds : EExpect::Refused, bBuilds ? "" : "AnonymousFunction",
                                Arrays});

        // What does not count against a build.
        rows.push_back(CRow{"a call of eight arguments beside a 99-character class",
                            "class " + T99 + " {}\nvoid f(int a, int b, int c, int d, int e, int f, int g, int h) {}\n"
                            "void main() { f(1, 2, 3, 4, 5, 6, 7, 8); }\n",
                            EExpect::Builds});
        // 950 characters is a method name, and only type names are limited.
        rows.push_back(CRow{"a 99-character class with a method of 950",
                            "class " + T99 + " { void " + std::string(950, 'm') + "() {} }\n", EExpect::Builds});
        // Nine handles of the long class in one method's parameters.
        rows.push_back(CRow{"nine handles of a 99-character class",
                            "class " + T99 + " { void m(" + List(9, [](std::size_t) { return T99 + "@"; }) + ") {} }\n",
                            EExpect::Builds});
        // Default values that call: the library compiles each into every
        // call that leaves its parameter out, and the calls in it the same
        // way. One that reaches its own default value again recurses until
        // the stack overflows; main leaves it out. The library resolves
        // names in a default value from its function's namespace (a
        // constructor's from the global one), opCall and opIndex by the
        // object's class; a call that gives every argument compiles none.
        struct CDefaultCalls
        {
            // Completes the row's name after "a default value that calls ".
            const char* m_szWhat;
            // A whole script, whose main leaves out the default values it tests.
            const char* m_szText;
            // When true, the row is refused by DefaultCalls in defaultCalls or by
            // DefaultMemberCall in memberCalls; when false, it must build.
            bool m_bRefused;
        };
        const CDefaultCalls defaultCalls[] = {
            {"a function without default values", "int g() { return 1; }\nint f(int a = g()) { return a; }\n"
             "void main() { f(); }\n", false},
            {"its own function", "int f(int a = f()) { return a; }\nvoid main() { f(); }\n", true},
            {"each other", "int f(int a = g()) { return a; }\nint g(int a = f()) { return a; }\n"
             "void main() { f(); }\n", true},
            {"its own function with every argument", "int f(int a = f(1)) { return a; }\nvoid main() { f(); }\n",
             false},
            {"its own function, leaving out another parameter",
             "int f(int a = f(1), int b = 2) { return a; }\nvoid main() { f(); }\n", false},
            {"its own function, leaving out its parameter",
             "int f(int a = 1, int b = f(1)) { return a; }\nvoid main() { f(); }\n", true},
            {"its own function, naming its parameter",
             "int f(int a = 1, int b = f(b: 1)) { return a; }\nvoid main() { f(); }\n", false},
            {"its own function, naming another parameter",
             "int f(int a = f(b: 1), int b = 2) { return a; }\nvoid main() { f(); }\n", true},
            {"a function whose default values reach other functions",
             "int h() { return 1; }\nint g(int b = h()) { return b; }\nint f(int a = g()) { return a; }\n"
             "void main() { f(); }\n", false},
            {"a namespace's function without default values, another's with",
             "namespace A { int G(int a = f()) { return a; } }\nnamespace B { int G() { return 1; } }\n"
             "int f(int a = B::G()) { return a; }\nvoid main() { f(); A::G(); }\n", false},
            {"a function of its namespace hiding a global one",
             "int g(int x = A::f()) { return x; }\nnamespace A {\n  int g() { return 2; }\n"
             "  int f(int a = g()) { return a; }\n}\nvoid main() { A::f(); }\n", false},
            {"a function of its namespace",
             "namespace A {\n  int g(int b = f()) { return b; }\n  int f(int a = g()) { return a; }\n}\n"
             "void main() { A::f(); }\n", true},
            {"a function of a namespace inside its own",
             "namespace A {\n  namespace B { int g(int x = A::f()) { return x; } }\n"
             "  int f(int a = B::g()) { return a; }\n}\nvoid main() { A::f(); }\n", true},
            {"a global function past one of its namespace",
             "int g(int x = A::f()) { return x; }\nnamespace A {\n  int g() { return 2; }\n"
             "  int f(int a = ::g()) { return a; }\n}\nvoid main() { A::f(); }\n", true},
            {"a constructor whose default value calls a global function",
             "int g(int z = A::h()) { return z; }\nnamespace A {\n  int g() { return 2; }\n"
             "  class K { int v; K(int a = g()) {} }\n  int h(int y = K().v) { return y; }\n}\n"
             "void main() { A::h(); }\n", true},
            {"a constructor of its class, as a declaration does",
             "class K { int v; K(int a = K().v) {} }\nvoid main() { K k; }\n", true},
            {"a global object's opCall",
             "class K { int opCall(int a, int b = k(1)) { return a; } }\nK k;\nvoid main() { int x = k(0); }\n",
             true},
            {"a global object's opIndex",
             "class K { int opIndex(int a, int b = k[1]) { return a; } }\nK k;\nvoid main() { int x = k[0]; }\n",
             true},
            {"the opCall of an object of another class",
             "class J { int opCall(int a, int b = f()) { return a; } }\nclass K { int opCall(int a) { return a; } }\n"
             "K k;\nJ j;\nint f(int a = k(1)) { return a; }\nvoid main() { f(); j(1); }\n", false},
            {"the opCall of a global declared after another's initialiser",
             "class K { int opCall(int a = k2()) { return a; } }\nK k1 = K(), k2;\nvoid main() { k2(); }\n", true},
            {"the opCall of an auto global",
             "class K { int opCall(int a = k()) { return a; } }\nauto k = K();\nvoid main() { k(); }\n", true},
            {"the opCall of a property's value",
             "class K { int opCall(int a = p()) { return a; } }\nK p { get { return K(); } }\nvoid main() { p(); }\n",
             true},
            {"the opCall of a returned object",
             "class K { int opCall(int a, int b = r()(1)) { return a; } }\nK@ r() { return null; }\n"
             "void main() { r()(0); }\n", true},
            {"the opIndex of a member",
             "class H { int opIndex(int a, int b = g.h[1]) { return a; } }\nclass K { H h; }\nK g;\n"
             "void main() { g.h[0]; }\n", true},
            {"a method of a global handle",
             "class K { int m(int a = h.m()) { return a; } }\nK@ h;\nvoid main() { h.m(); }\n", true},
            {"an interface's method",
             "interface I { int m(int a = g.m()); }\nclass K : I { int m(int a) { return a; } }\nI@ g;\n"
             "void main() { g.m(); }\n", true},
            {"an inherited method", "class B { int m(int a = g.m()) { return a; } }\nclass D : B {}\nD@ g;\n"
             "void main() { g.m(); }\n", true},
            {"a method a derived class overrides, of a base handle",
             "class B { int m(int a = 1) { return a; } }\nclass D : B { int m(int a = g.m()) override { return a; } }\n"
             "B@ g;\nvoid main() { g.m(); D d; d.m(); }\n", false},
            {"a mixin's method", "mixin class M { int m(int a = g.m()) { return a; } }\nclass K : M {}\nK@ g;\n"
             "void main() { g.m(); }\n", true},
            {"a method of a member", "class H { int m(int a = g.h.m()) { return a; } }\nclass K { H h; }\nK g;\n"
             "void main() { g.h.m(); }\n", true},
            {"a method of a returned handle",
             "class K { int m(int a = r().m()) { return a; } }\nK@ r() { return null; }\nvoid main() { r().m(); }\n",
             true},
        };
        // A member variable called in a default value, an object with an
        // opCall or a function handle, makes the library fail an assertion.
        const CDefaultCalls memberCalls[] = {
            {"the opCall of a member", "class H { int opCall(int a) { return a; } }\nclass K { H h; }\nK g;\n"
             "int f(int a = g.h(1)) { return a; }\nvoid main() { f(); }\n", true},
            {"a function handle of a member of a returned object",
             "funcdef int F();\nclass K { F@ h; }\nK@ r() { return null; }\nint f(int a = r().h()) { return a; }\n"
             "void main() { f(); }\n", true},
            {"a method of a global named as another class's member variable",
             "class K { int n() { return 1; } }\nclass J { int n; }\nK k;\nint f(int a = k.n()) { return a; }\n"
             "void main() { f(); }\n", false},
            {"a method named as another class's member variable",
             "class K { int n() { return 1; } }\nclass J { int n; }\nK@ r() { return K(); }\n"
             "int f(int a = r().n()) { return a; }\nvoid main() { f(); }\n", false},
        };
        // A property with accessors declared "property" is a variable of its
        // value's type: a default value that reads it and calls its value's
        // opCall, opIndex or method back into itself recurses until the
        // stack overflows; a class's property called as a method fails the
        // library's assertion, recursing or not. A member called where the
        // check cannot tell which class holds it is refused when any class
        // holds a function handle or an object with an opCall of that name:
        // the library fails the same assertion (the method Show of another
        // class does not save it).
        const std::string strGet = "HmK g_hmK;\nHmK@ get_gp() property { return g_hmK; }\n";
        // The global HmJ object's property p, read through an accessor that returns the global
        // HmK.
        const std::string strClassGet = "HmK g_hmK;\nclass HmJ { HmK@ get_p() property { return g_hmK; } }\nHmJ g_hmJ;\n";
        // HmK's opCall has a default that calls HmF, so any default of HmF that reaches this
        // opCall leads back to HmF.
        const std::string strCallBack = "class HmK { int opCall(int a, int b = HmF()) { return a; } }\n";
        // Ends HmF's declaration; main calls HmF without arguments, which compiles its default.
        const std::string strEnd = " { return a; }\nvoid main() { HmF(); }\n";
        // HmO has a method Show, and HmF's default calls Show on the HmK that HmGet returns. Each
        // row gives HmK a member named Show that is not a method.
        const std::string strReturned = "class HmO { int Show(int a) { return a; } }\nHmK@ HmGet() { return HmK(); }\n"
                                        "int HmF(int a = HmGet().Show(1))" + strEnd;
        // A function definition declared inside class HmA, named HmA::FD from outside the class.
        const std::string strClassFD = "class HmA { funcdef int FD(int); }\n";
        // A class with a method h, so h names a method somewhere while HmK's h is a handle.
        const std::string strOther = "class HmOther { int h(int x) { return x; } }\n";
        const std::string strGetK = "HmK@ HmGet() { return HmK(); }\n";
        // HmF's default calls h on the HmK that HmGet returns.
        const std::string strCallH = "int HmF(int a = HmGet().h(1))" + strEnd;
        // The rows get their name prefix when added; those that register Callables or Methods give
        // the script the application's types.
        const CRow accessorCalls[] = {
            {"a global property's value's opCall", strCallBack + strGet + "int HmF(int a = gp(1))" + strEnd,
             EExpect::Refused, "DefaultCalls"},
            {"a global property's value's opIndex",
             "class HmK { int opIndex(int a, int b = HmF()) { return a; } }\n" + strGet + "int HmF(int a = gp[1])" +
                 strEnd, EExpect::Refused, "DefaultCalls"},
            {"a global property's value's method",
             "class HmK { int F(int a, int b = HmF()) { return a; } }\n" + strGet + "int HmF(int a = gp.F(1))" +
                 strEnd, EExpect::Refused, "DefaultCalls"},
            {"a namespace's property's value's opCall",
             strCallBack + "HmK g_hmK;\nnamespace HmN { HmK@ get_gp() property { return g_hmK; } }\nint HmF(int a = HmN::gp(1))" + strEnd,
             EExpect::Refused, "DefaultCalls"},
            {"a class's property's value's opIndex",
             "class HmK { int opIndex(int a, int b = HmF()) { return a; } }\n" + strClassGet +
                 "int HmF(int a = g_hmJ.p[1])" + strEnd,
             EExpect::Refused, "DefaultCalls"},
            {"a class's property called, its value's opCall recursing",
             strCallBack + strClassGet + "int HmF(int a = g_hmJ.p(1))" + strEnd, EExpect::Refused, "DefaultCalls"},
            {"a class's property called",
             "class HmK { int opCall(int a) { return a; } }\nHmK g_hmK;\n"
             "class HmJ { HmK@ get_p() const property { return g_hmK; } void set_p(HmK@ k) property {} }\n"
             "HmJ g_hmJ;\nint HmF(int a = g_hmJ.p(1))" + strEnd,
             EExpect::Refused, "DefaultMemberCall"},
            {"a global property with accessors in braces, its value's opCall",
             strCallBack + "HmK g_hmK;\nHmK@ gp { get { return g_hmK; } }\nint HmF(int a = gp(1))" + strEnd,
             EExpect::Refused, "DefaultCalls"},
            {"a returned object's function handle where another class has a method of its name",
             "funcdef int HmFD(int);\nclass HmK { HmFD@ Show; }\n" + strReturned, EExpect::Refused,
             "DefaultMemberCall"},
            {"a returned object's member with an opCall where another class has a method of its name",
             "class HmC { int opCall(int a) { return a; } }\nclass HmK { HmC Show; }\n" + strReturned,
             EExpect::Refused, "DefaultMemberCall"},
            {"a returned object's member with an inherited opCall where another class has a method of its name",
             "class HmB { int opCall(int a) { return a; } }\nclass HmC : HmB {}\nclass HmK { HmC@ Show; }\n" +
                 strReturned, EExpect::Refused, "DefaultMemberCall"},
            {"a returned object's handle of the application's function definition",
             "class HmK { AF@ Show; }\n" + strReturned, EExpect::Refused, "DefaultMemberCall", Callables},
            {"a returned object's member of the application's type with an opCall",
             "class HmK { AC Show; }\n" + strReturned, EExpect::Refused, "DefaultMemberCall", Callables},
            // A name the check cannot resolve counts every method of that
            // name (the library does not see them from a default value).
            {"a method by its bare name", "class K { int h(int a = h()) { return a; } }\nK k;\n"
             "void main() { k.h(); }\n", EExpect::Refused, "DefaultCalls"},
            {"a method of a member by its bare name",
             "class K { K@ k; int h(int a = k.h()) { return a; } }\nK g;\nvoid main() { g.h(); }\n",
             EExpect::Refused, "DefaultCalls"},
            // Nothing recursing, the library builds these.
            {"properties' values' opCall, opIndex and methods",
             "class HmK { int opCall(int a, int b = 2) { return a; } int opIndex(int a, int b = 2) { return a; }\n"
             "  int F(int a, int b = 2) { return a; } }\n" + strGet + "void set_gp(HmK@ k) property {}\n"
             "namespace HmN { HmK@ get_gp() property { return g_hmK; } }\n"
             "class HmJ { HmK@ get_p() property { return g_hmK; } }\nHmJ g_hmJ;\n"
             "int HmA(int a = gp(1)) { return a; }\nint HmB(int a = gp[1]) { return a; }\n"
             "int HmC(int a = gp.F(1)) { return a; }\nint HmD(int a = HmN::gp(1)) { return a; }\n"
             "int HmE(int a = g_hmJ.p[1]) { return a; }\n"
             "void main() { HmA(); HmB(); HmC(); HmD(); HmE(); gp = g_hmK; }\n", EExpect::Builds},
            {"a global's method named as another class's function handle",
             "funcdef int HmFD(int);\nclass HmK { HmFD@ Show; }\nclass HmO { int Show(int a) { return a; } }\n"
             "HmO g_hmO;\nint HmF(int a = g_hmO.Show(1))" + strEnd, EExpect::Builds},
            // A function definition declared in a class is named through the
            // class, or bare inside the class and those derived from it. A
            // member of its type called where the check cannot tell the class
            // fails the same assertion, whatever namespaces the class stands
            // in, through an accessor and in a method's default value alike.
            {"a returned object's handle of another class's function definition",
             strClassFD + "class HmK { HmA::FD@ h; }\n" + strOther + strGetK + strCallH, EExpect::Refused,
             "DefaultMemberCall"},
            {"a returned object's accessor of another class's function definition",
             strClassFD + "class HmK { HmA::FD@ get_h() property { return null; } }\n" + strOther + strGetK +
                 strCallH, EExpect::Refused, "DefaultMemberCall"},
            {"a returned object's handle of its own class's function definition",
             "class HmK { funcdef int FD(int); HmK::FD@ h; }\n" + strOther + strGetK + strCallH, EExpect::Refused,
             "DefaultMemberCall"},
            {"a returned object's handle of its own class's function definition, named bare",
             "class HmK { funcdef int FD(int); FD@ h; }\n" + strOther + strGetK + strCallH, EExpect::Refused,
             "DefaultMemberCall"},
            {"a returned object's handle of its base class's function definition, named bare",
             "class HmB { funcdef int FD(int); }\nclass HmK : HmB { FD@ h; }\n" + strOther + strGetK + strCallH,
             EExpect::Refused, "DefaultMemberCall"},
            {"a global's member's handle of a namespace's class's function definition",
             "namespace HmN { class HmA { funcdef int FD(int); } }\nclass HmK { HmN::HmA::FD@ h; }\n"
             "class HmG { HmK k; }\nHmG g;\n" + strOther + "int HmF(int a = g.k.h(1))" + strEnd,
             EExpect::Refused, "DefaultMemberCall"},
            {"a returned object's handle of a class's function definition found from a namespace inside the class's",
             "namespace HmN {\n  class HmA { funcdef int FD(int); }\n"
             "  namespace HmM { class HmK { HmA::FD@ h; } }\n}\n" +
                 strOther + "HmN::HmM::HmK@ HmGet() { return HmN::HmM::HmK(); }\n" + strCallH,
             EExpect::Refused, "DefaultMemberCall"},
            {"a returned object's handle of another class's function definition, from a method",
             strClassFD + "class HmK { HmA::FD@ h; }\n" + strOther + strGetK +
                 "class HmM { int F(int a = HmGet().h(1)) { return a; } }\nvoid main() { HmM m; m.F(); }\n",
             EExpect::Refused, "DefaultMemberCall"},
            {"a returned object's handle of another class's function definition named as the application's method",
             strClassFD + "class HmK { HmA::FD@ Show; }\n" + strGetK + "int HmF(int a = HmGet().Show(1))" + strEnd,
             EExpect::Refused, "DefaultMemberCall", Methods},
            // Nothing reaching back from a default value, the library builds
            // these.
            {"a global's method named as a handle of a class's function definition, which a body calls",
             strClassFD + "class HmK { HmA::FD@ h; }\n" + strOther +
                 "HmOther g_hmO;\nint HmF(int a = g_hmO.h(1)) { return a; }\nvoid main() { HmF(); HmK k; k.h(1); }\n",
             EExpect::Builds},
            {"a method named as a member whose class is named as another class's function definition",
             strClassFD + "class FD { int x; }\nclass HmK { FD@ Show; }\n"
             "class HmO { int Show(int a) { return a; } }\nHmO@ HmGetO() { return HmO(); }\n"
             "int HmF(int a = HmGetO().Show(1))" + strEnd, EExpect::Builds},
        };
        // Adds each row with its name prefixed, keeping its own expectation, check and
        // registration.
        for (const CRow& row : accessorCalls)
            rows.push_back(CRow{"a default value that calls " + row.m_strName, row.m_strText, row.m_eExpect,
                                row.m_strWhat, row.m_uRegister});
        // Refused rows from this table expect DefaultMemberCall.
        for (const CDefaultCalls& calls : memberCalls)
            rows.push_back(CRow{std::string("a default value that calls ") + calls.m_szWhat, calls.m_szText,
                                calls.m_bRefused ? EExpect::Refused : EExpect::Builds,
                                calls.m_bRefused ? "DefaultMemberCall" : ""});
        // Refused rows from this table expect DefaultCalls.
        for (const CDefaultCalls& calls : defaultCalls)
            rows.push_back(CRow{std::string("a default value that calls ") + calls.m_szWhat, calls.m_szText,
                                calls.m_bRefused ? EExpect::Refused : EExpect::Builds,
                                calls.m_bRefused ? "DefaultCalls" : ""});
        // f's default calls g in the second file, and g's default calls f, so the recursion
        // crosses files; the check is expected to refuse it.
        rows.push_back(CRow{"two default values that call each other from two files",
                            "int f(int a = g()) { return a; }\nvoid main() { f(); }\n", EExpect::Refused,
                            "DefaultCalls", Nothing, "int g(int b = f()) { return b; }\n"});
        // Globals waiting in two files.
        rows.push_back(CRow{"globals initialised from the next, 65 in each of two files",
                            ForwardGlobals("int", 65, "", "1", "a"), EExpect::Builds, "", Nothing,
                            ForwardGlobals("int", 65, "", "1", "b")});
        return rows;
    }

    // What Finish learned of one child. The test keeps one per row by index, and Judge reads it.
    struct COutcome
    {
        // False only when Finish killed the child after two minutes.
        bool m_bEnded = false;
        // The raw status from wait4, read through the W macros in Judge.
        int m_iStatus = 0;
        // The child's user plus system processor time, from wait4's rusage.
        double m_dSeconds = 0;
        // Everything the child wrote to the pipe: "built", or four lines starting with "refused".
        std::string m_strResult;
    };

    // A value type made from a list of its own kind.
    struct CNestedList
    {
        // Never read by a script; CallNestedList adds its argument to it.
        int m_iValue;
    };

    // Registered as the list constructor for "L", with the object's memory first. It ignores the
    // list and sets the value to 0.
    void ConstructNestedList(void* _pMemory, void*)
    {
        // Placement new builds the object in the memory the library provides.
        new (_pMemory) CNestedList{0};
    }

    // Bound both as AM's Show and as AC's opCall, with the object first.
    int CallNestedList(CNestedList* _pList, int _iArgument)
    {
        return _pList->m_iValue + _iArgument;
    }

    // Each row runs in a child forked from this fixture, so the child's registrations and
    // compilation never reach the parent or the next row.
    class ScriptSourceCheckTest : public ::Test::CScriptFixture
    {
    protected:
        // Compiles the row in a child under the processor-time ceiling; what
        // the child wrote back: "built", or "refused", the exception's
        // expression, its first detail and its first error, one a line.
        pid_t Start(const CRow& _row, std::size_t _uIndex, int& _iRead)
        {
            int pipeEnds[2];
            // Returns -1 without forking when no pipe can be made; the test's ASSERT_GT fails on
            // it.
            if (pipe(pipeEnds) != 0)
                return -1;
            const pid_t pid = fork();
            // Runs in the parent, and also when fork fails with -1. Closing the write end lets a
            // read reach end of file once the child exits, and keeps children forked later from
            // inheriting it.
            if (pid != 0)
            {
                close(pipeEnds[1]);
                _iRead = pipeEnds[0];
                return pid;
            }
            // The child from here on; it only writes.
            close(pipeEnds[0]);
            // RLIMIT_CPU sends SIGXCPU at the soft limit of Ceiling seconds, and that signal's
            // default action ends the process; the hard limit five seconds later kills it
            // outright.
            const rlimit ceiling{Ceiling, Ceiling + 5};
            setrlimit(RLIMIT_CPU, &ceiling);
            // Registrations come before any source is added, into the engine the child inherited.
            if (_row.m_uRegister & Arrays)
                AngelScript::RegisterScriptArray(Engine(), true);
            if (_row.m_uRegister & Strings)
                Scripting::RegisterStringType(&Compiler());
            if (_row.m_uRegister & Lists)
            {
                // A plain value of CNestedList's size that a script can build from a list.
                Engine()->RegisterObjectType("L", sizeof(CNestedList), AngelScript::asOBJ_VALUE |
                                                                          AngelScript::asOBJ_POD |
                                                                          AngelScript::asOBJ_APP_PRIMITIVE);
                // "repeat L" lets each element be another L list, so braces nest as deep as the
                // text, and each level is built through ConstructNestedList.
                Engine()->RegisterObjectBehaviour("L", AngelScript::asBEHAVE_LIST_CONSTRUCT,
                                                  "void f(int&in) {repeat L}",
                                                  AngelScript::asFunctionPtr(&ConstructNestedList),
                                                  AngelScript::asCALL_CDECL_OBJFIRST);
            }
            if (_row.m_uRegister & Methods)
            {
                // AM, for Methods rows: a value type with one method, Show.
                Engine()->RegisterObjectType("AM", sizeof(CNestedList), AngelScript::asOBJ_VALUE |
                                                                           AngelScript::asOBJ_POD |
                                                                           AngelScript::asOBJ_APP_PRIMITIVE);
                Engine()->RegisterObjectMethod("AM", "int Show(int)", AngelScript::asFunctionPtr(&CallNestedList),
                                               AngelScript::asCALL_CDECL_OBJFIRST);
            }
            if (_row.m_uRegister & Callables)
            {
                // The application's function definition AF, so a script can hold AF@ handles.
                Engine()->RegisterFuncdef("int AF(int)");
                // AC, whose opCall lets a member of its type be called like a function.
                Engine()->RegisterObjectType("AC", sizeof(CNestedList), AngelScript::asOBJ_VALUE |
                                                                           AngelScript::asOBJ_POD |
                                                                           AngelScript::asOBJ_APP_PRIMITIVE);
                Engine()->RegisterObjectMethod("AC", "int opCall(int)", AngelScript::asFunctionPtr(&CallNestedList),
                                               AngelScript::asCALL_CDECL_OBJFIRST);
            }
            // Stays "built" unless AddSource or Compile throws.
            std::string strResult = "built";
            try
            {
                // The second file goes in first, named with a trailing "b", which Judge's pattern
                // accepts in error places.
                if (!_row.m_strSecond.empty() &&
                    !Compiler().AddSource(Source("row" + std::to_string(_uIndex) + "b.kvass", _row.m_strSecond)))
                    throw Base::CException("AddSource", "the second file was not added");
                // Compiles the first file under its row name; a refusal or an error arrives as
                // Base::CException.
                Compile("row" + std::to_string(_uIndex), _row.m_strText);
            }
            catch (const Base::CException& _exception)
            {
                // Lines the pipe takes whole before the child ends.
                const auto line = [](const Base::CString& _strLine) {
                    // Cuts each line to 2000 characters. The parent reads only after the child has
                    // ended, so the report must stay a few kilobytes for one write to finish
                    // without a reader.
                    return Base::ToOsPath(_strLine).substr(0, 2000);
                };
                std::string strFirst;
                std::string strError;
                // Keeps two details: the first of any kind, and the first error.
                for (const Base::CString& strDetail : _exception.GetDetails())
                {
                    if (strFirst.empty())
                        strFirst = line(strDetail);
                    // The library's error lines put "): ERROR: " right after the row and column;
                    // the first such detail is kept.
                    if (strError.empty() && strDetail.find("): ERROR: ") != std::string::npos)
                        strError = line(strDetail);
                }
                // Four lines: "refused", the exception's expression, the first detail and the
                // first error; either detail line may be empty.
                strResult = "refused\n" + std::string(_exception.GetExpression()) + "\n" + strFirst + "\n" + strError;
            }
            const ssize_t iWritten = write(pipeEnds[1], strResult.data(), strResult.size());
            // _exit skips the exit handlers and stdio flushing of the process the child copied, so
            // it never returns into the test body. Status 3 means the report's write came up
            // short.
            _exit(iWritten == static_cast<ssize_t>(strResult.size()) ? 0 : 3);
        }

        // Waits for the child, killing it after two minutes on the clock;
        // its time is the processor time it used, which a busy machine does
        // not stretch.
        COutcome Finish(pid_t _pid, int _iRead)
        {
            COutcome outcome;
            // Wall-clock start for the two-minute limit, apart from the processor time the child
            // itself is limited to.
            const auto start = std::chrono::steady_clock::now();
            std::string strResult;
            char buffer[4096];
            while (true)
            {
                int iStatus = 0;
                // Zeroed, so a child killed by the two-minute limit reports no time.
                struct rusage usage
                {
                };
                // With WNOHANG the call returns at once, giving 0 while the child runs; once the
                // child has ended, the rusage holds that child's processor time.
                const pid_t ended = wait4(_pid, &iStatus, WNOHANG, &usage);
                if (ended == _pid)
                {
                    outcome.m_bEnded = true;
                    outcome.m_iStatus = iStatus;
                    // Adds the seconds and the microseconds of user and system time separately,
                    // then joins them.
                    outcome.m_dSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
                    break;
                }
                // Two minutes of wall clock, far past the ten processor seconds, catches a child
                // that stalls without using the processor.
                if (std::chrono::steady_clock::now() - start > std::chrono::minutes(2))
                {
                    // SIGKILL, then a blocking waitpid reaps the child; m_bEnded stays false,
                    // which Judge reports.
                    kill(_pid, SIGKILL);
                    waitpid(_pid, &iStatus, 0);
                    break;
                }
                // Polls every 2 ms instead of blocking, so the two-minute limit can be checked.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // Reads until end of file, which comes once the child has exited, since the parent
            // closed its own copy of the write end in Start.
            for (ssize_t iRead; (iRead = read(_iRead, buffer, sizeof(buffer))) > 0;)
                strResult.append(buffer, static_cast<std::size_t>(iRead));
            close(_iRead);
            outcome.m_strResult = strResult;
            return outcome;
        }

        // Checks one row's outcome. Its ASSERTs return from this call only, so the test goes on
        // judging the other rows.
        void Judge(const CRow& _row, std::size_t _uIndex, const COutcome& _outcome)
        {
            // Labels every failure below with the row's name.
            SCOPED_TRACE(_row.m_strName);
            ASSERT_TRUE(_outcome.m_bEnded) << "still running after two minutes";
            // SIGXCPU is what the soft RLIMIT_CPU limit sends, so it means the child compiled past
            // Ceiling seconds.
            ASSERT_FALSE(WIFSIGNALED(_outcome.m_iStatus) && WTERMSIG(_outcome.m_iStatus) == SIGXCPU)
                << "still compiling after " << Ceiling << " s of processor time";
            // Any other signal, such as a crash from a stack overflow or an abort from the
            // library's failed assertion.
            ASSERT_FALSE(WIFSIGNALED(_outcome.m_iStatus)) << "killed by signal " << WTERMSIG(_outcome.m_iStatus);
            // Exit status 3 means the report's write came up short.
            ASSERT_TRUE(WIFEXITED(_outcome.m_iStatus) && WEXITSTATUS(_outcome.m_iStatus) == 0);
            // A row that built must be expected to build.
            if (_outcome.m_strResult == "built")
            {
                EXPECT_EQ(_row.m_eExpect, EExpect::Builds) << "built";
                return;
            }
            // Not built: the expression, the first detail and the first
            // error, which name the file (the row's, or its second), row and
            // column.
            std::vector<std::string> vecLines;
            // Splits on every '\n', keeping empty pieces: "refused\nX\nA\nB" gives four lines. The
            // loop stops after the piece that has no newline after it.
            for (std::size_t uStart = 0, uEnd = 0; uEnd != std::string::npos; uStart = uEnd + 1)
            {
                // npos on the last piece, so substr takes the rest and the loop ends.
                uEnd = _outcome.m_strResult.find('\n', uStart);
                vecLines.push_back(_outcome.m_strResult.substr(uStart, uEnd - uStart));
            }
            // Any other count means the report is not in the child's four-line form.
            ASSERT_EQ(vecLines.size(), 4u) << _outcome.m_strResult;
            ASSERT_EQ(vecLines[0], "refused") << _outcome.m_strResult;
            const std::string& strExpression = vecLines[1];
            // The fourth line, the first error; the third, the first detail, is checked against
            // the same place pattern below.
            const std::string& strError = vecLines[3];
            // The path the fixture's directory gives for the row's name, without an extension.
            const std::string strFile = m_Dir.File("row" + std::to_string(_uIndex));
            // Escapes each regex metacharacter in the path with a backslash, then allows an
            // optional "b" for the second file, ".kvass" and a place "(row, column): " with both
            // numbers from 1. "/d/row7.kvass (3, 14): " matches.
            const std::string strPlace =
                std::regex_replace(strFile, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                R"(b?\.kvass \([1-9][0-9]*, [1-9][0-9]*\): )";
            // The first detail may be an error, a warning or information, as long as it names a
            // place in one of the row's files.
            EXPECT_TRUE(std::regex_match(vecLines[2], std::regex(strPlace + "(ERROR|WARNING|INFO): .+")))
                << vecLines[2];
            EXPECT_TRUE(std::regex_match(strError, std::regex(strPlace + "ERROR: .+"))) << strError;
            switch (_row.m_eExpect)
            {
            // A row expected to build was refused by the check or stopped by the library.
            case EExpect::Builds:
                ADD_FAILURE() << "did not build: " << strExpression << "\n" << strError;
                break;
            case EExpect::Refused:
                // The check's expression is its name after "CScriptSourceCheck::".
                EXPECT_EQ(strExpression, "CScriptSourceCheck::" + _row.m_strWhat) << strError;
                // The check refuses before the library compiles anything,
                // in one walk over the text.
                EXPECT_EQ(strError, vecLines[2]);
                // Under two seconds of processor time, far below Ceiling, shows the refusal came
                // before the costly compile the shape would otherwise cause.
                EXPECT_LT(_outcome.m_dSeconds, 2.0);
                break;
            case EExpect::LibraryError:
                // A library error reaches the exception through the expression m_bCompiled.
                EXPECT_EQ(strExpression, "m_bCompiled") << strError;
                // The named message must follow "): ERROR: " directly, and m_strWhat is only its
                // start.
                EXPECT_NE(strError.find("): ERROR: " + _row.m_strWhat), std::string::npos) << strError;
                break;
            }
        }
    };

    TEST_F(ScriptSourceCheckTest, EveryRowBuildsEndsInTheLibraryErrorItNamesOrIsRefusedByItsCheckAndNoneCrashes)
    {
        const std::vector<CRow> rows = Rows();
        // A few children at a time.
        constexpr std::size_t Parallel = 4;
        // One child in flight: its row index, its process and the read end of its pipe.
        struct CRunning
        {
            std::size_t m_uIndex;
            pid_t m_Pid;
            int m_iRead;
        };
        // Oldest first.
        std::vector<CRunning> running;
        // Filled by index, so Judge sees the outcomes in row order whatever order the children end
        // in.
        std::vector<COutcome> outcomes(rows.size());
        std::size_t uNext = 0;
        while (uNext < rows.size() || !running.empty())
        {
            // Tops up to Parallel running children before waiting.
            while (running.size() < Parallel && uNext < rows.size())
            {
                int iRead = -1;
                const pid_t pid = Start(rows[uNext], uNext, iRead);
                // Ends the test at the first child that cannot be started.
                ASSERT_GT(pid, 0);
                running.push_back(CRunning{uNext++, pid, iRead});
            }
            // Waits for the oldest child while the others keep compiling; a slow first child holds
            // back new starts but not the running ones.
            const CRunning first = running.front();
            running.erase(running.begin());
            outcomes[first.m_uIndex] = Finish(first.m_Pid, first.m_iRead);
        }
        std::size_t uSlowest = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            // Rows are judged only after all have run, so one row's failure does not stop the
            // others from being reported.
            Judge(rows[i], i, outcomes[i]);
            if (outcomes[i].m_dSeconds > outcomes[uSlowest].m_dSeconds)
                uSlowest = i;
        }
        // Prints the row that used the most processor time, which shows how close the slowest row
        // came to Ceiling.
        std::printf("slowest row: %s, %.2f s of processor time\n", rows[uSlowest].m_strName.c_str(),
                    outcomes[uSlowest].m_dSeconds);
    }
}
