/*
 * Handlers for four kinds of server message (kod=30, 80, 90/91 and 100): each decodes the message
 * words, drops it with a log line when it is short or an index falls outside its table, writes the
 * result into the shared ConsoleTables and then redraws the affected views. handleRegisterValues
 * reads t.currnrack, t.currRackMatched, t.currIp and t.connection as the rack the message belongs
 * to. handleAlarmSettings and handleAlarmEvent meet in alarm_table: the alarm_set stored by kod=80
 * decides whether a cleared alarm from kod=91 shows grey or green. handleAlarmInitFiles appends
 * rows to alarm_init_file at num_init_file_all.
 */
#include "console/link/alarmhandlers.h"

#include "console/link/consoletables.h"
#include "console/link/consoletext.h"
#include "console/link/consoleviews.h"

#include <QDebug>

#include <algorithm>

namespace {

// Half-open range: with count 16, 15 passes and 16 or -1 fails.
bool inRange(int value, int count) {
    return value >= 0 && value < count;
}

// The first of an alarm's slot, alarm and register indices that lies outside its table, or
// nullptr when all three fit.
const char *outOfRange(int slot, int alarm, int reg) {
    // Checked in this order, so only the first bad field is named in the log line.
    if (!inRange(slot, SLOTS_PER_RACK))
        return "slot";
    if (!inRange(alarm, ALARMS_PER_SLOT))
        return "alarm";
    if (!inRange(reg, MAX_CONTROL_LINES))
        return "register";
    return nullptr;
}

// Racks whose address text is `text` (an empty text matches none).
template <typename F> void forEachRackAt(ConsoleTables &t, const QString &text, F f) {
    for (int k = 0; k < MAX_RACK_NUMBER; ++k) {
        // Without the empty check, an address that yields an empty text would match every rack
        // that has no address.
        if (!t.rack[k].ipText.isEmpty() && t.rack[k].ipText == text)
            f(k);
    }
}

template <typename F> void forEachPaneOnRack(const ConsoleTables &t, int rack, F f) {
    // The monitor fields hold the rack number plus one, so rack 0 matches the value 1 and a value
    // of 0 matches no rack; panes are numbered 1 and 2.
    if (t.monitorRack1 == rack + 1)
        f(1);
    if (t.monitorRack2 == rack + 1)
        f(2);
}

// True while another alarm of the slot is set to Normal and raised.
bool slotStillAlarmed(const SlotAlarms &alarms) {
    // The count lives in the slot's first entry; clamping keeps a bad count from reading past the
    // array, and a negative one makes the answer false.
    const int count = std::clamp(alarms[0].alarmCount, 0, ALARMS_PER_SLOT);
    return std::any_of(alarms.begin(), alarms.begin() + count, [](const AlarmEntry &entry) {
        // A state of -1 is written both when an alarm is unset (kod=80) and when it clears
        // (kod=91), so this means "set and not cleared".
        return entry.alarm_set != 0 && entry.state != -1;
    });
}

// The slot shows no alarm any more: pane headers and slot button in the normal colour.
void clearSlotAlarm(ConsoleTables &t, GridView &grid, TreeView &tree, int k, int slot) {
    forEachPaneOnRack(t, k, [&](int pane) { grid.setPaneHeaderAlarm(pane, false); });
    grid.setSlotButtonAlarm(k, slot, false);
    tree.setTreeItemIcon(k);
}

void setAlarmLeds(ConsoleTables &t, GridView &grid, int k, int slot, int alarm, LedColour colour) {
    forEachPaneOnRack(t, k, [&](int pane) { grid.setPaneAlarmLed(pane, alarm, colour); });
    grid.setSlotAlarmLed(k, slot, alarm, colour);
}

} // namespace

void handleRegisterValues(ConsoleTables &t, BlockPanelView &blockPanels, PaneView &panes,
                          AlarmCellView &alarmCells, SrvWords msg) {
    // The decoder gives an empty result when the message is shorter than the value count it
    // declares.
    const auto decoded = decodeRegisterValues(msg);
    if (!decoded) {
        qDebug() << "kod=30: message shorter than its value count dropped";
        return;
    }
    const int s = decoded->slot;
    const int count = int(decoded->values.size());
    if (!inRange(s, SLOTS_PER_RACK)) {
        qDebug().nospace() << "kod=30: slot " << s << " out of range, message dropped";
        return;
    }
    // The values go into block.values by index, so more than MAX_CONTROL_LINES would not fit.
    if (count < 1 || count > MAX_CONTROL_LINES) {
        qDebug().nospace() << "kod=30: value count " << count << " out of range, message dropped";
        return;
    }
    // Values of a rack or module the console does not show are no fault: they are ignored.
    const int r = t.currnrack;
    // Only a matched, present rack whose slot holds a module takes the values.
    if (!t.currRackMatched || r < 0 || t.rack[r].absent == 1 ||
        t.rack[r].nRackStructureTable[s] == 0)
        return;

    BlockDescription &block = t.block(r, s);
    // Zeroed first so values past a shorter new count do not keep numbers from an earlier, longer
    // message.
    block.values.fill(0);
    block.ipText = t.currIp;
    block.ip = lowByteOctets(decoded->address);
    block.slot = uint8_t(s);
    block.valuesState = 1;
    block.valuesConnection = t.connection;
    blockPanels.enableBlockContent(r, s);
    panes.blockValuesArrived(r, s);
    // Compared before valueCount is overwritten below.
    const bool countChanged = block.valueCount != count;
    block.valueCount = count;
    for (int i = 0; i < count; ++i)
        block.values[i] = signExtend14(decoded->values[i]);
    if (blockPanels.isBlockPageVisible(r, s))
        blockPanels.fillBlockPage(r, s);
    // The limits of an alarm show once its register has values.
    if (countChanged && t.alarm_table[r][s][0].widgetsLoaded == 1)
        alarmCells.reloadAlarmPage(r, s);
}

void handleAlarmSettings(ConsoleTables &t, AlarmCellView &alarmCells, GridView &grid,
                         TreeView &tree, SrvWords msg) {
    qDebug() << "kod=80 !!!!";
    const auto records = decodeAlarmSettings(msg);
    if (!records) {
        qDebug() << "kod=80: message shorter than its record count dropped";
        return;
    }
    for (std::size_t i = 0; i < records->size(); ++i) {
        const AlarmWireRecord &record = (*records)[i];
        const int slot = record.slot;
        const int alarm = record.alarmIndex;
        const int reg = record.reg;
        // Unlike kod=90/91, a bad record is skipped and the rest of the message is still handled.
        if (const char *field = outOfRange(slot, alarm, reg)) {
            qDebug().nospace() << "kod=80: record " << i << ": " << field << " out of range (slot "
                               << slot << ", alarm " << alarm << ", register " << reg
                               << "), record dropped";
            continue;
        }
        const QString text = signedAddressText(record.address);
        forEachRackAt(t, text, [&](int k) {
            // A rack takes the record only when its slot holds the same module id.
            if (record.moduleId != t.rack[k].nRackStructureTable[slot])
                return;
            SlotAlarms &alarms = t.alarm_table[k][slot];
            AlarmEntry &entry = alarms[alarm];
            entry.moduleId = record.moduleId;
            entry.slotIndex = slot;
            entry.ipText = text;
            entry.reg = reg;
            if (record.kind == 1)
                entry.kind = QStringLiteral("L");
            const BlockDescription &block = t.block(k, slot);
            // Limits are scaled per register: scale 0.1 and a raw lower limit of 250 give 25 with
            // 2 decimals; with scale 1 a nonzero decimals value is kept, otherwise set to 1.
            const double scale = block.scale[reg];
            entry.lower = record.lower * scale;
            entry.upper = record.upper * scale;
            if (scale != 1.0)
                entry.decimals = 2;
            else if (entry.decimals == 0)
                entry.decimals = 1;
            entry.value = record.value;
            entry.alarm_set = uint8_t(record.alarmSet);
            entry.snmp = uint8_t(record.snmp);
            // The loader takes rack and slot counted from 1.
            if (alarms[0].widgetsLoaded == 1)
                alarmCells.loadAlarmWidgets(k + 1, slot + 1, alarm);
            qDebug() << "alarm_table[k][n_srv[7+i]][n_srv[15+i]].alarm_set = " << entry.alarm_set;
            // A set alarm keeps its state and LEDs; only an unset alarm is greyed out below.
            if (entry.alarm_set != 0)
                return;
            entry.state = -1;
            setAlarmLeds(t, grid, k, slot, alarm, LedColour::Gray);
            if (!slotStillAlarmed(alarms))
                clearSlotAlarm(t, grid, tree, k, slot);
        });
    }
}

void handleAlarmEvent(ConsoleTables &t, GridView &grid, TreeView &tree, SrvWords msg) {
    const auto event = decodeAlarmEvent(msg);
    if (!event) {
        qDebug().nospace() << "kod=" << msg[1] << ": message shorter than 17 words dropped";
        return;
    }
    qDebug() << (event->raised ? "kod=90 !!!!" : "kod=91 !!!!");
    // A single bad index drops the whole message.
    if (const char *field = outOfRange(event->slot, event->alarmIndex, event->reg)) {
        qDebug().nospace() << "kod=" << msg[1] << ": " << field << " out of range (slot "
                           << event->slot << ", alarm " << event->alarmIndex << ", register "
                           << event->reg << "), message dropped";
        return;
    }
    const int slot = event->slot;
    const int alarm = event->alarmIndex;
    const QString text = signedAddressText(event->address);
    for (int k = 0; k < MAX_RACK_NUMBER; ++k) {
        // Same address match as forEachRackAt, with the module id checked as well.
        if (t.rack[k].ipText.isEmpty() || t.rack[k].ipText != text ||
            t.rack[k].nRackStructureTable[slot] != event->moduleId)
            continue;
        SlotAlarms &alarms = t.alarm_table[k][slot];
        AlarmEntry &entry = alarms[alarm];
        entry.moduleId = event->moduleId;
        entry.slotIndex = slot;
        entry.ipText = text;
        entry.reg = event->reg;
        // Raised: red LED, alarmed pane headers and slot button, and a red rack icon in the tree.
        if (event->raised) {
            entry.state = 1;
            setAlarmLeds(t, grid, k, slot, alarm, LedColour::Red);
            forEachPaneOnRack(t, k, [&](int pane) { grid.setPaneHeaderAlarm(pane, true); });
            grid.setSlotButtonAlarm(k, slot, true);
            tree.setTreeItemIcon(k);
            tree.setRackTreeIconRed(k);
            continue;
        }
        entry.state = -1;
        // A cleared alarm shows grey when it is unset, or when it is register 0 named INPUT with
        // viewState1 equal to 2; otherwise green.
        const bool ignored =
            entry.alarm_set == 0 ||
            (entry.reg == 0 && entry.name == QLatin1String("INPUT") && entry.viewState1 == 2);
        setAlarmLeds(t, grid, k, slot, alarm, ignored ? LedColour::Gray : LedColour::Green);
        if (slotStillAlarmed(alarms))
            return;
        clearSlotAlarm(t, grid, tree, k, slot);
    }
}

void handleAlarmInitFiles(ConsoleTables &t, SrvWords msg) {
    qDebug() << "kod=100 !!!!";
    const auto decoded = decodeAlarmInitFiles(msg);
    if (!decoded) {
        qDebug() << "kod=100: message shorter than its first file dropped";
        return;
    }
    // Without a file name nothing is stored and num_init_file_all stays as it was.
    if (!decoded->fileName)
        return;
    // num_init_file_all is the next free row; a full table drops the file.
    const int first = t.num_init_file_all;
    if (first >= MAX_ALARM_INIT_FILES) {
        qDebug() << "kod=100: alarm_init_file is full, file dropped";
        return;
    }
    AlarmInitRow &row = t.alarm_init_file[first];
    const QString fname = alarmInitFileName(*decoded->fileName);
    qDebug() << "alarm_init_file[i+num_init_file_all][0]->fname = " << fname;
    // Only this first file's content is parsed into its row.
    parseAlarmInitContent(decoded->file.content, fname, row);
    row[0].contentLength = int(decoded->file.content.size());
    row[0].content = decoded->file.content;

    // Only the first file is read, but the message's F files take F rows. The rows of the
    // files not read are emptied, so no definition from before the last code 110 comes back.
    const int end = std::min(first + int(decoded->fileCount), MAX_ALARM_INIT_FILES);
    if (first + int(decoded->fileCount) > MAX_ALARM_INIT_FILES)
        qDebug().nospace() << "kod=100: " << decoded->fileCount
                           << " files pass the end of alarm_init_file";
    // E.g. with first 3 and 4 files, rows 4 to 6 are emptied and the count becomes 7; end is
    // capped at MAX_ALARM_INIT_FILES, so rows past the table are never touched.
    for (int i = first + 1; i < end; ++i)
        t.alarm_init_file[i] = AlarmInitRow{};
    t.num_init_file_all = end;
}
