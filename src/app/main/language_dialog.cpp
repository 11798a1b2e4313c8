/*
 * A modal dialog for choosing one language from a set of radio buttons. The constructor lays out
 * an empty group box and the OK and Cancel buttons. setLanguages fills the group from a
 * LanguageList, and the caller reads the answer after exec. Each button's id in the button group
 * is its position in the list, so chosenIndex and chosenLanguage both refer back to the entries
 * copied into languages_.
 */
#include "app/main/language_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "text/catalogue.h"

namespace kor::app {

namespace {
// Looks the key up in the catalogue that is current when the call runs, so the dialog's captions
// depend on the catalogue installed before it is built.
QString text(const char* key) { return QString::fromStdString(kor::text::Text(key)); }
}  // namespace

TfrmLanguage::TfrmLanguage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLanguage"));
    setWindowTitle(text("frmLanguage_25"));
    auto* layout = new QVBoxLayout(this);
    rgLang_ = new QGroupBox(QStringLiteral("  ") + text("rgLang_15") + QStringLiteral("  "), this);
    rgLang_->setObjectName(QStringLiteral("rgLang"));
    radios_ = new QVBoxLayout(rgLang_);
    group_ = new QButtonGroup(this);
    layout->addWidget(rgLang_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(text("btnOK_8"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(text("btnCancel_8"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TfrmLanguage::setLanguages(const LanguageList& list, int selected) {
    // The old buttons leave the group and the layout at once, so the new ones can take ids 0..n-1
    // without clashing. They are hidden now and deleted only later, outside any signal they may
    // still be handling.
    for (auto* b : group_->buttons()) {
        group_->removeButton(b);
        radios_->removeWidget(b);
        b->hide();
        b->deleteLater();
    }
    languages_ = list.entries;
    for (size_t i = 0; i < languages_.size(); ++i) {
        auto* radio = new QRadioButton(languages_[i].displayName, rgLang_);
        radio->setObjectName(QStringLiteral("rbLang%1").arg(i));
        group_->addButton(radio, static_cast<int>(i));
        radios_->addWidget(radio);
    }
    // An id with no button, whether negative or past the last entry, leaves every button
    // unchecked; chosenIndex is then -1 until the user picks one.
    if (auto* b = group_->button(selected)) b->setChecked(true);
    adjustSize();
}

int TfrmLanguage::chosenIndex() const { return group_->checkedId(); }

std::string TfrmLanguage::chosenLanguage() const {
    const int i = chosenIndex();
    // A negative index (nothing checked) or one past the copied entries gives an empty section
    // name.
    if (i < 0 || i >= languageCount()) return {};
    return languages_[static_cast<size_t>(i)].section;
}

}  // namespace kor::app
