// datamisc_demo: reads ../../media/dotlink_test.link through the data
// module's XML serializer and prints its tree of elements with their
// attribute names, one tab more for each level. No keys; it ends after one
// character (or the end) of standard input.
#include "engine/data/xml/XmlSerializer.h"

#include "base/Exception.h"

#include <iostream>
#include <string>

namespace {

using ruzo::data::dom::INode;

void dump(const INode& node, int depth) {
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    for (const ruzo::SharedPtr<INode>& child : node.getNodes()) {
        std::cout << indent << "XML node: " << child->getName() << std::endl;
        std::cout << indent << "  > attributes: ";
        for (const INode::Attribute& attribute : child->getAttributes())
            std::cout << " " << attribute.first << " ";
        std::cout << std::endl;
        dump(*child, depth + 1);
    }
}

} // namespace

int main() {
    try {
        ruzo::SharedPtr<ruzo::data::dom::ISerializer> serializer(new ruzo::data::dom::xml::XmlSerializer);
        const bool parsed = serializer->parse("../../media/dotlink_test.link", true);
        ruzo::SharedPtr<INode> document = serializer->getDocumentNode();
        if (!parsed || !document) {
            std::cout << std::endl << "../../media/dotlink_test.link: no document was read" << std::endl;
        } else {
            std::cout << "root node: " << document->getName() << std::endl;
            dump(*document, 0);
        }
    } catch (ruzo::Exception& e) {
        std::cout << std::endl << e.what() << std::endl;
    }
    std::cout << std::endl << "Waiting for you..." << std::flush;
    std::cin.get();
    return 0;
}
