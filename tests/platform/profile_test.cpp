/*
 * Tests Profile, a reader and writer of INI-style profile files, against files in a fresh
 * temporary folder for each test. The fixture's put writes raw bytes, a Profile is built on the
 * path, and contents reads the file back, so each case checks the returned values and the exact
 * bytes left on disk. Table-driven cases fix the parsing rules and where writes land; later tests
 * check that saves keep owner, mode, extended attributes and hard links, and that failures raise
 * ProfileWriteError with the system's reason and leave the file whole, some of them in a child
 * process running as user 65534.
 */
#include "platform/profile.h"

#include "platform/profilewriteerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Reads the text as a plain decimal integer; stands in for the application's integer rule.
int decimalRule(const QString &text, int defaultValue) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : defaultValue;
}

// Each test gets its own QTemporaryDir, removed with the fixture; within a test, put overwrites
// the same file between cases.
class ProfileTest : public ::testing::Test {
protected:
    QString path(const QString &name = "test.ini") const { return m_dir.filePath(name); }

    void put(const QByteArray &bytes, const QString &name = "test.ini") const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray contents(const QString &name = "test.ini") const {
        QFile file(path(name));
        // A missing or unreadable file gives the marker "<missing>", so a comparison with expected
        // bytes fails instead of matching an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QByteArray read(const QByteArray &section, const QByteArray &key) const {
        // A fresh Profile for each read sees the file just as put left it; "<default>" marks that
        // nothing was found.
        return Profile(path()).readString(section, key, "<default>");
    }

    QTemporaryDir m_dir;
};

struct ReadCase {
    const char *name;
    QByteArray file;
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

// Sections: the keys before any header form the leading section, asked for with an empty or
// all-blank name; an empty or blank header ends the section before and starts one that no name
// reaches. A header line without "]" is no header: it changes no section, and with "=" it is read
// as a key. Only the first matching section and the first matching key count, names compared
// case-blind after trimming.
TEST_F(ProfileTest, ReadsValuesByTheProfileRules) {
    // Values: blanks are trimmed, then one matching pair of single or double quotes is removed; a
    // NUL ends the value, bytes come back unconverted, and a UTF-8 byte-order mark before the
    // first line is skipped.
    const std::vector<ReadCase> cases = {
        {"plain", "[S]\nk=v\n", "S", "k", "v"},
        {"names ignore case", "[Sec]\nKey=v\n", "sEC", "kEY", "v"},
        {"blanks around names and value", "  [ S ] \n \t k \t=  a b \t\n", "S", "k", "a b"},
        {"first section wins", "[S]\nk=1\n[s]\nk=2\nj=3\n", "S", "j", "<default>"},
        {"first key wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        {"empty value", "[S]\nk=\n", "S", "k", ""},
        {"missing key", "[S]\nj=1\n", "S", "k", "<default>"},
        {"missing section", "[T]\nk=1\n", "S", "k", "<default>"},
        {"key of another section", "[S]\n[T]\nk=1\n", "S", "k", "<default>"},
        {"double quotes", "[S]\nk= \"a b\" \n", "S", "k", "a b"},
        {"single quotes", "[S]\nk='x'\n", "S", "k", "x"},
        {"one pair only", "[S]\nk=\"\"x\"\"\n", "S", "k", "\"x\""},
        {"mismatched quotes stay", "[S]\nk=\"x'\n", "S", "k", "\"x'"},
        {"comment is no key", "[S]\n;k=1\nk=2\n", "S", "k", "2"},
        {"line without equals", "[S]\nk\nk=2\n", "S", "k", "2"},
        {"equals inside value", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"CRLF", "[S]\r\nk=v\r\nj=w\r\n", "S", "j", "w"},
        {"lone CR", "[S]\rk=v\rj=w", "S", "j", "w"},
        {"no final line end", "[S]\nk=v", "S", "k", "v"},
        {"byte-order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        {"NUL ends the value", QByteArray("[S]\nk=ab\0cd\n", 12), "S", "k", "ab"},
        {"bytes kept", "[S]\nk=\xC0\xFF\n", "S", "k", "\xC0\xFF"},
        {"asked names trimmed", "[S]\nk=v\n", " \tS ", "\tk  ", "v"},
        {"asked and file names trimmed", "[ a b ]\n k k =v\n", " a b ", " k k", "v"},
        {"inner blanks count", "[a b]\nk=v\n", "ab", "k", "<default>"},
        {"keys before the first section", "k=v\n[S]\nk=w\n", "", "k", "v"},
        {"leading section after a byte-order mark", "\xEF\xBB\xBFk=v\n", "", "k", "v"},
        {"leading section ends at the first header", "[S]\nk=w\n", "", "k", "<default>"},
        {"leading section asked with blanks", "k=v\n", "  ", "k", "v"},
        {"unclosed header keeps the section before", "[S]\nj=1\n[abc\nk=v\n", "S", "k", "v"},
        {"unclosed header names no section", "[S]\n[abc\nk=v\n", "abc", "k", "<default>"},
        {"unclosed header with equals is a key", "[S]\n[abc=1\n", "S", "[abc", "1"},
        {"empty header ends the section before", "[S]\n[]\nk=v\n", "S", "k", "<default>"},
        {"empty header is not the leading section", "[]\nk=v\n", "", "k", "<default>"},
        {"blank header is empty", "j=1\n[  ]\nk=v\n", "", "k", "<default>"},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        put(c.file);
        EXPECT_EQ(read(c.section, c.key), c.value);
    }
}

// A missing file is no error for reading: each reader gives its default or nothing.
TEST_F(ProfileTest, MissingFileGivesDefaults) {
    const Profile profile(path());
    EXPECT_EQ(profile.readString("S", "k", "d"), "d");
    EXPECT_EQ(profile.readInteger("S", "k", 7, decimalRule), 7);
    EXPECT_TRUE(profile.readSectionNames().isEmpty());
}

TEST_F(ProfileTest, ReadsIntegersThroughTheGivenRule) {
    // c comes back 12, so the quotes are stripped before the rule sees the text, since toInt
    // refuses a quoted number; b fails the rule and gives the default 7.
    put("[S]\na= 42 \nb=x\nc=\"12\"\n");
    const Profile profile(path());
    EXPECT_EQ(profile.readInteger("S", "a", 7, decimalRule), 42);
    EXPECT_EQ(profile.readInteger("S", "b", 7, decimalRule), 7);
    EXPECT_EQ(profile.readInteger("S", "c", 7, decimalRule), 12);
    EXPECT_EQ(profile.readInteger("S", "missing", 7, decimalRule), 7);
}

TEST_F(ProfileTest, ReadsLongValuesWhole) {
    // 3000 bytes checks that a read is not cut at some fixed length.
    const QByteArray value(3000, 'x');
    put("[S]\nk=" + value + "\n");
    EXPECT_EQ(read("S", "k"), value);
}

TEST_F(ProfileTest, ListsSectionNamesInFileOrder) {
    // k=0 is in the leading section, which is not listed; ";[X]" is a comment; " [ B ] " is
    // trimmed and listed again, so duplicates keep their places; "j=[C]" is a key; "[]", "[ ]" and
    // "[open" are not listed.
    put("k=0\n[B]\n;[X]\n[a]\n [ B ]\nj=[C]\n[]\n[ ]\n[open\n[c]\n");
    EXPECT_EQ(Profile(path()).readSectionNames(), (QList<QByteArray>{"B", "a", "B", "c"}));
}

struct WriteCase {
    const char *name;
    QByteArray before;
    QByteArray section;
    QByteArray key;
    QByteArray value;
    QByteArray after;
};

// With an empty section name the key goes into the leading section, which is started at the very
// top, after any byte-order mark, when the file has none; an empty header "[]" is never taken for
// it.
TEST_F(ProfileTest, WritesInPlaceOrAtTheEndOfTheSection) {
    // A replaced line becomes the asked key, trimmed, "=" and the value as given, so its old
    // spacing and key case go but its line end stays. A new key follows the section's last
    // nonblank line, ahead of blank lines and the next header; a new section goes at the end in
    // the file's own line-end style, CRLF for an empty file, and a missing final line end is added
    // before anything appended.
    const std::vector<WriteCase> cases = {
        {"replaces in place", "; top\r\n[S]\r\n  K = old \r\nj=1\r\n", "s", "k", " new",
         "; top\r\n[S]\r\nk= new\r\nj=1\r\n"},
        {"first matching key", "[S]\nk=1\nk=2\n", "S", "K", "3", "[S]\nK=3\nk=2\n"},
        {"new key before blank lines and the next header", "[S]\na=1\n\n  \n[T]\nb=2\n", "S", "c",
         "3", "[S]\na=1\nc=3\n\n  \n[T]\nb=2\n"},
        {"new key into an empty section", "[S]\n\n[T]\n", "S", "c", "3", "[S]\nc=3\n\n[T]\n"},
        {"new key in the last section without line end", "[S]\na=1", "S", "c", "3",
         "[S]\na=1\nc=3\n"},
        {"new section at the end", "[S]\r\na=1\r\n\r\n", "T", "b", "2",
         "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n"},
        {"new section after an unterminated line", "[S]\na=1", "T", "b", "2",
         "[S]\na=1\n[T]\nb=2\n"},
        {"lone CR file", "[S]\ra=1\r", "T", "b", "2", "[S]\ra=1\r[T]\rb=2\r"},
        {"byte-order mark kept", "\xEF\xBB\xBF[S]\na=1\n", "S", "a", "2", "\xEF\xBB\xBF[S]\na=2\n"},
        {"empty file", "", "S", "a", "1", "[S]\r\na=1\r\n"},
        {"bytes kept", "[S]\n\xC0=\xE0\n", "S", "a", "\xFF", "[S]\n\xC0=\xE0\na=\xFF\n"},
        {"names with blanks find the section and key", "[S]\nk=1\n", " s ", " K\t", "2",
         "[S]\nK=2\n"},
        {"a new section and key are written trimmed", "[S]\nk=1\n", " T ", " b ", " 2",
         "[S]\nk=1\n[T]\nb= 2\n"},
        {"leading section", "; top\nk=1\n\n[S]\n", "", "j", "2", "; top\nk=1\nj=2\n\n[S]\n"},
        {"empty leading section", "[S]\nk=1\n", "", "j", "2", "j=2\n[S]\nk=1\n"},
        {"empty leading section after a byte-order mark", "\xEF\xBB\xBF[S]\n", "", "j", "2",
         "\xEF\xBB\xBFj=2\n[S]\n"},
        {"unclosed header stays in its section", "[S]\n[abc\n", "S", "k", "1", "[S]\n[abc\nk=1\n"},
        {"an empty header is no match", "[]\nk=1\n", "", "k", "2", "k=2\n[]\nk=1\n"},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        put(c.before);
        Profile(path()).writeString(c.section, c.key, c.value);
        EXPECT_EQ(contents(), c.after);
    }
}

TEST_F(ProfileTest, CreatesAMissingFileWithCrlf) {
    Profile profile(path("new.ini"));
    profile.writeString("S", "a", "1");
    profile.writeString("T", "b", "2");
    profile.writeString("S", "c", "3");
    // The third write finds [S] again and puts c after a, ahead of [T], which the second write
    // appended.
    EXPECT_EQ(contents("new.ini"), "[S]\r\na=1\r\nc=3\r\n[T]\r\nb=2\r\n");
    EXPECT_EQ(profile.readString("S", "c", ""), "3");
    // The folder holds only new.ini, hidden files included, so no temporary file outlives the
    // save.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.ini"});
}

TEST_F(ProfileTest, WritesThroughASymbolicLink) {
    put("[S]\nk=1\n", "target.ini");
    ASSERT_TRUE(QFile::link(path("target.ini"), path("link.ini")));
    Profile(path("link.ini")).writeString("S", "k", "2");
    // The link stays a link and the target takes the new contents, so the save does not put a
    // regular file in place of the link.
    EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());
    EXPECT_EQ(contents("target.ini"), "[S]\nk=2\n");
}

TEST_F(ProfileTest, WritesSeveralEntriesAsOneWriteOrNone) {
    put("[S]\nk=1\n");
    Profile profile(path());
    // Entries apply in order: [T] is made with a, k is replaced, b follows a, and t/A matches T
    // and a case-blind, so a=1 becomes A=3.
    profile.writeStrings({{"T", "a", "1"}, {"S", "k", "2"}, {"T", "b", "2"}, {"t", "A", "3"}});
    EXPECT_EQ(contents(), "[S]\nk=2\n[T]\nA=3\nb=2\n");

    // The second entry holds a line break, so the whole call throws and not even the valid first
    // entry is written.
    EXPECT_THROW(profile.writeStrings({{"S", "k", "3"}, {"S", "j", "x\r\ny"}}), ProfileWriteError);
    EXPECT_EQ(contents(), "[S]\nk=2\n[T]\nA=3\nb=2\n");
}

TEST_F(ProfileTest, ErasesTheFirstMatchingSection) {
    // eraseSection takes the header, its keys and the comments and blank lines up to the next
    // header, and only the first case-blind match; the second [A] goes on the next call.
    put("; head\n[A]\na=1\n; note\n\n[b]\nb=2\n[A]\na=3\n");
    Profile profile(path());
    profile.eraseSection("a");
    EXPECT_EQ(contents(), "; head\n[b]\nb=2\n[A]\na=3\n");
    profile.eraseSection("A");
    EXPECT_EQ(contents(), "; head\n[b]\nb=2\n");
    profile.eraseSection("missing");
    EXPECT_EQ(contents(), "; head\n[b]\nb=2\n");
    profile.eraseSection("B");
    EXPECT_EQ(contents(), "; head\n");
}

TEST_F(ProfileTest, ErasesSectionsByTrimmedNameAndTheLeadingSection) {
    // " a " finds [A] once trimmed; the empty name erases the leading section, the comment above
    // it included, while [] stays since no name reaches it.
    put("; head\nk=0\n[A]\na=1\n[]\nb=2\n");
    Profile profile(path());
    profile.eraseSection(" a ");
    EXPECT_EQ(contents(), "; head\nk=0\n[]\nb=2\n");
    profile.eraseSection("");
    EXPECT_EQ(contents(), "[]\nb=2\n");
}

TEST_F(ProfileTest, AValueWrittenWithBlankNamesReadsBack) {
    Profile profile(path());
    // The names are trimmed before writing, so all three writes reach one [s] and one k.
    profile.writeString(" s ", " k ", "1");
    profile.writeString("s", "k", "2");
    profile.writeString(" s ", "j", "3");
    EXPECT_EQ(contents(), "[s]\r\nk=2\r\nj=3\r\n");
    EXPECT_EQ(profile.readString(" s ", " k ", ""), "2");
    EXPECT_EQ(profile.readSectionNames(), QList<QByteArray>{"s"});
}

// Erasing the picked sections at once leaves what erasing them one by one leaves: duplicates,
// names in other letter case or with blanks, the leading section and "[]" kept, a byte-order mark.
TEST_F(ProfileTest, ErasingSectionsAtOnceEqualsErasingThemOneByOne) {
    // The file mixes LF, CRLF and a lone CR, has a leading section and "[]", and ends without a
    // line end.
    const QByteArray file = "\xEF\xBB\xBF; head\nk=0\n[ x ]\na=1\n[keep]\nb=2\r\n[]\nc=3\n"
                            "[X]\r\nd=4\n\n[y]\r[Keep]\ne=5\n[z]\n[x]";
    const std::vector<std::pair<const char *, std::function<bool(const QByteArray &)>>> cases = {
        {"all but keep", [](const QByteArray &name) { return name.toLower() != "keep"; }},
        {"x only", [](const QByteArray &name) { return name.toLower() == "x"; }},
        {"everything", [](const QByteArray &) { return true; }},
    };
    for (const auto &[name, picked] : cases) {
        SCOPED_TRACE(name);
        put(file);
        Profile profile(path());
        // readSectionNames lists each header in file order with duplicates and eraseSection
        // removes the first match, so erasing in list order removes each picked header once.
        for (const QByteArray &section : profile.readSectionNames()) {
            if (picked(section))
                profile.eraseSection(section);
        }
        const QByteArray oneByOne = contents();
        put(file);
        profile.eraseSections(picked);
        EXPECT_EQ(contents(), oneByOne);
    }
    put(file);
    // A predicate that picks nothing leaves every byte, the byte-order mark included.
    Profile(path()).eraseSections([](const QByteArray &) { return false; });
    EXPECT_EQ(contents(), file);
}

TEST_F(ProfileTest, ErasingInAMissingFileCreatesNothing) {
    // Neither erase creates the file when it is missing.
    Profile(path("none.ini")).eraseSection("S");
    Profile(path("none.ini")).eraseSections([](const QByteArray &) { return true; });
    EXPECT_FALSE(QFile::exists(path("none.ini")));
}

TEST_F(ProfileTest, FailedWriteRaisesAndWritesNothing) {
    const QString missing = m_dir.filePath("gone/test.ini");
    Profile profile(missing);
    try {
        profile.writeString("S", "k", "v");
        FAIL() << "no error raised";
    } catch (const ProfileWriteError &error) {
        // The message is "Unable to write to", the path, and the system's reason, here for a
        // folder that does not exist.
        const QString message = "Unable to write to " + missing + ": No such file or directory";
        EXPECT_EQ(error.message(), message);
        EXPECT_EQ(QString::fromStdString(error.what()), message);
        EXPECT_EQ(error.path(), missing);
        EXPECT_EQ(error.reason(), "No such file or directory");
    }
    // The save creates no folders on the way.
    EXPECT_FALSE(QDir(m_dir.filePath("gone")).exists());
}

TEST_F(ProfileTest, ReadOnlyFileIsLeftWhole) {
    put("[S]\nk=1\n");
    // The test runs as whatever user runs it, root included, and still expects a refusal and
    // nothing else left in the folder.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_THROW(Profile(path()).writeString("S", "k", "2"), ProfileWriteError);
    EXPECT_EQ(contents(), "[S]\nk=1\n");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
}

TEST_F(ProfileTest, LineBreaksAreRefused) {
    put("[S]\nk=1\n");
    Profile profile(path());
    // A CR or LF in a value, key or section name would split the line, so each is refused and the
    // file keeps its bytes.
    EXPECT_THROW(profile.writeString("S", "k", "a\nb"), ProfileWriteError);
    EXPECT_THROW(profile.writeString("S", "k", "a\rb"), ProfileWriteError);
    EXPECT_THROW(profile.writeString("S", "k\n", "1"), ProfileWriteError);
    EXPECT_THROW(profile.writeString("S]\r\n[T", "k", "1"), ProfileWriteError);
    EXPECT_EQ(contents(), "[S]\nk=1\n");
}

TEST_F(ProfileTest, KeepsTheFilePermissions) {
    put("[S]\nk=1\n");
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path(), mode));
    // The save keeps ReadOther and adds none of the group bits the mode lacked.
    Profile(path()).writeString("S", "k", "2");
    constexpr int kNotUserBits = 0xF0FF; // the "User" bits depend on who runs the test
    EXPECT_EQ(QFile::permissions(path()) & kNotUserBits, mode);
}

// User and group 65534 and group 50, as the ownership tests set them.
constexpr uid_t kNobody = 65534;
constexpr gid_t kStaff = 50;

struct stat statOf(const QString &path) {
    struct stat status {};
    // EXPECT, not ASSERT, since ASSERT cannot be used in a function that returns a value; a failed
    // stat gives the zeroed struct.
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status;
}

std::optional<QByteArray> attribute(const QString &path, const char *name) {
    char value[256];
    // Values over 256 bytes fail with ERANGE and, like a missing attribute, give nullopt.
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? std::nullopt : std::make_optional(QByteArray(value, size));
}

bool setAttribute(const QString &path, const char *name, const QByteArray &value) {
    // Flags 0 creates the attribute or replaces it.
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(),
                      size_t(value.size()), 0) == 0;
}

// A POSIX access ACL as the kernel stores it: the owner rw, user 65534 r, the group r, mask r,
// others nothing.
QByteArray accessAcl() {
    struct AclEntry {
        quint16 tag;
        quint16 perm;
        quint32 id;
    };
    const quint32 version = 2;
    const AclEntry entries[] = {
        {0x01, 6, 0xFFFFFFFF}, {0x02, 4, kNobody},    {0x04, 4, 0xFFFFFFFF},
        {0x10, 4, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF},
    };
    // A version word followed by the packed entries in host byte order, the layout setxattr takes
    // for system.posix_acl_access.
    return QByteArray(reinterpret_cast<const char *>(&version), sizeof version) +
           QByteArray(reinterpret_cast<const char *>(entries), sizeof entries);
}

// Runs the step in a child process as user 65534 (in group 50 besides its own) and gives what
// the step returned; without root the step runs here as the user running the tests.
QByteArray asNobody(const std::function<QByteArray()> &step) {
    if (::geteuid() != 0)
        return step();
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t groups[] = {kStaff};
        // If the ids cannot be changed the child reports this marker, which no expected report
        // equals.
        QByteArray result = "<could not become nobody>";
        if (::setgroups(1, groups) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
            ::setresuid(kNobody, kNobody, kNobody) == 0)
            result = step();
        const bool written = ::write(pipe[1], result.constData(), result.size()) == result.size();
        // _Exit leaves the atexit handlers and buffered output inherited from the test process
        // alone.
        std::_Exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    // The parent closed its write end first, so read reaches end of file once the child exits, and
    // the loop gathers a result written in several pieces.
    QByteArray result;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, n);
    ::close(pipe[0]);
    // The status is only collected to reap the child; what it wrote is the result.
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

// What a write of S/k = v reports: "written" or the error's message.
QByteArray writeReport(const QString &path) {
    try {
        // A fresh Profile for each report; only ProfileWriteError is caught, so any other
        // exception fails the test.
        Profile(path).writeString("S", "k", "v");
        return "written";
    } catch (const ProfileWriteError &error) {
        return error.message().toUtf8();
    }
}

TEST_F(ProfileTest, ASaveKeepsTheOwnerGroupAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to another user takes root";
    const struct {
        const char *name;
        uid_t owner;
        gid_t group;
        mode_t mode;
    } cases[] = {
        {"service account, 0640", kNobody, kNobody, 0640},
        {"root's group, 0604", kNobody, 0, 0604},
        {"setgid, 02660", 0, kStaff, 02660},
        {"owner only, 0600", kNobody, kStaff, 0600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        put("[S]\nk=1\n");
        const QByteArray name = QFile::encodeName(path());
        ASSERT_EQ(::chown(name.constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        // The save runs as root, so these checks show the file keeps its owner, group and mode
        // bits, setgid included, rather than taking those of the process; the listing shows no
        // leftover file.
        Profile(path()).writeString("S", "k", "2");
        EXPECT_EQ(contents(), "[S]\nk=2\n");
        const struct stat after = statOf(path());
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"test.ini"});
    }
}

TEST_F(ProfileTest, ASaveKeepsTheExtendedAttributesAndTheAcl) {
    put("[S]\nk=1\n");
    // user.origin is set first to learn whether this file system keeps user attributes at all.
    if (!setAttribute(path(), "user.origin", "core team"))
        GTEST_SKIP() << "this file system keeps no user extended attributes: " << errno;
    // The ACL is tried on its own, and only its check is skipped when this file system refuses it.
    const bool withAcl = setAttribute(path(), "system.posix_acl_access", accessAcl());
    const std::optional<QByteArray> acl = attribute(path(), "system.posix_acl_access");
    // The mode is read after the ACL is set, since setting an access ACL rewrites the group bits
    // to its mask.
    const mode_t mode = statOf(path()).st_mode & 07777;

    Profile(path()).writeString("S", "k", "2");
    EXPECT_EQ(contents(), "[S]\nk=2\n");
    EXPECT_EQ(attribute(path(), "user.origin"), QByteArray("core team"));
    EXPECT_EQ(statOf(path()).st_mode & 07777, mode);
    if (!withAcl)
        GTEST_SKIP() << "this file system keeps no ACL; the extended attribute was kept";
    EXPECT_EQ(attribute(path(), "system.posix_acl_access"), acl);
}

TEST_F(ProfileTest, AFileWithOtherHardLinksIsRewrittenInPlace) {
    put("[S]\nk=1\n");
    ASSERT_EQ(::link(QFile::encodeName(path()).constData(),
                     QFile::encodeName(path("other.ini")).constData()),
              0);
    const ino_t inode = statOf(path()).st_ino;
    Profile(path()).writeString("S", "k", "22");
    EXPECT_EQ(contents(), "[S]\nk=22\n");
    EXPECT_EQ(contents("other.ini"), "[S]\nk=22\n");
    EXPECT_EQ(statOf(path()).st_ino, inode);
    // A second save checks that the file keeps its inode and its other name after the first.
    Profile(path()).writeString("S", "k", "3");
    EXPECT_EQ(contents("other.ini"), "[S]\nk=3\n");
}

// Tests as a user who is not root: one who may write a file but not give a new one its owner
// gets the file rewritten in place; one who may not write it gets the system's reason, and the
// file stays whole and its owner's.
TEST_F(ProfileTest, AUserWhoMayNotReplaceTheFileWritesInPlaceOrIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "other owners take root";
    const QByteArray folder = QFile::encodeName(m_dir.path());
    // The folder is writable by all, so a refusal in the second case comes from the file's own
    // mode, not the folder's.
    ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
    const struct {
        const char *name;
        gid_t group;
        mode_t mode;
        const char *attribute;
        QByteArray report;
        QByteArray after;
    } cases[] = {
        {"group may write", kStaff, 0664, "user.origin", "written", "[S]\nk=v\n"},
        {"others may not write", 0, 0644, nullptr,
         "Unable to write to " + QFile::encodeName(path()) + ": Permission denied", "[S]\nk=1\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        put("[S]\nk=1\n");
        const QByteArray name = QFile::encodeName(path());
        ASSERT_EQ(::chown(name.constData(), 0, c.group), 0);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        // Only the first case sets an attribute, checked after the save to show the rewrite in
        // place keeps it.
        const bool withAttribute = c.attribute && setAttribute(path(), c.attribute, "kept");
        // User 65534 has group 50 besides its own, so it may write the first case's 0664 file but
        // not the second's file, which only root may write.
        EXPECT_EQ(asNobody([&] { return writeReport(path()); }), c.report);
        EXPECT_EQ(contents(), c.after);
        const struct stat after = statOf(path());
        // The owner stays root in both cases, which a new file made by user 65534 would not have.
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        if (withAttribute) {
            EXPECT_EQ(attribute(path(), c.attribute), QByteArray("kept"));
        }
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"test.ini"});
    }
}

TEST_F(ProfileTest, AFailedWriteSaysWhy) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder closed to the test's user takes root to make";
    // closed is made by root with mode 0755, so user 65534 cannot create new.ini in it.
    const QByteArray closed = QFile::encodeName(path("closed"));
    ASSERT_EQ(::mkdir(closed.constData(), 0755), 0);
    EXPECT_EQ(asNobody([&] { return writeReport(path("closed/new.ini")); }),
              "Unable to write to " + closed + "/new.ini: Permission denied");
    EXPECT_FALSE(QFile::exists(path("closed/new.ini")));

    // A folder at the profile's path gives the system's "Is a directory"; this runs as the test's
    // user, no child needed.
    ASSERT_EQ(::mkdir(QFile::encodeName(path("folder.ini")).constData(), 0755), 0);
    EXPECT_EQ(writeReport(path("folder.ini")),
              "Unable to write to " + QFile::encodeName(path("folder.ini")) + ": Is a directory");

    put("[S]\nk=1\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner));
    // Here the reason is the fixed text "the file is read-only" and not a system message,
    // whichever user runs the test.
    EXPECT_EQ(writeReport(path()),
              "Unable to write to " + QFile::encodeName(path()) + ": the file is read-only");
}

// On a full file system of its own (a small tmpfs in a mount namespace of a child process), a
// save fails with the system's reason and leaves the file whole, also when it is rewritten in
// place. The child's exit status counts the checks that failed; 77: no mount is allowed here.
TEST_F(ProfileTest, AFullDiskStopsTheSaveAndSaysWhy) {
    const QByteArray base = QFile::encodeName(m_dir.path());
    const pid_t child = ::fork();
    if (child == 0) {
        // The child gets its own mount namespace and makes every mount private, so the tmpfs over
        // the temporary folder is seen only by it and goes when it exits.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", base.constData(), "tmpfs", 0, "size=64k") != 0)
            std::_Exit(77);
        int failed = 0;
        const QString file = QFile::decodeName(base + "/test.ini");
        const QString linked = QFile::decodeName(base + "/linked.ini");
        // Both files hold the old contents; linked then gets a second name, other, so its save is
        // the in-place kind shown by the hard-link test.
        for (const QString &path : {file, linked}) {
            const QByteArray old = "[S]\nk=1\n";
            QFile out(path);
            failed += !out.open(QIODevice::WriteOnly) || out.write(old) != old.size();
            out.close();
        }
        failed += ::link(QFile::encodeName(linked).constData(), (base + "/other").constData());
        QFile filler(QFile::decodeName(base + "/filler"));
        failed += !filler.open(QIODevice::WriteOnly);
        const QByteArray block(4096, 'x');
        // Writes 4096-byte blocks until a write or flush falls short, which fills the 64k tmpfs.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        for (const QString &path : {file, linked}) {
            try {
                // A 20000-byte value cannot fit in what is left, so each save must throw with
                // ENOSPC's text and leave the old contents; a save that returns counts as one
                // failure.
                Profile(path).writeString("S", "k", QByteArray(20000, 'v'));
                ++failed;
            } catch (const ProfileWriteError &error) {
                failed += error.reason() != "No space left on device";
            }
            QFile in(path);
            failed += !in.open(QIODevice::ReadOnly) || in.readAll() != "[S]\nk=1\n";
        }
        std::_Exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

struct ContentsCase {
    const char *name;
    bool exists;
    QByteArray bytes;
    QString error;
};

TEST_F(ProfileTest, ReadsTheWholeFileOrSaysWhyNot) {
    put("[S]\nk=1\n", "plain.ini");
    ASSERT_EQ(::mkdir(QFile::encodeName(path("folder.ini")).constData(), 0755), 0);
    const ContentsCase cases[] = {
        {"plain.ini", true, "[S]\nk=1\n", ""},
        {"missing.ini", false, "", ""},
        {"folder.ini", true, "", "Is a directory"},
    };
    for (const ContentsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder exists but gives empty bytes and the system's reason; a missing file is no
        // error.
        const Profile::Contents contents = Profile(path(c.name)).readContents();
        EXPECT_EQ(contents.exists, c.exists);
        EXPECT_EQ(contents.bytes, c.bytes);
        EXPECT_EQ(contents.error, c.error);
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file closed to the test's user takes root to make";
    put("[S]\nk=2\n", "closed.ini");
    ASSERT_EQ(::chmod(QFile::encodeName(path("closed.ini")).constData(), 0600), 0);
    // A root file of mode 0600 exists for user 65534 but cannot be read: exists prints as 1 and
    // the bytes are empty, hence the two spaces.
    EXPECT_EQ(asNobody([&] {
                  const Profile::Contents contents = Profile(path("closed.ini")).readContents();
                  return QByteArray::number(contents.exists) + ' ' + contents.bytes + ' ' +
                         contents.error.toUtf8();
              }),
              "1  Permission denied");
}

TEST_F(ProfileTest, ReadsFromTheContentsItWasGiven) {
    put("[S]\nk=on disk\n");
    // Contents given at construction are read in place of those on disk.
    const Profile profile(path(), "[S]\nk=given\n[T]\n");
    EXPECT_EQ(profile.readString("S", "k", ""), "given");
    EXPECT_EQ(profile.readSectionNames(), (QList<QByteArray>{"S", "T"}));
}

TEST_F(ProfileTest, ReplacingWritesOnlyTheEntriesWhateverTheFileHeld) {
    // A UTF-16 file with a byte-order mark: replaceStrings keeps none of it and writes only the
    // entries, in CRLF lines, values with their leading blank.
    const QByteArray utf16("\xFF\xFE[\0S\0]\0\r\0\n\0", 12);
    put(utf16);
    Profile(path()).replaceStrings({{"S", "k", " 1"}, {"T", "j", " 2"}});
    EXPECT_EQ(contents(), "[S]\r\nk= 1\r\n[T]\r\nj= 2\r\n");
}

} // namespace
