#pragma once
// Where an installed copy keeps its read-only files: PREFIX/share/veltrane next to PREFIX/bin.

#include <string>

// PREFIX/share/veltrane for the running executable at PREFIX/bin/veltrane; empty when the
// executable's path cannot be read.
std::string installedShareDir();
