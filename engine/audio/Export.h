// Export macro of the audio module's interface library.
#pragma once

#define RUZO_AUDIO_API __attribute__((visibility("default")))
