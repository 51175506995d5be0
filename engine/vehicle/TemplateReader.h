// Reading vehicle template files (FORMAT.md): the file's elements become
// VehicleTemplate values, every value checked where it enters.
#pragma once

#include "engine/vehicle/VehicleTemplate.h"

#include <map>
#include <string>
#include <vector>

namespace ruzo {
namespace vehicle {

/// An element of a parsed file: its name, attributes as text, children.
struct TemplateElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<TemplateElement> children;
};

/// Parses the file with the data module's XML serializer; false with
/// `error` set ("<file>:<line>: <reason>") when it cannot be read or is not
/// well-formed XML.
bool parseTemplateFile(const std::string& path, TemplateElement& root, std::string& error);

/// The templates of a parsed file's root element; false with `error` set
/// (what is wrong, naming the vehicle and part) at the first fault.
bool readTemplates(const TemplateElement& root, std::vector<VehicleTemplate>& templates, std::string& error);

} // namespace vehicle
} // namespace ruzo
