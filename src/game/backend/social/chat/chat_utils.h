#pragma once

// What the chat's rows share: the display settings, one stable colour for each sender, the rich-text marks of a
// line, and the decoding of a message's sticker or item. Whatever a player wrote (a text, a name) enters a line
// escaped, so that nobody forges a name, a colour or a system line by typing tags.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "game/backend/core/assets/icons_data.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/social/chat/chat_records.h"

namespace velkor::backend {

class ChatInstance;
class QRVInventoryItem;

/// The chat's display settings.
class ChatLocalConfig final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/Core/ChatLocalConfig";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  bool ShowDate = true;
  bool UseUniqueColor = true;
  Color DefaultTextColor{0.91f, 0.93f, 0.96f, 1};
  Color SystemTextColor{1, 0.69f, 0.13f, 1};
  Color BubbleTextColor{0.07f, 0.09f, 0.13f, 1};
  Color TagTextColor{0.45f, 0.78f, 1, 1};
  Color OwnerBubbleColor{0.62f, 1, 0.59f, 1};
  Color SystemBubbleColor{1, 0.69f, 0.13f, 1};
  std::vector<Color> ColorTable;

  void Describe(Fields& fields);
};

/// The sticker pictures, by sticker id.
class StickersIcons final : public IconsData {
 public:
  static constexpr std::string_view RESOURCE_PATH = "StickersIcons";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }
};

/// One colour for each sender, handed out in the order of a once-shuffled table and kept for the whole run.
class ChatColorFactory {
 public:
  static Color GetProfileColor(const std::string& profileId);
  static Color GetTagColor();
  static void InitFactory();
  static Color GetNextAvailableColor();
  /// Forgets the colours given, so that the next use shuffles the table again.
  static void Reset();

 private:
  struct State {
    std::map<std::string, Color> CacheProfileColor;
    const ChatLocalConfig* ChatData = nullptr;
    std::vector<Color>* ColorList = nullptr;
    int ColorIndex = 0;
    bool IsInited = false;
  };
  static State& Factory();
};

namespace ChatUtils {

// NOLINTBEGIN(readability-identifier-naming): the names the Parts give these; the first three are the keys of texts
inline constexpr std::string_view SystemMessageTitle = "Chat-System";
inline constexpr std::string_view DeletedMessageText = "Chat-Deleted";
inline constexpr std::string_view ClaimItemTitle = "Account-Success";
inline constexpr int DefaultBanHours = 3;
inline constexpr std::string_view DefaultBanReason = "Chat rule violation";
inline constexpr std::string_view DateFormat = "HH:mm:ss";
// NOLINTEND(readability-identifier-naming)

/// "[<b>name</b>]", the name escaped.
std::string MarkNickName(std::string_view name);
std::string MarkAsItalic(std::string_view text);
/// "[<b>12:04:59</b>]" in local time.
std::string MarkDate(DateTime utc);
/// "<color=#RRGGBB>text</color>".
std::string AddColorTag(Color color, std::string_view text);
std::string MarkAsMine(std::string_view text);
Color GetMineBubbleColor();
/// What a player wrote, made safe for a rich-text label.
std::string Escape(std::string_view text);

/// The time as "HH:mm:ss" or "MM/dd/yyyy H:mm", in local time.
std::string LocalTime(DateTime utc, bool withDate);

/// The sticker or item of a message; none for empty or undecodable content (logged).
std::optional<ChatSticker> GetSticker(const ChatMessage& message);
std::shared_ptr<QRVInventoryItem> GetItem(const ChatMessage& message);

/// A short plain line for a message, as a dialog row shows the last one: the text, "Sticker", the item's name, or
/// the deleted notice.
std::string PreviewOf(const ChatMessage& message);

/// Opens the stand-alone chat window on `chat`.
void ShowSimpleChat(std::shared_ptr<ChatInstance> chat);

}  // namespace ChatUtils
}  // namespace velkor::backend
