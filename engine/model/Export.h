// Export macro of the model module's library libruzo_model.so.
#pragma once

#define RUZO_MODEL_API __attribute__((visibility("default")))
