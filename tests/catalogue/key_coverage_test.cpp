// Every catalogue key the program uses must have a text in both catalogues. Keys are found as
// complete string literals in the sources; keys put together at run time are listed in
// dynamic_keys.txt beside this file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/literal_scanner.h"
#include "text/catalogue.h"
#include "text/encoding.h"
#include "text/ini_file.h"

namespace kor::testing {
namespace {

namespace fs = std::filesystem;

// String literals of the sources that have the form of a key but are no catalogue key.
// Keep each with the reason.
const std::set<std::string, std::less<>> kNotKeys = {
    // value names of the recent-files list in the per-user settings
    "File_1",
    "File_2",
    "File_3",
    "File_4",
};

// Lower-cases byte by byte through unsigned char, so only ASCII letters change; the tests that
// compare keys case-insensitively use this.
std::string foldCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Splits on '\n' and drops one trailing '\r' per line, so CRLF files give the same lines; "a\n"
// yields just "a", while "a\n\nb" yields "a", "", "b".
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(pos, end - pos));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = end + 1;
    }
    return lines;
}

// Strips leading and trailing whitespace; an all-space string becomes empty.
std::string trim(std::string s) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// key -> where it is used ("src/core/item_kinds.h:58" or "dynamic_keys.txt:3")
std::map<std::string, std::string> usedKeys() {
    // A key found more than once keeps the first location recorded, since emplace leaves an
    // existing entry alone.
    std::map<std::string, std::string> keys;
    const fs::path root = fs::path(KOR_SOURCE_DIR);
    // Scans every .h and .cpp file under src at any depth; unreadable files are skipped rather
    // than failing.
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const auto bytes = text::readFileBytes(entry.path());
        if (!bytes) continue;
        for (const auto& lit : stringLiterals(*bytes)) {
            // A literal counts only if it has the key form and is not one of the listed
            // exceptions.
            if (!looksLikeCatalogueKey(lit.text) || kNotKeys.count(lit.text)) continue;
            keys.emplace(lit.text, fs::relative(entry.path(), root).string() + ":" + std::to_string(lit.line));
        }
    }
    const auto dynamic = text::readFileBytes(root / "tests/catalogue/dynamic_keys.txt");
    // EXPECT rather than ASSERT, so the keys from the sources are still returned and checked when
    // the list file is absent.
    EXPECT_TRUE(dynamic.has_value()) << "tests/catalogue/dynamic_keys.txt is missing";
    if (dynamic) {
        int n = 0;
        for (const auto& raw : splitLines(*dynamic)) {
            // Counted before the skip, so blank and '#' lines still advance n and the reported
            // location matches the file's own line number.
            ++n;
            const std::string key = trim(raw);
            if (key.empty() || key.front() == '#') continue;
            keys.emplace(key, "dynamic_keys.txt:" + std::to_string(n));
        }
    }
    return keys;
}

TEST(CatalogueKeys, EveryUsedKeyHasAGermanAndAnEnglishText) {
    const auto keys = usedKeys();
    // Guards against a scan that finds nothing and would pass every check vacuously.
    ASSERT_FALSE(keys.empty());
    for (const char* name : {"Deutsch.ini", "English.ini"}) {
        text::Catalogue catalogue;
        ASSERT_TRUE(catalogue.load(fs::path(KOR_BUILD_DATA_DIR) / name)) << name;
        std::string missing;
        for (const auto& [key, where] : keys) {
            // Collects every missing key with its location, so a single failure lists them all
            // instead of stopping at the first.
            if (!catalogue.contains(key)) missing += "  " + key + "  (" + where + ")\n";
        }
        EXPECT_TRUE(missing.empty()) << "keys missing from " << name << ":\n" << missing;
    }
}

struct FragmentLine {
    std::string key;
    std::string text;
    std::string where;
};

std::vector<FragmentLine> fragmentLines(const std::string& lang) {
    std::vector<FragmentLine> out;
    const fs::path dir = fs::path(KOR_SOURCE_DIR) / "data/catalogue" / lang;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() == ".ini") files.push_back(e.path());
    }
    // directory_iterator order is unspecified; sorting fixes which file's line counts as "first"
    // in the conflict report.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const auto bytes = text::readFileBytes(file);
        if (!bytes) continue;
        int n = 0;
        for (const auto& line : splitLines(text::decodeDataFile(*bytes))) {
            ++n;
            const std::string t = trim(line);
            // Skips blank lines, ';' and '#' comments, and '[' section headers; the trimmed copy
            // is used only for this test.
            if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') continue;
            // The key is what precedes the first '=' and the value what follows, with leading
            // spaces and tabs removed and trailing ones kept: "  btnOK_8 = OK " gives key
            // "btnOK_8", value "OK ". A line without '=' becomes a key with an empty value.
            const size_t eq = line.find('=');
            std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            out.push_back(
                {trim(line.substr(0, eq)), value, lang + "/" + file.filename().string() + ":" + std::to_string(n)});
        }
    }
    return out;
}

TEST(CatalogueKeys, NoKeyHasTwoDifferentTexts) {
    for (const std::string lang : {"de", "en"}) {
        std::map<std::string, FragmentLine> first;
        std::string conflicts;
        for (const auto& line : fragmentLines(lang)) {
            // Keys are folded, so "BtnOK_8" and "btnok_8" are one key; the first line is kept and
            // later ones are compared by exact text, and identical repeats are accepted.
            auto [it, inserted] = first.emplace(foldCase(line.key), line);
            if (!inserted && it->second.text != line.text) {
                conflicts += "  " + line.key + ": " + it->second.where + " \"" + it->second.text + "\" vs " +
                             line.where + " \"" + line.text + "\"\n";
            }
        }
        EXPECT_TRUE(conflicts.empty()) << "keys with different texts in " << lang << ":\n" << conflicts;
    }
}

TEST(CatalogueKeys, BothLanguagesHaveTheSameKeys) {
    std::map<std::string, std::string> de;
    std::map<std::string, std::string> en;
    // Folded keys with the first location of each, checked in both directions so a key present in
    // only one language is named either way.
    for (const auto& l : fragmentLines("de")) de.emplace(foldCase(l.key), l.where);
    for (const auto& l : fragmentLines("en")) en.emplace(foldCase(l.key), l.where);
    std::string onlyOne;
    for (const auto& [key, where] : de) {
        if (!en.count(key)) onlyOne += "  " + key + " has no English text (" + where + ")\n";
    }
    for (const auto& [key, where] : en) {
        if (!de.count(key)) onlyOne += "  " + key + " has no German text (" + where + ")\n";
    }
    EXPECT_TRUE(onlyOne.empty()) << onlyOne;
}

TEST(LiteralScanner, FindsKeysOnlyInStringLiterals) {
    const std::string_view src = R"src(
// "inComment_15" is not used
/* "inBlock_15"
   "stillBlock_15" */
int x = 1'000'000; auto k = "msgMaxLevel_35";
char q = '"'; char e = '\''; auto m = "Measure16_70";
auto raw = R"d(rawKey_20 "quoted_3")d";
auto s = "esc\"aped_1"; auto model = "QT_213"; auto file = "EditBox_SINA_P1";
auto hint = u8"AddCont_C_ANHint_30"; int labObject_15 = 0; auto t = "text20_B";
)src";
    std::vector<std::string> keys;
    int keyLine = 0;
    for (const auto& lit : stringLiterals(src)) {
        if (!looksLikeCatalogueKey(lit.text)) continue;
        keys.push_back(lit.text);
        if (lit.text == "msgMaxLevel_35") keyLine = lit.line;
    }
    // Rejected literals: "esc\"aped_1" keeps its backslash, "QT_213" has three digits,
    // "EditBox_SINA_P1" and "text20_B" end in no number, the raw literal holds spaces and quotes,
    // and labObject_15 is an identifier, not a literal.
    EXPECT_EQ(keys, (std::vector<std::string>{"msgMaxLevel_35", "Measure16_70", "AddCont_C_ANHint_30"}));
    EXPECT_EQ(keyLine, 5);
    // Each breaks one rule: underscore first, empty or non-digit or three-digit number, leading
    // zero, leading digit, space, no lower-case letter, or T followed by a capital.
    for (std::string_view s : {"_15", "a_", "15_1", "abc", "ab_1x", "a b_1", "ABC_12", "QT_213", "t1_0", "Id_180",
                               "TFunct_REBT_73", "TFunct_REBT_02", "key_100"}) {
        EXPECT_FALSE(looksLikeCatalogueKey(s)) << s;
    }
    // Digits and further underscores may appear before the last "_", and one lower-case letter
    // anywhere is enough.
    for (std::string_view s : {"btnOK_8", "TwoPoint_14", "dU_16", "System_7", "cbChBoxDE_P1_12", "Measure16_70"}) {
        EXPECT_TRUE(looksLikeCatalogueKey(s)) << s;
    }
}

}  // namespace
}  // namespace kor::testing
