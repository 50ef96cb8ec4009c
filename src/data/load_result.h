#pragma once
// The outcome of loading a data file: the data, or one message saying which file, which entry
// and what is wrong with it ("assets/store.json: store[1]._Price: must be at least 0, found -5").
#include <optional>
#include <string>
#include <utility>

#include "platform/scene/check.h"

namespace content {

template <class T>
class LoadResult {
 public:
  LoadResult(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  static LoadResult failure(std::string message) {
    LoadResult r;
    r.error_ = std::move(message);
    return r;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  const T& value() const& {
    ENG_CHECK(ok(), error_.c_str());
    return *value_;
  }
  T& value() & {
    ENG_CHECK(ok(), error_.c_str());
    return *value_;
  }
  T&& value() && {
    ENG_CHECK(ok(), error_.c_str());
    return std::move(*value_);
  }
  const T* operator->() const { return &value(); }
  const T& operator*() const { return value(); }

  /// Empty when ok().
  const std::string& error() const { return error_; }

 private:
  LoadResult() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace content
