#pragma once
// Catalogue texts as QStrings for the project window and its dialogs.

#include <QString>
#include <string_view>

#include "text/catalogue.h"

namespace kor::app {

inline QString catalogueText(std::string_view key) { return QString::fromStdString(kor::text::Text(key)); }

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString toQt(const std::string& s) { return QString::fromStdString(s); }

}  // namespace kor::app
