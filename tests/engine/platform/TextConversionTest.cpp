/*
 * Checks that Engine::Utf8ToLatin1 keeps each UTF-8 character up to U+00FF as its single byte and
 * drops any other character or broken sequence.
 */
#include "engine/platform/TextConversion.h"

#include <gtest/gtest.h>

namespace
{
    TEST(TextConversion, Utf8BecomesSingleBytesUpToU00FF)
    {
        // Longer sequences, a lone lead byte, stray continuation bytes and an overlong form vanish
        // while the bytes around them stay.
        const std::pair<const char*, const char*> cases[] = {
            {"plain ASCII", "plain ASCII"},
            {"caf\xC3\xA9", "caf\xE9"},
            {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},
            {"a\xE2\x82\xAC" "b", "ab"},
            {"\xF0\x9F\x98\x80!", "!"},
            {"\xC3", ""},
            {"\xC3" "a", "a"},
            {"\x80\xBFx", "x"},
            {"\xC1\x81", ""},
            {"", ""},
        };
        for (const auto& test : cases)
            EXPECT_EQ(Engine::Utf8ToLatin1(test.first), test.second) << test.first;
        EXPECT_EQ(Engine::Utf8ToLatin1(nullptr), "");
    }
}
