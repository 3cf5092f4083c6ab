#pragma once

#include <QString>

// Colours of an alarm indicator.
enum class LedColour { Gray, Red, Green };

// What the server-message handlers change on screen, by role: each role is implemented by the
// class that owns its widgets, and a handler takes only the roles it changes. Rack, slot and
// alarm numbers are 0-based indices unless a function says otherwise; pane is 1 (PRIMARY) or 2
// (SECONDARY).

// The slot-button grid (SlotGrid): the rack rows with their slot buttons and alarm indicators,
// the panes' selection marks on them, and the two pane rows of the monitor column.
class GridView {
public:
    virtual ~GridView() = default;

    // A rack seen for the first time: its rack button shows ipText and its header and slot rows
    // are added below the others with a spacing of 5.
    virtual void addRackRows(int rack, const QString &ipText) = 0;
    virtual void setRackRowsVisible(int rack, bool visible) = 0;
    // Resizes the rack panel to its width by `height`, adjusts and shows it.
    virtual void resizeRackPanel(int height) = 0;
    // The rack is listed at treeRow (1-based) of the network tree: its rack button shows ipText
    // and remembers treeRow.
    virtual void setRackButton(int rack, const QString &ipText, int treeRow) = 0;

    virtual void enableSlotButton(int rack, int slot) = 0;
    virtual bool isSlotButtonEnabled(int rack, int slot) const = 0;
    // Presses the slot button, which makes the slot the PRIMARY selection and shows pane 1.
    virtual void clickSlotButton(int rack, int slot) = 0;
    // The slot holds no module: the button takes the rack button's palette, loses icon and
    // module label, is disabled and shows no alarm (alarm mark -1).
    virtual void emptySlotButton(int rack, int slot) = 0;
    // The module's icon from iconPath (empty: no icon) and the module label's text.
    virtual void setSlotModule(int rack, int slot, const QString &iconPath,
                               const QString &label) = 0;
    // Alarm colour and alarm mark 1, or the normal colour and alarm mark -1.
    virtual void setSlotButtonAlarm(int rack, int slot, bool alarm) = 0;
    // The slot button's alarm mark: 1 while it shows an alarm, -1 while it does not.
    virtual int slotAlarmMark(int rack, int slot) const = 0;
    // Hides the alarm's indicator (gray) and its label, and empties the label.
    virtual void hideSlotAlarm(int rack, int slot, int alarm) = 0;
    // Shows the alarm's indicator and its label with the alarm's name.
    virtual void showSlotAlarm(int rack, int slot, int alarm, const QString &name) = 0;
    virtual void setSlotAlarmLed(int rack, int slot, int alarm, LedColour colour) = 0;
    // Every slot's and both pane rows' alarm indicators gray, disabled and hidden, labels empty
    // and hidden, slot buttons and pane headers in the normal colour with alarm mark -1.
    virtual void resetAlarmIndicators() = 0;

    // The pane's selection frame is re-parented onto the slot button and shown, or hidden.
    virtual void placeSelectionFrame(int pane, int rack, int slot) = 0;
    virtual void hideSelectionFrame(int pane) = 0;
    // The slot's number button takes the pane's colour, or its rack button's palette back.
    virtual void markSlotHeader(int pane, int rack, int slot) = 0;
    virtual void restoreSlotHeader(int rack, int slot) = 0;

    // The pane's header (its row's first slot button) takes the icon, palette and module label
    // of the slot's button; its alarm indicators are hidden and emptied, then the first
    // alarmCount (clamped to 0..6) shown as the slot's. Nothing for a pane, rack or slot out of
    // range.
    virtual void refreshPaneHeader(int pane, int rack, int slot, int alarmCount) = 0;
    // The pane's header in the alarm colour, or back in the normal colour.
    virtual void setPaneHeaderAlarm(int pane, bool alarm) = 0;
    // The pane row's indicator of alarm 0..5.
    virtual void setPaneAlarmLed(int pane, int alarm, LedColour colour) = 0;
};

// The network tree (NetworkTree).
class TreeView {
public:
    virtual ~TreeView() = default;

    virtual void buildNetworkTree() = 0;
    // Sets the icons of the rack's tree item and its slots from the slot buttons' alarm marks.
    virtual void setTreeItemIcon(int rack) = 0;
    virtual void setRackTreeIconRed(int rack) = 0;
};

// The two monitoring panes (MonitorPanes). Rack and slot are 1-based here, as in the tables'
// pane selections, unless a function says otherwise.
class PaneView {
public:
    virtual ~PaneView() = default;

    // Shows the pane's selection, whose slot the tables hold.
    virtual void showMonitorPane(int pane, int rack) = 0;
    // The pane's selected slot loses its selection marks; nothing for a pane with nothing
    // selected.
    virtual void resetBlockSelection(int pane, int rack, int slot) = 0;
    // Closes the pane's window, which resets and clears its selection.
    virtual void closePane(int pane) = 0;
    // Register values arrived for the block of rack index `rack`, slot index `slot` (the
    // tables note the connection they came on): a pane that shows it is live while the link is
    // up.
    virtual void blockValuesArrived(int rack, int slot) = 0;
    // The first message of a new connection is about to be handled: values from before are no
    // longer live.
    virtual void connectionChanged() = 0;
};

// The block control panels of every slot (BlockPanels).
class BlockPanelView {
public:
    virtual ~BlockPanelView() = default;

    // The slot's module changed: its panel is built anew when next shown.
    virtual void invalidateBlockPanel(int rack, int slot) = 0;
    // Values arrived: enables the panel's content if a pane has shown it and it is disabled.
    virtual void enableBlockContent(int rack, int slot) = 0;
    virtual bool isBlockPageVisible(int rack, int slot) const = 0;
    virtual void fillBlockPage(int rack, int slot) = 0;
};

// The alarm-setting cells of every slot (AlarmTable).
class AlarmCellView {
public:
    virtual ~AlarmCellView() = default;

    // Refills one alarm's cells from its entry; rack and slot 1-based, alarm 0..5.
    virtual void loadAlarmWidgets(int rack, int slot, int alarm) = 0;
    // The slot's alarm entries changed as a whole (reset, defined anew, or their register
    // came to have values): a pane page that shows the slot shows them anew, rows included.
    virtual void reloadAlarmPage(int rack, int slot) = 0;
};

// The event-log dialog (LogDialog).
class LogView {
public:
    virtual ~LogView() = default;

    virtual void clearLogTable() = 0;
    // Appends the record just stored at logRecIndex.
    virtual void addLogRow() = 0;
    virtual void LogDlgInit() = 0;
};

// The settings dialog (SettingDlg).
class SettingsView {
public:
    virtual ~SettingsView() = default;

    virtual void SettingDlgInit() = 0;
};

// Every role, for the message processor, which hands each handler the roles it uses.
struct ConsoleViews {
    GridView &grid;
    TreeView &tree;
    PaneView &panes;
    BlockPanelView &blockPanels;
    AlarmCellView &alarmCells;
    LogView &log;
    SettingsView &settings;
};
