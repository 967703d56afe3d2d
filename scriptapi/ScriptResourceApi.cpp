// Index of this file: the sections of the script interface's engine
// resources, in their order of registration.
//   11 "CMaterial", "nullMaterial", "CAnimation", LoadMaterial, LoadAnimation
//                                              RegisterResourceSection
//   12 "CPatch" and "CSkin"                    RegisterPatchAndSkinSection
//   13 "Language" and "CLocalizer"             RegisterLocalizerSection
//   15 "CRtc" with its two handler types       RegisterRtcSection
#include "scriptapi/ScriptResourceApi.h"

#include "engine/animation/Patch.h"
#include "engine/animation/Rtc.h"
#include "engine/animation/Skin.h"
#include "engine/application/Application.h"
#include "engine/application/Language.h"
#include "engine/application/Localizer.h"
#include "engine/resources/ResourceManager.h"
#include "scriptapi/ScriptApiSections.h"

#include <cstdint>

namespace Engine
{
    namespace
    {
        // The typed handle of the requested file; the untyped handle the
        // manager returned goes when this returns.
        template <class T> CTypedResourceHandle<T> LoadTyped(const Base::CFileName& _fileName)
        {
            CApplication* pApplication = CApplication::GetInstance();
            CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
            if (!pManager)
                return CTypedResourceHandle<T>();
            return CTypedResourceHandle<T>(pManager->LoadResource(_fileName));
        }
    }

    CTypedResourceHandle<CMaterial> LoadMaterial(const Base::CFileName& _fileName)
    {
        return LoadTyped<CMaterial>(_fileName);
    }

    CTypedResourceHandle<CAnimation> LoadAnimation(const Base::CFileName& _fileName)
    {
        return LoadTyped<CAnimation>(_fileName);
    }
}

namespace Scripting
{
    namespace
    {
        using MaterialHandle = Engine::CTypedResourceHandle<Engine::CMaterial>;
        using AnimationHandle = Engine::CTypedResourceHandle<Engine::CAnimation>;

        // The scripts' "nullMaterial", made by its registration. Scripts can
        // assign to it: the compiler's shut-down empties it again, so that
        // it holds no material once the interface is gone.
        MaterialHandle& NullMaterial()
        {
            static MaterialHandle s_hNull;
            return s_hNull;
        }

        void ForgetNullMaterial()
        {
            NullMaterial() = MaterialHandle();
        }
    }

    // A material handle counts its resource's references, so the engine
    // copies it through its copy operations only, never byte for byte:
    // assignments go through "opAssign".
    void RegisterResourceSection(CScriptApiRegistry& _registry)
    {
        _registry.ValueType<MaterialHandle>("CMaterial", false)
            .Method(
                "CMaterial& opAssign(const CMaterial&in)",
                static_cast<MaterialHandle& (MaterialHandle::*)(const MaterialHandle&)>(&MaterialHandle::operator=));
        _registry.GlobalProperty("CMaterial nullMaterial", NullMaterial());
        _registry.GetCompiler()->AddSlotReset(&ForgetNullMaterial);
        _registry.ValueType<AnimationHandle>("CAnimation", false);
        _registry.Function("CMaterial LoadMaterial(const CFileName&in _fileName)", &Engine::LoadMaterial);
        _registry.Function("CAnimation LoadAnimation(const CFileName&in _fileName)", &Engine::LoadAnimation);
    }

    void RegisterPatchAndSkinSection(CScriptApiRegistry& _registry)
    {
        using Engine::CPatch;
        using Engine::CSkin;
        _registry.ReferenceType<CPatch>("CPatch")
            .Method("const CMaterial GetMaterial() const", &CPatch::GetMaterial)
            .Method("void ChangeMaterial(const CMaterial&in _hMaterial)", &CPatch::ChangeMaterial)
            .Method("void SetColor(const CColor&in _color)", &CPatch::SetColor)
            .Method("const CColor& GetColor() const", &CPatch::GetColor);
        _registry.ReferenceType<CSkin>("CSkin")
            .Method("void SetAnimation(const CAnimation&in _animation, bool _bLoop)",
                    static_cast<void (CSkin::*)(const AnimationHandle&, bool)>(&CSkin::SetAnimation))
            .Method("const CColor& GetColor() const", &CSkin::GetColor)
            .Method("void SetColor(const CColor&in _color)", &CSkin::SetColor);
    }

    void RegisterLocalizerSection(CScriptApiRegistry& _registry)
    {
        using Engine::CLocalizer;
        namespace Language = Engine::Language;
        // Swedish comes before BrazilianPortuguese, whatever their values.
        struct CLanguageValue
        {
            const char* m_szName;
            Language::Type m_eValue;
        };
        static const CLanguageValue s_aLanguages[] = {
            {"French", Language::French},   {"English", Language::English},
            {"Spanish", Language::Spanish}, {"German", Language::German},
            {"Italian", Language::Italian}, {"Dutch", Language::Dutch},
            {"Swedish", Language::Swedish}, {"BrazilianPortuguese", Language::BrazilianPortuguese},
        };
        _registry.Enum("Language");
        for (const CLanguageValue& language : s_aLanguages)
            _registry.EnumValue("Language", language.m_szName, language.m_eValue);

        _registry.ReferenceType<CLocalizer>("CLocalizer")
            .Method("const CString& LocalizeText(const CString&in _strTextIdentifier)",
                    static_cast<const Base::CString& (CLocalizer::*)(const Base::CString&) const>(
                        &CLocalizer::LocalizeText))
            .Method("const CFileName& LocalizeResource(const CString&in _strResIdentifier)",
                    static_cast<const Base::CFileName& (CLocalizer::*)(const Base::CString&) const>(
                        &CLocalizer::LocalizeResource))
            .Method("bool AreTextsAvailable() const", &CLocalizer::AreTextsAvailable)
            .Method("void SetLanguage(Language _language)", &CLocalizer::SetLanguage);
    }

    void RegisterRtcSection(CScriptApiRegistry& _registry)
    {
        using Engine::CRtc;
        CScriptApiType<CRtc> rtc = _registry.ReferenceType<CRtc>("CRtc");
        _registry.EventHandler<void(CRtc*, std::uint32_t)>(
            "void RtcSceneEvent(CRtc@ _pSendingRTC, uint32 _newSceneIndex)", "CRtcSceneEventHandler");
        _registry.EventHandler<void(CRtc*)>("void RtcEvent(CRtc@ _pSendingRTC)", "CRtcEventHandler");
        // Handlers come as auto handles: the event keeps the bare handler,
        // and the script keeps it alive for as long as it is subscribed.
        rtc.Method("uint GetCurrentSceneIndex()", &CRtc::GetCurrentSceneIndex)
            .Method("void Play()", &CRtc::Play)
            .Method("void Stop()", &CRtc::Stop)
            .Method("bool NextScene()", &CRtc::NextScene)
            .Method("bool IsLastScene() const", &CRtc::IsLastScene)
            .Method("void RegisterToEventRtcEnded(CRtcEventHandler@+ _rtcEventHandler)", &CRtc::RegisterToEventRtcEnded)
            .Method("void RegisterToEventRtcSceneEnded(CRtcSceneEventHandler@+ _rtcSceneEventHandler)",
                    &CRtc::RegisterToEventRtcSceneEnded)
            .Method("void UnregisterFromEventRtcEnded(CRtcEventHandler@+ _rtcEventHandler)",
                    &CRtc::UnregisterFromEventRtcEnded)
            .Method("void UnregisterFromEventRtcSceneEnded(CRtcSceneEventHandler@+ _rtcSceneEventHandler)",
                    &CRtc::UnregisterFromEventRtcSceneEnded);
    }
}
