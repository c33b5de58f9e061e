#pragma once
// UTF-8 ↔ UTF-16 for the Windows API (Windows builds only). Invalid input is replaced,
// never dropped, so a bad byte cannot shorten a path silently into another one.
#include <string>
#include <string_view>

namespace corvexa {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);

}  // namespace corvexa
