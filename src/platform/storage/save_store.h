#pragma once
// The persistent store of 32-bit integers under string keys. Reading an absent key gives 0;
// no key is ever deleted. Every read reflects every earlier write.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class SaveStore {
 public:
  virtual ~SaveStore() = default;
  /// The stored value, or 0 when `key` is absent.
  virtual std::int32_t read(std::string_view key) const = 0;
  /// Stores `value` under `key`; durable when it returns (for a persistent store).
  virtual void write(std::string_view key, std::int32_t value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  /// False while a write this store was to keep has not reached lasting storage (a full disk, a
  /// browser refusing writes, or a stand-in for a file that could not be used): the player is
  /// told, and a run's report says its results were not saved.
  virtual bool keepingProgress() const { return true; }
};

/// What the player reads when progress may not be kept (the log says why).
inline constexpr const char* kProgressNotKept = "Your progress may not be kept: the game cannot save it here.";

/// A store that lives only as long as the run: tests, and the fallback when no file can be used.
class MemorySaveStore final : public SaveStore {
 public:
  MemorySaveStore() = default;
  /// `standsIn`: it takes the place of a file that could not be used, so a change is not kept.
  explicit MemorySaveStore(bool standsIn) : standsIn_(standsIn) {}
  std::int32_t read(std::string_view key) const override;
  void write(std::string_view key, std::int32_t value) override;
  bool hasKey(std::string_view key) const override;
  bool keepingProgress() const override { return !changed_; }

 private:
  bool standsIn_ = false;
  bool changed_ = false;  ///< a stand-in took a value that differs from what it held
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::int32_t, Hash, std::equal_to<>> values_;
};

}  // namespace eng
