#pragma once
// Default item names: the name lists of "StructureNames.ini" and the current default name of each
// kind (per-user settings, value name = kind key), with the Structure Names dialog as a data
// model that the window drives. New items are named after the current default name.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/item_kinds.h"
#include "core/settings.h"

namespace kor::core {

inline constexpr std::string_view kStructNamesTitleKey = "frmStructNames_30";

// The dialog's boxes: OBJECT above two tabs; the PV boxes exist but are hidden; no AN tab.
inline constexpr std::array<int32_t, 10> kInstallationTabKinds{
    kind::Block,        kind::Fuse, kind::Rcd,           kind::LightningRod, kind::Electrode,
    kind::ConnectionEl, kind::Mpe,  kind::ConnectionMpe, kind::Earthing,     kind::Connection};
inline constexpr std::array<int32_t, 3> kGeneralTabKinds{kind::Floor, kind::Room, kind::Table};
inline constexpr std::array<int32_t, 3> kHiddenBoxKinds{kind::Inverter, kind::Panel, kind::String};
inline constexpr int kNameBoxMaxLength = 13;

// Upper-case catalogue text of the kind's label key ("**" when the key is missing).
std::string upperDefaultName(int32_t kind);
// The label of a kind's box: upper-case default name + " :" ("OBJEKT :").
std::string boxLabel(int32_t kind);

class StructureNames {
public:
    StructureNames(std::filesystem::path iniPath, Settings& settings);

    // Run once when the dialog is created: every kind's section gains its upper-case default name
    // (as only entry of an empty section, or first when missing); every kind without a stored
    // current default name gets the catalogue text of its label key; then the lists and texts
    // are loaded. Returns false when the ini file needed a change and could not be written.
    bool create();
    // Each showing of the dialog: lists from the ini file, texts from the settings.
    void show();

    // ---- the dialog -----------------------------------------------------------------------
    // The list and the text of a kind's box (empty for a kind without a box).
    const std::vector<std::string>& list(int32_t kind) const;
    const std::string& text(int32_t kind) const;

    void enterBox(int32_t kind);
    // The user typed into a box.
    void editBox(int32_t kind, std::string text);
    bool addNameEnabled() const { return addNameEnabled_; }
    // Inserts the text of the box entered last as its list's first entry.
    void addName();
    // Every box text := its upper-case default name.
    void defaultNames();
    // Writes every kind's list into its section (other sections are kept) and every box text as
    // the kind's current default name. Returns false when the ini file could not be written; the
    // settings are stored all the same.
    bool ok();
    // Drops the edits.
    void cancel();

    // ---- outside the dialog -----------------------------------------------------------------
    // The current default name of a kind; nullopt for a kind without a box.
    std::optional<std::string> currentDefaultName(int32_t kind) const;
    // The default-name list that the settings panel's name box offers for a kind.
    const std::vector<std::string>& nameList(int32_t kind) const;
    // An item was renamed: when the name is an entry of the kind's list, it becomes the kind's
    // current default name (stored at once). Returns true when it did.
    bool adoptName(int32_t kind, std::string_view name);

private:
    struct Box {
        std::vector<std::string> list;
        std::string text;
    };
    using Boxes = std::array<Box, kNamedKinds.size()>;

    static std::optional<size_t> boxIndex(int32_t kind);
    void load(Boxes& boxes) const;
    bool isListed(const Box& box, std::string_view name) const;

    std::filesystem::path iniPath_;
    Settings& settings_;
    Boxes committed_;  // what the ini file and the settings hold
    Boxes edited_;     // what the dialog shows
    std::optional<size_t> lastEntered_;
    bool addNameEnabled_ = false;
};

}  // namespace kor::core
