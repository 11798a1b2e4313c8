// The seal of a completed inspection: SHA-256 against the published test vectors, the canonical
// form it is taken over, the seal lines in project files, and which changes break it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/project_reader.h"
#include "core/project_writer.h"
#include "core/protocol_lines.h"
#include "core/protocol_seal.h"
#include "core/seal_lines.h"
#include "core/settings_lines.h"
#include "core/sha256.h"

namespace kor::core {
namespace {

TEST(Sha256, PublishedTestVectors) {
    struct Vector {
        std::string message;
        const char* digest;
    };
    // FIPS 180-4 examples (one block, two blocks) and the million "a" of its test set.
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.message.size());
        EXPECT_EQ(sha256Hex(v.message), v.digest);
        // Fed in uneven pieces, as the seal feeds it item by item.
        Sha256 pieces;
        for (size_t at = 0; at < v.message.size(); at += 997) pieces.update(std::string_view(v.message).substr(at, 997));
        EXPECT_EQ(pieces.hexDigest(), v.digest);
    }
}

StructNode* add(StructNode& parent, int32_t type, const std::string& name) {
    TStructItemData d;
    d.Type = type;
    d.Name = name;
    return parent.addChild(std::move(d));
}

StructNode* addMeasurement(StructNode& parent, const std::string& record) {
    StructNode* m = add(parent, kind::Measurement, "Messung");
    m->data().ResText = {"X#PNN;Messung;", "X#PD14.12.26  10:15"};
    m->data().FP_String = {record};
    return m;
}

StructNode* named(Project& project, const std::string& name) {
    for (StructNode* n : project.tree.itemsInTreeOrder()) {
        if (n->data().Name == name) return n;
    }
    ADD_FAILURE() << "no item " << name;
    return &project.tree.top();
}

// A house with a board of two circuits and their measurements, typed protocol values with
// umlauts and a line break; a second object beside it.
void buildHouse(Project& project) {
    StructNode* house = add(project.tree.top(), kind::Object, "Haus Müller");
    auto& sheet1 = house->data().de();
    sheet1.Page1Texts[5] = "Einfamilienhaus";
    sheet1.Page1Texts[16] = "230/400 V\n50 Hz";
    sheet1.Page1Checks[0] = true;
    StructNode* board = add(*house, kind::Block, "UV Keller");
    DeBlockRow row;
    row.Values[0] = "Küche";
    row.Values[6] = "0,81 / 280";
    board->data().de().Page2Rows.push_back(row);
    board->data().de().Page3Devices[2][4] = "3";
    StructNode* kitchen = add(*board, kind::Fuse, "Küche");
    addMeasurement(*kitchen, "F;53;1;0;B;16;0.4;80;0.81;0.28k;");
    StructNode* bath = add(*board, kind::Rcd, "FI Bad");
    addMeasurement(*bath, "F;54;1;0;30m;#S316#S310;x1;50;24.5m;3.2;");
    StructNode* garage = add(project.tree.top(), kind::Object, "Garage");
    add(*garage, kind::Block, "UV Garage");
}

constexpr const char* kCompleted = "2026-12-14 18:30:05";
constexpr const char* kTester = "Erika Prüfer";

// The house completed, saved and read back.
std::string sealedHouseFile() {
    Project project;
    buildHouse(project);
    completeInspection(*named(project, "Haus Müller"), kCompleted, kTester);
    return projectFileBytes(project);
}

void read(const std::string& bytes, Project& project) {
    const ReadResult r = readProjectBytes(bytes, project, {}, "sealed.QTL");
    ASSERT_TRUE(r.ok);
}

TEST(ProtocolSeal, SurvivesASaveAndReadsBackIntact) {
    const std::string bytes = sealedHouseFile();
    Project project;
    read(bytes, project);
    const StructNode& house = *named(project, "Haus Müller");
    ASSERT_NE(sealOf(house), nullptr);
    EXPECT_EQ(sealOf(house)->CompletedAt, kCompleted);
    EXPECT_EQ(sealOf(house)->Tester, kTester);
    EXPECT_EQ(sealOf(house)->Digest.size(), 64U);
    EXPECT_EQ(checkSeal(house), SealState::Intact);
    EXPECT_EQ(checkSeal(*named(project, "Garage")), SealState::None);
    // A sealed file is written back byte for byte as well.
    EXPECT_EQ(projectFileBytes(project), bytes);
    // The three lines stand in the object's block, in Windows-1252 like every other line.
    EXPECT_NE(bytes.find("Seal_Completed: 2026-12-14 18:30:05\r\nSeal_Tester: Erika Pr\xFC" "fer\r\nSeal_SHA256: " +
                         sealOf(house)->Digest + "\r\n----------1\r\n"),
              std::string::npos);
}

// The form is what other programs recompute: a change of the writer that moves a byte of it
// would turn every seal ever made into "changed".
TEST(ProtocolSeal, CanonicalFormIsTheSealedItemsDataLines) {
    Project project;
    StructNode* shed = add(project.tree.top(), kind::Object, "Schuppen");
    StructNode* fuse = add(*shed, kind::Fuse, "F1");
    addMeasurement(*fuse, "F;53;1;0;B;16;0.4;80;0.81;0.28k;");
    fuse->data().mutableSettings().Comment = "Settings are not sealed";
    const std::string form = sealCanonicalForm(*shed, kCompleted, kTester);
    std::string objectDeLines;
    protocol::appendDeLines(objectDeLines, kind::Object, DeProtocolPages{});
    EXPECT_EQ(form,
              "KOR protocol seal 1\r\n"
              "Seal_Completed: 2026-12-14 18:30:05\r\nSeal_Tester: Erika Pr\xFC" "fer\r\n"
              "Item: 0\r\nName: Schuppen\r\nType: 1\r\n" + objectDeLines +
              "Item: 1\r\nName: F1\r\nType: 5\r\n"
              "Item: 2\r\nName: Messung\r\nType: 23\r\nResText: X#PNN;Messung;\r\nResText: X#PD14.12.26  10:15\r\n"
              "FP_String: F;53;1;0;B;16;0.4;80;0.81;0.28k;\r\n");
    EXPECT_EQ(sealDigest(*shed, kCompleted, kTester), sha256Hex(form));
}

TEST(ProtocolSeal, ChangesAfterCompletionBreakItAndOthersDoNot) {
    struct Case {
        const char* what;
        std::function<void(Project&)> change;
        SealState expected;
    };
    const Case cases[] = {
        {"a measured value", [](Project& p) { named(p, "Küche")->child(0)->data().FP_String[0] = "F;53;1;0;B;16;0.4;80;0.18;0.28k;"; },
         SealState::Changed},
        {"a measurement's date line", [](Project& p) { named(p, "FI Bad")->child(0)->data().ResText[1] = "X#PD15.12.26  10:15"; },
         SealState::Changed},
        {"a measurement removed", [](Project& p) { named(p, "FI Bad")->takeChild(0); }, SealState::Changed},
        {"a measurement added", [](Project& p) { addMeasurement(*named(p, "FI Bad"), "F;54;1;0;30m;x1;50;20m;1.0;"); },
         SealState::Changed},
        {"a measurement moved to the other circuit",
         [](Project& p) { named(p, "FI Bad")->insertChild(named(p, "Küche")->takeChild(0)); }, SealState::Changed},
        {"a circuit renamed", [](Project& p) { named(p, "Küche")->data().Name = "Kueche"; }, SealState::Changed},
        {"a typed text on sheet 1", [](Project& p) { named(p, "Haus Müller")->data().DE->Page1Texts[5] = "Zweifamilienhaus"; },
         SealState::Changed},
        {"a check mark", [](Project& p) { named(p, "Haus Müller")->data().DE->Page1Checks[0] = false; }, SealState::Changed},
        {"a circuit row of sheet 2", [](Project& p) { named(p, "UV Keller")->data().DE->Page2Rows[0].Values[6] = "0,18 / 280"; },
         SealState::Changed},
        {"the structure matrix", [](Project& p) { named(p, "UV Keller")->data().DE->Page3Devices[2][4] = "4"; },
         SealState::Changed},
        {"the tester's name", [](Project& p) { named(p, "Haus Müller")->data().DE->Seal.Tester = "Max Muster"; },
         SealState::Changed},
        {"the completion date", [](Project& p) { named(p, "Haus Müller")->data().DE->Seal.CompletedAt = "2026-12-01 08:00:00"; },
         SealState::Changed},
        {"the digest itself", [](Project& p) { named(p, "Haus Müller")->data().DE->Seal.Digest[0] ^= 1; }, SealState::Changed},
        // Nothing of the sealed object:
        {"another object's protocol", [](Project& p) { named(p, "Garage")->data().de().Page1Texts[5] = "Garage"; },
         SealState::Intact},
        {"an object inserted before it (new IDs)",
         [](Project& p) {
             TStructItemData carport;
             carport.Type = kind::Object;
             carport.Name = "Carport";
             p.tree.top().insertChild(std::make_unique<StructNode>(std::move(carport)), 0);
         },
         SealState::Intact},
        {"the protocol numbers", [](Project& p) { named(p, "Küche")->data().ShowIndex.DE = 7; }, SealState::Intact},
        {"a circuit's settings panel", [](Project& p) { named(p, "Küche")->data().mutableSettings().CrossSection = "2,5"; },
         SealState::Intact},
    };
    const std::string sealed = sealedHouseFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project project;
        read(sealed, project);
        c.change(project);
        EXPECT_EQ(checkSeal(*named(project, "Haus Müller")), c.expected);
        // ... and the verdict is the same after a save and a new reading.
        Project saved;
        read(projectFileBytes(project), saved);
        EXPECT_EQ(checkSeal(*named(saved, "Haus Müller")), c.expected);
    }
}

// A reader that does not know the seal keys skips the lines as unknown: no key that any
// reader of this format matches by its first characters begins a seal line, and without them
// the object and everything below it read the same.
TEST(ProtocolSeal, OlderReadersSkipTheLinesAndLoseNothingElse) {
    const std::string sealed = sealedHouseFile();
    std::string withoutSeal;
    std::vector<std::string> sealLines;
    for (size_t at = 0; at < sealed.size();) {
        const size_t end = sealed.find("\r\n", at) + 2;
        const std::string line = sealed.substr(at, end - at);
        if (line.starts_with("Seal_")) {
            sealLines.push_back(line);
        } else {
            withoutSeal += line;
        }
        at = end;
    }
    ASSERT_EQ(sealLines.size(), 3U);

    const char* earlierKeys[] = {"ID", "PID", "BID", "Name", "Type", "ProtVer", "ResText", "FP_String", "GraphString",
                                 "ShowIndex", "Created", "Used", "EditBox", "CheckBox", "ArrProtVals", "DeviceArr",
                                 "1RowProtVal", "O_Edits", "B_Edits", "B_Checks", "S_Edits", "S_Checks", "T_Edits",
                                 "ProArrVals", "Picture", "REBT_", "PV_", "HD384_", "KEHE_", "Setting_"};
    for (const std::string& line : sealLines) {
        for (const char* key : earlierKeys) EXPECT_FALSE(line.starts_with(key)) << line << " read as " << key;
        // This reader's own dispatch for every file version leaves them alone as well.
        for (const int version : {1, 3, 7, 12, 15, 31, 32}) {
            TStructItemData item;
            item.Type = kind::Object;
            protocol::ValueCount count;
            EXPECT_EQ(protocol::readProtocolLine(line.substr(0, line.size() - 2), protocol::versionTraits(version),
                                                 FileEncoding::Windows1252, item, count),
                      protocol::LineResult::NotMine)
                << line;
            EXPECT_EQ(readSettingLine(line.substr(0, line.size() - 2), FileEncoding::Windows1252, item), SettingLine::NotMine);
        }
    }

    Project withLines, withoutLines;
    read(sealed, withLines);
    read(withoutSeal, withoutLines);
    const auto a = withLines.tree.itemsInTreeOrder();
    const auto b = withoutLines.tree.itemsInTreeOrder();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->data().Name);
        std::string linesA, linesB;
        appendItemDataLines(linesA, a[i]->data());
        appendItemDataLines(linesB, b[i]->data());
        EXPECT_EQ(linesA, linesB);
        EXPECT_EQ(a[i]->level(), b[i]->level());
    }
    EXPECT_EQ(checkSeal(*named(withoutLines, "Haus Müller")), SealState::None);
    // Written again by this program, the file without seal is the sealed file minus its seal.
    EXPECT_EQ(projectFileBytes(withoutLines), withoutSeal);
}

}  // namespace
}  // namespace kor::core
