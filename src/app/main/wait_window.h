#pragma once
// The wait windows: the one shown while the program starts, and the one other windows show
// around long operations.

#include <QWidget>

class QLabel;

namespace kor::app {

class TfrmWait final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { StartUp, Processing };
    explicit TfrmWait(Kind kind, QWidget* parent = nullptr);

    // Shows the window and paints it at once, before the caller goes on with its work.
    void showNow();

private:
    QLabel* label_ = nullptr;
};

}  // namespace kor::app
