// Export macro of the entLua module.
#pragma once

#define RUZO_ENTLUA_API __attribute__((visibility("default")))
