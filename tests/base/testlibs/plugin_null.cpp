// A plug-in library whose start function cannot make its plug-in.
#include "base/Library.h"

RUZO_PLUGIN_START { return nullptr; }
