// Export macro of the physics interface library libruzo_physics.so: the
// interfaces' vtables, the registry accessor and the plain exported members.
#pragma once

#define RUZO_PHYSICS_API __attribute__((visibility("default")))
