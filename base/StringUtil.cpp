/*
 * Trims, splits, compares and converts single-byte text, and gathers texts into lists and maps
 * through chained << calls. Both split overloads run one template that fills either container
 * type, and the prefix and suffix tests share one comparison. The number readers use the C
 * library's locale-taking functions with one cached locale, and the unsigned readers fall back on
 * toInt32 for negative input. The makers gather into a member, which the conversion operator then
 * returns.
 */
#include "base/StringUtil.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>

namespace ruzo {

namespace {

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The "C" locale, so that "1.5" reads as one and a half even when the
// program has switched the process locale to one with a decimal comma.
locale_t cLocale() {
    // Created on the first call and kept for the life of the process, so later conversions reuse
    // it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Appends the runs of text between delimiters to out. After a pass, start sits on a non-delimiter,
// so pos == start can only happen in the first pass, when text begins with a delimiter; nothing is
// stored then, yet the pass counts towards maxSplits. With delimiter " " and maxSplits 1, "a b c"
// gives "a" and "b c", while " a b c" gives the single piece "a b c".
template <class Pieces>
void splitInto(Pieces& out, const std::string& text, const std::string& delimiters, unsigned int maxSplits) {
    unsigned int passes = 0;
    std::string::size_type start = 0;
    do {
        const std::string::size_type pos = text.find_first_of(delimiters, start);
        if (pos == start) {
            start = pos + 1;
        } else if (pos == std::string::npos || (maxSplits != 0 && passes == maxSplits)) {
            out.push_back(text.substr(start));
            break;
        } else {
            out.push_back(text.substr(start, pos - start));
            start = pos + 1;
        }
        // Skips the rest of a delimiter run; npos means only delimiters remained, so "a " ends
        // after "a" without an empty last piece.
        start = text.find_first_not_of(delimiters, start);
        ++passes;
    } while (start != std::string::npos);
}

bool matchesPart(std::string part, const std::string& pattern, bool lowerCase) {
    if (lowerCase) {
        part = StringUtil::toLowerCase(part);
    }
    return part == pattern;
}

} // namespace

void StringUtil::trim(std::string& text, bool left, bool right) {
    const std::string::size_type n = text.size();
    std::string::size_type i = 0;
    if (left) {
        while (i < n && isTrimmed(text[i])) {
            ++i;
        }
    }
    std::string::size_type j = 0;
    if (right) {
        // Counting i in the bound stops the right scan from passing the left one: for three blanks
        // i is 3, j stays 0 and the result is empty.
        while (i + j < n && isTrimmed(text[n - 1 - j])) {
            ++j;
        }
    }
    text = text.substr(i, n - i - j);
}

std::vector<std::string> StringUtil::split(const std::string& text, const std::string& delimiters,
                                           unsigned int maxSplits) {
    std::vector<std::string> pieces;
    splitInto(pieces, text, delimiters, maxSplits);
    return pieces;
}

void StringUtil::split(Vector<std::string>& out, const std::string& text, const std::string& delimiters,
                       unsigned int maxSplits) {
    splitInto(out, text, delimiters, maxSplits);
}

std::string StringUtil::toLowerCase(const std::string& text) {
    std::string result(text);
    for (char& c : result) {
        c = lowerAscii(c);
    }
    return result;
}

std::string StringUtil::toUpperCase(const std::string& text) {
    std::string result(text);
    for (char& c : result) {
        c = upperAscii(c);
    }
    return result;
}

float StringUtil::toReal(const std::string& text) {
    return static_cast<float>(strtod_l(text.c_str(), nullptr, cLocale()));
}

float StringUtil::parseReal(const std::string& text) { return toReal(text); }

int StringUtil::toInt32(const std::string& text) {
    // strtol_l saturates at the limits of long; where long is wider than int, the two tests narrow
    // further, so "3000000000" gives 2147483647.
    const long value = strtol_l(text.c_str(), nullptr, 10, cLocale());
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

int StringUtil::parseInt(const std::string& text) { return toInt32(text); }

namespace {

// The leading number of text read into the whole range of T, saturating at
// its maximum. A negative number keeps the atoi reading converted to a
// 32-bit unsigned value ("-1" gives 4294967295).
template <class T>
T toUnsigned(const std::string& text) {
    const char* start = text.c_str();
    while (*start == ' ' || (*start >= '\t' && *start <= '\r')) {
        ++start;
    }
    // strtoull_l would accept the minus sign and wrap the value, so negatives are diverted first;
    // the loop above uncovers a sign behind white space.
    if (*start == '-') {
        return static_cast<T>(static_cast<std::uint32_t>(StringUtil::toInt32(text)));
    }
    // Cleared first because strtoull_l sets errno on overflow but does not reset it on success.
    errno = 0;
    const unsigned long long value = strtoull_l(start, nullptr, 10, cLocale());
    // ERANGE catches overflow of unsigned long long, the comparison that of a narrower T:
    // "5000000000" read into 32 bits gives 4294967295.
    if (errno == ERANGE || value > std::numeric_limits<T>::max()) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

} // namespace

std::size_t StringUtil::toSizeT(const std::string& text) { return toUnsigned<std::size_t>(text); }

std::uint32_t StringUtil::toUInt32(const std::string& text) { return toUnsigned<std::uint32_t>(text); }

bool StringUtil::parseBool(const std::string& text) {
    const std::string lower = toLowerCase(text);
    return lower == "yes" || lower == "1" || lower == "true";
}

bool StringUtil::startsWith(const std::string& text, const std::string& pattern, bool lowerCase) {
    if (pattern.empty() || pattern.size() > text.size()) {
        return false;
    }
    return matchesPart(text.substr(0, pattern.size()), pattern, lowerCase);
}

bool StringUtil::endsWith(const std::string& text, const std::string& pattern, bool lowerCase) {
    // The size test also keeps the unsigned subtraction below from wrapping.
    if (pattern.empty() || pattern.size() > text.size()) {
        return false;
    }
    return matchesPart(text.substr(text.size() - pattern.size()), pattern, lowerCase);
}

MakeStringVector::MakeStringVector() = default;
MakeStringVector::MakeStringVector(const MakeStringVector&) = default;
MakeStringVector& MakeStringVector::operator=(const MakeStringVector&) = default;
MakeStringVector::~MakeStringVector() = default;

MakeStringVector& MakeStringVector::operator<<(const char* text) {
    // Constructing a std::string from a null pointer is undefined, hence the test.
    if (text) {
        mVector.push_back(text);
    }
    return *this;
}

MakeStringVector& MakeStringVector::operator<<(const std::string& text) {
    mVector.push_back(text);
    return *this;
}

MakeStringVector::operator Vector<std::string>() const { return mVector; }

MakeStringPairVector::MakeStringPairVector() = default;
MakeStringPairVector::MakeStringPairVector(const MakeStringPairVector&) = default;
MakeStringPairVector& MakeStringPairVector::operator=(const MakeStringPairVector&) = default;
MakeStringPairVector::~MakeStringPairVector() = default;

MakeStringPairVector& MakeStringPairVector::operator<<(const Pair& pair) {
    mVector.push_back(pair);
    return *this;
}

MakeStringPairVector::operator Vector<Pair>() const { return mVector; }

MakeStringMap::MakeStringMap() = default;
MakeStringMap::MakeStringMap(const MakeStringMap&) = default;
MakeStringMap& MakeStringMap::operator=(const MakeStringMap&) = default;
MakeStringMap::~MakeStringMap() = default;

MakeStringMap& MakeStringMap::operator<<(const Pair& pair) {
    mMap.insert(pair);
    return *this;
}

MakeStringMap::operator Map() const { return mMap; }

} // namespace ruzo
