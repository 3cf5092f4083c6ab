/*
 * Tests the log filter and the text forms used to store its settings. The filter tests build an
 * array of records whose address, slot, type and time cycle with the index. They run
 * logRowPassesFilter over a range and count the shown mark it writes on each record: 1 for passed,
 * 0 for failed, -1 for untested. The settings tests round-trip check flags, address lists and date
 * ranges through text, check where parsing stops on malformed input, decide when a stored address
 * list fits the current one, and check the log title text.
 */
#include "console/windows/log/logfilter.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <memory>

namespace {

const QDateTime BASE(QDate(2026, 3, 1), QTime(8, 0, 0));
// The expected counts below (4000 by address, 2500 by type, 589 + 588 by slot) hold only when this
// is 10000.
constexpr int RECORDS = MAX_LOG_RECORDS;

// Record i: type i % 4 + 1, slot i % 17, address 10.0.0.(i % 5), one minute after record i - 1.
std::unique_ptr<std::array<LogRecord, MAX_LOG_RECORDS>> mixedRecords() {
    // Held through unique_ptr so the large array lives on the heap rather than the stack.
    auto records = std::make_unique<std::array<LogRecord, MAX_LOG_RECORDS>>();
    for (int i = 0; i < RECORDS; ++i) {
        LogRecord &r = (*records)[i];
        r.eventType = i % 4 + 1;
        r.slot = i % 17;
        r.ipText = QStringLiteral("10.0.0.%1").arg(i % 5);
        r.dateTime = BASE.addSecs(60 * i);
        // -1 marks a record the filter has not tested; the range test checks that records outside
        // the range keep it.
        r.shown = -1;
    }
    return records;
}

// Counts the records whose shown mark equals value, so 1 counts passes and 0 counts failures.
int countShown(const std::array<LogRecord, MAX_LOG_RECORDS> &records, int value) {
    int n = 0;
    for (const LogRecord &r : records)
        n += r.shown == value;
    return n;
}

LogFilter addressFilter() {
    LogFilter f;
    f.criteria[LogByAddress] = true;
    f.addresses = {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.3")};
    return f;
}

LogFilter slotFilter() {
    LogFilter f;
    f.criteria[LogBySlot] = true;
    // For i below 10000, i % 17 is 0 for 589 records (0 to 9996) and 16 for 588 records (16 to
    // 9995).
    f.slotNumbers[0] = f.slotNumbers[16] = true;
    return f;
}

LogFilter typeFilter() {
    LogFilter f;
    f.criteria[LogByEventType] = true;
    // The index is type - 1, so this picks type 2, the records with i % 4 == 1: 2500 of 10000.
    f.eventTypes[1] = true; // ALARM CLEAR
    return f;
}

LogFilter dateFilter() {
    LogFilter f;
    f.criteria[LogByDateTime] = true;
    // Record i is i minutes after BASE, so this range covers records 100 to 199, and with both
    // ends included exactly 100 pass.
    f.from = BASE.addSecs(60 * 100);
    f.to = BASE.addSecs(60 * 199);
    return f;
}

LogFilter allCriteria() {
    LogFilter f = addressFilter();
    const LogFilter s = slotFilter(), t = typeFilter();
    // Turns on all four criteria; a record must meet every one, as expectedAll spells out.
    f.criteria = {true, true, true, true};
    f.slotNumbers = s.slotNumbers;
    f.eventTypes = t.eventTypes;
    f.from = BASE.addSecs(60 * 1000);
    f.to = BASE.addSecs(60 * 8999);
    return f;
}

// Recomputes from the index whether record i passes allCriteria: address ending 1 or 3, slot 0 or
// 16, type 2, and minute 1000 to 8999.
bool expectedAll(int i) {
    const int a = i % 5, s = i % 17, type = i % 4 + 1;
    return (a == 1 || a == 3) && (s == 0 || s == 16) && type == 2 && i >= 1000 && i <= 8999;
}

struct FilterCase {
    const char *name;
    LogFilter filter;
    int passing;
};

TEST(LogFilterTest, TenThousandRecordsByEachCriterionAndAllTogether) {
    int all = 0;
    for (int i = 0; i < RECORDS; ++i)
        all += expectedAll(i);
    // Guards against the all-criteria case passing trivially with zero matches.
    ASSERT_GT(all, 0);

    const std::vector<FilterCase> cases = {
        {"addresses", addressFilter(), 4000}, {"slots", slotFilter(), 589 + 588},
        {"event type", typeFilter(), 2500},   {"date range, both ends included", dateFilter(), 100},
        {"all together", allCriteria(), all}, {"no criterion", LogFilter{}, RECORDS},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Uses fresh records for each case, since the filter overwrites shown.
        auto records = mixedRecords();
        logRowPassesFilter(c.filter, *records, 0, RECORDS);
        EXPECT_EQ(countShown(*records, 1), c.passing);
        // Checking the 0 count as well proves that no record in the range was left at -1.
        EXPECT_EQ(countShown(*records, 0), RECORDS - c.passing);
    }

    auto records = mixedRecords();
    // Matching counts could still hide wrong records, so this compares each record against
    // expectedAll.
    logRowPassesFilter(allCriteria(), *records, 0, RECORDS);
    for (int i = 0; i < RECORDS; ++i)
        ASSERT_EQ((*records)[i].shown, expectedAll(i) ? 1 : 0) << "record " << i;
}

TEST(LogFilterTest, CriterionWithNothingCheckedInItsListDoesNotApply) {
    // With every list empty, a list criterion that is switched on does not make anyActive true.
    LogFilter f;
    f.criteria = {true, true, true, false};
    EXPECT_FALSE(f.anyActive());
    f.criteria = {false, false, false, false};
    f.addresses = {QStringLiteral("10.0.0.1")};
    f.slotNumbers[3] = true;
    f.eventTypes[0] = true;
    EXPECT_FALSE(f.anyActive()) << "lists checked but no criterion selected";
    f.criteria[LogByDateTime] = true;
    EXPECT_TRUE(f.active(LogByDateTime)) << "the date needs only its criterion";
}

TEST(LogFilterTest, RangeOnlyTestsItsRecordsAndReturnsTheLast) {
    auto records = mixedRecords();
    const LogFilter f = typeFilter(); // passes records 1, 5, 9, ...
    // The range is half-open, so 5 to 6 tests only record 5; the return value is the result for
    // the last record tested.
    EXPECT_TRUE(logRowPassesFilter(f, *records, 5, 6));
    EXPECT_FALSE(logRowPassesFilter(f, *records, 3, 5));
    // Records 2 and 6 lie outside both ranges, so they keep -1.
    EXPECT_EQ((*records)[2].shown, -1);
    EXPECT_EQ((*records)[3].shown, 0);
    EXPECT_EQ((*records)[4].shown, 0);
    EXPECT_EQ((*records)[5].shown, 1);
    EXPECT_EQ((*records)[6].shown, -1);
}

TEST(LogFilterTest, DateRangeIncludesBothEndsToTheSecond) {
    const LogFilter f = dateFilter();
    struct Case {
        const char *name;
        QDateTime t;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"at the start", f.from, true},
        {"a second before the start", f.from.addSecs(-1), false},
        {"at the end", f.to, true},
        {"a second after the end", f.to.addSecs(1), false},
        {"no valid time", QDateTime(), false},
    };
    // A default record with only its time set; since only the date criterion is on, nothing else
    // is checked.
    std::array<LogRecord, 1> record;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        record[0].dateTime = c.t;
        EXPECT_EQ(logRowPassesFilter(f, record, 0, 1), c.passes);
    }
}

TEST(LogFilterTest, TypesAndSlotsOutsideTheirRangeNeverMatch) {
    LogFilter f;
    f.criteria[LogByEventType] = f.criteria[LogBySlot] = true;
    // Every flag is checked, so only the range checks on type and slot can reject a record.
    f.eventTypes.fill(true);
    f.slotNumbers.fill(true);
    std::array<LogRecord, 1> record;
    record[0].slot = 3;
    for (const int type : {0, 5, -1}) {
        record[0].eventType = type;
        EXPECT_FALSE(logRowPassesFilter(f, record, 0, 1)) << "type " << type;
    }
    // Type 4 with slot 3 passes, which shows the rejections above come from the type value.
    record[0].eventType = 4;
    EXPECT_TRUE(logRowPassesFilter(f, record, 0, 1));
    // Valid slots are 0 to 16.
    for (const int slot : {-1, 17}) {
        record[0].slot = slot;
        EXPECT_FALSE(logRowPassesFilter(f, record, 0, 1)) << "slot " << slot;
    }
}

TEST(LogFilterTest, EventTypeNamesWithAnEmptyNameOutsideOneToFour) {
    const std::vector<std::pair<int, QString>> cases = {{1, QStringLiteral("ALARM")},
                                                        {2, QStringLiteral("ALARM CLEAR")},
                                                        {3, QStringLiteral("DEVICE LOST")},
                                                        {4, QStringLiteral("DEVICE PRESENT")},
                                                        {0, QString()},
                                                        {5, QString()},
                                                        {-3, QString()}};
    for (const auto &[type, name] : cases)
        EXPECT_EQ(eventTypeName(type), name) << "type " << type;
}

TEST(LogSettingsTextTest, ChecksTextRoundTripsAndMissingCharactersAreUnchecked) {
    const std::array<bool, 4> checks = {true, false, false, true};
    const QString text = checksText(checks);
    EXPECT_EQ(text, QStringLiteral("1001"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(checkAt(text, i), checks[i]);
    // Reading past the end of the text, reading empty text and reading any character other than
    // '1' all give unchecked.
    EXPECT_FALSE(checkAt(text, 4));
    EXPECT_FALSE(checkAt(QString(), 0));
    EXPECT_FALSE(checkAt(QStringLiteral("x"), 0));
}

TEST(LogSettingsTextTest, AddressListRoundTripsAndStopsAtMalformedEntries) {
    const std::vector<LogAddressEntry> entries = {{QStringLiteral("10.1.1.1"), true},
                                                  {QStringLiteral("10.1.1.22"), false}};
    const QString text = formatLogAddresses(entries);
    EXPECT_EQ(text, QStringLiteral("10.1.1.1,1;10.1.1.22,0;"));
    const std::vector<LogAddressEntry> back = parseLogAddresses(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].text, entries[0].text);
    EXPECT_TRUE(back[0].checked);
    EXPECT_EQ(back[1].text, entries[1].text);
    EXPECT_FALSE(back[1].checked);

    struct Case {
        const char *text;
        size_t entries;
    };
    // Each entry is an address, a comma, a flag of 0 or 1, then a semicolon. Parsing keeps the
    // entries before the first malformed one and drops the rest, and an entry missing its
    // semicolon counts as malformed.
    const std::vector<Case> cases = {{"", 0},
                                     {"10.1.1.1", 0},
                                     {"10.1.1.1,1", 0},
                                     {"10.1.1.1,1;10.1.1.2,", 1},
                                     {"10.1.1.1,1;10.1.1.2,7;", 1},
                                     {"10.1.1.1,1x10.1.1.2,0;", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(parseLogAddresses(QString::fromLatin1(c.text)).size(), c.entries) << c.text;

    QString many;
    for (int i = 0; i < 60; ++i)
        many += QStringLiteral("10.0.0.%1,1;").arg(i);
    // Sixty well-formed entries are cut down to LOG_STORED_ADDRESSES.
    EXPECT_EQ(parseLogAddresses(many).size(), size_t(LOG_STORED_ADDRESSES));
}

TEST(LogSettingsTextTest, StoredFilterFitsOnlyTheSameAddressList) {
    const QStringList list = {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")};
    const std::vector<LogAddressEntry> same = {{list[0], true}, {list[1], false}};
    const std::vector<LogAddressEntry> shorter = {{list[0], true}};
    const std::vector<LogAddressEntry> other = {{list[1], true}, {list[0], false}};
    const std::vector<LogAddressEntry> longer = {
        {list[0], true}, {list[1], false}, {QStringLiteral("10.0.0.3"), true}};
    const std::vector<LogAddressEntry> none;
    struct Case {
        const char *name;
        const std::vector<LogAddressEntry> &stored;
        bool fits;
    };
    // The stored entries must match the current list item by item from the start. A shorter or
    // empty stored list fits; a reordered or longer one does not.
    const std::vector<Case> cases = {
        {"same list", same, true},
        {"fewer entries", shorter, true},
        {"nothing stored", none, true},
        {"other order", other, false},
        {"more entries than items", longer, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(logFilterFits(c.stored, list), c.fits) << c.name;
}

TEST(LogSettingsTextTest, DateTimeRangeTextRoundTripsToTheSecond) {
    const QDateTime from(QDate(2026, 1, 31), QTime(23, 59, 58));
    const QDateTime to(QDate(2026, 2, 2), QTime(0, 0, 1));
    const QString text = formatLogDateTime(from, to);
    // Each time is written as day/month/year hours:minutes:seconds and followed by a semicolon.
    EXPECT_EQ(text, QStringLiteral("31/01/2026 23:59:58;02/02/2026 00:00:01;"));
    const auto back = parseLogDateTime(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->first, from);
    EXPECT_EQ(back->second, to);
    // A missing second field, an impossible date such as 31 February, and unparsable text all give
    // an empty result.
    for (const char *bad : {"", "31/01/2026 23:59:58", "31/02/2026 10:00:00;02/02/2026 00:00:01;",
                            "garbage;garbage;"})
        EXPECT_FALSE(parseLogDateTime(QString::fromLatin1(bad))) << bad;
}

TEST(LogSettingsTextTest, TitleShowsTheEndOnlyWhenAsked) {
    const QDateTime from(QDate(2026, 1, 5), QTime(1, 2, 3));
    const QDateTime to(QDate(2026, 2, 5), QTime(4, 5, 6));
    // Two spaces follow "from", and when asked the end is joined by a dash with two spaces on each
    // side.
    EXPECT_EQ(logTitle(from, to, false), QStringLiteral("Log from  05/01/2026 01:02:03"));
    EXPECT_EQ(logTitle(from, to, true),
              QStringLiteral("Log from  05/01/2026 01:02:03  -  05/02/2026 04:05:06"));
}

} // namespace
