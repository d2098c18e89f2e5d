#pragma once

#include "engine/base/json.h"
#include "game/backend/core/modules/qrv_module.h"

namespace velkor::backend {

/// Chats and dialogs.
// TODO(chat): the chat module whole, with `ProfileChatData` a record of its own. For now it keeps what the login
// hands it.
class QRVChatModule final : public QRVModule {
 public:
  QRVChatModule() = default;

  Json ProfileChatData;
};

}  // namespace velkor::backend
