#pragma once

#include "maths/Rect.h"

#include <cstdint>
#include <vector>

namespace Bench
{
    // The quad benchmarks' target and quads.
    constexpr std::uint32_t s_uQuadSceneWidth = 1024;
    constexpr std::uint32_t s_uQuadSceneHeight = 768;
    constexpr std::uint32_t s_uQuadSceneQuads = 2000;
    constexpr std::uint32_t s_uQuadSceneSide = 64;

    // The scene: quads at fractional positions (so bilinear filtering
    // really blends) and a texture of noise with varied alpha, as red,
    // green, blue, alpha bytes, s_uQuadSceneSide pixels square.
    struct CQuadScene
    {
        std::vector<Maths::CRect<float>> m_vQuads;
        std::vector<std::uint8_t> m_vTextureRGBA;
    };

    // Made once, the same in every run.
    const CQuadScene& QuadScene();
}
