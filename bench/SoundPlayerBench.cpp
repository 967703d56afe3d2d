// The sound player's frame cost, and Ogg decoding as tracks do it against
// plain vorbisfile.
#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/LoopbackSound.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/SoundTestSupport.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundTrack.h"
#include "engine/sound/WaveDecoder.h"

#include <benchmark/benchmark.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <time.h>
#include <vector>

namespace
{
    constexpr std::uint32_t s_uFrameSamples = 735; // 1/60 s at 44100 Hz
    constexpr float s_fFrameTime = 1.0f / 60.0f;

    const std::string& WaveFile()
    {
        static const std::string s_strFile = Test::Sound::WaveOf(44100 * 3);
        return s_strFile;
    }

    const std::string& OggFile()
    {
        static const std::string s_strFile = Test::Sound::Ogg(2, 44100, 44100 * 3);
        return s_strFile;
    }

    // The calling thread's processor time: the update runs on it alone
    // (the loopback device mixes only when asked), and other programs on a
    // shared machine do not count.
    double ThreadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    }

    // Only the player's update is timed, one frame of sound rendered
    // through the loopback device before each. Half the tracks play a wave,
    // half an Ogg file, all looping, started three frames apart so their
    // refills spread over the frames as real sounds' do. "mean_ms" and
    // "worst_ms" are the update's mean and worst frame in processor time,
    // "p99_ms" the frame that 99 % of frames stay under, "wall_mean_ms" and
    // "wall_worst_ms" the mean and worst in wall-clock time.
    void BM_SoundPlayerUpdate(benchmark::State& _state)
    {
        const std::uint32_t uTracks = static_cast<std::uint32_t>(_state.range(0));
        Engine::CResourceManager manager;
        manager.Init();
        {
            auto hWave = Test::Sound::MakeSound(manager, "Data/Sounds/Bench.wav", WaveFile(),
                                                Engine::CWaveDecoder::GetInstance());
            auto hOgg = Test::Sound::MakeSound(manager, "Data/Sounds/Bench.ogg", OggFile(),
                                               Engine::COggDecoder::GetInstance());
            Engine::CSoundMixEntry entry;
            entry.m_uMaxInstance = 1000;
            Test::Sound::CLoopbackPlayer player;
            player->GetSoundMixer()->SetMixEntry(hWave->GetFileName().GetFullFileName(), entry);
            player->GetSoundMixer()->SetMixEntry(hOgg->GetFileName().GetFullFileName(), entry);
            for (std::uint32_t i = 0; i < uTracks; ++i)
            {
                if (!player->Play(i % 2 ? hOgg : hWave, true, 0.0f))
                    _state.SkipWithError("a track did not start");
                for (int iFrame = 0; iFrame < 3; ++iFrame)
                {
                    player.Render(s_uFrameSamples);
                    player->Update(s_fFrameTime);
                }
            }

            double dTotal = 0.0;
            double dWorst = 0.0;
            double dWallTotal = 0.0;
            double dWallWorst = 0.0;
            std::uint64_t uFrames = 0;
            std::vector<double> frameTimes;
            frameTimes.reserve(static_cast<std::size_t>(_state.max_iterations));
            for (auto _ : _state)
            {
                player.Render(s_uFrameSamples);
                const auto wallStart = std::chrono::steady_clock::now();
                const double dStart = ThreadSeconds();
                player->Update(s_fFrameTime);
                const double dSeconds = ThreadSeconds() - dStart;
                const double dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
                _state.SetIterationTime(dSeconds);
                dTotal += dSeconds;
                dWorst = std::max(dWorst, dSeconds);
                frameTimes.push_back(dSeconds);
                dWallTotal += dWall;
                dWallWorst = std::max(dWallWorst, dWall);
                ++uFrames;
            }
            if (player->GetTrackCount() != uTracks)
                _state.SkipWithError("a looping track ended");
            const double dFrames = uFrames ? static_cast<double>(uFrames) : 1.0;
            _state.counters["mean_ms"] = 1000.0 * dTotal / dFrames;
            _state.counters["worst_ms"] = 1000.0 * dWorst;
            // A shared machine stalls the odd frame whatever runs in it; the
            // 99th percentile shows the update's own worst frames.
            if (!frameTimes.empty())
            {
                const std::size_t uIndex = frameTimes.size() * 99 / 100;
                std::nth_element(frameTimes.begin(), frameTimes.begin() + static_cast<std::ptrdiff_t>(uIndex),
                                 frameTimes.end());
                _state.counters["p99_ms"] = 1000.0 * frameTimes[uIndex];
            }
            _state.counters["wall_mean_ms"] = 1000.0 * dWallTotal / dFrames;
            _state.counters["wall_worst_ms"] = 1000.0 * dWallWorst;
        }
        manager.Release();
    }

    BENCHMARK(BM_SoundPlayerUpdate)->Arg(8)->Arg(32)->UseManualTime()->Iterations(3600)->Unit(benchmark::kMicrosecond);

    // The in-memory file as the plain reference reads it.
    struct CMemoryFile
    {
        const std::string* m_pData;
        std::size_t m_uPosition;
    };

    std::size_t MemoryRead(void* _pDestination, std::size_t _uSize, std::size_t _uCount, void* _pSource)
    {
        CMemoryFile& file = *static_cast<CMemoryFile*>(_pSource);
        const std::size_t uLeft = file.m_pData->size() - file.m_uPosition;
        const std::size_t uBytes = std::min(uLeft, _uSize * _uCount);
        std::memcpy(_pDestination, file.m_pData->data() + file.m_uPosition, uBytes);
        file.m_uPosition += uBytes;
        return _uSize ? uBytes / _uSize : 0;
    }

    int MemorySeek(void* _pSource, ogg_int64_t _iOffset, int _iOrigin)
    {
        CMemoryFile& file = *static_cast<CMemoryFile*>(_pSource);
        const ogg_int64_t iBase = _iOrigin == SEEK_SET   ? 0
                                  : _iOrigin == SEEK_CUR ? static_cast<ogg_int64_t>(file.m_uPosition)
                                                         : static_cast<ogg_int64_t>(file.m_pData->size());
        const ogg_int64_t iTarget = iBase + _iOffset;
        if (iTarget < 0 || iTarget > static_cast<ogg_int64_t>(file.m_pData->size()))
            return -1;
        file.m_uPosition = static_cast<std::size_t>(iTarget);
        return 0;
    }

    long MemoryTell(void* _pSource)
    {
        return static_cast<long>(static_cast<CMemoryFile*>(_pSource)->m_uPosition);
    }

    // Opens and decodes the whole file in 88200-byte blocks, as a track
    // does through its stream reader.
    void BM_TrackOggDecode(benchmark::State& _state)
    {
        Base::CBuffer file(OggFile().data(), static_cast<std::uint32_t>(OggFile().size()));
        Engine::COggDecoder& decoder = Engine::COggDecoder::GetInstance();
        Base::CBuffer block;
        std::uint64_t uBytes = 0;
        for (auto _ : _state)
        {
            Base::CStreamReader reader(&file);
            Engine::CSoundInfo* pInfo = nullptr;
            decoder.ReadHeader(reader, pInfo);
            std::int32_t iCount = 0;
            while ((iCount = decoder.Decode(block, 88200, reader, pInfo)) > 0)
                uBytes += static_cast<std::uint64_t>(iCount);
            delete pInfo;
        }
        _state.SetBytesProcessed(static_cast<std::int64_t>(uBytes));
    }

    // The reference: vorbisfile's ov_read over plain memory callbacks, the
    // same blocks filled the same way.
    void BM_VorbisfileOggDecode(benchmark::State& _state)
    {
        const ov_callbacks callbacks = {&MemoryRead, &MemorySeek, nullptr, &MemoryTell};
        std::vector<char> block(88200);
        std::uint64_t uBytes = 0;
        for (auto _ : _state)
        {
            CMemoryFile file{&OggFile(), 0};
            OggVorbis_File vorbisFile;
            if (ov_open_callbacks(&file, &vorbisFile, nullptr, 0, callbacks) < 0)
            {
                _state.SkipWithError("vorbisfile cannot open the file");
                break;
            }
            for (;;)
            {
                std::size_t uFilled = 0;
                while (uFilled < block.size())
                {
                    int iBitStream = 0;
                    const long iRead = ov_read(&vorbisFile, block.data() + uFilled,
                                               static_cast<int>(block.size() - uFilled), 0, 2, 1, &iBitStream);
                    if (iRead == 0)
                        break;
                    if (iRead > 0)
                        uFilled += static_cast<std::size_t>(iRead);
                }
                if (uFilled == 0)
                    break;
                uBytes += uFilled;
            }
            ov_clear(&vorbisFile);
        }
        _state.SetBytesProcessed(static_cast<std::int64_t>(uBytes));
    }

    BENCHMARK(BM_TrackOggDecode)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_VorbisfileOggDecode)->Unit(benchmark::kMillisecond);
}
