#include "synth/instruments/percussion.h"

#include <algorithm>

#include "synth/instruments/drumsample.h"
#include "synth/voices/samplegen.h"

namespace tonwerk {

namespace {

constexpr auto sine = voicekind::sine;
constexpr auto trapezoid = voicekind::trapezoid;
constexpr auto noise = voicekind::noise;

// Beyond every key: the last row of a table.
constexpr std::uint32_t anykey = 65536;

constexpr keyrow drumkeys[] = {
    {41, 654, 9600}, {43, 1468, 7200}, {45, 1850, 7200}, {47, 2200, 7200}, {48, 2616, 7200},
    {50, 3296, 7200}, {60, 3920, 7200}, {61, 5233, 7200}, {62, 4400, 7200}, {64, 5873, 7200},
    {76, 9323, 7200}, {77, 7840, 7200}, {anykey, 6593, 7200},
};
constexpr keyrow snarekeys[] = {{39, 2616, 2400}, {40, 5232, 2400}, {anykey, 2937, 2400}};
constexpr keyrow cowbellkeys[] = {{56, 10465, 600}, {81, 20500, 600}, {anykey, 31360, 600}};

// Pitches of the hi-hat keys and of everything else that is not a cymbal,
// and the time all of them are held.
constexpr std::uint16_t hihatpitch = 10465;
constexpr std::uint16_t metalpitch = 20930;
constexpr std::uint16_t metalhold = 600;

// Columns as for the melodic recipes: kind, multiplier, divisor, divide
// first, level offset, slope, tremolo rate and depth, envelope.
constexpr partial drumpartials[] = {
    {noise, 1, 1, false, 3, 0, 0, 0, {50, 36, 1, 50, 0}},
    {sine, 1, 1, false, 7, 0, 0, 0, {25, 0, 1, 30, 0}},
};
constexpr partial snarepartials[] = {
    {noise, 1, 1, false, 7, 0, 0, 0, {25, 0, 1, 15, 20}},
    {sine, 1, 1, false, 10, 0, 0, 0, {25, 0, 1, 25, 0}},
};
constexpr partial cowbellpartials[] = {
    {trapezoid, 1, 1, false, 5, 5, 0, 0, {50, 4, 40, 75, 300}},
    {trapezoid, 9, 8, true, 3, 10, 0, 0, {40, 3, 40, 100, 500}},
    {trapezoid, 4, 3, true, 8, 15, 0, 0, {20, 5, 40, 150, 600}},
    {trapezoid, 3, 2, true, 12, 20, 0, 0, {10, 8, 40, 180, 650}},
};
constexpr partial metalpartials[] = {
    {noise, 1, 1, false, 3, 0, 0, 0, {50, 6, 50, 4, 25}},
    {trapezoid, 10, 3, true, 6, 10, 0, 0, {50, 8, 50, 10, 25}},
    {trapezoid, 3, 1, false, 6, 10, 0, 0, {50, 8, 50, 8, 25}},
};

// The recording is played over its whole length, this much softer than the tone.
constexpr std::uint16_t cymbaloffset = 14;

}  // namespace

const keyedrecipe drumrecipe{drumkeys, drumpartials};
const keyedrecipe snarerecipe{snarekeys, snarepartials};
const keyedrecipe cowbellrecipe{cowbellkeys, cowbellpartials};

const keyrow& findkey(std::span<const keyrow> keys, std::uint16_t key) {
    return *std::find_if(keys.begin(), keys.end() - 1, [key](const keyrow& row) { return key < row.below; });
}

void percussive::play(std::uint16_t freq, std::uint16_t duration, std::uint16_t attenuation) {
    switch (freq) {
    case 49:
    case 52:
    case 55:
    case 57:
        // The group owns the voice from its construction.
        new samplegen(*this, freq, duration, static_cast<std::uint16_t>(attenuation + cymbaloffset), drumsample);
        return;
    case 42:
    case 44:
        sound(metalpartials, hihatpitch, metalhold, attenuation);
        return;
    default:
        sound(metalpartials, metalpitch, metalhold, attenuation);
        return;
    }
}

}  // namespace tonwerk
