/*
 * Provides the "dotVehicle" component, which gives a model a vehicle made from a template. Loading
 * the library registers the factory; initialise then takes the template name, vehicle system and
 * physics world from the creation context and makes the vehicle. If the settings name a Physical
 * component, the vehicle's actors are added to it. A missing need ends in an exception.
 */
#include "engine/vehicle/VehicleModelComponent.h"

#include "base/Exception.h"
#include "engine/model/ComponentCreationContext.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/model/Physical.h"
#include "engine/vehicle/IVehicle.h"
#include "engine/vehicle/IVehicleSystem.h"
#include "engine/vehicle/IWheel.h"

namespace ruzo {
namespace vehicle {

namespace {

// The kind is known to every model manager once the library is loaded.
const bool kRegistered = [] {
    model::ModelManager::registerComponentFactory(
        "ruzo", "dotVehicle", [](const model::ComponentCreationContext&) { return new VehicleModelComponent(); });
    return true;
}();

} // namespace

VehicleModelComponent::VehicleModelComponent() { (void)kRegistered; }

VehicleModelComponent::~VehicleModelComponent() {}

void VehicleModelComponent::initialise(const model::ComponentCreationContext& context) {
    const std::string templateName = context.requireSetting("template");
    IVehicleSystem* system = nullptr;
    if (const std::any* parameter = context.getNamedParameter("vehicleSystem")) {
        // The pointer form of any_cast gives null on another type instead of throwing. The type
        // must match exactly: a stored GenericVehicleSystem* is not found, so callers must store
        // it as IVehicleSystem*.
        if (IVehicleSystem* const* held = std::any_cast<IVehicleSystem*>(parameter)) {
            system = *held;
        }
    }
    if (!system) {
        RUZO_EXCEPT(context.describe() + " needs the named parameter \"vehicleSystem\" (an IVehicleSystem*)");
    }
    physics::IWorld& world = context.requirePhysicalWorld();
    model::Physical* physical = nullptr;
    if (context.hasSetting("physical")) {
        const std::string tag = context.getSetting("physical");
        // A component of another kind under this tag also gives null. Testing before the vehicle
        // is made means a wrong tag leaves nothing in the world.
        physical = dynamic_cast<model::Physical*>(context.getModel().getComponentByTag(tag));
        if (!physical) {
            RUZO_EXCEPT(context.describe() + ": the model has no Physical component \"" + tag + "\"");
        }
    }
    if (!system->hasTemplate(templateName)) {
        RUZO_EXCEPT(context.describe() + ": no vehicle template \"" + templateName + "\" is loaded");
    }
    // No position is passed, so the chassis starts at the default, Vector3::kZero.
    mVehicle = system->createVehicle(templateName, &world);
    if (!mVehicle) {
        RUZO_EXCEPT(context.describe() + ": the vehicle \"" + templateName + "\" cannot be made");
    }
    if (physical) {
        physical->addActor(mVehicle->getChassisActor(), "chassis");
        for (IWheel* wheel : mVehicle->getWheels()) {
            physical->addActor(wheel->getActor(), wheel->getName());
        }
    }
}

} // namespace vehicle
} // namespace ruzo
