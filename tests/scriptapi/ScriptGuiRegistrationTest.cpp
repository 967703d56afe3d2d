/*
 * Checks what the GUI script bindings register with the script engine. No registration output line
 * may contain an error. Each type must expose a set number of methods apart from its cast
 * operators, and the global function and enum value counts must match. Enum values must reach
 * scripts as the numbers the test expects. Type looks a type up and fails the test if it is
 * missing, and MethodsAndCasts builds its counts on top of it.
 */
#include "scriptapi/GuiScriptFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using AngelScript::asITypeInfo;
    using AngelScript::asUINT;

    class ScriptGuiRegistrationTest : public ::Test::CGuiScriptFixture
    {
    protected:
        asITypeInfo* Type(const char* _szName)
        {
            asITypeInfo* pType = ScriptEngine()->GetTypeInfoByName(_szName);
            EXPECT_NE(pType, nullptr) << _szName;
            return pType;
        }
        // The methods a script calls, and the conversion methods apart.
        std::pair<int, int> MethodsAndCasts(const char* _szName)
        {
            asITypeInfo* pType = Type(_szName);
            int iMethods = 0;
            int iCasts = 0;
            // The pType check in the condition makes a missing type yield {0, 0} instead of
            // dereferencing null, so the count test fails on its expectation rather than crashing.
            for (asUINT i = 0; pType && i < pType->GetMethodCount(); ++i)
            {
                // opCast and opImplCast are AngelScript's explicit and implicit conversion
                // operators; counting them apart keeps the per-type figures to ordinary methods.
                const std::string strName = pType->GetMethodByIndex(i)->GetName();
                (strName == "opCast" || strName == "opImplCast" ? iCasts : iMethods)++;
            }
            return {iMethods, iCasts};
        }
    };

    TEST_F(ScriptGuiRegistrationTest, EveryDeclarationIsAcceptedAndEachTypeHasExactlyItsChain)
    {
        // Any captured line containing ERROR fails the test and is printed with the failure.
        for (const std::string& strLine : m_Capture.GetLines())
            EXPECT_EQ(strLine.find("ERROR"), std::string::npos) << strLine;
        EXPECT_TRUE(Compiles("void main() {}"));

        // Cast operators are left out of these counts and summed over all listed types below
        // instead.
        const std::map<std::string, int> expected = {
            {"CWindow", 34},        {"CBackImage", 34},       {"CScrollBar", 34},     {"CListBox", 34},
            {"CTreeView", 34},      {"CMultiChoice", 34},     {"CFrame", 35},         {"CScrollableFrame", 35},
            {"CSubMenu", 35},       {"CImage", 38},           {"CText", 38},          {"CSkinDisplay", 39},
            {"CForm", 40},          {"CInputBox", 40},        {"CMessageBox", 40},    {"CPopupForm", 40},
            {"CComponent", 40},     {"CTextBox", 40},         {"CListBoxItem", 40},   {"CTreeViewNode", 40},
            {"CComboBox", 40},      {"CComboBoxItem", 40},    {"CLinkedForm", 42},    {"CButton", 49},
            {"CSubMenuItem", 49},   {"CURLButton", 52},       {"CGauge", 52},         {"CCheckBox", 53},
            {"CRadioButton", 54},   {"CSlider", 60},          {"CGuiModule", 10},     {"CGuiManager", 12}};
        int iCasts = 0;
        for (const auto& [strType, iMethods] : expected)
        {
            const std::pair<int, int> counts = MethodsAndCasts(strType.c_str());
            EXPECT_EQ(counts.first, iMethods) << strType;
            iCasts += counts.second;
        }
        // Each pair is one opImplCast on the type and one opCast on its base.
        EXPECT_EQ(iCasts, 2 * 35);

        std::vector<std::string> functions;
        // Only the records between m_uGuiStart and m_uGuiEnd are looked at, and of those only the
        // ones of kind function are kept.
        for (std::size_t i = m_uGuiStart; i < m_uGuiEnd; ++i)
        {
            if (m_Record[i].m_strKind == "function")
                functions.push_back(m_Record[i].m_strDeclaration);
        }
        EXPECT_EQ(functions.size(), 66u);
        int iEngineFunctions = 0;
        for (const std::string& strDeclaration : functions)
            iEngineFunctions += ScriptEngine()->GetGlobalFunctionByDecl(strDeclaration.c_str()) != nullptr;
        EXPECT_EQ(iEngineFunctions, 66);

        const std::map<std::string, int> enums = {{"Anchors", 7},        {"Orientation", 4},   {"Anchor", 6},
                                                  {"TextAlign", 4},      {"InputBoxResult", 2}, {"MessageBoxResult", 4}};
        for (const auto& [strEnum, iValues] : enums)
        {
            asITypeInfo* pEnum = Type(strEnum.c_str());
            // A missing enum shows as -1, which no expected count matches.
            EXPECT_EQ(pEnum ? static_cast<int>(pEnum->GetEnumValueCount()) : -1, iValues) << strEnum;
        }
    }

    TEST_F(ScriptGuiRegistrationTest, EnumValuesAreTheNativeBits)
    {
        // The script copies enum constants into plain integer globals, so C++ compares raw
        // numbers; for example, Left | Top must give 6.
        ASSERT_TRUE(Run("uint g_all; uint g_default; int g_cancel; int g_no; int g_inputCancel; int g_centered;\n"
                        "void main() {\n"
                        "  g_all = Anchors::All; g_default = Anchor::Left | Anchor::Top;\n"
                        "  g_cancel = MessageBoxResult::Cancel; g_no = MessageBoxResult::No;\n"
                        "  g_inputCancel = InputBoxResult::Cancel; g_centered = TextAlign::Centered;\n"
                        "}\n"));
        EXPECT_EQ(Global<std::uint32_t>("g_all"), 30u);
        EXPECT_EQ(Global<std::uint32_t>("g_default"), 6u);
        EXPECT_EQ(Global<int>("g_cancel"), 3);
        EXPECT_EQ(Global<int>("g_no"), 2);
        EXPECT_EQ(Global<int>("g_inputCancel"), 1);
        EXPECT_EQ(Global<int>("g_centered"), 2);
    }
}
