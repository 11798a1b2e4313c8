#pragma once
// Watches over the file of one project window: the lock file that tells other programs (and
// other users on a shared folder) that the project is open here, and the stamp of the file as it
// was read or last written here, so that a save does not silently replace what someone else wrote
// in the meantime.

#include <QString>
#include <optional>

#include "core/file_stamp.h"

namespace kor::app {

// How a project is opened after its lock was looked at.
enum class OpenMode { Edit, ReadOnly };

class ProjectFileGuard {
public:
    ProjectFileGuard() = default;
    ProjectFileGuard(const ProjectFileGuard&) = delete;
    ProjectFileGuard& operator=(const ProjectFileGuard&) = delete;
    ~ProjectFileGuard() { release(); }

    // Before opening path: when another program holds it, says who, where and since when, and
    // asks whether to open it read-only or anyway. nullopt: the user chose not to open it.
    static std::optional<OpenMode> askBeforeOpening(const QString& path);

    // The project was read from path: marks it as open here (unless read-only or another holds
    // it) and remembers the file's stamp.
    void opened(const QString& path, OpenMode mode);
    // Before writing to path: when it is the file that was read and someone has written it since,
    // asks whether to overwrite. False: do not write.
    bool mayWrite(const QString& path) const;
    // The project was written to path: the stamp, the mark and the read-only state follow it.
    void written(const QString& path);
    // Removes the mark (the window closes).
    void release();

    bool readOnly() const { return mode_ == OpenMode::ReadOnly; }

private:
    QString path_;     // the project's file
    bool locked_ = false;  // the mark beside it is ours
    OpenMode mode_ = OpenMode::Edit;
    kor::core::FileStamp stamp_;
};

}  // namespace kor::app
