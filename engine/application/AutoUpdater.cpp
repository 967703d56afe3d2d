#include "engine/application/AutoUpdater.h"

#include "base/Assert.h"
#include "base/CRC32.h"
#include "base/Convert.h"
#include "base/File.h"
#include "base/HttpReply.h"
#include "base/HttpRequest.h"
#include "engine/application/Application.h"
#include "engine/application/ServiceManager.h"

#include <cstdio>
#include <vector>

namespace Engine
{
    namespace
    {
        constexpr std::int32_t kRequestTimeoutMs = 500;
        constexpr std::uint32_t kChunkSize = 1024;

        // A reply for a missing request: it has timed out at once.
        Base::CHttpReply* NewTimedOutReply()
        {
            Base::CHttpReply* pReply = new Base::CHttpReply(nullptr);
            pReply->SetTimedOut(true);
            return pReply;
        }

        // Posts the form to the service's path over the updater's connection.
        Base::CHttpReply* PostToService(CAutoUpdater* _pUpdater, const std::vector<Base::CString>& _vecKeys,
                                        const std::vector<Base::CString>& _vecValues)
        {
            Base::CHttpRequest* pRequest = _pUpdater->GetHttpRequest();
            CServiceManager* pService = _pUpdater->GetServiceManager();
            if (!pRequest || !pService)
                return NewTimedOutReply();
            return new Base::CHttpReply(pRequest->Post(pService->GetPath(), _vecKeys, _vecValues));
        }
    }

    const char* const CAutoUpdater::DownloadFileName = "downloaded.kvsmasterfile";
    const char* const CAutoUpdater::TemporaryFileName = "downloaded.tmp";

    // --- CAutoUpdaterState ---------------------------------------------------

    // Ends the program when the parameters are not the updater's.
    void CAutoUpdaterState::Init(Base::CStateParams* _pParams)
    {
        Base::CState::Init(_pParams);
        CAutoUpdateStateParams* pParams = Base::DynamicCast<CAutoUpdateStateParams>(_pParams, true);
        m_pUpdater = pParams->GetUpdater();
        m_iValue = pParams->GetValue();
    }

    void CAutoUpdaterState::Exit(Base::CState* _pNextState)
    {
        if (m_pUpdater && m_pUpdater->GetHttpRequest())
            m_pUpdater->GetHttpRequest()->SkipResponse();
        Base::CState::Exit(_pNextState);
    }

    // --- CRequestUpdateState -------------------------------------------------

    CRequestUpdateState::~CRequestUpdateState()
    {
        delete m_pReply;
    }

    void CRequestUpdateState::Enter(Base::CState* _pPreviousState)
    {
        CAutoUpdaterState::Enter(_pPreviousState);
        const CServiceManager* pService = m_pUpdater ? m_pUpdater->GetServiceManager() : nullptr;
        delete m_pReply;
        m_pReply = PostToService(m_pUpdater, {"Function", "ProductName"},
                                 {"GetVersionInfo", pService ? pService->GetProductName() : Base::CString()});
        m_bReplyRead = false;
    }

    // Failures end in the error state; the result is true unless the base
    // state's update failed.
    bool CRequestUpdateState::Update(float _fDt)
    {
        if (!CAutoUpdaterState::Update(_fDt))
            return false;
        // Reading the finished body again would only wait for the connection
        // to stay silent, frame after frame.
        if (!m_pReply || m_bReplyRead)
            return true;
        m_bReplyRead = true;

        if (m_pReply->HasTimedOut())
        {
            m_pUpdater->Fail(CAutoUpdater::TimedOutError, 0);
            return true;
        }
        if (m_pReply->GetStatusClass() != 2)
        {
            m_pUpdater->Fail(CAutoUpdater::ServiceError, m_pReply->GetStatusCode());
            return true;
        }

        Base::CStreamReader& reader = m_pReply->GetBodyReader();
        const Base::CString strFirst = reader.ReadWord().ToUpper();
        if (strFirst == "ERROR")
        {
            m_pUpdater->Fail(CAutoUpdater::ServiceError, static_cast<std::int32_t>(Base::ConvertToUInt(reader.ReadWord())));
            return true;
        }
        const Base::CString strFileName = reader.ReadWord();
        Base::CCRC32 crc;
        crc.Compute(strFileName);
        // The name only goes back to the service, but a name the file-name
        // rules refuse would end the program when it is set: it counts as a
        // reply that does not match.
        if (crc.GetValue() != 0 && crc.GetValue() == Base::ConvertToUInt(strFirst) &&
            Base::CFileName::IsValidText(strFileName))
        {
            m_pUpdater->SetDownloadPath(Base::CFileName(strFileName));
            m_pUpdater->GoToDetailsDownload();
        }
        return true;
    }

    void CRequestUpdateState::Exit(Base::CState* _pNextState)
    {
        DeleteReply();
        CAutoUpdaterState::Exit(_pNextState);
    }

    void CRequestUpdateState::DeleteReply()
    {
        delete m_pReply;
        m_pReply = nullptr;
    }

    // --- CDownloadUpdateDetailsState -----------------------------------------

    CDownloadUpdateDetailsState::~CDownloadUpdateDetailsState()
    {
        delete m_pReply;
    }

    void CDownloadUpdateDetailsState::Enter(Base::CState* _pPreviousState)
    {
        CAutoUpdaterState::Enter(_pPreviousState);
        const CServiceManager* pService = m_pUpdater ? m_pUpdater->GetServiceManager() : nullptr;
        delete m_pReply;
        m_pReply = PostToService(
            m_pUpdater, {"Function", "ProductName", "FileName"},
            {"GetFile", pService ? pService->GetProductName() : Base::CString(),
             m_pUpdater ? m_pUpdater->GetDownloadPath().GetFullFileName() : Base::CString()});
        m_bFirstChunk = true;
        m_DownloadBuffer.Clear();
    }

    // Returns false, with the updater in the error state, when the reply
    // timed out, is an HTTP error or an "ERROR <number>" reply, or the
    // download grows beyond the maximum size.
    bool CDownloadUpdateDetailsState::Update(float _fDt)
    {
        if (!CAutoUpdaterState::Update(_fDt))
            return false;
        if (!m_pReply)
            return true;
        Base::CStreamReader& reader = m_pReply->GetBodyReader();

        if (m_bFirstChunk)
        {
            if (m_pReply->HasTimedOut())
            {
                m_pUpdater->Fail(CAutoUpdater::TimedOutError, 0);
                return false;
            }
            if (m_pReply->GetStatusClass() != 2)
            {
                m_pUpdater->Fail(CAutoUpdater::ServiceError, m_pReply->GetStatusCode());
                return false;
            }
            const Base::CString strStart = reader.Read(5);
            if (strStart == "ERROR")
            {
                // "ERROR", one blank, the number: the blank would read as an
                // empty word.
                if (reader.Peek() == ' ')
                    reader.GetChar();
                m_pUpdater->Fail(CAutoUpdater::ServiceError,
                                 static_cast<std::int32_t>(Base::ConvertToUInt(reader.ReadWord())));
                return false;
            }
            m_DownloadBuffer.Append(strStart.data(), strStart.GetLength());
            m_bFirstChunk = false;
        }

        if (reader.IsEndOfStream())
        {
            StoreDownload();
            return true;
        }

        const Base::CString strChunk = reader.Read(kChunkSize);
        if (strChunk.GetLength() > CAutoUpdater::MaximumDownloadSize - m_DownloadBuffer.GetSize())
        {
            m_pUpdater->Fail(CAutoUpdater::ServiceError, 0);
            return false;
        }
        m_DownloadBuffer.Append(strChunk.data(), strChunk.GetLength());
        return true;
    }

    // Ends in the error state, with nothing left on disk, when the file cannot
    // be written whole or renamed; a file that cannot be created ends the
    // program, as every file of the system does.
    void CDownloadUpdateDetailsState::StoreDownload()
    {
        const Base::CFileName temporaryName(CAutoUpdater::TemporaryFileName);
        Base::CFile file;
        file.OpenForCreation(temporaryName);
        const std::uint32_t uWritten = file.Write(m_DownloadBuffer);
        file.Close();
        // Both names are plain names in the working folder: their text is
        // already the operating system's.
        if (uWritten != m_DownloadBuffer.GetSize() ||
            std::rename(CAutoUpdater::TemporaryFileName, CAutoUpdater::DownloadFileName) != 0)
        {
            std::remove(CAutoUpdater::TemporaryFileName);
            m_pUpdater->Fail(CAutoUpdater::ServiceError, 0);
            return;
        }
        m_pUpdater->Stop();
    }

    void CDownloadUpdateDetailsState::Exit(Base::CState* _pNextState)
    {
        DeleteReply();
        CAutoUpdaterState::Exit(_pNextState);
    }

    void CDownloadUpdateDetailsState::DeleteReply()
    {
        delete m_pReply;
        m_pReply = nullptr;
    }

    // --- CAutoUpdater --------------------------------------------------------

    CAutoUpdater::~CAutoUpdater()
    {
        DeleteRequest();
    }

    void CAutoUpdater::DeleteRequest()
    {
        // The reply holds the connection's socket: it goes first, so that
        // releasing the socket frees it.
        if (CAutoUpdaterState* pState = Base::DynamicCast<CAutoUpdaterState>(GetCurrentState()))
            pState->DeleteReply();
        delete m_pRequest;
        m_pRequest = nullptr;
    }

    bool CAutoUpdater::Update(float _fDt)
    {
        return Base::CStateMachine::Update(_fDt);
    }

    // Stays active without a state, reporting nothing, when there is no
    // service or host or the connection fails.
    void CAutoUpdater::Start(CServiceManager* _pService)
    {
        if (IsActive())
            return;
        // What a finished exchange left behind.
        PopAllStates();
        DeleteRequest();

        m_pService = _pService;
        Activate();
        if (!m_pService)
            return;
        m_pRequest = new Base::CHttpRequest(m_pService->GetNetworkManager());
        m_pRequest->SetTimeout(kRequestTimeoutMs);
        const CApplication* pApplication = CApplication::GetInstance();
        if (pApplication)
            m_pRequest->SetUserAgent(pApplication->GetTitle(), pApplication->GetVersion());
        if (!m_pService->GetHost().IsEmpty() && m_pRequest->Connect(m_pService->GetHost()))
        {
            GoToRequestUpdate();
            return;
        }
        DeleteRequest();
    }

    void CAutoUpdater::Stop()
    {
        PopAllStates();
        DeleteRequest();
        Deactivate();
    }

    // Reports a code of 0 (not fatal) and goes on with it.
    void CAutoUpdater::Fail(std::int32_t _iErrorCode, std::int32_t _iErrorValue)
    {
        Base::Verify(_iErrorCode != 0, "_errorCode", "Invalid Error code");
        m_iErrorCode = _iErrorCode;
        m_iErrorValue = _iErrorValue;
        GoToError();
    }

    void CAutoUpdater::GoToRequestUpdate()
    {
        CAutoUpdateStateParams params(this, 2);
        ChangeState(new CRequestUpdateState(), &params);
    }

    void CAutoUpdater::GoToDetailsDownload()
    {
        CAutoUpdateStateParams params(this, 3);
        ChangeState(new CDownloadUpdateDetailsState(), &params);
    }

    void CAutoUpdater::GoToError()
    {
        CAutoUpdateStateParams params(this, 1);
        ChangeState(new CAutoUpdaterErrorState(), &params);
    }
}
