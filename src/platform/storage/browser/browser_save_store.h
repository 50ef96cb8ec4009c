#pragma once
// The save store of the browser build, kept in the page's IndexedDB. The page reads the store
// before the game starts; reads come from a cache, and a write of a changed value goes to the
// page at once (a journal in localStorage until IndexedDB has committed it), so a write that has
// returned survives a reload or a closed tab. A write of the value already stored costs nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/storage/save_store.h"

namespace eng {

class BrowserSaveStore final : public SaveStore {
 public:
  /// The store the page opened under `name`, or null (with `reason`) when the page could not
  /// open it. When the page found a damaged store it set it aside and `aside` names it.
  struct OpenResult {
    std::unique_ptr<BrowserSaveStore> store;
    std::string reason;
    std::string aside;
    bool journal = true;  ///< false: the page has no working localStorage for the journal
  };
  static OpenResult open(const std::string& name);

  std::int32_t read(std::string_view key) const override;
  void write(std::string_view key, std::int32_t value) override;
  bool hasKey(std::string_view key) const override;
  /// False while the page's writes fail even after it reopened IndexedDB.
  bool keepingProgress() const override;

  /// Parses the page's description of a store (JSON: status, reason, aside, values).
  static OpenResult fromDescription(const std::string& name, const std::string& json);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  explicit BrowserSaveStore(std::string name) : name_(std::move(name)) {}

  std::string name_;
  std::unordered_map<std::string, std::int32_t, Hash, std::equal_to<>> cache_;
};

}  // namespace eng
