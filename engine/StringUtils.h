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
// read, 0 (out untouched) when text does not start with such a number. Not std::from_chars: the
// browser build's standard library has no float version of it.
size_t readDecimal(std::string_view text, float& out);
// A decimal number written the plain way ("-12.5", "3e-2"), all of text (readDecimal's grammar):
// no spaces around it, no '+', no hexadecimal, no inf or nan, whatever the C locale. False, with
// out untouched, for anything else.
bool parseDecimal(std::string_view text, float& out);

// The length of the well-formed UTF-8 sequence at the start of text (1 to 4), or 0 when it does
// not start with one (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
size_t utf8SequenceLength(std::string_view text);
// text with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view text);

} // namespace eng
