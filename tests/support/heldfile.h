// A child process that holds a file or folder: open, or open with a shared or
// exclusive flock. The constructor returns once the child holds it; the
// destructor kills and reaps the child, which releases everything.
#pragma once

#include <sys/types.h>

#include "platform/core/types.h"

enum class THold { Open, Shared, Exclusive };

class THeldFile {
public:
    // Throws std::runtime_error when the child cannot open or lock the path.
    THeldFile(const String &path, THold kind);
    ~THeldFile();
    THeldFile(const THeldFile &) = delete;
    THeldFile &operator=(const THeldFile &) = delete;

private:
    void Stop();

    pid_t FChild = -1;
};
