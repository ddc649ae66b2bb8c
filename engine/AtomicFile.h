#pragma once
// Replaces a file in one step: the bytes go to a uniquely named temporary file beside it, which is
// synced and renamed over the target, then the folder is synced. A crash at any moment leaves the
// old file or the new one whole, and two processes writing at once never share a temporary file.

#include <string>
#include <string_view>

namespace eng {

class AtomicFile {
  public:
    // Writes bytes as folder/fileName, creating the folder when missing. False with a one-line
    // reason in failure (the step and the system's error text) when any step fails; the old file
    // then stays as it was and no temporary file is left behind. A replaced file's permission
    // bits carry over to the new one.
    [[nodiscard]] static bool write(const std::string& folder, const std::string& fileName,
                                    std::string_view bytes, std::string& failure);
    // The temporary names write uses start with fileName + this; a clean-up may remove leftovers.
    static constexpr const char* TEMP_MARKER = ".tmp.";
};

} // namespace eng
