// The font library keeps a few allocations of its own configuration for the life of the
// process and never frees them; the leak checker of sanitizer builds is told to ignore
// them (labels resolve their font through it). Without the sanitizer the hook is unused.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
