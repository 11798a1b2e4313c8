/*
 * Tests the dialog that keeps a default name for each item kind. StructureNames reads
 * StructureNames.ini, whose sections hold one name list per kind plus value lists, and keeps the
 * current name of each kind in a settings store. create() puts each missing default at the front
 * of its section. enterBox and editBox decide whether Add Name is offered, and edits stay staged
 * until ok() writes them or cancel() drops them. Further tests check the shipped German data and
 * ItemTemplate, which prepares a new record from a default name and the state of the settings
 * panel.
 */
#include "core/structure_names.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/temp_dir.h"
#include "core/item_names.h"
#include "core/item_rules.h"
#include "core/item_template.h"
#include "core/structure_names_file.h"
#include "text/catalogue.h"
#include "text/encoding.h"
#include "text/ini_file.h"

namespace kor::core {
namespace {

using Names = std::vector<std::string>;

// Installs a catalogue built from these lines under a [Language] header; its label texts supply
// each kind's default name, so it must be reset afterwards, as TearDown does.
void useCatalogue(std::string_view entries) {
    auto c = std::make_shared<text::Catalogue>();
    c->loadFromText("[Language]\n" + std::string(entries));
    text::setCurrentCatalogue(std::move(c));
}

// Each test gets a fresh temporary folder, an empty settings store and an ini path inside that
// folder; the file itself is written in SetUp.
class StructureNamesTest : public ::testing::Test {
protected:
    kor::testing::TempDir dir;
    MemorySettings settings;
    std::filesystem::path ini = dir / "StructureNames.ini";

    void SetUp() override {
        // labRCD_15 is missing on purpose: its default name is "**".
        useCatalogue(
            "labObject_15=Objekt\nlabBlock_15=Verteiler\nlabFuse_15=Sicherung\nlabRoom_15=Raum\n"
            "labFloor_15=Etage\nlabPanel_15=Modul\n");
        // OBJECT is present but empty, and BLOCK lacks its default. FUSE already lists it, ROOM
        // lists it only in another case ("raum"), and PHASE is a value list rather than a kind.
        dir.write("StructureNames.ini",
                  "[OBJECT]\r\n"
                  "[BLOCK]\r\nUV=\r\nHV=\r\n"
                  "[FUSE]\r\nSICHERUNG=\r\nLS=\r\n"
                  "[ROOM]\r\nKüche=\r\nraum=\r\n"
                  "[PHASE]\r\nL1=\r\nL2=\r\n");
    }
    // The catalogue is global, so later tests would otherwise still see these texts.
    void TearDown() override { text::setCurrentCatalogue(nullptr); }

    // Reads the section from disk, so assertions see what was written rather than the dialog's
    // staged state.
    Names section(std::string_view name) const { return readValueList(ini, name); }
};

// FUSE is stored as "LS" and BLOCK as empty; OBJECT and RCD have no stored value at all.
TEST_F(StructureNamesTest, CreatingTheDialogAddsTheDefaultNames) {
    settings.setValue("FUSE", "LS");
    settings.setValue("BLOCK", "");
    StructureNames names(ini, settings);
    ASSERT_TRUE(names.create());

    EXPECT_EQ(section("OBJECT"), (Names{"OBJEKT"}));                // empty: the default is the only entry
    EXPECT_EQ(section("BLOCK"), (Names{"VERTEILER", "UV", "HV"}));  // missing: inserted first
    EXPECT_EQ(section("FUSE"), (Names{"SICHERUNG", "LS"}));         // present: unchanged
    EXPECT_EQ(section("ROOM"), (Names{"Küche", "raum"}));           // present in another case
    EXPECT_EQ(section("RCD"), (Names{"**"}));                       // no section, no catalogue text
    EXPECT_EQ(section("PHASE"), (Names{"L1", "L2"}));               // value lists are kept
    // The count covers the sections create() added next to the five written in SetUp.
    EXPECT_EQ(text::IniFile::read(ini)->sections().size(), 18U);

    // Stored current names stay; missing or empty ones become the catalogue text as it is.
    EXPECT_EQ(settings.text("FUSE"), "LS");
    // The stored default keeps the catalogue's case ("Verteiler"), while the ini list holds it
    // upper-cased ("VERTEILER").
    EXPECT_EQ(settings.text("BLOCK"), "Verteiler");
    EXPECT_EQ(settings.text("OBJECT"), "Objekt");
    EXPECT_EQ(settings.text("RCD"), "**");

    EXPECT_EQ(names.list(kind::Block), (Names{"VERTEILER", "UV", "HV"}));
    EXPECT_EQ(names.text(kind::Block), "Verteiler");
    EXPECT_EQ(names.currentDefaultName(kind::Fuse), "LS");
    // AnCircuit has no name box, so there is no current default; Measurement likewise has an empty
    // list.
    EXPECT_EQ(names.currentDefaultName(kind::AnCircuit), std::nullopt);
    EXPECT_TRUE(names.list(kind::Measurement).empty());
    // The box label is the catalogue text upper-cased with " :" appended.
    EXPECT_EQ(boxLabel(kind::Object), "OBJEKT :");
    EXPECT_EQ(boxLabel(kind::Room), "RAUM :");
}

TEST_F(StructureNamesTest, AddNameOnlyForANewNameInAFilledList) {
    StructureNames names(ini, settings);
    names.create();
    // Right after entering a box with nothing typed, Add Name is off.
    names.enterBox(kind::Fuse);
    EXPECT_FALSE(names.addNameEnabled());

    struct Case {
        std::string typed;
        bool enabled;
    };
    // Typed text is trimmed (" FI " counts as "FI") and compared with the list ignoring case, so
    // "ls" and "Sicherung" are refused. Empty or blank text is refused, and so is text with '=', a
    // leading ';' or brackets.
    const Case cases[] = {
        {"F", true},    {"LS", false},        {"ls", false},  // already listed, in any case
        {"", false},    {"   ", false},       {"A=B", false}, {";X", false},
        {"[X]", false}, {"Sicherung", false}, {" FI ", true},
    };
    for (const auto& c : cases) {
        names.editBox(kind::Fuse, c.typed);
        EXPECT_EQ(names.addNameEnabled(), c.enabled) << '"' << c.typed << '"';
    }
    // Adds the last typed text, trimmed, at the front of the list; FI is then listed, so the
    // button turns off.
    names.addName();
    EXPECT_EQ(names.list(kind::Fuse), (Names{"FI", "SICHERUNG", "LS"}));
    EXPECT_FALSE(names.addNameEnabled());
    names.addName();  // disabled: nothing happens
    EXPECT_EQ(names.list(kind::Fuse).size(), 3U);

    // Panel's list holds only MODUL, so a new name enables Add Name; entering another box turns it
    // off again.
    names.editBox(kind::Panel, "MODUL 2");
    EXPECT_TRUE(names.addNameEnabled());
    names.enterBox(kind::Object);
    EXPECT_FALSE(names.addNameEnabled());
}

TEST_F(StructureNamesTest, OkStoresAndCancelDiscards) {
    StructureNames names(ini, settings);
    names.create();
    names.enterBox(kind::Block);
    names.editBox(kind::Block, "NHV");
    names.addName();
    names.editBox(kind::Fuse, "LS");
    // currentDefaultName reads the stored setting, which only ok() changes.
    EXPECT_EQ(names.currentDefaultName(kind::Block), "Verteiler");  // not before OK

    // Cancel drops the added name and the typed box text, returning to what create() set up.
    names.cancel();
    EXPECT_EQ(names.list(kind::Block), (Names{"VERTEILER", "UV", "HV"}));
    EXPECT_EQ(names.text(kind::Fuse), "Sicherung");

    names.editBox(kind::Block, "NHV");
    names.addName();
    names.editBox(kind::Fuse, "LS");
    // OK writes the added name at the front of BLOCK, leaves value-list sections untouched, and
    // stores the typed box texts as the current names.
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(section("BLOCK"), (Names{"NHV", "VERTEILER", "UV", "HV"}));
    EXPECT_EQ(section("PHASE"), (Names{"L1", "L2"}));
    EXPECT_EQ(settings.text("BLOCK"), "NHV");
    EXPECT_EQ(settings.text("FUSE"), "LS");
    EXPECT_EQ(names.currentDefaultName(kind::Block), "NHV");

    // Another showing reads back what was stored.
    StructureNames again(ini, settings);
    // A second dialog over the same file and settings sees the stored list and box text.
    again.show();
    EXPECT_EQ(again.list(kind::Block), (Names{"NHV", "VERTEILER", "UV", "HV"}));
    EXPECT_EQ(again.text(kind::Fuse), "LS");

    // Only the box texts change: each gets its upper-cased default, while the stored current name
    // stays "LS" until an OK.
    names.defaultNames();
    EXPECT_EQ(names.text(kind::Fuse), "SICHERUNG");
    EXPECT_EQ(names.text(kind::Rcd), "**");
    EXPECT_EQ(names.currentDefaultName(kind::Fuse), "LS");
}

// adoptName succeeds only for a name already in that kind's list. It then writes the setting, the
// current default and the box text at once, without ok(). Measurement has no list, so it fails
// there, and a failed adopt leaves the setting alone.
TEST_F(StructureNamesTest, RenamingToAListedNameMakesItTheDefault) {
    StructureNames names(ini, settings);
    names.create();
    EXPECT_TRUE(names.adoptName(kind::Fuse, "LS"));
    EXPECT_EQ(settings.text("FUSE"), "LS");
    EXPECT_EQ(names.currentDefaultName(kind::Fuse), "LS");
    EXPECT_EQ(names.text(kind::Fuse), "LS");
    EXPECT_FALSE(names.adoptName(kind::Fuse, "LS7"));
    EXPECT_FALSE(names.adoptName(kind::Measurement, "LS"));
    EXPECT_EQ(settings.text("FUSE"), "LS");
}

TEST_F(StructureNamesTest, WriteFailureIsReported) {
    // The parent folder does not exist, so the ini can be neither read nor written.
    StructureNames names(dir / "missing-folder" / "StructureNames.ini", settings);
    EXPECT_FALSE(names.create());  // every section needs its default, nothing can be written
    EXPECT_EQ(settings.text("OBJECT"), "Objekt");
    names.editBox(kind::Fuse, "LS");
    // After the failed write the lists stay empty.
    EXPECT_TRUE(names.list(kind::Fuse).empty());
    EXPECT_FALSE(names.addNameEnabled());  // a box whose list is empty offers no Add Name
    EXPECT_FALSE(names.ok());
    EXPECT_EQ(settings.text("FUSE"), "LS");  // the settings are stored all the same
}

// Runs create() on a copy of the shipped file with the German catalogue. The file must come back
// byte-identical, each named kind's list must start with its upper-cased default, and every
// value-list box except tag 103 must have entries.
TEST(StructureNamesShipped, GermanDefaultsAreAlreadyListed) {
    const kor::testing::TempDir dir;
    const std::filesystem::path data = KOR_BUILD_DATA_DIR;
    text::Catalogue german;
    ASSERT_TRUE(german.load(data / "Deutsch.ini"));
    text::setCurrentCatalogue(std::make_shared<text::Catalogue>(german));
    const auto original = text::readFileBytes(data / "StructureNames.ini");
    ASSERT_TRUE(original);
    const auto copy = dir.write("StructureNames.ini", *original);

    MemorySettings settings;
    StructureNames names(copy, settings);
    EXPECT_TRUE(names.create());
    EXPECT_EQ(text::readFileBytes(copy), original);  // nothing needed a change
    for (int32_t k : kNamedKinds) {
        ASSERT_FALSE(names.list(k).empty()) << kindKey(k);
        EXPECT_EQ(names.list(k).front(), upperDefaultName(k)) << kindKey(k);
    }
    EXPECT_EQ(names.currentDefaultName(kind::Fuse), "Sicherung");

    // Value lists are looked up by the tag of the box they feed.
    const SettingsValueLists lists = readSettingsValueLists(copy);
    for (const auto& box : kValueListBoxes) EXPECT_FALSE(lists.forTag(box.tag).empty()) << box.section;
    EXPECT_EQ(lists.forTag(102).front(), "L1");
    EXPECT_EQ(lists.forTag(104)[2], "1,5 mm²");
    EXPECT_TRUE(lists.forTag(103).empty());  // the number spinner has no list
    text::setCurrentCatalogue(nullptr);
}

TEST(ItemTemplate, PreparedFromDefaultNameAndPanel) {
    PanelState panel;
    panel.numberEnabled = true;
    panel.number = 3;
    panel.phase = {true, "L1"};
    panel.crossSection = {true, "1,5 mm²"};
    panel.wiring = {false, "NYM-J"};
    panel.comment = {true, "Küche"};

    ItemTemplate t;
    // Enabled panel boxes are copied into the settings, and a disabled box leaves its field empty;
    // a fuse's measures come out as {0xFF, 0, 0, 0, 0}.
    t.prepare(kind::Fuse, std::string("SICHERUNG"), panel);
    const TStructItemData& fuse = t.record();
    EXPECT_EQ(fuse.Type, kind::Fuse);
    EXPECT_EQ(fuse.Name, "SICHERUNG");
    EXPECT_EQ(fuse.settings().Number, "3");
    EXPECT_EQ(fuse.settings().Phase, "L1");
    EXPECT_EQ(fuse.settings().CrossSection, "1,5 mm²");
    EXPECT_EQ(fuse.settings().Wiring, "");  // disabled box
    EXPECT_EQ(fuse.settings().Comment, "Küche");
    EXPECT_EQ(fuse.Measures, (MeasureSet{0xFF, 0, 0, 0, 0}));

    // An OBJECT takes number and comment only; a kind without a box keeps the previous name.
    t.prepare(kind::Object, std::string("OBJEKT"), panel);
    EXPECT_EQ(t.record().settings().Phase, "");
    EXPECT_EQ(t.record().settings().Comment, "Küche");
    EXPECT_EQ(t.record().settings().Number, "3");
    // Without a name the previous one stays, but the settings object is dropped (Number reads "1"
    // through the accessor) and the measures are cleared.
    t.prepare(kind::AnCircuit, std::nullopt, PanelState{});
    EXPECT_EQ(t.record().Name, "OBJEKT");
    EXPECT_EQ(t.record().settings().Number, "1");
    EXPECT_EQ(t.record().Settings, nullptr);
    EXPECT_EQ(t.record().Measures, MeasureSet{});

    // Nothing of an earlier record survives preparing.
    t.record().ResText = {"X#PD01.02.10"};
    t.record().FP_String = {"F;1"};
    t.record().de().Page2Texts[0] = "UV";
    t.record().Created.DE = true;
    // Preparing resets the whole record, including DE pages, Created flags and texts; an RCD gets
    // measures {0, 0x03, 0, 0, 0}.
    t.prepare(kind::Rcd, std::string("RCD"), PanelState{});
    EXPECT_TRUE(t.record().ResText.empty());
    EXPECT_TRUE(t.record().FP_String.empty());
    EXPECT_EQ(t.record().DE, nullptr);
    EXPECT_FALSE(t.record().Created.DE);
    EXPECT_EQ(t.record().Measures, (MeasureSet{0, 0x03, 0, 0, 0}));
}

// The whole add path: placeNewItem chooses parent and name scope for a fuse selected at the block.
// nextItemName numbers past SICHERUNG1 in that scope, giving SICHERUNG2, and newRecord stamps the
// passed ID onto a copy.
TEST(ItemTemplate, AddingAFuseUnderABlock) {
    StructTree tree;
    TStructItemData record;
    record.Type = kind::Object;
    StructNode* object = tree.top().addChild(record);
    record.Type = kind::Block;
    StructNode* block = object->addChild(record);
    TStructItemData existing;
    existing.Type = kind::Fuse;
    existing.Name = "SICHERUNG1";
    block->addChild(std::move(existing));

    PanelState panel;
    panel.phase = {true, "L2"};
    ItemTemplate t;
    t.prepare(kind::Fuse, std::string("SICHERUNG"), panel);
    const AddPlacement where = placeNewItem(kind::Fuse, tree, block);
    ASSERT_FALSE(addExceedsMaxLevel(*where.parent));
    // Pre-incremented, so the new record gets ID 8.
    int32_t counter = 7;
    StructNode* added = where.parent->addChild(t.newRecord(++counter, nextItemName(t.record().Name, where.nameScope)));
    EXPECT_EQ(added->data().Name, "SICHERUNG2");
    EXPECT_EQ(added->data().ID, 8);
    EXPECT_EQ(added->data().ShowIndex.DE, 0);
    EXPECT_EQ(added->data().settings().Phase, "L2");
    // The top is level 0, the object 1 and the block 2, so the fuse sits at 3.
    EXPECT_EQ(added->level(), 3);
    // The copy is independent of the template.
    t.record().mutableSettings().Phase = "L3";
    EXPECT_EQ(added->data().settings().Phase, "L2");
}

}  // namespace
}  // namespace kor::core
