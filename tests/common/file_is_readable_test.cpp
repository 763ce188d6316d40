#include "common/file_is_readable.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace kestrelx {
namespace {

TEST(FileIsReadable, AcceptsOnlyFilesThatOpenForReading) {
    testing::TTempFolder folder;
    const std::string file = folder.Write("map.map", "{}");
    const std::string empty = folder.Write("empty.map", "");
    std::filesystem::create_directory(folder.Path() / "folder");
    EXPECT_TRUE(FileIsReadable(file));
    EXPECT_TRUE(FileIsReadable(empty));
    EXPECT_TRUE(FileIsReadable("/dev/null"));
    EXPECT_FALSE(FileIsReadable(""));
    EXPECT_FALSE(FileIsReadable((folder.Path() / "absent.map").string()));
    EXPECT_FALSE(FileIsReadable((folder.Path() / "folder").string()));
    EXPECT_FALSE(FileIsReadable(folder.Path().string() + "/"));
}

// Opening a FIFO for reading waits until some process opens it for writing.
// The test holds it open at both ends itself, so that a FileIsReadable that
// opened it would answer true at once instead of hanging.
TEST(FileIsReadable, RefusesFifosAndSocketsWithoutWaiting) {
    testing::TTempFolder folder;
    const std::string fifo = (folder.Path() / "fifo").string();
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const int bothEnds = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_NE(-1, bothEnds);
    EXPECT_FALSE(FileIsReadable(fifo));
    close(bothEnds);

    const std::string socketPath = (folder.Path() / "socket").string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_NE(-1, listener);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    EXPECT_FALSE(FileIsReadable(socketPath));
    close(listener);
}

TEST(FileIsReadable, CreatesNothing) {
    testing::TTempFolder folder;
    EXPECT_FALSE(FileIsReadable((folder.Path() / "absent.map").string()));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

} // namespace
} // namespace kestrelx
