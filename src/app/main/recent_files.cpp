/*
 * Holds the recent project paths oldest first, so the newest is last. The four settings slots map
 * onto the list from its end: "File_1" is the last entry and "File_4" the fourth from last. Only
 * the last four are shown or stored, although the list may grow longer while the program runs.
 */
#include "app/main/recent_files.h"

#include <array>

namespace kor::app {

namespace {
constexpr std::array<const char*, kRecentFilesShown> kSlots = {"File_1", "File_2", "File_3", "File_4"};
constexpr int kShortTail = 15;
}  // namespace

void RecentFiles::load(const kor::core::Settings& settings) {
    // Reads "File_4" first, so after loading the list is File_4, File_3, File_2, File_1 with the
    // newest last; empty slots are skipped.
    for (int k = kRecentFilesShown; k >= 1; --k) {
        const std::string path = settings.text(kSlots[static_cast<size_t>(k - 1)]);
        if (!path.empty()) paths_.append(QString::fromStdString(path));
    }
}

void RecentFiles::store(kor::core::Settings& settings) const {
    const int n = static_cast<int>(paths_.size());
    // An empty list leaves the stored slots as they were.
    if (n == 0) return;
    for (int k = 1; k <= kRecentFilesShown; ++k) {
        // Slot k takes paths_[n-k]. With n = 6, "File_1" gets index 5 and "File_4" gets index 2.
        // With n = 2, slots 3 and 4 are written empty.
        const std::string value = k <= n ? paths_.at(n - k).toStdString() : std::string();
        settings.setValue(kSlots[static_cast<size_t>(k - 1)], value);
    }
}

void RecentFiles::add(const QString& path) {
    const int n = static_cast<int>(paths_.size());
    // Only the last four are compared, so an older path is appended again and becomes the newest.
    for (int i = std::max(0, n - kRecentFilesShown); i < n; ++i) {
        if (paths_.at(i) == path) return;
    }
    paths_.append(path);
}

int RecentFiles::shownCount() const { return std::min(static_cast<int>(paths_.size()), kRecentFilesShown); }

QString RecentFiles::entry(int k) const {
    const int n = static_cast<int>(paths_.size());
    if (k < 1 || k > shownCount()) return {};
    return paths_.at(n - k);
}

QString RecentFiles::caption(int k) const { return QString::number(k) + QStringLiteral(": ") + shortened(entry(k)); }

QString RecentFiles::shortened(const QString& path) {
    // Scans from the end so the shortest tail longer than 15 characters wins.
    // "C:\data\projects\bridge.kor": "\bridge.kor" has 11 characters, but "\projects\bridge.kor"
    // has 20, giving "...\projects\bridge.kor".
    for (qsizetype start = path.size() - 1; start >= 0; --start) {
        const QChar c = path.at(start);
        const qsizetype tailLength = path.size() - start;
        if ((c == QLatin1Char('\\') || c == QLatin1Char('/')) && tailLength > kShortTail) {
            return QStringLiteral("...") + path.mid(start);
        }
    }
    return path;
}

}  // namespace kor::app
