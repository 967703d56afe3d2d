#pragma once

#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "game/NamedValueList.h"

#include <cstdint>

namespace Game
{
    // Named file names in file order; a name may stand several times. An
    // index at or past the count is reported ("Index out of bounds") and
    // gives the empty text or the empty file name.
    class CGameResourcePathsData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CGameResourcePathsData, Engine::IResource)
    public:
        static CGameResourcePathsData* Create() { return new CGameResourcePathsData(); }
        CGameResourcePathsData() : m_Paths(Base::CFileName()) {}
        ~CGameResourcePathsData() override = default;

        void AddPath(const Base::CString& _strName, const Base::CFileName& _fileName) { m_Paths.Add(_strName, _fileName); }
        std::uint32_t GetPathCount() const { return m_Paths.GetCount(); }
        const Base::CString& GetPathName(std::uint32_t _uIndex) const { return m_Paths.GetName(_uIndex); }
        const Base::CFileName& GetPath(std::uint32_t _uIndex) const { return m_Paths.GetValue(_uIndex); }
        // The first entry of exactly that name (case counts); the empty file
        // name when none has it.
        const Base::CFileName& FindPath(const Base::CString& _strName) const { return m_Paths.Find(_strName); }

    private:
        CNamedValueList<Base::CFileName> m_Paths;
    };

    // Reads and extends shared resource-paths data by name or index; it
    // copies nothing. Without data it answers as empty data does and adds
    // nothing.
    class CGameResourcePathManager : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CGameResourcePathManager, Base::IUncopyable)
    public:
        explicit CGameResourcePathManager(const Engine::CTypedResourceHandle<CGameResourcePathsData>& _hData)
            : m_hData(_hData)
        {
        }
        ~CGameResourcePathManager() override = default;

        // The file name of the first entry of exactly that name; the empty
        // file name when none has it.
        const Base::CFileName& GetPath(const Base::CString& _strName) const;
        // Past the count: reported, the empty file name.
        const Base::CFileName& GetPath(std::uint32_t _uIndex) const;
        void AddPath(const Base::CString& _strName, const Base::CFileName& _fileName);

    private:
        Engine::CTypedResourceHandle<CGameResourcePathsData> m_hData;
    };
}
