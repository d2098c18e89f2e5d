#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/task.h"

namespace velkor {

/// Drives the login module against whatever server the game was started with (`--server`), prints what each call
/// answered, and ends the program: 0 when everything answered as it should.
///
/// - "accounts": registers by e-mail, then logs in by each kind, links the external accounts and logs in through a
///   link, locks a second account with eleven wrong passwords, and ends logged in by e-mail, with that credential
///   saved. Logins of a provider that the server does not enable count as answered.
/// - "status": only says how the start went: logged in from the saved credential, or offline and why.
/// - "signout": logs out, which deletes the saved credential.
/// - "outage": every operation of the login module again and again for `wallSeconds` of the wall clock (once with
///   0): each call must be answered exactly once, with no server or with one that goes away.
///
/// Every run also prints the longest frame that it saw while the calls were under way.
class BackendProbe final : public Component {
 public:
  std::string script = "accounts";
  float wallSeconds = 0;

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;

  Task<> Run();
  Task<bool> AwaitStartUp();
  Task<bool> Accounts();
  Task<bool> SignOut();
  Task<bool> Outage();
  void PrintStart() const;
  bool NothingReadableOnDisk(const std::string& password) const;

  std::chrono::steady_clock::time_point _lastFrame;
  double _longestFrameMs = 0;
  int _frames = 0;
};

}  // namespace velkor
