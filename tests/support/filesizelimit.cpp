/*
 * Keeps the old limit and signal handler from construction to destruction, then puts both back.
 */
#include "tests/support/filesizelimit.h"

#include <csignal>

TFileSizeLimit::TFileSizeLimit(rlim_t bytes)
{
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    FSet = ::getrlimit(RLIMIT_FSIZE, &FOld) == 0 && FOld.rlim_max >= bytes;
    if (FSet) {
        // Only the soft limit drops; an unprivileged process could not raise a lowered hard limit
        // again.
        const struct rlimit limit = {bytes, FOld.rlim_max};
        FSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
}

TFileSizeLimit::~TFileSizeLimit()
{
    if (FSet)
        ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
}
