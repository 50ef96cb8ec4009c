// The settings file as any bytes: parsed, flattened and read back without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/app/settings.h"
#include "platform/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::Log log;
  eng::Settings settings;
  settings.loadText(std::string_view(reinterpret_cast<const char*>(data), size), log, "fuzz");
  for (const auto& [key, value] : settings.values()) {
    (void)settings.getNumber(key, 0.0);
    (void)settings.getBool(key, false);
  }
  return 0;
}
