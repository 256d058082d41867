/*
 * Folds a key by whole octaves into the table's range, then reads its pitch there, so every key
 * byte finds an entry.
 */
#include "tones/notefreq.h"

namespace tonwerk {

// 4400 × 2^((key − 69) / 12) rounded, except B7, which the device tunes to 3951.0 Hz.
const std::array<std::uint16_t, highestkey - lowestkey + 1> notefreqtable = {
      654,   693,   734,   778,   824,   873,   925,   980,  1038,  1100,  1165,  1235,
     1308,  1386,  1468,  1556,  1648,  1746,  1850,  1960,  2077,  2200,  2331,  2469,
     2616,  2772,  2937,  3111,  3296,  3492,  3700,  3920,  4153,  4400,  4662,  4939,
     5233,  5544,  5873,  6223,  6593,  6985,  7400,  7840,  8306,  8800,  9323,  9878,
    10465, 11087, 11747, 12445, 13185, 13969, 14800, 15680, 16612, 17600, 18647, 19755,
    20930, 22175, 23493, 24890, 26370, 27938, 29600, 31360, 33224, 35200, 37293, 39510,
};

std::uint8_t foldkey(std::uint8_t key) {
    unsigned folded = key;
    // The octave count rounds up, so 35 rises one octave to 47 and 0 rises three to 36.
    if (folded < lowestkey)
        folded += keysperoctave * ((lowestkey - folded + keysperoctave - 1) / keysperoctave);
    // Rounds up likewise: 108 drops to 96, 127 to 103. A key raised above ends at 47 at most and
    // skips this.
    if (folded > highestkey)
        folded -= keysperoctave * ((folded - highestkey + keysperoctave - 1) / keysperoctave);
    return static_cast<std::uint8_t>(folded);
}

std::uint16_t notefreq(std::uint8_t key) {
    return notefreqtable[foldkey(key) - lowestkey];
}

}  // namespace tonwerk
