// Hosts of a run in memory: the console's streams collected as text, the
// output held until it is complete.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "api/runhost.h"
#include "base/bytesource.h"
#include "base/memorysink.h"

namespace tonwerk {

// What every host in memory shares: the streams and the held output.
class memoryhost : public runhost {
public:
    void out(std::string_view bytes) override { outtext.append(bytes); }
    void err(std::string_view bytes) override { errtext.append(bytes); }
    bool write(const void* data, std::size_t size) override { return held_.write(data, size); }
    bool rewritestart(const void* data, std::size_t size) override { return held_.rewritestart(data, size); }
    void discard() override { held_.bytes.clear(); }
    bool onstdout(const std::string& name) override { return name == stdoutname; }
    bool flushout() override { return true; }

    std::string outtext;
    std::string errtext;

protected:
    memorysink held_;
};

// The input and the output of one typed call: the bytes given, whatever the
// names; the output kept once complete.
class byteshost : public memoryhost {
public:
    explicit byteshost(const std::vector<std::uint8_t>& input) : input_(input.data(), input.size()) {}
    bool openinput(const std::string&) override { return true; }
    bytesource& input() override { return input_; }
    bool isinput(const std::string&, const std::string&) override { return false; }
    bool openoutput(const std::string&) override { return true; }
    bool commit() override;

    std::vector<std::uint8_t> output;   // the complete output

private:
    memorysource input_;
};

// A folder of files by name, as the working directory of the program: a
// leading "./" names the folder itself, other names with '/' lead nowhere,
// the output "-" is standard output.
class folderhost : public memoryhost {
public:
    explicit folderhost(std::map<std::string, std::vector<std::uint8_t>> files) : files(std::move(files)) {}
    bool openinput(const std::string& name) override;
    bytesource& input() override { return input_; }
    bool isinput(const std::string& input, const std::string& output) override;
    bool openoutput(const std::string& name) override;
    bool commit() override;

    std::map<std::string, std::vector<std::uint8_t>> files;

private:
    memorysource input_{nullptr, 0};
    std::vector<std::uint8_t> inputbytes_;
    std::string outputname_;
};

}  // namespace tonwerk
