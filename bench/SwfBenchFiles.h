#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The SWF files the SWF benchmarks share, made once per size and kept for
// the whole run.
namespace Bench
{
    constexpr std::uint16_t s_uSwfBitmapSide = 16;
    constexpr std::uint32_t s_uSwfClips = 16;

    struct CSwfMeshFile
    {
        std::string m_strFile;
        // The zlib data of every bitmap, as the file holds it.
        std::vector<std::string> m_vecCompressed;
    };

    // Shape i is filled with bitmap i (s_uSwfBitmapSide pixels square) and
    // stands alone in clip i, placed on the main timeline.
    const CSwfMeshFile& SwfMeshFile(std::uint32_t _uShapes);
    // s_uSwfClips clips placed in frame 0 and each moved in every later
    // frame.
    const std::string& SwfAnimationFile(std::uint32_t _uFrames);
}
