// The data module's plain members: the interfaces' destructors and the
// attribute-value helpers.
#include "engine/data/INode.h"
#include "engine/data/ISerializer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ruzo {
namespace data {
namespace dom {

// Defining the destructors here rather than in the headers ties each interface's virtual table to
// this library.
INode::~INode() {}
ISerializer::~ISerializer() {}

const INode::AttributeValue* INode::findAttribute(const std::string& name) const {
    // A linear search in document order. The pointer leads into the node's own vector, so it is
    // good only while the node lives.
    for (const Attribute& attribute : getAttributes()) {
        if (attribute.first == name)
            return &attribute.second;
    }
    return nullptr;
}

namespace {

struct TextVisitor : boost::static_visitor<std::string> {
    // The casts make character types print as numbers: 65 gives "65" and not "A".
    std::string operator()(unsigned char v) const { return std::to_string(static_cast<unsigned>(v)); }
    std::string operator()(signed char v) const { return std::to_string(static_cast<int>(v)); }
    std::string operator()(float v) const {
        char buffer[32];
        // Tries more significant digits until the text reads back as the same float. 0.1f stops at
        // one digit and 1.25f at three; nine are enough for every finite float.
        for (int precision = 1; precision <= 9; ++precision) {
            std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(v));
            if (std::strtof(buffer, nullptr) == v)
                break;
        }
        return buffer;
    }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const INode::NullType&) const { return std::string(); }
    template <class T>
    std::string operator()(T v) const { return std::to_string(v); }
};

// Parses the whole of text (blanks around it allowed) as a number.
bool parseNumber(const std::string& text, double& result) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(begin, &end);
    // strtod skips leading blanks itself. It also accepts "inf" and "nan", which the isfinite test
    // turns away.
    if (end == begin || errno == ERANGE || !std::isfinite(value))
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    // Anything left over means the text was not wholly a number, as in "12px".
    if (*end != '\0')
        return false;
    result = value;
    return true;
}

struct NumberVisitor : boost::static_visitor<bool> {
    explicit NumberVisitor(double& out) : result(out) {}
    double& result;
    bool operator()(const std::string& v) const { return parseNumber(v, result); }
    bool operator()(const INode::NullType&) const { return false; }
    // Serves the numeric alternatives; text and the null value match the exact overloads above.
    template <class T>
    bool operator()(T v) const {
        result = static_cast<double>(v);
        return true;
    }
};

} // namespace

std::string toText(const INode::AttributeValue& value) {
    return boost::apply_visitor(TextVisitor(), value);
}

bool toFloat(const INode::AttributeValue& value, float& result) {
    double number = 0;
    if (!boost::apply_visitor(NumberVisitor(number), value))
        return false;
    // The largest finite float. Converting a double beyond it, such as 1e39, would be undefined.
    if (std::fabs(number) > 3.4028234663852886e38)
        return false;
    result = static_cast<float>(number);
    return true;
}

bool toInt(const INode::AttributeValue& value, long long& result) {
    double number = 0;
    if (!boost::apply_visitor(NumberVisitor(number), value))
        return false;
    // The bound lies just below 2 to the power 53 (about 9.007e15), up to which a double holds
    // every integer exactly. 12.0 passes, while 1.5 differs from its floor of 1.
    if (number != std::floor(number) || std::fabs(number) > 9.0e15)
        return false;
    result = static_cast<long long>(number);
    return true;
}

} // namespace dom
} // namespace data
} // namespace ruzo
