/*
 * Plans a protocol print run before any printer is involved: the pages of the chosen range with
 * their orientation, the page margins kept in the settings, and a sheet's scale and position on A4
 * paper. Margins pass from loadMargins through marginMillimetres into placeSheet.
 */
#include "reports/protocol_print.h"

#include <algorithm>
#include <cmath>

namespace kor::reports {

std::vector<PrintedPage> planPrintedPages(const TFileProtData_DE& list, int firstPage, int lastPage) {
    const int first = std::max(firstPage, 1);
    // A first page above the last gives no jobs: for a 5-page list, the range 4 to 2 prints
    // nothing.
    const int last = std::min(lastPage < 1 ? list.pageCount() : lastPage, list.pageCount());
    std::vector<PrintedPage> jobs;
    // Sheet index 1 is sheet 2, the only landscape sheet.
    for (int n = first; n <= last; ++n) jobs.push_back({n, list.pages[static_cast<size_t>(n - 1)].sheet == 1});
    return jobs;
}

ProtocolMargins loadMargins(const core::Settings& settings) {
    ProtocolMargins m;
    // Each missing setting keeps the ProtocolMargins default.
    m.top = settings.integer("MrgTop", m.top);
    m.left = settings.integer("MrgLeft", m.left);
    m.right = settings.integer("MrgRight", m.right);
    m.bottom = settings.integer("MrgBottom", m.bottom);
    return m;
}

void storeMargins(core::Settings& settings, const ProtocolMargins& margins) {
    settings.setInteger("MrgTop", margins.top);
    settings.setInteger("MrgLeft", margins.left);
    settings.setInteger("MrgRight", margins.right);
    settings.setInteger("MrgBottom", margins.bottom);
}

int marginMillimetres(int hundredths) { return static_cast<int>(std::lround(hundredths / 100.0)); }

SheetPlacement placeSheet(double sheetWidth, double sheetHeight, bool landscape, const ProtocolMargins& margins) {
    const double paperWidth = landscape ? kA4LongMm : kA4ShortMm;
    const double paperHeight = landscape ? kA4ShortMm : kA4LongMm;
    SheetPlacement place;
    place.left = marginMillimetres(margins.left);
    place.top = marginMillimetres(margins.top);
    const double roomWidth = paperWidth - place.left - marginMillimetres(margins.right);
    const double roomHeight = paperHeight - place.top - marginMillimetres(margins.bottom);
    // Portrait with the default margins leaves 186 × 277 mm, so a 200 × 280 mm sheet gets
    // min(0.93, 0.989) = 0.93; a sheet without a size keeps scale 1.
    if (sheetWidth > 0 && sheetHeight > 0) place.scale = std::clamp(std::min(roomWidth / sheetWidth, roomHeight / sheetHeight), 0.1, 1.0);
    return place;
}

}  // namespace kor::reports
