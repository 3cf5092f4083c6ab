/*
 * Feeds server messages through the fixture's processor and checks the console tables and the
 * recorded view calls that follow. Code 30 carries one slot's register values, code 80 alarm
 * settings, codes 90 and 91 raise and clear one alarm, and code 100 one or more alarm init files.
 * Each group first checks that a well-formed message lands in the right entry and lights the right
 * views. It then checks that out-of-range or cut-short input leaves every table untouched.
 * Messages that break a count, length or index leave one debug line; messages for racks or modules
 * not shown leave none.
 */
#include "handlerfixture.h"

#include "debuglog.h"

namespace {

// The address that addRack gives the first rack in most tests; the racks' indices follow the order
// of addRack calls.
const Ip rackA{10, 0, 0, 1};
// Passed to addRack as each filled slot's module, and carried by alarm records and events so that
// they name a module the rack has.
constexpr uint32_t moduleId = 0xA1B2C;

using RegisterValuesTest = HandlerTest;

// Stored values take their low fourteen bits with bit 13 as the sign: 0x2000 is 8192, minus 16384
// gives -8192; 0x1FFF stays 8191; 0x7FFF keeps 0x3FFF, which is 16383 and so -1.
TEST_F(RegisterValuesTest, ValuesAreSignExtendedFromFourteenBits) {
    addRack(rackA, {moduleId});
    feed(registerValuesMsg(rackA, 0, {0x2000, 0x1FFF, 0x7FFF, -1, 1}));
    const BlockDescription &b = t.block(0, 0);
    EXPECT_EQ(b.valueCount, 5);
    // Six values are read so that the one past the count shows the array beyond the message is
    // left at zero.
    EXPECT_EQ((std::vector<int>(b.values.begin(), b.values.begin() + 6)),
              (std::vector<int>{-8192, 8191, -1, -1, 1, 0}));
    EXPECT_EQ(b.valuesState, 1);
    EXPECT_EQ(b.ipText, "10.0.0.1");
    // A first set of values enables the block's content before announcing their arrival.
    EXPECT_EQ(views.calls(), (QStringList{"enableBlockContent(0,0)", "blockValuesArrived(0,0)"}));

    // Only a block page marked visible is filled when new values come.
    views.visibleBlockPages.insert({0, 0});
    // 256 values, the largest count the handler accepts, fill the block to its last index.
    feed(registerValuesMsg(rackA, 0, Words(256, 3)));
    EXPECT_EQ(b.valueCount, 256);
    EXPECT_EQ(b.values[255], 3);
    EXPECT_EQ(views.calls("fillBlockPage"), QStringList{"fillBlockPage(0,0)"});
}

// The values note the connection they came on; a changed value count shows a loaded alarm
// page anew (its limits show once their register has values), an unchanged one does not.
TEST_F(RegisterValuesTest, ValuesNoteTheirConnectionAndANewCountReloadsALoadedAlarmPage) {
    // Slot 1 is the one with a loaded alarm page; slot 0 is fed as well later, to show that a page
    // with nothing loaded is not reloaded.
    addRack(rackA, {moduleId, moduleId});
    t.alarm_table[0][1][0].widgetsLoaded = 1;
    t.connection = 7;
    // -1 before any values arrive; afterwards it takes t.connection's value at the time of the
    // message.
    EXPECT_EQ(t.block(0, 1).valuesConnection, -1);
    feed(registerValuesMsg(rackA, 1, {1, 2, 3}));
    EXPECT_EQ(t.block(0, 1).valuesConnection, 7);
    EXPECT_EQ(views.calls("reloadAlarmPage"), QStringList{"reloadAlarmPage(0,1)"});

    views.clear();
    // Three values again for slot 1 keep its count, so its page is not reloaded.
    feed(registerValuesMsg(rackA, 1, {4, 5, 6}));
    feed(registerValuesMsg(rackA, 0, {4, 5, 6}));
    EXPECT_TRUE(views.calls("reloadAlarmPage").isEmpty()) << "same count, or nothing loaded";
}

TEST_F(RegisterValuesTest, MessagesOutsideThePreconditionsChangeNothing) {
    // Slot 1 of this rack is left empty (module 0) for the "empty slot" case.
    addRack(rackA, {moduleId, 0});
    addRack({10, 0, 0, 2}, {moduleId});
    // Rack 1 leaves the selection and is hidden.
    feed(addressListMsg(120, {{10, 0, 0, 2}}));
    feed(addressListMsg(120, {rackA}));
    ASSERT_EQ(t.rack[1].absent, 1);
    views.clear();
    struct Case {
        const char *name;
        QByteArray message;
    };
    // The last case names five values but carries only one after the count, so the message ends
    // before its values.
    const std::vector<Case> cases = {
        {"address no rack has", registerValuesMsg({10, 0, 0, 9}, 0, {1})},
        {"hidden rack", registerValuesMsg({10, 0, 0, 2}, 0, {1})},
        {"slot 17", registerValuesMsg(rackA, 17, {1})},
        {"negative slot", registerValuesMsg(rackA, -1, {1})},
        {"empty slot", registerValuesMsg(rackA, 1, {1})},
        {"no values", registerValuesMsg(rackA, 0, {})},
        {"257 values", registerValuesMsg(rackA, 0, Words(257, 1))},
        {"values past the end", srvMsg({30, 10, 0, 0, 1, 0, 5, 1})},
    };
    // After every case each block of both racks must still have no values and no state, and no
    // view may have been called.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        feed(c.message);
        for (int r = 0; r < 2; ++r) {
            for (int s = 0; s < SLOTS_PER_RACK; ++s) {
                ASSERT_EQ(t.block(r, s).valuesState, -1);
                ASSERT_EQ(t.block(r, s).valueCount, 0);
            }
        }
        EXPECT_TRUE(views.calls().isEmpty());
    }
}

// One rack with modules in slots 0 and 1; slot 0 counts three alarms, each switched on by
// alarm_set.
class AlarmTest : public HandlerTest {
protected:
    AlarmTest() {
        addRack(rackA, {moduleId, moduleId});
        t.alarm_table[0][0][0].alarmCount = 3;
        t.alarm_table[0][0][0].alarm_set = 1;
        t.alarm_table[0][0][1].alarm_set = 1;
        t.alarm_table[0][0][2].alarm_set = 1;
    }

    // A code-80 record for rackA slot 0, register 5, limits 50 and 120, value 7; alarmSet 0 marks
    // the alarm as ignored.
    AlarmWireRecord setting(int alarm, int alarmSet = 1) const {
        return {wire(rackA), 0, 5, 1, 50, 120, 7, int16_t(alarmSet), 0, int16_t(alarm), moduleId};
    }
};

TEST_F(AlarmTest, LimitsAreScaledByTheRegistersScale) {
    struct Case {
        double scale;
        int decimalsBefore;
        double lower, upper;
        int decimals;
    };
    const std::vector<Case> cases = {
        {0.1, 0, 5.0, 12.0, 2},
        {1.0, 0, 50.0, 120.0, 1},
        {1.0, 2, 50.0, 120.0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        t.block(0, 0).scale[5] = c.scale;
        // Alarm 3 lies outside the three the fixture counts, so this shows a record can fill an
        // entry beyond alarmCount.
        AlarmEntry &e = t.alarm_table[0][0][3];
        e.decimals = c.decimalsBefore;
        feed(alarmSettingsMsg({setting(3)}));
        EXPECT_DOUBLE_EQ(e.lower, c.lower);
        EXPECT_DOUBLE_EQ(e.upper, c.upper);
        EXPECT_EQ(e.decimals, c.decimals);
        EXPECT_EQ(e.kind, "L");
        EXPECT_EQ(e.reg, 5);
        EXPECT_EQ(e.value, 7);
        EXPECT_EQ(e.alarm_set, 1);
        EXPECT_EQ(e.snmp, 0);
        EXPECT_EQ(e.moduleId, moduleId);
        EXPECT_EQ(e.ipText, "10.0.0.1");
    }
}

// A record for a slot whose first entry has widgetsLoaded set makes its widgets load again.
TEST_F(AlarmTest, LoadedAlarmWidgetsAreReloaded) {
    t.alarm_table[0][0][0].widgetsLoaded = 1;
    feed(alarmSettingsMsg({setting(2)}));
    EXPECT_EQ(views.calls("loadAlarmWidgets"), QStringList{"loadAlarmWidgets(1,1,2)"});
}

// Turning off an alarm that is raised puts it back to state -1 and paints it gray. Since no other
// alarm of the slot is raised, the slot's header, button and tree icon are cleared too.
TEST_F(AlarmTest, IgnoredAlarmTurnsGrayAndClearsTheSlotWhenNoOtherIsRaised) {
    t.monitorRack1 = 1;
    t.monitorSlot1 = 2;
    t.alarm_table[0][0][1].state = 1;
    feed(alarmSettingsMsg({setting(1, 0)}));
    EXPECT_EQ(t.alarm_table[0][0][1].state, -1);
    EXPECT_EQ(views.calls(), (QStringList{"setPaneAlarmLed(1,1,gray)",
                                          "setSlotAlarmLed(0,0,1,gray)", "setPaneHeaderAlarm(1,0)",
                                          "setSlotButtonAlarm(0,0,0)", "setTreeItemIcon(0)"}));
}

// Each of the six records breaks one field: negative slot, slot 17, alarm 6, register 256, another
// module, an address with no rack. No entry's register may be set.
TEST_F(AlarmTest, RecordsThatNameNoAlarmOfTheRackChangeNothing) {
    std::vector<AlarmWireRecord> records(6, setting(1));
    records[0].slot = -1;
    records[1].slot = 17;
    records[2].alarmIndex = 6;
    records[3].reg = 256;
    records[4].moduleId = moduleId + 1;
    records[5].address = wire({10, 0, 0, 9});
    feed(alarmSettingsMsg(records));
    for (const SlotAlarms &slot : t.alarm_table[0])
        for (const AlarmEntry &e : slot)
            ASSERT_EQ(e.reg, -1);
    EXPECT_TRUE(views.calls().isEmpty());
}

// Code 90 raises the alarm and code 91 clears it. Raising also turns the rack's tree icon red;
// clearing does not change it back through this call.
TEST_F(AlarmTest, RaisedThenClearedLightsAndClearsTheAlarm) {
    t.monitorRack2 = 1;
    t.monitorSlot2 = 1;
    feed(alarmEventMsg(90, rackA, 0, 5, 2, moduleId));
    const AlarmEntry &e = t.alarm_table[0][0][2];
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(e.reg, 5);
    EXPECT_EQ(e.moduleId, moduleId);
    EXPECT_EQ(views.calls(), (QStringList{"setPaneAlarmLed(2,2,red)", "setSlotAlarmLed(0,0,2,red)",
                                          "setPaneHeaderAlarm(2,1)", "setSlotButtonAlarm(0,0,1)",
                                          "setTreeItemIcon(0)", "setRackTreeIconRed(0)"}));

    views.clear();
    feed(alarmEventMsg(91, rackA, 0, 5, 2, moduleId));
    EXPECT_EQ(e.state, -1);
    EXPECT_EQ(views.calls(), (QStringList{"setPaneAlarmLed(2,2,green)",
                                          "setSlotAlarmLed(0,0,2,green)", "setPaneHeaderAlarm(2,0)",
                                          "setSlotButtonAlarm(0,0,0)", "setTreeItemIcon(0)"}));
}

// A cleared alarm is green unless it is ignored (alarm_set 0), or is register 0 named INPUT while
// viewState1 is 2.
TEST_F(AlarmTest, ClearedAlarmIsGrayWhenIgnoredOrAHiddenInput) {
    struct Case {
        const char *name;
        int alarmSet, reg, viewState1;
        QString alarmName;
        const char *colour;
    };
    const std::vector<Case> cases = {
        {"normal", 1, 5, 1, "Gain", "green"},
        {"ignored", 0, 5, 1, "Gain", "gray"},
        {"input shown gray", 1, 0, 2, "INPUT", "gray"},
        {"input", 1, 0, 1, "INPUT", "green"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlarmEntry &e = t.alarm_table[0][1][0];
        e.alarm_set = uint8_t(c.alarmSet);
        e.viewState1 = c.viewState1;
        e.name = c.alarmName;
        views.clear();
        feed(alarmEventMsg(91, rackA, 1, c.reg, 0, moduleId));
        EXPECT_EQ(views.calls("setSlotAlarmLed"),
                  QStringList{QString("setSlotAlarmLed(0,1,0,%1)").arg(c.colour)});
    }
}

// With alarm 1 still raised, clearing alarm 0 changes only its own LED; the slot's header, button
// and tree icon stay in alarm.
TEST_F(AlarmTest, ClearingOneOfTwoRaisedAlarmsKeepsTheSlotInAlarm) {
    feed(alarmEventMsg(90, rackA, 0, 5, 0, moduleId));
    feed(alarmEventMsg(90, rackA, 0, 6, 1, moduleId));
    views.clear();
    feed(alarmEventMsg(91, rackA, 0, 5, 0, moduleId));
    EXPECT_EQ(t.alarm_table[0][0][0].state, -1);
    EXPECT_EQ(views.calls(), QStringList{"setSlotAlarmLed(0,0,0,green)"});
}

// Another module, slot 17, alarm 6, an unknown address, and an event cut off after its register:
// none may raise an alarm.
TEST_F(AlarmTest, EventsThatNameNoAlarmOfTheRackChangeNothing) {
    feed(alarmEventMsg(90, rackA, 0, 5, 0, moduleId + 1));
    feed(alarmEventMsg(90, rackA, 17, 5, 0, moduleId));
    feed(alarmEventMsg(90, rackA, 0, 5, 6, moduleId));
    feed(alarmEventMsg(90, {10, 0, 0, 9}, 0, 5, 0, moduleId));
    feed(srvMsg({90, 10, 0, 0, 1, 0, 5}));
    for (const AlarmEntry &e : t.alarm_table[0][0])
        ASSERT_EQ(e.state, -1);
    EXPECT_TRUE(views.calls().isEmpty());
}

// Messages that break a count, length or index are dropped with one debug line naming their
// code and why; messages that are only for racks or modules the console does not show are
// ignored without one.
TEST_F(AlarmTest, MalformedMessagesAreDroppedWithOneDebugLine) {
    // Each bad record is setting(1) with one field changed, so the only fault is the one the case
    // name gives.
    AlarmWireRecord badSlot = setting(1);
    badSlot.slot = 17;
    AlarmWireRecord negativeSlot = setting(1);
    negativeSlot.slot = -1;
    AlarmWireRecord badAlarm = setting(1);
    badAlarm.alarmIndex = 6;
    AlarmWireRecord badRegister = setting(1);
    badRegister.reg = 256;
    AlarmWireRecord otherModule = setting(1);
    otherModule.moduleId = moduleId + 1;
    struct Case {
        const char *name;
        QByteArray message;
        const char *line; // nullptr: ignored without a line
    };
    // In the slot-17 code-80 case the good record 0 comes first, so the debug line names record 1.
    const std::vector<Case> cases = {
        {"short code 30", srvMsg({30, 10, 0, 0, 1, 0}),
         "kod=30: message shorter than its value count dropped"},
        {"code 30 values past the end", srvMsg({30, 10, 0, 0, 1, 0, 5, 1}),
         "kod=30: message shorter than its value count dropped"},
        {"code 30 slot 17", registerValuesMsg(rackA, 17, {1}),
         "kod=30: slot 17 out of range, message dropped"},
        {"code 30 slot -1", registerValuesMsg(rackA, -1, {1}),
         "kod=30: slot -1 out of range, message dropped"},
        {"code 30 without values", registerValuesMsg(rackA, 0, {}),
         "kod=30: value count 0 out of range, message dropped"},
        {"code 30 with 257 values", registerValuesMsg(rackA, 0, Words(257, 1)),
         "kod=30: value count 257 out of range, message dropped"},
        {"code 30 for a rack not shown", registerValuesMsg({10, 0, 0, 9}, 0, {1}), nullptr},
        {"code 30 for an empty slot", registerValuesMsg(rackA, 2, {1}), nullptr},
        {"short code 80", srvMsg({80, 1, 10, 0, 0, 1, 0}),
         "kod=80: message shorter than its record count dropped"},
        {"code 80 with a negative count", srvMsg({80, -1}),
         "kod=80: message shorter than its record count dropped"},
        {"code 80 record with slot 17", alarmSettingsMsg({setting(0), badSlot}),
         "kod=80: record 1: slot out of range (slot 17, alarm 1, register 5), record dropped"},
        {"code 80 record with slot -1", alarmSettingsMsg({negativeSlot}),
         "kod=80: record 0: slot out of range (slot -1, alarm 1, register 5), record dropped"},
        {"code 80 record with alarm 6", alarmSettingsMsg({badAlarm}),
         "kod=80: record 0: alarm out of range (slot 0, alarm 6, register 5), record dropped"},
        {"code 80 record with register 256", alarmSettingsMsg({badRegister}),
         "kod=80: record 0: register out of range (slot 0, alarm 1, register 256), record dropped"},
        {"code 80 record for another module", alarmSettingsMsg({otherModule}), nullptr},
        {"short code 90", srvMsg({90, 10, 0, 0, 1, 0, 5}),
         "kod=90: message shorter than 17 words dropped"},
        {"short code 91", srvMsg({91, 10, 0, 0, 1}),
         "kod=91: message shorter than 17 words dropped"},
        {"code 90 slot 17", alarmEventMsg(90, rackA, 17, 5, 0, moduleId),
         "kod=90: slot out of range (slot 17, alarm 0, register 5), message dropped"},
        {"code 91 alarm 6", alarmEventMsg(91, rackA, 0, 5, 6, moduleId),
         "kod=91: alarm out of range (slot 0, alarm 6, register 5), message dropped"},
        {"code 90 alarm -1", alarmEventMsg(90, rackA, 0, 5, -1, moduleId),
         "kod=90: alarm out of range (slot 0, alarm -1, register 5), message dropped"},
        {"code 91 register 256", alarmEventMsg(91, rackA, 0, 256, 0, moduleId),
         "kod=91: register out of range (slot 0, alarm 0, register 256), message dropped"},
        {"code 90 for another module", alarmEventMsg(90, rackA, 0, 5, 0, moduleId + 1), nullptr},
        {"short code 100", srvMsg({100}), "kod=100: message shorter than its first file dropped"},
        {"code 100 with a negative count", srvMsg({100, -1}),
         "kod=100: message shorter than its first file dropped"},
        {"code 100 name past the end", srvMsg({100, 1, 20, 0, 'A'}),
         "kod=100: message shorter than its first file dropped"},
        {"code 100 content past the end", srvMsg({100, 1, 2, 0, 'A', 0, 9, 'x'}),
         "kod=100: message shorter than its first file dropped"},
    };
    // Each case gets its own DebugLog. The case must leave exactly one line with "dropped" when it
    // names a line and none otherwise; the table checks below show nothing was stored.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DebugLog log;
        feed(c.message);
        EXPECT_EQ(log.count("dropped"), c.line ? 1 : 0) << log.lines().join('\n').toStdString();
        if (c.line) {
            EXPECT_EQ(log.count(QString::fromLatin1(c.line)), 1)
                << log.lines().join('\n').toStdString();
        }
        EXPECT_EQ(t.num_init_file_all, 0);
        for (const SlotAlarms &slot : t.alarm_table[0])
            for (const AlarmEntry &e : slot)
                ASSERT_EQ(e.state, -1);
        for (int s = 0; s < SLOTS_PER_RACK; ++s)
            ASSERT_EQ(t.block(0, s).valueCount, 0);
    }
}

using AlarmInitFileTest = HandlerTest;

// The file name drops its leading zeros and everything from "_" on, so "000A1B2C_A.txt" becomes
// "A1B2C", which is the module id in hex. The content is 44 characters: "Gain;1;L;-1.5;9.25;;" is
// 20, "Ref;0;D;3;;" is 11 and "Last;4;L;1;2;" is 13. L records carry lower and upper limits, D
// records a single value.
TEST_F(AlarmInitFileTest, FileNameAndRecords) {
    feed(alarmInitMsg("000A1B2C_A.txt", "Gain;1;L;-1.5;9.25;;Ref;0;D;3;;Last;4;L;1;2;"));
    ASSERT_EQ(t.num_init_file_all, 1);
    const AlarmInitRow &row = t.alarm_init_file[0];
    EXPECT_EQ(row[0].fname, "A1B2C");
    EXPECT_EQ(row[0].fname.toUInt(nullptr, 16), 0xA1B2Cu);
    // Only records closed by ";;" are counted, yet row[2] below shows the unclosed "Last" record
    // is still parsed into the row.
    EXPECT_EQ(row[0].recordCount, 2) << "a record without \";;\" is not counted";
    EXPECT_EQ(row[0].contentLength, 44);
    EXPECT_EQ(row[0].content, "Gain;1;L;-1.5;9.25;;Ref;0;D;3;;Last;4;L;1;2;");
    EXPECT_EQ(row[0].name, "Gain");
    EXPECT_EQ(row[0].reg, 1);
    EXPECT_EQ(row[0].kind, "L");
    EXPECT_DOUBLE_EQ(row[0].lower, -1.5);
    EXPECT_DOUBLE_EQ(row[0].upper, 9.25);
    EXPECT_EQ(row[1].fname, "A1B2C");
    EXPECT_EQ(row[1].kind, "D");
    EXPECT_EQ(row[1].value, 3);
    EXPECT_EQ(row[2].name, "Last");
    EXPECT_DOUBLE_EQ(row[2].upper, 2.0);
}

// Seven ";;"-closed records stop at six. In the second file the content stops at its NUL byte, so
// only X is read, and "0034" with no "_" becomes "34".
TEST_F(AlarmInitFileTest, AtMostSixRecordsAndANulEndsTheContent) {
    QByteArray seven;
    for (int i = 0; i < 7; ++i)
        seven += "A" + QByteArray::number(i) + ";" + QByteArray::number(i) + ";D;1;;";
    feed(alarmInitMsg("12_A.txt", seven));
    feed(alarmInitMsg("0034", QByteArray("X;1;D;1;;\0Y;2;D;1;;", 20)));
    ASSERT_EQ(t.num_init_file_all, 2);
    EXPECT_EQ(t.alarm_init_file[0][0].recordCount, 6);
    EXPECT_EQ(t.alarm_init_file[0][5].name, "A5");
    EXPECT_EQ(t.alarm_init_file[1][0].fname, "34");
    EXPECT_EQ(t.alarm_init_file[1][0].recordCount, 1);
    EXPECT_TRUE(t.alarm_init_file[1][1].name.isEmpty());
}

// A message of F files fills the row of its first file and takes F rows; the rows of the
// files that are not read hold no definition.
QByteArray withFileCount(QByteArray message, int16_t count) {
    // Bytes 4 and 5 hold the word after the code, big-endian, high byte first; the test builders
    // put the file count there.
    message[4] = char(count >> 8);
    message[5] = char(count & 0xff);
    return message;
}

// Rows 1 and 2 are pre-filled so that clearing them can be seen. A count of 3 moves the counter
// from 0 to 3 with one file read, and a count of 0 adds no row.
TEST_F(AlarmInitFileTest, CounterAdvancesByTheMessagesFileCount) {
    t.alarm_init_file[1][0].fname = "BEEF";
    t.alarm_init_file[2][0].fname = "BEEF";
    feed(withFileCount(alarmInitMsg("0A1_A.txt", "X;1;D;1;;"), 3));
    EXPECT_EQ(t.num_init_file_all, 3);
    EXPECT_EQ(t.alarm_init_file[0][0].fname, "A1");
    EXPECT_EQ(t.alarm_init_file[0][0].recordCount, 1);
    EXPECT_TRUE(t.alarm_init_file[1][0].fname.isEmpty()) << "a definition from before is gone";
    EXPECT_TRUE(t.alarm_init_file[2][0].fname.isEmpty());

    feed(alarmInitMsg("B2_A.txt", "Y;2;D;1;;"));
    EXPECT_EQ(t.num_init_file_all, 4);
    EXPECT_EQ(t.alarm_init_file[3][0].fname, "B2");

    feed(withFileCount(alarmInitMsg("C3_A.txt", "Z;3;D;1;;"), 0));
    EXPECT_EQ(t.num_init_file_all, 4) << "no file, no row";
}

// Starting two rows short of the end, a count of 32767 fills the first of those rows, clears the
// other and stops the counter at MAX_ALARM_INIT_FILES. It logs one line; the next file finds the
// table full and logs another.
TEST_F(AlarmInitFileTest, FileCountPastTheTableStopsAtItsEnd) {
    const DebugLog log;
    t.num_init_file_all = MAX_ALARM_INIT_FILES - 2;
    t.alarm_init_file[MAX_ALARM_INIT_FILES - 1][0].fname = "BEEF";
    feed(withFileCount(alarmInitMsg("D4_A.txt", "X;1;D;1;;"), 32767));
    EXPECT_EQ(t.num_init_file_all, MAX_ALARM_INIT_FILES);
    EXPECT_EQ(t.alarm_init_file[MAX_ALARM_INIT_FILES - 2][0].fname, "D4");
    EXPECT_TRUE(t.alarm_init_file[MAX_ALARM_INIT_FILES - 1][0].fname.isEmpty());
    EXPECT_EQ(log.count("kod=100: 32767 files pass the end of alarm_init_file"), 1);

    feed(alarmInitMsg("E5_A.txt", "X;1;D;1;;"));
    EXPECT_EQ(t.num_init_file_all, MAX_ALARM_INIT_FILES);
    EXPECT_EQ(log.count("kod=100: alarm_init_file is full, file dropped"), 1);
}

// With the counter already at the table's size the file is dropped and the counter does not move.
TEST_F(AlarmInitFileTest, FilesBeyondTheTableAreDropped) {
    t.num_init_file_all = MAX_ALARM_INIT_FILES;
    feed(alarmInitMsg("1_A.txt", "X;1;D;1;;"));
    EXPECT_EQ(t.num_init_file_all, MAX_ALARM_INIT_FILES);
}

} // namespace
