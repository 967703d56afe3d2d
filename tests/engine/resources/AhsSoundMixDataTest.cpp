/*
 * Tests the sound mix resource: each child of ROOT is an entry keyed by its value, whose child
 * keys override the entry defaults. It also covers the capped logging of unknown type names, and a
 * save that writes entries sorted by name and loads back equal. The default entry, also returned
 * for names without an entry, has volume 1, both pitch ratios 1, priority 5, max instance 5 and
 * type FX.
 */
#include "engine/sound/SoundMixData.h"

#include "engine/resources/ResourceHandle.h"
#include "engine/support/EngineDataFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace Engine;
    using MixHandle = CTypedResourceHandle<CSoundMixData>;

    // Exact float equality holds because every value used here (0.25, 0.5, 0.75, 1.5, 2.5 and
    // whole numbers) is exact in binary and read or written without arithmetic.
    void ExpectEntry(const CSoundMixEntry& _entry, float _fVolume, float _fMin, float _fMax, std::uint32_t _uPriority,
                     std::uint32_t _uMaxInstance, SoundType::Type _eType)
    {
        EXPECT_EQ(_entry.m_fVolume, _fVolume);
        EXPECT_EQ(_entry.m_fMinPitchRatio, _fMin);
        EXPECT_EQ(_entry.m_fMaxPitchRatio, _fMax);
        EXPECT_EQ(_entry.m_uPriority, _uPriority);
        EXPECT_EQ(_entry.m_uMaxInstance, _uMaxInstance);
        EXPECT_EQ(_entry.m_eType, _eType);
    }

    using AhsSoundMixData = ::Test::CEngineDataFixture;

    TEST_F(AhsSoundMixData, EachChildIsAnEntryWhoseAbsentKeysKeepTheDefaults)
    {
        ::Test::CLogFile log;
        // The key name of a child is not checked, so "Anything" reads like "Sound"; and Priority
        // nested in a Group block still sets Hit.wav's priority, to 2.
        const MixHandle hMix = MixHandle(LoadData(
            "m.ahssoundmixdata", "soundmixdata",
            "ROOT\r\n{\r\n\tSound Jump.wav\r\n\tAnything Music.ogg\r\n\t{\r\n\t\tType Music\r\n\t\tVolume "
            "0.5\r\n\t}\r\n"
            "\tSound Hit.wav\r\n\t{\r\n\t\tGroup\r\n\t\t{\r\n\t\t\tPriority 2\r\n\t\t}\r\n\t\tMaxInstance x\r\n"
            "\t\tType music\r\n\t}\r\n\tSound Jump.wav\r\n\t{\r\n\t\tMinPitchRatio 0.75\r\n\t\tMaxPitchRatio 1.5\r\n"
            "\t}\r\n}\r\n"));
        ASSERT_TRUE(hMix.IsValidHandle());
        ASSERT_EQ(hMix->GetEntries().size(), 3u);
        // Music.ogg gives only Type and Volume, so its pitch ratios, priority and max instance
        // keep the defaults.
        ExpectEntry(hMix->GetEntry("Music.ogg"), 0.5f, 1.0f, 1.0f, 5, 5, SoundType::Music);
        // Unknown type names are reported and read as FX; numbers that do not
        // parse read as 0.
        ExpectEntry(hMix->GetEntry("Hit.wav"), 1.0f, 1.0f, 1.0f, 2, 0, SoundType::FX);
        // Type names are case-sensitive: "music" is not "Music".
        EXPECT_TRUE(log.Contains("music is an unkown SoundType."));
        // The second entry of a name replaces the first whole.
        ExpectEntry(hMix->GetEntry("Jump.wav"), 1.0f, 0.75f, 1.5f, 5, 5, SoundType::FX);
        // A sound without entry gets the defaults.
        ExpectEntry(hMix->GetEntry("jump.wav"), 1.0f, 1.0f, 1.0f, 5, 5, SoundType::FX);
    }

    // A mix whose every entry names an unknown type tells ten, then how
    // many more; every entry is read, as FX.
    TEST_F(AhsSoundMixData, AnUnknownTypeInEveryEntryIsToldTenTimesThenHowManyMore)
    {
        std::string strText = "ROOT\r\n{\r\n";
        // 25 entries, each with the unknown type "music".
        for (int i = 0; i < 25; ++i)
            strText += "\tSound S" + std::to_string(i) + ".wav\r\n\t{\r\n\t\tType music\r\n\t}\r\n";
        ::Test::CLogFile log;
        const MixHandle hMix = MixHandle(LoadData("many.ahssoundmixdata", "soundmixdata", strText + "}\r\n"));
        ASSERT_TRUE(hMix.IsValidHandle());
        EXPECT_EQ(hMix->GetEntries().size(), 25u);
        // The first 10 of 25 are logged one by one and the remaining 15 in a single summary line;
        // both lines end in a space before the newline.
        EXPECT_EQ(log.Count("music is an unkown SoundType. \n"), 10u);
        EXPECT_EQ(log.Count("Unknown SoundTypes in 15 more places \n"), 1u);
    }

    TEST_F(AhsSoundMixData, EntriesAreSavedInByteOrderOfTheirNamesAndLoadBack)
    {
        const MixHandle hMix = Manager().GetOrCreateResource<CSoundMixData>("made");
        CSoundMixEntry entry;
        entry.m_fVolume = 0.25f;
        entry.m_uPriority = 9;
        entry.m_eType = SoundType::Voice;
        // SetEntry keeps its own copy: the later changes to entry do not reach b.wav, which keeps
        // MaxPitchRatio 1 and MaxInstance 5.
        hMix->SetEntry("b.wav", entry);
        entry.m_fMaxPitchRatio = 2.5f;
        entry.m_uMaxInstance = 1;
        entry.m_eType = SoundType::Jingle;
        hMix->SetEntry("A.wav", entry);

        // "A.wav" comes before "b.wav" because 'A' sorts before 'b' by byte value; every key is
        // written, defaults included, in a fixed order.
        EXPECT_EQ(SavedText(hMix, "ahssoundmixdata"),
                  "ROOT \r\n{\r\n\tSound A.wav\r\n\t{\r\n\t\tVolume 0.25\r\n\t\tMinPitchRatio 1\r\n"
                  "\t\tMaxPitchRatio 2.5\r\n\t\tPriority 9\r\n\t\tMaxInstance 1\r\n\t\tType Jingle\r\n\t}\r\n"
                  "\tSound b.wav\r\n\t{\r\n\t\tVolume 0.25\r\n\t\tMinPitchRatio 1\r\n\t\tMaxPitchRatio 1\r\n"
                  "\t\tPriority 9\r\n\t\tMaxInstance 5\r\n\t\tType Voice\r\n\t}\r\n}\r\n");

        const MixHandle hCopy = MixHandle(SaveAndReload(hMix, "copy.ahssoundmixdata"));
        ASSERT_EQ(hCopy->GetEntries().size(), 2u);
        ExpectEntry(hCopy->GetEntry("A.wav"), 0.25f, 1.0f, 2.5f, 9, 1, SoundType::Jingle);
        ExpectEntry(hCopy->GetEntry("b.wav"), 0.25f, 1.0f, 1.0f, 9, 5, SoundType::Voice);
    }
}
