#include "platform/core/strings.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "tests/support/lines.h"
#include "tests/support/tempfolder.h"

namespace {

// Lists go in and out through a real file.
class StringList : public testing::Test {
protected:
    // The bytes that saving the list writes.
    TBytes Saved(const TStrings &list, const TEncoding &encoding) const
    {
        list.SaveToFile(Path, encoding);
        return ReadBytes(Path);
    }
    // Loads the list from a file of these bytes.
    void Load(TStrings &list, TByteView bytes, const TEncoding &encoding) const
    {
        WriteBytes(Path, bytes);
        list.LoadFromFile(Path, encoding);
    }

    TTempFolder Dir;
    String Path = Dir.Path("list.txt");
};

TEST_F(StringList, EditsInOrderAndFindsAsFileNamesCompare)
{
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("Report.txt"), 1);
    list.Insert(0, "a");
    list.Insert(3, "b");
    EXPECT_EQ(LinesOf(list), (TLines{"a", "b", "Report.txt", "b"}));
    EXPECT_EQ(list.IndexOf("b"), 1);
#ifdef _WIN32
    EXPECT_EQ(list.IndexOf("REPORT.txt"), 2);
#else
    EXPECT_EQ(list.IndexOf("report.txt"), -1);
#endif
    list.Delete(1);
    EXPECT_EQ(LinesOf(list), (TLines{"a", "Report.txt", "b"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOf("a"), -1);
}

TEST_F(StringList, SavesTheMarkAndEveryRowWithCrLf)
{
    EXPECT_EQ(Saved(ListOf({u"a", u"b"}), TEncoding::UTF8()), "\xEF\xBB\xBF"
                                                              "a\r\nb\r\n");
}

// Each Unicode encoding writes its own mark and skips only that mark on reading.
TEST_F(StringList, UnicodeEncodingsRoundTripWithTheirMarks)
{
    struct Case {
        const TEncoding &encoding;
        TBytes bytes;
    };
    const Case cases[] = {
        {TEncoding::UTF8(), TBytes("\xEF\xBB\xBF\xC3\xA9\r\n")},
        {TEncoding::Unicode(), TBytes("\xFF\xFE\xE9\x00\r\x00\n\x00", 8)},
        {TEncoding::BigEndianUnicode(), TBytes("\xFE\xFF\x00\xE9\x00\r\x00\n", 8)},
        {TEncoding::GetEncoding(TEncoding::CP_LATIN1), TBytes("\xE9\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoding.CodePage());
        EXPECT_EQ(Saved(ListOf({u"é"}), c.encoding), c.bytes);
        TStringList list;
        Load(list, c.bytes, c.encoding);
        EXPECT_EQ(LinesOf(list), TLines{u"é"});
    }
    // A second mark after the preamble is text.
    TStringList list;
    Load(list, "\xEF\xBB\xBF\xEF\xBB\xBFx", TEncoding::UTF8());
    EXPECT_EQ(LinesOf(list), TLines{u"\uFEFFx"});
}

// A character that the code page lacks is replaced; a byte that is no valid
// UTF-8 is kept as its escape (U+DC80 + byte - 0x80), which writes it back.
TEST_F(StringList, UnrepresentableCharactersAreReplacedAndInvalidBytesEscaped)
{
    EXPECT_EQ(Saved(ListOf({u"a\u3042"}), TEncoding::GetEncoding(TEncoding::CP_LATIN1)), "a?\r\n");
    TStringList list;
    Load(list,
         "a\xFF"
         "b",
         TEncoding::UTF8());
    EXPECT_EQ(LinesOf(list), TLines{u"a\xDCFF"
                                    u"b"});
    EXPECT_EQ(Saved(ListOf({u"a\xDCFF"
                            u"b"}),
                    TEncoding::UTF8()),
              "\xEF\xBB\xBF"
              "a\xFF"
              "b\r\n");
}

const TEncoding &Latin1()
{
    return TEncoding::GetEncoding(TEncoding::CP_LATIN1);
}

// A loaded list holds its rows as the file's bytes until they are read; edits
// and another encoding must give what a list of plain texts gives.
TEST_F(StringList, LoadedRowsEditAndSaveLikeTexts)
{
    using TEdit = std::function<void(TStringList &)>;
    const TEdit none = [](TStringList &) {};
    struct Case {
        const char *name;
        TBytes bytes;
        const TEncoding &load;
        TEdit edit;
        const TEncoding &save;
        TLines lines;
        TBytes saved;
    };
    const TEncoding &utf8 = TEncoding::UTF8();
    const Case cases[] = {
        {"as loaded",
         "\xEF\xBB\xBFone\r\ntwo",
         utf8,
         none,
         utf8,
         {"one", "two"},
         "\xEF\xBB\xBFone\r\ntwo\r\n"},
        {"LF only",
         "a\nb\n\nc\n",
         utf8,
         none,
         utf8,
         {"a", "b", "", "c"},
         "\xEF\xBB\xBF"
         "a\r\nb\r\n\r\nc\r\n"},
        {"CR only",
         "a\rb\r\rc",
         Latin1(),
         none,
         Latin1(),
         {"a", "b", "", "c"},
         "a\r\nb\r\n\r\nc\r\n"},
        {"LF CR",
         "a\n\rb\r\n",
         utf8,
         none,
         utf8,
         {"a", "", "b"},
         "\xEF\xBB\xBF"
         "a\r\n\r\nb\r\n"},
        {"added after loaded",
         "one\r\ntwo\r\n",
         utf8,
         [](TStringList &l) {
             l.Add(u"\u00e9");
             l.Add("");
         },
         utf8,
         {"one", "two", u"\u00e9", ""},
         "\xEF\xBB\xBFone\r\ntwo\r\n\xC3\xA9\r\n\r\n"},
        {"inserted and deleted inside",
         "a\r\nb\r\nc\r\nd\r\n",
         utf8,
         [](TStringList &l) {
             l.Insert(0, "p");
             l.Insert(3, "q");
             l.Insert(5, "r");
             l.Delete(0);
             l.Delete(3);
         },
         utf8,
         {"a", "b", "q", "r", "d"},
         "\xEF\xBB\xBF"
         "a\r\nb\r\nq\r\nr\r\nd\r\n"},
        {"added, then inserted among the loaded",
         "a\r\nb\r\n",
         utf8,
         [](TStringList &l) {
             l.Add("d");
             l.Insert(1, "c");
             l.Delete(0);
         },
         utf8,
         {"c", "b", "d"},
         "\xEF\xBB\xBF"
         "c\r\nb\r\nd\r\n"},
        {"CR CR LF",
         "a\r\r\nb\r\n",
         utf8,
         none,
         utf8,
         {"a", "", "b"},
         "\xEF\xBB\xBF"
         "a\r\n\r\nb\r\n"},
        {"NUL among CR LF lines",
         TBytes("a\0\r\n\0\r\n", 6),
         utf8,
         [](TStringList &l) { l.Add("b"); },
         utf8,
         {String("a") + u'\0', String(u"\0", 1), "b"},
         TBytes("\xEF\xBB\xBF"
                "a\0\r\n\0\r\nb\r\n",
                13)},
        {"cleared", "old\r\n", utf8, [](TStringList &l) { l.Clear(); }, utf8, {}, "\xEF\xBB\xBF"},
        {"cleared and refilled",
         "old\r\n",
         utf8,
         [](TStringList &l) {
             l.Clear();
             l.Add("new");
         },
         utf8,
         {"new"},
         "\xEF\xBB\xBFnew\r\n"},
        {"UTF-8 saved as Latin-1",
         "\xC3\xA9\r\n\xE3\x81\x82",
         utf8,
         none,
         Latin1(),
         {u"\u00e9", u"\u3042"},
         "\xE9\r\n?\r\n"},
        {"Latin-1 saved as UTF-8",
         "\xE9\n",
         Latin1(),
         none,
         utf8,
         {u"\u00e9"},
         "\xEF\xBB\xBF\xC3\xA9\r\n"},
        {"UTF-8 saved as UTF-16",
         "\xEF\xBB\xBF\xC3\xA9",
         utf8,
         none,
         TEncoding::Unicode(),
         {u"\u00e9"},
         TBytes("\xFF\xFE\xE9\x00\r\x00\n\x00", 8)},
        // Invalid bytes are read as their escapes and come out as they were,
        // also when a line break parts a sequence.
        {"invalid UTF-8",
         "ok\r\na\xFF\r\n\xC3\n\xA9",
         utf8,
         none,
         utf8,
         {"ok", u"a\xDCFF", u"\xDCC3", u"\xDCA9"},
         "\xEF\xBB\xBFok\r\na\xFF\r\n\xC3\r\n\xA9\r\n"},
        {"mark after the preamble",
         "\xEF\xBB\xBF\xEF\xBB\xBFx\r\n",
         utf8,
         none,
         utf8,
         {u"\uFEFFx"},
         "\xEF\xBB\xBF\xEF\xBB\xBFx\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list;
        Load(list, c.bytes, c.load);
        c.edit(list);
        // Saved before any row is read, and again after.
        EXPECT_EQ(Saved(list, c.save), c.saved);
        EXPECT_EQ(LinesOf(list), c.lines);
        EXPECT_EQ(Saved(list, c.save), c.saved);
        // The same lines added as texts give the same bytes.
        TStringList plain = ListOf({});
        for (const String &line : c.lines)
            plain.Add(line);
        EXPECT_EQ(Saved(plain, c.save), c.saved);
    }
}

// Long runs of loaded bytes are passed on without a copy, short pieces are
// gathered: the order must hold across the pieces either way.
TEST_F(StringList, LongLoadedFilesKeepTheirOrderAroundNewRows)
{
    TBytes crlf;
    TBytes lf;
    std::vector<TBytes> lines;
    for (int i = 0; i < 20000; ++i) {
        const TBytes line = "line " + std::to_string(i);
        crlf += line + "\r\n";
        lf += line + "\n";
        lines.push_back(line);
    }
    TStringList list;
    Load(list, crlf, TEncoding::UTF8());
    list.Insert(0, "head");
    list.Insert(10000, "middle");
    list.Add("tail");
    lines.insert(lines.begin(), "head");
    lines.insert(lines.begin() + 10000, "middle");
    lines.push_back("tail");
    TBytes expected = "\xEF\xBB\xBF";
    for (const TBytes &line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(Saved(list, TEncoding::UTF8()), expected);

    // Every break differs from the one to write, so no run is longer than a line.
    Load(list, lf, TEncoding::UTF8());
    EXPECT_EQ(Saved(list, TEncoding::UTF8()), "\xEF\xBB\xBF" + crlf);
}

// A file whose every line ends in CR LF is checked for its breaks many bytes at
// a time: one stray break, wherever it falls among those bytes, must still cut
// the rows as a lone CR or LF does and be written back as CR LF.
TEST_F(StringList, OneStrayBreakAnywhereInALongFileIsFound)
{
    // Lines of nine bytes and their CR LF, after the mark.
    TBytes clean;
    while (clean.size() < 600)
        clean += "abcdefghi\r\n";
    const std::size_t last = clean.size() - 1;
    struct Case {
        std::size_t at;
        char byte;
    };
    std::vector<Case> cases;
    for (const std::size_t at :
         {std::size_t(0), std::size_t(1), std::size_t(126), std::size_t(127), std::size_t(128),
          std::size_t(129), std::size_t(130), std::size_t(255), std::size_t(256), std::size_t(257),
          std::size_t(258), std::size_t(511), last - 2, last - 1, last}) {
        for (const char byte : {'\r', '\n', 'x'})
            cases.push_back({at, byte});
    }
    // Empty lines alone: the most breaks that a run of bytes checked together holds.
    TBytes empty;
    for (int i = 0; i < 1000; ++i)
        empty += "\r\n";
    for (const auto &[at, byte] : cases) {
        TBytes bytes = clean;
        if (bytes[at] == byte)
            continue;
        bytes[at] = byte;
        SCOPED_TRACE(testing::Message() << "byte " << int(byte) << " at " << at);
        // What a list of the rows cut one by one writes.
        TStringList expected;
        TBytes row;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\r' && bytes[i] != '\n') {
                row += bytes[i];
                continue;
            }
            expected.Add(String(row.c_str()));
            row.clear();
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        }
        if (!row.empty())
            expected.Add(String(row.c_str()));
        TStringList list;
        Load(list, "\xEF\xBB\xBF" + bytes, TEncoding::UTF8());
        EXPECT_EQ(Saved(list, TEncoding::UTF8()), Saved(expected, TEncoding::UTF8()));
        EXPECT_EQ(LinesOf(list), LinesOf(expected));
    }
    TStringList list;
    Load(list, empty, TEncoding::UTF8());
    EXPECT_EQ(list.Count(), 1000);
    EXPECT_EQ(Saved(list, TEncoding::UTF8()), "\xEF\xBB\xBF" + empty);
}

TEST(Encoding, AnsiIsTheSystemsAndUnknownCodePagesAreRefused)
{
#ifdef _WIN32
    // The system's, whichever it is: the win32 suite runs under chosen ones.
    EXPECT_EQ(TEncoding::ANSI().CodePage(), int(GetACP()));
#else
    EXPECT_EQ(TEncoding::ANSI().CodePage(), 65001);
    EXPECT_EQ(TEncoding::ANSI().GetPreamble(), "\xEF\xBB\xBF");
    // UTF-7, which glibc does not convert.
    EXPECT_THROW(TEncoding::GetEncoding(65000), Exception);
#endif
    EXPECT_TRUE(TEncoding::GetEncoding(TEncoding::CP_LATIN1).GetPreamble().empty());
    // No system has this one.
    EXPECT_THROW(TEncoding::GetEncoding(12345), Exception);
}

} // namespace
