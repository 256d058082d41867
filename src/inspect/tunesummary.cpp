/*
 * Prints the report on an inspected tune: printsummary takes the gathered tones through the file,
 * tone, class and channel sections in turn, and ends with the voice load from polyphonyof. The
 * sections share no state. Each reads the same constant tunetones and fills its own local tallies,
 * so their order decides only the order of the lines. Times stay in samples until secondstext
 * turns them into text.
 */
#include "inspect/tunesummary.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "audio/timing.h"
#include "console/console.h"
#include "console/messages.h"
#include "tones/instclassof.h"
#include "tones/notefreq.h"

namespace tonwerk {

namespace {

// Whole-number division: secondstext needs samplerate to be a multiple of 1000. At 44100 this
// would be 44, and a remainder of 44099 samples would print as 1002 milliseconds.
constexpr std::uint32_t samplespermilli = samplerate / 1000;
// Microseconds in a minute, for beats per minute from a tempo.
constexpr std::uint64_t microsperminute = 60000000;
// Also the bound for tone.channel, which indexes the tallies below without a check, so each tone
// must carry a channel from 0 to 15.
constexpr std::size_t channelcount = 16;
// One slot for each value of a byte, noprogram included, so a program byte needs no range check.
constexpr std::size_t programcount = 256;
// Room for one formatted part of a summary line.
constexpr std::size_t partcapacity = 96;

// What the tones of one instrument class span.
struct classspan {
    std::uint32_t count = 0;
    std::uint32_t stored = 0;
    // Each low starts above its high, so a pair that no tone has widened stays recognisable as
    // empty.
    std::uint8_t lowlevel = 255, highlevel = 0;
    std::uint8_t lowpitch = 255, highpitch = 0;   // played keys of melodic tones
    std::uint8_t lowkey = 255, highkey = 0;       // keys of percussion tones
};

// Programs and classes met on one channel, dropped tones included.
struct channeluse {
    bool used = false;
    std::array<bool, programcount> programs{};
    std::array<bool, instclass::count + 1> classes{};   // the last stands for none
    // Filled by printtones alone; the fields above are filled by printchannels, each in its own
    // array.
    std::array<bool, 256> droppedkeys{};   // by key byte
};

const char* classname(std::uint8_t cls) {
    return cls < instclass::count ? msg::classnames[cls] : msg::classnone;
}

template <typename... values>
std::string formatted(const char* format, values... args) {
    // A longer part is cut to 95 characters and the closing null. The arguments must match the
    // format, as with printf.
    char text[partcapacity];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Joins the parts with the separator.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text.append(separator);
        text.append(part);
    }
    return text;
}

// Starting from 255 and 0, a first value of 60 sets both ends to 60; a later 64 moves only the
// high one.
void widen(std::uint8_t value, std::uint8_t& low, std::uint8_t& high) {
    low = std::min(low, value);
    high = std::max(high, value);
}

void printfile(const tunetones& tones) {
    reportmsg(msg::reportfile, tones.filename().c_str());
    // The braces let only widening conversions through, so a wider return type fails to compile
    // instead of being cut.
    reportmsg(msg::reportformat, unsigned{tones.format()});
    reportmsg(msg::reporttracks, unsigned{tones.trackcount()});
    for (const trackname& track : tones.tracknames())
        reportmsg(msg::reporttrackname, unsigned{track.track}, track.name.c_str());
    reportmsg(msg::reporttimebase, unsigned{tones.timebase()});
    reportmsg(msg::reporttempos, static_cast<unsigned>(tones.tempochanges().size()));
    for (const tempochange& change : tones.tempochanges()) {
        const std::uint64_t tempo = change.microsperquarter;
        // Adding half the divisor rounds to the nearest beat: 700000 gives 60350000 / 700000 = 86,
        // where plain division would give 85. A tempo of 0 is reported as 0 instead of dividing by
        // it.
        const std::uint64_t bpm = tempo == 0 ? 0 : (microsperminute + tempo / 2) / tempo;
        reportmsg(msg::reporttempo, static_cast<unsigned long>(tempo), static_cast<unsigned long>(bpm),
                  static_cast<unsigned long long>(change.tick));
    }
}

void printtones(const tunetones& tones) {
    reportmsg(msg::reportlength, secondstext(tones.length(true)).c_str());
    if (tones.cut())
        reportmsg(msg::reportuncut, secondstext(tones.length(false)).c_str());
    const auto found = static_cast<unsigned>(tones.tones().size());
    const auto dropped = static_cast<unsigned>(tones.droppedtones().size());
    // Kept and dropped tones are in separate lists, so the total found is their sum, while the
    // stored line below counts against the kept ones alone.
    reportmsg(msg::reportfound, found + dropped);
    reportmsg(msg::reportdropped, dropped);
    std::array<channeluse, channelcount> channels{};
    for (const tonedetail& tone : tones.droppedtones())
        channels[tone.channel].droppedkeys[tone.key] = true;
    // Flags instead of a list make each dropped key appear once per channel, in ascending order,
    // however often it was dropped.
    for (std::size_t channel = 0; channel < channelcount; ++channel) {
        std::vector<std::string> keys;
        for (std::size_t key = 0; key < channels[channel].droppedkeys.size(); ++key)
            if (channels[channel].droppedkeys[key])
                keys.push_back(std::to_string(key));
        if (!keys.empty())
            reportmsg(msg::reportdropkeys, static_cast<unsigned>(channel + 1), joined(keys, " ").c_str());
    }
    reportmsg(msg::reportstored, unsigned{tones.storedcount()}, found,
              static_cast<unsigned long>(tones.tonelimit()));
    if (tones.cut())
        reportmsg(msg::reportcut, secondstext(tones.cutstart()).c_str());
    reportmsg(msg::reportstuck, unsigned{tones.stuckcount()});
}

void printclasses(const tunetones& tones) {
    std::array<classspan, instclass::count> spans{};
    for (const placedtone& tone : tones.tones()) {
        const tonedetail& detail = tone.detail;
        // The remainder keeps the index inside the array whatever class byte the tone carries.
        classspan& span = spans[detail.line.instclass % instclass::count];
        ++span.count;
        span.stored += detail.stored ? 1 : 0;
        widen(detail.line.level, span.lowlevel, span.highlevel);
        // Percussion keys are kept as they came, melodic keys are folded first; a class with both
        // kinds of tone reports two ranges.
        if (detail.channel == percussionchannel)
            widen(detail.key, span.lowkey, span.highkey);
        else
            widen(foldkey(detail.key), span.lowpitch, span.highpitch);
    }
    for (std::uint8_t cls = 0; cls < instclass::count; ++cls) {
        const classspan& span = spans[cls];
        if (span.count == 0)
            continue;
        std::string ranges;
        // False for a pair still at 255 and 0, so a class without melodic tones shows no pitch
        // range.
        if (span.lowpitch <= span.highpitch)
            ranges += formatted(msg::reportpitches, keyname(span.lowpitch).c_str(), keyname(span.highpitch).c_str());
        if (span.lowkey <= span.highkey)
            ranges += formatted(msg::reportkeys, unsigned{span.lowkey}, unsigned{span.highkey});
        reportmsg(msg::reportclass, classname(cls), unsigned{span.count}, unsigned{span.stored},
                  unsigned{span.lowlevel}, unsigned{span.highlevel}, ranges.c_str());
    }
}

void printchannels(const tunetones& tones) {
    std::array<channeluse, channelcount> channels{};
    const auto note = [&](const tonedetail& detail, std::uint8_t cls) {
        channeluse& use = channels[detail.channel];
        use.used = true;
        use.programs[detail.program] = true;
        // A class at or above instclass::count lands in the extra last slot, which classname later
        // names as none.
        use.classes[std::min(cls, instclass::count)] = true;
    };
    for (const placedtone& tone : tones.tones())
        note(tone.detail, tone.detail.line.instclass);
    // Dropped tones count as use, so a channel whose tones were all dropped still gets its line.
    for (const tonedetail& detail : tones.droppedtones())
        note(detail, instclass::none);
    for (std::uint8_t channel = 0; channel < channelcount; ++channel) {
        const channeluse& use = channels[channel];
        if (!use.used)
            continue;
        std::vector<std::string> parts;
        if (channel == percussionchannel) {
            std::vector<std::string> names;
            for (std::uint8_t cls = 0; cls <= instclass::count; ++cls)
                if (use.classes[cls])
                    names.push_back(classname(cls));
            parts.push_back(formatted(msg::reportpercussion, joined(names, ", ").c_str()));
        } else {
            for (std::size_t program = 0; program < programcount; ++program) {
                if (!use.programs[program])
                    continue;
                const auto byte = static_cast<std::uint8_t>(program);
                // The class shown here follows from the program, not from the flags in
                // use.classes, which matter only for the percussion channel.
                const char* name = classname(instclassof(channel, 0, byte));
                parts.push_back(byte == noprogram ? formatted(msg::reportnoprogram, name)
                                                  : formatted(msg::reportprogram, unsigned{byte}, name));
            }
        }
        reportmsg(msg::reportchannel, unsigned{channel} + 1u, joined(parts, ", ").c_str());
    }
}

}  // namespace

polyphony polyphonyof(const tunetones& tones) {
    // Each stored tone sounding for a while gives a start (+1) and an end (-1);
    // at equal times the ends come first.
    std::vector<std::pair<std::uint64_t, int>> edges;
    for (const placedtone& tone : tones.tones()) {
        // A tone of no duration would have its end sorted before its own start, and the unsigned
        // count would wrap below zero.
        if (!tone.detail.stored || tone.detail.line.duration == 0)
            continue;
        edges.emplace_back(tone.start, 1);
        edges.emplace_back(tone.start + tone.detail.line.duration, -1);
    }
    // Pairs sort by time, then by second, so -1 precedes +1. Tones at 0 to 100 and 100 to 200
    // therefore never overlap, and the most is 1.
    std::sort(edges.begin(), edges.end());
    polyphony result;
    std::uint32_t sounding = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        sounding = edges[i].second > 0 ? sounding + 1 : sounding - 1;
        // Strictly greater, so mostfrom keeps the first moment the peak was reached.
        if (sounding > result.most) {
            result.most = sounding;
            result.mostfrom = edges[i].first;
        }
        // The count holds until the next edge, so that stretch is added; edges at the same time
        // add 0. One tone too many from 8000 to 12000 adds 4000 samples.
        if (sounding > generatorvoices && i + 1 < edges.size())
            result.overvoices += edges[i + 1].first - edges[i].first;
    }
    return result;
}

std::string secondstext(std::uint64_t samples) {
    // Milliseconds are cut, not rounded, and padded to three digits.
    return formatted("%llu.%03llu", static_cast<unsigned long long>(samples / samplerate),
                     static_cast<unsigned long long>(samples % samplerate / samplespermilli));
}

std::string keyname(std::uint8_t key) {
    // With twelve keys to the octave, key 60 gives name 0 and octave 4. The cast comes before the
    // subtraction so that the lowest octave can be -1.
    return formatted("%s%d", msg::notenames[key % keysperoctave], static_cast<int>(key / keysperoctave) - 1);
}

void printsummary(const tunetones& tones) {
    printfile(tones);
    printtones(tones);
    printclasses(tones);
    printchannels(tones);
    const polyphony voices = polyphonyof(tones);
    // The first time is a position in the tune, the second a total that may be gathered from
    // several separate stretches.
    reportmsg(msg::reportmost, unsigned{voices.most}, secondstext(voices.mostfrom).c_str());
    reportmsg(msg::reportover, unsigned{generatorvoices}, secondstext(voices.overvoices).c_str());
}

}  // namespace tonwerk
