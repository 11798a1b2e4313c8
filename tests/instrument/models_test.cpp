/*
 * Checks the model table and ModelSelection against in-memory settings. Selecting a key stores
 * that model's stored text under "InstrModel", sets the model group and fires the refresh
 * callback. Restore maps the stored text back to a key. SelectedModelKey answers for a checked
 * model without touching the port.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/settings.h"
#include "instrument/models.h"
#include "link_fixture.h"

namespace kor::instrument::testing {
namespace {

// Restore maps a stored text back to a key, so stored texts must be unique. The binary group may
// use dialect E or C and must take the older download path. Every other group except Auto Find
// uses dialect A.
TEST(ModelTable, KeysAndStoredTextsAreUniqueAndDialectsFitGroups) {
    std::set<std::string_view> keys;
    std::set<std::string_view> stored;
    for (const ModelInfo& model : kModels) {
        EXPECT_TRUE(keys.insert(model.key).second) << model.key;
        EXPECT_TRUE(stored.insert(model.stored).second) << model.stored;
        if (model.group == kGroupBinary) {
            EXPECT_TRUE(model.dialect == Dialect::E || model.dialect == Dialect::C) << model.key;
            EXPECT_EQ(model.download, DownloadPath::OlderInstrument) << model.key;
        } else if (model.group != kGroupAutoFind) {
            EXPECT_EQ(model.dialect, Dialect::A) << model.key;
        }
    }
    EXPECT_EQ(std::size(kModels), 38U);  // 37 models and "Auto Find"
}

TEST(ModelSelection, SelectStoresTheStoredTextAndSetsTheGroup) {
    core::MemorySettings settings;
    int refreshes = 0;
    // Each successful SelectModel calls the callback once: the six cases below give six refreshes,
    // and the unknown key adds none.
    ModelSelection selection(settings, [&] { ++refreshes; });
    // A fresh selection over empty settings starts on Auto Find.
    EXPECT_EQ(selection.checkedKey(), "AutoFind");

    const struct {
        std::string_view key;
        std::string stored;
        int group;
    } cases[] = {{"QT213", "QT213", 3}, {"QT231B", "QT231/231B", 1}, {"QT229", "QT-229", 1},
                 {"QT204", "QT204", 2}, {"QT237", "QT237", 3},       {"AutoFind", "AutoFind", 0}};
    // A stored text can differ from its key (a slash or dash form), so the settings value is
    // checked apart from checkedKey.
    for (const auto& c : cases) {
        selection.SelectModel(c.key);
        EXPECT_EQ(selection.checkedKey(), c.key);
        EXPECT_EQ(settings.text("InstrModel"), c.stored);
        EXPECT_EQ(selection.ModelGroup(), c.group) << c.key;
    }
    EXPECT_EQ(refreshes, 6);

    selection.SelectModel("QT999");  // unknown keys change nothing
    EXPECT_EQ(selection.checkedKey(), "AutoFind");
    EXPECT_EQ(refreshes, 6);
}

TEST(ModelSelection, RestoreReadsTheStoredTextBack) {
    core::MemorySettings settings;
    // No callback is passed, so the refresh callback is optional.
    ModelSelection selection(settings);
    settings.setValue("InstrModel", "QT231/231B");
    selection.Restore();
    EXPECT_EQ(selection.checkedKey(), "QT231B");
    EXPECT_EQ(selection.ModelGroup(), 1);

    // An unrecognised stored text resets the checked key to Auto Find but leaves the group from
    // the previous Restore, 1 here.
    settings.setValue("InstrModel", "no such model");
    selection.Restore();
    EXPECT_EQ(selection.checkedKey(), "AutoFind");
    EXPECT_EQ(selection.ModelGroup(), 1);  // the group stays
}

// With a specific model checked, the key comes from the selection alone: the fixture's port sees
// no open and no write.
TEST_F(LinkTest, SelectedModelKeyOfACheckedModelNeedsNoInstrument) {
    core::MemorySettings settings;
    ModelSelection selection(settings);
    selection.SelectModel("QT213");
    EXPECT_EQ(SelectedModelKey(link, selection), "QT213");
    EXPECT_TRUE(port.writes.empty());
    EXPECT_EQ(port.opens, 0);
}

}  // namespace
}  // namespace kor::instrument::testing
