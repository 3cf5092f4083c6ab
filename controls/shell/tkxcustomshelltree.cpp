/*
 * Shows a shell folder hierarchy as a framed tree of ShellTreeNode items, each holding
 * TKxShellTreeData with its relative and absolute id lists and its opened folder. Nodes are filled
 * lazily: expanding one starts a read on the ShellFolderReader, whose answer is added in batches
 * from the event loop, while refreshes compare a fresh listing with the children shown. A
 * ShellViewWatch watches the folders of expanded, visible nodes and calls refreshChanges, which
 * rereads only the named entries where it can. The selected node is mirrored into
 * m_selectionLocator and passed to a linked TKxCustomShellList, at once for clicks and after a
 * delay for keyboard steps. m_ignoreChanges, raised through CounterScope, keeps the tree's own
 * rebuilds and selections from being treated as user steps.
 */
#include "controls/shell/tkxcustomshelltree.h"

#include "controls/framework/controlservices.h"
#include "controls/framework/fillscope.h"
#include "controls/framework/hourglasscursor.h"
#include "controls/shell/shellnamedelegate.h"
#include "controls/shell/newfolder.h"
#include "controls/shell/shelldata.h"
#include "controls/shell/shelltreenode.h"
#include "controls/shell/shellutils.h"
#include "controls/shell/shellviewwatch.h"
#include "controls/shell/tkxcustomshelllist.h"
#include "controls/shell/tkxdevicechangehandler.h"
#include "controls/shell/tkxidlistarray.h"
#include "controls/shell/verbprompts.h"

#include "platform/changenotification.h"
#include "platform/nametext.h"
#include "platform/shellidlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <QHash>
#include <QScopedValueRollback>
#include <QSet>

#include <cerrno>

namespace {

// What every added node is asked for.
constexpr ShellAttributes kNodeAttributeMask = SfgaoHasSubfolder | SfgaoFileSystem | SfgaoFolder |
                                               SfgaoFileSysAncestor | SfgaoRemovable | SfgaoHidden |
                                               SfgaoShare | SfgaoLink | SfgaoStream;
// Checked at compile time so that the mask cannot change without this line changing too.
static_assert(kNodeAttributeMask == 0xF24B0000, "the attributes a node is added with");
// Passed to setAutoExpandDelay: how long a drag must hover over a collapsed node before the view
// opens it.
constexpr int kAutoExpandDelayMs = 400;
// The nodes of a read handed to the view in one turn of the event loop.
constexpr int kReadBatchNodes = 5000;
// How long one turn of an expand-all may take.
constexpr int kExpandAllTurnMs = 40;
// Keyboard steps through the nodes wait this long before the linked list follows, so holding an
// arrow key does not load every folder passed over.
constexpr int kSelectionDelayMs = 500;

// Posted by showEvent so that an auto-fill runs after the show has finished, from the event loop,
// rather than inside the show itself.
const QEvent::Type kFillEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Raises a nested counter for the scope.
class CounterScope {
public:
    // Takes the counter by reference; the counter must outlive the scope. Nesting is allowed
    // because each scope adds one and takes off one, so a value above 0 means at least one scope
    // is open.
    explicit CounterScope(int &counter)
        : m_counter(counter) {
        ++m_counter;
    }
    // Runs on every exit, including an exception thrown through the scope, so the counter never
    // stays raised.
    ~CounterScope() { --m_counter; }
    // Copying is forbidden because a copy would lower the counter a second time.
    CounterScope(const CounterScope &) = delete;
    CounterScope &operator=(const CounterScope &) = delete;

private:
    // Only a reference is kept.
    int &m_counter;
};

// Walks the node and all its descendants, dropping cached shell data and icons; RenameNode calls
// it before a node gets a new relative id list, so nothing below keeps values from the old name.
void ForgetSubtree(QTreeWidgetItem *node) {
    if (TKxShellTreeData *data = ShellDataOf(node))
        data->ForgetCachedData();
    // Only ShellTreeNode items have icons to forget; other item types are only recursed into.
    if (node->type() == ShellTreeNode::kType)
        static_cast<ShellTreeNode *>(node)->ForgetIcon();
    for (int i = 0; i < node->childCount(); ++i)
        ForgetSubtree(node->child(i));
}

} // namespace

// Wires the watch, the reader, the name delegate, the selection timer, the locators and the view's
// signals; every signal handler goes through CallGuarded.
TKxCustomShellTree::TKxCustomShellTree(QWidget *parent)
    : TKxCustomTreeView(parent) {
    // A refresh and the linked list's update each wait on their own, so neither ever drops the
    // other.
    m_watch = std::make_unique<ShellViewWatch>(
        this, [this] { refreshChanges(); }, [this] { return IsEditing(); });
    // Notices from the watch reach the operator through the overridable ShowWarning, so tests can
    // record them.
    m_watch->OnNotice = [this](const QString &text) { ShowWarning(text); };
    // The reader answers through callbacks; the tree remembers each read id in m_nodeReads or
    // m_refreshReads so that it can cancel it.
    m_reader = std::make_unique<ShellFolderReader>();
    setItemDelegateForColumn(0, new ShellNameDelegate(this));
    // Restarted by each keyboard step, so only the last of quick steps reaches the linked list.
    m_selectionTimer.setSingleShot(true);
    m_selectionTimer.setInterval(kSelectionDelayMs);
    connect(&m_selectionTimer, &QTimer::timeout, this,
            [this] { CallGuarded([&] { updateLinkedList(); }); });
    // A new base folder rebuilds the tree; a new selection locator value selects that path.
    m_baseFolder.OnChange = [this](TKxShellLocator *) { baseFolderChanged(); };
    m_selectionLocator.OnChange = [this](TKxShellLocator *) { selectionLocatorChanged(); };
    // The root node is the base folder itself, so no decoration is drawn for the top level.
    setRootIsDecorated(false);
    // Every node is one line high, so the view lays out big folders without measuring them.
    setUniformRowHeights(true);
    // Only a click on an already selected node starts the name editor; edit then checks that
    // renaming is allowed.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setAutoExpandDelay(kAutoExpandDelayMs);
    setDropIndicatorShown(true);
    resize(150, 150);
    // Expansion is recorded before filling, because syncWatches and refreshNode read
    // m_expandedNodes to decide which folders are watched or reread.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        m_expandedNodes.insert(node);
        CallGuarded([&] { fillNode(node); });
        syncWatches(node);
    });
    // Collapsing undoes the expansion bookkeeping and cancels a pending read, so a hung read of a
    // folder never blocks the view.
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) {
        m_expandedNodes.remove(node);
        // Collapsing a folder still being read leaves the read (it may hang); the next
        // expansion reads it again.
        if (const auto reading = m_nodeReads.find(node); reading != m_nodeReads.end()) {
            m_reader->Cancel(reading->read);
            delete reading->placeholder;
            m_nodeReads.erase(reading);
            if (m_nodeReads.isEmpty())
                viewport()->setCursor(Qt::ArrowCursor);
        }
        // A filled node marked stale is refreshed rather than read from scratch when fillNode sees
        // it expanded again.
        if (node->type() == ShellTreeNode::kType && node->childCount() > 0)
            static_cast<ShellTreeNode *>(node)->SetChildrenStale(true);
        // A selection hidden in the collapsed folder moves to it: what is chosen is shown.
        if (QTreeWidgetItem *selected = currentItem();
            selected != node && IsNodeWithin(selected, node))
            CallGuarded([&] { selectNode(node); });
        // The collapsed node's descendants are no longer visible, so their watches are dropped
        // here.
        syncWatches(node);
    });
    // Every change of the current node, including those made by the tree itself, is routed through
    // currentNodeChanged, which tells them apart by m_ignoreChanges.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        CallGuarded([&] { currentNodeChanged(current); });
    });
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *node) { CallGuarded([&] { nodeTextEdited(node); }); });
    // Only arrivals and completed removals of devices refresh; other change kinds are ignored.
    TKxDeviceChangeHandler::Instance().Register(
        this, [this](TKxDeviceChangeHandler *, TKxDeviceChangeHandler::DeviceChange change) {
            if (change == TKxDeviceChangeHandler::DeviceArrival ||
                change == TKxDeviceChangeHandler::DeviceRemoveComplete)
                DeviceChanged();
        });
    // Applies the drag and drop settings of the default options before any SetOptions call.
    updateDragMode();
}

// Unregisters from the device handler first, so no device notice can reach a tree in the middle of
// being destroyed.
TKxCustomShellTree::~TKxCustomShellTree() {
    TKxDeviceChangeHandler::Instance().Unregister(this);
    // Unlinks the list through the setter, so the list drops its link back to this tree as well.
    SetShellList(nullptr);
    m_watch->Stop();
    // Disconnects the tree's own signal handlers, so clearing the nodes below fires no expansion,
    // collapse or selection handler.
    disconnect(this, nullptr, this, nullptr);
    // Whoever handles the events may be gone already (a form's members die before its child
    // widgets), so the tree's own destruction deletes its nodes without OnDeleteItem.
    OnDeleteItem = nullptr;
    // Held while clearing, so any selection change during the clear is ignored as the tree's own.
    CounterScope ignore(m_ignoreChanges);
    clearNodes();
}

// Applies only what changed: the drag mode is always reapplied, and the watch is touched only when
// the stoDynamicRefresh bit flipped.
void TKxCustomShellTree::SetOptions(TKxShellTreeOptions options) {
    if (m_options == options)
        return;
    const TKxShellTreeOptions old = m_options;
    m_options = options;
    updateDragMode();
    // The XOR leaves just the bits that differ; turning on only stoOleDrag, for example, leaves
    // the watch as it was.
    if ((old ^ options) & stoDynamicRefresh) {
        if (options & stoDynamicRefresh) {
            startWatching();
        } else {
            // Watches are dropped with their bookkeeping, so turning the option on again rebuilds
            // them from the expanded nodes.
            m_watch->Stop();
            m_watchedNodes.clear();
        }
    }
}

TKxCustomShellList *TKxCustomShellTree::ShellList() const {
    return m_shellList;
}

// Links the tree to a list both ways and shows the current selection in the new list at once.
void TKxCustomShellTree::SetShellList(TKxCustomShellList *list) {
    if (m_shellList == list)
        return;
    TKxCustomShellList *old = m_shellList;
    // The field is set before either list is told, so a call back into this setter with the same
    // list returns at the first test.
    m_shellList = list;
    // Each side keeps its own link and tells the other through its setter.
    if (old != nullptr && old->ShellTree() == this)
        old->SetShellTree(nullptr);
    if (list == nullptr)
        return;
    list->SetShellTree(this);
    updateLinkedList();
}

// Runs a refresh that the watch holds as due, without waiting for its delay.
void TKxCustomShellTree::RunDeferredRefresh() {
    m_watch->RunDue();
}

bool TKxCustomShellTree::RefreshScheduled() const {
    return m_watch->state() == ShellViewWatch::State::Waiting;
}

// Copies the tree's selected folder into the list's folder locator; the list reloads when its
// locator changes.
void TKxCustomShellTree::updateLinkedList() {
    if (m_shellList != nullptr)
        m_shellList->Folder().Assign(&m_selectionLocator);
}

// Fills after loading only when nothing was filled yet, so a fill started earlier is not repeated.
void TKxCustomShellTree::Loaded() {
    TKxCustomTreeView::Loaded();
    if ((m_options & stoAutoFill) && topLevelItemCount() == 0)
        FillTree();
}

// Rebuilds the whole tree from the base folder, restores the selection and starts watching; it
// does nothing while the watch forbids refreshes.
void TKxCustomShellTree::FillTree() {
    if (!m_watch->MayRefresh())
        return;
    HourglassCursor hourglass;
    {
        // The ignore counter keeps clearing the current node from being published as a selection
        // to the linked list.
        CounterScope ignore(m_ignoreChanges);
        setCurrentItem(nullptr);
        clearNodes();
    }
    ShellFolderPtr folder;
    // A base folder that cannot be opened is reported as a failed read.
    if (const int code = FolderOfIdList(m_baseFolder.FolderIdList(), folder); code != 0)
        RaiseVerbFailure(QStringLiteral("read"), {DisplayNameOfIdList(m_baseFolder.FolderIdList())},
                         code);
    FillChildNodes(folder, nullptr);
    const QByteArray selection = m_selectionLocator.FolderIdList();
    // A null id list means no selection was asked for; then the root node is selected.
    if (!selection.isNull()) {
        selectPath(selection);
    } else if (QTreeWidgetItem *first = rootNode()) {
        selectNode(first);
    }
    // A keyboard step that was still waiting on its timer is shown at once, so the list matches
    // the rebuilt tree.
    if (SelectionScheduled()) {
        m_selectionTimer.stop();
        updateLinkedList();
    }
    // Called after the nodes are filled, because only expanded, filled nodes get watches.
    startWatching();
}

// Lists a folder into a node synchronously; with a null node it first makes the root node for the
// base folder and then fills that root.
void TKxCustomShellTree::FillChildNodes(const ShellFolderPtr &folder, QTreeWidgetItem *node) {
    FillScope fill(this, OnFillStart, OnFillComplete);
    QTreeWidgetItem *root = nullptr;
    if (node == nullptr) {
        // The root's data gets the folder above the base as its parent folder; the desktop, an
        // empty id list, has none and keeps a null one.
        const QByteArray base = CopyIdList(m_baseFolder.FolderIdList());
        ShellFolderPtr parentFolder;
        QByteArray item;
        if (!IsEmptyIdList(base))
            ParentFolderOfIdList(base, parentFolder, item);
        ShellTreeNode *added =
            newNode(std::make_unique<TKxShellTreeData>(nullptr, base, parentFolder), nullptr);
        added->setText(0, DisplayNameOfIdList(base));
        // The root starts with an expand button; it loses it below if the listing comes back
        // empty.
        added->SetHasChildrenFlag(true);
        if (OnInsertItem)
            OnInsertItem(this, added);
        root = node = added;
    }
    TKxShellTreeData *data = ShellDataOf(node);
    QList<QByteArray> items;
    // A folder that cannot be listed keeps its expand button and shows no children.
    if (folder == nullptr || folder->enumObjects(enumFlags(), items) != 0)
        return;
    // Children get the node's absolute id list as their parent list; a node without shell data
    // passes an empty one.
    const QByteArray parentList = data != nullptr ? data->AbsoluteIdList() : QByteArray();
    for (const QByteArray &item : items) {
        if (const int code = AddShellNode(folder, parentList, item, node); code != 0)
            RaiseVerbFailure(QStringLiteral("read"), {node->text(0)}, code);
    }
    // A folder that listed no children loses its expand button.
    if (node->childCount() == 0 && node->type() == ShellTreeNode::kType)
        static_cast<ShellTreeNode *>(node)->SetHasChildrenFlag(false);
    sortChildren(node);
    // Expanding the root fires itemExpanded, which records it as expanded and starts its watch;
    // its children are already there, so fillNode reads nothing more.
    if (root != nullptr)
        root->setExpanded(true);
}

// Whether a node gets an expand button from its attributes. With non-folders included, any folder
// or any item with subfolders gets one; otherwise the item must be a folder and also report
// subfolders, so a folder that reports none shows no button.
bool TKxCustomShellTree::childrenFlagOf(ShellAttributes attributes) const {
    const bool subfolders = attributes & SfgaoHasSubfolder;
    const bool isFolder = attributes & SfgaoFolder;
    return (m_options & stoIncludeNonFolders) ? (subfolders || isFolder) : (subfolders && isFolder);
}

// Makes a node for one item and inserts it under the parent, or at the top level for a null
// parent, then calls OnInsertItem. It answers 0 both when the item was added and when it was left
// out, so callers that need the node read m_lastAdded instead.
int TKxCustomShellTree::AddShellNode(const ShellFolderPtr &folder, const QByteArray &parentIdList,
                                     const QByteArray &item, QTreeWidgetItem *parentNode) {
    ShellTreeNode *node = makeNode(folder, parentIdList, item, parentNode);
    if (node == nullptr)
        return 0;
    if (parentNode != nullptr)
        parentNode->addChild(node);
    else
        addTopLevelItem(node);
    if (OnInsertItem)
        OnInsertItem(this, node);
    return 0;
}

// Builds a node for one item without inserting it; null when the item is left out. Each node made
// is recorded in m_lastAdded.
ShellTreeNode *TKxCustomShellTree::makeNode(const ShellFolderPtr &folder,
                                            const QByteArray &parentIdList, const QByteArray &item,
                                            QTreeWidgetItem *parentNode) {
    const ShellAttributes attributes = folder->attributesOf(item, kNodeAttributeMask);
    // Without stoVirtualFolders, an item that is neither on the file system nor above a file
    // system folder is left out.
    if (!(m_options & stoVirtualFolders) &&
        !(attributes & (SfgaoFileSystem | SfgaoFileSysAncestor)))
        return nullptr;
    if (!DoAddItem(folder.get(), parentIdList, attributes, item))
        return nullptr;
    auto *node =
        new ShellTreeNode(std::make_unique<TKxShellTreeData>(ShellDataOf(parentNode), item));
    node->setText(0, DisplayNameOf(folder.get(), item, ShellNameKind::InFolder));
    node->SetHasChildrenFlag(childrenFlagOf(attributes));
    node->SetOverlay(ShellOverlayOf(attributes));
    // Hidden items are drawn with the disabled text colour.
    if (attributes & SfgaoHidden)
        node->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    m_lastAdded = node;
    return node;
}

// The default lets every item in unless OnAddItem clears allow; subclasses may override it to
// filter.
bool TKxCustomShellTree::DoAddItem(ShellFolder *folder, const QByteArray &parentIdList,
                                   ShellAttributes attributes, const QByteArray &item) {
    bool allow = true;
    if (OnAddItem)
        OnAddItem(this, folder, parentIdList, item, attributes, allow);
    return allow;
}

// Rereads the tree when a device arrives or goes.
void TKxCustomShellTree::DeviceChanged() {
    CallGuarded([&] { RefreshNodes(); });
    // A file system mounted on or unmounted from a shown folder needs a watch of its own now,
    // not at the next fill.
    startWatching(true);
}

// The first top-level item with shell data; null before the tree is filled.
ShellTreeNode *TKxCustomShellTree::rootNode() const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (ShellDataOf(topLevelItem(i)) != nullptr)
            return static_cast<ShellTreeNode *>(topLevelItem(i));
    }
    return nullptr;
}

// Unlike makeNode, inserts the node at once and asks for no attributes; FillChildNodes uses it for
// the root.
ShellTreeNode *TKxCustomShellTree::newNode(std::unique_ptr<TKxShellTreeData> data,
                                           QTreeWidgetItem *parentNode) {
    auto *node = new ShellTreeNode(std::move(data));
    if (parentNode != nullptr)
        parentNode->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

// Called on each expansion: a stale node is refreshed, an unfilled one with an expand button is
// read, and any other node is left alone.
void TKxCustomShellTree::fillNode(QTreeWidgetItem *node) {
    TKxShellTreeData *data = ShellDataOf(node);
    if (data == nullptr)
        return;
    auto *shellNode = static_cast<ShellTreeNode *>(node);
    if (shellNode->ChildrenStale()) {
        // The stale mark is cleared even when the watch forbids a refresh, so one expansion never
        // refreshes twice.
        shellNode->SetChildrenStale(false);
        if (m_watch->MayRefresh()) {
            HourglassCursor hourglass;
            refreshSubtree(shellNode);
        }
        return;
    }
    // Already filled, flagged as having no children or with a read under way: nothing to do.
    if (node->childCount() > 0 || !shellNode->HasChildrenFlag() || m_nodeReads.contains(node))
        return;
    readNode(shellNode);
}

// Starts an asynchronous read of the node's folder; when the answer does not come at once, a
// disabled Reading... child and a busy cursor show that the node is waiting.
void TKxCustomShellTree::readNode(ShellTreeNode *node) {
    NodeRead &reading = m_nodeReads[node];
    // -1 marks a read whose callback has not run yet. If the reader answers inside Read, nodeRead
    // sets the entry's read to 0, or finishNodeRead removes the entry, so no placeholder is added
    // for a read that already finished.
    reading.read = -1;
    const int read =
        m_reader->Read(DesktopFolder(), node->Data()->AbsoluteIdList(), enumFlags(),
                       kNodeAttributeMask, 1, [this, node](ShellFolderReader::Result &result) {
                           // Only the node pointer is captured; forgetNodes cancels the read when
                           // the node goes, so the callback is not expected for a deleted node,
                           // and nodeRead checks the table anyway.
                           CallGuarded([&] { nodeRead(node, result); });
                       });
    // Not answered at once: the node says that it is being read.
    if (const auto still = m_nodeReads.find(node);
        still != m_nodeReads.end() && still->read == -1) {
        still->read = read;
        still->placeholder = new QTreeWidgetItem(QStringList{QStringLiteral("Reading...")});
        still->placeholder->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
        still->placeholder->setFlags(Qt::NoItemFlags);
        node->addChild(still->placeholder);
        viewport()->setCursor(Qt::BusyCursor);
    }
}

// Takes a read's answer: removes the placeholder, keeps the opened folder in the node's data and
// starts adding the children.
void TKxCustomShellTree::nodeRead(ShellTreeNode *node, ShellFolderReader::Result &result) {
    const auto reading = m_nodeReads.find(node);
    if (reading == m_nodeReads.end())
        return;
    delete reading->placeholder;
    reading->placeholder = nullptr;
    // 0 means the read is answered; the entry stays in the table while the batches are added.
    reading->read = 0;
    // A folder that cannot be listed keeps its expand button, shows no children and says why.
    if (result.error != 0) {
        finishNodeRead(node);
        RaiseVerbFailure(QStringLiteral("read"), {node->text(0)}, result.error);
    }
    // SetShellFolder returns the folder the data held before, which is handed to the reader to
    // free.
    m_reader->Release(node->Data()->SetShellFolder(result.folder));
    reading->folder = std::move(result.folder);
    reading->items = std::move(result.items);
    // Nodes added meanwhile (a selection that went down through the node) stay as they are.
    if (node->childCount() > 0) {
        QSet<QByteArray> shown;
        for (int i = 0; i < node->childCount(); ++i) {
            if (TKxShellTreeData *data = ShellDataOf(node->child(i)))
                shown.insert(data->RelativeIdList());
        }
        // Items already shown as children are dropped from the answer, so no entry appears twice.
        reading->items.removeIf([&](const QByteArray &item) { return shown.contains(item); });
    }
    addReadChildren(node);
}

// Adds up to kReadBatchNodes children a turn; with 12000 items, three turns add 5000, 5000 and
// 2000. Each later turn comes from a zero timer, so the view stays responsive.
void TKxCustomShellTree::addReadChildren(ShellTreeNode *node) {
    const auto reading = m_nodeReads.find(node);
    // A node deleted or collapsed between turns has no entry left, so a pending turn does nothing.
    if (reading == m_nodeReads.end())
        return;
    {
        FillScope fill(this, OnFillStart, OnFillComplete);
        const QByteArray parentList = node->Data()->AbsoluteIdList();
        // The items come sorted; each batch is made apart and handed to the view at once.
        const qsizetype count = std::min<qsizetype>(reading->items.size(), kReadBatchNodes);
        QList<QTreeWidgetItem *> made;
        made.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            if (ShellTreeNode *child =
                    makeNode(reading->folder, parentList, reading->items[i], node))
                made << child;
        }
        // The items made are dropped from the front of the list, so the next turn starts where
        // this one stopped.
        reading->items.remove(0, count);
        // All the children of the batch are inserted in one call, and only then is OnInsertItem
        // called for each.
        node->addChildren(made);
        if (OnInsertItem) {
            for (QTreeWidgetItem *child : std::as_const(made))
                OnInsertItem(this, child);
        }
    }
    if (!reading->items.isEmpty()) {
        QTimer::singleShot(0, this, [this, node] { CallGuarded([&] { addReadChildren(node); }); });
        return;
    }
    // A folder whose items were all left out loses its expand button.
    if (node->childCount() == 0)
        node->SetHasChildrenFlag(false);
    finishNodeRead(node);
}

// Ends a node's read on success or failure: the entry goes, the arrow cursor comes back once no
// read is left, and the now filled node gets its watches.
void TKxCustomShellTree::finishNodeRead(ShellTreeNode *node) {
    m_nodeReads.remove(node);
    if (m_nodeReads.isEmpty())
        viewport()->setCursor(Qt::ArrowCursor);
    syncWatches(node);
    // An expand-all that waited for the node goes on below it.
    if (m_expandAllWaiting.remove(node)) {
        for (int i = 0; i < node->childCount(); ++i)
            m_expandAll.append(node->child(i));
        QTimer::singleShot(0, this, [this] { CallGuarded([&] { continueExpandAll(); }); });
    }
}

// Queues a node to be expanded with all its descendants, in turns of at most kExpandAllTurnMs.
void TKxCustomShellTree::ExpandAll(QTreeWidgetItem *node) {
    if (node == nullptr)
        return;
    m_expandAll.append(node);
    continueExpandAll();
}

// m_expandAll is used as a stack: children are pushed last to first, so the first child is taken
// next and the tree opens depth first in display order.
void TKxCustomShellTree::continueExpandAll() {
    QElapsedTimer turn;
    turn.start();
    while (!m_expandAll.isEmpty() && turn.elapsed() < kExpandAllTurnMs) {
        QTreeWidgetItem *node = m_expandAll.takeLast();
        // Expanding fires itemExpanded, which starts a read of an unfilled node; if that read is
        // still running, the node waits in m_expandAllWaiting and finishNodeRead queues its
        // children later.
        node->setExpanded(true);
        if (m_nodeReads.contains(node)) {
            m_expandAllWaiting.insert(node);
            continue;
        }
        for (int i = node->childCount() - 1; i >= 0; --i)
            m_expandAll.append(node->child(i));
    }
    // Work left after the turn's time goes to the next turn of the event loop.
    if (!m_expandAll.isEmpty())
        QTimer::singleShot(0, this, [this] { CallGuarded([&] { continueExpandAll(); }); });
}

// Sorts the node's children in place with the nodes' own comparison; a null node or one with at
// most one child is left as it is.
void TKxCustomShellTree::sortChildren(QTreeWidgetItem *node) {
    // The nodes order themselves by their folder; the selection and a running edit stay.
    if (node != nullptr && node->childCount() > 1)
        node->sortChildren(0, Qt::AscendingOrder);
}

// Drops every reference the tree keeps to a node and its descendants (watches, pending reads and
// refreshes, expand-all queues, the caption edit, m_lastAdded) without deleting them, so no later
// callback or timer reaches a deleted node. Children go before their parent, and OnDeleteItem is
// called for each.
void TKxCustomShellTree::forgetNodes(QTreeWidgetItem *node) {
    for (int i = node->childCount() - 1; i >= 0; --i)
        forgetNodes(node->child(i));
    if (OnDeleteItem)
        OnDeleteItem(this, node, ShellDataOf(node));
    if (const auto watched = m_watchedNodes.constFind(node); watched != m_watchedNodes.cend()) {
        m_watch->Remove(*watched);
        m_watchedNodes.erase(watched);
    }
    if (const auto reading = m_nodeReads.find(node); reading != m_nodeReads.end()) {
        m_reader->Cancel(reading->read);
        m_nodeReads.erase(reading);
    }
    if (const auto refreshing = m_refreshReads.find(node); refreshing != m_refreshReads.end()) {
        m_reader->Cancel(*refreshing);
        m_refreshReads.erase(refreshing);
    }
    if (!m_expandAll.isEmpty())
        m_expandAll.removeAll(node);
    m_expandAllWaiting.remove(node);
    m_expandedNodes.remove(node);
    m_captionEdit.Forget(node);
    if (node == m_lastAdded)
        m_lastAdded = nullptr;
}

void TKxCustomShellTree::deleteNode(QTreeWidgetItem *node) {
    // The children go with the node: the view is told once, not once per node.
    forgetNodes(node);
    delete node;
}

// Forgets every node before the view deletes them all.
void TKxCustomShellTree::clearNodes() {
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        forgetNodes(topLevelItem(i));
    clear();
}

// Folders are always listed; stoShowHidden adds hidden items and stoIncludeNonFolders adds
// non-folders, so with both options set all three flags are asked for.
int TKxCustomShellTree::enumFlags() const {
    int flags = ShcontfFolders;
    if (m_options & stoShowHidden)
        flags |= ShcontfIncludeHidden;
    if (m_options & stoIncludeNonFolders)
        flags |= ShcontfNonFolders;
    return flags;
}

// A full refresh; the named changes pending in the watch are taken and dropped, since the full
// refresh covers them.
void TKxCustomShellTree::RefreshNodes() {
    if (!m_watch->MayRefresh())
        return;
    m_watch->TakeChanges();
    refreshAll();
}

// The watch's callback: reads just the named entries when it can; when the watch says everything
// changed, the tree is empty or a named read fails, the whole tree is refreshed.
void TKxCustomShellTree::refreshChanges() {
    if (!m_watch->MayRefresh())
        return;
    const ShellViewWatch::Changes changes = m_watch->TakeChanges();
    if (changes.all || topLevelItemCount() == 0 || !readNamed(changes.names))
        refreshAll();
}

// An empty tree is filled from scratch; otherwise the refresh starts at the root and goes down
// through the filled nodes.
void TKxCustomShellTree::refreshAll() {
    if (topLevelItemCount() == 0) {
        FillTree();
        return;
    }
    HourglassCursor hourglass;
    if (ShellTreeNode *root = rootNode())
        refreshSubtree(root);
}

// Rereads the named entries of each watched folder that the changes name; names is keyed by the
// watched folder's path. False when a folder cannot read an entry on its own.
bool TKxCustomShellTree::readNamed(const QHash<QByteArray, QSet<QByteArray>> &names) {
    QList<QTreeWidgetItem *> nodes;
    // The nodes are collected first, since reading one can delete nodes and change m_watchedNodes
    // during the loop.
    for (auto watched = m_watchedNodes.cbegin(); watched != m_watchedNodes.cend(); ++watched) {
        if (names.contains(*watched))
            nodes << watched.key();
    }
    QTreeWidgetItem *selected = currentItem();
    bool read = true;
    {
        CounterScope ignore(m_ignoreChanges);
        FillScope fill(this, OnFillStart, OnFillComplete);
        for (QTreeWidgetItem *node : nodes) {
            // A node that went with one before it is no longer watched.
            const auto watched = m_watchedNodes.constFind(node);
            if (watched != m_watchedNodes.cend() &&
                !readNamedIn(static_cast<ShellTreeNode *>(node), names.value(*watched), selected)) {
                read = false;
                break;
            }
        }
    }
    // The selection may have moved up to a parent whose child went; it is then selected and
    // followed at once.
    if (selected != nullptr && selected != currentItem())
        selectNode(selected);
    return read;
}

// Rereads the named entries of one folder: an entry that reads fails and is shown goes, one that
// reads and is not shown is added in its sorted place, and a shown one without children gets its
// expand button again. selected moves to node when it was inside a child that went.
bool TKxCustomShellTree::readNamedIn(ShellTreeNode *node, const QSet<QByteArray> &names,
                                     QTreeWidgetItem *&selected) {
    const ShellFolderPtr folder = node->Data()->ShellFolder();
    // A node whose folder was never opened cannot read single entries, so the caller refreshes
    // everything.
    if (folder == nullptr)
        return false;
    QHash<QByteArray, QTreeWidgetItem *> named;
    for (const QByteArray &name : names)
        named.insert(MakeEntryItem(name), nullptr);
    for (int i = 0; i < node->childCount(); ++i) {
        TKxShellTreeData *data = ShellDataOf(node->child(i));
        if (const auto found = data != nullptr ? named.find(data->RelativeIdList()) : named.end();
            found != named.end())
            found.value() = node->child(i);
    }
    const QByteArray parentList = node->Data()->AbsoluteIdList();
    for (auto entry = named.cbegin(); entry != named.cend(); ++entry) {
        const int code = folder->readItem(entry.key(), enumFlags());
        // ENOSYS means the folder cannot read single entries; any other nonzero code means the
        // entry is gone.
        if (code == ENOSYS)
            return false;
        QTreeWidgetItem *shown = entry.value();
        if (code != 0) {
            if (shown == nullptr)
                continue;
            if (IsNodeWithin(selected, shown))
                selected = node;
            deleteNode(shown);
        } else if (shown == nullptr) {
            // Cleared first, so a non-null value afterwards tells for certain that this call added
            // a node.
            m_lastAdded = nullptr;
            if (const int added = AddShellNode(folder, parentList, entry.key(), node); added != 0)
                RaiseVerbFailure(QStringLiteral("read"), {node->text(0)}, added);
            if (m_lastAdded != nullptr)
                InsertSorted(node, node->takeChild(node->indexOfChild(m_lastAdded)));
        } else if (shown->childCount() == 0) {
            // A collapsed node without children shows an expand button as its folder has
            // subfolders now.
            static_cast<ShellTreeNode *>(shown)->SetHasChildrenFlag(
                childrenFlagOf(folder->attributesOf(entry.key(), kNodeAttributeMask)));
        }
    }
    // The expand button now follows whether the node has children.
    node->SetHasChildrenFlag(node->childCount() > 0);
    return true;
}

// Starts an asynchronous reread of a filled node's folder, at most one per node and none while the
// node's first read runs.
void TKxCustomShellTree::refreshSubtree(ShellTreeNode *node) {
    // Unfilled nodes are read when they expand.
    if (node->HasChildrenFlag() && node->childCount() == 0)
        return;
    if (m_refreshReads.contains(node) || m_nodeReads.contains(node))
        return;
    // -1 marks a read whose callback has not run yet; the callback removes the entry, so a read
    // answered inside Read leaves no stale entry and the lookup below finds nothing to update.
    m_refreshReads.insert(node, -1);
    const int read =
        m_reader->Read(DesktopFolder(), node->Data()->AbsoluteIdList(), enumFlags(),
                       kNodeAttributeMask, 0, [this, node](ShellFolderReader::Result &result) {
                           m_refreshReads.remove(node);
                           CallGuarded([&] { refreshRead(node, result); });
                       });
    if (const auto still = m_refreshReads.find(node); still != m_refreshReads.end())
        *still = read;
}

// An answer that failed changes nothing; the nodes stay as they were.
void TKxCustomShellTree::refreshRead(ShellTreeNode *node, ShellFolderReader::Result &result) {
    if (result.error != 0)
        return;
    // The folder read before is freed on the reader's thread (a big one takes long to free).
    m_reader->Release(node->Data()->SetShellFolder(result.folder));
    QTreeWidgetItem *selected = currentItem();
    QList<ShellTreeNode *> filled;
    {
        CounterScope ignore(m_ignoreChanges);
        FillScope fill(this, OnFillStart, OnFillComplete);
        // The tree's own changes to the current node during the update are ignored and are
        // followed once below.
        refreshNode(node, result.folder, result.items, result.attributes, selected, filled);
    }
    // A selection inside a folder that disappeared moved to its parent.
    if (selected != nullptr && selected != currentItem())
        selectNode(selected);
    // Each filled child is reread by its own refreshSubtree call, so the tree is refreshed level
    // by level.
    for (ShellTreeNode *child : std::as_const(filled))
        refreshSubtree(child);
}

// Brings one node's children up to date with a listing: children no longer listed go, listed items
// not shown are added and sorted, expand buttons follow the listing, and children to be reread are
// added to filled.
void TKxCustomShellTree::refreshNode(ShellTreeNode *node, const ShellFolderPtr &folder,
                                     const QList<QByteArray> &items,
                                     const QList<ShellAttributes> &attributes,
                                     QTreeWidgetItem *&selected, QList<ShellTreeNode *> &filled) {
    // A child is the same entry exactly when its list has the same bytes.
    QHash<QByteArray, qsizetype> fresh;
    fresh.reserve(items.size());
    // Each item is stored as -1 - i, a negative value; a shown child flips its entry to its index.
    // With items a, b, c stored as -1, -2, -3, a shown b becomes 1, and a and c stay negative, so
    // they are added below.
    for (qsizetype i = 0; i < items.size(); ++i)
        fresh.insert(items[i], -1 - i);
    // Children are walked from the end, so deleting one does not shift the children still to be
    // visited.
    for (int i = node->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = node->child(i);
        TKxShellTreeData *data = ShellDataOf(child);
        if (data == nullptr)
            continue;
        if (const auto found = fresh.find(data->RelativeIdList()); found != fresh.end()) {
            // Shown: its place in the listing, from 0.
            found.value() = -1 - found.value();
            continue;
        }
        // A selection inside a child that goes moves up to this node.
        if (IsNodeWithin(selected, child))
            selected = node;
        deleteNode(child);
    }
    const QByteArray parentList = node->Data()->AbsoluteIdList();
    bool added = false;
    for (const QByteArray &item : items) {
        if (fresh.value(item) >= 0)
            continue;
        if (const int code = AddShellNode(folder, parentList, item, node); code != 0)
            RaiseVerbFailure(QStringLiteral("read"), {node->text(0)}, code);
        added = true;
    }
    if (added)
        sortChildren(node);
    // A folder read empty loses its expand button, so the next refresh reads it again.
    node->SetHasChildrenFlag(node->childCount() > 0);
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->type() != ShellTreeNode::kType)
            continue;
        auto *child = static_cast<ShellTreeNode *>(node->child(i));
        TKxShellTreeData *data = child->Data();
        // A collapsed node without children gets its expand button when a subfolder appears; the
        // folder's listing just told that, so the node's own folder is not opened.
        if (child->childCount() == 0 && !child->HasChildrenFlag()) {
            // Only items that were already shown have an index of 0 or more; an item added just
            // now has none, and its attributes are asked of the folder.
            const qsizetype place = fresh.value(data->RelativeIdList(), -1);
            const bool children = childrenFlagOf(
                place >= 0 ? attributes[place]
                           : folder->attributesOf(data->RelativeIdList(), kNodeAttributeMask));
            // An expanded empty node that now has subfolders keeps its flag unset and falls
            // through below, so it is reread at once instead of waiting for an expansion.
            if (!children || !m_expandedNodes.contains(child)) {
                child->SetHasChildrenFlag(children);
                continue;
            }
        }
        // Children flagged but never filled are left for their expansion; all others are reread.
        if (!(child->HasChildrenFlag() && child->childCount() == 0))
            filled << child;
    }
}

// Selects the node of an absolute id list, opening each folder on the way and adding nodes that
// were not read yet; a path outside the base folder selects the root. It does nothing while the
// tree changes itself.
void TKxCustomShellTree::selectPath(const QByteArray &target) {
    if (m_ignoreChanges > 0)
        return;
    ShellTreeNode *first = rootNode();
    if (first == nullptr)
        return;
    const QByteArray base = m_baseFolder.FolderIdList();
    // The lists are split into elements; for a base of 2 elements and a target of 4, the target
    // minus its last 2 is compared with the base, and elements 2 and 3 are then found or added.
    const TKxIdListArray baseElements(base);
    const TKxIdListArray targetElements(target);
    const int baseCount = baseElements.ElementCount();
    const int targetCount = targetElements.ElementCount();
    QTreeWidgetItem *reached = first;
    setUpdatesEnabled(false);
    // The guard turns updates back on whatever way the function is left.
    const auto updates = qScopeGuard([this] { setUpdatesEnabled(true); });
    if (targetCount > 0)
        first->setExpanded(true);
    // A folder outside the base folder selects the base folder itself.
    const bool below =
        targetCount > baseCount &&
        CompareIdLists(targetElements.WithoutLast(targetCount - baseCount), CopyIdList(base)) == 0;
    for (int i = baseCount; below && i < targetCount; ++i) {
        const QByteArray element = targetElements.ElementAt(i);
        TKxShellTreeData *data = ShellDataOf(reached);
        const ShellFolderPtr folder = data->ShellFolder();
        // A node on the way whose folder was never opened cannot be searched; the walk stops with
        // a beep at the node reached.
        if (folder == nullptr) {
            SystemBeep();
            break;
        }
        QTreeWidgetItem *next = nullptr;
        for (int c = 0; c < reached->childCount() && next == nullptr; ++c) {
            TKxShellTreeData *childData = ShellDataOf(reached->child(c));
            // Children are matched with the folder's own id comparison rather than by bytes.
            if (childData != nullptr &&
                folder->compareIds(0, childData->RelativeIdList(), element) == 0)
                next = reached->child(c);
        }
        if (next == nullptr) {
            m_lastAdded = nullptr;
            // A child that is not shown yet is added from the element itself, without reading the
            // whole folder.
            const int code = AddShellNode(folder, data->AbsoluteIdList(), element, reached);
            if (code != 0 || m_lastAdded == nullptr) {
                SystemBeep();
                break;
            }
            next = m_lastAdded;
            sortChildren(reached);
        }
        // The last folder opens too when the linked list leaves its subfolders to the tree.
        if (i + 1 < targetCount ||
            (m_shellList != nullptr && m_shellList->WantsTreeSelectionExpanded()))
            next->setExpanded(true);
        reached = next;
    }
    // The node reached is selected and followed at once, even when the walk stopped early.
    selectNode(reached);
    scrollToItem(reached);
}

// A new base folder clears the selection and refills the tree under stoAutoFill; nothing happens
// while the control loads.
void TKxCustomShellTree::baseFolderChanged() {
    if (IsLoading())
        return;
    {
        // m_settingSelection keeps the clear from coming back through selectionLocatorChanged.
        const QScopedValueRollback setting(m_settingSelection, true);
        m_selectionLocator.Clear();
    }
    if (m_options & stoAutoFill)
        CallGuarded([&] { FillTree(); });
}

// Reacts only to outside changes of the selection locator, and only once the tree has nodes.
void TKxCustomShellTree::selectionLocatorChanged() {
    if (m_settingSelection || topLevelItemCount() == 0)
        return;
    CallGuarded([&] { selectPath(m_selectionLocator.FolderIdList()); });
}

// Mirrors the current node into the selection locator, then lets only user steps through to
// followSelection.
void TKxCustomShellTree::currentNodeChanged(QTreeWidgetItem *current) {
    if (IsLoading())
        return;
    if (TKxShellTreeData *data = ShellDataOf(current)) {
        // Guarded so that the locator's change event does not select the path again.
        const QScopedValueRollback setting(m_settingSelection, true);
        m_selectionLocator.SetIdList(data->AbsoluteIdList());
    }
    // While the tree rebuilds or selects itself only the selected folder follows here.
    if (m_ignoreChanges > 0)
        return;
    // What is left are the keyboard's steps through the nodes.
    followSelection(current, false);
}

// Selects a node as the tree's own act and follows it at once; nothing is followed when the node
// was already current.
void TKxCustomShellTree::selectNode(QTreeWidgetItem *node) {
    QTreeWidgetItem *before = currentItem();
    {
        CounterScope ignore(m_ignoreChanges);
        setCurrentItem(node);
    }
    if (currentItem() != before)
        followSelection(currentItem(), true);
}

// Shows the selected folder in the linked list at once, or after the selection delay for keyboard
// steps; without a list nothing waits. OnChange is called either way.
void TKxCustomShellTree::followSelection(QTreeWidgetItem *node, bool now) {
    if (now || m_shellList == nullptr) {
        m_selectionTimer.stop();
        updateLinkedList();
    } else {
        m_selectionTimer.start();
    }
    if (OnChange)
        OnChange(this, node);
}

// The path text of the selected folder; empty when nothing with shell data is selected.
QString TKxCustomShellTree::SelectedFolderPath() const {
    TKxShellTreeData *data = ShellDataOf(currentItem());
    return data != nullptr ? data->PathText() : QString();
}

// Walks up at most the given number of levels and stops at a top-level node; from a node two
// levels down, 3 levels select the top-level node.
void TKxCustomShellTree::SelectAncestor(int levels) {
    QTreeWidgetItem *node = currentItem();
    for (; node != nullptr && node->parent() != nullptr && levels > 0; --levels)
        node = node->parent();
    if (node != nullptr)
        selectNode(node);
}

// A breadth-first search of all nodes shown for the same absolute id list; null when no node
// matches.
QTreeWidgetItem *TKxCustomShellTree::FindNode(const QByteArray &absoluteIdList) const {
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending << topLevelItem(i);
    while (!pending.isEmpty()) {
        QTreeWidgetItem *node = pending.takeFirst();
        if (TKxShellTreeData *data = ShellDataOf(node);
            data != nullptr && CompareIdLists(data->AbsoluteIdList(), absoluteIdList) == 0)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            pending << node->child(i);
    }
    return nullptr;
}

// Makes a folder in the selected folder, or in the working directory when none is selected,
// refreshes and starts renaming the new node. False when no folder was made.
bool TKxCustomShellTree::CreateNewFolder() {
    QString parent = SelectedFolderPath();
    if (parent.isEmpty())
        parent = QDir::currentPath();
    // The change the new folder causes is skipped by the watch, since the refresh below shows it.
    m_watch->IgnoreNextChange();
    const NewFolderResult result = CreateNewFolderIn(parent, MakeDirectory);
    for (const QString &warning : result.warnings)
        ShowWarning(warning);
    if (result.name.isEmpty())
        return false;
    RefreshNodes();
    QTreeWidgetItem *selected = currentItem();
    if (selected == nullptr)
        return true;
    selected->setExpanded(true);
    // The new node is found by its display text, the name the folder was made with.
    for (int i = 0; i < selected->childCount(); ++i) {
        if (selected->child(i)->text(0) == result.name) {
            EditNodeName(selected->child(i));
            break;
        }
    }
    return true;
}

void TKxCustomShellTree::ShowWarning(const QString &text) {
    QMessageBox::warning(window(), QCoreApplication::applicationName(), text);
}

// 1 for a node without shell data or for a top-level node; rename starts the editor; any other
// verb runs on the item in its parent folder and the tree is refreshed whatever the result.
int TKxCustomShellTree::InvokeNodeVerb(QTreeWidgetItem *node, const QString &verb) {
    TKxShellTreeData *data = ShellDataOf(node);
    if (data == nullptr || node->parent() == nullptr)
        return 1;
    if (verb.compare(QStringLiteral("rename"), Qt::CaseInsensitive) == 0)
        return EditNodeName(node) ? 0 : 1;
    const ShellFolderPtr folder = data->ParentShellFolder();
    if (folder == nullptr)
        RaiseVerbFailure(verb, {node->text(0)}, ENOENT);
    const int code = InvokeShellVerb(*folder, {data->RelativeIdList()}, verb);
    RefreshNodes();
    return code;
}

QAction *TKxCustomShellTree::TrackShellMenu(QMenu *menu, const QPoint &globalPos) {
    return menu->exec(globalPos);
}

// Replaces the base menu with the shell's verbs for the node; top-level nodes get it too unless
// their relative id list is empty.
void TKxCustomShellTree::DoNodeContextMenu(QTreeWidgetItem *node, QPoint &pos, QMenu *&menu) {
    TKxCustomTreeView::DoNodeContextMenu(node, pos, menu);
    TKxShellTreeData *data = ShellDataOf(node);
    // The root too, unless it is the desktop: it has a folder above it.
    if (!(m_options & stoContextMenus) || data == nullptr || IsEmptyIdList(data->RelativeIdList()))
        return;
    const ShellFolderPtr folder = data->ParentShellFolder();
    if (folder == nullptr)
        return;
    // The out menu is cleared, so no second menu is shown after this one.
    menu = nullptr;
    const QList<QByteArray> items{data->RelativeIdList()};
    QMenu shellMenu(this);
    AddShellVerbActions(shellMenu, folder->verbsOf(items), m_readOnly);
    // The status tip of a hovered action goes to OnPopupHint.
    connect(&shellMenu, &QMenu::hovered, this, [this](QAction *action) {
        if (OnPopupHint)
            OnPopupHint(this, action->statusTip());
    });
    QAction *chosen = nullptr;
    {
        // Refreshes are held while the menu is open; the scope ends before a verb runs.
        const ShellViewWatch::Scope menuUp(*m_watch, ShellViewWatch::Hold::Refresh);
        chosen = TrackShellMenu(&shellMenu, viewport()->mapToGlobal(pos));
    }
    if (chosen != nullptr) {
        const QString verb = chosen->data().toString();
        if (verb == QLatin1String("rename")) {
            EditNodeName(node);
        } else {
            InvokeVerbAsked(node, verb);
        }
    } else {
        // A dismissed menu runs any refresh that came due while it was open.
        m_watch->RunDue();
    }
}

// Starts the editor on a node; false for a null node or when edit refuses.
bool TKxCustomShellTree::EditNodeName(QTreeWidgetItem *node) {
    if (node == nullptr)
        return false;
    return edit(indexFromItem(node), QAbstractItemView::AllEditTriggers, nullptr);
}

// Editing is allowed only for nodes with shell data that can be renamed, and never on a read-only
// tree.
bool TKxCustomShellTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    QTreeWidgetItem *node = itemFromIndex(index);
    TKxShellTreeData *data = ShellDataOf(node);
    if (data == nullptr || m_readOnly || !data->CanRename())
        return false;
    return m_captionEdit.Start(node,
                               [&] { return TKxCustomTreeView::edit(index, trigger, event); });
}

void TKxCustomShellTree::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    TKxCustomTreeView::closeEditor(editor, hint);
    // A cancelled edit (or one that kept the text) changes nothing.
    m_captionEdit.End();
    // The watch was given IsEditing, so a refresh held during the edit runs now.
    m_watch->RunDue();
}

// itemChanged fires for every change of a node; the caption edit hands back text only for a
// committed edit of this node.
void TKxCustomShellTree::nodeTextEdited(QTreeWidgetItem *node) {
    if (const std::optional<QString> text = m_captionEdit.TakeEditedText(node, this))
        RenameNode(node, *text);
}

// Renames the node's item in its parent folder; false when nothing was to be done (no data, a
// top-level node, an empty or unchanged name), true after an attempt.
bool TKxCustomShellTree::RenameNode(QTreeWidgetItem *node, const QString &text) {
    TKxShellTreeData *data = ShellDataOf(node);
    if (data == nullptr || node->parent() == nullptr)
        return false;
    // The text is trimmed before OnEdited, which may change it further.
    QString name = text.trimmed();
    if (OnEdited)
        OnEdited(this, node, name);
    if (name.isEmpty() || name == node->text(0))
        return false;
    const ShellFolderPtr folder = data->ParentShellFolder();
    if (folder == nullptr)
        RaiseVerbFailure(QStringLiteral("rename"), {node->text(0)}, ENOENT, name);
    int code = 0;
    {
        HourglassCursor hourglass;
        CounterScope ignore(m_ignoreChanges);
        m_watch->IgnoreNextChange();
        QByteArray newItem;
        // The name is cut to kShellMaxNameLength characters; on success newItem may receive the
        // item's new relative id list.
        code = folder->setNameOf(data->RelativeIdList(), name.left(kShellMaxNameLength), newItem);
        if (code == 0) {
            // Signals are blocked so that setText below does not come back through itemChanged
            // into nodeTextEdited.
            const QSignalBlocker blocker(this);
            // A new id list changes every absolute path below the node, so its watches and cached
            // data are dropped before the list is replaced, and watches are set up again after.
            if (!newItem.isEmpty()) {
                unwatchSubtree(node);
                ForgetSubtree(node);
                data->ReplaceRelativeIdList(newItem);
                syncWatches(node);
            }
            node->setText(
                0, DisplayNameOf(folder.get(), data->RelativeIdList(), ShellNameKind::InFolder));
            // A renamed selected folder is pushed to the locator and the linked list at once.
            if (node == currentItem()) {
                const QScopedValueRollback setting(m_settingSelection, true);
                m_selectionLocator.SetIdList(data->AbsoluteIdList());
                updateLinkedList();
            }
            sortChildren(node->parent());
        }
    }
    // The selected folder is now another one: who shows it follows.
    if (code == 0 && node == currentItem() && OnChange)
        OnChange(this, node);
    m_watch->RunDue();
    if (code != 0)
        RaiseVerbFailure(QStringLiteral("rename"), {node->text(0)}, code, name);
    return true;
}

// Runs a verb on a node after asking to confirm a delete; top-level nodes and nodes without shell
// data are ignored.
void TKxCustomShellTree::InvokeVerbAsked(QTreeWidgetItem *node, const QString &verb) {
    if (node == nullptr || node->parent() == nullptr || ShellDataOf(node) == nullptr)
        return;
    const QStringList names{node->text(0)};
    if (verb == QLatin1String("delete") && !ConfirmDelete(this, names))
        return;
    if (const int code = InvokeNodeVerb(node, verb); code != 0)
        RaiseVerbFailure(verb, names, code);
}

// A key that OnKeyDown left: the shell's shortcuts, then the framed tree's handling.
void TKxCustomShellTree::KeyDown(QKeyEvent &event) {
    // Keys go to the base handling when default key handling is off, while an edit runs, or for
    // the context menu key.
    if (!(m_options & stoDefaultKeyHandling) || state() == QAbstractItemView::EditingState ||
        IsContextMenuKey(event)) {
        TKxCustomTreeView::KeyDown(event);
        return;
    }
    const QKeySequence key(event.keyCombination());
    const ShellShortcuts &shortcuts = ShellViewShortcuts();
    QTreeWidgetItem *node = currentItem();
    if (key == shortcuts.rename) {
        EditNodeName(node);
    } else if (event.key() == Qt::Key_Asterisk) {
        ExpandAll(node);
    } else if (key == shortcuts.refresh) {
        RefreshNodes();
    } else if (key == shortcuts.cut || key == shortcuts.copy || key == shortcuts.paste ||
               key == shortcuts.remove || key == shortcuts.shiftRemove) {
        // Both remove shortcuts map to delete; InvokeVerbAsked asks to confirm it.
        const QString verb = key == shortcuts.cut     ? QStringLiteral("cut")
                             : key == shortcuts.copy  ? QStringLiteral("copy")
                             : key == shortcuts.paste ? QStringLiteral("paste")
                                                      : QStringLiteral("delete");
        InvokeVerbAsked(node, verb);
    } else {
        TKxCustomTreeView::KeyDown(event);
        return;
    }
    // Only keys handled here are accepted; all others left through the base handling.
    event.accept();
}

void TKxCustomShellTree::wheelEvent(QWheelEvent *event) {
    ScrollShellViewByWheel(*this, *event);
}

// A click is followed at once; the ignore counter keeps the resulting selection change from
// starting the keyboard delay.
void TKxCustomShellTree::mousePressEvent(QMouseEvent *event) {
    QTreeWidgetItem *before = currentItem();
    {
        // A click is followed at once, below, rather than as a keyboard step.
        CounterScope ignore(m_ignoreChanges);
        // A right click selects the node its menu acts on, as a left click does.
        if (event->button() == Qt::RightButton) {
            if (QTreeWidgetItem *node = itemAt(event->position().toPoint());
                node != nullptr && node != currentItem())
                setCurrentItem(node);
        }
        TKxCustomTreeView::mousePressEvent(event);
    }
    // Followed only when the click changed the current node.
    if (currentItem() != before)
        CallGuarded([&] { followSelection(currentItem(), true); });
}

// Dragging follows stoOleDrag and dropping follows stoOleDrop, on the view and its viewport; the
// drag mode is DragDrop when either is set.
void TKxCustomShellTree::updateDragMode() {
    setDragEnabled(m_options & stoOleDrag);
    setAcceptDrops(m_options & stoOleDrop);
    viewport()->setAcceptDrops(m_options & stoOleDrop);
    setDragDropMode((m_options & (stoOleDrag | stoOleDrop)) ? QAbstractItemView::DragDrop
                                                            : QAbstractItemView::NoDragDrop);
}

// Drags the current node's item as shell data, with the effects its attributes allow; top-level
// nodes are not dragged.
void TKxCustomShellTree::startDrag(Qt::DropActions) {
    QTreeWidgetItem *node = currentItem();
    TKxShellTreeData *data = ShellDataOf(node);
    if (!(m_options & stoOleDrag) || data == nullptr || node->parent() == nullptr)
        return;
    TKxShellTreeData *parentData = ShellDataOf(node->parent());
    const ShellFolderPtr folder = data->ParentShellFolder();
    // The full mask is used when the parent folder is not open.
    ShellAttributes effects = kDragEffectMask;
    if (folder != nullptr)
        effects = folder->attributesOf(data->RelativeIdList(), kDragEffectMask);
    auto *drag = new QDrag(this);
    drag->setMimeData(
        CreateShellMimeData(parentData != nullptr ? parentData->AbsoluteIdList() : QByteArray(),
                            {data->RelativeIdList()}));
    Qt::DropAction result = Qt::IgnoreAction;
    {
        // Both refreshes and change notices are held while the drag runs.
        const ShellViewWatch::Scope dragging(*m_watch, ShellViewWatch::Hold::RefreshAndChanges);
        result = drag->exec(DropActionsOf(effects));
    }
    // The tree is refreshed after a drop, or when a change came in while held.
    if (result != Qt::IgnoreAction || m_watch->state() == ShellViewWatch::State::HeldDue)
        CallGuarded([&] { RefreshNodes(); });
}

void TKxCustomShellTree::dragEnterEvent(QDragEnterEvent *event) {
    EnterShellDrag(*event, m_options & stoOleDrop);
}

// Accepts a drag over a node whose path text is non-empty and that is not top-level, with the
// action DropActionOf gives for that path.
void TKxCustomShellTree::dragMoveEvent(QDragMoveEvent *event) {
    QTreeWidgetItem *node = itemAt(event->position().toPoint());
    TKxShellTreeData *data = ShellDataOf(node);
    // Nodes without a parent, or without a path, take no drop.
    if (!(m_options & stoOleDrop) || data == nullptr || node->parent() == nullptr ||
        data->PathText().isEmpty()) {
        event->ignore();
        return;
    }
    const Qt::DropAction action = DropActionOf(*event, data->PathText());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The base handler runs first, so the action set after it is the one that stands.
    TKxCustomTreeView::dragMoveEvent(event);
    event->setDropAction(action);
    event->accept();
}

// Drops on the node under the point; the event is accepted only when dropOnNode took the drop.
void TKxCustomShellTree::dropEvent(QDropEvent *event) {
    QTreeWidgetItem *node = itemAt(event->position().toPoint());
    TKxShellTreeData *target = ShellDataOf(node);
    const Qt::DropAction action =
        target != nullptr ? DropActionOf(*event, target->PathText()) : Qt::IgnoreAction;
    bool dropped = false;
    if (action != Qt::IgnoreAction)
        CallGuarded([&] { dropped = dropOnNode(node, event->mimeData(), action); });
    if (dropped) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->ignore();
    }
}

// Transfers dropped paths into the node's folder and refreshes; false when the node cannot take
// drops or there are no paths. A failed transfer is still taken as dropped and reported.
bool TKxCustomShellTree::dropOnNode(QTreeWidgetItem *node, const QMimeData *data,
                                    Qt::DropAction action) {
    TKxShellTreeData *target = ShellDataOf(node);
    if (!(m_options & stoOleDrop) || target == nullptr || node->parent() == nullptr)
        return false;
    const QString folder = target->PathText();
    if (folder.isEmpty() || DroppedPaths(*data).isEmpty())
        return false;
    const int code = TransferDrop(*data, folder, action);
    RefreshNodes();
    if (code != 0)
        RaiseVerbFailure(QStringLiteral("drop"), {node->text(0)}, code);
    return true;
}

// Directory name changes always; file name changes too when non-folders are shown.
int TKxCustomShellTree::watchFilter() const {
    return (m_options & stoIncludeNonFolders) ? (ChangeDirName | ChangeFileName) : ChangeDirName;
}

// With force, all watches are dropped and rebuilt from the expanded nodes; without it, only the
// missing ones are added.
void TKxCustomShellTree::startWatching(bool force) {
    if (!(m_options & stoDynamicRefresh))
        return;
    if (force) {
        m_watch->Stop();
        m_watchedNodes.clear();
    }
    for (int i = 0; i < topLevelItemCount(); ++i)
        syncWatches(topLevelItem(i));
}

// Brings the watches of a node's subtree in line with what is shown: a node is watched exactly
// when it and every node above it are expanded. With A collapsed, an expanded child B of A is not
// watched.
void TKxCustomShellTree::syncWatches(QTreeWidgetItem *node) {
    if (!(m_options & stoDynamicRefresh) || node == nullptr)
        return;
    bool shown = true;
    // The node counts as visible only when every ancestor is expanded.
    for (QTreeWidgetItem *above = node->parent(); above != nullptr && shown;
         above = above->parent())
        shown = m_expandedNodes.contains(above);
    // Each node with whether it is shown; only the nodes that were filled are looked at.
    QList<std::pair<QTreeWidgetItem *, bool>> pending{{node, shown}};
    while (!pending.isEmpty()) {
        // Each entry carries whether its parent was watched, so the subtree is walked without
        // checking ancestors again.
        const auto [current, visible] = pending.takeLast();
        const bool watch = visible && m_expandedNodes.contains(current);
        const auto held = m_watchedNodes.constFind(current);
        if (held != m_watchedNodes.cend() && !watch) {
            m_watch->Remove(*held);
            m_watchedNodes.erase(held);
        } else if (held == m_watchedNodes.cend() && watch) {
            if (TKxShellTreeData *data = ShellDataOf(current)) {
                const QByteArray path = TextToName(data->PathText());
                // Nodes without a file system path are not watched.
                if (!path.isEmpty()) {
                    m_watch->Add(path, watchFilter());
                    m_watchedNodes.insert(current, path);
                }
            }
        }
        for (int i = current->childCount() - 1; i >= 0; --i)
            pending.append({current->child(i), watch});
    }
}

// Drops the watches of a node and all its descendants, whether or not they are expanded.
void TKxCustomShellTree::unwatchSubtree(QTreeWidgetItem *node) {
    if (const auto held = m_watchedNodes.constFind(node); held != m_watchedNodes.cend()) {
        m_watch->Remove(*held);
        m_watchedNodes.erase(held);
    }
    for (int i = 0; i < node->childCount(); ++i)
        unwatchSubtree(node->child(i));
}

// The watched folders as text paths.
QStringList TKxCustomShellTree::WatchedFolders() const {
    QStringList paths;
    for (const QByteArray &folder : m_watch->Folders())
        paths << NameToText(folder);
    return paths;
}

// Fills on the posted event only when the tree is still empty, so an earlier fill is not repeated.
void TKxCustomShellTree::customEvent(QEvent *event) {
    if (event->type() == kFillEvent) {
        if (topLevelItemCount() == 0)
            CallGuarded([&] { FillTree(); });
        return;
    }
    TKxCustomTreeView::customEvent(event);
}

void TKxCustomShellTree::showEvent(QShowEvent *event) {
    TKxCustomTreeView::showEvent(event);
    // The fill is posted rather than run, so it happens after the widget is shown.
    if ((m_options & stoAutoFill) && topLevelItemCount() == 0)
        QCoreApplication::postEvent(this, new QEvent(kFillEvent));
}
