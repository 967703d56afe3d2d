#pragma once

#include "base/TypeInfo.h"

namespace Engine
{
    // The report of a developer tool's run. Nothing creates one yet; the
    // application deletes it when set. Its content comes with the tools.
    class CToolsReport
    {
        BASE_DECLARE_ROOT_TYPE(CToolsReport)
    public:
        CToolsReport() = default;
        virtual ~CToolsReport() = default;
        CToolsReport(const CToolsReport&) = delete;
        CToolsReport& operator=(const CToolsReport&) = delete;
    };
}
