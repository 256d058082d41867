#include "driver/descriptorname.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace tonwerk {

namespace {

// Digits of the largest descriptor number taken: nine still fit an int.
constexpr std::size_t digitlimit = 9;

// The spellings of the folder whose entries are this process's open
// descriptors by number; each resolves to the one folder of the process.
const char* const descriptorfolders[] = {"/dev/fd", "/proc/self/fd", "/proc/thread-self/fd"};

// The descriptor number that a folder entry stands for, or -1: decimal digits
// without a leading zero, as the system spells them.
int descriptornumber(const std::string& entry) {
    if (entry.empty() || entry.size() > digitlimit || (entry.size() > 1 && entry.front() == '0'))
        return -1;
    int number = 0;
    for (const char c : entry) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// Whether the folder is this process's descriptor folder, however it is spelled.
bool isdescriptorfolder(const std::string& folder) {
    char real[PATH_MAX];
    if (realpath(folder.c_str(), real) == nullptr)
        return false;
    for (const char* own : descriptorfolders) {
        char ownreal[PATH_MAX];
        if (realpath(own, ownreal) != nullptr && std::strcmp(real, ownreal) == 0)
            return true;
    }
    return false;
}

// The descriptor that the path names as an entry of the descriptor folder, or -1.
int spelleddescriptor(const std::string& path) {
    const std::string folder = directoryof(path);
    const int number = descriptornumber(path.substr(folder.size()));
    if (number < 0 || !isdescriptorfolder(folder.empty() ? "." : folder))
        return -1;
    return number;
}

bool writable(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

// Standard output, error or input when it is open for writing on the file
// that the path names; -1 otherwise, and for a device, which any opening of
// its name reaches alike.
int consoledescriptor(const std::string& path) {
    struct stat named;
    if (stat(path.c_str(), &named) != 0 || S_ISCHR(named.st_mode) || S_ISBLK(named.st_mode))
        return -1;
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
        struct stat open;
        if (writable(descriptor) && fstat(descriptor, &open) == 0 && open.st_dev == named.st_dev &&
            open.st_ino == named.st_ino)
            return descriptor;
    }
    return -1;
}

}  // namespace

std::string directoryof(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readlinktarget(const std::string& link, std::string& target) {
    char text[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), text, sizeof text);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text)
        return false;
    const std::string found(text, static_cast<std::size_t>(length));
    target = found.front() == '/' ? found : directoryof(link) + found;
    return true;
}

int descriptorofname(const std::string& name) {
    if (name == stdoutname)
        return STDOUT_FILENO;
    std::string path = name;
    for (int links = 0; links <= linklimit; ++links) {
        const int spelled = spelleddescriptor(path);
        if (spelled >= 0)
            return fcntl(spelled, F_GETFD) != -1 ? spelled : -1;
        if (!readlinktarget(path, path))
            break;
    }
    return consoledescriptor(name);
}

}  // namespace tonwerk
