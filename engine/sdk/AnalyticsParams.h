#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/JsonFwd.h"

namespace engine::sdk {

// A value an analytics event or user property carries.
using AnalyticsValue = std::variant<std::int32_t, float, std::string>;

// An event's parameters: string keys to values, kept in the order they were first set.
class AnalyticsParams {
 public:
  using Item = std::pair<std::string, AnalyticsValue>;

  AnalyticsParams() = default;
  AnalyticsParams(std::initializer_list<Item> items);

  // Sets a key, replacing its value when it is already there.
  void Set(std::string key, AnalyticsValue value);
  const AnalyticsValue* Find(std::string_view key) const;
  const std::vector<Item>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }

 private:
  std::vector<Item> items_;
};

// A value as JSON (a variant is not found by the library's own lookup).
Json ToJson(const AnalyticsValue& value);
void to_json(Json& j, const AnalyticsParams& params);

}  // namespace engine::sdk
