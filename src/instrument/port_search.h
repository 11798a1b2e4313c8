#pragma once
// The port dialog's search for an instrument over every serial port and baud rate.

#include <string>
#include <vector>

#include "instrument/link.h"
#include "instrument/models.h"
#include "instrument/port_settings.h"

namespace kor::instrument {

// The port dialog during its search: receives the log lines and reports its stop button.
class PortSearchListener {
public:
    virtual ~PortSearchListener() = default;
    virtual void log(const std::string& line) = 0;
    virtual bool stopRequested() = 0;
};

struct PortSearchResult {
    bool found = false;
    bool stopped = false;
    // Where the instrument answered; when nothing was found, the choice the search started from.
    PortChoice choice;
    // What the dialog shows for the instrument found (empty for a dialect C instrument or an unknown name).
    std::string label;
};

// Tries the passes that fit the checked model (A: "MRD\r", B: "MRD", C: "P"), first on the current
// port and rate, then on every port of the list at every rate from the fastest down. On success the
// instrument is identified and its model selected; the link is left set to the resulting choice.
PortSearchResult AutoFindPort(Link& link, ModelSelection& selection, const std::vector<std::string>& ports,
                              const PortChoice& current, PortSearchListener& listener);

}  // namespace kor::instrument
