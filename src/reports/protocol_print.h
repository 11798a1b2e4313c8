#pragma once
// What a protocol print run does, page by page, before any printer is involved.

#include <string>
#include <vector>

#include "core/settings.h"
#include "reports/protocol_pages.h"

namespace kor::reports {

// One printed page of the list, sheet 2 in landscape. A print run is one job of such pages,
// each with its own orientation.
struct PrintedPage {
    int page = 0;  // 1-based
    bool landscape = false;
};

// The pages of the printer dialog's range: first page at least 1; a last page below 1 (no
// range chosen) means the last page of the list; pages beyond the list are dropped.
std::vector<PrintedPage> planPrintedPages(const TFileProtData_DE& list, int firstPage, int lastPage);

// Page margins of the protocol print, stored in hundredths of millimetres.
struct ProtocolMargins {
    int top = 1000, left = 1200, right = 1200, bottom = 1000;
};
ProtocolMargins loadMargins(const core::Settings& settings);
void storeMargins(core::Settings& settings, const ProtocolMargins& margins);
// Hundredths of a millimetre to whole millimetres, rounded ("MrgLeft" 2540 gives 25 mm).
int marginMillimetres(int hundredths);

// Where a sheet stands on A4 paper (millimetres from the paper's corner): inside the margins,
// scaled down when the room between them is smaller than the sheet, never up.
struct SheetPlacement {
    double left = 0, top = 0;
    double scale = 1;
};
inline constexpr double kA4ShortMm = 210;
inline constexpr double kA4LongMm = 297;
SheetPlacement placeSheet(double sheetWidth, double sheetHeight, bool landscape, const ProtocolMargins& margins);

// Settings of the protocol print and options.
inline constexpr const char* kSettingECheck = "E_CHECK";
inline constexpr const char* kSettingLogo = "LogoImage_Z";
inline constexpr const char* kSettingCertType = "CertType_ZVEH_SiNa_OVE";
inline constexpr const char* kSettingLoadTexts = "LoadTexts";
// The picture the user chose as E-CHECK emblem (empty: none, the sheets show nothing there).
inline constexpr const char* kSettingECheckImage = "ECheckImage_Z";

}  // namespace kor::reports
