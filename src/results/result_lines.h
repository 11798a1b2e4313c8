#pragma once
// Result lines kept with a measurement: conversion of the older stored date line.

#include <string>
#include <string_view>

namespace kor::results {

// "D;dd;mm;yy;hh;mi;..." becomes "X#PDdd.mm.yy  hh:mi" (reading stops at the fifth ";" or at
// a "!"). Project files keep such lines from older versions; every other line is returned as
// it stands.
std::string ConvertDateLine(std::string_view line);

}  // namespace kor::results
