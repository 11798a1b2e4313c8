#pragma once
// File > Compare with previous inspection: the user chooses last time's project; the window
// shows per circuit and quantity the previous and the present worst value, the change and the
// trend, the worse ones marked, with a switch for only those, the rules in force, and printing.

#include <QDialog>
#include <QString>

#include "core/settings.h"
#include "results/inspection_compare.h"

class QCheckBox;
class QTableWidget;

namespace kor::app {

class TfrmChildForm;

// The rules of the settings ("CompareInsulationFall", "CompareInsulationLimitFactor",
// "CompareImpedanceRise", "CompareRcdRise"), the defaults where a value is not set or not a number.
kor::results::CompareRules compareRulesFromSettings(const kor::core::Settings& settings);

class TfrmCompare final : public QDialog {
    Q_OBJECT
public:
    // previous / current: the projects' names with their dates, as the paper shows them.
    TfrmCompare(kor::results::InspectionComparison comparison, const kor::results::CompareRules& rules,
                QString previous, QString current, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QCheckBox* onlyWorse() const { return onlyWorse_; }
    void printPreview();
    void saveAsPdf();

private:
    void fill();

    kor::results::InspectionComparison comparison_;
    QString previous_, current_;
    QTableWidget* table_ = nullptr;
    QCheckBox* onlyWorse_ = nullptr;
};

// The command: asks for the previous project, reads it and shows the comparison with the
// project of form. A project that cannot be read is named with the reason.
// "Name (date)" of a compared project: its file name and the day the file was last written, in
// the program's language.
QString compareProjectLabel(const QString& path);

void compareWithPreviousInspection(QWidget* parent, TfrmChildForm& form, const kor::core::Settings& settings);

}  // namespace kor::app
