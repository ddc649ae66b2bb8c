/*
 * Joins the project version and the git revision, leaving out the brackets when the revision is
 * empty.
 */
#include "host/Version.h"

#ifndef VELTRANE_VERSION
#error "VELTRANE_VERSION comes from the project's version in CMakeLists.txt"
#endif

std::string versionText() {
    std::string text = VELTRANE_VERSION;
    const std::string revision = buildRevision();
    if (!revision.empty()) {
        text += " (git " + revision + ")";
    }
    return text;
}
