// The whole program in memory, over a folder of files.
#include <map>
#include <new>

#include "api/memoryhost.h"
#include "api/program.h"
#include "tonwerk/tonwerk.h"

namespace tonwerk {

outcome run(const std::vector<std::string>& args, const std::vector<file>& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    // A name given twice keeps its last bytes, and the map's order makes the returned files come
    // out sorted by name.
    for (const file& entry : folder)
        files[entry.name] = entry.bytes;
    folderhost host(std::move(files));
    console con(host);
    // Status 1 stands unless runprogram returns, so running out of memory counts as a failure.
    outcome result{1, {}, {}, {}};
    try {
        result.status = runprogram(args, host, con);
    } catch (const std::bad_alloc&) {
        con.outofmemory();
        host.discard();
    }
    result.out = std::move(host.outtext);
    result.err = std::move(host.errtext);
    // The folder's input files are returned too, beside an output committed under a file name.
    for (auto& [name, bytes] : host.files)
        result.files.push_back(file{name, std::move(bytes)});
    return result;
}

}  // namespace tonwerk
