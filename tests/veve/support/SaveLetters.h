#pragma once

#include "veve/levels/SaveData.h"

#include <cstdint>
#include <string>

namespace Test
{
    // Saves told apart by a letter, for the tests that kill a process while
    // it writes one: large enough for a kill to land inside the write, small
    // enough that a hundred killed saves, each synced to the disk, stay
    // cheap on a slow machine.
    constexpr std::uint32_t s_uLetterRecords = 2000;

    // The profile name is the letter, and every record's best score tells
    // it, so that every part of the file depends on the letter.
    inline void FillWithLetter(Orx::CSaveData& _data, char _cLetter)
    {
        _data.m_strProfileName = std::string(1, _cLetter);
        _data.m_LevelRecords.clear();
        for (std::uint32_t i = 0; i < s_uLetterRecords; ++i)
        {
            Orx::CLevelRecord record;
            record.m_uLevelKey = i;
            record.m_Results.m_uBestScore = static_cast<std::uint32_t>(_cLetter) * 100000u + i;
            _data.m_LevelRecords.push_back(record);
        }
    }

    // The letter the data tells whole; '?' for damaged data or records that
    // are not all of one letter.
    inline char LetterOf(const Orx::CSaveData& _data)
    {
        if (_data.m_bDamaged || _data.m_strProfileName.size() != 1 || _data.m_LevelRecords.size() != s_uLetterRecords)
            return '?';
        const char cLetter = _data.m_strProfileName[0];
        for (const Orx::CLevelRecord& record : _data.m_LevelRecords)
        {
            if (record.m_Results.m_uBestScore != static_cast<std::uint32_t>(cLetter) * 100000u + record.m_uLevelKey)
                return '?';
        }
        return cLetter;
    }
}
