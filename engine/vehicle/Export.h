// Export macro of the vehicle module's library libruzo_vehicle.so.
#pragma once

#define RUZO_VEHICLE_API __attribute__((visibility("default")))
