/*
 * Describes every function record type as a compile-time table, so code can walk a record's fields
 * without naming them one by one. Member<R> pairs a field name and a kind with a pointer to member
 * of R of the matching type, plus a default unit for value fields. Each RecordTraits<R>
 * specialization gives a record its RecordId, its type name, the pointer to its slot in
 * TResultsData and its ordered member array. Given a TResultsData, data.*slot reaches the record,
 * and each entry's pointer reaches one field of it. Because the array order is the record order,
 * moving or inserting an entry shifts the meaning of every later field.
 */
#pragma once
// The members of every function record by name, in record order, with the default unit of
// each value member. The parser clears and sets units through these tables, kor-cli and the
// tests list a parsed record through them; field layouts point at the same members.

#include <cstdint>
#include <string>
#include <string_view>

#include "results/function_table.h"
#include "results/results_data.h"

namespace kor::results::detail {

// Selects which of Member's four pointers an entry uses: Byte for uint8_t fields, Int for int,
// Value for TResultValue and Text for std::string.
enum class MemberKind : uint8_t { Byte, Int, Value, Text };

// One table entry. The builders below set exactly one of the four pointers, matching kind.
template <class R>
struct Member {
    // Field name exactly as spelled in the record type, e.g. "Rlpe". Listings print it.
    std::string_view name;
    // Value is only the default. Every builder below sets kind explicitly, so an entry from a
    // builder never keeps a kind that disagrees with its pointer.
    MemberKind kind = MemberKind::Value;
    // The three pointers not matching kind stay nullptr. A reader must switch on kind before
    // dereferencing one.
    uint8_t R::*byte = nullptr;
    int R::*integer = nullptr;
    TResultValue R::*value = nullptr;
    std::string R::*text = nullptr;
    std::string_view unit;   // default unit of a value member
    bool unitIsKey = false;  // unit is a catalogue key whose text is the unit
};

// Every builder starts from a value-initialized Member, so the unused pointers are null and the
// unit is empty. Byte, int and text entries therefore never carry a unit.
template <class R>
constexpr Member<R> byteMember(std::string_view name, uint8_t R::*p) {
    Member<R> m{};
    m.name = name;
    m.kind = MemberKind::Byte;
    m.byte = p;
    return m;
}
// Int entries are rare flag or switch fields, such as RefFlag, RcdFlag, LimKind, Result and
// Switch.
template <class R>
constexpr Member<R> intMember(std::string_view name, int R::*p) {
    Member<R> m{};
    m.name = name;
    m.kind = MemberKind::Int;
    m.integer = p;
    return m;
}
// Text entries hold strings kept as they are: fuse types, kinds, answers, dates and times.
template <class R>
constexpr Member<R> textMember(std::string_view name, std::string R::*p) {
    Member<R> m{};
    m.name = name;
    m.kind = MemberKind::Text;
    m.text = p;
    return m;
}
// An empty unit, as for DAR or PF, means the member has no default unit.
template <class R>
constexpr Member<R> valueMember(std::string_view name, TResultValue R::*p, std::string_view unit) {
    Member<R> m{};
    m.name = name;
    m.kind = MemberKind::Value;
    m.value = p;
    m.unit = unit;
    return m;
}
template <class R>
constexpr Member<R> keyUnitMember(std::string_view name, TResultValue R::*p, std::string_view key) {
    // Builds the same entry as valueMember with the key stored as the unit. Only the flag tells
    // readers to look the key up; "Unit_A" for FuseI of TFunct_CONT, for example, yields the
    // catalogue text.
    Member<R> m = valueMember(name, p, key);
    m.unitIsKey = true;
    return m;
}

// RecordTraits<R>: id, name, slot in TResultsData and members of record type R.
template <class R>
struct RecordTraits;

// clang-format off
template <>
struct RecordTraits<TFunct_VOLT> {
    using R = TFunct_VOLT;
    // Ties this table to its RecordId, so code that holds only an id can find its traits.
    static constexpr RecordId id = RecordId::VOLT;
    // The type name printed when a parsed record is listed.
    static constexpr std::string_view name = "TFunct_VOLT";
    // data.*slot yields the TFunct_VOLT inside a TResultsData, which lets generic code reach the
    // parsed record without naming the member.
    static constexpr R TResultsData::*slot = &TResultsData::VOLT;
    // Three byte fields come before the six voltages in V and the frequency f in Hz. The writer's
    // presentVoltage takes this record for both the current and the older codes.
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        byteMember<R>("PhaseMode", &R::PhaseMode),
        valueMember<R>("Uln", &R::Uln, "V"),
        valueMember<R>("Ulpe", &R::Ulpe, "V"),
        valueMember<R>("Unpe", &R::Unpe, "V"),
        valueMember<R>("U12", &R::U12, "V"),
        valueMember<R>("U1pe", &R::U1pe, "V"),
        valueMember<R>("U2pe", &R::U2pe, "V"),
        valueMember<R>("f", &R::f, "Hz")};
};

// Four byte fields, then seven resistances, then their measuring voltages in the same order (Rln
// with UmRln, and so on), then Uiso and Lim. DAR and PI have no default unit.
template <>
struct RecordTraits<TFunct_ISO> {
    using R = TFunct_ISO;
    static constexpr RecordId id = RecordId::ISO;
    static constexpr std::string_view name = "TFunct_ISO";
    static constexpr R TResultsData::*slot = &TResultsData::ISO;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        byteMember<R>("SubFunction", &R::SubFunction),
        byteMember<R>("ConnMode", &R::ConnMode),
        valueMember<R>("Rln", &R::Rln, "#S258"),
        valueMember<R>("Rlpe", &R::Rlpe, "#S258"),
        valueMember<R>("Rnpe", &R::Rnpe, "#S258"),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("R1R2", &R::R1R2, "#S258"),
        valueMember<R>("R1R3", &R::R1R3, "#S258"),
        valueMember<R>("R2R3", &R::R2R3, "#S258"),
        valueMember<R>("UmRln", &R::UmRln, "V"),
        valueMember<R>("UmRlpe", &R::UmRlpe, "V"),
        valueMember<R>("UmRnpe", &R::UmRnpe, "V"),
        valueMember<R>("UmR", &R::UmR, "V"),
        valueMember<R>("UmR1R2", &R::UmR1R2, "V"),
        valueMember<R>("UmR1R3", &R::UmR1R3, "V"),
        valueMember<R>("UmR2R3", &R::UmR2R3, "V"),
        valueMember<R>("Uiso", &R::Uiso, "V"),
        valueMember<R>("Lim", &R::Lim, "#S258"),
        valueMember<R>("DAR", &R::DAR, ""),
        valueMember<R>("PI", &R::PI, ""),
        valueMember<R>("R60", &R::R60, "#S258")};
};

// SubFunction comes before Status here, unlike TFunct_VOLT. FuseI and FuseU take their units from
// catalogue keys, so their unit text comes from the catalogue texts looked up for the reading.
template <>
struct RecordTraits<TFunct_CONT> {
    using R = TFunct_CONT;
    static constexpr RecordId id = RecordId::CONT;
    static constexpr std::string_view name = "TFunct_CONT";
    static constexpr R TResultsData::*slot = &TResultsData::CONT;
    static constexpr Member<R> members[] = {
        byteMember<R>("SubFunction", &R::SubFunction),
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        textMember<R>("FuseType", &R::FuseType),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("Rplus", &R::Rplus, "#S258"),
        valueMember<R>("Rminus", &R::Rminus, "#S258"),
        valueMember<R>("Lim", &R::Lim, "#S258"),
        valueMember<R>("R4", &R::R4, "#S258"),
        valueMember<R>("R5", &R::R5, "#S258"),
        keyUnitMember<R>("FuseI", &R::FuseI, "Unit_A"),
        keyUnitMember<R>("FuseU", &R::FuseU, "Unit_V"),
        valueMember<R>("R8", &R::R8, "#S258"),
        valueMember<R>("R9", &R::R9, "#S258"),
        valueMember<R>("R10", &R::R10, "#S258"),
        valueMember<R>("R11", &R::R11, "#S258")};
};

// FuseType, FUSE_I and FUSE_t are the three arguments LineWriter::fuse takes for line impedance
// records; both fuse values have no default unit. RefFlag is a plain int placed among the value
// members.
template <>
struct RecordTraits<TFunct_ZLINE> {
    using R = TFunct_ZLINE;
    static constexpr RecordId id = RecordId::ZLINE;
    static constexpr std::string_view name = "TFunct_ZLINE";
    static constexpr R TResultsData::*slot = &TResultsData::ZLINE;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        byteMember<R>("SubFunction", &R::SubFunction),
        valueMember<R>("Z", &R::Z, "#S258"),
        valueMember<R>("Isc", &R::Isc, "A"),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("Xl", &R::Xl, "#S258"),
        textMember<R>("FuseType", &R::FuseType),
        valueMember<R>("FUSE_I", &R::FUSE_I, ""),
        valueMember<R>("FUSE_t", &R::FUSE_t, ""),
        valueMember<R>("IscLim", &R::IscLim, "A"),
        valueMember<R>("ZLim", &R::ZLim, "#S258"),
        valueMember<R>("IscMaxLN", &R::IscMaxLN, "A"),
        valueMember<R>("IscMinLN", &R::IscMinLN, "A"),
        valueMember<R>("IscStd", &R::IscStd, "A"),
        valueMember<R>("IscMax3ph", &R::IscMax3ph, "A"),
        valueMember<R>("IscMin3ph", &R::IscMin3ph, "A"),
        valueMember<R>("IscMax2ph", &R::IscMax2ph, "A"),
        valueMember<R>("IscMin2ph", &R::IscMin2ph, "A"),
        intMember<R>("RefFlag", &R::RefFlag),
        valueMember<R>("dU_lim", &R::dU_lim, ""),
        valueMember<R>("dU", &R::dU, ""),
        valueMember<R>("Z_ref", &R::Z_ref, "#S258"),
        valueMember<R>("Isc038", &R::Isc038, "A"),
        valueMember<R>("Isc076", &R::Isc076, "A"),
        valueMember<R>("Isc115", &R::Isc115, "A")};
};

// Has the same fuse trio as TFunct_ZLINE, after the three impedance pairs and R, Xl. RcdFlag is an
// int between Ub and RcdI, the only member here whose default unit is mA.
template <>
struct RecordTraits<TFunct_ZLOOP> {
    using R = TFunct_ZLOOP;
    static constexpr RecordId id = RecordId::ZLOOP;
    static constexpr std::string_view name = "TFunct_ZLOOP";
    static constexpr R TResultsData::*slot = &TResultsData::ZLOOP;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        byteMember<R>("SubFunction", &R::SubFunction),
        valueMember<R>("Z", &R::Z, "#S258"),
        valueMember<R>("Isc", &R::Isc, "A"),
        valueMember<R>("Z1", &R::Z1, "#S258"),
        valueMember<R>("Isc1", &R::Isc1, "A"),
        valueMember<R>("Z2", &R::Z2, "#S258"),
        valueMember<R>("Isc2", &R::Isc2, "A"),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("Xl", &R::Xl, "#S258"),
        textMember<R>("FuseType", &R::FuseType),
        valueMember<R>("FUSE_I", &R::FUSE_I, ""),
        valueMember<R>("FUSE_t", &R::FUSE_t, ""),
        valueMember<R>("IscLim", &R::IscLim, "A"),
        valueMember<R>("ZLim", &R::ZLim, "#S258"),
        valueMember<R>("IscMaxLPE", &R::IscMaxLPE, "A"),
        valueMember<R>("IscMinLPE", &R::IscMinLPE, "A"),
        valueMember<R>("IscStd", &R::IscStd, "A"),
        valueMember<R>("Ub", &R::Ub, "V"),
        intMember<R>("RcdFlag", &R::RcdFlag),
        valueMember<R>("RcdI", &R::RcdI, "mA"),
        valueMember<R>("Rlim", &R::Rlim, "#S258"),
        valueMember<R>("Uc", &R::Uc, "V")};
};

// SubFunction is the byte rcdHeading uses to choose the heading group for the current codes.
// RcdType and RcdMult are text fields; the times default to s, the currents to A and the contact
// voltages to V.
template <>
struct RecordTraits<TFunct_RCD> {
    using R = TFunct_RCD;
    static constexpr RecordId id = RecordId::RCD;
    static constexpr std::string_view name = "TFunct_RCD";
    static constexpr R TResultsData::*slot = &TResultsData::RCD;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        byteMember<R>("SubFunction", &R::SubFunction),
        valueMember<R>("I", &R::I, "A"),
        valueMember<R>("Uc", &R::Uc, "V"),
        valueMember<R>("t", &R::t, "s"),
        valueMember<R>("Uc1", &R::Uc1, "V"),
        valueMember<R>("Uc2", &R::Uc2, "V"),
        valueMember<R>("Uci", &R::Uci, "V"),
        valueMember<R>("UcX", &R::UcX, "V"),
        valueMember<R>("t12_0", &R::t12_0, "s"),
        valueMember<R>("t12_180", &R::t12_180, "s"),
        valueMember<R>("t1_0", &R::t1_0, "s"),
        valueMember<R>("t1_180", &R::t1_180, "s"),
        valueMember<R>("t5_0", &R::t5_0, "s"),
        valueMember<R>("t5_180", &R::t5_180, "s"),
        valueMember<R>("t2_0", &R::t2_0, "s"),
        valueMember<R>("t2_180", &R::t2_180, "s"),
        valueMember<R>("Id_0", &R::Id_0, "A"),
        valueMember<R>("Id_180", &R::Id_180, "A"),
        valueMember<R>("Rl", &R::Rl, "#S258"),
        valueMember<R>("Rl1", &R::Rl1, "#S258"),
        valueMember<R>("Rl2", &R::Rl2, "#S258"),
        valueMember<R>("Rmax", &R::Rmax, "#S258"),
        valueMember<R>("Idn", &R::Idn, "A"),
        textMember<R>("RcdType", &R::RcdType),
        textMember<R>("RcdMult", &R::RcdMult),
        valueMember<R>("Ulim", &R::Ulim, "V"),
        valueMember<R>("Ub", &R::Ub, "V"),
        valueMember<R>("Rlim", &R::Rlim, "#S258")};
};

// ro and Dist carry no default unit, unlike the five resistances before them.
template <>
struct RecordTraits<TFunct_EARTH> {
    using R = TFunct_EARTH;
    static constexpr RecordId id = RecordId::EARTH;
    static constexpr std::string_view name = "TFunct_EARTH";
    static constexpr R TResultsData::*slot = &TResultsData::EARTH;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        byteMember<R>("SubFunction", &R::SubFunction),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("Re", &R::Re, "#S258"),
        valueMember<R>("Rc", &R::Rc, "#S258"),
        valueMember<R>("Rp", &R::Rp, "#S258"),
        valueMember<R>("Lim", &R::Lim, "#S258"),
        valueMember<R>("ro", &R::ro, ""),
        valueMember<R>("Dist", &R::Dist, "")};
};

// All four values default to A, the limit Ilim included.
template <>
struct RecordTraits<TFunct_CURRENT> {
    using R = TFunct_CURRENT;
    static constexpr RecordId id = RecordId::CURRENT;
    static constexpr std::string_view name = "TFunct_CURRENT";
    static constexpr R TResultsData::*slot = &TResultsData::CURRENT;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        byteMember<R>("SubFunction", &R::SubFunction),
        valueMember<R>("I", &R::I, "A"),
        valueMember<R>("Ilim", &R::Ilim, "A"),
        valueMember<R>("I1", &R::I1, "A"),
        valueMember<R>("I2", &R::I2, "A")};
};

// The smallest of the status-and-system records: one reading E and its limit Elim, both in lux.
template <>
struct RecordTraits<TFunct_SENSOR> {
    using R = TFunct_SENSOR;
    static constexpr RecordId id = RecordId::SENSOR;
    static constexpr std::string_view name = "TFunct_SENSOR";
    static constexpr R TResultsData::*slot = &TResultsData::SENSOR;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        valueMember<R>("E", &R::E, "lux"),
        valueMember<R>("Elim", &R::Elim, "lux")};
};

// LimKind, an int, sits between the measured values and the two limits, LimI in A and LimR in the
// "#S258" unit.
template <>
struct RecordTraits<TFunct_IMD> {
    using R = TFunct_IMD;
    static constexpr RecordId id = RecordId::IMD;
    static constexpr std::string_view name = "TFunct_IMD";
    static constexpr R TResultsData::*slot = &TResultsData::IMD;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        valueMember<R>("R1", &R::R1, "#S258"),
        valueMember<R>("R2", &R::R2, "#S258"),
        valueMember<R>("I0", &R::I0, "A"),
        valueMember<R>("I2", &R::I2, "A"),
        intMember<R>("LimKind", &R::LimKind),
        valueMember<R>("LimI", &R::LimI, "A"),
        valueMember<R>("LimR", &R::LimR, "#S258")};
};

// Both readings and the limit default to A.
template <>
struct RecordTraits<TFunct_ISFL> {
    using R = TFunct_ISFL;
    static constexpr RecordId id = RecordId::ISFL;
    static constexpr std::string_view name = "TFunct_ISFL";
    static constexpr R TResultsData::*slot = &TResultsData::ISFL;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        valueMember<R>("Isc1", &R::Isc1, "A"),
        valueMember<R>("Isc2", &R::Isc2, "A"),
        valueMember<R>("Lim", &R::Lim, "A")};
};

// Has only byte and text members, so no unit handling applies. The six answers follow in order
// after SubFunction and Status.
template <>
struct RecordTraits<TFunct_VISUAL> {
    using R = TFunct_VISUAL;
    static constexpr RecordId id = RecordId::VISUAL;
    static constexpr std::string_view name = "TFunct_VISUAL";
    static constexpr R TResultsData::*slot = &TResultsData::VISUAL;
    static constexpr Member<R> members[] = {
        byteMember<R>("SubFunction", &R::SubFunction),
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answer1", &R::Answer1),
        textMember<R>("Answer2", &R::Answer2),
        textMember<R>("Answer3", &R::Answer3),
        textMember<R>("Answer4", &R::Answer4),
        textMember<R>("Answer5", &R::Answer5),
        textMember<R>("Answer6", &R::Answer6)};
};

// Itest defaults to mA and Cross to mm2. The FuseType text sits between them, and the resistance
// limit RLim comes last.
template <>
struct RecordTraits<TFunct_ERTCONT> {
    using R = TFunct_ERTCONT;
    static constexpr RecordId id = RecordId::ERTCONT;
    static constexpr std::string_view name = "TFunct_ERTCONT";
    static constexpr R TResultsData::*slot = &TResultsData::ERTCONT;
    static constexpr Member<R> members[] = {
        byteMember<R>("SubFunction", &R::SubFunction),
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("Rplus", &R::Rplus, "#S258"),
        valueMember<R>("Rminus", &R::Rminus, "#S258"),
        valueMember<R>("Lim", &R::Lim, "#S258"),
        valueMember<R>("Itest", &R::Itest, "mA"),
        textMember<R>("FuseType", &R::FuseType),
        valueMember<R>("Cross", &R::Cross, "mm2"),
        valueMember<R>("FuseI", &R::FuseI, "A"),
        valueMember<R>("RLim", &R::RLim, "#S258")};
};

// System comes before Status here. Result is an int and is the last member.
template <>
struct RecordTraits<TFunct_POLAR> {
    using R = TFunct_POLAR;
    static constexpr RecordId id = RecordId::POLAR;
    static constexpr std::string_view name = "TFunct_POLAR";
    static constexpr R TResultsData::*slot = &TResultsData::POLAR;
    static constexpr Member<R> members[] = {
        byteMember<R>("SubFunction", &R::SubFunction),
        byteMember<R>("System", &R::System),
        byteMember<R>("Status", &R::Status),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("U", &R::U, "V"),
        intMember<R>("Result", &R::Result)};
};

// Each of the three resistances Rln, Rlpe and Rnpe has its own limit. Switch is an int here, while
// TFunct_SOCKET keeps its Switch as a byte.
template <>
struct RecordTraits<TFunct_CorrCONN> {
    using R = TFunct_CorrCONN;
    static constexpr RecordId id = RecordId::CorrCONN;
    static constexpr std::string_view name = "TFunct_CorrCONN";
    static constexpr R TResultsData::*slot = &TResultsData::CorrCONN;
    static constexpr Member<R> members[] = {
        byteMember<R>("SubFunction", &R::SubFunction),
        byteMember<R>("System", &R::System),
        byteMember<R>("Status", &R::Status),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("Rln", &R::Rln, "#S258"),
        valueMember<R>("Rlpe", &R::Rlpe, "#S258"),
        valueMember<R>("Rnpe", &R::Rnpe, "#S258"),
        valueMember<R>("Rln_lim", &R::Rln_lim, "#S258"),
        valueMember<R>("Rlpe_lim", &R::Rlpe_lim, "#S258"),
        valueMember<R>("Rnpe_lim", &R::Rnpe_lim, "#S258"),
        intMember<R>("Switch", &R::Switch)};
};

// Two text members, ProtKind and FuseType, sit between the impedances and the two cross-sections
// in mm2. FuseT defaults to s.
template <>
struct RecordTraits<TFunct_FOLTLOOP> {
    using R = TFunct_FOLTLOOP;
    static constexpr RecordId id = RecordId::FOLTLOOP;
    static constexpr std::string_view name = "TFunct_FOLTLOOP";
    static constexpr R TResultsData::*slot = &TResultsData::FOLTLOOP;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        byteMember<R>("SubFunction", &R::SubFunction),
        valueMember<R>("Z", &R::Z, "#S258"),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("Z1", &R::Z1, "#S258"),
        valueMember<R>("Z2", &R::Z2, "#S258"),
        textMember<R>("ProtKind", &R::ProtKind),
        textMember<R>("FuseType", &R::FuseType),
        valueMember<R>("Cross1", &R::Cross1, "mm2"),
        valueMember<R>("Cross2", &R::Cross2, "mm2"),
        valueMember<R>("FuseI", &R::FuseI, "A"),
        valueMember<R>("Rphe_lim", &R::Rphe_lim, "#S258"),
        valueMember<R>("FuseT", &R::FuseT, "s"),
        valueMember<R>("Zphe_lim", &R::Zphe_lim, "#S258")};
};

// The layout is Status, Answers and Piece, with both texts after the status byte. TFunct_DOMSCHED,
// TFunct_FUNCTION, the three TFunct_REBT records and the four TFunct_VISUAL_DCR/DPR/ICR/IPR
// records share this exact layout.
template <>
struct RecordTraits<TFunct_FULSCHED> {
    using R = TFunct_FULSCHED;
    static constexpr RecordId id = RecordId::FULSCHED;
    static constexpr std::string_view name = "TFunct_FULSCHED";
    static constexpr R TResultsData::*slot = &TResultsData::FULSCHED;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answers", &R::Answers),
        textMember<R>("Piece", &R::Piece)};
};

// Same three members as TFunct_FULSCHED; only id, name and slot differ.
template <>
struct RecordTraits<TFunct_DOMSCHED> {
    using R = TFunct_DOMSCHED;
    static constexpr RecordId id = RecordId::DOMSCHED;
    static constexpr std::string_view name = "TFunct_DOMSCHED";
    static constexpr R TResultsData::*slot = &TResultsData::DOMSCHED;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answers", &R::Answers),
        textMember<R>("Piece", &R::Piece)};
};

// Same three members as TFunct_FULSCHED. Its answers are kept as one text member, not as separate
// fields as in TFunct_VISUAL.
template <>
struct RecordTraits<TFunct_FUNCTION> {
    using R = TFunct_FUNCTION;
    static constexpr RecordId id = RecordId::FUNCTION;
    static constexpr std::string_view name = "TFunct_FUNCTION";
    static constexpr R TResultsData::*slot = &TResultsData::FUNCTION;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answers", &R::Answers),
        textMember<R>("Piece", &R::Piece)};
};

// SubFunction, System and Status in that order. The Kind text sits between r1r24 and Rplus, and
// R1RNmax is the last member.
template <>
struct RecordTraits<TFunct_RING> {
    using R = TFunct_RING;
    static constexpr RecordId id = RecordId::RING;
    static constexpr std::string_view name = "TFunct_RING";
    static constexpr R TResultsData::*slot = &TResultsData::RING;
    static constexpr Member<R> members[] = {
        byteMember<R>("SubFunction", &R::SubFunction),
        byteMember<R>("System", &R::System),
        byteMember<R>("Status", &R::Status),
        valueMember<R>("r1", &R::r1, "#S258"),
        valueMember<R>("rn", &R::rn, "#S258"),
        valueMember<R>("r2", &R::r2, "#S258"),
        valueMember<R>("R1RN", &R::R1RN, "#S258"),
        valueMember<R>("R1R2", &R::R1R2, "#S258"),
        valueMember<R>("r1rn4", &R::r1rn4, "#S258"),
        valueMember<R>("r1r24", &R::r1r24, "#S258"),
        textMember<R>("Kind", &R::Kind),
        valueMember<R>("Rplus", &R::Rplus, "#S258"),
        valueMember<R>("Rminus", &R::Rminus, "#S258"),
        valueMember<R>("Lim", &R::Lim, "#S258"),
        valueMember<R>("R1RNmax", &R::R1RNmax, "#S258")};
};

// The Kind text is the last member, after Itest, which defaults to mA.
template <>
struct RecordTraits<TFunct_CONTAT> {
    using R = TFunct_CONTAT;
    static constexpr RecordId id = RecordId::CONTAT;
    static constexpr std::string_view name = "TFunct_CONTAT";
    static constexpr R TResultsData::*slot = &TResultsData::CONTAT;
    static constexpr Member<R> members[] = {
        byteMember<R>("SubFunction", &R::SubFunction),
        byteMember<R>("System", &R::System),
        byteMember<R>("Status", &R::Status),
        valueMember<R>("R2", &R::R2, "#S258"),
        valueMember<R>("R1R2", &R::R1R2, "#S258"),
        valueMember<R>("R3", &R::R3, "#S258"),
        valueMember<R>("Rplus", &R::Rplus, "#S258"),
        valueMember<R>("Rminus", &R::Rminus, "#S258"),
        valueMember<R>("Lim", &R::Lim, "#S258"),
        valueMember<R>("Itest", &R::Itest, "mA"),
        textMember<R>("Kind", &R::Kind)};
};

// LoLim and HiLim default to V and It to A. The writer's presentVaristor takes its heading as a
// separate argument alongside this record.
template <>
struct RecordTraits<TFunct_VARISTOR> {
    using R = TFunct_VARISTOR;
    static constexpr RecordId id = RecordId::VARISTOR;
    static constexpr std::string_view name = "TFunct_VARISTOR";
    static constexpr R TResultsData::*slot = &TResultsData::VARISTOR;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        valueMember<R>("U", &R::U, "V"),
        valueMember<R>("Uac", &R::Uac, "V"),
        valueMember<R>("LoLim", &R::LoLim, "V"),
        valueMember<R>("HiLim", &R::HiLim, "V"),
        valueMember<R>("It", &R::It, "A")};
};

// A single value member, Re, after Status and System.
template <>
struct RecordTraits<TFunct_LOOP_Re> {
    using R = TFunct_LOOP_Re;
    static constexpr RecordId id = RecordId::LOOP_Re;
    static constexpr std::string_view name = "TFunct_LOOP_Re";
    static constexpr R TResultsData::*slot = &TResultsData::LOOP_Re;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        valueMember<R>("Re", &R::Re, "#S258")};
};

// Same three-member layout as TFunct_FULSCHED.
template <>
struct RecordTraits<TFunct_REBT_02> {
    using R = TFunct_REBT_02;
    static constexpr RecordId id = RecordId::REBT_02;
    static constexpr std::string_view name = "TFunct_REBT_02";
    static constexpr R TResultsData::*slot = &TResultsData::REBT_02;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answers", &R::Answers),
        textMember<R>("Piece", &R::Piece)};
};

// Same three-member layout as TFunct_FULSCHED.
template <>
struct RecordTraits<TFunct_REBT_73> {
    using R = TFunct_REBT_73;
    static constexpr RecordId id = RecordId::REBT_73;
    static constexpr std::string_view name = "TFunct_REBT_73";
    static constexpr R TResultsData::*slot = &TResultsData::REBT_73;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answers", &R::Answers),
        textMember<R>("Piece", &R::Piece)};
};

// Same three-member layout as TFunct_FULSCHED.
template <>
struct RecordTraits<TFunct_REBT_75> {
    using R = TFunct_REBT_75;
    static constexpr RecordId id = RecordId::REBT_75;
    static constexpr std::string_view name = "TFunct_REBT_75";
    static constexpr R TResultsData::*slot = &TResultsData::REBT_75;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answers", &R::Answers),
        textMember<R>("Piece", &R::Piece)};
};

// Ut and its limit Ulim both default to V. The Kind text closes the record.
template <>
struct RecordTraits<TFunct_TCH_VOLT> {
    using R = TFunct_TCH_VOLT;
    static constexpr RecordId id = RecordId::TCH_VOLT;
    static constexpr std::string_view name = "TFunct_TCH_VOLT";
    static constexpr R TResultsData::*slot = &TResultsData::TCH_VOLT;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        valueMember<R>("Ut", &R::Ut, "V"),
        valueMember<R>("Ulim", &R::Ulim, "V"),
        textMember<R>("Kind", &R::Kind)};
};

// Z, Isc, R and Xl appear in the same order as at the start of TFunct_ZLINE, followed by a single
// limit Lim.
template <>
struct RecordTraits<TFunct_INC_NEUTR> {
    using R = TFunct_INC_NEUTR;
    static constexpr RecordId id = RecordId::INC_NEUTR;
    static constexpr std::string_view name = "TFunct_INC_NEUTR";
    static constexpr R TResultsData::*slot = &TResultsData::INC_NEUTR;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        byteMember<R>("System", &R::System),
        valueMember<R>("Z", &R::Z, "#S258"),
        valueMember<R>("Isc", &R::Isc, "A"),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("Xl", &R::Xl, "#S258"),
        valueMember<R>("Lim", &R::Lim, "#S258")};
};

// Same three-member layout as TFunct_FULSCHED.
template <>
struct RecordTraits<TFunct_VISUAL_DCR> {
    using R = TFunct_VISUAL_DCR;
    static constexpr RecordId id = RecordId::VISUAL_DCR;
    static constexpr std::string_view name = "TFunct_VISUAL_DCR";
    static constexpr R TResultsData::*slot = &TResultsData::VISUAL_DCR;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answers", &R::Answers),
        textMember<R>("Piece", &R::Piece)};
};

// Same three-member layout as TFunct_FULSCHED.
template <>
struct RecordTraits<TFunct_VISUAL_DPR> {
    using R = TFunct_VISUAL_DPR;
    static constexpr RecordId id = RecordId::VISUAL_DPR;
    static constexpr std::string_view name = "TFunct_VISUAL_DPR";
    static constexpr R TResultsData::*slot = &TResultsData::VISUAL_DPR;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answers", &R::Answers),
        textMember<R>("Piece", &R::Piece)};
};

// Same three-member layout as TFunct_FULSCHED.
template <>
struct RecordTraits<TFunct_VISUAL_ICR> {
    using R = TFunct_VISUAL_ICR;
    static constexpr RecordId id = RecordId::VISUAL_ICR;
    static constexpr std::string_view name = "TFunct_VISUAL_ICR";
    static constexpr R TResultsData::*slot = &TResultsData::VISUAL_ICR;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answers", &R::Answers),
        textMember<R>("Piece", &R::Piece)};
};

// Same three-member layout as TFunct_FULSCHED.
template <>
struct RecordTraits<TFunct_VISUAL_IPR> {
    using R = TFunct_VISUAL_IPR;
    static constexpr RecordId id = RecordId::VISUAL_IPR;
    static constexpr std::string_view name = "TFunct_VISUAL_IPR";
    static constexpr R TResultsData::*slot = &TResultsData::VISUAL_IPR;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        textMember<R>("Answers", &R::Answers),
        textMember<R>("Piece", &R::Piece)};
};

// Mode is the first byte, before Status. Only the limit and the reading follow.
template <>
struct RecordTraits<TFunct_RPE> {
    using R = TFunct_RPE;
    static constexpr RecordId id = RecordId::RPE;
    static constexpr std::string_view name = "TFunct_RPE";
    static constexpr R TResultsData::*slot = &TResultsData::RPE;
    static constexpr Member<R> members[] = {
        byteMember<R>("Mode", &R::Mode),
        byteMember<R>("Status", &R::Status),
        valueMember<R>("Lim", &R::Lim, "#S258"),
        valueMember<R>("R", &R::R, "#S258")};
};

// Has no System byte, so Status is followed directly by Ub. RcdType is a text member between Idn
// and Uc.
template <>
struct RecordTraits<TFunct_Zs> {
    using R = TFunct_Zs;
    static constexpr RecordId id = RecordId::Zs;
    static constexpr std::string_view name = "TFunct_Zs";
    static constexpr R TResultsData::*slot = &TResultsData::Zs;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        valueMember<R>("Ub", &R::Ub, "V"),
        valueMember<R>("Zs", &R::Zs, "#S258"),
        valueMember<R>("Idn", &R::Idn, "A"),
        textMember<R>("RcdType", &R::RcdType),
        valueMember<R>("Uc", &R::Uc, "V")};
};

// Switch is a byte and comes first, before Status. The four resistances share one limit, Lim.
template <>
struct RecordTraits<TFunct_SOCKET> {
    using R = TFunct_SOCKET;
    static constexpr RecordId id = RecordId::SOCKET;
    static constexpr std::string_view name = "TFunct_SOCKET";
    static constexpr R TResultsData::*slot = &TResultsData::SOCKET;
    static constexpr Member<R> members[] = {
        byteMember<R>("Switch", &R::Switch),
        byteMember<R>("Status", &R::Status),
        valueMember<R>("Rln", &R::Rln, "#S258"),
        valueMember<R>("Rlpe", &R::Rlpe, "#S258"),
        valueMember<R>("Rnpe", &R::Rnpe, "#S258"),
        valueMember<R>("Rpe", &R::Rpe, "#S258"),
        valueMember<R>("Lim", &R::Lim, "#S258")};
};

// Time, HarmCount and ScopeCount are text members, so these counts are kept as the text sent.
// THD_U has no default unit.
template <>
struct RecordTraits<TFunct_POWER> {
    using R = TFunct_POWER;
    static constexpr RecordId id = RecordId::POWER;
    static constexpr std::string_view name = "TFunct_POWER";
    static constexpr R TResultsData::*slot = &TResultsData::POWER;
    static constexpr Member<R> members[] = {
        byteMember<R>("SubFunction", &R::SubFunction),
        byteMember<R>("Status", &R::Status),
        valueMember<R>("P", &R::P, "W"),
        valueMember<R>("S", &R::S, "VA"),
        valueMember<R>("Q", &R::Q, "Var"),
        valueMember<R>("PF", &R::PF, ""),
        valueMember<R>("THD_U", &R::THD_U, ""),
        valueMember<R>("THD_I", &R::THD_I, "A"),
        valueMember<R>("Eplus", &R::Eplus, "Wh"),
        valueMember<R>("Eminus", &R::Eminus, "Wh"),
        textMember<R>("Time", &R::Time),
        valueMember<R>("Uef", &R::Uef, "V"),
        valueMember<R>("Ief", &R::Ief, "A"),
        textMember<R>("HarmCount", &R::HarmCount),
        textMember<R>("ScopeCount", &R::ScopeCount)};
};

// InvPhases is a third byte after SubFunction and Status. The three AC phase blocks each list U,
// I, P, Q and S in the same order. Five text members close the record, after Eta_inv.
template <>
struct RecordTraits<TFunct_SOLAR> {
    using R = TFunct_SOLAR;
    static constexpr RecordId id = RecordId::SOLAR;
    static constexpr std::string_view name = "TFunct_SOLAR";
    static constexpr R TResultsData::*slot = &TResultsData::SOLAR;
    static constexpr Member<R> members[] = {
        byteMember<R>("SubFunction", &R::SubFunction),
        byteMember<R>("Status", &R::Status),
        byteMember<R>("InvPhases", &R::InvPhases),
        valueMember<R>("Ustc", &R::Ustc, "V"),
        valueMember<R>("Istc", &R::Istc, "A"),
        valueMember<R>("Pstc", &R::Pstc, "W"),
        valueMember<R>("Umeas", &R::Umeas, "V"),
        valueMember<R>("Imeas", &R::Imeas, "A"),
        valueMember<R>("Pmeas", &R::Pmeas, "W"),
        valueMember<R>("Pm_stc", &R::Pm_stc, "W"),
        valueMember<R>("Pm_meas", &R::Pm_meas, "W"),
        valueMember<R>("Pt_stc", &R::Pt_stc, "%"),
        valueMember<R>("Pt_meas", &R::Pt_meas, "%"),
        valueMember<R>("Eta_stc", &R::Eta_stc, "%"),
        valueMember<R>("Eta_meas", &R::Eta_meas, "%"),
        valueMember<R>("Irr", &R::Irr, "W/m2"),
        valueMember<R>("T", &R::T, "°C"),
        valueMember<R>("Pmax", &R::Pmax, "W"),
        valueMember<R>("Umpp", &R::Umpp, "V"),
        valueMember<R>("Impp", &R::Impp, "A"),
        valueMember<R>("Uoc", &R::Uoc, "V"),
        valueMember<R>("Isc", &R::Isc, "A"),
        valueMember<R>("IrrMin", &R::IrrMin, "W/m2"),
        valueMember<R>("ModSer", &R::ModSer, ""),
        valueMember<R>("ModPar", &R::ModPar, ""),
        valueMember<R>("NOCT", &R::NOCT, "°C"),
        valueMember<R>("alfa", &R::alfa, "A/°C"),
        valueMember<R>("beta", &R::beta, "V/°C"),
        valueMember<R>("gamma", &R::gamma, "%/°C"),
        valueMember<R>("Rs", &R::Rs, "#S258"),
        valueMember<R>("Uoc_stc", &R::Uoc_stc, "V"),
        valueMember<R>("Isc_stc", &R::Isc_stc, "A"),
        valueMember<R>("Uoc_meas", &R::Uoc_meas, "V"),
        valueMember<R>("Isc_meas", &R::Isc_meas, "A"),
        valueMember<R>("Umpp_stc", &R::Umpp_stc, "V"),
        valueMember<R>("Impp_stc", &R::Impp_stc, "A"),
        valueMember<R>("Pmpp_stc", &R::Pmpp_stc, "W"),
        valueMember<R>("Umpp_meas", &R::Umpp_meas, "V"),
        valueMember<R>("Impp_meas", &R::Impp_meas, "A"),
        valueMember<R>("Pmpp_meas", &R::Pmpp_meas, "W"),
        valueMember<R>("Udc", &R::Udc, "V"),
        valueMember<R>("Idc", &R::Idc, "A"),
        valueMember<R>("Pdc", &R::Pdc, "W"),
        valueMember<R>("Uac1", &R::Uac1, "V"),
        valueMember<R>("Iac1", &R::Iac1, "A"),
        valueMember<R>("Pac1", &R::Pac1, "W"),
        valueMember<R>("Qac1", &R::Qac1, "Var"),
        valueMember<R>("Sac1", &R::Sac1, "VA"),
        valueMember<R>("Uac2", &R::Uac2, "V"),
        valueMember<R>("Iac2", &R::Iac2, "A"),
        valueMember<R>("Pac2", &R::Pac2, "W"),
        valueMember<R>("Qac2", &R::Qac2, "Var"),
        valueMember<R>("Sac2", &R::Sac2, "VA"),
        valueMember<R>("Uac3", &R::Uac3, "V"),
        valueMember<R>("Iac3", &R::Iac3, "A"),
        valueMember<R>("Pac3", &R::Pac3, "W"),
        valueMember<R>("Qac3", &R::Qac3, "Var"),
        valueMember<R>("Sac3", &R::Sac3, "VA"),
        valueMember<R>("Ptot", &R::Ptot, "W"),
        valueMember<R>("Qtot", &R::Qtot, "Var"),
        valueMember<R>("Stot", &R::Stot, "VA"),
        valueMember<R>("Eta_inv", &R::Eta_inv, "%"),
        textMember<R>("Module", &R::Module),
        textMember<R>("TestStd", &R::TestStd),
        textMember<R>("IrrSensor", &R::IrrSensor),
        textMember<R>("TempSensor", &R::TempSensor),
        textMember<R>("MeasState", &R::MeasState)};
};

// Phases comes before Status. Each phase lists the same twelve values, U to ThdI, in the same
// order with suffixes 1, 2 and 3. Frequency, the angles between phases and the totals follow, and
// the four QKind texts come last.
template <>
struct RecordTraits<TFunct_UIf> {
    using R = TFunct_UIf;
    static constexpr RecordId id = RecordId::UIf;
    static constexpr std::string_view name = "TFunct_UIf";
    static constexpr R TResultsData::*slot = &TResultsData::UIf;
    static constexpr Member<R> members[] = {
        byteMember<R>("Phases", &R::Phases),
        byteMember<R>("Status", &R::Status),
        valueMember<R>("U1", &R::U1, "V"),
        valueMember<R>("I1", &R::I1, "A"),
        valueMember<R>("PhiUI1", &R::PhiUI1, "°"),
        valueMember<R>("P1", &R::P1, "W"),
        valueMember<R>("Q1", &R::Q1, "Var"),
        valueMember<R>("S1", &R::S1, "VA"),
        valueMember<R>("PF1", &R::PF1, ""),
        valueMember<R>("DPF1", &R::DPF1, ""),
        valueMember<R>("PhiU1", &R::PhiU1, "°"),
        valueMember<R>("PhiI1", &R::PhiI1, "°"),
        valueMember<R>("ThdU1", &R::ThdU1, "%"),
        valueMember<R>("ThdI1", &R::ThdI1, "%"),
        valueMember<R>("U2", &R::U2, "V"),
        valueMember<R>("I2", &R::I2, "A"),
        valueMember<R>("PhiUI2", &R::PhiUI2, "°"),
        valueMember<R>("P2", &R::P2, "W"),
        valueMember<R>("Q2", &R::Q2, "Var"),
        valueMember<R>("S2", &R::S2, "VA"),
        valueMember<R>("PF2", &R::PF2, ""),
        valueMember<R>("DPF2", &R::DPF2, ""),
        valueMember<R>("PhiU2", &R::PhiU2, "°"),
        valueMember<R>("PhiI2", &R::PhiI2, "°"),
        valueMember<R>("ThdU2", &R::ThdU2, "%"),
        valueMember<R>("ThdI2", &R::ThdI2, "%"),
        valueMember<R>("U3", &R::U3, "V"),
        valueMember<R>("I3", &R::I3, "A"),
        valueMember<R>("PhiUI3", &R::PhiUI3, "°"),
        valueMember<R>("P3", &R::P3, "W"),
        valueMember<R>("Q3", &R::Q3, "Var"),
        valueMember<R>("S3", &R::S3, "VA"),
        valueMember<R>("PF3", &R::PF3, ""),
        valueMember<R>("DPF3", &R::DPF3, ""),
        valueMember<R>("PhiU3", &R::PhiU3, "°"),
        valueMember<R>("PhiI3", &R::PhiI3, "°"),
        valueMember<R>("ThdU3", &R::ThdU3, "%"),
        valueMember<R>("ThdI3", &R::ThdI3, "%"),
        valueMember<R>("f", &R::f, "Hz"),
        valueMember<R>("PhiUU12", &R::PhiUU12, "°"),
        valueMember<R>("PhiUU23", &R::PhiUU23, "°"),
        valueMember<R>("PhiUU31", &R::PhiUU31, "°"),
        valueMember<R>("PhiII12", &R::PhiII12, "°"),
        valueMember<R>("Ptot", &R::Ptot, "W"),
        valueMember<R>("Qtot", &R::Qtot, "Var"),
        valueMember<R>("Stot", &R::Stot, "VA"),
        valueMember<R>("PFtot", &R::PFtot, ""),
        valueMember<R>("DPFtot", &R::DPFtot, ""),
        textMember<R>("QKind1", &R::QKind1),
        textMember<R>("QKind2", &R::QKind2),
        textMember<R>("QKind3", &R::QKind3),
        textMember<R>("QKindTot", &R::QKindTot)};
};

// Date and Time are the last members. presentVoltage in presentation_testers.cpp writes them
// first, as the "X#PD" line.
template <>
struct RecordTraits<TFunct_VOLT_TO> {
    using R = TFunct_VOLT_TO;
    static constexpr RecordId id = RecordId::VOLT_TO;
    static constexpr std::string_view name = "TFunct_VOLT_TO";
    static constexpr R TResultsData::*slot = &TResultsData::VOLT_TO;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        valueMember<R>("U", &R::U, "V"),
        valueMember<R>("f", &R::f, "Hz"),
        textMember<R>("Date", &R::Date),
        textMember<R>("Time", &R::Time)};
};

// Value order matches what presentInsulation writes: R to Rmin as main lines, then Un and tm as
// secondary lines, with Date and Time last.
template <>
struct RecordTraits<TFunct_ISO_TO> {
    using R = TFunct_ISO_TO;
    static constexpr RecordId id = RecordId::ISO_TO;
    static constexpr std::string_view name = "TFunct_ISO_TO";
    static constexpr R TResultsData::*slot = &TResultsData::ISO_TO;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("U", &R::U, "V"),
        valueMember<R>("I", &R::I, "A"),
        valueMember<R>("C", &R::C, "F"),
        valueMember<R>("Rmax", &R::Rmax, "#S258"),
        valueMember<R>("Rmin", &R::Rmin, "#S258"),
        valueMember<R>("Un", &R::Un, "V"),
        valueMember<R>("tm", &R::tm, "s"),
        textMember<R>("Date", &R::Date),
        textMember<R>("Time", &R::Time)};
};

// The labels Time1 to Time3 come before their readings t1 to t3. presentDiagnostic pairs each
// label with its reading on one line. t1 to t3 default to the same unit as R.
template <>
struct RecordTraits<TFunct_DIAGN_TO> {
    using R = TFunct_DIAGN_TO;
    static constexpr RecordId id = RecordId::DIAGN_TO;
    static constexpr std::string_view name = "TFunct_DIAGN_TO";
    static constexpr R TResultsData::*slot = &TResultsData::DIAGN_TO;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("U", &R::U, "V"),
        valueMember<R>("I", &R::I, "A"),
        valueMember<R>("C", &R::C, "F"),
        valueMember<R>("Un", &R::Un, "V"),
        valueMember<R>("tm", &R::tm, "s"),
        valueMember<R>("DAR", &R::DAR, ""),
        valueMember<R>("PI", &R::PI, ""),
        valueMember<R>("DD", &R::DD, ""),
        textMember<R>("Time1", &R::Time1),
        textMember<R>("Time2", &R::Time2),
        textMember<R>("Time3", &R::Time3),
        valueMember<R>("t1", &R::t1, "#S258"),
        valueMember<R>("t2", &R::t2, "#S258"),
        valueMember<R>("t3", &R::t3, "#S258"),
        textMember<R>("Date", &R::Date),
        textMember<R>("Time", &R::Time)};
};

// Each step is a Time, R, U triple, for steps 1 to 5. The Step table in presentSteps rebuilds this
// same grouping.
template <>
struct RecordTraits<TFunct_STEPV_TO> {
    using R = TFunct_STEPV_TO;
    static constexpr RecordId id = RecordId::STEPV_TO;
    static constexpr std::string_view name = "TFunct_STEPV_TO";
    static constexpr R TResultsData::*slot = &TResultsData::STEPV_TO;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("U", &R::U, "V"),
        valueMember<R>("I", &R::I, "A"),
        valueMember<R>("C", &R::C, "F"),
        textMember<R>("Time1", &R::Time1),
        valueMember<R>("R1", &R::R1, "#S258"),
        valueMember<R>("U1", &R::U1, "V"),
        textMember<R>("Time2", &R::Time2),
        valueMember<R>("R2", &R::R2, "#S258"),
        valueMember<R>("U2", &R::U2, "V"),
        textMember<R>("Time3", &R::Time3),
        valueMember<R>("R3", &R::R3, "#S258"),
        valueMember<R>("U3", &R::U3, "V"),
        textMember<R>("Time4", &R::Time4),
        valueMember<R>("R4", &R::R4, "#S258"),
        valueMember<R>("U4", &R::U4, "V"),
        textMember<R>("Time5", &R::Time5),
        valueMember<R>("R5", &R::R5, "#S258"),
        valueMember<R>("U5", &R::U5, "V"),
        valueMember<R>("Un", &R::Un, "V"),
        valueMember<R>("tm", &R::tm, "s"),
        textMember<R>("Date", &R::Date),
        textMember<R>("Time", &R::Time)};
};

// The start and stop voltages, trigger current and the two times are settings that
// presentWithstand writes as secondary lines after U and I.
template <>
struct RecordTraits<TFunct_WITHST_TO> {
    using R = TFunct_WITHST_TO;
    static constexpr RecordId id = RecordId::WITHST_TO;
    static constexpr std::string_view name = "TFunct_WITHST_TO";
    static constexpr R TResultsData::*slot = &TResultsData::WITHST_TO;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        valueMember<R>("U", &R::U, "V"),
        valueMember<R>("I", &R::I, "A"),
        valueMember<R>("Un_start", &R::Un_start, "V"),
        valueMember<R>("Un_stop", &R::Un_stop, "V"),
        valueMember<R>("Itrigg", &R::Itrigg, "A"),
        valueMember<R>("Tstep", &R::Tstep, "s"),
        valueMember<R>("Tend", &R::Tend, "s"),
        valueMember<R>("tm", &R::tm, "s"),
        textMember<R>("Date", &R::Date),
        textMember<R>("Time", &R::Time)};
};

// Machine tester records have no Status byte, and every default unit is empty. presentTesters
// writes their heading without a marker.
template <>
struct RecordTraits<TFunct_HV_MT> {
    using R = TFunct_HV_MT;
    static constexpr RecordId id = RecordId::HV_MT;
    static constexpr std::string_view name = "TFunct_HV_MT";
    static constexpr R TResultsData::*slot = &TResultsData::HV_MT;
    static constexpr Member<R> members[] = {
        valueMember<R>("I", &R::I, ""),
        valueMember<R>("U", &R::U, ""),
        valueMember<R>("Un", &R::Un, ""),
        valueMember<R>("Imax", &R::Imax, "")};
};

// Two values, dU and its maximum dUmax, neither with a default unit.
template <>
struct RecordTraits<TFunct_dU_MT> {
    using R = TFunct_dU_MT;
    static constexpr RecordId id = RecordId::dU_MT;
    static constexpr std::string_view name = "TFunct_dU_MT";
    static constexpr R TResultsData::*slot = &TResultsData::dU_MT;
    static constexpr Member<R> members[] = {
        valueMember<R>("dU", &R::dU, ""),
        valueMember<R>("dUmax", &R::dUmax, "")};
};

// R and its maximum Rmax, neither with a default unit.
template <>
struct RecordTraits<TFunct_R10A_MT> {
    using R = TFunct_R10A_MT;
    static constexpr RecordId id = RecordId::R10A_MT;
    static constexpr std::string_view name = "TFunct_R10A_MT";
    static constexpr R TResultsData::*slot = &TResultsData::R10A_MT;
    static constexpr Member<R> members[] = {
        valueMember<R>("R", &R::R, ""),
        valueMember<R>("Rmax", &R::Rmax, "")};
};

// A single value member, Rmin, with no default unit.
template <>
struct RecordTraits<TFunct_MOhm_MT> {
    using R = TFunct_MOhm_MT;
    static constexpr RecordId id = RecordId::MOhm_MT;
    static constexpr std::string_view name = "TFunct_MOhm_MT";
    static constexpr R TResultsData::*slot = &TResultsData::MOhm_MT;
    static constexpr Member<R> members[] = {
        valueMember<R>("Rmin", &R::Rmin, "")};
};

// t and Syst, neither with a default unit.
template <>
struct RecordTraits<TFunct_dt_MT> {
    using R = TFunct_dt_MT;
    static constexpr RecordId id = RecordId::dt_MT;
    static constexpr std::string_view name = "TFunct_dt_MT";
    static constexpr R TResultsData::*slot = &TResultsData::dt_MT;
    static constexpr Member<R> members[] = {
        valueMember<R>("t", &R::t, ""),
        valueMember<R>("Syst", &R::Syst, "")};
};

// Same members in the same order as TFunct_STEPVOLT; only id, name and slot differ.
template <>
struct RecordTraits<TFunct_CONTVOLT> {
    using R = TFunct_CONTVOLT;
    static constexpr RecordId id = RecordId::CONTVOLT;
    static constexpr std::string_view name = "TFunct_CONTVOLT";
    static constexpr R TResultsData::*slot = &TResultsData::CONTVOLT;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        valueMember<R>("U", &R::U, "V"),
        valueMember<R>("Um", &R::Um, "V"),
        valueMember<R>("Iset", &R::Iset, "A"),
        valueMember<R>("Igen", &R::Igen, "A"),
        valueMember<R>("Iflt", &R::Iflt, "A"),
        valueMember<R>("Rinp", &R::Rinp, "#S258"),
        valueMember<R>("Ulim", &R::Ulim, "V")};
};

// Same members and units as TFunct_CONTVOLT.
template <>
struct RecordTraits<TFunct_STEPVOLT> {
    using R = TFunct_STEPVOLT;
    static constexpr RecordId id = RecordId::STEPVOLT;
    static constexpr std::string_view name = "TFunct_STEPVOLT";
    static constexpr R TResultsData::*slot = &TResultsData::STEPVOLT;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        valueMember<R>("U", &R::U, "V"),
        valueMember<R>("Um", &R::Um, "V"),
        valueMember<R>("Iset", &R::Iset, "A"),
        valueMember<R>("Igen", &R::Igen, "A"),
        valueMember<R>("Iflt", &R::Iflt, "A"),
        valueMember<R>("Rinp", &R::Rinp, "#S258"),
        valueMember<R>("Ulim", &R::Ulim, "V")};
};

// Mode comes before Status. tdur has no default unit, Amb and Ref default to °C, and the Kind text
// is last.
template <>
struct RecordTraits<TFunct_RES_MICRO> {
    using R = TFunct_RES_MICRO;
    static constexpr RecordId id = RecordId::RES_MICRO;
    static constexpr std::string_view name = "TFunct_RES_MICRO";
    static constexpr R TResultsData::*slot = &TResultsData::RES_MICRO;
    static constexpr Member<R> members[] = {
        byteMember<R>("Mode", &R::Mode),
        byteMember<R>("Status", &R::Status),
        valueMember<R>("R", &R::R, "#S258"),
        valueMember<R>("Rplus", &R::Rplus, "#S258"),
        valueMember<R>("Rminus", &R::Rminus, "#S258"),
        valueMember<R>("U", &R::U, "V"),
        valueMember<R>("I", &R::I, "A"),
        valueMember<R>("Iset", &R::Iset, "A"),
        valueMember<R>("Rrng", &R::Rrng, "#S258"),
        valueMember<R>("tdur", &R::tdur, ""),
        valueMember<R>("Amb", &R::Amb, "°C"),
        valueMember<R>("Ref", &R::Ref, "°C"),
        textMember<R>("Kind", &R::Kind)};
};

// The same three members as the start of TFunct_VOLT_TO, without its Date and Time texts.
template <>
struct RecordTraits<TFunct_VOLT_MICRO> {
    using R = TFunct_VOLT_MICRO;
    static constexpr RecordId id = RecordId::VOLT_MICRO;
    static constexpr std::string_view name = "TFunct_VOLT_MICRO";
    static constexpr R TResultsData::*slot = &TResultsData::VOLT_MICRO;
    static constexpr Member<R> members[] = {
        byteMember<R>("Status", &R::Status),
        valueMember<R>("U", &R::U, "V"),
        valueMember<R>("f", &R::f, "Hz")};
};

// clang-format on

}  // namespace kor::results::detail
