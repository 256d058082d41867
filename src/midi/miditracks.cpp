// The track chunks: every event decoded and reported, tempo and note events
// stored in the timeline, program changes remembered per channel.
#include <algorithm>
#include <cstring>

#include "console/messages.h"
#include "console/textscan.h"
#include "midi/midifread.h"

namespace tonwerk {

namespace {

// Length of the only valid tempo meta event: a 24-bit big-endian value.
constexpr std::uint32_t tempolength = 3;
// Index of the generic "Text" name, used for every text meta type above it.
constexpr std::uint8_t lasttextname = 8;
// A chunk starts with its four-character name and its 32-bit length.
constexpr std::uint32_t chunkheader = 8;

constexpr std::uint8_t sysexstart = 0xF0;
constexpr std::uint8_t sysexcontinue = 0xF7;
constexpr std::uint8_t metaevent = 0xFF;
constexpr std::uint8_t metatrackname = 0x03;
constexpr std::uint8_t metalasttext = 0x0F;
constexpr std::uint8_t metaendoftrack = 0x2F;
constexpr std::uint8_t metatempo = 0x51;

// Data bytes that follow a status byte of 0x80 or above; of the system
// messages the quarter frame (0xF1) and song select (0xF3) have one, the song
// position (0xF2) two.
std::uint8_t midifdatalen(std::uint8_t status) {
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
        return 2;
    if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        return 1;
    return 0;
}

// Copies file text for the console: up to the first zero byte, with control
// bytes shown as '?' so the file cannot drive the terminal; text gets a zero end.
void printable(const std::uint8_t* bytes, std::uint32_t count, char* text) {
    std::uint32_t index = 0;
    for (; index < count && bytes[index] != 0; ++index) {
        const std::uint8_t byte = bytes[index];
        text[index] = iscontrol(byte) ? '?' : static_cast<char>(byte);
    }
    text[index] = '\0';
}

// How many of a meta event's first bytes its report needs.
std::uint32_t keptlimit(std::uint8_t type) {
    if (type <= metalasttext)
        return metatextlimit;
    return type == metatempo ? tempolength : 0;
}

const char* othermetaname(std::uint8_t type) {
    switch (type) {
    case 0x58: return msg::timesignature;
    case 0x59: return msg::keysignature;
    case 0x7F: return msg::sequencerspecific;
    default: return msg::whatevermeta;
    }
}

}  // namespace

bool midifread::midiftracks(const notefilter& filter) {
    filter_ = filter;
    transposedout_ = 0;
    tracksread_ = 0;
    cuttrack_ = 0;
    while (tracksread_ < trackcount_) {
        if (dataend_ - position_ < chunkheader) {
            console_.warn(msg::tracksmissing, unsigned{tracksread_}, unsigned{trackcount_});
            break;
        }
        std::uint8_t name[4] = {};
        midifget(name, 1, 4);
        const std::uint32_t length = midifdword();
        if (failed_)
            return false;
        // A chunk that is only skipped and that the file cuts short is skipped
        // to the file's end.
        const std::uint32_t skip = std::min(length, dataend_ - position_);
        if (std::memcmp(name, "MTrk", 4) != 0) {
            char text[sizeof name + 1];
            printable(name, sizeof name, text);
            console_.info(msg::skippedchunk, text);
            if (!midifseek(skip))
                return false;
            continue;
        }
        ++tracksread_;
        if (format_ == 2 && tracksread_ > 1) {
            console_.info(msg::skippedtrack, unsigned{tracksread_});
            if (!midifseek(skip))
                return false;
            continue;
        }
        midiftrack(tracksread_, length);
        if (failed_)
            return false;
    }
    if (transposedout_ > 0)
        console_.warn(msg::transposedout, static_cast<unsigned>(transposedout_));
    return true;
}

void midifread::midiftrack(std::uint16_t track, std::uint32_t length) {
    midifrewind();
    chunktrack_ = track;
    chunkleft_ = length;
    std::uint8_t runningstatus = 0;   // last channel status of this track; 0 for none
    std::uint32_t accumulated = 0;    // ticks since this track's last stored event
    while (chunkleft_ != 0) {
        trackevent event;
        event.track = track;
        eventbody body;
        if (!midifevent(event, body, runningstatus)) {
            if (failed_)
                return;
            // The rest of the data is the start of the lost event.
            console_.warn(msg::trackcut, unsigned{track});
            cuttrack_ = track;
            position_ = dataend_;
            break;
        }
        const auto status = static_cast<std::uint8_t>(event.status);
        bool stored = false;
        if (status == sysexstart || status == sysexcontinue) {
            console_.info(msg::sysex, static_cast<unsigned long>(event.delta), static_cast<unsigned long>(body.length));
        } else if (status == metaevent) {
            stored = midifmeta(event, body, accumulated);
        } else if (status >= 0xF0) {
            console_.trace(msg::systemmessage, static_cast<unsigned long>(event.delta));
        } else {
            runningstatus = status;
            stored = midifchannel(event, accumulated);
        }
        accumulated = stored ? 0 : accumulated + event.delta;
    }
    chunktrack_ = 0;
}

bool midifread::midifevent(trackevent& event, eventbody& body, std::uint8_t runningstatus) {
    std::uint8_t bytecount = 0;
    event.delta = midifvarint(bytecount);
    std::uint8_t byte = 0;
    if (bytecount == 0 || !midifget(&byte, 1, 1))
        return false;
    std::uint8_t status = byte;
    std::uint8_t filled = 0;
    if (byte < 0x80) {
        if (runningstatus == 0)
            return midiffail(msg::illegalstatus, unsigned{byte});
        status = runningstatus;
        event.data[filled++] = byte;
    }
    event.status = status;
    if (!midifget(event.data + filled, 1, static_cast<std::uint16_t>(midifdatalen(status) - filled)))
        return false;
    if (status == metaevent && !midifget(event.data, 1, 1))
        return false;
    if (status != sysexstart && status != sysexcontinue && status != metaevent)
        return true;
    body.length = midifvarint(bytecount);
    if (bytecount == 0)
        return false;
    body.kept = status == metaevent ? std::min(body.length, keptlimit(event.data[0])) : 0;
    return midifget(body.bytes, 1, static_cast<std::uint16_t>(body.kept)) && midifseek(body.length - body.kept);
}

bool midifread::midifmeta(const trackevent& event, const eventbody& body, std::uint32_t accumulated) {
    const unsigned long delta = event.delta;
    const std::uint8_t type = event.data[0];
    if (type <= metalasttext) {
        char text[metatextlimit + 1];
        printable(body.bytes, body.kept, text);
        if (type == metatrackname) {
            console_.info(msg::trackname, delta, unsigned{event.track}, text);
            tracknames_.push_back(trackname{event.track, text});
        }
        else
            console_.info(msg::textevent, delta, msg::textnames[std::min(type, lasttextname)], text);
        return false;
    }
    if (type == metatempo) {
        if (body.length != tempolength) {
            console_.info(msg::illegaltempo, delta);
            return false;
        }
        const std::uint32_t tempo =
            std::uint32_t{body.bytes[0]} << 16 | std::uint32_t{body.bytes[1]} << 8 | body.bytes[2];
        console_.info(msg::tempo, delta, static_cast<unsigned long>(tempo));
        midifaddtempo(event.delta + accumulated, tempo);
        return true;
    }
    if (type == metaendoftrack)
        console_.info(msg::endoftrack, delta);
    else
        console_.trace(msg::othermeta, delta, othermetaname(type), unsigned{type}, unsigned{body.length});
    return false;
}

bool midifread::midifchannel(const trackevent& event, std::uint32_t accumulated) {
    const unsigned long delta = event.delta;
    const unsigned first = event.data[0];
    const unsigned second = event.data[1];
    const unsigned channel = event.status & 0x0Fu;
    switch (event.status >> 4) {
    case 0x8:
    case 0x9: {
        console_.trace(event.status >> 4 == 0x8 ? msg::noteoff : msg::noteon, delta, first, second, channel);
        return midifnote(event, accumulated);
    }
    case 0xA:
        console_.trace(msg::keypressure, delta, first, channel, second);
        return false;
    case 0xB:
        console_.trace(msg::controlchange, delta, first, channel, second);
        return false;
    case 0xC:
        program_[channel] = event.data[0];
        console_.trace(msg::programchange, delta, first, channel);
        return false;
    case 0xD:
        console_.trace(msg::channelpressure, delta, channel, first);
        return false;
    default:
        console_.trace(msg::pitchbend, delta, channel, static_cast<int>(second * 128 + (first & 0x7Fu)));
        return false;
    }
}

bool midifread::midifnote(const trackevent& event, std::uint32_t accumulated) {
    constexpr std::uint16_t noteonnibble = 0x9;
    const auto channel = static_cast<std::uint8_t>(event.status & 0x0F);
    if (!filter_.keeps(channel))
        return false;
    trackevent note = event;
    if (!filter_.movekey(channel, note.data[0])) {
        // Only note-ons are counted: the note-offs of the same key move out of
        // range alike and go with them, so the notes kept still pair as before.
        if (note.status >> 4 == noteonnibble && note.data[1] > 0)
            ++transposedout_;
        return false;
    }
    note.delta += accumulated;
    midifaddnote(note);
    return true;
}

}  // namespace tonwerk
