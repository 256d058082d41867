// tonwerk as a library: one conversion of a MIDI or RTTTL tune into an
// upload, include, wave, inspection or melody file for the Orlix device, in memory,
// with one call. Each call owns all of its state, so that calls may follow
// each other and run in as many threads at once as the caller likes, each
// giving exactly the bytes that the command line writes.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tonwerk {

// What a conversion makes of its input.
enum class make : std::uint8_t {
    upload,   // device console commands that store the tune (*.notes); MIDI or RTTTL
    include,  // one record initialiser per tone, for firmware (*.out); MIDI only
    wave,     // an A-law preview at 8000 samples per second (*.wav)
    inspect,  // an SVG piano roll (*.svg), and the summary on standard output; MIDI only
    melody,   // the tune's top voice as an RTTTL text (*.rtttl); MIDI only
};

// Which renderer plays a wave preview. In an upload file, synth asks the
// device to play the tune with its own synthesizer; elsewhere it changes nothing.
enum class renderer : std::uint8_t {
    ringgen,  // the device's twelve sine voices
    synth,    // the twelve-instrument synthesizer (MIDI only)
};

// What the input bytes hold.
enum class inputkind : std::uint8_t { midi, rtttl };

// Samples of voices that the synthesizer may keep for replay: all of its room.
inline constexpr std::uint32_t fullstoreroom = 1u << 20;

// One conversion, as the command line's options describe it.
struct options {
    inputkind input = inputkind::midi;
    make output = make::upload;
    renderer player = renderer::ringgen;   // -m
    bool verbose = false;                  // -v: traces, every message on standard output too
    bool quiet = false;                    // -q: warnings and errors only, no progress dots
    std::uint32_t tonelimit = 2000;        // -t: tones stored at most (include files are not limited)
    std::uint16_t channels = 0xFFFF;       // -c, -d: bit c set converts MIDI channel c + 1
    std::int8_t transpose = 0;             // -k: semitones, -48..48, percussion kept
    std::uint16_t speed = 100;             // -b: percent of the tune's tempo, 10..1000
    std::uint32_t from = 0;                // -f: the part kept starts here, in 8 kHz periods after -b
    std::optional<std::uint32_t> to;       // -e: and ends here, after from; none: at the tune's end
    bool large = false;                    // -l: MIDI files of up to 16 MiB, not only below 65500 bytes
    char tag = ' ';                        // upload files: the directory letter; a blank lets the device choose
    std::string title;                     // MIDI upload files: the title in the directory listing
    std::string inputname = "tune.mid";    // the input as messages and the piano roll name it
    std::string outputname = "tune.notes"; // the output as messages name it; "-" routes traces as -o - does
    // Samples the synthesizer may keep for replay (0 keeps none), for checking
    // that the output bytes never depend on it.
    std::uint32_t storeroom = fullstoreroom;
};

// What one conversion gave.
struct conversion {
    int status = 0;                    // 0: output complete; 1: an error, reported in err
    std::vector<std::uint8_t> output;  // the output file's bytes; empty after an error
    std::string out;                   // standard output: traces with -v, the summary of inspect
    std::string err;                   // standard error: information, warnings, errors, progress
};

// Converts the input bytes as the options say.
conversion convert(const std::vector<std::uint8_t>& input, const options& settings);

// A file of a folder: its name (without '/') and its bytes.
struct file {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// What a run of the whole program did.
struct outcome {
    int status;
    std::string out;
    std::string err;
    std::vector<file> files;
};

// Does what "tonwerk ARGS..." does when started in an empty folder holding
// the files: its exit status, the bytes of its standard output and error,
// and every file of the folder afterwards, in name order. A leading "./"
// names the folder; any other path with '/' names nothing here: as input it
// cannot be opened, as output not created.
outcome run(const std::vector<std::string>& args, const std::vector<file>& folder);

}  // namespace tonwerk

extern "C" {
#endif

// The same for C callers (and the web page): byte buffers in and out.

// A file of a folder, or one of the results.
struct tonwerk_file {
    const char* name;            // zero-terminated, without '/'
    const unsigned char* bytes;
    size_t size;
};

// The result of tonwerk_run, owned by the library until tonwerk_free.
struct tonwerk_outcome {
    int status;
    const unsigned char* out;    // standard output
    size_t outsize;
    const unsigned char* err;    // standard error
    size_t errsize;
    const struct tonwerk_file* files;  // the folder afterwards, in name order
    size_t filecount;
};

// Runs "tonwerk ARGV[0] ... ARGV[ARGC - 1]" (the program name not included)
// over the folder of count files, as tonwerk::run does.
struct tonwerk_outcome* tonwerk_run(int argc, const char* const* argv, const struct tonwerk_file* files,
                                    size_t count);

// Frees a result of tonwerk_run; null is ignored.
void tonwerk_free(struct tonwerk_outcome* result);

#ifdef __cplusplus
}
#endif
