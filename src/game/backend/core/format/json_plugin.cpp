/*
 * Keeps the JSON serializer of each world and the small text helpers behind the record templates.
 * Those templates fetch the serializer through `Plugin` on each conversion, so a replacement
 * counts from the next one on.
 */
#include "game/backend/core/format/json_plugin.h"

#include "engine/scene/world_local.h"
#include "game/backend/core/format/compressor.h"

namespace velkor::backend {
namespace {

WorldLocal<std::unique_ptr<JsonSerializer>> plugin;

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// Cuts the first name off `names` and leaves the rest for the next call: "ID, _Title" gives "ID"
// and leaves ", _Title", which then gives "Title".
std::string_view RecordFields::TakeName(std::string_view& names) {
  while (!names.empty() && (names.front() == ' ' || names.front() == ',')) names.remove_prefix(1);
  // The last name has no comma after it; the clamp turns `npos` into the length, which
  // `remove_prefix` must not exceed.
  const std::size_t end = std::min(names.find(','), names.size());
  std::string_view name = names.substr(0, end);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  names.remove_prefix(end);
  if (name.starts_with('_')) name.remove_prefix(1);
  return name;
}

namespace JsonPlugin {

const JsonSerializer& Plugin() {
  if (!*plugin) *plugin = std::make_unique<JsonSerializer>();
  return **plugin;
}

// Destroys the previous serializer, so references from `Plugin` end here; after a null the next
// `Plugin` call makes the default again.
void SetPlugin(std::unique_ptr<JsonSerializer> replacement) { *plugin = std::move(replacement); }

std::string ToJsonCompress(std::string_view json) { return Compressor::Compress(json); }

std::string DecompressText(std::string_view wrapper) { return Compressor::Decompress(wrapper); }

bool IsValidJson(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  if (text.empty()) return false;
  // A lone "{" fails, since it would have to be its own closing bracket; "{x}" passes.
  return (text.front() == '{' && text.back() == '}') || (text.front() == '[' && text.back() == ']');
}

}  // namespace JsonPlugin
}  // namespace velkor::backend
