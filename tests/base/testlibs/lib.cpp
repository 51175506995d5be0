extern "C" int ruzo_test_dep_only();

// The library's own export; it uses its dependency so that the link stays.
extern "C" __attribute__((visibility("default"))) int ruzo_test_own() { return ruzo_test_dep_only() + 1; }
extern "C" {
__attribute__((visibility("default"))) int ruzo_test_data = 42;
}
