// The reader of one Standard MIDI File: the whole file in memory, bounded
// big-endian readers, the header chunk, the track chunks and the timeline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytesource.h"
#include "console/console.h"
#include "midi/eventnode.h"
#include "midi/notefilter.h"

namespace tonwerk {

// The event being decoded by the track parser.
struct trackevent {
    std::uint16_t track = 0;      // 1-based track chunk number
    std::uint16_t status = 0;     // status byte 0x80..0xFF
    std::uint32_t delta = 0;      // delta ticks; for stored note events the accumulated delta
    std::uint8_t data[2] = {0, 0};   // data bytes; of a meta event the first is its type
};

// Longest text of a meta event that the console shows.
inline constexpr std::uint32_t metatextlimit = 49;

// What an event holds beyond its status and data bytes (a meta event's type
// is its first data byte): the length that a system-exclusive or meta event
// announces, and the first bytes of a meta event, kept for its report.
struct eventbody {
    std::uint32_t length = 0;
    std::uint32_t kept = 0;       // bytes of the length held in bytes; the rest is skipped
    std::uint8_t bytes[metatextlimit];
};

// A track name meta event as the console shows it: cut to its first 49
// bytes, control bytes as '?'.
struct trackname {
    std::uint16_t track = 0;      // 1-based track chunk number
    std::string name;
};

class midifread {
public:
    // Largest file the driver accepts is one byte below this capacity.
    static constexpr std::uint32_t filecapacity = 65500;
    // The same with -l: 16 MiB holds every tune of real song files.
    static constexpr std::uint32_t largecapacity = 16 * 1024 * 1024;

    // A reader reporting on con, with a FileBuffer of capacity bytes. Its
    // first error is reported there and makes every later read fail, with no
    // further report, so that the stage returns false up to its caller.
    midifread(console& con, std::uint32_t capacity);
    // Frees the FileBuffer and every timeline node still held.
    ~midifread();
    midifread(const midifread&) = delete;
    midifread& operator=(const midifread&) = delete;

    // One read of the input into the buffer; false when the buffer was filled.
    bool midifload(bytesource& input);
    // Copies size × count bytes from the read position; false, copying nothing,
    // when the file ends inside the track being parsed before they do, and
    // after any other over-index, which is an error (reported), or an earlier error.
    bool midifget(void* destination, std::uint8_t size, std::uint16_t count);
    // Two bytes, first high; outside a track, where over-index is an error.
    std::uint16_t midifword();
    // Four bytes, first highest; outside a track, where over-index is an error.
    std::uint32_t midifdword();
    // A variable-length quantity; bytecount receives the bytes consumed (1..5),
    // or 0 when the file ends inside the track being parsed before it does.
    std::uint32_t midifvarint(std::uint8_t& bytecount);
    // Skips count bytes; false, skipping nothing, as for midifget.
    bool midifseek(std::uint32_t count);
    // Checks and reports the header chunk, starts the timeline with the time
    // base; false after an error.
    bool midifheader();
    // Parses every track chunk into the timeline, with the note events that the
    // filter leaves out dropped as if the file did not hold them. A file that
    // ends inside a track or before all tracks gives what it holds, with a
    // warning; false after an error.
    bool midiftracks(const notefilter& filter);

    // Inserts a time-base node at distance 0.
    void midifaddtimebase(std::uint16_t ticksperquarter);
    // Inserts a tempo node time ticks after the cursor's node.
    void midifaddtempo(std::uint32_t time, std::uint32_t microsperquarter);
    // Inserts the note event (note-off as velocity 0) delta ticks after the cursor.
    void midifaddnote(const trackevent& event);
    // Inserts a node whose distance is relative to the cursor's node; the cursor moves to it.
    void midifinsert(eventnode* node);
    // Puts the cursor back on the first node, for the next track.
    void midifrewind();

    // The first timeline node, or null when the timeline is empty.
    const eventnode* timelinefirst() const;
    // Unlinks the first timeline node and hands it to the caller; null when empty.
    eventnode* midiftake();

    // Every track name meta event read, in file order.
    const std::vector<trackname>& tracknames() const { return tracknames_; }

    std::uint16_t format() const { return format_; }
    std::uint16_t trackcount() const { return trackcount_; }
    // Note-ons left out by the last midiftracks as their moved key left 0..127.
    std::uint32_t transposedout() const { return transposedout_; }
    // Track chunks read (skipped ones of format 2 included): below the track
    // count when the file ends before the tracks it announces.
    std::uint16_t tracksread() const { return tracksread_; }
    // The 1-based track inside which the file ends, losing its last event; 0 for none.
    std::uint16_t cuttrack() const { return cuttrack_; }

private:
    // Reports the reader\'s first error; returns false.
    bool midiffail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Claims count more bytes: within the track chunk being parsed, if any, a
    // claim past its end is an error while the file holds the chunk whole, and
    // one past the loaded data is refused (false); outside a track a claim
    // past the loaded data is the error overindex. False after an error.
    bool midifclaim(std::uint32_t count, const char* overindex);
    // Parses the events of one track chunk of length bytes into the timeline.
    void midiftrack(std::uint16_t track, std::uint32_t length);
    // Reads the next event of the track whole, the channel status of the
    // track's last channel message standing in for a missing status byte;
    // false when the file ends inside it.
    bool midifevent(trackevent& event, eventbody& body, std::uint8_t runningstatus);
    // Reports the meta event; true when it was a tempo stored accumulated +
    // its delta ticks after the cursor.
    bool midifmeta(const trackevent& event, const eventbody& body, std::uint32_t accumulated);
    // Reports the channel message; true when it was a note event, stored
    // accumulated + its delta ticks after the cursor.
    bool midifchannel(const trackevent& event, std::uint32_t accumulated);
    // Stores the note event, its key moved, accumulated + its delta ticks after
    // the cursor; false when the filter leaves it out.
    bool midifnote(const trackevent& event, std::uint32_t accumulated);

    // A node inserted but not yet linked, at its tick from the timeline's start.
    struct placednode {
        std::uint64_t tick;
        eventnode* node;
    };

    // Links the nodes inserted since the last call into the timeline.
    void midiflink() const;

    console& console_;
    bool failed_ = false;
    std::uint16_t format_ = 0;
    std::uint16_t trackcount_ = 0;
    std::uint16_t tracksread_ = 0;
    std::uint16_t cuttrack_ = 0;
    // The timeline grows as runs of nodes in time order, one per stretch of
    // inserts between rewinds, and is linked in one merge when it is read:
    // a forward walk per track through the nodes of all tracks before it
    // would take time of the tracks times the events.
    mutable eventnode* first_ = nullptr;
    mutable std::vector<placednode> placed_;      // in insertion order
    mutable std::vector<std::size_t> runstarts_;  // index into placed_ of each run's first node
    eventnode* cursor_ = nullptr;
    std::uint64_t cursortick_ = 0;
    bool newrun_ = true;                          // the next insert starts a run (after a rewind)
    std::uint8_t program_[16];
    notefilter filter_;
    std::uint32_t transposedout_ = 0;   // note-ons left out because their moved key left 0..127
    std::uint8_t* buffer_ = nullptr;
    std::uint32_t capacity_;
    std::uint32_t position_ = 0;
    std::uint32_t dataend_ = 0;
    std::uint16_t chunktrack_ = 0;   // 1-based track whose chunk is being parsed; 0 outside
    std::uint32_t chunkleft_ = 0;    // bytes of that chunk not yet consumed
    std::vector<trackname> tracknames_;
};

}  // namespace tonwerk
