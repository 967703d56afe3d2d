/*
 * Parses an HTTP reply's status line and header fields from a stream, keeping the version, status
 * code, reason phrase and content length. ReadHeader calls ReadStatusLine first and then reads
 * field lines from the same reader, so the reader stops at the start of the body. The two name
 * tables are built once, the first time each is called, and are returned by reference.
 */
#include "base/HttpReply.h"

#include "base/Convert.h"
#include "base/Stream.h"

namespace Base
{
    namespace
    {
        CStreamReader MakeReader(CStream* _pSocket)
        {
            // Without a socket the reply gets a default-built reader.
            return _pSocket ? CStreamReader(_pSocket) : CStreamReader();
        }
    }

    CHttpReply::CHttpReply(CStream* _pSocket) : m_BodyReader(MakeReader(_pSocket))
    {
    }

    bool CHttpReply::ReadStatusLine(CString& _strError)
    {
        // "HTTP/<major>.<minor>"
        const CString strVersion = m_BodyReader.ReadWord();
        const std::uint32_t uSlash = strVersion.GetFirstIndexOf("/");
        // For "HTTP/1.1", uSlash is 4 and uDot is 6. A version with no "/", or no "." after it,
        // fails here.
        const std::uint32_t uDot =
            uSlash == CString::npos ? CString::npos : strVersion.GetFirstIndexOf(".", uSlash + 1);
        if (uDot == CString::npos)
        {
            _strError = "Ill formed version string";
            return false;
        }
        const CString strMajor = strVersion.GetSubString(uSlash + 1, uDot - uSlash - 1);
        const CString strMinor = strVersion.GetSubString(uDot + 1);
        m_uMajorVersion = static_cast<std::uint8_t>(StrToUInt32(strMajor.c_str()));
        m_uMinorVersion = static_cast<std::uint8_t>(StrToUInt32(strMinor.c_str()));

        const CString strStatusCode = m_BodyReader.ReadWord();
        // Only the length is checked, so any three characters pass this test.
        if (strStatusCode.GetLength() != 3)
        {
            _strError = "Ill formed status code";
            return false;
        }
        m_iStatusCode = ConvertToInt(strStatusCode);

        // The reason phrase is whatever remains on the status line after the code.
        m_strReasonPhrase = m_BodyReader.ReadLine();
        return true;
    }

    // Returns false, with the reason in the error message and nothing
    // logged, when the status line or the header fields are ill formed.
    bool CHttpReply::ReadHeader()
    {
        CString strError;
        if (!ReadStatusLine(strError))
        {
            m_strErrorMessage = "Error: Bad HTTP Response Header - " + strError;
            return false;
        }

        // -1 stands for "no length known" until a Content-Length field or an HTML body line gives
        // one.
        m_iContentLength = -1;
        bool bHasContentLength = false;
        bool bHtml = false;
        bool bFieldsGood = false;
        // Ends at the empty line, or at the end of the data.
        for (CString strLine = m_BodyReader.ReadLine(); !strLine.IsEmpty(); strLine = m_BodyReader.ReadLine())
        {
            const std::uint32_t uColon = strLine.GetFirstIndexOf(":");
            // Names are compared exactly, letter case included. A line without a colon is taken
            // whole as the name and matches only if it is exactly "Content-Length", which then
            // gets an empty value.
            const CString strName = uColon == CString::npos ? strLine : strLine.GetSubString(0, uColon);
            if (strName == "Content-Length")
            {
                const CString strValue = uColon == CString::npos ? CString() : strLine.GetSubString(uColon + 1);
                m_iContentLength = static_cast<std::int32_t>(StrToUInt32(strValue.c_str()));
                bHasContentLength = true;
                bFieldsGood = true;
            }
            else if (strName == "Content-Type" && uColon != CString::npos &&
                     strLine.GetSubString(uColon + 2) == "text/html")
            {
                bHtml = true;
                bFieldsGood = true;
            }
        }

        // Without a length, an HTML reply gives it on the body's first line.
        if (bHtml && !bHasContentLength)
            m_iContentLength = static_cast<std::int32_t>(StrToUInt32(m_BodyReader.ReadLine().c_str()));

        // The header counts as good only if at least one Content-Length or HTML Content-Type field
        // was seen. All other fields are read and ignored.
        if (!bFieldsGood)
        {
            m_strErrorMessage = "Error: Bad HTTP Header Fields";
            return false;
        }
        return true;
    }

    const std::vector<CString>& CHttpReply::GetResponseHeaderNames()
    {
        static const std::vector<CString> s_vecNames = {"Accept-Ranges", "Age",          "ETag",
                                                        "Location",      "Proxy-Authenticate", "Retry-After",
                                                        "Server",        "Vary",         "WWW-Authenticate"};
        return s_vecNames;
    }

    const std::vector<CString>& CHttpReply::GetEntityHeaderNames()
    {
        static const std::vector<CString> s_vecNames = {"Allow",         "Content-Encoding", "Content-Language",
                                                        "Content-Length", "Content-MD5",     "Content-Range",
                                                        "Content-Type",  "Expires",          "Last-Modified"};
        return s_vecNames;
    }
}
