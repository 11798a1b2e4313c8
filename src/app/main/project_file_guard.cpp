/*
 * Keeps the lock mark and file stamp of one project window in step with its reads and writes.
 * askBeforeOpening runs before a window exists, then opened records the path, mode and stamp, and
 * takes the mark only in Edit mode. mayWrite is asked before each save, and written follows it,
 * moving the guard to the written path when needed.
 */
#include "app/main/project_file_guard.h"

#include <QFileInfo>

#include "app/common/prompter.h"
#include "core/project_lock.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {

using kor::core::Answer;
using kor::core::Buttons;

QString T(const char* key) { return QString::fromStdString(kor::text::Text(key)); }

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

}  // namespace

// Without another holder the project opens for editing with no question. Yes means read-only, No
// means edit anyway, and Cancel or any other answer gives nullopt, so nothing opens.
std::optional<OpenMode> ProjectFileGuard::askBeforeOpening(const QString& path) {
    const kor::core::LockCheck check = kor::core::CheckProjectLock(fsPath(path), kor::core::CurrentLockOwner());
    if (check.state != kor::core::LockState::HeldByOther) return OpenMode::Edit;
    const QString text = T("msgProjectLocked_70")
                             .arg(QFileInfo(path).fileName(), QString::fromStdString(check.owner.user),
                                  QString::fromStdString(check.owner.host), QString::fromStdString(check.owner.since));
    switch (prompter().question(text.toStdString(), kor::text::Text("mbcWarning_20"), Buttons::YesNoCancel)) {
        case Answer::Yes: return OpenMode::ReadOnly;
        case Answer::No: return OpenMode::Edit;
        default: return std::nullopt;
    }
}

// Releasing first means a guard reused for a new path drops its mark on the old file before taking
// one on the new.
void ProjectFileGuard::opened(const QString& path, OpenMode mode) {
    release();
    path_ = path;
    mode_ = mode;
    stamp_ = kor::core::StampOf(fsPath(path));
    // Opened anyway over another's mark: their mark stays, for others to see.
    if (mode == OpenMode::Edit) locked_ = kor::core::AcquireProjectLock(fsPath(path), kor::core::CurrentLockOwner());
}

bool ProjectFileGuard::mayWrite(const QString& path) const {
    // No question is asked when nothing was read yet, when the target is another file (compared
    // through QFileInfo), or when the stamp still matches.
    if (path_.isEmpty() || QFileInfo(path) != QFileInfo(path_) || kor::core::StampOf(fsPath(path)) == stamp_) return true;
    const QString text = T("msgFileChangedOnDisk_70").arg(QFileInfo(path).fileName());
    return prompter().question(text.toStdString(), kor::text::Text("mbcWarning_20"), Buttons::YesNo) == Answer::Yes;
}

void ProjectFileGuard::written(const QString& path) {
    const bool samePlace = !path_.isEmpty() && QFileInfo(path) == QFileInfo(path_);
    // A read-only project saved over its own file goes through opened in Edit mode, so it becomes
    // editable and marked from then on.
    if (samePlace && mode_ == OpenMode::Edit) {
        stamp_ = kor::core::StampOf(fsPath(path));
        return;
    }
    opened(path, OpenMode::Edit);
}

void ProjectFileGuard::release() {
    // Clearing the flag makes a second call, such as the destructor after a close, do nothing.
    if (locked_) kor::core::ReleaseProjectLock(fsPath(path_), kor::core::CurrentLockOwner());
    locked_ = false;
}

}  // namespace kor::app
