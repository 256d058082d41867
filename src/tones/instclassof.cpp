#include "tones/instclassof.h"

#include <array>

namespace tonwerk {

namespace {

using namespace instclass;

// Runs of programs sharing a class: the last program of each run and its class.
struct programrun {
    std::uint8_t last;
    std::uint8_t cls;
};

constexpr std::array<programrun, 15> programruns = {{
    {7, piano},          // Piano
    {15, chromatic},     // Chromatic Percussion
    {23, organ},         // Organ
    {31, piano},         // Guitar
    {35, bass},          // Acoustic, Finger, Pick and Fretless Bass
    {39, synthbass},     // Slap and Synth Bass
    {71, strings},       // Strings, Ensemble, Brass, Reed
    {79, organ},         // Pipe
    {103, none},         // Synth Lead, Synth Pad, Synth Effects
    {111, strings},      // Ethnic
    {112, bell},         // Tinkle Bell
    {119, percussive},   // Agogo to Reverse Cymbal
    {123, none},         // Guitar Fret Noise to Bird Tweet
    {124, telephone},    // Telephone Ring
    {127, none},         // Helicopter, Applause, Gunshot
}};

// General MIDI percussion keys firstdrumkey (Acoustic Bass Drum) to Open Triangle.
constexpr std::uint8_t firstdrumkey = 35;
constexpr std::array<std::uint8_t, 47> drumkeys = {
    drum,       drum,       none,       snare,      snare,      snare,       // 35-40
    drum,       percussive, drum,       percussive, drum,       none,        // 41-46
    drum,       drum,       percussive, drum,       none,       percussive,  // 47-52
    cowbell,    none,       percussive, cowbell,    percussive, none,        // 53-58
    none,       drum,       drum,       drum,       drum,       drum,        // 59-64
    none,       none,       none,       none,       none,       none,        // 65-70
    none,       none,       none,       none,       none,       drum,        // 71-76
    drum,       none,       none,       percussive, cowbell,                 // 77-81
};

}  // namespace

std::uint8_t instclassof(std::uint8_t channel, std::uint8_t key, std::uint8_t program) {
    if (channel == percussionchannel) {
        const unsigned index = static_cast<unsigned>(key) - firstdrumkey;
        return index < drumkeys.size() ? drumkeys[index] : none;
    }
    if (program == noprogram)
        return piano;
    for (const programrun& run : programruns)
        if (program <= run.last)
            return run.cls;
    return none;
}

}  // namespace tonwerk
