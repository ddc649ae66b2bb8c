// What a release promises: one version everywhere it is written, --version and --help that say
// what the program is and takes, an installed copy that finds its data relative to itself and
// never in the build tree, and a start without assets that ends with a message.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "host/HostOptions.h"
#include "host/InstallPaths.h"
#include "support/TestHost.h"

namespace {

// The file is read as raw bytes. One that cannot be opened gives an empty string and no error, so
// a missing document shows up as a failed expectation in the test that asked for it.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads from the source tree at run time, so these tests need the checkout and not just the built
// binaries.
std::string sourceFile(const std::string& relative) {
    return readAll(std::string(VELTRANE_SOURCE_DIR) + "/" + relative);
}

// status holds the decoded exit code. It is -1 when the pipe could not be opened or the command
// did not end by a normal exit, so it cannot be mistaken for a real code from 0 to 255.
struct ProgramRun {
    int status = -1;
    std::string output; // standard output and standard error together
};

// The program with arguments that need no quoting (flags and temporary paths); environment is
// "NAME=VALUE ..." or empty.
ProgramRun runProgram(const std::string& arguments, const std::string& environment = "") {
    ProgramRun run;
    // The shell takes NAME=VALUE words before the program as variables for that one command, so
    // the test process's own environment stays untouched. popen captures standard output alone;
    // 2>&1 is what brings the error messages into output.
    const std::string command = environment + " " + VELTRANE_BINARY + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.output.append(buffer, got);
    }
    // pclose waits for the command and returns a wait status, not the exit code: on Linux an exit
    // code of 1 arrives as 256. WEXITSTATUS means something only after WIFEXITED.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Long options as a document writes them: "--name" after each occurrence of marker, the dashes
// inside the name written as dash (the README) or as "\\-" (troff).
std::set<std::string> optionsIn(const std::string& text, const std::string& marker, const std::string& dash) {
    std::set<std::string> found;
    // The search resumes one character on, not after the marker, so overlapping occurrences are
    // found too. The set drops the repeats.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        std::string name;
        size_t i = at + marker.size();
        while (i < text.size()) {
            // The cast matters: islower is undefined for negative values, which bytes of UTF-8
            // text can be where char is signed.
            if (std::islower(static_cast<unsigned char>(text[i]))) {
                name += text[i++];
            } else if (!name.empty() && text.compare(i, dash.size(), dash) == 0 &&
                       i + dash.size() < text.size() &&
                       std::islower(static_cast<unsigned char>(text[i + dash.size()]))) {
                // A dash joins the name only between two lowercase letters, and is stored as a
                // plain "-" whatever its spelling. With dash "\\-", the troff text "data\\-dir"
                // becomes "data-dir", equal to the README's form; a dash before a space, digit or
                // capital ends the name.
                name += '-';
                i += dash.size();
            } else {
                break;
            }
        }
        // A marker with no lowercase letter right after it names no option.
        if (!name.empty()) {
            found.insert("--" + name);
        }
    }
    return found;
}

// The marker begins with a newline and the table bar, so just an option that opens a table row
// counts; one mentioned in prose or later in the row does not.
std::set<std::string> readmeOptions() {
    return optionsIn(sourceFile("README.md"), "\n| `--", "-");
}

// The text between the first `before` and the next `after` that follows it; empty when missing.
std::string between(const std::string& text, const std::string& before, const std::string& after) {
    const size_t from = text.find(before);
    if (from == std::string::npos) {
        return {};
    }
    // Searching from behind `before` keeps `after` from matching inside it or ahead of it.
    const size_t to = text.find(after, from + before.size());
    return to == std::string::npos ? std::string()
                                   : text.substr(from + before.size(), to - from - before.size());
}

} // namespace

TEST(ReleaseVersion, EveryPlaceThatNamesTheVersionNamesTheOneInCMake) {
    const std::string version = VELTRANE_PROJECT_VERSION;
    // The newest CHANGELOG.md entry: "## VERSION — DATE".
    const std::string entry = between(sourceFile("CHANGELOG.md"), "\n## ", "\n");
    // A missing file or heading leaves entry empty, which fails here as well. The newline in front
    // of "## " keeps deeper headings such as "### " from matching.
    EXPECT_EQ(entry, version + " — " + VELTRANE_RELEASE_DATE) << "the newest CHANGELOG.md entry";
    // debian/changelog starts "veltrane (VERSION-REVISION) ".
    const std::string debian = sourceFile("debian/changelog");
    // rfind with position 0 tries the very start alone, so it works as a "starts with" test.
    ASSERT_EQ(debian.rfind("veltrane (", 0), 0u) << "debian/changelog names another package";
    const std::string debianVersion = between(debian, "veltrane (", ")");
    // The revision follows the last dash, so "1.2-rc-3" would give "1.2-rc". With no dash rfind
    // returns npos and the whole text is compared.
    EXPECT_EQ(debianVersion.substr(0, debianVersion.rfind('-')), version)
        << "debian/changelog's upstream version";
}

TEST(ReleaseVersion, VersionPrintsTheVersionAndTheRevisionOfACheckout) {
    const ProgramRun run = runProgram("--version");
    EXPECT_EQ(run.status, 0);
    const std::string plain = std::string("veltrane ") + VELTRANE_PROJECT_VERSION;
    // This has to be an ASSERT: substr below throws when the output is shorter than plain.
    ASSERT_EQ(run.output.rfind(plain, 0), 0u) << run.output;
    const std::string rest = run.output.substr(plain.size());
    // A bare newline is accepted here as a build that knows no revision; a checkout is held to
    // more at the end of the test.
    if (rest != "\n") {
        // " (git " + 12 hex digits + an optional "-dirty" + ")\n"
        ASSERT_EQ(rest.rfind(" (git ", 0), 0u) << run.output;
        // " (git " is 6 characters long, so the 12 digits fill positions 6 to 17 and the tail
        // starts at 18.
        const std::string revision = rest.substr(6, 12);
        EXPECT_EQ(revision.find_first_not_of("0123456789abcdef"), std::string::npos) << run.output;
        EXPECT_EQ(revision.size(), 12u) << run.output;
        const std::string tail = rest.substr(18);
        EXPECT_TRUE(tail == ")\n" || tail == "-dirty)\n") << run.output;
    }
    // exists accepts a .git file as well as a folder, as a linked worktree has.
    if (std::filesystem::exists(std::string(VELTRANE_SOURCE_DIR) + "/.git")) {
        EXPECT_NE(run.output.find("(git "), std::string::npos) << "built from a checkout: " << run.output;
    }
}

TEST(ReleaseVersion, TheLogStartsWithTheVersion) {
    const std::string dir = TestHost::makeTempDir();
    const ProgramRun run = runProgram("--headless --no-jvm --frames 1 --data-dir " + dir);
    EXPECT_EQ(run.status, 0) << run.output;
    // Standard error is merged into output, so nothing may be printed on either stream ahead of
    // this line. It has a capital V, unlike the answer to --version.
    EXPECT_EQ(run.output.rfind(std::string("Veltrane ") + VELTRANE_PROJECT_VERSION, 0), 0u) << run.output;
    std::filesystem::remove_all(dir);
}

TEST(ReleaseHelp, HelpListsEveryOptionTheReadmeAndTheManualPageDocument) {
    const std::set<std::string> readme = readmeOptions();
    // Without this floor, a changed table format would leave the set empty and the first loop
    // would pass without checking anything.
    ASSERT_GE(readme.size(), 15u) << "the README's option table was not found";
    const std::set<std::string> manual = optionsIn(sourceFile("packaging/veltrane.6.in"), "\\-\\-", "\\-");
    const std::string help = hostHelp("/some/data/folder/");
    // Together the two loops make the README and the manual page list exactly the same options,
    // and the help must contain each of them.
    for (const std::string& option : readme) {
        EXPECT_NE(help.find("  " + option), std::string::npos) << option << " is missing from --help";
        EXPECT_TRUE(manual.count(option)) << option << " is missing from the manual page";
    }
    for (const std::string& option : manual) {
        EXPECT_TRUE(readme.count(option)) << option << " of the manual page is missing from the README";
    }
    // The keys and where the data folder is.
    for (const char* part : {"Space", "Esc", "F11", "1-6", "Gamepad", "Data folder: /some/data/folder/"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}

TEST(ReleaseHelp, TheProgramPrintsItsHelpWithTheDataFolderItWouldUse) {
    const std::string dir = TestHost::makeTempDir();
    // The newline after the expected path pins its end, so a longer path would not pass.
    const ProgramRun given = runProgram("--data-dir " + dir + "/given --help");
    EXPECT_EQ(given.status, 0);
    EXPECT_NE(given.output.find("Data folder: " + dir + "/given\n"), std::string::npos) << given.output;
    // The child inherits this process's environment, so defaultDataFolder() called here should
    // give the folder the program works out for itself.
    const ProgramRun fallback = runProgram("--help");
    EXPECT_NE(fallback.output.find("Data folder: " + defaultDataFolder() + "\n"), std::string::npos)
        << fallback.output;
    // --help tells, it makes nothing.
    EXPECT_FALSE(std::filesystem::exists(dir + "/given"));
    std::filesystem::remove_all(dir);
}

TEST(ReleaseOptions, FullscreenAndWindowAreOneChoiceForThisRun) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::optional<bool> fullscreen;
    };
    // nullopt stands for no choice made, which differs from false, a window asked for. Repeating a
    // flag is fine; naming both fails in either order.
    const std::vector<Case> cases = {
        {{}, true, std::nullopt},
        {{"--fullscreen"}, true, true},
        {{"--window"}, true, false},
        {{"--window", "--window"}, true, false},
        {{"--fullscreen", "--window"}, false, std::nullopt},
        {{"--window", "--fullscreen"}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // The first entry stands in for the program name, as in a real argv.
        std::vector<const char*> argv = {"veltrane"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        HostOptions options;
        std::string error;
        const bool ok = parseHostOptions(static_cast<int>(argv.size()), argv.data(), options, error);
        EXPECT_EQ(ok, c.ok) << c.args.size() << " " << error;
        if (ok) {
            EXPECT_EQ(options.fullscreen, c.fullscreen);
        } else {
            EXPECT_NE(error.find("--fullscreen and --window"), std::string::npos) << error;
        }
    }
}

TEST(InstallPaths, TheDataFolderLiesWhereTheConfiguredLayoutPutsItBesideTheBinary) {
    struct Case {
        const char* exeDir;
        const char* binToData;
        const char* dataDir;
    };
    // Each ".." takes one folder off exeDir: "/opt/v/lib/x/bin" climbs three levels to "/opt/v"
    // before "share/veltrane" is added. A trailing slash is no extra level, and an unknown (empty)
    // exeDir gives an empty result.
    const Case cases[] = {
        {"/usr/bin", "../share/veltrane", "/usr/share/veltrane"},
        {"/usr/games", "../share/games/veltrane", "/usr/share/games/veltrane"},
        {"/tmp/dest/opt/v/bin", "../share/veltrane", "/tmp/dest/opt/v/share/veltrane"},
        {"/usr/bin/", "../share/veltrane", "/usr/share/veltrane"},
        {"/opt/v/lib/x/bin", "../../../share/veltrane", "/opt/v/share/veltrane"},
        {"/opt/v", "share/veltrane", "/opt/v/share/veltrane"},
        {"", "../share/veltrane", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dataDirBeside(c.exeDir, c.binToData), c.dataDir) << c.exeDir << " + " << c.binToData;
    }
}

TEST(InstallPaths, OnlyAnExecutableInsideTheBuildTreeCountsAsRunningFromIt) {
    struct Case {
        const char* path;
        const char* folder;
        bool inside;
    };
    // The folder counts as inside itself. Whole path parts are compared, so "build-old" is not in
    // "build", and ".." is resolved first: "/w/build/../install/bin" is really "/w/install/bin".
    // An empty path on either side is never inside.
    const Case cases[] = {
        {"/w/build/src/host", "/w/build", true},
        {"/w/build", "/w/build", true},
        {"/w/build", "/w/build/", true},
        {"/w/build-old/src/host", "/w/build", false},
        {"/w", "/w/build", false},
        {"/w/build/../install/bin", "/w/build", false},
        {"/tmp/dest/usr/bin", "/w/build", false},
        {"", "/w/build", false},
        {"/w/build/src", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
    }
    // The test binaries are built in the build tree.
    EXPECT_TRUE(runsFromBuildTree()) << executableDir();
}

TEST(InstallPaths, AFolderHoldsAssetsOnlyWithItsSpriteSheetList) {
    const std::string dir = TestHost::makeTempDir();
    EXPECT_FALSE(holdsAssets(dir)) << "an empty folder";
    EXPECT_FALSE(holdsAssets(dir + "/missing"));
    EXPECT_FALSE(holdsAssets(""));
    std::filesystem::create_directories(dir + "/img.plist");
    EXPECT_FALSE(holdsAssets(dir)) << "img.plist is a folder";
    // The folder must go first, or the file of the same name could not be created.
    std::filesystem::remove(dir + "/img.plist");
    // A zero-byte file is enough: the check is for a regular file of that name, not for its
    // content.
    std::ofstream(dir + "/img.plist").close();
    EXPECT_TRUE(holdsAssets(dir));
    EXPECT_TRUE(holdsAssets(VELTRANE_ASSET_DIR));
    std::filesystem::remove_all(dir);
}

TEST(InstallPaths, AStartWithoutAssetsEndsWithAMessageAndStatus1) {
    const std::string dir = TestHost::makeTempDir();
    // Just "empty" is created; "none" stays missing, so both kinds of wrong folder are tried.
    std::filesystem::create_directories(dir + "/empty");
    struct Case {
        std::string arguments;
        std::string environment;
        std::string message;
    };
    // The first message names the folder, the other two the setting that chose it. The last case
    // passes no --assets, so the variable decides.
    const std::vector<Case> cases = {
        {"--assets " + dir + "/empty", "", "no game assets in '" + dir + "/empty'"},
        {"--assets " + dir + "/none", "", "--assets names the wrong folder"},
        {"", "VELTRANE_ASSET_DIR=" + dir + "/empty", "VELTRANE_ASSET_DIR names the wrong folder"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram(
            c.arguments + " --headless --no-jvm --frames 1 --data-dir " + dir + "/data", c.environment);
        // Status 1 tells a failed start from the status 2 of a bad flag or script line.
        EXPECT_EQ(run.status, 1) << c.arguments << c.environment << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    std::filesystem::remove_all(dir);
}
