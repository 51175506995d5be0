/*
 * Keeps vehicle templates in a map by name and builds vehicles from them. A template comes in from
 * a file, which is parsed to an element tree and then read into templates, or through addTemplate,
 * which takes one built in code. createVehicle looks names up in that same map. Failures are
 * logged under "vehicle" and come back as false or null.
 */
#include "engine/vehicle/GenericVehicleSystem.h"

#include "base/Log.h"
#include "base/ToString.h"
#include "engine/vehicle/GenericVehicle.h"
#include "engine/vehicle/IEngine.h"
#include "engine/vehicle/IMountPoint.h"
#include "engine/vehicle/IWheel.h"
#include "engine/vehicle/TemplateReader.h"

namespace ruzo {
namespace vehicle {

IVehicleSystem::~IVehicleSystem() {}
IVehicle::~IVehicle() {}
IEngine::~IEngine() {}
IWheel::~IWheel() {}
IMountPoint::~IMountPoint() {}

namespace {
void report(const std::string& message) { base::log_error(message, "vehicle", RUZO_LOG_LOCATION); }
} // namespace

GenericVehicleSystem::GenericVehicleSystem() {}
GenericVehicleSystem::~GenericVehicleSystem() {}

bool GenericVehicleSystem::loadTemplates(const std::string& path) {
    TemplateElement root;
    std::vector<VehicleTemplate> templates;
    std::string error;
    if (!parseTemplateFile(path, root, error)) {
        report(error); // names the file and the line
        return false;
    }
    if (!readTemplates(root, templates, error)) {
        report(path + ": " + error);
        return false;
    }
    // Reached only when the whole file was sound. The templates were gathered in a local vector,
    // so a fault in the third of three leaves the map as it was.
    for (const VehicleTemplate& t : templates) {
        mTemplates[t.name] = t;
    }
    return true;
}

bool GenericVehicleSystem::addTemplate(const VehicleTemplate& desc) {
    // The name is tested here because check() looks only at the parts, and the map needs it as its
    // key.
    const std::string fault = desc.name.empty() ? "a vehicle template needs a name" : desc.check();
    if (!fault.empty()) {
        report(desc.name.empty() ? fault : "vehicle \"" + desc.name + "\": " + fault);
        return false;
    }
    mTemplates[desc.name] = desc;
    return true;
}

bool GenericVehicleSystem::hasTemplate(const std::string& name) const { return mTemplates.count(name) != 0; }

// The pointer leads into the map. Adding other templates leaves it valid, but replacing the one of
// this name changes the object it points to.
const VehicleTemplate* GenericVehicleSystem::getTemplate(const std::string& name) const {
    auto it = mTemplates.find(name);
    return it == mTemplates.end() ? nullptr : &it->second;
}

std::vector<std::string> GenericVehicleSystem::getTemplateNames() const {
    std::vector<std::string> names;
    for (const auto& t : mTemplates) {
        names.push_back(t.first);
    }
    return names;
}

std::unique_ptr<IVehicle> GenericVehicleSystem::createVehicle(const std::string& templateName,
                                                              physics::IWorld* world,
                                                              const math::Vector3& position) {
    const VehicleTemplate* desc = getTemplate(templateName);
    if (!desc) {
        report("no vehicle template \"" + templateName + "\" is loaded");
        return nullptr;
    }
    if (!world) {
        report("vehicle \"" + templateName + "\" needs a physics world");
        return nullptr;
    }
    return std::unique_ptr<IVehicle>(new GenericVehicle(*desc, *world, position));
}

} // namespace vehicle
} // namespace ruzo
