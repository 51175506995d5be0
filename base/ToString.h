// Small helpers compiled into every program that includes them: the
// integer-to-text conversion and the location text of log lines.
#pragma once

#include <locale>
#include <sstream>
#include <string>

namespace ruzo {

/// Decimal text of value: a leading '-' for negatives, no padding and no
/// digit grouping, whatever the program's locale.
inline std::string toString(int value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

} // namespace ruzo

/// "File: <source path>@<line>": the location text programs pass with their
/// log lines.
#define RUZO_LOG_LOCATION (std::string("File: " __FILE__ "@") + ::ruzo::toString(__LINE__))
