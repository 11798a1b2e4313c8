#pragma once
// The comparison with the previous inspection on paper: A4 landscape, both projects with their
// dates at the top, one row per circuit and quantity, the worse ones marked in bold with "!"
// (readable in black and white too).

#include <QString>
#include <QStringList>
#include <vector>

#include "printing/page_engine.h"
#include "results/inspection_compare.h"

namespace kor::print {

// One row of the comparison as the window and the paper show it.
struct ComparisonRow {
    QStringList cells;  // circuit, quantity, unit, previous, now, change, trend
    bool worse = false;
};

// The rows of a comparison (only the worse ones when onlyWorse), texts from the catalogue.
std::vector<ComparisonRow> comparisonRows(const results::InspectionComparison& comparison, bool onlyWorse);
// The column captions of those rows.
QStringList comparisonColumns();

class ComparisonPrint final : public PrintDocument {
public:
    // previous / current: the projects' names with their dates.
    ComparisonPrint(std::vector<ComparisonRow> rows, QString previous, QString current);
    bool print(QPrinter& printer) override;
    int pageCount() const override { return pages_; }
    PdfInfo pdfInfo() const override;

private:
    std::vector<ComparisonRow> rows_;
    QString previous_, current_;
    int pages_ = 0;
};

}  // namespace kor::print
