// Export macro of the graphics interface library (libruzo_graphics.so).
#pragma once

#define RUZO_GRAPHICS_API __attribute__((visibility("default")))
