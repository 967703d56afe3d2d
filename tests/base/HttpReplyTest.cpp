/*
 * Feeds canned HTTP replies from in-memory streams into CHttpReply and checks what ReadHeader
 * extracts: version, status code and class, reason phrase, content length, the error message on
 * failure and where the body reader stands afterwards. One table of cases runs twice: once with
 * the whole text readable at once, once through a stream that yields a single byte per read. The
 * parser must give the same result however the bytes arrive. Further tests cover copies sharing
 * one stream by reference count while keeping their own read positions, a reply with no stream,
 * and the fixed lists of header names.
 */
#include "base/HttpReply.h"

#include "support/LogFile.h"
#include "support/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    // One row of the parse table; a failed header leaves the content length at -1, and a failed
    // status line leaves the status code at 0 and the reason empty.
    struct CParseCase
    {
        const char* m_szReply;
        bool m_bParsed;
        const char* m_szError;
        std::int32_t m_iStatusCode;
        std::uint8_t m_uMajor;
        std::uint8_t m_uMinor;
        const char* m_szReason;
        std::int32_t m_iContentLength;
        // The next word of the body after parsing.
        const char* m_szBodyWord;
    };

    // Among the failing rows, a field error keeps the parsed status line, a status error leaves
    // the body reader at the reason phrase ("OK"), and a version error leaves it at the status
    // code ("200"); lower-case field names, a missing space after the colon and an empty field
    // block each count as bad fields.
    const char* const s_szBadFields = "Error: Bad HTTP Header Fields";
    const char* const s_szBadVersion = "Error: Bad HTTP Response Header - Ill formed version string";
    const char* const s_szBadStatus = "Error: Bad HTTP Response Header - Ill formed status code";

    // "HTTP/2.300" keeps the minor version in eight bits, so 300 becomes 300 - 256 = 44;
    // "Content-Length:  12" with two spaces still gives 12; a bare "Content-Length" without a
    // colon parses with length 0; with a Content-Length present, an HTML body's first line "25"
    // stays in the body.
    const CParseCase s_parseCases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nPong", true, "", 200, 1, 1, "OK", 4, "Pong"},
        {"HTTP/1.0 404 Not Found\r\nServer: test\r\nContent-Length:  12\r\n\r\nmissing page", true, "", 404, 1, 0,
         "Not Found", 12, "missing"},
        {"HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", true, "", 200, 1, 1, "OK", 2, "hi"},
        // An HTML reply without a length gives it on the body's first line.
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n25\r\nbody text", true, "", 200, 1, 1, "OK", 25, "body"},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\n25\r\nbody", true, "", 200, 1, 1, "OK",
         9, "25"},
        {"HTTP/1.1 200 OK\r\nContent-Length\r\n\r\nx", true, "", 200, 1, 1, "OK", 0, "x"},
        {"HTTP/2.300 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n", true, "", 503, 2, 44,
         "Service Unavailable", 0, ""},
        // Three characters are a status code, digits or not.
        {"HTTP/1.1 abc OK\r\nContent-Length: 1\r\n\r\n", true, "", 0, 1, 1, "OK", 1, ""},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n\r\nx", false, s_szBadFields, 200, 1, 1, "OK",
         -1, "x"},
        {"HTTP/1.1 200 OK\r\ncontent-length: 4\r\n\r\nPong", false, s_szBadFields, 200, 1, 1, "OK", -1, "Pong"},
        {"HTTP/1.1 200 OK\r\nContent-Type:text/html\r\n\r\nx", false, s_szBadFields, 200, 1, 1, "OK", -1, "x"},
        {"HTTP/1.1 200 OK\r\n\r\nbody", false, s_szBadFields, 200, 1, 1, "OK", -1, "body"},
        {"HTTP/1.1 2000 OK\r\nContent-Length: 4\r\n\r\nPong", false, s_szBadStatus, 0, 1, 1, "", -1, "OK"},
        {"HTTP/1.1 20 OK\r\nContent-Length: 4\r\n\r\nPong", false, s_szBadStatus, 0, 1, 1, "", -1, "OK"},
        {"HTTP1.1 200 OK\r\nContent-Length: 4\r\n\r\n", false, s_szBadVersion, 0, 0, 0, "", -1, "200"},
        {"HTTP/11 200 OK\r\nContent-Length: 4\r\n\r\n", false, s_szBadVersion, 0, 0, 0, "", -1, "200"},
        {"HTTP.1/1 200 OK\r\n", false, s_szBadVersion, 0, 0, 0, "", -1, "200"},
        {"", false, s_szBadVersion, 0, 0, 0, "", -1, ""},
    };
}

TEST(CHttpReplyTest, ParsesStatusLineAndHeaderFields)
{
    ::Test::CLogFile log;
    for (const CParseCase& testCase : s_parseCases)
    {
        SCOPED_TRACE(testCase.m_szReply);
        ::Test::CMemoryStream stream(testCase.m_szReply);
        {
            // The reply lives in its own scope so the check below can show it gave back its
            // reference to the stream when destroyed.
            Base::CHttpReply reply(&stream);
            EXPECT_EQ(reply.ReadHeader(), testCase.m_bParsed);
            EXPECT_EQ(reply.GetErrorMessage(), testCase.m_szError);
            EXPECT_EQ(reply.GetStatusCode(), testCase.m_iStatusCode);
            // The status class is the code divided by 100, so 404 gives 4 and a failed 0 gives 0.
            EXPECT_EQ(reply.GetStatusClass(), testCase.m_iStatusCode / 100);
            EXPECT_EQ(reply.GetMajorVersion(), testCase.m_uMajor);
            EXPECT_EQ(reply.GetMinorVersion(), testCase.m_uMinor);
            EXPECT_EQ(reply.GetReasonPhrase(), testCase.m_szReason);
            EXPECT_EQ(reply.GetContentLength(), testCase.m_iContentLength);
            EXPECT_EQ(reply.GetBodyReader().ReadWord(), testCase.m_szBodyWord);
            EXPECT_FALSE(reply.HasTimedOut());
            // A reply parsed directly, without a request, keeps false and -1 for its timing
            // fields.
            EXPECT_EQ(reply.GetElapsedTime(), -1);
        }
        EXPECT_FALSE(stream.IsReferenced());
    }
    // Parse errors are not logged.
    EXPECT_TRUE(log.ReadLines().empty());
}

TEST(CHttpReplyTest, CopyReadsTheSameBodyFromTheSameStream)
{
    ::Test::CMemoryStream stream("HTTP/1.1 201 Created\r\nContent-Length: 9\r\n\r\nfirst two");
    Base::CHttpReply reply(&stream);
    ASSERT_TRUE(reply.ReadHeader());
    reply.SetTimedOut(true);
    reply.SetElapsedTime(17);
    // The reply holds one reference on the stream; the copy adds a second and gives it back at the
    // end of the block.
    EXPECT_EQ(stream.GetRefCount(), 1u);
    {
        Base::CHttpReply copy(reply);
        EXPECT_EQ(stream.GetRefCount(), 2u);
        EXPECT_EQ(copy.GetStatusCode(), 201);
        EXPECT_EQ(copy.GetReasonPhrase(), "Created");
        EXPECT_EQ(copy.GetContentLength(), 9);
        EXPECT_TRUE(copy.HasTimedOut());
        EXPECT_EQ(copy.GetElapsedTime(), 17);
        // Both read the same body bytes, yet each keeps its own position: the copy's "first" does
        // not stop the original from reading all nine bytes, and the copy then goes on with "two".
        EXPECT_EQ(copy.GetBodyReader().ReadWord(), "first");
        // The original's position is its own.
        EXPECT_EQ(reply.GetBodyReader().ReadToEnd(), "first two");
        EXPECT_EQ(copy.GetBodyReader().ReadWord(), "two");
    }
    EXPECT_EQ(stream.GetRefCount(), 1u);
    reply.SetStatusCode(302);
    // Setting the code by hand changes the class with it: 302 / 100 = 3.
    EXPECT_EQ(reply.GetStatusClass(), 3);
}

TEST(CHttpReplyTest, ReplyWithoutStreamHasAnEmptyBody)
{
    ::Test::CLogFile log;
    // Without a stream the body reader is already at its end, and ReadHeader fails with the
    // bad-version message, still without logging.
    Base::CHttpReply reply(nullptr);
    EXPECT_TRUE(reply.GetBodyReader().IsEndOfStream());
    EXPECT_FALSE(reply.ReadHeader());
    EXPECT_EQ(reply.GetErrorMessage(), s_szBadVersion);
    EXPECT_EQ(reply.GetStatusCode(), 0);
    EXPECT_EQ(reply.GetContentLength(), -1);
    EXPECT_TRUE(log.ReadLines().empty());
}

TEST(CHttpReplyTest, HeaderNameLists)
{
    const std::vector<Base::CString> vecResponse = {"Accept-Ranges", "Age",    "ETag", "Location",        "Proxy-Authenticate",
                                                    "Retry-After",   "Server", "Vary", "WWW-Authenticate"};
    const std::vector<Base::CString> vecEntity = {"Allow",       "Content-Encoding", "Content-Language",
                                                  "Content-Length", "Content-MD5",   "Content-Range",
                                                  "Content-Type", "Expires",         "Last-Modified"};
    EXPECT_EQ(Base::CHttpReply::GetResponseHeaderNames(), vecResponse);
    EXPECT_EQ(Base::CHttpReply::GetEntityHeaderNames(), vecEntity);
    // The same address on both calls shows the list is one shared object, not rebuilt per call.
    EXPECT_EQ(&Base::CHttpReply::GetEntityHeaderNames(), &Base::CHttpReply::GetEntityHeaderNames());
}

namespace
{
    // Delivers at most one byte per read, like a connection on which every
    // byte arrives on its own.
    class CTrickleStream : public ::Test::CMemoryStream
    {
    public:
        using CMemoryStream::CMemoryStream;
        // Ignores the length asked for and passes 1, so the reply parser sees every token split
        // across reads.
        void Read(Base::CBuffer& _buffer, std::uint32_t _uOffset, std::uint32_t /*_uLength*/) override
        {
            CMemoryStream::Read(_buffer, _uOffset, 1);
        }
    };
}

TEST(CHttpReplyTest, ReplyDeliveredByteByByteIsParsed)
{
    for (const CParseCase& testCase : s_parseCases)
    {
        SCOPED_TRACE(testCase.m_szReply);
        CTrickleStream stream(testCase.m_szReply);
        Base::CHttpReply reply(&stream);
        // Every expectation of the table holds unchanged when the text arrives one byte at a time.
        EXPECT_EQ(reply.ReadHeader(), testCase.m_bParsed);
        EXPECT_EQ(reply.GetErrorMessage(), testCase.m_szError);
        EXPECT_EQ(reply.GetStatusCode(), testCase.m_iStatusCode);
        EXPECT_EQ(reply.GetReasonPhrase(), testCase.m_szReason);
        EXPECT_EQ(reply.GetContentLength(), testCase.m_iContentLength);
        EXPECT_EQ(reply.GetBodyReader().ReadWord(), testCase.m_szBodyWord);
    }
}
