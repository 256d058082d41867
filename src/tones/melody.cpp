#include "tones/melody.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "audio/timing.h"
#include "midi/midichannels.h"
#include "tones/notefreq.h"

namespace tonwerk {

namespace {

// A tempo of t microseconds per quarter note at speed p percent plays
// 60,000,000 × p / (100 × t) quarter notes a minute.
constexpr std::uint64_t microsperminute = 60000000;
constexpr std::uint64_t percent = 100;
// Tones that start less than 30 ms after an onset are heard as starting with
// it, as the notes of a strummed or loosely played chord are.
constexpr std::uint64_t chordspread = 30 * samplespermilli;

std::uint32_t beatsperminute(std::uint32_t microsperquarter, std::uint16_t speed) {
    if (microsperquarter == 0)
        return std::numeric_limits<std::uint32_t>::max();
    const std::uint64_t divisor = microsperquarter * percent;
    const std::uint64_t beats = (microsperminute * speed + divisor / 2) / divisor;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(beats, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

melodypicker::melodypicker(std::uint16_t speed) : speed_(speed) {}

void melodypicker::tone(const tonedetail& detail) {
    if (!detail.inpart)
        return;
    const std::uint64_t start = nextstart_;
    nextstart_ += detail.line.delay;
    if (!detail.stored || detail.channel == percussionchannel)
        return;
    const std::uint8_t key = foldkey(detail.key);
    const std::uint64_t end = start + detail.line.duration;
    if (sounding_ && start - start_ < chordspread) {
        if (key > key_ || (key == key_ && end > end_)) {
            key_ = key;
            end_ = end;
        }
        return;
    }
    if (sounding_)
        endnote(start);
    else
        tune_.beatsperminute = beatsperminute(detail.tempo, speed_);
    sounding_ = true;
    start_ = start;
    end_ = end;
    key_ = key;
}

void melodypicker::endnote(std::uint64_t next) {
    const std::uint64_t end = std::min(end_, next);
    tune_.notes.push_back(melodynote{key_, end - start_});
    if (end < next)
        tune_.notes.push_back(melodynote{melodypause, next - end});
}

melody melodypicker::take() {
    if (sounding_)
        tune_.notes.push_back(melodynote{key_, end_ - start_});
    sounding_ = false;
    return std::exchange(tune_, melody{});
}

}  // namespace tonwerk
