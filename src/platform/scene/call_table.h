#pragma once
// Each component class names the operations that may be called later by name (delayed calls).
//
//   const eng::CallTable& callTable() const override {
//     static const auto table = eng::makeCallTable<Bus>({{"OpenDoor", &Bus::OpenDoor}});
//     return table;
//   }
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>

namespace eng {

class Component;

using CallTable = std::unordered_map<std::string, std::function<void(Component&)>>;

template <class T>
CallTable makeCallTable(std::initializer_list<std::pair<const char*, void (T::*)()>> entries) {
  CallTable table;
  for (const auto& entry : entries) {
    // A plain variable, not a structured binding: clang 14 (the fuzz build) cannot capture those.
    const auto method = entry.second;
    table.emplace(entry.first, [method](Component& c) { (static_cast<T&>(c).*method)(); });
  }
  return table;
}

}  // namespace eng
