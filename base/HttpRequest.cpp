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
            strBody += _vecKeys[i] + "=";
            if (i < _vecValues.size())
                strBody += _vecValues[i];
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
        CHttpReply reply(m_pSocket);
        // Each peek that finds nothing buffered waits up to the socket's
        // time-out for data, so the loop ends within about twice the
        // time-out.
        bool bTimedOut = false;
        for (;;)
        {
            const std::uint64_t uElapsed = GetTimeMilliseconds() - uStart;
            bTimedOut = m_iTimeout <= 0 || uElapsed >= static_cast<std::uint64_t>(m_iTimeout);
            if (bTimedOut || reply.GetBodyReader().Peek() != 0)
                break;
        }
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
