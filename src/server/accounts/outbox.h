#pragma once

// The server's outgoing mail. No mail is sent from here: each message is written as one RFC 5322 text file into the
// outbox folder of the server's data folder, where a host's mail relay (or a developer) picks it up.

#include <filesystem>
#include <string>
#include <string_view>

namespace velkor::server {

struct MailMessage {
  std::string to;
  std::string subject;
  std::string body;  ///< plain text, lines ended by "\n"
};

class Outbox {
 public:
  explicit Outbox(std::filesystem::path folder) : _folder(std::move(folder)) {}

  const std::filesystem::path& Folder() const { return _folder; }

  /// Writes the message whole or not at all; false when it could not be written.
  bool Post(const MailMessage& message) const;

 private:
  std::filesystem::path _folder;
};

}  // namespace velkor::server
