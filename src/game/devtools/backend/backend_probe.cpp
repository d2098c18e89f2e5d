/*
 * Runs one script of login calls as a coroutine and turns what it saw into the program's exit
 * code. Start launches Run, which waits for the start-up login, prints the state, hands over to
 * the chosen script and then asks the world to quit, while Update measures the frames in between.
 * Accounts and SignOut put their calls through Ask, one at a time, so each step builds on the
 * session and the saved credential that the earlier ones left. Outage starts a whole batch at once
 * and counts how often each call is answered.
 */
#include "game/devtools/backend/backend_probe.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/net/codecs.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "game/backend/core/auth/protected_store.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/core/service/backend_service.h"

namespace velkor {
namespace {

const RegisterTypes<BackendProbe> registered;

using Clock = std::chrono::steady_clock;
using namespace backend;

constexpr auto START_UP_PATIENCE = std::chrono::seconds(30);
constexpr auto ANSWER_PATIENCE = std::chrono::seconds(45);  ///< longer than any call may take
constexpr int SETTLING_FRAMES = 30;                         ///< after the last answer, in which none may come twice
constexpr int WRONG_GUESSES = 11;                           ///< one more than the server lets pass within a minute
// Held as an int to be compared with SvcCode. Accounts lets a refusal with this code pass for the
// external providers, and no other.
constexpr int PROVIDER_DISABLED = static_cast<int>(protocol::ServiceError::IdentityProviderDisabled);

IAuth& Auth() { return QRVModule::Get<QRVAuthModule>(); }

template <class... Args>
void Print(fmt::format_string<Args...> format, Args&&... args) {
  // The finished text goes in as an argument, so braces inside a name or an error message are not
  // taken for placeholders. The arguments are passed on as named values because make_format_args
  // wants lvalues.
  Log::Info("[BackendProbe] {}", fmt::vformat(format, fmt::make_format_args(args...)));
}

template <class Result>
std::string Outcome(const Result& result) {
  // The code is printed next to the message because Accounts tells a lock from a plain wrong
  // password by the code.
  return result.IsSuccess ? std::string("ok")
                          : fmt::format("refused ({}): {}", result.Error.SvcCode, result.Error.Message);
}

/// The answers of one call: the first of them, and how many came.
template <class Result>
struct Answers {
  std::optional<Result> first;
  int count = 0;

  // `self` is the shared pointer to this same object. The callback holds it, so an answer that
  // comes after Ask has given up still has a place to be written to. A second answer raises the
  // count but leaves the first result as it was.
  AuthCallback<Result> Callback(std::shared_ptr<Answers> self) {
    return [self](const Result& result) {
      if (self->count++ == 0) self->first = result;
    };
  }
};

/// Makes one call of the login module and waits, frame by frame, for its answer.
template <class Result>
Task<Result> Ask(std::function<void(AuthCallback<Result>)> call) {
  auto answers = std::make_shared<Answers<Result>>();
  // The call may answer before it returns. The result then already lies in `first` when the wait
  // below looks for it.
  call(answers->Callback(answers));
  const Clock::time_point giveUp = Clock::now() + ANSWER_PATIENCE;
  co_await Until([answers, giveUp] { return answers->first || Clock::now() > giveUp; });
  if (answers->first) co_return *answers->first;
  // Silence becomes a failed result like any refusal, so callers look at one kind of value and
  // need no case of their own for a timeout.
  Result unanswered;
  unanswered.Fail({0, ErrorCode::UNKNOWN, "no answer came"});
  co_return unanswered;
}

// Fixes the result type, which could not be deduced from a lambda. The function object is held by
// value, and the caller's locals that it refers to live on while the caller waits.
Task<QRVLoginResult> AskLogin(std::function<void(AuthCallback<QRVLoginResult>)> call) {
  return Ask<QRVLoginResult>(std::move(call));
}

Task<QRVBaseResult> AskResult(std::function<void(AuthCallback<QRVBaseResult>)> call) {
  return Ask<QRVBaseResult>(std::move(call));
}

std::string CredentialKind() {
  const std::optional<BaseCredential> saved = Credential::Get<BaseCredential>();
  // Indexed by the number of the credential's type, so the order here must follow that enum: 3
  // gives PASSWORD, the word that Accounts compares with. Index 0 also serves when nothing is
  // saved.
  constexpr std::string_view NAMES[] = {"none",     "DEVICE_ID", "CUSTOM_ID", "PASSWORD", "GOOGLE",
                                        "FACEBOOK", "STEAM",     "APPLE",     "OPEN_ID",  "PLAYSTATION"};
  const int type = saved ? static_cast<int>(saved->Type) : 0;
  return std::string(type >= 0 && type < std::ssize(NAMES) ? NAMES[type] : "unknown");
}

/// Whether any file under `folder` holds one of the secrets as it is.
bool HoldsAny(const std::filesystem::path& folder, const std::vector<std::string>& secrets) {
  std::error_code error;
  // The forms that take an error code do not throw. A folder that does not exist ends the loop
  // before its first turn and counts as holding nothing.
  for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    if (!entry->is_regular_file(error)) continue;
    const std::string bytes = Files::Read(entry->path()).value_or("");
    for (const std::string& secret : secrets) {
      // An empty string is found at position 0 of any text, so without the first test an empty
      // token would be reported for the first file read.
      if (!secret.empty() && bytes.find(secret) != std::string::npos) {
        // Names the file only, so that the secret does not end up in the log as well.
        Print("{} holds a secret in the clear", entry->path().string());
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void BackendProbe::Describe(Fields& fields) { VELKOR_FIELDS(fields, script, wallSeconds); }

void BackendProbe::Start() {
  // Gives the first Update something to subtract from. A default time point would make the first
  // frame appear as long as the clock has been running.
  _lastFrame = Clock::now();
  StartTask(Run());
}

void BackendProbe::Update() {
  const Clock::time_point now = Clock::now();
  // A frame is the time from one Update to the next, so whatever else the game does in between
  // counts towards it.
  _longestFrameMs = std::max(_longestFrameMs, std::chrono::duration<double, std::milli>(now - _lastFrame).count());
  _lastFrame = now;
  ++_frames;
}

Task<> BackendProbe::Run() {
  bool good = co_await AwaitStartUp();
  if (good) {
    PrintStart();
    // Start-up is left out of the measurement. The "status" script never waits after this point,
    // so it reports 0.00 ms of 0 frames.
    _longestFrameMs = 0;
    _frames = 0;
    if (script == "accounts") {
      good = co_await Accounts();
    } else if (script == "signout") {
      good = co_await SignOut();
    } else if (script == "outage") {
      good = co_await Outage();
    } else if (script != "status") {
      // "status" has no task, as PrintStart has already said all it has to say. Any other unknown
      // name must not look like a passed run, so it leads to exit code 1.
      Print("no script is named \"{}\"", script);
      good = false;
    }
    Print("longest frame {:.2f} ms of {} frames", _longestFrameMs, _frames);
  }
  Print("{}", good ? "done" : "FAILED");
  // Also reached when start-up failed, in which case no script has run and the code is 1.
  World::RequestQuit(good ? 0 : 1);
}

/// Until the game has settled its server and the start-up login has answered.
Task<bool> BackendProbe::AwaitStartUp() {
  const Clock::time_point giveUp = Clock::now() + START_UP_PATIENCE;
  co_await Until([giveUp] { return CloudSaveLoadManager::Instance || Clock::now() > giveUp; });
  // The wait ends for either of two reasons, so the instance is looked at again to tell a server
  // from a timeout.
  if (!CloudSaveLoadManager::Instance) {
    Print("the game has no server: start it with --server local or --server URL");
    co_return false;
  }
  co_await Frames(2);  // the manager's start, which asks for the login
  // Zero calls in flight means an answered login only because the frames above gave it time to be
  // asked for. Looked at sooner, the count would be zero with nothing sent yet.
  co_await Until([] { return BackendService::Instance().InFlight() == 0; });
  co_return true;
}

void BackendProbe::PrintStart() const {
  const BackendService& service = BackendService::Instance();
  Print("server {}", service.HasServer() ? service.Server() : "none");
  Print("at start: {}, saved credential {}",
        Auth().IsLoggedIn() ? fmt::format("logged in as {}", service.Session().profileId) : std::string("offline"),
        CredentialKind());
}

bool BackendProbe::NothingReadableOnDisk(const std::string& password) const {
  // The token is the one of the session at this moment, so the search has to come while a player
  // is logged in. Accounts logs in by e-mail just before it.
  const std::vector<std::string> secrets{password, BackendService::Instance().Session().sessionToken};
  // The key file's folder is searched on its own as well, and is skipped once the data folder has
  // given a hit.
  return !HoldsAny(Files::DataFolder(), secrets) && !HoldsAny(ProtectedStore::KeyFile().parent_path(), secrets);
}

// A failed expectation does not stop the run: the later steps still print their answers, and only
// the value returned at the end tells that something was wrong.
Task<bool> BackendProbe::Accounts() {
  IAuth& auth = Auth();
  bool good = true;
  // Once `good` is false it stays false, whatever holds afterwards.
  const auto expect = [&good](bool held, std::string_view what) {
    if (!held) Print("expected {}", what);
    good = good && held;
  };
  // Four random bytes make eight hex digits that mark every name of this run, so it does not meet
  // accounts of an earlier one. With the tag 01020304 the user is pilot01020304.
  const std::string tag = HexOf(RandomBytes(4));
  const std::string mail = fmt::format("pilot-{}@example.org", tag);
  const std::string user = "pilot" + tag;
  // Twenty-four random hex digits, which the later search of the disk will hardly meet by chance,
  // as it might a common word.
  const std::string password = HexOf(RandomBytes(12));
  const QRVMailLoginRequest byMail{mail, password};

  const BaseAuthResult made = co_await Ask<BaseAuthResult>(
      [&](auto done) { auth.RegisterWithMailAndPassword({mail, user, password, "Ace " + tag}, done); });
  Print("register {} as {}: {}, profile {}", mail, user, Outcome(made), made.ProfileID);
  expect(made.IsSuccess && !auth.IsLoggedIn(), "a registration that leaves the player logged out");
  // The user name is left empty here, so that the address is what clashes and not the name.
  const BaseAuthResult again = co_await Ask<BaseAuthResult>(
      [&](auto done) { auth.RegisterWithMailAndPassword({mail, "", password, "Ace"}, done); });
  Print("register {} again: {}", mail, Outcome(again));
  expect(!again.IsSuccess, "a second registration of one address to be refused");

  // This result is needed again near the end, where the lock is recognised by a service code that
  // differs from this one.
  const QRVLoginResult wrong =
      co_await AskLogin([&](auto done) { auth.LoginWithMailAndPassword({mail, "wrong"}, done); });
  Print("wrong password: {}", Outcome(wrong));
  const QRVLoginResult unknown =
      co_await AskLogin([&](auto done) { auth.LoginWithMailAndPassword({"nobody-" + mail, password}, done); });
  Print("unknown account: {}", Outcome(unknown));
  expect(!wrong.IsSuccess && !unknown.IsSuccess && !auth.IsLoggedIn(),
         "a wrong password and an unknown account refused");

  const QRVLoginResult mailLogin = co_await AskLogin([&](auto done) { auth.LoginWithMailAndPassword(byMail, done); });
  Print("e-mail: {}, profile {}, new {}", Outcome(mailLogin), mailLogin.ProfileID, mailLogin.IsNew);
  const QRVLoginResult nameLogin =
      co_await AskLogin([&](auto done) { auth.LoginWithUsernameAndPassword({user, password}, done); });
  Print("user name: {}, profile {}", Outcome(nameLogin), nameLogin.ProfileID);
  expect(mailLogin.IsSuccess && nameLogin.ProfileID == made.ProfileID && mailLogin.ProfileID == made.ProfileID,
         "the e-mail and user-name logins to reach the registered profile");
  const QRVBaseResult recovery = co_await AskResult([&](auto done) { auth.SendPasswordRecovery(mail, done); });
  Print("recovery mail: {}", Outcome(recovery));
  expect(recovery.IsSuccess, "the recovery mail to be sent");

  // Each external account is linked to the e-mail account, and then logs into it.
  struct Provider {
    std::string_view name;
    // Pointers to members let one loop serve all four providers, since their link and login
    // methods take the same arguments: a token and a callback.
    void (IAuth::*link)(const std::string&, AuthCallback<QRVBaseResult>);
    void (IAuth::*login)(const std::string&, AuthCallback<QRVLoginResult>);
  };
  const Provider providers[] = {{"Steam", &IAuth::LinkSteamAccount, &IAuth::LoginWithSteam},
                                {"Google", &IAuth::LinkGoogleAccount, &IAuth::LoginWithGoolge},
                                {"Apple", &IAuth::LinkAppleAccount, &IAuth::LoginWithApple},
                                {"Facebook", &IAuth::LinkFacebookAccount, &IAuth::LoginWithFacebook}};
  for (const Provider& provider : providers) {
    // Link and login use the same token, for example test:steam-01020304, as the login can reach
    // the linked profile only by the identity that was linked.
    const std::string token = fmt::format("test:{}-{}", ToLower(provider.name), tag);
    const QRVBaseResult link = co_await AskResult([&](auto done) { (auth.*provider.link)(token, done); });
    Print("link {}: {}", provider.name, Outcome(link));
    // A refusal for a disabled provider is accepted and any other counts as a failure. Both skip
    // the login, because nothing has been linked that it could reach.
    if (!link.IsSuccess) {
      expect(link.Error.SvcCode == PROVIDER_DISABLED, fmt::format("the {} link to succeed", provider.name));
      continue;
    }
    const QRVLoginResult linked = co_await AskLogin([&](auto done) { (auth.*provider.login)(token, done); });
    Print("{} login: {}, profile {}", provider.name, Outcome(linked), linked.ProfileID);
    expect(linked.ProfileID == made.ProfileID,
           fmt::format("the linked {} account to log into the same profile", provider.name));
    // Linking takes only a token and works on the session's account. Had the login above reached
    // another profile, the next provider would be linked to that one, so the e-mail session is
    // taken up again first.
    co_await AskLogin([&](auto done) { auth.LoginWithMailAndPassword(byMail, done); });
  }
  // The outcome is only printed, since with the Steam provider disabled there was no link to undo.
  const QRVBaseResult unlink = co_await AskResult([&](auto done) { auth.UnlinkSteamAccount(done); });
  Print("unlink Steam: {}", Outcome(unlink));

  // The device may be known from an earlier run, so the first IsNew is printed but not judged. The
  // second login must find the profile that the first one used.
  const QRVLoginResult device = co_await AskLogin([&](auto done) { auth.LoginWithDevice(done); });
  const QRVLoginResult deviceAgain = co_await AskLogin([&](auto done) { auth.LoginWithDevice(done); });
  Print("device: {}, profile {}, new {}; again: profile {}, new {}", Outcome(device), device.ProfileID, device.IsNew,
        deviceAgain.ProfileID, deviceAgain.IsNew);
  expect(device.IsSuccess && deviceAgain.ProfileID == device.ProfileID && !deviceAgain.IsNew,
         "a device to log into one profile");
  const std::string customId = "probe-" + tag;
  const QRVLoginResult custom = co_await AskLogin([&](auto done) { auth.LoginWithCustomID(customId, done); });
  // Must follow the custom id login directly: AutoLogin goes by the saved credential, and another
  // login in between could replace it.
  const QRVLoginResult automatic = co_await AskLogin([&](auto done) { auth.AutoLogin(done); });
  Print("custom id: {}, profile {}, new {}; from the saved credential: {}, profile {}", Outcome(custom),
        custom.ProfileID, custom.IsNew, Outcome(automatic), automatic.ProfileID);
  expect(custom.IsSuccess && automatic.ProfileID == custom.ProfileID, "the saved custom id to log in again");
  const QRVLoginResult openId =
      co_await AskLogin([&](auto done) { auth.LoginWithOpenID("probe", "test:openid-" + tag, done); });
  Print("OpenID: {}, profile {}", Outcome(openId), openId.ProfileID);
  const QRVLoginResult playstation = co_await AskLogin(
      [&](auto done) { auth.LoginWithPlaystation({"test:psn-" + tag, 256, "https://example.org/signed-in"}, done); });
  Print("PlayStation: {}, profile {}", Outcome(playstation), playstation.ProfileID);
  // The same allowance as for the links: a disabled provider passes, any other refusal does not.
  for (const QRVLoginResult* external : {&openId, &playstation}) {
    expect(external->IsSuccess || external->Error.SvcCode == PROVIDER_DISABLED, "the external logins to succeed");
  }

  // Another account takes eleven wrong passwords in a row: the eleventh is refused by the lock, and so is the right
  // one.
  const std::string locked = fmt::format("locked-{}@example.org", tag);
  co_await Ask<BaseAuthResult>([&](auto done) { auth.RegisterWithMailAndPassword({locked, "", password, ""}, done); });
  QRVLoginResult guess;
  // `guess` is overwritten each time, so the eleventh answer is the one left for the check. Only
  // attempts 10 and 11 are printed, the last before the lock and the first under it.
  for (int attempt = 1; attempt <= WRONG_GUESSES; ++attempt) {
    guess = co_await AskLogin([&](auto done) { auth.LoginWithMailAndPassword({locked, "wrong"}, done); });
    if (attempt >= WRONG_GUESSES - 1) Print("wrong password {}: {}", attempt, Outcome(guess));
  }
  const QRVLoginResult right =
      co_await AskLogin([&](auto done) { auth.LoginWithMailAndPassword({locked, password}, done); });
  Print("the right password then: {}", Outcome(right));
  // One more refusal would not prove a lock. The eleventh must carry another code than the
  // ordinary wrong password did, and the right password must be refused too.
  expect(!guess.IsSuccess && guess.Error.SvcCode != wrong.Error.SvcCode && !right.IsSuccess,
         "the eleventh wrong password to lock the account");

  // Several other logins have come since the first one by e-mail. This one makes the password
  // credential the saved one again and opens the session whose token is searched for next.
  const QRVLoginResult last = co_await AskLogin([&](auto done) { auth.LoginWithMailAndPassword(byMail, done); });
  Print("e-mail again: {}; saved credential {}", Outcome(last), CredentialKind());
  expect(last.IsSuccess && CredentialKind() == "PASSWORD", "the e-mail credential to be saved");
  const bool clear = NothingReadableOnDisk(password);
  Print("a password or token readable on disk: {}", clear ? "none" : "FOUND");
  expect(clear, "no secret in the clear on disk");
  co_return good;
}

Task<bool> BackendProbe::SignOut() {
  const BaseAuthResult out = co_await Ask<BaseAuthResult>([](auto done) { Auth().Logout(done); });
  Print("sign out: {}; saved credential {}", Outcome(out), CredentialKind());
  // The answer alone is not enough: a credential left behind would log the player in again at the
  // next start.
  co_return out.IsSuccess && !Auth().IsLoggedIn() && !Credential::Exist();
}

Task<bool> BackendProbe::Outage() {
  IAuth& auth = Auth();
  // One counter for each call, shared with its callback. It lies on the heap, so it stays in place
  // when the vector grows.
  std::vector<std::shared_ptr<int>> calls;
  int failures = 0;
  // The empty type_identity argument carries the result type, so that one lambda can make
  // callbacks for all three kinds of result.
  const auto count = [&]<class Result>(std::type_identity<Result>) {
    auto answers = calls.emplace_back(std::make_shared<int>(0));
    return [answers, &failures](const Result& result) {
      // Only a first answer can add a failure, so a call refused twice still counts as one.
      if ((*answers)++ == 0 && !result.IsSuccess) ++failures;
    };
  };
  const auto login = [&] { return count(std::type_identity<QRVLoginResult>()); };
  const auto plain = [&] { return count(std::type_identity<QRVBaseResult>()); };
  // Asks for at least one answer to each call of all rounds so far. Whether any came twice is
  // judged after the settling frames.
  const auto answered = [&calls] {
    return std::ranges::all_of(calls, [](const auto& answers) { return *answers > 0; });
  };

  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wallSeconds));
  int rounds = 0;
  // The time is tested after the round, so with wallSeconds at 0 the end has already come and
  // exactly one round runs. A round once begun is waited for, even past the end.
  do {
    // None of a round's 22 calls waits for another, so they are under way together, logins and
    // logout alike. Three rounds make 66 counters.
    auth.LoginWithMailAndPassword({"ace@example.org", "password"}, login());
    auth.LoginWithUsernameAndPassword({"ace", "password"}, login());
    auth.LoginWithDevice(login());
    auth.LoginWithCustomID("outage", login());
    auth.LoginWithGoolge("test:google", login());
    auth.LoginWithSteam("test:steam", login());
    auth.LoginWithFacebook("test:facebook", login());
    auth.LoginWithOpenID("probe", "test:openid", login());
    auth.LoginWithApple("test:apple", login());
    auth.LoginWithPlaystation({"test:psn", std::nullopt, "https://example.org"}, login());
    auth.AutoLogin(login());
    auth.RegisterWithMailAndPassword({"ace@example.org", "", "password", "Ace"},
                                     count(std::type_identity<BaseAuthResult>()));
    auth.SendPasswordRecovery("ace@example.org", plain());
    auth.LinkSteamAccount("test:steam", plain());
    auth.LinkGoogleAccount("test:google", plain());
    auth.LinkAppleAccount("test:apple", plain());
    auth.LinkFacebookAccount("test:facebook", plain());
    auth.UnlinkSteamAccount(plain());
    auth.UnlinkGoogleAccount(plain());
    auth.UnlinkAppleAccount(plain());
    auth.UnlinkFacebookAccount(plain());
    auth.Logout(count(std::type_identity<BaseAuthResult>()));
    const Clock::time_point giveUp = Clock::now() + ANSWER_PATIENCE;
    co_await Until([&] { return answered() || Clock::now() > giveUp; });
    ++rounds;
  } while (Clock::now() < end);
  co_await Frames(SETTLING_FRAMES);

  // A silent call has 0 and a doubled one 2 or more, so neither is counted: 65 of 66 fails the
  // run.
  const auto once = std::ranges::count_if(calls, [](const auto& answers) { return *answers == 1; });
  Print("{} calls in {} rounds: {} answered exactly once, {} failed", calls.size(), rounds, once, failures);
  // The failures are printed but not judged, because with no server to reach, a refusal is a
  // proper answer.
  co_return once == std::ssize(calls);
}

}  // namespace velkor
