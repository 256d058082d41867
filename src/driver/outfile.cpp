#include "driver/outfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <new>

#include "api/runhost.h"

namespace tonwerk {

namespace {

// Links followed from the output's name before it counts as a loop, as the
// system itself does.
constexpr int linklimit = 40;
// Names tried for the new file before giving up: each taken one belongs to a
// run of the same process number that was killed.
constexpr unsigned namelimit = 1000;
// Bytes of the target's name kept in the new file's name, well below the
// 255 bytes a name may have.
constexpr std::size_t keptname = 200;
// The stream buffer of a file being written: few system calls per block.
constexpr std::size_t streambuffer = 1 << 16;
// The permission bits that a replacement takes over from the file it replaces.
constexpr mode_t permissionbits = S_IRWXU | S_IRWXG | S_IRWXO;
// A new file gets these bits less the user's umask, as any new file does.
constexpr mode_t newfilebits = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

// The unfinished file that a signal removes; set only while signals are blocked.
std::atomic<const char*> unfinished{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

const int guardedsignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds SIGINT, SIGTERM and SIGHUP back while the new file and its record change.
class signalblock {
public:
    signalblock() {
        sigset_t set;
        sigemptyset(&set);
        for (const int number : guardedsignals)
            sigaddset(&set, number);
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~signalblock() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    signalblock(const signalblock&) = delete;
    signalblock& operator=(const signalblock&) = delete;

private:
    sigset_t saved_;
};

// Removes the unfinished file, then ends the process as the signal would have.
void onsignal(int number) {
    removeunfinished();
    std::signal(number, SIG_DFL);
    std::raise(number);
}

// False for a failed operation on the output; a failure for want of memory
// throws instead.
bool failed() {
    if (errno == ENOMEM)
        throw std::bad_alloc();
    return false;
}

// The directory part of a path, with its last '/'; empty for a bare name.
std::string directoryof(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What the link points to, as a path from the current directory; false when
// it cannot be read.
bool linktarget(std::string& link) {
    char text[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), text, sizeof text);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text)
        return failed();
    const std::string target(text, static_cast<std::size_t>(length));
    link = target.front() == '/' ? target : directoryof(link) + target;
    return true;
}

}  // namespace

bool outfile::open(const std::string& name) {
    if (name == stdoutname)
        return holdoutput(STDOUT_FILENO);
    if (name.empty())
        return false;
    std::string target = name;
    for (int links = 0;; ++links) {
        struct stat status;
        if (lstat(target.c_str(), &status) != 0)
            return errno == ENOENT ? replacefile(target, false, 0) : failed();
        if (S_ISLNK(status.st_mode)) {
            if (links == linklimit || !linktarget(target))
                return false;
        } else if (S_ISREG(status.st_mode)) {
            return replacefile(target, true, status.st_mode & permissionbits);
        } else {
            const int device = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (device < 0)
                return failed();
            ownsdestination_ = true;
            return holdoutput(device);
        }
    }
}

outfile::~outfile() {
    discard();
}

bool outfile::replacefile(const std::string& target, bool existing, mode_t mode) {
    if (existing) {
        const int check = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (check < 0)
            return failed();
        close(check);
    }
    const std::string directory = directoryof(target);
    const std::string prefix = directory + "." + target.substr(directory.size(), keptname) + "." +
                               std::to_string(getpid()) + "-";
    int file = -1;
    {
        const signalblock blocked;
        for (unsigned attempt = 0; file < 0; ++attempt) {
            temporary_ = prefix + std::to_string(attempt);
            file = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newfilebits);
            if (file < 0 && (errno != EEXIST || attempt + 1 == namelimit)) {
                temporary_.clear();
                return failed();
            }
        }
        unfinished = temporary_.c_str();
    }
    target_ = target;
    if (existing)
        fchmod(file, mode);
    stream_ = fdopen(file, "wb");
    if (stream_ == nullptr) {
        close(file);
        return failed();
    }
    std::setvbuf(stream_, nullptr, _IOFBF, streambuffer);
    return true;
}

bool outfile::holdoutput(int destination) {
    destination_ = destination;
    stream_ = open_memstream(&held_, &heldsize_);
    if (stream_ == nullptr)
        throw std::bad_alloc();
    return true;
}

bool outfile::write(const void* data, std::size_t size) {
    return std::fwrite(data, 1, size, stream_) == size || failed();
}

bool outfile::rewritestart(const void* data, std::size_t size) {
    if (destination_ < 0)
        return (std::fseek(stream_, 0, SEEK_SET) == 0 && write(data, size) && std::fseek(stream_, 0, SEEK_END) == 0) ||
               failed();
    // A held stream's bytes are in memory once flushed; seeking it back would
    // shorten it.
    if (std::fflush(stream_) != 0 || size > heldsize_)
        return failed();
    std::memcpy(held_, data, size);
    return true;
}

bool outfile::commit() {
    if (destination_ >= 0)
        return writeheld();
    std::FILE* stream = stream_;
    stream_ = nullptr;
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream) && fsync(fileno(stream)) == 0;
    if (std::fclose(stream) != 0 || !flushed)
        return failed();
    const signalblock blocked;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return failed();
    unfinished = nullptr;
    temporary_.clear();
    return true;
}

bool outfile::writeheld() {
    std::FILE* stream = stream_;
    stream_ = nullptr;
    if (std::fclose(stream) != 0)
        return failed();
    for (std::size_t done = 0; done < heldsize_;) {
        const ssize_t written = ::write(destination_, held_ + done, heldsize_ - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failed();
        done += static_cast<std::size_t>(written);
    }
    if (ownsdestination_) {
        ownsdestination_ = false;
        if (close(destination_) != 0)
            return failed();
    }
    destination_ = -1;
    std::free(held_);
    held_ = nullptr;
    return true;
}

void outfile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) {
        const signalblock blocked;
        unlink(temporary_.c_str());
        unfinished = nullptr;
        temporary_.clear();
    }
    if (ownsdestination_) {
        close(destination_);
        ownsdestination_ = false;
    }
    destination_ = -1;
    std::free(held_);
    held_ = nullptr;
}

void removeunfinished() {
    if (const char* path = unfinished.load())
        unlink(path);
}

void guardsignals() {
    for (const int number : guardedsignals) {
        struct sigaction action;
        if (sigaction(number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN)
            continue;
        action = {};
        action.sa_handler = onsignal;
        sigemptyset(&action.sa_mask);
        for (const int other : guardedsignals)
            sigaddset(&action.sa_mask, other);
        sigaction(number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void guardstreams() {
    for (const int number : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(number, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is the closed one: those below it are open.
        const int none = ::open("/dev/null", O_RDONLY);
        if (none >= 0 && none != number)
            close(none);
    }
}

}  // namespace tonwerk
