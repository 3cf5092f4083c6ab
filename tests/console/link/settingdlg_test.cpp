/*
 * Tests for the settings dialog, driven through its real widgets under a QApplication. A fixture
 * points the settings-file global at a temporary directory and sets the server, port, log and
 * reconnect globals to known values. It also fills four rack address tables and replaces the
 * attention and file-choice hooks with recorders. The tests open the dialog with SettingDlgInit(),
 * change fields or rack checks, and press Set, Cancel or Open. They then check the messages left
 * in the process-wide outbound ring, the tables, the globals and the written file; other tests
 * call ReadSettingFile() and WriteSettingFile() directly.
 */
#include "console/link/settingdlg.h"

#include "console/link/consoletables.h"
#include "console/link/globals.h"
#include "console/link/rings.h"
#include "console/link/settingsfile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

QByteArray readFile(const QString &path) {
    QFile file(path);
    // A missing or unreadable file reads as empty, so a later contains() check on it fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A failed open ends only this helper; the file is closed, and so flushed, when it goes out of
    // scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Takes every message waiting in the outbound ring, in queue order.
std::vector<QByteArray> takeQueued() {
    std::vector<QByteArray> messages;
    // Reads the head before freeing it. Because the ring is process-wide, this also clears
    // messages that other tests left behind.
    while (!outboundRing().waitingMessage().isEmpty()) {
        messages.push_back(outboundRing().waitingMessage().toByteArray());
        outboundRing().freeMessage();
    }
    return messages;
}

void fillTable(RackAddressTable &table, const std::vector<QString> &texts) {
    // Refills from scratch: clear() first, then one entry per text, advancing count as it goes.
    table.clear();
    for (const QString &text : texts) {
        RackAddress &entry = table.entries[table.count++];
        const QStringList parts = text.split('.');
        for (int i = 0; i < 4; ++i)
            entry.ip[i] = static_cast<int16_t>(parts[i].toInt());
        entry.text = text;
    }
}

std::vector<QString> textsOf(const RackAddressTable &table) {
    std::vector<QString> texts;
    for (int i = 0; i < table.count; ++i)
        texts.push_back(table.entries[i].text);
    return texts;
}

// One key pressed and released on the widget, with its text as X11 delivers it.
void pressKey(QWidget &widget, int key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

// Empties the field with Backspace ("\x08") from its end, then types text key by key.
void retype(QLineEdit &field, const QString &text) {
    field.setFocus();
    pressKey(field, Qt::Key_End, QString());
    while (!field.text().isEmpty())
        pressKey(field, Qt::Key_Backspace, QStringLiteral("\x08"));
    for (const QChar c : text)
        pressKey(field, c.toUpper().unicode(), QString(c));
}

std::vector<QString> racksFrom(int first, int count) {
    std::vector<QString> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(QStringLiteral("127.0.2.%1").arg(first + i));
    return texts;
}

bool waitUntilActive(QWidget &window) {
    // Activation happens asynchronously, so this polls events in 10 ms slices for up to five
    // seconds. Typed keys and the focus check in the octet test need the dialog to be the active
    // window.
    window.activateWindow();
    const QDeadlineTimer deadline(5000);
    while (!window.isActiveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window.isActiveWindow();
}

class SettingDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("settings.txt");
        // The dialog uses this path, so a write made with the dialog never opened lands in the
        // temporary directory, which QTemporaryDir removes afterwards.
        settingFileName = path;
        ip_srv = {127, 0, 0, 1};
        ip_srv_text = "127.0.0.1";
        port_srv_text = "4000";
        port_srv = 4000;
        lastTime = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        logFilterOnOff = "0";
        logIPs = "127.0.1.1,1;";
        // -1 is the value the tests expect when nothing asked for a reconnect; a server or port
        // change sets it to 1.
        srv_reconnect = -1;
        // Empties the process-wide outbound ring before any test counts messages in it.
        takeQueued();
        fillTable(all, {"127.0.1.1", "127.0.1.2", "127.0.1.3"});
        fillTable(allOld, {"127.0.1.1", "127.0.1.2", "127.0.1.3"});
        fillTable(sel, {"127.0.1.2"});
        // selOld differs from sel, so the tests can see whether Set moved the previous selection
        // into it.
        fillTable(selOld, {"127.0.1.3"});
        dlg = std::make_unique<SettingDlg>(all, allOld, sel, selOld);
        // Attention texts are collected rather than shown, and the file chooser returns
        // fileAnswer, which is empty until a test sets it.
        dlg->showAttention = [this](const QString &text) { attentions.push_back(text); };
        dlg->chooseSettingFile = [this] { return fileAnswer; };
    }

    void TearDown() override { takeQueued(); }

    template <class W> W *widget(const char *name) {
        // A missing object name counts as a non-fatal failure; the test goes on.
        W *w = dlg->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget *rackList() { return widget<QListWidget>("DeviceIPlist"); }
    void setText(const char *field, const QString &text) {
        widget<QLineEdit>(field)->setText(text);
    }
    void checkRacks(const std::vector<int> &rows) {
        // Unchecks every row first, so afterwards exactly the listed rows are checked.
        for (int i = 0; i < rackList()->count(); ++i)
            rackList()->item(i)->setCheckState(Qt::Unchecked);
        for (int row : rows)
            rackList()->item(row)->setCheckState(Qt::Checked);
    }
    void openAndSet() {
        // Fills the fields and the rack list from the globals and tables, then shows the dialog,
        // so each open starts from the current state.
        dlg->SettingDlgInit();
        dlg->show();
    }
    void clickSet() { widget<QPushButton>("SetBtn")->click(); }

    QTemporaryDir dir;
    QString path;
    RackAddressTable all, allOld, sel, selOld;
    std::unique_ptr<SettingDlg> dlg;
    std::vector<QString> attentions;
    QString fileAnswer;
};

TEST_F(SettingDlgTest, FormHasItsWidgetsInCreationOrder) {
    struct Expected {
        const char *name;
        const char *className;
        QRect geometry;
        const char *text;
        bool enabled;
        int maxLength; // 0: not a line edit
    };
    // Listed in the order the dialog creates its children, which is the order children() returns
    // them. A null text skips the text check, and 32767 is QLineEdit's default maximum length, so
    // those fields set no limit.
    const std::vector<Expected> expected = {
        {"SetBtn", "QPushButton", {340, 380, 51, 27}, "Set", true, 0},
        {"SetFileStr", "QLineEdit", {110, 20, 111, 27}, nullptr, false, 500},
        {"SetFile", "QLineEdit", {20, 20, 81, 27}, "Settings File", false, 32767},
        {"SetFileBtn", "QPushButton", {1350, 100, 61, 27}, "Open", true, 0},
        {"IPsrv2", "QLineEdit", {170, 60, 51, 27}, "", true, 3},
        {"IPsrv1", "QLineEdit", {110, 60, 51, 27}, "", true, 3},
        {"IPsrv4", "QLineEdit", {290, 60, 51, 27}, "", true, 3},
        {"IPsrv", "QLineEdit", {20, 60, 81, 27}, "Server IP", false, 32767},
        {"IPsrv3", "QLineEdit", {230, 60, 51, 27}, "", true, 3},
        {"PortSrv", "QLineEdit", {20, 100, 81, 27}, "Server Port", false, 32767},
        {"PortSrvStr", "QLineEdit", {110, 100, 111, 27}, "", true, 5},
        {"DeviceIPlist", "QListWidget", {20, 180, 321, 181}, nullptr, true, 0},
        {"DeviceIP", "QLineEdit", {20, 140, 321, 31}, "Device IP", false, 32767},
        {"CanselBtn", "QPushButton", {400, 380, 51, 27}, "Cancel", true, 0},
    };
    std::vector<QWidget *> children;
    for (QObject *child : dlg->children()) {
        if (child->isWidgetType())
            children.push_back(static_cast<QWidget *>(child));
    }
    // Counting only widget children, the form has exactly these fourteen.
    ASSERT_EQ(children.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.name);
        QWidget *w = children[i];
        EXPECT_EQ(w->objectName(), QString::fromLatin1(e.name));
        EXPECT_STREQ(w->metaObject()->className(), e.className);
        EXPECT_EQ(w->geometry(), e.geometry);
        EXPECT_EQ(w->isEnabled(), e.enabled);
        if (auto *button = qobject_cast<QPushButton *>(w)) {
            EXPECT_EQ(button->text(), QString::fromLatin1(e.text));
            EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        }
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (e.text) {
                EXPECT_EQ(edit->text(), QString::fromLatin1(e.text));
            }
            EXPECT_EQ(edit->maxLength(), e.maxLength);
            EXPECT_EQ(edit->alignment(), Qt::AlignCenter);
        }
    }
    EXPECT_EQ(dlg->windowTitle(), "Dialog");
    EXPECT_EQ(dlg->size(), QSize(461, 421));
    EXPECT_EQ(dlg->minimumSize(), QSize(461, 200));
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(dlg->palette().color(QPalette::Window), QColor(226, 226, 226));
    EXPECT_EQ(dlg->palette().color(QPalette::Button), QColor(225, 225, 225));
    // The file field already holds the settings path from SetUp before any Init.
    EXPECT_EQ(widget<QLineEdit>("SetFileStr")->text(), path);
}

TEST_F(SettingDlgTest, InitFillsFieldsAndChecksSelectedRacks) {
    ip_srv = {127, 0, 3, 44};
    ip_srv_text = "127.0.3.44";
    port_srv_text = "4100";
    dlg->SettingDlgInit();
    EXPECT_EQ(widget<QLineEdit>("IPsrv1")->text(), "127");
    EXPECT_EQ(widget<QLineEdit>("IPsrv2")->text(), "0");
    EXPECT_EQ(widget<QLineEdit>("IPsrv3")->text(), "3");
    EXPECT_EQ(widget<QLineEdit>("IPsrv4")->text(), "44");
    EXPECT_EQ(widget<QLineEdit>("PortSrvStr")->text(), "4100");
    EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::FramelessWindowHint));
    ASSERT_EQ(rackList()->count(), 3);
    const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rackList()->item(i)->text(), all.entries[i].text);
        EXPECT_EQ(rackList()->item(i)->checkState(), states[i]);
    }

    // A second fill (a new selection from the server) replaces the list and keeps it open.
    dlg->show();
    // sel now holds the first and third racks, so rows 0 and 2 become checked and row 1 unchecked.
    fillTable(sel, {"127.0.1.1", "127.0.1.3"});
    dlg->SettingDlgInit();
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_EQ(rackList()->count(), 3);
    EXPECT_EQ(rackList()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(rackList()->item(1)->checkState(), Qt::Unchecked);
}

TEST_F(SettingDlgTest, SameServerQueuesTheRackSelection) {
    openAndSet();
    checkRacks({0, 2});
    clickSet();

    // With the server and port unchanged, Set queues exactly one selection message. The checked
    // rows go into sel in list order and the previous sel into selOld, while all keeps its three
    // racks.
    const std::vector<QByteArray> queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], QByteArray::fromHex("000a 0078 0002 007f 0000 0001 0001"
                                             "007f 0000 0001 0003"));
    EXPECT_EQ(textsOf(sel), (std::vector<QString>{"127.0.1.1", "127.0.1.3"}));
    EXPECT_EQ(sel.entries[1].ip[3], 3);
    EXPECT_EQ(textsOf(selOld), (std::vector<QString>{"127.0.1.2"}));
    EXPECT_EQ(all.count, 3);
    // No reconnect is asked for; the dialog closes and the settings file is written with the
    // unchanged server and port.
    EXPECT_EQ(srv_reconnect, -1);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(readFile(path).contains("IP_SRV:        127.0.0.1\nPORT_SRV:      4000\n"));
}

TEST_F(SettingDlgTest, SameServerWithNothingCheckedQueuesAnEmptySelection) {
    openAndSet();
    checkRacks({});
    clickSet();
    const std::vector<QByteArray> queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    // An empty choice still sends a message, with no racks in it, and the old selection still
    // moves into selOld.
    EXPECT_EQ(queued[0], QByteArray::fromHex("0002 0078 0000"));
    EXPECT_EQ(sel.count, 0);
    EXPECT_EQ(textsOf(selOld), (std::vector<QString>{"127.0.1.2"}));
}

TEST_F(SettingDlgTest, NewServerEmptiesTheTablesAndReconnects) {
    openAndSet();
    // Changing two octets makes a different server address.
    setText("IPsrv2", "44");
    setText("IPsrv4", "7");
    clickSet();

    // A new server sends no selection. All four tables are emptied, down to the first entry's text
    // and last octet, the rack list is cleared and srv_reconnect becomes 1.
    EXPECT_TRUE(takeQueued().empty());
    EXPECT_EQ(ip_srv, (std::array<std::uint8_t, 4>{127, 44, 0, 7}));
    EXPECT_EQ(ip_srv_text, "127.44.0.7");
    EXPECT_EQ(port_srv, 4000);
    EXPECT_EQ(srv_reconnect, 1);
    for (const RackAddressTable *table : {&all, &allOld, &sel, &selOld}) {
        EXPECT_EQ(table->count, 0);
        EXPECT_TRUE(table->entries[0].text.isEmpty());
        EXPECT_EQ(table->entries[0].ip[3], 0);
    }
    EXPECT_EQ(rackList()->count(), 0);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(readFile(path).contains("IP_SRV:        127.44.0.7\n"));
}

// The operator types into the octet fields: a key that would make a number above 255 (or no
// number) is refused, and Set applies nothing while a field holds no octet.
TEST_F(SettingDlgTest, OctetFieldsTakeZeroTo255OnlyAsTyped) {
    openAndSet();
    ASSERT_TRUE(waitUntilActive(*dlg));
    // Each case is what is typed and what the field then shows. "300" stops at "30" because 300 is
    // above 255; letters, '-' and spaces are dropped; leading zeros, as in "010", stay; and "1234"
    // keeps only three digits.
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"300", "30"}, {"256", "25"}, {"255", "255"}, {"010", "010"},
        {"1a2", "12"}, {"-5", "5"},   {"2 5", "25"},  {"1234", "123"},
    };
    QLineEdit &octet2 = *widget<QLineEdit>("IPsrv2");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        retype(octet2, QString::fromLatin1(c.typed));
        EXPECT_EQ(octet2.text(), c.shown);
    }

    // Leaves octet 2 at "30" and octet 4 empty. Set then keeps the dialog open, moves focus to the
    // empty field, and changes no global and no file.
    retype(octet2, "300");
    retype(*widget<QLineEdit>("IPsrv4"), "");
    clickSet();
    EXPECT_TRUE(dlg->isVisible()) << "an empty octet is no address";
    EXPECT_TRUE(widget<QLineEdit>("IPsrv4")->hasFocus());
    EXPECT_EQ(ip_srv_text, "127.0.0.1");
    EXPECT_EQ(srv_reconnect, -1);
    EXPECT_FALSE(QFile::exists(path));

    retype(*widget<QLineEdit>("IPsrv4"), "9");
    clickSet();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(ip_srv_text, "127.30.0.9");
    EXPECT_EQ(ip_srv, (std::array<std::uint8_t, 4>{127, 30, 0, 9}));
    EXPECT_EQ(srv_reconnect, 1);
    EXPECT_TRUE(readFile(path).contains("IP_SRV:        127.30.0.9\n"));
}

TEST_F(SettingDlgTest, NewPortAloneReconnectsAsANewAddressDoes) {
    openAndSet();
    // A new port with the same address is handled as a new server: the tables are emptied, a
    // reconnect is asked for, and no notice is shown.
    setText("PortSrvStr", "4001");
    clickSet();

    EXPECT_TRUE(takeQueued().empty());
    EXPECT_EQ(port_srv, 4001);
    EXPECT_EQ(port_srv_text, "4001");
    EXPECT_EQ(ip_srv_text, "127.0.0.1");
    EXPECT_EQ(srv_reconnect, 1);
    for (const RackAddressTable *table : {&all, &allOld, &sel, &selOld})
        EXPECT_EQ(table->count, 0);
    EXPECT_EQ(rackList()->count(), 0);
    EXPECT_TRUE(attentions.empty()) << "the selection was left as it was";
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(readFile(path).contains("PORT_SRV:      4001\n"));

    // Back to the old port with the same server's list: a selection the operator changed is
    // sent once the link is back, never dropped without a word.
    srv_reconnect = -1;
    // The tables are refilled with the same racks, and checking only row 0 changes the selection
    // from what sel holds.
    fillTable(all, {"127.0.1.1", "127.0.1.2", "127.0.1.3"});
    fillTable(sel, {"127.0.1.2"});
    openAndSet();
    checkRacks({0});
    setText("PortSrvStr", "4000");
    clickSet();
    // Going back to port 4000 is again a port change: it reconnects and queues nothing, and the
    // changed selection is reported in a single "NOT SENT" notice.
    EXPECT_EQ(srv_reconnect, 1);
    EXPECT_TRUE(takeQueued().empty());
    ASSERT_EQ(attentions.size(), 1u);
    EXPECT_TRUE(attentions[0].contains("NOT SENT")) << attentions[0].toStdString();

    srv_reconnect = -1;
    fillTable(all, {"127.0.1.1", "127.0.1.2", "127.0.1.3"});
    openAndSet();
    checkRacks({0});
    // With the port and server now unchanged, the same choice is queued and stored in sel.
    clickSet();
    EXPECT_EQ(srv_reconnect, -1);
    const std::vector<QByteArray> queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u) << "the same server and port: the selection is sent";
    EXPECT_EQ(textsOf(sel), (std::vector<QString>{"127.0.1.1"}));
}

TEST_F(SettingDlgTest, FortyRacksFillOneSlot) {
    fillTable(all, racksFrom(1, 40));
    fillTable(sel, racksFrom(1, 40));
    openAndSet();
    clickSet();
    const std::vector<QByteArray> queued = takeQueued();
    ASSERT_EQ(queued.size(), 1u);
    // Forty racks go out as one 326-byte message and raise no notice; only its first six and last
    // eight bytes are compared.
    EXPECT_EQ(queued[0].size(), 326);
    EXPECT_EQ(queued[0].first(6), QByteArray::fromHex("00a2 0078 0028"));
    EXPECT_EQ(queued[0].last(8), QByteArray::fromHex("007f 0000 0002 0028"));
    EXPECT_TRUE(attentions.empty());
}

TEST_F(SettingDlgTest, FortyOneRacksAreRefusedWithANotice) {
    fillTable(all, racksFrom(1, 41));
    fillTable(sel, racksFrom(1, 41));
    openAndSet();
    clickSet();

    EXPECT_TRUE(takeQueued().empty());
    // Forty-one racks are refused: nothing is queued, one notice mentions 40, and sel and selOld
    // are left unchanged.
    ASSERT_EQ(attentions.size(), 1u);
    EXPECT_TRUE(attentions[0].contains("40"));
    EXPECT_EQ(sel.count, 41);
    EXPECT_EQ(textsOf(selOld), (std::vector<QString>{"127.0.1.3"}));
    EXPECT_TRUE(dlg->isVisible()); // left open to change the choice

    // Narrowing the choice to one rack lets the same open dialog send, with no further notice.
    checkRacks({0});
    clickSet();
    ASSERT_EQ(takeQueued().size(), 1u);
    EXPECT_EQ(attentions.size(), 1u);
}

TEST_F(SettingDlgTest, SelectionThatFindsTheOutboundRingFullIsRefusedWithANotice) {
    const QByteArray pulse = QByteArray::fromHex("0001 0082");
    // RING_ENTRIES small messages fill every slot of the process outbound ring before Set is
    // pressed.
    for (int i = 0; i < RING_ENTRIES; ++i)
        ASSERT_TRUE(queueToSrv(pulse.constData(), int(pulse.size())));
    openAndSet();
    checkRacks({0, 2});
    clickSet();

    ASSERT_EQ(attentions.size(), 1u);
    EXPECT_TRUE(attentions[0].contains("NOT SENT")) << attentions[0].toStdString();
    EXPECT_EQ(textsOf(sel), (std::vector<QString>{"127.0.1.2"})) << "nothing stored as sent";
    EXPECT_EQ(textsOf(selOld), (std::vector<QString>{"127.0.1.3"}));
    EXPECT_TRUE(dlg->isVisible()) << "left open to send it again";
    const std::vector<QByteArray> queued = takeQueued();
    // All RING_ENTRIES messages are still there and the last is unchanged, so the full ring
    // dropped the selection, not any waiting message.
    EXPECT_EQ(queued.size(), std::size_t(RING_ENTRIES));
    EXPECT_EQ(queued.back(), pulse) << "no waiting message was overwritten";

    // Once the ring is drained, a second Set sends the same choice, stores it in sel and closes,
    // with no new notice.
    clickSet();
    ASSERT_EQ(takeQueued().size(), 1u);
    EXPECT_EQ(textsOf(sel), (std::vector<QString>{"127.0.1.1", "127.0.1.3"}));
    EXPECT_EQ(attentions.size(), 1u);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(SettingDlgTest, AddressThatIsNoneIsKeptAsReadAndNeverAppliedAsAnother) {
    const struct {
        // Each case is the address text read from the file and what the four octet fields then
        // show. An octet that is missing, not a number or above 255 shows empty, an address with
        // five parts shows an empty fourth field, and leading zeros stay.
        const char *read;
        const char *fields[4];
    } cases[] = {
        {"127.0.0.300", {"127", "0", "0", ""}}, {"127.0.1", {"127", "0", "1", ""}},
        {"127.0.0.1.5", {"127", "0", "0", ""}}, {"127.000.010.2", {"127", "000", "010", "2"}},
        {"x.0.0.1000", {"", "0", "0", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        writeFile(path, "IP_SRV:        " + QByteArray(c.read) + "\nPORT_SRV:      4200\n");
        dlg->ReadSettingFile();
        EXPECT_EQ(ip_srv_text, c.read) << "the link gets a failed connect, not another address";
        dlg->WriteSettingFile(); // as at exit
        EXPECT_TRUE(readFile(path).contains("IP_SRV:        " + QByteArray(c.read) + "\n"));

        openAndSet();
        const char *const names[] = {"IPsrv1", "IPsrv2", "IPsrv3", "IPsrv4"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(widget<QLineEdit>(names[i])->text(), c.fields[i]) << names[i];
        // Reset every round, so a reconnect can only come from this round's Set.
        srv_reconnect = -1;
        clickSet();
        if (QStringLiteral("127.000.010.2") == c.read) {
            EXPECT_EQ(ip_srv_text, "127.0.10.2");
            EXPECT_EQ(srv_reconnect, 1);
        } else {
            EXPECT_TRUE(dlg->isVisible()) << "nothing applied until the operator fills the field";
            EXPECT_EQ(ip_srv_text, c.read);
            EXPECT_EQ(srv_reconnect, -1);
            // Closed so that the next round's open starts from a hidden dialog.
            dlg->close();
        }
    }
}

TEST_F(SettingDlgTest, CancelClosesWithoutApplying) {
    int finished = 0;
    QObject::connect(dlg.get(), &QDialog::finished, [&finished] { ++finished; });
    openAndSet();
    setText("IPsrv4", "9");
    widget<QPushButton>("CanselBtn")->click();
    // Cancel closes the dialog and emits finished() once, but the changed octet is not applied,
    // nothing is queued and no settings file is written.
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ip_srv_text, "127.0.0.1");
    EXPECT_TRUE(takeQueued().empty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SettingDlgTest, OpenButtonTakesTheChosenPathAndACancelKeepsTheOldOne) {
    const QString chosen = dir.filePath("other.txt");
    fileAnswer = chosen;
    // The Open button takes its path from the chooseSettingFile hook and puts it in the file
    // field.
    widget<QPushButton>("SetFileBtn")->click();
    EXPECT_EQ(widget<QLineEdit>("SetFileStr")->text(), chosen);

    fileAnswer.clear();
    // An empty answer from the hook leaves the field as it was.
    widget<QPushButton>("SetFileBtn")->click();
    EXPECT_EQ(widget<QLineEdit>("SetFileStr")->text(), chosen);

    // Writing adopts the field's path as settingFileName and records that path in the file under
    // SET_FILE.
    dlg->WriteSettingFile();
    EXPECT_EQ(settingFileName, chosen);
    EXPECT_TRUE(readFile(chosen).contains("SET_FILE:      " + chosen.toUtf8() + "\n"));
}

TEST_F(SettingDlgTest, WriteAtExitWithTheDialogNeverOpenedUsesTheSettingsPath) {
    // With the dialog never opened, the path from SetUp is kept, and the whole file equals
    // formatSettingsFile() of the current globals.
    dlg->WriteSettingFile();
    EXPECT_EQ(settingFileName, path);
    SettingsFile expected;
    expected.ip_srv = ip_srv;
    expected.port_srv_text = port_srv_text;
    expected.settingFileName = path;
    expected.lastTime = lastTime;
    expected.logFilterOnOff = logFilterOnOff;
    expected.logIPs = logIPs;
    EXPECT_EQ(readFile(path), formatSettingsFile(expected));
}

TEST_F(SettingDlgTest, WriteReplacesTheWholeFile) {
    // 4000 bytes is more than the dialog writes, so a leftover "xxxx" would show the old file had
    // been overwritten in place rather than replaced.
    writeFile(path, QByteArray(4000, 'x'));
    dlg->WriteSettingFile();
    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.startsWith("[SETTINGS FILE]\n"));
    EXPECT_FALSE(bytes.contains("xxxx"));
}

TEST_F(SettingDlgTest, ReadSetsTheGlobalsAndAMissingFileKeepsThem) {
    writeFile(path, "[SETTINGS FILE]\r\n\r\nIP_SRV:        127.0.0.5\r\nPORT_SRV:      4200\r\n"
                    "LAST_TIME:     09/08/2026 07:06:05\r\nLOG_SLOTs: 101\r\n");
    // The lines here end in CRLF. Keys the file lacks, such as the log IP list, keep their values,
    // and LOG_SLOTs sets logSlots.
    dlg->ReadSettingFile();
    EXPECT_EQ(ip_srv, (std::array<std::uint8_t, 4>{127, 0, 0, 5}));
    EXPECT_EQ(ip_srv_text, "127.0.0.5");
    EXPECT_EQ(port_srv_text, "4200");
    EXPECT_EQ(port_srv, 4200);
    // LAST_TIME is read with the day first and the month second.
    EXPECT_EQ(lastTime, QDateTime(QDate(2026, 8, 9), QTime(7, 6, 5)));
    EXPECT_EQ(logSlots, "101");
    EXPECT_EQ(logIPs, "127.0.1.1,1;");

    QFile::remove(path);
    // With no file, the read keeps the server, port and log slots but leaves lastTime invalid.
    dlg->ReadSettingFile();
    EXPECT_EQ(ip_srv_text, "127.0.0.5");
    EXPECT_EQ(port_srv, 4200);
    EXPECT_EQ(logSlots, "101");
    EXPECT_FALSE(lastTime.isValid());
}

// A file from another system, read at start and written at exit: the same settings, in LF
// lines, and never larger than the file was.
TEST_F(SettingDlgTest, FileWithOtherLineEndsKeepsItsSizeThroughARun) {
    logDateTime = "01/12/2025 00:00:00;02/01/2026 03:04:05;";
    logSlots = "10000000000000001";
    dlg->WriteSettingFile();
    const QByteArray written = readFile(path);
    for (const QByteArray &eol : {QByteArray("\r"), QByteArray(1, '\0'), QByteArray("\r\n")}) {
        SCOPED_TRACE(eol.toHex().toStdString());
        QByteArray other = written;
        // Each line end becomes CR, NUL or CRLF; CR and NUL keep the file's size, while CRLF adds
        // one byte per line.
        other.replace('\n', eol);
        for (int run = 0; run < 3; ++run) {
            writeFile(path, other);
            logDateTime.clear();
            logSlots.clear();
            dlg->ReadSettingFile();
            EXPECT_EQ(logDateTime, "01/12/2025 00:00:00;02/01/2026 03:04:05;");
            EXPECT_EQ(logSlots, "10000000000000001");
            EXPECT_EQ(ip_srv_text, "127.0.0.1");
            EXPECT_EQ(port_srv, 4000);
            dlg->WriteSettingFile();
            // Each write must give back the LF bytes written at the start, so a CRLF file shrinks
            // and a CR or NUL file keeps its size.
            EXPECT_EQ(readFile(path), written);
            // Later runs start from the file just written, so the second and third passes must
            // give the same bytes again.
            other = readFile(path);
        }
    }
}

TEST_F(SettingDlgTest, WrittenSettingsReadBack) {
    logDateTime = "01/12/2025 00:00:00;02/01/2026 03:04:05;";
    dlg->WriteSettingFile();
    // Every global the file holds is cleared first, so the values checked after reading can only
    // have come from the file.
    ip_srv = {};
    ip_srv_text.clear();
    port_srv = 0;
    port_srv_text.clear();
    logDateTime.clear();
    lastTime = {};
    dlg->ReadSettingFile();
    EXPECT_EQ(ip_srv_text, "127.0.0.1");
    EXPECT_EQ(port_srv, 4000);
    EXPECT_EQ(logDateTime, "01/12/2025 00:00:00;02/01/2026 03:04:05;");
    EXPECT_EQ(lastTime, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
}

} // namespace

// The QApplication must exist before any test builds the dialog, and it lives until all tests have
// finished.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
