/*
 * Records each view call as one line of text, the method name followed by its arguments in
 * parentheses, so tests can compare calls as plain strings. Each method formats its arguments and
 * passes the text to record, and calls filters log by prefix in the order the entries were made.
 * isBlockPageVisible is the one method that answers instead of recording, from the pairs held in
 * visibleBlockPages.
 */
#include "recordingviews.h"

namespace {

// Joins integers with commas and no spaces, so {0,3,1} gives "0,3,1"; bool arguments turn into 1
// or 0.
QString args(std::initializer_list<int> values) {
    QStringList texts;
    for (int value : values)
        texts.append(QString::number(value));
    return texts.join(QLatin1Char(','));
}

// Lower-case name of an LED colour; a value outside the three cases gives an empty string.
QString colourName(LedColour colour) {
    switch (colour) {
    case LedColour::Gray:
        return QStringLiteral("gray");
    case LedColour::Red:
        return QStringLiteral("red");
    case LedColour::Green:
        return QStringLiteral("green");
    }
    return QString();
}

} // namespace

// A prefix may carry part of the argument list, such as "hideSlotAlarm(0,3,", to select calls by
// their leading arguments; an empty prefix matches every entry.
QStringList RecordingViews::calls(const QString &prefix) const {
    QStringList matching;
    for (const QString &call : log) {
        if (call.startsWith(prefix))
            matching.append(call);
    }
    return matching;
}

// The text argument is not recorded, only the rack index.
void RecordingViews::addRackRows(int rack, const QString &) {
    record(QStringLiteral("addRackRows(%1)").arg(rack));
}

void RecordingViews::setRackRowsVisible(int rack, bool visible) {
    record(QStringLiteral("setRackRowsVisible(%1,%2)").arg(rack).arg(visible));
}

void RecordingViews::resizeRackPanel(int height) {
    record(QStringLiteral("resizeRackPanel(%1)").arg(height));
}

void RecordingViews::buildNetworkTree() {
    record(QStringLiteral("buildNetworkTree()"));
}

void RecordingViews::setTreeItemIcon(int rack) {
    record(QStringLiteral("setTreeItemIcon(%1)").arg(rack));
}

void RecordingViews::setRackTreeIconRed(int rack) {
    record(QStringLiteral("setRackTreeIconRed(%1)").arg(rack));
}

void RecordingViews::enableSlotButton(int rack, int slot) {
    // Rack and slot are joined by args, so a call for rack 0, slot 2 reads
    // "enableSlotButton(0,2)".
    record(QStringLiteral("enableSlotButton(%1)").arg(args({rack, slot})));
}

void RecordingViews::emptySlotButton(int rack, int slot) {
    record(QStringLiteral("emptySlotButton(%1)").arg(args({rack, slot})));
}

void RecordingViews::setSlotModule(int rack, int slot, const QString &iconPath,
                                   const QString &label) {
    // Icon path and label follow rack and slot as plain text, so a missing icon shows as two
    // adjacent commas: "setSlotModule(0,1,,PSU)".
    record(QStringLiteral("setSlotModule(%1,%2,%3)").arg(args({rack, slot}), iconPath, label));
}

void RecordingViews::setSlotButtonAlarm(int rack, int slot, bool alarm) {
    // The alarm flag is recorded as 1 or 0 after rack and slot.
    record(QStringLiteral("setSlotButtonAlarm(%1)").arg(args({rack, slot, alarm})));
}

void RecordingViews::hideSlotAlarm(int rack, int slot, int alarm) {
    record(QStringLiteral("hideSlotAlarm(%1)").arg(args({rack, slot, alarm})));
}

void RecordingViews::showSlotAlarm(int rack, int slot, int alarm, const QString &name) {
    // The alarm's name follows the three indexes, as in "showSlotAlarm(0,0,1,INPUT)".
    record(QStringLiteral("showSlotAlarm(%1,%2)").arg(args({rack, slot, alarm}), name));
}

void RecordingViews::setSlotAlarmLed(int rack, int slot, int alarm, LedColour colour) {
    // The colour is recorded by name after the indexes, for example "setSlotAlarmLed(0,0,1,red)".
    record(QStringLiteral("setSlotAlarmLed(%1,%2)")
               .arg(args({rack, slot, alarm}), colourName(colour)));
}

void RecordingViews::resetAlarmIndicators() {
    record(QStringLiteral("resetAlarmIndicators()"));
}

void RecordingViews::resetBlockSelection(int pane, int rack, int slot) {
    // Pane, rack and slot are recorded in the order given, all as the handler passes them.
    record(QStringLiteral("resetBlockSelection(%1)").arg(args({pane, rack, slot})));
}

void RecordingViews::closePane(int pane) {
    record(QStringLiteral("closePane(%1)").arg(pane));
}

void RecordingViews::setPaneAlarmLed(int pane, int alarm, LedColour colour) {
    record(QStringLiteral("setPaneAlarmLed(%1,%2)").arg(args({pane, alarm}), colourName(colour)));
}

void RecordingViews::setPaneHeaderAlarm(int pane, bool alarm) {
    record(QStringLiteral("setPaneHeaderAlarm(%1)").arg(args({pane, alarm})));
}

void RecordingViews::refreshPaneHeader(int pane, int rack, int slot, int alarmCount) {
    // Pane, rack, slot and alarm count in that order, as in "refreshPaneHeader(2,0,1,0)".
    record(QStringLiteral("refreshPaneHeader(%1)").arg(args({pane, rack, slot, alarmCount})));
}

void RecordingViews::invalidateBlockPanel(int rack, int slot) {
    record(QStringLiteral("invalidateBlockPanel(%1)").arg(args({rack, slot})));
}

void RecordingViews::enableBlockContent(int rack, int slot) {
    record(QStringLiteral("enableBlockContent(%1)").arg(args({rack, slot})));
}

void RecordingViews::blockValuesArrived(int rack, int slot) {
    record(QStringLiteral("blockValuesArrived(%1)").arg(args({rack, slot})));
}

void RecordingViews::connectionChanged() {
    record(QStringLiteral("connectionChanged()"));
}

bool RecordingViews::isBlockPageVisible(int rack, int slot) const {
    // A pair counts as visible when visibleBlockPages holds it; this query records nothing in the
    // log.
    return visibleBlockPages.count({rack, slot}) > 0;
}

void RecordingViews::fillBlockPage(int rack, int slot) {
    record(QStringLiteral("fillBlockPage(%1)").arg(args({rack, slot})));
}

void RecordingViews::loadAlarmWidgets(int rack, int slot, int alarm) {
    record(QStringLiteral("loadAlarmWidgets(%1)").arg(args({rack, slot, alarm})));
}

void RecordingViews::reloadAlarmPage(int rack, int slot) {
    record(QStringLiteral("reloadAlarmPage(%1)").arg(args({rack, slot})));
}

void RecordingViews::clearLogTable() {
    record(QStringLiteral("clearLogTable()"));
}

void RecordingViews::addLogRow() {
    record(QStringLiteral("addLogRow()"));
}

void RecordingViews::LogDlgInit() {
    record(QStringLiteral("LogDlgInit()"));
}

void RecordingViews::SettingDlgInit() {
    record(QStringLiteral("SettingDlgInit()"));
}
