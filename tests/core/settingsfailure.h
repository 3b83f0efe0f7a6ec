// The fixture of the tests of settings files that cannot be read or written:
// a settings file in a fresh folder, and the save that the program makes at
// its close.
#pragma once

#include <gtest/gtest.h>
#include <vector>

#include "platform/core/inifile.h"
#include "tests/support/tempfolder.h"

class SettingsFailure : public testing::Test {
protected:
    void SetUp() override { WriteBytes(Path, Former); }

    // The close-time save: re-read, change, write.
    void Save() const { Save(Path); }
    static void Save(const String &path)
    {
        TMemIniFile ini(path);
        ini.WriteInteger("Window", "Top", 2);
        ini.UpdateFile();
    }

    std::vector<String> Entries() const { return FolderEntries(Dir.Path()); }

    const TBytes Former = "[Window]\r\nTop=1\r\n\r\n";
    TTempFolder Dir;
    String Path = Dir.Path("Ralvesto.ini");
};
