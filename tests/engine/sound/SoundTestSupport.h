#pragma once

#include "engine/sound/OggEncoder.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Test
{
    // Sound files made by the tests: wave files chunk by chunk, Ogg Vorbis
    // files through vorbisenc.
    namespace Sound
    {
        inline std::string LittleEndian(std::uint32_t _uValue, std::uint32_t _uBytes)
        {
            std::string strBytes;
            for (std::uint32_t i = 0; i < _uBytes; ++i)
                strBytes += static_cast<char>((_uValue >> (8 * i)) & 0xFF);
            return strBytes;
        }

        // Id, 32-bit size and data; no pad byte after odd sizes.
        inline std::string Chunk(const std::string& _strId, const std::string& _strData)
        {
            return _strId + LittleEndian(static_cast<std::uint32_t>(_strData.size()), 4) + _strData;
        }

        struct CWave
        {
            std::uint16_t m_uAudioFormat = 1;
            std::uint16_t m_uChannels = 2;
            std::uint32_t m_uSampleRate = 44100;
            std::uint16_t m_uBitsPerSample = 16;
            // 0: channels x bits / 8.
            std::uint16_t m_uBlockAlign = 0xFFFF;
            // Extra bytes after the 16 of the format chunk, announced by a
            // 16-bit size when present.
            bool m_bExtraSize = false;
            std::string m_strExtra;
            // Chunks between "fmt " and "data".
            std::string m_strChunks;
            std::string m_strSamples = std::string("\x01\x02\x03\x04", 4);
            bool m_bData = true;
        };

        inline std::string Wave(const CWave& _wave)
        {
            const std::uint16_t uBlockAlign = _wave.m_uBlockAlign != 0xFFFF
                                                  ? _wave.m_uBlockAlign
                                                  : static_cast<std::uint16_t>(_wave.m_uChannels * _wave.m_uBitsPerSample / 8);
            std::string strFormat = LittleEndian(_wave.m_uAudioFormat, 2) + LittleEndian(_wave.m_uChannels, 2) +
                                    LittleEndian(_wave.m_uSampleRate, 4) +
                                    LittleEndian(_wave.m_uSampleRate * uBlockAlign, 4) + LittleEndian(uBlockAlign, 2) +
                                    LittleEndian(_wave.m_uBitsPerSample, 2);
            if (_wave.m_bExtraSize)
                strFormat += LittleEndian(static_cast<std::uint32_t>(_wave.m_strExtra.size()), 2) + _wave.m_strExtra;
            std::string strBody = "WAVE" + Chunk("fmt ", strFormat) + _wave.m_strChunks;
            if (_wave.m_bData)
                strBody += Chunk("data", _wave.m_strSamples);
            return Chunk("RIFF", strBody);
        }

        // A wave file of that many sample frames of a changing pattern.
        inline std::string WaveOf(std::uint32_t _uFrames, std::uint16_t _uChannels = 2, std::uint32_t _uRate = 44100,
                                  std::uint16_t _uBits = 16)
        {
            CWave wave;
            wave.m_uChannels = _uChannels;
            wave.m_uSampleRate = _uRate;
            wave.m_uBitsPerSample = _uBits;
            const std::uint32_t uBytes = _uFrames * _uChannels * _uBits / 8;
            wave.m_strSamples.resize(uBytes);
            for (std::uint32_t i = 0; i < uBytes; ++i)
                wave.m_strSamples[i] = static_cast<char>(i * 7);
            return Wave(wave);
        }

        // _uFrames sample frames of a sine per channel, encoded at quality
        // 0.3 with a fixed stream serial, so the bytes are the same each run.
        // Files of different serials put one after the other make a chained
        // stream.
        inline std::string Ogg(int _iChannels, long _iRate, std::uint32_t _uFrames, int _iSerial = 1234)
        {
            std::vector<std::vector<float>> channels(static_cast<std::size_t>(_iChannels), std::vector<float>(_uFrames));
            for (int c = 0; c < _iChannels; ++c)
                for (std::uint32_t i = 0; i < _uFrames; ++i)
                    channels[static_cast<std::size_t>(c)][i] =
                        static_cast<float>(0.25 * std::sin(2.0 * M_PI * (330.0 + 110.0 * c) * i / _iRate));
            std::vector<std::uint8_t> vFile;
            Engine::EncodeOggVorbis(channels, _iRate, 0.3f, _iSerial, vFile);
            return std::string(vFile.begin(), vFile.end());
        }
    }
}
