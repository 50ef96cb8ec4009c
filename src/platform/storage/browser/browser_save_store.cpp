/*
 * Links the game to the page's `citybus` object through small JavaScript functions. Opening
 * fetches the store's description as JSON text and fills a cache from it; after that, lookups
 * touch only the cache, while a changed value goes into the cache and then to the page. Calls to
 * the page find the store by its name.
 */
#include "platform/storage/browser/browser_save_store.h"

#include <emscripten.h>

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

// clang-format off
EM_JS(char*, citybus_describe_store, (const char* name), {
  var store = typeof citybus !== 'undefined' && citybus.stores[UTF8ToString(name)];
  var text = store ? store.describe() : '{"status":"unavailable","reason":"the page did not open this store"}';
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

EM_JS(void, citybus_store_write, (const char* name, const char* key, int value), {
  citybus.stores[UTF8ToString(name)].write(UTF8ToString(key), value);
});
EM_JS(int, citybus_store_failing, (const char* name), {
  var store = citybus.stores[UTF8ToString(name)];
  return store && store.failing ? 1 : 0;
});
// clang-format on

}  // namespace

BrowserSaveStore::OpenResult BrowserSaveStore::open(const std::string& name) {
  char* text = citybus_describe_store(name.c_str());
  std::string json(text);
  // The JavaScript side allocated this buffer with _malloc, so it is freed here, once `json` holds
  // a copy.
  std::free(text);
  return fromDescription(name, json);
}

BrowserSaveStore::OpenResult BrowserSaveStore::fromDescription(const std::string& name, const std::string& json) {
  OpenResult result;
  // With exceptions off, a parse failure gives a discarded value, which is not an object and takes
  // the branch below.
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_object()) {
    result.reason = "the page's answer is unreadable";
    return result;
  }
  // Filled before the status check because a successful open can carry a reason too, which the
  // caller logs with `aside`.
  result.reason = doc.value("reason", "");
  result.aside = doc.value("aside", "");
  result.journal = doc.value("journal", true);
  if (doc.value("status", "") != "ok") {
    if (result.reason.empty()) result.reason = "the page could not open it";
    return result;
  }
  std::unique_ptr<BrowserSaveStore> store(new BrowserSaveStore(name));
  if (const auto values = doc.find("values"); values != doc.end() && values->is_object()) {
    for (const auto& [key, value] : values->items()) {
      // The page checked every value; anything else here would be a fault of ours, not the player's.
      if (!value.is_number_integer()) continue;
      const auto v = value.get<std::int64_t>();
      // Checked in 64 bits before narrowing: 2147483648 is skipped, so its key stays absent and
      // reads as 0.
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) continue;
      store->cache_.emplace(key, static_cast<std::int32_t>(v));
    }
  }
  result.store = std::move(store);
  return result;
}

std::int32_t BrowserSaveStore::read(std::string_view key) const {
  const auto it = cache_.find(key);
  return it == cache_.end() ? 0 : it->second;
}

bool BrowserSaveStore::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

bool BrowserSaveStore::keepingProgress() const { return citybus_store_failing(name_.c_str()) == 0; }

void BrowserSaveStore::write(std::string_view key, std::int32_t value) {
  const auto it = cache_.find(key);
  // A first write of 0 gets past this test, so hasKey() becomes true though read() still gives 0.
  if (it != cache_.end() && it->second == value) return;
  const std::string k(key);
  cache_[k] = value;
  citybus_store_write(name_.c_str(), k.c_str(), value);
}

}  // namespace eng
