/*
 * Turns the collected tones into lines of text and prints them. summaryof runs addfile, addtones,
 * addclasses and addchannels, then appends two lines made from polyphonyof, so the order of these
 * calls is the order of the output. The helpers share no state but the summary they append to:
 * each reads tunetones afresh and formats through add and vformatted. printsummary only hands
 * finished lines to the console.
 */
#include "overview/tunesummary.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "audio/timing.h"
#include "console/console.h"
#include "console/messages.h"
#include "midi/midichannels.h"
#include "tones/instclassof.h"
#include "tones/notefreq.h"

namespace tonwerk {

namespace {

// Microseconds in a minute, for beats per minute from a tempo.
constexpr std::uint64_t microsperminute = 60000000;
// One slot for each value of a byte, so addchannels can turn an index back into a program byte
// without loss.
constexpr std::size_t programcount = 256;

// What the tones of one instrument class span.
struct classspan {
    std::uint32_t count = 0;
    std::uint32_t stored = 0;
    // Low starts at 255 and high at 0, so a range that nothing has widened has low above high,
    // which addclasses takes as empty. A first value of 60 makes both 60.
    std::uint8_t lowlevel = 255, highlevel = 0;
    std::uint8_t lowpitch = 255, highpitch = 0;   // played keys of melodic tones
    std::uint8_t lowkey = 255, highkey = 0;       // keys of percussion tones
};

// Programs and classes met on one channel, dropped tones included.
struct channeluse {
    bool used = false;
    std::array<bool, programcount> programs{};
    std::array<bool, instclass::count + 1> classes{};   // the last stands for none
    std::array<bool, 256> droppedkeys{};   // by key byte
};

// A class at or over the count gets the name for none, so addchannels can pass the index of the
// extra slot in channeluse::classes as it is.
const char* classname(std::uint8_t cls) {
    return cls < instclass::count ? msg::classnames[cls] : msg::classnone;
}

// Formats twice: the first run has no buffer and only measures, the second writes. The first run
// uses up the list it is given, hence the copy. The buffer has one more byte for the terminating
// null, which pop_back removes; a negative length from a failed measurement ends as an empty
// string.
std::string vformatted(const char* format, std::va_list args) {
    std::va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    return text;
}

// The text that the format makes of the arguments.
__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = vformatted(format, args);
    va_end(args);
    return text;
}

// Adds one formatted line to the summary.
__attribute__((format(printf, 2, 3))) void add(summary& lines, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    lines.push_back(vformatted(format, args));
    va_end(args);
}

// Joins the parts with the separator.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        // Tests the text so far, not the position, so an empty first part is followed by no
        // separator. "36" and "38" joined with a space give "36 38".
        if (!text.empty())
            text.append(separator);
        text.append(part);
    }
    return text;
}

void widen(std::uint8_t value, std::uint8_t& low, std::uint8_t& high) {
    low = std::min(low, value);
    high = std::max(high, value);
}

void addfile(const tunetones& tones, summary& lines) {
    add(lines, msg::reportfile, shown(tones.filename()).c_str());
    add(lines, msg::reportformat, unsigned{tones.format()});
    add(lines, msg::reporttracks, unsigned{tones.trackcount()});
    if (tones.cuttrack() != 0)
        add(lines, msg::reporttrackcut, unsigned{tones.cuttrack()});
    if (tones.tracksread() < tones.trackcount())
        add(lines, msg::reporttracksmissing, unsigned{tones.tracksread()}, unsigned{tones.trackcount()});
    for (const trackname& track : tones.tracknames())
        add(lines, msg::reporttrackname, unsigned{track.track}, track.name.c_str());
    add(lines, msg::reporttimebase, unsigned{tones.timebase()});
    add(lines, msg::reporttempos, static_cast<unsigned>(tones.tempochanges().size()));
    for (const tempochange& change : tones.tempochanges()) {
        const std::uint64_t tempo = change.microsperquarter;
        // Adding half the divisor rounds to the nearest whole number: a tempo of 700000 gives
        // 60350000 / 700000 = 86, where plain division would give 85. A tempo of 0 is reported as
        // 0 beats instead of dividing by zero.
        const std::uint64_t bpm = tempo == 0 ? 0 : (microsperminute + tempo / 2) / tempo;
        add(lines, msg::reporttempo, static_cast<unsigned long>(tempo), static_cast<unsigned long>(bpm),
                  static_cast<unsigned long long>(change.tick));
    }
}

void addtones(const tunetones& tones, summary& lines) {
    add(lines, msg::reportlength, secondstext(tones.length(true)).c_str());
    if (tones.cut())
        add(lines, msg::reportuncut, secondstext(tones.length(false)).c_str());
    // The three lists are disjoint, since tunetones puts a tone in just one of them, so their
    // sizes add up to the total. The line on stored tones below compares with the part's tones
    // alone.
    const auto found = static_cast<unsigned>(tones.tones().size());
    const auto outside = static_cast<unsigned>(tones.outsidetones().size());
    const auto dropped = static_cast<unsigned>(tones.droppedtones().size());
    add(lines, msg::reportfound, found + outside + dropped);
    if (tones.transposedout() > 0)
        add(lines, msg::reporttransposed, unsigned{tones.transposedout()});
    add(lines, msg::reportdropped, dropped);
    std::array<channeluse, channelcount> channels{};
    // Marking keys in a table prints each one once and in ascending order: dropped keys 40, 36, 40
    // on one channel come out as "36 40".
    for (const tonedetail& tone : tones.droppedtones())
        channels[tone.channel].droppedkeys[tone.key] = true;
    for (std::size_t channel = 0; channel < channelcount; ++channel) {
        std::vector<std::string> keys;
        for (std::size_t key = 0; key < channels[channel].droppedkeys.size(); ++key)
            if (channels[channel].droppedkeys[key])
                keys.push_back(std::to_string(key));
        if (!keys.empty())
            add(lines, msg::reportdropkeys, static_cast<unsigned>(channel + 1), joined(keys, " ").c_str());
    }
    if (tones.partial()) {
        const tunepart& part = tones.part();
        if (part.to.has_value())
            add(lines, msg::reportpart, secondstext(part.from).c_str(), secondstext(*part.to).c_str());
        else
            add(lines, msg::reportpartopen, secondstext(part.from).c_str());
        add(lines, msg::reportoutside, outside);
    }
    add(lines, msg::reportstored, unsigned{tones.storedcount()}, found,
              static_cast<unsigned long>(tones.tonelimit()));
    if (tones.cut())
        add(lines, msg::reportcut, secondstext(tones.cutstart()).c_str());
    add(lines, msg::reportstuck, unsigned{tones.stuckcount()});
}

// Gathers one span per class from the tones of the part only; tones outside it and dropped ones do
// not count here, unlike in addchannels.
void addclasses(const tunetones& tones, summary& lines) {
    std::array<classspan, instclass::count> spans{};
    for (const placedtone& tone : tones.tones()) {
        const tonedetail& detail = tone.detail;
        // The remainder keeps the index inside the array whatever class value the tone carries.
        classspan& span = spans[detail.line.instclass % instclass::count];
        ++span.count;
        span.stored += detail.stored ? 1 : 0;
        widen(detail.line.level, span.lowlevel, span.highlevel);
        // Percussion keys are reported as they came, melodic keys after folding, so the two must
        // not share a range. A class used both ways gets both ranges on its line.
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
        if (span.lowpitch <= span.highpitch)
            ranges += formatted(msg::reportpitches, keyname(span.lowpitch).c_str(), keyname(span.highpitch).c_str());
        if (span.lowkey <= span.highkey)
            ranges += formatted(msg::reportkeys, unsigned{span.lowkey}, unsigned{span.highkey});
        add(lines, msg::reportclass, classname(cls), unsigned{span.count}, unsigned{span.stored},
                  unsigned{span.lowlevel}, unsigned{span.highlevel}, ranges.c_str());
    }
}

void addchannels(const tunetones& tones, summary& lines) {
    std::array<channeluse, channelcount> channels{};
    // Any class value at or over the count lands in the last slot, so the index cannot leave the
    // array.
    const auto note = [&](const tonedetail& detail, std::uint8_t cls) {
        channeluse& use = channels[detail.channel];
        use.used = true;
        use.programs[detail.program] = true;
        use.classes[std::min(cls, instclass::count)] = true;
    };
    // Tones outside the part are included, so the channel lines describe the whole tune even when
    // only a part is converted.
    for (const std::vector<placedtone>* placed : {&tones.tones(), &tones.outsidetones()})
        for (const placedtone& tone : *placed)
            note(tone.detail, tone.detail.line.instclass);
    for (const tonedetail& detail : tones.droppedtones())
        note(detail, instclass::none);
    for (std::uint8_t channel = 0; channel < channelcount; ++channel) {
        const channeluse& use = channels[channel];
        if (!use.used)
            continue;
        std::vector<std::string> parts;
        // The percussion channel is described by the classes its tones had and every other channel
        // by its programs, so only one of the two tables is read for a channel.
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
                // The class is looked up again from the channel and program, not taken from the
                // tones, so a program whose tones were all dropped still gets a name. Programs
                // print as their byte value, while channels print counted from 1.
                const char* name = classname(instclassof(channel, 0, byte));
                parts.push_back(byte == noprogram ? formatted(msg::reportnoprogram, name)
                                                  : formatted(msg::reportprogram, unsigned{byte}, name));
            }
        }
        add(lines, msg::reportchannel, unsigned{channel} + 1u, joined(parts, ", ").c_str());
    }
}

}  // namespace

// Sweeps over the sorted starts and ends with a running count of sounding tones. Without stored
// tones of some duration there are no edges and all results stay 0.
polyphony polyphonyof(const tunetones& tones) {
    // Each stored tone sounding for a while gives a start (+1) and an end (-1);
    // at equal times the ends come first.
    std::vector<std::pair<std::uint64_t, int>> edges;
    for (const placedtone& tone : tones.tones()) {
        // A tone of no duration would have its end sorted before its own start, and the unsigned
        // count could wrap below 0.
        if (!tone.detail.stored || tone.detail.line.duration == 0)
            continue;
        edges.emplace_back(tone.start, 1);
        edges.emplace_back(tone.start + tone.detail.line.duration, -1);
    }
    // Pairs compare by time and then by the second value, so -1 comes before +1 and a tone that
    // follows another directly is not counted as overlapping it.
    std::sort(edges.begin(), edges.end());
    polyphony result;
    std::uint32_t sounding = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        sounding = edges[i].second > 0 ? sounding + 1 : sounding - 1;
        // Only a strictly larger count is taken, which keeps the first place where the maximum is
        // reached.
        if (sounding > result.most) {
            result.most = sounding;
            result.mostfrom = edges[i].first;
        }
        // The count holds until the next edge, so that stretch is added once, however many tones
        // are in excess. Thirteen tones from 0 to 8000 add 8000 at the thirteenth start; edges at
        // the same time add 0.
        if (sounding > generatorvoices && i + 1 < edges.size())
            result.overvoices += edges[i + 1].first - edges[i].first;
    }
    return result;
}

// The remainder after whole seconds is cut down to milliseconds: 98765 is 12 seconds and 2765
// periods, and 2765 / 8 gives 345, so the text is "12.345".
std::string secondstext(std::uint64_t samples) {
    return formatted("%llu.%03llu", static_cast<unsigned long long>(samples / samplerate),
                     static_cast<unsigned long long>(samples % samplerate / samplespermilli));
}

// Key 60 is note 0 of octave 60 / 12 - 1 = 4. The cast to int comes before the subtraction because
// keys 0 to 11 lie in octave -1.
std::string keyname(std::uint8_t key) {
    return formatted("%s%d", msg::notenames[key % keysperoctave], static_cast<int>(key / keysperoctave) - 1);
}

summary summaryof(const tunetones& tones) {
    summary lines;
    addfile(tones, lines);
    addtones(tones, lines);
    addclasses(tones, lines);
    addchannels(tones, lines);
    const polyphony voices = polyphonyof(tones);
    add(lines, msg::reportmost, unsigned{voices.most}, secondstext(voices.mostfrom).c_str());
    add(lines, msg::reportover, unsigned{generatorvoices}, secondstext(voices.overvoices).c_str());
    return lines;
}

// Each line goes through "%s" because it may hold a percent sign from a file or track name, which
// must not be read as a format.
void printsummary(const summary& lines, console& con) {
    for (const std::string& line : lines)
        con.report("%s", line.c_str());
}

}  // namespace tonwerk
