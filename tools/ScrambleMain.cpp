// veltrane_scramble OFFSET_BITS INPUT OUTPUT: writes INPUT in the scrambled asset form.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Scramble.h"

// Exits with 2 for bad arguments and 1 for a file that cannot be used, and opens the output only
// once the input has been read and packed.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s OFFSET_BITS INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    // strtol reports overflow only through errno and leaves it alone on success, so an old value
    // has to be cleared.
    errno = 0;
    const long offset = std::strtol(argv[1], &end, 10);
    // Rejects text with no digits, trailing characters as in 12x, and overflow. The upper limit
    // also keeps the cast to int below in range.
    if (errno != 0 || end == argv[1] || *end != '\0' || offset < 0 || offset > 1 << 20) {
        std::fprintf(stderr, "%s: bad offset '%s' (a bit count from 0 to 1048576)\n", argv[0], argv[1]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], argv[2], std::strerror(errno));
        return 1;
    }
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::vector<std::uint8_t> plain((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (plain.empty()) {
        std::fprintf(stderr, "%s: %s is empty\n", argv[0], argv[2]);
        return 1;
    }
    const std::vector<std::uint8_t> packed = tools::scramble(plain, static_cast<int>(offset));
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    // One check covers both steps, as a failed open leaves the stream in a failed state.
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
