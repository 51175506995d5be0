// Export macro of the scripting module's interface library.
#pragma once

#define RUZO_SCRIPTING_API __attribute__((visibility("default")))
