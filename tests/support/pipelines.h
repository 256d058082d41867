// Every example in every pipeline, as runs of the whole program, and what the
// built program itself does with one of them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/runprogram.h"
#include "tonwerk/tonwerk.h"

namespace tonwerk::testing {

// One run: its name for the report and its arguments.
struct pipelinecase {
    std::string name;
    std::vector<std::string> args;
};

// The example tunes and texts of the folder, in name order.
inline std::vector<file> examplefolder(const std::filesystem::path& examples) {
    std::vector<file> folder;
    for (const std::string& name : tempdir::entriesof(examples)) {
        if (!name.ends_with(".mid") && !name.ends_with(".txt"))
            continue;
        const std::string bytes = readfile(examples / name);
        folder.push_back(file{name, {bytes.begin(), bytes.end()}});
    }
    return folder;
}

// Every pipeline of every tune and text of the folder, with the shaping
// options and the errors that bench/outputs.sh runs, and a few more.
inline std::vector<pipelinecase> everypipeline(const std::vector<file>& folder) {
    std::vector<pipelinecase> cases;
    const std::vector<std::vector<std::string>> shapings = {{}, {"-c", "1-3,10"}, {"-d", "10"}, {"-k", "5"},
                                                            {"-b", "150"}};
    for (const file& entry : folder) {
        const std::string& tune = entry.name;
        if (tune.ends_with(".txt")) {
            cases.push_back({tune + " rtttl", {"-r", tune, "R"}});
            cases.push_back({tune + " rtttl wave", {"-r", "-w", tune}});
            cases.push_back({tune + " rtttl verbose", {"-r", "-v", tune}});
            continue;
        }
        for (const std::vector<std::string>& shaping : shapings) {
            const auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
                before.insert(before.end(), shaping.begin(), shaping.end());
                before.push_back(tune);
                before.insert(before.end(), after.begin(), after.end());
                return before;
            };
            const std::string shaped = shaping.empty() ? "" : " " + shaping[0] + " " + shaping[1];
            cases.push_back({tune + " upload" + shaped, with({}, {"A", "Its Title"})});
            cases.push_back({tune + " synth upload" + shaped, with({"-m"}, {"B", "Title"})});
            cases.push_back({tune + " include" + shaped, with({"-s"}, {})});
            cases.push_back({tune + " wave" + shaped, with({"-w"}, {})});
            cases.push_back({tune + " synth wave" + shaped, with({"-m", "-w"}, {})});
            cases.push_back({tune + " verbose" + shaped, with({"-v", "-t", "50"}, {"C", "Title"})});
            cases.push_back({tune + " inspect" + shaped, with({"-i"}, {})});
            cases.push_back({tune + " melody" + shaped, with({"-x"}, {})});
            cases.push_back({tune + " part" + shaped, with({"-f", "0:01.5", "-e", "4.25", "-s"}, {})});
            cases.push_back({tune + " synth part" + shaped, with({"-f", "1", "-e", "3", "-m", "-w"}, {})});
            cases.push_back({tune + " inspect part" + shaped, with({"-f", "1", "-e", "3", "-i"}, {})});
            cases.push_back({tune + " limit" + shaped, with({"-t", "7", "-w"}, {})});
            cases.push_back({tune + " to stdout" + shaped, with({"-q", "-o", "-", "-s"}, {})});
        }
    }
    cases.push_back({"missing file", {"nosuch.mid", "A", "T"}});
    cases.push_back({"bad flag", {"-z", "ode.mid"}});
    cases.push_back({"output is the input", {"-o", "ode.mid", "-s", "ode.mid"}});
    cases.push_back({"input in the folder by ./", {"-s", "./ode.mid"}});
    cases.push_back({"output in the folder by .//", {"-o", ".//./other.out", "-s", "ode.mid"}});
    cases.push_back({"output by ./ is the input", {"-o", "./ode.mid", "-s", "ode.mid"}});
    cases.push_back({"input in a subfolder", {"-s", "./sub/ode.mid"}});
    cases.push_back({"help", {"--help"}});
    cases.push_back({"version", {"--version"}});
    cases.push_back({"usage", {}});
    return cases;
}

// What the built program does with the arguments, started in a folder that
// holds the files and nothing else.
inline outcome binaryoutcome(const std::vector<std::string>& args, const std::vector<file>& folder) {
    tempdir dir;
    for (const file& entry : folder)
        writefile(dir / entry.name, entry.bytes);
    const runresult run = runtonwerk(dir.path(), args);
    outcome result{run.signal == 0 ? run.status : 128 + run.signal, run.out, run.err, {}};
    for (const std::string& name : dir.entries()) {
        const std::string bytes = readfile(dir / name);
        result.files.push_back(file{name, {bytes.begin(), bytes.end()}});
    }
    return result;
}

// True when two outcomes hold the same bytes everywhere.
inline bool sameoutcome(const outcome& a, const outcome& b) {
    return a.status == b.status && a.out == b.out && a.err == b.err &&
           std::equal(a.files.begin(), a.files.end(), b.files.begin(), b.files.end(),
                      [](const file& x, const file& y) { return x.name == y.name && x.bytes == y.bytes; });
}

}  // namespace tonwerk::testing
