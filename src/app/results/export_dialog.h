#pragma once
// The export dialog ("frmExport_25"): the delimiter (TAB or ";") and the end-of-line sign
// (CR LF, CR or LF) of the text export.

#include <QDialog>

#include "results/table_export.h"

class QRadioButton;

namespace kor::app {

class TfrmExport final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExport(QWidget* parent = nullptr);

    kor::results::Delimiter delimiter() const;
    kor::results::EndOfLine endOfLine() const;
    void setChoice(kor::results::Delimiter delimiter, kor::results::EndOfLine endOfLine);

private:
    QRadioButton* delimTab_ = nullptr;
    QRadioButton* delimSemicolon_ = nullptr;
    QRadioButton* eolCrLf_ = nullptr;
    QRadioButton* eolCr_ = nullptr;
    QRadioButton* eolLf_ = nullptr;
};

}  // namespace kor::app
