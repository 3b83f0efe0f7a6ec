// The version strings of the shipped program, read as Explorer's properties
// read them: the language and code page that the translation table names
// first, then that block's strings. The program is the one that
// RALVESTO_PACKAGED_EXE names (windows_zip.py takes it out of the zip).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

class VersionInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        const wchar_t *exe = _wgetenv(L"RALVESTO_PACKAGED_EXE");
        ASSERT_NE(exe, nullptr) << "RALVESTO_PACKAGED_EXE names no program";
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(exe, &ignored);
        ASSERT_NE(size, 0u) << "no version resource: error " << GetLastError();
        FData.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(exe, 0, size, FData.data()));
    }

    // The value under the path, or nullptr.
    const void *Query(const std::wstring &Path, UINT *Length = nullptr)
    {
        void *value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(FData.data(), Path.c_str(), &value, &length))
            return nullptr;
        if (Length)
            *Length = length;
        return value;
    }

    // The string of the first translation; empty when there is none.
    std::wstring Text(const wchar_t *Name)
    {
        UINT length = 0;
        const auto *translation =
            static_cast<const WORD *>(Query(L"\\VarFileInfo\\Translation", &length));
        if (!translation || length < 2 * sizeof(WORD))
            return {};
        wchar_t block[64];
        std::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1],
                      Name);
        const auto *text = static_cast<const wchar_t *>(Query(block, &length));
        return text ? std::wstring(text) : std::wstring();
    }

private:
    std::vector<BYTE> FData;
};

TEST_F(VersionInfoTest, NamesTheProductItsMakerAndItsVersion)
{
    const std::wstring version = L"" RALVESTO_VERSION;
    struct Case {
        const wchar_t *Name;
        std::wstring Value;
    };
    const Case cases[] = {
        {L"ProductName", L"Ralvesto"},
        {L"FileDescription", L"Ralvesto - swaps the names of two files"},
        {L"CompanyName", L"Tolvik Project"},
        {L"LegalCopyright", L"Copyright (c) 2026 Tolvik Project"},
        {L"OriginalFilename", L"Ralvesto.exe"},
        {L"ProductVersion", version},
        {L"FileVersion", version},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name);
        EXPECT_EQ(Text(c.Name), c.Value);
    }
}

TEST_F(VersionInfoTest, TheFixedVersionIsTheSame)
{
    UINT length = 0;
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(Query(L"\\", &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const std::wstring text = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                              std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                              std::to_wstring(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(text, L"" RALVESTO_VERSION);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
}

} // namespace
