#pragma once
// Windows speaks UTF-16; the core speaks UTF-8.
#include <string>
#include <string_view>

namespace vencora {

std::wstring utf16(std::string_view utf8);
std::string utf8(std::wstring_view utf16);

// The system's text for a GetLastError() code.
std::string texto_do_erro_windows(unsigned long codigo);

}  // namespace vencora
