#pragma once

#include "base/StreamReader.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

namespace Base
{
    class CStream;

    // The reply to one HTTP/1.1 request: status line and the header fields
    // that matter here, and a reader over the connection that stands at the
    // start of the body once the header is parsed. The body is read from the
    // request's socket, so it must be read before the request goes away.
    class CHttpReply
    {
    public:
        // Reads from the socket (any stream); a null stream gives a reply
        // whose body is empty.
        explicit CHttpReply(CStream* _pSocket);
        // Same values; the reader keeps the same stream and position with a
        // window of its own.
        CHttpReply(const CHttpReply& _other) = default;
        CHttpReply& operator=(const CHttpReply& _other) = default;
        ~CHttpReply() = default;

        // Parses the status line and the header fields. Returns false when
        // they are ill formed; the reason is then in GetErrorMessage, and
        // nothing is logged.
        bool ReadHeader();

        std::int32_t GetStatusCode() const { return m_iStatusCode; }
        // 2 for success, 4 for a client error...; 0 before a status line
        // was read.
        std::int32_t GetStatusClass() const { return m_iStatusCode / 100; }
        void SetStatusCode(std::int32_t _iStatusCode) { m_iStatusCode = _iStatusCode; }

        std::uint8_t GetMajorVersion() const { return m_uMajorVersion; }
        std::uint8_t GetMinorVersion() const { return m_uMinorVersion; }
        const CString& GetReasonPhrase() const { return m_strReasonPhrase; }
        // Empty, or why the header could not be parsed.
        const CString& GetErrorMessage() const { return m_strErrorMessage; }
        // -1 when the header gave none.
        std::int32_t GetContentLength() const { return m_iContentLength; }

        // Reads the body: words, lines or bytes.
        CStreamReader& GetBodyReader() { return m_BodyReader; }

        // Whether the first byte of the reply failed to come within the
        // request's time-out.
        bool HasTimedOut() const { return m_bTimedOut; }
        void SetTimedOut(bool _bTimedOut) { m_bTimedOut = _bTimedOut; }
        // Milliseconds from the end of sending to the first byte of the
        // reply; -1 when not measured.
        std::int32_t GetElapsedTime() const { return m_iElapsedTime; }
        void SetElapsedTime(std::int32_t _iElapsedTime) { m_iElapsedTime = _iElapsedTime; }

        // The response-header and entity-header field names of HTTP/1.1, in
        // alphabetical order.
        static const std::vector<CString>& GetResponseHeaderNames();
        static const std::vector<CString>& GetEntityHeaderNames();

    private:
        // Reads the version, status code and reason phrase; false with
        // _strError set when the line is ill formed.
        bool ReadStatusLine(CString& _strError);

        std::uint8_t m_uMajorVersion = 0;
        std::uint8_t m_uMinorVersion = 0;
        CString m_strReasonPhrase;
        CString m_strErrorMessage;
        std::int32_t m_iContentLength = -1;
        std::int32_t m_iStatusCode = 0;
        CStreamReader m_BodyReader;
        bool m_bTimedOut = false;
        std::int32_t m_iElapsedTime = -1;
    };
}
