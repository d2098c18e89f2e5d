// The page a recovery mail's link opens: a form for the new password, and its answer. Plain HTML with no script, so
// that it works in any mail reader's browser.

#include <fmt/format.h>

#include "server/accounts/account_rules.h"
#include "server/accounts/recovery.h"
#include "server/accounts/secrets.h"
#include "server/calls/work_pool.h"
#include "server/calls/write_reply.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

constexpr std::string_view pageStart =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
    "<title>Velkor password</title></head><body style=\"font-family: sans-serif; max-width: 28em; margin: 3em auto\">"
    "<h1>Velkor password</h1>";
constexpr std::string_view pageEnd = "</body></html>";

// The content goes into the page unescaped, so callers pass only fixed markup, server-made
// messages or a token that IsToken has accepted. It is an argument of the format and not the
// pattern, so braces in it do no harm.
Reply Page(std::string_view content, int httpCode = 200) {
  return Reply{httpCode, fmt::format("{}{}{}", pageStart, content, pageEnd), "text/html; charset=utf-8"};
}

// A malformed, unknown, used or expired token gets this same page, so the answer does not tell
// which it was.
Reply ExpiredPage() {
  return Page("<p>This link has expired or has been used. Ask for a new one from the game's login screen.</p>", 404);
}

// Gives -1 for a character that is no hexadecimal digit; callers must test for it before combining
// digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// One field of "a=1&b=2" text, percent-decoded; empty when absent or broken.
std::string FormField(std::string_view form, std::string_view name) {
  while (!form.empty()) {
    const auto end = form.find('&');
    const auto pair = form.substr(0, end);
    // Without another '&' the pair above took all that was left, and the empty rest ends the loop.
    form = end == std::string_view::npos ? std::string_view() : form.substr(end + 1);
    // The '=' must follow the name directly, so "token" does not match "tokens=1"; the size test
    // comes first to keep the index in range. The first matching field wins.
    if (!pair.starts_with(name) || pair.size() <= name.size() || pair[name.size()] != '=') continue;
    std::string value;
    const auto encoded = pair.substr(name.size() + 1);
    for (std::size_t i = 0; i < encoded.size(); ++i) {
      if (encoded[i] == '+') {
        value += ' ';
      } else if (encoded[i] == '%') {
        // Two digits must follow the percent sign. "%41" has size 3 and passes, giving 4 * 16 + 1
        // = 65, an 'A'; "%4" has size 2 and empties the whole field.
        if (i + 2 >= encoded.size()) return {};
        const int high = HexValue(encoded[i + 1]), low = HexValue(encoded[i + 2]);
        if (high < 0 || low < 0) return {};
        value += static_cast<char>(high * 16 + low);
        i += 2;
      } else {
        value += encoded[i];
      }
    }
    return value;
  }
  return {};
}

/// A token as recovery makes them, and nothing else, may reach the page: it is written into the form as it stands.
bool IsToken(std::string_view token) {
  return token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The result is a view into the target, which must outlive it.
std::string_view QueryOf(std::string_view target) {
  const auto mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

// The lengths in the markup only guide the browser; ChangePassword checks the posted password
// itself.
Reply Form(std::string_view token, std::string_view problem = {}) {
  return Page(fmt::format(
      "{}<form method=\"post\" action=\"{}\"><input type=\"hidden\" name=\"token\" value=\"{}\">"
      "<p><label>New password<br><input type=\"password\" name=\"password\" minlength=\"{}\" maxlength=\"{}\" "
      "required></label></p><p><label>Repeat it<br><input type=\"password\" name=\"repeat\" required></label></p>"
      "<p><button type=\"submit\">Change the password</button></p></form>",
      problem.empty() ? std::string() : fmt::format("<p><strong>{}</strong></p>", problem), RecoveryPath, token,
      MinPasswordLength, MaxPasswordLength));
}

void ShowForm(RawRequest request, Respond respond) {
  const auto token = FormField(QueryOf(request.path), "token");
  bool live = false;
  // Opening the link only reads, so it can be opened again until a password is set.
  if (IsToken(token))
    request.context.store.Read([&](Transaction& db) { live = RecoveryAccount(db, token).has_value(); });
  respond(live ? Form(token) : ExpiredPage());
}

void ChangePassword(RawRequest request, Respond respond) {
  const auto token = FormField(request.body, "token");
  const auto password = FormField(request.body, "password");
  // This must come before the refusals below, which write the token back into a form so that the
  // user can try again.
  if (!IsToken(token)) return respond(ExpiredPage());
  if (password != FormField(request.body, "repeat")) return respond(Form(token, "The two passwords differ."));
  if (const auto refusal = CheckPassword(password)) return respond(Form(token, refusal->message));
  ServerContext& context = request.context;
  // The job outlives this call, so it copies the token and password; the context is kept by
  // reference because it lasts as long as the process.
  context.slowWork.Post(
      [=, &context] {
        const auto hash = HashPassword(password);
        WriteThenRespond(
            context.store,
            [=](Transaction& db) {
              // Whether the token still counts is decided here, so a link that expired while the
              // form was open gets the expired page.
              if (!CompleteRecovery(db, token, hash)) return ExpiredPage();
              return Page("<p>Your password has been changed. Log in again in the game with the new one.</p>");
            },
            respond);
      },
      respond);
}

const RegisterRoute formRoute{"GET", std::string(RecoveryPath), 0, &ShowForm};
// Dispatcher::BodyLimit reports the route's limit, here 4096 bytes for the form's three fields.
const RegisterRoute changeRoute{"POST", std::string(RecoveryPath), 4096, &ChangePassword};

}  // namespace
}  // namespace velkor::server
