#pragma once
// The PV module dialog ("frmInstrPVModuls_25"): the modules of the instrument on the left, the
// modules of the private database on the right. Modules are copied from the database into the
// instrument list (at most 20), ordered, deleted, and exchanged with the instrument through
// Receive and Send. The list rules are kor::pv::ModuleLists'.

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "pv/module_lists.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kor::app {

class TfrmPVModuls final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPVModuls(QWidget* parent = nullptr);

    // The module transfers with the instrument. Receive returns the received modules (nullopt
    // when the transfer failed and told the user); Send returns whether it succeeded. Without
    // them the buttons answer "msgNotAvailable_35".
    using Receive = std::function<std::optional<std::vector<kor::pv::TPV_Modul>>()>;
    using Send = std::function<bool(const std::vector<kor::pv::TPV_Modul>&)>;
    void setTransfers(Receive receive, Send send);

    // Reads the private database and shows its modules, the instrument list empty; the
    // messages of the reading are shown here.
    void prepare(const std::filesystem::path& privateDb);

    const kor::pv::ModuleLists& lists() const { return lists_; }
    QTableWidget* instrumentGrid() const { return instrument_; }
    QTableWidget* privateGrid() const { return private_; }
    QPushButton* button(const QString& objectName) const;

    void copyToInstrument();
    void moveUp();
    void moveDown();
    void removeModule();
    void receive();
    void send();

private:
    void showLists();
    void refreshButtons();
    void onInstrumentRow();

    kor::pv::ModuleLists lists_;
    Receive receive_;
    Send send_;
    QTableWidget* instrument_ = nullptr;
    QTableWidget* private_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* delete_ = nullptr;
    bool updating_ = false;
};

}  // namespace kor::app
