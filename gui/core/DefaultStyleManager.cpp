/*
 * Builds the GUI's built-in resources from byte blocks compiled into the program and registers
 * them with the application's resource manager under fixed names. The constructor turns deferred
 * loading off for its whole run, so each load completes before the next step uses it, and restores
 * the caller's setting at the end. With no application or resource manager it builds nothing. The
 * system font texture is wrapped in a material, and the 64x64 style texture is cut into named
 * materials by a table of pixel rectangles. The creation instructions are loaded before the style
 * that refers to them.
 */
#include "gui/core/DefaultStyleManager.h"

#include "base/Buffer.h"
#include "base/CRCString.h"
#include "base/StreamReader.h"
#include "engine/application/Application.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceManager.h"
#include "gui/core/BuiltInGuiData.h"
#include "gui/core/ComponentCreationInstructionSet.h"

namespace GUI
{
    namespace
    {
        // Each block is copied once into a buffer that lives until exit, so
        // a reader queued under deferred loading never outlives its bytes.
        template <int TId>
        Base::CBuffer& EmbeddedBuffer(const std::uint8_t* _pData, std::uint32_t _uSize)
        {
            // A function-local static per template id: each distinct TId is one buffer, filled
            // from the arguments of its first call only, so two different blocks must not share an
            // id.
            static Base::CBuffer s_Buffer(_pData, _uSize);
            return s_Buffer;
        }

        Engine::CResourceHandle LoadEmbedded(Engine::CResourceManager& _manager, const char* _szName,
                                             Base::CBuffer& _buffer, const char* _szExtension)
        {
            Base::CStreamReader reader(&_buffer);
            return _manager.LoadFromStream(_szName, reader, Base::CCRCString(_szExtension), _buffer.GetSize());
        }

        // One named material cut from the style texture: the pixel rectangle from (min U, min V)
        // to (max U, max V), or, with m_bWholeTexture, coordinates already in the 0..1 range.
        struct CMaterialCut
        {
            const char* m_szName;
            float m_fMinU, m_fMinV, m_fMaxU, m_fMaxV;
            bool m_bWholeTexture;
        };

        const CMaterialCut s_Cuts[] = {
            {"DefaultStyleUnselectedImage", 0, 8, 15, 23, false},
            {"DefaultStyleSelectedImage", 14, 8, 29, 23, false},
            {"DefaultStyleUncheckedImage", 0, 23, 15, 39, false},
            {"DefaultStyleCheckedImage", 15, 23, 30, 39, false},
            {"DefaultGray", 0, 4, 2, 6, false},
            {"DefaultMaterial", 0, 8, 1, 9, false},
            {"DefaultTexture", 0, 0, 1, 1, true},
        };
    }

    CDefaultStyleManager::CDefaultStyleManager()
    {
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        Engine::CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
        if (!pManager)
            return;
        Engine::CResourceManager& manager = *pManager;
        const bool bDeferred = manager.IsDeferredLoading();
        manager.SetDeferredLoading(false);

        const Engine::CResourceHandle hFontTexture =
            LoadEmbedded(manager, "SystemFontTexture",
                         EmbeddedBuffer<0>(BuiltInData::g_SystemFontImage, BuiltInData::g_SystemFontImageSize), "png");
        Engine::CTypedResourceHandle<Engine::CMaterial> hFontMaterial =
            manager.GetOrCreateResource<Engine::CMaterial>("SystemFontMaterial");
        hFontMaterial->SetUVMin(Maths::C2DVector<float>(0.0f, 0.0f));
        hFontMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
        hFontMaterial->SetTexture(Engine::CTypedResourceHandle<Engine::CTexture>(hFontTexture));

        m_hSystemFont = Engine::CTypedResourceHandle<Engine::CKVFont>(LoadEmbedded(
            manager, "SystemFont",
            EmbeddedBuffer<1>(BuiltInData::g_SystemFontDescription, BuiltInData::g_SystemFontDescriptionSize),
            "ahsfont"));

        Engine::CTypedResourceHandle<Engine::CTexture> hStyleTexture =
            manager.GetOrCreateResource<Engine::CTexture>("DefaultStyleTexture");
        // Pixels are uploaded only when the texture is not ready yet, so a manager built again
        // finds and reuses the texture of the same name.
        if (!hStyleTexture->IsReady())
            hStyleTexture->CreateFromPixels(
                Engine::CTextureDesc(64, 64, Engine::TextureFormat::R8G8B8A8), Engine::TextureUsage::Default,
                EmbeddedBuffer<2>(BuiltInData::g_DefaultStyleTexture, BuiltInData::g_DefaultStyleTextureSize));
        const Engine::CTextureDesc& desc = hStyleTexture->GetSize();
        // One texel in UV units; a zero width or height gives 0 instead of a division by zero.
        const float fDu = desc.m_uWidth ? 1.0f / static_cast<float>(desc.m_uWidth) : 0.0f;
        const float fDv = desc.m_uHeight ? 1.0f / static_cast<float>(desc.m_uHeight) : 0.0f;
        for (const CMaterialCut& cut : s_Cuts)
        {
            Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
                manager.GetOrCreateResource<Engine::CMaterial>(cut.m_szName);
            // Pixel edges are scaled to UV: with a 64-wide texture, DefaultStyleSelectedImage runs
            // from U 14/64 = 0.21875 to 29/64 = 0.453125. DefaultTexture keeps its numbers and
            // covers 0..1.
            const float fScaleU = cut.m_bWholeTexture ? 1.0f : fDu;
            const float fScaleV = cut.m_bWholeTexture ? 1.0f : fDv;
            hMaterial->SetUVMin(Maths::C2DVector<float>(cut.m_fMinU * fScaleU, cut.m_fMinV * fScaleV));
            hMaterial->SetUVMax(Maths::C2DVector<float>(cut.m_fMaxU * fScaleU, cut.m_fMaxV * fScaleV));
            hMaterial->SetTexture(hStyleTexture);
            m_Materials.push_back(hMaterial);
        }

        // The style keeps the set referenced.
        Engine::CResourceHandle hCci = LoadEmbedded(
            manager, "DefaultCCI",
            EmbeddedBuffer<3>(BuiltInData::g_DefaultCreationInstructions,
                              BuiltInData::g_DefaultCreationInstructionsSize),
            "ahskvcci");
        m_hDefaultStyle = Engine::CTypedResourceHandle<CStyle>(LoadEmbedded(
            manager, "DefaultStyle", EmbeddedBuffer<4>(BuiltInData::g_DefaultStyle, BuiltInData::g_DefaultStyleSize),
            "ahskviss"));
        // Dropped only after the style has loaded, so the set never loses its last reference in
        // between.
        hCci.Release();

        manager.SetDeferredLoading(bDeferred);
    }

    CDefaultStyleManager::~CDefaultStyleManager()
    {
        // Clears the program-wide default style too, whatever style was stored there, along with
        // the manager's own built-in handles.
        GetDefaultStyle().Release();
        m_hDefaultStyle.Release();
        m_hSystemFont.Release();
        m_Materials.clear();
    }

    Engine::CTypedResourceHandle<Engine::CMaterial> CDefaultStyleManager::FindResource(
        const Base::CString& _strName) const
    {
        // Linear scan over the cut materials in table order; the first valid one whose name equals
        // the string is returned.
        for (const Engine::CTypedResourceHandle<Engine::CMaterial>& hMaterial : m_Materials)
            if (hMaterial.IsValidHandle() && hMaterial->GetName() == _strName)
                return hMaterial;
        return Engine::CTypedResourceHandle<Engine::CMaterial>();
    }

    Engine::CTypedResourceHandle<CStyle>& CDefaultStyleManager::GetDefaultStyle()
    {
        // One handle shared by the whole program, independent of any manager instance; it starts
        // empty.
        static Engine::CTypedResourceHandle<CStyle> s_hDefaultStyle;
        return s_hDefaultStyle;
    }
}
