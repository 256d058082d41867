// The tones of one inspected tune as the device gets them, placed in time,
// with the facts of its file that the summary and the piano roll show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "midi/midifread.h"
#include "tones/toneobserver.h"
#include "tones/tunepart.h"

namespace tonwerk {

// A tone with an instrument class at its place in the tune.
struct placedtone {
    tonedetail detail;
    std::uint64_t start = 0;      // 8 kHz periods: the sum of the delays of the part's tones before it
    std::uint64_t tunestart = 0;  // 8 kHz periods from the whole tune's start to where the line sounds
};

// A tempo event of the timeline.
struct tempochange {
    std::uint64_t tick = 0;     // absolute tick of the merged tracks
    std::uint32_t microsperquarter = 0;
};

class tunetones : public toneobserver {
public:
    // Tones of the file named filename, converted under the tone limit, of the part.
    tunetones(std::string filename, std::uint32_t tonelimit, const tunepart& part = {});

    // Takes format, tracks read and cut, track names, time base, tempo
    // changes and the notes transposed out of range from the reader; call it
    // before the conversion consumes the timeline.
    void readfile(const midifread& reader);

    void tone(const tonedetail& detail) override;
    void dropped(const tonedetail& detail) override;

    // Periods from the part's start to the end of its last tone; only the
    // stored tones count when storedonly is set.
    std::uint64_t length(bool storedonly) const;
    // Periods from the whole tune's start to the end of its last tone, the
    // tones outside the part included.
    std::uint64_t tunelength() const;
    // True when the tone limit left tones out.
    bool cut() const { return storedcount_ < tones_.size(); }
    // Start of the first tone beyond the tone limit (the length when none is).
    std::uint64_t cutstart() const;
    // Tones that never had their note-off, dropped ones included.
    std::uint32_t stuckcount() const { return stuckcount_; }
    std::uint32_t storedcount() const { return storedcount_; }

    const std::string& filename() const { return filename_; }
    std::uint32_t tonelimit() const { return tonelimit_; }
    const tunepart& part() const { return part_; }
    // True when the part is less than the whole tune.
    bool partial() const { return part_.from > 0 || part_.to.has_value(); }
    std::uint32_t transposedout() const { return transposedout_; }
    std::uint16_t format() const { return format_; }
    std::uint16_t trackcount() const { return trackcount_; }
    // Track chunks the file holds, below the track count when it ends early.
    std::uint16_t tracksread() const { return tracksread_; }
    // The track inside which the file ends, losing its last event; 0 for none.
    std::uint16_t cuttrack() const { return cuttrack_; }
    std::uint16_t timebase() const { return timebase_; }
    const std::vector<trackname>& tracknames() const { return tracknames_; }
    const std::vector<tempochange>& tempochanges() const { return tempochanges_; }
    // Tones with an instrument class that the part keeps, in note-on order,
    // stored ones first.
    const std::vector<placedtone>& tones() const { return tones_; }
    const std::vector<tonedetail>& droppedtones() const { return dropped_; }
    // Tones with an instrument class that the part leaves out, placed in the
    // whole tune.
    const std::vector<placedtone>& outsidetones() const { return outside_; }

private:
    std::string filename_;
    std::uint32_t tonelimit_;
    tunepart part_;
    std::uint32_t transposedout_ = 0;
    std::uint16_t format_ = 0;
    std::uint16_t trackcount_ = 0;
    std::uint16_t tracksread_ = 0;
    std::uint16_t cuttrack_ = 0;
    std::uint16_t timebase_ = 0;
    std::vector<trackname> tracknames_;
    std::vector<tempochange> tempochanges_;
    std::vector<placedtone> tones_;
    std::vector<tonedetail> dropped_;
    std::vector<placedtone> outside_;
    std::uint64_t nextstart_ = 0;
    std::uint64_t nexttunestart_ = 0;
    std::uint32_t storedcount_ = 0;
    std::uint32_t stuckcount_ = 0;
};

}  // namespace tonwerk
