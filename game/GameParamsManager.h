#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "game/NamedValueList.h"

#include <cstdint>

namespace Game
{
    // Named numbers in file order; a name may stand several times. An index
    // at or past the count is reported ("Index out of bounds") and gives the
    // empty text or 1.0, or changes nothing.
    class CGameParamsData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CGameParamsData, Engine::IResource)
    public:
        static CGameParamsData* Create() { return new CGameParamsData(); }
        CGameParamsData() : m_Params(1.0f) {}
        ~CGameParamsData() override = default;

        void AddParam(const Base::CString& _strName, float _fValue) { m_Params.Add(_strName, _fValue); }
        std::uint32_t GetParamCount() const { return m_Params.GetCount(); }
        const Base::CString& GetParamName(std::uint32_t _uIndex) const { return m_Params.GetName(_uIndex); }
        float GetParamValue(std::uint32_t _uIndex) const { return m_Params.GetValue(_uIndex); }
        void SetParamValue(std::uint32_t _uIndex, float _fValue) { m_Params.SetValue(_uIndex, _fValue); }
        // The first parameter of exactly that name (case counts); 1.0 when
        // none has it.
        float FindParam(const Base::CString& _strName) const { return m_Params.Find(_strName); }

    private:
        CNamedValueList<float> m_Params;
    };

    // Reads and changes shared parameters data by name or index; it copies
    // nothing. Without data it answers as empty data does and adds nothing.
    class CGameParamsManager : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CGameParamsManager, Base::IUncopyable)
    public:
        explicit CGameParamsManager(const Engine::CTypedResourceHandle<CGameParamsData>& _hData) : m_hData(_hData) {}
        ~CGameParamsManager() override = default;

        // The value of the first parameter of exactly that name; 1.0 when
        // none has it.
        float GetParam(const Base::CString& _strName) const;
        // Past the count: reported, 1.0.
        float GetParam(std::uint32_t _uIndex) const;
        // Past the count: reported, nothing changes.
        void SetParam(std::uint32_t _uIndex, float _fValue);
        void AddParam(const Base::CString& _strName, float _fValue);

    private:
        Engine::CTypedResourceHandle<CGameParamsData> m_hData;
    };
}
