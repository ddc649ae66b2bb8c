#pragma once
// printf-style formatting into a std::string, and a decimal reader every standard library has.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends the shortest decimal text that reads back as the same float ("null" when not finite),
// so dumps of the same run compare exactly.
void appendShortestFloat(std::string& out, float value);

// Reads a plain decimal number from the start of text: an optional '-', digits with an optional
// fraction, an optional exponent; no spaces, '+', hex, inf or nan. Returns how many characters it
// read, 0 (out untouched) when text does not start with such a number.
size_t parseDecimal(std::string_view text, float& out);

} // namespace eng
