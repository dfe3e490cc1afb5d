// Shared main of every test executable: each run gets a fresh, private data
// directory so defaults and stored files never leak between runs or into the
// user's home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    char* dir = ::mkdtemp(pattern.data());
    if (dir)
        ::setenv("CORVANE_DATA_DIR", dir, 1);
    int result = RUN_ALL_TESTS();
    if (dir) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return result;
}
