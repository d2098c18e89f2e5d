// The community hub's ten actions, posted as JSON to "/api/ugc/<action>", and the GETs of content files and
// thumbnails. Every reply is one JSON object: {"ok": true, ...} or {"ok": false, "error": "..."} in words for the
// player, also when the body is not JSON or the database is down.
//
// The server trusts no body for who acts: the player is the backend session of the body's "ticket", looked up here
// and never logged. Uploading needs a signed-up account (a user name or an e-mail address); only the owner replaces
// or deletes an item; names, texts, lists, files and page sizes have limits that are checked here, not in the game.
// Featured, sensitive and hidden items are set by an operator, through the cloud function "SetHubItemFlags".

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "engine/base/encoding.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "server/accounts/account_store.h"
#include "server/calls/dispatcher.h"
#include "server/calls/native_call.h"
#include "server/functions/cloud_function.h"
#include "server/hub/hub_store.h"
#include "server/store/store.h"

namespace velkor::server::hub {
namespace {

namespace wire = protocol::hub;

/// The genres a fresh server offers; the settings' "Hub": {"Genres": [...]} replaces them.
const std::vector<std::string> DEFAULT_GENRES = {"Dogfight", "Strike", "Ground war", "Naval",
                                                 "Defence",  "Escort", "Survival",   "Co-op"};
// Limits only how much of an unknown genre is quoted back in a refusal; the configured genres are
// not measured against it.
constexpr int MAX_GENRE_LENGTH = 24;
// Counted in bytes, like the file name's limit; the property text and author limits count
// characters.
constexpr int MAX_PROP_KEY_LENGTH = 32;
constexpr int MAX_PROP_TEXT_LENGTH = 100;
constexpr int MAX_AUTHOR_LENGTH = 32;
constexpr int MAX_FILE_NAME_LENGTH = 64;

// Every JSON reply of the hub is built here, successes through Ok and failures through Refuse, so
// they share one content type; only the bytes of files and thumbnails bypass it.
Reply Answer(int status, const Json& body) { return Reply{status, body.Dump(), "application/json"}; }
Reply Ok(Json members = Json::Object()) { return Answer(200, wire::Ok(std::move(members))); }
Reply Refuse(int status, std::string_view error) { return Answer(status, wire::Refusal(error)); }
Reply Refuse(const HubRefused& refused) { return Refuse(refused.status, refused.what()); }

Json ItemsJson(const std::vector<wire::Item>& items) {
  auto list = Json::Array();
  for (const auto& item : items) list.Push(wire::ToJson(item));
  return list;
}

Json TextsJson(const std::vector<std::string>& texts) {
  auto list = Json::Array();
  for (const auto& text : texts) list.Push(text);
  return list;
}

std::vector<std::string> Genres(const ServerContext& context) {
  // Read anew on each call. A missing or non-array setting gives the defaults, but an empty array
  // is taken at its word: the hub then has no genres and CheckedUpload refuses any tag.
  const Json& configured = context.settings.file["Hub"]["Genres"];
  if (!configured.IsArray()) return DEFAULT_GENRES;
  std::vector<std::string> genres;
  for (const auto& genre : configured.Items()) {
    // Entries that are not text, or are empty, are skipped: ["", 3, "Strike"] offers just
    // "Strike".
    if (genre.IsString() && !genre.AsString().empty()) genres.push_back(genre.AsString());
  }
  return genres;
}

// Counts code points rather than bytes, so a limit is the same in every script: "Zoë" is 4 bytes
// but 3 characters.
int CharacterCount(std::string_view text) { return static_cast<int>(DecodeUtf8(text).size()); }

std::string Clip(std::string_view text, int characters) {
  const auto decoded = DecodeUtf8(text);
  // Cutting the decoded text keeps a multi-byte character whole: "Zoë!" clipped to 3 gives "Zoë",
  // where a cut at 3 bytes would split the last letter.
  return std::ssize(decoded) <= characters ? std::string(text)
                                           : EncodeUtf8(std::u32string_view(decoded).substr(0, characters));
}

/// A text that shows on one line for every player: control characters, line feeds among them, become spaces.
std::string OneLine(std::string_view text) {
  std::string line(text);
  // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
  // negative, count as below 0x20 and be blanked. Each replaced byte becomes one space, so the
  // length stays the same.
  std::ranges::replace_if(line, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');
  return line;
}

/// The last part of a file name from outside, with no separators and nothing that climbs out of a folder.
std::string PlainFileName(std::string_view name) {
  // Both kinds of slash count as separators: "a/b\c.txt" gives "c.txt". A name that ends in a
  // separator gives an empty text, and ".." has none and passes through; CheckedUpload refuses
  // both.
  if (const auto cut = name.find_last_of("/\\"); cut != std::string_view::npos) name.remove_prefix(cut + 1);
  return std::string(name);
}

/// One call as it comes in: its body, and the player of its ticket, if any.
struct HubCall {
  std::string action;
  Json body;
  // Empty only when the body had no ticket. A ticket that does not resolve is refused by CallerOf
  // before a HubCall is made.
  std::optional<Caller> caller;
  ServerContext& context;

  std::string PublicUrl() const { return context.settings.PublicUrl(); }

  // Gives the caller or refuses with 401; `doing` completes the sentence, as in "Sign in to
  // upload". The reference points into this HubCall, so work that may outlive the call must copy
  // what it needs from it.
  const Caller& SignedIn(std::string_view doing) const {
    if (!caller) throw HubRefused(401, fmt::format("Sign in to {}", doing));
    return *caller;
  }
};

/// Runs a change as one write and answers once it is durable; a refusal thrown from it undoes it.
void WriteThenAnswer(Store& store, std::function<Reply(Transaction&)> work, Respond respond) {
  // Shared by the two callbacks: the work leaves its reply here, and the completion sends it only
  // when the write did not fail. Until then the player hears nothing, so a success is not
  // announced for a change that was lost.
  auto reply = std::make_shared<Reply>();
  store.Write([work = std::move(work), reply](Transaction& db) { *reply = work(db); },
              [reply, respond = std::move(respond)](const std::exception_ptr& failure) {
                if (!failure) return respond(std::move(*reply));
                try {
                  // Rethrown to sort the failure by its type. Refusals thrown by the work itself,
                  // such as "Not your upload", arrive this way too and keep their own status and
                  // words.
                  std::rethrow_exception(failure);
                } catch (const HubRefused& refused) {
                  return respond(Refuse(refused));
                } catch (const StoreError& error) {
                  // An empty message means that this kind of failure has no special wording, and
                  // the checks go on to the next case.
                  if (const auto message = CannotStoreMessage(error.kind); !message.empty()) {
                    return respond(Refuse(503, message));
                  }
                  if (error.kind == StoreError::Kind::Unavailable) {
                    return respond(Refuse(503, "The community hub is busy. Try again in a moment."));
                  }
                  // The player gets a general 500 from the end of this callback; the details go to
                  // the log alone.
                  Log::Warning("[Hub] a write failed: {}", error.what());
                } catch (const std::exception& error) {
                  Log::Warning("[Hub] a write failed: {}", error.what());
                } catch (...) {
                  Log::Warning("[Hub] a write failed");
                }
                respond(Refuse(500, "The community hub could not save this. Try again later."));
              });
}

std::string ItemIdOf(const Json& body) {
  std::string id = wire::TextOf(body["id"]);
  // The limit is 64 bytes. A missing id reads as empty and is refused here, before the store is
  // asked.
  if (id.empty() || std::ssize(id) > 64) throw HubRefused(400, "Name an item");
  return id;
}

// --- The actions ---------------------------------------------------------------------------------------------------

Reply Config(HubCall& call) {
  std::vector<std::string> featured;
  std::vector<std::string> sensitive;
  // Both lists are read in one transaction, so they describe the same moment.
  call.context.store.Read([&](Transaction& db) {
    featured = FeaturedIds(db);
    sensitive = SensitiveIds(db);
  });
  return Ok(Json::Object({{"genres", TextsJson(Genres(call.context))},
                          {"featured", TextsJson(featured)},
                          {"sensitive", TextsJson(sensitive)}}));
}

Reply Me(HubCall& call) {
  const auto& caller = call.SignedIn("see your uploads");
  return Ok(Json::Object({{"tag", CreatorTag(caller.profileId)}}));
}

Reply List(HubCall& call) {
  const Json& count = call.body["count"];
  // Checked on the raw body before the request is converted: a missing count is not an integer and
  // is refused, as are 0 and PAGE_SIZE_MAX + 1.
  if (!count.IsInteger() || count.AsInt64() < 1 || count.AsInt64() > wire::PAGE_SIZE_MAX) {
    throw HubRefused(400, fmt::format("Ask for 1 to {} items at a time", wire::PAGE_SIZE_MAX));
  }
  auto request = wire::ListRequestFromJson(call.body);
  if (CharacterCount(request.phrase) > wire::PHRASE_MAX) throw HubRefused(400, "That search is too long");
  // The offset comes back from the client, so its length is bounded, in bytes, before it reaches
  // ListItems.
  if (std::ssize(request.offset) > 200) throw HubRefused(400, "This list has changed; pull it again");
  Page page;
  call.context.store.Read([&](Transaction& db) { page = ListItems(db, request, call.PublicUrl()); });
  auto members = Json::Object({{"items", ItemsJson(page.items)}});
  // Null tells the game that this was the last page; otherwise the text is what it sends back as
  // the offset of its next request.
  members.Set("next", page.next.empty() ? Json() : Json(page.next));
  return Ok(std::move(members));
}

Reply Items(HubCall& call) {
  const auto ids = wire::TextsOf(call.body["ids"]);
  // The ids are counted as sent, and too many refuse the whole request rather than being cut off.
  if (std::ssize(ids) > wire::IDS_PER_REQUEST) {
    throw HubRefused(400, fmt::format("Ask for at most {} items at a time", wire::IDS_PER_REQUEST));
  }
  std::vector<wire::Item> items;
  call.context.store.Read([&](Transaction& db) { items = ItemsById(db, ids, call.PublicUrl()); });
  return Ok(Json::Object({{"items", ItemsJson(items)}}));
}

Reply Mine(HubCall& call) {
  const auto& caller = call.SignedIn("see your uploads");
  std::vector<wire::Item> items;
  call.context.store.Read([&](Transaction& db) { items = ItemsOfOwner(db, caller.profileId, call.PublicUrl()); });
  return Ok(Json::Object({{"items", ItemsJson(items)}}));
}

Reply Liked(HubCall& call) {
  const auto& caller = call.SignedIn("see what you like");
  std::vector<std::string> ids;
  call.context.store.Read([&](Transaction& db) { ids = LikedBy(db, caller.profileId); });
  return Ok(Json::Object({{"ids", TextsJson(ids)}}));
}

void Like(HubCall& call, Respond respond) {
  const auto& caller = call.SignedIn("like items");
  const std::string id = ItemIdOf(call.body);
  const Json& flag = call.body["like"];
  // The wish must be stated as true or false; a missing flag is not read as either.
  if (!flag.IsBool()) throw HubRefused(400, "Say whether to like the item");
  // The work may run after Post has returned and its HubCall is gone, so it owns copies of the id,
  // the profile and the address instead of referring to the call. Upload, Delete and Download do
  // the same.
  WriteThenAnswer(
      call.context.store,
      [id, profile = caller.profileId, like = flag.AsBool(), address = call.PublicUrl()](Transaction& db) {
        // Looked up in the same transaction as the like, so a like is not recorded for an item
        // that is already gone.
        if (!FindItem(db, id, address, profile)) throw HubRefused(404, "This item is no longer on the hub");
        return Ok(Json::Object({{"likes", SetLike(db, id, profile, like)}}));
      },
      std::move(respond));
}

void Download(HubCall& call, Respond respond) {
  const std::string id = ItemIdOf(call.body);
  if (!call.caller) {
    // Only a signed-in player's download counts, once; the others hear the count as it stands.
    std::optional<std::int64_t> downloads;
    // The count is set only when the item is found, so an empty optional afterwards means 404,
    // while a count of 0 is still a proper answer.
    call.context.store.Read([&](Transaction& db) {
      if (FindItem(db, id, call.PublicUrl())) downloads = DownloadsOf(db, id);
    });
    if (!downloads) return respond(Refuse(404, "This item is no longer on the hub"));
    return respond(Ok(Json::Object({{"downloads", *downloads}})));
  }
  WriteThenAnswer(
      call.context.store,
      [id, profile = call.caller->profileId, address = call.PublicUrl()](Transaction& db) {
        if (!FindItem(db, id, address, profile)) throw HubRefused(404, "This item is no longer on the hub");
        return Ok(Json::Object({{"downloads", CountDownload(db, id, profile)}}));
      },
      std::move(respond));
}

/// The "country" property of a livery as text; empty when it has none.
std::string CountryOf(const std::vector<wire::Prop>& props) {
  // A property that is absent or is not text counts as no country, so Upload can compare two
  // liveries without treating those cases apart.
  const auto found = std::ranges::find(props, std::string_view("country"), &wire::Prop::key);
  if (found == props.end() || !found->value.IsString()) return {};
  return found->value.AsString();
}

/// The upload's request after every check, or the refusal that says what is wrong with it.
NewItem CheckedUpload(const wire::UploadRequest& request, const std::vector<std::string>& genres) {
  NewItem item;
  if (request.type != wire::MISSION_TYPE && request.type != wire::LIVERY_TYPE) {
    throw HubRefused(400, "Upload a mission or a livery");
  }
  item.type = request.type;
  // Line breaks become spaces before trimming, so a name made of nothing but line feeds ends up
  // empty and is refused on the next line.
  item.name = std::string(Trim(OneLine(request.name)));
  if (item.name.empty()) throw HubRefused(400, "Give your upload a name");
  if (CharacterCount(item.name) > wire::ITEM_NAME_MAX) {
    throw HubRefused(400, fmt::format("Names are at most {} characters", wire::ITEM_NAME_MAX));
  }
  item.summary = request.summary;
  if (CharacterCount(item.summary) > wire::SUMMARY_MAX) {
    throw HubRefused(400, fmt::format("Descriptions are at most {} characters", wire::SUMMARY_MAX));
  }
  const auto content = DecodeBase64(request.file);
  if (!content || content->empty()) throw HubRefused(400, "The upload has no file");
  // The limit holds for the decoded bytes, not for the longer base64 text. The shift turns bytes
  // into whole megabytes for the message: 3145728 >> 20 is 3.
  if (std::ssize(*content) > wire::CONTENT_MAX_BYTES) {
    throw HubRefused(413, fmt::format("Files are at most {} MB", wire::CONTENT_MAX_BYTES >> 20));
  }
  item.content = *content;
  if (!request.thumb.empty()) {
    const auto thumb = DecodeBase64(request.thumb);
    // Judged by the leading bytes, not by anything the client states: FF D8 FF opens a JPEG, and
    // the eight-byte signature opens a PNG. Get relies on there being just these two kinds when it
    // names the type. Text that is not base64 is refused here as well.
    const bool isPicture = thumb && (thumb->starts_with("\xff\xd8\xff") || thumb->starts_with("\x89PNG\r\n\x1a\n"));
    if (!isPicture) throw HubRefused(400, "The thumbnail is not a JPEG or PNG picture");
    if (std::ssize(*thumb) > wire::THUMB_MAX_BYTES) {
      throw HubRefused(413, fmt::format("Thumbnails are at most {} KB", wire::THUMB_MAX_BYTES >> 10));
    }
    item.thumb = *thumb;
  }
  // File name and genres belong to missions alone. For a livery both are ignored, and the item
  // keeps them empty.
  if (item.type == wire::MISSION_TYPE) {
    item.fileName = PlainFileName(request.fileName);
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
    const bool control = std::ranges::any_of(item.fileName, isControl);
    // "." and ".." have no separator for PlainFileName to cut at, so they are refused by name. The
    // length is counted in bytes.
    if (item.fileName.empty() || item.fileName == "." || item.fileName == ".." || control ||
        std::ssize(item.fileName) > MAX_FILE_NAME_LENGTH) {
      throw HubRefused(400, "The mission's file name is not valid");
    }
    // Counted before repeats are dropped, so a list over the limit is refused even if it names one
    // genre many times.
    if (std::ssize(request.tags) > wire::TAGS_MAX) {
      throw HubRefused(400, fmt::format("Choose at most {} genres", wire::TAGS_MAX));
    }
    for (const auto& tag : request.tags) {
      // The match is exact, letter case included: "strike" is not the genre "Strike".
      if (std::ranges::find(genres, tag) == genres.end()) {
        throw HubRefused(400, fmt::format("\"{}\" is not a genre of the hub", Quotable(tag, MAX_GENRE_LENGTH)));
      }
      // Repeats are dropped and the first order is kept: Strike, Naval, Strike is stored as
      // Strike, Naval.
      if (std::ranges::find(item.tags, tag) == item.tags.end()) item.tags.push_back(tag);
    }
  }
  if (request.props.Size() > wire::PROPS_MAX) {
    throw HubRefused(400, fmt::format("An upload carries at most {} properties", wire::PROPS_MAX));
  }
  for (const auto& [key, value] : request.props.Members()) {
    // Nested objects and lists are refused, which keeps each property a single value. Null is
    // allowed.
    const bool scalar = value.IsString() || value.IsNumber() || value.IsBool() || value.IsNull();
    if (key.empty() || std::ssize(key) > MAX_PROP_KEY_LENGTH || !scalar ||
        (value.IsString() && CharacterCount(value.AsString()) > MAX_PROP_TEXT_LENGTH)) {
      throw HubRefused(400, "An upload's property is not valid");
    }
    item.props.push_back({key, value});
  }
  return item;
}

void Upload(HubCall& call, Respond respond) {
  const auto& caller = call.SignedIn("upload");
  const auto request = wire::UploadRequestFromJson(call.body);
  // All checks that need no database run here, before the write is queued, so a bad upload costs
  // no transaction.
  NewItem item = CheckedUpload(request, Genres(call.context));
  // A mission is replaced by its file name instead, inside the write.
  if (!request.existing.empty() && item.type != wire::LIVERY_TYPE) {
    throw HubRefused(400, "Only a livery replaces an earlier upload by its id");
  }
  std::string author(Trim(OneLine(request.author)));
  WriteThenAnswer(
      call.context.store,
      [item = std::move(item), existing = request.existing, author = std::move(author), profile = caller.profileId,
       address = call.PublicUrl()](Transaction& db) mutable {
        // The account, the owner and the number of uploads are read in the same transaction that
        // stores the item, so the decision and the change rest on the same data. Any refusal below
        // leaves the hub as it was.
        const auto account = FindAccount(db, profile);
        if (!account || (account->username.empty() && account->email.empty())) {
          throw HubRefused(403, "Sign up with an email account to upload");
        }
        // The account's name stands above what the game says; without one, what the game says, within limits.
        item.creatorName = !account->displayName.empty() ? account->displayName
                           : !author.empty()             ? Clip(author, MAX_AUTHOR_LENGTH)
                                                         : "Player";
        std::optional<std::string> replacing;
        if (!existing.empty()) {
          const auto owner = OwnerOf(db, existing);
          if (!owner) throw HubRefused(404, "The upload to replace is no longer on the hub");
          // Existence is checked first, so a deleted upload gives 404 and another player's gives
          // 403.
          if (*owner != profile) throw HubRefused(403, "Not your upload");
          // A livery keeps the country it was published under; the game offers no other, and a client's word is
          // not enough.
          const auto earlier = FindItem(db, existing, address, profile);
          // Having no country is a value too: adding one to a livery published without any is
          // refused like changing it.
          if (earlier && CountryOf(earlier->props) != CountryOf(item.props)) {
            throw HubRefused(409, "A livery's country can't change after upload");
          }
          replacing = existing;
        } else if (item.type == wire::MISSION_TYPE) {
          replacing = OwnMissionOfFile(db, profile, item.fileName);  // publishing a mission again updates it
        }
        // Replacing adds no item, so a creator who is at the limit can still update earlier
        // uploads; only a new one is refused.
        if (!replacing && ItemsOfCreator(db, profile) >= MAX_ITEMS_PER_CREATOR) {
          throw HubRefused(
              403, fmt::format("You have {} uploads, the most the hub keeps; delete one first", MAX_ITEMS_PER_CREATOR));
        }
        const std::string id = StoreItem(db, profile, item, replacing);
        // Read back so that the reply shows the item as the hub will list it from now on. Throwing
        // when it is not found undoes the store as well.
        const auto stored = FindItem(db, id, address, profile);
        if (!stored) throw HubRefused(500, "The community hub could not save this. Try again later.");
        return Ok(Json::Object({{"item", wire::ToJson(*stored)}}));
      },
      std::move(respond));
}

void Delete(HubCall& call, Respond respond) {
  const auto& caller = call.SignedIn("delete your uploads");
  const std::string id = ItemIdOf(call.body);
  WriteThenAnswer(
      call.context.store,
      [id, profile = caller.profileId](Transaction& db) {
        // Ownership is settled inside the write, so the item cannot change between the check and
        // the deletion.
        const auto owner = OwnerOf(db, id);
        if (!owner) throw HubRefused(404, "This item is no longer on the hub");
        if (*owner != profile) throw HubRefused(403, "Not your upload");
        DeleteItem(db, id);
        return Ok();
      },
      std::move(respond));
}

void Act(HubCall& call, Respond respond) {
  const std::string_view action = call.action;
  // The actions up to "liked" only read, and return their reply at once. The four after them take
  // `respond` along, since a write answers later. It is moved only on the branch that returns, so
  // the last line can still use it.
  if (action == wire::ACTION_CONFIG) return respond(Config(call));
  if (action == wire::ACTION_ME) return respond(Me(call));
  if (action == wire::ACTION_LIST) return respond(List(call));
  if (action == wire::ACTION_ITEMS) return respond(Items(call));
  if (action == wire::ACTION_MINE) return respond(Mine(call));
  if (action == wire::ACTION_LIKED) return respond(Liked(call));
  if (action == wire::ACTION_LIKE) return Like(call, std::move(respond));
  if (action == wire::ACTION_DOWNLOAD) return Download(call, std::move(respond));
  if (action == wire::ACTION_UPLOAD) return Upload(call, std::move(respond));
  if (action == wire::ACTION_DELETE) return Delete(call, std::move(respond));
  respond(Refuse(404, "The community hub has no such action"));
}

/// The player of a ticket: nothing without one, a refusal for one that is unknown or has expired.
std::optional<Caller> CallerOf(ServerContext& context, const Json& ticket) {
  if (ticket.IsNull()) return std::nullopt;
  // A ticket that is not text becomes an empty token, which is refused below like an expired one;
  // only a missing or null ticket means a visitor who is not signed in.
  const std::string token = ticket.IsString() ? ticket.AsString() : std::string();
  const auto* lookup = FindSessionLookup();
  std::optional<Caller> caller;
  // Empty or overlong tokens, and a server with no session lookup registered, end in the 401
  // without touching the store.
  if (!token.empty() && std::ssize(token) <= 256 && lookup) {
    context.store.Read([&](Transaction&) { caller = (*lookup)(context, token); });
  }
  if (!caller) throw HubRefused(401, "Your sign-in has expired. Sign in again to use the community hub.");
  return caller;
}

void Post(RawRequest request, const Respond& respond) {
  std::string_view path = request.path;
  // A query is dropped first, so "like?x=1" names the action "like".
  path = path.substr(0, path.find('?'));
  // The minimum keeps substr from throwing on a path shorter than the prefix; the action is then
  // empty and Act answers 404.
  const std::string action(path.substr(std::min(path.size(), wire::HUB_PATH.size())));
  try {
    // Measured on the raw text before parsing, so deeply nested input does not reach the parser.
    if (JsonDepth(request.body) > protocol::MAX_JSON_DEPTH) throw HubRefused(400, "The request is not valid");
    // An empty body stands for {}, so actions that need no members, such as the configuration, can
    // be posted without one.
    auto body = Json::TryParse(request.body.empty() ? std::string_view("{}") : std::string_view(request.body));
    if (!body || !body->IsObject()) throw HubRefused(400, "The request is not valid");
    auto caller = CallerOf(request.context, (*body)["ticket"]);
    HubCall call{action, std::move(*body), std::move(caller), request.context};
    // Act gets its own copy of `respond`, so the handlers below can still answer when an action
    // throws before it has replied. Failures inside a write do not come here: WriteThenAnswer
    // turns those into replies.
    Act(call, respond);
  } catch (const HubRefused& refused) {
    respond(Refuse(refused));
  } catch (const StoreError& error) {
    Log::Warning("[Hub] {}: {}", Quotable(action, 20), error.what());
    respond(Refuse(503, "The community hub is busy. Try again in a moment."));
  }
}

void Get(RawRequest request, const Respond& respond) {
  std::string_view path = request.path;
  path = path.substr(0, path.find('?'));
  // Stays empty when the store has no such file, which becomes the 404 below for both kinds of
  // path.
  std::optional<std::string> bytes;
  std::string type;
  if (path.starts_with(wire::CONTENT_PATH)) {
    const std::string fileId(path.substr(wire::CONTENT_PATH.size()));
    request.context.store.Read([&](Transaction& db) { bytes = ContentOf(db, fileId); });
    // Mission and livery files are sent as plain bytes, with no type guessed from their content.
    type = "application/octet-stream";
  } else if (path.starts_with(wire::THUMB_PATH)) {
    const std::string fileId(path.substr(wire::THUMB_PATH.size()));
    request.context.store.Read([&](Transaction& db) { bytes = ThumbOf(db, fileId); });
    // Upload accepts only JPEG and PNG thumbnails, so one without the PNG opening is a JPEG. When
    // nothing was found the type goes unused.
    type = bytes && bytes->starts_with("\x89PNG") ? "image/png" : "image/jpeg";
  } else {
    return respond(Refuse(405, "The community hub's actions are posted"));
  }
  if (!bytes) return respond(Refuse(404, "This file is no longer on the hub"));
  respond(Reply{200, std::move(*bytes), type});
}

// These objects register the two handlers as they are constructed at program start; nothing else
// in this file calls Post or Get. The GET route takes no body, hence the 0.
const RegisterRoute postRoute{"POST", std::string(wire::HUB_PATH), wire::MAX_BODY_BYTES, &Post};
const RegisterRoute getRoute{"GET", std::string(wire::HUB_PATH), 0, &Get};

/// {"ItemId", "Featured", "Sensitive", "Hidden"}, each flag left as it is when not given; answers the flags.
Json SetHubItemFlags(FunctionCall& call) {
  const std::string id = call.parameter["ItemId"].StringOr();
  // Starting from the stored flags lets an operator change one without knowing the others: sending
  // only "Hidden": true leaves "Featured" and "Sensitive" as they were.
  auto flags = FlagsOf(call.db, id);
  if (!flags) return FunctionError(protocol::ErrorCode::ITEM_NOT_FOUND, "No hub item has that id");
  flags->featured = call.parameter["Featured"].BoolOr(flags->featured);
  flags->sensitive = call.parameter["Sensitive"].BoolOr(flags->sensitive);
  flags->hidden = call.parameter["Hidden"].BoolOr(flags->hidden);
  SetFlags(call.db, id, *flags);
  return Json::Object(
      {{"ItemId", id}, {"Featured", flags->featured}, {"Sensitive", flags->sensitive}, {"Hidden", flags->hidden}});
}

// Operator access keeps players from featuring or hiding items, and the function is marked as
// writing because SetFlags changes the store.
const RegisterFunction setFlags{"SetHubItemFlags", Access::Operator, &SetHubItemFlags, Storage::Writes};

}  // namespace
}  // namespace velkor::server::hub
