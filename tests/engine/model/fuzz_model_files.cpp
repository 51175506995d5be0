// Fuzz target: the data module's XML serializer and the model module's four
// file readers (and the model description reader) over arbitrary bytes. Any
// input must give a description or a ruzo::Exception; anything else (a
// crash, another exception, a leak, a hang) ends the run.
#include "engine/data/xml/XmlSerializer.h"
#include "engine/model/ModelFiles.h"
#include "engine/model/ModelManager.h"

#include "base/Exception.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace files = ruzo::model::files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        ruzo::model::ModelManager::parseDescription(text);
    } catch (ruzo::Exception&) {
    }
    for (bool typed : {true, false}) {
        ruzo::data::dom::xml::XmlSerializer serializer;
        try {
            serializer.parseText(text, "fuzz.xml", typed);
        } catch (ruzo::Exception&) {
            continue;
        }
        ruzo::SharedPtr<ruzo::data::dom::INode> root = serializer.getDocumentNode();
        if (!root)
            __builtin_trap(); // parsed, so there must be a root
        try {
            files::parseDotScene(*root);
        } catch (ruzo::Exception&) {
        }
        try {
            files::parseDotXode(*root);
        } catch (ruzo::Exception&) {
        }
        try {
            files::parseDotLink(*root);
        } catch (ruzo::Exception&) {
        }
        try {
            files::parseDotModel(*root);
        } catch (ruzo::Exception&) {
        }
    }
    return 0;
}
