// The C form of run: byte buffers in, one block of results out.
#include <cstring>
#include <memory>
#include <type_traits>
#include <new>
#include <string>
#include <vector>

#include "tonwerk/tonwerk.h"

namespace {

// A result of tonwerk_run and what its pointers point to; the view comes
// first, so that the block is found again from it.
struct heldoutcome {
    tonwerk_outcome view;
    tonwerk::outcome* kept;
    std::vector<tonwerk_file>* files;
};
static_assert(std::is_standard_layout_v<heldoutcome>);

}  // namespace

extern "C" tonwerk_outcome* tonwerk_run(int argc, const char* const* argv, const tonwerk_file* files,
                                        std::size_t count) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.emplace_back(argv[i]);
    std::vector<tonwerk::file> folder;
    for (std::size_t i = 0; i < count; ++i)
        folder.push_back(tonwerk::file{files[i].name, {files[i].bytes, files[i].bytes + files[i].size}});
    auto kept = std::make_unique<tonwerk::outcome>(tonwerk::run(args, folder));
    auto made = std::make_unique<std::vector<tonwerk_file>>();
    for (const tonwerk::file& entry : kept->files)
        made->push_back(tonwerk_file{entry.name.c_str(), entry.bytes.data(), entry.bytes.size()});
    auto* held = new heldoutcome{{}, kept.get(), made.get()};
    tonwerk_outcome& view = held->view;
    view.status = kept->status;
    view.out = reinterpret_cast<const unsigned char*>(kept->out.data());
    view.outsize = kept->out.size();
    view.err = reinterpret_cast<const unsigned char*>(kept->err.data());
    view.errsize = kept->err.size();
    view.files = made->data();
    view.filecount = made->size();
    kept.release();
    made.release();
    return &held->view;
}

extern "C" void tonwerk_free(tonwerk_outcome* result) {
    auto* held = reinterpret_cast<heldoutcome*>(result);
    if (held == nullptr)
        return;
    delete held->kept;
    delete held->files;
    delete held;
}
