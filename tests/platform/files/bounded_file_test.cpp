// The one reader for files from outside the game: only regular files, never past the limit,
// never waiting on a pipe.
#include "platform/files/bounded_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using BoundedFile = test_support::TempFolder;

// The limit is inclusive: ten bytes pass a limit of 10 and fail a limit of 9. A refused file gives
// no partial text. Links are followed, so the link behaves just like its target.
TEST_F(BoundedFile, ReadsARegularFileUpToTheLimit) {
  std::ofstream(dir / "ten") << "0123456789";
  fs::create_symlink(dir / "ten", dir / "link");
  for (const char* name : {"ten", "link"}) {
    SCOPED_TRACE(name);
    const auto exact = eng::readBoundedFile(dir / name, 10);
    ASSERT_TRUE(exact.ok()) << exact.error;
    EXPECT_EQ(exact.text, "0123456789");
    const auto over = eng::readBoundedFile(dir / name, 9);
    EXPECT_EQ(over.error, "larger than 9 bytes");
    EXPECT_EQ(over.text, "");
  }
  std::ofstream(dir / "empty") << "";
  // An empty file is a successful read even with a limit of 0; emptiness is not an error.
  EXPECT_TRUE(eng::readBoundedFile(dir / "empty", 0).ok());
}

TEST_F(BoundedFile, RefusesWhatIsNotARegularFileWithoutReadingIt) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // no writer: a blocking open would hang
  fs::create_directory(dir / "folder");
  // This device never reaches an end, so it has to be refused by its kind and not by reading up to
  // the limit.
  fs::create_symlink("/dev/zero", dir / "zero");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  std::ofstream(dir / "file") << "x";
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = (dir / "sock").string();
  // sun_path is a fixed array. The path must be shorter than it to leave room for the ending zero
  // that strcpy writes.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sockPath.c_str());
  // Binding creates the socket file; nothing needs to listen on it.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  struct Case {
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"fifo", "is a pipe (FIFO), not a file"},
      {"folder", "is a folder, not a file"},
      {"zero", "is a device, not a file"},
      {"dangling", "is a link to a missing file"},
      {"missing", "no such file"},
      {"file/below", "no such file"},
      {"sock", "cannot be opened: No such device or address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(eng::readBoundedFile(dir / c.name).error, c.error);
    // The two functions word these cases differently. Opening a socket file fails with a system
    // error, which the reader passes on, while notARegularFile names the kind. A dangling link is
    // reported as a link by the reader and as no file by the other.
    if (std::string(c.name) != "sock" && std::string(c.name) != "dangling") {
      EXPECT_EQ(eng::notARegularFile(dir / c.name), c.error);
    }
  }
  EXPECT_EQ(eng::notARegularFile(dir / "sock"), "is a socket, not a file");
  EXPECT_EQ(eng::notARegularFile(dir / "dangling"), "no such file");
  // The missing flag is for a path with nothing at it. A dangling link is something, so it does
  // not count as missing.
  EXPECT_TRUE(eng::readBoundedFile(dir / "missing").missing);
  EXPECT_FALSE(eng::readBoundedFile(dir / "dangling").missing);
  // An empty answer means the path is a regular file.
  EXPECT_EQ(eng::notARegularFile(dir / "file"), "");
  ::close(sock);
}

TEST(SizeText, SaysLimitsInTheirLargestWholeUnit) {
  EXPECT_EQ(eng::sizeText(16u << 20), "16 MiB");
  EXPECT_EQ(eng::sizeText(1u << 20), "1 MiB");
  EXPECT_EQ(eng::sizeText(512u << 10), "512 KiB");
  // 1000 is not a multiple of 1024, so it stays in bytes instead of being rounded.
  EXPECT_EQ(eng::sizeText(1000), "1000 bytes");
}

}  // namespace
