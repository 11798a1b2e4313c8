/*
 * Reads the default-name lists and the settings-box value lists from the ini file given at
 * construction, rereading it on every call with nothing cached. Each kind's current default name
 * lives in the shared Settings under the kind's key. A kind whose kindKey is empty has no list and
 * cannot store a name.
 */
#include "app/project/default_names.h"

#include <string>

#include "app/project/project_text.h"
#include "app/project/settings_controls.h"
#include "core/item_kinds.h"
#include "text/ini_file.h"

namespace kor::app {

namespace {
// An empty section returns an empty list without opening the file; an unreadable file also gives
// an empty list.
QStringList sectionKeys(const QString& iniPath, std::string_view section) {
    QStringList out;
    if (section.empty()) return out;
    const auto ini = kor::text::IniFile::read(iniPath.toStdString());
    if (!ini) return out;
    for (const auto& k : ini->keys(section)) out << QString::fromStdString(k);
    return out;
}
}  // namespace

DefaultNames::DefaultNames(QString iniPath, kor::core::Settings& settings)
    : iniPath_(std::move(iniPath)), settings_(settings) {}

QStringList DefaultNames::nameList(int32_t kind) const { return sectionKeys(iniPath_, kor::core::kindKey(kind)); }

QString DefaultNames::currentName(int32_t kind) const {
    const std::string_view key = kor::core::kindKey(kind);
    if (!key.empty()) {
        const std::string stored = settings_.text(std::string(key));
        // An empty stored value falls through to the label text, so storing an empty name brings
        // back the catalogue default.
        if (!stored.empty()) return QString::fromStdString(stored);
    }
    const std::string_view label = kor::core::kindLabelKey(kind);
    return label.empty() ? QString() : catalogueText(label);
}

void DefaultNames::setCurrentName(int32_t kind, const QString& name) {
    const std::string_view key = kor::core::kindKey(kind);
    if (!key.empty()) settings_.setValue(std::string(key), name.toStdString());
}

QMap<int, QStringList> DefaultNames::valueLists() const {
    QMap<int, QStringList> lists;
    const auto ini = kor::text::IniFile::read(iniPath_.toStdString());
    // Each control with a section gets an entry, an empty list when the file cannot be read;
    // Number and Comment, which have no section, get none.
    for (const auto& c : kSettingsControls) {
        if (c.section.empty()) continue;
        QStringList values;
        if (ini) {
            for (const auto& k : ini->keys(c.section)) values << QString::fromStdString(k);
        }
        lists.insert(c.tag, values);
    }
    return lists;
}

}  // namespace kor::app
