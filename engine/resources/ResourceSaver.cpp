#include "engine/resources/ResourceSaver.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/PosixPath.h"
#include "base/StreamWriter.h"
#include "base/WholeFileWriter.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceInfo.h"

namespace Engine
{
    // Ends the program, after reporting the file and the reason, when the
    // file cannot be written; the old file is then left as it was.
    void CResourceSaver::WriteResourceFile(Base::CCRC32& _crc, const CResourceHandle& _handle,
                                           const Base::CFileName& _path, const CResourceInfo& _info)
    {
        Base::CString strError;
        const bool bWritten = TryWriteResourceFile(_crc, _handle, _path, _info, strError);
        Base::VerifyFatal(bWritten, "m_pFile", strError);
    }

    // False, with the reason, when the file cannot be written.
    bool CResourceSaver::TryWriteResourceFile(Base::CCRC32& _crc, const CResourceHandle& _handle,
                                              const Base::CFileName& _path, const CResourceInfo& _info,
                                              Base::CString& _strError)
    {
        CResourceFileHeader header(false);
        if (_info.m_bHasHeader)
            header.InitFromInfo(_info);

        Base::CBuffer data;
        bool bSaved = false;
        {
            Base::CStreamWriter dataWriter(&data);
            bSaved = Save(_handle, dataWriter);
            dataWriter.Flush();
        }
        if (!bSaved)
        {
            _strError = "Cannot write file " + Base::ToOsPath(_path.GetFullFileName()) +
                        ": its data cannot be written in its format";
            _crc = Base::CCRC32();
            return false;
        }
        _crc = Base::CCRC32(data);

        // The whole file is made in memory first, so it reaches the disk in
        // one replacement and never half-written.
        Base::CBuffer whole;
        {
            Base::CStreamWriter fileWriter(&whole);
            if (_info.m_bHasHeader)
            {
                header.SetDataLength(data.GetSize());
                header.SetDataCRC(_crc);
                header.Write(fileWriter);
            }
            fileWriter.WriteBuffer(data);
            fileWriter.Flush();
        }

        if (Base::WriteFileWhole(_path, whole, _strError))
            return true;
        _crc = Base::CCRC32();
        return false;
    }
}
