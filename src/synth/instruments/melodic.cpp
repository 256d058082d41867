/*
 * Holds the note recipes of the melodic instruments as constant data, with no functions of its
 * own. Each table lists the voices that one note starts, and the recipes at the end pair a table
 * with a minimum hold time. melodicinstrument passes them on to sound, which works out the
 * frequencies and skips partials out of range.
 */
#include "synth/instruments/melodic.h"

namespace tonwerk {

namespace {

constexpr auto sine = voicekind::sine;
constexpr auto trapezoid = voicekind::trapezoid;
constexpr auto pluck = voicekind::pluck;

// Columns: kind, multiplier, divisor, divide first, level offset, slope,
// tremolo rate and depth, envelope (attack, decay depth, decay, sustain step,
// release step). Partials sound and mix in this order.
constexpr partial pianopartials[] = {
    {pluck, 1, 1, false, 18, 0, 1, 10, {1, 0, 400, 2000, 50}},
    {sine, 1, 1, false, 12, 0, 0, 0, {50, 6, 400, 4000, 150}},
};
// The multipliers are harmonics, the third entered twice with different envelopes. For a pitch of
// 20000 the fourth would be 80000, above the 16-bit limit, so that voice is left out.
constexpr partial organpartials[] = {
    {sine, 1, 1, false, 8, 0, 4, 10, {250, 8, 400, 2000, 150}},
    {sine, 2, 1, false, 11, 0, 5, 10, {125, 8, 800, 1600, 150}},
    {sine, 3, 1, false, 13, 0, 6, 10, {75, 8, 200, 800, 100}},
    {sine, 3, 1, false, 11, 0, 7, 10, {40, 8, 100, 1200, 400}},
    {sine, 4, 1, false, 18, 0, 8, 20, {20, 8, 100, 1400, 400}},
};
constexpr partial stringspartials[] = {
    {sine, 1, 1, false, 15, 0, 0, 0, {50, 3, 500, 500, 5}},
};
// A pitch of 4400 gives 4400, 4950 and 5866, the last cut down from 5866.67.
constexpr partial bellpartials[] = {
    {trapezoid, 1, 1, false, 11, 15, 0, 0, {25, 4, 40, 75, 50}},
    {trapezoid, 9, 8, false, 11, 10, 0, 0, {30, 3, 40, 100, 75}},
    {trapezoid, 4, 3, false, 15, 15, 0, 0, {30, 5, 40, 150, 50}},
};
constexpr partial telephonepartials[] = {
    {sine, 1, 1, false, 4, 0, 0, 0, {80, 0, 0, 0, 5}},
    {sine, 2, 1, false, 10, 0, 0, 0, {80, 0, 0, 0, 5}},
};
constexpr partial chromaticpartials[] = {
    {sine, 1, 1, false, 11, 0, 0, 0, {40, 5, 80, 300, 60}},
    {sine, 2, 1, false, 15, 0, 0, 0, {40, 3, 100, 500, 80}},
};
constexpr partial basspartials[] = {
    {sine, 1, 1, false, 8, 0, 0, 0, {50, 5, 400, 4000, 150}},
    {sine, 2, 1, false, 12, 0, 0, 0, {50, 3, 400, 2000, 250}},
};
constexpr partial synthbasspartials[] = {
    {pluck, 1, 1, false, 12, 0, 0, 0, {1, 0, 400, 2000, 50}},
    {sine, 1, 1, false, 8, 0, 0, 0, {50, 5, 400, 4000, 150}},
};

// Struck bars ring on: a short note is still held this long.
constexpr std::uint16_t chromatichold = 2000;

}  // namespace

// A recipe only views its table, so the tables need static storage, which namespace scope gives
// them.
const melodicrecipe pianorecipe{pianopartials, 0};
const melodicrecipe organrecipe{organpartials, 0};
const melodicrecipe stringsrecipe{stringspartials, 0};
const melodicrecipe bellrecipe{bellpartials, 0};
const melodicrecipe telephonerecipe{telephonepartials, 0};
// play takes the larger time: 800 samples become 2000, while 3000 stay 3000.
const melodicrecipe chromaticrecipe{chromaticpartials, chromatichold};
const melodicrecipe bassrecipe{basspartials, 0};
const melodicrecipe synthbassrecipe{synthbasspartials, 0};

}  // namespace tonwerk
