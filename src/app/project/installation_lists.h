#pragma once
// The installation lists live in the core (the inspection protocol and kor-cli read them too).

#include "core/installation_lists.h"

namespace kor::app {
using kor::core::InstallationLists;
using kor::core::kConnectionKeys;
using kor::core::kConnectionRows;
using kor::core::kLocationKeys;
using kor::core::kLocationRows;
using kor::core::originalInstallationLists;
using kor::core::storedInstallationLists;
using kor::core::storeInstallationLists;
}  // namespace kor::app
