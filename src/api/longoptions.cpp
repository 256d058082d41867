#include "api/longoptions.h"

#include <cstring>
#include <string_view>

namespace tonwerk {

namespace {

struct longoption {
    std::string_view name;  // after "--"
    const char* spelling;   // the short option it stands for
    bool takesvalue;        // the next argument, or the text after '=', is its value
};

// Every short option that has a long name; one line per option. The short
// options that take a value are read from here too, so that their values are
// passed on unread, whatever they look like ("-o --" writes to a file "--").
constexpr longoption longoptions[] = {
    {"synth", "-m", false},      {"wave", "-w", false},     {"include", "-s", false},
    {"rtttl", "-r", false},      {"verbose", "-v", false},  {"inspect", "-i", false},
    {"quiet", "-q", false},      {"tones", "-t", true},     {"channels", "-c", true},
    {"drop", "-d", true},        {"transpose", "-k", true}, {"speed", "-b", true},
    {"output", "-o", true},      {"melody", "-x", false},   {"large", "-l", false},
    {"from", "-f", true},        {"to", "-e", true},
};

const longoption* longnamed(std::string_view name) {
    for (const longoption& option : longoptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

// Whether a short option, in either case, is followed by its value.
bool shorttakesvalue(const char* argument) {
    if (std::strlen(argument) != 2)
        return false;
    for (const longoption& option : longoptions)
        if (option.takesvalue && (argument[1] == option.spelling[1] || argument[1] == option.spelling[1] - 'a' + 'A'))
            return true;
    return false;
}

}  // namespace

std::vector<const char*> shortspelled(int argc, const char* const* argv) {
    std::vector<const char*> words(argv, argv + argc);
    std::size_t next = 1;
    for (; next < words.size() && words[next][0] == '-'; ++next) {
        const std::string_view argument = words[next];
        if (argument == "--")
            break;
        if (!argument.starts_with("--")) {
            if (shorttakesvalue(words[next]))
                ++next;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const longoption* option = longnamed(argument.substr(2, equals - 2));
        if (option == nullptr || (equals != std::string_view::npos && !option->takesvalue))
            continue;
        words[next] = option->spelling;
        if (equals != std::string_view::npos)
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(++next), argument.data() + equals + 1);
        else if (option->takesvalue)
            ++next;
    }
    return words;
}

}  // namespace tonwerk
