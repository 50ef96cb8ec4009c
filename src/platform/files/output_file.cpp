/*
 * Puts bytes on disk by filling a uniquely named copy beside the target and renaming it into
 * place, and moves existing files aside under time-stamped names. An OutputFile checks its target
 * when built and gathers what write() gets; commit() then flushes, syncs, closes, checks the
 * target again and renames, in that order. The first error text sticks: once it is set, ok() is
 * false and both write() and commit() return early. setAside shares the target check and the
 * folder sync, but its renames refuse a name already in use.
 */
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/files/bounded_file.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

// lstat looks at the link itself, so a link whose target is missing still counts as present. A
// failed lstat reads as absent, whatever the errno.
bool present(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

// Whole seconds only, so two calls within one second give the same text; setAside adds a counter
// for that case.
std::string localStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

int renameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two errors can mean that the kernel or file system lacks the flag, so the fallback below
  // gets its turn. Any other errno, EEXIST included, is the final answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system or C library without the flag (the browser's in-memory files): check, then rename.
  if (present(to)) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void syncFolder(const fs::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string notAWritableTarget(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    // A missing name may be written; after any other failure what is there is unknown, so the path
    // is refused.
    if (errno == ENOENT) return {};
    return std::string("cannot be checked: ") + std::strerror(errno);
  }
  if (S_ISLNK(st.st_mode)) return "is a symbolic link, not a file";
  return S_ISREG(st.st_mode) ? std::string() : kindOf(st.st_mode);
}

OutputFile::OutputFile(fs::path target) : target_(std::move(target)) {
  if (std::string problem = notAWritableTarget(target_); !problem.empty()) {
    fail(std::move(problem));
    return;
  }
  // mkstemp opens with O_EXCL: the copy is a new file of ours, never something planted there.
  temp_ = target_.string() + ".part-XXXXXX";
  // mkstemp replaces the six X's inside temp_ itself, so temp_ then holds the real name. Being in
  // the target's folder lets commit() use a plain rename.
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    // No file was made, so the destructor must find no name to unlink.
    temp_.clear();
    fail(std::strerror(errno));
    return;
  }
  // mkstemp makes the file private; give it what an ordinary new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
}

OutputFile::~OutputFile() {
  // commit() sets fd_ to -1 after closing and clears temp_ after the rename, so a committed file
  // leaves nothing to do here.
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());  // only our own unfinished copy
}

void OutputFile::fail(std::string why) {
  if (error_.empty()) error_ = std::move(why);
}

void OutputFile::write(std::string_view bytes) {
  if (!ok()) return;
  buffer_.append(bytes);
  // The piece is appended whole before this test, so the buffer can pass the limit: 60 KiB held
  // plus a 10 KiB piece flushes 70 KiB.
  if (buffer_.size() >= kBufferBytes) flush();
}

void OutputFile::flush() {
  // One call may take only part of the bytes. With 70000 buffered and 65536 taken, the next round
  // offers the remaining 4464.
  for (std::size_t done = 0; done < buffer_.size() && ok();) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 sets no errno, so it is reported as a full disk; failing also ends a loop that
    // would make no progress.
    if (n <= 0) fail(std::strerror(n < 0 ? errno : ENOSPC));
    else done += static_cast<std::size_t>(n);
  }
  // Cleared after a failure too: ok() is then false and these bytes will not be written.
  buffer_.clear();
}

bool OutputFile::commit() {
  if (!ok()) return false;
  flush();
  // The data must reach the disk before the rename, or a power cut could leave the target's name
  // on an incomplete file.
  if (ok() && ::fsync(fd_) != 0) fail(std::strerror(errno));
  // Closes even when the flush or sync failed, and a close error counts as a failed write.
  if (::close(fd_) != 0) fail(std::strerror(errno));
  fd_ = -1;
  if (!ok()) return false;
  // Something may have been put in the target's place since we looked.
  if (std::string problem = notAWritableTarget(target_); !problem.empty()) {
    fail(std::move(problem));
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    fail(std::strerror(errno));
    return false;
  }
  temp_.clear();
  syncFolder(target_.parent_path());
  return true;
}

std::string writeWholeFile(const fs::path& path, std::string_view bytes) {
  OutputFile out(path);
  out.write(bytes);
  // The result can be ignored because commit() returns false only with error() filled.
  out.commit();
  return out.error();
}

std::optional<fs::path> setAside(const fs::path& file, std::string_view label, std::string& error,
                                 std::initializer_list<std::string_view> companions) {
  const auto with = [](const fs::path& p, std::string_view suffix) { return fs::path(p.string() + std::string(suffix)); };
  // The main file may be missing as long as one companion exists. All of them are checked before
  // the first rename, so a refusal here moves nothing.
  bool any = present(file);
  if (std::string problem = notAWritableTarget(file); !problem.empty()) {
    error = file.string() + " " + problem;
    return std::nullopt;
  }
  for (std::string_view suffix : companions) {
    const fs::path side = with(file, suffix);
    if (std::string problem = notAWritableTarget(side); !problem.empty()) {
      error = side.string() + " " + problem;
      return std::nullopt;
    }
    any = any || present(side);
  }
  if (!any) {
    error = file.string() + " no such file";
    return std::nullopt;
  }
  const std::string base = file.string() + "." + std::string(label) + "-" + localStamp();
  // Tries the plain base name, then base-2, base-3 and so on up to base-999.
  for (int n = 1; n < 1000; ++n) {
    const fs::path aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    bool taken = present(aside);
    // The companions' new names must be free as well, so that the whole group shares one number.
    for (std::string_view suffix : companions) taken = taken || present(with(aside, suffix));
    if (taken) continue;
    if (present(file)) {
      const int err = renameNoReplace(file, aside);
      // The name was taken after the check above; nothing has moved yet, so the next number can be
      // tried.
      if (err == EEXIST) continue;
      if (err != 0) {
        error = std::strerror(err);
        return std::nullopt;
      }
    }
    for (std::string_view suffix : companions) {
      const fs::path side = with(file, suffix);
      if (!present(side)) continue;
      // A side file left behind would be taken for part of whatever comes next: say so.
      if (const int sideErr = renameNoReplace(side, with(aside, suffix)); sideErr != 0) {
        error = "cannot move " + side.string() + ": " + std::strerror(sideErr);
        return std::nullopt;
      }
    }
    syncFolder(file.parent_path());
    return aside;
  }
  error = "no free name beside it";
  return std::nullopt;
}

}  // namespace eng
