// Builds a folder tree from the input under a temporary folder (raw names with any byte but "/"
// and NUL, hidden names, folders, links to siblings, out of the tree and to nowhere, odd
// modes) and works on it through the real directory folder and its verbs, as the shell views
// do: listing, attributes, names, sorting, renaming, binding to subfolders, reading one item
// again, copy, cut, paste, delete and drops. Every listed item is an entry that exists, once,
// shown by the listing's rules; every name the folder gives parses back to its item; sorting
// is a consistent order; and no rename, paste or drop ever replaces an existing name.
//
// Input: a count byte, then per entry a kind byte (bits 0-2 the kind, 3-6 the mode, 7 a
// hidden name), a length byte and the name's bytes; then operations, each an operation byte
// and the bytes it takes. Verbs go to the trash in the temporary folder; "open" is never
// invoked (it would start a program).
#include "fuzz/fuzzbytes.h"
#include "platform/nametext.h"
#include "platform/shelldirectoryfolder.h"
#include "platform/shellidlist.h"
#include "platform/shellverbs.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QList>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

void require(bool holds) {
    if (!holds)
        __builtin_trap();
}

// Removes a tree by raw names (names that are not UTF-8 included), links not followed; modes
// that shut a folder are undone first.
void removeTree(const QByteArray &path) {
    ::nftw(
        path.constData(),
        [](const char *entry, const struct stat *info, int, FTW *) {
            if (S_ISDIR(info->st_mode))
                ::chmod(entry, 0755);
            return 0;
        },
        16, FTW_PHYS);
    ::nftw(
        path.constData(),
        [](const char *entry, const struct stat *, int, FTW *) {
            (void)::remove(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

bool exists(const QByteArray &path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

ino_t inodeOf(const QByteArray &path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 ? info.st_ino : 0;
}

// The inodes of a folder's entries by name; a transfer into it must keep every one of them.
std::map<QByteArray, ino_t> entriesOf(const QByteArray &folder) {
    std::map<QByteArray, ino_t> entries;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *e = ::readdir(dir)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                entries[name] = inodeOf(folder + '/' + name);
        }
        ::closedir(dir);
    }
    return entries;
}

void keptEntries(const std::map<QByteArray, ino_t> &before, const QByteArray &folder) {
    const std::map<QByteArray, ino_t> after = entriesOf(folder);
    for (const auto &[name, inode] : before) {
        const auto found = after.find(name);
        // A cut or a delete may have taken it away; a replaced one has another inode.
        require(found == after.end() || found->second == inode);
    }
}

const mode_t modes[] = {0644, 0755, 0000, 0444, 0200, 0700, 0711, 0666,
                        0600, 0555, 0100, 0777, 0640, 0750, 0400, 0004};

struct Tree {
    QByteArray root;    // the folder the input builds
    QByteArray outside; // what links out point at
    QList<QByteArray> names;
};

// Makes the input's entries in the tree's root; each folder holds one file.
void buildTree(Tree &tree, FuzzBytes &in) {
    const int count = in.byte() % 12 + 1;
    for (int i = 0; i < count && !in.done(); ++i) {
        const uint8_t kind = in.byte();
        QByteArray name = in.bytes(in.byte() % 40).replace('/', '_').replace('\0', '_');
        if (kind & 0x80)
            name.prepend('.');
        if (name.isEmpty() || name == "." || name == ".." || tree.names.contains(name))
            continue;
        const QByteArray path = tree.root + '/' + name;
        bool made = false;
        switch (kind % 5) {
        case 0:
            if (const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                fd >= 0) {
                made = ::write(fd, name.constData(), std::size_t(name.size())) >= 0;
                ::close(fd);
            }
            break;
        case 1:
            made = ::mkdir(path.constData(), 0755) == 0;
            if (made)
                ::close(::open((path + "/inner").constData(), O_WRONLY | O_CREAT, 0644));
            break;
        case 2:
            made = ::symlink(tree.names.isEmpty() ? "." : tree.names.last().constData(),
                             path.constData()) == 0;
            break;
        case 3:
            made = ::symlink(tree.outside.constData(), path.constData()) == 0;
            break;
        default:
            made = ::symlink("nowhere", path.constData()) == 0;
            break;
        }
        if (!made)
            continue;
        if (kind % 5 < 2)
            ::chmod(path.constData(), modes[(kind >> 3) & 0x0F]);
        tree.names.append(name);
    }
}

QByteArray nameOf(const QByteArray &item) {
    const std::optional<ShellItem> decoded = DecodeShellItem(item);
    require(decoded && decoded->kind == ShellItemKind::Entry);
    return decoded->bytes;
}

// Lists the folder with the flags and checks the listing.
QList<QByteArray> listing(ShellDirectoryFolder &folder, int flags) {
    QList<QByteArray> items;
    if (folder.enumObjects(flags, items) != 0)
        return {};
    QList<QByteArray> seen;
    for (const QByteArray &item : items) {
        const QByteArray name = nameOf(item);
        require(!seen.contains(name) && exists(folder.path() + '/' + name));
        require(!name.startsWith('.') || (flags & ShcontfIncludeHidden));
        seen.append(name);
        const ShellAttributes attributes = folder.attributesOf(item, ~ShellAttributes(0));
        require(bool(attributes & SfgaoFolder) ? (flags & ShcontfFolders)
                                               : (flags & ShcontfNonFolders));
        require(bool(attributes & SfgaoHidden) == name.startsWith('.'));
        require(folder.readItem(item, flags) == 0);
        // Every name the folder gives parses back to the item.
        if (TextToName(NameToText(name)) == name) {
            QByteArray parsed;
            require(folder.parseDisplayName(NameToText(name), parsed) == 0);
            require(IdListElementCount(parsed) == 1 && nameOf(parsed) == name);
        }
        require(!folder.displayNameOf(item, ShellNameKind::Normal).isNull());
        require(folder.displayNameOf(item, ShellNameKind::ForParsing) ==
                NameToText(folder.path() + '/' + name));
        (void)folder.displayNameOf(item, ShellNameKind::ForEditing);
    }
    return items;
}

// Sorting by any column is a consistent order.
void checkOrder(ShellDirectoryFolder &folder, const QList<QByteArray> &items) {
    for (int column = 0; column < 4; ++column) {
        for (const QByteArray &a : items) {
            require(folder.compareIds(column, a, a) == 0);
            for (const QByteArray &b : items)
                require(folder.compareIds(column, a, b) == -folder.compareIds(column, b, a));
        }
    }
}

void rename(ShellDirectoryFolder &folder, const QByteArray &item, const QString &text) {
    const QByteArray oldName = nameOf(item);
    const QByteArray path = folder.path();
    const std::map<QByteArray, ino_t> before = entriesOf(path);
    QByteArray newItem;
    if (folder.setNameOf(item, text, newItem) != 0) {
        keptEntries(before, path);
        return;
    }
    const QByteArray newName = nameOf(newItem);
    require(newName == oldName || before.count(newName) == 0);
    require(inodeOf(path + '/' + newName) == before.at(oldName));
    require(newName == oldName || !exists(path + '/' + oldName));
}

struct Scratch {
    Scratch() {
        require(folder.isValid());
        // The trash of the verbs' "delete" is in here, not in the user's home, and so is the
        // toolkit's runtime folder.
        qputenv("XDG_DATA_HOME", folder.path().toUtf8() + "/data");
        qputenv("XDG_RUNTIME_DIR", folder.path().toUtf8());
        require(::mkdir(outside().constData(), 0755) == 0);
    }
    QByteArray root() const { return folder.path().toUtf8() + "/tree"; }
    QByteArray outside() const { return folder.path().toUtf8() + "/outside"; }
    QByteArray data() const { return folder.path().toUtf8() + "/data"; }

    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/fuzz_shellfolders-XXXXXX")};
};

Scratch *scratch = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_shellfolders";
    static char *argv[] = {name, nullptr};
    static Scratch folder;
    scratch = &folder;
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tree tree{scratch->root(), scratch->outside(), {}};
    require(::mkdir(tree.root.constData(), 0755) == 0);
    FuzzBytes in{data, size};
    buildTree(tree, in);

    auto folder = std::make_unique<ShellDirectoryFolder>(tree.root);
    const int all = ShcontfFolders | ShcontfNonFolders | ShcontfIncludeHidden;
    QList<QByteArray> items = listing(*folder, all);
    require(items.size() == tree.names.size());
    for (int op = 0; op < 16 && !in.done(); ++op) {
        const uint8_t c = in.byte();
        const QByteArray item = items.isEmpty() ? QByteArray() : items[in.byte() % items.size()];
        switch (c % 6) {
        case 0:
            (void)listing(*folder, (c >> 3) & all);
            break;
        case 1:
            checkOrder(*folder, items);
            break;
        case 2:
            if (!item.isEmpty())
                rename(*folder, item, QString::fromUtf8(in.bytes(in.byte() % 24)));
            break;
        case 3:
            if (ShellFolderPtr sub; !item.isEmpty() && folder->bindToFolder(item, sub) == 0) {
                QList<QByteArray> inner;
                require(sub->enumObjects(all, inner) == 0);
                (void)sub->verbsOf(inner);
            }
            break;
        case 4: {
            // A verb on the item (never "open"), then a paste into a folder of the tree.
            if (item.isEmpty())
                break;
            const QList<QByteArray> paths{tree.root + '/' + nameOf(item)};
            const char *const verbs[] = {"copy", "cut", "delete", "rename", "unknown"};
            const QString verb = QString::fromLatin1(verbs[(c >> 3) % 5]);
            (void)folder->verbsOf({item});
            // Through the folder, as a view's menu invokes it, or straight, maybe refused.
            const bool canModify = c & 0x40;
            const int result = c & 0x80 ? folder->invokeVerb({item}, verb)
                                        : InvokeFileSystemVerb(paths, verb, canModify);
            require(verb != QLatin1String("rename") || result == ENOTSUP);
            require(verb != QLatin1String("delete") || canModify || (c & 0x80) || result == EPERM);
            if (verb == QLatin1String("delete") && result == 0)
                require(!exists(paths.front()));
            const QByteArray target = items[in.byte() % items.size()];
            const QByteArray targetPath = tree.root + '/' + nameOf(target);
            const std::map<QByteArray, ino_t> before = entriesOf(targetPath);
            (void)folder->invokeVerb({target}, QStringLiteral("paste"));
            keptEntries(before, targetPath);
            break;
        }
        default: {
            // A drop of the item on another, moved or copied.
            if (item.isEmpty())
                break;
            const QByteArray target = tree.root + '/' + nameOf(items[in.byte() % items.size()]);
            const std::map<QByteArray, ino_t> before = entriesOf(target);
            (void)TransferIntoFolder({tree.root + '/' + nameOf(item)}, target, c & 0x80);
            keptEntries(before, target);
            break;
        }
        }
        // What changed is read afresh, as a view does after a change.
        folder = std::make_unique<ShellDirectoryFolder>(tree.root);
        items = listing(*folder, all);
    }

    folder.reset();
    // Drops on a link out of the tree put entries there too.
    removeTree(tree.root);
    removeTree(tree.outside);
    require(::mkdir(tree.outside.constData(), 0755) == 0);
    removeTree(scratch->data());
    return 0;
}
