// Export macro of the base library. The project builds with hidden default
// visibility; what a public header of libbase.so declares for callers is
// marked RUZO_BASE_API (whole classes, free functions and exported data).
#pragma once

#define RUZO_BASE_API __attribute__((visibility("default")))
