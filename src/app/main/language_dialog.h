#pragma once
// The Language dialog: the languages of the main ini file as radio items.

#include <QDialog>
#include <vector>

#include "app/main/languages.h"

class QButtonGroup;
class QGroupBox;
class QVBoxLayout;

namespace kor::app {

class TfrmLanguage final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLanguage(QWidget* parent = nullptr);

    // Fills the radio group and selects an item (out of range: none).
    void setLanguages(const LanguageList& list, int selected);
    int chosenIndex() const;
    // Section name of the chosen language; empty when nothing is chosen.
    std::string chosenLanguage() const;
    int languageCount() const { return static_cast<int>(languages_.size()); }

private:
    QGroupBox* rgLang_ = nullptr;
    QVBoxLayout* radios_ = nullptr;
    QButtonGroup* group_ = nullptr;
    std::vector<LanguageEntry> languages_;
};

}  // namespace kor::app
