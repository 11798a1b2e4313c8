#pragma once
// Per-user settings (the registry key of the product on Windows): typed values by name.
// The program stores them with QSettings, kor-cli in an ini file, the tests in memory.

#include <map>
#include <optional>
#include <string>

namespace kor::core {

class Settings {
public:
    virtual ~Settings() = default;
    virtual std::optional<std::string> value(const std::string& key) const = 0;
    virtual void setValue(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;

    std::string text(const std::string& key, const std::string& fallback = {}) const;
    int integer(const std::string& key, int fallback) const;
    bool boolean(const std::string& key, bool fallback) const;
    void setInteger(const std::string& key, int value);
    void setBoolean(const std::string& key, bool value);
};

class MemorySettings final : public Settings {
public:
    std::optional<std::string> value(const std::string& key) const override;
    void setValue(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;

private:
    std::map<std::string, std::string> values_;
};

}  // namespace kor::core
