#pragma once

#include "base/Exception.h"
#include "base/TypeInfo.h"
#include "engine/resources/Program.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/Script.h"
#include "engine/resources/ScriptCompiler.h"

#include <string>
#include <vector>

namespace Test
{
    // What the fake compiler and its programs did, in order.
    inline std::vector<std::string>& CompilerEvents()
    {
        static std::vector<std::string> s_vecEvents;
        return s_vecEvents;
    }

    // A program that records its calls as "<call> <name>" and compiles
    // whatever its compiler added. With a throw text set, Compile throws a
    // Base::CException carrying it.
    class CFakeProgram : public Engine::CProgram
    {
        BASE_DECLARE_TYPE(CFakeProgram, Engine::CProgram)
    public:
        CFakeProgram(const Base::CString& _strName, const Base::CString& _strSecondText,
                     const std::string& _strThrow = std::string())
            : Engine::CProgram(_strName, _strSecondText), m_strThrow(_strThrow)
        {
        }
        ~CFakeProgram() override { Record("delete"); }

        bool Init() override
        {
            Record("init");
            return Engine::CProgram::Init();
        }
        void Release() override { Record("release"); }
        bool LoadObject(const Engine::CTypedResourceHandle<Engine::CTypedScript<1>>& _hObject) override
        {
            Record("load object " + _hObject->GetText());
            m_bCompiled = true;
            return true;
        }
        bool Compile() override
        {
            Record("compile");
            if (!m_strThrow.empty())
                throw Base::CException("m_bCompiled", m_strThrow);
            m_bCompiled = true;
            return true;
        }
        bool Execute(Engine::ScriptArgumentList* _pArguments, bool, bool) override
        {
            Record(_pArguments ? "execute with arguments" : "execute");
            return true;
        }
        void OnEntryPointChanged(const Base::CString& _strOld, const Base::CString& _strNew) override
        {
            m_EntryPointChanges.push_back(_strOld + " -> " + _strNew);
        }

        // The texts Build added, in the order it added them.
        std::vector<std::string> m_Texts;
        std::vector<std::string> m_EntryPointChanges;

    private:
        void Record(const std::string& _strCall)
        {
            CompilerEvents().push_back(_strCall + " " + std::string(GetName()));
        }

        std::string m_strThrow;
    };

    // A compiler whose Build hands the pending sources' texts to the fake
    // program and records their file names. Its programs' Compile throws
    // m_strThrow when that is set.
    class CFakeScriptCompiler : public Engine::CScriptCompiler
    {
        BASE_DECLARE_TYPE(CFakeScriptCompiler, Engine::CScriptCompiler)
    public:
        void Build(Engine::CProgram* _pProgram) override
        {
            auto* pProgram = static_cast<CFakeProgram*>(_pProgram);
            std::string strFiles;
            for (const auto& source : GetSources())
            {
                pProgram->m_Texts.push_back(source.second->GetText());
                strFiles += " " + source.first.GetFullFileName();
            }
            CompilerEvents().push_back("build " + std::string(_pProgram->GetName()) + strFiles);
        }
        Engine::CProgram* CreateProgram(const Base::CString& _strName, const Base::CString& _strSecondText) override
        {
            CompilerEvents().push_back("create " + _strName + " (" + _strSecondText + ")");
            auto* pProgram = new CFakeProgram(_strName, _strSecondText, m_strThrow);
            pProgram->Init();
            return pProgram;
        }

        std::string m_strThrow;
    };
}
