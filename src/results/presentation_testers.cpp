// Result lines of the insulation testers (codes 201 to 207), which carry their own date and
// show no verdict, and of the machine testers (301 to 305), which carry no status.

#include <string>

#include "results/presentation_writer.h"
#include "text/catalogue.h"

namespace kor::results {

namespace {

// Writes the record's own date and time as one raw "X#PD" line, with two spaces between them. For
// a dated item, RebuildPresentation erases the old "X#PD" line first, so a rebuild does not leave
// two date lines.
void dateLine(const std::string& date, const std::string& time, LineWriter& w) {
    w.raw({"X#PD", date, "  ", time});
}

// Writes the catalogue text of key as the heading line. kNoMarker keeps the verdict marker off,
// because neither tester group shows a verdict.
void heading(std::string_view key, LineWriter& w) {
    w.heading({w.cat(key)}, kNoMarker);
}

// Builds the label of a timed reading from the time text the instrument sent with it. For example,
// "1:00" gives "R(1:00): ".
std::string timedLabel(std::string_view time) {
    return "R(" + std::string(time) + "): ";
}

// Order: date line, heading, then the values. main writes nothing for a value that is a lone "-",
// so a missing U or f leaves no line.
void presentVoltage(const TFunct_VOLT_TO& r, LineWriter& w) {
    dateLine(r.Date, r.Time, w);
    heading("Funct_VOLTAGE", w);
    w.main("U: ", r.U);
    w.main("f: ", r.f);
}

// Main lines hold the readings R to Rmin. Un and tm follow as secondary lines, in the same order
// as their members in the record table.
void presentInsulation(const TFunct_ISO_TO& r, LineWriter& w) {
    dateLine(r.Date, r.Time, w);
    heading("Funct_INSUL-RES", w);
    w.main("R: ", r.R);
    w.main("U: ", r.U);
    w.main("I: ", r.I);
    w.main("C: ", r.C);
    w.main("Rmax: ", r.Rmax);
    w.main("Rmin: ", r.Rmin);
    w.secondary("Un: ", r.Un);
    w.secondary("tm: ", r.tm);
}

void presentDiagnostic(const TFunct_DIAGN_TO& r, LineWriter& w) {
    dateLine(r.Date, r.Time, w);
    heading("Funct_DIAGN-TEST", w);
    w.main("R: ", r.R);
    w.main("U: ", r.U);
    w.main("I: ", r.I);
    w.main("C: ", r.C);
    // Each of the three readings is labelled with its own time text, not with a fixed catalogue
    // label.
    w.main(timedLabel(r.Time1), r.t1);
    w.main(timedLabel(r.Time2), r.t2);
    w.main(timedLabel(r.Time3), r.t3);
    w.secondary("Un: ", r.Un);
    w.secondary("tm: ", r.tm);
    w.secondary("DAR: ", r.DAR);
    w.secondary("PI: ", r.PI);
    w.secondary("DD: ", r.DD);
}

void presentSteps(const TFunct_STEPV_TO& r, LineWriter& w) {
    dateLine(r.Date, r.Time, w);
    heading("Funct_STEP-VOLT", w);
    w.main("R: ", r.R);
    w.main("U: ", r.U);
    w.main("I: ", r.I);
    w.main("C: ", r.C);
    // Holds references into r, so building the table copies nothing. The table must not be used
    // after r is gone; it is local, so it never is.
    struct Step {
        const std::string& time;
        const TResultValue& r;
        const TResultValue& u;
    };
    const Step steps[] = {{r.Time1, r.R1, r.U1},
                          {r.Time2, r.R2, r.U2},
                          {r.Time3, r.R3, r.U3},
                          {r.Time4, r.R4, r.U4},
                          {r.Time5, r.R5, r.U5}};
    // Numbers the voltage labels 1 to 5 in table order. The second step, for example, gives "
    // U2: ".
    int n = 1;
    for (const Step& s : steps) {
        const std::string voltageLabel = "        U" + std::to_string(n++) + ": ";
        // One main line per step holds both the resistance and the voltage, each followed by its
        // unit. That is why it is written through raw and not through main.
        w.raw({kMainPrefix, timedLabel(s.time), s.r.Value, s.r.Unit, voltageLabel, s.u.Value, s.u.Unit});
    }
    w.secondary("Un: ", r.Un);
    w.secondary("tm: ", r.tm);
}

void presentWithstand(const TFunct_WITHST_TO& r, LineWriter& w) {
    dateLine(r.Date, r.Time, w);
    heading("Funct_WITH-VOLT", w);
    w.main("U: ", r.U);
    w.main("I: ", r.I);
    w.secondary("Un_start: ", r.Un_start);
    w.secondary("Un_stop: ", r.Un_stop);
    w.secondary("Itrigg: ", r.Itrigg);
    w.secondary("Tstep: ", r.Tstep);
    w.secondary("Tend: ", r.Tend);
    w.secondary("tm: ", r.tm);
}

}  // namespace

// Dispatches on the record's function code. Codes 203 and 205, and every code not listed, fall to
// default and write nothing.
void presentTesters(int code, const TResultsData& data, LineWriter& w) {
    switch (code) {
        case 201:
            presentVoltage(data.VOLT_TO, w);
            break;
        case 202:
            presentInsulation(data.ISO_TO, w);
            break;
        case 204:
            presentDiagnostic(data.DIAGN_TO, w);
            break;
        case 206:
            presentSteps(data.STEPV_TO, w);
            break;
        case 207:
            presentWithstand(data.WITHST_TO, w);
            break;
        // The machine tester codes write no date line: the heading comes first, then the main and
        // secondary values.
        case 301:
            heading("HV_16", w);
            w.main("I: ", data.HV_MT.I);
            w.main("U: ", data.HV_MT.U);
            w.secondary("Un: ", data.HV_MT.Un);
            w.secondary("Imax: ", data.HV_MT.Imax);
            break;
        case 302:
            heading("dU_16", w);
            w.main("dU: ", data.dU_MT.dU);
            w.secondary("dUmax: ", data.dU_MT.dUmax);
            break;
        case 303:
            heading("R-10A_16", w);
            w.main("R: ", data.R10A_MT.R);
            w.secondary("Rmax: ", data.R10A_MT.Rmax);
            break;
        case 304:
            heading("MOhm_16", w);
            w.main("Rmin: ", data.MOhm_MT.Rmin);
            break;
        case 305:
            heading("dT_16", w);
            w.main("t: ", data.dt_MT.t);
            w.secondary("Syst: ", data.dt_MT.Syst);
            break;
        default:
            break;
    }
}

}  // namespace kor::results
