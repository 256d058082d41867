#include "driver/outfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace tonwerk {

namespace {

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
// A FIFO's reader has this long to open it: time to start a player in
// another console, yet no run that hangs for want of one.
constexpr std::chrono::seconds readerwait{5};
// How often the FIFO is tried while its reader is awaited.
constexpr std::chrono::milliseconds readerpoll{20};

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

// Opens the FIFO for writing once a reader has opened it, waiting for one at
// most readerwait; -1 when none came (errno ENXIO) or it cannot be opened.
int openfifo(const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + readerwait;
    for (;;) {
        const int fifo = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fifo >= 0) {
            // From here on each write waits for the reader to take its bytes.
            const int flags = fcntl(fifo, F_GETFL);
            if (flags != -1 && fcntl(fifo, F_SETFL, flags & ~O_NONBLOCK) != -1)
                return fifo;
            close(fifo);
            return -1;
        }
        if (errno != ENXIO || std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(readerpoll);
    }
}

// Where a held output goes in a regular file behind a descriptor: what it
// gets back when the output cannot be written whole.
struct fileplace {
    off_t length = -1;   // bytes before the output; -1: no regular file
    off_t offset = -1;   // where the descriptor stood, set again with the length
};

fileplace placeof(int descriptor) {
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return {status.st_size, lseek(descriptor, 0, SEEK_CUR)};
}

// Cuts the bytes of a failed output off the file again; keeps errno.
void restoreplace(int descriptor, const fileplace& place) {
    const int error = errno;
    struct stat status;
    if (place.length >= 0 && fstat(descriptor, &status) == 0 && status.st_size > place.length &&
        ftruncate(descriptor, place.length) == 0 && place.offset >= 0)
        lseek(descriptor, place.offset, SEEK_SET);
    errno = error;
}

}  // namespace

bool outfile::open(const std::string& name) {
    if (name.empty())
        return false;
    const int descriptor = descriptorofname(name);
    if (descriptor >= 0)
        return holdoutput(descriptor);
    std::string target = name;
    for (int links = 0;; ++links) {
        struct stat status;
        if (lstat(target.c_str(), &status) != 0)
            return errno == ENOENT ? replacefile(target, false, 0) : failed();
        if (S_ISLNK(status.st_mode)) {
            if (links == linklimit || !readlinktarget(target, target))
                return failed();
        } else if (S_ISREG(status.st_mode)) {
            return replacefile(target, true, status.st_mode & permissionbits);
        } else {
            const int device = S_ISFIFO(status.st_mode) ? openfifo(name)
                                                        : ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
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
    const fileplace place = placeof(destination_);
    for (std::size_t done = 0; done < heldsize_;) {
        const ssize_t written = ::write(destination_, held_ + done, heldsize_ - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            restoreplace(destination_, place);
            return failed();
        }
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
