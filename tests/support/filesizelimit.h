// Lowers the process's file size limit and ignores SIGXFSZ while it lives, so
// that a write past the limit fails with EFBIG after a partial write, as on a
// disk that fills up.
#pragma once

#include <sys/resource.h>

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

    // False when the limit could not be lowered: the test should skip.
    bool Set() const { return FSet; }

private:
    struct rlimit FOld {};
    void (*FOldHandler)(int) = nullptr;
    bool FSet = false;
};
