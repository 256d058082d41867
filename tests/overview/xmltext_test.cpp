// File text in the piano roll: any bytes give well-formed XML.
#include <gtest/gtest.h>

#include "overview/xmltext.h"

namespace tonwerk {
namespace {

// Feeds byte strings to xmltext and expects markup characters escaped, valid UTF-8 passed through
// and one question mark for each rejected byte.
TEST(xmltext, escapesMarkupAndShowsBadBytesAsQuestionMarks) {
    struct textcase {
        std::string bytes;
        const char* text;
    };
    // The explicit length 6 keeps the bytes after the NUL. A lead byte without its continuation
    // costs only itself, so the bracket after \xC3 survives.
    const textcase cases[] = {
        {"song.mid", "song.mid"},
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
        {std::string("a\0b\x01\x1F\x7F", 6), "a?b???"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xE2\x82\xAC \xF0\x9F\x8E\xB5", "\xE2\x82\xAC \xF0\x9F\x8E\xB5"},
        {"\xFF\xFE", "??"},
        {"\xC3", "?"},
        {"\xC3(", "?("},
        {"\xC0\xAF", "??"},
        {"\xE0\x80\xAF", "???"},
        {"\xED\xA0\x80", "???"},
        {"\xEF\xBF\xBE", "???"},
        {"\xF4\x90\x80\x80", "????"},
        {"\x80x", "?x"},
    };
    for (const textcase& c : cases)
        EXPECT_EQ(xmltext(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace tonwerk
