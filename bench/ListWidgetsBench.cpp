/*
 * Measures list-box and tree-view work as the entry count grows: appending, one scroll step, and a
 * full update-and-draw frame. CListScene builds a headless GUI with a null renderer, a resource
 * manager, the bench application and a GUI manager. From inline text it loads a
 * creation-instruction set defining the widget types and a style sheet, and it shows one form that
 * every widget is placed in. CListWidget and CTreeWidget give both widget classes one static
 * interface: type name, preparation, append and scrollable frame. Each benchmark template
 * therefore runs unchanged for both. The ratio benchmarks time with the thread clock and label
 * their result against a fixed ceiling.
 */
#include "BenchApplication.h"
#include "ThreadClock.h"
#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/application/Application.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceManager.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollableFrame.h"
#include "gui/widgets/TreeView.h"
#include "gui/widgets/TreeViewNode.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

// A list box and a tree view of one-line entries (an image and a text, 20
// high) in a frame of 20 rows. Per entry: appending, a scroll step, and a
// frame (update and drawing) scrolled to the middle; the frame is run with
// 0, 20 and 10,000 entries, so that a drawn entry costs (T20 - T0) / 20 and
// a hidden one (T10000 - T20) / 9,980. The ratio benchmarks put 10,000
// entries beside 1,000 (appending) and beside 20 (a frame) in one run, in
// the thread's processor time.
namespace
{
    // The bytes go into a buffer the caller owns, and the scene keeps one per text as a member, so
    // they live as long as the scene. The local reader starts at position 0 and hands the manager
    // exactly GetSize bytes, under _szType as the resource type.
    Engine::CResourceHandle LoadText(Engine::CResourceManager* _pManager, const char* _szName, const char* _szType,
                                     Base::CBuffer& _buffer, const std::string& _strText)
    {
        _buffer = Base::CBuffer(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
        Base::CStreamReader reader(&_buffer);
        return _pManager->LoadFromStream(_szName, reader, Base::CCRCString(_szType), _buffer.GetSize());
    }

    // Members are initialised in declaration order, so m_Renderer and m_pManager already exist
    // when m_Application receives their addresses; keep those two declared above it.
    struct CListScene
    {
        Engine::CNullRenderer m_Renderer{Maths::C2DSize<std::uint32_t>(1024, 768),
                                         Maths::C2DSize<std::uint32_t>(1024, 768), false};
        // Allocated on the heap and freed by hand in the destructor, after Release.
        Engine::CResourceManager* m_pManager = new Engine::CResourceManager();
        Bench::CBenchApplication m_Application{&m_Renderer, m_pManager};
        GUI::CGuiManager m_Gui;
        Base::CBuffer m_CciText;
        Base::CBuffer m_StyleText;
        Engine::CResourceHandle m_hCci;
        Engine::CTypedResourceHandle<GUI::CStyle> m_hStyle;
        GUI::CGuiModule* m_pModule = nullptr;
        GUI::CForm* m_pForm = nullptr;

        CListScene()
        {
            m_pManager->Init();
            // Turned off before the two LoadText calls below, so the texts are not left to be
            // loaded later.
            m_pManager->SetDeferredLoading(false);
            m_Renderer.Init();
            // The default render target is handed to the GUI before Init.
            m_Gui.SetDefaultRenderTarget(m_Renderer.GetDefaultViewport());
            m_Gui.Init();
            m_Gui.Activate();
            m_Gui.FadeOut(0.0f, nullptr);
            // Shared by BenchRow and BenchNode, so list rows and tree nodes have identical
            // content: a 200 by 20 entry, a 16 by 16 image, and text at x 20 that is 180 wide (20
            // + 180 = 200).
            const std::string strEntryParts =
                "\t\tWindowSize 200 20\r\n"
                "\t\tChild Image Image\r\n\t\t{\r\n\t\t\tWindowSize 16 16\r\n\t\t\tWindowStyleClassName Icon\r\n\t\t}\r\n"
                "\t\tChild Text Text\r\n\t\t{\r\n\t\t\tWindowPosition 20 0\r\n\t\t\tWindowSize 180 20\r\n"
                "\t\t\tWindowStyleClassName Line\r\n\t\t}\r\n";
            // Both containers are 200 by 400, with a 10-wide scroll bar at x 190. At 20 per entry,
            // 400 / 20 = 20 visible rows.
            m_hCci = LoadText(
                m_pManager, "BenchLists.ahskvcci", "ahskvcci", m_CciText,
                "ROOT\r\n{\r\n"
                "\tType BenchList ListBox\r\n\t{\r\n\t\tWindowSize 200 400\r\n"
                "\t\tChild ScrollableFrame ListFrame\r\n\t\t{\r\n\t\t\tWindowSize 200 400\r\n"
                "\t\t\tChild ScrollBar VScroll\r\n\t\t\t{\r\n\t\t\t\tWindowPosition 190 0\r\n"
                "\t\t\t\tWindowSize 10 400\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n"
                "\tType BenchTree TreeView\r\n\t{\r\n\t\tWindowSize 200 400\r\n"
                "\t\tChild ScrollableFrame TreeFrame\r\n\t\t{\r\n\t\t\tWindowSize 200 400\r\n"
                "\t\t\tChild ScrollBar VScroll\r\n\t\t\t{\r\n\t\t\t\tWindowPosition 190 0\r\n"
                "\t\t\t\tWindowSize 10 400\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n"
                "\tType BenchRow ListBoxItem\r\n\t{\r\n" + strEntryParts + "\t}\r\n"
                "\tType BenchNode TreeViewNode\r\n\t{\r\n" + strEntryParts + "\t}\r\n}\r\n");
            // The style text below names its set "BenchLists", and this rename makes the loaded
            // set answer to that name.
            m_pManager->RenameResource(m_hCci, "BenchLists");
            // The classes Icon and Line are the ones the entry parts pick with
            // WindowStyleClassName.
            m_hStyle = LoadText(m_pManager, "BenchLists.ahskviss", "ahskviss", m_StyleText,
                                "ROOT\r\n{\r\n\tCreationInstructionSet BenchLists\r\n\tClasses\r\n\t{\r\n"
                                "\t\tIcon\r\n\t\t{\r\n\t\t\tImage DefaultGray\r\n\t\t\tForeColor 1 1 1 1\r\n\t\t}\r\n"
                                "\t\tLine\r\n\t\t{\r\n\t\t\tFont SystemFont\r\n\t\t\tFontSize 13\r\n"
                                "\t\t\tForeColor 1 1 1 1\r\n\t\t}\r\n\t}\r\n}\r\n");
            m_pModule = m_Gui.CreateModule("Bench");
            m_pModule->SetStyle(m_hStyle);
            m_pForm = new GUI::CForm(Base::CCRCString("Board"));
            m_pModule->AddForm(m_pForm);
            // Shown so that widgets placed on the form take part in Update and Render.
            m_pForm->Show();
        }
        // Teardown runs in reverse: the module's windows are cleared before the GUI shuts down,
        // and the resource handles are released before the renderer stops and the manager is
        // released and deleted.
        ~CListScene()
        {
            m_pModule->Clear(true);
            m_Gui.Shutdown();
            m_hStyle.Release();
            m_hCci.Release();
            m_Renderer.Shutdown();
            m_pManager->Release();
            delete m_pManager;
        }

        // Creates a widget of the named template type through the factory, under the fixed name
        // "Widget", and appends it to the form. The type's children, such as the scrollable frame
        // and scroll bar, come from the loaded instructions.
        template <class T>
        T* Place(const char* _szType)
        {
            T* pWidget = Base::DynamicCast<T>(m_Gui.GetComponentFactory()->CreateComponent(
                Base::CCRCString(_szType), Base::CCRCString("Widget")));
            m_pForm->AddChildOnEnd(pWidget);
            return pWidget;
        }
        void Remove(GUI::CWindow* _pWidget) { GUI::CComponentFactory::DestroyComponent(_pWidget); }

        // One whole frame: begin, update with a 16 ms step, then render to the default viewport.
        // The render list is touched so that drawing cannot be dropped as dead work.
        void Frame()
        {
            m_Renderer.BeginFrame();
            m_Gui.Update(0.016f);
            Engine::CRenderTarget* pTarget = m_Renderer.GetDefaultViewport();
            m_Gui.Render(pTarget);
            benchmark::DoNotOptimize(m_Renderer.GetDefaultViewport()->GetRenderList().data());
        }
    };

    // Every entry gets the same text, so the cost per entry does not depend on the text.
    const Base::CString s_strLine("Bushel of oats, 12 gold");

    struct CListWidget
    {
        static constexpr const char* s_szType = "BenchList";
        using Type = GUI::CListBox;
        // The list box is told its row type once before appending. The tree view needs nothing
        // here, because AddNode takes the node type on every call.
        static void Prepare(GUI::CListBox* _pList) { _pList->SetItemType(Base::CCRCString("BenchRow")); }
        static void Append(GUI::CListBox* _pList) { _pList->AddItem(s_strLine); }
        static GUI::CScrollableFrame* Frame(GUI::CListBox* _pList) { return _pList->GetListFrame(); }
    };

    struct CTreeWidget
    {
        static constexpr const char* s_szType = "BenchTree";
        using Type = GUI::CTreeView;
        static void Prepare(GUI::CTreeView*) {}
        static void Append(GUI::CTreeView* _pTree)
        {
            // The returned node gets the same text a list row gets, keeping both widgets' work per
            // entry comparable.
            _pTree->AddNode(Base::CCRCString("BenchNode"), nullptr)->SetText(s_strLine);
        }
        static GUI::CScrollableFrame* Frame(GUI::CTreeView* _pTree) { return _pTree->GetTreeFrame(); }
    };

    // Appending N entries to an empty widget, per entry.
    template <class TWidget>
    void BM_Append(benchmark::State& _state)
    {
        // One scene per benchmark run serves every iteration; only the widget is made again in
        // each iteration.
        CListScene scene;
        const auto uCount = static_cast<std::uint32_t>(_state.range(0));
        for (auto _ : _state)
        {
            _state.PauseTiming();
            // Placing and preparing are excluded from timing, so only the appends are measured.
            auto* pWidget = scene.Place<typename TWidget::Type>(TWidget::s_szType);
            TWidget::Prepare(pWidget);
            _state.ResumeTiming();
            for (std::uint32_t i = 0; i < uCount; ++i)
                TWidget::Append(pWidget);
            _state.PauseTiming();
            // The filled widget is destroyed untimed, so every iteration appends to an empty
            // widget.
            scene.Remove(pWidget);
            _state.ResumeTiming();
        }
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()) * uCount);
    }

    // The widget placed in the scene with that many entries.
    template <class TWidget>
    typename TWidget::Type* Filled(CListScene& _scene, std::uint32_t _uCount)
    {
        // Untimed setup shared by BM_ScrollStep, BM_Frame and BM_FrameRatio.
        auto* pWidget = _scene.Place<typename TWidget::Type>(TWidget::s_szType);
        TWidget::Prepare(pWidget);
        for (std::uint32_t i = 0; i < _uCount; ++i)
            TWidget::Append(pWidget);
        return pWidget;
    }

    // One row of scrolling, back and forth, per entry.
    template <class TWidget>
    void BM_ScrollStep(benchmark::State& _state)
    {
        CListScene scene;
        const auto uCount = static_cast<std::uint32_t>(_state.range(0));
        auto* pWidget = Filled<TWidget>(scene, uCount);
        GUI::CScrollBar* pBar = TWidget::Frame(pWidget)->GetVerticalScrollBar();
        // count * 10 is half of count * 20, the entries' total height at 20 each. For 10,000
        // entries that is 100,000.
        const float fMiddle = static_cast<float>(uCount) * 10.0f;
        bool bDown = false;
        for (auto _ : _state)
        {
            // The value alternates between the middle and one row (20) below it, so every set is a
            // real change rather than a repeat of the current value.
            bDown = !bDown;
            pBar->SetValue(fMiddle + (bDown ? 20.0f : 0.0f));
        }
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()) * uCount);
    }

    // A frame with the widget scrolled to its middle; items are frames.
    template <class TWidget>
    void BM_Frame(benchmark::State& _state)
    {
        CListScene scene;
        const auto uCount = static_cast<std::uint32_t>(_state.range(0));
        auto* pWidget = Filled<TWidget>(scene, uCount);
        // One frame runs before the scroll value is set. The scroll bar is null-checked here; with
        // 0 entries the value set is 0.
        scene.Frame();
        if (GUI::CScrollBar* pBar = TWidget::Frame(pWidget)->GetVerticalScrollBar())
            pBar->SetValue(static_cast<float>(uCount) * 10.0f);
        // Only frames are timed, so the reported time is per frame.
        for (auto _ : _state)
            scene.Frame();
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()));
    }

    // Appending 1,000 and 10,000 entries to empty widgets in every
    // iteration. Counters: the time per entry of each, and "per_item_10k_vs_1k"
    // their ratio; the label holds the ratio against its ceiling of 2.
    template <class TWidget>
    void BM_AppendRatio(benchmark::State& _state)
    {
        CListScene scene;
        double dSmall = 0.0;
        double dLarge = 0.0;
        for (auto _ : _state)
        {
            // Both sizes run in every iteration, so any slow drift in the machine affects both
            // sides of the ratio alike.
            for (std::uint32_t uCount : {1000u, 10000u})
            {
                _state.PauseTiming();
                auto* pWidget = scene.Place<typename TWidget::Type>(TWidget::s_szType);
                TWidget::Prepare(pWidget);
                _state.ResumeTiming();
                // The thread's processor time is read inside the resumed region, so the paused
                // place and remove steps stay out of dSmall and dLarge.
                const double dStart = Bench::ThreadSeconds();
                for (std::uint32_t i = 0; i < uCount; ++i)
                    TWidget::Append(pWidget);
                (uCount == 1000u ? dSmall : dLarge) += Bench::ThreadSeconds() - dStart;
                _state.PauseTiming();
                scene.Remove(pWidget);
                _state.ResumeTiming();
            }
        }
        const double dIterations = static_cast<double>(_state.iterations());
        // Average per entry. For example, dSmall of 0.003 s over 3 iterations of 1,000 appends
        // gives 1 microsecond per entry; the ratio is 0 if the small side measured no time.
        const double dSmallPerItem = dSmall / (dIterations * 1000.0);
        const double dLargePerItem = dLarge / (dIterations * 10000.0);
        const double dRatio = dSmallPerItem > 0.0 ? dLargePerItem / dSmallPerItem : 0.0;
        _state.counters["us_per_item_1k"] = dSmallPerItem * 1e6;
        _state.counters["us_per_item_10k"] = dLargePerItem * 1e6;
        _state.counters["per_item_10k_vs_1k"] = dRatio;
        _state.SetLabel(dRatio <= 2.0 ? "10k per item at most 2x 1k (ceiling)" : "10k per item ABOVE 2x 1k");
    }

    // Frames of a widget of 20 entries and of one of 10,000, each scrolled
    // to its middle, in turn (three rounds of 500 frames each, one widget
    // in the scene at a time). Counters: the time of each frame, and
    // "frame_10k_vs_20" their ratio; the label holds the ratio against its
    // ceiling of 3.
    template <class TWidget>
    void BM_FrameRatio(benchmark::State& _state)
    {
        CListScene scene;
        // 500 frames are timed per widget; the 50 warm-up frames before them run paused.
        constexpr int iFrames = 500;
        double seconds[2] = {0.0, 0.0};
        const std::uint32_t counts[2] = {20u, 10000u};
        for (auto _ : _state)
        {
            for (int iRound = 0; iRound < 3; ++iRound)
            {
                for (int i = 0; i < 2; ++i)
                {
                    _state.PauseTiming();
                    // Filling, the first frame, scrolling to the middle and the warm-up frames all
                    // run untimed, so seconds[i] covers only steady frames.
                    auto* pWidget = Filled<TWidget>(scene, counts[i]);
                    scene.Frame();
                    if (GUI::CScrollBar* pBar = TWidget::Frame(pWidget)->GetVerticalScrollBar())
                        pBar->SetValue(static_cast<float>(counts[i]) * 10.0f);
                    for (int iFrame = 0; iFrame < 50; ++iFrame)
                        scene.Frame();
                    _state.ResumeTiming();
                    const double dStart = Bench::ThreadSeconds();
                    for (int iFrame = 0; iFrame < iFrames; ++iFrame)
                        scene.Frame();
                    seconds[i] += Bench::ThreadSeconds() - dStart;
                    _state.PauseTiming();
                    scene.Remove(pWidget);
                    _state.ResumeTiming();
                }
            }
        }
        // Each count gets 3 rounds of 500 frames per iteration, so with one iteration both totals
        // are divided by 1,500.
        const double dFrames = static_cast<double>(_state.iterations()) * 3.0 * iFrames;
        const double dRatio = seconds[0] > 0.0 ? seconds[1] / seconds[0] : 0.0;
        _state.counters["us_frame_20"] = seconds[0] / dFrames * 1e6;
        _state.counters["us_frame_10k"] = seconds[1] / dFrames * 1e6;
        _state.counters["frame_10k_vs_20"] = dRatio;
        _state.SetLabel(dRatio <= 3.0 ? "10k frame at most 3x 20 (ceiling)" : "10k frame ABOVE 3x 20");
    }

    // Fixed at 3 iterations, because each iteration appends up to 10,000 entries.
    BENCHMARK_TEMPLATE(BM_Append, CListWidget)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
    BENCHMARK_TEMPLATE(BM_Append, CTreeWidget)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
    BENCHMARK_TEMPLATE(BM_AppendRatio, CListWidget)->Unit(benchmark::kMillisecond)->Iterations(3);
    BENCHMARK_TEMPLATE(BM_AppendRatio, CTreeWidget)->Unit(benchmark::kMillisecond)->Iterations(3);
    // Scrolling is measured only at 10,000 entries, with the bar in the middle.
    BENCHMARK_TEMPLATE(BM_ScrollStep, CListWidget)->Arg(10000)->Unit(benchmark::kMicrosecond);
    BENCHMARK_TEMPLATE(BM_ScrollStep, CTreeWidget)->Arg(10000)->Unit(benchmark::kMicrosecond);
    // Counts 0, 20 and 10,000 give the three times that the namespace comment's per-entry
    // estimates subtract.
    BENCHMARK_TEMPLATE(BM_Frame, CListWidget)->Arg(0)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);
    BENCHMARK_TEMPLATE(BM_Frame, CTreeWidget)->Arg(0)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);
    // A single iteration already holds 3 rounds of 550 frames for each of the two widgets.
    BENCHMARK_TEMPLATE(BM_FrameRatio, CListWidget)->Unit(benchmark::kMillisecond)->Iterations(1);
    BENCHMARK_TEMPLATE(BM_FrameRatio, CTreeWidget)->Unit(benchmark::kMillisecond)->Iterations(1);
}
