#pragma once

#include "base/Exception.h"
#include "engine/resources/DataFileTestSupport.h"
#include "engine/resources/Program.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/Script.h"
#include "scripting/AngelScriptCompiler.h"
#include "scripting/AngelScriptLoaders.h"
#include "scripting/AngelScriptProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Test
{
    // The text _uCount times over.
    inline std::string Repeat(const std::string& _strText, std::size_t _uCount)
    {
        std::string strResult;
        strResult.reserve(_strText.size() * _uCount);
        for (std::size_t i = 0; i < _uCount; ++i)
            strResult += _strText;
        return strResult;
    }

    // Registers the two script file types, sources ("kvass") and compiled
    // scripts ("kvaso"), with the manager.
    inline void AddScriptLoaders(Engine::CResourceManager& _manager)
    {
        Engine::CResourceLoaderManager* pLoaders = _manager.GetLoaderManager();
        pLoaders->AddLoader(Base::CCRCString("kvass"),
                            new Engine::CResourceInfo(0, "", "kvass", 1, false,
                                                      new Scripting::CAngelScriptSourceLoader(), nullptr));
        pLoaders->AddLoader(Base::CCRCString("kvaso"),
                            new Engine::CResourceInfo(0, "", "kvaso", 1, false,
                                                      new Scripting::CAngelScriptObjectLoader(), nullptr));
    }

    inline void RemoveScriptLoaders(Engine::CResourceManager& _manager)
    {
        _manager.GetLoaderManager()->RemoveLoader(Base::CCRCString("kvass"));
        _manager.GetLoaderManager()->RemoveLoader(Base::CCRCString("kvaso"));
    }

    // Gives the programs back, then shuts the compiler down and deletes it.
    inline void DeleteCompiler(Scripting::CAngelScriptCompiler* _pCompiler,
                               const std::vector<Engine::CProgram*>& _programs)
    {
        for (Engine::CProgram* pProgram : _programs)
            _pCompiler->ReleaseProgram(pProgram);
        _pCompiler->Shutdown();
        delete _pCompiler;
    }

    // A failed test shows what the engine and the scripts logged.
    inline void PrintLogOnFailure(const CLogCapture& _log)
    {
        if (!::testing::Test::HasFailure())
            return;
        for (const std::string& strLine : _log.GetLines())
            std::printf("log: %s\n", strLine.c_str());
    }

    // The compiler's announced messages, each as its line.
    class CMessageRecorder : public Scripting::CAngelScriptCompiler::MessageSubscriber
    {
    public:
        void Invoke(const Base::CString& _strLine) override { m_Lines.push_back(_strLine); }
        std::vector<std::string> m_Lines;
    };

    // A started resource manager with the two script file types, an
    // initialised AngelScript compiler, and every log line of the test.
    class CScriptFixture : public CDataFileFixture
    {
    protected:
        CScriptFixture()
        {
            AddScriptLoaders(Manager());
            m_pCompiler = new Scripting::CAngelScriptCompiler();
            m_bInit = m_pCompiler->Init();
        }

        ~CScriptFixture() override
        {
            PrintLogOnFailure(m_Log);
            DeleteCompiler(m_pCompiler, m_vecPrograms);
            RemoveScriptLoaders(Manager());
        }

        Scripting::CAngelScriptCompiler& Compiler() { return *m_pCompiler; }
        // Shuts the compiler down early; its programs go with it.
        void ShutdownCompiler()
        {
            m_vecPrograms.clear();
            m_pCompiler->Shutdown();
        }
        AngelScript::asIScriptEngine* Engine() { return m_pCompiler->GetEngine(); }

        // Writes the source as <name>.kvass and loads it.
        Engine::CTypedResourceHandle<Engine::CScript> Source(const std::string& _strName, const std::string& _strText)
        {
            return Engine::CTypedResourceHandle<Engine::CScript>(Manager().LoadResource(Write(_strName, _strText)));
        }

        // Compiles the text, written as <name>.kvass, into the program of
        // that name; the fixture gives the program back at the end. A build
        // that fails throws.
        Scripting::CAngelScriptProgram* Compile(const std::string& _strName, const std::string& _strText)
        {
            Engine::CProgram* pProgram = m_pCompiler->Compile(_strName, Source(_strName + ".kvass", _strText));
            m_vecPrograms.push_back(pProgram);
            return static_cast<Scripting::CAngelScriptProgram*>(pProgram);
        }

        // The message of the build's exception; empty when the build passed.
        std::string CompileError(const std::string& _strName, const std::string& _strText)
        {
            try
            {
                Compile(_strName, _strText);
            }
            catch (const Base::CException& _exception)
            {
                return _exception.GetMessage();
            }
            return std::string();
        }

        // The address of a global variable of the program's module.
        template <class T>
        T& Global(Scripting::CAngelScriptProgram* _pProgram, const char* _szName)
        {
            AngelScript::asIScriptModule* pModule = _pProgram->GetModule();
            const int iIndex = pModule->GetGlobalVarIndexByName(_szName);
            EXPECT_GE(iIndex, 0) << _szName;
            return *static_cast<T*>(pModule->GetAddressOfGlobalVar(static_cast<AngelScript::asUINT>(iIndex)));
        }

        CLogCapture m_Log;
        Scripting::CAngelScriptCompiler* m_pCompiler;
        bool m_bInit = false;
        std::vector<Engine::CProgram*> m_vecPrograms;
    };
}
