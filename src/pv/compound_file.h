#pragma once
// The streams of a compound file, the container of a .xls workbook: a header, a sector
// allocation table, a directory of named streams and a mini stream for the small ones. Every
// sector, chain and entry is checked against the format's rules before it is used, so a damaged
// or crafted file is refused with its reason and never read out of bounds or in a loop.

#include <initializer_list>
#include <string>
#include <string_view>

namespace kor::pv {

struct CompoundStream {
    bool found = false;
    std::string name;   // the directory name it was found under
    std::string bytes;
    std::string why;    // catalogue key: why the file or the stream cannot be read
};

// The first stream (in directory order) whose name is one of `names` (compared without regard
// to case, as the format does). found is false with `why` empty when the file is sound but holds
// none of them.
CompoundStream ReadCompoundStream(std::string_view file, std::initializer_list<std::string_view> names);

// True when `file` starts with the compound file signature.
bool IsCompoundFile(std::string_view file);

}  // namespace kor::pv
