// A serializer reads a document into a tree of nodes (INode.h). Made by the
// caller (for example new xml::XmlSerializer) and deleted by it; the nodes
// it hands out are shared and outlive it.
#pragma once

#include "base/SharedPtr.h"
#include "engine/data/Export.h"
#include "engine/data/INode.h"

#include <string>

namespace ruzo {
namespace data {
namespace dom {

class RUZO_DATA_API ISerializer {
public:
    virtual ~ISerializer();

    /// Reads the file at path and makes its root element the document node.
    /// typedValues true: attribute values written as numbers become numbers
    /// (the serializer says which); false: every value stays text.
    /// Returns true once the document is read; a file that cannot be read or
    /// parsed throws ruzo::Exception naming the file, the line and the reason,
    /// and leaves the document node empty.
    virtual bool parse(const std::string& path, bool typedValues) = 0;
    /// As parse, for a document held in memory; sourceName stands for the
    /// file in messages and in the nodes' getSource().
    virtual bool parseText(const std::string& text, const std::string& sourceName, bool typedValues) = 0;
    /// The root element of the last document read; empty before the first
    /// successful parse and after a failed one.
    virtual SharedPtr<INode> getDocumentNode() const = 0;
};

} // namespace dom
} // namespace data
} // namespace ruzo
