#include "support/project_generator.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/project_writer.h"

namespace kor::bench {

namespace {

using core::kind::Block;
using core::kind::Fuse;
using core::kind::Measurement;
using core::kind::Object;
using core::kind::Rcd;

class Generator {
public:
    explicit Generator(uint32_t seed) : random_(seed) {}

    core::StructNode* add(core::StructNode& parent, int32_t type, std::string name) {
        core::TStructItemData d;
        d.ID = ++id_;
        d.Type = type;
        d.Name = std::move(name);
        return parent.addChild(std::move(d));
    }

    // A measurement as a download stores it: name, date and, now and then, an auto-test sequence
    // line, and one function record (two for some RCD tests).
    void addMeasurement(core::StructNode& parent, bool rcd, int n) {
        core::TStructItemData d;
        d.ID = ++id_;
        d.Type = Measurement;
        d.Name = "Messung " + std::to_string(n);
        d.ResText.push_back("X#PNN;" + d.Name + ";");
        d.ResText.push_back(dateLine());
        if (n % 7 == 0) d.ResText.push_back("A;" + std::to_string(n % 40) + ";" + std::to_string(n % 4) + ";");
        if (rcd) {
            d.FP_String.push_back(rcdRecord());
            if (n % 3 == 0) d.FP_String.push_back(rcdRecord());
        } else if (n % 4 == 0) {
            d.FP_String.push_back(insulationRecord());
        } else {
            d.FP_String.push_back(loopRecord());
        }
        parent.addChild(std::move(d));
    }

private:
    std::string number(double low, double high, int decimals) {
        std::uniform_real_distribution<double> dist(low, high);
        return format(dist(random_), decimals);
    }

    static std::string format(double value, int decimals) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }

    std::string dateLine() {
        std::uniform_int_distribution<int> day(1, 28), month(1, 12), hour(7, 17), minute(0, 59);
        char text[40];
        std::snprintf(text, sizeof text, "X#PD%02d.%02d.24  %02d:%02d", day(random_), month(random_), hour(random_),
                      minute(random_));
        return text;
    }

    // Records in the instrument's own layout: code, sub-function, status, then the fields of the
    // function. Now and then a circuit fails its limit, as on a real site.
    bool failsNow() { return std::uniform_int_distribution<int>(0, 19)(random_) == 0; }

    // Loop impedance L1/PE behind a B16 (Isc limit 80 A): fuse data, limit, Z, Isc, R, Xl.
    std::string loopRecord() {
        const bool failed = failsNow();
        const double z = failed ? 3.1 + std::uniform_real_distribution<double>(0, 1)(random_)
                                : std::uniform_real_distribution<double>(0.15, 1.9)(random_);
        return "F;53;1;" + std::string(failed ? "2" : "0") + ";B;16;0.4;80;" + format(z, 2) + ";" +
               format(230.0 / z, 0) + ";" + format(z * 0.96, 2) + ";" + format(z * 0.2, 2) + ";";
    }

    // RCD auto test of a 30 mA type A: trip times at x1/2, x1 and x5 for both polarities, trip
    // currents, contact voltage.
    std::string rcdRecord() {
        return "F;54;3;0;30m;#S319;50;" + number(12, 38, 1) + "m;" + number(12, 38, 1) + "m;" + number(6, 18, 1) +
               "m;" + number(6, 18, 1) + "m;>300m;>300m;" + number(18, 27, 1) + "m;" + number(18, 27, 1) + "m;" +
               number(0.5, 6, 1) + ";";
    }

    // Insulation L/N at 500 V against the 1 MΩ limit: limit, R, measuring voltage.
    std::string insulationRecord() {
        const bool overRange = std::uniform_int_distribution<int>(0, 2)(random_) == 0;
        return "F;55;2;0;500;1.0M;" + (overRange ? std::string(">999M") : number(20, 999, 0) + "M") + ";" +
               number(500, 540, 0) + ";";
    }

    std::mt19937 random_;
    int32_t id_ = 0;
};

}  // namespace

core::Project generateProject(const GeneratorOptions& options) {
    core::Project project;
    project.instrument.ProtocolCode = "23";
    project.instrument.InstrumentName = "KOR";
    project.instrument.ModelName = "QT 213";
    project.instrument.SerialNumber = "20240001";
    project.header.Operator1 = "Elektro Meier GmbH";
    project.header.TestSite1 = "Gewerbepark Süd";
    project.comments = {"Wiederholungsprüfung nach DGUV V3"};

    Generator g(options.seed);
    std::vector<std::pair<core::StructNode*, bool>> circuits;  // fuses and RCDs, true for an RCD
    for (int o = 1; o <= options.objects; ++o) {
        core::StructNode* object = g.add(project.tree.top(), Object, "Halle " + std::to_string(o));
        object->data().de().Page1Texts[0] = "Gewerbepark Süd, Halle " + std::to_string(o);
        for (int b = 1; b <= options.blocksPerObject; ++b) {
            core::StructNode* block = g.add(*object, Block, "UV " + std::to_string(o) + "." + std::to_string(b));
            block->data().de().Page2Texts[0] = block->data().Name;
            for (int r = 1; r <= options.rcdsPerBlock; ++r) {
                circuits.emplace_back(g.add(*block, Rcd, "RCD " + std::to_string(r)), true);
            }
            for (int f = 1; f <= options.fusesPerBlock; ++f) {
                circuits.emplace_back(g.add(*block, Fuse, "F" + std::to_string(f)), false);
            }
        }
    }
    for (int m = 0; m < options.measurements && !circuits.empty(); ++m) {
        const auto& [node, rcd] = circuits[static_cast<size_t>(m) % circuits.size()];
        g.addMeasurement(*node, rcd, m + 1);
    }
    project.idCounter = static_cast<int32_t>(project.tree.itemsInTreeOrder().size());
    return project;
}

bool writeGeneratedProject(const std::filesystem::path& file, int measurements, std::string* error) {
    GeneratorOptions options;
    options.measurements = measurements;
    core::Project project = generateProject(options);
    return core::writeProject(project, file, error);
}

}  // namespace kor::bench
