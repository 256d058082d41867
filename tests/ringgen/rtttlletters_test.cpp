// The note letters of RTTTL texts as the generator reads its notes.
#include <gtest/gtest.h>

#include "ringgen/rtttlletters.h"

namespace tonwerk {
namespace {

TEST(rtttlletters, upperCaseLettersAndTextsWithoutANote) {
    struct lettercase {
        const char* text;
        bool uppercase;
        bool notes;
    };
    const lettercase cases[] = {
        {"x:d=4,o=6,b=63:c,d,e", false, true},
        {"x::8a", false, true},
        {"x::8C,8D", true, false},
        {"x::8C,8d", true, true},
        {"x::4h7,4H", true, true},
        {"x::8p,16p", false, false},
        {"x::8P", false, false},
        {"hello world", false, false},
        {"", false, false},
        {"x:d=4:", false, false},
        // The letter is the character after the note value: a blank there is
        // the letter, and what follows it up to the comma is not read.
        {"x::8 c", false, false},
        {"x:: 8c", false, true},
        // The header's letters are settings, not notes: d, o and b.
        {"abc:d=8,o=5,b=100:p", false, false},
        // The octave and the dot are read past: "c" after them is no letter.
        {"x::8p.c,4G", true, false},
    };
    for (const lettercase& c : cases) {
        const rtttlletters letters = rtttllettersof(c.text);
        EXPECT_EQ(letters.uppercase, c.uppercase) << c.text;
        EXPECT_EQ(letters.notes, c.notes) << c.text;
    }
}

}  // namespace
}  // namespace tonwerk
