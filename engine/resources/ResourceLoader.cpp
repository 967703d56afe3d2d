#include "engine/resources/ResourceLoader.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/Exception.h"
#include "base/File.h"
#include "base/FileSystem.h"
#include "base/PosixPath.h"
#include "base/StreamReader.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"

namespace Engine
{
    namespace
    {
        // What made a file fail its load: the check's expression and message.
        struct CFailure
        {
            Base::CString m_strExpression;
            Base::CString m_strMessage;
        };

        bool Fail(CFailure& _failure, const char* _szExpression, const Base::CString& _strMessage)
        {
            _failure.m_strExpression = _szExpression;
            _failure.m_strMessage = _strMessage;
            return false;
        }

        // Reads the file's header (when its type has one) and its data, and
        // checks them at the check level. Returns false with the failure of
        // a version or CRC check. Unless _bReporting, a file that cannot be
        // opened and a bad header end the program here; with it they are
        // failures too, as is, at check level 1 and up, a header that
        // announces more data than follows (at level 0 the data is then what
        // follows, and _uSize its length).
        bool ReadCheckedFile(const Base::CFileName& _path, const CResourceInfo& _info,
                             ResourceCheck::Type _eCheckLevel, const Base::CCRC32& _crcFromMasterFile,
                             bool _bReporting, CResourceFileHeader& _header, Base::CBuffer& _data,
                             std::uint32_t& _uSize, CFailure& _failure)
        {
            const Base::CString strPath = _path.GetFullFileName();
            if (_bReporting && !Base::CFileSystem::GetInstance().DoesFileExist(_path))
                return Fail(_failure, "m_pFile",
                            "Cannot open file " + Base::ReportedPath(strPath) + " for read.");

            Base::CFile file;
            file.OpenForRead(_path);
            const std::uint32_t uFileSize = file.GetSize();
            {
                Base::CStreamReader reader(&file);
                if (_info.m_bHasHeader)
                {
                    Base::CString strError;
                    if (!_bReporting)
                        _header.Read(reader, strPath);
                    else if (!_header.TryRead(reader, strError))
                    {
                        // What the reporting load adds to a failure names the
                        // file as a person finds it on disk.
                        return Fail(_failure, "0", Base::ToOsPath(strPath) + " : " + strError);
                    }

                    if (_header.GetDataVersion() != _info.m_Version)
                        return Fail(_failure, "header.GetDataVersion() == _info.m_Version",
                                    strPath + " is an incompatible version");
                }
                reader.ReadAll(_data);
            }
            file.Close();

            const Base::CCRC32 dataCRC(_data);
            if (_info.m_bHasHeader)
            {
                if (_eCheckLevel != ResourceCheck::None && dataCRC != _header.GetDataCRC())
                    return Fail(_failure, "_checkLevel == ResourceCheck::None || dataCRC == header.GetDataCRC()",
                                "File data is corrupted in " + strPath);
                if (_eCheckLevel == ResourceCheck::UseMasterFile && _crcFromMasterFile != _header.GetDataCRC() &&
                    !_crcFromMasterFile.IsNull())
                    return Fail(_failure,
                                "_checkLevel != ResourceCheck::UseMasterFile || _crcFromMasterFile == "
                                "header.GetDataCRC() || _crcFromMasterFile == Base::CCRC32::Null()",
                                strPath + " : File data is corrupted");
                _uSize = _header.GetDataLength();
                if (_bReporting && _uSize > _data.GetSize())
                {
                    if (_eCheckLevel != ResourceCheck::None)
                        return Fail(_failure, "header.GetDataLength() <= data.GetSize()",
                                    Base::ToOsPath(strPath) + " : the header announces more data than the file holds");
                    // Unchecked, a file cut short is read as far as it goes;
                    // the loader is told of no byte it does not have.
                    _uSize = _data.GetSize();
                }
            }
            else
            {
                if (_eCheckLevel == ResourceCheck::UseMasterFile && _crcFromMasterFile != dataCRC &&
                    !_crcFromMasterFile.IsNull())
                    return Fail(_failure,
                                "_checkLevel != ResourceCheck::UseMasterFile || _crcFromMasterFile == dataCRC || "
                                "_crcFromMasterFile == Base::CCRC32::Null()",
                                strPath + " : File data is corrupted");
                _uSize = uFileSize;
            }
            return true;
        }
    }

    // Ends the program.
    void CResourceLoader::LoadFromStream(CResourceHandle& _handle, Base::CStream& _stream)
    {
        (void)_stream;
        Base::VerifyFatal(false, "0",
                          "Cannot stream resource " + GetResourceName(_handle) +
                              ".\nThis type of resource does not support streaming.");
    }

    // Ends the program when the file cannot be opened or its header is bad;
    // throws Base::CException for a wrong version or CRC.
    void CResourceLoader::LoadFile(const CResourceHandle& _handle, const Base::CFileName& _path,
                                   const CResourceInfo& _info, ResourceCheck::Type _eCheckLevel,
                                   const Base::CCRC32& _crcFromMasterFile)
    {
        // Every report of the load, the checks of the file's header and data
        // included, names the file as it was found.
        const Base::CString strFile = _path.GetFullFileName();
        const Base::CFatalContext context(LoadingText(strFile), strFile);
        CResourceFileHeader header(_eCheckLevel != ResourceCheck::None);
        Base::CBuffer data;
        std::uint32_t uSize = 0;
        CFailure failure;
        if (!ReadCheckedFile(_path, _info, _eCheckLevel, _crcFromMasterFile, false, header, data, uSize, failure))
            throw Base::CException(failure.m_strExpression, failure.m_strMessage);
        LoadData(_handle, _info, _info.m_bHasHeader ? &header : nullptr, data, uSize);
    }

    // Reports every failure and returns false; never ends the program for
    // the file's sake.
    bool CResourceLoader::TryLoadFile(const CResourceHandle& _handle, const Base::CFileName& _path,
                                      const CResourceInfo& _info, ResourceCheck::Type _eCheckLevel,
                                      const Base::CCRC32& _crcFromMasterFile, Base::CString& _strError)
    {
        const Base::CString strFile = _path.GetFullFileName();
        const Base::CFatalContext context(LoadingText(strFile), strFile);
        CResourceFileHeader header(_eCheckLevel != ResourceCheck::None);
        Base::CBuffer data;
        std::uint32_t uSize = 0;
        CFailure failure;
        if (!ReadCheckedFile(_path, _info, _eCheckLevel, _crcFromMasterFile, true, header, data, uSize, failure))
        {
            Base::Verify(false, failure.m_strExpression.c_str(), failure.m_strMessage);
            _strError = failure.m_strMessage;
            return false;
        }

        _handle.GetResource()->SetLoaded();
        try
        {
            LoadData(_handle, _info, _info.m_bHasHeader ? &header : nullptr, data, uSize);
        }
        catch (const Base::CException& _exception)
        {
            // The exception reported itself; this names the file.
            _strError = Base::ToOsPath(strFile) + " : " + _exception.GetMessage();
            Base::Verify(false, "0", _strError);
            return false;
        }
        return true;
    }

    void CResourceLoader::LoadData(const CResourceHandle& _handle, const CResourceInfo& _info,
                                   const CResourceFileHeader* _pHeader, Base::CBuffer& _data, std::uint32_t _uSize)
    {
        // A load that starts another one at once (with deferred loading
        // off) must find its own record and header again afterwards.
        struct CRestore
        {
            CResourceLoader& m_Loader;
            const CResourceInfo* m_pInfo;
            const CResourceFileHeader* m_pHeader;
            ~CRestore()
            {
                m_Loader.m_pCurrentInfo = m_pInfo;
                m_Loader.m_pCurrentHeader = m_pHeader;
            }
        } restore{*this, m_pCurrentInfo, m_pCurrentHeader};

        m_pCurrentInfo = &_info;
        m_pCurrentHeader = _pHeader;
        // A text data file's reports count its lines as an editor shows
        // them, the header's included.
        const CAhsLineOrigin origin(_pHeader && _pHeader->IsText() ? CResourceFileHeader::TextLineCount + 1 : 1);
        Base::CStreamReader reader(&_data);
        const CDataErrorBound bound(_handle.GetResource());
        Load(_handle, reader, _uSize);
    }
}
