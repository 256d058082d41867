// MIDI files through every pipeline: upload and include lines, the ring tone
// generator preview, and a bounded stretch of the synthesizer's preview.
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "audio/timing.h"
#include "fuzzrun.h"
#include "midi/midifread.h"
#include "synth/engine/multisynth.h"
#include "tones/midifconvert.h"

namespace {

// Tones and blocks of the synthesizer's run, bounded so that each input takes
// milliseconds, whatever its delays and overlaps.
constexpr std::uint32_t synthtones = 256;
constexpr int synthblocks = 100;
// The synthesizer's time limit in seconds, as the program sets it.
constexpr std::uint16_t synthlimit = 3000;

void rendersynth(const std::uint8_t* data, std::size_t size) {
    using namespace tonwerk;
    std::FILE* input = std::tmpfile();
    if (input == nullptr)
        return;
    if (size != 0)
        std::fwrite(data, 1, size, input);
    std::rewind(input);
    try {
        midifread reader(nullptr, midifread::filecapacity);
        std::vector<tonerec> tones(synthtones);
        convertsettings settings;
        settings.wave = true;
        settings.tonelimit = synthtones;
        settings.tonelist = tones.data();
        convertcounts counts;
        if (reader.midifload(input) && reader.midifheader() && reader.midiftracks(notefilter{}) &&
            midifconvert(reader, settings, counts)) {
            auto engine = std::make_unique<multisynth>(tones.data(), static_cast<std::uint16_t>(counts.storedcount), 0,
                                                       synthlimit);
            std::int16_t block[blocksamples];
            for (int i = 0; i < synthblocks && engine->stillplaying; ++i) {
                std::fill(std::begin(block), std::end(block), std::int16_t{0});
                engine->render(block, blocksamples);
            }
        }
    } catch (const fatalexit&) {
    }
    std::fclose(input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tonwerk::fuzzing;
    const std::string path = writeinput("song.mid", data, size);
    runprogram({"-v", path, "A", "Title"});
    runprogram({"-s", path});
    runprogram({"-d", "2,4-6", "-k", "-7", "-b", "1000", "-s", path});
    runprogram({"-w", path});
    rendersynth(data, size);
    return 0;
}
