#pragma once
// A first look at a workbook before FreeXL reads it. A .xls file is a compound file: a header,
// a sector allocation table and a directory of named streams. FreeXL (1.0.6) trusts the name
// length each directory entry gives and reads that many bytes from the entry's 64-byte name
// field, so a damaged or crafted directory makes it read far past its buffer. This check walks
// the directory as the format lays it down and refuses any file whose sectors, chains or
// entries break the format's rules, so such a file never reaches the library.

#include <filesystem>
#include <string>

namespace kor::pv {

// True when the file is a compound file with a sound directory; otherwise false, with `why`
// the catalogue key of what is wrong.
bool CompoundDirectoryIsSound(const std::filesystem::path& file, std::string* why);

}  // namespace kor::pv
