/*
 * Binds a spin box to one alarm's limit, storing each committed value in the table and sending the
 * alarm's whole setting at once.
 */
#include "console/windows/alarms/alarmdspin.h"

#include "console/link/consoletables.h"
#include "console/windows/alarms/alarmsetting.h"

namespace {

// Limits stay within plus or minus 1,000,000, shown to two decimals.
constexpr double LIMIT_RANGE = 1000000.0;

} // namespace

AlarmDspin::AlarmDspin(ConsoleTables &tables, int rack, int slot, int kind, int alarm,
                       QWidget *parent)
    : CommittedSpinBox(parent)
    , rackIndex(rack)
    , slotIndex(slot)
    , alarmWidgetKind(kind)
    , alarmIndex(alarm)
    , tables(&tables) {
    setSingleStep(0.01);
    setDecimals(2);
    setRange(-LIMIT_RANGE, LIMIT_RANGE);
    connect(this, &QDoubleSpinBox::valueChanged, this, &AlarmDspin::slot_Get_Alarm_Value);
}

// A kind other than the two limits changes nothing but still resends the setting.
void AlarmDspin::slot_Get_Alarm_Value(double v) {
    AlarmEntry &entry = tables->alarm_table[rackIndex][slotIndex][alarmIndex];
    if (alarmWidgetKind == AlarmLowerLimit)
        entry.lower = v;
    else if (alarmWidgetKind == AlarmUpperLimit)
        entry.upper = v;
    sendAlarmSetting(*tables, rackIndex, slotIndex, alarmIndex);
}
