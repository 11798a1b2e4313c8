/*
 * Builds the export dialog, which has two radio groups (delimiter and end-of-line) and OK and
 * Cancel, and maps between the checked buttons and the results enums. The constructor lays the two
 * group boxes side by side, wires the buttons to accept and reject, and starts on TAB with CR LF
 * through setChoice. delimiter() and endOfLine() read back whichever button is checked. The radio
 * buttons share a group box as parent, and Qt makes sibling radio buttons mutually exclusive, so
 * each group holds one choice.
 */
#include "app/results/export_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "text/catalogue.h"

namespace kor::app {

namespace {
// Looks up a catalogue text by key and converts it to a QString.
QString T(const char* key) {
    return QString::fromStdString(kor::text::Text(key));
}

// The button gets the catalogue caption and an object name, and is added to the group's layout;
// the group box passed as parent owns it.
QRadioButton* radio(const char* key, const char* name, QWidget* parent, QVBoxLayout* layout) {
    auto* button = new QRadioButton(T(key), parent);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    return button;
}
}  // namespace

TfrmExport::TfrmExport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(T("frmExport_25"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;

    auto* delim = new QGroupBox(T("rgDelim_15"), this);
    delim->setObjectName(QStringLiteral("rgDelim"));
    auto* delimLayout = new QVBoxLayout(delim);
    delimTab_ = radio("DelimTAB_10", "DelimTAB", delim, delimLayout);
    delimSemicolon_ = radio("DelimSem_15", "DelimSem", delim, delimLayout);
    groups->addWidget(delim);

    auto* eol = new QGroupBox(T("rgEOLSign_15"), this);
    eol->setObjectName(QStringLiteral("rgEOLSign"));
    auto* eolLayout = new QVBoxLayout(eol);
    eolCrLf_ = radio("EOLSignCRLF_10", "EOLSignCRLF", eol, eolLayout);
    eolCr_ = radio("EOLSignCR_5", "EOLSignCR", eol, eolLayout);
    eolLf_ = radio("EOLSignLF_5", "EOLSignLF", eol, eolLayout);
    groups->addWidget(eol);
    // Adding the side-by-side layout to the dialog's layout hands its ownership over.
    layout->addLayout(groups);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(T("btnOK_8"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    // OK is the default button, so Enter accepts the dialog.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(T("btnCancel_8"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The starting choice is TAB and CR LF, which are also the values the getters fall back to
    // when nothing is checked.
    setChoice(kor::results::Delimiter::Tab, kor::results::EndOfLine::CrLf);
}

kor::results::Delimiter TfrmExport::delimiter() const {
    // Anything but a checked semicolon button reads as Tab, including no button checked.
    return delimSemicolon_->isChecked() ? kor::results::Delimiter::Semicolon : kor::results::Delimiter::Tab;
}

kor::results::EndOfLine TfrmExport::endOfLine() const {
    // CR and LF are tested first; CR LF is the fallback when neither is checked.
    if (eolCr_->isChecked()) return kor::results::EndOfLine::Cr;
    if (eolLf_->isChecked()) return kor::results::EndOfLine::Lf;
    return kor::results::EndOfLine::CrLf;
}

void TfrmExport::setChoice(kor::results::Delimiter delimiter, kor::results::EndOfLine endOfLine) {
    (delimiter == kor::results::Delimiter::Semicolon ? delimSemicolon_ : delimTab_)->setChecked(true);
    // Checking one button unchecks the rest of its group through the exclusivity, so no explicit
    // unchecking is needed.
    switch (endOfLine) {
        case kor::results::EndOfLine::Cr:
            eolCr_->setChecked(true);
            break;
        case kor::results::EndOfLine::Lf:
            eolLf_->setChecked(true);
            break;
        case kor::results::EndOfLine::CrLf:
            eolCrLf_->setChecked(true);
            break;
    }
}

}  // namespace kor::app
