// What readers of outside data cost as their input grows, on the shapes
// that once made a small file cost minutes or gigabytes. Each shape runs at
// a size n and at 8n, in child processes of their own, the two sizes taking
// turns (the least processor time of nine runs, the peak memory beyond what
// the child started with), and reports both costs and their ratios: a
// reader that is linear in its input (or n log n) costs about 8 times as
// much at 8n, and the label says whether both ratios stay under 16.
//
// - BM_ReaderCostGuiTypeChain: GUI creation instructions, a chain of types
//   each with two children of the next type, one instantiation of the
//   first built and shown for a frame; n is the windows it builds (depth
//   s_uGuiDepth: 1,023; three levels more for 8n: 8,191).
// - BM_ReaderCostGuiLeafLinesAndText: the same chain whose leaf type is a
//   Text carrying 75 lines its kind does not take and a 6 KB text; n is
//   the windows, as above.
// - BM_ReaderCostGuiLongOriginLeaves: the same chain whose leaf type is
//   built on a type of a long name; n is the windows, as above, and the
//   name 55,000 characters (8n: 440,000).
// - BM_ReaderCostGuiLongOwnerReports: GUI creation instructions of one
//   type of a long name whose lines each name a type nobody describes,
//   every type built as the fuzz target builds them; n is 4,750 lines and
//   a name of 60,000 characters.
// - BM_ReaderCostGuiLongUnknownBase: GUI creation instructions of a type
//   whose base, of a long name, nobody describes, and of many types built
//   on that type, every type built as the fuzz target builds them; n is
//   3,250 types and a name of 62,500 characters.
// - BM_ReaderCostAhsWriteBack: AHS text of chains nested s_uAhsDepth blocks
//   deep (the root's block included), read and written back; n is 16
//   chains.
// - BM_ReaderCostSkin: skin data whose vertices name the joints a search
//   meets last, loaded and made into a skin; n is 1,500 vertices over
//   10,000 joints.
// - BM_ReaderCostDynamicSkinParts: dynamic skin data whose joints are the
//   corners of its parts, last part first, made into a dynamic skin; n is
//   625 parts (2,500 corner joints).
// - BM_ReaderCostArgumentsFile: an "arguments" file of "-datadir" and a
//   folder made of "/a" repeated, read at the game's start; n is a folder
//   of 1 MB.
// - BM_ReaderCostWorldResources: a world whose nodes each name a game
//   object file of their own, read by the world loader with the game's
//   object factories (the files are only queued); n is 20,000 nodes.
// - BM_ReaderCostGuiStyleFonts: a GUI style that loads fonts from files of
//   their own, applied to a started GUI and shown on every built-in window
//   type; n is 20,000 fonts.
// - BM_ReaderCostLocalizedTexts: localized texts whose language blocks
//   alternate, each adding an identifier the other language lacks, so that
//   every entry leaves a gap that is reported naming the identifier at it;
//   n is 2,500 blocks.

#include "ChildCost.h"
#include "base/Buffer.h"
#include "base/CRCString.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "base/TypeInfo.h"
#include "engine/animation/DynamicSkin.h"
#include "engine/animation/Skin.h"
#include "engine/animation/SkinData.h"
#include "engine/application/Language.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/render/MeshGeometry.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/ResourceHandle.h"
#include "fuzz/FuzzSupport.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/core/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The fuzz target's reading of the "arguments" file, built into this
// program under its own name.
extern "C" int HmBenchArgumentsFile(const std::uint8_t* _pData, std::size_t _uSize);

// The work of the world, GUI style and GUI creation-instruction fuzz
// targets, built into this program.
namespace Fuzz
{
    std::size_t LoadWorldFiles(const std::uint8_t* _pData, std::size_t _uSize);
    std::size_t ApplyGuiStyle(const std::uint8_t* _pData, std::size_t _uSize);
    GUI::CComponentFactory::CInstanceWork BuildGuiTypes(const std::uint8_t* _pData, std::size_t _uSize);
}

namespace
{
    // The GUI chain's depth at n: a level more doubles the windows. Both n
    // and 8n stay under the windows one instantiation may build.
    constexpr std::uint32_t s_uGuiDepth = 9;
    // The AHS chains' depth in blocks: the deepest nesting the parser takes.
    constexpr std::uint32_t s_uAhsDepth = 256;
    // Three turns of each size, three runs in each child.
    constexpr int s_iRounds = 3;
    constexpr int s_iRuns = 3;
    constexpr unsigned s_uChildSeconds = 600;

    const std::uint8_t* Bytes(const std::string& _strText)
    {
        return reinterpret_cast<const std::uint8_t*>(_strText.data());
    }

    // Measures the work at n and at 8n and reports the costs and their
    // ratios; a run that fails, or a child that ends badly, is an error.
    // The two sizes take turns, a child each, so that a spell of other work
    // on the machine does not fall on every run of one size.
    void ReportRatios(benchmark::State& _state, const std::string& _strWhatNIs,
                      const std::function<std::string()>& _workAtN, const std::function<std::string()>& _workAt8N)
    {
        for (auto _ : _state)
        {
            Bench::CChildCost costs[2];
            for (int iRound = 0; iRound < s_iRounds; ++iRound)
            {
                for (int iSize = 0; iSize < 2; ++iSize)
                {
                    const Bench::CChildCost cost =
                        Bench::MeasureInChild(iSize == 0 ? _workAtN : _workAt8N, s_iRuns, s_uChildSeconds);
                    if (!cost.m_strError.empty())
                    {
                        _state.SkipWithError((std::string(iSize == 0 ? "n: " : "8n: ") + cost.m_strError).c_str());
                        return;
                    }
                    Bench::CChildCost& least = costs[iSize];
                    least.m_dSeconds = iRound == 0 ? cost.m_dSeconds : std::min(least.m_dSeconds, cost.m_dSeconds);
                    least.m_dPeakBytes = std::max(least.m_dPeakBytes, cost.m_dPeakBytes);
                }
            }
            const double dTimeRatio = costs[1].m_dSeconds / costs[0].m_dSeconds;
            const double dMemoryRatio = costs[1].m_dPeakBytes / std::max(costs[0].m_dPeakBytes, 1.0);
            _state.counters["n_ms"] = costs[0].m_dSeconds * 1e3;
            _state.counters["8n_ms"] = costs[1].m_dSeconds * 1e3;
            _state.counters["time_ratio"] = dTimeRatio;
            _state.counters["n_MB"] = costs[0].m_dPeakBytes / 1e6;
            _state.counters["8n_MB"] = costs[1].m_dPeakBytes / 1e6;
            _state.counters["memory_ratio"] = dMemoryRatio;
            const bool bUnder = dTimeRatio < 16.0 && dMemoryRatio < 16.0;
            _state.SetLabel("n = " + _strWhatNIs + (bUnder ? "; both ratios under 16" : "; a ratio NOT under 16"));
        }
    }

    // Types T0 to T<depth>, each but the last with two children of the
    // next type: an instance of T0 is 2^(depth + 1) - 1 windows.
    std::string GuiTypeChain(std::uint32_t _uDepth)
    {
        std::string strText = "ROOT\r\n{\r\n";
        for (std::uint32_t i = 0; i < _uDepth; ++i)
        {
            const std::string strNext = "T" + std::to_string(i + 1);
            strText += "\tType T" + std::to_string(i) + " Frame\r\n\t{\r\n\t\tChild " + strNext + " c0\r\n\t\tChild " +
                       strNext + " c1\r\n\t}\r\n";
        }
        return strText + "\tType T" + std::to_string(_uDepth) + " Frame\r\n}\r\n";
    }

    // Loads the chain into a started GUI and shows one T0 for a frame.
    std::string BuildGuiTypeChain(const std::string& _strText, std::uint32_t _uWindows)
    {
        std::uint32_t uBuilt = 0;
        Fuzz::Run([&] {
            Fuzz::CGui gui;
            Engine::CResourceHandle hSet;
            Fuzz::LoadFromMemory(gui.Resources(), "ahskvcci", hSet, Bytes(_strText), _strText.size());
            GUI::CWindow* pWindow =
                gui.Manager().GetComponentFactory()->CreateComponent(Base::CCRCString("T0"), Base::CCRCString("c"));
            uBuilt = static_cast<std::uint32_t>(Fuzz::CountWindows(pWindow));
            gui.Show(pWindow);
            gui.ShowFrame();
        });
        return uBuilt == _uWindows ? std::string()
                                   : "built " + std::to_string(uBuilt) + " windows of " + std::to_string(_uWindows);
    }

    // Measures the chain the function writes at s_uGuiDepth (n windows)
    // and three levels deeper (8n); _strLeaves tells what its leaves carry.
    void ReportGuiChainRatios(benchmark::State& _state, std::string (*_pChain)(std::uint32_t),
                              const std::string& _strLeaves)
    {
        const std::string strAtN = _pChain(s_uGuiDepth);
        const std::string strAt8N = _pChain(s_uGuiDepth + 3);
        const std::uint32_t uWindowsAtN = (2u << s_uGuiDepth) - 1;
        const std::uint32_t uWindowsAt8N = (16u << s_uGuiDepth) - 1;
        ReportRatios(
            _state, std::to_string(uWindowsAtN) + " windows (8n: " + std::to_string(uWindowsAt8N) + ")" + _strLeaves,
            [&] { return BuildGuiTypeChain(strAtN, uWindowsAtN); },
            [&] { return BuildGuiTypeChain(strAt8N, uWindowsAt8N); });
    }

    void BM_ReaderCostGuiTypeChain(benchmark::State& _state)
    {
        ReportGuiChainRatios(_state, GuiTypeChain, std::string());
    }
    BENCHMARK(BM_ReaderCostGuiTypeChain)->Iterations(1)->Unit(benchmark::kMillisecond);

    // The GUI chain whose last type, the leaf, is a Text carrying
    // s_uGuiLeafLines lines its kind does not take (each reported) and a
    // text of s_uGuiLeafTextBytes: both paid once for each leaf window.
    constexpr std::uint32_t s_uGuiLeafLines = 75;
    constexpr std::size_t s_uGuiLeafTextBytes = 6 * 1024;
    // The 8n leaves' texts together stay under what one instance may be
    // given, as its lines under what it may run.
    static_assert((8u << s_uGuiDepth) * s_uGuiLeafTextBytes <= GUI::CComponentFactory::MaxTextBytes,
                  "the texts at 8n fit in one instance");
    static_assert((8u << s_uGuiDepth) * (s_uGuiLeafLines + 2) + 3 * (8u << s_uGuiDepth) <=
                      GUI::CComponentFactory::MaxLines,
                  "the lines at 8n fit in one instance");

    std::string GuiLeafChain(std::uint32_t _uDepth)
    {
        std::string strText = GuiTypeChain(_uDepth);
        const std::string strLeaf = "\tType T" + std::to_string(_uDepth) + " Frame\r\n";
        std::string strCarried = "\tType T" + std::to_string(_uDepth) + " Text\r\n\t{\r\n";
        for (std::uint32_t i = 0; i < s_uGuiLeafLines; ++i)
            strCarried += "\t\tImageStretch true\r\n";
        strCarried += "\t\tTextText " + std::string(s_uGuiLeafTextBytes, 'a') + "\r\n\t}\r\n";
        return strText.replace(strText.rfind(strLeaf), strLeaf.size(), strCarried);
    }

    void BM_ReaderCostGuiLeafLinesAndText(benchmark::State& _state)
    {
        ReportGuiChainRatios(_state, GuiLeafChain,
                             ", each leaf " + std::to_string(s_uGuiLeafLines) + " lines and " +
                                 std::to_string(s_uGuiLeafTextBytes / 1024) + " KB of text");
    }
    BENCHMARK(BM_ReaderCostGuiLeafLinesAndText)->Iterations(1)->Unit(benchmark::kMillisecond);

    // The length of the long type name of the chain at s_uGuiDepth.
    constexpr std::size_t s_uGuiLongNameAtN = 55000;

    // The GUI chain whose leaf type is built on a type of a long name,
    // s_uGuiLongNameAtN characters at s_uGuiDepth and twice as long a
    // level deeper: every leaf window comes from that type.
    std::string GuiLongOriginChain(std::uint32_t _uDepth)
    {
        std::string strText = GuiTypeChain(_uDepth);
        const std::string strLeaf = "\tType T" + std::to_string(_uDepth) + " Frame\r\n";
        const std::string strName(s_uGuiLongNameAtN << (_uDepth - s_uGuiDepth), 'L');
        const std::string strLongBase = "\tType T" + std::to_string(_uDepth) + " P\r\n\tType P " + strName +
                                        "\r\n\tType " + strName + " Frame\r\n";
        return strText.replace(strText.rfind(strLeaf), strLeaf.size(), strLongBase);
    }

    void BM_ReaderCostGuiLongOriginLeaves(benchmark::State& _state)
    {
        ReportGuiChainRatios(_state, GuiLongOriginChain,
                             ", each leaf built on a type whose name is " + std::to_string(s_uGuiLongNameAtN) +
                                 " characters (8n: " + std::to_string(8 * s_uGuiLongNameAtN) + ")");
    }
    BENCHMARK(BM_ReaderCostGuiLongOriginLeaves)->Iterations(1)->Unit(benchmark::kMillisecond);

    // Builds every type of the text as the GUI creation-instruction fuzz
    // target does, and says what went wrong: the instances must have run
    // the lines the shape holds.
    std::string BuildEveryGuiType(const std::string& _strText, std::uint32_t _uLines)
    {
        const GUI::CComponentFactory::CInstanceWork work = Fuzz::BuildGuiTypes(Bytes(_strText), _strText.size());
        return work.m_uLines == _uLines
                   ? std::string()
                   : "ran " + std::to_string(work.m_uLines) + " lines of " + std::to_string(_uLines);
    }

    // Measures the GUI creation instructions the function writes for n
    // and for 8n, every type built; the function gives the lines they run.
    void ReportGuiTypesRatios(benchmark::State& _state, std::uint32_t _uCount, std::size_t _uNameLength,
                              std::string (*_pWrite)(std::uint32_t, std::size_t, std::uint32_t&),
                              const char* _szWhat)
    {
        std::uint32_t uLinesAtN = 0;
        std::uint32_t uLinesAt8N = 0;
        const std::string strAtN = _pWrite(_uCount, _uNameLength, uLinesAtN);
        const std::string strAt8N = _pWrite(8 * _uCount, 8 * _uNameLength, uLinesAt8N);
        ReportRatios(
            _state,
            std::to_string(_uCount) + " " + _szWhat + " and a name of " + std::to_string(_uNameLength) +
                " characters (" + std::to_string(strAtN.size() / 1000) + " KB)",
            [&] { return BuildEveryGuiType(strAtN, uLinesAtN); },
            [&] { return BuildEveryGuiType(strAt8N, uLinesAt8N); });
    }

    // One type of a long name whose lines each name a type nobody
    // describes: each line is reported naming the type.
    std::string GuiLongOwner(std::uint32_t _uLines, std::size_t _uNameLength, std::uint32_t& _uRun)
    {
        std::string strText = "ROOT\r\n{\r\n\tType " + std::string(_uNameLength, 'L') + " Frame\r\n\t{\r\n";
        for (std::uint32_t i = 0; i < _uLines; ++i)
            strText += "\t\tChild Nope c\r\n";
        // The type's line and its base's, then each "Child" line.
        _uRun = 2 + _uLines;
        return strText + "\t}\r\n}\r\n";
    }

    void BM_ReaderCostGuiLongOwnerReports(benchmark::State& _state)
    {
        ReportGuiTypesRatios(_state, 4750, 60000, GuiLongOwner, "lines naming an undescribed type");
    }
    BENCHMARK(BM_ReaderCostGuiLongOwnerReports)->Iterations(1)->Unit(benchmark::kMillisecond);

    // A type Q built on a base of a long name nobody describes, and types
    // built on Q: every instance of them meets the unknown base.
    std::string GuiLongUnknownBase(std::uint32_t _uTypes, std::size_t _uNameLength, std::uint32_t& _uRun)
    {
        std::string strText = "ROOT\r\n{\r\n\tType Q " + std::string(_uNameLength, 'B') + "\r\n";
        for (std::uint32_t i = 0; i < _uTypes; ++i)
            strText += "\tType A" + std::to_string(i) + " Q\r\n";
        // Q's line, then each type's and Q's again.
        _uRun = 1 + 2 * _uTypes;
        return strText + "}\r\n";
    }

    void BM_ReaderCostGuiLongUnknownBase(benchmark::State& _state)
    {
        ReportGuiTypesRatios(_state, 3250, 62500, GuiLongUnknownBase, "types built on it");
    }
    BENCHMARK(BM_ReaderCostGuiLongUnknownBase)->Iterations(1)->Unit(benchmark::kMillisecond);

    // The chains under the root, each an entry "A" in a block of its own
    // down to the depth.
    std::string AhsChains(std::uint32_t _uChains, std::uint32_t _uDepth)
    {
        std::string strChain;
        for (std::uint32_t i = 1; i < _uDepth; ++i)
            strChain += "A\r\n{\r\n";
        for (std::uint32_t i = 1; i < _uDepth; ++i)
            strChain += "}\r\n";
        std::string strText = "ROOT\r\n{\r\n";
        for (std::uint32_t i = 0; i < _uChains; ++i)
            strText += strChain;
        return strText + "}\r\n";
    }

    // The writer puts the depth in tabs before each line: the text written
    // back is longer than the text read, unless the parse stopped short.
    std::string WriteAhsBack(const std::string& _strText)
    {
        std::uint32_t uWritten = 0;
        Fuzz::Run([&] {
            Base::CBuffer input(Bytes(_strText), static_cast<std::uint32_t>(_strText.size()));
            Base::CStreamReader reader(&input);
            Engine::CAhsParser parser;
            parser.Parse(reader, input.GetSize());
            Base::CBuffer output;
            Base::CStreamWriter writer(&output);
            parser.Write(writer);
            writer.Flush();
            uWritten = output.GetSize();
        });
        return uWritten > _strText.size() ? std::string()
                                          : "wrote " + std::to_string(uWritten) + " bytes for " +
                                                std::to_string(_strText.size()) + " read";
    }

    void BM_ReaderCostAhsWriteBack(benchmark::State& _state)
    {
        constexpr std::uint32_t uChains = 16;
        const std::string strAtN = AhsChains(uChains, s_uAhsDepth);
        const std::string strAt8N = AhsChains(8 * uChains, s_uAhsDepth);
        ReportRatios(
            _state,
            std::to_string(uChains) + " chains " + std::to_string(s_uAhsDepth) + " blocks deep (" +
                std::to_string(strAtN.size() / 1000) + " KB)",
            [&] { return WriteAhsBack(strAtN); }, [&] { return WriteAhsBack(strAt8N); });
    }
    BENCHMARK(BM_ReaderCostAhsWriteBack)->Iterations(1)->Unit(benchmark::kMillisecond);

    // Skin data of the vertices over the joints j0, j1, ... side by side
    // under one joint; the vertices name the last three joints in turn, so
    // that a search walks the whole tree and no two neighbours share one.
    std::string SkinText(std::uint32_t _uVertices, std::uint32_t _uJoints)
    {
        std::string strText = "ROOT\r\n{\r\n\tFaceCount 1\r\n\tVertexCount " + std::to_string(_uVertices) +
                              "\r\n\tJoints ";
        for (std::uint32_t i = 0; i < _uVertices; ++i)
            strText += (i ? ",j" : "j") + std::to_string(_uJoints - 1 - i % 3);
        strText += "\r\n\tSkeleton\r\n\t{\r\n\t\tR\r\n\t\t{\r\n";
        for (std::uint32_t i = 0; i < _uJoints; ++i)
            strText += "\t\t\tj" + std::to_string(i) + "\r\n";
        strText += "\t\t}\r\n\t}\r\n\tIndices 0,1,2\r\n\tVertices ";
        for (std::uint32_t i = 0; i < _uVertices; ++i)
            strText += i ? ",0 0 0;0 0 1;0 0;4294967295;1" : "0 0 0;0 0 1;0 0;4294967295;1";
        return strText + "\r\n\tDiffuse m.ahsmaterial\r\n}\r\n";
    }

    // Loads the skin data, makes a skin of it, and returns what the check
    // says of the two: an empty text when all is as it should be.
    std::string LoadAndMakeSkin(
        const std::string& _strText,
        const std::function<std::string(const Engine::CSkinData&, const Engine::CCompositeController*)>& _check)
    {
        std::string strError = "the load ended early";
        Fuzz::Run([&] {
            Fuzz::CEngine engine;
            Engine::CResourceHandle handle;
            Fuzz::LoadFromMemory(engine.Manager(), "ahsskin", handle, Bytes(_strText), _strText.size());
            const Engine::CTypedResourceHandle<Engine::CSkinData> hData(handle);
            hData->SetReady();
            std::unique_ptr<Engine::CCompositeController> pController(
                Engine::CreateSkin(Engine::CTypedResourceHandle<Engine::CCompositeControllerData>(handle)));
            strError = _check(*hData, pController.get());
        });
        return strError;
    }

    // Every vertex has found its joint, and the skin has a mesh of them all.
    std::string CheckSkin(const Engine::CSkinData& _data, const Engine::CCompositeController* _pController,
                          std::uint32_t _uVertices)
    {
        std::uint32_t uBound = 0;
        for (const Engine::CSkinVertex& vertex : _data.GetVertices())
            uBound += vertex.m_pJoint ? 1 : 0;
        if (uBound != _uVertices)
            return std::to_string(uBound) + " vertices of " + std::to_string(_uVertices) + " found a joint";
        const Engine::CSkin* pSkin = Base::DynamicCast<Engine::CSkin>(_pController);
        return pSkin && pSkin->GetMesh() && pSkin->GetMesh()->GetVertexCount() == _uVertices
                   ? ""
                   : "the skin has no mesh of every vertex";
    }

    void BM_ReaderCostSkin(benchmark::State& _state)
    {
        constexpr std::uint32_t uVertices = 1500;
        constexpr std::uint32_t uJoints = 10000;
        const std::string strAtN = SkinText(uVertices, uJoints);
        const std::string strAt8N = SkinText(8 * uVertices, 8 * uJoints);
        ReportRatios(
            _state,
            std::to_string(uVertices) + " vertices over " + std::to_string(uJoints) + " joints (" +
                std::to_string(strAtN.size() / 1000) + " KB)",
            [&] {
                return LoadAndMakeSkin(strAtN, [](const auto& _data, const auto* _pController) {
                    return CheckSkin(_data, _pController, uVertices);
                });
            },
            [&] {
                return LoadAndMakeSkin(strAt8N, [](const auto& _data, const auto* _pController) {
                    return CheckSkin(_data, _pController, 8 * uVertices);
                });
            });
    }
    BENCHMARK(BM_ReaderCostSkin)->Iterations(1)->Unit(benchmark::kMillisecond);

    // Dynamic skin data whose joints, side by side under one joint, are
    // the corners of the parts, the last part's corners first.
    std::string DynamicSkinText(std::uint32_t _uParts)
    {
        std::string strText = "ROOT\r\n{\r\n\tFaceCount 1\r\n\tVertexCount 1\r\n\tDynamic true\r\n\tJoints R\r\n"
                              "\tSkeleton\r\n\t{\r\n\t\tR\r\n\t\t{\r\n";
        for (std::uint32_t uPart = _uParts; uPart-- > 0;)
        {
            for (std::uint32_t uCorner = 0; uCorner < 4; ++uCorner)
                strText += "\t\t\tDUMMY_DYNAMIC_" + std::to_string(uPart) + "_" + std::to_string(uCorner) + "\r\n";
        }
        return strText + "\t\t}\r\n\t}\r\n\tIndices 0,0,0\r\n\tVertices 0 0 0;0 0 1;0 0;4294967295;1\r\n"
                         "\tDiffuse m.ahsmaterial\r\n}\r\n";
    }

    // The skin is a dynamic one that found every part.
    std::string CheckDynamicSkin(const Engine::CCompositeController* _pController, std::uint32_t _uParts)
    {
        const Engine::CDynamicSkin* pSkin = Base::DynamicCast<Engine::CDynamicSkin>(_pController);
        const std::uint32_t uFound = pSkin ? pSkin->GetPartCount() : 0;
        return uFound == _uParts ? "" : "found " + std::to_string(uFound) + " parts of " + std::to_string(_uParts);
    }

    void BM_ReaderCostDynamicSkinParts(benchmark::State& _state)
    {
        constexpr std::uint32_t uParts = 625;
        const std::string strAtN = DynamicSkinText(uParts);
        const std::string strAt8N = DynamicSkinText(8 * uParts);
        ReportRatios(
            _state,
            std::to_string(uParts) + " parts, " + std::to_string(4 * uParts) + " corner joints (" +
                std::to_string(strAtN.size() / 1000) + " KB)",
            [&] {
                return LoadAndMakeSkin(
                    strAtN, [](const auto&, const auto* _pController) { return CheckDynamicSkin(_pController, uParts); });
            },
            [&] {
                return LoadAndMakeSkin(strAt8N, [](const auto&, const auto* _pController) {
                    return CheckDynamicSkin(_pController, 8 * uParts);
                });
            });
    }
    BENCHMARK(BM_ReaderCostDynamicSkinParts)->Iterations(1)->Unit(benchmark::kMillisecond);

    // The file in a folder of its own for the run, read at the game's
    // start.
    std::string ReadArgumentsFile(const std::string& _strText)
    {
        std::filesystem::create_directories(Fuzz::TempFolder());
        HmBenchArgumentsFile(Bytes(_strText), _strText.size());
        std::filesystem::remove_all(Fuzz::TempFolder());
        return std::string();
    }

    void BM_ReaderCostArgumentsFile(benchmark::State& _state)
    {
        constexpr std::size_t uFolderBytes = 1024 * 1024;
        std::string strAtN = "-datadir ";
        for (std::size_t i = 0; i < uFolderBytes / 2; ++i)
            strAtN += "/a";
        std::string strAt8N = "-datadir ";
        for (std::size_t i = 0; i < 8 * uFolderBytes / 2; ++i)
            strAt8N += "/a";
        ReportRatios(
            _state, "a folder of " + std::to_string(uFolderBytes / 1024) + " KB",
            [&] { return ReadArgumentsFile(strAtN); }, [&] { return ReadArgumentsFile(strAt8N); });
    }
    BENCHMARK(BM_ReaderCostArgumentsFile)->Iterations(1)->Unit(benchmark::kMillisecond);

    // Runs one piece of a fuzz target's work on the text and says what went
    // wrong: the count it returns must be the count the shape asks for.
    std::string CountAfter(std::size_t (*_pWork)(const std::uint8_t*, std::size_t), const std::string& _strText,
                           std::size_t _uExpected, const char* _szWhat)
    {
        const std::size_t uCount = _pWork(Bytes(_strText), _strText.size());
        return uCount == _uExpected ? std::string()
                                    : std::to_string(uCount) + " " + _szWhat + " of " + std::to_string(_uExpected);
    }

    // Measures the text made for n and for 8n things by one fuzz target's
    // work, which must count as many as the text holds.
    void ReportCountedRatios(benchmark::State& _state, std::size_t _uCount,
                             const std::function<std::string(std::size_t)>& _makeText,
                             std::size_t (*_pWork)(const std::uint8_t*, std::size_t), const char* _szWhat)
    {
        const std::string strAtN = _makeText(_uCount);
        const std::string strAt8N = _makeText(8 * _uCount);
        ReportRatios(
            _state,
            std::to_string(_uCount) + " " + _szWhat + " (" + std::to_string(strAtN.size() / 1000) + " KB)",
            [&] { return CountAfter(_pWork, strAtN, _uCount, _szWhat); },
            [&] { return CountAfter(_pWork, strAt8N, 8 * _uCount, _szWhat); });
    }

    // A world of one level of nodes, each naming a game object file of its
    // own.
    std::string WorldOfResources(std::size_t _uNodes)
    {
        std::string strText = "ROOT\r\n{\r\n\tNodes\r\n\t{\r\n";
        for (std::size_t i = 0; i < _uNodes; ++i)
            strText += "\t\tNode Dummy\r\n\t\t{\r\n\t\t\tResource Data/N" + std::to_string(i) +
                       ".ahsgameobject\r\n\t\t}\r\n";
        return strText + "\t}\r\n}\r\n";
    }

    void BM_ReaderCostWorldResources(benchmark::State& _state)
    {
        ReportCountedRatios(_state, 20000, WorldOfResources, &Fuzz::LoadWorldFiles, "queued resources");
    }
    BENCHMARK(BM_ReaderCostWorldResources)->Iterations(1)->Unit(benchmark::kMillisecond);

    // A style whose fonts each come from a font file of their own.
    std::string StyleOfFonts(std::size_t _uFonts)
    {
        std::string strText = "ROOT\r\n{\r\n\tStyleName Bench\r\n\tCreationInstructionSet DefaultCCI\r\n"
                              "\tFonts\r\n\t{\r\n";
        for (std::size_t i = 0; i < _uFonts; ++i)
            strText += "\t\tLoadFont F" + std::to_string(i) + " Data/F" + std::to_string(i) + ".ahsfont\r\n";
        return strText + "\t}\r\n\tClasses\r\n\t{\r\n\t}\r\n}\r\n";
    }

    void BM_ReaderCostGuiStyleFonts(benchmark::State& _state)
    {
        Fuzz::CGui::Prepare();
        ReportCountedRatios(_state, 20000, StyleOfFonts, &Fuzz::ApplyGuiStyle, "fonts");
    }
    BENCHMARK(BM_ReaderCostGuiStyleFonts)->Iterations(1)->Unit(benchmark::kMillisecond);

    // Language blocks alternating between English and French, each with
    // one text of an identifier of its own.
    std::string AlternatingLanguages(std::size_t _uBlocks)
    {
        std::string strText = "ROOT\r\n{\r\n";
        for (std::size_t i = 0; i < _uBlocks; ++i)
            strText += std::string("\tLanguage ") + (i % 2 ? "French" : "English") +
                       "\r\n\t{\r\n\t\tLocalizedText\r\n\t\t{\r\n\t\t\tIdentifier Text" + std::to_string(i) +
                       "\r\n\t\t\tValue Some text\r\n\t\t}\r\n\t}\r\n";
        return strText + "}\r\n";
    }

    // Loads the texts and counts their identifiers: the most texts a
    // language holds, its gaps filled.
    std::size_t LoadLocalizedTexts(const std::uint8_t* _pData, std::size_t _uSize)
    {
        std::size_t uCount = 0;
        Fuzz::Run([&] {
            Fuzz::CEngine engine;
            Engine::CResourceHandle handle;
            Fuzz::LoadFromMemory(engine.Manager(), "ahslocalizedtexts", handle, _pData, _uSize);
            const Engine::CTypedResourceHandle<Engine::CLocalizedTexts> hTexts(handle);
            for (std::uint32_t uLanguage = 0; uLanguage < Engine::CLocalizedTexts::LanguageCount; ++uLanguage)
                uCount = std::max<std::size_t>(uCount,
                                               hTexts->GetTextCount(static_cast<Engine::Language::Type>(uLanguage)));
        });
        return uCount;
    }

    void BM_ReaderCostLocalizedTexts(benchmark::State& _state)
    {
        ReportCountedRatios(_state, 2500, AlternatingLanguages, &LoadLocalizedTexts, "alternating language blocks");
    }
    BENCHMARK(BM_ReaderCostLocalizedTexts)->Iterations(1)->Unit(benchmark::kMillisecond);
}
