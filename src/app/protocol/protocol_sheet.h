#pragma once
// One sheet of the protocol window, built from the sheet's layout data: the fixed parts are
// painted by the protocol painter (as on paper), the boxes, check boxes, grids and column
// labels are widgets placed at the same millimetre positions.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <vector>

#include "printing/protocol_painter.h"
#include "reports/protocol_layout.h"

class QCheckBox;

namespace kor::app {

// A sheet-3 column label: its text written upwards, highlighted while being edited.
class ProtocolColumnLabel final : public QWidget {
    Q_OBJECT
public:
    ProtocolColumnLabel(int tag, double fontPoints, QWidget* parent);
    int tag() const { return tag_; }
    void setLabel(const QString& text);
    QString label() const { return text_; }
    void setHighlighted(bool on);
    bool highlighted() const { return highlighted_; }

signals:
    void clicked(ProtocolColumnLabel* label);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int tag_;
    QString text_;
    bool highlighted_ = false;
};

class ProtocolSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPixelsPerMm = 4.0;

    ProtocolSheet(const reports::SheetLayout& layout, const print::ProtocolPainter& painter, QWidget* parent = nullptr);

    int sheet() const { return layout_.sheet; }
    const reports::SheetLayout& layout() const { return layout_; }
    // The page the fixed parts show (logo, drawing, page number).
    void setPage(const reports::TFileProtData_DE* list, int page);

    QPlainTextEdit* box(int tag) const;
    QCheckBox* check(int tag) const;
    QLineEdit* pageNumberBox() const { return pageNumber_; }
    QTableWidget* grid() const { return grid_; }
    const std::vector<ProtocolColumnLabel*>& columnLabels() const { return labels_; }
    QLineEdit* labelEditor() const { return labelEditor_; }
    // Shows or hides the controls the certificate type hides.
    void applyCertificate(reports::CertType cert);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pixels(const reports::LayoutElement& e) const;

    const reports::SheetLayout& layout_;
    const print::ProtocolPainter& painter_;
    const reports::TFileProtData_DE* list_ = nullptr;
    int page_ = 0;
    std::vector<std::pair<int, QPlainTextEdit*>> boxes_;
    std::vector<std::pair<int, QCheckBox*>> checks_;
    std::vector<ProtocolColumnLabel*> labels_;
    QLineEdit* pageNumber_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLineEdit* labelEditor_ = nullptr;
};

}  // namespace kor::app
