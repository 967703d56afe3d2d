/*
 * Checks that a failing VerifyFatal runs the installed end function, which may throw and unwind
 * instead, and that the process ends once none is installed.
 */
#include "base/Assert.h"

#include <gtest/gtest.h>

namespace
{
    struct CUnwound
    {
    };

    void ThrowUnwound()
    {
        throw CUnwound();
    }
}

TEST(FatalEndTest, AnInstalledFunctionRunsBeforeTheEndAndMayUnwindInstead)
{
    Base::SetFatalEndFunction(&ThrowUnwound);
    EXPECT_THROW(Base::VerifyFatal(false, "false", "unwinds"), CUnwound);
    EXPECT_NO_THROW(Base::VerifyFatal(true, "true", "passes"));
    Base::SetFatalEndFunction(nullptr);
    EXPECT_DEATH(Base::VerifyFatal(false, "false", "ends"), "");
}
