#include "engine/resources/ResourceSaver.h"

#include "base/Buffer.h"
#include "base/File.h"
#include "base/StreamWriter.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceInfo.h"

namespace Engine
{
    // Ends the program when the file cannot be created.
    void CResourceSaver::WriteResourceFile(Base::CCRC32& _crc, const CResourceHandle& _handle,
                                           const Base::CFileName& _path, const CResourceInfo& _info)
    {
        Base::CFile file;
        file.OpenForCreation(_path);

        CResourceFileHeader header(false);
        if (_info.m_bHasHeader)
            header.InitFromInfo(_info);

        Base::CBuffer data;
        {
            Base::CStreamWriter dataWriter(&data);
            Save(_handle, dataWriter);
            dataWriter.Flush();
        }
        _crc = Base::CCRC32(data);

        {
            Base::CStreamWriter fileWriter(&file);
            if (_info.m_bHasHeader)
            {
                header.SetDataLength(data.GetSize());
                header.SetDataCRC(_crc);
                header.Write(fileWriter);
            }
            fileWriter.WriteBuffer(data);
            fileWriter.Flush();
        }
        file.Close();
    }
}
