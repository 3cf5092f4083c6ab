/*
 * Applies four server messages to the console's tables and views. Codes 110 and 120 decode a rack
 * list into a process-wide address table through fillAddressTable, and change nothing when that
 * list is rejected. Code 110 then resets every alarm and hides every shown rack, while code 120
 * hides only the racks dropped from the selection; each saves its list as the old copy. Code 130
 * starts at most one log request per connection, and code 140 stores each record in the ring of
 * logRecords.
 */
#include "console/link/linkhandlers.h"

#include "console/link/consoletables.h"
#include "console/link/consoletext.h"
#include "console/link/consoleviews.h"
#include "console/link/globals.h"
#include "console/link/rackhandlers.h"
#include "console/link/rings.h"

#include <QDebug>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Fills an address table from a rack list; false (table untouched) when the message does not
// hold its list or the list would fill all of the table's records.
bool fillAddressTable(RackAddressTable &table,
                      const std::optional<std::vector<WireAddress>> &decoded, int kod) {
    if (!decoded) {
        qDebug().nospace() << "kod=" << kod << ": message shorter than its address count dropped";
        return false;
    }
    const std::vector<WireAddress> &list = *decoded;
    // Worked: 254 addresses are stored, 255 are dropped.
    if (int(list.size()) >= MAX_RACK_ADDRESSES) {
        qDebug() << "kod=" << kod << ": Error: rack list of" << list.size() << "addresses dropped";
        return false;
    }
    // Clearing first sets count back to 0, so the loop writes from entry 0 and no text of a longer
    // earlier list stays past the new count.
    table.clear();
    for (const WireAddress &address : list) {
        RackAddress &entry = table.entries[table.count++];
        std::copy(address.begin(), address.end(), entry.ip);
        // listHolds compares these texts exactly, so a rack matches only when its ipText is
        // written the same way.
        entry.text = signedAddressText(address);
    }
    return true;
}

bool listHolds(const RackAddressTable &table, const QString &text) {
    return std::any_of(table.entries.begin(), table.entries.begin() + table.count,
                       [&](const RackAddress &entry) { return entry.text == text; });
}

} // namespace

void handleAlarmReset(ConsoleTables &t, GridView &grid, AlarmCellView &alarmCells, LogView &log,
                      SrvWords msg) {
    qDebug() << "kod=110 !!!!";
    if (!fillAddressTable(ip_all, decodeAlarmReset(msg), msgAlarmReset))
        return;

    // With no rows in use, defineSlotAlarms finds no definitions until alarm-init files arrive
    // again.
    t.num_init_file_all = 0;
    // The entries of racks never reported are still as they started.
    for (int r = 0; r < t.rackCount; ++r) {
        for (int s = 0; s < SLOTS_PER_RACK; ++s) {
            // Read before the reset, which returns widgetsLoaded to 0 and would hide that the page
            // is open.
            const bool loaded = t.alarm_table[r][s][0].widgetsLoaded == 1;
            for (int a = 0; a < ALARMS_PER_SLOT; ++a)
                t.resetAlarmEntry(r, s, a);
            // An open alarm page shows the reset, and every alarm setting that follows.
            if (loaded)
                alarmCells.reloadAlarmPage(r, s);
        }
    }
    grid.resetAlarmIndicators();

    // hideRack only marks the panel and tree stale; it does not redraw them here.
    for (int r = 0; r < MAX_RACK_NUMBER; ++r) {
        if (t.rack[r].absent != 1)
            hideRack(t, grid, r);
    }
    ip_all_old = ip_all;
    log.LogDlgInit();
}

void handleRackSelection(ConsoleTables &t, GridView &grid, SettingsView &settings, SrvWords msg) {
    qDebug() << "kod=120 !!!!";
    if (!fillAddressTable(ip_sel, decodeRackSelection(msg), msgRackSelection))
        return;
    // A rack is hidden only when it is shown, has an address, was in the previous selection and is
    // missing from the new one; racks never selected keep their state.
    for (int r = 0; r < MAX_RACK_NUMBER; ++r) {
        const QString &text = t.rack[r].ipText;
        if (t.rack[r].absent != 1 && !text.isEmpty() && listHolds(ip_sel_old, text) &&
            !listHolds(ip_sel, text))
            hideRack(t, grid, r);
    }
    // Saved after the comparison, so the next code 120 is compared with this list.
    ip_sel_old = ip_sel;
    settings.SettingDlgInit();
}

void handlePulseAnswer(ConsoleTables &t, LogView &log, SrvWords msg) {
    // The link thread counted the answer when it arrived. The log is requested once the link
    // thread has seen an answer on the current connection, so an answer left over from an old
    // connection requests nothing.
    if (!decodePulseAnswer(msg) || srv_log_requested != -1 || srv_pulse_answered != 1)
        return;
    log.clearLogTable();
    // The code 140 records that answer this request are written from record 0.
    t.logRecIndex = 0;
    const QByteArray request =
        buildLogRequest(logFrom, logRequestEnd(QDateTime::currentDateTime()));
    // srv_log_requested stays -1 when queuing fails, so a later answer on the same connection
    // tries again.
    if (queueToSrv(request.constData(), int(request.size())))
        srv_log_requested = 1;
}

void handleLogRecord(ConsoleTables &t, LogView &log, SrvWords msg) {
    qDebug() << "kod = 140!";
    const auto wire = decodeLogRecord(msg);
    if (!wire) {
        qDebug()
            << "kod=140: a text length is negative or runs past the message's end, record dropped";
        return;
    }
    // Wraps the ring: after record 9999 the index is 10000, and the next record resets it and
    // overwrites record 0.
    if (t.logRecIndex < 0 || t.logRecIndex >= MAX_LOG_RECORDS)
        t.logRecIndex = 0;
    LogRecord &record = t.logRecords[t.logRecIndex];
    record.day = wire->day;
    record.month = wire->month;
    record.year = wire->year;
    record.hour = wire->hour;
    record.minute = wire->minute;
    record.second = wire->second;
    record.dateTime = QDateTime(QDate(record.year, record.month, record.day),
                                QTime(record.hour, record.minute, record.second));
    record.eventType = wire->eventType;
    record.extra = wire->extra;
    record.alarmTextLength = wire->alarmTextLength;
    record.alarmText = cutRecordText(wire->alarmText);
    std::copy(wire->address.begin(), wire->address.end(), record.ip.begin());
    record.ipText = signedAddressText(wire->address);
    record.frameTextLength = wire->frameTextLength;
    record.frameText = cutRecordText(wire->frameText);
    record.slot = wire->slot;
    record.moduleNameLength = wire->moduleNameLength;
    record.moduleName = cutRecordText(wire->moduleName);
    record.shown = -1;
    // addLogRow reads the record at logRecIndex, so the index advances only after it.
    log.addLogRow();
    ++t.logRecIndex;
}
