// Export macro of the ent entity module.
#pragma once

#define RUZO_ENT_API __attribute__((visibility("default")))
