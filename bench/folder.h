// A fresh temporary folder for a benchmark, removed with what it holds, and
// whole files written with plain system calls.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/core/nativename.h"

class TBenchFolder {
public:
    TBenchFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "ralvesto-bench-XXXXXX");
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("cannot create a temporary folder");
        FPath = name;
    }
    ~TBenchFolder() { std::filesystem::remove_all(FPath); }
    TBenchFolder(const TBenchFolder &) = delete;
    TBenchFolder &operator=(const TBenchFolder &) = delete;

    // The bytes of a name inside the folder, and its text.
    std::string Native(const std::string &name) const { return FPath + '/' + name; }
    String Path(const std::string &name) const { return FromNativeName(Native(name)); }

private:
    std::string FPath;
};

inline void WriteWholeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.write(bytes.data(), std::streamsize(bytes.size())) || !file.flush())
        throw std::runtime_error("cannot write " + path);
}
