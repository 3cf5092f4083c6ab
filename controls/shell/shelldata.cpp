/*
 * Helpers for the shell view controls: shared shortcuts, refresh delays, verb menus, wheel
 * scrolling, sorted item insertion, size and date texts, and drag and drop. Dragged items travel
 * as a block of the parent's and items' ID lists, count and offsets first, with a URI list of
 * their paths beside it. A drop reads the block back, or the URI list without one, then
 * DropActionOf picks the action from modifiers, file systems and the items' shared attributes, and
 * TransferDrop moves or copies the paths into the folder.
 */
#include "controls/shell/shelldata.h"

#include "controls/framework/hourglasscursor.h"
#include "controls/shell/shellutils.h"
#include "platform/nametext.h"
#include "platform/shellverbs.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QTreeWidgetItem>
#include <QScrollBar>
#include <QWheelEvent>

#include <QFile>
#include <QLocale>
#include <QMimeData>
#include <QtEndian>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Block words are 32-bit little-endian, whatever the host order.
constexpr int kWordSize = 4;
// A block never holds more items than fit in its own size.
constexpr quint32 kMaxIdListArrayItems = 65536;

void appendWord(QByteArray &block, quint32 value) {
    char bytes[kWordSize];
    qToLittleEndian<quint32>(value, bytes);
    block.append(bytes, kWordSize);
}

quint32 wordAt(const QByteArray &block, int offset) {
    return qFromLittleEndian<quint32>(block.constData() + offset);
}

// The whole list that starts at offset; null when it runs past the block.
QByteArray listAt(const QByteArray &block, quint32 offset) {
    if (offset >= static_cast<quint32>(block.size()))
        return {};
    const QByteArray rest = block.mid(static_cast<int>(offset));
    const int size = IdListSize(rest);
    // The list must end in two zero bytes within the size IdListSize reports.
    if (size > rest.size() || !rest.left(size).endsWith(QByteArray(2, '\0')))
        return {};
    return rest.left(size);
}

} // namespace

const ShellShortcuts &ShellViewShortcuts() {
    // One instance for every view, made on first use.
    static const ShellShortcuts shortcuts;
    return shortcuts;
}

// A focused view refreshes after 400 ms, others after 2000 ms.
int ShellRefreshDelayMs(bool focused) {
    return focused ? 400 : 2000;
}

void AddShellVerbActions(QMenu &menu, const QList<ShellVerb> &verbs, bool readOnly) {
    for (const ShellVerb &verb : verbs) {
        // Read-only views drop rename; every other verb keeps its name in the action's data.
        if (readOnly && verb.verb == QLatin1String("rename"))
            continue;
        QAction *action = menu.addAction(verb.caption);
        action->setData(verb.verb);
        action->setStatusTip(verb.help);
    }
}

int InvokeShellVerb(ShellFolder &folder, const QList<QByteArray> &items, const QString &verb) {
    for (const ShellVerb &offered : folder.verbsOf(items)) {
        // Matching ignores case, but the folder gets its own spelling; ENOTSUP when the verb is
        // not offered.
        if (offered.verb.compare(verb, Qt::CaseInsensitive) == 0)
            return folder.invokeVerb(items, offered.verb);
    }
    return ENOTSUP;
}

bool ScrollByWheel(QAbstractScrollArea &control, Qt::Orientation bar,
                   QAbstractSlider::SliderAction lineAction,
                   QAbstractSlider::SliderAction pageAction) {
    QScrollBar *scrollBar =
        bar == Qt::Vertical ? control.verticalScrollBar() : control.horizontalScrollBar();
    // A negative wheelScrollLines means a page per notch.
    const int lines = QApplication::wheelScrollLines();
    const bool byPage = lines < 0;
    // Horizontal scrolling and page scrolling take one step per notch; vertical takes the
    // configured line count, 3 giving three line steps.
    const int steps = byPage || bar == Qt::Horizontal ? 1 : lines;
    bool moved = false;
    // The loop stops at once on a bar without range; the result tells whether any step moved it.
    for (int step = 0; step < steps && scrollBar->maximum() > scrollBar->minimum(); ++step) {
        const int before = scrollBar->value();
        scrollBar->triggerAction(byPage ? pageAction : lineAction);
        moved = moved || scrollBar->value() != before;
    }
    return moved;
}

void ScrollShellViewByWheel(QAbstractScrollArea &control, QWheelEvent &event) {
    // Accepted even when nothing scrolls, so the wheel never reaches the parent.
    event.accept();
    const QPoint delta = event.angleDelta();
    // Vertical wins when both deltas are set; a negative amount, the wheel turned towards the
    // user, scrolls forward.
    const bool vertical = delta.y() != 0;
    const int amount = vertical ? delta.y() : delta.x();
    if (amount == 0)
        return;
    const bool forward = amount < 0;
    ScrollByWheel(
        control, vertical ? Qt::Vertical : Qt::Horizontal,
        forward ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub,
        forward ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
}

bool IsBrowsableFolder(ShellAttributes attributes, bool streamsAsFolders) {
    // Stream items count as folders only when streamsAsFolders is set or kShellVersion6 is false.
    return (attributes & SfgaoFolder) &&
           (streamsAsFolders || !kShellVersion6 || !(attributes & SfgaoStream));
}

// Binary search with the items' operator<; an item equal to others goes after them. Children a, c,
// e and item d: middle 1 gives low 2, middle 2 gives high 2, insert at 2.
void InsertSorted(QTreeWidgetItem *parent, QTreeWidgetItem *item) {
    int low = 0;
    int high = parent->childCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (*item < *parent->child(middle))
            high = middle;
        else
            low = middle + 1;
    }
    parent->insertChild(low, item);
}

QString ShellSizeText(qint64 bytes) {
    // Rounds up to whole kilobytes: 1 and 1024 bytes give 1KB, 1025 gives 2KB, 0 gives 0KB.
    const qint64 kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    return QLocale().toString(kilobytes) + QStringLiteral("KB");
}

QString ShellDateText(const QDateTime &time) {
    const QLocale locale;
    const QDateTime local = time.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(local.time(), QLocale::ShortFormat);
}

// Layout: the item count, then one offset per list with the parent first, then the lists. One item
// gives a 12-byte header, the parent at offset 12 and the item right after it.
QByteArray EncodeIdListArray(const QByteArray &parent, const QList<QByteArray> &items) {
    QList<QByteArray> lists = {CopyIdList(parent)};
    for (const QByteArray &item : items)
        lists.append(CopyIdList(item));
    QByteArray block;
    appendWord(block, static_cast<quint32>(items.size()));
    quint32 offset = static_cast<quint32>(kWordSize * (1 + lists.size()));
    for (const QByteArray &list : lists) {
        appendWord(block, offset);
        offset += static_cast<quint32>(list.size());
    }
    for (const QByteArray &list : lists)
        block.append(list);
    return block;
}

bool DecodeIdListArray(const QByteArray &block, QByteArray &parent, QList<QByteArray> &items) {
    parent.clear();
    items.clear();
    if (block.size() < kWordSize)
        return false;
    const quint32 count = wordAt(block, 0);
    // The header needs count + 2 words; the cap keeps that product from growing past any real
    // block.
    if (count > kMaxIdListArrayItems || static_cast<qint64>(kWordSize) * (count + 2) > block.size())
        return false;
    QList<QByteArray> lists;
    // Count plus one lists, the parent first; any offset outside the block or any unterminated
    // list fails the whole block.
    for (quint32 i = 0; i <= count; ++i) {
        const QByteArray list = listAt(block, wordAt(block, kWordSize * static_cast<int>(i + 1)));
        if (list.isNull())
            return false;
        lists.append(list);
    }
    // On failure the outputs stay as cleared at the start.
    parent = lists.takeFirst();
    items = lists;
    return true;
}

QMimeData *CreateShellMimeData(const QByteArray &parentIdList, const QList<QByteArray> &items) {
    // The caller owns the returned data.
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kShellIdListArrayMime),
                  EncodeIdListArray(parentIdList, items));
    QList<QByteArray> paths;
    for (const QByteArray &item : items) {
        // Items without a file path travel only in the ID-list block.
        const QString path = IdListToPath(ConcatIdLists(parentIdList, item));
        if (!path.isEmpty())
            paths.append(TextToName(path));
    }
    // The raw bytes of the names, so that names which are not UTF-8 survive the drop.
    if (!paths.isEmpty())
        data->setData(QString::fromLatin1(kUriListMime), UriListOfPaths(paths));
    return data;
}

bool ShellIdListsFromMime(const QMimeData &data, QByteArray &parent, QList<QByteArray> &items) {
    const QString format = QString::fromLatin1(kShellIdListArrayMime);
    return data.hasFormat(format) && DecodeIdListArray(data.data(format), parent, items);
}

QList<QByteArray> DroppedPaths(const QMimeData &data) {
    QList<QByteArray> paths;
    QByteArray parent;
    QList<QByteArray> items;
    // ID lists come first; without them the URI list is read.
    if (ShellIdListsFromMime(data, parent, items)) {
        for (const QByteArray &item : items) {
            const QString path = IdListToPath(ConcatIdLists(parent, item));
            if (!path.isEmpty())
                paths << TextToName(path);
        }
        return paths;
    }
    return PathsOfUriList(data.data(QString::fromLatin1(kUriListMime)));
}

Qt::DropActions DropActionsOf(ShellAttributes attributes) {
    Qt::DropActions actions;
    if (attributes & SfgaoCanCopy)
        actions |= Qt::CopyAction;
    if (attributes & SfgaoCanMove)
        actions |= Qt::MoveAction;
    if (attributes & SfgaoCanLink)
        actions |= Qt::LinkAction;
    return actions;
}

ShellAttributes SharedDragEffects(const QMimeData &data) {
    QByteArray parent;
    QList<QByteArray> items;
    ShellFolderPtr folder;
    // With nothing to inspect the items limit nothing, so all drag effects stay allowed.
    if (!ShellIdListsFromMime(data, parent, items) || items.isEmpty() ||
        FolderOfIdList(parent, folder) != 0)
        return kDragEffectMask;
    ShellAttributes shared = kDragEffectMask;
    for (const QByteArray &item : items)
        shared &= folder->attributesOf(item, kDragEffectMask);
    return shared;
}

Qt::DropAction ChooseDropAction(Qt::DropAction proposed, Qt::DropActions possible,
                                ShellAttributes effects) {
    const Qt::DropActions allowed = possible & DropActionsOf(effects);
    // The proposed action stays when allowed; otherwise copy, move, then link are tried in that
    // order.
    if (allowed & proposed)
        return proposed;
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        if (allowed & action)
            return action;
    }
    return Qt::IgnoreAction;
}

Qt::DropAction WantedDropAction(Qt::KeyboardModifiers modifiers, bool oneFileSystem) {
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    // Shift and Control together link, Shift alone moves, Control alone copies; unmodified drops
    // move within one file system and copy across.
    if (shift && control)
        return Qt::LinkAction;
    if (shift)
        return Qt::MoveAction;
    if (control)
        return Qt::CopyAction;
    return oneFileSystem ? Qt::MoveAction : Qt::CopyAction;
}

bool IsGoneFolder(const QByteArray &path) {
    struct stat info {};
    // A path that exists is gone only when it is not a directory.
    if (::stat(path.constData(), &info) == 0)
        return !S_ISDIR(info.st_mode);
    // A failed stat means gone only for ENOENT or ENOTDIR; other errors such as EACCES leave the
    // folder standing.
    return errno == ENOENT || errno == ENOTDIR;
}

bool OnFileSystemOf(const QList<QByteArray> &paths, const QByteArray &folder) {
    struct stat target {};
    // No paths or an unreadable folder give false, which makes an unmodified drop a copy.
    if (paths.isEmpty() || folder.isEmpty() || ::stat(folder.constData(), &target) != 0)
        return false;
    for (const QByteArray &path : paths) {
        struct stat source {};
        // lstat judges a symbolic link by its own device, not its target's.
        if (::lstat(path.constData(), &source) != 0 || source.st_dev != target.st_dev)
            return false;
    }
    return true;
}

Qt::DropAction DropActionOf(const QDropEvent &event, const QString &folder) {
    const QMimeData &data = *event.mimeData();
    const bool oneFileSystem = OnFileSystemOf(DroppedPaths(data), TextToName(folder));
    return ChooseDropAction(WantedDropAction(event.modifiers(), oneFileSystem),
                            event.possibleActions(), SharedDragEffects(data));
}

void EnterShellDrag(QDragEnterEvent &event, bool dropsOn) {
    // Accepted only when dropping is allowed and the data yields at least one path.
    if (dropsOn && !DroppedPaths(*event.mimeData()).isEmpty())
        event.acceptProposedAction();
    else
        event.ignore();
}

int TransferDrop(const QMimeData &data, const QString &folder, Qt::DropAction action) {
    HourglassCursor hourglass;
    // Only MoveAction moves; copy and link both copy.
    return TransferIntoFolder(DroppedPaths(data), TextToName(folder), action == Qt::MoveAction);
}
