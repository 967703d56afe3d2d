/*
 * Measures GUI template files at two stages: turning the text into registered component types, and
 * turning a registered type into a live window tree. A generated text of 1,000 "Type" blocks is
 * timed once through the bare AHS parser, and once through the creation-instruction loader, which
 * also registers the types with the component factory. A second pair times creating one frame with
 * 999 image children from a loaded template, against building the same tree with direct
 * constructor and setter calls. Setup and loading happen before the timed loops, and component
 * destruction runs with timing paused.
 */
#include "base/Buffer.h"
#include "base/CRCString.h"
#include "base/StreamReader.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/ResourceManager.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/core/ComponentCreationInstructionsLoader.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/widgets/Frame.h"
#include "gui/widgets/Image.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    constexpr std::uint32_t s_uTypes = 1000;
    constexpr std::uint32_t s_uChildren = 10;
    // Counts the commands of one type: its "Type" line, plus, for each child, the "Child" line and
    // its three properties. That is 1 + 10 * 4 = 41, so one pass over the file is 1,000 * 41 =
    // 41,000 items.
    constexpr std::uint32_t s_uLinesPerType = 1 + s_uChildren * 4;

    // 1,000 types of 10 "Child" blocks of 3 property lines each, laid out
    // as the AHS writer does.
    const std::string& GeneratedFile()
    {
        // Built once per process by the lambda, so both file benchmarks read exactly the same
        // bytes and generation is never timed.
        static const std::string s_strText = [] {
            std::string strText = "ROOT\r\n{\r\n";
            for (std::uint32_t uType = 0; uType < s_uTypes; ++uType)
            {
                // The names Panel0 to Panel999 are all distinct, so the file defines 1,000
                // separate types rather than one type many times.
                strText += "\tType Panel" + std::to_string(uType) + " Frame\r\n\t{\r\n";
                for (std::uint32_t uChild = 0; uChild < s_uChildren; ++uChild)
                {
                    strText += "\t\tChild Image Icon" + std::to_string(uChild) + "\r\n\t\t{\r\n";
                    strText += "\t\t\tWindowSize 25 25\r\n";
                    // Children sit 30 apart: 0, 30, ... 270.
                    strText += "\t\t\tWindowPosition " + std::to_string(uChild * 30) + " 8\r\n";
                    strText += "\t\t\tWindowStyleClassName Panel.Icon\r\n";
                    strText += "\t\t}\r\n";
                }
                strText += "\t}\r\n";
            }
            return strText + "}\r\n";
        }();
        return s_strText;
    }

    // The reference: only the AHS text tree of the same bytes.
    void BM_GuiTemplateFile_AhsParseOnly(benchmark::State& _state)
    {
        const std::string& strText = GeneratedFile();
        // The buffer is made once outside the loop; each iteration only reads it again from
        // position 0 through a fresh reader.
        Base::CBuffer buffer(strText.data(), static_cast<std::uint32_t>(strText.size()));
        for (auto _ : _state)
        {
            // Constructed inside the loop, so every iteration parses into an empty tree, and the
            // tree's construction and teardown are part of the timed cost.
            Engine::CAhsParser parser;
            Base::CStreamReader reader(&buffer);
            parser.Parse(reader, buffer.GetSize());
            // Touching the root's first child keeps the parse result observable, so the work
            // cannot be dropped.
            benchmark::DoNotOptimize(parser.GetRoot()->GetFirstChild());
        }
        _state.SetBytesProcessed(static_cast<std::int64_t>(_state.iterations()) * buffer.GetSize());
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()) * s_uTypes * s_uLinesPerType);
    }
    BENCHMARK(BM_GuiTemplateFile_AhsParseOnly)->Unit(benchmark::kMillisecond);

    // Parsing, one command per line with its value read, and registering
    // the 1,000 types with the component factory (each replacing the
    // previous iteration's type of its name).
    void BM_GuiTemplateFile_Load(benchmark::State& _state)
    {
        const std::string& strText = GeneratedFile();
        Base::CBuffer buffer(strText.data(), static_cast<std::uint32_t>(strText.size()));
        GUI::CGuiManager gui;
        gui.Init();
        Engine::CResourceManager manager;
        manager.Init();
        // One handle is used for all iterations, so every Load fills the same set again instead of
        // creating a new resource per pass.
        Engine::CResourceHandle hSet =
            manager.GetOrCreateResource<GUI::CComponentCreationInstructionSet>("Data/GUI/Bench.ahskvcci");
        GUI::CComponentCreationInstructionsLoader loader;
        for (auto _ : _state)
        {
            Base::CStreamReader reader(&buffer);
            loader.Load(hSet, reader, buffer.GetSize());
        }
        // The factory read here belongs to this GUI manager; the count is touched only after the
        // loop, so it adds nothing to the timing.
        benchmark::DoNotOptimize(gui.GetComponentFactory()->GetTypeCount());
        // The handle is released before the manager that created it.
        hSet.Release();
        manager.Release();
        _state.SetBytesProcessed(static_cast<std::int64_t>(_state.iterations()) * buffer.GetSize());
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()) * s_uTypes * s_uLinesPerType);
    }
    BENCHMARK(BM_GuiTemplateFile_Load)->Unit(benchmark::kMillisecond);

    constexpr std::uint32_t s_uWindows = 1000;

    // A frame with 999 image children of 3 properties each.
    void BM_GuiTemplate_Instantiate(benchmark::State& _state)
    {
        // The frame "Wall" plus children Icon1 to Icon999 makes 1,000 windows in all, which is
        // what s_uWindows and the items counter count.
        std::string strText = "ROOT\r\n{\r\n\tType Wall Frame\r\n\t{\r\n";
        for (std::uint32_t i = 1; i < s_uWindows; ++i)
            strText += "\t\tChild Image Icon" + std::to_string(i) + "\r\n\t\t{\r\n\t\t\tWindowSize 25 25\r\n" +
                       "\t\t\tWindowPosition " + std::to_string(i) + " 8\r\n\t\t\tImageStretch false\r\n\t\t}\r\n";
        strText += "\t}\r\n}\r\n";
        Base::CBuffer buffer(strText.data(), static_cast<std::uint32_t>(strText.size()));
        GUI::CGuiManager gui;
        gui.Init();
        Engine::CResourceManager manager;
        manager.Init();
        Engine::CResourceHandle hSet =
            manager.GetOrCreateResource<GUI::CComponentCreationInstructionSet>("Data/GUI/Wall.ahskvcci");
        GUI::CComponentCreationInstructionsLoader loader;
        Base::CStreamReader reader(&buffer);
        // Loaded once before timing, so the loop measures only instantiation from the registered
        // "Wall" type.
        loader.Load(hSet, reader, buffer.GetSize());

        const Base::CCRCString type("Wall");
        const Base::CCRCString name("Wall1");
        for (auto _ : _state)
        {
            // Only creation is timed; the matching destroy runs with the clock paused, so the next
            // iteration starts without the previous tree.
            GUI::CWindow* pWall = gui.GetComponentFactory()->CreateComponent(type, name);
            benchmark::DoNotOptimize(pWall);
            _state.PauseTiming();
            GUI::CComponentFactory::DestroyComponent(pWall);
            _state.ResumeTiming();
        }
        hSet.Release();
        manager.Release();
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()) * s_uWindows);
    }
    BENCHMARK(BM_GuiTemplate_Instantiate)->Unit(benchmark::kMicrosecond);

    // The reference: the same windows made and set up in code.
    void BM_GuiTemplate_BuiltInCode(benchmark::State& _state)
    {
        const Base::CCRCString name("Wall1");
        // Names are formatted and hashed before the loop, so string work is not timed. Index 0 is
        // built but never used, because the children start at 1 to match the template's Icon1 to
        // Icon999.
        std::vector<Base::CCRCString> vecNames;
        for (std::uint32_t i = 0; i < s_uWindows; ++i)
            vecNames.emplace_back("Icon" + std::to_string(i));
        for (auto _ : _state)
        {
            // This builds the same tree as the template, with the same size, position and stretch
            // values, so the gap to BM_GuiTemplate_Instantiate is the cost of going through the
            // factory and its instructions.
            GUI::CFrame* pWall = new GUI::CFrame(name);
            for (std::uint32_t i = 1; i < s_uWindows; ++i)
            {
                GUI::CImage* pIcon = new GUI::CImage(vecNames[i]);
                pWall->AddChildOnEnd(pIcon);
                pIcon->SetSize(Maths::C2DSize<float>(25.0f, 25.0f));
                pIcon->SetPosition(Maths::C2DVector<float>(static_cast<float>(i), 8.0f));
                pIcon->SetStretch(false);
            }
            benchmark::DoNotOptimize(pWall);
            _state.PauseTiming();
            GUI::CComponentFactory::DestroyComponent(pWall);
            _state.ResumeTiming();
        }
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()) * s_uWindows);
    }
    BENCHMARK(BM_GuiTemplate_BuiltInCode)->Unit(benchmark::kMicrosecond);
}
