// The WebAssembly SIMD twins of the wave table loops of wavetable.cpp.
#include "synth/arith/wasmlanes.h"

#if TONWERK_WASMLANES

#include <cstddef>

namespace tonwerk {

namespace {

// (a + b) / 2 truncated toward zero in each lane: the floor from the shared
// and the differing bits, one up for an odd negative sum.
inline v128_t pairaverages(v128_t a, v128_t b) {
    const v128_t differing = wasm_v128_xor(a, b);
    const v128_t floor = wasm_i16x8_add(wasm_v128_and(a, b), wasm_i16x8_shr(differing, 1));
    return wasm_i16x8_add(floor, wasm_v128_and(differing, wasm_u16x8_shr(floor, 15)));
}

// A register's earlier neighbours: the lanes shifted up by one, the lowest
// taking the top lane of the register before.
inline v128_t earlierlanes(v128_t entries, v128_t before) {
    return wasm_i16x8_shuffle(before, entries, 7, 8, 9, 10, 11, 12, 13, 14);
}

// Lanes below inside (1 to 8) all ones and the rest zero, as the window of
// this row that starts inside lanes before its middle.
alignas(16) constexpr std::int16_t insiderow[2 * wasmlanes] = {-1, -1, -1, -1, -1, -1, -1, -1};

// The eight lanes folded into one by fold (their max or min), in halves.
template <typename Fold>
inline std::int16_t foldlanes(v128_t lanes, Fold fold) {
    lanes = fold(lanes, wasm_i16x8_shuffle(lanes, lanes, 4, 5, 6, 7, 0, 1, 2, 3));
    lanes = fold(lanes, wasm_i16x8_shuffle(lanes, lanes, 2, 3, 0, 1, 6, 7, 4, 5));
    lanes = fold(lanes, wasm_i16x8_shuffle(lanes, lanes, 1, 0, 3, 2, 5, 4, 7, 6));
    return wasm_i16x8_extract_lane(lanes, 0);
}

// The gather of a period's entries, a register at a time.
class lanegather {
public:
    void add(v128_t entries) {
        sums = wasm_i32x4_add(sums, wasm_i32x4_extadd_pairwise_i16x8(entries));
        highest = wasm_i16x8_max(highest, entries);
        lowest = wasm_i16x8_min(lowest, entries);
    }

    // Adds the lanes below inside, the rest of a register lying past the
    // period: for the extremes they take the value of the first lane.
    void add(v128_t entries, std::size_t inside) {
        const v128_t mask = wasm_v128_load(insiderow + wasmlanes - inside);
        sums = wasm_i32x4_add(sums, wasm_i32x4_extadd_pairwise_i16x8(wasm_v128_and(entries, mask)));
        const v128_t first = wasm_i16x8_shuffle(entries, entries, 0, 0, 0, 0, 0, 0, 0, 0);
        const v128_t kept = wasm_v128_bitselect(entries, first, mask);
        highest = wasm_i16x8_max(highest, kept);
        lowest = wasm_i16x8_min(lowest, kept);
    }

    tablegather total() const {
        const std::int32_t sum = wasm_i32x4_extract_lane(sums, 0) + wasm_i32x4_extract_lane(sums, 1) +
                                 wasm_i32x4_extract_lane(sums, 2) + wasm_i32x4_extract_lane(sums, 3);
        return {sum, foldlanes(highest, wasm_i16x8_max), foldlanes(lowest, wasm_i16x8_min)};
    }

private:
    v128_t sums = wasm_i32x4_splat(0);
    v128_t highest = wasm_i16x8_splat(-32768);
    v128_t lowest = wasm_i16x8_splat(32767);
};

// The normalisation of one register by a tablescale: each entry less offset
// in 16-bit wrapping arithmetic, e, becomes e × whole + scalesample(e,
// {high, low, 0}).
class normalform {
public:
    explicit normalform(const tablescale& scale)
        : mean(wasm_i16x8_splat(static_cast<std::int16_t>(scale.offset))),
          times(wasm_i16x8_splat(scale.whole)),
          high(wasm_i32x4_splat(scale.high)),
          low(wasm_i32x4_splat(scale.low)) {}

    v128_t operator()(v128_t entries) const {
        const v128_t e = wasm_i16x8_sub(entries, mean);
        const v128_t magnitude = wasm_i16x8_abs(e);
        const v128_t first = digitswasm(wasm_u32x4_extend_low_u16x8(magnitude), high, low);
        const v128_t second = digitswasm(wasm_u32x4_extend_high_u16x8(magnitude), high, low);
        return wasm_i16x8_add(wasm_i16x8_mul(e, times), signwasm(e, first, second));
    }

private:
    v128_t mean;
    v128_t times;
    v128_t high;
    v128_t low;
};

}  // namespace

// Eight averages at a time: an entry's earlier neighbour comes from the
// register before, the first entry's from the period's last.
tablegather averagewasm(std::int16_t* out, const std::int16_t* in, std::uint16_t count) {
    lanegather gather;
    v128_t before = wasm_i16x8_splat(in[count - 1]);
    for (std::size_t k = 0; k < count; k += wasmlanes) {
        const v128_t entries = wasm_v128_load(in + k);
        const v128_t averages = pairaverages(entries, earlierlanes(entries, before));
        wasm_v128_store(out + k, averages);
        if (k + wasmlanes > count)
            gather.add(averages, count - k);
        else
            gather.add(averages);
        before = entries;
    }
    return gather.total();
}

// Each register is normalised into the table and averaged with its
// neighbours while it is still held; the first register's averages wait for
// the period's last entry.
tablescale smoothwasm(std::int16_t* table, std::int16_t* averages, std::uint16_t count, const tablescale& scale) {
    const normalform normalise(scale);
    const v128_t first = normalise(wasm_v128_load(averages));
    wasm_v128_store(table, first);
    lanegather gather;
    v128_t before = first;
    std::size_t k = wasmlanes;
    for (; k < count; k += wasmlanes) {
        const v128_t entries = normalise(wasm_v128_load(averages + k));
        wasm_v128_store(table + k, entries);
        const v128_t pairs = pairaverages(entries, earlierlanes(entries, before));
        wasm_v128_store(averages + k, pairs);
        before = entries;
        if (k + wasmlanes < count)
            gather.add(pairs);
        else
            gather.add(pairs, count - k);
    }
    const v128_t pairs = pairaverages(first, earlierlanes(first, wasm_i16x8_splat(table[count - 1])));
    wasm_v128_store(averages, pairs);
    if (count > wasmlanes)
        gather.add(pairs);
    else
        gather.add(pairs, count);
    return scaleof(averages, count, gather.total());
}

}  // namespace tonwerk

#endif
