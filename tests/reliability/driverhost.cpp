// The driver's host on Linux: the marks name the thread "rel:begin" and
// "rel:end" (prctl), so that a tracer can tell the operation's system calls
// from those of start-up; the report goes out with writev alone, so that a
// fault injected into every later write of the operation leaves it alone.
#include "tests/reliability/driverhost.h"

#include <sys/prctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/posix/renamestrategy.h"

std::vector<String> DriverArguments(int argc, char **argv)
{
    return argc > 1 ? std::vector<String>(argv + 1, argv + argc) : std::vector<String>();
}

bool UseRenameStrategy(const String &value)
{
    if (value != "link")
        return false;
    SetRenameStrategy(TRenameStrategy::LinkUnlink);
    return true;
}

TFormatSettings FixedFormats()
{
    return {"%Y/%m/%d", "%H:%M:%S"};
}

void MarkOperation(bool begin)
{
    ::prctl(PR_SET_NAME, begin ? "rel:begin" : "rel:end", 0, 0, 0);
}

// One writev per attempt: a partial write is continued by the next attempt.
void WriteReport(const std::string &report)
{
    std::size_t done = 0;
    while (done < report.size()) {
        iovec part{const_cast<char *>(report.data()) + done, report.size() - done};
        const ssize_t written = ::writev(STDOUT_FILENO, &part, 1);
        if (written <= 0)
            return;
        done += std::size_t(written);
    }
}
