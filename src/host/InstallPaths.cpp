/*
 * Reads the /proc/self/exe link, so a system without it gets an empty string; /opt/bin/veltrane
 * gives /opt/share/veltrane.
 */
#include "host/InstallPaths.h"

#include <filesystem>
#include <system_error>

std::string installedShareDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return {};
    }
    return (exe.parent_path().parent_path() / "share" / "veltrane").string();
}
