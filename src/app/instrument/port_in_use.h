#pragma once
// While a transfer owns the port, the download and send commands stay disabled.

#include "app/main/main_form.h"

namespace kor::app {

class PortInUse {
public:
    explicit PortInUse(TfrmMainForm& main) : main_(main) { main_.setPortOpen(true); }
    ~PortInUse() { main_.setPortOpen(false); }
    PortInUse(const PortInUse&) = delete;
    PortInUse& operator=(const PortInUse&) = delete;

private:
    TfrmMainForm& main_;
};

}  // namespace kor::app
