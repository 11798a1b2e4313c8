/*
 * fileChooser() hands out the installed override, else a process-wide chooser that opens real
 * dialogs. FileChooserOverride installs a replacement for its lifetime and restores the one before
 * it, so nested overrides unwind in stack order. ScriptedFileChooser returns its queued answers in
 * order and counts every request.
 */
#include "app/common/file_chooser.h"

#include <QFileDialog>

namespace kor::app {

namespace {
// A single pointer shared by fileChooser() and the overrides; null means the real dialogs.
FileChooser*& current() {
    static FileChooser* instance = nullptr;
    return instance;
}
}  // namespace

QString DialogFileChooser::openFile(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString DialogFileChooser::saveFile(QWidget* parent, const QString& title, const QString& proposed,
                                    const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, proposed, filter);
}

QString DialogFileChooser::folder(QWidget* parent, const QString& title, const QString& proposed) {
    return QFileDialog::getExistingDirectory(parent, title, proposed);
}

QString ScriptedFileChooser::next() {
    // Counted even when the list is exhausted, so tests also see cancelled requests.
    ++asked_;
    return answers_.isEmpty() ? QString() : answers_.takeFirst();
}

QString ScriptedFileChooser::openFile(QWidget*, const QString&, const QString&, const QString&) { return next(); }

// Only saveFile and folder record the proposed path; openFile leaves it unchanged.
QString ScriptedFileChooser::saveFile(QWidget*, const QString&, const QString& proposed, const QString&) {
    lastProposed_ = proposed;
    return next();
}

QString ScriptedFileChooser::folder(QWidget*, const QString&, const QString& proposed) {
    lastProposed_ = proposed;
    return next();
}

FileChooser& fileChooser() {
    static DialogFileChooser dialogs;
    auto* c = current();
    return c ? *c : dialogs;
}

// Only a pointer is stored, so the replacement must outlive the override.
FileChooserOverride::FileChooserOverride(FileChooser& replacement) : previous_(current()) { current() = &replacement; }

FileChooserOverride::~FileChooserOverride() { current() = previous_; }

}  // namespace kor::app
