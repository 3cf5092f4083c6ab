/*
 * Tests LogDialog, the console's log table with a filter panel of address, slot, event-type and
 * criteria lists, plus from/to date editors. The fixture resets the range globals and the six log
 * settings strings, drains the outbound ring and builds a fresh dialog, finding each child widget
 * by object name. receive() feeds records as the code-140 handler does, writing logRecords at
 * logRecIndex before calling addLogRow, so the two indices advance together. Tests drive the
 * lists, editors and Yes/Cansel buttons, then read row visibility, the settings strings and the
 * request bytes queued in outboundRing().
 */
#include "console/windows/log/logdialog.h"

#include "console/windows/common/windowplacement.h"
#include "console/link/consoletables.h"
#include "console/link/globals.h"
#include "console/link/rings.h"
#include "console/link/settingdlg.h"
#include "console/link/srvmessage.h"
#include "tests/console/windows/windowtesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QDateTimeEdit>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <tuple>

namespace {

// The log range the fixture installs in logFrom and logTo, one month apart, so tests widen or
// narrow it by days.
const QDateTime RANGE_FROM(QDate(2026, 2, 10), QTime(9, 30, 15));
const QDateTime RANGE_TO(QDate(2026, 3, 10), QTime(9, 30, 15));
// The time of the tests that set the dialog's clock: an hour after the start.
const QDateTime NOW = RANGE_TO.addSecs(3600);

// One log record as a test gives it; receive() splits ip into the record's address words.
struct Event {
    QDateTime t;
    int type;
    QString ip;
    int slot;
    QString module;
};

// Frees queued messages until none waits, so a test sees only the requests it causes.
void drainOutboundRing() {
    while (!outboundRing().waitingMessage().isEmpty())
        outboundRing().freeMessage();
}

class LogDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before makeDialog, since the new dialog's editors start at these (checked in
        // BuildsTheFilterPanelAndTheFullTable).
        logFrom = RANGE_FROM;
        logTo = RANGE_TO;
        logToSet = false;
        for (QString *s :
             {&logFilterOnOff, &logSelectFilter, &logDateTime, &logEventType, &logIPs, &logSlots})
            s->clear();
        // Emptied so LogDlgInit lists no rack addresses unless a test calls setAddresses.
        ip_all.clear();
        drainOutboundRing();
        makeDialog();
    }
    void TearDown() override {
        drainOutboundRing();
        // Puts back the path that useSettingsFileIn may have pointed into a temporary directory.
        settingFileName = savedSettingFileName;
    }

    // The settings file is written to and read from `dir` until the test ends.
    void useSettingsFileIn(const QTemporaryDir &dir) {
        ASSERT_TRUE(dir.isValid());
        // The directory lives on the test's stack, so the file disappears with it when the test
        // ends.
        settingFileName = dir.filePath(QStringLiteral("settings.txt"));
    }
    // The six log settings strings, in the settings file's order.
    static QStringList logSettings() {
        return {logFilterOnOff, logSelectFilter, logDateTime, logEventType, logIPs, logSlots};
    }

    void makeDialog() {
        // The old dialog goes first, so two dialogs never hold the shared tables and globals at
        // the same time.
        dialog.reset();
        dialog = std::make_unique<LogDialog>(*tables);
        table = dialog->findChild<QTableWidget *>(QStringLiteral("logTable"));
        ipList = dialog->findChild<QListWidget *>(QStringLiteral("logIpList"));
        slotList = dialog->findChild<QListWidget *>(QStringLiteral("logSlotList"));
        typeList = dialog->findChild<QListWidget *>(QStringLiteral("logTypeList"));
        criteriaList = dialog->findChild<QListWidget *>(QStringLiteral("logCriteriaList"));
        fromEdit = dialog->findChild<QDateTimeEdit *>(QStringLiteral("logFromEdit"));
        toEdit = dialog->findChild<QDateTimeEdit *>(QStringLiteral("logToEdit"));
        filterOn = dialog->findChild<QPushButton *>(QStringLiteral("filterOnBtn"));
        filterOff = dialog->findChild<QPushButton *>(QStringLiteral("filterOffBtn"));
        errorBox = dialog->findChild<QMessageBox *>(QStringLiteral("dateRangeErrorBox"));
        confirmBox = dialog->findChild<QMessageBox *>(QStringLiteral("dateRangeConfirmBox"));
        yes = dialog->findChild<QPushButton *>(QStringLiteral("logDtYesBtn"));
        cansel = dialog->findChild<QPushButton *>(QStringLiteral("logDtCanselBtn"));
        // A fatal failure here returns from makeDialog only; when it is called from SetUp,
        // GoogleTest then skips the test body.
        ASSERT_TRUE(table && ipList && slotList && typeList && criteriaList && fromEdit && toEdit &&
                    filterOn && filterOff && errorBox && confirmBox && yes && cansel);
    }

    // What the code-140 handler does: store the record at logRecIndex, show it, advance.
    void receive(const Event &e) {
        // Wraps as the handler does: once logRecIndex passes MAX_LOG_RECORDS - 1, the next record
        // goes to slot 0.
        if (tables->logRecIndex > MAX_LOG_RECORDS - 1)
            tables->logRecIndex = 0;
        LogRecord &r = tables->logRecords[tables->logRecIndex];
        // Reset to defaults so no field of the slot's previous record survives a wrap.
        r = LogRecord{};
        r.dateTime = e.t;
        r.eventType = e.type;
        // The handler keeps the four address words and their signed texts joined by ".".
        const QStringList words = e.ip.split(QLatin1Char('.'));
        // At most four words are read; missing words keep their defaults, and toInt gives 0 for a
        // word that is not a number.
        for (int i = 0; i < 4 && i < words.size(); ++i)
            r.ip[std::size_t(i)] = words[i].toInt();
        r.ipText = e.ip;
        r.slot = e.slot;
        r.moduleName = e.module;
        r.alarmText = QStringLiteral("alarm");
        r.frameText = QStringLiteral("frame");
        // -1 marks the record as not yet judged; with the filter on, addLogRow sets 1 for a
        // passing record and 0 for a failing one.
        r.shown = -1;
        // addLogRow runs before the index advances, so it reads the record just written at
        // logRecIndex.
        dialog->addLogRow();
        ++tables->logRecIndex;
    }

    // Record i: type i % 4 + 1, slot i % 17, address 10.0.0.(i % 5), a minute after record i - 1.
    void receiveMixed(int count) {
        for (int i = 0; i < count; ++i)
            receive({RANGE_FROM.addSecs(60 * i), i % 4 + 1, QStringLiteral("10.0.0.%1").arg(i % 5),
                     i % 17, QStringLiteral("MOD")});
    }

    static void click(QListWidget *list, int row) {
        QListWidgetItem *item = list->item(row);
        // A real click both toggles the check and emits itemClicked; both are done here without
        // showing the widget.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        emit list->itemClicked(item);
    }

    // Counts the visible rows among rows 0 to rows - 1; later rows are not looked at.
    int visibleRows(int rows) const {
        int n = 0;
        for (int r = 0; r < rows; ++r)
            n += !table->isRowHidden(r);
        return n;
    }

    // Replaces the rack address list that LogDlgInit puts first in ipList, in the given order.
    void setAddresses(const QStringList &texts) {
        ip_all.clear();
        for (const QString &t : texts)
            ip_all.entries[ip_all.count++].text = t;
    }

public:
    std::unique_ptr<ConsoleTables> tables = ConsoleTables::create();
    std::unique_ptr<LogDialog> dialog;
    // Captured when the fixture is built, before any test changes settingFileName.
    const QString savedSettingFileName = settingFileName;
    QTableWidget *table = nullptr;
    QListWidget *ipList = nullptr;
    QListWidget *slotList = nullptr;
    QListWidget *typeList = nullptr;
    QListWidget *criteriaList = nullptr;
    QDateTimeEdit *fromEdit = nullptr;
    QDateTimeEdit *toEdit = nullptr;
    QPushButton *filterOn = nullptr;
    QPushButton *filterOff = nullptr;
    QMessageBox *errorBox = nullptr;
    QMessageBox *confirmBox = nullptr;
    QPushButton *yes = nullptr;
    QPushButton *cansel = nullptr;
};

// There are 17 slots (0 to 16); DEVICE PRESENT is the fourth type. The criteria run address, slot,
// type, date time, and the filter starts off.
TEST_F(LogDialogTest, BuildsTheFilterPanelAndTheFullTable) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Log"));
    EXPECT_EQ(table->rowCount(), LOG_TABLE_ROWS);
    EXPECT_EQ(table->columnCount(), LOG_TABLE_COLUMNS);
    EXPECT_EQ(slotList->count(), 17);
    EXPECT_EQ(slotList->item(16)->text(), QStringLiteral("16"));
    EXPECT_EQ(typeList->item(3)->text(), QStringLiteral("DEVICE PRESENT"));
    EXPECT_EQ(criteriaList->item(0)->text(), QStringLiteral("IP adress"));
    EXPECT_EQ(criteriaList->item(3)->text(), QStringLiteral("Date Time"));
    EXPECT_TRUE(filterOff->isChecked());
    EXPECT_EQ(fromEdit->dateTime(), RANGE_FROM);
    EXPECT_EQ(toEdit->dateTime(), RANGE_TO);
    EXPECT_EQ(confirmBox->text(), QStringLiteral("REALLY CHANGE DATE-TIME RANGE?"));
    EXPECT_EQ(errorBox->text(), QStringLiteral("ATTENTION:   ERROR DATE-TIME RANGE!"));
}

TEST_F(LogDialogTest, RowsNeverFilledLookAndReadAsEmptiedRows) {
    // A row's cells are made when it is first filled; before that the table shows the same.
    const QImage fresh = table->grab().toImage();
    const QModelIndex lastCell = table->model()->index(LOG_TABLE_ROWS - 1, LOG_TABLE_COLUMNS - 1);
    // Even a cell that was never filled gives empty text and can be selected, like an emptied one.
    EXPECT_TRUE(lastCell.data().toString().isEmpty());
    EXPECT_TRUE(lastCell.flags().testFlag(Qt::ItemIsSelectable));
    receiveMixed(3);
    EXPECT_NE(table->grab().toImage(), fresh);
    // Emptying must restore the exact pixels of the fresh table, so emptied rows keep no text or
    // colour.
    dialog->clearLogTable();
    EXPECT_EQ(table->grab().toImage(), fresh);
}

TEST_F(LogDialogTest, RowsShowTheRecordsTextsAndNewAddresses) {
    // Type 3 shows as DEVICE LOST; the time column puts the day first.
    receive({QDateTime(QDate(2026, 3, 1), QTime(7, 8, 9)), 3, QStringLiteral("10.0.0.7"), 5,
             QStringLiteral("PSU")});
    receive({QDateTime(QDate(2026, 3, 2), QTime(0, 0, 0)), 9, QStringLiteral("10.0.0.7"), 6,
             QString()});
    // logRowIndex is the next row to fill, here after rows 0 and 1.
    EXPECT_EQ(dialog->logRowIndex(), 2);
    const QStringList row0 = {QStringLiteral("01/03/2026 07:08:09"),
                              QStringLiteral("DEVICE LOST"),
                              QStringLiteral("alarm"),
                              QStringLiteral("10.0.0.7"),
                              QStringLiteral("frame"),
                              QStringLiteral("5"),
                              QStringLiteral("PSU")};
    for (int c = 0; c < LOG_TABLE_COLUMNS; ++c)
        EXPECT_EQ(table->item(0, c)->text(), row0[c]) << "column " << c;
    EXPECT_EQ(table->item(1, 1)->text(), QString()) << "a type outside 1..4 has no name";
    EXPECT_EQ(table->item(1, 5)->text(), QString()) << "no slot without a module name";
    ASSERT_EQ(ipList->count(), 1) << "an address is listed once";
    EXPECT_EQ(ipList->item(0)->text(), QStringLiteral("10.0.0.7"));
}

// The time column as the calendar writes it, for every kind of date a server may send.
TEST_F(LogDialogTest, TheTimeColumnIsTheCalendarsDayMonthYearAndTime) {
    // For an invalid date or time, the expected text is whatever Qt's own formatting of that part
    // gives. This holds only if the dialog formats the date and the time separately with these two
    // patterns.
    const struct {
        const char *name;
        QDateTime t;
        QString text;
    } cases[] = {
        {"last second of a year", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
         QStringLiteral("31/12/1999 23:59:59")},
        {"first of a year", QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)),
         QStringLiteral("01/01/2000 00:00:00")},
        {"three-digit year", QDateTime(QDate(999, 5, 6), QTime(1, 2, 3)),
         QStringLiteral("06/05/0999 01:02:03")},
        {"invalid date", QDateTime(QDate(2026, 2, 30), QTime(1, 2, 3)),
         QDate(2026, 2, 30).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
             QDateTime(QDate(2026, 2, 30), QTime(1, 2, 3))
                 .time()
                 .toString(QStringLiteral("hh:mm:ss"))},
        {"invalid time", QDateTime(QDate(2026, 2, 3), QTime(25, 0, 0)),
         QStringLiteral("03/02/2026 ") + QDateTime(QDate(2026, 2, 3), QTime(25, 0, 0))
                                             .time()
                                             .toString(QStringLiteral("hh:mm:ss"))},
    };
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        receive({c.t, 1, QStringLiteral("10.0.0.1"), 1, QStringLiteral("PSU")});
        // One row per case, in order, so the running count is the row.
        EXPECT_EQ(table->item(row++, 0)->text(), c.text);
    }
}

// Listed means four words, each 0 to 255; a word of 300 or 256, or a negative one, keeps an
// address out, and so does a repeat of an address already listed.
TEST_F(LogDialogTest, OnlyValidAddressesAreListedButEveryRecordIsShown) {
    const struct {
        const char *address;
        bool listed;
    } cases[] = {
        {"10.0.0.7", true},       {"0.0.0.0", true},   {"255.255.255.255", true},
        {"127.0.0.300", false},   {"-5.0.0.1", false}, {"10.256.0.1", false},
        {"-32768.0.0.-1", false}, {"10.0.0.7", false}, // listed once
    };
    QStringList expected;
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromLatin1(c.address);
        // Every record goes to the table whether or not its address is listed.
        receive({RANGE_FROM, 1, address, 0, QStringLiteral("PSU")});
        if (c.listed)
            expected.append(address);
        EXPECT_EQ(table->item(row, 3)->text(), address) << "the row shows the record's address";
        ++row;
    }
    QStringList listed;
    for (int i = 0; i < ipList->count(); ++i)
        listed.append(ipList->item(i)->text());
    EXPECT_EQ(listed, expected);
}

TEST_F(LogDialogTest, TheAddressListStopsGrowingAtItsLimitUnderEverNewAddresses) {
    setAddresses({QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")});
    dialog->LogDlgInit();
    // Each record brings a new valid address; many more than the list may hold.
    const int records = LOG_LIST_ADDRESSES + 500;
    for (int i = 0; i < records; ++i)
        receive({RANGE_FROM.addSecs(i), 1, QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250),
                 0, QString()});
    // The two rack addresses count toward the limit and keep the top of the list.
    EXPECT_EQ(ipList->count(), LOG_LIST_ADDRESSES);
    EXPECT_EQ(ipList->item(0)->text(), QStringLiteral("10.0.0.1")) << "the rack list stays";
    EXPECT_EQ(dialog->logRowIndex(), records) << "every record still has its row";
    EXPECT_EQ(table->item(records - 1, 3)->text(),
              QStringLiteral("10.1.%1.%2").arg((records - 1) / 250).arg((records - 1) % 250));
    // A new rack list starts the list again from the racks.
    dialog->LogDlgInit();
    EXPECT_EQ(ipList->count(), 2);
}

TEST_F(LogDialogTest, TheRecordAfterTenThousandEmptiesTheTableAndTakesRowZero) {
    // Fills record slots 0 to MAX_LOG_RECORDS - 1 and leaves logRecIndex at MAX_LOG_RECORDS, so
    // the next receive wraps to 0.
    receiveMixed(MAX_LOG_RECORDS);
    EXPECT_EQ(table->item(MAX_LOG_RECORDS - 1, 0)->text().isEmpty(), false);
    receive({RANGE_TO, 4, QStringLiteral("10.9.9.9"), 2, QStringLiteral("LAST")});
    // The wrapping record empties the table and takes row 0, so both indices end at 1.
    EXPECT_EQ(dialog->logRowIndex(), 1);
    EXPECT_EQ(tables->logRecIndex, 1);
    EXPECT_EQ(table->item(0, 6)->text(), QStringLiteral("LAST"));
    EXPECT_TRUE(table->item(1, 0)->text().isEmpty());
    EXPECT_TRUE(table->item(MAX_LOG_RECORDS - 1, 0)->text().isEmpty());
}

TEST_F(LogDialogTest, FilterOnHidesRowsByEachCriterionAndAllTogether) {
    // A full table; the editors' range holds records 10 .. 109, both ends included.
    constexpr int ROWS = MAX_LOG_RECORDS;
    const auto inRange = [](int i) { return i >= 10 && i <= 109; };
    struct Case {
        const char *name;
        // Each click names a list member and a row, so one case list works on each freshly made
        // dialog.
        std::vector<std::pair<QListWidget * LogDialogTest::*, int>> clicks;
        std::function<bool(int)> passes;
    };
    const std::vector<Case> cases = {
        {"address 10.0.0.1",
         {{&LogDialogTest::ipList, 1}, {&LogDialogTest::criteriaList, 0}},
         [](int i) { return i % 5 == 1; }},
        {"slots 0 and 16",
         {{&LogDialogTest::slotList, 0},
          {&LogDialogTest::slotList, 16},
          {&LogDialogTest::criteriaList, 1}},
         [](int i) { return i % 17 == 0 || i % 17 == 16; }},
        {"DEVICE LOST",
         {{&LogDialogTest::typeList, 2}, {&LogDialogTest::criteriaList, 2}},
         [](int i) { return i % 4 + 1 == 3; }},
        {"date range", {{&LogDialogTest::criteriaList, 3}}, inRange},
        {"all together",
         {{&LogDialogTest::ipList, 1},
          {&LogDialogTest::slotList, 4},
          {&LogDialogTest::slotList, 16},
          {&LogDialogTest::typeList, 1},
          {&LogDialogTest::criteriaList, 0},
          {&LogDialogTest::criteriaList, 1},
          {&LogDialogTest::criteriaList, 2},
          {&LogDialogTest::criteriaList, 3}},
         [&](int i) {
             // For example, i = 101 passes: 101 % 5 = 1, 101 % 17 = 16, 101 % 4 + 1 = 2, and 101
             // is in range.
             return i % 5 == 1 && (i % 17 == 4 || i % 17 == 16) && i % 4 + 1 == 2 && inRange(i);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog clears the previous case's checks; logRecIndex is reset by hand because the
        // tables outlive the dialog.
        makeDialog();
        tables->logRecIndex = 0;
        receiveMixed(ROWS);
        // Both ends lie inside the fixture's range, a narrowing, so no confirmation is pending;
        // records are a minute apart, so rows 10 to 109 fall in range.
        fromEdit->setDateTime(RANGE_FROM.addSecs(60 * 10));
        toEdit->setDateTime(RANGE_FROM.addSecs(60 * 109));
        for (const auto &[list, row] : c.clicks)
            click(this->*list, row);
        filterOn->click();
        EXPECT_TRUE(dialog->filterOn());
        EXPECT_EQ(logFilterOnOff, QStringLiteral("1"));
        int expected = 0;
        for (int r = 0; r < ROWS; ++r) {
            expected += c.passes(r);
            // ASSERT stops at the first wrong row instead of reporting every row after it.
            ASSERT_EQ(table->isRowHidden(r), !c.passes(r)) << "row " << r;
        }
        ASSERT_GT(expected, 0);

        filterOff->click();
        EXPECT_FALSE(dialog->filterOn());
        EXPECT_EQ(logFilterOnOff, QStringLiteral("0"));
        EXPECT_EQ(visibleRows(LOG_TABLE_ROWS), LOG_TABLE_ROWS);
        // Turning the filter off puts records back to the unjudged -1.
        EXPECT_EQ(tables->logRecords[0].shown, -1);
    }
}

// A criterion takes effect only with both its criteria row checked and at least one item of its
// list checked; here neither criterion has both.
TEST_F(LogDialogTest, FilterOnWithoutAnActiveCriterionTurnsTheFilterOff) {
    receiveMixed(20);
    click(typeList, 0);     // a type is checked, but its criterion is not
    click(criteriaList, 1); // the slot criterion is checked, but no slot
    filterOn->click();
    EXPECT_FALSE(dialog->filterOn());
    EXPECT_TRUE(filterOff->isChecked());
    EXPECT_EQ(logFilterOnOff, QStringLiteral("0"));
    EXPECT_EQ(visibleRows(20), 20);
}

TEST_F(LogDialogTest, ChangingAListWhileTheFilterIsOnFiltersAgainAndStoresTheChecks) {
    receiveMixed(40);
    click(typeList, 0);
    click(criteriaList, 2);
    filterOn->click();
    // Types cycle 1 to 4 over 40 records: 10 are type 1, and adding type 4 doubles that to 20.
    EXPECT_EQ(visibleRows(40), 10);
    click(typeList, 3);
    EXPECT_EQ(visibleRows(40), 20);
    // One character per list row, 1 for checked: types 1 and 4 give 1001, and criterion 2 alone
    // gives 0010.
    EXPECT_EQ(logEventType, QStringLiteral("1001"));
    EXPECT_EQ(logSelectFilter, QStringLiteral("0010"));
    click(criteriaList, 2); // no criterion left: the filter goes off, every row shows
    EXPECT_FALSE(dialog->filterOn());
    EXPECT_EQ(visibleRows(40), 40);
}

TEST_F(LogDialogTest, RecordsArrivingAfterAClearObeyTheFilter) {
    receiveMixed(8); // types 1, 2, 3, 4, 1, 2, 3, 4
    click(typeList, 0);
    click(criteriaList, 2);
    filterOn->click();
    ASSERT_TRUE(table->isRowHidden(1));
    // Clearing resets both the dialog's row index and the tables' record index, while the filter
    // stays on.
    dialog->clearLogTable();
    EXPECT_EQ(dialog->logRowIndex(), 0);
    EXPECT_EQ(tables->logRecIndex, 0);
    EXPECT_TRUE(table->item(0, 0)->text().isEmpty());

    receive({RANGE_TO, 3, QStringLiteral("10.0.0.1"), 1, QStringLiteral("M")}); // row 0: fails
    receive({RANGE_TO, 1, QStringLiteral("10.0.0.1"), 1, QStringLiteral("M")}); // row 1: passes
    EXPECT_TRUE(table->isRowHidden(0));
    EXPECT_FALSE(table->isRowHidden(1)) << "a passing record shows in a row hidden before";
    // Judged as each record was added: 1 passes, 0 fails.
    EXPECT_EQ(tables->logRecords[1].shown, 1);
    EXPECT_EQ(tables->logRecords[0].shown, 0);
}

TEST_F(LogDialogTest, RangeBoxesAreFramelessYellowNoticesOfTheDialog) {
    dialog->show();
    fromEdit->setDateTime(RANGE_FROM.addDays(-7));
    // A to a day before from raises the error box.
    toEdit->setDateTime(RANGE_FROM.addDays(-8));
    ASSERT_TRUE(errorBox->isVisible());
    for (QMessageBox *box : {errorBox, confirmBox}) {
        EXPECT_EQ(box->parentWidget(), dialog.get());
        EXPECT_FALSE(box->isModal());
        EXPECT_EQ(box->windowType(), Qt::Dialog);
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(box->standardButtons() == QMessageBox::NoButton);
        EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::yellow));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Attention!"));
        EXPECT_EQ(box->font().pixelSize(), 20);
        // The operator goes on stepping the date editor while a notice shows. (The offscreen
        // platform activates every window it shows; the window manager honours these.)
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
    }
    // The buttons sit at fixed places inside the box with 15-pixel text and take no focus, so keys
    // stay with the date editor.
    for (const auto &[button, text, geometry] :
         {std::tuple{yes, "Yes", QRect(240, 40, 60, 20)},
          std::tuple{cansel, "Cansel", QRect(310, 40, 60, 20)}}) {
        EXPECT_EQ(button->text(), QString::fromLatin1(text));
        EXPECT_EQ(button->geometry(), geometry);
        EXPECT_EQ(button->font().pixelSize(), 15);
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    // The buttons show whole inside their box (sized to its text, which the X11 fonts made too
    // short for them).
    toEdit->setDateTime(RANGE_TO.addDays(1));
    // A to one day past the confirmed end is a widening, so the confirm box shows.
    ASSERT_TRUE(confirmBox->isVisible());
    for (const QPushButton *button : {yes, cansel})
        EXPECT_TRUE(confirmBox->rect().contains(button->geometry()))
            << button->text().toStdString();
}

TEST_F(LogDialogTest, ARangeEndingBeforeItsStartShowsTheErrorBoxAndSendsNothing) {
    dialog->show();
    fromEdit->setDateTime(RANGE_FROM.addDays(5));
    toEdit->setDateTime(RANGE_FROM.addDays(20)); // narrower: nothing to confirm
    EXPECT_FALSE(confirmBox->isVisible());
    EXPECT_FALSE(errorBox->isVisible());
    toEdit->setDateTime(RANGE_TO.addDays(3)); // wider: confirmation pending
    EXPECT_TRUE(confirmBox->isVisible());
    toEdit->setDateTime(RANGE_FROM);
    EXPECT_TRUE(errorBox->isVisible());
    EXPECT_FALSE(confirmBox->isVisible()) << "the error hides a pending confirmation";
    // Beside the editors, covering neither, inside the screen.
    const QRect editors(fromEdit->mapToGlobal(QPoint(0, 0)),
                        toEdit->mapToGlobal(QPoint(toEdit->width() - 1, toEdit->height() - 1)));
    const QRect box(errorBox->pos(), errorBox->size());
    EXPECT_FALSE(box.intersects(editors));
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(box));
    // logDateTime holds from;to; in the log time format and is updated even for a range in error:
    // from is RANGE_FROM + 5 days, to is RANGE_FROM.
    EXPECT_EQ(logDateTime, QStringLiteral("15/02/2026 09:30:15;10/02/2026 09:30:15;"));
    // A valid to hides the error; six days after the start lies inside the confirmed range, so
    // nothing is asked or sent.
    toEdit->setDateTime(RANGE_FROM.addDays(6));
    EXPECT_FALSE(errorBox->isVisible());
    EXPECT_TRUE(outboundRing().waitingMessage().isEmpty());
}

TEST_F(LogDialogTest, CanselPutsTheEditorsBackAndSendsNothing) {
    dialog->show();
    receiveMixed(5);
    // Moving the start a week earlier widens the range, so the dialog asks.
    fromEdit->setDateTime(RANGE_FROM.addDays(-7));
    ASSERT_TRUE(confirmBox->isVisible());
    cansel->click();
    EXPECT_FALSE(confirmBox->isVisible());
    EXPECT_EQ(fromEdit->dateTime(), RANGE_FROM);
    EXPECT_EQ(toEdit->dateTime(), RANGE_TO);
    EXPECT_EQ(dialog->logRowIndex(), 5) << "the table stays";
    EXPECT_TRUE(outboundRing().waitingMessage().isEmpty());
    // Cansel leaves the confirmed start where it was.
    EXPECT_EQ(logFrom, RANGE_FROM);
}

TEST_F(LogDialogTest, YesClearsTheTableQueuesTheLogRequestAndKeepsTheRange) {
    dialog->show();
    receiveMixed(5);
    const QDateTime from(QDate(2025, 12, 31), QTime(23, 59, 58));
    const QDateTime to(QDate(2026, 3, 11), QTime(1, 2, 3));
    fromEdit->setDateTime(from);
    toEdit->setDateTime(to);
    // The start moves back past the confirmed one and the end forward past it; either widening is
    // enough to ask.
    ASSERT_TRUE(confirmBox->isVisible());
    EXPECT_TRUE(outboundRing().waitingMessage().isEmpty()) << "nothing before Yes";
    yes->click();

    EXPECT_FALSE(confirmBox->isVisible());
    // Yes empties the table and resets both indices before the requested records arrive.
    EXPECT_EQ(dialog->logRowIndex(), 0);
    EXPECT_EQ(tables->logRecIndex, 0);
    EXPECT_TRUE(table->item(0, 0)->text().isEmpty());
    EXPECT_EQ(logFrom, from);
    EXPECT_EQ(logTo, to);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Log from  31/12/2025 23:59:58"));

    // [13] [140], year month day hour minute second of the start, then of the end.
    const unsigned char expected[28] = {0, 13, 0,    140,  0x07, 0xE9, 0, 12, 0, 31, 0, 23, 0, 59,
                                        0, 58, 0x07, 0xEA, 0,    3,    0, 11, 0, 1,  0, 2,  0, 3};
    // Fourteen big-endian 16-bit words: 13 and 140 first, then year, month, day, hour, minute and
    // second of the start, then of the end; for example, 2025 is 0x07E9 and 2026 is 0x07EA.
    const QByteArrayView sent = outboundRing().waitingMessage();
    ASSERT_EQ(sent.size(), 28);
    EXPECT_EQ(QByteArray(sent.data(), sent.size()),
              QByteArray(reinterpret_cast<const char *>(expected), 28));
    outboundRing().freeMessage();
    EXPECT_TRUE(outboundRing().waitingMessage().isEmpty()) << "exactly one request";

    // The confirmed range is the new reference: narrowing inside it asks nothing.
    fromEdit->setDateTime(from.addDays(1));
    EXPECT_FALSE(confirmBox->isVisible());
}

// The console started long ago (RANGE_TO): moving only the start asks up to the time of the
// request, and the end keeps following the time; an end the operator moved stays his.
TEST_F(LogDialogTest, YesAsksUpToNowUnlessTheOperatorMovedTheEnd) {
    dialog->show();
    // Only the start moves; the operator never set the end (logToSet is false), so the request's
    // end is the time of Yes.
    fromEdit->setDateTime(RANGE_FROM.addDays(-1));
    ASSERT_TRUE(confirmBox->isVisible());
    const QDateTime before = QDateTime::currentDateTime();
    yes->click();
    const QByteArrayView sent = outboundRing().waitingMessage();
    ASSERT_EQ(sent.size(), 28);
    std::array<int16_t, 14> words{};
    // Words 8 to 13 are the end's year, month, day, hour, minute and second, in the layout checked
    // in the previous test.
    ConvertByteToShortBuffer(sent.data(), 28, words.data(), 14);
    outboundRing().freeMessage();
    const QDateTime end(QDate(words[8], words[9], words[10]),
                        QTime(words[11], words[12], words[13]));
    // before is cut to whole seconds because the request carries none.
    EXPECT_GE(end, before.addMSecs(-before.time().msec()));
    EXPECT_FALSE(logToSet);
    EXPECT_EQ(logFrom, RANGE_FROM.addDays(-1));
    EXPECT_GE(toEdit->dateTime(), before.addMSecs(-before.time().msec()))
        << "the editor shows the request's end";
    EXPECT_EQ(logDateTime.section(QLatin1Char(';'), 1, 1),
              toEdit->dateTime().toString(QString::fromLatin1(LOG_TIME_FORMAT)));

    const QDateTime operatorsEnd = RANGE_TO.addDays(1);
    // Moving the end sets logToSet; the following widening of the start asks again, and the
    // request now carries the operator's end.
    toEdit->setDateTime(operatorsEnd);
    fromEdit->setDateTime(RANGE_FROM.addDays(-2));
    ASSERT_TRUE(confirmBox->isVisible());
    yes->click();
    ASSERT_EQ(outboundRing().waitingMessage().size(), 28);
    ConvertByteToShortBuffer(outboundRing().waitingMessage().data(), 28, words.data(), 14);
    outboundRing().freeMessage();
    EXPECT_EQ(
        QDateTime(QDate(words[8], words[9], words[10]), QTime(words[11], words[12], words[13])),
        operatorsEnd);
    EXPECT_TRUE(logToSet);
    // logRequestEnd gives the operator's end whatever time it is given.
    EXPECT_EQ(logRequestEnd(QDateTime::currentDateTime()), operatorsEnd)
        << "the request after a reconnect keeps it";
}

TEST_F(LogDialogTest, FilterSettingsRoundTripThroughTheSixStrings) {
    setAddresses(
        {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.3")});
    dialog->LogDlgInit();
    ASSERT_EQ(ipList->count(), 3);
    click(ipList, 1);
    click(slotList, 4);
    click(typeList, 3);
    click(criteriaList, 0);
    click(criteriaList, 3);
    const QDateTime from = RANGE_FROM.addDays(2);
    const QDateTime to = RANGE_TO.addDays(-2);
    fromEdit->setDateTime(from);
    toEdit->setDateTime(to);
    filterOn->click();
    ASSERT_TRUE(dialog->filterOn());

    // Addresses as text,check entries ending in ";". Slots take one character each with position 4
    // set. Types 0001 is type 4. Criteria 1001 are address and date.
    EXPECT_EQ(logIPs, QStringLiteral("10.0.0.1,0;10.0.0.2,1;10.0.0.3,0;"));
    EXPECT_EQ(logSlots, QStringLiteral("00001000000000000"));
    EXPECT_EQ(logEventType, QStringLiteral("0001"));
    EXPECT_EQ(logSelectFilter, QStringLiteral("1001"));
    // from is RANGE_FROM + 2 days and to is RANGE_TO - 2 days, in the same day/month/year format
    // as the time column.
    EXPECT_EQ(logDateTime, QStringLiteral("12/02/2026 09:30:15;08/03/2026 09:30:15;"));
    EXPECT_EQ(logFilterOnOff, QStringLiteral("1"));

    // A restart: a new dialog restores everything at the first rack list.
    const QStringList saved = {logFilterOnOff, logSelectFilter, logDateTime,
                               logEventType,   logIPs,          logSlots};
    makeDialog();
    // The new dialog applies the six strings at LogDlgInit, once the rack list is known.
    dialog->LogDlgInit();
    EXPECT_EQ(ipList->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(ipList->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(slotList->item(4)->checkState(), Qt::Checked);
    EXPECT_EQ(slotList->item(5)->checkState(), Qt::Unchecked);
    EXPECT_EQ(typeList->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(criteriaList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(criteriaList->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(fromEdit->dateTime(), from);
    EXPECT_EQ(toEdit->dateTime(), to);
    EXPECT_TRUE(dialog->filterOn());
    EXPECT_TRUE(filterOn->isChecked());
    // With the date filter on, the title gives both ends, joined by two spaces, a dash and two
    // spaces.
    EXPECT_EQ(dialog->windowTitle(),
              QStringLiteral("Log from  12/02/2026 09:30:15  -  08/03/2026 09:30:15"));
    const QStringList restored = {logFilterOnOff, logSelectFilter, logDateTime,
                                  logEventType,   logIPs,          logSlots};
    // Restoring rewrites the strings to exactly what was saved.
    EXPECT_EQ(restored, saved);

    // The restored range is the confirmed one: widening it asks.
    toEdit->setDateTime(to.addSecs(1));
    EXPECT_TRUE(confirmBox->isVisible());
}

TEST_F(LogDialogTest, FilterSettingsSurviveARestartThroughTheSettingsFile) {
    const QTemporaryDir dir;
    useSettingsFileIn(dir);
    setAddresses({QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.6")});
    dialog->LogDlgInit();
    click(ipList, 0);
    click(slotList, 16);
    click(typeList, 1);
    for (const int criterion : {0, 1, 2, 3})
        click(criteriaList, criterion);
    const QDateTime from = RANGE_FROM.addSecs(3600);
    const QDateTime to = RANGE_TO.addSecs(-3600);
    fromEdit->setDateTime(from);
    toEdit->setDateTime(to);
    filterOn->click();
    ASSERT_TRUE(dialog->filterOn());
    {
        // Built over the shared address tables only to write the file, as the main window does at
        // exit.
        SettingDlg settings(ip_all, ip_all_old, ip_sel, ip_sel_old);
        settings.WriteSettingFile(); // what the main window's destructor does
    }

    // The next run starts with empty settings and reads them from the file.
    for (QString *s :
         {&logFilterOnOff, &logSelectFilter, &logDateTime, &logEventType, &logIPs, &logSlots})
        s->clear();
    // Reading the file refills the six strings that were just cleared.
    SettingDlg(ip_all, ip_all_old, ip_sel, ip_sel_old).ReadSettingFile();
    makeDialog();
    dialog->LogDlgInit();

    EXPECT_TRUE(dialog->filterOn());
    EXPECT_EQ(ipList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(ipList->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(slotList->item(16)->checkState(), Qt::Checked);
    EXPECT_EQ(typeList->item(1)->checkState(), Qt::Checked);
    for (int criterion = 0; criterion < LOG_CRITERIA; ++criterion)
        EXPECT_EQ(criteriaList->item(criterion)->checkState(), Qt::Checked) << criterion;
    EXPECT_EQ(fromEdit->dateTime(), from);
    EXPECT_EQ(toEdit->dateTime(), to);

    // The restored filter applies to the records that arrive.
    receive({from, 2, QStringLiteral("10.0.0.5"), 16, QStringLiteral("M")});
    receive({from, 2, QStringLiteral("10.0.0.6"), 16, QStringLiteral("M")});
    receive({to.addSecs(1), 2, QStringLiteral("10.0.0.5"), 16, QStringLiteral("M")});
    // Row 0 passes all four criteria. Row 1 has the unchecked address. Row 2 is one second past
    // the end.
    EXPECT_FALSE(table->isRowHidden(0));
    EXPECT_TRUE(table->isRowHidden(1));
    EXPECT_TRUE(table->isRowHidden(2));
}

TEST_F(LogDialogTest, AStoredFilterForOtherAddressesIsDropped) {
    logIPs = QStringLiteral("10.0.0.1,1;10.0.0.9,0;");
    logSlots = QStringLiteral("1");
    logEventType = QStringLiteral("1000");
    logSelectFilter = QStringLiteral("1100");
    logFilterOnOff = QStringLiteral("1");
    logDateTime = QStringLiteral("12/02/2026 09:30:15;08/03/2026 09:30:15;");
    setAddresses({QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")});
    dialog->LogDlgInit();
    // LogDlgInit drops all six strings when the stored addresses differ from the list, and leaves
    // every list unchecked.
    for (const QString *s :
         {&logFilterOnOff, &logSelectFilter, &logDateTime, &logEventType, &logIPs, &logSlots})
        EXPECT_TRUE(s->isEmpty());
    EXPECT_FALSE(dialog->filterOn());
    EXPECT_EQ(ipList->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(slotList->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(LogDialogTest, FirstRackListAcceptsAStoredListOfOtherLengthAndALaterOneKeepsIt) {
    // One stored address against two racks is still taken at the first rack list, and so is a slot
    // string shorter than the slot list.
    setAddresses({QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")});
    logIPs = QStringLiteral("10.0.0.1,1;");
    logSlots = QStringLiteral("01");
    dialog->clock = [] { return NOW; };
    dialog->LogDlgInit();
    EXPECT_EQ(ipList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(slotList->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(fromEdit->dateTime(), RANGE_FROM) << "filter off: the editors take the log range";
    // The end is NOW, RANGE_TO plus an hour, taken from the dialog's clock.
    EXPECT_EQ(logDateTime, QStringLiteral("10/02/2026 09:30:15;10/03/2026 10:30:15;"))
        << "an end the operator did not set follows time";

    dialog->LogDlgInit(); // a later rack list, after a reconnect
    EXPECT_EQ(ipList->item(0)->checkState(), Qt::Checked);
    // The later rack list rewrites the string to one entry per listed address, checks kept.
    EXPECT_EQ(logIPs, QStringLiteral("10.0.0.1,1;10.0.0.2,0;")) << "the list as it shows";
    EXPECT_EQ(logSlots, QStringLiteral("01"));
    EXPECT_EQ(slotList->item(1)->checkState(), Qt::Checked);
}

// The operator's filter, never stored for the address list (never clicked), survives any
// number of reconnects, also with a rack list that changed, and is what the settings file
// gets at exit.
TEST_F(LogDialogTest, ReconnectKeepsTheOperatorsFilterAndTheSettingsWriteCarriesIt) {
    const QTemporaryDir dir;
    useSettingsFileIn(dir);
    setAddresses({QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")});
    dialog->LogDlgInit();
    click(typeList, 0);     // ALARM
    click(criteriaList, 2); // Event Type
    filterOn->click();
    ASSERT_TRUE(dialog->filterOn());
    receive({RANGE_FROM, 1, QStringLiteral("10.0.0.1"), 3, QStringLiteral("M")});
    receive({RANGE_FROM, 2, QStringLiteral("10.0.0.1"), 3, QStringLiteral("M")});
    const QStringList chosen = logSettings();
    EXPECT_EQ(chosen[0], QStringLiteral("1"));

    for (const QStringList &list :
         {QStringList{"10.0.0.1", "10.0.0.2"}, QStringList{"10.0.0.3", "10.0.0.1", "10.0.0.2"}}) {
        SCOPED_TRACE(list.join(' ').toStdString());
        setAddresses(list);
        dialog->LogDlgInit();
        EXPECT_EQ(logSettings(), chosen);
        EXPECT_TRUE(dialog->filterOn());
        EXPECT_TRUE(filterOn->isChecked());
        EXPECT_EQ(typeList->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(criteriaList->item(2)->checkState(), Qt::Checked);
        EXPECT_FALSE(table->isRowHidden(0));
        EXPECT_TRUE(table->isRowHidden(1)) << "the filter still applies";
    }
    // The strings written at exit, read back into cleared strings, give the operator's choice
    // again.
    SettingDlg(ip_all, ip_all_old, ip_sel, ip_sel_old).WriteSettingFile();
    for (QString *s :
         {&logFilterOnOff, &logSelectFilter, &logDateTime, &logEventType, &logIPs, &logSlots})
        s->clear();
    SettingDlg(ip_all, ip_all_old, ip_sel, ip_sel_old).ReadSettingFile();
    EXPECT_EQ(logSettings(), chosen);
}

// A reconnect after the operator checked addresses: those still listed stay checked, wherever
// they stand in the new list.
TEST_F(LogDialogTest, ReconnectKeepsTheCheckedAddressesByText) {
    setAddresses({QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")});
    dialog->LogDlgInit();
    click(ipList, 1);
    setAddresses(
        {QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.3"), QStringLiteral("10.0.0.1")});
    dialog->LogDlgInit();
    EXPECT_EQ(ipList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(ipList->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(ipList->item(2)->checkState(), Qt::Unchecked);
    // logIPs follows the new list's order.
    EXPECT_EQ(logIPs, QStringLiteral("10.0.0.2,1;10.0.0.3,0;10.0.0.1,0;"));
}

TEST_F(LogDialogTest, TheDialogReopensWhereItWasClosed) {
    // The dialog's button handler shows it; the test presses no button.
    dialog->on_LogBtn_clicked();
    EXPECT_TRUE(dialog->isVisible());
    dialog->move(123, 77);
    const QPoint where = dialog->pos();
    fromEdit->setDateTime(RANGE_FROM.addDays(-1));
    ASSERT_TRUE(confirmBox->isVisible());
    // The confirm box is pending when the dialog closes.
    dialog->findChild<QPushButton *>(QStringLiteral("closeBtn"))->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(confirmBox->isVisible()) << "closing hides the range boxes";
    dialog->move(400, 300);
    dialog->on_LogBtn_clicked();
    EXPECT_TRUE(dialog->isVisible());
    // Where it was, as far as the screen's area allows.
    const QRect available = dialog->screen()->availableGeometry();
    const QSize frame = dialog->frameGeometry().size();
    // The reopened position is the old frame moved inside the available area by moveInside.
    EXPECT_EQ(dialog->pos(), moveInside(QRect(where, frame), available).topLeft());
    EXPECT_TRUE(available.contains(dialog->frameGeometry()));
}

// The dialog keeps its defined 1244 x 870 wherever the screen holds it, and is no larger than
// the screen's area elsewhere (its scroll area shows the rest); the range question goes beside
// the date editors, covering neither, inside the area.
// With "Date Time" alone the filter's end follows time (a clock of the test's) until the
// operator sets an end: the "to" editor, the stored range and the title show that end, and
// records of the time since pass. An end he set stays put.
TEST_F(LogDialogTest, TheDateTimeFilterEndFollowsTimeUntilTheOperatorSetsOne) {
    QDateTime now = RANGE_TO;
    // The dialog asks this clock for the time, so the test controls what followTime and the filter
    // see.
    dialog->clock = [&now] { return now; };
    ASSERT_TRUE(showActive(*dialog));
    // LogByDateTime is the criteria row for the date range.
    click(criteriaList, LogByDateTime);
    filterOn->click();
    ASSERT_TRUE(dialog->filterOn());
    receive({RANGE_TO.addSecs(-60), 1, QStringLiteral("10.0.0.1"), 1, QStringLiteral("MOD")});

    // Eight minutes on: the end is now, as the editor, the stored range and the title show.
    now = RANGE_TO.addSecs(8 * 60);
    dialog->followTime(now); // the dialog's timer
    const QString format = QString::fromLatin1(LOG_TIME_FORMAT);
    EXPECT_EQ(toEdit->dateTime(), now);
    EXPECT_EQ(logDateTime, RANGE_FROM.toString(format) + ';' + now.toString(format) + ';');
    EXPECT_TRUE(dialog->windowTitle().endsWith(now.toString(format)));
    // Five minutes past RANGE_TO lies before the followed end, so it passes.
    receive({RANGE_TO.addSecs(5 * 60), 2, QStringLiteral("10.0.0.1"), 1, QStringLiteral("MOD")});
    now = now.addSecs(60);
    // A second before the new now; the record passes, and the end follows to now as the record
    // arrives.
    receive({now.addSecs(-1), 3, QStringLiteral("10.0.0.1"), 1, QStringLiteral("MOD")});
    EXPECT_EQ(visibleRows(3), 3) << "records of the time since the start pass";
    EXPECT_EQ(toEdit->dateTime(), now);
    EXPECT_TRUE(outboundRing().waitingMessage().isEmpty());

    // The operator moves the end a day back (narrowing needs no question): it stays his.
    toEdit->setFocus(Qt::TabFocusReason);
    // Key_Down steps the current section of the focused editor; the assertion shows it moved a
    // day.
    pressKey(*toEdit, Qt::Key_Down);
    const QDateTime operatorsEnd = now.addDays(-1);
    ASSERT_EQ(toEdit->dateTime(), operatorsEnd);
    fromEdit->setFocus(Qt::TabFocusReason);
    now = now.addSecs(3600);
    dialog->followTime(now);
    // The operator's end stays where it is while time moves on.
    EXPECT_EQ(toEdit->dateTime(), operatorsEnd);
    EXPECT_EQ(logDateTime.section(';', 1, 1), operatorsEnd.toString(format));
    // A record after the operator's end is hidden.
    receive({now.addSecs(-1), 1, QStringLiteral("10.0.0.1"), 1, QStringLiteral("MOD")});
    EXPECT_TRUE(table->isRowHidden(3)) << "after the operator's end";
}

// At exit an end that follows time is written as the exit's time, beside LAST_TIME; the next
// start's first rack list finds them equal and lets the end follow time again. An end the
// operator set comes back as it was.
TEST_F(LogDialogTest, AnEndThatFollowedTimeFollowsItAgainAfterARestart) {
    setAddresses({QStringLiteral("10.0.0.1")});
    for (const bool operatorsEnd : {false, true}) {
        SCOPED_TRACE(operatorsEnd ? "the operator's end" : "an end that follows time");
        // logToSet and the six strings are globals changed by the previous pass, so each pass
        // resets them.
        logToSet = false;
        for (QString *setting :
             {&logFilterOnOff, &logSelectFilter, &logDateTime, &logEventType, &logIPs, &logSlots})
            setting->clear();
        makeDialog();
        QDateTime now = RANGE_TO;
        dialog->clock = [&now] { return now; };
        dialog->LogDlgInit();
        click(criteriaList, LogByDateTime);
        filterOn->click();
        ASSERT_TRUE(showActive(*dialog));
        if (operatorsEnd) {
            toEdit->setFocus(Qt::TabFocusReason);
            pressKey(*toEdit, Qt::Key_Down);
            fromEdit->setFocus(Qt::TabFocusReason);
        }
        const QDateTime end = toEdit->dateTime();
        // The exit, an hour on.
        now = now.addSecs(3600);
        // lastTime is the exit time kept beside the settings.
        lastTime = now;
        dialog->close();
        // Even after close, followTime moves an end that follows time to lastTime; the operator's
        // end is left alone.
        dialog->followTime(lastTime);
        const QString format = QString::fromLatin1(LOG_TIME_FORMAT);
        EXPECT_EQ(logDateTime.section(';', 1, 1), (operatorsEnd ? end : lastTime).toString(format));

        // The next start, a day later; LAST_TIME is read back to the second.
        lastTime = QDateTime::fromString(lastTime.toString(format), format);
        makeDialog();
        now = now.addDays(1);
        dialog->clock = [&now] { return now; };
        dialog->LogDlgInit();
        EXPECT_TRUE(dialog->filterOn());
        // The end that followed time becomes the new start's now; the operator's end comes back
        // unchanged.
        EXPECT_EQ(toEdit->dateTime(), operatorsEnd ? end : now);
    }
}

// The range question answers Escape as its "Cansel" does (the dialog stays, the editor goes
// back to the confirmed range, nothing is sent) and Return with its default button, "Yes".
// Closing the dialog while it asks keeps the confirmed range too.
TEST_F(LogDialogTest, EscapeAndReturnAnswerTheRangeQuestionAndTheDialogStays) {
    ASSERT_TRUE(showActive(*dialog));
    const QString title = dialog->windowTitle();
    const QString range = formatLogDateTime(RANGE_FROM, RANGE_TO);
    fromEdit->setFocus(Qt::TabFocusReason);
    pressKey(*fromEdit, Qt::Key_Down); // a day earlier: a wider range
    ASSERT_TRUE(confirmBox->isVisible());
    // Return below triggers this default button.
    EXPECT_TRUE(yes->isDefault());

    pressKey(*fromEdit, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(confirmBox->isVisible());
    // Escape restores the confirmed start and leaves the title and stored range as they were.
    EXPECT_EQ(fromEdit->dateTime(), RANGE_FROM);
    EXPECT_EQ(dialog->windowTitle(), title);
    EXPECT_EQ(logDateTime, range);
    EXPECT_TRUE(outboundRing().waitingMessage().isEmpty());

    pressKey(*fromEdit, Qt::Key_Down);
    ASSERT_TRUE(confirmBox->isVisible());
    pressKey(*fromEdit, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(confirmBox->isVisible());
    // Return confirms: the start stays a day earlier and becomes logFrom.
    EXPECT_EQ(fromEdit->dateTime(), RANGE_FROM.addDays(-1));
    EXPECT_EQ(logFrom, RANGE_FROM.addDays(-1));
    EXPECT_EQ(outboundRing().waitingMessage().size(), 28) << "the log request";
    drainOutboundRing();

    pressKey(*fromEdit, Qt::Key_Down);
    ASSERT_TRUE(confirmBox->isVisible());
    // Closing while the question is open keeps the range last confirmed, a day earlier than
    // RANGE_FROM.
    dialog->close();
    EXPECT_FALSE(confirmBox->isVisible());
    EXPECT_EQ(fromEdit->dateTime(), RANGE_FROM.addDays(-1)) << "the confirmed range";
    EXPECT_TRUE(outboundRing().waitingMessage().isEmpty());
}

// Tab (no cell takes it) and Ctrl+Tab leave the log table for the filter panel; Tab reaches
// every list, FILTER ON, FILTER OFF and CLOSE; Ctrl+Shift+Tab goes back out of the table.
TEST_F(LogDialogTest, TabAndCtrlTabLeaveTheTableAndReachTheWholeFilterPanel) {
    receiveMixed(3);
    ASSERT_TRUE(showActive(*dialog));
    auto *closeBtn = dialog->findChild<QPushButton *>(QStringLiteral("closeBtn"));
    ASSERT_NE(closeBtn, nullptr);
    const struct {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        int key;
        QString text;
    } leaves[] = {
        {"Tab", Qt::NoModifier, Qt::Key_Tab, QStringLiteral("\t")},
        {"Ctrl+Tab", Qt::ControlModifier, Qt::Key_Tab, QStringLiteral("\t")},
        {"Ctrl+Shift+Tab", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, QString()}};
    for (const auto &c : leaves) {
        SCOPED_TRACE(c.name);
        table->setFocus(Qt::MouseFocusReason);
        // A current cell is set so that a Tab handled by the table would show as a moved column.
        table->setCurrentCell(1, 1);
        ASSERT_EQ(QApplication::focusWidget(), table);
        pressKey(*table, c.key, c.text, c.modifiers);
        EXPECT_NE(QApplication::focusWidget(), table);
        EXPECT_EQ(table->currentRow(), 1);
        EXPECT_EQ(table->currentColumn(), 1) << "no cell step";
    }

    table->setFocus(Qt::MouseFocusReason);
    std::vector<QWidget *> reached;
    // At most 40 presses, stopping once focus comes back to the table, so a focus chain that never
    // returns cannot loop.
    for (int step = 0; step < 40 && (reached.empty() || reached.back() != table); ++step) {
        pressKey(*QApplication::focusWidget(), Qt::Key_Tab, QStringLiteral("\t"));
        reached.push_back(QApplication::focusWidget());
    }
    // FILTER ON and FILTER OFF are one exclusive pair: Tab stops at one of them, the arrow
    // keys move between the two.
    for (QWidget *w : std::initializer_list<QWidget *>{ipList, slotList, typeList, fromEdit, toEdit,
                                                       criteriaList, filterOn, closeBtn, table})
        EXPECT_NE(std::find(reached.begin(), reached.end(), w), reached.end())
            << w->objectName().toStdString();
    filterOn->setFocus(Qt::TabFocusReason);
    // Right moves focus within the exclusive pair and checks FILTER OFF, which turns the filter
    // off.
    pressKey(*filterOn, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), filterOff);
    EXPECT_FALSE(dialog->filterOn());
    // The first Tab out of the table lands on the address list.
    EXPECT_EQ(reached.front(), ipList);
}

// While the filter is on, the table shows the matching records and nothing under them: rows
// that hold no record are hidden too, also after the table is emptied for a new request.
TEST_F(LogDialogTest, TheFilteredLogShowsNoBlankRowsUnderTheMatches) {
    receiveMixed(12);
    click(typeList, 0);
    click(criteriaList, LogByEventType);
    filterOn->click();
    ASSERT_TRUE(dialog->filterOn());
    // Type 1 among 12 records is rows 0, 4 and 8; every row below them is hidden too.
    EXPECT_EQ(visibleRows(LOG_TABLE_ROWS), 3) << "records 0, 4 and 8";

    dialog->clearLogTable(); // a reconnect's log request
    // Emptied with the filter on, no row shows at all.
    EXPECT_EQ(visibleRows(LOG_TABLE_ROWS), 0);
    receiveMixed(5);
    // Records 0 to 4 are refilled; records 0 and 4 are type 1.
    EXPECT_EQ(visibleRows(LOG_TABLE_ROWS), 2);

    filterOff->click();
    // Turning the filter off shows every row again, the empty ones included.
    EXPECT_EQ(visibleRows(LOG_TABLE_ROWS), LOG_TABLE_ROWS) << "unfiltered, the whole table";
}

TEST(LogDialogPlacement, TheDialogFitsTheScreenAndTheRangeQuestionClearsTheEditors) {
    // Both functions take plain geometry, so these cases need no dialog.
    const QSize defined(1244, 870);
    const QSize frame(2, 24);
    const QSize question(420, 90);
    struct Case {
        const char *what;
        QRect available;
        QSize size;
        QRect editors; // both date editors, on screen
        QPoint question;
    };
    const std::vector<Case> cases = {
        {"1600x1000", {0, 0, 1600, 1000}, {1244, 870}, {1200, 620, 205, 63}, {780, 620}},
        {"1280x800: room for the vertical scroll bar",
         {0, 0, 1280, 800},
         {1260, 776},
         {1015, 565, 205, 63},
         {595, 565}},
        {"1024x768: only the part on screen",
         {0, 0, 1024, 768},
         {1022, 744},
         {1015, 565, 9, 63},
         {595, 565}},
        {"editors at the left edge: right of them",
         {0, 0, 1024, 768},
         {1022, 744},
         {10, 400, 205, 63},
         {215, 400}},
        {"no room beside: above", {0, 0, 500, 768}, {498, 744}, {10, 400, 480, 63}, {10, 310}},
        {"an area below a panel", {0, 30, 1280, 770}, {1260, 746}, {1015, 30, 205, 63}, {595, 30}},
        {"1600x880: the height cut",
         {0, 0, 1600, 880},
         {1260, 856},
         {1200, 600, 205, 63},
         {780, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Width is the defined 1244 plus 16 once the height is cut, held to the area's width less
        // the frame's 2; height is held to the area's height less the frame's 24. For 1280x800
        // that gives 1260 x 776, and for 1024x768 it gives 1022 x 744.
        EXPECT_EQ(fittedDialogSize(defined, frame, c.available, 16), c.size);
        // Left of the editors when there is room (1200 - 420 = 780), right of them when not (10 +
        // 205 = 215), above when neither fits (400 - 90 = 310).
        const QPoint at = besideRect(question, c.editors, c.available);
        EXPECT_EQ(at, c.question);
        EXPECT_FALSE(QRect(at, question).intersects(c.editors));
        EXPECT_TRUE(c.available.contains(QRect(at, question)));
    }
}

} // namespace

int main(int argc, char **argv) {
    // The QApplication must exist before any fixture builds a dialog.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
