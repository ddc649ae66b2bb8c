#pragma once
// The program's version: the one number the build sets, and the git revision it was built from.

#include <string>

// "1.0.0", or "1.0.0 (git 0123456789ab)" for a build from a checkout ("-dirty" after the revision
// when tracked files had changes).
std::string versionText();

// Written at build time; empty outside a checkout.
const char* buildRevision();
