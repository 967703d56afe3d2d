#pragma once

#include "scriptapi/ScriptApiRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <sstream>
#include <string>

namespace Test
{
    // The published script interface, tests/data/scriptapi/interface.txt.
    inline std::string InterfaceFileName()
    {
        return std::string(HM_SCRIPTAPI_DATA) + "/interface.txt";
    }

    // The heading of the first section that the farm registers; the
    // sections before it are the engine's, the GUI's and the game
    // framework's.
    constexpr const char* s_szFarmSectionHeading = "# 22 ";

    // Which registrations of the file to read.
    enum class InterfacePart
    {
        Engine,
        Farm
    };

    // The registrations of one part of the interface file in order: one a
    // line, kind, type and declaration separated by tabs; "#" lines and
    // empty lines are skipped. A line without its two tabs is kept whole as
    // its kind, so that the comparison shows it.
    inline Scripting::ScriptApiRecord ReadInterfaceFile(const std::string& _strFileName = InterfaceFileName(),
                                                        InterfacePart _ePart = InterfacePart::Engine)
    {
        Scripting::ScriptApiRecord record;
        std::ifstream file(_strFileName);
        std::string strLine;
        bool bFarm = false;
        while (std::getline(file, strLine))
        {
            if (strLine.rfind(s_szFarmSectionHeading, 0) == 0)
                bFarm = true;
            if (strLine.empty() || strLine[0] == '#' || bFarm != (_ePart == InterfacePart::Farm))
                continue;
            const std::size_t uFirst = strLine.find('\t');
            const std::size_t uSecond = uFirst == std::string::npos ? uFirst : strLine.find('\t', uFirst + 1);
            if (uSecond == std::string::npos)
            {
                record.push_back(Scripting::CScriptApiEntry{strLine, "", ""});
                continue;
            }
            record.push_back(Scripting::CScriptApiEntry{strLine.substr(0, uFirst),
                                                        strLine.substr(uFirst + 1, uSecond - uFirst - 1),
                                                        strLine.substr(uSecond + 1)});
        }
        return record;
    }

    // How many registrations of the kind the interface file lists.
    inline unsigned CountInterfaceEntries(const std::string& _strKind)
    {
        unsigned uCount = 0;
        for (const Scripting::CScriptApiEntry& entry : ReadInterfaceFile())
            uCount += entry.m_strKind == _strKind ? 1u : 0u;
        return uCount;
    }

    inline std::string ToLine(const Scripting::CScriptApiEntry& _entry)
    {
        return _entry.m_strKind + "\t" + _entry.m_strType + "\t" + _entry.m_strDeclaration;
    }

    // Success when the registrations are the published ones, line for line;
    // else the first that differs, numbered from 1.
    inline ::testing::AssertionResult SameRegistrations(const Scripting::ScriptApiRecord& _published,
                                                        const Scripting::ScriptApiRecord& _registered)
    {
        const std::size_t uCount = std::max(_published.size(), _registered.size());
        for (std::size_t i = 0; i < uCount; ++i)
        {
            const std::string strPublished = i < _published.size() ? ToLine(_published[i]) : "(none)";
            const std::string strRegistered = i < _registered.size() ? ToLine(_registered[i]) : "(none)";
            if (strRegistered != strPublished)
                return ::testing::AssertionFailure() << "registration " << i + 1 << ": registered \"" << strRegistered
                                                     << "\", published \"" << strPublished << "\"";
        }
        return ::testing::AssertionSuccess();
    }
}
