// Export macro of the data module's library libruzo_data.so.
#pragma once

#define RUZO_DATA_API __attribute__((visibility("default")))
