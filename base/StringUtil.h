// Text helpers (ruzo::StringUtil) and the string-list makers, which build a
// list or map of texts in one expression:
//
//   ruzo::Vector<std::string> plugins = ruzo::MakeStringVector() << "graphicsOgre" << "physicsOde";
//   ruzo::AssocVector<std::string, std::string> none = ruzo::MakeStringMap();
//
// Characters are single bytes. Case conversion changes only A-Z and a-z and
// number parsing always reads a '.' decimal point, whatever the process
// locale.
#pragma once

#include "base/Export.h"
#include "base/templates/AssocVector.h"
#include "base/templates/Vector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ruzo {

class RUZO_BASE_API StringUtil {
public:
    StringUtil& operator=(const StringUtil&) { return *this; }

    /// Removes blanks, tabs and carriage returns (not line feeds) from the
    /// left and/or right end of text.
    static void trim(std::string& text, bool left = true, bool right = true);

    /// Splits text at any of the delimiter characters. Runs of delimiters
    /// give no empty pieces; after maxSplits passes (0: no limit) the rest
    /// of the text is the last piece. An empty text gives one empty piece.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiters = "\t\n ",
                                          unsigned int maxSplits = 0);
    /// The same pieces, appended to out (which is not cleared first).
    static void split(Vector<std::string>& out, const std::string& text,
                      const std::string& delimiters = "\t\n ", unsigned int maxSplits = 0);

    static std::string toLowerCase(const std::string& text);
    static std::string toUpperCase(const std::string& text);

    /// The leading number of text (as atof / atoi read it, with leading
    /// white space skipped); 0 when there is none. Integers out of range
    /// saturate at the int limits.
    static float toReal(const std::string& text);
    static float parseReal(const std::string& text);
    static int toInt32(const std::string& text);
    static int parseInt(const std::string& text);
    /// The leading number read over the whole range of the result's type,
    /// saturating at its maximum; a negative number gives toInt32's value
    /// as a 32-bit unsigned value ("-1" gives 4294967295).
    static std::size_t toSizeT(const std::string& text);
    static std::uint32_t toUInt32(const std::string& text);
    /// True for "yes", "1" and "true" in any case; false for anything else.
    static bool parseBool(const std::string& text);

    /// Whether text begins (ends) with pattern; with lowerCase set, that
    /// part of text is lower-cased before the comparison (the pattern is
    /// not). An empty pattern never matches.
    static bool startsWith(const std::string& text, const std::string& pattern, bool lowerCase = true);
    static bool endsWith(const std::string& text, const std::string& pattern, bool lowerCase = true);
};

/// Collects texts: a null pointer is skipped.
class RUZO_BASE_API MakeStringVector {
public:
    MakeStringVector();
    MakeStringVector(const MakeStringVector& other);
    MakeStringVector& operator=(const MakeStringVector& other);
    ~MakeStringVector();

    MakeStringVector& operator<<(const char* text);
    MakeStringVector& operator<<(const std::string& text);
    operator Vector<std::string>() const;

private:
    Vector<std::string> mVector;
};

/// Collects pairs of texts in order.
class RUZO_BASE_API MakeStringPairVector {
public:
    typedef std::pair<std::string, std::string> Pair;

    MakeStringPairVector();
    MakeStringPairVector(const MakeStringPairVector& other);
    MakeStringPairVector& operator=(const MakeStringPairVector& other);
    ~MakeStringPairVector();

    MakeStringPairVector& operator<<(const Pair& pair);
    operator Vector<Pair>() const;

private:
    Vector<Pair> mVector;
};

/// Collects a map of texts: the first pair given for a key wins.
class RUZO_BASE_API MakeStringMap {
public:
    typedef std::pair<std::string, std::string> Pair;
    typedef AssocVector<std::string, std::string> Map;

    MakeStringMap();
    MakeStringMap(const MakeStringMap& other);
    MakeStringMap& operator=(const MakeStringMap& other);
    ~MakeStringMap();

    MakeStringMap& operator<<(const Pair& pair);
    operator Map() const;

private:
    Map mMap;
};

} // namespace ruzo
