#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
    // Every temporary folder of one run, the death tests' children's too,
    // lives under one folder that the parent removes at the end: a child
    // ends with _exit and so never removes the folders it made.
    class CRunTempRoot
    {
    public:
        CRunTempRoot()
        {
            if (std::getenv("HM_TEST_RUN_ROOT"))
                return; // a death test's child: the parent's root serves
            std::string strPattern = (std::filesystem::temp_directory_path() / "hollowmere-run-XXXXXX").string();
            if (!::mkdtemp(strPattern.data()))
                return;
            m_strRoot = strPattern;
            ::setenv("HM_TEST_RUN_ROOT", m_strRoot.c_str(), 1);
            ::setenv("TMPDIR", m_strRoot.c_str(), 1);
        }

        ~CRunTempRoot()
        {
            if (m_strRoot.empty())
                return;
            std::error_code error;
            std::filesystem::remove_all(m_strRoot, error);
        }

    private:
        std::string m_strRoot;
    };
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Fatal checks end the process; death tests re-run the test binary so
    // they stay safe next to the sanitizers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CRunTempRoot tempRoot;
    return RUN_ALL_TESTS();
}
