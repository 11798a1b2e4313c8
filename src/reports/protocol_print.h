#pragma once
// What a protocol print run does, page by page, before any printer is involved.

#include <string>
#include <vector>

#include "core/settings.h"
#include "reports/protocol_pages.h"

namespace kor::reports {

// One print job: one page of the list, sheet 2 in landscape.
struct PrintJob {
    int page = 0;  // 1-based
    bool landscape = false;
};

// The jobs for the printer dialog's range: first page at least 1; a last page below 1 (no
// range chosen) means the last page of the list; pages beyond the list are dropped.
std::vector<PrintJob> planPrintJobs(const TFileProtData_DE& list, int firstPage, int lastPage);

// Page margins of the protocol print, stored in hundredths of millimetres.
struct ProtocolMargins {
    int top = 1000, left = 1200, right = 1200, bottom = 1000;
};
ProtocolMargins loadMargins(const core::Settings& settings);
void storeMargins(core::Settings& settings, const ProtocolMargins& margins);
// Hundredths of a millimetre to whole millimetres, rounded ("MrgLeft" 2540 gives 25 mm).
int marginMillimetres(int hundredths);

// Settings of the protocol print and options.
inline constexpr const char* kSettingECheck = "E_CHECK";
inline constexpr const char* kSettingLogo = "LogoImage_Z";
inline constexpr const char* kSettingCertType = "CertType_ZVEH_SiNa_OVE";
inline constexpr const char* kSettingLoadTexts = "LoadTexts";

}  // namespace kor::reports
