// The note letters of an RTTTL text, read as the ring tone generator reads
// its notes, for telling a text that plays as silence.
#pragma once

namespace tonwerk {

struct rtttlletters {
    bool uppercase = false;   // a note letter is one of CDEFGABH: a pause to the generator
    bool notes = false;       // a note letter is one of cdefgabh: a pitch
};

// The letters of the notes of the NUL-terminated text.
rtttlletters rtttllettersof(const char* text);

}  // namespace tonwerk
