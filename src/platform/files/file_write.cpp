/*
 * Writes to a uniquely named file beside the target, flushes it and renames it into place, keeping
 * the first error met.
 */
#include "platform/files/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace eng {

std::string writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::string temp = path.string() + ".part-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  // mkstemp makes the file private; give it what an ordinary new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  int err = 0;
  for (std::size_t done = 0; done < bytes.size() && err == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, so the loop goes on from done. Taking none without
    // an error counts as a full disk; otherwise the loop would never end.
    if (n <= 0) err = n < 0 ? errno : ENOSPC;
    else done += static_cast<std::size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // Closed on failure too, without hiding an earlier error.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());  // only our own partial copy
    return std::strerror(err);
  }
  return {};
}

}  // namespace eng
