// A PDF the printer wrote is taken only whole: a lost write anywhere (a full disk, a file size
// limit) shows as a cross-reference table that does not meet its objects, or a missing trailer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "printing/pdf_file_check.h"

namespace kor::print {
namespace {

// A small PDF laid out as Qt's engine writes it: objects, the table of their positions, the trailer.
std::string smallPdf() {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> positions;
    const std::vector<std::string> objects{"<<\n/Type /Catalog\n/Pages 2 0 R\n>>", "<<\n/Type /Pages\n/Kids []\n/Count 0\n>>",
                                           "<<\n/Producer (test)\n>>"};
    for (size_t i = 0; i < objects.size(); ++i) {
        positions.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t p : positions) {
        const std::string digits = std::to_string(p);
        pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    pdf += "trailer\n<<\n/Size 4\n/Root 1 0 R\n>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

TEST(PdfFileCheck, OnlyAWholeFileIsComplete) {
    const kor::testing::TempDir dir;
    const std::string whole = smallPdf();
    const size_t second = whole.find("2 0 obj");
    struct Case {
        const char* name;
        std::string bytes;
        bool complete;
    };
    const Case cases[] = {
        {"whole", whole, true},
        {"empty", "", false},
        {"cut before the trailer", whole.substr(0, whole.find("trailer")), false},
        {"cut inside the table", whole.substr(0, whole.find("xref") + 30), false},
        {"a write lost before the table", whole.substr(0, second) + whole.substr(second + 16), false},
        {"a write lost inside the table", whole.substr(0, whole.find("0000000000 65535")) +
                                              whole.substr(whole.find("0000000000 65535") + 20), false},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / "x.pdf";
        std::ofstream(file, std::ios::binary) << c.bytes;
        std::string reason;
        EXPECT_EQ(isCompletePdf(file, &reason), c.complete) << c.name << ": " << reason;
        EXPECT_EQ(reason.empty(), c.complete) << c.name;
    }
    EXPECT_FALSE(isCompletePdf(dir / "missing.pdf", nullptr));
}

}  // namespace
}  // namespace kor::print
