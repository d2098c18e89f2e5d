/*
 * Turns chat settings held in server content into a ChatRules value and supplies the text and id
 * helpers that go with it. ReadChatRules replaces absent or unusable settings with defaults, so
 * later code can use most fields without checking them again; the two TTLs stay optional. Censor
 * takes its word list and mark as arguments, and the remaining helpers work only on what they are
 * passed, so no state is shared between calls.
 */
#include "server/functions/chat/chat_rules.h"

#include <algorithm>
#include <cctype>

#include "server/content/server_content.h"

namespace velkor::server {
namespace {

// The cast matters because std::tolower is undefined for negative values, which a plain char can
// hold for non-ASCII bytes. One byte maps to one byte, so offsets in a lowered copy match the
// original.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

/// A letter or digit of a word: ASCII ones, and every byte of a multi-byte character.
bool WordByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || std::isalnum(byte);
}

// Gives a value only when the kind is 1 and the seconds are an integer of at least 1; any other
// combination yields nullopt.
std::optional<std::int64_t> Ttl(const Json& data, std::string_view kind, std::string_view seconds) {
  const auto& seconds_ = data[seconds];
  if (data[kind].IntOr(0) != 1 || !seconds_.IsInteger() || seconds_.Int64Or(0) < 1) return std::nullopt;
  return seconds_.Int64Or(0);
}

// An integer is clamped, so -5 becomes 0, while a missing or non-integer value takes the default
// instead.
int DontRemove(const Json& data, std::string_view key) {
  const auto& count = data[key];
  return count.IsInteger() ? std::clamp(count.IntOr(0), 0, MAX_HISTORY_LENGTH) : DefaultDontRemoveCount;
}

std::string TextOr(const Json& value, std::string_view fallback) {
  const auto text = value.StringOr();
  return text.empty() ? std::string(fallback) : text;
}

}  // namespace

// Any access other than GROUP gets the private value, here and in DontRemoveCount.
std::optional<std::int64_t> ChatRules::TtlSeconds(ChatAccess access) const {
  return access == ChatAccess::GROUP ? generalTtlSeconds : privateTtlSeconds;
}

int ChatRules::DontRemoveCount(ChatAccess access) const {
  return access == ChatAccess::GROUP ? generalDontRemoveCount : privateDontRemoveCount;
}

bool ChatRules::StickerExists(std::string_view id) const { return std::ranges::find(stickers, id) != stickers.end(); }

ChatRules ReadChatRules(const ServerContent& content) {
  ChatRules rules;
  const auto& entry = content.File("title_data")["Entries"]["QRVChatData"]["Data"];
  const auto maxChars = entry["MaxCharCountPerMessage"].IntOr(0);
  rules.maxCharCount = maxChars < 1 ? DefaultMessageLength : std::min(maxChars, MaxMessageLength);
  for (const auto& sticker : entry[StickersKey].Items()) {
    // Entries without an ID are dropped, so StickerExists is false for an empty id.
    if (const auto id = sticker["ID"].StringOr(); !id.empty()) rules.stickers.push_back(id);
  }
  rules.generalTtlSeconds = Ttl(entry, "GeneralChatTTL", "GeneralChatSecondsTTL");
  rules.privateTtlSeconds = Ttl(entry, "PrivateChatTTL", "PrivateChatSecondsTTL");
  rules.generalDontRemoveCount = DontRemove(entry, "GeneralChatDontRemoveCount");
  rules.privateDontRemoveCount = DontRemove(entry, "PrivateChatDontRemoveCount");
  rules.automaticModeration = entry["AutomaticModeration"].BoolOr(false);
  for (const auto* list : {&content.File("chat")["BadWords"], &entry["AdditionalBadWorldList"]}) {
    for (const auto& word : list->Items()) {
      // Empty words must stay out: Censor would find one at a word boundary and report a hit
      // without masking anything.
      if (const auto text = word.StringOr(); !text.empty()) rules.badWords.push_back(text);
    }
  }
  rules.censorChar = TextOr(entry["CensorChar"], DefaultCensorChar);
  rules.autoBan = entry["AutoBan"].BoolOr(false);
  const auto banSeconds = entry["AutoBanSeconds"].IntOr(0);
  rules.autoBanSeconds = banSeconds > 0 ? banSeconds : DefaultAutoBanSeconds;
  rules.autoBanReason = TextOr(entry["AutoBanReason"], DefaultAutoBanReason);
  rules.banNotification = entry["BanNotification"].BoolOr(false);
  rules.banNotificationTemplate = TextOr(entry["BanNotificationTemplate"], DefaultBanNotificationTemplate);
  return rules;
}

// Matches whole words regardless of ASCII case. With "bad" and mark "*", "Bad badge" becomes "***
// badge", because the second hit is followed by a letter.
Censored Censor(std::string_view text, const std::vector<std::string>& badWords, std::string_view censorChar) {
  Censored result{std::string(text), false};
  std::string lowered(text);
  std::ranges::transform(lowered, lowered.begin(), Lower);
  for (const auto& word : badWords) {
    std::string needle(word);
    std::ranges::transform(needle, needle.begin(), Lower);
    // Resumes one byte on, not past the hit, so a rejected hit cannot hide an overlapping one: in
    // "xa a a" the word "a a" fails at 1 but matches at 3.
    for (auto at = lowered.find(needle); at != std::string::npos; at = lowered.find(needle, at + 1)) {
      const auto end = at + needle.size();
      const bool whole = (at == 0 || !WordByte(lowered[at - 1])) && (end == lowered.size() || !WordByte(lowered[end]));
      if (!whole) continue;
      // Marked in the lowered copy too, so that a shorter word inside a longer one is not counted again.
      for (auto i = at; i < end; ++i) lowered[i] = '\0';
      result.found = true;
    }
  }
  if (!result.found) return result;
  std::string out;
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    if (lowered[i] != '\0') {
      out += result.text[i];
      continue;
    }
    // One censor mark for each character, not for each byte of it.
    if ((static_cast<unsigned char>(result.text[i]) & 0xC0) != 0x80) out += censorChar;
  }
  result.text = std::move(out);
  return result;
}

// Counts UTF-8 characters by lead byte, so the bytes C3 A9 count as one. A stray continuation
// byte, a cut-off sequence or a bad follow-up byte gives nullopt; empty text gives 0.
std::optional<int> CountCharacters(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    for (int k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return std::nullopt;
    }
    i += length;
    ++count;
  }
  return count;
}

// Sorting the pair gives both participants the same id: "b","a" and "a","b" both yield "ab".
std::string PrivateChatId(std::string_view first, std::string_view second) {
  return first < second ? std::string(first) + std::string(second) : std::string(second) + std::string(first);
}

// The id has no separator, so both ends are tried and each candidate is checked by rebuilding the
// id. For "12ab" and profile "ab", the tail "ab" is the profile itself and is skipped, then the
// head "12" matches. The size check keeps the subtraction from wrapping and the partner from being
// empty.
std::optional<std::string> PrivatePartner(std::string_view chatId, std::string_view profileId) {
  if (profileId.empty() || chatId.size() <= profileId.size()) return std::nullopt;
  for (const auto other : {chatId.substr(profileId.size()), chatId.substr(0, chatId.size() - profileId.size())}) {
    if (other != profileId && PrivateChatId(profileId, other) == chatId) return std::string(other);
  }
  return std::nullopt;
}

std::string FillTemplate(std::string_view pattern, const std::vector<std::string>& arguments) {
  std::string out(pattern);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto mark = "{" + std::to_string(i) + "}";
    // Continuing after the inserted text prevents an endless loop when an argument contains its
    // own mark. Marks with no matching argument stay as they are.
    for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark, at + arguments[i].size())) {
      out.replace(at, mark.size(), arguments[i]);
    }
  }
  return out;
}

}  // namespace velkor::server
