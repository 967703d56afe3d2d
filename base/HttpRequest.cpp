#include "base/HttpRequest.h"

#include "base/Clock.h"
#include "base/Convert.h"
#include "base/NetworkManager.h"
#include "base/Socket.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"

namespace Base
{
    namespace
    {
        constexpr std::int32_t kHttpPort = 80;

        bool IsUnreserved(char _c)
        {
            return (_c >= 'A' && _c <= 'Z') || (_c >= 'a' && _c <= 'z') || (_c >= '0' && _c <= '9') || _c == '-' ||
                   _c == '.' || _c == '_' || _c == '~';
        }

        // Every byte but the unreserved characters becomes "%XX", so that a
        // text holding "&", "=" or a line end stays one form field.
        CString EncodeFormText(const CString& _strText)
        {
            static const char s_szHexDigits[] = "0123456789ABCDEF";
            CString strEncoded;
            for (const char c : _strText)
            {
                if (IsUnreserved(c))
                {
                    strEncoded += c;
                    continue;
                }
                const unsigned char uByte = static_cast<unsigned char>(c);
                strEncoded += '%';
                strEncoded += s_szHexDigits[uByte >> 4];
                strEncoded += s_szHexDigits[uByte & 0x0F];
            }
            return strEncoded;
        }
    }

    CHttpRequest::CHttpRequest(CNetworkManager* _pNetworkManager) : m_pNetworkManager(_pNetworkManager)
    {
    }

    CHttpRequest::~CHttpRequest()
    {
        Disconnect();
    }

    void CHttpRequest::SetTimeout(std::int32_t _iMilliseconds)
    {
        m_iTimeout = _iMilliseconds;
        if (m_pSocket)
            m_pSocket->SetTimeout(_iMilliseconds);
    }

    void CHttpRequest::SetUserAgent(const CString& _strName, const CString& _strVersion)
    {
        m_strUserAgentName = _strName;
        m_strUserAgentVersion = _strVersion;
    }

    // Returns false, logging nothing, when there is no network manager, it
    // gives no socket, or the connection fails.
    bool CHttpRequest::Connect(const CString& _strHost)
    {
        Disconnect();
        m_strHost = _strHost;
        if (!m_pNetworkManager)
            return false;
        m_pSocket = m_pNetworkManager->CreateSocket(_strHost, kHttpPort);
        if (!m_pSocket)
            return false;
        m_pSocket->SetTimeout(m_iTimeout);
        return m_pSocket->Connect();
    }

    void CHttpRequest::Disconnect()
    {
        if (!m_pSocket)
            return;
        m_pSocket->Close();
        m_pNetworkManager->ReleaseSocket(m_pSocket);
        m_pSocket = nullptr;
    }

    CHttpReply CHttpRequest::Post(const CString& _strPath, const std::vector<CString>& _vecKeys,
                                  const std::vector<CString>& _vecValues)
    {
        CString strBody;
        for (std::size_t i = 0; i < _vecKeys.size(); ++i)
        {
            if (i > 0)
                strBody += "&";
            strBody += EncodeFormText(_vecKeys[i]) + "=";
            if (i < _vecValues.size())
                strBody += EncodeFormText(_vecValues[i]);
        }

        CString strRequest = "POST /" + _strPath + " HTTP/1.1\r\n";
        strRequest += "Host: " + m_strHost + "\r\n";
        if (!m_strUserAgentName.IsEmpty())
        {
            strRequest += "User-Agent: " + m_strUserAgentName;
            if (!m_strUserAgentVersion.IsEmpty())
                strRequest += "/" + m_strUserAgentVersion;
            strRequest += "\r\n";
        }
        strRequest += "Content-Length: " + ConvertToString(strBody.GetLength()) + "\r\n";
        strRequest += "Content-Type:application/x-www-form-urlencoded\r\n";
        strRequest += "\r\n";
        strRequest += strBody;
        return Exchange(strRequest, true);
    }

    CHttpReply CHttpRequest::Get(const CString& _strPath)
    {
        const CString strRequest = "GET /" + _strPath + " HTTP/1.1\r\n" + "Host: " + m_strHost + "\r\n" + "\r\n";
        return Exchange(strRequest, false);
    }

    // A reply that timed out is returned unparsed. Without a socket the
    // reply has timed out at once, with the elapsed time -1.
    CHttpReply CHttpRequest::Exchange(const CString& _strRequest, bool _bKeepElapsedOnTimeout)
    {
        if (!m_pSocket)
        {
            CHttpReply reply(nullptr);
            reply.SetTimedOut(true);
            return reply;
        }

        {
            CStreamWriter writer(m_pSocket);
            writer.Write(_strRequest);
            writer.Flush();
        }

        const std::uint64_t uStart = GetTimeMilliseconds();
        const std::uint64_t uStartUs = GetTimeMicroseconds();
        CHttpReply reply(m_pSocket);
        // Every wait is given only what is left of the time-out, so the
        // reply arrives or times out after about the time-out, never after
        // one more full wait.
        CStreamReader& reader = reply.GetBodyReader();
        const std::uint64_t uTimeoutUs = m_iTimeout > 0 ? static_cast<std::uint64_t>(m_iTimeout) * 1000u : 0;
        bool bTimedOut = false;
        for (;;)
        {
            const std::uint64_t uWaitedUs = GetTimeMicroseconds() - uStartUs;
            if (uWaitedUs >= uTimeoutUs)
            {
                bTimedOut = true;
                break;
            }
            // Rounded up: a wait rounded down would end just short of the
            // time-out and leave a sliver that costs one more round.
            const std::uint64_t uLeftMs = (uTimeoutUs - uWaitedUs + 999u) / 1000u;
            m_pSocket->SetTimeout(static_cast<std::int32_t>(uLeftMs));
            if (reader.IsEndOfStream())
                continue;
            reader.Peek();
            // Data was announced; none in the buffer afterwards means the
            // peer closed before sending anything: no reply will come, and
            // waiting out the time-out would only spin.
            bTimedOut = reader.IsEndOfStream();
            break;
        }
        m_pSocket->SetTimeout(m_iTimeout);
        const std::uint64_t uElapsed = GetTimeMilliseconds() - uStart;
        reply.SetTimedOut(bTimedOut);
        reply.SetElapsedTime(bTimedOut && !_bKeepElapsedOnTimeout ? -1 : static_cast<std::int32_t>(uElapsed));
        if (!bTimedOut)
            reply.ReadHeader();
        return reply;
    }

    // Returns when the connection stays silent for the time-out or closes.
    void CHttpRequest::SkipResponse()
    {
        if (!m_pSocket)
            return;
        CStreamReader reader(m_pSocket);
        // Window by window, so an endless reply costs no memory.
        while (!reader.IsEndOfStream() && !reader.Read(CStreamReader::WindowSize).IsEmpty())
        {
        }
    }
}
