// TMemIniFile reading and writing: whatever the bytes, reading and writing
// never crash or hang, and a file that the class wrote reads back to the same
// bytes (write what was read, read it again, write again).
#include <cstdint>
#include <cstdlib>

#include "fuzz/scratch.h"
#include "platform/core/inifile.h"

namespace {

TBytes Rewrite(const String &path)
{
    TMemIniFile ini(path);
    // Reads that walk every section and key lookup as well.
    (void)ini.ReadInteger("Window", "Top", 7);
    (void)ini.ReadBool("Option", "Check", true);
    ini.UpdateFile();
    return ReadScratch(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const String path = ScratchPath("fuzz.ini");
    WriteScratch(path, TByteView(reinterpret_cast<const char *>(data), size));
    const TBytes first = Rewrite(path);
    const TBytes second = Rewrite(path);
    if (first != second)
        std::abort();
    return 0;
}
