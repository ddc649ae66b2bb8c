#pragma once
// A small streaming JSON writer for the driver's dump and the autoplay summary. Commas and
// nesting are tracked here so callers only say what comes next.

#include <string>
#include <vector>

class JsonWriter {
  public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // Inside an object: the next value's key.
    JsonWriter& key(const std::string& name);
    // A string; bytes that are not well-formed UTF-8 become U+FFFD.
    JsonWriter& value(const std::string& text);
    JsonWriter& value(const char* text) { return value(std::string(text)); }
    JsonWriter& value(bool b);
    JsonWriter& value(int number);
    JsonWriter& value(long long number);
    // Numbers that are not finite are written as null. A double keeps nine significant digits; a
    // float is written in the fewest digits that read back as the same float.
    JsonWriter& value(double number);
    JsonWriter& value(float number);
    JsonWriter& null();
    // Inserts already-formatted JSON as one value.
    JsonWriter& raw(const std::string& json);

    const std::string& str() const { return out; }

  private:
    void separate();
    std::string out;
    std::vector<bool> first; // per open container: no element written yet
    bool afterKey = false;
};
