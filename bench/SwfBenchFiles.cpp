/*
 * Builds the benchmark SWF files in memory with the test SWF writer and caches each one in a
 * function-local static map keyed by its size argument, so a second call with the same count
 * returns the object already built. The mesh file gives every shape three consecutive character
 * ids (bitmap, shape, clip), keeps each bitmap's zlib stream beside the file, and places every
 * clip on a one-frame main timeline. The animation file defines s_uSwfClips one-frame clips,
 * places them all in frame 0, then moves every clip in each later frame.
 */
#include "SwfBenchFiles.h"

#include "support/SwfWriter.h"

#include <zlib.h>

#include <map>
#include <memory>

namespace Bench
{
    namespace Swf = ::Test::Swf;

    // Entries are never erased, so the returned reference stays valid for the rest of the run.
    const CSwfMeshFile& SwfMeshFile(std::uint32_t _uShapes)
    {
        static std::map<std::uint32_t, std::unique_ptr<CSwfMeshFile>> s_Files;
        // operator[] inserts a null pointer on first use, so a null entry means the file for this
        // count has not been built yet.
        std::unique_ptr<CSwfMeshFile>& pFile = s_Files[_uShapes];
        if (pFile)
            return *pFile;
        pFile = std::make_unique<CSwfMeshFile>();
        std::string strTags;
        // A fixed seed makes every run build the same bytes; the state carries over from shape to
        // shape, so bitmap i also depends on every earlier bitmap.
        std::uint32_t uNoise = 4848;
        for (std::uint32_t i = 0; i < _uShapes; ++i)
        {
            // Ids 3i+1 to 3i+3 keep the three characters of each shape distinct and nonzero: shape
            // 0 uses 1, 2, 3 and shape 1 uses 4, 5, 6.
            const std::uint16_t uBitmap = static_cast<std::uint16_t>(3 * i + 1);
            const std::uint16_t uShape = static_cast<std::uint16_t>(3 * i + 2);
            const std::uint16_t uClip = static_cast<std::uint16_t>(3 * i + 3);
            // A gradient with a little noise, as painted art compresses,
            // premultiplied as stored.
            std::string strPixels;
            for (std::uint32_t p = 0; p < s_uSwfBitmapSide * s_uSwfBitmapSide; ++p)
            {
                // One linear congruential step; unsigned arithmetic wraps modulo 2^32, which is
                // well defined.
                uNoise = uNoise * 1103515245u + 12345u;
                // With a 16-pixel side, p % 16 is the pixel's column: columns 0 and 1 are fully
                // transparent, column 2 gets 255 - 8 = 247 and column 15 gets 255 - 60 = 195.
                const std::uint32_t uAlpha = p % 16 < 2 ? 0 : 255 - (p % 16) * 4;
                // Each pixel is four bytes, alpha first and then three colour channels.
                strPixels += static_cast<char>(uAlpha);
                for (std::uint32_t c = 0; c < 3; ++c)
                {
                    // p / 16 is the row, adding 8 per row; each channel is offset by 40, the shape
                    // index shifts the whole bitmap, and two noise bits add 0 to 3. Row 2, channel
                    // 1, shape 0, noise 3 gives 16 + 40 + 0 + 3 = 59.
                    const std::uint32_t uValue = ((p / 16) * 8 + c * 40 + i + ((uNoise >> (16 + c)) & 3)) & 0xFF;
                    // Premultiplying scales the channel by alpha / 255, so transparent columns
                    // hold zero colour; 59 at alpha 247 gives 14573 / 255 = 57.
                    strPixels += static_cast<char>(uValue * uAlpha / 255);
                }
            }
            // compressBound is the worst-case output size, so one compress2 call always has room;
            // it writes the real length back into uLength, which the resize below keeps.
            uLongf uLength = compressBound(static_cast<uLong>(strPixels.size()));
            std::string strCompressed(uLength, '\0');
            compress2(reinterpret_cast<Bytef*>(&strCompressed[0]), &uLength,
                      reinterpret_cast<const Bytef*>(strPixels.data()), static_cast<uLong>(strPixels.size()),
                      Z_DEFAULT_COMPRESSION);
            strCompressed.resize(uLength);
            // Kept in shape order so the parse and import benchmarks can inflate exactly the bytes
            // the file holds.
            pFile->m_vecCompressed.push_back(strCompressed);

            // Inside clip i the shape sits at depth 1, moved by (-8, -8).
            Swf::SPlace shape = Swf::SPlace::Character(uShape, 1);
            shape.m_bMatrix = true;
            shape.m_Matrix = Swf::SMatrix::Translation(-8, -8);
            // Clip i goes to main-timeline depth i + 1, named "part" plus its index, so no
            // placement replaces another.
            Swf::SPlace clip = Swf::SPlace::Character(uClip, static_cast<std::uint16_t>(i + 1), "part" + std::to_string(i));
            clip.m_bMatrix = true;
            // Clips form a grid of 32 per row, 20 units apart: clip 33 lands at (20, 20).
            clip.m_Matrix = Swf::SMatrix::Translation(i % 32 * 20, i / 32 * 20);
            // Each tag refers only to characters defined before it: the bitmap, then the shape
            // filled with it, then the sprite placing that shape, then the sprite's own placement.
            strTags += Swf::DefineBitsLossless2Raw(uBitmap, s_uSwfBitmapSide, s_uSwfBitmapSide, strCompressed) +
                       Swf::DefineShape(Swf::SShape::Bitmap(uShape, uBitmap, 0, 0, s_uSwfBitmapSide, s_uSwfBitmapSide)) +
                       Swf::DefineSprite(uClip, 1, Swf::PlaceObject2(shape) + Swf::ShowFrame()) +
                       Swf::PlaceObject2(clip);
        }
        // The single closing ShowFrame puts every placement into one main-timeline frame.
        pFile->m_strFile = Swf::File(Swf::SHeader(), strTags + Swf::ShowFrame());
        return *pFile;
    }

    const std::string& SwfAnimationFile(std::uint32_t _uFrames)
    {
        static std::map<std::uint32_t, std::string> s_Files;
        // operator[] inserts an empty string on first use, and an empty entry is taken as not yet
        // built.
        std::string& strFile = s_Files[_uFrames];
        if (!strFile.empty())
            return strFile;
        std::string strTags;
        // Sprite ids run from 1 to s_uSwfClips, each sprite a single empty frame.
        for (std::uint32_t c = 0; c < s_uSwfClips; ++c)
            strTags += Swf::DefineSprite(static_cast<std::uint16_t>(c + 1), 1, Swf::ShowFrame());
        // Each clip is placed at the depth equal to its id, which the Move tags below rely on.
        for (std::uint32_t c = 0; c < s_uSwfClips; ++c)
            strTags += Swf::PlaceObject2(Swf::SPlace::Character(static_cast<std::uint16_t>(c + 1),
                                                                static_cast<std::uint16_t>(c + 1),
                                                                "clip" + std::to_string(c)));
        // Closes frame 0.
        strTags += Swf::ShowFrame();
        // Starting at 1 gives _uFrames frames in all: frame 0 with the placements, then one frame
        // of moves each. A count of 0 or 1 writes frame 0 only.
        for (std::uint32_t f = 1; f < _uFrames; ++f)
        {
            for (std::uint32_t c = 0; c < s_uSwfClips; ++c)
            {
                // Positions vary by frame and clip: frame 5, clip 2 gives ((15 + 2) % 200, (5 +
                // 14) % 150) = (17, 19).
                Swf::SMatrix matrix = Swf::SMatrix::Translation((f * 3 + c) % 200, (f + c * 7) % 150);
                // The scale values are set on every move, but the flag turns scaling on for only
                // one move in four.
                matrix.m_bScale = (f + c) % 4 == 0;
                matrix.m_dScaleX = 1.5;
                matrix.m_dScaleY = 0.75;
                // Moves the character at depth c + 1, the depth clip c was placed at.
                strTags += Swf::PlaceObject2(Swf::SPlace::Move(static_cast<std::uint16_t>(c + 1), matrix));
            }
            strTags += Swf::ShowFrame();
        }
        Swf::SHeader header;
        // The header's frame count is 16 bits, so it is clamped at 65535 while the tags still hold
        // every frame.
        header.m_uFrameCount = static_cast<std::uint16_t>(_uFrames > 0xFFFF ? 0xFFFF : _uFrames);
        // Assigning into the map entry fills the cache for later calls.
        strFile = Swf::File(header, strTags);
        return strFile;
    }
}
