#pragma once

#include "base/HttpReply.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

namespace Base
{
    class CNetworkManager;
    class CSocket;

    // A minimal, blocking HTTP/1.1 client: connects to a host on port 80,
    // sends one GET or one form POST, and waits for the first byte of the
    // reply or the time-out. Used as: SetTimeout, SetUserAgent, Connect,
    // Post, read the reply's body, then destroy the request (which closes
    // the connection). Main thread only.
    class CHttpRequest
    {
    public:
        // The network manager makes and releases the socket; not owned.
        explicit CHttpRequest(CNetworkManager* _pNetworkManager);
        // Disconnects.
        ~CHttpRequest();
        CHttpRequest(const CHttpRequest&) = delete;
        CHttpRequest& operator=(const CHttpRequest&) = delete;

        // How long to wait for the reply, in milliseconds (200 by default);
        // also how long each read of the reply waits for more data.
        void SetTimeout(std::int32_t _iMilliseconds);
        std::int32_t GetTimeout() const { return m_iTimeout; }
        // Sent as "User-Agent: name/version" with POST; no line for an empty
        // name, no "/version" for an empty version.
        void SetUserAgent(const CString& _strName, const CString& _strVersion);

        // Opens a connection to the host on port 80, replacing (and
        // releasing) an earlier one. Returns false, logging nothing, when the
        // network manager gives no socket or the connection fails.
        bool Connect(const CString& _strHost);
        // Closes and releases the socket; nothing when there is none.
        void Disconnect();

        // Sends "POST /<path>" with the pairs as a form body
        // (key=value&key=value) and waits for the reply. Keys and values are
        // percent-encoded except for letters, digits and "-._~", so no text
        // can add or change a field. A missing value is sent empty.
        // The reply has timed out when no byte came within the time-out, or
        // the peer closed the connection before sending one (its elapsed
        // time is then still the time waited; -1 when there is no connection
        // at all); otherwise its header is parsed, and a parse failure shows
        // only in its error message.
        CHttpReply Post(const CString& _strPath, const std::vector<CString>& _vecKeys,
                        const std::vector<CString>& _vecValues);
        // The same for "GET /<path>"; a reply that timed out has the elapsed
        // time -1.
        CHttpReply Get(const CString& _strPath);

        // Reads and drops whatever the connection still delivers, until it
        // stays silent for the time-out or closes.
        void SkipResponse();

    private:
        // Sends the request text and waits for the reply; on time-out the
        // reply is not parsed.
        CHttpReply Exchange(const CString& _strRequest, bool _bKeepElapsedOnTimeout);

        std::int32_t m_iTimeout = 200;
        CString m_strHost;
        CString m_strUserAgentName;
        CString m_strUserAgentVersion;
        CNetworkManager* m_pNetworkManager;
        CSocket* m_pSocket = nullptr;
    };
}
