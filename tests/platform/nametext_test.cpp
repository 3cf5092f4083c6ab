/*
 * Tests the mapping between raw file-name bytes and the text the views show and edit, and the
 * uri-list form of raw paths. NameToText and TextToName must invert each other for every byte
 * string: as the cases show, valid UTF-8 decodes normally and each byte that is not part of valid
 * UTF-8 becomes the single code unit 0xDC00 plus that byte. NameToDisplayText and
 * PathToDisplayText instead show a name that is not UTF-8 as Windows-1251, and EditedNameToName
 * turns an edited display name back into bytes.
 */
#include "platform/nametext.h"

#include <gtest/gtest.h>

namespace {

// Builds text from raw UTF-16 code units, so lone surrogates such as 0xDCCE can be written, which
// no string literal of valid text holds.
QString units(std::initializer_list<char16_t> codes) {
    QString text;
    for (const char16_t code : codes)
        text.append(QChar(code));
    return text;
}

TEST(NameText, EveryNameSurvivesTheTripThroughText) {
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text; // what the views show and edit
    };
    // Each case is checked both ways and as a round trip. Invalid input is escaped byte by byte:
    // "a\xd0" keeps the a and escapes only the cut-off lead byte, and the overlong and
    // encoded-surrogate sequences escape every one of their bytes even though they look like
    // well-formed UTF-8 at first.
    const std::vector<Case> cases = {
        {"ASCII", "notes.txt", QStringLiteral("notes.txt")},
        {"UTF-8 Cyrillic", "\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82", QStringLiteral(u"Отчёт")},
        {"UTF-8 outside the BMP", "\xf0\x9f\x93\x81", QString::fromUtf8("\xf0\x9f\x93\x81")},
        {"Windows-1251 bytes", "\xce\xf2\xf7\xb8\xf2",
         units({0xDCCE, 0xDCF2, 0xDCF7, 0xDCB8, 0xDCF2})},
        {"Latin-1 amid ASCII", QByteArray("caf\xe9.txt"),
         QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".txt")},
        {"a cut-off sequence", "a\xd0", QStringLiteral("a") + QChar(0xDCD0)},
        {"an overlong slash", "\xc0\xaf", units({0xDCC0, 0xDCAF})},
        {"an encoded surrogate", "\xed\xa0\x80", units({0xDCED, 0xDCA0, 0xDC80})},
        {"empty", "", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameToText(c.bytes), c.text);
        EXPECT_EQ(TextToName(c.text), c.bytes);
        EXPECT_EQ(TextToName(NameToText(c.bytes)), c.bytes);
    }
}

TEST(NameText, EveryByteValueRoundTrips) {
    QByteArray all;
    // Byte 0 is left out, since a file name cannot hold NUL; one string of all the others mixes
    // ASCII with lone high bytes.
    for (int byte = 1; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    EXPECT_EQ(TextToName(NameToText(all)), all);
}

TEST(NameText, ANameThatIsNotUtf8ShowsAsWindows1251) {
    EXPECT_EQ(NameToDisplayText("\xce\xf2\xf7\xb8\xf2"), QStringLiteral(u"Отчёт"));
    // A valid UTF-8 name stays UTF-8 even though its bytes would also read as Windows-1251.
    EXPECT_EQ(NameToDisplayText("\xd0\x9e.txt"), QStringLiteral(u"О.txt"));
    EXPECT_EQ(NameToDisplayText("plain"), QStringLiteral("plain"));
}

// An edit of a name that is not UTF-8 keeps the bytes of what it left alone.
TEST(NameText, AnEditedNameKeepsTheBytesOfWhatWasNotChanged) {
    struct Case {
        const char *name;
        QByteArray oldName;
        QString edited;
        QByteArray stored;
    };
    const QByteArray report("\xce\xf2\xf7\xb8\xf2.txt"); // "Отчёт.txt" in Windows-1251
    // In these cases Windows-1251 bytes are kept while the edit keeps part of the old name and
    // everything typed exists in Windows-1251; otherwise the whole name is stored as UTF-8, and a
    // name that was UTF-8 stays UTF-8.
    const std::vector<Case> cases = {
        {"extension changed", report, QStringLiteral(u"Отчёт.ini"), "\xce\xf2\xf7\xb8\xf2.ini"},
        {"Cyrillic typed inside", report, QStringLiteral(u"Отчёт-итог.txt"),
         "\xce\xf2\xf7\xb8\xf2-\xe8\xf2\xee\xe3.txt"},
        {"a tail cut off", report, QStringLiteral(u"Отчёт"), "\xce\xf2\xf7\xb8\xf2"},
        {"Latin-1 bytes kept", QByteArray("caf\xe9.txt"), QStringLiteral(u"cafй.conf"),
         "caf\xe9.conf"},
        {"typed what Windows-1251 lacks", report, QStringLiteral(u"Отчёт日.txt"),
         QStringLiteral(u"Отчёт日.txt").toUtf8()},
        {"nothing kept", report, QStringLiteral(u"Итог"), QStringLiteral(u"Итог").toUtf8()},
        {"a UTF-8 name", QStringLiteral(u"Отчёт.txt").toUtf8(), QStringLiteral(u"Отчёт.ini"),
         QStringLiteral(u"Отчёт.ini").toUtf8()},
        {"unchanged", report, QStringLiteral(u"Отчёт.txt"), report},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditedNameToName(c.oldName, c.edited), c.stored);
    }
}

// Each name of a path is read on its own: a Windows-1251 folder below a UTF-8 one shows both.
TEST(NameText, APathShowsEachOfItsNamesAsItsViewsDo) {
    // The UTF-8 and Windows-1251 components are each read on their own and the trailing slash is
    // kept; the empty path gives a null QString, not "/".
    EXPECT_EQ(PathToDisplayText("/home/\xd0\x9e/u8/\xcf\xf0\xe8\xe2\xe5\xf2/"),
              QStringLiteral(u"/home/О/u8/Привет/"));
    EXPECT_EQ(PathToDisplayText("/"), QStringLiteral("/"));
    EXPECT_EQ(PathToDisplayText(""), QString());
}

TEST(UriList, RawPathsGoThroughPercentEncoding) {
    const QList<QByteArray> paths = {"/tmp/plain", "/tmp/a b#c%d", QByteArray("/tmp/caf\xe9", 9),
                                     "/tmp/\xd0\x9e"};
    // Space, "#" and "%" are escaped, raw high bytes become uppercase %XX, and each URI ends with
    // CRLF, whatever the bytes.
    const QByteArray list = UriListOfPaths(paths);
    EXPECT_EQ(list, "file:///tmp/plain\r\nfile:///tmp/a%20b%23c%25d\r\nfile:///tmp/caf%E9\r\n"
                    "file:///tmp/%D0%9E\r\n");
    EXPECT_EQ(PathsOfUriList(list), paths);
}

TEST(UriList, OnlyLocalFilesAreTaken) {
    struct Case {
        const char *name;
        QByteArray list;
        QList<QByteArray> paths;
    };
    const std::vector<Case> cases = {
        {"comments and blank lines", "# a comment\n\nfile:///x\n", {"/x"}},
        {"localhost and the short form", "file://localhost/a\r\nfile:/b\n", {"/a", "/b"}},
        {"other hosts and schemes", "file://server/share\nhttp://x/y\nsmb://s/t\n", {}},
        {"a NUL in a path", "file:///a%00b\n", {}},
        {"no path", "file://\nfile:\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathsOfUriList(c.list), c.paths);
    }
}

} // namespace
