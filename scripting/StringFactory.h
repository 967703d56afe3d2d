#pragma once

#include "base/String.h"
#include "scripting/AngelScript.h"

#include <unordered_set>

namespace Scripting
{
    // The string constants of one script engine: each literal of a script
    // becomes one Base::CString, cut at its first NUL, alive until the
    // engine releases it. A constant the engine never gives back (its
    // engine was let go of part-way through a build, see
    // CAngelScriptProgram::Compile) goes with the factory, or with
    // ReleaseAll.
    class CStringFactory : public asIStringFactory
    {
    public:
        CStringFactory() = default;
        ~CStringFactory();
        CStringFactory(const CStringFactory&) = delete;
        CStringFactory& operator=(const CStringFactory&) = delete;

        const void* GetStringConstant(const char* _pData, asUINT _uLength) override;
        // asERROR for a string the factory did not make.
        int ReleaseStringConstant(const void* _pString) override;
        int GetRawStringData(const void* _pString, char* _pData, asUINT* _puLength) const override;

        // Deletes every constant still alive: only once no engine can use
        // them again.
        void ReleaseAll();
        std::size_t GetLiveCount() const { return m_Live.size(); }

    private:
        std::unordered_set<const Base::CString*> m_Live;
    };
}
