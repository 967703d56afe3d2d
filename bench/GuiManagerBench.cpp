/*
 * Times a GUI frame of 200 widgets in two ways on a null renderer: through the GUI manager's
 * update and render of a form of images and texts, and as the same quads and texts drawn straight
 * into the default viewport. Both benchmarks build one CGuiScene. Its constructor sets up the
 * resource manager, renderer and GUI, makes a texture and material in memory, loads a style from a
 * string, then fills and shows the form. Its destructor tears these down in roughly reverse order.
 * Each benchmark reports the viewport's render-list size so the two can be compared.
 */
#include "BenchApplication.h"
#include "base/Buffer.h"
#include "base/Color.h"
#include "base/StreamReader.h"
#include "engine/application/Application.h"
#include "engine/render/KVFont.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/TextColorRanges.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceManager.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Text.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace
{
    constexpr std::uint32_t s_uImages = 100;
    constexpr std::uint32_t s_uTexts = 100;

    // Ten per row, 100 apart across and 70 down. For example, i = 23 gives (300, 140) to (332,
    // 172), and the hundredth image ends at y 662, inside the 768-pixel screen.
    Maths::CRect<float> ImageRect(std::uint32_t _i)
    {
        const float fX = static_cast<float>(_i % 10) * 100.0f;
        const float fY = static_cast<float>(_i / 10) * 70.0f;
        return Maths::CRect<float>(fX, fY, fX + 32.0f, fY + 32.0f);
    }

    // Text is placed 36 to 96 right of its image's left edge and is 16 tall. For example, i = 23
    // gives (336, 140) to (396, 156), matching the 60 x 16 size the text widgets are given.
    Maths::CRect<float> TextRect(std::uint32_t _i)
    {
        const Maths::CRect<float> image = ImageRect(_i);
        return Maths::CRect<float>(image.left + 36.0f, image.top, image.left + 96.0f, image.top + 16.0f);
    }

    // The started GUI with one module whose full-screen form holds 100
    // images and 100 one-line texts in the system font.
    struct CGuiScene
    {
        Engine::CNullRenderer m_Renderer{Maths::C2DSize<std::uint32_t>(1024, 768),
                                         Maths::C2DSize<std::uint32_t>(1024, 768), false};
        // Must be declared before m_Application: members are built in declaration order, and
        // m_Application is given this pointer.
        Engine::CResourceManager* m_pManager = new Engine::CResourceManager();
        Bench::CBenchApplication m_Application{&m_Renderer, m_pManager};
        GUI::CGuiManager m_Gui;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hMaterial;
        Engine::CTypedResourceHandle<GUI::CStyle> m_hStyle;
        Base::CBuffer m_StyleText;
        GUI::CGuiModule* m_pModule = nullptr;

        CGuiScene()
        {
            m_pManager->Init();
            // Turned off before any resource is asked for, so none of the resources created below
            // is deferred.
            m_pManager->SetDeferredLoading(false);
            m_Renderer.Init();
            m_Gui.SetDefaultRenderTarget(m_Renderer.GetDefaultViewport());
            m_Gui.Init();
            m_Gui.Activate();
            m_Gui.FadeOut(0.0f, nullptr);

            Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
                m_pManager->GetOrCreateResource<Engine::CTexture>("Bench.png");
            // The texture is created in memory at 64 x 64 RGBA, even though its name ends in .png.
            hTexture->Create(Engine::CTextureDesc(64, 64, Engine::TextureFormat::R8G8B8A8), 0);
            m_hMaterial = m_pManager->GetOrCreateResource<Engine::CMaterial>("BenchMaterial");
            m_hMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
            m_hMaterial->SetTexture(hTexture);

            // The material and font named here must exist by name: BenchMaterial is created just
            // above, and FontSize 13 matches the 13.0f used in the direct submission.
            const std::string strStyle = "ROOT\r\n{\r\n\tCreationInstructionSet DefaultCCI\r\n\tClasses\r\n\t{\r\n"
                                         "\t\tBenchImage\r\n\t\t{\r\n\t\t\tImage BenchMaterial\r\n"
                                         "\t\t\tForeColor 1 1 1 1\r\n\t\t}\r\n"
                                         "\t\tBenchText\r\n\t\t{\r\n\t\t\tFont SystemFont\r\n\t\t\tFontSize 13\r\n"
                                         "\t\t\tForeColor 1 1 1 1\r\n\t\t}\r\n\t}\r\n}\r\n";
            m_StyleText = Base::CBuffer(strStyle.data(), static_cast<std::uint32_t>(strStyle.size()));
            Base::CStreamReader reader(&m_StyleText);
            m_hStyle = m_pManager->LoadFromStream("Bench.ahskviss", reader, Base::CCRCString("ahskviss"),
                                                  m_StyleText.GetSize());

            // The style is set on the module before the form is added, so the class names on the
            // widgets resolve against it.
            m_pModule = m_Gui.CreateModule("Bench");
            m_pModule->SetStyle(m_hStyle);
            GUI::CForm* pForm = new GUI::CForm(Base::CCRCString("Board"));
            for (std::uint32_t i = 0; i < s_uImages; ++i)
            {
                // Widgets are named Icon0 to Icon99 here and Label0 to Label99 below.
                GUI::CImage* pImage = new GUI::CImage(Base::CCRCString("Icon" + std::to_string(i)));
                pForm->AddChildOnEnd(pImage);
                const Maths::CRect<float> rect = ImageRect(i);
                pImage->SetPosition(Maths::C2DVector<float>(rect.left, rect.top));
                pImage->SetSize(Maths::C2DSize<float>(32.0f, 32.0f));
                pImage->SetStyleClassName("BenchImage");
            }
            for (std::uint32_t i = 0; i < s_uTexts; ++i)
            {
                GUI::CText* pText = new GUI::CText(Base::CCRCString("Label" + std::to_string(i)));
                pForm->AddChildOnEnd(pText);
                const Maths::CRect<float> rect = TextRect(i);
                pText->SetPosition(Maths::C2DVector<float>(rect.left, rect.top));
                pText->SetSize(Maths::C2DSize<float>(60.0f, 16.0f));
                pText->SetStyleClassName("BenchText");
                // These are the same strings the direct benchmark prepares in strTexts.
                pText->SetText("Gold " + std::to_string(1000 + i));
            }
            m_pModule->AddForm(pForm);
            pForm->Show();
        }
        ~CGuiScene()
        {
            // Teardown runs in reverse order: the widgets and GUI go first, then the handles, and
            // the manager is deleted only after its Release.
            m_pModule->Clear(true);
            m_Gui.Shutdown();
            m_hStyle.Release();
            m_hMaterial.Release();
            m_Renderer.Shutdown();
            m_pManager->Release();
            delete m_pManager;
        }
    };

    // A frame of the GUI: its update and its drawing, per widget.
    void BM_GuiManager_UpdateAndRender(benchmark::State& _state)
    {
        CGuiScene scene;
        for (auto _ : _state)
        {
            // Called every iteration. The render_items counter below is read after the loop, from
            // the list as the final iteration left it.
            scene.m_Renderer.BeginFrame();
            scene.m_Gui.Update(0.016f);
            Engine::CRenderTarget* pTarget = scene.m_Renderer.GetDefaultViewport();
            scene.m_Gui.Render(pTarget);
            benchmark::DoNotOptimize(scene.m_Renderer.GetDefaultViewport()->GetRenderList().data());
        }
        // Both ways must submit the same: one item per image and per text.
        _state.counters["render_items"] =
            static_cast<double>(scene.m_Renderer.GetDefaultViewport()->GetRenderList().size());
        // Two hundred widgets per iteration, so the rate is widgets per second.
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()) * (s_uImages + s_uTexts));
    }
    BENCHMARK(BM_GuiManager_UpdateAndRender)->Unit(benchmark::kMicrosecond);

    // The reference: the same quads and texts submitted straight to the
    // target, per widget.
    void BM_GuiManager_DirectSubmission(benchmark::State& _state)
    {
        CGuiScene scene;
        // This is the font that the BenchText class names.
        Engine::CTypedResourceHandle<Engine::CKVFont> hFont(scene.m_pManager->GetResource("SystemFont"));
        // Only a default colour, white, matching the style's ForeColor 1 1 1 1.
        Engine::CTextColorRanges colours;
        colours.SetDefaultColor(Base::CColor(1.0f, 1.0f, 1.0f, 1.0f));
        // The strings are built before the loop, so string formatting is not part of the timing.
        std::string strTexts[s_uTexts];
        for (std::uint32_t i = 0; i < s_uTexts; ++i)
            strTexts[i] = "Gold " + std::to_string(1000 + i);
        const Base::CColor white(1.0f, 1.0f, 1.0f, 1.0f);
        for (auto _ : _state)
        {
            scene.m_Renderer.BeginFrame();
            Engine::CViewport* pViewport = scene.m_Renderer.GetDefaultViewport();
            for (std::uint32_t i = 0; i < s_uImages; ++i)
                pViewport->DrawQuad(ImageRect(i), scene.m_hMaterial, white);
            for (std::uint32_t i = 0; i < s_uTexts; ++i)
                hFont->DrawText(TextRect(i), strTexts[i], 0, 13.0f, colours, pViewport);
            benchmark::DoNotOptimize(pViewport->GetRenderList().data());
        }
        _state.counters["render_items"] =
            static_cast<double>(scene.m_Renderer.GetDefaultViewport()->GetRenderList().size());
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()) * (s_uImages + s_uTexts));
    }
    BENCHMARK(BM_GuiManager_DirectSubmission)->Unit(benchmark::kMicrosecond);
}
