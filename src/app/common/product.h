#pragma once
// Constants the whole program presents itself with.

namespace kor::app {

// Caption of the main window, the wait windows and every message box (two trailing blanks).
inline constexpr char kApplicationTitle[] = "KOR - Software  ";
inline constexpr char kProductName[] = "KOR - Software";
inline constexpr char kVersionText[] = "14.2";
// The main ini file with one section per language, in the program data folder.
inline constexpr char kMainIniFile[] = "KOR - Software_Main.ini";
// Help is shipped as HTML; the German help is the default, the English one also has an index.
inline constexpr char kDefaultHelpFile[] = "help/de/index.html";
inline constexpr char kIndexedHelpFile[] = "help/en/index.html";
// Project files, as offered by the open and save dialogs.
inline constexpr char kProjectFilter[] = "Quantelo Files (*.QTL *.qtl)";
// Open also takes packed projects, which it unpacks first.
inline constexpr char kOpenFilter[] = "Quantelo Files (*.QTL *.qtl *.QTLX *.qtlx)";
inline constexpr char kImportFilter[] = "Files (*.QPU *.qpu)";

}  // namespace kor::app
