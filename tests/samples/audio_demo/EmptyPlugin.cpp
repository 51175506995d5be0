// A plug-in library that registers no audio system.
extern "C" int audio_demo_empty_plugin() { return 0; }
