#pragma once
// The per-user settings of the product kept by QSettings: an ini file named after the
// product in the user's configuration folder (the registry key on Windows), or a named ini file.

#include <QSettings>
#include <QString>
#include <memory>

#include "core/settings.h"

namespace kor::platform {

inline constexpr char kProductName[] = "KOR - Software";

class QtSettings final : public kor::core::Settings {
public:
    // The product's per-user settings.
    QtSettings();
    // Settings kept in the given ini file (kor-cli, tests).
    explicit QtSettings(const QString& iniFile);
    ~QtSettings() override;
    QtSettings(const QtSettings&) = delete;
    QtSettings& operator=(const QtSettings&) = delete;

    std::optional<std::string> value(const std::string& key) const override;
    void setValue(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;

    // False when the settings store cannot be read or written (the key cannot be opened).
    bool isUsable() const;
    bool isEmpty() const;
    // Writes pending changes to disk.
    void sync();
    QString fileName() const;

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace kor::platform
