/*
 * Builds a modal dialog of editable name boxes, one per item kind, and passes every user action to
 * a StructureNames model. The object box sits above two tabs filled from kInstallationTabKinds,
 * kHiddenBoxKinds and kGeneralTabKinds, and makeBox registers each box in boxes_ under its kind.
 * Focusing a box calls enterBox, editing calls editBox, and the buttons call addName,
 * defaultNames, ok or cancel. After these the dialog re-reads lists or texts from the model and
 * sets the add button from addNameEnabled. reload runs the model's show step and refills all
 * boxes, in the constructor and each time the program shows the dialog.
 */
#include "app/project/structure_names_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/project/project_text.h"

namespace kor::app {

namespace kind = kor::core::kind;

TfrmStructNames::TfrmStructNames(kor::core::StructureNames& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("frmStructNames"));
    setWindowTitle(catalogueText(kor::core::kStructNamesTitleKey));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* objectRow = new QFormLayout;
    objectRow->addRow(new QLabel(QString::fromStdString(kor::core::boxLabel(kind::Object)), this),
                      makeBox(kind::Object, this));
    layout->addLayout(objectRow);

    tabs_ = new QTabWidget(this);
    auto* installation = new QWidget(tabs_);
    auto* installationForm = new QFormLayout(installation);
    for (int32_t k : kor::core::kInstallationTabKinds) {
        installationForm->addRow(new QLabel(QString::fromStdString(kor::core::boxLabel(k)), installation),
                                 makeBox(k, installation));
    }
    // The PV boxes exist for a configuration that offers PV items; here they stay hidden.
    for (int32_t k : kor::core::kHiddenBoxKinds) {
        auto* label = new QLabel(QString::fromStdString(kor::core::boxLabel(k)), installation);
        QComboBox* b = makeBox(k, installation);
        installationForm->addRow(label, b);
        // The hidden boxes are still registered in boxes_, so reload and addName fill them as
        // well.
        label->hide();
        b->hide();
    }
    tabs_->addTab(installation, catalogueText("tsInstalation_15"));
    auto* general = new QWidget(tabs_);
    auto* generalForm = new QFormLayout(general);
    for (int32_t k : kor::core::kGeneralTabKinds) {
        generalForm->addRow(new QLabel(QString::fromStdString(kor::core::boxLabel(k)), general), makeBox(k, general));
    }
    tabs_->addTab(general, catalogueText("tsGeneral_15"));
    layout->addWidget(tabs_);

    auto* buttons = new QHBoxLayout;
    addName_ = new QPushButton(catalogueText("btnAddName_10"), this);
    defaultNames_ = new QPushButton(catalogueText("btnDefNames_15"), this);
    ok_ = new QPushButton(catalogueText("btnOK_8"), this);
    cancel_ = new QPushButton(catalogueText("btnCancel_8"), this);
    for (QPushButton* b : {addName_, defaultNames_, ok_, cancel_}) {
        // With auto-default off, Return in a name box does not press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // Adding stays disabled until a box is edited.
    addName_->setEnabled(false);

    connect(addName_, &QPushButton::clicked, this, [this] {
        model_.addName();
        // Every box is refilled because adding a name may change the list of any kind.
        for (auto it = boxes_.begin(); it != boxes_.end(); ++it) fillList(it.key());
        addName_->setEnabled(model_.addNameEnabled());
    });
    connect(defaultNames_, &QPushButton::clicked, this, [this] {
        model_.defaultNames();
        // Default names change only the box texts, so the lists are left as they are.
        fillTexts();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The model stores the names before the dialog closes.
        model_.ok();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // rejected also fires for Escape and the window's close button, so the model hears cancel
    // however the dialog is dismissed.
    connect(this, &QDialog::rejected, this, [this] { model_.cancel(); });
    reload();
}

QComboBox* TfrmStructNames::makeBox(int32_t k, QWidget* parent) {
    auto* b = new QComboBox(parent);
    // The object name is built from the kind number, one distinct name per box.
    b->setObjectName(QStringLiteral("cbName_%1").arg(k));
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->lineEdit()->setMaxLength(kor::core::kNameBoxMaxLength);
    // The tag property is read back by eventFilter to tell the model which box was entered.
    b->setProperty("tag", k);
    b->installEventFilter(this);
    // textEdited comes only from typing, so each keystroke is passed to the model for this kind.
    connect(b->lineEdit(), &QLineEdit::textEdited, this, [this, k](const QString& text) {
        if (filling_) return;
        model_.editBox(k, text.toStdString());
        addName_->setEnabled(model_.addNameEnabled());
    });
    connect(b, &QComboBox::activated, this, [this, k, b](int index) {
        if (filling_) return;
        model_.editBox(k, b->itemText(index).toStdString());
        addName_->setEnabled(model_.addNameEnabled());
    });
    boxes_.insert(k, b);
    return b;
}

bool TfrmStructNames::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* b = qobject_cast<QComboBox*>(watched)) {
            // Entering a box makes it the model's current box and turns adding off until that box
            // is edited.
            model_.enterBox(b->property("tag").toInt());
            addName_->setEnabled(false);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmStructNames::fillList(int32_t k) {
    QComboBox* b = boxes_.value(k);
    if (!b) return;
    // While filling_ is set the handlers made in makeBox pass nothing to the model.
    filling_ = true;
    const QString text = b->currentText();
    // clear() also empties the edit text, so the text is saved before and restored after.
    b->clear();
    for (const auto& name : model_.list(k)) b->addItem(QString::fromStdString(name));
    b->setEditText(text);
    filling_ = false;
}

void TfrmStructNames::fillTexts() {
    filling_ = true;
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
        // Sets each box to the model's current text for its kind without changing any list.
        it.value()->setEditText(QString::fromStdString(model_.text(it.key())));
    }
    filling_ = false;
}

void TfrmStructNames::reload() {
    model_.show();
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) fillList(it.key());
    fillTexts();
    addName_->setEnabled(false);
}

void TfrmStructNames::showEvent(QShowEvent* event) {
    // Only a show started by the program reloads; a spontaneous show from the window system keeps
    // the user's unsaved edits.
    if (!event->spontaneous()) reload();
    QDialog::showEvent(event);
}

}  // namespace kor::app
