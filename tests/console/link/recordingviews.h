/*
 * A view set for tests that draws nothing: each overridden handler call becomes one text entry in
 * a single private log. A test can then check which view updates a handler made, and in what
 * order, across racks, slots and panes. calls() reads the log back, either whole or only the
 * entries with a given prefix, and clear() empties it between steps. isBlockPageVisible() is the
 * one override that returns a value; visibleBlockPages is a public set, by rack and slot, that a
 * test fills beforehand.
 */
#pragma once

#include "console/link/nullconsoleviews.h"

#include <QString>
#include <QStringList>

#include <set>
#include <utility>

// Every view role, recording each call the handlers make as text, e.g.
// "resetBlockSelection(1,1,4)", in the order made whatever the role.
class RecordingViews : public NullConsoleViews {
public:
    // The recorded calls whose text starts with `prefix`.
    QStringList calls(const QString &prefix = QString()) const;
    // Empties only the log; visibleBlockPages keeps its entries, so a test can clear between steps
    // without setting the visible pages again.
    void clear() { log.clear(); }

    void addRackRows(int rack, const QString &ipText) override;
    void setRackRowsVisible(int rack, bool visible) override;
    void resizeRackPanel(int height) override;
    void buildNetworkTree() override;
    void setTreeItemIcon(int rack) override;
    void setRackTreeIconRed(int rack) override;
    void enableSlotButton(int rack, int slot) override;
    void emptySlotButton(int rack, int slot) override;
    void setSlotModule(int rack, int slot, const QString &iconPath, const QString &label) override;
    void setSlotButtonAlarm(int rack, int slot, bool alarm) override;
    void hideSlotAlarm(int rack, int slot, int alarm) override;
    void showSlotAlarm(int rack, int slot, int alarm, const QString &name) override;
    void setSlotAlarmLed(int rack, int slot, int alarm, LedColour colour) override;
    void resetAlarmIndicators() override;
    void resetBlockSelection(int pane, int rack, int slot) override;
    void closePane(int pane) override;
    void setPaneAlarmLed(int pane, int alarm, LedColour colour) override;
    void setPaneHeaderAlarm(int pane, bool alarm) override;
    void refreshPaneHeader(int pane, int rack, int slot, int alarmCount) override;
    void invalidateBlockPanel(int rack, int slot) override;
    void enableBlockContent(int rack, int slot) override;
    void blockValuesArrived(int rack, int slot) override;
    void connectionChanged() override;
    bool isBlockPageVisible(int rack, int slot) const override;
    void fillBlockPage(int rack, int slot) override;
    void loadAlarmWidgets(int rack, int slot, int alarm) override;
    void reloadAlarmPage(int rack, int slot) override;
    void clearLogTable() override;
    void addLogRow() override;
    void LogDlgInit() override;
    void SettingDlgInit() override;

    // Block pages that report themselves visible, by 0-based rack and slot.
    std::set<std::pair<int, int>> visibleBlockPages;

private:
    // Appends to the end of the one log that every role shares, which is what keeps calls from
    // different roles in the order they were made.
    void record(const QString &call) { log.append(call); }

    // Every recorded call text, oldest first; only record() adds to it and only clear() removes
    // from it.
    QStringList log;
};
