#include "reports/protocol_print.h"

#include <algorithm>
#include <cmath>

namespace kor::reports {

std::vector<PrintJob> planPrintJobs(const TFileProtData_DE& list, int firstPage, int lastPage) {
    const int first = std::max(firstPage, 1);
    const int last = std::min(lastPage < 1 ? list.pageCount() : lastPage, list.pageCount());
    std::vector<PrintJob> jobs;
    for (int n = first; n <= last; ++n) jobs.push_back({n, list.pages[static_cast<size_t>(n - 1)].sheet == 1});
    return jobs;
}

ProtocolMargins loadMargins(const core::Settings& settings) {
    ProtocolMargins m;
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

}  // namespace kor::reports
