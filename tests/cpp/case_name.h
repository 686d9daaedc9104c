#pragma once
// Readable names for table-driven cases: the row number and its text with
// anything but letters and digits as "_".

#include <cctype>
#include <string>

template <class Info>
std::string caseName(const Info& info, const char* text) {
  std::string name = std::to_string(info.index) + "_";
  for (const char* c = text; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}
