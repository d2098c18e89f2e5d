#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/recording/channel.h"

namespace velkor {

/// The number by which a recording knows an object, or one of its recorders. 0 is none.
using RecordId = std::uint32_t;

/// A stretch of time as its recorders saw it. It refers to no object, so it outlives them all and can be kept in a
/// file.
struct Recording {
  double duration = 0;  ///< seconds
  std::map<RecordId, Channel> channels;

  std::size_t Bytes() const;  ///< of memory

  /// Compressed, with a version and a checksum.
  std::string Encode() const;

  /// None for bytes that are damaged, cut short or of another version.
  static std::optional<Recording> Decode(std::string_view bytes);
};

}  // namespace velkor
