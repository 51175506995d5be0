// Export macro of the mezz event module.
#pragma once

#define RUZO_MEZZ_API __attribute__((visibility("default")))
