/*
 * Checks that Marvin's state ids and names convert both ways for every id below Count, in enum
 * order. An unknown id or name must end the program with a message naming the failed conversion.
 */
#include "veve/actors/MarvinStates.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    TEST(MarvinStateTest, IdsAndNamesConvertBothWays)
    {
        // The names must follow the enum's order. There are 16, and 16 is the first id the death
        // test below expects to fail.
        const char* const aszNames[] = {"Idle",          "Move", "Fix",  "Spray", "Operate", "Activate",
                                        "Drop",          "Harvest", "HarvestRotten", "Dig", "Seed",  "Water",
                                        "Shake",         "Grab", "PickUp", "Cure"};
        for (std::int32_t i = 0; i < Orx::MarvinState::Count; ++i)
        {
            const auto eState = static_cast<Orx::MarvinState::Type>(i);
            EXPECT_EQ(Orx::ConvertToString(eState), aszNames[i]);
            EXPECT_EQ(Orx::ConvertToMarvinState(aszNames[i]), eState);
        }
    }

    TEST(MarvinStateDeathTest, AnUnknownIdOrNameEndsTheProgram)
    {
        EXPECT_DEATH(Orx::ConvertToString(static_cast<Orx::MarvinState::Type>(16)),
                     "Cannot convert MarvinState to string");
        EXPECT_DEATH(Orx::ConvertToString(static_cast<Orx::MarvinState::Type>(-1)),
                     "Cannot convert MarvinState to string");
        // Matching is case-sensitive: "idle" is not "Idle". An empty name is refused too.
        EXPECT_DEATH(Orx::ConvertToMarvinState("idle"), "Cannot convert string 'idle' to Marvin State");
        EXPECT_DEATH(Orx::ConvertToMarvinState(""), "Cannot convert string '' to Marvin State");
    }
}
