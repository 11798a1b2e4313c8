#pragma once
// The recently used project files: full paths, oldest first. The list grows while the program
// runs; only its last four entries are shown and stored ("File_1" is the newest).

#include <QString>
#include <QStringList>

#include "core/settings.h"

namespace kor::app {

inline constexpr int kRecentFilesShown = 4;

class RecentFiles {
public:
    // Reads "File_4" .. "File_1" so that the newest ends last.
    void load(const kor::core::Settings& settings);
    // Writes the newest four into "File_1" .. "File_4" and empties the unused slots; an empty
    // list writes nothing.
    void store(kor::core::Settings& settings) const;
    // Appends a path unless it is among the last four entries.
    void add(const QString& path);
    void clear() { paths_.clear(); }

    const QStringList& paths() const { return paths_; }
    // Number of menu entries: min(size, 4).
    int shownCount() const;
    // Path of menu entry k (1 = newest).
    QString entry(int k) const;
    // Caption of menu entry k: "k: " and the shortened path.
    QString caption(int k) const;

    // The tail of a path from the first folder separator (backslash or slash) that makes it
    // longer than 15 characters, behind "..."; the whole path when there is no such point.
    static QString shortened(const QString& path);

private:
    QStringList paths_;
};

}  // namespace kor::app
