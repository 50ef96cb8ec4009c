// catalogue.json as any bytes: a document or one message naming the entry, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = content::parseCatalogue(std::string_view(reinterpret_cast<const char*>(data), size), "catalogue.json");
  if (!result.ok() && result.error().empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
