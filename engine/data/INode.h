// The data module's document object model: a tree of named nodes, each with
// its attributes in document order and its child nodes. A serializer (see
// ISerializer.h) builds the tree from a file; the nodes are shared, so a
// node handed out stays valid after its serializer is gone.
#pragma once

#include "base/SharedPtr.h"
#include "engine/data/Export.h"

#include <boost/variant.hpp>

#include <string>
#include <utility>
#include <vector>

namespace ruzo {
namespace data {
namespace dom {

class RUZO_DATA_API INode {
public:
    /// The value of an attribute that has none.
    struct NullType {
        bool operator==(const NullType&) const { return true; }
        bool operator!=(const NullType&) const { return false; }
    };
    typedef boost::variant<unsigned char, signed char, unsigned short, short, unsigned int, int, float,
                           std::string, NullType>
        AttributeValue;
    /// Attribute name and value.
    typedef std::pair<std::string, AttributeValue> Attribute;
    typedef std::vector<Attribute> AttributeVector;
    typedef std::vector<SharedPtr<INode>> NodeVector;

    virtual ~INode();

    /// The child elements, in document order.
    virtual const NodeVector& getNodes() const = 0;
    /// The element's name.
    virtual std::string getName() const = 0;
    /// The attributes, in document order.
    virtual const AttributeVector& getAttributes() const = 0;
    /// The element's own text (its text and CDATA children joined), as it
    /// stands in the file.
    virtual std::string getText() const = 0;
    /// The line (from 1) of the element's start tag in its file; 0 when
    /// unknown.
    virtual int getLine() const = 0;
    /// The name of the file (or text) the node was read from.
    virtual std::string getSource() const = 0;

    /// The first attribute of that name, or null.
    const AttributeValue* findAttribute(const std::string& name) const;
};

/// An attribute value as text: numbers in their shortest decimal form, text
/// as it is, the null value as "".
RUZO_DATA_API std::string toText(const INode::AttributeValue& value);
/// An attribute value as a number: numbers as they are, text when the whole
/// of it (blanks around it allowed) is a decimal number. False otherwise,
/// leaving result unchanged.
RUZO_DATA_API bool toFloat(const INode::AttributeValue& value, float& result);
/// As toFloat, for integral values only (text "12" yes, "1.5" no).
RUZO_DATA_API bool toInt(const INode::AttributeValue& value, long long& result);

} // namespace dom
} // namespace data
} // namespace ruzo
