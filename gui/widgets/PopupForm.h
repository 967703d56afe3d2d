#pragma once

#include "base/CRCString.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/widgets/Form.h"

#include <cstddef>
#include <deque>

namespace GUI
{
    class CImage;
    class CText;

    // A notice waiting in a pop-up form.
    struct CPopupInfo
    {
        Base::CString m_strText;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_ImageMaterial;
        float m_fTimeShown = 0.0f;
    };

    // Shows queued notices one after the other, each for its own time,
    // through its "Text" and "Image" parts. A notice starts at the update
    // after the previous one ended.
    class CPopupForm : public CForm
    {
        BASE_DECLARE_TYPE(CPopupForm, CForm)
    public:
        explicit CPopupForm(const Base::CCRCString& _name);
        ~CPopupForm() override = default;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;
        void Update(float _fDt) override;

        // The notices waiting, the one shown included.
        std::size_t GetQueuedCount() const { return m_Queue.size(); }
        void Enqueue(const CPopupInfo& _info) { m_Queue.push_back(_info); }

    private:
        std::deque<CPopupInfo> m_Queue;
        CImage* m_pImage = nullptr;
        CText* m_pText = nullptr;
        float m_fRemainingTime = -1.0f;
    };

    // Queues a notice on the system module's pop-up form of that name,
    // creating the form from the type when there is none. Null, with a
    // report, when the type is unknown or of another class.
    CPopupForm* ShowPopup(const Base::CString& _strType, const Base::CString& _strFormName,
                          const Base::CString& _strText,
                          const Engine::CTypedResourceHandle<Engine::CMaterial>& _image, float _fTimeShown);
}
