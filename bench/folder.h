// A fresh temporary folder for a benchmark, removed with what it holds; its
// files are written with plain system calls on their native names
// (tests/support/rawnames.h).
#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "platform/core/nativename.h"
#include "tests/support/rawnames.h"

class TBenchFolder {
public:
    TBenchFolder()
    {
        const char *tmp = std::getenv("TMPDIR");
        FPath = (tmp && *tmp ? TBytes(tmp) : TBytes("/tmp")) + "/ralvesto-bench-XXXXXX";
        if (!::mkdtemp(FPath.data()))
            throw std::runtime_error("cannot create a temporary folder");
    }
    ~TBenchFolder()
    {
        RemoveRawContents(FPath);
        ::rmdir(FPath.c_str());
    }
    TBenchFolder(const TBenchFolder &) = delete;
    TBenchFolder &operator=(const TBenchFolder &) = delete;

    // The bytes of the folder or of a name inside it, and their text.
    TBytes Native(const std::string &name = std::string()) const
    {
        return name.empty() ? FPath : FPath + '/' + name;
    }
    String Path(const std::string &name = std::string()) const
    {
        return FromNativeName(Native(name));
    }

private:
    TBytes FPath;
};
