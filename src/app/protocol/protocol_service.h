#pragma once
// The main window's protocol commands: Create protocol, Preview protocol and Options. Owns the
// protocol window, the Options dialog, the sheets' layout and the page list of the protocol
// being shown.

#include <QObject>
#include <memory>

#include "core/settings.h"
#include "reports/protocol_layout.h"
#include "reports/protocol_pages.h"

class QWidget;

namespace kor::app {

class TfrmChildForm;
class TfrmOptions;
class TfrmProtocols_DE;

class ProtocolService final : public QObject {
    Q_OBJECT
public:
    ProtocolService(core::Settings& settings, QWidget* window);
    ~ProtocolService() override;

    // Create (create = true) or Preview of the protocol of the object the selection belongs to;
    // opens the protocol window modally when there is a page to show.
    void run(TfrmChildForm& project, bool create);
    void showOptions();

    TfrmProtocols_DE* window() const { return window_; }
    TfrmOptions* options() const { return options_; }
    const reports::TFileProtData_DE& pages() const { return pages_; }
    // For the tests: Create and Preview fill the page list but leave the window closed.
    void setOpenWindow(bool open) { openWindow_ = open; }

private:
    bool ensureLayout();

    core::Settings& settings_;
    QWidget* parent_;
    reports::ProtocolLayout layout_;
    bool layoutLoaded_ = false;
    TfrmProtocols_DE* window_ = nullptr;
    TfrmOptions* options_ = nullptr;
    reports::TFileProtData_DE pages_;
    bool openWindow_ = true;
};

}  // namespace kor::app
