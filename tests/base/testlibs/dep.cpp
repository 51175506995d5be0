// Exported by the dependency only.
extern "C" __attribute__((visibility("default"))) int ruzo_test_dep_only() { return 7; }
