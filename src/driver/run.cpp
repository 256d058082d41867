#include "driver/run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

#include "audio/alawblock.h"
#include "audio/timing.h"
#include "audio/wavheader.h"
#include "console/console.h"
#include "console/messages.h"
#include "console/textscan.h"
#include "driver/cmdline.h"
#include "driver/outfile.h"
#include "overview/pianoroll.h"
#include "overview/tunesummary.h"
#include "overview/tunetones.h"
#include "midi/midifread.h"
#include "ringgen/ringgen.h"
#include "ringgen/rtttl.h"
#include "ringgen/rtttlletters.h"
#include "ringgen/rtttlwrite.h"
#include "synth/engine/multisynth.h"
#include "tones/cutwarnings.h"
#include "tones/melody.h"
#include "tones/midifconvert.h"
#include "tones/tonerec.h"

namespace tonwerk {

namespace {

// A MIDI preview of the ring tone generator lasts 24 seconds, an RTTTL one 12.
constexpr unsigned midiblocks = 200;
constexpr unsigned rtttlblocks = 100;
// The renderers count tones in 16 bits.
constexpr std::uint32_t wavelimit = 65535;
// The synthesizer plays at most this many seconds of a tune, and only once.
constexpr std::uint16_t synthlimit = 3000;
constexpr std::uint8_t synthrepeat = 0;
// The ring tone generator plays the tune again right after its end.
constexpr std::uint16_t ringrepeatpause = 0;
// Loudness factor of the ring tone generator: level 15 gives amplitude 60.
constexpr std::uint8_t ringlevelfactor = 4;
// Articulation of an RTTTL note: attack, decay, decay depth in dB, samples per
// 1 dB of sustain decay, release.
constexpr std::uint16_t rtttlattack = 120, rtttldecay = 180, rtttldepth = 3;
constexpr std::uint16_t rtttlsustain = 600, rtttlrelease = 20;

// The owner references of a run, released in this order by the console's
// shutdown from any path.
struct runstate {
    std::unique_ptr<tunetones> inspection;
    std::unique_ptr<melodypicker> melody;
    std::unique_ptr<multisynth> synth;
    std::unique_ptr<ringgen> ringer;
    std::unique_ptr<tonerec[]> tonelist;
    std::unique_ptr<midifread> reader;
    std::FILE* input = nullptr;
    std::unique_ptr<outfile> output;
    char text[rtttlcapacity + 1] = {};
};

runstate state;

void discardrun() {
    if (state.output != nullptr)
        state.output->discard();
}

void releaserun() {
    state.inspection.reset();
    state.melody.reset();
    state.synth.reset();
    state.ringer.reset();
    state.tonelist.reset();
    state.reader.reset();
    if (state.input != nullptr) {
        std::fclose(state.input);
        state.input = nullptr;
    }
    state.output.reset();
}

// The stream that the output is written to.
std::FILE* output() {
    return state.output->stream();
}

void openfiles(const cmdline& line) {
    state.input = std::fopen(line.inputname.c_str(), "rb");
    if (state.input == nullptr) {
        if (errno == ENOMEM)
            memoryexhausted();
        fatalmsg(msg::cantopen, shown(line.inputname).c_str());
    }
    std::error_code error;
    if (line.outputname != stdoutname && std::filesystem::equivalent(line.inputname, line.outputname, error))
        fatalmsg(msg::sameasinput, shown(line.outputname).c_str());
    state.output = std::make_unique<outfile>();
    state.output->open(line.outputname);
}

// Reads the RTTTL text into the run's buffer without its trailing line breaks;
// returns its length. A longer text is cut, with a warning.
std::size_t readrtttl(const cmdline& line) {
    std::size_t length = std::fread(state.text, 1, rtttlcapacity, state.input);
    if (length == rtttlcapacity) {
        // Line breaks after the text are not part of it: only more text is cut.
        int next = std::fgetc(state.input);
        while (next == '\r' || next == '\n')
            next = std::fgetc(state.input);
        if (next != EOF)
            warnmsg(msg::rtttlcut, static_cast<unsigned>(rtttlcapacity));
    }
    if (std::ferror(state.input))
        fatalmsg(msg::cantopen, shown(line.inputname).c_str());
    while (length > 0 && (state.text[length - 1] == '\r' || state.text[length - 1] == '\n'))
        --length;
    state.text[length] = '\0';
    return length;
}

// Warns of a text that the generator plays as pauses, in part or in whole.
void warnrtttl() {
    const rtttlletters letters = rtttllettersof(state.text);
    if (letters.uppercase)
        warnmsg(msg::rtttlupper);
    if (!letters.notes)
        warnmsg(msg::rtttlnonote);
}

void convertmidi(const cmdline& line, convertsettings& settings, convertcounts& counts) {
    const std::uint32_t limit = line.wave ? std::min(line.tonelimit, wavelimit) : line.tonelimit;
    if (line.wave) {
        state.tonelist.reset(new (std::nothrow) tonerec[limit]);
        if (state.tonelist == nullptr)
            fatalmsg(msg::outofmemory);
    }
    infomsg(msg::converting, shown(line.inputname).c_str(), shown(line.outputname).c_str());
    const bool upload = line.upload();
    if (upload)
        outprintf(output(), "mod cmd RING open %s %c %s\r\n", line.synth ? "-m" : "", line.tag, line.title);
    state.reader.reset(new (std::nothrow) midifread(
        output(), line.large ? midifread::largecapacity : midifread::filecapacity));
    if (state.reader == nullptr)
        fatalmsg(msg::outofmemory);
    midifread& reader = *state.reader;
    const bool loaded = reader.midifload(state.input);
    if (std::ferror(state.input))
        fatalmsg(msg::cantopen, shown(line.inputname).c_str());
    if (!loaded)
        fatalmsg(line.large ? msg::toolong : msg::toolonguselarge, shown(line.inputname).c_str());
    if (!reader.midifheader())
        fatalmsg(msg::readingheader);
    if (!reader.midiftracks(line.filter))
        fatalmsg(msg::readingtracks);
    if (line.inspect) {
        state.inspection.reset(new (std::nothrow) tunetones(line.inputname, limit, line.part));
        if (state.inspection == nullptr)
            fatalmsg(msg::outofmemory);
        state.inspection->readfile(reader);
    }
    if (line.melody) {
        state.melody.reset(new (std::nothrow) melodypicker(line.speed));
        if (state.melody == nullptr)
            fatalmsg(msg::outofmemory);
    }
    settings.include = line.include;
    settings.wave = line.wave;
    settings.tonelimit = limit;
    settings.tonelist = state.tonelist.get();
    settings.observer = state.inspection.get();
    if (line.melody)
        settings.observer = state.melody.get();
    settings.speed = line.speed;
    settings.part = line.part;
    if (!midifconvert(reader, settings, counts))
        fatalmsg(msg::processinglist);
    if (upload)
        outprintf(output(), "mod cmd RING close\r\n");
}

// Writes the melody of the converted tones as one RTTTL line; a tune without
// a melody note is fatal.
rtttlmade writemelody(const cmdline& line) {
    const melody tune = state.melody->take();
    if (tune.notes.empty())
        fatalmsg(msg::nomelody);
    const rtttlmade made = rtttlwrite(tune, rtttlname(line.inputname));
    outwrite(output(), made.text.data(), made.text.size());
    return made;
}

// Writes one block of A-law bytes and its progress dot.
void writeblock(const std::uint8_t* bytes) {
    outwrite(output(), bytes, blocksamples);
    progressmsg(msg::blockwritten);
}

unsigned rendersynth(std::uint16_t tones, std::uint32_t storeroom) {
    state.synth.reset(new (std::nothrow) multisynth(state.tonelist.get(), tones, synthrepeat, synthlimit, storeroom));
    if (state.synth == nullptr)
        fatalmsg(msg::outofmemory);
    unsigned blocks = 0;
    std::int16_t samples[blocksamples];
    while (state.synth->stillplaying) {
        std::fill(std::begin(samples), std::end(samples), std::int16_t{0});
        state.synth->render(samples, blocksamples);
        auto* bytes = reinterpret_cast<std::uint8_t*>(samples);
        alawblock(bytes, blocksamples, samples, sizeof samples);
        writeblock(bytes);
        ++blocks;
    }
    return blocks;
}

unsigned renderring(const cmdline& line, std::uint16_t tones) {
    if (line.rtttl)
        state.ringer.reset(new (std::nothrow) ringgen(state.text, ringrepeatpause, rtttlattack, rtttldecay, rtttldepth,
                                                    rtttlsustain, rtttlrelease));
    else
        state.ringer.reset(new (std::nothrow) ringgen(state.tonelist.get(), tones, ringunityscale, ringrepeatpause));
    if (state.ringer == nullptr)
        fatalmsg(msg::outofmemory);
    const unsigned blocks = line.rtttl ? rtttlblocks : midiblocks;
    std::uint8_t bytes[blocksamples];
    for (unsigned block = 0; block < blocks; ++block) {
        state.ringer->ringrender(ringlevelfactor, bytes, nullptr, blocksamples, false);
        writeblock(bytes);
    }
    return blocks;
}

// Sample data after room for the header, the header last, once the length is
// known.
void writewave(const cmdline& line, std::uint16_t tones, std::uint32_t storeroom) {
    wavheader header{};
    outwrite(output(), &header, sizeof header);
    const unsigned blocks = line.synth ? rendersynth(tones, storeroom) : renderring(line, tones);
    wavheaderfill(header, blocks * blocksamples, wavalaw);
    state.output->rewritestart(&header, sizeof header);
    progressmsg(msg::wavewritten);
}

// Standard output carries what --help, --version and -i were asked for, so
// losing it (a closed pipe, a full device) is a write error, not a success.
void flushanswer() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        fatalmsg(msg::cantwrite, stdoutname);
}

}  // namespace

int run(int argc, const char* const* argv, std::uint32_t storeroom) {
    console.release = releaserun;
    console.discard = discardrun;
    const cmdline line = parsecmdline(argc, argv);
    if (line.asked != request::convert) {
        if (line.asked == request::help)
            answermsg("%s", msg::usage);
        else
            answermsg(msg::version, TONWERK_VERSION);
        flushanswer();
        shutdown();
        return 0;
    }
    console.verbose = line.verbose;
    console.quiet = line.quiet;
    console.fileonstdout = descriptorofname(line.outputname) == STDOUT_FILENO;
    console.outputname = line.outputname;
    for (const std::string& argument : line.ignored)
        warnmsg(msg::ignoredargument, shown(argument).c_str());
    openfiles(line);
    convertsettings settings;
    convertcounts counts;
    if (line.rtttl) {
        const std::size_t length = readrtttl(line);
        if (!line.wave && hascontrol(state.text, length))
            fatalmsg(msg::rtttlcontrol);
        warnrtttl();
        if (!line.wave)
            outprintf(output(), "mod cmd RING rtttl %c %s\r\n", line.tag, state.text);
    } else {
        convertmidi(line, settings, counts);
    }
    rtttlmade melodytext;
    if (line.melody)
        melodytext = writemelody(line);
    if (line.wave)
        writewave(line, static_cast<std::uint16_t>(counts.storedcount), storeroom);
    summary facts;
    if (line.inspect) {
        writepianoroll(output(), *state.inspection);
        facts = summaryof(*state.inspection);
    }
    // The picture of -i is put in place only once its summary has been shown.
    if (!line.inspect)
        state.output->commit();
    if (!line.rtttl) {
        infomsg(msg::stored, static_cast<int>(line.include ? counts.tonecount : counts.storedcount),
                static_cast<int>(counts.tonecount));
        warncuts(settings, counts);
    }
    if (melodytext.held < melodytext.count)
        warnmsg(msg::melodycut, static_cast<unsigned>(melodytext.held), static_cast<unsigned>(melodytext.count));
    printsummary(facts);
    if (line.inspect) {
        flushanswer();
        state.output->commit();
    }
    shutdown();
    return 0;
}

}  // namespace tonwerk
