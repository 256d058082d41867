#include "api/memoryhost.h"

namespace tonwerk {

namespace {

// A name that a folder can hold as a file of its own.
bool isfilename(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The name that a path has in the folder: leading "./" steps stay in the
// folder itself, as they stay in the command line's working directory (a
// name that starts with '-' is given so, not to be read as an option).
std::string infolder(const std::string& path) {
    std::size_t start = 0;
    while (path.compare(start, 2, "./") == 0) {
        start += 2;
        while (start < path.size() && path[start] == '/')
            ++start;
    }
    return path.substr(start);
}

}  // namespace

bool byteshost::commit() {
    output = std::move(held_.bytes);
    held_.bytes.clear();
    return true;
}

bool folderhost::openinput(const std::string& path) {
    const std::string name = infolder(path);
    const auto found = isfilename(name) ? files.find(name) : files.end();
    if (found == files.end())
        return false;
    inputbytes_ = found->second;
    input_ = memorysource(inputbytes_.data(), inputbytes_.size());
    return true;
}

bool folderhost::isinput(const std::string& input, const std::string& output) {
    return infolder(input) == infolder(output) && files.contains(infolder(input));
}

bool folderhost::openoutput(const std::string& path) {
    const std::string name = path == stdoutname ? path : infolder(path);
    if (name != stdoutname && !isfilename(name))
        return false;
    outputname_ = name;
    return true;
}

bool folderhost::commit() {
    if (outputname_ == stdoutname)
        outtext.append(held_.bytes.begin(), held_.bytes.end());
    else
        files[outputname_] = std::move(held_.bytes);
    held_.bytes.clear();
    return true;
}

}  // namespace tonwerk
