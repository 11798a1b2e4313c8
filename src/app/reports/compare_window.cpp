/*
 * Lets the user pick last time's project file, reads it and compares its circuit tree with the
 * open project's, using rules from the settings. The result is shown in a modal dialog.
 * TfrmCompare keeps the comparison and the two "Name (date)" labels for its whole life. fill
 * rebuilds the table from comparisonRows each time the only-worse box is toggled. Printing and PDF
 * export build their document from the same rows with the same box state, so the paper lists what
 * the table lists.
 */
#include "app/reports/compare_window.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

#include "app/common/file_chooser.h"
#include "app/common/icons.h"
#include "app/common/product.h"
#include "app/common/prompter.h"
#include "app/project/child_form.h"
#include "app/project/project_text.h"
#include "app/reports/report_preview.h"
#include "core/project_reader.h"
#include "printing/comparison_print.h"
#include "printing/light_report_print.h"
#include "text/text_with.h"

namespace kor::app {

namespace {

// A setting is used only if from_chars consumes the whole text and the number is above zero. "0.2"
// gives 0.2. "0.2x", "0", "-1" and a missing key give the fallback, and so does "0,2", because
// from_chars ignores the locale and stops at the comma.
double settingOr(const kor::core::Settings& settings, const char* key, double fallback) {
    const auto text = settings.value(key);
    if (!text) return fallback;
    double value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    return ec == std::errc() && end == text->data() + text->size() && value > 0 ? value : fallback;
}

QString percent(double share) { return QString::number(share * 100, 'g', 3); }

// The values fill the catalogue text's placeholders in this order: insulation fall, limit factor,
// impedance rise, RCD rise. Only the factor is shown as a plain number rather than a percent.
QString rulesText(const kor::results::CompareRules& r) {
    return QString::fromStdString(kor::text::TextWith(
        "cmpRules_95", {toStd(percent(r.insulationFall)), toStd(QString::number(r.insulationLimitFactor, 'g', 3)),
                        toStd(percent(r.impedanceRise)), toStd(percent(r.rcdRise))}));
}

}  // namespace

// "Name (date)": the project's file name and the day its file was last written.
QString compareProjectLabel(const QString& path) {
    const QFileInfo info(path);
    // A path that does not exist, such as the empty path of an unsaved project, takes today's date
    // instead of a file time.
    const QDateTime written = info.exists() ? info.lastModified() : QDateTime::currentDateTime();
    const QString name = path.isEmpty() ? catalogueText("cmpUnsaved_95") : info.fileName();
    // The program's language writes the date, whatever the system's locale.
    return QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(kor::print::formatReportDate(written.date())));
}

// Each rule starts at its CompareRules default and is replaced only by a valid positive setting,
// so one bad entry leaves the other three alone.
kor::results::CompareRules compareRulesFromSettings(const kor::core::Settings& settings) {
    kor::results::CompareRules rules;
    rules.insulationFall = settingOr(settings, "CompareInsulationFall", rules.insulationFall);
    rules.insulationLimitFactor = settingOr(settings, "CompareInsulationLimitFactor", rules.insulationLimitFactor);
    rules.impedanceRise = settingOr(settings, "CompareImpedanceRise", rules.impedanceRise);
    rules.rcdRise = settingOr(settings, "CompareRcdRise", rules.rcdRise);
    return rules;
}

TfrmCompare::TfrmCompare(kor::results::InspectionComparison comparison, const kor::results::CompareRules& rules,
                         QString previous, QString current, QWidget* parent)
    : QDialog(parent), comparison_(std::move(comparison)), previous_(std::move(previous)), current_(std::move(current)) {
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(catalogueText("cmpTitle_95"));
    setWindowIcon(commandIcon(QStringLiteral("kor-software")));
    auto* layout = new QVBoxLayout(this);
    auto* sources = new QLabel(catalogueText("cmpPrevious_95") + QStringLiteral(": ") + previous_ + QLatin1Char('\n') +
                                   catalogueText("cmpNow_95") + QStringLiteral(": ") + current_,
                               this);
    layout->addWidget(sources);
    auto* rulesLabel = new QLabel(rulesText(rules), this);
    rulesLabel->setObjectName(QStringLiteral("labRules"));
    rulesLabel->setWordWrap(true);
    layout->addWidget(rulesLabel);
    onlyWorse_ = new QCheckBox(catalogueText("cmpOnlyWorse_95"), this);
    onlyWorse_->setObjectName(QStringLiteral("cbOnlyWorse"));
    layout->addWidget(onlyWorse_);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("sgCompare"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->setTextElideMode(Qt::ElideLeft);
    table_->setWordWrap(false);
    layout->addWidget(table_, 1);
    auto* totals = new QLabel(QString::fromStdString(kor::text::TextWith(
                                  "cmpTotals_95", {std::to_string(comparison_.worse), std::to_string(comparison_.better)})),
                              this);
    layout->addWidget(totals);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* print = buttons->addButton(catalogueText("cmpPrint_95"), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("btnPrint"));
    QPushButton* pdf = buttons->addButton(catalogueText("SaveAsPdf_20"), QDialogButtonBox::ActionRole);
    pdf->setObjectName(QStringLiteral("btnPdf"));
    layout->addWidget(buttons);
    // Close is the box's only standard button; it emits rejected, which closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, &TfrmCompare::printPreview);
    connect(pdf, &QPushButton::clicked, this, &TfrmCompare::saveAsPdf);
    // Toggling the box refills the table, but the totals label is built once and always counts the
    // whole comparison.
    connect(onlyWorse_, &QCheckBox::toggled, this, &TfrmCompare::fill);
    // This must come after onlyWorse_ and table_ exist, since fill reads the one and writes the
    // other.
    fill();
    // Wide enough for every column beside a path of a few levels, within the screen.
    const QRect screen = parent != nullptr && parent->screen() != nullptr ? parent->screen()->availableGeometry()
                                                                         : QRect(0, 0, 1280, 800);
    // On a 1920×1080 available area the window is 1200×700; on 1024×768 it is 921×691, nine tenths
    // of each side.
    resize(std::min(1200, screen.width() * 9 / 10), std::min(700, screen.height() * 9 / 10));
}

void TfrmCompare::fill() {
    const auto rows = kor::print::comparisonRows(comparison_, onlyWorse_->isChecked());
    const QStringList columns = kor::print::comparisonColumns();
    // clear drops the header labels as well as the items, so the headers are set again below.
    table_->clear();
    table_->setColumnCount(static_cast<int>(columns.size()));
    table_->setHorizontalHeaderLabels(columns);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& row = rows[static_cast<size_t>(r)];
        for (int c = 0; c < row.cells.size(); ++c) {
            auto* item = new QTableWidgetItem(row.cells[c]);
            if (row.worse) {
                // Marked by weight and colour both, so the mark survives a monochrome screen.
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
                item->setForeground(Qt::darkRed);
            }
            // Zero-based columns 3 to 5 are right-aligned, which relies on the order
            // comparisonColumns returns.
            if (c >= 3 && c <= 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    // Sizing to contents comes first, so the stretch set on column 0 only gives it the width left
    // over.
    table_->resizeColumnsToContents();
    // The circuit column takes what the others leave; a long path loses its beginning, so that
    // the circuit's own name stays in sight.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void TfrmCompare::printPreview() {
    // The rows are taken again with the box's present state, so the preview shows what the table
    // shows; no file name is proposed.
    kor::print::ComparisonPrint document(kor::print::comparisonRows(comparison_, onlyWorse_->isChecked()), previous_,
                                         current_);
    showPreview(this, document, QString());
}

void TfrmCompare::saveAsPdf() {
    kor::print::ComparisonPrint document(kor::print::comparisonRows(comparison_, onlyWorse_->isChecked()), previous_,
                                         current_);
    kor::app::saveAsPdf(this, document, QString());
}

void compareWithPreviousInspection(QWidget* parent, TfrmChildForm& form, const kor::core::Settings& settings) {
    const QString path = fileChooser().openFile(parent, catalogueText("cmpChoosePrevious_95"),
                                                QFileInfo(form.filePath()).absolutePath(),
                                                QString::fromLatin1(kProjectFilter));
    if (path.isEmpty()) return;
    kor::core::Project previous;
    const kor::core::ReadResult read = kor::core::readProject(toStd(path), previous);
    // An unreadable file is reported with its reason, and no window opens.
    if (!read.ok) {
        prompter().info(read.error.message());
        return;
    }
    // The same rules feed the comparison and the window's rules line, so the window states the
    // limits it judged by.
    const kor::results::CompareRules rules = compareRulesFromSettings(settings);
    const kor::core::Project& current = form.project();
    // Previous comes first and current second, both in the comparison and in the labels; each
    // project passes its own instrument variant.
    TfrmCompare window(kor::results::CompareInspections(previous.tree.top(), current.tree.top(), rules,
                                                        previous.instrument.Variant, current.instrument.Variant),
                       rules, compareProjectLabel(path), compareProjectLabel(form.filePath()), parent);
    window.exec();
}

}  // namespace kor::app
