#pragma once

namespace Engine
{
    // How the data of a loaded file is checked.
    namespace ResourceCheck
    {
        enum Type
        {
            // No check.
            None = 0,
            // The data CRC must equal the CRC in the file's header.
            DataCRC = 1,
            // DataCRC, and the CRC that the master file lists for the file.
            UseMasterFile = 2
        };
    }
}
