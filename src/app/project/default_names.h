#pragma once
// What the project window needs of "StructureNames.ini" and the stored default names: the
// default-name list of a kind, its current default name, and the value lists of the settings boxes.

#include <QMap>
#include <QString>
#include <QStringList>

#include "core/settings.h"

namespace kor::app {

class DefaultNames {
public:
    DefaultNames(QString iniPath, kor::core::Settings& settings);

    // Keys of the kind's section, in file order (empty for kinds without a list).
    QStringList nameList(int32_t kind) const;
    // The kind's current default name: the stored value, else the catalogue text of its label;
    // empty for a kind with neither.
    QString currentName(int32_t kind) const;
    void setCurrentName(int32_t kind, const QString& name);
    // Value lists of the settings boxes by tag, read from their sections.
    QMap<int, QStringList> valueLists() const;

private:
    QString iniPath_;
    kor::core::Settings& settings_;
};

}  // namespace kor::app
