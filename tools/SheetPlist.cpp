/*
 * Turns placed frames into the text of a sprite-sheet plist, returned as one string that the
 * caller must store. Entries are written in name order, followed by a metadata block with the
 * texture name and sheet size. Names pass through an XML escape and sizes through a shared brace
 * formatter, so both are spelled the same way throughout.
 */
#include "SheetPlist.h"

#include <algorithm>

namespace tools {

namespace {

// Works one character at a time, so the ampersand of an entity just added is never escaped again:
// R&D becomes R&amp;D. Quotes stay as they are, since the results are used only as element text,
// not in attributes.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string sizeText(int w, int h) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string text = "{";
    text += std::to_string(w);
    text += ',';
    text += std::to_string(h);
    text += '}';
    return text;
}

} // namespace

std::string writeSheetPlist(const std::vector<SheetFrame>& frames, const std::string& textureFileName,
                            int width, int height) {
    // Sorted by name so the file does not change when only the packing order does.
    std::vector<const SheetFrame*> sorted;
    // Sorting pointers leaves the caller's list in its order and avoids copying names. They stay
    // valid because frames is not changed during the call.
    for (const SheetFrame& f : frames) {
        sorted.push_back(&f);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const SheetFrame* a, const SheetFrame* b) { return a->name < b->name; });

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const SheetFrame* f : sorted) {
        const PackRect& r = f->rect;
        out += "        <key>" + escapeXml(f->name) + "</key>\n        <dict>\n";
        // The outer braces wrap a position and a size: a 64 x 32 frame at 2,2 gives
        // {{2,2},{64,32}}.
        out += "            <key>frame</key>\n            <string>{{" + std::to_string(r.x) + "," +
               std::to_string(r.y) + "}," + sizeText(r.w, r.h) + "}</string>\n";
        // Frames are packed whole and upright, so the offset is zero, rotated is false and
        // sourceSize repeats the frame size. Trimming or rotating in the packer would mean
        // changing these entries too.
        out += "            <key>offset</key>\n            <string>{0,0}</string>\n";
        out += "            <key>rotated</key>\n            <false/>\n";
        out += "            <key>sourceSize</key>\n            <string>" + sizeText(r.w, r.h) + "</string>\n";
        out += "        </dict>\n";
    }
    out += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    out += "        <key>format</key>\n        <integer>2</integer>\n";
    out +=
        "        <key>textureFileName</key>\n        <string>" + escapeXml(textureFileName) + "</string>\n";
    out += "        <key>size</key>\n        <string>" + sizeText(width, height) + "</string>\n";
    out += "    </dict>\n</dict>\n</plist>\n";
    return out;
}

} // namespace tools
