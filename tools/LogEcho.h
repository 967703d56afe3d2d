#pragma once

#include "base/Logger.h"
#include "base/String.h"

#include <iostream>

namespace Tools
{
    // Every line the engine logs (its reports among them) goes to standard
    // error: the tools have no log file.
    class CLogEcho : public Base::CLogger::LogSubscriber
    {
    public:
        CLogEcho() { Base::CLogger::GetInstance().RegisterToLogEvent(this); }
        ~CLogEcho() override { Base::CLogger::GetInstance().UnregisterFromLogEvent(this); }
        CLogEcho(const CLogEcho&) = delete;
        CLogEcho& operator=(const CLogEcho&) = delete;

        void Invoke(const Base::CString& _strLine) override { std::cerr << _strLine << '\n'; }
    };
}
