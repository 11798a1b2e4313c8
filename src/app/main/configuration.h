#pragma once
// What this configuration of the program offers. Every command is built and keeps its
// handler; the features switched off here are hidden at start-up. Change the table to offer them.

namespace kor::app {

enum class Feature {
    Always,              // part of every configuration
    ModelMenu,           // Instrument > Model: the instrument model is fixed to kFixedModel
    GraphsAndTables,     // Draw graph, Show table (menu and buttons)
    PvTools,             // the PV Analyse, Inverter, Panel and String buttons
    Import,              // File > Import of ".QPU" capture files and packed projects
    RedefineAll,         // Structure > Redefine All
    AddAllMainProtCond,  // Structure > Add all Main Prot.Cond.
    Options,             // Config > Options (certificate options)
    ToolbarMenu,         // Config > Toolbars
    AlternativeItemSet,  // the alternative installation item set (menu entries and toolbar)
    ReportLogo,          // the logo picture of the header dialog and the light report
};

struct FeatureSwitch {
    Feature feature;
    bool offered;
};

inline constexpr FeatureSwitch kConfiguration[] = {
    {Feature::Always, true},
    {Feature::ModelMenu, false},
    {Feature::GraphsAndTables, false},
    {Feature::PvTools, false},
    {Feature::Import, true},
    {Feature::RedefineAll, false},
    {Feature::AddAllMainProtCond, false},
    {Feature::Options, true},
    {Feature::ToolbarMenu, false},
    {Feature::AlternativeItemSet, false},
    {Feature::ReportLogo, false},
};

constexpr bool offered(Feature f) {
    for (const auto& s : kConfiguration) {
        if (s.feature == f) return s.offered;
    }
    return false;
}

// The instrument model selected and stored at every start while the Model menu is not offered.
inline constexpr char kFixedModel[] = "QT213";

}  // namespace kor::app
