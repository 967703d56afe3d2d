#pragma once

#include "base/CRC32.h"
#include "engine/resources/KvsChunk.h"
#include "engine/resources/ResourceTestSupport.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Test
{
    // Bytes of save files written by hand, to hold the saver and the loader
    // to the format rather than to each other.

    // The value little-endian in _uBytes bytes.
    inline std::string LittleEndian(std::uint64_t _uValue, std::uint32_t _uBytes)
    {
        std::string strBytes;
        for (std::uint32_t i = 0; i < _uBytes; ++i)
            strBytes += static_cast<char>((_uValue >> (8 * i)) & 0xFF);
        return strBytes;
    }
    inline std::string U16(std::uint32_t _uValue) { return LittleEndian(_uValue, 2); }
    inline std::string U32(std::uint32_t _uValue) { return LittleEndian(_uValue, 4); }
    inline std::string U64(std::uint64_t _uValue) { return LittleEndian(_uValue, 8); }
    inline std::string F32(float _fValue)
    {
        std::uint32_t uBits = 0;
        static_assert(sizeof(uBits) == sizeof(_fValue), "IEEE single precision");
        std::memcpy(&uBits, &_fValue, sizeof(uBits));
        return U32(uBits);
    }
    inline std::string Zeros(std::size_t _uCount) { return std::string(_uCount, '\0'); }

    inline std::uint32_t ChunkId(const char (&_szText)[5]) { return Engine::CKvsChunk::MakeID(_szText); }

    // One chunk: id, size of children and data, child count, CRC-32 of the
    // data; then the children, then the data.
    inline std::string Chunk(std::uint32_t _uID, const std::string& _strData,
                             const std::vector<std::string>& _children = {})
    {
        std::string strChildren;
        for (const std::string& strChild : _children)
            strChildren += strChild;
        const Base::CCRC32 crc(_strData.data(), static_cast<std::uint32_t>(_strData.size()));
        return U32(_uID) + U32(static_cast<std::uint32_t>(strChildren.size() + _strData.size())) +
               U32(static_cast<std::uint32_t>(_children.size())) + U32(crc.GetValue()) + strChildren + _strData;
    }

    // The data of a level record chunk.
    inline std::string RecordData(std::uint32_t _uBestScore, std::uint32_t _uPlay, std::uint32_t _uWon,
                                  std::uint32_t _uGold, std::uint32_t _uLost, std::uint32_t _uReserved0,
                                  std::uint32_t _uReserved1, std::uint32_t _uBestCycle)
    {
        return U32(_uBestScore) + U16(_uPlay) + U16(_uWon) + U16(_uGold) + U16(_uLost) + U32(_uReserved0) +
               U32(_uReserved1) + U32(_uBestCycle) + Zeros(16);
    }

    inline std::string OptionsData(float _fEffects, float _fMusic, std::uint8_t _uCasual)
    {
        return F32(_fEffects) + F32(_fMusic) + std::string(1, static_cast<char>(_uCasual)) + Zeros(15);
    }

    inline std::string StatsData(std::uint32_t _uTime, std::uint32_t _uSecondTime, std::uint64_t _uPlayTime)
    {
        return U32(_uTime) + U32(_uSecondTime) + U64(_uPlayTime) + Zeros(40);
    }

    // A whole tree: the root "Root" with the six chunks, in the order
    // written.
    inline std::string SaveTree(const std::string& _strName, std::uint32_t _uTime,
                                const std::vector<std::string>& _levels, const std::vector<std::uint32_t>& _achievements,
                                const std::string& _strOptions, const std::string& _strStats)
    {
        std::vector<std::string> achievements;
        for (const std::uint32_t uID : _achievements)
            achievements.push_back(Chunk(uID, ""));
        return Chunk(ChunkId("Root"), "",
                     {Chunk(ChunkId("NAME"), _strName + std::string(1, '\0')), Chunk(ChunkId("TIMP"), U32(_uTime)),
                      Chunk(ChunkId("LVLS"), "", _levels), Chunk(ChunkId("ACHU"), "", achievements),
                      Chunk(ChunkId("OPTN"), _strOptions), Chunk(ChunkId("STAT"), _strStats)});
    }

    // The save file of the profile with its name and an options chunk whose
    // last byte changed, so that the chunk's CRC fails: damaged, with its
    // name still readable.
    inline std::string SaveFileWithADamagedChunk(const std::string& _strName)
    {
        std::string strOptions = Chunk(ChunkId("OPTN"), OptionsData(0.5f, 0.5f, 0));
        strOptions.back() ^= 0x21;
        return MakeHeaderFile('B', "kvs", "hlmsave", 3,
                              Chunk(ChunkId("Root"), "", {Chunk(ChunkId("NAME"), _strName + '\0'), strOptions}));
    }
}
