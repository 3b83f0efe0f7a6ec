// Takes away, while it lives, the calling thread's right to reach what only a
// folder's owner may reach. As root, file system checks are made as the user
// "nobody" (setfsuid), which also drops root's override of file modes; any
// other user is refused by modes of 0 already.
#pragma once

#include <sys/types.h>

class TUnprivileged {
public:
    TUnprivileged();
    ~TUnprivileged();
    TUnprivileged(const TUnprivileged &) = delete;
    TUnprivileged &operator=(const TUnprivileged &) = delete;

    // False when root could not change its file system user: the test should skip.
    bool Active() const { return FActive; }

private:
    uid_t FOld = 0;
    bool FChanged = false;
    bool FActive = true;
};
