// Export macro of the GUI layer's interface library (libruzo_gui.so).
#pragma once

#define RUZO_GUI_API __attribute__((visibility("default")))
