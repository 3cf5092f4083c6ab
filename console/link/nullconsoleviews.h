/*
 * Derives one object from all seven view roles, so views() can bind every reference of a
 * ConsoleViews to it; those references point into this object, which must outlive them. Each
 * command override does nothing, and each query returns a fixed answer, so handlers run against it
 * change only the console's tables.
 */
#pragma once

#include "console/link/consoleviews.h"

// Every view role, showing nothing: for a console without windows yet, tools and fuzzing. A
// test or benchmark overrides the calls it watches.
class NullConsoleViews : public GridView,
                         public TreeView,
                         public PaneView,
                         public BlockPanelView,
                         public AlarmCellView,
                         public LogView,
                         public SettingsView {
public:
    // Every role of this object.
    ConsoleViews views() { return {*this, *this, *this, *this, *this, *this, *this}; }

    // No rack rows are drawn, so panel heights live only in the tables.
    void addRackRows(int, const QString &) override {}
    void setRackRowsVisible(int, bool) override {}
    void resizeRackPanel(int) override {}
    void setRackButton(int, const QString &, int) override {}
    void enableSlotButton(int, int) override {}
    // Every slot button reads as disabled.
    bool isSlotButtonEnabled(int, int) const override { return false; }
    void clickSlotButton(int, int) override {}
    void emptySlotButton(int, int) override {}
    void setSlotModule(int, int, const QString &, const QString &) override {}
    void setSlotButtonAlarm(int, int, bool) override {}
    // -1 is the mark of a button that shows no alarm, so no slot ever reads as alarmed.
    int slotAlarmMark(int, int) const override { return -1; }
    void hideSlotAlarm(int, int, int) override {}
    void showSlotAlarm(int, int, int, const QString &) override {}
    void setSlotAlarmLed(int, int, int, LedColour) override {}
    void resetAlarmIndicators() override {}
    void placeSelectionFrame(int, int, int) override {}
    void hideSelectionFrame(int) override {}
    void markSlotHeader(int, int, int) override {}
    void restoreSlotHeader(int, int) override {}
    void refreshPaneHeader(int, int, int, int) override {}
    void setPaneHeaderAlarm(int, bool) override {}
    void setPaneAlarmLed(int, int, LedColour) override {}

    void buildNetworkTree() override {}
    void setTreeItemIcon(int) override {}
    void setRackTreeIconRed(int) override {}

    void showMonitorPane(int, int) override {}
    void resetBlockSelection(int, int, int) override {}
    void closePane(int) override {}
    // Values arriving make no pane live.
    void blockValuesArrived(int, int) override {}
    void connectionChanged() override {}

    void invalidateBlockPanel(int, int) override {}
    void enableBlockContent(int, int) override {}
    // No block page is ever visible.
    bool isBlockPageVisible(int, int) const override { return false; }
    void fillBlockPage(int, int) override {}

    void loadAlarmWidgets(int, int, int) override {}
    void reloadAlarmPage(int, int) override {}

    void clearLogTable() override {}
    void addLogRow() override {}
    void LogDlgInit() override {}

    void SettingDlgInit() override {}
};
