/*
 * Checks CProgram through the test double CFakeProgram. A new program starts uncompiled and
 * unreferenced and falls back to the entry point "main". SetEntryPoint returns whether the
 * effective entry point changed and records each change as "old -> new".
 */
#include "engine/resources/Program.h"

#include "engine/resources/FakeScriptCompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    TEST(Program, StartsUncompiledWithTheEntryPointMain)
    {
        ::Test::CFakeProgram program("Game", "text");
        EXPECT_FALSE(program.IsCompiled());
        EXPECT_EQ(program.GetRefCount(), 0u);
        EXPECT_EQ(program.GetName(), "Game");
        EXPECT_EQ(program.GetSecondText(), "text");
        // The stored name stays empty, while GetEntryPoint answers with the "main" fallback.
        EXPECT_EQ(program.GetEntryPointName(), "");
        EXPECT_EQ(program.GetEntryPoint(), "main");
        EXPECT_TRUE(program.IsTypeOf(Base::CTypeInfo<Engine::CProgram>::GetID()));
        EXPECT_TRUE(program.IsTypeOf(Base::CTypeInfo<Base::IManaged>::GetID()));
        EXPECT_TRUE(program.IsTypeOf(Base::CTypeInfo<Base::IUncopyable>::GetID()));
    }

    TEST(Program, SetEntryPointReportsEachChangeWithTheEffectiveNames)
    {
        ::Test::CFakeProgram program("Game", "");
        // Each step gives the name to pass, the expected return value, the change record it should
        // add (null for none) and the effective entry point afterwards. Passing "main" while
        // already on "main" is not a change, and "" reverts to "main".
        struct
        {
            const char* m_szName;
            bool m_bChanged;
            const char* m_szChange;
            const char* m_szEntryPoint;
        } const steps[] = {
            {"main", false, nullptr, "main"},
            {"InitScripts", true, "main -> InitScripts", "InitScripts"},
            {"InitScripts", false, nullptr, "InitScripts"},
            {"", true, "InitScripts -> main", "main"},
            {"ReleaseScripts", true, "main -> ReleaseScripts", "ReleaseScripts"},
        };
        std::vector<std::string> expectedChanges;
        for (const auto& step : steps)
        {
            EXPECT_EQ(program.SetEntryPoint(step.m_szName), step.m_bChanged) << step.m_szName;
            if (step.m_szChange)
                expectedChanges.push_back(step.m_szChange);
            // The whole record list is compared after every step, so a missing or extra record
            // shows up at the step that caused it.
            EXPECT_EQ(program.m_EntryPointChanges, expectedChanges) << step.m_szName;
            EXPECT_EQ(program.GetEntryPoint(), step.m_szEntryPoint);
        }
        EXPECT_EQ(program.GetEntryPointName(), "ReleaseScripts");
    }
}
