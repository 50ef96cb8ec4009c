#pragma once
// Writing a whole file or nothing: the bytes go to a file of our own beside the target, which is
// renamed over it only once every byte is on the disk. A full disk or a crash leaves the target
// as it was (or absent), never empty or cut short.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

/// Empty on success, else why it failed ("No space left on device", "Is a directory"). The new
/// file gets the permissions any new file would under the process's umask.
std::string writeWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace eng
