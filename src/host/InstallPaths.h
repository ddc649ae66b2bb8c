#pragma once
// Where the program finds its read-only files (assets, desktop platform classes). An installed
// copy looks relative to its own executable, through the install folders the build was
// configured with (bin or games, share or share/games, ...), so a moved prefix or a DESTDIR
// install works as well. Only an executable that lies inside the build tree it was built in uses
// the build's own folders: an installed binary never reads a build tree, even one still there.

#include <string>

// The folder of the running executable; empty when /proc/self/exe cannot be read.
std::string executableDir();

// exeDir joined with the configured path from the binary folder to the data folder, normalised.
// Empty when exeDir is.
std::string dataDirBeside(const std::string& exeDir, const std::string& binToData);

// The running copy's installed data folder (PREFIX/share/veltrane in the plain layout).
std::string installedDataDir();

// Whether path lies in folder or is folder itself (both absolute, compared as normalised paths).
bool isInsideFolder(const std::string& path, const std::string& folder);

// Whether the running executable lies inside the build tree it was built in.
bool runsFromBuildTree();

// Whether folder holds the game's assets (its sprite sheet list is a file there).
bool holdsAssets(const std::string& folder);

// The asset folder for a run: explicit (--assets) when given, else VELTRANE_ASSET_DIR from the
// environment, else the installed one, else the build's when running from the build tree. The
// result may hold no assets; holdsAssets says.
std::string chooseAssetDir(const std::string& explicitDir);
