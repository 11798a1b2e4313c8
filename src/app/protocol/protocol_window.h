#pragma once
// The protocol window: the four sheets of the inspection protocol of one object, one scrolling
// sheet per kind, stepped through page by page; every box stores into the shown item at once.
// Modal; printing and page setup live here too.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/project.h"
#include "core/settings.h"
#include "printing/protocol_painter.h"
#include "reports/protocol_layout.h"
#include "reports/protocol_pages.h"
#include "reports/protocol_seal_note.h"

class QAction;
class QCheckBox;
class QLabel;
class QRadioButton;
class QMenuBar;
class QPrinter;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QToolBar;

namespace kor::app {

class ProtocolColumnLabel;
class ProtocolSheet;

class TfrmProtocols_DE final : public QDialog {
    Q_OBJECT
public:
    TfrmProtocols_DE(const reports::ProtocolLayout& layout, core::Settings& settings, QWidget* parent = nullptr);
    ~TfrmProtocols_DE() override;

    // Shows the protocol of the page list: page 1 first. The window keeps the references
    // until it is closed (closing forgets them).
    void open(core::Project& project, reports::TFileProtData_DE& list, std::function<void()> modified);
    void forget();

    // ---- navigation ----------------------------------------------------------------------
    void showPage(int page);
    int currentPage() const;
    int pageCount() const;
    QString pageText() const;

    // ---- commands ------------------------------------------------------------------------
    void copyCells();
    void pasteCells();
    // Prints the page range through the printer (no dialog); false after a printer failure.
    bool printPages(QPrinter& printer, int firstPage, int lastPage);
    void print();
    void pageSetup();
    void insertLogo();
    void clearLogo();
    // The E-CHECK emblem on every sheet: the chosen picture; nothing while none is chosen.
    void setECheck(bool on);
    // Asks for the E-CHECK picture; false when none was chosen.
    bool chooseECheckImage();
    // The Options command of the window's Page menu (the main window's Options dialog).
    void setOptionsCommand(std::function<void()> command) { optionsCommand_ = std::move(command); }
    void setCertificate(reports::CertType cert);
    void setLoadTexts(bool on);
    // "Complete inspection": asks for the tester's name and seals the object (core/protocol_seal.h).
    void completeInspection();

    // ---- parts (for the tests) -----------------------------------------------------------
    ProtocolSheet* sheet(int n) const { return sheets_[static_cast<size_t>(n - 1)]; }
    ProtocolSheet* shownSheet() const;
    core::StructNode* shownItem() const { return item_; }
    QAction* action(const QString& name) const;
    const reports::ProtocolMargins& margins() const { return margins_; }
    reports::CertType certificate() const { return cert_; }
    // The completion note above the sheets (hidden for an object never completed).
    QLabel* sealLabel() const { return sealLabel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void wireSheet(ProtocolSheet* sheet);
    void loadSheet(ProtocolSheet* sheet, const reports::TPageData_DE& page);
    void refreshNavigation();
    void refreshEditCommands();
    void markModified();
    void applyPaintOptions();
    void openLabelEditor(ProtocolSheet* sheet, ProtocolColumnLabel* label);
    void closeLabelEditor(ProtocolSheet* sheet);
    QTableWidget* focusedGrid() const;
    // Rows of the shown sheet-2 page that hold circuits.
    int editableGridRows(const ProtocolSheet* sheet) const;
    void storeCell(ProtocolSheet* sheet, int row, int column, const QString& text);
    // Checks the seal of the shown object and shows the result on screen and on paper.
    void refreshSeal();
    // Before an edit that reaches a completed object: asks once per opening of the window.
    // False when the user keeps the object as completed; the page then shows the stored values again.
    bool mayEdit(bool spreads);
    std::string defaultTester() const;

    const reports::ProtocolLayout& layout_;
    core::Settings& settings_;
    std::unique_ptr<print::ProtocolPainter> screenPainter_;
    std::unique_ptr<print::ProtocolPainter> printPainter_;
    std::vector<ProtocolSheet*> sheets_;
    std::vector<QScrollArea*> scrolls_;
    QStackedWidget* stack_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::vector<QAction*> actions_;

    core::Project* project_ = nullptr;
    reports::TFileProtData_DE* list_ = nullptr;
    core::StructNode* item_ = nullptr;
    std::function<void()> modified_;
    bool loading_ = false;
    std::vector<std::vector<std::string>> copied_;  // the copied block of grid cells
    ProtocolColumnLabel* editedLabel_ = nullptr;
    QLabel* sealLabel_ = nullptr;
    core::StructNode* object_ = nullptr;  // the object whose protocol is shown
    reports::SealNote seal_;
    bool editConfirmed_ = false;  // the user agreed to change a completed object
    bool editDeclined_ = false;   // ... or declined: the page is being restored

    reports::ProtocolMargins margins_;
    reports::CertType cert_ = reports::CertType::ZVEH;
    bool eCheck_ = false;
    QImage eCheckImage_;
    QImage logo_;
    std::function<void()> optionsCommand_;
};

// The Options dialog: certificate type and "Load last used contents".
class TfrmOptions final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOptions(core::Settings& settings, QWidget* parent = nullptr);
    reports::CertType certificate() const;
    void setCertificate(reports::CertType cert);
    bool loadTexts() const;
    // Shows the dialog; OK stores the choice, Cancel puts the remembered one back.
    int exec() override;

signals:
    void certificateChosen(reports::CertType cert);

private:
    core::Settings& settings_;
    std::vector<QRadioButton*> choices_;
    QCheckBox* loadTexts_ = nullptr;
};

}  // namespace kor::app
