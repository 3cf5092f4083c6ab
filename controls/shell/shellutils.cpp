/*
 * Shell helpers built on one process-wide desktop folder. An item-id list is walked element by
 * element from the desktop, binding to each child folder in turn, to compare two lists, find a
 * list's folder or parent, and turn paths into lists and back. Special folders map to fixed lists:
 * empty for the desktop, and one virtual element for the computer and for home. Icons come from a
 * list's virtual kind or from the file at its path, and can get a drawn link or share mark. Small
 * helpers insert numbered strings into text, add trailing characters and ask the mount table
 * whether a path is on a network file system.
 */
#include "controls/shell/shellutils.h"

#include "platform/nametext.h"
#include "platform/shelldesktopfolder.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include <cerrno>
#include <climits>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// The namespace is started once, on first use, and lives for the process.
ShellFolderPtr &desktopSlot() {
    static ShellFolderPtr desktop;
    return desktop;
}

// One icon provider shared by every call, made on first use and kept for the process.
QFileIconProvider &iconProvider() {
    static QFileIconProvider provider;
    return provider;
}

// Clamps any difference to -1, 0 or 1, so callers can compare results without caring about
// magnitude; for example sign(-7) is -1.
int sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The empty list is the desktop. Home alone is a folder, and any deeper Home list gets no icon.
// Any other virtual root alone is the computer; with one more element it is a network drive or a
// local drive, depending on the mount table. Every other case returns a null icon, and IconOf then
// asks the file system.
QIcon virtualIcon(const QByteArray &list) {
    if (IdListElementCount(list) == 0)
        return iconProvider().icon(QAbstractFileIconProvider::Desktop);
    const std::optional<ShellItem> first = DecodeShellItem(IdListElementAt(list, 0));
    if (!first || first->kind != ShellItemKind::Virtual)
        return {};
    if (first->folder == VirtualFolder::Home)
        return IdListElementCount(list) == 1
                   ? iconProvider().icon(QAbstractFileIconProvider::Folder)
                   : QIcon();
    if (IdListElementCount(list) == 1)
        return iconProvider().icon(QAbstractFileIconProvider::Computer);
    if (IdListElementCount(list) == 2)
        return IsNetworkDriveConnected(IdListToPath(list))
                   ? iconProvider().icon(QAbstractFileIconProvider::Network)
                   : iconProvider().icon(QAbstractFileIconProvider::Drive);
    return {};
}

} // namespace

// Built from the system environment on the first call after no desktop was set, and reused after
// that; SetDesktopFolder(nullptr) makes the next call build a new one.
ShellFolderPtr DesktopFolder() {
    ShellFolderPtr &desktop = desktopSlot();
    if (!desktop)
        desktop = std::make_shared<ShellDesktopFolder>(ShellEnvironment::System());
    return desktop;
}

void SetDesktopFolder(ShellFolderPtr desktop) {
    desktopSlot() = std::move(desktop);
}

// Compares level by level: each pair of elements is compared by the folder that holds them, then
// the walk binds into a's element so the next pair is compared there. An empty list gives 0
// against another empty list and -1 against any other list.
int CompareIdLists(const QByteArray &a, const QByteArray &b) {
    const int countA = IdListElementCount(a);
    const int countB = IdListElementCount(b);
    if (countA == 0 || countB == 0)
        return countA == countB ? 0 : -1;
    ShellFolderPtr folder = DesktopFolder();
    for (int i = 0;; ++i) {
        // All shared elements are equal, so the shorter list is the smaller one; for example 2
        // elements against 3 gives -1.
        if (i == countA || i == countB)
            return sign(countA - countB);
        const QByteArray elementA = IdListElementAt(a, i);
        const QByteArray elementB = IdListElementAt(b, i);
        // With no folder, because a bind failed at an earlier level, the raw bytes decide.
        const int result =
            folder ? folder->compareIds(0, elementA, elementB) : sign(elementA.compare(elementB));
        if (result != 0)
            return sign(result);
        ShellFolderPtr next;
        // A failed bind drops the folder, so the deeper levels are compared by bytes instead of
        // ending the walk.
        if (folder && folder->bindToFolder(elementA, next) != 0)
            next.reset();
        folder = next;
    }
}

// Binds from the desktop down through each element; an empty list gives the desktop itself. On the
// first failure folder is left null and that error is returned, so callers must check the result
// before using folder.
int FolderOfIdList(const QByteArray &list, ShellFolderPtr &folder) {
    folder = DesktopFolder();
    const int count = IdListElementCount(list);
    for (int i = 0; i < count; ++i) {
        ShellFolderPtr next;
        if (const int error = folder->bindToFolder(IdListElementAt(list, i), next)) {
            folder.reset();
            return error;
        }
        folder = next;
    }
    return 0;
}

// The last element becomes item and everything before it is bound; for a one-element list the
// parent is the desktop.
int ParentFolderOfIdList(const QByteArray &list, ShellFolderPtr &parent, QByteArray &item) {
    item = LastIdListElement(list);
    return FolderOfIdList(IdListWithoutLast(list, 1), parent);
}

// The desktop, as the empty list, counts as existing. Any other list needs its parent to bind and
// to report the item with the folder attribute.
bool FolderOfIdListExists(const QByteArray &list) {
    if (IdListElementCount(list) == 0)
        return true;
    ShellFolderPtr parent;
    QByteArray item;
    return ParentFolderOfIdList(list, parent, item) == 0 &&
           (parent->attributesOf(item, SfgaoFolder) & SfgaoFolder);
}

// list is cleared first, so it stays empty when this fails. A path whose encoded name reaches
// PATH_MAX is refused with ENAMETOOLONG before the desktop parses it.
int PathToIdList(const QString &path, QByteArray &list) {
    list.clear();
    if (TextToName(path).size() >= PATH_MAX)
        return ENAMETOOLONG;
    return DesktopFolder()->parseDisplayName(path, list);
}

// The parsing name of the last element within its parent, which is its path; empty when any level
// fails to bind.
QString IdListToPath(const QByteArray &list) {
    ShellFolderPtr parent;
    QByteArray item;
    if (ParentFolderOfIdList(list, parent, item) != 0)
        return {};
    return parent->displayNameOf(item, ShellNameKind::ForParsing);
}

QString IdListToDisplayPath(const QByteArray &list) {
    return PathToDisplayText(TextToName(IdListToPath(list)));
}

// Only the desktop, drives and profile have lists here; every other csidl clears list and returns
// false.
bool SpecialFolderLocation(int csidl, QByteArray &list) {
    switch (csidl) {
    case kCsidlDesktop:
        list = CopyIdList(QByteArray());
        return true;
    case kCsidlDrives:
        list = ConcatIdLists(MakeVirtualItem(VirtualFolder::Computer), QByteArray());
        return true;
    case kCsidlProfile:
        list = ConcatIdLists(MakeVirtualItem(VirtualFolder::Home), QByteArray());
        return true;
    default:
        list.clear();
        return false;
    }
}

QString SpecialFolderPath(int csidl) {
    QByteArray list;
    return SpecialFolderLocation(csidl, list) ? IdListToPath(list) : QString();
}

int SpecialFolderOfIdList(const QByteArray &list) {
    // Tries every csidl below kCsidlNone in order and returns the first whose list compares equal;
    // kCsidlNone when none does.
    for (int csidl = 0; csidl < kCsidlNone; ++csidl) {
        QByteArray special;
        if (SpecialFolderLocation(csidl, special) && CompareIdLists(special, list) == 0)
            return csidl;
    }
    return kCsidlNone;
}

// Virtual items take the icon of their kind, and other items take the icon of the file at their
// path. With kShellIconOpen a folder asks the theme for an open folder and falls back to its
// normal icon. With kShellIconSmall the result is flattened to one 16 by 16 pixmap. A list with
// neither a virtual icon nor a path gives a null icon.
QIcon IconOf(const QByteArray &list, int flags) {
    const QString path = IdListToPath(list);
    QIcon icon = virtualIcon(list);
    if (icon.isNull() && !path.isEmpty()) {
        const QFileInfo info(path);
        if (!info.exists()) {
            // A name that is not UTF-8 is out of QFileInfo's reach: it gets the icon of its kind.
            struct stat raw {};
            // stat on the raw name reaches what QFileInfo could not; a name stat cannot find
            // either gets no icon.
            if (::stat(TextToName(path).constData(), &raw) != 0)
                return {};
            icon = iconProvider().icon(S_ISDIR(raw.st_mode) ? QAbstractFileIconProvider::Folder
                                                            : QAbstractFileIconProvider::File);
        } else {
            icon = (flags & kShellIconOpen) && info.isDir()
                       ? QIcon::fromTheme(QStringLiteral("folder-open"), iconProvider().icon(info))
                       : iconProvider().icon(info);
            // Pipes, sockets and devices have no icon of their own: that of a file.
            if (icon.isNull())
                icon = iconProvider().icon(QAbstractFileIconProvider::File);
        }
    }
    if ((flags & kShellIconSmall) && !icon.isNull())
        return QIcon(icon.pixmap(16, 16));
    return icon;
}

int ShellOverlayOf(ShellAttributes attributes) {
    // The share mark wins when both the share and link bits are set.
    if (attributes & SfgaoShare)
        return kShellOverlayShare;
    return (attributes & SfgaoLink) ? kShellOverlayLink : kShellOverlayNone;
}

// Draws the mark in the bottom-left corner of every size the icon has, or of one 16 by 16
// transparent pixmap when it reports no sizes. The mark's side is half the pixmap's width but
// never below 6: 32 wide gives a 16 by 16 box starting at y 16, and 8 wide gives a 6 by 6 box.
QIcon WithShellOverlay(const QIcon &icon, int overlay) {
    if (overlay == kShellOverlayNone)
        return icon;
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        sizes = {QSize(16, 16)};
    QIcon marked;
    for (const QSize &size : sizes) {
        // A null icon has no pixmap to draw on, so the mark goes on a transparent pixmap of that
        // size.
        QPixmap pixmap = icon.isNull() ? QPixmap(size) : icon.pixmap(size);
        if (icon.isNull())
            pixmap.fill(Qt::transparent);
        const int side = qMax(6, pixmap.width() / 2);
        const QRect box(0, pixmap.height() - side, side, side);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1));
        if (overlay == kShellOverlayLink) {
            // A white box with an arrow pointing up and right.
            painter.setBrush(Qt::white);
            // Shrunk by one pixel so the right and bottom edges of the 1-pixel pen stay inside the
            // pixmap.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.setPen(QPen(Qt::blue, qMax(1, side / 6)));
            const QPoint from(box.left() + side / 4, box.bottom() - side / 4);
            const QPoint to(box.right() - side / 4, box.top() + side / 4);
            painter.drawLine(from, to);
            painter.drawLine(to, to + QPoint(-side / 3, 0));
            painter.drawLine(to, to + QPoint(0, side / 3));
        } else {
            // An open hand under the item: a filled bowl.
            painter.setBrush(QColor(0, 90, 200));
            // Angles are in sixteenths of a degree: starting at 180 degrees and spanning 180 draws
            // the lower half of a box raised by half a side, which is the bowl.
            painter.drawChord(box.adjusted(0, -side / 2, -1, -1), 180 * 16, 180 * 16);
        }
        painter.end();
        marked.addPixmap(pixmap);
    }
    return marked;
}

// A null folder means the desktop.
QString DisplayNameOf(ShellFolder *folder, const QByteArray &item, ShellNameKind kind) {
    return folder ? folder->displayNameOf(item, kind) : DesktopFolder()->displayNameOf(item, kind);
}

// The name as shown inside its parent, not the full path; empty when binding fails.
QString DisplayNameOfIdList(const QByteArray &list) {
    ShellFolderPtr parent;
    QByteArray item;
    if (ParentFolderOfIdList(list, parent, item) != 0)
        return {};
    return parent->displayNameOf(item, ShellNameKind::InFolder);
}

QString IncludeTrailingChar(const QString &text, QChar ch) {
    // Empty text stays empty, so no lone separator is produced.
    return text.isEmpty() || text.endsWith(ch) ? text : text + ch;
}

// Replaces %n (n from 1 to 99) with inserts[n-1] and %% with one percent sign. A percent sign with
// no number, or with a number beyond the inserts, is copied as it is; for example "Copy %1 to
// %2%%" with {a, b} gives "Copy a to b%". Throws when more than kFormatStrPosMaxInserts inserts
// are given.
QString FormatStrPos(const QString &pattern, const QStringList &inserts) {
    if (pattern.isEmpty())
        return {};
    if (inserts.size() > kFormatStrPosMaxInserts)
        throw std::runtime_error("FormatStrPos: Too many substitution strings");
    QString result;
    for (int i = 0; i < pattern.size(); ++i) {
        // A percent sign at the very end has nothing after it, so it is kept as text.
        if (pattern[i] != QLatin1Char('%') || i + 1 == pattern.size()) {
            result += pattern[i];
            continue;
        }
        if (pattern[i + 1] == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        // Up to two digits name the insert, as in %1 ... %99.
        int end = i + 1;
        // At most two digits are read: "%123" uses insert 12 and leaves "3" as text.
        while (end < pattern.size() && end < i + 3 && pattern[end].isDigit())
            ++end;
        // With no digits the text is empty and toInt gives 0, which takes the literal branch
        // below.
        const int number = pattern.mid(i + 1, end - i - 1).toInt();
        if (number >= 1 && number <= inserts.size()) {
            result += inserts[number - 1];
            // The loop's ++i then lands just past the digits.
            i = end - 1;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

bool IsNetworkDriveConnected(const QString &path, const QList<MountPoint> &mounts) {
    const int index = MountIndexOf(mounts, TextToName(path));
    return index >= 0 && IsNetworkFileSystem(mounts[index].fsType);
}

// Reads the mount table on every call; the overload above checks against a list the caller has
// already read.
bool IsNetworkDriveConnected(const QString &path) {
    return IsNetworkDriveConnected(path, ReadMountPoints());
}

// Only symbolic links count as shell links here. On true, target holds the link's target; on
// false, target is left untouched.
bool ReadShellLink(const QString &path, QString &target) {
    const QFileInfo info(path);
    if (!info.isSymLink())
        return false;
    target = info.symLinkTarget();
    return true;
}
