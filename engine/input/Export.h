// Export macro of the input interface library libruzo_input.so: the
// interfaces' vtables, the devices, the event generators, the action map and
// the registry accessor.
#pragma once

#define RUZO_INPUT_API __attribute__((visibility("default")))
