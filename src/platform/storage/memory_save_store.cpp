#include "platform/storage/save_store.h"

namespace eng {

std::int32_t MemorySaveStore::read(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void MemorySaveStore::write(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  // Set only past the early return: rewriting an equal value does not count, a first 0 does.
  changed_ = changed_ || standsIn_;
  if (it == values_.end()) values_.emplace(std::string(key), value);
  else it->second = value;
}

bool MemorySaveStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

}  // namespace eng
