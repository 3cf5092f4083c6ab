/*
 * Presents a file-system directory as shell items and answers the attribute, name, sort, rename
 * and verb queries on them. enumObjects clears the entry cache and the folder state, then reads
 * each name that passes the filters with fstatat at the folder's descriptor and keeps the result
 * in m_entries, keyed by raw name. Later queries reach those results through entryOf, which reads
 * and caches an entry the listing did not see. The folder-wide facts in FolderState are read
 * lazily by folderState and forgotten at each listing and before each verb. Every item is decoded
 * by entryNameOf, which turns anything but one element carrying a valid entry name into a null
 * name.
 */
#include "platform/shelldirectoryfolder.h"

#include "platform/nametext.h"
#include "platform/shellidlist.h"
#include "platform/shellverbs.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Longest name accepted, in bytes; setNameOf reports a longer one as ENAMETOOLONG before any other
// check.
constexpr int kMaxNameBytes = 255;

QByteArray joinPath(const QByteArray &folder, const QByteArray &name) {
    // Avoids a doubled slash for a folder path that ends in '/': "/" and "etc" give "/etc", not
    // "//etc".
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool isDirectory(const QByteArray &path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts; any stat failure gives false.
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isValidName(const QByteArray &name) {
    // Rejects anything that is not exactly one path component: empty, the two dot names, a slash
    // or NUL, or more than kMaxNameBytes bytes.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0') && name.size() <= kMaxNameBytes;
}

// The raw name of an entry item without copying it (it points into the item); null for an item
// that is no entry or carries a bad name.
QByteArray entryNameOf(const QByteArray &item) {
    // The element header plus the kind byte; the name starts right after them.
    constexpr int header = kIdListElementHeaderSize + 1;
    if (item.size() < header)
        return {};
    // The element's size is stored little-endian in its first two bytes: 0x10 0x00 gives 16.
    const int size =
        static_cast<unsigned char>(item[0]) | (static_cast<unsigned char>(item[1]) << 8);
    // At least one name byte, a size within the item and the Entry kind are required.
    if (size <= header || size > item.size() ||
        item[kIdListElementHeaderSize] != static_cast<char>(ShellItemKind::Entry))
        return {};
    // The name borrows the item's bytes, so callers that keep it copy it first, as entryOf,
    // readItem and setNameOf do before using it as a map key.
    const QByteArray name = QByteArray::fromRawData(item.constData() + header, size - header);
    return isValidName(name) ? name : QByteArray();
}

// Opens the folder and looks for a subfolder among its entries (a link to a folder counts, as
// the views show it as a folder); only among its links when linksOnly.
bool scanForSubfolder(const QByteArray &path, bool linksOnly = false) {
    // A folder that cannot be opened reports no subfolder.
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return false;
    bool found = false;
    while (dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // DT_DIR is trusted without a stat; an unknown or link type is resolved by isDirectory,
        // which follows links, so linksOnly still finds links to folders.
        if ((entry->d_type == DT_DIR && !linksOnly) ||
            ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) &&
             isDirectory(joinPath(path, name)))) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// File systems whose folders count their subfolders in their link count (2 + subfolders).
bool countsSubfolders(const QByteArray &path) {
    struct statfs info {};
    // A failed statfs gives false, so callers fall back to scanning.
    if (::statfs(path.constData(), &info) != 0)
        return false;
    // Any file system not listed here falls back to scanning for subfolders.
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// Whether the mode bits let this process write, as access(W_OK) decides without ACLs.
bool modeAllowsWrite(const struct stat &info) {
    const uid_t user = ::geteuid();
    // The superuser passes on mode bits alone.
    if (user == 0)
        return true;
    // The owner is judged by the owner bits alone, even when group or other bits would allow the
    // write.
    if (info.st_uid == user)
        return info.st_mode & S_IWUSR;
    // Computed once for the process: getgroups(0) gives the count, the second call fills the list,
    // a failure leaves it empty, and the effective group is appended.
    static const QList<gid_t> groups = [] {
        QList<gid_t> all(::getgroups(0, nullptr) + 1);
        all.resize(qMax(::getgroups(static_cast<int>(all.size()), all.data()), 0));
        all.append(::getegid());
        return all;
    }();
    if (groups.contains(info.st_gid))
        return info.st_mode & S_IWGRP;
    return info.st_mode & S_IWOTH;
}

// Whether a listing with these flags shows a name (hidden ones start with a dot) and a kind.
bool listsName(const QByteArray &name, int flags) {
    return !name.startsWith('.') || (flags & ShcontfIncludeHidden);
}

bool listsKind(bool folder, int flags) {
    // A folder needs ShcontfFolders and anything else ShcontfNonFolders; with neither bit nothing
    // is listed.
    return flags & (folder ? ShcontfFolders : ShcontfNonFolders);
}

int sign(qint64 value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Renames without replacing an existing name. File systems without the no-replace flag get a
// hard link and unlink for files, which is as safe; folders then fail.
int renameNoReplace(const QByteArray &from, const QByteArray &to) {
    // RENAME_NOREPLACE makes renameat2 fail with EEXIST instead of replacing the target.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only EINVAL and ENOSYS fall through to the link and unlink path; every other error is
    // returned as it is.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (isDirectory(from))
        return EINVAL;
    // link fails with EEXIST when the target exists, so the no-replace rule still holds.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    // When the old name cannot be removed, the new link is removed again so only the old name
    // remains, and unlink's error is returned.
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData());
        return error;
    }
    return 0;
}

} // namespace

ShellDirectoryFolder::ShellDirectoryFolder(QByteArray path)
    : m_path(std::move(path)) {}

QByteArray ShellDirectoryFolder::entryPath(const QByteArray &item) const {
    const QByteArray name = entryNameOf(item);
    return name.isNull() ? QByteArray() : joinPath(m_path, name);
}

const ShellDirectoryFolder::FolderState &ShellDirectoryFolder::folderState() {
    // Read once until enumObjects or invokeVerb clears known.
    if (!m_state.known) {
        struct statvfs volume {};
        // A failed statvfs counts as a writable file system.
        m_state.readOnlyFileSystem =
            ::statvfs(m_path.constData(), &volume) == 0 && (volume.f_flag & ST_RDONLY);
        m_state.canModify = ::access(m_path.constData(), W_OK) == 0;
        m_state.countsSubfolders = countsSubfolders(m_path);
        m_state.known = true;
    }
    return m_state;
}

namespace {

// One entry from lstat at the folder's descriptor; a symbolic link takes what it points to.
template <typename Entry>
bool readEntry(int dirFd, const QByteArray &name, bool readOnly, Entry &entry) {
    struct stat own {};
    // AT_SYMLINK_NOFOLLOW reads a symbolic link itself rather than its target.
    if (::fstatat(dirFd, name.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    struct stat target = own;
    entry.link = S_ISLNK(own.st_mode);
    // A link whose target cannot be read keeps its own data, so it lists as a non-folder.
    if (entry.link && ::fstatat(dirFd, name.constData(), &target, 0) != 0)
        target = own;
    entry.key = NameSortKey(name);
    entry.key.folder = S_ISDIR(target.st_mode);
    // On a read-only file system every entry is read-only, whatever its mode bits say.
    entry.writable = !readOnly && modeAllowsWrite(target);
    entry.key.size = target.st_size;
    // Nanoseconds since the epoch: 1 s and 500 ns give 1000000500.
    entry.key.modifiedNs = qint64(target.st_mtim.tv_sec) * 1000000000 + target.st_mtim.tv_nsec;
    // A link's target may lie on another file system: its subfolders are looked for.
    entry.links = entry.link ? 0 : own.st_nlink;
    return true;
}

} // namespace

ShellDirectoryFolder::Entry *ShellDirectoryFolder::entryOf(const QByteArray &item) {
    const QByteArray name = entryNameOf(item);
    if (name.isNull())
        return nullptr;
    // Pointers into the map stay valid until an entry is erased or the map is cleared.
    const auto found = m_entries.find(name);
    if (found != m_entries.end())
        return &found->second;
    Entry entry;
    // When the open fails, dirFd is -1, fstatat of the relative name fails, and the item reads as
    // no entry.
    const int dirFd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool read = readEntry(dirFd, QByteArray(name.constData(), name.size()),
                                folderState().readOnlyFileSystem, entry);
    if (dirFd >= 0)
        ::close(dirFd);
    if (!read)
        return nullptr;
    return &m_entries.emplace(QByteArray(name.constData(), name.size()), entry).first->second;
}

int ShellDirectoryFolder::enumObjects(int flags, QList<QByteArray> &items) {
    items.clear();
    m_entries.clear();
    m_state.known = false;
    const int dirFd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The folder's own open error is the listing's result.
    if (dirFd < 0)
        return errno;
    // fdopendir takes over dirFd, so closedir closes it; it is closed by hand only when fdopendir
    // fails.
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        const int error = errno;
        ::close(dirFd);
        return error;
    }
    // Read once here for every entry of this listing.
    const bool readOnly = folderState().readOnlyFileSystem;
    while (dirent *found = ::readdir(dir)) {
        const QByteArray name(found->d_name);
        if (name == "." || name == "..")
            continue;
        if (!listsName(name, flags))
            continue;
        // Plain files are not even looked at when only folders are asked for.
        const bool maybeFolder =
            found->d_type == DT_DIR || found->d_type == DT_LNK || found->d_type == DT_UNKNOWN;
        if (!maybeFolder && !(flags & ShcontfNonFolders))
            continue;
        Entry entry;
        // An entry removed between readdir and fstatat is skipped.
        if (!readEntry(dirFd, name, readOnly, entry))
            continue;
        // The kind filter runs after the stat, since a link or unknown d_type only shows its kind
        // there.
        if (!listsKind(entry.key.folder, flags))
            continue;
        items.append(MakeEntryItem(name));
        m_entries.emplace(name, std::move(entry));
    }
    ::closedir(dir);
    return 0;
}

int ShellDirectoryFolder::readItem(const QByteArray &item, int flags) {
    const QByteArray name = entryNameOf(item);
    if (name.isNull())
        return EINVAL;
    // The cached entry is dropped so entryOf reads the entry afresh.
    m_entries.erase(QByteArray(name.constData(), name.size()));
    // A hidden name not asked for is reported gone without any file-system call.
    if (!listsName(name, flags))
        return ENOENT;
    const Entry *entry = entryOf(item);
    return entry != nullptr && listsKind(entry->key.folder, flags) ? 0 : ENOENT;
}

ShellAttributes ShellDirectoryFolder::attributesOf(const QByteArray &item, ShellAttributes mask) {
    Entry *entry = entryOf(item);
    if (entry == nullptr)
        return 0;
    // Every entry can be copied and linked; a folder is also a file-system ancestor, anything else
    // a stream.
    ShellAttributes attributes = SfgaoFileSystem | SfgaoCanCopy | SfgaoCanLink;
    attributes |= entry->key.folder ? (SfgaoFolder | SfgaoFileSysAncestor) : SfgaoStream;
    if (entry->key.folder && (mask & SfgaoHasSubfolder)) {
        // Kept in the entry until the next listing or readItem. Where link counts tell, 3 links
        // give true at once and 2 links scan only the folder's links; a link entry (links 0) or a
        // file system that does not count is scanned whole.
        if (entry->hasSubfolder < 0) {
            // Where link counts tell, a folder without subfolders has exactly two; its links to
            // folders are not counted, so such a folder is still looked through for them.
            entry->hasSubfolder = folderState().countsSubfolders && entry->links >= 2
                                      ? entry->links > 2 || scanForSubfolder(entryPath(item), true)
                                      : scanForSubfolder(entryPath(item));
        }
        if (entry->hasSubfolder)
            attributes |= SfgaoHasSubfolder;
    }
    // The hidden rule is the leading dot that listsName uses.
    if (entryNameOf(item).startsWith('.'))
        attributes |= SfgaoHidden;
    if (entry->link)
        attributes |= SfgaoLink;
    if (!entry->writable)
        attributes |= SfgaoReadOnly;
    // A folder takes drops only when it is writable.
    if (entry->key.folder && entry->writable)
        attributes |= SfgaoDropTarget;
    // Rename, delete and move depend on whether the containing folder is writable, not on the
    // entry.
    if (canModifyEntries())
        attributes |= SfgaoCanRename | SfgaoCanDelete | SfgaoCanMove;
    // Bits gathered beyond the mask are dropped here.
    return attributes & mask;
}

QString ShellDirectoryFolder::displayNameOf(const QByteArray &item, ShellNameKind kind) {
    const QByteArray name = entryNameOf(item);
    if (name.isNull())
        return {};
    // For parsing the name is the full path; every other kind gives the display text of the name
    // alone.
    return kind == ShellNameKind::ForParsing ? NameToText(joinPath(m_path, name))
                                             : NameToDisplayText(name);
}

int ShellDirectoryFolder::compareIds(int column, const QByteArray &a, const QByteArray &b) {
    const std::optional<ShellSortKey> keyA = sortKeyOf(a);
    const std::optional<ShellSortKey> keyB = sortKeyOf(b);
    // When either item is no entry, the raw bytes decide, reduced by sign to -1, 0 or 1.
    if (!keyA || !keyB)
        return sign(a.compare(b));
    return CompareShellSortKeys(column, *keyA, *keyB);
}

std::optional<ShellSortKey> ShellDirectoryFolder::sortKeyOf(const QByteArray &item) {
    const QByteArray name = entryNameOf(item);
    if (name.isNull())
        return std::nullopt;
    // Items that are gone still sort by their names.
    const Entry *entry = entryOf(item);
    return entry != nullptr ? entry->key : NameSortKey(QByteArray(name.constData(), name.size()));
}

int ShellDirectoryFolder::bindToFolder(const QByteArray &item, ShellFolderPtr &folder) {
    // Cleared first, so every failure leaves the caller with no folder.
    folder.reset();
    const QByteArray path = entryPath(item);
    if (path.isEmpty())
        return EINVAL;
    struct stat info {};
    // stat follows links, so a link to a folder binds to a folder at the link's path.
    if (::stat(path.constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    // The new folder starts with its own empty cache.
    folder = std::make_shared<ShellDirectoryFolder>(path);
    return 0;
}

int ShellDirectoryFolder::parseDisplayName(const QString &name, QByteArray &list) {
    list.clear();
    QByteArray result = CopyIdList(QByteArray());
    QByteArray path = m_path;
    // Empty parts and "." are skipped, so "a//./b" yields two items; ".." fails isValidName and
    // gives EINVAL.
    for (const QByteArray &part : TextToName(name).split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (!isValidName(part))
            return EINVAL;
        path = joinPath(path, part);
        result = ConcatIdLists(result, MakeEntryItem(part));
    }
    struct stat info {};
    // lstat checks that the last name exists without following it; list is set only on success.
    if (::lstat(path.constData(), &info) != 0)
        return errno;
    list = result;
    return 0;
}

int ShellDirectoryFolder::setNameOf(const QByteArray &item, const QString &name,
                                    QByteArray &newItem) {
    newItem.clear();
    const QByteArray oldName = entryNameOf(item);
    if (oldName.isNull())
        return EINVAL;
    const QByteArray newName = EditedNameToName(oldName, name);
    // The length is checked before isValidName so a long name gives ENAMETOOLONG rather than
    // EINVAL.
    if (newName.size() > kMaxNameBytes)
        return ENAMETOOLONG;
    if (!isValidName(newName))
        return EINVAL;
    // An unchanged name renames nothing and returns a copy of the item.
    if (newName == oldName) {
        newItem = CopyIdList(item);
        return 0;
    }
    // An existing target gives renameNoReplace's error, such as EEXIST, and nothing is replaced.
    if (const int error = renameNoReplace(joinPath(m_path, oldName), joinPath(m_path, newName)))
        return error;
    // The old name's cache entry is dropped; the new name is read on demand through entryOf.
    m_entries.erase(QByteArray(oldName.constData(), oldName.size()));
    newItem = MakeEntryItem(newName);
    return 0;
}

bool ShellDirectoryFolder::canModifyEntries() {
    return folderState().canModify;
}

bool ShellDirectoryFolder::entryPaths(const QList<QByteArray> &items,
                                      QList<QByteArray> &paths) const {
    paths.clear();
    for (const QByteArray &item : items) {
        const QByteArray path = entryPath(item);
        // One item that is no entry fails the whole list.
        if (path.isEmpty())
            return false;
        paths.append(path);
    }
    // An empty selection also gives false.
    return !paths.isEmpty();
}

QList<ShellVerb> ShellDirectoryFolder::verbsOf(const QList<QByteArray> &items) {
    QList<QByteArray> paths;
    if (!entryPaths(items, paths))
        return {};
    return FileSystemVerbs(paths, canModifyEntries());
}

int ShellDirectoryFolder::invokeVerb(const QList<QByteArray> &items, const QString &verb) {
    QList<QByteArray> paths;
    if (!entryPaths(items, paths))
        return EINVAL;
    // A verb may change the folder, so its state is read again for this call and later ones.
    m_state.known = false;
    return InvokeFileSystemVerb(paths, verb, canModifyEntries());
}
