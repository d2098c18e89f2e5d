#include "server/accounts/outbox.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>

#include "engine/base/files.h"
#include "server/accounts/secrets.h"

namespace velkor::server {
namespace {

/// Header values come from the server, but an address is the caller's text: no line breaks may reach a header.
std::string HeaderValue(std::string_view text) {
  std::string value;
  for (const char c : text) value += (c == '\r' || c == '\n') ? ' ' : c;
  return value;
}

std::string WithCrlf(std::string_view body) {
  std::string text;
  for (const char c : body) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

}  // namespace

bool Outbox::Post(const MailMessage& message) const {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const auto text = fmt::format(
      "From: Velkor <no-reply@velkor.invalid>\r\nTo: {}\r\nSubject: {}\r\nDate: {:%a, %d %b %Y %H:%M:%S} +0000\r\n"
      "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n{}",
      HeaderValue(message.to), HeaderValue(message.subject), now, WithCrlf(message.body));
  // Named by time first, so that a listing reads in the order the mail was posted.
  const auto name = fmt::format("{:%Y%m%dT%H%M%S}-{}.eml", now, NewId(64));
  return Files::Write(_folder / name, text);
}

}  // namespace velkor::server
