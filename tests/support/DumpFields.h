#pragma once
// Reading the driver's one-line JSON dumps in tests: a top-level member's raw text, the dump
// without some members, and the dump as two processes playing the same game must agree on it.

#include <initializer_list>
#include <string>

namespace dumpfields {

// The raw text of a top-level member of a one-line JSON object, "" when absent.
std::string field(const std::string& json, const std::string& name);
// The object without the top-level members named.
std::string without(const std::string& json, std::initializer_list<const char*> dropped);
// The dump without the fields that differ between two processes playing the same game: the frame
// number, whether the game was restored, what happened since the previous dump, and the
// selection (a tower or creep picked, its panel and sale hint), which a restored game does not keep.
std::string comparable(const std::string& dump);

} // namespace dumpfields
