#pragma once
// The header dialog: operator and test-site lines, footer, comments and report date of the
// active project, its instrument data read-only, the default set of texts and the report logo.
// The footer and the comment lines are measured in the light report's own fonts against its
// bands while they are typed (80 % for the footer, 85 % per comment line, at most 14 lines)
// and again on OK (90 %).

#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <memory>

#include "core/settings.h"
#include "reports/report_header.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kor::print {
class ReportTextMeasure;
}

namespace kor::app {

class TfrmChildForm;

class TfrmHeader final : public QDialog {
    Q_OBJECT
public:
    // logoFile: the report logo of the main window at start-up (a missing file is ignored).
    TfrmHeader(kor::core::Settings& settings, const QString& logoFile, QWidget* parent = nullptr);
    ~TfrmHeader() override;

    // Header Setup: fills the dialog for the project window (null: none) and shows it modally.
    int execFor(TfrmChildForm* form);
    // What showing does before the dialog appears (the tests call it without the modal loop).
    void prepare(TfrmChildForm* form);

    // The texts of the project window into the dialog; with no window the last confirmed texts
    // of the settings.
    void copyFromProject(TfrmChildForm* form);
    // The dialog's texts into the project window.
    void copyToProject(TfrmChildForm* form);

    // The check of OK and of every light report: message for too long texts. Returns the check.
    kor::reports::HeaderCheck checkWidths(const std::string& footer, const std::vector<std::string>& comments) const;

    QDate reportDate() const;
    // Set when OK found texts too long; cleared by the next OK that found none.
    bool textsTooLong() const { return textsTooLong_; }
    QString logoFile() const { return logoFile_; }

    // For the tests and the main window: the controls.
    QLineEdit* field(kor::reports::HeaderField field) const { return fields_[static_cast<size_t>(field)]; }
    QLineEdit* footerEdit() const { return footer_; }
    QPlainTextEdit* commentsEdit() const { return comments_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* loadDefaultButton() const { return loadDefault_; }
    QPushButton* saveDefaultButton() const { return saveDefault_; }
    QPushButton* insertLogoButton() const { return insertLogo_; }
    QPushButton* clearLogoButton() const { return clearLogo_; }
    QString instrumentText(int index) const;  // 0 type, 1 model, 2 serial number, 3 producer
    // Times the dialog refused an input with a beep.
    int refusals() const { return refusals_; }

signals:
    // The report logo was chosen or cleared ("LogoImage" is written already).
    void logoChanged(const QString& file);

private:
    // Shows a stored text in a header field, however long it is.
    void showFieldText(const kor::reports::HeaderFieldSpec& spec, const QString& text);
    void build();
    void onOk();
    void onCancel();
    void loadDefaults();
    void saveDefaults();
    void onFooterEdited();
    void onCommentsChanged();
    void onHeaderEdited();
    void insertLogo();
    void clearLogo();
    void showLogo();
    void refuse();
    std::vector<std::string> commentLines() const;
    bool commentFits(const std::string& line) const;

    kor::core::Settings& settings_;
    std::unique_ptr<kor::print::ReportTextMeasure> measure_;
    kor::reports::HeaderBands bands_;
    TfrmChildForm* form_ = nullptr;

    std::array<QLineEdit*, 6> fields_{};
    QLineEdit* footer_ = nullptr;
    QPlainTextEdit* comments_ = nullptr;
    QDateEdit* date_ = nullptr;
    std::array<QLineEdit*, 4> instrument_{};
    QLabel* logo_ = nullptr;
    QPushButton* loadDefault_ = nullptr;
    QPushButton* saveDefault_ = nullptr;
    QPushButton* insertLogo_ = nullptr;
    QPushButton* clearLogo_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;

    QString logoFile_;
    bool headerChanged_ = false;
    bool loadingDefaults_ = false;
    bool textsTooLong_ = false;
    bool reverting_ = false;
    QString savedComments_;
    int savedCaret_ = 0;
    int refusals_ = 0;
};

}  // namespace kor::app
