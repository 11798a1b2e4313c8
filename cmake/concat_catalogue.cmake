# Joins catalogue fragments into one catalogue file with its single [Language] section.
# Usage: cmake -DOUT=file -DFRAGMENTS="a.ini;b.ini" -P concat_catalogue.cmake
set(content "[Language]\n")
foreach(fragment IN LISTS FRAGMENTS)
  file(READ "${fragment}" text)
  get_filename_component(area "${fragment}" NAME_WE)
  string(APPEND content "; ---- ${area} ----\n${text}")
  if(NOT text MATCHES "\n$")
    string(APPEND content "\n")
  endif()
endforeach()
file(WRITE "${OUT}.tmp" "${content}")
file(RENAME "${OUT}.tmp" "${OUT}")
