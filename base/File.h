#pragma once

#include "base/FileName.h"
#include "base/Stream.h"
#include "base/TypeInfo.h"

#include <cstdint>
#include <cstdio>

namespace Base
{
    class CBuffer;

    // The stream over a file of the C library's buffered file interface.
    // The position is the offset of the next read: reads move it, writes do
    // not. A file that cannot be opened ends the program, except through the
    // Try forms, which only answer false.
    class CFile : public CStream
    {
        BASE_DECLARE_TYPE(CFile, CStream)
    public:
        CFile() = default;
        // Closes the file if it is open.
        ~CFile() override;

        // For reading: the file length; for creation: 0; for appending: the
        // length the file had when it was opened.
        std::uint32_t GetSize() override { return m_uSize; }
        // Returns the count written: 0 when no file is open, short when the
        // C library fails part-way.
        std::uint32_t Write(const CBuffer& _buffer) override;
        // Seeks first when the offset is not the position. Gives an empty
        // buffer when no file is open or the seek fails; fewer bytes than
        // asked at the end of the file.
        void Read(CBuffer& _buffer, std::uint32_t _uOffset, std::uint32_t _uLength) override;
        bool HasData() override { return !IsAtEnd(); }
        // Returns the offset; when the seek fails (or no file is open),
        // returns the C library's non-zero result and keeps the position.
        std::uint32_t Seek(std::uint32_t _uOffset) override;

        // Each open closes a file that was still open, keeps the name and
        // starts reading at offset 0. A failure to open is reported with the
        // full file name and ends the program; true otherwise.
        virtual bool OpenForRead(const CFileName& _fileName);
        virtual bool OpenForCreation(const CFileName& _fileName);
        virtual bool OpenForAppend(const CFileName& _fileName);
        // Closes once: the handle is forgotten, so closing again or destroying
        // afterwards does nothing more.
        virtual void Close();
        // True when no file is open or the position is not below the size.
        virtual bool IsAtEnd() const;

        // As OpenForCreation and OpenForAppend, but a failure only returns
        // false: nothing is reported or logged (the logger opens its own file
        // with them).
        bool TryOpenForCreation(const CFileName& _fileName);
        bool TryOpenForAppend(const CFileName& _fileName);

        const CFileName& GetFileName() const { return m_oFileName; }
        bool IsOpen() const { return m_bOpen; }
        bool IsReadable() const { return m_bReadable; }

    private:
        // Opens the name in the C library mode; false when it cannot.
        bool TryOpen(const CFileName& _fileName, const char* _szMode);

        CFileName m_oFileName;
        std::FILE* m_pFile = nullptr;
        std::uint32_t m_uSize = 0;
        bool m_bReadable = false;
        bool m_bOpen = false;
    };
}
