// The save store's opening path over any bytes in the file and in a write-ahead log beside it:
// it opens, or moves the file aside and starts afresh, or falls back to memory; never a crash,
// and whatever it opens reads and writes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/log.h"
#include "platform/storage/open_save_store.h"

namespace {
namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("citybus-store-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    // libFuzzer ends a timed run through exit(): the scratch folder goes with it.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(folder(), ec);
    });
    return d;
  }();
  return dir;
}
}  // namespace

// The first byte splits the input: that many 256ths go to the database, the rest to its log.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fs::path file = folder() / "save.db";
  for (const auto& e : fs::directory_iterator(folder())) fs::remove_all(e.path());
  const std::size_t split = 1 + (size - 1) * data[0] / 256;
  const auto* bytes = reinterpret_cast<const char*>(data);
  std::ofstream(file, std::ios::binary).write(bytes + 1, static_cast<std::streamsize>(split - 1));
  if (split < size) {
    std::ofstream(file.string() + "-wal", std::ios::binary).write(bytes + split, static_cast<std::streamsize>(size - split));
  }
  eng::Log log;
  auto store = eng::openSaveStore(file, log).store;
  if (!store) return 0;  // refused, with the reason said
  store->write("TotalCash", 5);
  if (store->read("TotalCash") != 5) __builtin_trap();
  return 0;
}
