#include "base/File.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/PosixPath.h"

#include <sys/stat.h>

namespace Base
{
    namespace
    {
        // A folder opens for reading on POSIX but not on Windows, and the
        // rest of the system expects the Windows answer.
        bool IsFolder(std::FILE* _pFile)
        {
            struct stat info;
            return ::fstat(::fileno(_pFile), &info) == 0 && S_ISDIR(info.st_mode);
        }

        std::FILE* OpenFile(const CString& _strOsPath, const char* _szMode)
        {
            std::FILE* pFile = std::fopen(_strOsPath.c_str(), _szMode);
            if (pFile && IsFolder(pFile))
            {
                std::fclose(pFile);
                pFile = nullptr;
            }
            return pFile;
        }
    }

    CFile::~CFile()
    {
        Close();
    }

    std::uint32_t CFile::Write(const CBuffer& _buffer)
    {
        if (!m_pFile || _buffer.IsEmpty())
            return 0;
        return static_cast<std::uint32_t>(std::fwrite(_buffer.GetData(), 1, _buffer.GetSize(), m_pFile));
    }

    void CFile::Read(CBuffer& _buffer, std::uint32_t _uOffset, std::uint32_t _uLength)
    {
        if (!m_pFile)
        {
            _buffer.Clear();
            return;
        }
        _buffer.Resize(_uLength);
        // Reading on from where the file stands would give bytes of another offset.
        if (_uOffset != m_uPosition && Seek(_uOffset) != _uOffset)
        {
            _buffer.Clear();
            return;
        }
        if (_uLength == 0)
            return;
        const std::uint32_t uRead = static_cast<std::uint32_t>(std::fread(_buffer.GetData(), 1, _uLength, m_pFile));
        m_uPosition += uRead;
        if (uRead < _uLength)
            _buffer.Resize(uRead);
    }

    // Returns the C library's non-zero result when the seek fails.
    std::uint32_t CFile::Seek(std::uint32_t _uOffset)
    {
        if (!m_pFile)
            return static_cast<std::uint32_t>(-1);
        const int result = std::fseek(m_pFile, static_cast<long>(_uOffset), SEEK_SET);
        if (result != 0)
            return static_cast<std::uint32_t>(result);
        m_uPosition = _uOffset;
        return m_uPosition;
    }

    // Ends the program when the file cannot be opened.
    bool CFile::OpenForRead(const CFileName& _fileName)
    {
        Close();
        m_oFileName = _fileName;
        const CString strFullName = _fileName.GetFullFileName();
        const CString strOsPath = ToOsPath(strFullName);
        m_pFile = OpenFile(strOsPath, "rb");
        if (!m_pFile)
        {
            // The name as the Windows file system would have matched it.
            const CString strFound = FindPathNoCase(strOsPath);
            if (!strFound.empty())
                m_pFile = OpenFile(strFound, "rb");
        }
        VerifyFatal(m_pFile != nullptr, "m_pFile",
                    "Cannot open file " + ReportedPath(strFullName) + " for read.");

        m_bOpen = true;
        m_bReadable = true;
        m_uPosition = 0;
        std::fseek(m_pFile, 0, SEEK_END);
        m_uSize = static_cast<std::uint32_t>(std::ftell(m_pFile));
        std::fseek(m_pFile, 0, SEEK_SET);
        return true;
    }

    // Ends the program when the file cannot be created.
    bool CFile::OpenForCreation(const CFileName& _fileName)
    {
        const bool bOpened = TryOpenForCreation(_fileName);
        VerifyFatal(bOpened, "m_pFile", "Cannot open file " + _fileName.GetFullFileName() + " for creation.");
        return true;
    }

    // Ends the program when the file cannot be opened for appending.
    bool CFile::OpenForAppend(const CFileName& _fileName)
    {
        const bool bOpened = TryOpenForAppend(_fileName);
        VerifyFatal(bOpened, "m_pFile", "Cannot open file " + _fileName.GetFullFileName() + " for append.");
        return true;
    }

    // Returns false, silently, when the file cannot be created.
    bool CFile::TryOpenForCreation(const CFileName& _fileName)
    {
        if (!TryOpen(_fileName, "wb"))
            return false;
        m_uSize = 0;
        return true;
    }

    // Returns false, silently, when the file cannot be opened for appending.
    bool CFile::TryOpenForAppend(const CFileName& _fileName)
    {
        if (!TryOpen(_fileName, "ab"))
            return false;
        // The C library's position right after opening: the current length.
        std::fseek(m_pFile, 0, SEEK_END);
        m_uSize = static_cast<std::uint32_t>(std::ftell(m_pFile));
        return true;
    }

    // Returns false, silently, when the file cannot be opened.
    bool CFile::TryOpen(const CFileName& _fileName, const char* _szMode)
    {
        Close();
        m_oFileName = _fileName;
        m_pFile = OpenFile(ToOsPath(_fileName.GetFullFileName()), _szMode);
        if (!m_pFile)
            return false;
        m_bOpen = true;
        m_bReadable = false;
        m_uPosition = 0;
        return true;
    }

    void CFile::Close()
    {
        m_bOpen = false;
        if (m_pFile)
        {
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
        m_bReadable = false;
        m_uSize = 0;
    }

    bool CFile::IsAtEnd() const
    {
        return !m_bOpen || m_uPosition >= m_uSize;
    }
}
