/*
 * Works out folders from the location of the running executable and picks the asset folder for a
 * run. The path helpers work on text alone, while the others ask the file system and report
 * failure as an empty string or false, through error codes rather than exceptions. chooseAssetDir
 * ties them together.
 */
#include "host/InstallPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

// The build passes these in; compiled without them, the plain layout and no build tree.
#ifndef VELTRANE_BIN_TO_DATA
#define VELTRANE_BIN_TO_DATA "../share/veltrane"
#endif
#ifndef VELTRANE_BUILD_DIR
#define VELTRANE_BUILD_DIR ""
#endif
#ifndef VELTRANE_DEFAULT_ASSET_DIR
#define VELTRANE_DEFAULT_ASSET_DIR ""
#endif

namespace fs = std::filesystem;

std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return {};
    }
    return exe.parent_path().string();
}

std::string dataDirBeside(const std::string& exeDir, const std::string& binToData) {
    if (exeDir.empty()) {
        return {};
    }
    // Normalising resolves the dots in the text: "/usr/games" with "../share/veltrane" gives
    // "/usr/share/veltrane".
    std::string joined = (fs::path(exeDir) / binToData).lexically_normal().string();
    // "a/b/" and "a/b" name one folder; callers append "/assets".
    while (joined.size() > 1 && joined.back() == '/') {
        joined.pop_back();
    }
    return joined;
}

std::string installedDataDir() {
    return dataDirBeside(executableDir(), VELTRANE_BIN_TO_DATA);
}

bool isInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) {
        return false;
    }
    const fs::path inner = fs::path(path).lexically_normal();
    const fs::path outer = fs::path(folder).lexically_normal();
    // Component by component, so /build-old is not inside /build.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o) {
        if (o->empty()) {
            continue; // the trailing "" of "/build/"
        }
        // A path that runs out first is outside: "/build" is not in "/build/bin".
        if (i == inner.end() || *i != *o) {
            return false;
        }
        ++i;
    }
    return true;
}

bool runsFromBuildTree() {
    std::error_code ec;
    // Links in the build path are resolved because /proc/self/exe names the resolved executable;
    // the two would not match by component otherwise.
    const fs::path build = fs::weakly_canonical(VELTRANE_BUILD_DIR, ec);
    if (ec || std::string(VELTRANE_BUILD_DIR).empty()) {
        return false;
    }
    return isInsideFolder(executableDir(), build.string());
}

bool holdsAssets(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / "img.plist", ec);
}

std::string chooseAssetDir(const std::string& explicitDir) {
    if (!explicitDir.empty()) {
        return explicitDir;
    }
    // A variable set to an empty string counts as unset. Neither this folder nor an explicit one
    // is tested for assets.
    if (const char* env = std::getenv("VELTRANE_ASSET_DIR"); env != nullptr && *env != '\0') {
        return env;
    }
    const std::string installed = installedDataDir() + "/assets";
    // Installed assets win even for a build tree executable.
    if (holdsAssets(installed) || !runsFromBuildTree()) {
        return installed;
    }
    return VELTRANE_DEFAULT_ASSET_DIR;
}
