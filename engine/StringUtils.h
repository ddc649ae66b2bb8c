#pragma once
// printf-style formatting into a std::string.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A decimal number written the plain way ("-12.5", "3e-2"), all of text: no spaces around it, no
// '+', no hexadecimal, whatever the C locale. The result may be infinite or NaN ("inf", "nan"):
// callers check their range. False for anything else.
bool parseDecimal(std::string_view text, float& out);

// The length of the well-formed UTF-8 sequence at the start of text (1 to 4), or 0 when it does
// not start with one (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
size_t utf8SequenceLength(std::string_view text);
// text with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view text);

} // namespace eng
