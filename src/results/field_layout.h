#pragma once
// Field layouts: for each function code, which field goes into which member of its record and
// by which rule. A layout is a table of rows that can be held against the function table of
// the instrument documentation row by row; handleField applies it to one field.
//
// A row applies to a field number (or a range), optionally only for some values of the code's
// selector (its sub-function, mode, phase count ...) and under a condition (System, firmware
// variant, record protocol version). Every matching row is applied, in table order. A field
// beyond the last field any row names sets the new-function flag; a field below it that no
// row takes is skipped.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "results/function_table.h"
#include "results/record_members.h"
#include "results/results_data.h"
#include "results/value_text.h"

namespace kor::results::detail {

// ---------------------------------------------------------------------------------------------
// Enumerations: received text -> member value (exact, case-sensitive).

struct EnumEntry {
    std::string_view text;
    uint8_t value;
};
using EnumMap = std::span<const EnumEntry>;
// A listed text that leaves the member as it is.
inline constexpr uint8_t kKeep = 0xFF;

// Internal status of the current codes (40 to 42, 51 to 73, 201).
inline constexpr EnumEntry kStatusCurrent[] = {{"0", 0}, {"1", 5}, {"2", 1}, {"3", 2}};
// Codes 80 and 81 add HIGH and LOW.
inline constexpr EnumEntry kStatusMicro[] = {{"0", 0}, {"1", 5}, {"2", 1}, {"3", 2}, {"4", 9}, {"5", 10}};
// Older family (1 to 39, 101 to 127): the status as sent.
inline constexpr EnumEntry kStatusOlder[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}};
// Insulation testers (202 to 207).
inline constexpr EnumEntry kStatusTester[] = {{"0", 3}, {"1", 0}, {"2", 1}, {"3", 2}};

// Earthing system.
inline constexpr EnumEntry kSystem[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"255", 6}};

// ---------------------------------------------------------------------------------------------
// Rows

enum class Rule : uint8_t {
    Store,      // value text as received
    Split,      // number part as value, prefix in front of the unit
    Dash,       // a text starting with "-" becomes "-"
    SplitDash,  // dash rule, then split
    Text,       // text member as received
    Enum,       // enumeration by map; an unlisted text sets the flag, member unchanged
    Number,     // integer member from a decimal text; anything else sets the flag
    Flag,       // field not used by this layout: set the new-function flag
    Special     // a function of the layout
};

enum class When : uint8_t { Always, SystemIs2, SystemNot2, Ombrix, NotOmbrix, ProtVer1, ProtVerAbove1 };

inline constexpr uint64_t kAnySub = ~uint64_t{0};
// The highest field number a row can name: "this field and every later one".
inline constexpr int kEveryLaterField = 0xFFFF;

constexpr uint64_t subs(std::initializer_list<int> values) {
    uint64_t mask = 0;
    for (int v : values) mask |= uint64_t{1} << v;
    return mask;
}
constexpr uint64_t subRange(int first, int last) {
    uint64_t mask = 0;
    for (int v = first; v <= last; ++v) mask |= uint64_t{1} << v;
    return mask;
}

template <class R>
using SpecialFn = void (*)(R& record, TResultsData& data, const FieldInput& in);

template <class R>
struct FieldRule {
    uint16_t first = 0;
    uint16_t last = 0;
    uint64_t subMask = kAnySub;
    When when = When::Always;
    Rule rule = Rule::Flag;
    TResultValue R::*valueMember = nullptr;
    std::string R::*textMember = nullptr;
    uint8_t R::*byteMember = nullptr;
    int R::*intMember = nullptr;
    EnumMap map{};
    SpecialFn<R> fn = nullptr;

    constexpr FieldRule() = default;
    constexpr explicit FieldRule(int field) : first(static_cast<uint16_t>(field)), last(static_cast<uint16_t>(field)) {}
    constexpr FieldRule(int from, int to) : first(static_cast<uint16_t>(from)), last(static_cast<uint16_t>(to)) {}

    constexpr FieldRule on(uint64_t mask) const {
        return with([&](FieldRule& r) { r.subMask = mask; });
    }
    constexpr FieldRule only(When condition) const {
        return with([&](FieldRule& r) { r.when = condition; });
    }

    constexpr FieldRule store(TResultValue R::*m) const { return value(Rule::Store, m); }
    constexpr FieldRule split(TResultValue R::*m) const { return value(Rule::Split, m); }
    constexpr FieldRule dash(TResultValue R::*m) const { return value(Rule::Dash, m); }
    constexpr FieldRule splitDash(TResultValue R::*m) const { return value(Rule::SplitDash, m); }
    constexpr FieldRule text(std::string R::*m) const {
        return with([&](FieldRule& r) {
            r.rule = Rule::Text;
            r.textMember = m;
        });
    }
    constexpr FieldRule enumerate(uint8_t R::*m, EnumMap entries) const {
        return with([&](FieldRule& r) {
            r.rule = Rule::Enum;
            r.byteMember = m;
            r.map = entries;
        });
    }
    constexpr FieldRule enumerate(int R::*m, EnumMap entries) const {
        return with([&](FieldRule& r) {
            r.rule = Rule::Enum;
            r.intMember = m;
            r.map = entries;
        });
    }
    constexpr FieldRule number(int R::*m) const {
        return with([&](FieldRule& r) {
            r.rule = Rule::Number;
            r.intMember = m;
        });
    }
    constexpr FieldRule flag() const {
        return with([](FieldRule& r) { r.rule = Rule::Flag; });
    }
    constexpr FieldRule special(SpecialFn<R> f) const {
        return with([&](FieldRule& r) {
            r.rule = Rule::Special;
            r.fn = f;
        });
    }

private:
    template <class F>
    constexpr FieldRule with(F change) const {
        FieldRule copy = *this;
        change(copy);
        return copy;
    }
    constexpr FieldRule value(Rule kind, TResultValue R::*m) const {
        return with([&](FieldRule& r) {
            r.rule = kind;
            r.valueMember = m;
        });
    }
};

// The selector whose value the rows' sub masks test.
template <class R>
using Selector = int (*)(const R&);

template <class R>
struct Layout {
    std::span<const FieldRule<R>> rules;
    Selector<R> selector = nullptr;

    constexpr int lastField() const {
        int last = 0;
        for (const auto& r : rules) last = std::max<int>(last, r.last);
        return last;
    }
};

template <class R>
constexpr int bySubFunction(const R& r) {
    return r.SubFunction;
}
template <class R>
constexpr int byMode(const R& r) {
    return r.Mode;
}

// ---------------------------------------------------------------------------------------------
// Applying a layout

inline bool isOmbrix(const FieldInput& in) {
    return in.variant == "OMBRIX";
}

template <class R>
bool holds(When when, const R& r, const FieldInput& in) {
    switch (when) {
        case When::Always:
            return true;
        case When::SystemIs2:
        case When::SystemNot2:
            if constexpr (requires { r.System; }) {
                return (r.System == 2) == (when == When::SystemIs2);
            } else {
                return false;
            }
        case When::Ombrix:
            return isOmbrix(in);
        case When::NotOmbrix:
            return !isOmbrix(in);
        case When::ProtVer1:
            return in.protVer <= 1;
        case When::ProtVerAbove1:
            return in.protVer > 1;
    }
    return false;
}

inline const EnumEntry* findEntry(EnumMap map, std::string_view text) {
    for (const EnumEntry& e : map) {
        if (e.text == text) return &e;
    }
    return nullptr;
}

// A whole decimal number (optionally signed) or nothing.
inline bool parseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), last, out);
    return ec == std::errc() && ptr == last;
}

template <class R>
void applyRule(const FieldRule<R>& rule, R& r, TResultsData& data, const FieldInput& in) {
    switch (rule.rule) {
        case Rule::Store:
            StoreValue(r.*rule.valueMember, in.text);
            break;
        case Rule::Split:
            StoreSplitValue(r.*rule.valueMember, in.text);
            break;
        case Rule::Dash:
            StoreValue(r.*rule.valueMember, ApplyDash(in.text));
            break;
        case Rule::SplitDash:
            StoreSplitValue(r.*rule.valueMember, ApplyDash(in.text));
            break;
        case Rule::Text:
            (r.*rule.textMember).assign(in.text);
            break;
        case Rule::Enum: {
            const EnumEntry* e = findEntry(rule.map, in.text);
            if (e == nullptr) {
                data.NewFunctionFound = true;
            } else if (e->value != kKeep) {
                if (rule.byteMember != nullptr) {
                    r.*rule.byteMember = e->value;
                } else {
                    r.*rule.intMember = e->value;
                }
            }
            break;
        }
        case Rule::Number: {
            int n = 0;
            if (parseInt(in.text, n)) {
                r.*rule.intMember = n;
            } else {
                data.NewFunctionFound = true;
            }
            break;
        }
        case Rule::Flag:
            data.NewFunctionFound = true;
            break;
        case Rule::Special:
            rule.fn(r, data, in);
            break;
    }
}

template <class R, const Layout<R>& L>
void handleField(TResultsData& data, const FieldInput& in) {
    static constexpr int kLastField = L.lastField();
    if (in.field > kLastField) {
        data.NewFunctionFound = true;
        return;
    }
    R& r = data.*RecordTraits<R>::slot;
    const int selector = L.selector != nullptr ? L.selector(r) : 0;
    for (const FieldRule<R>& rule : L.rules) {
        if (in.field < rule.first || in.field > rule.last) continue;
        if (rule.subMask != kAnySub && (selector < 0 || selector > 63 || ((rule.subMask >> selector) & 1U) == 0)) {
            continue;
        }
        if (rule.when != When::Always && !holds(rule.when, r, in)) continue;
        applyRule(rule, r, data, in);
    }
}

// ---------------------------------------------------------------------------------------------
// The field handlers of every code (one function per layout), defined in the layout files.

void fieldsVolt51(TResultsData&, const FieldInput&);
void fieldsVoltOlder(TResultsData&, const FieldInput&);
void fieldsRpe40(TResultsData&, const FieldInput&);
void fieldsVaristor41(TResultsData&, const FieldInput&);
void fieldsZs42(TResultsData&, const FieldInput&);
void fieldsZline52(TResultsData&, const FieldInput&);
void fieldsZloop53(TResultsData&, const FieldInput&);
void fieldsRcd54(TResultsData&, const FieldInput&);
void fieldsIso55(TResultsData&, const FieldInput&);
void fieldsCont56(TResultsData&, const FieldInput&);
void fieldsEarth57(TResultsData&, const FieldInput&);
void fieldsCurrent58(TResultsData&, const FieldInput&);
void fieldsRing61(TResultsData&, const FieldInput&);
void fieldsContat62(TResultsData&, const FieldInput&);
void fieldsRing63(TResultsData&, const FieldInput&);
void fieldsSocket64(TResultsData&, const FieldInput&);
void fieldsPower65(TResultsData&, const FieldInput&);
void fieldsSolar66(TResultsData&, const FieldInput&);
void fieldsUIf67(TResultsData&, const FieldInput&);
void fieldsIsfl68(TResultsData&, const FieldInput&);
void fieldsImd69(TResultsData&, const FieldInput&);
void fieldsContVolt71(TResultsData&, const FieldInput&);
void fieldsStepVolt72(TResultsData&, const FieldInput&);
void fieldsEarth73(TResultsData&, const FieldInput&);
void fieldsResMicro80(TResultsData&, const FieldInput&);
void fieldsVoltMicro81(TResultsData&, const FieldInput&);

void fieldsIsoOlder(TResultsData&, const FieldInput&);
void fieldsContOlder(TResultsData&, const FieldInput&);
void fieldsZlineOlder(TResultsData&, const FieldInput&);
void fieldsZloopOlder(TResultsData&, const FieldInput&);
void fieldsRcdOlder(TResultsData&, const FieldInput&);
void fieldsEarthOlder(TResultsData&, const FieldInput&);
void fieldsCurrentOlder(TResultsData&, const FieldInput&);
void fieldsSensorOlder(TResultsData&, const FieldInput&);
void fieldsImdOlder(TResultsData&, const FieldInput&);
void fieldsIsflOlder(TResultsData&, const FieldInput&);
void fieldsVisual16(TResultsData&, const FieldInput&);
void fieldsErtCont17(TResultsData&, const FieldInput&);
void fieldsIso18(TResultsData&, const FieldInput&);
void fieldsPolar19(TResultsData&, const FieldInput&);
void fieldsCorrConn20(TResultsData&, const FieldInput&);
void fieldsFoltLoop21(TResultsData&, const FieldInput&);
void fieldsFulSched22(TResultsData&, const FieldInput&);
void fieldsDomSched23(TResultsData&, const FieldInput&);
void fieldsFunction24(TResultsData&, const FieldInput&);
void fieldsRingOlder(TResultsData&, const FieldInput&);
void fieldsPolar26(TResultsData&, const FieldInput&);
void fieldsContatOlder(TResultsData&, const FieldInput&);
void fieldsVaristor28(TResultsData&, const FieldInput&);
void fieldsLoopRe29(TResultsData&, const FieldInput&);
void fieldsRebt02(TResultsData&, const FieldInput&);
void fieldsRebt73(TResultsData&, const FieldInput&);
void fieldsRebt75(TResultsData&, const FieldInput&);
void fieldsTchVolt33(TResultsData&, const FieldInput&);
void fieldsIncNeutr35(TResultsData&, const FieldInput&);
void fieldsVisualDcr36(TResultsData&, const FieldInput&);
void fieldsVisualDpr37(TResultsData&, const FieldInput&);
void fieldsVisualIcr38(TResultsData&, const FieldInput&);
void fieldsVisualIpr39(TResultsData&, const FieldInput&);
void fieldsIso116(TResultsData&, const FieldInput&);
void fieldsContinuity125(TResultsData&, const FieldInput&);

void fieldsVoltTo201(TResultsData&, const FieldInput&);
void fieldsIsoTo202(TResultsData&, const FieldInput&);
void fieldsDiagnTo204(TResultsData&, const FieldInput&);
void fieldsStepvTo206(TResultsData&, const FieldInput&);
void fieldsWithstTo207(TResultsData&, const FieldInput&);
void fieldsHvMt301(TResultsData&, const FieldInput&);
void fieldsDuMt302(TResultsData&, const FieldInput&);
void fieldsR10aMt303(TResultsData&, const FieldInput&);
void fieldsMohmMt304(TResultsData&, const FieldInput&);
void fieldsDtMt305(TResultsData&, const FieldInput&);

}  // namespace kor::results::detail
