/*
 * Holds one shell-list item's id lists and answers its name, path, attributes and detail columns
 * by asking the item's folder. The absolute list, the in-folder name and the three detail texts
 * are computed on first request and kept until SetRelativeIdList or ForgetDetails clears them.
 * Details come from the file itself: statx on the path's raw bytes gives size, times and mode, and
 * TypeNameOf turns mode, name and first bytes into a type description.
 */
#include "controls/shell/tkxshelllistdata.h"

#include "controls/shell/shelldata.h"
#include "platform/shellidlist.h"

#include "platform/nametext.h"

#include <QDateTime>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSniffedBytes = 4096;

// The description of a file's type from its name and first bytes, read through the raw path.
QString TypeNameOf(const QByteArray &path, mode_t mode) {
    const QMimeDatabase types;
    // Folders, pipes, sockets and devices are named by their kind, never by their contents.
    if (S_ISDIR(mode))
        return types.mimeTypeForName(QStringLiteral("inode/directory")).comment();
    if (S_ISFIFO(mode))
        return types.mimeTypeForName(QStringLiteral("inode/fifo")).comment();
    if (S_ISSOCK(mode))
        return types.mimeTypeForName(QStringLiteral("inode/socket")).comment();
    if (S_ISCHR(mode))
        return types.mimeTypeForName(QStringLiteral("inode/chardevice")).comment();
    if (S_ISBLK(mode))
        return types.mimeTypeForName(QStringLiteral("inode/blockdevice")).comment();
    // With no slash in the path, lastIndexOf gives -1, so the whole path is taken as the name.
    const QString name = NameToText(path.mid(path.lastIndexOf('/') + 1));
    QByteArray head;
    // Only regular files are read; a mode of 0, passed when statx failed, leaves head empty so the
    // type comes from the name alone.
    if (S_ISREG(mode)) {
        if (const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); fd >= 0) {
            head.resize(kSniffedBytes);
            // A failed read returns -1, clamped to 0, which empties head; a short file shrinks it
            // to the bytes read, e.g. 100 for a 100-byte file.
            head.resize(qMax<ssize_t>(::read(fd, head.data(), head.size()), 0));
            ::close(fd);
        }
    }
    return types.mimeTypeForFileNameAndData(name, head).comment();
}

} // namespace

TKxShellListData::TKxShellListData(ShellFolderPtr folder, QByteArray folderIdList, QByteArray item)
    : m_folder(std::move(folder))
    , m_folderIdList(std::move(folderIdList))
    , m_relative(std::move(item)) {}

// Built on first call from the folder's list and the relative list; a null array marks it unbuilt,
// which SetRelativeIdList restores.
const QByteArray &TKxShellListData::AbsoluteIdList() {
    if (m_absolute.isNull())
        m_absolute = ConcatIdLists(m_folderIdList, m_relative);
    return m_absolute;
}

void TKxShellListData::SetRelativeIdList(const QByteArray &item) {
    m_relative = CopyIdList(item);
    m_absolute = QByteArray();
    m_displayNameValid = false;
    m_detailsValid = false;
}

QString TKxShellListData::DisplayName() {
    if (!m_displayNameValid) {
        m_displayName = m_folder->displayNameOf(m_relative, ShellNameKind::InFolder);
        m_displayNameValid = true;
    }
    return m_displayName;
}

QString TKxShellListData::PathText() const {
    return m_folder->displayNameOf(m_relative, ShellNameKind::ForParsing);
}

ShellAttributes TKxShellListData::Attributes() const {
    ShellAttributes attributes =
        m_folder->attributesOf(m_relative, kAttributeMask | SfgaoRemovable);
    if (attributes & SfgaoRemovable)
        attributes &= ~static_cast<ShellAttributes>(SfgaoReadOnly);
    return attributes & kAttributeMask;
}

bool TKxShellListData::IsBrowsableFolder(bool streamsAsFolders) const {
    return ::IsBrowsableFolder(Attributes(), streamsAsFolders);
}

bool TKxShellListData::IsLink() const {
    return Attributes() & SfgaoLink;
}

bool TKxShellListData::CanRename() const {
    return Attributes() & SfgaoCanRename;
}

// Any column, even 0 or one out of range, triggers the one-time computation of all three texts.
QString TKxShellListData::DetailText(int column) {
    if (!m_detailsValid) {
        computeDetails();
        m_detailsValid = true;
    }
    switch (column) {
    case 1:
        return m_size;
    case 2:
        return m_type;
    case 3:
        return m_modified;
    default:
        return {};
    }
}

void TKxShellListData::computeDetails() {
    m_size.clear();
    m_type.clear();
    m_modified.clear();
    const ShellAttributes attributes = Attributes();
    const QString path = PathText();
    // Items outside the file system, or without a parse path, get only this type text and no size
    // or date.
    if (!(attributes & SfgaoFileSystem) || path.isEmpty()) {
        m_type = QStringLiteral("System Folder");
        return;
    }
    // The path's own bytes: a name that is not UTF-8 has no other way to the file.
    const QByteArray raw = TextToName(path);
    struct statx info {};
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    // Follows symbolic links first; if that fails, as for a link whose target is missing, the link
    // itself is stated.
    const bool found = ::statx(AT_FDCWD, raw.constData(), 0, mask, &info) == 0 ||
                       ::statx(AT_FDCWD, raw.constData(), AT_SYMLINK_NOFOLLOW, mask, &info) == 0;
    m_type = TypeNameOf(raw, found ? info.stx_mode : 0);
    // Mount points, like drive roots, show no size and no date.
    const std::optional<ShellItem> item = DecodeShellItem(m_relative);
    if (!item || item->kind != ShellItemKind::Entry || !found)
        return;
    if (!S_ISDIR(info.stx_mode))
        m_size = ShellSizeText(static_cast<qint64>(info.stx_size));
    // A zero modification second falls back to the birth time when statx reported one.
    const statx_timestamp &time = info.stx_mtime.tv_sec != 0 || !(info.stx_mask & STATX_BTIME)
                                      ? info.stx_mtime
                                      : info.stx_btime;
    // Milliseconds are seconds * 1000 plus nanoseconds / 1000000: tv_sec 2 and tv_nsec 500000000
    // give 2500.
    m_modified =
        ShellDateText(QDateTime::fromMSecsSinceEpoch(time.tv_sec * 1000 + time.tv_nsec / 1000000));
}
