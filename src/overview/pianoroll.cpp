/*
 * Draws a tune's tones as an SVG piano roll: time runs to the right, melodic keys stack upwards,
 * percussion keys get a lane of their own below, and colour gives the instrument class.
 * rollscaleof first walks the placed tones and settles the scale and vertical offsets; the write
 * functions then only read that scale, so their positions agree. writepianoroll calls them in
 * painting order, as SVG draws later elements over earlier ones: grid and axis, shaded part, faded
 * tones, stored tones, cut line.
 */
#include "overview/pianoroll.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "audio/timing.h"
#include "console/messages.h"
#include "overview/tunesummary.h"
#include "overview/xmltext.h"
#include "tones/instclassof.h"
#include "tones/notefreq.h"

namespace tonwerk {

namespace {

// The time axis aims at this many pixels for the whole tune, at 200 pixels a
// second at most and 50 at least: a 10-minute tune gets 30,000 pixels, where
// an eighth note at 120 beats per minute is still 12 pixels wide and 10,000
// tones in a row 3 pixels each.
constexpr std::uint32_t aimedwidth = 1600;
// Samples per pixel run against pixels per second, so the finest scale has the fewest samples.
// Tunes of about 8 to 32 seconds meet the aimed width; the plot of a shorter one comes out
// narrower, that of a longer one wider.
constexpr std::uint64_t fewestsamplesperpixel = samplerate / 200;
constexpr std::uint64_t mostsamplesperpixel = samplerate / 50;
// Tunes of more than 11 minutes are squeezed into this many pixels, which
// browsers and rsvg-convert still draw; hours of silence then stay small.
constexpr std::uint64_t widestplot = 32768;
// Margins: octave and key labels on the left, the legend and the cut label on top.
constexpr std::uint32_t leftmargin = 56;
constexpr std::uint32_t rightmargin = 24;
constexpr std::uint32_t smallestwidth = 720;
constexpr std::uint32_t legendtop = 30;
// One legend cell holds the colour square and the class name, which starts 14 pixels in and so has
// 90 pixels before the next square.
constexpr std::uint32_t legendentry = 104;
constexpr std::uint32_t legendrow = 16;
// rollscaleof reserves this room between legend and plot even when no tone is cut.
constexpr std::uint32_t cutlabelroom = 18;
constexpr std::uint32_t lanegap = 14;
constexpr std::uint32_t axisgap = 8;
// Has to hold the axis caption, whose baseline lies 30 pixels below the axis.
constexpr std::uint32_t axisroom = 36;
// Time labels stand at least this many pixels apart.
constexpr std::uint32_t labelspacing = 50;
// Seconds between time labels: the first of these that keeps them apart, or
// a multiple of the last.
constexpr std::uint64_t labelsteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600};
// Opacity in percent: level 0 is a quarter, level 15 full; a tone beyond the
// tone limit a quarter of that.
constexpr unsigned leastopacity = 25;
constexpr unsigned opacityperlevel = 5;
constexpr unsigned fadedivisor = 4;
// Time outside the part lies under a thin grey; its ends are marked in green.
constexpr const char* partshade = "#808080";
constexpr const char* partcolour = "#2a7f3f";

// One colour per instrument class, told apart on screen and on paper.
constexpr const char* classcolours[instclass::count] = {
    "#1f77b4", "#ff7f0e", "#2ca02c", "#17becf", "#bcbd22", "#e377c2",
    "#8c564b", "#d62728", "#9467bd", "#ffbf00", "#393b79", "#637939",
};

bool ispercussion(const tonedetail& detail) {
    return detail.channel == percussionchannel;
}

// Reads only samplesperpixel and plotleft, so rollscaleof can call it before the rest of the scale
// is set. The extra pixel keeps the tune's end left of the right margin although the division
// rounds down.
std::uint32_t svgwidth(const tunetones& tones, const rollscale& scale) {
    const std::uint64_t plot = tones.tunelength() / scale.samplesperpixel + 1;
    return std::max<std::uint32_t>(static_cast<std::uint32_t>(scale.plotleft + plot + rightmargin), smallestwidth);
}

// At the smallest width, (720 - 56) / 104 gives 6 entries a row. The result is used as a divisor,
// hence the lower bound of 1.
std::uint32_t legendperrow(std::uint32_t width) {
    return std::max<std::uint32_t>((width - leftmargin) / legendentry, 1);
}

std::uint32_t xof(const rollscale& scale, std::uint64_t samples) {
    return static_cast<std::uint32_t>(scale.plotleft + samples / scale.samplesperpixel);
}

// Rows in percussionkeys count from 1 and 0 marks a key without tones, so the nonzero entries are
// the rows; with no percussion the height is 0.
std::uint32_t laneheight(const rollscale& scale) {
    return static_cast<std::uint32_t>(std::count_if(std::begin(scale.percussionkeys), std::end(scale.percussionkeys),
                                                    [](std::uint16_t row) { return row != 0; })) * lanerowheight;
}

// Valid only once lanetop and percussionkeys are set. Without percussion the axis moves up to
// lanetop plus the gap.
std::uint32_t axisof(const rollscale& scale) {
    return scale.lanetop + laneheight(scale) + axisgap;
}

void writelegend(bytesink& sink, std::uint32_t width) {
    const std::uint32_t perrow = legendperrow(width);
    sinkprintf(sink, "<g id=\"legend\">\n");
    for (std::uint32_t cls = 0; cls < instclass::count; ++cls) {
        // Entries fill row by row: at 6 a row, class 7 stands in the second column of the second
        // row, at x = 56 + 104 = 160 and y = 30 + 16 = 46.
        const std::uint32_t x = leftmargin + cls % perrow * legendentry;
        const std::uint32_t y = legendtop + cls / perrow * legendrow;
        sinkprintf(sink, "<rect x=\"%u\" y=\"%u\" width=\"10\" height=\"10\" fill=\"%s\"/>"
                          "<text x=\"%u\" y=\"%u\">%s</text>\n",
                  x, y, classcolours[cls], x + 14, y + 9, msg::classnames[cls]);
    }
    sinkprintf(sink, "</g>\n");
}

void writepitchgrid(bytesink& sink, const rollscale& scale, std::uint32_t right) {
    sinkprintf(sink, "<g id=\"octaves\">\n");
    for (std::uint32_t row = 0; row < scale.melodicrows; ++row) {
        const auto key = static_cast<std::uint8_t>(scale.highestkey - row);
        if (key % keysperoctave != 0)
            continue;
        // The line follows the lower edge of the octave's first key, hence row + 1, and so parts
        // it from the octave below.
        const std::uint32_t bottom = scale.plottop + (row + 1) * pitchrowheight;
        sinkprintf(sink, "<line x1=\"%u\" y1=\"%u\" x2=\"%u\" y2=\"%u\" stroke=\"#c8c8c8\"/>"
                          "<text x=\"%u\" y=\"%u\" text-anchor=\"end\">%s</text>\n",
                  scale.plotleft, bottom, right, bottom, scale.plotleft - 6, bottom, keyname(key).c_str());
    }
    sinkprintf(sink, "</g>\n");
}

void writelane(bytesink& sink, const rollscale& scale, std::uint32_t right) {
    if (laneheight(scale) == 0)
        return;
    sinkprintf(sink, "<g id=\"percussion\">\n<text x=\"%u\" y=\"%u\" font-size=\"9\">%s</text>\n",
              scale.plotleft, scale.lanetop - 3, msg::rolllane);
    for (unsigned key = 0; key < std::size(scale.percussionkeys); ++key) {
        const std::uint16_t row = scale.percussionkeys[key];
        if (row == 0)
            continue;
        // Row 1 starts at lanetop itself, hence the subtraction; the keys without a row were
        // passed over above, so it cannot wrap.
        const std::uint32_t top = scale.lanetop + (row - 1u) * lanerowheight;
        sinkprintf(sink, "<line x1=\"%u\" y1=\"%u\" x2=\"%u\" y2=\"%u\" stroke=\"#eeeeee\"/>"
                          "<text x=\"%u\" y=\"%u\" text-anchor=\"end\" font-size=\"9\">%u</text>\n",
                  scale.plotleft, top + lanerowheight, right, top + lanerowheight, scale.plotleft - 6,
                  top + lanerowheight - 1, key);
    }
    sinkprintf(sink, "</g>\n");
}

void writeaxis(bytesink& sink, const rollscale& scale, std::uint32_t right, std::uint64_t length) {
    const std::uint32_t axis = axisof(scale);
    const std::uint64_t longest = labelsteps[std::size(labelsteps) - 1];
    // The fallback for when even the longest step is too narrow: the smallest multiple of it that
    // spans labelspacing. Rounding up makes the factor at least 1, so the label loop below always
    // advances.
    std::uint64_t step = longest * ((labelspacing * scale.samplesperpixel + longest * samplerate - 1) /
                                    (longest * samplerate));
    for (const std::uint64_t candidate : labelsteps) {
        // An hour squeezed into 32768 pixels has about 9 pixels a second: 5 seconds give 45, too
        // few, and 10 seconds give 91, so labels stand every 10 seconds.
        if (candidate * samplerate / scale.samplesperpixel >= labelspacing) {
            step = candidate;
            break;
        }
    }
    sinkprintf(sink, "<g id=\"axis\">\n<line x1=\"%u\" y1=\"%u\" x2=\"%u\" y2=\"%u\" stroke=\"#000000\"/>\n",
              scale.plotleft, axis, right, axis);
    // The mark at 0 is written even for an empty tune; the last one stands at or before the tune's
    // end.
    for (std::uint64_t second = 0; second * samplerate <= length; second += step) {
        const std::uint32_t x = xof(scale, second * samplerate);
        sinkprintf(sink, "<line x1=\"%u\" y1=\"%u\" x2=\"%u\" y2=\"%u\" stroke=\"#000000\"/>"
                          "<text x=\"%u\" y=\"%u\" text-anchor=\"middle\">%llu</text>\n",
                  x, axis, x, axis + 4, x, axis + 16, static_cast<unsigned long long>(second));
    }
    sinkprintf(sink, "<text x=\"%u\" y=\"%u\" text-anchor=\"end\">%s</text>\n</g>\n", right, axis + 30,
              msg::rollaxis);
}

void writetone(bytesink& sink, const placedtone& tone, const rollscale& scale) {
    const tonedetail& detail = tone.detail;
    const std::uint32_t left = xof(scale, tone.tunestart);
    // The width is the difference of two rounded positions, so a tone ends on the pixel where one
    // that follows directly begins. At 100 samples a pixel, a tone from 150 lasting 160 samples
    // spans x 1 to 3; dividing the duration alone would give 1 pixel and a gap. Tones shorter than
    // a pixel still show.
    const std::uint32_t width = std::max<std::uint32_t>(xof(scale, tone.tunestart + detail.line.duration) - left, 1);
    const bool percussion = ispercussion(detail);
    // The percussion row must not be 0 here, which holds for tones that rollscaleof has seen.
    // Melodic keys are folded just as they were there, or they could miss the rows.
    const std::uint32_t top = percussion ? scale.lanetop + (scale.percussionkeys[detail.key] - 1u) * lanerowheight
                                         : scale.plottop + (scale.highestkey - foldkey(detail.key)) * pitchrowheight;
    // One pixel less than the row keeps neighbouring keys apart.
    const std::uint32_t height = (percussion ? lanerowheight : pitchrowheight) - 1;
    // Level 8 gives 25 + 5 * 8 = 65 percent; a tone that is not stored drops to 65 / 4 = 16.
    unsigned opacity = leastopacity + opacityperlevel * std::min<unsigned>(detail.line.level, 15);
    if (!detail.stored)
        opacity /= fadedivisor;
    // The percentage is printed as a whole part and two padded digits: 100 becomes 1.00, and 6
    // becomes 0.06 where unpadded digits would read 0.6.
    sinkprintf(sink, "<rect x=\"%u\" y=\"%u\" width=\"%u\" height=\"%u\" fill=\"%s\" fill-opacity=\"%u.%02u\"/>\n",
              left, top, width, height, classcolours[detail.line.instclass % instclass::count], opacity / 100,
              opacity % 100);
}

// The stored tones, or the faded ones: beyond the tone limit or outside the part.
void writetones(bytesink& sink, const tunetones& tones, const rollscale& scale, bool stored) {
    sinkprintf(sink, "<g id=\"%s\">\n", stored ? "tones" : "beyond");
    for (const placedtone& tone : tones.tones())
        if (tone.detail.stored == stored)
            writetone(sink, tone, scale);
    // writetone fades by the stored flag and not by the group, so these tones look faded only if
    // their flag is false.
    if (!stored)
        for (const placedtone& tone : tones.outsidetones())
            writetone(sink, tone, scale);
    sinkprintf(sink, "</g>\n");
}

void writecut(bytesink& sink, const tunetones& tones, const rollscale& scale) {
    if (!tones.cut())
        return;
    // The line marks the start of the first tone after the stored ones. This relies on the stored
    // tones coming first in tones() and on cut() being true only when another follows them.
    const std::uint32_t x = xof(scale, tones.tones()[tones.storedcount()].tunestart);
    sinkprintf(sink, "<g id=\"cut\">\n<line x1=\"%u\" y1=\"%u\" x2=\"%u\" y2=\"%u\" stroke=\"#000000\" stroke-width=\"2\"/>"
                      "<text x=\"%u\" y=\"%u\">",
              x, scale.plottop - cutlabelroom + 4, x, axisof(scale), x + 4, scale.plottop - 6);
    sinkprintf(sink, msg::rollcut, static_cast<unsigned long>(tones.tonelimit()));
    sinkprintf(sink, "</text>\n</g>\n");
}

// A part less than the whole tune: the time outside it shaded, a line at each
// of its ends with the end's time.
void writepart(bytesink& sink, const tunetones& tones, const rollscale& scale, std::uint32_t right) {
    if (!tones.partial())
        return;
    const std::uint32_t top = scale.plottop;
    const std::uint32_t bottom = axisof(scale);
    const tunepart& part = tones.part();
    // A part that reaches past the tune is pinned to the right edge; without an end it runs to
    // that edge, and nothing is shaded after it.
    const std::uint32_t from = std::min(xof(scale, part.from), right);
    const std::uint32_t to = part.to.has_value() ? std::min(xof(scale, *part.to), right) : right;
    sinkprintf(sink, "<g id=\"part\">\n");
    // The test also guards the unsigned subtraction: an empty or reversed span draws nothing
    // instead of a huge width.
    const auto shade = [&](std::uint32_t left, std::uint32_t end) {
        if (end > left)
            sinkprintf(sink, "<rect x=\"%u\" y=\"%u\" width=\"%u\" height=\"%u\" fill=\"%s\" fill-opacity=\"0.15\"/>\n",
                      left, top, end - left, bottom - top, partshade);
    };
    shade(scale.plotleft, from);
    shade(to, right);
    const auto mark = [&](std::uint32_t x, const char* label, std::uint64_t samples) {
        sinkprintf(sink, "<line x1=\"%u\" y1=\"%u\" x2=\"%u\" y2=\"%u\" stroke=\"%s\" stroke-width=\"2\"/>"
                          "<text x=\"%u\" y=\"%u\" fill=\"%s\">",
                  x, top, x, bottom, partcolour, x + 4, top + 10, partcolour);
        // The label is itself a format that takes the time as its text.
        sinkprintf(sink, label, secondstext(samples).c_str());
        sinkprintf(sink, "</text>\n");
    };
    // A part from the very start has no line there, as nothing before it is left out.
    if (part.from > 0)
        mark(from, msg::rollfrom, part.from);
    if (part.to.has_value())
        mark(to, msg::rollto, *part.to);
    sinkprintf(sink, "</g>\n");
}

}  // namespace

rollscale rollscaleof(const tunetones& tones) {
    rollscale scale;
    const std::uint64_t length = tones.tunelength();
    const std::uint64_t aimed = (length + aimedwidth - 1) / aimedwidth;
    // The clamp keeps 50 to 200 pixels a second; the outer maximum then overrides its upper limit
    // for long tunes, so that the plot stays within widestplot.
    scale.samplesperpixel = std::max(std::clamp(aimed, fewestsamplesperpixel, mostsamplesperpixel),
                                     (length + widestplot - 1) / widestplot);
    scale.plotleft = leftmargin;
    // The legend's row count depends on the image width, so samplesperpixel and plotleft must be
    // set by now. writepianoroll derives the same width again, and writelegend then fills just the
    // rows reserved here.
    const std::uint32_t perrow = legendperrow(svgwidth(tones, scale));
    const std::uint32_t legendrows = (instclass::count + perrow - 1) / perrow;
    scale.plottop = legendtop + legendrows * legendrow + cutlabelroom;
    std::uint8_t lowest = 255, highest = 0;
    bool keys[std::size(scale.percussionkeys)] = {};
    // Tones outside the part are drawn as well and need rows too. A percussion key missed here
    // would keep row 0, and writetone's row - 1 would wrap around.
    for (const std::vector<placedtone>* placed : {&tones.tones(), &tones.outsidetones()}) {
        for (const placedtone& tone : *placed) {
            if (ispercussion(tone.detail)) {
                keys[tone.detail.key] = true;
            } else {
                lowest = std::min(lowest, foldkey(tone.detail.key));
                highest = std::max(highest, foldkey(tone.detail.key));
            }
        }
    }
    // Without melodic tones lowest stays above highest and no rows are set. Otherwise the range
    // widens to whole octaves: with 12 keys each, keys 50 to 70 become 48 to 71, which makes 24
    // rows.
    if (lowest <= highest) {
        const auto low = static_cast<std::uint8_t>(lowest - lowest % keysperoctave);
        scale.highestkey = static_cast<std::uint8_t>(highest - highest % keysperoctave + keysperoctave - 1);
        scale.melodicrows = static_cast<std::uint8_t>(scale.highestkey - low + 1);
    }
    scale.lanetop = scale.plottop + scale.melodicrows * pitchrowheight + (scale.melodicrows > 0 ? lanegap : 0);
    std::uint16_t row = 0;
    // Counting down gives the highest key the top row: keys 36, 38 and 42 get rows 3, 2 and 1.
    for (std::size_t key = std::size(keys); key-- > 0;)
        if (keys[key])
            scale.percussionkeys[key] = ++row;
    return scale;
}

bool writepianoroll(bytesink& sink, const tunetones& tones) {
    const rollscale scale = rollscaleof(tones);
    const std::uint32_t width = svgwidth(tones, scale);
    const std::uint32_t height = axisof(scale) + axisroom;
    const std::uint32_t right = width - rightmargin;
    sinkprintf(sink, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%u\" height=\"%u\" "
                      "viewBox=\"0 0 %u %u\" font-family=\"sans-serif\" font-size=\"11\">\n"
                      "<rect x=\"0\" y=\"0\" width=\"%u\" height=\"%u\" fill=\"#ffffff\"/>\n",
              width, height, width, height, width, height);
    // Dropped tones count as found in the title although they are not drawn.
    const auto found = static_cast<unsigned>(tones.tones().size() + tones.outsidetones().size() +
                                             tones.droppedtones().size());
    sinkprintf(sink, "<text x=\"8\" y=\"18\" font-size=\"14\">");
    sinkprintf(sink, msg::rolltitle, xmltext(tones.filename()).c_str(), found, unsigned{tones.storedcount()},
              static_cast<unsigned>(tones.droppedtones().size()), unsigned{tones.stuckcount()},
              static_cast<unsigned long>(tones.tonelimit()));
    sinkprintf(sink, "</text>\n");
    writelegend(sink, width);
    writepitchgrid(sink, scale, right);
    writelane(sink, scale, right);
    writeaxis(sink, scale, right, tones.tunelength());
    writepart(sink, tones, scale, right);
    // The faded tones come first so that stored tones lie over them where they overlap.
    writetones(sink, tones, scale, false);
    writetones(sink, tones, scale, true);
    writecut(sink, tones, scale);
    // A failed write has been reported by the sink, which took nothing after it.
    return sinkprintf(sink, "</svg>\n");
}

}  // namespace tonwerk
