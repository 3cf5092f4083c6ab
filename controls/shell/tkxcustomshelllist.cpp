/*
 * A list view of one shell folder's entries, following the folder held by m_folder. Fill cancels
 * earlier reads, retires the old items in batches, starts watching the folder's path and asks the
 * reader for the entries. The answer becomes items one batch per turn of the event loop, each item
 * passing the attribute, tree, file-mask and OnAddItem checks. Changes seen by the ShellViewWatch
 * come back through refreshChanges, which reads only the named entries when it can, and otherwise
 * reads the whole folder again and merges it with the items shown. Verbs, renames, drags, drops
 * and keys act on the selected items through the current shell folder, then read it again where
 * the folder may have changed.
 */
#include "controls/shell/tkxcustomshelllist.h"

#include "controls/framework/controlservices.h"
#include "controls/framework/fillscope.h"
#include "controls/framework/hourglasscursor.h"
#include "controls/framework/timagelist.h"
#include "controls/shell/shellnamedelegate.h"
#include "controls/shell/shelldata.h"
#include "controls/shell/shelllistitem.h"
#include "controls/shell/shellutils.h"
#include "controls/shell/shellviewwatch.h"
#include "controls/shell/tkxcustomshelltree.h"
#include "controls/shell/tkxdevicechangehandler.h"
#include "controls/shell/tkxfilemaskfilter.h"
#include "controls/shell/verbprompts.h"
#include "platform/changenotification.h"
#include "platform/nametext.h"
#include "platform/shellidlist.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHash>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QDateTime>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdlib>

namespace {

// What every item is asked for before it is listed.
constexpr ShellAttributes kItemAttributeMask = SfgaoLink | SfgaoShare | SfgaoHidden |
                                               SfgaoRemovable | SfgaoFolder | SfgaoFileSystem |
                                               SfgaoFileSysAncestor | SfgaoStream;
static_assert(kItemAttributeMask == 0x724B0000, "the attributes an item is tested with");

// Posted to the list itself, so it fills after it is loaded or shown; customEvent fills only if
// the list is still empty.
const QEvent::Type kFillEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// The items handed to the view in one turn of the event loop.
constexpr int kFillBatchItems = 5000;

// The column widths that every shell list starts with: those of the last list that went.
QList<int> &SharedColumnWidths() {
    static QList<int> widths;
    return widths;
}

// Changes on network file systems are not always notified, so the list refreshes itself.
bool IsNetworkPath(const QString &path) {
    // An empty path counts as not network.
    return !path.isEmpty() && IsNetworkDriveConnected(path);
}

} // namespace

TKxCustomShellList::TKxCustomShellList(QWidget *parent)
    : TKxCustomListView(parent) {
    SetLastColumnFills(false);
    // A folder change from the locator refills the list through folderChanged. The watch calls
    // refreshChanges after a burst of changes and treats the list as busy while a name is being
    // edited.
    m_folder.OnChange = [this](TKxShellLocator *) { folderChanged(); };
    m_watch = std::make_unique<ShellViewWatch>(
        this, [this] { refreshChanges(); }, [this] { return IsEditing(); });
    m_reader = std::make_unique<ShellFolderReader>();
    m_watch->OnNotice = [this](const QString &text) { ShowWarning(text); };
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item) { CallGuarded([&] { itemTextEdited(item); }); });
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegateForColumn(0, new ShellNameDelegate(this));
    setRootIsDecorated(false);
    // Every item is one line high, so the view lays out big folders without measuring them.
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setHeaderHidden(false);
    setupColumns();
    updateDragMode();
    TKxDeviceChangeHandler::Instance().Register(
        this, [this](TKxDeviceChangeHandler *, TKxDeviceChangeHandler::DeviceChange change) {
            // Only a device's arrival or complete removal matters; every other device event is
            // ignored.
            if (change == TKxDeviceChangeHandler::DeviceArrival ||
                change == TKxDeviceChangeHandler::DeviceRemoveComplete)
                DeviceChanged();
        });
}

TKxCustomShellList::~TKxCustomShellList() {
    // The tree link, the watch and the list's own connections go first, so nothing calls back into
    // the list while it is being taken down; the column widths are stored for the next list made.
    TKxDeviceChangeHandler::Instance().Unregister(this);
    SetShellTree(nullptr);
    m_watch->Stop();
    disconnect(this, nullptr, this, nullptr);
    saveColumnWidths();
    // Whoever handles the events may be gone already (a form's members die before its child
    // widgets), so the list's own destruction deletes its items without OnDeleteItem.
    OnDeleteItem = nullptr;
    clearItems();
}

void TKxCustomShellList::SetOptions(TKxShellListOptions options) {
    if (m_options == options)
        return;
    m_options = options;
    updateDragMode();
    // Turning sloDynamicRefresh off stops the watch at once; turning it on watches only from the
    // next fill, through startWatching.
    if (!(options & sloDynamicRefresh))
        m_watch->Stop();
}

void TKxCustomShellList::SetSmallImages(TImageList *images) {
    if (m_smallImages == images)
        return;
    m_smallImages = images;
    viewport()->update();
}

TKxCustomShellTree *TKxCustomShellList::ShellTree() const {
    return m_shellTree;
}

void TKxCustomShellList::SetShellTree(TKxCustomShellTree *tree) {
    if (m_shellTree == tree)
        return;
    TKxCustomShellTree *old = m_shellTree;
    // m_shellTree is set before the calls, so a call back from the tree's setter finds the link
    // already equal and returns at once.
    m_shellTree = tree;
    // Each side keeps its own link and tells the other through its setter.
    if (old != nullptr && old->ShellList() == this)
        old->SetShellList(nullptr);
    if (tree != nullptr)
        tree->SetShellList(this);
}

void TKxCustomShellList::updateDragMode() {
    setDragEnabled(m_options & sloOleDrag);
    setAcceptDrops(m_options & sloOleDrop);
    viewport()->setAcceptDrops(m_options & sloOleDrop);
    // Either option enables the view's drag-and-drop mode, while the flags above keep the unwanted
    // direction off.
    setDragDropMode((m_options & (sloOleDrag | sloOleDrop)) ? QAbstractItemView::DragDrop
                                                            : QAbstractItemView::NoDragDrop);
}

void TKxCustomShellList::SetFileFilter(const QString &filter) {
    if (m_fileFilter == filter)
        return;
    m_fileFilter = filter;
    // A new mask refills a list that was already filled; a list that was never filled uses it on
    // its first fill.
    if (m_filled)
        CallGuarded([&] { Fill(); });
}

void TKxCustomShellList::SetSortColumn(int column) {
    // The column is signed and 1-based: 0 means no sort, 2 sorts by Size in its natural order and
    // -2 reverses it. A value beyond the columns falls back to kDefaultSortColumn.
    if (std::abs(column) > columnCount())
        column = kDefaultSortColumn;
    m_sortColumn = column;
    if (column == 0) {
        SetSortArrowColumn(-1);
    } else {
        // The shell's header arrow points down for the natural order, up for the reversed.
        SetSortArrowColumn(std::abs(column) - 1);
        SetSortDirection(column > 0 ? sdDescending : sdAscending);
    }
    sortItems();
}

void TKxCustomShellList::Loaded() {
    TKxCustomListView::Loaded();
    // The fill is posted rather than run, so it happens after the current load returns;
    // customEvent skips it when something has filled the list in the meantime.
    if ((m_options & sloAutoFill) && topLevelItemCount() == 0)
        QCoreApplication::postEvent(this, new QEvent(kFillEvent));
}

void TKxCustomShellList::setupColumns() {
    setColumnCount(kColumnCount);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"),
                     QStringLiteral("Modified")});
    // Wide enough for a size of gigabytes and a date with its time, in the view's font.
    const QFontMetrics metrics(font());
    const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
    const int widths[kColumnCount] = {
        200, metrics.horizontalAdvance(ShellSizeText(999999999LL * 1024)) + margin, 130,
        metrics.horizontalAdvance(ShellDateText(QDateTime(QDate(2000, 12, 30), QTime(23, 59)))) +
            margin};
    const QList<int> &stored = SharedColumnWidths();
    // Widths left by the last list win over the computed ones, column by column, for as many
    // columns as were stored.
    for (int column = 0; column < kColumnCount; ++column)
        setColumnWidth(column, column < stored.size() ? stored[column] : widths[column]);
    headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // Applied again, so the header arrow matches the column this list starts with.
    SetSortColumn(m_sortColumn);
}

void TKxCustomShellList::saveColumnWidths() const {
    QList<int> &stored = SharedColumnWidths();
    stored.clear();
    for (int column = 0; column < columnCount(); ++column)
        stored << columnWidth(column);
}

void TKxCustomShellList::Fill() {
    // A held view only marks the refresh due. A folder that is gone moves the locator to an
    // ancestor, and that move fills the list again. Either way this call stops here.
    if (!m_watch->MayRefresh() || leaveGoneFolder())
        return;
    // The full read covers every change seen up to now, so those changes are dropped.
    m_watch->TakeChanges();
    // Whatever was being read for the folder shown before is left.
    m_reader->CancelAll();
    m_fillRead = 0;
    m_refreshRead = 0;
    m_pendingItems.clear();
    // Batches and callbacks of an older fill compare their number with m_fills and stop when it
    // has moved on.
    ++m_fills;
    retireItems();
    const QByteArray list = CopyIdList(m_folder.FolderIdList());
    m_folderIdList = list;
    // The raw path is the key for the watch and the changes it reports, and leaveGoneFolder falls
    // back to it once the folder has gone.
    m_shownPath = TextToName(IdListToPath(list));
    m_filled = true;
    startWatching();
    // Answered inside Read when the read is quick.
    m_fillRead = -1;
    // The callback captures the list being read, and fillRead passes it on as the parent of the
    // items.
    const int read =
        m_reader->Read(DesktopFolder(), list, enumFlags(), kItemAttributeMask, readSortColumn(),
                       [this, list](ShellFolderReader::Result &result) {
                           m_fillRead = 0;
                           CallGuarded([&] { fillRead(list, result); });
                       });
    // If the callback already ran inside Read, it set 0; otherwise the reader's result is kept
    // while the read is under way.
    if (m_fillRead == -1)
        m_fillRead = read;
    setReading(IsReading());
}

int TKxCustomShellList::readSortColumn() const {
    // The Type column sorts by the description the view computes; the view sorts that itself.
    return std::abs(m_sortColumn) - 1 == 2 ? 0 : m_sortColumn;
}

void TKxCustomShellList::fillRead(const QByteArray &list, ShellFolderReader::Result &result) {
    if (result.error != 0) {
        // The busy cursor is cleared before the failure is reported.
        setReading(false);
        RaiseVerbFailure(QStringLiteral("read"), {DisplayNameOfIdList(list)}, result.error);
    }
    FillItems(result.folder, list, result.items);
    // The first item becomes current without being selected, so the keys have a place to start.
    if (topLevelItemCount() > 0 && currentItem() == nullptr)
        setCurrentItem(topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    setReading(IsReading());
}

void TKxCustomShellList::FillItems(const ShellFolderPtr &folder, const QByteArray &absoluteIdList,
                                   const QList<QByteArray> &items) {
    m_shellFolder = folder;
    m_folderIdList = absoluteIdList;
    m_pendingItems = items;
    m_pendingFill = m_fills;
    addPendingItems();
}

void TKxCustomShellList::addPendingItems() {
    // Nothing is done when a newer fill has started since these items were stored.
    if (m_pendingItems.isEmpty() || m_pendingFill != m_fills)
        return;
    // Each batch is bracketed by OnFillStarting and OnFillFinished, and builds its own file-mask
    // filter; the guard clears the filter however the batch ends.
    FillScope fill(this, OnFillStarting, OnFillFinished);
    BuildFileFilter();
    const auto filter = qScopeGuard([this] { ClearFileFilter(); });
    // The items come sorted; each batch is made apart and handed to the view at once.
    const qsizetype count = std::min<qsizetype>(m_pendingItems.size(), kFillBatchItems);
    QList<QTreeWidgetItem *> made;
    made.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // Items refused by the checks are skipped, so a batch can add fewer items than it took.
        if (ShellListItem *added = makeItem(m_shellFolder, m_folderIdList, m_pendingItems[i]))
            made << added;
    }
    m_pendingItems.remove(0, count);
    addTopLevelItems(made);
    if (!m_pendingItems.isEmpty()) {
        // The next batch runs in a later turn of the event loop, and only if no other fill has
        // begun; the fill number is captured by value for that test.
        QTimer::singleShot(0, this, [this, fill = m_fills] {
            if (fill == m_fills)
                CallGuarded([&] { addPendingItems(); });
        });
        return;
    }
    // Assigning a fresh empty list lets go of the memory the large list held.
    m_pendingItems = {};
    // The view sorts now only when the reader could not sort by the chosen column.
    if (readSortColumn() != m_sortColumn)
        sortItems();
    setReading(false);
}

void TKxCustomShellList::setReading(bool reading) {
    // The cursor is set on the viewport, where the pointer is, and the repaint shows or hides the
    // reading text.
    viewport()->setCursor(reading ? Qt::BusyCursor : Qt::ArrowCursor);
    viewport()->update();
}

void TKxCustomShellList::paintEvent(QPaintEvent *event) {
    TKxCustomListView::paintEvent(event);
    // The reading text shows only while a read is under way and no item is shown yet.
    if (!IsReading() || topLevelItemCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Reading \"%1\"...").arg(DisplayNameOfIdList(m_folderIdList)));
}

ShellListItem *TKxCustomShellList::makeItem(const ShellFolderPtr &folder,
                                            const QByteArray &folderList, const QByteArray &item) {
    // Returns null for an item that is not listed: one outside the file system unless
    // sloVirtualFolders is set, a file-system folder the linked tree already shows under
    // sloHideFoldersOfTree, or one the file mask or OnAddItem refuses.
    const ShellAttributes attributes = folder->attributesOf(item, kItemAttributeMask);
    if (!(m_options & sloVirtualFolders) &&
        !(attributes & (SfgaoFileSystem | SfgaoFileSysAncestor)))
        return nullptr;
    // The linked tree shows the file-system folders already.
    if ((m_options & sloHideFoldersOfTree) && m_shellTree != nullptr &&
        (attributes & SfgaoFolder) && (attributes & SfgaoFileSystem))
        return nullptr;
    if (!DoAddItem(folder.get(), folderList, attributes, item))
        return nullptr;
    // Each item owns its data: the folder, the folder's own list and the item's relative list.
    auto *added =
        new ShellListItem(std::make_unique<TKxShellListData>(folder, folderList, item), this);
    added->SetOverlay(ShellOverlayOf(attributes));
    if (attributes & SfgaoHidden) {
        // Hidden items are drawn in the disabled text colour in every column.
        for (int column = 0; column < kColumnCount; ++column)
            added->setForeground(column, palette().brush(QPalette::Disabled, QPalette::Text));
    }
    added->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    return added;
}

int TKxCustomShellList::ItemSortColumn() const {
    return m_sortColumn;
}

QIcon TKxCustomShellList::ChosenItemImage(QTreeWidgetItem *item) const {
    // OnGetImageIndex comes first; an index below 1 takes the shell's icon.
    if (!OnGetImageIndex || m_smallImages == nullptr)
        return {};
    int index = 0;
    OnGetImageIndex(const_cast<TKxCustomShellList *>(this), item, index);
    // An index at or past the image list's count also gives a null icon, so the shell's icon is
    // used.
    if (index < 1 || index >= m_smallImages->Count())
        return {};
    // The image is painted onto a transparent pixmap the size of the list's images.
    QPixmap image(m_smallImages->Width(), m_smallImages->Height());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_smallImages->Draw(painter, QPoint(0, 0), index, true);
    painter.end();
    return QIcon(image);
}

bool TKxCustomShellList::DoAddItem(ShellFolder *folder, const QByteArray &parentIdList,
                                   ShellAttributes attributes, const QByteArray &item) {
    // The file mask sees only the last part of the parsing name; OnAddItem can then veto an item
    // that passed by clearing allow.
    if (m_filter != nullptr) {
        const QString name =
            QFileInfo(DisplayNameOf(folder, item, ShellNameKind::ForParsing)).fileName();
        if (!PassesFileFilter(name, attributes))
            return false;
    }
    bool allow = true;
    if (OnAddItem)
        OnAddItem(this, folder, parentIdList, item, attributes, allow);
    return allow;
}

void TKxCustomShellList::BuildFileFilter() {
    ClearFileFilter();
    const QString path = IdListToPath(m_folder.FolderIdList());
    const QString filter = m_fileFilter.trimmed();
    if (path.isEmpty() || filter.isEmpty() || filter == QLatin1String("*") ||
        filter == QLatin1String("*.*"))
        return;
    m_filter = std::make_unique<TKxFileMaskFilter>();
    const QString folder = IncludeTrailingChar(path, QLatin1Char('/'));
    for (const QString &mask : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!m_filter->AddMask(folder + mask.trimmed()))
            break;
    }
}

bool TKxCustomShellList::PassesFileFilter(const QString &name, ShellAttributes attributes) {
    // Browsable folders always pass, and so do streams when they count as folders, so the mask
    // never hides a way down.
    return IsBrowsableFolder(attributes, m_options & sloStreamsCountAsFolders) ||
           m_filter == nullptr || m_filter->Passes(name);
}

void TKxCustomShellList::ClearFileFilter() {
    m_filter.reset();
}

void TKxCustomShellList::Refresh() {
    // An empty list, or one with no folder, fills from scratch; otherwise the folder is read again
    // and merged, so the items that stay keep their selection.
    if (topLevelItemCount() == 0 || m_shellFolder == nullptr) {
        Fill();
        return;
    }
    if (!m_watch->MayRefresh() || leaveGoneFolder())
        return;
    m_watch->TakeChanges();
    readAgain();
}

void TKxCustomShellList::refreshChanges() {
    // Called by the watch. Only a change of anything, or a folder that cannot read single entries,
    // leads to a full read. Changes only in other folders give no names for the shown path, so
    // nothing is read.
    if (topLevelItemCount() == 0 || m_shellFolder == nullptr) {
        Fill();
        return;
    }
    if (!m_watch->MayRefresh())
        return;
    const ShellViewWatch::Changes changes = m_watch->TakeChanges();
    if (!changes.all && readNamed(changes.names.value(m_shownPath)))
        return;
    // Only a full read checks whether the shown folder itself has gone.
    if (!leaveGoneFolder())
        readAgain();
}

bool TKxCustomShellList::readNamed(const QSet<QByteArray> &names) {
    // Each name becomes an entry's relative list and is matched with the item that shows it, if
    // any. Then each entry is read again: a failure deletes its item, a new entry is inserted in
    // sort order, and an item whose texts changed moves to its place. ENOSYS means the folder
    // cannot read single entries, and false asks for a full read.
    if (names.isEmpty())
        return true;
    QHash<QByteArray, QTreeWidgetItem *> named;
    for (const QByteArray &name : names)
        named.insert(MakeEntryItem(name), nullptr);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        TKxShellListData *data = ShellDataOfItem(topLevelItem(i));
        if (const auto found = data != nullptr ? named.find(data->RelativeIdList()) : named.end();
            found != named.end())
            found.value() = topLevelItem(i);
    }
    FillScope fill(this, OnFillStarting, OnFillFinished);
    BuildFileFilter();
    const auto filter = qScopeGuard([this] { ClearFileFilter(); });
    for (auto entry = named.cbegin(); entry != named.cend(); ++entry) {
        const int code = m_shellFolder->readItem(entry.key(), enumFlags());
        if (code == ENOSYS)
            return false;
        QTreeWidgetItem *shown = entry.value();
        if (code != 0) {
            if (shown != nullptr)
                deleteItem(shown);
        } else if (shown == nullptr) {
            if (ShellListItem *made = makeItem(m_shellFolder, m_folderIdList, entry.key()))
                InsertSorted(invisibleRootItem(), made);
        } else if (static_cast<ShellListItem *>(shown)->ReadAgain()) {
            // It moves to its new place, selected and current as it was.
            const bool selected = shown->isSelected();
            const bool current = currentItem() == shown;
            // Taken out and inserted again, so InsertSorted places it by its new texts.
            takeTopLevelItem(indexOfTopLevelItem(shown));
            InsertSorted(invisibleRootItem(), shown);
            shown->setSelected(selected);
            if (current)
                setCurrentItem(shown, 0, QItemSelectionModel::NoUpdate);
        }
    }
    return true;
}

void TKxCustomShellList::readAgain() {
    // A fill under way reads the folder as it is now; one refresh at a time.
    if (IsReading())
        return;
    // -1 until the callback, or Read's result, tells whether a read is under way. The read asks
    // for no sort column, since the merge keeps the order of the items shown.
    m_refreshRead = -1;
    const int read =
        m_reader->Read(DesktopFolder(), m_folderIdList, enumFlags(), kItemAttributeMask, 0,
                       [this](ShellFolderReader::Result &result) {
                           m_refreshRead = 0;
                           CallGuarded([&] { refreshRead(result); });
                       });
    if (m_refreshRead == -1)
        m_refreshRead = read;
    setReading(IsReading());
}

void TKxCustomShellList::refreshRead(ShellFolderReader::Result &result) {
    setReading(false);
    // A failed read, or a fill started since (which leaves the folder null), leaves the list as it
    // is.
    if (result.error != 0 || m_shellFolder == nullptr)
        return;
    FillScope fill(this, OnFillStarting, OnFillFinished);
    BuildFileFilter();
    const auto filter = qScopeGuard([this] { ClearFileFilter(); });
    // The items that stay take the folder as read now, with what it read of them; the folder
    // read before is freed on the reader's thread (a big one takes long to free).
    ShellFolderPtr before = std::exchange(m_shellFolder, result.folder);
    const auto release = qScopeGuard([&] { m_reader->Release(std::move(before)); });
    // An item is the same entry exactly when its list has the same bytes.
    QHash<QByteArray, bool> fresh;
    fresh.reserve(result.items.size());
    for (const QByteArray &item : std::as_const(result.items))
        fresh.insert(item, false);
    QList<QTreeWidgetItem *> gone;
    bool changed = false;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *shown = topLevelItem(i);
        TKxShellListData *data = ShellDataOfItem(shown);
        if (data == nullptr)
            continue;
        const auto found = fresh.find(data->RelativeIdList());
        if (found == fresh.end()) {
            gone << shown;
            continue;
        }
        // Marked as shown, so the pass over the read below makes items only for new entries.
        found.value() = true;
        data->SetFolder(m_shellFolder);
        // changed records whether any kept item's texts changed, so the sort below is skipped when
        // nothing came and nothing changed.
        changed |= static_cast<ShellListItem *>(shown)->ReadAgain();
    }
    for (QTreeWidgetItem *item : gone)
        deleteItem(item);
    QList<QTreeWidgetItem *> added;
    for (const QByteArray &item : std::as_const(result.items)) {
        if (!fresh.value(item)) {
            if (ShellListItem *made = makeItem(m_shellFolder, m_folderIdList, item))
                added << made;
        }
    }
    // All new items are added in one call, so the view lays them out once.
    addTopLevelItems(added);
    // What left keeps the order; what came or changed takes its place.
    if (changed || !added.isEmpty())
        sortItems();
}

void TKxCustomShellList::GoUp(int levels) {
    // With a linked tree, the tree moves and the list follows it. Without one, levels beyond the
    // depth stop at the desktop: going up 5 from a 2-level list gives the empty list.
    if ((m_options & sloStayInFolder) || levels <= 0)
        return;
    if (m_shellTree != nullptr) {
        m_shellTree->SelectAncestor(levels);
        return;
    }
    const QByteArray list = CopyIdList(m_folder.FolderIdList());
    const int count = IdListElementCount(list);
    m_folder.SetIdList(IdListWithoutLast(list, std::min(levels, count)));
}

void TKxCustomShellList::OpenItem(QTreeWidgetItem *item) {
    TKxShellListData *data = ShellDataOfItem(item);
    if (data == nullptr)
        return;
    // Due refreshes of the list and of the tree run before the item is opened.
    m_watch->RunDue();
    if (m_shellTree != nullptr)
        m_shellTree->RunDeferredRefresh();
    const bool streams = m_options & sloStreamsCountAsFolders;
    QByteArray target;
    // Browsable folders, and links whose target is a directory, are entered rather than opened;
    // under sloStayInFolder they do nothing.
    if (data->IsBrowsableFolder(streams)) {
        target = data->AbsoluteIdList();
    } else if (QString linked; data->IsLink() && ReadShellLink(data->PathText(), linked) &&
                               QFileInfo(linked).isDir()) {
        PathToIdList(linked, target);
    }
    if (!target.isNull()) {
        if (m_options & sloStayInFolder)
            return;
        if (m_shellTree != nullptr)
            m_shellTree->SelectionLocator().SetIdList(target);
        else
            m_folder.SetIdList(target);
        return;
    }
    // OnItemOpening can take the opening over; otherwise the first verb the folder offers for the
    // item is invoked.
    bool handled = false;
    if (OnItemOpening)
        OnItemOpening(this, item, handled);
    if (handled)
        return;
    const QList<QByteArray> items{data->RelativeIdList()};
    const QList<ShellVerb> verbs = m_shellFolder->verbsOf(items);
    if (!verbs.isEmpty()) {
        if (const int code = m_shellFolder->invokeVerb(items, verbs.first().verb); code != 0)
            RaiseVerbFailure(verbs.first().verb, {item->text(0)}, code);
    }
}

void TKxCustomShellList::OpenSelection() {
    const QList<QByteArray> items = selectedIdLists();
    // A single item goes through OpenItem, so a folder is entered; several items get the first
    // verb the folder offers for them together.
    if (items.size() == 1) {
        OpenItem(selectedShellItems().constFirst());
        return;
    }
    if (items.isEmpty() || m_shellFolder == nullptr)
        return;
    const QList<ShellVerb> verbs = m_shellFolder->verbsOf(items);
    if (!verbs.isEmpty()) {
        if (const int code = m_shellFolder->invokeVerb(items, verbs.first().verb); code != 0)
            RaiseVerbFailure(verbs.first().verb, selectedNames(), code);
    }
}

QList<QByteArray> TKxCustomShellList::selectedIdLists() const {
    QList<QByteArray> items;
    for (QTreeWidgetItem *item : selectedShellItems())
        items << ShellDataOfItem(item)->RelativeIdList();
    return items;
}

QList<QTreeWidgetItem *> TKxCustomShellList::selectedShellItems() const {
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItem *item : selectedItems()) {
        if (ShellDataOfItem(item) != nullptr)
            items << item;
    }
    return items;
}

QStringList TKxCustomShellList::selectedNames() const {
    QStringList names;
    for (QTreeWidgetItem *item : selectedItems()) {
        if (TKxShellListData *data = ShellDataOfItem(item))
            names << data->DisplayName();
    }
    return names;
}

int TKxCustomShellList::InvokeVerbOnSelection(const QString &verb) {
    const QList<QByteArray> items = selectedIdLists();
    // ENOENT when nothing is selected or no folder is shown.
    if (items.isEmpty() || m_shellFolder == nullptr)
        return ENOENT;
    const int code = InvokeShellVerb(*m_shellFolder, items, verb);
    if (IsNetworkPath(IdListToPath(m_folderIdList)))
        Refresh();
    return code;
}

void TKxCustomShellList::SelectAll() {
    const QSignalBlocker blocker(this);
    selectAll();
}

void TKxCustomShellList::deleteItem(QTreeWidgetItem *item) {
    // Listeners hear of the item before it goes, and the caption edit forgets it, so no edit
    // refers to a deleted item.
    if (OnDeleteItem)
        OnDeleteItem(this, item, ShellDataOfItem(item));
    m_captionEdit.Forget(item);
    delete item;
}

void TKxCustomShellList::clearItems() {
    // Each item is told of, then all go at once: the view is told once, not once per item.
    if (OnDeleteItem) {
        for (int i = topLevelItemCount() - 1; i >= 0; --i)
            OnDeleteItem(this, topLevelItem(i), ShellDataOfItem(topLevelItem(i)));
    }
    m_captionEdit.End();
    clear();
}

namespace {

// Deletes the items a batch a turn; the folder goes to the reader's thread after the last.
void DeleteInTurns(std::shared_ptr<QList<QTreeWidgetItem *>> items, ShellFolderPtr folder,
                   QPointer<ShellFolderReader> reader) {
    // Up to twice the fill batch goes each turn, taken from the end so that resize only trims the
    // list; 12000 items go as 10000, then 2000.
    const qsizetype count = std::min<qsizetype>(items->size(), 2 * kFillBatchItems);
    for (qsizetype i = items->size() - count; i < items->size(); ++i)
        delete (*items)[i];
    items->resize(items->size() - count);
    if (!items->isEmpty()) {
        // The timer has no context object, so the turns go on after the list is destroyed; the
        // QPointer tells whether the reader still exists to take the folder.
        QTimer::singleShot(0, [items = std::move(items), folder = std::move(folder), reader] {
            DeleteInTurns(items, folder, reader);
        });
    } else if (reader != nullptr) {
        reader->Release(std::move(folder));
    }
}

} // namespace

void TKxCustomShellList::retireItems() {
    // Listeners hear of every item first. Then all items leave the view in one call, so it is
    // empty at once, and their deletion is handed to DeleteInTurns together with the old folder;
    // m_shellFolder stays null until new items arrive.
    if (OnDeleteItem) {
        for (int i = topLevelItemCount() - 1; i >= 0; --i)
            OnDeleteItem(this, topLevelItem(i), ShellDataOfItem(topLevelItem(i)));
    }
    m_captionEdit.End();
    DeleteInTurns(std::make_shared<QList<QTreeWidgetItem *>>(invisibleRootItem()->takeChildren()),
                  std::exchange(m_shellFolder, nullptr), m_reader.get());
}

int TKxCustomShellList::enumFlags() const {
    // Folders and other entries are always listed; hidden ones only under sloShowHidden.
    int flags = ShcontfFolders | ShcontfNonFolders;
    if (m_options & sloShowHidden)
        flags |= ShcontfIncludeHidden;
    return flags;
}

void TKxCustomShellList::sortItems() {
    // The items order themselves by the sort column; the selection and a running edit stay.
    if (m_sortColumn != 0 && topLevelItemCount() > 1)
        invisibleRootItem()->sortChildren(0, Qt::AscendingOrder);
}

void TKxCustomShellList::ColumnClick(int column) {
    // When the base class did not change the sort, a click on the sorted column reverses it and a
    // click on another column sorts that one in its natural order: clicking column 1 while sorting
    // by 2 gives -2, and clicking again gives 2.
    const int before = m_sortColumn;
    TKxCustomListView::ColumnClick(column);
    if (m_sortColumn != before)
        return;
    SetSortColumn(std::abs(m_sortColumn) == column + 1 ? -m_sortColumn : column + 1);
}

bool TKxCustomShellList::RefreshScheduled() const {
    return m_watch->state() == ShellViewWatch::State::Waiting;
}

bool TKxCustomShellList::leaveGoneFolder() {
    // When the shown folder is gone, the locator moves to the nearest ancestor that still binds,
    // or to the desktop, and true is returned; that move then refills the list.
    const QByteArray list = CopyIdList(m_folder.FolderIdList());
    // A folder that is gone has no path any more: the one shown keeps the path it had.
    QByteArray path = TextToName(IdListToPath(list));
    if (path.isEmpty() && list == m_folderIdList)
        path = m_shownPath;
    if (path.isEmpty() || !IsGoneFolder(path))
        return false;
    QByteArray above = list;
    ShellFolderPtr folder;
    do
        above = IdListWithoutLast(above, 1);
    while (IdListElementCount(above) > 0 && FolderOfIdList(above, folder) != 0);
    // The last part of the raw path names the gone folder in the warning; /data/old gives old.
    const QString gone = NameToDisplayText(path.mid(path.lastIndexOf('/') + 1));
    // Said once the list shows the folder it moved to, outside the refresh that found it.
    QTimer::singleShot(0, this, [this, gone, shown = DisplayNameOfIdList(above)] {
        ShowWarning(QStringLiteral("The folder \"%1\" no longer exists, so \"%2\" is shown.")
                        .arg(gone, shown));
    });
    m_folder.SetIdList(above);
    return true;
}

void TKxCustomShellList::ShowWarning(const QString &text) {
    QMessageBox::warning(window(), QCoreApplication::applicationName(), text);
}

void TKxCustomShellList::folderChanged() {
    CallGuarded([&] { Fill(); });
    if (OnFolderChanged)
        OnFolderChanged(this);
}

void TKxCustomShellList::DeviceChanged() {
    // On the computer folder a device change alters the drives themselves, so the list fills anew.
    // Elsewhere, while something is watched, the folder is read again and the watch is forced even
    // though the path is the same.
    if (SpecialFolderOfIdList(m_folder.FolderIdList()) == kCsidlDrives)
        CallGuarded([&] { Fill(); });
    else if (!m_watch->Folders().isEmpty())
        CallGuarded([&] {
            // A file system mounted on or unmounted from the folder shows other entries, and
            // needs a watch of its own.
            Refresh();
            startWatching(true);
        });
}

bool TKxCustomShellList::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    QTreeWidgetItem *item = itemFromIndex(index);
    TKxShellListData *data = ShellDataOfItem(item);
    // Only column 0 of a shell item that can be renamed, in a list that is not read-only, is
    // edited; the caption edit records the item around the view's own edit.
    if (data == nullptr || index.column() != 0 || m_readOnly || !data->CanRename())
        return false;
    return m_captionEdit.Start(item,
                               [&] { return TKxCustomListView::edit(index, trigger, event); });
}

void TKxCustomShellList::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    TKxCustomListView::closeEditor(editor, hint);
    m_captionEdit.End();
    // A refresh held off while editing runs once the editor has closed.
    m_watch->RunDue();
}

void TKxCustomShellList::itemTextEdited(QTreeWidgetItem *item) {
    if (const std::optional<QString> text = m_captionEdit.TakeEditedText(item, this))
        RenameItem(item, *text);
}

bool TKxCustomShellList::RenameItem(QTreeWidgetItem *item, const QString &text) {
    // OnEdited can change the name first; an empty or unchanged name does nothing and returns
    // false. Otherwise the watch ignores the rename's own change, the name is cut to
    // kShellMaxNameLength, and on success the item takes its new list, recomputes its texts and
    // moves into place. true means a rename was tried, whether or not it worked.
    TKxShellListData *data = ShellDataOfItem(item);
    if (data == nullptr || m_shellFolder == nullptr)
        return false;
    QString name = text.trimmed();
    if (OnEdited)
        OnEdited(this, item, name);
    if (name.isEmpty() || name == data->DisplayName())
        return false;
    int code = 0;
    {
        HourglassCursor hourglass;
        m_watch->IgnoreNextChange();
        QByteArray newItem;
        code = m_shellFolder->setNameOf(data->RelativeIdList(), name.left(kShellMaxNameLength),
                                        newItem);
        if (code == 0) {
            // itemChanged is blocked during the update, so the new texts are not taken as another
            // edit.
            const QSignalBlocker blocker(this);
            if (!newItem.isEmpty())
                data->SetRelativeIdList(newItem);
            static_cast<ShellListItem *>(item)->ForgetTexts();
            sortItems();
        }
    }
    m_watch->RunDue();
    if (code != 0)
        RaiseVerbFailure(QStringLiteral("rename"), {data->DisplayName()}, code, name);
    return true;
}

QAction *TKxCustomShellList::TrackShellMenu(QMenu *menu, const QPoint &globalPos) {
    return menu->exec(globalPos);
}

void TKxCustomShellList::DoItemMenu(QTreeWidgetItem *item, QPoint &pos, QMenu *&menu) {
    // Under sloContextMenus with a selection, the folder's verbs replace the list's own menu.
    // Rename starts the caption edit, delete asks first, and delete, paste or a network folder
    // read the list again.
    TKxCustomListView::DoItemMenu(item, pos, menu);
    const QList<QByteArray> items = selectedIdLists();
    if (!(m_options & sloContextMenus) || items.isEmpty() || m_shellFolder == nullptr)
        return;
    menu = nullptr;
    QMenu shellMenu(this);
    AddShellVerbActions(shellMenu, m_shellFolder->verbsOf(items), m_readOnly);
    QAction *chosen = TrackShellMenu(&shellMenu, viewport()->mapToGlobal(pos));
    if (chosen == nullptr)
        return;
    const QString verb = chosen->data().toString();
    if (verb == QLatin1String("rename")) {
        edit(indexFromItem(currentItem()), QAbstractItemView::AllEditTriggers, nullptr);
        return;
    }
    const QStringList names = selectedNames();
    if (verb == QLatin1String("delete") && !ConfirmDelete(this, names))
        return;
    const int code = m_shellFolder->invokeVerb(items, verb);
    if (verb == QLatin1String("delete") || verb == QLatin1String("paste") ||
        IsNetworkPath(IdListToPath(m_folderIdList)))
        Refresh();
    if (code != 0)
        RaiseVerbFailure(verb, names, code);
}

void TKxCustomShellList::keyPressEvent(QKeyEvent *event) {
    // The default keys are off without sloDefaultKeyHandling, or while a name is being edited; the
    // base class then handles every key.
    if (!(m_options & sloDefaultKeyHandling) || IsEditing()) {
        TKxCustomListView::keyPressEvent(event);
        return;
    }
    const QKeySequence key(event->keyCombination());
    const ShellShortcuts &shortcuts = ShellViewShortcuts();
    bool handled = true;
    CallGuarded([&] {
        if (key == shortcuts.selectAll) {
            SelectAll();
        } else if (key == shortcuts.remove || key == shortcuts.shiftRemove) {
            const QStringList names = selectedNames();
            if (names.isEmpty() || !ConfirmDelete(this, names))
                return;
            const int code = InvokeVerbOnSelection(QStringLiteral("delete"));
            Refresh();
            if (code != 0)
                RaiseVerbFailure(QStringLiteral("delete"), names, code);
        } else if (key == shortcuts.copy || key == shortcuts.cut) {
            const QString verb =
                key == shortcuts.copy ? QStringLiteral("copy") : QStringLiteral("cut");
            // ENOENT here means nothing was selected, which is not reported.
            if (const int code = InvokeVerbOnSelection(verb); code != 0 && code != ENOENT)
                RaiseVerbFailure(verb, selectedNames(), code);
        } else if (key == shortcuts.paste) {
            ShellFolderPtr parent;
            QByteArray self;
            int code = ENOENT;
            // Paste targets the shown folder, asked of its parent with the folder itself as the
            // item.
            if (ParentFolderOfIdList(m_folderIdList, parent, self) == 0)
                code = parent->invokeVerb({self}, QStringLiteral("paste"));
            Refresh();
            if (code != 0)
                RaiseVerbFailure(QStringLiteral("paste"), {DisplayNameOfIdList(m_folderIdList)},
                                 code);
        } else if (key == shortcuts.refresh) {
            Fill();
        } else if (key == shortcuts.rename) {
            edit(indexFromItem(currentItem()), QAbstractItemView::AllEditTriggers, nullptr);
        } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                   claimsEnter()) {
            OpenSelection();
        } else if (event->key() == Qt::Key_Backspace) {
            GoUp(1);
        } else {
            handled = false;
        }
    });
    if (handled)
        event->accept();
    else
        TKxCustomListView::keyPressEvent(event);
}

// Outside a dialog the list always takes Enter; in a dialog it takes Enter only when a browsable
// folder is selected, leaving every other Enter to the dialog.
bool TKxCustomShellList::claimsEnter() const {
    if (qobject_cast<const QDialog *>(window()) == nullptr)
        return true;
    const QList<QTreeWidgetItem *> selected = selectedShellItems();
    return !selected.isEmpty() && ShellDataOfItem(selected.constFirst())
                                      ->IsBrowsableFolder(m_options & sloStreamsCountAsFolders);
}

void TKxCustomShellList::wheelEvent(QWheelEvent *event) {
    ScrollShellViewByWheel(*this, *event);
}

void TKxCustomShellList::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        if (QTreeWidgetItem *item = itemAt(event->position().toPoint())) {
            CallGuarded([&] { OpenItem(item); });
            return;
        }
    }
    TKxCustomListView::mouseDoubleClickEvent(event);
}

void TKxCustomShellList::startDrag(Qt::DropActions) {
    const QList<QByteArray> items = selectedIdLists();
    if (!(m_options & sloOleDrag) || items.isEmpty() || m_shellFolder == nullptr)
        return;
    // Only the effects that every selected item allows are offered.
    ShellAttributes effects = kDragEffectMask;
    for (const QByteArray &item : items)
        effects &= m_shellFolder->attributesOf(item, kDragEffectMask);
    auto *drag = new QDrag(this);
    drag->setMimeData(CreateShellMimeData(m_folderIdList, items));
    Qt::DropAction result = Qt::IgnoreAction;
    {
        // The scope ends with exec, so the test below sees the holds gone. Under
        // RefreshAndChanges, changes during the drag are dropped; HeldDue then means a delay
        // started before the drag came due during it.
        const ShellViewWatch::Scope dragging(*m_watch, ShellViewWatch::Hold::RefreshAndChanges);
        result = drag->exec(DropActionsOf(effects));
    }
    if (result != Qt::IgnoreAction || m_watch->state() == ShellViewWatch::State::HeldDue)
        CallGuarded([&] { Refresh(); });
}

QString TKxCustomShellList::dropFolderAt(const QPoint &pos, bool ownDrag) const {
    // A browsable folder under the cursor is the drop target; anywhere else it is the shown
    // folder, except for the list's own items.
    if (TKxShellListData *data = ShellDataOfItem(itemAt(pos));
        data != nullptr && data->IsBrowsableFolder(m_options & sloStreamsCountAsFolders))
        return data->PathText();
    // The list's own items dropped beside themselves stay where they are.
    return ownDrag ? QString() : IdListToPath(m_folderIdList);
}

void TKxCustomShellList::dragEnterEvent(QDragEnterEvent *event) {
    EnterShellDrag(*event, m_options & sloOleDrop);
}

void TKxCustomShellList::dragMoveEvent(QDragMoveEvent *event) {
    const QString folder = dropFolderAt(event->position().toPoint(), event->source() == this);
    const Qt::DropAction action = DropActionOf(*event, folder);
    // Refused without sloOleDrop, when the target takes no action, or when there is no target.
    if (!(m_options & sloOleDrop) || action == Qt::IgnoreAction || folder.isEmpty()) {
        event->ignore();
        return;
    }
    TKxCustomListView::dragMoveEvent(event);
    event->setDropAction(action);
    event->accept();
}

void TKxCustomShellList::dropEvent(QDropEvent *event) {
    const QString folder = dropFolderAt(event->position().toPoint(), event->source() == this);
    const Qt::DropAction action = DropActionOf(*event, folder);
    if (!(m_options & sloOleDrop) || action == Qt::IgnoreAction || folder.isEmpty() ||
        DroppedPaths(*event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    CallGuarded([&] {
        const int code = TransferDrop(*event->mimeData(), folder, action);
        Refresh();
        if (code != 0)
            RaiseVerbFailure(QStringLiteral("drop"), {PathToDisplayText(TextToName(folder))}, code);
    });
    event->setDropAction(action);
    event->accept();
}

void TKxCustomShellList::startWatching(bool force) {
    // Only the shown path is watched, for names created, removed or renamed; a folder without a
    // path leaves nothing watched.
    if (!(m_options & sloDynamicRefresh))
        return;
    const QByteArray &path = m_shownPath;
    m_watch->Watch(path.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{path},
                   ChangeFileName | ChangeDirName, force);
}

void TKxCustomShellList::customEvent(QEvent *event) {
    if (event->type() == kFillEvent) {
        // A posted fill runs only if the list is still empty.
        if (topLevelItemCount() == 0)
            CallGuarded([&] { Fill(); });
        return;
    }
    TKxCustomListView::customEvent(event);
}

void TKxCustomShellList::showEvent(QShowEvent *event) {
    TKxCustomListView::showEvent(event);
    // As in Loaded: an empty list with sloAutoFill posts its fill once it is shown.
    if ((m_options & sloAutoFill) && topLevelItemCount() == 0)
        QCoreApplication::postEvent(this, new QEvent(kFillEvent));
}
