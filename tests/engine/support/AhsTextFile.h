#pragma once

#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/StreamWriter.h"
#include "engine/resources/ResourceFileHeader.h"

#include <cstdint>
#include <string>

namespace Test
{
    // The bytes of an AHS data file of the type: the text header (length
    // and CRC of the text), then the text.
    inline std::string AhsTextFile(const std::string& _strType, const std::string& _strText)
    {
        Engine::CResourceFileHeader header(false);
        header.SetBinary(false);
        header.SetTag("ahs");
        header.SetName(_strType);
        header.SetDataVersion(1);
        header.SetDataLength(static_cast<std::uint32_t>(_strText.size()));
        header.SetDataCRC(Base::CCRC32(_strText.data(), static_cast<std::uint32_t>(_strText.size())));
        Base::CBuffer buffer;
        {
            Base::CStreamWriter writer(&buffer);
            header.Write(writer);
            writer.Flush();
        }
        return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize()) + _strText;
    }
}
