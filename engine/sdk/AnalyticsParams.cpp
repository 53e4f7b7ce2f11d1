/*
 * Keeps event parameters as a small ordered list with unique keys, searched linearly, and turns
 * them into JSON for the logs.
 */
#include "engine/sdk/AnalyticsParams.h"

#include "engine/core/Json.h"

namespace engine::sdk {

// Goes through Set, so a repeated key keeps its first position and takes its last value.
AnalyticsParams::AnalyticsParams(std::initializer_list<Item> items) {
  for (const Item& item : items) Set(item.first, item.second);
}

void AnalyticsParams::Set(std::string key, AnalyticsValue value) {
  for (Item& item : items_) {
    if (item.first == key) {
      item.second = std::move(value);
      return;
    }
  }
  items_.emplace_back(std::move(key), std::move(value));
}

// The pointer goes stale when a later Set adds a key and the list reallocates.
const AnalyticsValue* AnalyticsParams::Find(std::string_view key) const {
  for (const Item& item : items_)
    if (item.first == key) return &item.second;
  return nullptr;
}

Json ToJson(const AnalyticsValue& value) {
  return std::visit([](const auto& v) { return Json(v); }, value);
}

void to_json(Json& j, const AnalyticsParams& params) {
  // Starts as an object so that empty parameters become {} rather than null.
  j = Json::object();
  for (const auto& [key, value] : params.items()) j[key] = ToJson(value);
}

}  // namespace engine::sdk
