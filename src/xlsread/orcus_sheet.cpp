/*
 * Turns liborcus import callbacks into the cells of the first worksheet of an .xlsx or .ods
 * package. ReadPackageWorkbook gives a Factory to the matching reader. liborcus then asks it for
 * settings, shared strings, a reference resolver and sheets by index or name. Both sheets share
 * one SharedStrings, and cells refer to strings by the index it returned. Every value, formula
 * result and date becomes text or a number in SheetCells. An exception during reading becomes the
 * damaged-package reason, with its message as the value.
 */
#include "xlsread/orcus_sheet.h"

#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace kor::xlsread {

namespace {

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

// Negative positions from a damaged file become large ones, which SheetCells passes over.
uint32_t index(int32_t position) { return static_cast<uint32_t>(position); }

// Cells look strings up by index through at(), which yields null for an index never handed out.
class SharedStrings : public iface::import_shared_strings {
public:
    const std::string* at(size_t n) const { return n < strings_.size() ? &strings_[n] : nullptr; }

    // append always adds a new entry, even for a string already stored, so the index is simply the
    // new last position.
    size_t append(std::string_view s) override {
        strings_.emplace_back(s);
        return strings_.size() - 1;
    }
    // add stores a string once and returns the same index for later equal strings. For example,
    // adding "x", "y", "x" returns 0, 1, 0.
    size_t add(std::string_view s) override {
        const auto [it, added] = known_.try_emplace(std::string(s), strings_.size());
        if (added) strings_.emplace_back(s);
        return it->second;
    }
    // Rich-text formatting is dropped; only the segment text reaches a cell.
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                                orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override {}
    void append_segment(std::string_view s) override { segments_ += s; }
    // The segments gathered since the last commit become one plain string, so "Port " and "12"
    // commit as "Port 12". Clearing afterwards keeps the next rich string from starting with this
    // one's text.
    size_t commit_segments() override {
        const size_t n = append(segments_);
        segments_.clear();
        return n;
    }

private:
    std::vector<std::string> strings_;
    std::unordered_map<std::string, size_t> known_;
    std::string segments_;
};

// A formula cell: its stored result, or none.
class Formula : public iface::import_formula {
public:
    explicit Formula(pv::SheetCells& cells) : cells_(cells) {}

    // Resetting result_ here keeps a previous formula's result from being written into this cell
    // when no result is given for it.
    void set_position(row_t row, col_t col) override {
        row_ = index(row);
        column_ = index(col);
        result_.reset();
    }
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override { result_ = std::string(value); }
    // liborcus gives a formula without a stored value (an .xlsx cell with no <v>) as NaN.
    void set_result_value(double value) override {
        // Non-finite values leave result_ unset, so commit marks the cell as having no value
        // rather than writing text for NaN.
        if (std::isfinite(value)) result_ = pv::SheetNumberText(value);
    }
    void set_result_bool(bool value) override { result_ = value ? "TRUE" : "FALSE"; }
    // An empty result differs from a missing one: commit writes empty text instead of calling
    // setWithoutValue.
    void set_result_empty() override { result_ = std::string(); }
    // Writes at the position from set_position: the kept result as text, or no value when none was
    // kept.
    void commit() override {
        if (result_) {
            cells_.setText(row_, column_, *result_);
        } else {
            cells_.setWithoutValue(row_, column_);
        }
    }

private:
    pv::SheetCells& cells_;
    uint32_t row_ = 0;
    uint32_t column_ = 0;
    std::optional<std::string> result_;
};

// Array formulas store a result in each cell of their range.
class ArrayFormula : public iface::import_array_formula {
public:
    explicit ArrayFormula(pv::SheetCells& cells) : cells_(cells) {}

    void set_range(const orcus::spreadsheet::range_t&) override {}
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
    // Each result goes straight to its own cell, so commit has nothing left to do. The formula
    // text and range are ignored.
    void set_result_string(row_t row, col_t col, std::string_view value) override {
        cells_.setText(index(row), index(col), std::string(value));
    }
    // Numbers keep their numeric form through setNumber, while booleans become the texts TRUE and
    // FALSE.
    void set_result_value(row_t row, col_t col, double value) override { cells_.setNumber(index(row), index(col), value); }
    void set_result_bool(row_t row, col_t col, bool value) override {
        cells_.setText(index(row), index(col), value ? "TRUE" : "FALSE");
    }
    void set_result_empty(row_t row, col_t col) override { cells_.setText(index(row), index(col), {}); }
    void commit() override {}

private:
    pv::SheetCells& cells_;
};

class Sheet : public iface::import_sheet {
public:
    Sheet(pv::SheetCells& cells, const SharedStrings& strings) : cells_(cells), strings_(strings), formula_(cells), array_(cells) {}

    iface::import_formula* get_formula() override { return &formula_; }
    iface::import_array_formula* get_array_formula() override { return &array_; }
    void set_auto(row_t row, col_t col, std::string_view s) override { cells_.setText(index(row), index(col), std::string(s)); }
    // An index SharedStrings never issued gives empty cell text instead of a read out of range.
    void set_string(row_t row, col_t col, orcus::spreadsheet::string_id_t sindex) override {
        const std::string* text = strings_.at(sindex);
        cells_.setText(index(row), index(col), text != nullptr ? *text : std::string());
    }
    void set_value(row_t row, col_t col, double value) override { cells_.setNumber(index(row), index(col), value); }
    void set_bool(row_t row, col_t col, bool value) override { cells_.setText(index(row), index(col), value ? "TRUE" : "FALSE"); }
    // Dates become ISO-style text. The time is appended only when hour, minute or second is
    // nonzero, so a date at midnight shows as 2022-02-01 and one at 9:30 as 2022-02-01 09:30:00.
    // Seconds are printed without a fraction.
    void set_date_time(row_t row, col_t col, int year, int month, int day, int hour, int minute, double second) override {
        char text[80];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        std::string shown = text;
        if (hour != 0 || minute != 0 || second != 0) {
            std::snprintf(text, sizeof text, " %02d:%02d:%02.0f", hour, minute, second);
            shown += text;
        }
        cells_.setText(index(row), index(col), shown);
    }
    void set_format(row_t, col_t, size_t) override {}
    void set_format(row_t, col_t, row_t, col_t, size_t) override {}
    // A cell repeated down the rows below it (ODF's repeated rows).
    void fill_down_cells(row_t row, col_t col, row_t count) override { cells_.fillDown(index(row), index(col), index(count)); }
    // Reports 1048576 rows by 16384 columns, the same bounds References enforces.
    orcus::spreadsheet::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    pv::SheetCells& cells_;
    const SharedStrings& strings_;
    Formula formula_;
    ArrayFormula array_;
};

// Cell references as .xlsx writes them ("H3", "A1:R20"); the reader needs them to place cells.
class References : public iface::import_reference_resolver {
public:
    // Reads capital letters as a base-26 column with A as 1, then digits as a 1-based row, and
    // returns both 0-based. For example, "H3" gives column 8 and row 3, stored as 7 and 2. Each
    // loop stops once its value passes the maximum, so long input cannot overflow. The check
    // afterwards throws for that, for row 0, and for anything else such as "a1" or "$A$1".
    orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override {
        orcus::spreadsheet::src_address_t cell{0, 0, 0};
        size_t at = 0;
        int64_t column = 0;
        int64_t row = 0;
        for (; at < address.size() && address[at] >= 'A' && address[at] <= 'Z' && column <= kMaxColumn; ++at) {
            column = column * 26 + (address[at] - 'A' + 1);
        }
        const size_t letters = at;
        for (; at < address.size() && address[at] >= '0' && address[at] <= '9' && row <= kMaxRow; ++at) {
            row = row * 10 + (address[at] - '0');
        }
        if (letters == 0 || at == letters || at != address.size() || column > kMaxColumn || row > kMaxRow || row == 0) {
            throw std::invalid_argument("bad cell reference");
        }
        cell.row = static_cast<row_t>(row - 1);
        cell.column = static_cast<col_t>(column - 1);
        return cell;
    }
    // Without a colon the single cell is both ends of the range. "A1:R20" resolves each side
    // separately, and either side may throw.
    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override {
        const size_t colon = range.find(':');
        const auto first = resolve_address(range.substr(0, colon));
        return {first, colon == std::string_view::npos ? first : resolve_address(range.substr(colon + 1))};
    }

private:
    static constexpr int64_t kMaxColumn = 16384;
    static constexpr int64_t kMaxRow = 1048576;
};

// Only the formula grammar is kept, so the getter returns what was set. The origin date and
// character set are dropped.
class GlobalSettings : public iface::import_global_settings {
public:
    void set_origin_date(int, int, int) override {}
    void set_default_formula_grammar(orcus::spreadsheet::formula_grammar_t grammar) override { grammar_ = grammar; }
    orcus::spreadsheet::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
    void set_character_set(orcus::character_set_t) override {}

private:
    orcus::spreadsheet::formula_grammar_t grammar_ = orcus::spreadsheet::formula_grammar_t::unknown;
};

// The first sheet's cells are kept; every later sheet is read into cells nobody looks at.
class Factory : public iface::import_factory {
public:
    // first_ writes to the caller's cells and others_ to ignored_, and both keep references to
    // strings_. The member order declares strings_ and ignored_ before the two sheets.
    explicit Factory(pv::SheetCells& cells) : first_(cells, strings_), others_(ignored_, strings_) {}

    iface::import_global_settings* get_global_settings() override { return &settings_; }
    iface::import_shared_strings* get_shared_strings() override { return &strings_; }
    iface::import_reference_resolver* get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override {
        return &references_;
    }
    // Index 0 is the first worksheet; its name is remembered so that lookups by name reach the
    // same sheet.
    iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t index, std::string_view name) override {
        if (index == 0) firstName_ = name;
        return sheet(index);
    }
    // Any other name, including an unknown one, goes to the sheet whose cells are discarded.
    iface::import_sheet* get_sheet(std::string_view name) override { return name == firstName_ ? &first_ : &others_; }
    iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override { return sheet(index); }
    void finalize() override {}

private:
    Sheet* sheet(orcus::spreadsheet::sheet_t index) { return index == 0 ? &first_ : &others_; }

    GlobalSettings settings_;
    References references_;
    SharedStrings strings_;
    std::string firstName_;
    pv::SheetCells ignored_;
    Sheet first_;
    Sheet others_;
};

}  // namespace

// Exceptions from liborcus and from References are caught here. The cells may still hold whatever
// was read before the failure.
std::string ReadPackageWorkbook(std::string_view file, PackageFormat format, pv::SheetCells& cells, std::string& value) {
    Factory factory(cells);
    try {
        if (format == PackageFormat::Xlsx) {
            orcus::orcus_xlsx(&factory).read_stream(file);
        } else {
            orcus::orcus_ods(&factory).read_stream(file);
        }
    } catch (const std::exception& failure) {
        value = failure.what();
        return "msgPvDbDamagedPackage_50";
    }
    return {};
}

}  // namespace kor::xlsread
