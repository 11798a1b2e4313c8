// The project window's part of "Download into this project": what a download brings that the
// project lacks goes into the tree as one undoable step.
#include <QUndoStack>
#include <algorithm>
#include <vector>

#include "app/project/child_form.h"
#include "app/project/de_bookkeeping.h"
#include "app/project/structure_model.h"
#include "app/project/undo_commands.h"
#include "core/item_kind.h"
#include "core/protocol_seal.h"
#include "core/tree_edit.h"
#include "text/catalogue.h"

namespace kor::app {

using kor::core::StructNode;

std::optional<kor::instrument::MergeCounts> TfrmChildForm::mergeDownloadFile(
    const QString& path, const kor::core::TInstrumentData* identity) {
    kor::core::Project downloaded;
    const kor::core::ReadResult read = readPrepared(path, true, identity, downloaded);
    if (!read.ok) {
        lastReadError_ = QString::fromStdString(read.error.message());
        return std::nullopt;
    }
    kor::instrument::DownloadMerge plan =
        kor::instrument::PlanDownloadMerge(project_.tree.top(), downloaded.tree.top());
    const kor::instrument::MergeCounts counts{plan.added, plan.alreadyThere};
    if (plan.insertions.empty()) return counts;
    // Adding to a completed object changes what was sealed: asked as for any other change in it,
    // before anything is inserted.
    for (const kor::instrument::MergeInsertion& insertion : plan.insertions) {
        if (!mayChangeWithin(insertion.parent)) {
            mergeDeclined_ = true;
            return std::nullopt;
        }
    }

    // The protocol numbers of every item follow the tree order: the snapshot keeps them all.
    const kor::core::RecordSnapshot before(project_.tree.top(), {}, true);
    std::vector<StructNode*> arrived;
    std::vector<StructNode*> objects;
    for (kor::instrument::MergeInsertion& insertion : plan.insertions) {
        kor::instrument::PrepareInsertion(project_, *insertion.subtree);
        arrived.push_back(model_->insertNode(insertion.parent, std::move(insertion.subtree)));
        StructNode* object = kor::core::objectOf(arrived.back());
        if (std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
    }
    de::renumber(project_.tree);
    de::refreshObjects(objects);
    if (resultSide_->isHidden()) resultSide_->show();
    refreshViews();

    // One step: its insertions are undone last first, and the changed records after the last.
    const QString text = QString::fromStdString(kor::text::Text("undoDownloadInto_15"));
    kor::core::RecordChanges records = before.changes(project_.tree.top());
    undo_->beginMacro(text);
    for (size_t i = 0; i < arrived.size(); ++i) {
        undo_->push(new InsertCommand(*undoContext_, text,
                                      i + 1 == arrived.size() ? std::move(records) : kor::core::RecordChanges{},
                                      arrived[i]));
    }
    undo_->endMacro();
    emit selectionChanged();
    return counts;
}

}  // namespace kor::app
