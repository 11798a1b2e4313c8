/*
 * Filters the project tree by hiding view rows rather than filtering the model. refilter unhides
 * what it hid before, asks findInTree for the hits and the nodes to show, hides every other child
 * of a shown node and expands the ancestors of each hit. hidden_ keeps persistent indexes of the
 * rows it hid, so unhideAll restores exactly those even after the model changed. Model signals
 * queue one refilter on the event loop; step cycles through the hits through the select callback,
 * and close unhides everything and hands focus back to the tree.
 */
#include "app/project/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <set>

#include "app/project/project_text.h"
#include "app/project/structure_model.h"
#include "app/project/structure_view.h"

namespace kor::app {

using kor::core::StructNode;

FindBar::FindBar(StructureView* tree, StructureModel* model, TopNode top, SelectNode select, QWidget* parent)
    : QWidget(parent), tree_(tree), model_(model), top_(std::move(top)), select_(std::move(select)) {
    setObjectName(QStringLiteral("FindBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("FindText"));
    text_->setPlaceholderText(catalogueText("findText_15"));
    text_->setClearButtonEnabled(true);
    failed_ = new QCheckBox(catalogueText("findFailed_15"), this);
    failed_->setObjectName(QStringLiteral("FindFailed"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("FindCount"));
    auto* closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("FindClose"));
    // The multiplication sign serves as the close glyph.
    closeButton->setText(QStringLiteral("\u00D7"));
    closeButton->setAutoRaise(true);
    row->addWidget(text_, 1);
    row->addWidget(failed_);
    row->addWidget(count_);
    row->addWidget(closeButton);
    connect(text_, &QLineEdit::textChanged, this, &FindBar::refilter);
    // Return moves to the next match.
    connect(text_, &QLineEdit::returnPressed, this, [this] { step(false); });
    connect(failed_, &QCheckBox::toggled, this, &FindBar::refilter);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    // Edits, undo and redo change the tree under the filter: filter again once they are done.
    const auto later = [this] {
        // pending_ folds a burst of signals, such as the several insertions of one undo macro,
        // into a single refilter once control is back in the event loop. Nothing is queued while
        // the bar is hidden, since open filters anyway.
        if (pending_ || isHidden()) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            // The bar may have been closed before the queued call runs.
            if (!isHidden()) refilter();
        });
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, later);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, later);
    connect(model_, &QAbstractItemModel::rowsMoved, this, later);
    connect(model_, &QAbstractItemModel::modelReset, this, later);
    connect(model_, &QAbstractItemModel::dataChanged, this, later);
    hide();
}

void FindBar::open() {
    show();
    text_->setFocus(Qt::ShortcutFocusReason);
    text_->selectAll();
    refilter();
}

void FindBar::close() {
    hide();
    unhideAll();
    // Clearing the result leaves hits() empty once the bar is closed.
    result_ = {};
    tree_->setFocus(Qt::OtherFocusReason);
    if (const QModelIndex current = tree_->currentIndex(); current.isValid()) tree_->scrollTo(current);
}

void FindBar::unhideAll() {
    for (const QPersistentModelIndex& i : hidden_) {
        // Indexes made invalid by removed rows are skipped.
        if (i.isValid()) tree_->setRowHidden(i.row(), i.parent(), false);
    }
    hidden_.clear();
}

void FindBar::refilter() {
    // Rows hidden for the previous text must be shown again before the new result decides what to
    // hide.
    unhideAll();
    result_ = kor::core::findInTree(top_(), {text_->text().toStdString(), failed_->isChecked()});
    // When findInTree reports the search as inactive, nothing stays hidden and the count is blank.
    if (!result_.active) {
        count_->clear();
        return;
    }
    count_->setText(QString::number(result_.hits.size()) + QLatin1Char(' ') + catalogueText("findMatches_15"));
    // Only the children of shown nodes need hiding: a hidden node hides everything below it.
    std::vector<const StructNode*> pending{&top_()};
    while (!pending.empty()) {
        const StructNode* node = pending.back();
        pending.pop_back();
        const QModelIndex parent = model_->indexOf(node);
        // A node without a valid model index has its children left as they are.
        if (!parent.isValid()) continue;
        const auto& children = node->children();
        for (size_t row = 0; row < children.size(); ++row) {
            const StructNode* child = children[row].get();
            if (result_.shown.count(child)) {
                pending.push_back(child);
            } else {
                tree_->setRowHidden(static_cast<int>(row), parent, true);
                // Kept as persistent indexes so that unhiding still finds the row after later
                // insertions above it.
                hidden_.emplace_back(model_->index(static_cast<int>(row), 0, parent));
            }
        }
    }
    // The places of the matches are opened so that every match can be seen.
    std::set<const StructNode*> opened;
    for (const StructNode* hit : result_.hits) {
        // The climb stops at the first ancestor already opened in this pass, since everything
        // above it was opened then; hits in the same room share one chain.
        for (const StructNode* p = hit->parent(); p && opened.insert(p).second; p = p->parent()) {
            tree_->expand(model_->indexOf(p));
        }
    }
}

void FindBar::step(bool backwards) {
    // F3 while the bar is hidden opens it instead of moving.
    if (isHidden()) {
        open();
        return;
    }
    const auto& hits = result_.hits;
    if (hits.empty()) return;
    const StructNode* current = model_->node(tree_->currentIndex());
    auto at = std::find(hits.begin(), hits.end(), current);
    size_t next = 0;
    if (at == hits.end()) {
        // With no selection or a selected non-match, forwards starts at the first hit and
        // backwards at the last.
        next = backwards ? hits.size() - 1 : 0;
    } else {
        const size_t i = static_cast<size_t>(at - hits.begin());
        // Wraps around: with 4 hits and the first selected, backwards gives (0 + 4 - 1) % 4 = 3,
        // the last.
        next = backwards ? (i + hits.size() - 1) % hits.size() : (i + 1) % hits.size();
    }
    select_(hits[next]);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    // Escape closes the bar; every other key goes to QWidget.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace kor::app
