#pragma once

#include "engine/animation/SkinFixture.h"
#include "engine/resources/Script.h"
#include "scriptapi/ScriptApi.h"
#include "scripting/AngelScriptCompiler.h"
#include "scripting/AngelScriptProgram.h"
#include "scripting/ScriptingTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Test
{
    // The engine objects of the script interface under one application (a
    // resource manager loading at once, an animation player, the recording
    // renderer), with the whole interface registered on a fresh compiler.
    // Tests hand native objects to scripts through global handles they
    // register themselves.
    class CEngineApiFixture : public CSkinFixture
    {
    protected:
        CEngineApiFixture()
        {
            AddScriptLoaders(Manager());
            m_pCompiler = new Scripting::CAngelScriptCompiler();
            EXPECT_TRUE(m_pCompiler->Init());
            RegisterScriptApi(m_pCompiler, &m_Record);
        }

        ~CEngineApiFixture() override
        {
            PrintLogOnFailure(m_Log);
            DeleteCompiler(m_pCompiler, m_vecPrograms);
            RemoveScriptLoaders(Manager());
        }

        AngelScript::asIScriptEngine* Engine() { return m_pCompiler->GetEngine(); }

        // Compiles the text into a program of the name (the build throws
        // when it fails; a name is compiled once) and runs its "void main()"; false when the run did
        // not finish.
        bool Run(const std::string& _strText, const std::string& _strName = "run")
        {
            WriteWholeFile(m_Dir.File(_strName + ".kvass"), _strText);
            // Read now, whatever loading mode the test chose.
            const Engine::CTypedResourceHandle<Engine::CScript> hSource(
                Engine::LoadResourceNow(m_Dir.File(_strName + ".kvass").c_str()));
            m_pProgram = static_cast<Scripting::CAngelScriptProgram*>(m_pCompiler->Compile(_strName, hSource));
            m_vecPrograms.push_back(m_pProgram);
            return m_pProgram->IsCompiled() && m_pProgram->Execute(nullptr, false, false);
        }

        // A global variable of the last program run.
        template <class T> T& Global(const char* _szName)
        {
            AngelScript::asIScriptModule* pModule = m_pProgram->GetModule();
            const int iIndex = pModule->GetGlobalVarIndexByName(_szName);
            EXPECT_GE(iIndex, 0) << _szName;
            return *static_cast<T*>(pModule->GetAddressOfGlobalVar(static_cast<AngelScript::asUINT>(iIndex)));
        }

        // Gives the last program's globals back: its module goes.
        void DiscardPrograms()
        {
            for (Engine::CProgram* pProgram : m_vecPrograms)
                m_pCompiler->ReleaseProgram(pProgram);
            m_vecPrograms.clear();
            m_pProgram = nullptr;
        }

        // The number of methods of the script type, its casts left out.
        int MethodCount(const char* _szType)
        {
            AngelScript::asITypeInfo* pType = Engine()->GetTypeInfoByName(_szType);
            EXPECT_NE(pType, nullptr) << _szType;
            int iCount = 0;
            for (AngelScript::asUINT i = 0; pType && i < pType->GetMethodCount(); ++i)
            {
                const std::string strName = pType->GetMethodByIndex(i)->GetName();
                iCount += strName == "opCast" || strName == "opImplCast" ? 0 : 1;
            }
            return iCount;
        }

        // The enum's values as "Name = value", in registration order.
        std::vector<std::string> EnumValues(const char* _szEnum)
        {
            std::vector<std::string> values;
            AngelScript::asITypeInfo* pEnum = Engine()->GetTypeInfoByName(_szEnum);
            EXPECT_NE(pEnum, nullptr) << _szEnum;
            for (AngelScript::asUINT i = 0; pEnum && i < pEnum->GetEnumValueCount(); ++i)
            {
                int iValue = 0;
                const char* szName = pEnum->GetEnumValueByIndex(i, &iValue);
                values.push_back(std::string(szName) + " = " + std::to_string(iValue));
            }
            return values;
        }

        CLogCapture m_Log;
        CTempDir m_Dir;
        Scripting::CAngelScriptCompiler* m_pCompiler = nullptr;
        Scripting::ScriptApiRecord m_Record;
        Scripting::CAngelScriptProgram* m_pProgram = nullptr;
        std::vector<Engine::CProgram*> m_vecPrograms;
    };
}
