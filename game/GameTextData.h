#pragma once

#include "base/Color.h"
#include "base/TypeInfo.h"
#include "engine/render/Font.h"
#include "engine/render/KVFont.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"

namespace Game
{
    // How a placed text is drawn: the font, the size handed to it, the
    // colour and the alignment in its box.
    class CGameTextData : public CGameObjectData
    {
        BASE_DECLARE_TYPE(CGameTextData, CGameObjectData)
    public:
        static CGameTextData* Create() { return new CGameTextData(); }
        CGameTextData() = default;
        ~CGameTextData() override = default;

        Engine::CTypedResourceHandle<Engine::CKVFont> m_hFont;
        float m_fSize = 10.0f;
        Base::CColor m_Color{1.0f, 1.0f, 1.0f, 1.0f};
        Engine::TextAlign::Type m_eAlign = Engine::TextAlign::LeftAligned;
    };

    // "ahsgametext": "Font", "Size", "Color" and "Align", direct children of
    // the root, each optional. A "Font" that is no valid file name fails the
    // load, naming the entry, and the data keeps nothing of the file; a font
    // file of another class is reported ("Invalid handle implicit cast")
    // and leaves no font.
    class CAhsGameTextLoader : public CAhsGameObjectLoader
    {
        BASE_DECLARE_TYPE(CAhsGameTextLoader, CAhsGameObjectLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // Writes the four keys, "Font" empty without a font. A handle of another
    // class is reported ("Invalid handle explicit cast") and writes nothing.
    class CAhsGameTextSaver : public CAhsGameObjectSaver
    {
        BASE_DECLARE_TYPE(CAhsGameTextSaver, CAhsGameObjectSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
