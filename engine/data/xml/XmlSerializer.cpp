// The XML serializer: pugixml reads the text, and the tree is copied into
// plain nodes so that it owes nothing to the pugixml document afterwards.
#include "engine/data/xml/XmlSerializer.h"

#include "base/Exception.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ruzo {
namespace data {
namespace dom {
namespace xml {

namespace {

// Plain storage for one element. The members are public so that copyTree can fill them; users see
// the node through INode, whose methods are all const.
class XmlNode : public INode {
public:
    XmlNode(std::string name, int line, SharedPtr<const std::string> source)
        : mName(std::move(name)), mLine(line), mSource(std::move(source)) {}

    const NodeVector& getNodes() const override { return mNodes; }
    std::string getName() const override { return mName; }
    const AttributeVector& getAttributes() const override { return mAttributes; }
    std::string getText() const override { return mText; }
    int getLine() const override { return mLine; }
    std::string getSource() const override { return *mSource; }

    std::string mName;
    int mLine;
    // One string shared by all nodes of a document, which also keeps it alive for nodes that
    // outlast the serializer.
    SharedPtr<const std::string> mSource;
    NodeVector mNodes;
    AttributeVector mAttributes;
    std::string mText;
};

// Line numbers from byte offsets into the text pugixml read.
class LineTable {
public:
    explicit LineTable(const std::string& text) : mSize(text.size()) {
        // Collected in ascending order, which the binary search in lineOf depends on.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n')
                mBreaks.push_back(i);
        }
    }
    /// An offset at or past the end counts as the last character's.
    int lineOf(std::ptrdiff_t offset) const {
        // pugixml gives a negative offset when it has none; 0 is what getLine() returns for an
        // unknown line.
        if (offset < 0)
            return 0;
        if (mSize > 0 && static_cast<std::size_t>(offset) >= mSize)
            offset = static_cast<std::ptrdiff_t>(mSize - 1);
        auto it = std::lower_bound(mBreaks.begin(), mBreaks.end(), static_cast<std::size_t>(offset));
        return static_cast<int>(it - mBreaks.begin()) + 1;
    }

private:
    std::size_t mSize;
    std::vector<std::size_t> mBreaks;
};

bool isDigits(const char* begin, const char* end) {
    // An empty run is not a number; this is what keeps "", "-", ".5" and "5." as text.
    if (begin == end)
        return false;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
    }
    return true;
}

// The typed form of an attribute's text (see the header for the rules).
INode::AttributeValue typedValue(const std::string& text) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const char* digits = begin;
    bool negative = false;
    if (digits != end && *digits == '-') {
        negative = true;
        ++digits;
    }
    // Without a point this is the end of the text, so the checks of the integer part serve both
    // forms.
    const char* point = std::find(digits, end, '.');
    const char* intEnd = point;
    if (!isDigits(digits, intEnd))
        return text;
    // Applies to decimals too: "007" and "-01.5" stay text, while the single zero of "0.5" passes.
    if (intEnd - digits > 1 && *digits == '0')
        return text; // leading zero
    if (point == end) {
        // UINT_MAX, 4294967295, has ten digits, so longer texts cannot fit, and strtoll below
        // cannot overflow.
        if (intEnd - digits > 10)
            return text;
        long long value = std::strtoll(begin, nullptr, 10);
        if (negative && value == 0)
            return text; // "-0" would read back as "0"
        if (value >= INT_MIN && value <= INT_MAX)
            return static_cast<int>(value);
        // 2147483648 arrives here and becomes unsigned; -2147483649 is too low for int and stays
        // text.
        if (value > 0 && value <= static_cast<long long>(UINT_MAX))
            return static_cast<unsigned int>(value);
        return text;
    }
    // Also turns away exponents and second points, as in "1.5e3" and "1.2.3".
    if (!isDigits(point + 1, end))
        return text;
    // "1.5" prints back as "1.5" and becomes a float. "1.50" prints as "1.5" and "1.0" as "1", so
    // both stay text; toFloat can still read them as numbers.
    float value = std::strtof(begin, nullptr);
    // Only a text that is the float's own shortest form, so that the value
    // prints back as it was written.
    if (toText(INode::AttributeValue(value)) != text)
        return text;
    return value;
}

// Calls itself once per level of nesting, so the caller must have checked the depth with depthOf
// first.
SharedPtr<XmlNode> copyTree(const pugi::xml_node& element, const LineTable& lines,
                            const SharedPtr<const std::string>& source, bool typedValues) {
    auto node = std::make_shared<XmlNode>(element.name(), lines.lineOf(element.offset_debug()), source);
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        std::string value = attribute.value();
        if (typedValues)
            node->mAttributes.emplace_back(attribute.name(), typedValue(value));
        else
            node->mAttributes.emplace_back(attribute.name(), value);
    }
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_element)
            node->mNodes.push_back(copyTree(child, lines, source, typedValues));
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            node->mText += child.value();
    }
    return node;
}

// Guards against documents nested so deep that copying them would exhaust
// the stack; pugixml itself parses without recursion.
int depthOf(const pugi::xml_node& root) {
    // Walks the tree in document order without recursion, the root counting as depth 0. Text nodes
    // count as a level as well, so "<a>x</a>" gives 1.
    int deepest = 0;
    int depth = 0;
    pugi::xml_node node = root;
    while (node) {
        if (depth > deepest)
            deepest = depth;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        // Climbs until an ancestor has a sibling still to visit. Stopping at the root keeps the
        // walk from straying into what follows it in the document.
        while (node && node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return deepest;
}

const int kMaxDepth = 1000;

} // namespace

XmlSerializer::XmlSerializer() {}
XmlSerializer::~XmlSerializer() {}

bool XmlSerializer::parse(const std::string& path, bool typedValues) {
    // Cleared before the file is opened, so that a failure here leaves no earlier document behind.
    mDocument.reset();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // Saved at once, because building the message could change errno.
        int error = errno;
        RUZO_EXCEPT(path + ":0: cannot be read: " + (error ? std::strerror(error) : "unknown error"));
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    // An empty file passes this test and goes to the parser as empty text, which reports the
    // error.
    if (file.bad())
        RUZO_EXCEPT(path + ":0: cannot be read");
    return parseText(contents.str(), path, typedValues);
}

bool XmlSerializer::parseText(const std::string& text, const std::string& sourceName, bool typedValues) {
    mDocument.reset();
    pugi::xml_document document;
    // The encoding is fixed, so pugixml neither guesses nor converts, and its offsets match the
    // bytes that LineTable counts.
    pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    LineTable lines(text);
    if (!result) {
        RUZO_EXCEPT(sourceName + ":" + std::to_string(lines.lineOf(result.offset)) + ": " +
                    result.description());
    }
    pugi::xml_node root = document.document_element();
    if (!root)
        RUZO_EXCEPT(sourceName + ":1: No document element found");
    // pugixml accepts several top-level elements. Looking only forward is enough, since
    // document_element() gives the first one.
    for (pugi::xml_node other = root.next_sibling(); other; other = other.next_sibling()) {
        if (other.type() == pugi::node_element) {
            RUZO_EXCEPT(sourceName + ":" + std::to_string(lines.lineOf(other.offset_debug())) +
                        ": a second root element <" + other.name() + ">");
        }
    }
    // Must come before copyTree. A depth of 1000 still passes and 1001 throws.
    if (depthOf(root) > kMaxDepth) {
        RUZO_EXCEPT(sourceName + ":" + std::to_string(lines.lineOf(root.offset_debug())) +
                    ": elements nested deeper than " + std::to_string(kMaxDepth));
    }
    auto source = std::make_shared<const std::string>(sourceName);
    // Set only after every check has passed, so a throw above leaves the document node empty.
    mDocument = copyTree(root, lines, source, typedValues);
    return true;
}

SharedPtr<INode> XmlSerializer::getDocumentNode() const {
    // The caller shares ownership, so a later parse replaces the member but leaves trees already
    // handed out intact.
    return mDocument;
}

} // namespace xml
} // namespace dom
} // namespace data
} // namespace ruzo
