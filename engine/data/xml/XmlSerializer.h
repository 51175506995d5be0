// The XML serializer of the data module, over pugixml.
//
// What parse builds:
// - The document node is the root element of the file (not a document
//   pseudo-node); its children are the element children, in order. Comments,
//   processing instructions and the declaration are dropped; an element's
//   text and CDATA children are joined into getText().
// - With typedValues true, an attribute value becomes a number only when the
//   number's own decimal form gives back the text exactly:
//   - an integer without sign, leading zeros or blanks ("0", "42") becomes
//     int, or unsigned int above the range of int; "-7" becomes int;
//   - a decimal with a point and digits on both sides that is the float's
//     own shortest form ("1.5", "-0.25", "0.1") becomes float;
//   Everything else stays std::string: "007", "+3", "1.50", "1e3", " 4",
//   ".5", "5.", "nan", values out of range. With typedValues false every
//   value stays std::string. No attribute value is NullType.
// - Errors throw ruzo::Exception with the message "<file>:<line>: <reason>"
//   (pugixml's description of the fault; line 0 when the file cannot be
//   opened, with the system's reason). An empty file or one without a root
//   element, or with two root elements, is an error.
#pragma once

#include "engine/data/ISerializer.h"

namespace ruzo {
namespace data {
namespace dom {
namespace xml {

class RUZO_DATA_API XmlSerializer : public ISerializer {
public:
    XmlSerializer();
    ~XmlSerializer() override;

    bool parse(const std::string& path, bool typedValues) override;
    bool parseText(const std::string& text, const std::string& sourceName, bool typedValues) override;
    SharedPtr<INode> getDocumentNode() const override;

private:
    SharedPtr<INode> mDocument;
};

} // namespace xml
} // namespace dom
} // namespace data
} // namespace ruzo
