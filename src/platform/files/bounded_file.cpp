/*
 * Reads small files whole while refusing whatever is not a regular file or is over the caller's
 * limit. The path is opened first and the checks are made on the open descriptor, so the file that
 * was checked is the one that gets read, even if the path is replaced meanwhile. Failures come
 * back as a phrase in the result's error, with the text left empty.
 */
#include "platform/files/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

std::string kindOf(unsigned mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

namespace {

// Closes on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string notARegularFile(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? "no such file" : std::string("cannot be read: ") + std::strerror(errno);
  }
  return S_ISREG(st.st_mode) ? std::string() : kindOf(st.st_mode);
}

std::string sizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

FileText readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes) {
  FileText out;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) {
    // Kept before lstat runs, since that call may overwrite errno.
    const int err = errno;
    struct stat link {};
    // A link to nothing is somebody's link, not an absent file that may be created in its place.
    if (err == ENOENT && ::lstat(path.c_str(), &link) == 0) {
      out.error = "is a link to a missing file";
      return out;
    }
    // ENOTDIR means that a parent in the path is not a folder, so nothing can exist there either.
    out.missing = err == ENOENT || err == ENOTDIR;
    out.error = out.missing ? "no such file" : std::string("cannot be opened: ") + std::strerror(err);
    return out;
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) {
    out.error = std::string("cannot be read: ") + std::strerror(errno);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.error = kindOf(st.st_mode);
    return out;
  }
  const std::string tooLarge = "larger than " + sizeText(maxBytes);
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    out.error = tooLarge;
    return out;
  }
  // The size may change under us: read until the end, never past the limit.
  out.text.resize(static_cast<std::size_t>(st.st_size));
  // The buffer starts at the reported size and grows when full, because only a read of zero bytes
  // proves the end. A 100-byte file fills 100, grows to 4196, reads 0 and is trimmed back to 100.
  std::size_t have = 0;
  for (;;) {
    if (have == out.text.size()) {
      if (have > maxBytes) break;
      // One byte past the limit is enough to tell a file that grew too large from one of exactly
      // maxBytes.
      out.text.resize(std::min(maxBytes + 1, have + 4096));
    }
    const ssize_t n = ::read(file.fd, out.text.data() + have, out.text.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.text.clear();
      out.error = std::string("cannot be read: ") + std::strerror(errno);
      return out;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  out.text.resize(have);
  if (have > maxBytes) {
    out.text.clear();
    out.error = tooLarge;
  }
  return out;
}

}  // namespace eng
