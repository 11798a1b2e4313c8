#pragma once
// The filter bar over the project tree (Ctrl+F): a name to find and the switch "only failed
// measurements". While it filters, the tree shows the matches with their locations only; F3 and
// Shift+F3 select the next and the previous match. The matching itself is core::findInTree.

#include <QPersistentModelIndex>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/tree_find.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kor::app {

class StructureModel;
class StructureView;

class FindBar : public QWidget {
    Q_OBJECT
public:
    using TopNode = std::function<const kor::core::StructNode&()>;
    using SelectNode = std::function<void(const kor::core::StructNode*)>;
    FindBar(StructureView* tree, StructureModel* model, TopNode top, SelectNode select, QWidget* parent = nullptr);

    QLineEdit* textBox() const { return text_; }
    QCheckBox* failedSwitch() const { return failed_; }
    QLabel* countLabel() const { return count_; }
    const std::vector<const kor::core::StructNode*>& hits() const { return result_.hits; }

    // Shows the bar with its text selected, ready for typing.
    void open();
    // Selects the next (previous) match after the selected one, wrapping around.
    void step(bool backwards);
    // Hides the bar; the tree shows every item again.
    void close();
    // Filters again (the tree changed).
    void refilter();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void unhideAll();

    StructureView* tree_;
    StructureModel* model_;
    TopNode top_;
    SelectNode select_;
    QLineEdit* text_ = nullptr;
    QCheckBox* failed_ = nullptr;
    QLabel* count_ = nullptr;
    kor::core::FindResult result_;
    std::vector<QPersistentModelIndex> hidden_;
    bool pending_ = false;
};

}  // namespace kor::app
