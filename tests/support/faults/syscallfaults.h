// System calls that fail on purpose, as a faulty or remote file system makes
// them fail. The test executables that link syscallfaults.cpp carry their own
// unlinkat, renameat and flock, which stand in front of the C library's and pass
// through every call that no fault is set for.
#pragma once

#include "platform/core/types.h"

enum class TFaultedCall { Unlink, Rename, Flock };

// While it lives, the next call on the path (for a rename: from or to the path;
// for flock: on a descriptor of the path) fails with the error. When carriedOut,
// the call takes effect first and only its answer is false, as with an NFS
// request that the server carried out and answered again when it was sent again.
class TSyscallFault {
public:
    TSyscallFault(TFaultedCall call, const String &path, int error, bool carriedOut);
    ~TSyscallFault();
    TSyscallFault(const TSyscallFault &) = delete;
    TSyscallFault &operator=(const TSyscallFault &) = delete;

    // How many calls the fault met: 0 or 1.
    int Hits() const;
};

// While it lives, flock follows NFS's rule: an exclusive lock needs a
// descriptor that is open for writing, else the call fails with EBADF.
class TNfsLockRule {
public:
    TNfsLockRule();
    ~TNfsLockRule();
    TNfsLockRule(const TNfsLockRule &) = delete;
    TNfsLockRule &operator=(const TNfsLockRule &) = delete;
};
