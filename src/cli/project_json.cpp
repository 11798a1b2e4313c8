/*
 * Writes a project as one JSON object: the format version, the 11 numbered instrument fields, the
 * report header and the comments, then an "items" array with one object per item in file order.
 * headJson and itemJson build nlohmann ordered_json values, so keys come out in the order they are
 * inserted. dumped serialises each value with indent 2. writeProjectJson stitches the head and the
 * per-item dumps into text laid out as a single dump of the whole would be.
 */
#include "project_json.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <span>
#include <string>

#include "core/project_writer.h"
#include "core/settings_lines.h"

namespace kor::cli {

namespace {

using Json = nlohmann::ordered_json;

// Copies a span into a JSON array; an empty span gives [].
template <typename T>
Json list(std::span<const T> values) {
    Json out = Json::array();
    for (const auto& v : values) out.push_back(v);
    return out;
}

// Writes the page texts and checks, page 2's rows (values, showIndex, extra) and page 3's devices,
// each device as an array of strings; ordered_json keeps the p1, p4, p2, p3 key order below.
Json deJson(const core::DeProtocolPages& de) {
    Json rows = Json::array();
    for (const auto& row : de.Page2Rows) {
        rows.push_back({{"values", list<std::string>(row.Values)}, {"showIndex", row.ShowIndex}, {"extra", row.Extra}});
    }
    Json devices = Json::array();
    for (const auto& row : de.Page3Devices) devices.push_back(list<std::string>(row));
    return {{"p1Texts", list<std::string>(de.Page1Texts)},
            {"p1Checks", list<bool>(de.Page1Checks)},
            {"p4Texts", list<std::string>(de.Page4Texts)},
            {"p2Texts", list<std::string>(de.Page2Texts)},
            {"p2Checks", list<bool>(de.Page2Checks)},
            {"p2Rows", rows},
            {"p3Texts", list<std::string>(de.Page3Texts)},
            {"p3Checks", list<bool>(de.Page3Checks)},
            {"p3Devices", devices}};
}

}  // namespace

namespace {

Json itemJson(const core::ItemLinks& links) {
    const auto& d = links.node->data();
    Json item = {{"id", links.id},
                 {"pid", links.pid},
                 {"bid", links.bid},
                 {"level", links.level},
                 {"type", d.Type},
                 {"name", d.Name},
                 {"protVer", d.ProtVer},
                 {"status", d.Status},
                 {"showIndex", d.ShowIndex.DE},
                 {"created", d.Created.DE},
                 {"resText", list<std::string>(d.ResText)},
                 {"fpString", list<std::string>(d.FP_String)}};
    // The "de", "settings" and "measures" keys appear only when the item has that data.
    if (d.DE) item["de"] = deJson(*d.DE);
    if (d.Settings) {
        Json settings = Json::object();
        // settingFields pairs each JSON key with a member pointer, read from the item's settings
        // through .*.
        for (const auto& f : core::settingFields()) settings[std::string(f.name)] = (*d.Settings).*f.field;
        item["settings"] = settings;
    }
    if (const auto measures = core::tickedMeasures(d); !measures.empty()) item["measures"] = measures;
    return item;
}

// Everything but the items.
Json headJson(const core::Project& project, int version) {
    Json instrument = Json::object();
    // Fields 1 to 11, each named by numberedFieldName; the value numberedField returns is
    // dereferenced without a check.
    for (int n = 1; n <= 11; ++n) instrument[core::numberedFieldName(n)] = *core::numberedField(project.instrument, n);
    const auto& h = project.header;
    return {{"version", version},
            {"instrument", instrument},
            {"header",
             {{"operator1", h.Operator1},
              {"operator2", h.Operator2},
              {"operator3", h.Operator3},
              {"testSite1", h.TestSite1},
              {"testSite2", h.TestSite2},
              {"testSite3", h.TestSite3},
              {"footer", h.Footer}}},
            {"comments", list<std::string>(project.comments)}};
}

// The replace handler puts U+FFFD in place of invalid UTF-8 instead of throwing.
std::string dumped(const Json& json) { return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

void writeProjectJson(std::ostream& out, const core::Project& project, int version) {
    // The head is dumped whole and reopened after its last member; each item is dumped on its
    // own and indented to its place (JSON strings hold no raw line breaks, so every line break
    // of a dump is one of its layout).
    std::string head = dumped(headJson(project, version));
    // For example, "{\n  \"version\": 3\n}" becomes "{\n  \"version\": 3", ready for the ",\n
    // \"items\"" that follows.
    head.resize(head.size() - 2);  // the closing "\n}"
    out << head << ",\n  \"items\": [";
    bool first = true;
    for (const auto& links : core::fileOrder(project.tree)) {
        std::string item = dumped(itemJson(links));
        out << (first ? "\n    " : ",\n    ");
        first = false;
        size_t from = 0;
        // Four spaces after each line break shift the item's inner lines to depth 2: its members,
        // indented 2 in its own dump, end up at 6.
        for (size_t at; (at = item.find('\n', from)) != std::string::npos; from = at + 1) {
            out.write(item.data() + from, static_cast<std::streamsize>(at + 1 - from));
            out << "    ";
        }
        out.write(item.data() + from, static_cast<std::streamsize>(item.size() - from));
    }
    // With no items the array closes at once as "items": [], as a dump of an empty array would.
    out << (first ? "]\n}" : "\n  ]\n}");
}

}  // namespace kor::cli
