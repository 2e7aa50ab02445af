// The program entry: loads the start-up module, every deliverable and the
// outside modules by name, in a fixed order, from the program's library
// folder, then hands control to the start-up routine. A library that cannot
// be found or loaded stops start-up before any window exists.

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Requests in order. A deliverable loaded as a dependency of an earlier one
// is already present when its own row comes.
constexpr std::string_view load_order[] = {
    "main", "MLU", "Sorvane", "MLT", "Max", "Brevin", "Oskerin", "Help", "Find",
    "Filter", "IPA", "Lexical", "Brown", "Frequency", "Wendrel", "Controller", "Styles", "Diversity", "Gallivet",
};

std::string program_dir()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

int main()
{
    const std::string libdir = program_dir() + "/../lib/tolvi/";
    void *startup = nullptr;
    for (std::string_view name : load_order) {
        const std::string file = libdir + "lib" + std::string(name) + ".so";
        void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            const char *why = dlerror();
            std::fprintf(stderr, "tolvi: cannot load the library \"%.*s\" (%s): %s\n",
                         static_cast<int>(name.size()), name.data(), file.c_str(), why ? why : "unknown reason");
            return 2;
        }
        if (!startup)
            startup = handle;
    }
    using Routine = int (*)();
    auto routine = reinterpret_cast<Routine>(dlsym(startup, "tolvi_main"));
    if (!routine) {
        std::fprintf(stderr, "tolvi: the start-up module has no start-up routine: %s\n", dlerror());
        return 2;
    }
    return routine();
}
