#pragma once

#include "base/Actor.h"
#include "base/Buffer.h"
#include "base/FileName.h"
#include "base/State.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Base
{
    class CHttpReply;
    class CHttpRequest;
}

namespace Engine
{
    class CAutoUpdater;
    class CServiceManager;

    // The parameters of an updater state: the updater and the id of the
    // state being entered (1 error, 2 request, 3 download).
    class CAutoUpdateStateParams : public Base::CStateParams
    {
        BASE_DECLARE_TYPE(CAutoUpdateStateParams, Base::CStateParams)
    public:
        CAutoUpdateStateParams(CAutoUpdater* _pUpdater, std::int32_t _iValue)
            : m_pUpdater(_pUpdater), m_iValue(_iValue)
        {
        }

        CAutoUpdater* GetUpdater() const { return m_pUpdater; }
        std::int32_t GetValue() const { return m_iValue; }

    private:
        CAutoUpdater* m_pUpdater;
        std::int32_t m_iValue;
    };

    // Base of the updater's states. Leaving a state drains what the
    // updater's connection still holds, so the next request starts clean.
    class CAutoUpdaterState : public Base::CState
    {
        BASE_DECLARE_TYPE(CAutoUpdaterState, Base::CState)
    public:
        explicit CAutoUpdaterState(std::int32_t _iId) : Base::CState(_iId) {}

        // Parameters that are not CAutoUpdateStateParams end the program
        // ("Bad cast, object type is not this one").
        void Init(Base::CStateParams* _pParams) override;
        void Exit(Base::CState* _pNextState) override;

        // Frees the reply the state holds, if any; the updater calls it
        // before it goes away, while the connection still exists.
        virtual void DeleteReply() {}

        CAutoUpdater* GetUpdater() const { return m_pUpdater; }
        std::int32_t GetValue() const { return m_iValue; }

    protected:
        CAutoUpdater* m_pUpdater = nullptr;
        std::int32_t m_iValue = 0;
    };

    // Where a failed update ends; the updater stays in it.
    class CAutoUpdaterErrorState : public CAutoUpdaterState
    {
        BASE_DECLARE_TYPE(CAutoUpdaterErrorState, CAutoUpdaterState)
    public:
        CAutoUpdaterErrorState() : CAutoUpdaterState(1) {}
    };

    // Asks the service which update file belongs to the product
    // ("GetVersionInfo"). The reply names the file together with the
    // CRC-32 of its name; a matching pair moves on to the download, an
    // "ERROR <number>" reply, an HTTP error or a time-out ends in the error
    // state, and anything else leaves the state waiting.
    class CRequestUpdateState : public CAutoUpdaterState
    {
        BASE_DECLARE_TYPE(CRequestUpdateState, CAutoUpdaterState)
    public:
        CRequestUpdateState() : CAutoUpdaterState(2) {}
        ~CRequestUpdateState() override;

        // Posts the request.
        void Enter(Base::CState* _pPreviousState) override;
        // Reads the reply once; later updates do nothing.
        bool Update(float _fDt) override;
        void Exit(Base::CState* _pNextState) override;
        void DeleteReply() override;

    private:
        Base::CHttpReply* m_pReply = nullptr;
        bool m_bReplyRead = false;
    };

    // Downloads the update file ("GetFile"), at most 1024 bytes per update
    // after the first five. When the reply ends the file is stored as
    // "downloaded.kvsmasterfile" in the working folder (written to a
    // temporary file first and renamed once whole) and the updater stops.
    class CDownloadUpdateDetailsState : public CAutoUpdaterState
    {
        BASE_DECLARE_TYPE(CDownloadUpdateDetailsState, CAutoUpdaterState)
    public:
        CDownloadUpdateDetailsState() : CAutoUpdaterState(3) {}
        ~CDownloadUpdateDetailsState() override;

        // Posts the request and starts an empty download.
        void Enter(Base::CState* _pPreviousState) override;
        // Returns false when the download fails (the updater is then in the
        // error state).
        bool Update(float _fDt) override;
        void Exit(Base::CState* _pNextState) override;
        void DeleteReply() override;

        const Base::CBuffer& GetDownloadBuffer() const { return m_DownloadBuffer; }

    private:
        // Writes the download and stops the updater; ends in the error state
        // when the file cannot be written whole.
        void StoreDownload();

        Base::CHttpReply* m_pReply = nullptr;
        Base::CBuffer m_DownloadBuffer;
        bool m_bFirstChunk = true;
    };

    // Asks the maker's web service for the product's update file and
    // downloads it. An actor whose states are the steps of the exchange;
    // nothing in the program starts it. The downloaded file is only stored:
    // the program never loads it as its master file.
    class CAutoUpdater : public Base::CActor
    {
        BASE_DECLARE_TYPE(CAutoUpdater, Base::CActor)
    public:
        // The file the download is stored in, in the working folder.
        static const char* const DownloadFileName;
        // Where the download is written before it is complete.
        static const char* const TemporaryFileName;
        // A download that grows beyond this many bytes fails.
        static constexpr std::uint32_t MaximumDownloadSize = 16u * 1024u * 1024u;
        // Error codes of Fail: the reply timed out (the sockets error number
        // of a connection that timed out), or the service failed.
        static constexpr std::int32_t TimedOutError = 10060;
        static constexpr std::int32_t ServiceError = 503;

        CAutoUpdater() = default;
        // Deletes the request, closing its connection.
        ~CAutoUpdater() override;

        // Updates the current state only; the updater's children are not
        // updated. Returns false while the updater is inactive.
        bool Update(float _fDt) override;

        // Starts an update with the service: nothing while the updater is
        // active. Connects to the service's host (a 500 ms time-out, the
        // application's product name and version as user agent) and moves to
        // the request state; when the connection fails (or the service has
        // no host) the updater stays active without a state.
        void Start(CServiceManager* _pService);
        // Ends the exchange: leaves the current state, closes the connection
        // and deactivates the updater, so that Start can begin again.
        void Stop();

        void SetDownloadPath(const Base::CFileName& _downloadPath) { m_DownloadPath = _downloadPath; }
        // Keeps the code and value and changes to the error state. A code of
        // 0 is reported ("Invalid Error code", not fatal) and kept.
        void Fail(std::int32_t _iErrorCode, std::int32_t _iErrorValue);

        void GoToRequestUpdate();
        void GoToDetailsDownload();
        void GoToError();

        CServiceManager* GetServiceManager() const { return m_pService; }
        const Base::CFileName& GetDownloadPath() const { return m_DownloadPath; }
        Base::CHttpRequest* GetHttpRequest() const { return m_pRequest; }
        std::int32_t GetErrorCode() const { return m_iErrorCode; }
        std::int32_t GetErrorValue() const { return m_iErrorValue; }

    private:
        // Frees the request and the reply of the current state.
        void DeleteRequest();

        CServiceManager* m_pService = nullptr;
        Base::CFileName m_DownloadPath;
        Base::CHttpRequest* m_pRequest = nullptr;
        std::int32_t m_iErrorCode = 0;
        std::int32_t m_iErrorValue = 0;
    };
}
