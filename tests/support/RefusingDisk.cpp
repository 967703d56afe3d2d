/*
 * Installs a table of disk calls that pass to the system's own except at one chosen step, where
 * they fail with a chosen errno and count the refusal. The state lives in file-level globals that
 * the constructor resets, so one object drives them at a time.
 */
#include "support/RefusingDisk.h"

#include "base/WholeFileWriter.h"

#include <sys/stat.h>

namespace Test
{
    namespace
    {
        CRefusingDisk::Step s_eStep = CRefusingDisk::Step::Open;
        int s_iError = 0;
        int s_iRefusals = 0;
        // The refused write of the handle has put its first half down.
        int s_iHalfWritten = -1;

        bool Refuses(CRefusingDisk::Step _eStep)
        {
            if (_eStep != s_eStep)
                return false;
            // The count is kept before errno is set, so GetRefusals tells how often the refused
            // step was tried.
            ++s_iRefusals;
            errno = s_iError;
            return true;
        }

        // A name that is there answers EEXIST first, as on a real disk.
        int MakeFolder(const char* _szPath, mode_t _uMode)
        {
            struct stat info;
            // A name that already exists goes on to the system call, which gives EEXIST, so only
            // making a new folder is refused.
            if (::lstat(_szPath, &info) != 0 && Refuses(CRefusingDisk::Step::MakeFolder))
                return -1;
            return Base::GetSystemDiskCalls().m_pMakeFolder(_szPath, _uMode);
        }

        int Open(const char* _szPath, int _iFlags, mode_t _uMode)
        {
            if (Refuses(CRefusingDisk::Step::Open))
                return -1;
            const int iHandle = Base::GetSystemDiskCalls().m_pOpen(_szPath, _iFlags, _uMode);
            // A new file whose handle reuses the half-written handle's number gets its half write
            // again.
            if (iHandle == s_iHalfWritten)
                s_iHalfWritten = -1;
            return iHandle;
        }

        ssize_t Write(int _iHandle, const void* _pData, std::size_t _uSize)
        {
            // A handle's first write of two bytes or more puts half down and reports that count,
            // so 10 bytes write 5, and the handle's next write is refused; writes under two bytes
            // are refused at once.
            if (s_eStep == CRefusingDisk::Step::Write && s_iHalfWritten != _iHandle && _uSize >= 2)
            {
                s_iHalfWritten = _iHandle;
                return Base::GetSystemDiskCalls().m_pWrite(_iHandle, _pData, _uSize / 2);
            }
            return Refuses(CRefusingDisk::Step::Write) ? -1 : Base::GetSystemDiskCalls().m_pWrite(_iHandle, _pData, _uSize);
        }

        int Sync(int _iHandle)
        {
            return Refuses(CRefusingDisk::Step::Sync) ? -1 : Base::GetSystemDiskCalls().m_pSync(_iHandle);
        }

        int Rename(const char* _szFrom, const char* _szTo)
        {
            return Refuses(CRefusingDisk::Step::Rename) ? -1 : Base::GetSystemDiskCalls().m_pRename(_szFrom, _szTo);
        }

        const Base::CDiskCalls s_Calls = {MakeFolder, Open, Write, Sync, Rename};
    }

    CRefusingDisk::CRefusingDisk(Step _eStep, int _iError)
    {
        s_eStep = _eStep;
        s_iError = _iError;
        s_iRefusals = 0;
        s_iHalfWritten = -1;
        Base::SetDiskCalls(&s_Calls);
    }

    CRefusingDisk::~CRefusingDisk()
    {
        Base::SetDiskCalls(nullptr);
    }

    int CRefusingDisk::GetRefusals()
    {
        return s_iRefusals;
    }
}
