#include "engine/application/EntryPoint.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "engine/application/Application.h"

#include <exception>

namespace Engine
{
    std::uint32_t& GetLogSystemsMask()
    {
        static std::uint32_t s_uMask = 0;
        return s_uMask;
    }

    Base::CString JoinCommandLine(int _iArgumentCount, const char* const* _ppArguments)
    {
        Base::CString strCommandLine;
        for (int i = 1; i < _iArgumentCount; ++i)
        {
            if (i > 1)
                strCommandLine.push_back(' ');
            strCommandLine += Base::CString(_ppArguments[i]);
        }
        return strCommandLine;
    }

    std::int32_t RunEntryPoint(const Base::CString& _strCommandLine, CreateApplicationFunction _pCreate,
                               DestroyApplicationFunction _pDestroy)
    {
        Base::CBuffer commandLine(_strCommandLine.data(), _strCommandLine.GetLength());
        Base::CLogger::GetInstance().Log("Starting Application v1.0.0 Build #3906", 0, 0);

        std::int32_t iResult = -1;
        try
        {
            _pCreate();
            CApplication* pApplication = CApplication::GetInstance();
            pApplication->SetVersion("1.0.0");
            if (!pApplication->Init("Hollowmere - Copyright Morvandel Studio", "Hollowmere", 0, 0, 1024, 768,
                                    commandLine))
                CApplication::RequestQuit(-1);
            iResult = pApplication->Run();
            if (iResult == 0)
                _pDestroy();
        }
        catch (const Base::CException& exception)
        {
            Base::ShowErrorBox(exception.GetMessage());
            iResult = -1;
        }
        catch (const std::exception& exception)
        {
            Base::CLogger::GetInstance().Log(exception.what(), 2, GetLogSystemsMask());
            iResult = -1;
        }
        catch (...)
        {
            Base::ShowErrorBox("Unhandle Exception");
            iResult = -1;
        }
        return iResult;
    }
}
