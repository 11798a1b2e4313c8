/*
 * Backs core::Settings with QSettings in ini format. Every key passes through keyOf, values are
 * kept as strings, and the destructor syncs so that pending changes reach disk.
 */
#include "platform/qt_settings.h"

namespace kor::platform {

namespace {
// QSettings reads '/' and '\' inside a key as group separators; the product's value names
// never contain them, but a stray one must not create a sub-key.
QString keyOf(const std::string& key) {
    // Both separators become '_', so a/b and a\b both read and write the key a_b.
    QString k = QString::fromStdString(key);
    k.replace(QLatin1Char('/'), QLatin1Char('_'));
    k.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return k;
}
}  // namespace

QtSettings::QtSettings()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QString::fromLatin1(kProductName))) {}

QtSettings::QtSettings(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QtSettings::~QtSettings() { settings_->sync(); }

std::optional<std::string> QtSettings::value(const std::string& key) const {
    const QString k = keyOf(key);
    // The contains check tells an absent key (nullopt) from one stored as empty.
    if (!settings_->contains(k)) return std::nullopt;
    return settings_->value(k).toString().toStdString();
}

void QtSettings::setValue(const std::string& key, const std::string& value) {
    settings_->setValue(keyOf(key), QString::fromStdString(value));
}

void QtSettings::remove(const std::string& key) { settings_->remove(keyOf(key)); }

// The store is usable only when its status is clean and it is writable.
bool QtSettings::isUsable() const { return settings_->status() == QSettings::NoError && settings_->isWritable(); }

bool QtSettings::isEmpty() const { return settings_->allKeys().isEmpty(); }

void QtSettings::sync() { settings_->sync(); }

QString QtSettings::fileName() const { return settings_->fileName(); }

}  // namespace kor::platform
