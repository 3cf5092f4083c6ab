/*
 * Handles a click on one Normal or Ignore choice of an alarm. The button writes the new choice
 * into the alarm's entry in the console tables, grays the slot's lamp when a set alarm turns to
 * Ignore, then queues the alarm's code-70 message. Keys that moveFocusWithoutClick handles only
 * move the focus; every other key reaches the radio button.
 */
#include "console/windows/alarms/alarmsnmpsetbtn.h"

#include "console/link/consoletables.h"
#include "console/link/consoleviews.h"
#include "console/windows/alarms/alarmsetting.h"
#include "console/windows/common/buttonfocus.h"

#include <QKeyEvent>

AlarmSnmpSetBtn::AlarmSnmpSetBtn(ConsoleTables &tables, GridView &grid, const QString &text,
                                 int rack, int slot, int kind, int alarm, QWidget *parent)
    : QRadioButton(text, parent)
    , rackIndex(rack)
    , slotIndex(slot)
    , alarmWidgetKind(kind)
    , alarmIndex(alarm)
    , tables(&tables)
    , grid(&grid) {
    connect(this, &QAbstractButton::clicked, this, &AlarmSnmpSetBtn::slot_Get_Alarm_SNMP_Set);
}

void AlarmSnmpSetBtn::slot_Get_Alarm_SNMP_Set() {
    AlarmEntry &entry = tables->alarm_table[rackIndex][slotIndex][alarmIndex];
    // alarmSetOld takes the value from before this click, also for the SNMP kinds, which leave
    // alarm_set as it was.
    entry.alarmSetOld = entry.alarm_set;
    switch (alarmWidgetKind) {
    case AlarmSetNormal:
        entry.alarm_set = 1;
        break;
    case AlarmSetIgnore:
        // An ignored alarm counts as not raised at once, before the server answers.
        if (entry.alarm_set == 1)
            grid->setSlotAlarmLed(rackIndex, slotIndex, alarmIndex, LedColour::Gray);
        entry.alarm_set = 0;
        entry.state = -1;
        break;
    case AlarmSnmpNormal:
        entry.snmp = 1;
        break;
    case AlarmSnmpIgnore:
        entry.snmp = 0;
        break;
    default:
        break;
    }
    // The message goes out for every kind, also when the default branch changed nothing in the
    // entry.
    sendAlarmSetting(*tables, rackIndex, slotIndex, alarmIndex);
}

void AlarmSnmpSetBtn::keyPressEvent(QKeyEvent *event) {
    if (!moveFocusWithoutClick(*this, *event))
        QRadioButton::keyPressEvent(event);
}
