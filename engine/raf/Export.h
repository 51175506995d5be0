// Export macro of the raf module (libruzo_raf.so).
#pragma once

#define RUZO_RAF_API __attribute__((visibility("default")))
