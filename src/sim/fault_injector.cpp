/*
 * Gives each fault kind its own random stream, seeded with options.seed XORed with a distinct
 * constant, so the streams differ yet repeat exactly from the seed. alwaysCorrupt only looks up
 * the fixed corruptRecords list.
 */
#include "sim/fault_injector.h"

#include <algorithm>
#include <utility>

namespace kor::sim {

FaultInjector::FaultInjector(FaultOptions options)
    : options_(std::move(options)),
      corrupt_(options_.seed ^ 0x636F727275707400ULL),
      drop_(options_.seed ^ 0x64726F706C696E65ULL),
      busy_(options_.seed ^ 0x6275737920202020ULL),
      repeat_(options_.seed ^ 0x7265706561742020ULL) {}

bool FaultInjector::alwaysCorrupt(int recordIndex) const {
    return std::find(options_.corruptRecords.begin(), options_.corruptRecords.end(), recordIndex) !=
           options_.corruptRecords.end();
}

}  // namespace kor::sim
