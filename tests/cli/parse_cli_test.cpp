// kor-cli parse: one function record taken apart, as JSON in record member order.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_run.h"

namespace {

using kor::testing::CliRun;
using kor::testing::korCli;

TEST(KorCliParse, JsonListsTheMembersOfTheRecord) {
    // Protocol 2, variant OMBRIX, code 52; ordered_json keeps the key order, so the first key
    // being Status checks that members come in record order.
    const CliRun run =
        korCli("parse --protver 2 --variant OMBRIX --json 'F;52;16;0;C;10;5;0.80;0.61;377;4.0%;1.2%;0.55;'");
    ASSERT_EQ(run.exitCode, 0);
    const auto j = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(j["code"], "52");
    EXPECT_EQ(j["record"], "TFunct_ZLINE");
    EXPECT_EQ(j["newFunction"], false);
    const auto& m = j["members"];
    EXPECT_EQ(m.begin().key(), "Status");
    EXPECT_EQ(m["Status"], 0);
    EXPECT_EQ(m["SubFunction"], 10);
    EXPECT_EQ(m["FuseType"], "C");
    // A field with a unit is split into value and unit: "1.2%" gives value "1.2" and unit "%".
    EXPECT_EQ(m["ZLim"]["value"], "0.80");
    EXPECT_EQ(m["ZLim"]["unit"], "#S258");
    EXPECT_EQ(m["dU"]["value"], "1.2");
    EXPECT_EQ(m["dU"]["unit"], "%");
}

TEST(KorCliParse, UnknownCodeIsReported) {
    // Code 99 is no known record: still exit 0, with an empty record name, newFunction true and no
    // members.
    const CliRun run = korCli("parse --json 'F;99;0;0;'");
    ASSERT_EQ(run.exitCode, 0);
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["code"], "99");
    EXPECT_EQ(j["record"], "");
    EXPECT_EQ(j["newFunction"], true);
    EXPECT_TRUE(j["members"].empty());
}

TEST(KorCliParse, WrongArgumentsAreAUsageError) {
    // Exit 1 for a missing record, a non-numeric --protver and two records at once.
    EXPECT_EQ(korCli("parse").exitCode, 1);
    EXPECT_EQ(korCli("parse --protver zero 'F;51;'").exitCode, 1);
    EXPECT_EQ(korCli("parse 'F;51;' 'F;52;'").exitCode, 1);
}

}  // namespace
