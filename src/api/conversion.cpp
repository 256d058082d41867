#include "api/conversion.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "audio/alawblock.h"
#include "audio/timing.h"
#include "audio/wavheader.h"
#include "base/bytesink.h"
#include "console/messages.h"
#include "console/textscan.h"
#include "midi/midifread.h"
#include "overview/pianoroll.h"
#include "overview/tunesummary.h"
#include "overview/tunetones.h"
#include "ringgen/ringgen.h"
#include "ringgen/rtttl.h"
#include "ringgen/rtttlletters.h"
#include "ringgen/rtttlwrite.h"
#include "synth/engine/multisynth.h"
#include "synth/voices/voicestore.h"
#include "tones/cutwarnings.h"
#include "tones/melody.h"
#include "tones/midifconvert.h"
#include "tones/tonerec.h"
#include "tones/uploadfile.h"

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
static_assert(fullstoreroom == storelimit, "the public header names the synthesizer's whole room");

// The output as the stages write it: handed to the host as it is made, its
// first failed write reported as "can't write" and nothing taken after it.
class outputsink : public bytesink {
public:
    outputsink(runhost& host, console& con, const std::string& name) : host_(host), console_(con), name_(name) {}
    bool write(const void* data, std::size_t size) override {
        return !failed_ && (size == 0 || host_.write(data, size) || fail());
    }
    bool rewritestart(const void* data, std::size_t size) override {
        return !failed_ && (host_.rewritestart(data, size) || fail());
    }
    bool failed() const override { return failed_; }
    // Completes the output in the host; false (reported) when that failed.
    bool commit() { return !failed_ && (host_.commit() || fail()); }

private:
    bool fail() {
        failed_ = true;
        return console_.error(msg::cantwrite, shown(name_).c_str());
    }

    runhost& host_;
    console& console_;
    const std::string& name_;
    bool failed_ = false;
};

// The objects of one conversion, in the order they are made.
struct conversionrun {
    conversionrun(const options& settings, runhost& host, console& con)
        : settings(settings), host(host), con(con), output(host, con, settings.outputname) {}

    const options& settings;
    runhost& host;
    console& con;
    outputsink output;
    convertsettings conversion;
    convertcounts counts;
    std::unique_ptr<tonerec[]> tonelist;
    std::unique_ptr<tunetones> inspection;
    std::unique_ptr<melodypicker> melody;
    rtttlmade melodytext;
    char text[rtttlcapacity + 1] = {};
    std::size_t textlength = 0;
};

bool isupload(const options& settings) {
    return settings.output == make::upload;
}

bool openfiles(conversionrun& run) {
    const options& settings = run.settings;
    if (!run.host.openinput(settings.inputname))
        return run.con.error(msg::cantopen, shown(settings.inputname).c_str());
    if (settings.outputname != stdoutname && run.host.isinput(settings.inputname, settings.outputname))
        return run.con.error(msg::sameasinput, shown(settings.outputname).c_str());
    if (!run.host.openoutput(settings.outputname))
        return run.con.error(msg::cantcreate, shown(settings.outputname).c_str());
    return true;
}

// Reads the RTTTL text into the run's buffer without its trailing line
// breaks. A longer text is cut, with a warning.
bool readrtttl(conversionrun& run) {
    bytesource& input = run.host.input();
    std::size_t length = input.read(run.text, rtttlcapacity);
    if (length == rtttlcapacity) {
        // Line breaks after the text are not part of it: only more text is cut.
        char next = '\n';
        std::size_t got = 1;
        while (got == 1 && (next == '\r' || next == '\n'))
            got = input.read(&next, 1);
        if (got == 1)
            run.con.warn(msg::rtttlcut, static_cast<unsigned>(rtttlcapacity));
    }
    if (input.failed())
        return run.con.error(msg::cantopen, shown(run.settings.inputname).c_str());
    while (length > 0 && (run.text[length - 1] == '\r' || run.text[length - 1] == '\n'))
        --length;
    run.text[length] = '\0';
    run.textlength = length;
    return true;
}

// Warns of a text that the generator plays as pauses, in part or in whole.
void warnrtttl(conversionrun& run) {
    const rtttlletters letters = rtttllettersof(run.text);
    if (letters.uppercase)
        run.con.warn(msg::rtttlupper);
    if (!letters.notes)
        run.con.warn(msg::rtttlnonote);
}

bool convertrtttl(conversionrun& run) {
    if (!readrtttl(run))
        return false;
    const bool wave = run.settings.output == make::wave;
    if (!wave && hascontrol(run.text, run.textlength))
        return run.con.error(msg::rtttlcontrol);
    warnrtttl(run);
    return wave || uploadrtttl(run.output, run.settings.tag, run.text);
}

bool convertmidi(conversionrun& run) {
    const options& settings = run.settings;
    const bool wave = settings.output == make::wave;
    const std::uint32_t limit = wave ? std::min(settings.tonelimit, wavelimit) : settings.tonelimit;
    if (wave)
        run.tonelist.reset(new tonerec[limit]);
    run.con.info(msg::converting, shown(settings.inputname).c_str(), shown(settings.outputname).c_str());
    const bool upload = isupload(settings);
    if (upload && !uploadopen(run.output, settings.player == renderer::synth, settings.tag, settings.title))
        return false;
    midifread reader(run.con, settings.large ? midifread::largecapacity : midifread::filecapacity);
    const bool loaded = reader.midifload(run.host.input());
    if (run.host.input().failed())
        return run.con.error(msg::cantopen, shown(settings.inputname).c_str());
    if (!loaded)
        return run.con.error(settings.large ? msg::toolong : msg::toolonguselarge, shown(settings.inputname).c_str());
    if (!reader.midifheader() || !reader.midiftracks(notefilter{settings.channels, settings.transpose}))
        return false;
    const tunepart part{settings.from, settings.to};
    if (settings.output == make::inspect) {
        run.inspection = std::make_unique<tunetones>(settings.inputname, limit, part);
        run.inspection->readfile(reader);
    }
    if (settings.output == make::melody)
        run.melody = std::make_unique<melodypicker>(settings.speed);
    convertsettings& conversion = run.conversion;
    conversion.output = &run.output;
    conversion.include = settings.output == make::include;
    conversion.wave = wave;
    conversion.tonelimit = limit;
    conversion.tonelist = run.tonelist.get();
    conversion.observer = run.melody != nullptr ? static_cast<toneobserver*>(run.melody.get()) : run.inspection.get();
    conversion.speed = settings.speed;
    conversion.part = part;
    if (!midifconvert(reader, conversion, run.counts, run.con))
        return false;
    return !upload || uploadclose(run.output);
}

// Writes the melody of the converted tones as one RTTTL line; a tune without
// a melody note is an error.
bool writemelody(conversionrun& run) {
    const melody tune = run.melody->take();
    if (tune.notes.empty())
        return run.con.error(msg::nomelody);
    run.melodytext = rtttlwrite(tune, rtttlname(run.settings.inputname));
    return run.output.write(run.melodytext.text.data(), run.melodytext.text.size());
}

// Writes one block of A-law bytes and its progress dot.
bool writeblock(conversionrun& run, const std::uint8_t* bytes) {
    if (!run.output.write(bytes, blocksamples))
        return false;
    run.con.progress(msg::blockwritten);
    return true;
}

// The blocks of the synthesizer's preview, until the tune is over; false
// when a write failed.
bool rendersynth(conversionrun& run, std::uint16_t tones, unsigned& blocks) {
    const auto synth =
        std::make_unique<multisynth>(run.tonelist.get(), tones, synthrepeat, synthlimit, run.settings.storeroom);
    std::int16_t samples[blocksamples];
    while (synth->stillplaying) {
        std::fill(std::begin(samples), std::end(samples), std::int16_t{0});
        synth->render(samples, blocksamples);
        auto* bytes = reinterpret_cast<std::uint8_t*>(samples);
        alawblock(bytes, blocksamples, samples, sizeof samples);
        if (!writeblock(run, bytes))
            return false;
        ++blocks;
    }
    return true;
}

// The blocks of the ring tone generator's preview; false when a write failed.
bool renderring(conversionrun& run, std::uint16_t tones, unsigned& blocks) {
    const bool rtttl = run.settings.input == inputkind::rtttl;
    const auto ringer = rtttl ? std::make_unique<ringgen>(run.text, ringrepeatpause, rtttlattack, rtttldecay,
                                                          rtttldepth, rtttlsustain, rtttlrelease)
                              : std::make_unique<ringgen>(run.tonelist.get(), tones, ringunityscale, ringrepeatpause);
    const unsigned count = rtttl ? rtttlblocks : midiblocks;
    std::uint8_t bytes[blocksamples];
    for (; blocks < count; ++blocks) {
        ringer->ringrender(ringlevelfactor, bytes, nullptr, blocksamples, false);
        if (!writeblock(run, bytes))
            return false;
    }
    return true;
}

// Sample data after room for the header, the header last, once the length is
// known.
bool writewave(conversionrun& run) {
    wavheader header{};
    if (!run.output.write(&header, sizeof header))
        return false;
    const auto tones = static_cast<std::uint16_t>(run.counts.storedcount);
    unsigned blocks = 0;
    const bool rendered = run.settings.player == renderer::synth ? rendersynth(run, tones, blocks)
                                                                 : renderring(run, tones, blocks);
    if (!rendered)
        return false;
    wavheaderfill(header, blocks * blocksamples, wavalaw);
    if (!run.output.rewritestart(&header, sizeof header))
        return false;
    run.con.progress(msg::wavewritten);
    return true;
}

// Standard output carries what -i was asked for, so losing it (a closed
// pipe, a full device) is a write error, not a success.
bool flushanswer(conversionrun& run) {
    return run.host.flushout() || run.con.error(msg::cantwrite, stdoutname);
}

}  // namespace

void setconsole(console& con, const options& settings, bool fileonstdout) {
    con.settings.verbose = settings.verbose;
    con.settings.quiet = settings.quiet;
    con.settings.fileonstdout = fileonstdout;
}

bool runconversion(const options& settings, runhost& host, console& con) {
    conversionrun run(settings, host, con);
    if (!openfiles(run))
        return false;
    const bool rtttl = settings.input == inputkind::rtttl;
    if (!(rtttl ? convertrtttl(run) : convertmidi(run)))
        return false;
    if (settings.output == make::melody && !writemelody(run))
        return false;
    if (settings.output == make::wave && !writewave(run))
        return false;
    summary facts;
    if (settings.output == make::inspect) {
        if (!writepianoroll(run.output, *run.inspection))
            return false;
        facts = summaryof(*run.inspection);
    }
    // The picture of -i is put in place only once its summary has been shown.
    const bool inspect = settings.output == make::inspect;
    if (!inspect && !run.output.commit())
        return false;
    if (!rtttl) {
        con.info(msg::stored,
                 static_cast<int>(settings.output == make::include ? run.counts.tonecount : run.counts.storedcount),
                 static_cast<int>(run.counts.tonecount));
        warncuts(run.conversion, run.counts, con);
    }
    if (run.melodytext.held < run.melodytext.count)
        con.warn(msg::melodycut, static_cast<unsigned>(run.melodytext.held),
                 static_cast<unsigned>(run.melodytext.count));
    printsummary(facts, con);
    return !inspect || (flushanswer(run) && run.output.commit());
}

int conversionstatus(const options& settings, runhost& host, console& con) {
    bool done = false;
    try {
        done = runconversion(settings, host, con);
    } catch (const std::bad_alloc&) {
        con.outofmemory();
    }
    con.flush();
    if (!done)
        host.discard();
    return done ? 0 : 1;
}

}  // namespace tonwerk
