#pragma once
// Reading a URL query string.
#include <map>
#include <string>
#include <string_view>

namespace zelmora::ui::debug {

// The parameters of a raw query string ("a=1&b=x+y") by name, decoded, the
// first value of a repeated name kept. A pair that cannot be read (a bad
// percent escape, a semicolon) is skipped, so it counts as missing.
std::map<std::string, std::string> ParseQuery(std::string_view query);

}  // namespace zelmora::ui::debug
