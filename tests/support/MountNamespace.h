#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Test
{
    // A process of the test's own that holds a mount namespace with the
    // mounts asked for, so that a program the test starts in it (see Join)
    // sees them without the machine's mounts being touched; the mounts go
    // with the object. Where the test may not mount, a namespace of users of
    // its own, in which the user keeps its ids, gives it the right. With
    // HM_TEST_REFUSE_MOUNT_NAMESPACE set (not empty), the namespace is
    // refused as a machine without them refuses it.
    class CMountNamespace
    {
    public:
        struct SMount
        {
            enum class Kind
            {
                // The folder itself again, read-only.
                ReadOnly,
                // The source folder over the folder.
                Over,
                // A file system of m_uKilobytes over the folder.
                SmallFileSystem,
            };
            Kind m_eKind;
            std::string m_strFolder;
            std::string m_strSource;
            std::uint32_t m_uKilobytes = 0;
        };

        explicit CMountNamespace(const std::vector<SMount>& _mounts);
        ~CMountNamespace();
        CMountNamespace(const CMountNamespace&) = delete;
        CMountNamespace& operator=(const CMountNamespace&) = delete;

        // Empty when the mounts are in place; else why they are not, as
        // "<step>: <system's reason>" ("a mount namespace: Operation not
        // permitted").
        const std::string& GetRefusal() const { return m_strRefusal; }
        // The path under which a process outside the namespace sees the
        // path as it is inside (through the holder's view of the files).
        std::string Seen(const std::string& _strPath) const
        {
            return "/proc/" + std::to_string(m_Pid) + "/root" + _strPath;
        }

        // The namespace's files, opened before a fork so that the child
        // joins them with system calls only. Nothing is open when the
        // namespace was refused.
        class CEntry
        {
        public:
            explicit CEntry(const CMountNamespace& _namespace);
            ~CEntry();
            CEntry(const CEntry&) = delete;
            CEntry& operator=(const CEntry&) = delete;

            // In a child of a fork: the calling process joins the namespace
            // (its user namespace first where it has one of its own); its
            // working folder is then the root. False, with errno, when it
            // could not.
            bool Join() const;

        private:
            int m_iUsers = -1;
            int m_iMounts = -1;
        };

    private:
        pid_t m_Pid = -1;
        std::string m_strRefusal;
    };
}
