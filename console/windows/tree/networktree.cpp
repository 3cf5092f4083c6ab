/*
 * Shows the racks and their slots as a one-column tree and turns tree actions into pane
 * selections. Each present rack becomes a top-level item that carries its 0-based index under
 * RackIndexRole, with one child per slot in slot order; treeSlot maps an item back to its rack and
 * slot from that role and the child's position. A double-click on a slot clicks the grid's slot
 * button. The context menu or showSlotMenu asks for a pane, and selectMonitoredBlock then writes
 * the tables' 1-based selection, moves the grid marks and shows the pane. An in-place rack rename
 * counts only after a double-click armed treeEditArmed, and then queues a rename message to the
 * server.
 */
#include "console/windows/tree/networktree.h"

#include "console/link/consoletables.h"
#include "console/link/globals.h"
#include "console/link/rings.h"
#include "console/link/srvmessage.h"
#include "console/windows/tree/networktreetext.h"
#include "platform/codec1251.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QModelIndex>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

// Set to 1 by a double-click on a rack item, otherwise -1. Every item change and slot menu resets
// it, so only the first edit after such a double-click renames.
int treeEditArmed = -1;

namespace {

// Set on rack items only; slot items are found through their parent.
constexpr int RackIndexRole = Qt::UserRole;

// Gray, and any other value, gets the gray icon.
const QIcon &blockStateIcon(BlockState state) {
    switch (state) {
    case BlockState::Red:
        return redBlockIcon;
    case BlockState::Green:
        return greenBlockIcon;
    case BlockState::Gray:
        break;
    }
    return grayBlockIcon;
}

// 0-based, unlike the 1-based selections in the tables.
bool isRackIndex(int rack) {
    return rack >= 0 && rack < MAX_RACK_NUMBER;
}

bool isSlotIndex(int slot) {
    return slot >= 0 && slot < SLOTS_PER_RACK;
}

// The in-place editor of a rack item offers the rack's name alone, not the item's
// "name : address", so that the operator's edit is the new name; it takes no more characters
// than a rack name keeps, so nothing he typed is cut without his seeing it.
class RackNameDelegate : public QStyledItemDelegate {
public:
    RackNameDelegate(const ConsoleTables &tables, QObject *parent)
        : QStyledItemDelegate(parent)
        , tables(tables) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        // The limit applies only to top-level (rack) items; slot editors keep the default.
        if (line && !index.parent().isValid())
            line->setMaxLength(RACK_NAME_CHARS);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        bool ok = false;
        const int rack = index.data(RackIndexRole).toInt(&ok);
        auto *line = qobject_cast<QLineEdit *>(editor);
        // Slot items, or items without a valid rack index, fall back to the item's own text.
        if (line && ok && isRackIndex(rack) && !index.parent().isValid()) {
            line->setText(tables.rack[rack].name);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    const ConsoleTables &tables;
};

} // namespace

// The pane chooser is the popup menu by default; openMonitorMenu treats an empty chooser as no
// choice.
NetworkTree::NetworkTree(ConsoleTables &tables, GridView &grid, PaneView &panes, QWidget *parent)
    : QTreeWidget(parent)
    , chooseMonitorPane(
          [this](const QPoint &globalPos) { return execMonitorMenu(this, globalPos); })
    , tables(tables)
    , grid(grid)
    , panes(panes) {
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new RackNameDelegate(tables, this));
    connect(this, &QTreeWidget::doubleClicked, this, &NetworkTree::on_TreeItem_DoubleClicked);
    connect(this, &QTreeWidget::itemChanged, this, &NetworkTree::on_TreeItem_ItemChanged);
    connect(this, &QWidget::customContextMenuRequested, this, &NetworkTree::showContextMenu);
}

void NetworkTree::buildNetworkTree() {
    // Signals are blocked so building the items does not reach on_TreeItem_ItemChanged.
    const QSignalBlocker blocker(this);
    clear();
    // Setting a style sheet repolishes the tree, so it is set once.
    const QString itemStyle = QStringLiteral("QTreeView::item {padding: 4px}");
    if (styleSheet() != itemStyle)
        setStyleSheet(itemStyle);
    setColumnCount(1);
    if (tables.visibleRackCount > 0) {
        // Each item gets its text, icon and flags before it enters the view, and all enter
        // at once: the view lays its items out once, not once per change.
        QList<QTreeWidgetItem *> rackItems;
        for (int r = 0; r < MAX_RACK_NUMBER; ++r) {
            const RackRecord &record = tables.rack[r];
            // Absent racks are skipped, so an item's position can differ from its rack index; that
            // is why each item carries RackIndexRole.
            if (record.absent == 1)
                continue;
            auto *item = new QTreeWidgetItem(QStringList{rackItemText(record)});
            item->setData(0, RackIndexRole, r);
            QList<QTreeWidgetItem *> children;
            for (int s = 0; s < SLOTS_PER_RACK; ++s) {
                const QString text =
                    slotItemText(s, record.nRackStructureTable[s], tables.block(r, s));
                children.append(new QTreeWidgetItem(QStringList{text}));
            }
            item->insertChildren(0, children);
            setItemIcons(item, r);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
            rackItems.append(item);
            // The position passed is 1-based among shown racks: with racks 0 and 2 present, rack 2
            // gets 2.
            grid.setRackButton(r, record.ipText, int(rackItems.size()));
        }
        addTopLevelItems(rackItems);
        // Sizing measures every item: once for the whole tree, not once per rack.
        resizeColumnToContents(0);
    }
    show();
}

void NetworkTree::setTreeItemIcon(int rack) {
    QTreeWidgetItem *item = rackItem(rack);
    if (!item)
        return;
    const QSignalBlocker blocker(this);
    setItemIcons(item, rack);
}

// A slot's icon follows whether the grid marks an alarm on it (-1 is no mark) and its structure
// value. The rack's icon is red when any slot is red, otherwise green, even when every slot is
// gray.
void NetworkTree::setItemIcons(QTreeWidgetItem *item, int rack) {
    const RackRecord &record = tables.rack[rack];
    bool rackRed = false;
    for (int s = 0; s < SLOTS_PER_RACK && s < item->childCount(); ++s) {
        const BlockState state =
            slotBlockState(grid.slotAlarmMark(rack, s) != -1, record.nRackStructureTable[s]);
        rackRed = rackRed || state == BlockState::Red;
        item->child(s)->setIcon(0, blockStateIcon(state));
    }
    item->setIcon(0, rackRed ? redBlockIcon : greenBlockIcon);
}

void NetworkTree::setRackTreeIconRed(int rack) {
    QTreeWidgetItem *item = rackItem(rack);
    if (!item)
        return;
    const QSignalBlocker blocker(this);
    // Only the rack's own icon; the slot icons change at the next setItemIcons.
    item->setIcon(0, redBlockIcon);
}

QTreeWidgetItem *NetworkTree::rackItem(int rack) const {
    // A linear search by role, which returns nullptr for a rack that is absent from the tree.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        if (item->data(0, RackIndexRole).toInt() == rack)
            return item;
    }
    return nullptr;
}

void NetworkTree::showSlotMenu(int rack, int slot, const QPoint &globalPos) {
    // Any armed rename is dropped before the menu opens.
    treeEditArmed = -1;
    if (isRackIndex(rack) && isSlotIndex(slot))
        openMonitorMenu(rack, slot, globalPos);
}

void NetworkTree::selectMonitoredBlock(int pane, int rack, int slot) {
    if ((pane != 1 && pane != 2) || !isRackIndex(rack) || !isSlotIndex(slot))
        return;
    // Rack and slot arrive 0-based; the tables store them as rack + 1 and slot + 1.
    const int other = 3 - pane;
    int &paneRack = pane == 1 ? tables.monitorRack1 : tables.monitorRack2;
    int &paneSlot = pane == 1 ? tables.monitorSlot1 : tables.monitorSlot2;
    int &otherRack = pane == 1 ? tables.monitorRack2 : tables.monitorRack1;
    int &otherSlot = pane == 1 ? tables.monitorSlot2 : tables.monitorSlot1;

    // The slot moves over from the other pane.
    if (otherRack == rack + 1 && otherSlot == slot + 1) {
        grid.hideSelectionFrame(other);
        otherRack = -1;
        otherSlot = -1;
    }
    grid.placeSelectionFrame(pane, rack, slot);
    // The previous slot's header is restored before the new one is marked, so reselecting the same
    // slot still leaves it marked.
    if (paneRack > 0 && paneSlot > 0)
        grid.restoreSlotHeader(paneRack - 1, paneSlot - 1);
    paneRack = rack + 1;
    paneSlot = slot + 1;
    grid.markSlotHeader(pane, rack, slot);
    // An emptied other pane is closed; one never shown only has its selection cleared.
    if (otherRack == -1 && otherSlot == -1)
        panes.closePane(other);
    panes.showMonitorPane(pane, paneRack);
}

void NetworkTree::on_TreeItem_DoubleClicked(const QModelIndex &) {
    QTreeWidgetItem *item = currentItem();
    if (!item)
        return;
    // Only a rack item arms the rename; a slot item clicks its grid button instead.
    if (item->childCount() > 0)
        treeEditArmed = 1;
    const TreeSlot at = treeSlot(item);
    if (at.slot >= 0)
        grid.clickSlotButton(at.rack, at.slot);
}

void NetworkTree::on_TreeItem_ItemChanged(QTreeWidgetItem *item, int) {
    // Blocks the signal that setText below would emit back into this handler.
    const QSignalBlocker blocker(this);
    const bool armed = treeEditArmed == 1;
    treeEditArmed = -1;
    const TreeSlot at = treeSlot(item);
    // Slot items and unknown items change nothing, and they still disarm.
    if (at.rack < 0 || at.slot >= 0)
        return;
    RackRecord &record = tables.rack[at.rack];
    if (armed) {
        // The name as the server will hold it: characters Windows-1251 lacks travel as "?".
        record.name = fromWin1251(toWin1251(cutRackName(item->text(0))));
        // The server identifies the rack by its four IP bytes.
        const WireAddress address{record.ip[0], record.ip[1], record.ip[2], record.ip[3]};
        if (const auto message = buildRackRename(address, record.name))
            queueToSrv(message->constData(), static_cast<int>(message->size()));
    }
    // An edit that renames nothing leaves the item as it was.
    item->setText(0, rackItemText(record));
}

void NetworkTree::showContextMenu(const QPoint &pos) {
    const TreeSlot at = treeSlot(currentItem());
    // Only slot items whose grid button is enabled open the menu.
    if (at.slot < 0 || !grid.isSlotButtonEnabled(at.rack, at.slot))
        return;
    openMonitorMenu(at.rack, at.slot, viewport()->mapToGlobal(pos));
}

void NetworkTree::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                              const QList<int> &roles) {
    // The base view would also put the item's text back into an editor open on it.
    if (roles == QList<int>{Qt::DecorationRole} && topLeft == bottomRight) {
        // Only the item's rectangle is repainted, and any open editor is left untouched.
        viewport()->update(visualRect(topLeft));
        return;
    }
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
}

NetworkTree::TreeSlot NetworkTree::treeSlot(QTreeWidgetItem *item) const {
    if (!item)
        return {};
    QTreeWidgetItem *parentItem = item->parent();
    // A slot item's rack comes from its parent, a rack item's from itself.
    QTreeWidgetItem *rackItem = parentItem ? parentItem : item;
    bool ok = false;
    const int rack = rackItem->data(0, RackIndexRole).toInt(&ok);
    if (!ok || !isRackIndex(rack))
        return {};
    // A rack item gives slot -1.
    if (!parentItem)
        return {rack, -1};
    // The slot is the child's position, which buildNetworkTree makes equal to the slot index.
    const int slot = parentItem->indexOfChild(item);
    return isSlotIndex(slot) ? TreeSlot{rack, slot} : TreeSlot{};
}

void NetworkTree::openMonitorMenu(int rack, int slot, const QPoint &globalPos) {
    const int pane = chooseMonitorPane ? chooseMonitorPane(globalPos) : 0;
    // A dismissed menu gives 0, and with it no selection.
    if (pane == 1 || pane == 2)
        selectMonitoredBlock(pane, rack, slot);
}

int NetworkTree::execMonitorMenu(QWidget *parent, const QPoint &globalPos) {
    QMenu menu(parent);
    const QAction *primary = menu.addAction(QStringLiteral("Select PRIMARY block to MONITORING"));
    menu.addSeparator();
    const QAction *secondary =
        menu.addAction(QStringLiteral("Select SECONDARY block to MONITORING"));
    // exec blocks until the operator chooses or dismisses; any other outcome returns 0.
    const QAction *chosen = menu.exec(globalPos);
    if (chosen == primary)
        return 1;
    return chosen == secondary ? 2 : 0;
}
