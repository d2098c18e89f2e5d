#include "game/backend/core/utils/device.h"

#include "engine/base/files.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/net/codecs.h"
#include "game/backend/core/assets/core_config.h"

namespace velkor::backend::Device {
namespace {

constexpr std::string_view serviceDeviceIdKey = "BackendDeviceId";

/// The machine's id, as this game alone sees it: the system's own id is never sent as it is.
std::string MachineId() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    if (auto id = Files::Read(file, 64)) {
      const std::string trimmed(Trim(*id));
      if (!trimmed.empty()) return Sha256Hex("velkor-device:" + trimmed).substr(0, 32);
    }
  }
  return {};
}

/// An id made once on this machine and kept in the preferences.
std::string KeptId() {
  std::string id = Preferences::GetString(serviceDeviceIdKey);
  if (id.empty()) {
    id = HexOf(RandomBytes(16));
    Preferences::SetString(serviceDeviceIdKey, id);
    Preferences::Save();
  }
  return id;
}

}  // namespace

std::string DEVICE_ID() {
  if (QRVScriptable::Get<AuthData>().DeviceIdProvider == DeviceIdDataProvider::SERVICE_DEVICE_ID) return KeptId();
  std::string machine = MachineId();
  return machine.empty() ? KeptId() : machine;
}

}  // namespace velkor::backend::Device
