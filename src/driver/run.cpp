/*
 * Joins the library's program to this process: run hands runprogram a host whose calls go to the
 * standard streams, one input file and one outfile. While the program runs, its console is also
 * reachable through an atomic pointer, as memoryexhausted takes no arguments. That handler ends
 * the process without returning, so no destructor runs and it must report, clean up and flush by
 * itself.
 */
#include "driver/run.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "api/program.h"
#include "api/runhost.h"
#include "console/console.h"
#include "console/messages.h"
#include "driver/descriptorname.h"
#include "driver/outfile.h"

namespace tonwerk {

namespace {

// The input file, read piece by piece.
class filesource : public bytesource {
public:
    filesource() = default;
    ~filesource() override {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    filesource(const filesource&) = delete;
    filesource& operator=(const filesource&) = delete;
    bool open(const std::string& name) {
        file_ = std::fopen(name.c_str(), "rb");
        // Want of memory is thrown, so that false is left to mean a file that cannot be opened.
        if (file_ == nullptr && errno == ENOMEM)
            throw std::bad_alloc();
        return file_ != nullptr;
    }
    std::size_t read(void* into, std::size_t size) override { return std::fread(into, 1, size, file_); }
    // A short read means either the end or an error; this tells them apart.
    bool failed() const override { return std::ferror(file_) != 0; }

private:
    std::FILE* file_ = nullptr;
};

// The process's side of a run: its streams, the input file, the safe output.
class processhost : public runhost {
public:
    void out(std::string_view bytes) override { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }
    void err(std::string_view bytes) override { std::fwrite(bytes.data(), 1, bytes.size(), stderr); }
    bool openinput(const std::string& name) override { return input_.open(name); }
    bytesource& input() override { return input_; }
    // Compares the files themselves, so two spellings or a link count as one; with the error code
    // a missing output gives false instead of throwing.
    bool isinput(const std::string& input, const std::string& output) override {
        std::error_code error;
        return std::filesystem::equivalent(input, output, error);
    }
    bool openoutput(const std::string& name) override { return output_.open(name); }
    bool write(const void* data, std::size_t size) override { return output_.write(data, size); }
    bool rewritestart(const void* data, std::size_t size) override { return output_.rewritestart(data, size); }
    bool commit() override { return output_.commit(); }
    void discard() override { output_.discard(); }
    bool onstdout(const std::string& name) override { return descriptorofname(name) == STDOUT_FILENO; }
    // The error flag also catches earlier writes by out, which drops their results.
    bool flushout() override { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

private:
    filesource input_;
    outfile output_;
};

// The console of the run in progress, for the new handler; set only while it lives.
std::atomic<console*> liveconsole{nullptr};

}  // namespace

int run(int argc, const char* const* argv, std::uint32_t storeroom) {
    // Neither allocates: the console is there before anything can run out of memory.
    processhost host;
    console con(host);
    liveconsole = &con;
    // With argc 3 this takes two arguments; with argc 0 both ends are argv and the list is empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = runprogram(args, host, con, storeroom);
    // Cleared before con is destroyed, or a later failed allocation would report on a dead
    // console.
    liveconsole = nullptr;
    return status;
}

void memoryexhausted() {
    if (console* con = liveconsole.load())
        con->outofmemory();
    else
        std::fprintf(stderr, "%s\n", msg::outofmemory);
    removeunfinished();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace tonwerk
