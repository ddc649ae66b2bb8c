#pragma once
// The one writer of every file the game writes (store, saved game, screenshot, dump). A regular
// file, or a missing one, is replaced in one step: the bytes go to a uniquely named temporary file
// beside it, which is synced and renamed over the target, then the folder is synced. A crash at
// any moment leaves the old file or the new one whole, and two processes writing at once never
// share a temporary file. A symbolic link is written through (its target is replaced, the link
// stays); a device or a FIFO is written into in place, never renamed over; a folder is refused.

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
    // Writes bytes as the file at path; its folder must exist (an output is never the one to make
    // folders: a mistyped path fails rather than litters). Otherwise as above.
    [[nodiscard]] static bool write(const std::string& path, std::string_view bytes, std::string& failure);
    // The temporary names write uses start with fileName + this; a clean-up may remove leftovers.
    static constexpr const char* TEMP_MARKER = ".tmp.";

  private:
    static bool replace(const std::string& path, std::string_view bytes, std::string& failure);
    static bool writeInPlace(const std::string& target, std::string_view bytes, std::string& failure);
};

} // namespace eng
