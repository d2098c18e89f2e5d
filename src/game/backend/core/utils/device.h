#pragma once

#include <string>

namespace velkor::backend {

/// Who this device is to the backend.
namespace Device {

/// The id that device logins send: the service client's own device id when the login settings ask for it, else the
/// machine's. Either lasts from one run to the next.
std::string DEVICE_ID();

}  // namespace Device
}  // namespace velkor::backend
