#pragma once
// The Installation dialog: the connection and location names offered to the instrument,
// one grid row per name.

#include <QDialog>

#include "app/project/installation_lists.h"
#include "core/settings.h"

class QPushButton;
class QTableWidget;

namespace kor::app {

class TfrmInstallation : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInstallation(kor::core::Settings& settings, QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* loadOriginalButton() const { return loadOriginal_; }
    // What the grid shows now.
    InstallationLists lists() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill(const InstallationLists& lists);

    kor::core::Settings& settings_;
    QTableWidget* grid_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* loadOriginal_ = nullptr;
};

}  // namespace kor::app
