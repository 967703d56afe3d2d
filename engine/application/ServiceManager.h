#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>

namespace Base
{
    class CNetworkManager;
}

namespace Engine
{
    // The client of the maker's web service: a script on the web-service
    // host, reached by HTTP/1.1 form POSTs to one path. Every call opens its
    // own connection, waits for the whole exchange and closes it again, so a
    // call blocks the frame for up to its time-out plus the connection time.
    // No call reports anything: a missing network or service makes Ping fail
    // and IsUpToDate answer true. Main thread only.
    class CServiceManager : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CServiceManager, Base::IUncopyable)
    public:
        // The network manager is not owned. An empty host turns the service
        // off: every call then fails at once, without network traffic.
        CServiceManager(Base::CNetworkManager* _pNetworkManager, const Base::CString& _strHost,
                        const Base::CString& _strPath);
        ~CServiceManager() override = default;

        // The web-service host this build talks to (set when the program is
        // built); empty when the build has none.
        static const Base::CString& GetWebServiceHost();

        // Milliseconds; 200 until set.
        void SetTimeout(std::int32_t _iMilliseconds) { m_iTimeout = _iMilliseconds; }
        std::int32_t GetTimeout() const { return m_iTimeout; }
        // Sent as the user agent "name/version" and as the product of the
        // service's functions.
        void SetProductInfo(const Base::CString& _strProductName, const Base::CString& _strVersion);

        const Base::CString& GetProductName() const { return m_strProductName; }
        const Base::CString& GetHost() const { return m_strHost; }
        const Base::CString& GetPath() const { return m_strPath; }
        Base::CNetworkManager* GetNetworkManager() const { return m_pNetworkManager; }

        // Asks the service for "Pong" and returns the milliseconds the
        // exchange took; -1 for the stored time-out. Returns -1 when there is
        // no host, the connection fails, the reply times out or its first
        // word is not exactly "Pong".
        std::int32_t Ping(std::int32_t _iTimeout = -1);
        // Whether the service holds the version for current: false only when
        // the first word of its reply is "false" in any letter case. Returns
        // true when there is no host, the connection fails or the reply
        // times out.
        bool IsUpToDate(const Base::CString& _strVersion);

    private:
        std::int32_t m_iTimeout = 200;
        // Kept with the other settings; no call uses it.
        [[maybe_unused]] std::int32_t m_iSecondTimeout = 200;
        Base::CString m_strHost;
        Base::CString m_strPath;
        Base::CString m_strProductName;
        Base::CString m_strVersion;
        Base::CNetworkManager* m_pNetworkManager;
    };
}
