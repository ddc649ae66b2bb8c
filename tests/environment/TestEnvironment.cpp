// Linked into every test binary: the environment a test run needs, set inside the process so it
// holds however the binary is started (CTest, by hand, under a debugger).

#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        // SDL never picks the dummy drivers by itself; tests have no display and no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("VELTRANE_ASSET_DIR", VELTRANE_ASSET_DIR, 0);
    }
};
const TestEnvironment environment;

} // namespace

// Sanitizer settings; these hooks are only read when the sanitizer runtime is linked in.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0";
}

// Leaks inside system libraries SDL loads at run time; our own code is never suppressed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libfontconfig.so\n"
           "leak:libasound.so\n"
           "leak:libpulse\n";
}
