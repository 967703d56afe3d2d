#include "engine/application/ServiceManager.h"

#include "base/HttpReply.h"
#include "base/HttpRequest.h"

#include <vector>

#ifndef HM_WEB_SERVICE_HOST
#define HM_WEB_SERVICE_HOST ""
#endif

namespace Engine
{
    CServiceManager::CServiceManager(Base::CNetworkManager* _pNetworkManager, const Base::CString& _strHost,
                                     const Base::CString& _strPath)
        : m_strHost(_strHost), m_strPath(_strPath), m_pNetworkManager(_pNetworkManager)
    {
    }

    const Base::CString& CServiceManager::GetWebServiceHost()
    {
        static const Base::CString s_strHost(HM_WEB_SERVICE_HOST);
        return s_strHost;
    }

    void CServiceManager::SetProductInfo(const Base::CString& _strProductName, const Base::CString& _strVersion)
    {
        m_strProductName = _strProductName;
        m_strVersion = _strVersion;
    }

    // Returns -1, reporting nothing, when there is no host, the connection
    // fails, the reply times out or it is not "Pong".
    std::int32_t CServiceManager::Ping(std::int32_t _iTimeout)
    {
        if (m_strHost.IsEmpty())
            return -1;
        Base::CHttpRequest request(m_pNetworkManager);
        request.SetTimeout(_iTimeout == -1 ? m_iTimeout : _iTimeout);
        request.SetUserAgent(m_strProductName, m_strVersion);
        if (!request.Connect(m_strHost))
            return -1;
        // The reply reads from the request's connection: it goes first.
        Base::CHttpReply reply = request.Post(m_strPath, {"Function"}, {"Ping"});
        if (reply.HasTimedOut())
            return -1;
        return reply.GetBodyReader().ReadWord() == "Pong" ? reply.GetElapsedTime() : -1;
    }

    // Returns true, reporting nothing, when there is no host, the connection
    // fails or the reply times out.
    bool CServiceManager::IsUpToDate(const Base::CString& _strVersion)
    {
        if (m_strHost.IsEmpty())
            return true;
        Base::CHttpRequest request(m_pNetworkManager);
        request.SetTimeout(m_iTimeout);
        request.SetUserAgent(m_strProductName, m_strVersion);
        if (!request.Connect(m_strHost))
            return true;
        Base::CHttpReply reply =
            request.Post(m_strPath, {"Function", "Version", "ProductName"}, {"IsUpToDate", _strVersion, m_strProductName});
        if (reply.HasTimedOut())
            return true;
        const bool bUpToDate = reply.GetBodyReader().ReadWord().ToUpper() != "FALSE";
        reply.GetBodyReader().ReadToEnd();
        return bUpToDate;
    }
}
