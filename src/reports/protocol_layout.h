#pragma once
// The four protocol sheets as data: every fixed text, edit box, check box, frame, line, grid,
// logo and emblem with its position in millimetres, read from "protocol/sheet<n>.layout" in
// the data folder. The protocol window builds its sheets from it and the printer draws from
// it, so the printed sheet is the edited one.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "reports/protocol_edit.h"

namespace kor::reports {

enum class ElementKind {
    Text,         // fixed text
    Box,          // edit box bound to a protocol text by its tag
    PageNumber,   // the "n/m" box
    Check,        // check box bound to a protocol mark by its tag
    Frame,        // rectangle, optionally filled
    Line,         // from (x, y) to (x + width, y + height)
    Grid,         // the sheet-2 circuit grid or the sheet-3 structure matrix
    ColumnLabel,  // a sheet-3 column label (text written upwards)
    Logo,         // the protocol logo ("LogoImage_Z")
    ECheck,       // the E-CHECK emblem
    Drawing,      // the sheet-4 picture of one page of the structure drawing
};

enum class HAlign { Left, Center, Right };

struct LayoutElement {
    ElementKind kind = ElementKind::Text;
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;  // millimetres
    int tag = 0;
    double fontSize = 8;  // points
    bool bold = false;
    bool italic = false;
    HAlign align = HAlign::Left;
    bool vcenter = false;
    bool wrap = false;
    bool framed = false;       // boxes drawn with a frame on paper
    std::string fill;          // "#rrggbb" background of frames
    std::string text;          // fixed text, or "@" + catalogue key
    int columns = 0, rows = 0;  // grids
    std::vector<double> columnWidths;  // grids; equal widths when empty
};

struct SheetLayout {
    int sheet = 0;  // 1..4
    bool landscape = false;
    double width = 0, height = 0;  // printable area in millimetres
    std::vector<LayoutElement> elements;

    const LayoutElement* find(std::string_view name) const;
    const LayoutElement* grid() const;
    // Left edge of grid column c relative to the grid, and its width.
    static double columnLeft(const LayoutElement& grid, int c);
    static double columnWidth(const LayoutElement& grid, int c);
};

struct ProtocolLayout {
    std::array<SheetLayout, 4> sheets;
    const SheetLayout& sheet(int n) const { return sheets[static_cast<size_t>(n - 1)]; }
};

// Reads one sheet's layout text; on a bad line returns false and names it in *error.
bool parseSheetLayout(std::string_view text, int sheet, SheetLayout& out, std::string* error);
// Reads the four sheets from <dataFolder>/protocol.
bool loadProtocolLayout(const std::filesystem::path& dataFolder, ProtocolLayout& out, std::string* error);

// What the certificate type makes of a fixed element: hidden or not, and its text.
bool isHidden(const LayoutElement& element, CertType cert);
std::string displayText(const LayoutElement& element, CertType cert);

}  // namespace kor::reports
