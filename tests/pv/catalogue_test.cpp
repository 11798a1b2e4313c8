// The private module database: the checks and defaults of every value, a workbook written by
// another program, the instrument's module records and the editing rules of the two lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/temp_dir.h"
#include "core/settings.h"
#include "pv/module_lists.h"
#include "pv/private_db.h"
#include "pv/pv_paths.h"
#include "pv/pv_module.h"

namespace kor::pv {
namespace {

namespace fs = std::filesystem;

// Gives an 18-cell row that ModuleFromRow accepts, so each test can change one cell and see only
// that cell's effect; cell i holds value i+1, and values 15 to 18 are left empty.
ModuleRow validRow() {
    return {"Mono", "Maker", "T", "250", "37.5", "8.9", "30.2", "8.28", "45", "4.5", "-0.12", "-0.43", "0.5",
            "60", "", "", "", ""};
}

// A decimal comma and surrounding spaces are read. Empty text, letters, nan and inf reject the
// whole row, as does text just past a bound: 2000.01 fails value 4 while 2000.004 passes, and
// 0.004 fails value 6 where 0.01 passes.
TEST(ModuleRow, RejectingChecksOfValues4To8) {
    struct Case {
        size_t value;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {4, "2000.004", true}, {4, "2000.01", false}, {4, "1", true},     {4, "0.99", false}, {4, "", false},
        {4, "abc", false},     {5, "999", true},      {5, "999.01", false}, {6, "0.01", true}, {6, "0.004", false},
        {6, "15,00", true},    {7, "0", false},       {8, "15.004", true}, {8, "nan", false}, {8, "inf", false},
        {8, " 8,28 ", true},
    };
    for (const Case& c : cases) {
        ModuleRow row = validRow();
        // Values are numbered from 1 and cells from 0, hence the minus one.
        row[c.value - 1] = c.text;
        EXPECT_EQ(ModuleFromRow(row).has_value(), c.accepted) << "value " << c.value << " = '" << c.text << "'";
    }
    ModuleRow edge = validRow();
    edge[3] = "2000.004";
    // Value 4 is stored with two decimals, so the accepted 2000.004 reads back as 2000.00.
    EXPECT_EQ(ModuleFromRow(edge)->value(4), "2000.00");
}

// Unlike values 4 to 8, an empty, unreadable or out-of-range text in values 9 to 13 never rejects
// the row but is replaced by a default. An accepted text is stored as written, with a comma turned
// into a point: "-5" stays "-5", and "46,5" becomes "46.5". Value 12 takes 0.999 but not 1.
TEST(ModuleRow, DefaultsOfValues9To13) {
    struct Case {
        size_t value;
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {9, "", "42.0"},      {9, "100", "42.0"},    {9, "46,5", "46.5"},   {10, "500", "4.14"},
        {10, "", "4.14"},     {10, "-5", "-5"},      {11, "0", "-0.1057"},  {11, "-0,2", "-0.2"},
        {12, "1", "-0.440"},  {12, "x", "-0.440"},   {12, "0.999", "0.999"}, {13, "10", "0.50"},
        {13, "0.004", "0.50"}, {13, "9.99", "9.99"},
    };
    for (const Case& c : cases) {
        ModuleRow row = validRow();
        row[c.value - 1] = c.text;
        const auto module = ModuleFromRow(row);
        ASSERT_TRUE(module) << c.value;
        EXPECT_EQ(module->value(c.value), c.stored) << "value " << c.value << " = '" << c.text << "'";
    }
    // The default of value 10 follows value 8: 8.28 in the valid row gives 4.14, and 8.5 here
    // gives 4.25, half of it each time.
    ModuleRow row = validRow();
    row[9] = "500";
    row[7] = "8.5";
    EXPECT_EQ(ModuleFromRow(row)->value(10), "4.25");
}

// The transfer text is built from the cells as written, not from the stored values. 250 stays
// without decimals, and the emptied value 9 is left out although value(9) would hold its default
// 42.0. Each kept cell, the last included, ends with a semicolon, and the empty values 15 to 18
// add nothing.
TEST(ModuleRow, TransferTextJoinsTheNonEmptyCells) {
    ModuleRow row = validRow();
    row[8] = "";
    EXPECT_EQ(ModuleFromRow(row)->Transfer, "Mono;Maker;T;250;37.5;8.9;30.2;8.28;4.5;-0.12;-0.43;0.5;60;");
}

TEST(PrivateDb, ReadsAWorkbookWrittenByAnotherProgram) {
    // ReadPrivateDb returns the modules in sheet order together with the spreadsheet numbers of
    // the rows it refused; detail is printed when the status is not Read.
    const CatalogueRead read = ReadPrivateDb(fs::path(KOR_TEST_DATA_DIR) / "pv" / "privat_db.xls");
    ASSERT_EQ(read.status, CatalogueStatus::Read) << read.detail;
    // "Pmax over" and "No Uoc", as the spreadsheet numbers their rows; the empty row is no module.
    EXPECT_EQ(read.rejectedRows, (std::vector<size_t>{4, 9}));
    std::vector<std::string> names;
    for (const TPV_Modul& m : read.modules) names.push_back(m.name());
    const std::vector<std::string> expected = {"Mono 250",    "Pmax edge", "No NOCT",
                                               "Alpha 500",   "Comma texts", "Beta zero",
                                               "Mono 300 \xc3\xa4"};
    EXPECT_EQ(names, expected);
    // In the first module, value 4 is reformatted to two decimals while value 9 keeps its text,
    // and value 18 and the transfer text carry the extra cells 15 to 18 as written.
    const TPV_Modul& reference = read.modules[0];
    EXPECT_EQ(reference.value(4), "250.00");
    EXPECT_EQ(reference.value(8), "8.28");
    EXPECT_EQ(reference.value(9), "45");
    EXPECT_EQ(reference.value(18), "reference");
    EXPECT_EQ(reference.Transfer, "Mono 250;Sunmaker;M250;250;37.5;8.9;30.2;8.28;45;4.5;-0.12;-0.43;0.5;60;3;992;1650;reference;");
    // Each following check picks one rule of ModuleFromRow as it applies to a workbook row, such
    // as the value-4 bound reached by Pmax edge and the defaults given to Beta zero.
    EXPECT_EQ(read.modules[1].value(4), "2000.00");
    EXPECT_EQ(read.modules[2].value(9), "42.0");
    EXPECT_EQ(read.modules[3].value(10), "4.25");
    EXPECT_EQ(read.modules[4].value(4), "250.50");
    EXPECT_EQ(read.modules[4].value(11), "-0.12");
    EXPECT_EQ(read.modules[5].value(11), "-0.14");
    EXPECT_EQ(read.modules[5].value(12), "-0.440");
    EXPECT_EQ(read.modules[5].value(13), "0.50");
    // The two refused rows yield a single out-of-range message, not one per row.
    EXPECT_EQ(CatalogueMessages(read), std::vector<std::string>{"msgPvDbOutOfRange_50"});
}

TEST(PrivateDb, MissingAndDamagedWorkbooks) {
    testing::TempDir dir;
    // A missing file has a status and a message of its own, apart from the unreadable ones.
    const CatalogueRead missing = ReadPrivateDb(dir / "Privat DB.xls");
    EXPECT_EQ(missing.status, CatalogueStatus::Missing);
    EXPECT_EQ(CatalogueMessages(missing), std::vector<std::string>{"msgPvDbMissing_50"});
    // Plain text under the workbook's name is Unreadable and yields no modules at all.
    const CatalogueRead damaged = ReadPrivateDb(dir.write("Privat DB.xls", "not a workbook"));
    EXPECT_EQ(damaged.status, CatalogueStatus::Unreadable);
    EXPECT_TRUE(damaged.modules.empty());
    // A directory entry whose name claims 65 534 bytes (a library that trusted it would read that
    // far past its 64-byte name): the workbook is refused with that reason.
    const CatalogueRead crafted = ReadPrivateDb(fs::path(KOR_TEST_DATA_DIR) / "pv" / "damaged_directory.xls");
    EXPECT_EQ(crafted.status, CatalogueStatus::Unreadable);
    // The specific reason stays in detail, while CatalogueMessages reports only the general
    // unreadable message.
    EXPECT_EQ(crafted.detail, "msgPvDbDamagedEntry_50");
    EXPECT_EQ(CatalogueMessages(crafted), std::vector<std::string>{"msgPvDbUnreadable_50"});
}

// With nothing set, the workbook is Privat DB.xls in a PV folder under the given base directory. A
// folder setting replaces that folder, and a private-database setting names the file outright and
// wins over the folder.
TEST(PrivateDb, PathSettingWithADefaultInTheUsersFolder) {
    core::MemorySettings settings;
    EXPECT_EQ(PrivateDbPath(settings, "/home/u/.local/share/kor"), fs::path("/home/u/.local/share/kor/PV/Privat DB.xls"));
    settings.setValue(kPvFolderSetting, "/data/pv");
    EXPECT_EQ(PrivateDbPath(settings, "/home/u"), fs::path("/data/pv/Privat DB.xls"));
    // PvFolder returns the folder setting itself, with no PV folder added.
    EXPECT_EQ(PvFolder(settings, "/home/u"), fs::path("/data/pv"));
    settings.setValue(kPrivateDbSetting, "/data/modules.xls");
    EXPECT_EQ(PrivateDbPath(settings, "/home/u"), fs::path("/data/modules.xls"));
}

TEST(InstrumentRecord, FieldsGoToTheirValues) {
    // After M, the record's fields run: name, value 4, a 12, value 9, then values 5, 6, 8 and 7,
    // then value 10, then values 11 to 13.
    const auto module = ModuleFromInstrumentRecord("M;Mono;250.00;12;45;37.50;8.90;8.28;30.20;0.004500;-0.12;-0.43;0.50;!");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->name(), "Mono");
    EXPECT_EQ(module->value(4), "250.00");
    EXPECT_EQ(module->value(9), "45");
    EXPECT_EQ(module->value(5), "37.50");
    EXPECT_EQ(module->value(8), "8.28");
    EXPECT_EQ(module->value(7), "30.20");
    EXPECT_EQ(module->value(10), "0.00450");
    EXPECT_EQ(module->value(13), "0.50");
    EXPECT_FALSE(module->Transfer.empty());
    // An empty name becomes UNKNOWN. A first field other than exactly M, or text that is no M
    // record at all such as SER0, gives no module.
    EXPECT_EQ(ModuleFromInstrumentRecord("M;;1;;!")->name(), "UNKNOWN");
    EXPECT_FALSE(ModuleFromInstrumentRecord("MX;Mono;250;!"));
    EXPECT_FALSE(ModuleFromInstrumentRecord("SER0"));
}

TEST(ModuleLists, CopyStopsAtTwentyModules) {
    ModuleLists lists;
    // Six private modules named P0 to P5 through their first value, which name() returns.
    std::vector<TPV_Modul> privateModules(6);
    for (size_t i = 0; i < privateModules.size(); ++i) privateModules[i].Values[0] = "P" + std::to_string(i);
    lists.reset(privateModules);
    lists.instrument.resize(18);
    // Of the five selected, only two fit before the instrument list reaches 20. They are copied in
    // selection order, so P0 lands at 18 and P1 at 19, and the return value counts the copies.
    EXPECT_EQ(lists.copyToInstrument({0, 1, 2, 3, 4}), 2);
    EXPECT_EQ(lists.instrument.size(), 20U);
    EXPECT_EQ(lists.instrument[19].name(), "P1");
    // The selection follows the last copied row.
    EXPECT_EQ(lists.instrumentRow, 19);
    EXPECT_FALSE(lists.canCopy());
    // After a reset with no private modules, nothing can be copied either.
    lists.reset({});
    EXPECT_FALSE(lists.canCopy());
}

TEST(ModuleLists, MoveAndDeleteFollowTheSelection) {
    ModuleLists lists;
    std::vector<TPV_Modul> modules(3);
    // Modules named A, B and C.
    for (size_t i = 0; i < modules.size(); ++i) modules[i].Values[0] = std::string(1, static_cast<char>('A' + i));
    lists.reset(modules);
    // With an empty instrument list there is nothing to remove or move.
    EXPECT_FALSE(lists.canRemove());
    EXPECT_FALSE(lists.canMoveUp());
    lists.copyToInstrument({0, 1, 2});
    // The copy leaves the last row, row 2, selected, so it cannot move down.
    EXPECT_FALSE(lists.canMoveDown());
    // moveUp swaps rows 2 and 1, giving A, C, B, and the selection goes with the moved module.
    lists.moveUp();
    EXPECT_EQ(lists.instrument[1].name(), "C");
    EXPECT_EQ(lists.instrumentRow, 1);
    lists.instrumentRow = 0;
    EXPECT_FALSE(lists.canMoveUp());
    // moveDown swaps rows 0 and 1, giving C, A, B, and the selection again follows the moved
    // module, now to row 1.
    lists.moveDown();
    EXPECT_EQ(lists.instrument[0].name(), "C");
    EXPECT_EQ(lists.instrumentRow, 1);
    lists.instrumentRow = 2;
    lists.remove();  // the last row: the selection moves up
    EXPECT_EQ(lists.instrumentRow, 1);
    lists.instrumentRow = 0;
    lists.remove();  // the selection stays on the same row
    EXPECT_EQ(lists.instrumentRow, 0);
    EXPECT_EQ(lists.instrument.size(), 1U);
    // Removing the only module leaves the list empty and the selection at -1.
    lists.remove();
    EXPECT_EQ(lists.instrumentRow, -1);
    EXPECT_FALSE(lists.canRemove());
}

}  // namespace
}  // namespace kor::pv
