#include "api/memoryhost.h"

namespace tonwerk {

namespace {

// A name that a folder can hold as a file of its own.
bool isfilename(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

bool byteshost::commit() {
    output = std::move(held_.bytes);
    held_.bytes.clear();
    return true;
}

bool folderhost::openinput(const std::string& name) {
    const auto found = isfilename(name) ? files.find(name) : files.end();
    if (found == files.end())
        return false;
    inputbytes_ = found->second;
    input_ = memorysource(inputbytes_.data(), inputbytes_.size());
    return true;
}

bool folderhost::isinput(const std::string& input, const std::string& output) {
    return input == output && files.contains(input);
}

bool folderhost::openoutput(const std::string& name) {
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
