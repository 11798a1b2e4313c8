#pragma once
// The open and save dialogs, behind an interface so that tests answer them from a script.

#include <QString>
#include <QStringList>

class QWidget;

namespace kor::app {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file, or an empty string when the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& proposed,
                             const QString& filter) = 0;
    // The chosen folder, or an empty string when the user cancelled.
    virtual QString folder(QWidget* parent, const QString& title, const QString& proposed) = 0;
};

class DialogFileChooser final : public FileChooser {
public:
    QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& proposed, const QString& filter) override;
    QString folder(QWidget* parent, const QString& title, const QString& proposed) override;
};

// Answers from a list; an empty entry, or an exhausted list, is a cancelled dialog.
class ScriptedFileChooser final : public FileChooser {
public:
    void answer(const QString& path) { answers_.append(path); }
    QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& proposed, const QString& filter) override;
    QString folder(QWidget* parent, const QString& title, const QString& proposed) override;
    int asked() const { return asked_; }
    QString lastProposed() const { return lastProposed_; }

private:
    QString next();
    QStringList answers_;
    int asked_ = 0;
    QString lastProposed_;
};

FileChooser& fileChooser();

class FileChooserOverride {
public:
    explicit FileChooserOverride(FileChooser& replacement);
    ~FileChooserOverride();
    FileChooserOverride(const FileChooserOverride&) = delete;
    FileChooserOverride& operator=(const FileChooserOverride&) = delete;

private:
    FileChooser* previous_;
};

}  // namespace kor::app
