/*
 * Builds the quad benchmarks' scene on first call and hands back the same object afterwards. One
 * pseudo-random sequence from a fixed seed first places every quad, then fills the texture, so
 * every run gets identical positions and texels.
 */
#include "QuadScene.h"

namespace Bench
{
    const CQuadScene& QuadScene()
    {
        // A function-local static, so the lambda runs once, on the first call, and later calls
        // only return the stored scene.
        static const CQuadScene s_scene = [] {
            CQuadScene scene;
            std::uint32_t uState = 12345;
            auto next = [&uState] {
                uState = uState * 1103515245u + 12345u;
                // Each step keeps 16 bits, those from bit 8 up, so every value lies in 0..65535.
                return (uState >> 8) & 0xFFFFu;
            };
            for (std::uint32_t uQuad = 0; uQuad < s_uQuadSceneQuads; ++uQuad)
            {
                // The whole part is below 1024 - 64 = 960 and the fraction is a multiple of 1/256,
                // so the largest right edge is 959 + 255/256 + 64 ≈ 1023.996 and every quad stays
                // inside the target.
                const float fX = static_cast<float>(next() % (s_uQuadSceneWidth - s_uQuadSceneSide)) +
                                 (next() % 256) / 256.0f;
                const float fY = static_cast<float>(next() % (s_uQuadSceneHeight - s_uQuadSceneSide)) +
                                 (next() % 256) / 256.0f;
                const float fSide = static_cast<float>(s_uQuadSceneSide);
                scene.m_vQuads.emplace_back(fX, fY, fX + fSide, fY + fSide);
            }
            // 64 * 64 * 4 = 16,384 bytes, each the low byte of the next value, so alpha varies
            // like the colour channels.
            for (std::uint32_t i = 0; i < s_uQuadSceneSide * s_uQuadSceneSide * 4; ++i)
                scene.m_vTextureRGBA.push_back(static_cast<std::uint8_t>(next()));
            return scene;
        }();
        return s_scene;
    }
}
