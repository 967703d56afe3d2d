/*
 * Runs the GUI as a whole: it owns the component factory, the command interpreter, the focus
 * manager, the built-in resources, the cursor and the system module, holds the user modules as
 * children, and routes input to them. Init builds these in order; Shutdown, which also serves
 * every failed Init and the destructor, tears them down. Keyboard and mouse events go to the
 * system module first, then to the modules from last added to first, with mouse positions mapped
 * into each module's camera view. Left presses and pointer moves feed a small double-click state.
 */
#include "gui/core/GuiManager.h"

#include "base/Assert.h"
#include "base/PosixPath.h"
#include "engine/animation/Animation.h"
#include "engine/animation/SkinData.h"
#include "engine/application/Application.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/System.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "gui/core/ComponentCreationInstructionsLoader.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/Cursor.h"
#include "gui/core/DefaultStyleManager.h"
#include "gui/core/FocusManager.h"
#include "gui/core/GuiCommandInterpreter.h"
#include "gui/core/GuiModule.h"
#include "gui/core/StyleLoader.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/FadeForm.h"

#include <algorithm>

namespace GUI
{
    namespace
    {
        // Holds the manager that GetGuiManager returns. Each constructed manager replaces it and
        // remembers the one before; the destructor restores that one only while this manager is
        // still the current one.
        CGuiManager*& CurrentManager()
        {
            static CGuiManager* s_pManager = nullptr;
            return s_pManager;
        }

        Engine::CResourceManager* ResourceManager()
        {
            Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            return pApplication ? pApplication->GetResourceManager() : nullptr;
        }

        const char* const s_szCciExtension = "ahskvcci";
        const char* const s_szStyleExtension = "ahskviss";
    }

    void AddGuiLoaders(Engine::CResourceManager& _manager)
    {
        Engine::CResourceLoaderManager* pLoaders = _manager.GetLoaderManager();
        // Loaders are keyed by extension, and RemoveGuiLoaders uses the same keys to remove them.
        // The default style manager's embedded loads use these extensions, so the loaders must be
        // in place first.
        pLoaders->AddLoader(Base::CCRCString(s_szCciExtension),
                            new Engine::CResourceInfo(0, "ahs", "kvcci", 1, true,
                                                      new CComponentCreationInstructionsLoader(), nullptr));
        pLoaders->AddLoader(Base::CCRCString(s_szStyleExtension),
                            new Engine::CResourceInfo(0, "ahs", "kviss", 1, true, new CStyleLoader(), nullptr));
    }

    void RemoveGuiLoaders(Engine::CResourceManager& _manager)
    {
        _manager.GetLoaderManager()->RemoveLoader(Base::CCRCString(s_szCciExtension));
        _manager.GetLoaderManager()->RemoveLoader(Base::CCRCString(s_szStyleExtension));
    }

    CGuiManager* GetGuiManager()
    {
        return CurrentManager();
    }

    void NoteGuiPlacementChanged()
    {
        if (CGuiManager* pManager = CurrentManager())
            pManager->NotePlacementChanged();
    }

    CGuiManager::CGuiManager() : m_StyleLoadedSubscriber(this, &CGuiManager::OnStyleLoaded), m_pPrevious(CurrentManager())
    {
        CurrentManager() = this;
    }

    CGuiManager::~CGuiManager()
    {
        Shutdown();
        if (CurrentManager() == this)
            CurrentManager() = m_pPrevious;
    }

    // The order matters: the loaders exist before CDefaultStyleManager loads its embedded creation
    // instructions and style, and the focus manager exists before the system module that receives
    // it. Without a resource manager, neither loaders nor built-in resources are made.
    bool CGuiManager::Init()
    {
        m_pComponentFactory = new CComponentFactory();
        if (!m_pComponentFactory->Init())
        {
            Shutdown();
            return false;
        }
        m_pCommandInterpreter = new CGuiCommandInterpreter();
        if (!m_pCommandInterpreter->Init())
        {
            // A failed start-up was never counted as live.
            delete m_pCommandInterpreter;
            m_pCommandInterpreter = nullptr;
            Shutdown();
            return false;
        }
        m_pFocusManager = new CFocusManager();
        if (Engine::CResourceManager* pResources = ResourceManager())
        {
            AddGuiLoaders(*pResources);
            m_bLoadersRegistered = true;
            m_pDefaultStyleManager = new CDefaultStyleManager();
        }
        m_pCursor = new CCursor();
        m_pSystemModule = new CSystemModule(Base::CCRCString("SystemModule"), m_pFocusManager);
        m_pSystemModule->SetCursor(m_pCursor);
        // Creates the fade form in the system module and starts it at once with opaque black over
        // zero time.
        FadeIn(Base::CColor(0.0f, 0.0f, 0.0f, 1.0f), 0.0f, nullptr, nullptr);
        return true;
    }

    // Safe to run more than once: every member is checked or reset to null, so the destructor's
    // call after a failed Init does nothing more.
    void CGuiManager::Shutdown()
    {
        // The style subscription goes first: it points back at this manager, and a style that
        // becomes ready later must not call OnStyleLoaded on a manager being torn down.
        if (m_pPendingStyle)
        {
            m_pPendingStyle->UnsubscribeReady(&m_StyleLoadedSubscriber);
            m_pPendingStyle = nullptr;
        }
        delete m_pCursor;
        m_pCursor = nullptr;
        if (m_pSystemModule)
        {
            m_pSystemModule->Clear(true);
            delete m_pSystemModule;
            m_pSystemModule = nullptr;
        }
        // The cover went with the system module's forms.
        m_pFadeForm = nullptr;
        // The modules are children, so DestroyAllChildren deletes them; the list is emptied first
        // so that it holds no pointers to deleted modules.
        m_Modules.clear();
        DestroyAllChildren();
        // The built-in resources are released before their loaders are removed.
        delete m_pDefaultStyleManager;
        m_pDefaultStyleManager = nullptr;
        if (m_bLoadersRegistered)
        {
            if (Engine::CResourceManager* pResources = ResourceManager())
            {
                RemoveGuiLoaders(*pResources);
            }
            m_bLoadersRegistered = false;
        }
        m_hStyle.Release();
        delete m_pFocusManager;
        m_pFocusManager = nullptr;
        if (m_pCommandInterpreter)
        {
            m_pCommandInterpreter->Shutdown();
            delete m_pCommandInterpreter;
            m_pCommandInterpreter = nullptr;
        }
        if (m_pComponentFactory)
        {
            m_pComponentFactory->Clear();
            delete m_pComponentFactory;
            m_pComponentFactory = nullptr;
        }
    }

    bool CGuiManager::Update(float _fDt)
    {
        // Nothing more runs when the actor's own update reports false. The system module is not a
        // child, so it is updated here by hand, and RecheckPointer then replays the pointer if
        // something moved under it.
        if (!Base::CActor::Update(_fDt))
            return false;
        if (m_pSystemModule)
            m_pSystemModule->Update(_fDt);
        RecheckPointer();
        return true;
    }

    void CGuiManager::Render(Engine::CRenderTarget*& _pTarget)
    {
        // Modules draw in the order they were added and the system module draws last, so it lies
        // over all of them.
        for (CGuiModule* pModule : m_Modules)
            pModule->Render(_pTarget);
        if (m_pSystemModule)
            m_pSystemModule->Render(_pTarget);
    }

    template <class TCall>
    bool CGuiManager::OfferKeyboard(TCall _call)
    {
        if (m_pSystemModule && _call(m_pSystemModule))
            return true;
        // The last-added module is offered the event first. A handler may destroy modules and
        // shrink the list, so each index is checked again: with three modules, if the handler at
        // index 2 removes two of them, index 1 is out of range and skipped, and index 0 is still
        // offered.
        for (std::size_t i = m_Modules.size(); i-- > 0;)
            if (i < m_Modules.size() && _call(m_Modules[i]))
                return true;
        return false;
    }

    template <class TCall>
    bool CGuiManager::OfferMouse(const Engine::CMouse* _pMouse, TCall _call)
    {
        // The system module sees the mouse in screen coordinates and is offered it even when the
        // pointer is null; the modules are not.
        if (m_pSystemModule && _call(m_pSystemModule, _pMouse))
            return true;
        if (!_pMouse)
            return false;
        // One copy is repositioned for each module, so the caller's mouse is not changed.
        Engine::CMouse mouse(*_pMouse);
        for (std::size_t i = m_Modules.size(); i-- > 0;)
        {
            if (i >= m_Modules.size())
                continue;
            CGuiModule* pModule = m_Modules[i];
            Maths::C2DVector<float> vPosition = _pMouse->GetPosition();
            if (Engine::CRenderTarget* pTarget = pModule->GetRenderTarget())
            {
                const Maths::CRect<float>& view = pModule->GetCamera().ComputeViewRect(pTarget);
                const float fWidth = static_cast<float>(pTarget->GetSize().width);
                const float fHeight = static_cast<float>(pTarget->GetSize().height);
                // Screen to view: a target at (100, 50) of size 800x600, a view of 0..1600 by
                // 0..1200 and a pointer at (500, 350) give ((500 - 100) / 800 * 1600, (350 - 50) /
                // 600 * 1200) = (800, 600). A target of zero size, or no target, leaves the screen
                // position.
                if (fWidth > 0.0f && fHeight > 0.0f)
                    vPosition = Maths::C2DVector<float>(
                        view.left + (vPosition.x - static_cast<float>(pTarget->GetPosition().x)) / fWidth *
                                        (view.right - view.left),
                        view.top + (vPosition.y - static_cast<float>(pTarget->GetPosition().y)) / fHeight *
                                       (view.bottom - view.top));
            }
            mouse.SetPosition(vPosition);
            if (_call(pModule, &mouse))
                return true;
        }
        return false;
    }

    bool CGuiManager::OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferKeyboard([&](CGuiModule* _pModule) { return _pModule->OnKeyPressed(_pKeyboard, _eKey); });
    }

    bool CGuiManager::OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferKeyboard([&](CGuiModule* _pModule) { return _pModule->OnKeyReleased(_pKeyboard, _eKey); });
    }

    bool CGuiManager::OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferKeyboard([&](CGuiModule* _pModule) { return _pModule->OnKeyHeld(_pKeyboard, _eKey); });
    }

    bool CGuiManager::OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter)
    {
        return OfferKeyboard([&](CGuiModule* _pModule) { return _pModule->OnCharacter(_pKeyboard, _uCharacter); });
    }

    void CGuiManager::RememberMouse(const Engine::CMouse* _pMouse)
    {
        if (!_pMouse)
            return;
        // Remembered so that RecheckPointer can replay a move without a fresh event; before the
        // first mouse event, nothing is replayed.
        m_LastMouse = *_pMouse;
        m_bMouseKnown = true;
    }

    void CGuiManager::BeforeMouseEvent(const Engine::CMouse* _pMouse)
    {
        RememberMouse(_pMouse);
        RecheckPointer();
    }

    void CGuiManager::RecheckPointer()
    {
        // Replays only when a placement change is pending and a pointer state has been seen. The
        // replay is a zero movement at the last known position, so hover states follow windows
        // that appeared, moved or went away under a still pointer.
        if (!m_bPlacementChanged || !m_bMouseKnown)
            return;
        // A handler of this move that shows or moves a window asks again.
        m_bPlacementChanged = false;
        NoteChangeUnderPointer();
        // A copy: the handlers may change the remembered one.
        const Engine::CMouse mouse(m_LastMouse);
        OfferMove(&mouse, Maths::C2DVector<float>(0.0f, 0.0f));
    }

    bool CGuiManager::OfferMove(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        return OfferMouse(_pMouse, [&](CGuiModule* _pModule, const Engine::CMouse* _pState) {
            return _pModule->OnMouseMoved(_pState, _vMovement);
        });
    }

    // What now lies under a pointer still where it was pressed may take
    // that press's double-click, aimed at what lay there before.
    void CGuiManager::NoteChangeUnderPointer()
    {
        // Acts only while the pointer is still where it was pressed, recording that press's time
        // and place for the next left press to compare itself with.
        if (!IsPointerWherePressed())
            return;
        m_bScreenChangedAfterPress = true;
        m_uChangingPressTime = m_uLastPressTime;
        m_vChangingPressPlace = m_vLastPressPlace;
    }

    bool CGuiManager::IsWithinDoubleClickRadius(const Maths::C2DVector<float>& _vFrom,
                                                const Maths::C2DVector<float>& _vTo)
    {
        // Squared distances avoid a square root. The edge counts as inside, so a radius of 0
        // accepts only the exact same point.
        const float fRadius = static_cast<float>(Engine::GetSystemDoubleClickRadius());
        const float fX = _vTo.x - _vFrom.x;
        const float fY = _vTo.y - _vFrom.y;
        return fX * fX + fY * fY <= fRadius * fRadius;
    }

    float CGuiManager::GetDoubleClickTime() const
    {
        // Divides by 1000 to give seconds: a system value of 500 gives 0.5.
        return static_cast<float>(Engine::GetSystemDoubleClickTime()) / 1000.0f;
    }

    bool CGuiManager::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        BeforeMouseEvent(_pMouse);
        // Only left presses take part in the double-click state; other buttons, and a null mouse,
        // are offered plainly and leave that state untouched.
        if (!_pMouse || _eButton != Engine::MouseButton::LeftButton)
            return OfferMouse(_pMouse, [&](CGuiModule* _pModule, const Engine::CMouse* _pState) {
                return _pModule->OnMouseButtonPressed(_pState, _eButton);
            });
        // A press is timed when it happened, not when a frame came to read
        // it: a frame held up by the page the first press opened must not
        // part the two presses of a double-click.
        const std::uint64_t uPressTime = _pMouse->GetPressTime();
        // A press time of 0 means none was recorded, and the clock is read instead.
        const std::uint64_t uNow = uPressTime != 0 ? uPressTime : Engine::CApplication::ReadClock();
        const std::uint64_t uDoubleClick = std::uint64_t(Engine::GetSystemDoubleClickTime()) * 1000;
        // This flag is held only while the modules handle this press, and it is cleared right
        // after. Example with a radius of 4 and a double-click time of 500: the screen changed
        // after a press at (10, 10) at time 0. A second press at (12, 11) 300000 clock units
        // later, with no move out of the radius in between, qualifies, since 2*2 + 1*1 = 5 <= 16
        // and 300000 < 500000.
        m_bPressForPreviousScreen = m_bScreenChangedAfterPress && !m_bMovedSincePress &&
                                    IsWithinDoubleClickRadius(m_vChangingPressPlace, _pMouse->GetPosition()) &&
                                    uNow - m_uChangingPressTime < uDoubleClick;
        const bool bTaken = OfferMouse(_pMouse, [&](CGuiModule* _pModule, const Engine::CMouse* _pState) {
            return _pModule->OnMouseButtonPressed(_pState, _eButton);
        });
        // A press of its own ends the change's double-click; one held back
        // is part of it, as a triple-click's third is.
        m_bScreenChangedAfterPress = m_bPressForPreviousScreen;
        m_bPressForPreviousScreen = false;
        // Prepares for the next press: this press's time and place, and no move since.
        m_uLastPressTime = uNow;
        m_vLastPressPlace = _pMouse->GetPosition();
        m_bPressedOnce = true;
        m_bMovedSincePress = false;
        return bTaken;
    }

    bool CGuiManager::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        BeforeMouseEvent(_pMouse);
        return OfferMouse(_pMouse, [&](CGuiModule* _pModule, const Engine::CMouse* _pState) {
            return _pModule->OnMouseButtonReleased(_pState, _eButton);
        });
    }

    bool CGuiManager::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        RememberMouse(_pMouse);
        // A hand's tremble between the two presses of a double-click is no
        // move: only leaving the system's double-click radius is.
        if (_pMouse && m_bPressedOnce && !IsWithinDoubleClickRadius(m_vLastPressPlace, _pMouse->GetPosition()))
            m_bMovedSincePress = true;
        // The move itself tells every button what lies under the pointer,
        // a change of the screen included.
        if (m_bPlacementChanged)
            NoteChangeUnderPointer();
        // Cleared here because this real move is offered right after, doing what RecheckPointer's
        // replay would do.
        m_bPlacementChanged = false;
        return OfferMove(_pMouse, _vMovement);
    }

    bool CGuiManager::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        BeforeMouseEvent(_pMouse);
        return OfferMouse(_pMouse, [&](CGuiModule* _pModule, const Engine::CMouse* _pState) {
            return _pModule->OnMouseWheel(_pState, _fDelta);
        });
    }

    // Names are compared as CRC strings, and the first match in the list is returned.
    CGuiModule* CGuiManager::GetModule(const Base::CString& _strName) const
    {
        const Base::CCRCString name(_strName);
        for (CGuiModule* pModule : m_Modules)
            if (pModule->GetName() == name)
                return pModule;
        return nullptr;
    }

    CGuiModule* CGuiManager::CreateModule(const Base::CString& _strName)
    {
        // A duplicate name is fatal, so module names stay unique for GetModule.
        Base::VerifyFatal(!GetModule(_strName), "!GetModule(_name)",
                          Base::CString("A module called '") + _strName + "' already exists");
        CGuiModule* pModule = new CGuiModule(Base::CCRCString(_strName), m_pFocusManager);
        AddModule(pModule);
        return pModule;
    }

    // The module becomes a child of the manager, which destroys it in Shutdown. It gets the
    // current style when one is loaded, and the default render target only if it has none.
    // Appended last, it is offered input first and drawn last among the modules.
    void CGuiManager::AddModule(CGuiModule* _pModule)
    {
        AddChild(_pModule);
        if (m_hStyle.IsValidHandle())
            _pModule->SetStyle(m_hStyle);
        if (!_pModule->GetRenderTarget())
            _pModule->SetRenderTarget(m_pDefaultRenderTarget);
        m_Modules.push_back(_pModule);
    }

    void CGuiManager::DestroyModule(CGuiModule* _pModule)
    {
        if (!_pModule)
            return;
        m_Modules.erase(std::remove(m_Modules.begin(), m_Modules.end(), _pModule), m_Modules.end());
        DestroyChild(_pModule);
        // The windows under the pointer may have changed, so the pointer is rechecked on the next
        // update or mouse event.
        NotePlacementChanged();
    }

    void CGuiManager::ChangeStyleFromFile(const Base::CFileName& _fileName)
    {
        Engine::CResourceManager* pResources = ResourceManager();
        if (!pResources)
            return;
        // Only the latest request may finish: an earlier style still loading is unsubscribed.
        if (m_pPendingStyle)
        {
            m_pPendingStyle->UnsubscribeReady(&m_StyleLoadedSubscriber);
            m_pPendingStyle = nullptr;
        }
        // The handle is replaced before the check, so a failed load leaves no current style while
        // the modules keep the one they were given.
        m_hStyle = Engine::CTypedResourceHandle<CStyle>(pResources->LoadResource(_fileName));
        if (!m_hStyle.IsValidHandle())
            return;
        if (m_hStyle->IsReady())
            OnStyleLoaded();
        else
        {
            // The style is applied later, through the subscriber that calls OnStyleLoaded once the
            // style becomes ready.
            m_pPendingStyle = m_hStyle.Get();
            m_pPendingStyle->SubscribeReady(&m_StyleLoadedSubscriber);
        }
    }

    // Reached at once for a style that is already ready, or later through the subscriber. The
    // style goes to every module, to the system module and to the shared default style that new
    // windows start with; then the event is raised.
    void CGuiManager::OnStyleLoaded()
    {
        if (m_pPendingStyle)
        {
            m_pPendingStyle->UnsubscribeReady(&m_StyleLoadedSubscriber);
            m_pPendingStyle = nullptr;
        }
        for (CGuiModule* pModule : m_Modules)
            pModule->SetStyle(m_hStyle);
        if (m_pSystemModule)
            m_pSystemModule->SetStyle(m_hStyle);
        CDefaultStyleManager::GetDefaultStyle() = m_hStyle;
        m_EventStyleLoaded.Raise();
    }

    bool CGuiManager::IsStyleAvailable() const
    {
        return m_hStyle.IsValidHandle() && m_hStyle->IsReady();
    }

    void CGuiManager::ChangeCursorFromFile(const Base::CFileName& _fileName)
    {
        Engine::CResourceManager* pResources = ResourceManager();
        if (!pResources || !m_pCursor)
            return;
        const Engine::CResourceHandle hResource = pResources->LoadResource(_fileName);
        if (!hResource.IsValidHandle())
            return;
        Engine::IResource* pResource = hResource.GetResource();
        // The loaded file's resource type decides: a material gives a plain cursor image, skin
        // data gives an animated skin, and anything else is reported and changes nothing.
        if (pResource->IsTypeOf(Base::CTypeInfo<Engine::CMaterial>::GetID()))
            m_pCursor->SetMaterial(Engine::CTypedResourceHandle<Engine::CMaterial>(hResource));
        else if (pResource->IsTypeOf(Base::CTypeInfo<Engine::CSkinData>::GetID()))
            m_pCursor->SetSkin(Engine::CTypedResourceHandle<Engine::CSkinData>(hResource));
        else
            Base::Verify(false, "0",
                         Base::CString("Cursor file is neither a material nor a skin: ") +
                             Base::ToOsPath(_fileName.GetFullFileName()));
    }

    void CGuiManager::SetCursorAnimationFromFile(const Base::CFileName& _fileName)
    {
        Engine::CResourceManager* pResources = ResourceManager();
        if (!pResources || !m_pCursor)
            return;
        // The handle is passed on even when the load failed; a cursor without a skin ignores it.
        m_pCursor->SetAnimation(Engine::CTypedResourceHandle<Engine::CAnimation>(pResources->LoadResource(_fileName)));
    }

    CFadeForm* CGuiManager::GetFadeForm()
    {
        // Made on first use and handed to the system module, which deletes it with its forms;
        // Shutdown then forgets the pointer.
        if (!m_pFadeForm && m_pSystemModule)
        {
            m_pFadeForm = new CFadeForm(Base::CCRCString("FadeForm"));
            m_pSystemModule->AddForm(m_pFadeForm);
        }
        return m_pFadeForm;
    }

    void CGuiManager::FadeIn(const Base::CColor& _color, float _fTime, FadeSubscriber* _pInEnded,
                             FadeSubscriber* _pOutEnded)
    {
        if (CFadeForm* pForm = GetFadeForm())
            pForm->FadeIn(_color, _fTime, _pInEnded, _pOutEnded);
    }

    void CGuiManager::FadeOut(float _fTime, FadeSubscriber* _pOutEnded)
    {
        if (CFadeForm* pForm = GetFadeForm())
            pForm->FadeOut(_fTime, _pOutEnded);
    }

    bool CGuiManager::IsFading() const
    {
        // Without a fade form nothing fades; this const query does not create one.
        return m_pFadeForm && m_pFadeForm->IsFading();
    }
}
