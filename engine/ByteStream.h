#pragma once
// Little-endian binary records: ByteWriter appends fixed-size fields to a byte string; ByteReader
// reads them back with bounds checks. Floats travel as their bit patterns, so every value comes
// back exactly. A reader that runs short or meets a bad value stops for good and keeps the first
// reason, so a caller checks once at the end.

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class ByteWriter {
  public:
    void u8(uint8_t v) { out.push_back(static_cast<char>(v)); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void u32(uint32_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v);
    void f32(float v);
    // A length (u32) and the bytes.
    void text(std::string_view v);
    // Replaces the 4 bytes at offset (already written) with v; for lengths known only later.
    void patchU32(size_t offset, uint32_t v);

    const std::string& bytes() const { return out; }
    size_t size() const { return out.size(); }
    // Empties the buffer and keeps its capacity, so a writer reused from save to save stops allocating.
    void clear() { out.clear(); }

  private:
    std::string out;
};

class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : in(bytes) {}

    // Each read returns 0 (false, empty) once the reader has failed.
    uint8_t u8();
    // Fails unless the byte is 0 or 1.
    bool boolean();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64();
    // Fails on a NaN or an infinity: nothing a reader of this format keeps is ever one.
    float f32();
    // Fails when the stored length exceeds maxLength or the bytes left.
    std::string_view text(size_t maxLength);
    // An int that must lie in [min, max]; what names the value in the failure.
    int32_t intIn(int32_t min, int32_t max, const char* what);

    // Records the first failure (later ones are ignored) and stops every further read.
    void fail(const std::string& why);
    // Fails with why unless condition holds; returns condition && ok().
    bool expect(bool condition, const char* why);
    bool ok() const { return failure.empty(); }
    const std::string& error() const { return failure; }
    size_t remaining() const { return ok() ? in.size() - cursor : 0; }
    size_t position() const { return cursor; }

  private:
    // The next n bytes, or none (and a failure) when fewer are left.
    const unsigned char* take(size_t n);

    std::string_view in;
    size_t cursor = 0;
    std::string failure;
};

// CRC-32 (IEEE 802.3, as zlib and PNG use it) of bytes.
uint32_t crc32(std::string_view bytes);

} // namespace eng
