#pragma once
// The Structure Names dialog: one editable list box per item kind with the names offered for
// new items of that kind; the box text is the kind's current default name. The dialog is a view
// of kor::core::StructureNames, which keeps "StructureNames.ini" and the stored names.

#include <QDialog>
#include <QMap>

#include "core/structure_names.h"

class QComboBox;
class QPushButton;
class QTabWidget;

namespace kor::app {

class TfrmStructNames : public QDialog {
    Q_OBJECT
public:
    // The model must have been created (StructureNames::create()) and outlive the dialog.
    explicit TfrmStructNames(kor::core::StructureNames& model, QWidget* parent = nullptr);

    QComboBox* box(int32_t kind) const { return boxes_.value(kind); }
    QPushButton* addNameButton() const { return addName_; }
    QPushButton* defaultNamesButton() const { return defaultNames_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QTabWidget* tabs() const { return tabs_; }

    // Lists from the ini file and texts from the settings, as at every showing.
    void reload();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* makeBox(int32_t kind, QWidget* parent);
    void fillList(int32_t kind);
    void fillTexts();

    kor::core::StructureNames& model_;
    QMap<int32_t, QComboBox*> boxes_;
    QTabWidget* tabs_ = nullptr;
    QPushButton* addName_ = nullptr;
    QPushButton* defaultNames_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool filling_ = false;
};

}  // namespace kor::app
