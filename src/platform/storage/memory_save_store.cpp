/*
 * Holds values in memory only, for as long as the object lives; missing keys read as 0, which
 * hasKey() tells from a stored 0.
 */
#include "platform/storage/save_store.h"

namespace eng {

std::int32_t MemorySaveStore::read(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void MemorySaveStore::write(std::string_view key, std::int32_t value) { values_[std::string(key)] = value; }

bool MemorySaveStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

}  // namespace eng
