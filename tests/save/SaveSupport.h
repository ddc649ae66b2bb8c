#pragma once
// What the saved-game tests share: running the real program on a script in a data folder,
// comparing its dumps without the fields that say how a process got there, and copying folders.

#include <string>
#include <vector>

#include "support/DumpFields.h"

namespace savetest {

using dumpfields::comparable;
using dumpfields::field;

// Game-layer points of the 1920 x 1080 screen (screen type 0); dialogs sit at (90, 90).
inline const char* const HELP_NEXT = "1005 214";
inline const char* const MENU_RESUME = "456 855";
inline const char* const PLAY = "1860 1220";
inline const char* const NEXT_LEVEL = "1565 1220";
// The chooser's buttons by mode 1 to 3.
const char* chooserButton(int mode);
// The palette's hit rectangle centres by tower type 0 to 5.
const char* paletteButton(int type);
// The game-layer point that places a tower anchored at (row, col).
std::string boardPoint(int row, int col);

// Runs the program headless (no JVM, 1920 x 1080, seed) on script in dataDir; its standard output
// goes to out. Returns the exit status, -1 when it could not run.
int runProgram(const std::string& dataDir, const std::string& script, unsigned seed, std::string& out,
               const std::string& extraFlags = "");
// The one-line JSON objects of out, in order.
std::vector<std::string> dumpLines(const std::string& out);
std::string makeTempDir();
void removeDir(const std::string& dir);
// Copies the regular files of from into to (created when missing).
void copyFiles(const std::string& from, const std::string& to);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace savetest
