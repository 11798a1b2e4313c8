/*
 * Builds small item trees for the table tests. itemRecord fills a record with type and name.
 * addItem and addMeasurement hang such a record under a parent and return the new node, so calls
 * chain down a path. TableCatalogue installs a catalogue holding only the texts these tests read.
 */
#pragma once
// Small trees of measurement items for the result-table tests.

#include <memory>
#include <string>
#include <vector>

#include "core/item_kind.h"
#include "core/tree.h"
#include "text/catalogue.h"

namespace kor::results::testing {

inline core::TStructItemData itemRecord(int32_t type, std::string name) {
    core::TStructItemData d;
    d.Type = type;
    d.Name = std::move(name);
    return d;
}

inline core::StructNode* addItem(core::StructNode& parent, int32_t type, std::string name) {
    return parent.addChild(itemRecord(type, std::move(name)));
}

// The default status 5 yields an empty verdict in the row lines, so only tests passing a status
// see PASSED, FAILED or NOT EVALUATED.
inline core::StructNode* addMeasurement(core::StructNode& parent, std::string name, std::vector<std::string> lines,
                                        uint8_t status = 5) {
    core::TStructItemData d = itemRecord(core::kind::Measurement, std::move(name));
    // ResText holds the markup result lines that the row and line-count code reads.
    d.ResText = std::move(lines);
    d.Status = status;
    return parent.addChild(std::move(d));
}

// A catalogue with the few texts the table tests read, set as the current one for the test.
class TableCatalogue {
public:
    TableCatalogue() {
        auto catalogue = std::make_shared<text::Catalogue>();
        catalogue->loadFromText(
            "[Language]\n"
            "text20_B=FAILED\n"
            "text22_B=NOT EVALUATED\n"
            "text23_B=PASSED\n"
            "text304=Line impedance\n"
            "imOhm=Ohm\n"
            "Funct_VOLT=Voltage\n"
            "Funct_R-ISO=Insulation\n"
            "Unit_V=V\n"
            "Unit_Hz=Hz\n"
            "Unit_A=A\n");
        // The catalogue is held in a shared pointer, so installing it keeps it alive until it is
        // replaced.
        text::setCurrentCatalogue(catalogue);
    }
    // Resetting to null when the fixture ends keeps this catalogue from reaching tests that run
    // later.
    ~TableCatalogue() { text::setCurrentCatalogue(nullptr); }
    // Copying is deleted because a copy's destructor would clear the current catalogue while the
    // original still expects it.
    TableCatalogue(const TableCatalogue&) = delete;
    TableCatalogue& operator=(const TableCatalogue&) = delete;
};

}  // namespace kor::results::testing
