// In the sanitizer build: leave HotSpot the signals it uses for itself, and skip the leak check
// (the VM is never torn down). An ASAN_OPTIONS in the environment overrides these key by key.

#ifdef VELTRANE_JNI_ASAN_DEFAULTS
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:detect_leaks=0";
}
#endif
