#include "tests/support/unprivileged.h"

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

} // namespace

TUnprivileged::TUnprivileged()
{
    if (::geteuid() != 0)
        return;
    FOld = uid_t(::setfsuid(Nobody));
    // setfsuid answers with the former id either way; asking again tells.
    FChanged = uid_t(::setfsuid(uid_t(-1))) == Nobody;
    FActive = FChanged;
}

TUnprivileged::~TUnprivileged()
{
    if (FChanged)
        ::setfsuid(FOld);
}
