// Feeds server chunks through the console's framer and handlers, as the chunk target does, and
// then takes what the server filled in the tables the way the operator's windows do: the log
// records through the log filter and the texts the settings file keeps of it, every alarm the
// server set through the alarm-setting message (code 70), and every described block through a
// register write (code 60).
//
// Input: eight bytes of the operator's log filter, then the chunk target's commands
// (fuzz/consolehandlers.cpp):
//   byte 0   bits 0-3 the criteria checked, bits 4-7 the event types checked
//   bytes 1-3 the slot numbers checked (17 bits)
//   byte 4   the addresses checked: those of every (n % 8 + 1)th record, none with bit 7
//   bytes 5-7 the date range: its start in hours from 2026-01-01, then its length in
//            two-day steps
#include "console/link/consoletables.h"
#include "console/link/srvmessage.h"
#include "console/windows/alarms/alarmsetting.h"
#include "console/windows/block/registertarget.h"
#include "console/windows/log/logfilter.h"
#include "fuzz/serverinput.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

void require(bool holds) {
    if (!holds)
        __builtin_trap();
}

std::vector<int16_t> wordsOf(QByteArrayView bytes) {
    std::vector<int16_t> words(std::size_t(bytes.size() / 2));
    ConvertByteToShortBuffer(bytes.data(), int(2 * words.size()), words.data(), int(words.size()));
    return words;
}

LogFilter filterOf(FuzzInput &in, std::span<const LogRecord> records) {
    LogFilter f;
    const uint8_t checks = in.byte();
    for (int c = 0; c < LOG_CRITERIA; ++c)
        f.criteria[std::size_t(c)] = checks & (1 << c);
    for (int t = 0; t < LOG_EVENT_TYPES; ++t)
        f.eventTypes[std::size_t(t)] = checks & (0x10 << t);
    const uint32_t slotBits = uint32_t(in.byte()) << 16 | uint32_t(in.byte()) << 8 | in.byte();
    for (int s = 0; s < LOG_SLOTS; ++s)
        f.slotNumbers[std::size_t(s)] = slotBits & (1u << s);
    const uint8_t stride = in.byte();
    for (std::size_t i = 0; !(stride & 0x80) && i < records.size(); i += stride % 8 + 1) {
        if (const auto address = logListAddress(records[i].ip))
            f.addresses.insert(*address);
    }
    const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
    f.from = base.addSecs(3600 * (qint64(in.byte()) << 8 | in.byte()));
    f.to = f.from.addDays(2 * qint64(in.byte()));
    return f;
}

// The filter shows each record, and showing fewer criteria never hides one it showed.
void checkLogFilter(const LogFilter &filter, std::span<LogRecord> records) {
    const int n = int(records.size());
    const bool last = logRowPassesFilter(filter, records, 0, n);
    require(n == 0 || last == (records[std::size_t(n - 1)].shown == 1));
    std::vector<int> shown;
    for (const LogRecord &r : records) {
        require(r.shown == 0 || r.shown == 1);
        require(filter.anyActive() || r.shown == 1);
        shown.push_back(r.shown);
    }
    for (int c = 0; c < LOG_CRITERIA; ++c) {
        if (!filter.active(LogCriterion(c)))
            continue;
        LogFilter fewer = filter;
        fewer.criteria[std::size_t(c)] = false;
        logRowPassesFilter(fewer, records, 0, n);
        for (int i = 0; i < n; ++i)
            require(records[std::size_t(i)].shown >= shown[std::size_t(i)]);
    }

    // What the settings file keeps reads back as written.
    std::vector<LogAddressEntry> entries;
    for (const LogRecord &r : records) {
        (void)eventTypeName(r.eventType);
        const auto address = logListAddress(r.ip);
        require(address.has_value() == std::all_of(r.ip.begin(), r.ip.end(), [](int octet) {
                    return octet >= 0 && octet <= 255;
                }));
        if (address && int(entries.size()) < LOG_STORED_ADDRESSES)
            entries.push_back({*address, filter.addresses.contains(*address)});
        if (r.dateTime.isValid() && r.dateTime.date().year() >= 1000 &&
            r.dateTime.date().year() <= 9999) {
            const auto range = parseLogDateTime(formatLogDateTime(r.dateTime, filter.to));
            require(range && range->first == r.dateTime && range->second == filter.to);
        }
        (void)logTitle(r.dateTime, filter.to, r.shown == 1);
    }
    const std::vector<LogAddressEntry> back = parseLogAddresses(formatLogAddresses(entries));
    require(back.size() == entries.size());
    for (std::size_t i = 0; i < back.size(); ++i)
        require(back[i].text == entries[i].text && back[i].checked == entries[i].checked);
    const QString slotChecks = checksText(filter.slotNumbers);
    for (int s = -1; s <= LOG_SLOTS; ++s)
        require(checkAt(slotChecks, s) == (s >= 0 && s < LOG_SLOTS && filter.slotNumbers[s]));
}

// Every alarm the server set goes out as code 70 with its block's address and slot, its
// limits scaled and clamped, never wrapped; a register write carries what it was given.
void checkAlarmsAndWrites(const ConsoleTables &t, FuzzInput &in) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (int rack = 0; rack < t.rackCount; ++rack) {
        for (int slot = 0; slot < SLOTS_PER_RACK; ++slot) {
            const BlockDescription &block = t.blockDesc[rack * SLOTS_PER_RACK + slot];
            for (int alarm = 0; alarm < ALARMS_PER_SLOT; ++alarm) {
                const AlarmEntry &entry = t.alarm_table[rack][slot][alarm];
                if (entry.reg < 0)
                    continue;
                const double scale = alarmRegisterScale(block, entry.reg);
                require(std::isfinite(scale) && scale != 0);
                require(alarmLimitWord(nan, scale) == 0);
                (void)alarmLimitWord(entry.upper, scale);
                (void)alarmLimitWord(entry.lower * 1e9, scale);
                const AlarmWireRecord record = alarmSettingRecord(t, rack, slot, alarm);
                for (int i = 0; i < 4; ++i)
                    require(record.address[i] == block.ip[i]);
                require(record.slot == block.slot);
                require(sendAlarmSetting(t, rack, slot, alarm));
                const QByteArrayView queued = outboundRing().waitingMessage();
                require(queued == buildAlarmSetting(record));
                outboundRing().freeMessage();
            }
            if (block.name.isEmpty())
                continue;
            QByteArray sent;
            RegisterTarget target{[&sent](const QByteArray &m) {
                                      sent = m;
                                      return true;
                                  },
                                  slot, block.ip, in.byte()};
            const auto value = int16_t(in.byte() << 8 | in.byte());
            require(target.send(value));
            require(wordsOf(sent) ==
                    std::vector<int16_t>{8, msgSetRegister, block.ip[0], block.ip[1], block.ip[2],
                                         block.ip[3], int16_t(slot), int16_t(target.reg), value});
            // The console's own sink queues it for the server.
            target.sink = queueMessageToSrv;
            require(target.send(value) && outboundRing().waitingMessage() == sent);
            outboundRing().freeMessage();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static ChunkTarget target;
    ConsoleTables &t = *target.tables;
    FuzzInput filterBytes{data, std::min<size_t>(size, 8)};
    FuzzInput in{data, size, filterBytes.size};
    const std::size_t fed = target.feed(in);

    // The messages the handlers queued are sent; the ring waits for the operator's.
    restoreLinkState();
    const std::span<LogRecord> records(t.logRecords.data(), std::size_t(t.logRecIndex));
    checkLogFilter(filterOf(filterBytes, records), records);
    // The register numbers and values come from the input again, from its start.
    FuzzInput writes{data, size};
    checkAlarmsAndWrites(t, writes);

    restoreTables(t, *target.initial, fed);
    restoreLinkState();
    return 0;
}
