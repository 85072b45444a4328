// Every test executable keeps to a home of its own, made before its main runs and removed when it
// ends: the settings, recovery copies and default archive its tests write, and those of the
// program it starts as a child, land there, never in the home of whoever runs it, by hand or
// under ctest alike. A test executable started by another one keeps its parent's home.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names the private home in the environment, so that a child run sees it is one already.
constexpr char kMark[] = "DICHIARAZIONE_ICI_TEST_HOME";

int openUp(const char *path, const struct stat *st, int kind, struct FTW *)
{
    if (kind == FTW_D)
        ::chmod(path, (st->st_mode & 07777) | S_IRWXU);
    return 0;
}

int removeOne(const char *path, const struct stat *, int, struct FTW *)
{
    ::remove(path);
    return 0;
}

class PrivateHome {
public:
    PrivateHome()
    {
        const char *home = std::getenv("HOME");
        const char *mark = std::getenv(kMark);
        if (home && mark && std::strcmp(home, mark) == 0)
            return;
        const char *temporary = std::getenv("TMPDIR");
        std::string name = std::string(temporary && *temporary ? temporary : "/tmp") + "/dichiarazione-ici-test-XXXXXX";
        // Better no test at all than one that writes into the real home.
        if (!::mkdtemp(name.data())) {
            std::fprintf(stderr, "no private home for the tests: %s\n", std::strerror(errno));
            std::abort();
        }
        made_ = name;
        ::setenv("HOME", name.c_str(), 1);
        ::setenv(kMark, name.c_str(), 1);
        const std::pair<const char *, const char *> places[] = {{"XDG_DATA_HOME", "/.local/share"},
                                                                {"XDG_CONFIG_HOME", "/.config"},
                                                                {"XDG_CACHE_HOME", "/.cache"},
                                                                {"XDG_STATE_HOME", "/.local/state"},
                                                                {"XDG_RUNTIME_DIR", "/run"}};
        for (const auto &[variable, place] : places)
            ::setenv(variable, (name + place).c_str(), 1);
        // The runtime folder is there and private, as a session's is.
        ::mkdir((name + "/run").c_str(), 0700);
    }

    ~PrivateHome()
    {
        if (made_.empty())
            return;
        // Folders a test made read-only are opened first, so that all of it goes.
        ::nftw(made_.c_str(), openUp, 16, FTW_PHYS);
        ::nftw(made_.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
    }

    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

private:
    std::string made_;
};

// Before any other object of the executable is made, and so before anything reads a path.
PrivateHome home __attribute__((init_priority(101)));

} // namespace
