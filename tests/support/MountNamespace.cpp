/*
 * Starts a holder process that enters a new mount namespace, with a new user namespace as a
 * fallback, makes the mounts there and sleeps until killed, so the mounts last as long as the
 * object. The child reports over a pipe either success or the failed step with its errno. The
 * parent turns a failure into the refusal text and checks each folder through /proc/<pid>/root.
 * CEntry opens the holder's namespace files so that a forked child joins with setns alone.
 */
#include "support/MountNamespace.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Test
{
    namespace
    {
        // Maps the step letter the holder reports to the text of a refusal; any other value,
        // including the 'f' preset before the read, names the helper process.
        std::string StepName(int _iStep)
        {
            switch (_iStep)
            {
            case 'u':
                return "a mount namespace";
            case 'm':
                return "the user namespace's ids";
            case 'p':
                return "private mounts";
            case 'r':
                return "a read-only bind mount";
            case 'o':
                return "a bind mount over a folder";
            case 't':
                return "the tmpfs mount";
            default:
                return "the helper process";
            }
        }

        // Two namespace files are one namespace when they share device and inode; a failed stat
        // counts as different.
        bool SameNamespace(const std::string& _strA, const std::string& _strB)
        {
            struct stat a = {};
            struct stat b = {};
            return ::stat(_strA.c_str(), &a) == 0 && ::stat(_strB.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
                   a.st_ino == b.st_ino;
        }
    }

    CMountNamespace::CMountNamespace(const std::vector<SMount>& _mounts)
    {
        // Everything the child needs is made before the fork: after it, a
        // child of a process with threads makes system calls only.
        const std::string strUidMap = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1";
        const std::string strGidMap = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1";
        std::vector<std::string> sizes;
        for (const SMount& mount : _mounts)
            sizes.push_back("size=" + std::to_string(mount.m_uKilobytes) + "k");
        const char* szRefuse = std::getenv("HM_TEST_REFUSE_MOUNT_NAMESPACE");
        const bool bRefuse = szRefuse != nullptr && *szRefuse != '\0';
        int aiResult[2];
        if (::pipe2(aiResult, O_CLOEXEC) != 0)
        {
            m_strRefusal = "no pipe";
            return;
        }
        m_Pid = ::fork();
        if (m_Pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(aiResult[0]);
            const auto fail = [&](char _cStep) {
                // Two ints, the step letter and errno, are the same size as the success report, so
                // the parent reads one fixed-size record either way.
                const int aiReport[2] = {_cStep, errno};
                (void)!::write(aiResult[1], aiReport, sizeof(aiReport));
                ::_exit(1);
            };
            const auto writeFile = [&](const char* _szPath, const std::string& _strText) {
                const int iFile = ::open(_szPath, O_WRONLY | O_CLOEXEC);
                const bool bWritten =
                    iFile >= 0 && ::write(iFile, _strText.data(), _strText.size()) == static_cast<ssize_t>(_strText.size());
                if (iFile >= 0)
                    ::close(iFile);
                return bWritten;
            };
            if (bRefuse)
            {
                errno = EPERM;
                fail('u');
            }
            // This is tried alone first: it works where the process may already mount, and it
            // keeps the process's user namespace.
            if (::unshare(CLONE_NEWNS) != 0)
            {
                // Without the right to mount, a new user namespace gives it; setgroups must be
                // denied before gid_map may be written.
                if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                    fail('u');
                // The user keeps its ids: the password database answers the
                // programs joining the namespace as it answers the test.
                if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", strUidMap) ||
                    !writeFile("/proc/self/gid_map", strGidMap))
                    fail('m');
            }
            // Making every mount below / private keeps the mounts that follow from propagating to
            // the machine's namespace.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                fail('p');
            for (std::size_t i = 0; i < _mounts.size(); ++i)
            {
                const SMount& mount = _mounts[i];
                const char* szFolder = mount.m_strFolder.c_str();
                // A bind mount cannot be made read-only in one call, so the folder is bound onto
                // itself and that mount is then remounted read-only.
                if (mount.m_eKind == SMount::Kind::ReadOnly &&
                    (::mount(szFolder, szFolder, nullptr, MS_BIND, nullptr) != 0 ||
                     ::mount(nullptr, szFolder, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0))
                    fail('r');
                if (mount.m_eKind == SMount::Kind::Over &&
                    ::mount(mount.m_strSource.c_str(), szFolder, nullptr, MS_BIND, nullptr) != 0)
                    fail('o');
                if (mount.m_eKind == SMount::Kind::SmallFileSystem &&
                    ::mount("tmpfs", szFolder, "tmpfs", MS_NOSUID | MS_NODEV, sizes[i].c_str()) != 0)
                    fail('t');
            }
            const int aiReport[2] = {0, 0};
            (void)!::write(aiResult[1], aiReport, sizeof(aiReport));
            // Held until the test ends it. (An end of a pipe the test
            // closes would not do: holders made later hold it open too.)
            for (;;)
                ::pause();
        }
        ::close(aiResult[1]);
        // The parent's write end is closed above, so a child that exits without reporting leaves
        // read at end of file, and this preset stays and becomes a refusal.
        int aiReport[2] = {'f', 0};
        // A short read or a nonzero step is a refusal; a failed fork skips the read and keeps the
        // preset.
        if (m_Pid < 0 || ::read(aiResult[0], aiReport, sizeof(aiReport)) != sizeof(aiReport) || aiReport[0] != 0)
            m_strRefusal = StepName(aiReport[0]) + ": " + std::strerror(aiReport[1]);
        // The test reaches the mounts through the holder's view of the
        // files, which the machine may deny it.
        for (std::size_t i = 0; i < _mounts.size() && m_strRefusal.empty(); ++i)
        {
            if (::access(Seen(_mounts[i].m_strFolder).c_str(), F_OK) != 0)
                m_strRefusal = Seen(_mounts[i].m_strFolder) + ": " + std::strerror(errno);
        }
        ::close(aiResult[0]);
    }

    CMountNamespace::~CMountNamespace()
    {
        // The waitpid reaps the killed holder so that it does not stay a zombie; its namespace and
        // mounts go with it.
        if (m_Pid > 0)
        {
            ::kill(m_Pid, SIGKILL);
            int iStatus = 0;
            ::waitpid(m_Pid, &iStatus, 0);
        }
    }

    CMountNamespace::CEntry::CEntry(const CMountNamespace& _namespace)
    {
        if (!_namespace.GetRefusal().empty())
            return;
        const std::string strFolder = "/proc/" + std::to_string(_namespace.m_Pid) + "/ns/";
        // Only a user namespace the holder made is opened, because setns refuses to join the one
        // the process already belongs to.
        if (!SameNamespace(strFolder + "user", "/proc/self/ns/user"))
            m_iUsers = ::open((strFolder + "user").c_str(), O_RDONLY | O_CLOEXEC);
        m_iMounts = ::open((strFolder + "mnt").c_str(), O_RDONLY | O_CLOEXEC);
    }

    CMountNamespace::CEntry::~CEntry()
    {
        if (m_iUsers >= 0)
            ::close(m_iUsers);
        if (m_iMounts >= 0)
            ::close(m_iMounts);
    }

    bool CMountNamespace::CEntry::Join() const
    {
        if (m_iMounts < 0)
        {
            errno = EBADF;
            return false;
        }
        // The user namespace comes first because joining the mount namespace needs the right to
        // administer it, which the new user namespace grants.
        return (m_iUsers < 0 || ::setns(m_iUsers, CLONE_NEWUSER) == 0) && ::setns(m_iMounts, CLONE_NEWNS) == 0;
    }
}
