#pragma once
// Whether this user may open a serial device, and if not, which group may: USB adapters belong
// to a group ("dialout" on Debian) that a new user is not a member of.

#include <string>

#include "instrument/port.h"

namespace kor::platform {

// The system path of a port name ("ttyUSB0" is "/dev/ttyUSB0"; a path stays as it is).
std::string SerialDevicePath(const std::string& device);

// Why device cannot be opened, as far as its permissions tell (nothing when they allow it or it
// does not exist).
kor::instrument::PortOpenFailure DescribeOpenFailure(const std::string& device);

}  // namespace kor::platform
