#pragma once

#include <memory>

#include "app/session.h"

namespace velkor {

namespace backend {
class OnlineSession;
}  // namespace backend

/// Puts the game online as `--server` or the setting says (headless runs stay offline unless the switch asks), and
/// tells the report who is logged in.
class Online final : public Attachment {
 public:
  explicit Online(const Options& options);
  ~Online() override;

  /// Calls to the server that are still out: what the player did last lands before the game goes.
  bool IsBusy() const override;
  void Finish(Json& report) override;

 private:
  std::unique_ptr<backend::OnlineSession> _session;
};

}  // namespace velkor
