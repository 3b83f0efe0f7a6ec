// A file or folder that another process holds, as another program would: open,
// or open with a shared or exclusive hold. On Linux a child process opens it
// and takes a shared or exclusive flock; on Windows a handle of the test's own
// shares everything, reading alone or nothing. The constructor returns once
// the path is held; the destructor lets go.
#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include "platform/core/types.h"

enum class THold { Open, Shared, Exclusive };

class THeldFile {
public:
    // Throws std::runtime_error when the path cannot be opened or held.
    THeldFile(const String &path, THold kind);
    ~THeldFile();
    THeldFile(const THeldFile &) = delete;
    THeldFile &operator=(const THeldFile &) = delete;

private:
#ifdef _WIN32
    void *FHandle = nullptr;
#else
    void Stop();

    pid_t FChild = -1;
#endif
};
