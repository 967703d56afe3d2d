#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"

#include "ThreadClock.h"
#include "base/Buffer.h"
#include "base/Convert.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    constexpr std::uint32_t s_uTargetSize = 10u << 20;

    void AddObject(Engine::CAhsNode* _pObjects, std::uint32_t _uIndex)
    {
        Engine::CAhsNode* pObject = _pObjects->AddChild("Object");
        pObject->SetValue(_uIndex);
        pObject->AddChild("Name")->SetValue("Fence post number " + Base::ConvertToString(_uIndex));
        pObject->AddChild("Material")->SetValue("Data\\Materials\\Fence.ahsmaterial");
        pObject->AddChild("Position")->SetValue(Maths::C2DVector<float>(_uIndex * 0.25f, -12.5f));
        pObject->AddChild("Visible")->SetValue(_uIndex % 3 != 0);
        Engine::CAhsNode* pArea = pObject->AddChild("InteractiveArea");
        pArea->AddChild("Min")->SetValue(Maths::C2DVector<float>(-16.0f, -8.0f));
        pArea->AddChild("Max")->SetValue(Maths::C2DVector<float>(16.0f, 8.0f));
    }

    // Writes into a buffer reserved up front: a buffer writer grows the
    // buffer only to the size each write needs.
    Base::CBuffer WriteText(const Engine::CAhsParser& _parser, std::uint32_t _uCapacity)
    {
        Base::CBuffer text;
        text.Reserve(_uCapacity);
        Base::CStreamWriter writer(&text);
        _parser.Write(writer);
        return text;
    }

    // About 10 MB of AHS text shaped like the game's data files: objects
    // with a few keys each and a nested group, as the writer lays them out.
    const Base::CBuffer& TenMegabytes()
    {
        static const Base::CBuffer s_text = [] {
            Engine::CAhsParser parser;
            Engine::CAhsNode* pObjects = parser.GetRoot()->AddChild("Objects");
            constexpr std::uint32_t uSample = 1000;
            for (std::uint32_t i = 0; i < uSample; ++i)
                AddObject(pObjects, i);
            const std::uint32_t uSampleSize = WriteText(parser, 2 * s_uTargetSize).GetSize();
            const std::uint32_t uCount = static_cast<std::uint32_t>(
                static_cast<std::uint64_t>(s_uTargetSize) * uSample / uSampleSize);
            for (std::uint32_t i = uSample; i < uCount; ++i)
                AddObject(pObjects, i);
            return WriteText(parser, 2 * s_uTargetSize);
        }();
        return s_text;
    }

    // Parsing the text, with the reference beside it in every iteration, both timed in the thread's processor time:
    // memcpy of the same bytes into a buffer of their size. Counters: the
    // parse's and memcpy's MB/s (10^6 bytes); the label holds the parse
    // against its floor of 250 MB/s.
    void BM_AhsParse(benchmark::State& _state)
    {
        Base::CBuffer text = TenMegabytes();
        std::vector<std::uint8_t> vecCopy(text.GetSize());
        double dParse = 0.0;
        double dCopy = 0.0;
        for (auto _ : _state)
        {
            const double dStart = Bench::ThreadSeconds();
            {
                Engine::CAhsParser parser;
                Base::CStreamReader reader(&text);
                parser.Parse(reader, text.GetSize());
                benchmark::DoNotOptimize(parser.GetRoot()->GetFirstChild());
            }
            const double dMiddle = Bench::ThreadSeconds();
            std::memcpy(vecCopy.data(), text.GetData(), text.GetSize());
            benchmark::DoNotOptimize(vecCopy.data());
            benchmark::ClobberMemory();
            const double dEnd = Bench::ThreadSeconds();
            dParse += dMiddle - dStart;
            dCopy += dEnd - dMiddle;
        }
        const double dBytes = static_cast<double>(_state.iterations()) * text.GetSize();
        const double dParseRate = dParse > 0.0 ? dBytes / dParse / 1e6 : 0.0;
        _state.counters["parse_MB_s"] = dParseRate;
        _state.counters["memcpy_MB_s"] = dCopy > 0.0 ? dBytes / dCopy / 1e6 : 0.0;
        _state.SetLabel(dParseRate >= 250.0 ? "parse at least 250 MB/s (floor)" : "parse BELOW the 250 MB/s floor");
    }

    void BM_AhsWrite(benchmark::State& _state)
    {
        Base::CBuffer text = TenMegabytes();
        Engine::CAhsParser parser;
        {
            Base::CStreamReader reader(&text);
            parser.Parse(reader, text.GetSize());
        }
        Base::CBuffer output;
        output.Reserve(text.GetSize());
        for (auto _ : _state)
        {
            output.Clear();
            Base::CStreamWriter writer(&output);
            parser.Write(writer);
            benchmark::DoNotOptimize(output.GetData());
        }
        if (output != text)
            _state.SkipWithError("the written text differs from the text read");
        _state.SetBytesProcessed(static_cast<std::int64_t>(_state.iterations()) * text.GetSize());
    }
}

BENCHMARK(BM_AhsParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AhsWrite)->Unit(benchmark::kMillisecond);
