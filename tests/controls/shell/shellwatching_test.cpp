/*
 * Drives the shell list and tree against real folders under a temporary root, with real inotify
 * watches, and checks what they show, watch and report. Each fixture test makes its files with raw
 * byte paths, builds a TestList or TestTree that collects warnings instead of showing them, then
 * changes the disk or sends keys and events and waits on the event loop for the views to follow.
 * Handler errors land in m_errors, which most tests require to stay empty. HangingRead blocks the
 * folder reader on one id list, and RefusingWatch makes the watch refuse chosen folders. The drop
 * tests check the chosen drop action on its own and through real drag events across a mounted
 * tmpfs.
 */
#include "controls/framework/controlservices.h"
#include "controls/shell/changenotifyevent.h"
#include "controls/shell/shelldata.h"
#include "controls/shell/shellfolderreader.h"
#include "controls/shell/shellutils.h"
#include "controls/shell/shelllistitem.h"
#include "controls/shell/shellviewwatch.h"
#include "controls/shell/tkxshelllist.h"
#include "controls/shell/tkxshelltree.h"
#include "platform/changenotification.h"
#include "platform/nametext.h"
#include "tests/controls/support/shelltesting.h"
#include "tests/controls/support/widgettesting.h"

#include <QApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

// The shell views watching real folders under a temporary folder with real inotify: names
// that are not UTF-8, a shown folder removed, a file system mounted on a shown folder, many
// watched folders, watches the system refuses, and drops within and across file systems.

namespace {

// A Windows-1251 name ("Отчёт") and a Latin-1 one, neither of them UTF-8.
const QByteArray kCyrillicName("\xce\xf2\xf7\xb8\xf2", 5);
// The explicit lengths keep exactly these bytes, so a name that is not valid UTF-8 reaches the
// file system unchanged.
const QByteArray kLatinName("caf\xe9.txt", 8);

// Exposes the protected Watch so tests can inspect the watched folders and send events straight to
// the watch object.
class TestList : public TKxShellList {
public:
    using TKxShellList::Watch;

    // Every warning the list raised, in the order raised; tests count them to check that a case is
    // said exactly once.
    QStringList warnings;

protected:
    // Recording instead of showing keeps any dialog out of the test run and lets a test wait until
    // a warning has been posted.
    void ShowWarning(const QString &text) override { warnings << text; }
};

// Exposes WatchedFolders so tests can compare the tree's watch set before and after expanding and
// collapsing.
class TestTree : public TKxShellTree {
public:
    using TKxShellTree::WatchedFolders;

    QStringList warnings;

protected:
    void ShowWarning(const QString &text) override { warnings << text; }
};

// Searches only the direct children of parent, or the top-level items when parent is null, and
// compares column 0 exactly; it returns the first match or null and never descends further.
QTreeWidgetItem *ItemNamed(const QTreeWidget &view, QTreeWidgetItem *parent, const QString &name) {
    const int count = parent != nullptr ? parent->childCount() : view.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = parent != nullptr ? parent->child(i) : view.topLevelItem(i);
        if (item->text(0) == name)
            return item;
    }
    return nullptr;
}

class ShellWatching : public ::testing::Test {
protected:
    // QTemporaryDir makes its folder 0700; opening it to 0755 lets the test that checks folders as
    // another user reach the entries below the root.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = TextToName(m_dir.path());
        ASSERT_EQ(::chmod(m_root.constData(), 0755), 0);
        // Collects errors from handlers run inside the views, so a test can fail on them with the
        // whole text after the fact.
        SetHandlerErrorReporter([this](const QString &text) { m_errors << text; });
    }
    // The mounts are detached first, so the removal below sees the folders underneath instead of
    // the tmpfs, and a busy mount cannot block it.
    void TearDown() override {
        for (const QByteArray &mount : m_mounts)
            ::umount2(mount.constData(), MNT_DETACH);
        // From here on, any further handler error fails the test directly instead of being
        // collected.
        SetHandlerErrorReporter([](const QString &message) {
            ADD_FAILURE() << "handler error: " << message.toStdString();
        });
        // QTemporaryDir cannot remove names that are not UTF-8; the paths here are raw bytes.
        std::error_code error;
        // Only the entries are removed; the root stays for QTemporaryDir, and the error_code
        // overloads keep a failure from throwing out of TearDown.
        for (const auto &entry : std::filesystem::directory_iterator(m_root.toStdString(), error))
            std::filesystem::remove_all(entry.path(), error);
        EXPECT_FALSE(error) << error.message();
    }

    // Joins raw bytes with no encoding step, which is what lets names that are not UTF-8 be made
    // and checked.
    QByteArray path(const QByteArray &relative) const { return m_root + '/' + relative; }
    bool mkdir(const QByteArray &relative) const {
        return ::mkdir(path(relative).constData(), 0755) == 0;
    }
    // lstat reports the entry itself, so a pipe, a socket or an entry renamed away is judged by
    // its own name.
    bool exists(const QByteArray &relative) const {
        struct stat info {};
        return ::lstat(path(relative).constData(), &info) == 0;
    }
    // A tmpfs on the folder; false, with the reason in why, where this process may not mount.
    bool mountTmpfs(const QByteArray &relative, std::string &why) {
        if (::mount("tmpfs", path(relative).constData(), "tmpfs", 0, "size=1m") != 0) {
            why = std::strerror(errno);
            return false;
        }
        m_mounts << path(relative);
        return true;
    }

    QTemporaryDir m_dir;
    QByteArray m_root;
    // Built after m_dir because members are made in declaration order, so the home path it takes
    // from m_dir is already valid.
    ScopedDesktop m_desktop{m_dir.filePath(QStringLiteral("home")),
                            {LocalMount(QStringLiteral("/"))}};
    QList<QByteArray> m_mounts;
    QStringList m_errors;
};

TEST_F(ShellWatching, NamesThatAreNotUtf8ShowTheirDetailsAndAreWatched) {
    ASSERT_TRUE(mkdir(kCyrillicName));
    ASSERT_TRUE(WriteFile(path(kCyrillicName + '/' + kLatinName), QByteArray(1025, 'x')));
    TestList parent;
    // Dynamic refresh is cleared for this list, which is used only to read the folder's own
    // details.
    parent.SetOptions(parent.Options() & ~sloDynamicRefresh);
    parent.Folder().SetPath(NameToText(m_root));
    ASSERT_EQ(parent.topLevelItemCount(), 1);
    TKxShellListData *folder = ShellDataOfItem(parent.topLevelItem(0));
    ASSERT_NE(folder, nullptr);
    // Column 2 is expected to hold the MIME comment for a folder, the same text QMimeDatabase
    // gives for inode/directory.
    EXPECT_EQ(folder->DetailText(2),
              QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment());
    EXPECT_FALSE(folder->DetailText(3).isEmpty());

    TestList list;
    list.Folder().SetPath(NameToText(path(kCyrillicName)));
    ASSERT_EQ(list.topLevelItemCount(), 1);
    TKxShellListData *file = ShellDataOfItem(list.topLevelItem(0));
    ASSERT_NE(file, nullptr);
    // 1025 bytes is one byte over 1 KB and shows as 2KB, so the size column rounds up.
    EXPECT_EQ(file->DetailText(1), QStringLiteral("2KB"));
    EXPECT_FALSE(file->DetailText(3).isEmpty());
    // The watch holds the folder under its raw bytes, not under a name converted to text and back.
    EXPECT_EQ(list.Watch().Folders(), QList<QByteArray>{path(kCyrillicName)});
    ASSERT_TRUE(WriteFile(path(kCyrillicName + "/new"), "x"));
    // The new file can only appear through the watch, since nothing else reads the folder again.
    EXPECT_TRUE(ProcessEventsUntil([&] { return list.topLevelItemCount() == 2; }));
}

TEST_F(ShellWatching, TheListsRenameEditorStartsWithTheNameAndKeepsTheBytesLeftAlone) {
    const QByteArray report("\xce\xf2\xf7\xb8\xf2.txt"); // "Отчёт.txt" in Windows-1251
    ASSERT_TRUE(WriteFile(path(report), "x"));
    TestList list;
    list.Folder().SetPath(NameToText(m_root));
    list.resize(500, 300);
    ShowActive(list);
    ASSERT_EQ(list.topLevelItemCount(), 1);
    list.setCurrentItem(list.topLevelItem(0));
    // F2 starts the rename; the line editor it opens takes the focus, which is how the test finds
    // it.
    PressX11Key(list, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(list.focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral(u"Отчёт.txt"));
    // End then three Backspaces take off the extension's three letters, and the three keys after
    // that type the new ones.
    PressX11Key(list, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        PressX11Key(list, Qt::Key_Backspace);
    for (const int key : {Qt::Key_I, Qt::Key_N, Qt::Key_I})
        PressX11Key(list, key);
    EXPECT_EQ(editor->text(), QStringLiteral(u"Отчёт.ini"));
    // The delegate commits on Return from the event loop.
    PressX11Key(list, Qt::Key_Return);
    // The rename lands on disk under the original leading bytes with only the extension changed,
    // and the old name is gone.
    EXPECT_TRUE(ProcessEventsUntil([&] { return exists("\xce\xf2\xf7\xb8\xf2.ini"); }));
    EXPECT_FALSE(exists(report));
    // Still one item, so the rename replaced the entry rather than adding the new name beside the
    // old one.
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral(u"Отчёт.ini"));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(ShellWatching, PipesAndSocketsAreNamedByTheirKindAndHaveAnIcon) {
    ASSERT_EQ(::mkfifo(path("pipe").constData(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = path("socket");
    // Strictly less leaves at least one zero byte in the zero-initialised sun_path, so the path
    // stays terminated.
    ASSERT_LT(socketPath.size(), int(sizeof address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Only the descriptor is closed here; the socket's file stays until TearDown removes the
    // folder's entries.
    const auto closeSocket = qScopeGuard([sock] { ::close(sock); });
    TestList list;
    list.SetOptions(list.Options() & ~sloDynamicRefresh);
    list.Folder().SetPath(NameToText(m_root));
    const QMimeDatabase types;
    struct Case {
        const char *name;
        const char *type;
    };
    for (const Case &c : {Case{"pipe", "inode/fifo"}, Case{"socket", "inode/socket"}}) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem *item = ItemNamed(list, nullptr, QString::fromLatin1(c.name));
        ASSERT_NE(item, nullptr);
        // A pipe and a socket are expected to be named by their MIME comment, as a folder is,
        // rather than by a file extension.
        EXPECT_EQ(ShellDataOfItem(item)->DetailText(2),
                  types.mimeTypeForName(QString::fromLatin1(c.type)).comment());
        EXPECT_FALSE(item->data(0, Qt::DecorationRole).value<QIcon>().isNull());
    }
}

TEST_F(ShellWatching, AShownFolderThatIsRemovedMovesTheListToTheNearestFolderLeft) {
    ASSERT_TRUE(mkdir("a") && mkdir("a/b") && mkdir("a/b/c"));
    ASSERT_TRUE(WriteFile(path("a/b/c/file"), "x"));
    TestList watched;
    watched.Folder().SetPath(NameToText(path("a/b/c")));
    ASSERT_EQ(watched.topLevelItemCount(), 1);
    std::error_code error;
    // Removing a/b takes c with it, so the nearest folder still standing above c is a.
    std::filesystem::remove_all(path("a/b").toStdString(), error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_TRUE(
        ProcessEventsUntil([&] { return watched.Folder().Path() == NameToText(path("a")); }));
    // a now holds nothing, since b was its only entry.
    EXPECT_EQ(watched.topLevelItemCount(), 0);
    // The warning may be posted after the path change, so the test waits for it before checking
    // that there is exactly one.
    ProcessEventsUntil([&] { return !watched.warnings.isEmpty(); });
    ASSERT_EQ(watched.warnings.size(), 1);
    EXPECT_EQ(watched.warnings[0],
              QStringLiteral("The folder \"c\" no longer exists, so \"a\" is shown."));

    // F5 in a list that does not watch finds the folder gone too, and says so the same way.
    ASSERT_TRUE(mkdir("x") && mkdir("x/y"));
    TestList still;
    still.SetOptions(still.Options() & ~sloDynamicRefresh);
    still.Folder().SetPath(NameToText(path("x/y")));
    // With no watch on this list, nothing learns of the removal until F5.
    ASSERT_EQ(::rmdir(path("x/y").constData()), 0);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&still, &f5);
    // Checked straight after sendEvent, so F5 is expected to move the list before returning, with
    // no turn of the event loop.
    EXPECT_EQ(still.Folder().Path(), NameToText(path("x")));
    ProcessEventsUntil([&] { return !still.warnings.isEmpty(); });
    EXPECT_EQ(still.warnings,
              QStringList{QStringLiteral("The folder \"y\" no longer exists, so \"x\" is shown.")});
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(ShellWatching, AFolderThatMayNotBeLookedAtIsNotGone) {
    ASSERT_TRUE(mkdir("secret") && mkdir("secret/inner") && WriteFile(path("plain"), "x"));
    // 0700 shuts out every other user, so as nobody a lookup of inner is refused rather than
    // failing for a missing entry.
    ASSERT_EQ(::chmod(path("secret").constData(), 0700), 0);
    const QByteArray inner = path("secret/inner");
    const QByteArray missing = path("missing");
    const QByteArray plain = path("plain");
    // The expected split: a folder that may not be looked at is not gone, while a missing entry
    // and a plain file both count as gone.
    EXPECT_TRUE(PassesAsNobody(
        [&] { return !IsGoneFolder(inner) && IsGoneFolder(missing) && IsGoneFolder(plain); }));
}

TEST_F(ShellWatching, TwoHundredExpandedFoldersAreWatchedThroughOneInstance) {
    constexpr int kFolders = 200;
    for (int i = 0; i < kFolders; ++i) {
        // Names f1000 to f1199 all have the same width, so sorting by name keeps numeric order and
        // f1199 comes last.
        const QByteArray name = "f" + QByteArray::number(1000 + i);
        ASSERT_TRUE(mkdir(name) && mkdir(name + "/inner"));
    }
    const int before = InotifyDescriptorCount();
    TestTree tree;
    // The options are set outright here, so the test holds whatever the tree's defaults are.
    tree.SetOptions(stoVirtualFolders | stoDynamicRefresh);
    tree.BaseFolder().SetPath(NameToText(m_root));
    tree.FillTree();
    QTreeWidgetItem *root = tree.topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), kFolders);
    for (int i = 0; i < kFolders; ++i)
        root->child(i)->setExpanded(true);
    // The 200 expanded folders plus the root they sit under gives 201 watched folders.
    EXPECT_EQ(tree.WatchedFolders().size(), kFolders + 1);
    // The descriptor count rises by exactly one, so all 201 watches share one inotify instance.
    EXPECT_EQ(InotifyDescriptorCount(), before + 1);
    QTreeWidgetItem *last = ItemNamed(tree, root, QStringLiteral("f1199"));
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(mkdir("f1199/made"));
    // Two children means the existing inner plus the new made, which arrived through the shared
    // watch.
    EXPECT_TRUE(ProcessEventsUntil([&] { return last->childCount() == 2; }));
    EXPECT_TRUE(tree.warnings.isEmpty());
}

TEST_F(ShellWatching, ExpandAllWithDynamicRefreshAddsEachShownFolderOnce) {
    // 2,000 folders with a subfolder each: the tree froze for minutes when every expand of the
    // expand-all dropped and added again the watches of the whole tree.
    constexpr int kFolders = 2000;
    for (int i = 0; i < kFolders; ++i) {
        // f10000 to f11999 keep one width, so f11999 is the last child, and each has inner and
        // inner/deep for the expand-all to open.
        const QByteArray name = "f" + QByteArray::number(10000 + i);
        ASSERT_TRUE(mkdir(name) && mkdir(name + "/inner") && mkdir(name + "/inner/deep"));
    }
    TestTree tree;
    // Dynamic refresh is expected to be on by default, and this test depends on it.
    ASSERT_TRUE(tree.Options() & stoDynamicRefresh);
    tree.BaseFolder().SetPath(NameToText(m_root));
    tree.resize(300, 400);
    ShowActive(tree);
    ASSERT_TRUE(ProcessEventsUntil([&] { return tree.topLevelItemCount() == 1; }));
    QTreeWidgetItem *root = tree.topLevelItem(0);
    tree.setCurrentItem(root);
    // inotify numbers the watches of an instance upward, so the rise in the highest number bounds
    // how many watches were added in between.
    const int addedBefore = HighestInotifyWatch();
    // The expand-all goes a part each turn of the event loop.
    PressX11Key(tree, Qt::Key_Asterisk);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !tree.IsReading(); }));
    ASSERT_EQ(root->childCount(), kFolders);
    QTreeWidgetItem *last = ItemNamed(tree, root, QStringLiteral("f11999"));
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->isExpanded());
    ASSERT_EQ(last->childCount(), 1);
    ASSERT_TRUE(last->child(0)->isExpanded());
    const QStringList watched = tree.WatchedFolders();
    EXPECT_TRUE(watched.contains(NameToText(path("f11999/inner"))));
    // The root, 2,000 folders and their 2,000 inner folders make at least 4,001 watched folders.
    EXPECT_GE(watched.size(), 2 * kFolders + 1);
    // Every watch added is one that is held: none was dropped and added again.
    EXPECT_LE(HighestInotifyWatch() - addedBefore, watched.size());

    // A change deep in the expanded tree still comes through, and collapsing the root lets go
    // of every watch below it.
    ASSERT_TRUE(mkdir("f11999/inner/made"));
    // The inner folder now holds deep and the new made, so its node shows two children.
    EXPECT_TRUE(ProcessEventsUntil([&] { return last->child(0)->childCount() == 2; }));
    root->setExpanded(false);
    // Collapsing is expected to drop the watches at once, with no turn of the event loop.
    EXPECT_TRUE(tree.WatchedFolders().isEmpty());
    root->setExpanded(true);
    // Expanding the root again restores the very same watch set, so the children below remember
    // that they were expanded.
    EXPECT_EQ(tree.WatchedFolders(), watched);
    EXPECT_TRUE(tree.warnings.isEmpty());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(ShellWatching, AChangeIsAppliedToTheEntryItNamesAndLostEventsReadTheFolderAgain) {
    constexpr int kFiles = 2000;
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(WriteFile(path("file" + QByteArray::number(10000 + i)), "x"));
    // 1025 bytes shows as 2KB after the fill, as it does in the list test above.
    ASSERT_TRUE(WriteFile(path("a.txt"), QByteArray(1025, 'x')));
    TestList list;
    list.Folder().SetPath(NameToText(m_root));
    ASSERT_EQ(list.topLevelItemCount(), kFiles + 1);
    const auto item = [&](const QString &name) -> QTreeWidgetItem * {
        return ItemNamed(list, nullptr, name);
    };
    const auto sizeOf = [&](const QString &name) {
        return ShellDataOfItem(item(name))->DetailText(1);
    };
    ASSERT_EQ(sizeOf(QStringLiteral("a.txt")), QStringLiteral("2KB"));
    // a.txt grows, which the list does not watch for; a file made beside it is news.
    const int fd = ::open(path("a.txt").constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    // 1025 plus 4000 bytes is 5025, which shows as 5KB once the file is read again.
    ASSERT_EQ(::write(fd, QByteArray(4000, 'y').constData(), 4000), 4000);
    ::close(fd);
    // file10500b sorts between file10500 and file10501, so its place shows the entry was inserted
    // in order rather than appended.
    ASSERT_TRUE(WriteFile(path("file10500b"), "x"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return item(QStringLiteral("file10500b")) != nullptr; }));
    EXPECT_EQ(list.topLevelItemCount(), kFiles + 2);
    // Only the entry named was read: a.txt still shows what the fill read.
    EXPECT_EQ(sizeOf(QStringLiteral("a.txt")), QStringLiteral("2KB"));
    const int placed = list.indexOfTopLevelItem(item(QStringLiteral("file10500b")));
    EXPECT_EQ(list.topLevelItem(placed - 1)->text(0), QStringLiteral("file10500"));
    EXPECT_EQ(list.topLevelItem(placed + 1)->text(0), QStringLiteral("file10501"));
    // file10007 is removed by name; the count then falls back to 2,001.
    ASSERT_EQ(::unlink(path("file10007").constData()), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return item(QStringLiteral("file10007")) == nullptr; }));
    EXPECT_EQ(list.topLevelItemCount(), kFiles + 1);

    // Events the kernel lost name nothing: the folder is read again whole.
    ChangeNotifyEvent lost(ChangeNotifyEvent::ShellChangeType(), 0);
    // Sent straight to the watch object, so the event takes the same path a real overflow would
    // from the watch onward.
    QCoreApplication::sendEvent(&list.Watch(), &lost);
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return sizeOf(QStringLiteral("a.txt")) == QStringLiteral("5KB"); }));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(ShellWatching, AFolderMadeOrRemovedBesideManyIsAppliedToItsNodeInPlace) {
    constexpr int kFolders = 500;
    ASSERT_TRUE(mkdir("big"));
    for (int i = 0; i < kFolders; ++i)
        ASSERT_TRUE(mkdir("big/f" + QByteArray::number(1000 + i)));
    TestTree tree;
    tree.BaseFolder().SetPath(NameToText(m_root));
    tree.FillTree();
    QTreeWidgetItem *big = ItemNamed(tree, tree.topLevelItem(0), QStringLiteral("big"));
    ASSERT_NE(big, nullptr);
    big->setExpanded(true);
    ASSERT_EQ(big->childCount(), kFolders);
    // Both changes fall after index 10, where f1100 is removed and f1250b added, so the same node
    // must still sit at index 10 if nodes were updated in place.
    QTreeWidgetItem *kept = big->child(10);
    ASSERT_TRUE(mkdir("big/f1250b") && mkdir("big/f1250b/inner"));
    ASSERT_EQ(::rmdir(path("big/f1100").constData()), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return ItemNamed(tree, big, QStringLiteral("f1250b")) != nullptr &&
               ItemNamed(tree, big, QStringLiteral("f1100")) == nullptr;
    }));
    // One folder added and one removed leaves the count at 500.
    EXPECT_EQ(big->childCount(), kFolders);
    // The nodes that stayed are the same nodes; the new one sits in its place, with its button.
    EXPECT_EQ(big->child(10), kept);
    QTreeWidgetItem *made = ItemNamed(tree, big, QStringLiteral("f1250b"));
    const int placed = big->indexOfChild(made);
    EXPECT_EQ(big->child(placed - 1)->text(0), QStringLiteral("f1250"));
    EXPECT_EQ(big->child(placed + 1)->text(0), QStringLiteral("f1251"));
    // The new folder has inner below it, so its node shows the expand button before it is ever
    // expanded.
    EXPECT_EQ(made->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_TRUE(tree.warnings.isEmpty());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

// Reading the folder of one id list blocks until the test releases it, as a dead mount does;
// the hook and the reader's wait are put back when the test ends.
struct HangingRead {
    // The hook runs in the reading thread; reads of any other id list pass straight through, and a
    // read of this one blocks until a permit is released.
    explicit HangingRead(const QByteArray &list) {
        ShellFolderReader::SetReadHook([this, list](const QByteArray &read) {
            if (read == list)
                release.acquire();
        });
    }
    ~HangingRead() {
        // Permits go out before the hook is cleared, so any read still blocked in the hook can
        // return and no thread waits forever.
        release.release(10);
        ShellFolderReader::SetReadHook(nullptr);
        ShellFolderReader::SetWaitMs(-1);
    }
    // Each release(n) lets n blocked or later reads of the hung folder through.
    QSemaphore release;
};

TEST_F(ShellWatching, AFolderWhoseReadingHangsLeavesTheWindowWorkingAndCanBeLeft) {
    ASSERT_TRUE(mkdir("hung") && mkdir("other") && WriteFile(path("other/a.txt"), "x"));
    QByteArray hung;
    // PathToIdList returns 0 on success and fills hung with the id list the hook compares against.
    ASSERT_EQ(PathToIdList(NameToText(path("hung")), hung), 0);
    HangingRead hanging(hung);
    QSemaphore &release = hanging.release;
    // The reader's wait is cut to 20 ms for this test; HangingRead puts it back when it is
    // destroyed.
    ShellFolderReader::SetWaitMs(20);
    TestList list;
    list.resize(500, 300);
    ShowActive(list);
    list.Folder().SetPath(NameToText(path("hung")));
    EXPECT_TRUE(list.IsReading());
    // The event loop keeps turning, and the list shows that it reads.
    bool fired = false;
    // The timer fires only if the event loop turns, so it shows that the hung read does not block
    // the window.
    QTimer::singleShot(10, &list, [&] { fired = true; });
    EXPECT_TRUE(ProcessEventsUntil([&] { return fired; }));
    EXPECT_TRUE(list.IsReading());
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::BusyCursor);
    // Going to another folder leaves the read; the other folder is read at once.
    list.Folder().SetPath(NameToText(path("other")));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !list.IsReading(); }));
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("a.txt"));
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::ArrowCursor);
    // The hung read ends at last: what it found is not shown.
    release.release();
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("a.txt"));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(ShellWatching, ATreeNodeWhoseFolderHangsSaysItIsReadAndCanBeCollapsed) {
    ASSERT_TRUE(mkdir("hung") && mkdir("hung/inner") && mkdir("other") && mkdir("other/inner"));
    QByteArray hung;
    ASSERT_EQ(PathToIdList(NameToText(path("hung")), hung), 0);
    HangingRead hanging(hung);
    QSemaphore &release = hanging.release;
    TestTree tree;
    tree.BaseFolder().SetPath(NameToText(m_root));
    tree.resize(300, 400);
    ShowActive(tree);
    ASSERT_TRUE(ProcessEventsUntil([&] { return tree.topLevelItemCount() == 1; }));
    QTreeWidgetItem *root = tree.topLevelItem(0);
    QTreeWidgetItem *hungNode = ItemNamed(tree, root, QStringLiteral("hung"));
    QTreeWidgetItem *otherNode = ItemNamed(tree, root, QStringLiteral("other"));
    ASSERT_TRUE(hungNode != nullptr && otherNode != nullptr);
    // The wait is cut after the first fill, which never reads the hung folder, so it only affects
    // expanding that node.
    ShellFolderReader::SetWaitMs(20);
    hungNode->setExpanded(true);
    ASSERT_EQ(hungNode->childCount(), 1);
    // While its read hangs, the node holds one placeholder child in place of its folders.
    EXPECT_EQ(hungNode->child(0)->text(0), QStringLiteral("Reading..."));
    EXPECT_TRUE(tree.IsReading());
    bool fired = false;
    QTimer::singleShot(10, &tree, [&] { fired = true; });
    EXPECT_TRUE(ProcessEventsUntil([&] { return fired; }));
    // Collapsing it leaves the read; another folder is read meanwhile.
    hungNode->setExpanded(false);
    // Collapsing removes the placeholder, so no stale Reading... child is left behind.
    EXPECT_EQ(hungNode->childCount(), 0);
    otherNode->setExpanded(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !tree.IsReading(); }));
    ASSERT_EQ(otherNode->childCount(), 1);
    EXPECT_EQ(otherNode->child(0)->text(0), QStringLiteral("inner"));
    // Once the folder answers (the read that was left, and the next), expanding it reads it.
    release.release(2);
    hungNode->setExpanded(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !tree.IsReading(); }));
    ASSERT_EQ(hungNode->childCount(), 1);
    EXPECT_EQ(hungNode->child(0)->text(0), QStringLiteral("inner"));
    // F5 reads the shown folders again in the background too: the window keeps working while
    // one of them hangs.
    ASSERT_TRUE(mkdir("other/made"));
    tree.setCurrentItem(root);
    PressX11Key(tree, Qt::Key_F5);
    fired = false;
    QTimer::singleShot(10, &tree, [&] { fired = true; });
    EXPECT_TRUE(ProcessEventsUntil([&] { return fired; }));
    // The F5 read of hung is blocked in the hook again, so the tree still reports reading while
    // the timer fires.
    EXPECT_TRUE(tree.IsReading());
    release.release();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !tree.IsReading(); }));
    // other now shows inner and made.
    EXPECT_EQ(otherNode->childCount(), 2);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

// A watch whose system refuses the folders named.
class RefusingWatch : public ShellViewWatch {
public:
    // The refused folders are held by their raw bytes and compared exactly with the folders that
    // Watch is asked for.
    RefusingWatch(QList<QByteArray> refused, std::function<void()> refresh)
        : ShellViewWatch(nullptr, std::move(refresh), nullptr)
        , m_refused(std::move(refused)) {}

protected:
    // ENOSPC is the errno inotify_add_watch gives when the limit of watches is reached, so a
    // refused folder takes the same path as a real refusal without the base being called.
    int AddWatch(const QByteArray &folder, int filter, int &slot) override {
        return m_refused.contains(folder) ? ENOSPC : ShellViewWatch::AddWatch(folder, filter, slot);
    }

private:
    QList<QByteArray> m_refused;
};

TEST_F(ShellWatching, AFolderTheSystemWillNotWatchIsSaidOnceAndCheckedInstead) {
    ASSERT_TRUE(mkdir("refused") && mkdir("watched") && mkdir("also"));
    int refreshes = 0;
    RefusingWatch watch({path("refused"), path("also")}, [&] { ++refreshes; });
    QStringList notices;
    watch.OnNotice = [&](const QString &text) { notices << text; };
    // Two of the three folders are refused, and only watched gets a real watch.
    watch.Watch({path("refused"), path("watched"), path("also")}, ChangeFileName);
    // The test expects the polled folders in path order, also before refused, not in the order
    // they were asked for.
    EXPECT_EQ(watch.PolledFolders(), (QList<QByteArray>{path("also"), path("refused")}));
    // Said after the act that asked for the watches, not in the middle of it.
    EXPECT_TRUE(notices.isEmpty());
    ProcessEventsUntil([&] { return !notices.isEmpty(); });
    // Two refusals give one notice, which names refused, the first folder refused in the order
    // asked.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("The system does not report changes in \"") +
                                      NameToText(path("refused"))))
        << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("limit of watched folders")))
        << notices[0].toStdString();
    ASSERT_TRUE(WriteFile(path("refused/new"), "x"));
    // refused has no watch, so this refresh comes from checking the folder instead.
    EXPECT_TRUE(ProcessEventsUntil([&] { return refreshes == 1; }));
    // The watched one still comes through its watch.
    ASSERT_TRUE(WriteFile(path("watched/new"), "x"));
    EXPECT_TRUE(ProcessEventsUntil([&] { return refreshes == 2; }));
    // Asking again for a folder that is already refused says nothing more.
    watch.Watch({path("also")}, ChangeFileName);
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(ShellWatching, ATmpfsMountedOnAShownFolderIsPickedUp) {
    ASSERT_TRUE(mkdir("mnt") && mkdir("mnt/under"));
    TestList list;
    list.Folder().SetPath(NameToText(path("mnt")));
    ASSERT_EQ(list.topLevelItemCount(), 1);
    TestTree tree;
    tree.SetOptions(stoVirtualFolders | stoDynamicRefresh);
    tree.BaseFolder().SetPath(NameToText(m_root));
    tree.FillTree();
    QTreeWidgetItem *mnt = ItemNamed(tree, tree.topLevelItem(0), QStringLiteral("mnt"));
    ASSERT_NE(mnt, nullptr);
    mnt->setExpanded(true);
    ASSERT_EQ(mnt->childCount(), 1);
    std::string why;
    // Mounting needs a right this process may lack; the views were already showing the folder
    // before the mount.
    if (!mountTmpfs("mnt", why))
        GTEST_SKIP() << "no tmpfs can be mounted here (" << why << ")";
    // Both show the mounted file system, and watch it.
    EXPECT_TRUE(ProcessEventsUntil([&] { return list.topLevelItemCount() == 0; }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return mnt->childCount() == 0; }));
    // The new folder is made on the tmpfs, so it only shows if the views watch the mounted file
    // system.
    ASSERT_TRUE(mkdir("mnt/on-tmpfs"));
    EXPECT_TRUE(ProcessEventsUntil([&] { return list.topLevelItemCount() == 1; }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return mnt->childCount() == 1; }));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST(DropActions, WithinOneFileSystemMoveAcrossCopyShiftMovesCtrlCopies) {
    struct Case {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool oneFileSystem;
        Qt::DropAction expected;
    };
    // Plain moves within one file system and copies across; Shift forces a move, Ctrl a copy, and
    // Ctrl with Shift a link.
    const Case cases[] = {
        {"plain, one file system", Qt::NoModifier, true, Qt::MoveAction},
        {"plain, across", Qt::NoModifier, false, Qt::CopyAction},
        {"Shift across", Qt::ShiftModifier, false, Qt::MoveAction},
        {"Ctrl within", Qt::ControlModifier, true, Qt::CopyAction},
        {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier, true, Qt::LinkAction},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WantedDropAction(c.modifiers, c.oneFileSystem), c.expected);
    }
}

TEST_F(ShellWatching, ADropAcrossFileSystemsCopiesAndOneWithinMoves) {
    ASSERT_TRUE(mkdir("target") && mkdir("near") && mkdir("far"));
    std::string why;
    // far becomes a separate file system, so a drop from far to target crosses file systems while
    // one from near stays on one.
    if (!mountTmpfs("far", why))
        GTEST_SKIP() << "no second file system can be mounted here (" << why << ")";
    TestTree tree;
    tree.SetOptions(stoVirtualFolders | stoOleDrop);
    tree.BaseFolder().SetPath(NameToText(m_root));
    tree.FillTree();
    tree.resize(300, 400);
    QTreeWidgetItem *target = ItemNamed(tree, tree.topLevelItem(0), QStringLiteral("target"));
    ASSERT_NE(target, nullptr);
    struct Case {
        QByteArray source;
        Qt::KeyboardModifiers modifiers;
        bool moved;
    };
    // Plain from far copies, plain from near moves, Shift from far moves, and Ctrl from near
    // copies, in line with the table above.
    const Case cases[] = {
        {"far/" + kCyrillicName, Qt::NoModifier, false},
        {"near/" + kLatinName, Qt::NoModifier, true},
        {"far/shifted", Qt::ShiftModifier, true},
        {"near/held", Qt::ControlModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        ASSERT_TRUE(WriteFile(path(c.source), "data"));
        QMimeData data;
        // The source is offered as a URI list built from its raw path, which includes the names
        // that are not UTF-8.
        data.setData(QString::fromLatin1(kUriListMime), UriListOfPaths({path(c.source)}));
        const QPoint at = tree.visualItemRect(target).center();
        // Link is not offered, so the only outcomes are copy and move.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, c.modifiers);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent over(at, offered, &data, Qt::LeftButton, c.modifiers);
        QApplication::sendEvent(tree.viewport(), &over);
        EXPECT_TRUE(over.isAccepted());
        // The drag-move is expected to settle the action before the drop, and the drop then
        // carries it out.
        EXPECT_EQ(over.dropAction(), c.moved ? Qt::MoveAction : Qt::CopyAction);
        QDropEvent drop(at, offered, &data, Qt::LeftButton, c.modifiers);
        QApplication::sendEvent(tree.viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        // The name is everything after the first slash, the part the drop keeps in target.
        const QByteArray name = c.source.mid(c.source.indexOf('/') + 1);
        EXPECT_TRUE(exists("target/" + name));
        // The source stays only when it was copied.
        EXPECT_EQ(exists(c.source), !c.moved);
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

} // namespace

TEST_F(ShellWatching, ANameWithControlCharactersShowsWholeOnOneLineAndKeepsItsBytes) {
    // The newline goes into the file name itself, so the list has to show a name that spans two
    // lines.
    ASSERT_TRUE(WriteFile(path("new\nline"), "x"));
    ASSERT_TRUE(mkdir("tab\there\x7f"));
    TestList list;
    list.Folder().SetPath(NameToText(m_root));
    TestTree tree;
    tree.BaseFolder().SetPath(NameToText(m_root));
    tree.FillTree();
    ASSERT_NE(tree.topLevelItem(0), nullptr);
    struct Case {
        const char *name;
        const QTreeWidget *view;
        QTreeWidgetItem *parent;
        QString raw;
        QString shown;
    };
    // Each case gives the raw name the item holds and the one-line text drawn for it, with each
    // control character written as an escape.
    const Case cases[] = {
        {"a newline in the list", &list, nullptr, "new\nline", QStringLiteral("new\\nline")},
        {"a tab and a delete in the list", &list, nullptr, "tab\there\x7f",
         QStringLiteral("tab\\there\\x7f")},
        {"a tab and a delete in the tree", &tree, tree.topLevelItem(0), "tab\there\x7f",
         QStringLiteral("tab\\there\\x7f")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem *item = ItemNamed(*c.view, c.parent, c.raw);
        ASSERT_NE(item, nullptr);
        // The item and its editor keep the name; only the drawn text shows the controls.
        const auto *names =
            qobject_cast<const QStyledItemDelegate *>(c.view->itemDelegateForColumn(0));
        ASSERT_NE(names, nullptr);
        // The delegate's displayText draws the escapes, while the edit role keeps the raw name, so
        // renaming starts from the real name.
        EXPECT_EQ(names->displayText(item->data(0, Qt::DisplayRole), QLocale()), c.shown);
        EXPECT_EQ(item->data(0, Qt::EditRole).toString(), c.raw);
    }
}
