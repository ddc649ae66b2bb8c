// The plist writer's text reads back as the same frames, whatever the names hold.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "SheetPlist.h"

namespace {

// The frames go in out of name order and one name holds an ampersand and angle brackets, so
// sorting and escaping are tested together. Reading back through the parser undoes the escapes, so
// names compare in plain form.
TEST(SheetPlist, WritesWellFormedXmlSortedByNameWithEscapedNames) {
    const std::vector<tools::SheetFrame> frames = {
        {"popup/icon_x.png", {10, 20, 90, 90}},
        {"a&b<c>.png", {2, 2, 4, 6}},
        {"bullet_1.png", {200, 2, 14, 14}},
    };
    const std::string text = tools::writeSheetPlist(frames, "img.png", 512, 256);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
    const pugi::xml_node top = doc.child("plist").child("dict");
    ASSERT_STREQ(top.child("key").text().get(), "frames");
    // A plist dict is a flat list in which a key is followed by its value, so the value is the
    // next sibling and not a child.
    const pugi::xml_node dict = top.child("key").next_sibling("dict");
    std::vector<std::string> names;
    std::vector<std::string> rects;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        names.push_back(key.text().get());
        rects.push_back(key.next_sibling("dict").child("string").text().get());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a&b<c>.png", "bullet_1.png", "popup/icon_x.png"}));
    EXPECT_EQ(rects, (std::vector<std::string>{"{{2,2},{4,6}}", "{{200,2},{14,14}}", "{{10,20},{90,90}}"}));
    // The sheet size is checked in the raw text, so its exact spelling matters.
    EXPECT_NE(text.find("<string>{512,256}</string>"), std::string::npos);
    EXPECT_NE(text.find("<integer>2</integer>"), std::string::npos);
}

} // namespace
