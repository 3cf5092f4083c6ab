/*
 * These tests cover the shell namespace layer. They check the binary id-list format, the parsing
 * and filtering of the mount table into drives, and the mount watcher's add and remove reports.
 * They also check the desktop, home and computer folders built over a temporary tree, and the wake
 * event and folder change notifications. Id lists are assembled with element and listOf, then
 * bound one element at a time from the desktop by the ShellNamespaceTest fixture. The notification
 * tests wait on a descriptor with a bounded timeout before reading, so an event that never arrives
 * ends the wait instead of blocking the run.
 */
#include "platform/changenotification.h"
#include "platform/fdwait.h"
#include "platform/mountinfo.h"
#include "platform/mountwatcher.h"
#include "platform/shellcomputerfolder.h"
#include "platform/shelldesktopfolder.h"
#include "platform/shellidlist.h"
#include "platform/wakeevent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Waits that expect an event use this bound, and waits that expect nothing use 0, so a missing
// event costs at most five seconds and a passing test rarely sleeps.
constexpr int kBoundedWaitMs = 5000;

// MakeEntryItem yields a whole one-element list, terminator included: "ab" becomes 05 00 03 'a'
// 'b' 00 00, seven bytes. The malformed-input test relies on this when it cuts the last two bytes
// off to drop the terminator.
QByteArray element(const char *payload) {
    return MakeEntryItem(QByteArray(payload));
}

QByteArray listOf(std::initializer_list<QByteArray> elements) {
    // CopyIdList of a null array gives the empty list, which is only the two-byte zero terminator.
    // Each concatenation keeps a single terminator at the end, as the eleven expected bytes below
    // show.
    QByteArray list = CopyIdList(QByteArray());
    for (const QByteArray &one : elements)
        list = ConcatIdLists(list, one);
    return list;
}

TEST(IdListFormat, ElementsCarryTheirSizeAndTheListEndsWithAZeroSize) {
    // Sizes add up as 5 for the entry, plus 4 for the computer item, plus 2 for the terminator,
    // which makes 11. The size field of each element counts its own two size bytes.
    const QByteArray list = listOf({element("ab"), MakeVirtualItem(VirtualFolder::Computer)});
    // 2-byte size + kind + "ab", then 2-byte size + kind + folder id, then the terminator.
    const QByteArray expected("\x05\x00\x03"
                              "ab"
                              "\x04\x00\x01\x02"
                              "\x00\x00",
                              11);
    EXPECT_EQ(list, expected);
    // IdListSize includes the terminator, so a null array measures 0 but the empty list measures
    // 2.
    EXPECT_EQ(IdListSize(list), 11);
    EXPECT_EQ(IdListSize(QByteArray()), 0);
    EXPECT_EQ(IdListSize(CopyIdList(QByteArray())), 2);
}

TEST(IdListFormat, SplitLastElementAndWithoutLastRoundTrip) {
    // IdListElementAt returns each element as its own terminated list, which is why it compares
    // equal to what element() built.
    const QByteArray a = element("home"), b = element("x"), c = element("file.txt");
    const QByteArray list = listOf({a, b, c});
    ASSERT_EQ(IdListElementCount(list), 3);
    EXPECT_EQ(IdListElementAt(list, 0), a);
    EXPECT_EQ(IdListElementAt(list, 1), b);
    EXPECT_EQ(IdListElementAt(list, 2), c);
    // An index at or past the count, or below zero, gives a null array rather than the empty list.
    EXPECT_TRUE(IdListElementAt(list, 3).isNull());
    EXPECT_TRUE(IdListElementAt(list, -1).isNull());
    EXPECT_EQ(LastIdListElement(list), c);
    EXPECT_EQ(IdListWithoutLast(list, 1), listOf({a, b}));
    // Dropping as many elements as the list holds leaves the empty list, not a null one.
    EXPECT_EQ(IdListWithoutLast(list, 3), CopyIdList(QByteArray()));
    // Splitting off the last element and appending it again restores the original bytes exactly.
    EXPECT_EQ(ConcatIdLists(IdListWithoutLast(list, 1), LastIdListElement(list)), list);
    EXPECT_EQ(CopyIdList(list), list);
}

// A null array is no list at all, while the empty list is a real list of zero elements. Callers
// must keep the two apart.
TEST(IdListFormat, EmptyAndMissingListsDiffer) {
    const QByteArray empty = CopyIdList(QByteArray());
    EXPECT_TRUE(IsEmptyIdList(empty));
    EXPECT_FALSE(IsEmptyIdList(QByteArray()));
    // Element 0 of the empty list is the empty list itself, the terminator alone.
    EXPECT_EQ(IdListElementAt(empty, 0), empty);
    EXPECT_TRUE(IdListElementAt(QByteArray(), 0).isNull());
    EXPECT_EQ(LastIdListElement(empty), empty);
    // A null left side adds nothing, so concatenation with it yields the right side unchanged.
    EXPECT_EQ(ConcatIdLists(QByteArray(), empty), empty);
}

TEST(IdListFormat, MalformedElementsEndTheListWithoutReadingPastIt) {
    // element("abc") is 8 bytes: a size of 6, the kind, "abc" and two terminator bytes. Each case
    // below cuts or corrupts it.
    const QByteArray whole = element("abc");
    struct Case {
        const char *name;
        QByteArray bytes;
        int count;
    };
    const std::vector<Case> cases = {
        {"size past the end", whole.left(4), 0},
        {"size below the header", QByteArray("\x01\x00", 2), 0},
        {"whole element then a cut one", whole.left(whole.size() - 2) + QByteArray("\x09\x00", 2),
         1},
        {"no terminator", whole.left(whole.size() - 2), 1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(IdListElementCount(test.bytes), test.count);
        // Copying a malformed list stops where counting stops, so the copy holds the same number
        // of elements and invents none.
        EXPECT_EQ(IdListElementCount(CopyIdList(test.bytes)), test.count);
    }
}

TEST(IdListFormat, ItemsDecodeToWhatEncodedThem) {
    // Each Make function must decode back to its own kind and payload. A mount keeps its raw path,
    // blank included.
    const auto home = DecodeShellItem(MakeVirtualItem(VirtualFolder::Home));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->kind, ShellItemKind::Virtual);
    EXPECT_EQ(home->folder, VirtualFolder::Home);
    const auto mount = DecodeShellItem(MakeMountItem("/mnt/my disk"));
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->kind, ShellItemKind::Mount);
    EXPECT_EQ(mount->bytes, QByteArray("/mnt/my disk"));
    const QByteArray raw("caf\xe9", 4); // not UTF-8: the raw name survives
    const auto entry = DecodeShellItem(MakeEntryItem(raw));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->bytes, raw);
    // The empty list holds no item, so decoding it fails.
    EXPECT_FALSE(DecodeShellItem(CopyIdList(QByteArray())));
    // These two inputs are well-formed four-byte items differing from valid ones in a single byte,
    // the kind at first and then the folder byte. Decoding rejects both.
    EXPECT_FALSE(DecodeShellItem(QByteArray("\x04\x00\x09x\x00\x00", 6)));
    EXPECT_FALSE(DecodeShellItem(QByteArray("\x04\x00\x01\x07\x00\x00", 6)));
}

// The fixture uses the kernel mountinfo layout: ids, device, root, mount point and options, then
// optional fields, a lone "-", file system type, source and super options. Blanks are escaped as
// \040. One line has no separator, and /mnt/share is mounted twice.
const char kMountInfoFixture[] =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:5 / /proc rw,nosuid shared:2 - proc proc rw\n"
    "24 22 0:21 / /sys rw - sysfs sysfs rw\n"
    "30 22 8:17 / /media/usb\\040stick rw,relatime shared:7 master:3 - vfat /dev/sdb1 rw\n"
    "31 22 0:40 / /mnt/share rw - cifs //server/share\\040x rw\n"
    "32 22 0:41 / /mnt/nfs rw - nfs4 server:/export rw\n"
    "33 22 0:42 / /home/u/remote rw - fuse.sshfs u@host: rw\n"
    "garbage line without separator\n"
    "34 22 0:43 / /run/user/0 rw - tmpfs tmpfs rw\n"
    "35 22 0:44 / /mnt/share rw - ext4 /dev/sdc1 rw\n"
    "36 22 0:45 / /dev/pts rw - devpts devpts rw\n";

TEST(MountInfo, ParsesFieldsAndDecodesEscapedBlanks) {
    const QList<MountPoint> mounts = ParseMountInfo(kMountInfoFixture);
    // The fixture has eleven lines. The garbage line is skipped, which leaves 10 mounts in table
    // order.
    ASSERT_EQ(mounts.size(), 10);
    EXPECT_EQ(mounts[0].mountPath, QByteArray("/"));
    EXPECT_EQ(mounts[0].fsType, "ext4");
    EXPECT_EQ(mounts[0].source, "/dev/sda1");
    EXPECT_EQ(mounts[3].mountPath, QByteArray("/media/usb stick"));
    EXPECT_EQ(mounts[3].fsType, "vfat"); // after two optional fields
    // Escapes are decoded in the source field as well, not only in the mount point.
    EXPECT_EQ(mounts[4].source, "//server/share x");
}

// Reduces mounts to their paths so that lists compare in a single expectation.
QList<QByteArray> pathsOf(const QList<MountPoint> &mounts) {
    QList<QByteArray> paths;
    for (const MountPoint &mount : mounts)
        paths.append(mount.mountPath);
    return paths;
}

TEST(MountInfo, BrowsableMountsAreTheDrivesSortedByPath) {
    // proc, sysfs, tmpfs and devpts entries are dropped. ext4, fuse.sshfs, vfat and nfs4 mounts
    // stay, and the results come back ordered by path.
    const QList<MountPoint> mounts = BrowsableMounts(ParseMountInfo(kMountInfoFixture));
    EXPECT_EQ(pathsOf(mounts), (QList<QByteArray>{"/", "/home/u/remote", "/media/usb stick",
                                                  "/mnt/nfs", "/mnt/share"}));
    // The later mount on /mnt/share hides the cifs one.
    EXPECT_EQ(mounts[4].fsType, "ext4");
}

TEST(MountInfo, WhatAPersonCallsADrive) {
    struct Case {
        const char *name;
        QByteArray text;
        QList<QByteArray> paths;
    };
    // Each case is a whole table, and the expected paths are in the order BrowsableMounts returns.
    // The root is listed even when the table has no entry for it, or no entries at all.
    const std::vector<Case> cases = {
        {"a chroot's table holds no entry for its root",
         "40 30 0:20 / /proc rw - proc proc rw\n"
         "41 30 8:2 / /data rw - ext4 /dev/sda2 rw\n",
         {"/", "/data"}},
        {"an empty or unreadable table", "", {"/"}},
        {"a container's root is an overlay and still listed",
         "50 40 0:50 / / rw - overlay overlay rw,lowerdir=/l\n"
         "51 50 0:51 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n",
         {"/"}},
        {"memory, image and snap mounts are no drives",
         "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "23 22 0:30 / /run rw - tmpfs tmpfs rw\n"
         "24 22 0:31 / /tmp rw - tmpfs tmpfs rw\n"
         "25 22 7:3 / /snap/core/123 ro - squashfs /dev/loop3 ro\n"
         "26 22 0:32 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
         "27 22 0:33 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
         "28 22 0:34 / /mnt/ram rw - ramfs none rw\n",
         {"/"}},
        {"block devices, removable media and network shares sort by path",
         "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "23 22 8:2 / /boot/efi rw - vfat /dev/sda2 rw\n"
         "24 22 8:3 / /home rw - ext4 /dev/sda3 rw\n"
         "25 22 0:40 / /mnt/nas rw - nfs4 nas:/export rw\n"
         "26 22 0:41 / /run/media/u/CARD rw - exfat /dev/mmcblk0p1 rw\n"
         "27 22 0:42 / /a\\040b rw - ext4 /dev/sdb1 rw\n"
         "28 22 0:43 / /a/b rw - ext4 /dev/sdb2 rw\n",
         {"/", "/a/b", "/a b", "/boot/efi", "/home", "/mnt/nas", "/run/media/u/CARD"}},
        {"ip netns binds /run/netns onto itself and each namespace into it",
         "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "23 22 8:1 /run/netns /run/netns rw shared:5 - ext4 /dev/sda1 rw\n"
         "24 23 0:4 net:[4026532281] /run/netns/blue rw - nsfs nsfs rw\n"
         "25 22 8:1 /srv/data /home/u/data rw - ext4 /dev/sda1 rw\n",
         {"/", "/home/u/data"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pathsOf(BrowsableMounts(ParseMountInfo(c.text))), c.paths);
    }
}

// BrowsableMountsOfText keeps a mount only if its path is a folder on disk: the directory stays
// and the regular file is dropped. The plain BrowsableMounts cases above name paths that need not
// exist.
TEST(MountInfo, AMountThatIsNoFolderIsNoDrive) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.filePath("disk"));
    const QByteArray file = QFile::encodeName(dir.filePath("hosts"));
    ASSERT_TRUE(QDir().mkdir(dir.filePath("disk")));
    QFile(dir.filePath("hosts")).open(QIODevice::WriteOnly);
    const QByteArray text = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n23 22 8:1 /x " + folder +
                            " rw - ext4 /dev/sda1 rw\n24 22 8:1 /y " + file +
                            " rw - ext4 /dev/sda1 rw\n";
    EXPECT_EQ(pathsOf(BrowsableMountsOfText(text)), (QList<QByteArray>{"/", folder}));
    // A table file that cannot be read still yields the root.
    EXPECT_EQ(pathsOf(ReadMountPoints(dir.filePath("no such table"))), QList<QByteArray>{"/"});
}

TEST(MountInfo, NetworkFileSystems) {
    // Bare "fuse" is not treated as network; the sshfs flavour of fuse is. The empty type is also
    // not network.
    const std::vector<std::pair<const char *, bool>> cases = {
        {"nfs", true},   {"nfs4", true},       {"cifs", true},  {"smb3", true},
        {"sshfs", true}, {"fuse.sshfs", true}, {"ext4", false}, {"tmpfs", false},
        {"vfat", false}, {"fuse", false},      {"", false}};
    for (const auto &[type, network] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(IsNetworkFileSystem(QString::fromLatin1(type)), network);
    }
}

TEST(MountWatcher, ReportsAddedAndRemovedMounts) {
    QTemporaryDir dir;
    const QString path = dir.filePath("mountinfo");
    const QByteArray a = QFile::encodeName(dir.filePath("a"));
    const QByteArray b = QFile::encodeName(dir.filePath("b"));
    // The watcher drops mount points that are not folders, so both targets must exist before the
    // table names them.
    ASSERT_TRUE(QDir().mkdir(dir.filePath("a")) && QDir().mkdir(dir.filePath("b")));
    // Truncating on every write makes each table replace the previous one instead of appending to
    // it.
    const auto write = [&](const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
          "31 22 0:40 / " +
          a + " rw - ext4 /dev/sdb1 rw\n");
    // The watcher reads the table once on construction, so mounts() is ready before any check.
    MountWatcher watcher(path);
    EXPECT_EQ(pathsOf(watcher.mounts()), (QList<QByteArray>{"/", a}));
    QList<MountPoint> added, removed;
    int reports = 0;
    QObject::connect(&watcher, &MountWatcher::mountsChanged,
                     [&](const QList<MountPoint> &now, const QList<MountPoint> &gone) {
                         ++reports;
                         added = now;
                         removed = gone;
                     });
    // Re-reading an unchanged table must not emit, so reports stays 0.
    watcher.check();
    EXPECT_EQ(reports, 0);
    write("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
          "32 22 0:41 / " +
          b + " rw - nfs srv:/x rw\n");
    // Swapping a for b in a single write gives one report carrying both sides. The root is in
    // neither list because it stayed.
    watcher.check();
    ASSERT_EQ(reports, 1);
    EXPECT_EQ(pathsOf(added), QList<QByteArray>{b});
    EXPECT_EQ(pathsOf(removed), QList<QByteArray>{a});
}

TEST(MountWatcher, AnUnreadableTableStillHoldsTheRoot) {
    QTemporaryDir dir;
    // The table never exists, so the initial read and the re-read both produce only the root.
    // Nothing changed, so nothing is emitted.
    MountWatcher watcher(dir.filePath("missing"));
    int reports = 0;
    QObject::connect(&watcher, &MountWatcher::mountsChanged, [&] { ++reports; });
    watcher.check();
    EXPECT_EQ(pathsOf(watcher.mounts()), QList<QByteArray>{"/"});
    EXPECT_EQ(reports, 0);
}

TEST(ShellComputer, SortsMountsByPathNotByLength) {
    // An empty home and a supplier of no mounts are enough here, since comparing mount items needs
    // neither.
    ShellComputerFolder computer(ShellEnvironment{QString(), [] { return QList<MountPoint>(); }});
    // By length, "/run" would sort before "/boot/efi". Each neighbouring pair checks both
    // directions and self-equality.
    const QList<QByteArray> sorted = {"/", "/boot/efi", "/home", "/mnt/nas", "/run"};
    for (int i = 0; i + 1 < sorted.size(); ++i) {
        SCOPED_TRACE(sorted[i].constData());
        EXPECT_LT(computer.compareIds(0, MakeMountItem(sorted[i]), MakeMountItem(sorted[i + 1])),
                  0);
        EXPECT_GT(computer.compareIds(0, MakeMountItem(sorted[i + 1]), MakeMountItem(sorted[i])),
                  0);
        EXPECT_EQ(computer.compareIds(0, MakeMountItem(sorted[i]), MakeMountItem(sorted[i])), 0);
    }
}

// A namespace over a temporary tree: home/ with folders and files, and a mount mnt/ beside it.
class ShellNamespaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The blank in "mnt x" exercises names with spaces through parsing and display.
        for (const char *folder : {"home/Docs/Inner", "home/music", "home/.hidden", "mnt x/data"})
            ASSERT_TRUE(QDir().mkpath(m_dir.filePath(folder)));
        for (const char *file : {"home/notes.txt", "home/Docs/a.conf", "mnt x/data/f"})
            touch(file);
        // The supplier lambda holds its own copy of this list. The second mount makes the
        // temporary "mnt x" a network drive beside "/".
        const QList<MountPoint> mounts = {
            {"/", "ext4", "/dev/sda1", "/"},
            {QFile::encodeName(m_dir.filePath("mnt x")), "nfs", "srv:/x", "/"}};
        m_desktop = std::make_shared<ShellDesktopFolder>(
            ShellEnvironment{m_dir.filePath("home"), [mounts] { return mounts; }});
    }

    // Creates or truncates the file and writes a single byte.
    void touch(const char *name) const {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QString path(const char *name) const { return m_dir.filePath(name); }

    // The folder of an absolute list, bound element by element.
    ShellFolderPtr folderOf(const QByteArray &list) const {
        // Binding starts at the desktop, so an empty list gives the desktop itself. After a failed
        // bind the folder is null and the loop stops, so callers get null.
        ShellFolderPtr folder = m_desktop;
        for (int i = 0; i < IdListElementCount(list) && folder; ++i) {
            ShellFolderPtr next;
            EXPECT_EQ(folder->bindToFolder(IdListElementAt(list, i), next), 0);
            folder = next;
        }
        return folder;
    }

    QStringList namesIn(const QByteArray &list, int flags) const {
        QList<QByteArray> items;
        const ShellFolderPtr folder = folderOf(list);
        EXPECT_EQ(folder->enumObjects(flags, items), 0);
        QStringList names;
        for (const QByteArray &item : items)
            names.append(folder->displayNameOf(item, ShellNameKind::InFolder));
        // Directory order is not fixed, so names are sorted. The sort is case-sensitive, which
        // puts ".hidden" before "Docs" before "music".
        names.sort();
        return names;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<ShellDesktopFolder> m_desktop;
};

TEST_F(ShellNamespaceTest, PathsUnderHomeParseThroughHome) {
    QByteArray list;
    // A path under home goes through the Home item and not through Computer and the "/" mount,
    // even though "/" also contains it.
    ASSERT_EQ(m_desktop->parseDisplayName(path("home/Docs/Inner"), list), 0);
    EXPECT_EQ(list,
              listOf({MakeVirtualItem(VirtualFolder::Home), element("Docs"), element("Inner")}));
    ASSERT_EQ(m_desktop->parseDisplayName(path("home"), list), 0);
    EXPECT_EQ(list, listOf({MakeVirtualItem(VirtualFolder::Home)}));
}

TEST_F(ShellNamespaceTest, OtherPathsParseThroughTheLongestMount) {
    QByteArray list;
    // Both "/" and "mnt x" contain this path, and the longer mount is chosen. The mount item holds
    // the raw path bytes.
    ASSERT_EQ(m_desktop->parseDisplayName(path("mnt x/data/f"), list), 0);
    EXPECT_EQ(list, listOf({MakeVirtualItem(VirtualFolder::Computer),
                            MakeMountItem(QFile::encodeName(path("mnt x"))), element("data"),
                            element("f")}));
    // "." and ".." are resolved in the text before lookup. Here the path reduces to home, which is
    // the single Home element.
    ASSERT_EQ(m_desktop->parseDisplayName(path("mnt x/../home/music/.."), list), 0);
    EXPECT_EQ(IdListElementCount(list), 1); // cleaned to the home folder itself
}

TEST_F(ShellNamespaceTest, PathsThatNameNothingDoNotParse) {
    const std::vector<std::pair<QString, int>> cases = {
        {path("home/missing"), ENOENT},
        {path("nowhere/at/all"), ENOENT},
        {"relative/path", EINVAL},
        {"", EINVAL},
    };
    for (const auto &[text, error] : cases) {
        SCOPED_TRACE(text.toStdString());
        // The list is preloaded so the test shows that a failed parse clears its output instead of
        // leaving old bytes in it.
        QByteArray list = "stale";
        EXPECT_EQ(m_desktop->parseDisplayName(text, list), error);
        EXPECT_TRUE(list.isEmpty());
    }
}

TEST_F(ShellNamespaceTest, DisplayNamesOfEachKind) {
    QByteArray list;
    ASSERT_EQ(m_desktop->parseDisplayName(path("home/Docs"), list), 0);
    // Docs is named by its parent, so the parsed list is split into the home folder and the last
    // element.
    const ShellFolderPtr home = folderOf(IdListWithoutLast(list, 1));
    const QByteArray docs = LastIdListElement(list);
    EXPECT_EQ(home->displayNameOf(docs, ShellNameKind::Normal), "Docs");
    EXPECT_EQ(home->displayNameOf(docs, ShellNameKind::InFolder), "Docs");
    EXPECT_EQ(home->displayNameOf(docs, ShellNameKind::ForEditing), "Docs");
    // Only the parsing name gives the absolute path; the other kinds give the bare entry name.
    EXPECT_EQ(home->displayNameOf(docs, ShellNameKind::ForParsing), path("home/Docs"));

    const QByteArray homeItem = MakeVirtualItem(VirtualFolder::Home);
    const QByteArray computer = MakeVirtualItem(VirtualFolder::Computer);
    // The empty list names the desktop itself.
    EXPECT_EQ(m_desktop->displayNameOf(CopyIdList(QByteArray()), ShellNameKind::Normal), "Desktop");
    EXPECT_EQ(m_desktop->displayNameOf(homeItem, ShellNameKind::InFolder), "Home");
    EXPECT_EQ(m_desktop->displayNameOf(homeItem, ShellNameKind::ForParsing), path("home"));
    EXPECT_EQ(m_desktop->displayNameOf(computer, ShellNameKind::InFolder), "Computer");
    // Computer is purely virtual and has no file system path to parse.
    EXPECT_TRUE(m_desktop->displayNameOf(computer, ShellNameKind::ForParsing).isEmpty());
}

TEST_F(ShellNamespaceTest, EnumerationFollowsTheFlags) {
    const QByteArray home = listOf({MakeVirtualItem(VirtualFolder::Home)});
    // Without the hidden flag, the dot-prefixed folder is left out.
    EXPECT_EQ(namesIn(home, ShcontfFolders), (QStringList{"Docs", "music"}));
    EXPECT_EQ(namesIn(home, ShcontfFolders | ShcontfIncludeHidden),
              (QStringList{".hidden", "Docs", "music"}));
    EXPECT_EQ(namesIn(home, ShcontfNonFolders), (QStringList{"notes.txt"}));
    EXPECT_EQ(namesIn(CopyIdList(QByteArray()), ShcontfFolders), (QStringList{"Computer", "Home"}));
    // The computer folder lists its mounts under their full paths, taken from the fixture's
    // supplier.
    EXPECT_EQ(namesIn(listOf({MakeVirtualItem(VirtualFolder::Computer)}), ShcontfFolders),
              (QStringList{"/", path("mnt x")}));
}

TEST_F(ShellNamespaceTest, AttributesOfFoldersFilesAndHiddenEntries) {
    const ShellFolderPtr home = folderOf(listOf({MakeVirtualItem(VirtualFolder::Home)}));
    // Asking for every bit shows all attributes the folder sets; the result is masked by the
    // request.
    const ShellAttributes all = 0xFFFFFFFF;
    const ShellAttributes docs = home->attributesOf(element("Docs"), all);
    EXPECT_TRUE(docs & SfgaoFolder);
    // Docs contains Inner, while music is empty and so has no subfolder bit.
    EXPECT_TRUE(docs & SfgaoHasSubfolder);
    EXPECT_TRUE(docs & SfgaoFileSystem);
    EXPECT_FALSE(docs & SfgaoStream);
    EXPECT_FALSE(home->attributesOf(element("music"), all) & SfgaoHasSubfolder);
    const ShellAttributes notes = home->attributesOf(element("notes.txt"), all);
    EXPECT_FALSE(notes & SfgaoFolder);
    EXPECT_TRUE(notes & SfgaoStream);
    EXPECT_TRUE(home->attributesOf(element(".hidden"), all) & SfgaoHidden);
    // Only the asked bits come back; a missing entry has none.
    EXPECT_EQ(home->attributesOf(element("Docs"), SfgaoFolder), SfgaoFolder);
    EXPECT_EQ(home->attributesOf(element("gone"), all), 0u);
    // Computer is virtual, so it lacks the file system bit that real folders carry.
    EXPECT_FALSE(m_desktop->attributesOf(MakeVirtualItem(VirtualFolder::Computer), all) &
                 SfgaoFileSystem);
}

TEST_F(ShellNamespaceTest, FoldersSortBeforeFilesAndNamesIgnoreCase) {
    // The entries must exist on disk, since whether an item is a folder or a file is decided from
    // the entry itself.
    touch("home/Apple");
    touch("home/banana");
    const ShellFolderPtr home = folderOf(listOf({MakeVirtualItem(VirtualFolder::Home)}));
    // music is a folder and Apple is a file, so music sorts first even though "m" follows "A" by
    // name.
    EXPECT_LT(home->compareIds(0, element("music"), element("Apple")), 0);
    EXPECT_LT(home->compareIds(0, element("Apple"), element("banana")), 0);
    EXPECT_GT(home->compareIds(0, element("banana"), element("Apple")), 0);
    EXPECT_EQ(home->compareIds(0, element("Docs"), element("Docs")), 0);
    // On the desktop, Home sorts before Computer.
    EXPECT_LT(m_desktop->compareIds(0, MakeVirtualItem(VirtualFolder::Home),
                                    MakeVirtualItem(VirtualFolder::Computer)),
              0);
}

TEST_F(ShellNamespaceTest, RenameNeverReplacesAnExistingName) {
    const ShellFolderPtr home = folderOf(listOf({MakeVirtualItem(VirtualFolder::Home)}));
    QByteArray renamed;
    // Renaming onto an existing folder fails with EEXIST and moves nothing. The output element is
    // left empty and both entries stay where they were.
    EXPECT_EQ(home->setNameOf(element("notes.txt"), "Docs", renamed), EEXIST);
    EXPECT_TRUE(renamed.isEmpty());
    EXPECT_TRUE(QFileInfo(path("home/notes.txt")).isFile());
    EXPECT_TRUE(QFileInfo(path("home/Docs/a.conf")).isFile());

    touch("home/other.txt");
    // An existing file is protected the same way.
    EXPECT_EQ(home->setNameOf(element("notes.txt"), "other.txt", renamed), EEXIST);
    EXPECT_TRUE(QFileInfo(path("home/notes.txt")).exists());

    ASSERT_EQ(home->setNameOf(element("notes.txt"), "renamed.txt", renamed), 0);
    // On success the new name comes back as an entry element, so callers can replace the old one
    // in their lists.
    EXPECT_EQ(renamed, element("renamed.txt"));
    EXPECT_FALSE(QFileInfo(path("home/notes.txt")).exists());
    EXPECT_TRUE(QFileInfo(path("home/renamed.txt")).isFile());
}

TEST_F(ShellNamespaceTest, RenameRefusesNamesThatLeaveTheFolder) {
    const ShellFolderPtr home = folderOf(listOf({MakeVirtualItem(VirtualFolder::Home)}));
    // The empty name, dot names and names with a slash are all refused, so a rename can never move
    // an entry out of its folder.
    for (const char *name : {"", ".", "..", "a/b", "../escaped"}) {
        SCOPED_TRACE(name);
        QByteArray renamed;
        EXPECT_EQ(home->setNameOf(element("music"), name, renamed), EINVAL);
    }
    QByteArray renamed;
    // 300 bytes exceeds the usual Linux name limit of 255 and is reported as ENAMETOOLONG instead
    // of being attempted.
    EXPECT_EQ(home->setNameOf(element("music"), QString(300, 'n'), renamed), ENAMETOOLONG);
    // The item being renamed is checked too: an element that itself points outside the folder is
    // refused.
    EXPECT_EQ(home->setNameOf(element("../home"), "x", renamed), EINVAL);
    // The desktop's virtual items cannot be renamed.
    EXPECT_EQ(m_desktop->setNameOf(MakeVirtualItem(VirtualFolder::Home), "x", renamed), EPERM);
    EXPECT_TRUE(QFileInfo(path("home/music")).isDir());
}

TEST(WakeEvent, WakesAWaitUntilConsumed) {
    WakeEvent wake;
    ASSERT_TRUE(wake.isValid());
    // WaitForReadable gives the position of the readable descriptor in its list, here 0, or -1
    // when none becomes readable within the timeout.
    EXPECT_EQ(WaitForReadable({wake.fd()}, 0), -1);
    wake.signal();
    EXPECT_EQ(WaitForReadable({wake.fd()}, kBoundedWaitMs), 0);
    // A signal stays readable until consumed. consume reports true once and false when there is
    // nothing left.
    EXPECT_TRUE(wake.consume());
    EXPECT_FALSE(wake.consume());
    EXPECT_EQ(WaitForReadable({wake.fd()}, 0), -1);
}

class ChangeNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // sub/deeper gives the subtree watches two levels below the root folder.
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("sub/deeper")));
    }

    void touch(const QString &name) const {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The raw path of a name in the folder; the folder itself for an empty one.
    QByteArray raw(const QByteArray &name) const {
        const QByteArray folder = QFile::encodeName(m_dir.path());
        return name.isEmpty() ? folder : folder + '/' + name;
    }

    QTemporaryDir m_dir;
};

// The folder numbers with news in one read, as (folder, count) pairs in folder order; the
// counts of a folder that went are -1.
QList<QPair<int, int>> ReadAll(ChangeNotification &watch) {
    // A QHash has no fixed order, so pairs are sorted to make comparisons deterministic.
    const QHash<int, FolderChanges> changes = watch.ReadChanges();
    QList<QPair<int, int>> sorted;
    for (auto change = changes.cbegin(); change != changes.cend(); ++change)
        sorted << qMakePair(change.key(), change->gone ? -1 : change->count);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

TEST_F(ChangeNotificationTest, ReportsAFileCreatedInTheFolder) {
    auto watch = ChangeNotification::Open();
    ASSERT_TRUE(watch);
    // The first folder added gets number 0.
    ASSERT_EQ(watch->AddFolder(raw(""), false, ChangeFileName | ChangeDirName), 0);
    EXPECT_EQ(WaitForReadable({watch->fd()}, 0), -1);
    touch("new.txt");
    ASSERT_EQ(WaitForReadable({watch->fd()}, kBoundedWaitMs), 0);
    const QList<QPair<int, int>> changes = ReadAll(*watch);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].first, 0);
    // Creating a file may produce more than one event, so only a lower bound on the count is
    // checked.
    EXPECT_GE(changes[0].second, 1);
    // A single read drains every pending event.
    EXPECT_EQ(WaitForReadable({watch->fd()}, 0), -1);
}

// The events name the entries they are about, raw, so a view reads those entries alone.
TEST_F(ChangeNotificationTest, TheEntriesThatChangedAreNamed) {
    auto watch = ChangeNotification::Open();
    ASSERT_TRUE(watch);
    ASSERT_EQ(watch->AddFolder(raw(""), false, ChangeFileName | ChangeDirName), 0);
    const QByteArray cyrillic("\xce\xf2\xf7\xb8\xf2", 5);
    touch("made.txt");
    ASSERT_EQ(::mkdir(raw(cyrillic).constData(), 0755), 0);
    ASSERT_EQ(::rename(raw("sub").constData(), raw("moved").constData()), 0);
    QSet<QByteArray> names;
    // The events may arrive over several reads, so names are gathered until all four are seen or a
    // wait times out. The rename reports both the old and the new name.
    while (names.size() < 4 && WaitForReadable({watch->fd()}, kBoundedWaitMs) == 0) {
        const QHash<int, FolderChanges> changes = watch->ReadChanges();
        ASSERT_EQ(changes.size(), 1);
        EXPECT_FALSE(changes[0].gone || changes[0].lost);
        names.unite(changes[0].names);
    }
    EXPECT_EQ(names, (QSet<QByteArray>{"made.txt", cyrillic, "sub", "moved"}));
    ASSERT_EQ(::rmdir(raw(cyrillic).constData()), 0);
}

TEST_F(ChangeNotificationTest, SubtreeWatchesReachDeeperFoldersAndNewOnes) {
    auto watch = ChangeNotification::Open();
    ASSERT_TRUE(watch);
    // The same folder is watched twice, once flat and once as a subtree, and gets numbers 0 and 1.
    const int flat = watch->AddFolder(raw(""), false, ChangeFileName);
    const int tree = watch->AddFolder(raw(""), true, ChangeFileName | ChangeDirName);
    ASSERT_EQ(flat, 0);
    ASSERT_EQ(tree, 1);
    // The two share the folder's own watch.
    EXPECT_EQ(watch->watchCount(), 3);
    touch("sub/deeper/f");
    ASSERT_EQ(WaitForReadable({watch->fd()}, kBoundedWaitMs), 0);
    QList<QPair<int, int>> changes = ReadAll(*watch);
    ASSERT_EQ(changes.size(), 1);
    // A change two levels down reaches only the subtree registration.
    EXPECT_EQ(changes[0].first, tree);

    ASSERT_TRUE(QDir().mkdir(m_dir.filePath("sub/made")));
    ASSERT_EQ(WaitForReadable({watch->fd()}, kBoundedWaitMs), 0);
    changes = ReadAll(*watch);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].first, tree);
    // Creating a folder inside the subtree adds a watch for it, which brings the count to 4. The
    // next test step shows a file made there is reported.
    EXPECT_EQ(watch->watchCount(), 4);
    touch("sub/made/g");
    ASSERT_EQ(WaitForReadable({watch->fd()}, kBoundedWaitMs), 0);
    EXPECT_EQ(ReadAll(*watch).size(), 1);
}

TEST_F(ChangeNotificationTest, TheFilterDecidesWhatCounts) {
    auto watch = ChangeNotification::Open();
    ASSERT_TRUE(watch);
    ASSERT_EQ(watch->AddFolder(raw(""), false, ChangeDirName), 0);
    touch("file-only");
    ASSERT_EQ(WaitForReadable({watch->fd()}, kBoundedWaitMs), 0);
    // A file creation still wakes the descriptor, but the directory-only filter discards it, so
    // the read returns nothing.
    EXPECT_TRUE(ReadAll(*watch).isEmpty());
}

TEST_F(ChangeNotificationTest, AFolderThatGoesIsReportedAndItsNumberFreed) {
    auto watch = ChangeNotification::Open();
    ASSERT_TRUE(watch);
    ASSERT_EQ(watch->AddFolder(raw(""), false, ChangeDirName), 0);
    ASSERT_EQ(watch->AddFolder(raw("sub"), false, ChangeDirName), 1);
    ASSERT_TRUE(QDir(m_dir.filePath("sub")).removeRecursively());
    bool gone = false;
    // The deletion of the inner folder may come in an earlier read than the folder's own end.
    while (!gone && WaitForReadable({watch->fd()}, kBoundedWaitMs) == 0) {
        for (const auto &[folder, count] : ReadAll(*watch)) {
            if (folder == 1 && count == -1)
                gone = true;
        }
    }
    EXPECT_TRUE(gone);
    // Once its folder is gone, number 1 is freed, and the next folder added gets 1 again.
    EXPECT_EQ(watch->folderCount(), 1);
    ASSERT_TRUE(QDir().mkdir(m_dir.filePath("again")));
    EXPECT_EQ(watch->AddFolder(raw("again"), false, ChangeDirName), 1);
}

TEST_F(ChangeNotificationTest, TwoHundredFoldersOnOneInstanceAndNamesThatAreNotUtf8) {
    auto watch = ChangeNotification::Open();
    ASSERT_TRUE(watch);
    constexpr int kFolders = 200;
    for (int i = 0; i < kFolders; ++i) {
        // Every other folder has a Windows-1251 name.
        const QByteArray name =
            (i % 2 ? QByteArray("\xcf\xe0\xef\xea\xe0") : QByteArray("f")) + QByteArray::number(i);
        ASSERT_EQ(::mkdir(raw(name).constData(), 0755), 0);
        // Each folder gets the next number and its own watch, so 200 folders make 200 watches.
        ASSERT_EQ(watch->AddFolder(raw(name), false, ChangeFileName), i);
    }
    EXPECT_EQ(watch->watchCount(), kFolders);
    const QByteArray last =
        raw(QByteArray("\xcf\xe0\xef\xea\xe0") + QByteArray::number(kFolders - 1) + "/new");
    const int fd = ::open(last.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(WaitForReadable({watch->fd()}, kBoundedWaitMs), 0);
    const QList<QPair<int, int>> changes = ReadAll(*watch);
    ASSERT_EQ(changes.size(), 1);
    // A file created in the last folder is reported under that folder's number only.
    EXPECT_EQ(changes[0].first, kFolders - 1);
    // QTemporaryDir cannot remove names that are not UTF-8.
    ASSERT_EQ(::unlink(last.constData()), 0);
    // The odd-numbered folders are removed by hand before the temporary directory is cleaned up.
    for (int i = 1; i < kFolders; i += 2)
        ASSERT_EQ(::rmdir(raw("\xcf\xe0\xef\xea\xe0" + QByteArray::number(i)).constData()), 0);
}

TEST_F(ChangeNotificationTest, PathsThatCannotBeWatched) {
    touch("plain");
    auto watch = ChangeNotification::Open();
    ASSERT_TRUE(watch);
    // Failures come back as negated errno values: ENOENT for an empty or missing path, ENOTDIR for
    // a file.
    EXPECT_EQ(watch->AddFolder("", false, ChangeFileName), -ENOENT);
    EXPECT_EQ(watch->AddFolder(raw("missing"), false, ChangeFileName), -ENOENT);
    EXPECT_EQ(watch->AddFolder(raw("plain"), false, ChangeFileName), -ENOTDIR);
    // Failed adds take no folder number, so the count stays 0.
    EXPECT_EQ(watch->folderCount(), 0);
}

} // namespace
