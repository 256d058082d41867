// Text of any bytes made safe for the character data and attribute values of
// an XML file.
#pragma once

#include <string>
#include <string_view>

namespace tonwerk {

// The bytes with '&', '<', '>', '"' and '\'' as character references, each
// control byte, each byte of an invalid UTF-8 sequence and each character XML
// does not allow shown as '?'; well-formed UTF-8 passes unchanged.
std::string xmltext(std::string_view bytes);

}  // namespace tonwerk
