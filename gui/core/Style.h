#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "engine/render/Font.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/ComponentCreationInstructionSet.h"

#include <map>
#include <vector>

namespace GUI
{
    class CStyleClass;

    // A style sheet: style classes by name, and the creation-instruction set
    // whose templates go with them. The style owns its classes.
    class CStyle : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CStyle, Engine::IResource)
    public:
        using ClassMap = std::map<Base::CCRCString, CStyleClass*>;

        CStyle() = default;
        // Deletes every class.
        ~CStyle() override;

        // The resource factory: no class, no set.
        static CStyle* Create() { return new CStyle(); }

        // Null when the style has no class of that name.
        CStyleClass* FindClass(const Base::CCRCString& _name) const;
        // Takes the class under its name. An earlier class of that name is
        // replaced and deleted. Null is ignored.
        void AddClass(CStyleClass* _pClass);
        // Gives the class back to the caller; nothing when it is not the
        // style's class of its name.
        void RemoveClass(CStyleClass* _pClass);
        const ClassMap& GetClasses() const { return m_Classes; }

        void SetCreationInstructionSet(const Engine::CTypedResourceHandle<CComponentCreationInstructionSet>& _hSet)
        {
            m_hCreationInstructionSet = _hSet;
        }
        const Engine::CTypedResourceHandle<CComponentCreationInstructionSet>& GetCreationInstructionSet() const
        {
            return m_hCreationInstructionSet;
        }

        // The fonts the style file loaded under their new names. A renamed
        // font is held here so that its name stays known while the style is
        // used; without a holder the manager would delete it at once.
        void AddFont(const Engine::CTypedResourceHandle<Engine::CFont>& _hFont) { m_Fonts.push_back(_hFont); }
        const std::vector<Engine::CTypedResourceHandle<Engine::CFont>>& GetFonts() const { return m_Fonts; }

    private:
        ClassMap m_Classes;
        Engine::CTypedResourceHandle<CComponentCreationInstructionSet> m_hCreationInstructionSet;
        std::vector<Engine::CTypedResourceHandle<Engine::CFont>> m_Fonts;
    };
}
