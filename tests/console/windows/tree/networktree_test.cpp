/*
 * Checks the rack tree against a ConsoleTables instance and a fake host: the rack and slot items
 * it builds, their icons, the rename message an edited rack item sends, and the calls its menus
 * make on the grid and panes. Each test fills the tables with showRack and builds the tree. It
 * then inspects the items, the calls FakeHost recorded as text, and the messages drained with
 * takeSent. A rename is only expected after a double click on a rack item arms treeEditArmed.
 * SetUp resets that flag and drains leftover messages, so tests do not see each other's state.
 */
#include "console/windows/tree/networktree.h"

#include "console/link/consoletables.h"
#include "console/link/globals.h"
#include "console/link/nullconsoleviews.h"
#include "console/link/rings.h"
#include "console/windows/tree/networktreetext.h"
#include "tests/console/windows/windowtesting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>

namespace {

// Big-endian bytes of 16-bit words.
QByteArray wireBytes(std::initializer_list<int> words) {
    QByteArray bytes;
    for (const int word : words) {
        // Each int is cut to 16 bits first, so a negative word such as -1 becomes 0xFFFF and goes
        // out as two 0xFF bytes, while 160 goes out as 0x00, 0xA0.
        const auto w = static_cast<uint16_t>(word);
        bytes.append(static_cast<char>(w >> 8));
        bytes.append(static_cast<char>(w & 0xff));
    }
    return bytes;
}

QIcon colourIcon(Qt::GlobalColor colour) {
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

bool sameIcon(const QIcon &a, const QIcon &b) {
    // Copies of a QIcon share its cache key, so this tells whether an item holds the very icon
    // assigned to the shared colour icons, not merely one that looks alike.
    return a.cacheKey() == b.cacheKey();
}

// The grid and panes as the tree sees them: the calls recorded as text, in order.
class FakeHost : public NullConsoleViews {
public:
    // Both tables are indexed [rack][slot]. A mark of -1, the starting value of every slot, means
    // no alarm; the icon tests set 1 to turn a slot and its rack red.
    int slotAlarmMark(int rack, int slot) const override { return alarmMarks[rack][slot]; }
    bool isSlotButtonEnabled(int rack, int slot) const override { return enabled[rack][slot]; }
    void setRackButton(int rack, const QString &ipText, int treeRow) override {
        record(QStringLiteral("setRackButton(%1,%2,%3)").arg(rack).arg(ipText).arg(treeRow));
    }
    void clickSlotButton(int rack, int slot) override {
        record(QStringLiteral("clickSlotButton(%1,%2)").arg(rack).arg(slot));
    }
    void hideSelectionFrame(int pane) override {
        record(QStringLiteral("hideSelectionFrame(%1)").arg(pane));
    }
    void placeSelectionFrame(int pane, int rack, int slot) override {
        record(QStringLiteral("placeSelectionFrame(%1,%2,%3)").arg(pane).arg(rack).arg(slot));
    }
    void restoreSlotHeader(int rack, int slot) override {
        record(QStringLiteral("restoreSlotHeader(%1,%2)").arg(rack).arg(slot));
    }
    void markSlotHeader(int pane, int rack, int slot) override {
        record(QStringLiteral("markSlotHeader(%1,%2,%3)").arg(pane).arg(rack).arg(slot));
    }
    void closePane(int pane) override { record(QStringLiteral("closePane(%1)").arg(pane)); }
    void showMonitorPane(int pane, int rack) override {
        record(QStringLiteral("showMonitorPane(%1,%2)").arg(pane).arg(rack));
    }

    std::array<std::array<int, SLOTS_PER_RACK>, MAX_RACK_NUMBER> alarmMarks = [] {
        std::array<std::array<int, SLOTS_PER_RACK>, MAX_RACK_NUMBER> marks{};
        for (auto &rack : marks)
            rack.fill(-1);
        return marks;
    }();
    // All slots start disabled; the menu test enables one slot so that only that slot opens a
    // context menu.
    std::array<std::array<bool, SLOTS_PER_RACK>, MAX_RACK_NUMBER> enabled{};
    // Every override appends its name and arguments here, so tests compare whole call sequences,
    // including their order.
    QStringList calls;

private:
    void record(const QString &call) { calls.append(call); }
};

class NetworkTreeTest : public testing::Test {
protected:
    // Runs once before any test and gives the shared icon globals distinct pixmaps, so sameIcon
    // can tell the three colours apart.
    static void SetUpTestSuite() {
        redBlockIcon = colourIcon(Qt::red);
        greenBlockIcon = colourIcon(Qt::green);
        grayBlockIcon = colourIcon(Qt::gray);
    }

    void SetUp() override {
        // The sent messages and the arm flag are not fixture members and survive between tests, so
        // each test starts by draining and disarming them.
        takeSent();
        treeEditArmed = -1;
    }
    void TearDown() override { takeSent(); }

    void showRack(int r, std::array<uint8_t, 4> ip, const QString &name = {}) {
        RackRecord &record = tables->rack[r];
        record.absent = 0;
        record.ip = ip;
        record.ipText = QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
        record.name = name;
        // Each call adds one even for a rack already shown, so tests that show racks again reset
        // the count to zero first.
        ++tables->visibleRackCount;
    }

    // Double click on the item, as the view reports it.
    void doubleClick(QTreeWidgetItem *item) {
        // The signal carries the current index, so the item is made current first; emitting the
        // signal directly avoids synthesising mouse events.
        tree.setCurrentItem(item);
        emit tree.doubleClicked(tree.currentIndex());
    }

    // After a double click, the rack item's editor opened with `text` typed in; nullptr when
    // no editor opened.
    QLineEdit *typeInEditor(QTreeWidgetItem *item, const QString &text) {
        doubleClick(item);
        tree.editItem(item);
        // The item editor is a QLineEdit inside the viewport, which is where this searches; when
        // none is found, nothing is typed and null is returned.
        auto *editor = tree.viewport()->findChild<QLineEdit *>();
        if (editor)
            editor->setText(text);
        return editor;
    }

    static void pressReturn(QLineEdit *editor) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QCoreApplication::processEvents(); // the delegate commits the edit queued
    }

    std::unique_ptr<ConsoleTables> tables = ConsoleTables::create();
    FakeHost host;
    // The one fake serves as both host views the tree takes, so all grid and pane calls land in
    // one list.
    NetworkTree tree{*tables, host, host};
};

TEST(NetworkTreeText, RackAndSlotItemTexts) {
    RackRecord rack;
    rack.ipText = QStringLiteral("10.0.0.7");
    EXPECT_EQ(rackItemText(rack), QStringLiteral("10.0.0.7"));
    rack.name = QStringLiteral("Main");
    EXPECT_EQ(rackItemText(rack), QStringLiteral("Main : 10.0.0.7"));
    rack.ipText = QStringLiteral("100.200.100.2001");
    EXPECT_EQ(rackItemText(rack), QStringLiteral("Main : 100.200.100.200"));

    struct Case {
        const char *label;
        int slot;
        uint32_t moduleId;
        const char *name;
        const char *descriptionEng;
        const char *text;
    };
    // The slot number is written as two digits and the module id in lower-case hex without
    // padding, then the name and description. A zero id reads "empty" whatever the block says. An
    // empty name drops its field, while an empty description still leaves the trailing " : ".
    const Case cases[] = {
        {"name without description", 5, 0x1a2b, "PSU", "", "05 : 1a2b : PSU : "},
        {"empty slot", 12, 0, "PSU", "Power", "12 : empty"},
        {"name and description", 16, 0xdeadbeef, "AMP", "Amplifier",
         "16 : deadbeef : AMP : Amplifier"},
        {"description without name", 0, 0x7, "", "Spare", "00 : 7 : Spare"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        BlockDescription block;
        block.name = QString::fromUtf8(c.name);
        block.descriptionEng = QString::fromUtf8(c.descriptionEng);
        EXPECT_EQ(slotItemText(c.slot, c.moduleId, block), QString::fromUtf8(c.text));
    }
}

TEST(NetworkTreeText, RackNameIsCutToFiftyCharactersWithoutSplittingAPair) {
    EXPECT_EQ(cutRackName(QString(60, QLatin1Char('x'))), QString(50, QLatin1Char('x')));
    EXPECT_EQ(cutRackName(QString(50, QLatin1Char('x'))), QString(50, QLatin1Char('x')));
    // One character outside the BMP takes two UTF-16 units: 49 x's plus the pair make 51 units.
    // Cutting at 50 would leave half the pair, so only the 49 x's are expected.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const QString split = QString(49, QLatin1Char('x')) + pair;
    EXPECT_EQ(cutRackName(split), QString(49, QLatin1Char('x')));
}

TEST_F(NetworkTreeTest, ListsShownRacksInIndexOrderWithTheirSlots) {
    // Racks are shown out of order and with a gap at 1, to check that items follow the rack index,
    // not the order of the showRack calls.
    showRack(2, {10, 0, 0, 3}, QStringLiteral("Main"));
    showRack(0, {10, 0, 0, 1});
    tables->rack[0].nRackStructureTable[5] = 0x1a2b;
    tables->block(0, 5).name = QStringLiteral("PSU");

    tree.buildNetworkTree();

    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("Main : 10.0.0.3"));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QTreeWidgetItem *item = tree.topLevelItem(i);
        // Rack items are exactly enabled and editable, with no other flag such as selectable.
        EXPECT_EQ(item->flags(), Qt::ItemIsEnabled | Qt::ItemIsEditable);
        ASSERT_EQ(item->childCount(), SLOTS_PER_RACK);
        // Slot 16 has no module id set in either rack, so it reads as empty.
        EXPECT_EQ(item->child(16)->text(0), QStringLiteral("16 : empty"));
    }
    EXPECT_EQ(tree.topLevelItem(0)->child(5)->text(0), QStringLiteral("05 : 1a2b : PSU : "));
    EXPECT_EQ(tree.rackItem(2), tree.topLevelItem(1));
    EXPECT_EQ(tree.rackItem(1), nullptr);
    // The third argument is the item's 1-based row: rack 0 is on row 1 and rack 2 on row 2.
    EXPECT_EQ(host.calls,
              (QStringList{"setRackButton(0,10.0.0.1,1)", "setRackButton(2,10.0.0.3,2)"}));

    // Rebuilding after every rack is hidden must drop the old items rather than keep them.
    tables->rack[0].absent = 1;
    tables->rack[2].absent = 1;
    tables->visibleRackCount = 0;
    tree.buildNetworkTree();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// A tree that counts how often its column is measured for sizing to its contents.
class MeasuredTree : public NetworkTree {
public:
    using NetworkTree::NetworkTree;
    // Each request for the column's hint adds one here; the counter is mutable because the
    // override is const.
    int sizeHintForColumn(int column) const override {
        ++measured;
        return NetworkTree::sizeHintForColumn(column);
    }
    mutable int measured = 0;
};

TEST_F(NetworkTreeTest, ARebuildSizesTheColumnOnceHoweverManyRacksItLists) {
    // Whether the tree lists one rack or a full set, building it must measure the column once, not
    // once per rack added.
    for (const int racks : {1, 3, MAX_RACK_NUMBER}) {
        SCOPED_TRACE(racks);
        // A fresh tree starts each pass at a count of zero. visibleRackCount is reset at the end
        // of each pass because showRack adds to it again.
        MeasuredTree measuredTree(*tables, host, host);
        for (int r = 0; r < racks; ++r)
            showRack(r, {10, 0, 0, uint8_t(r + 1)});
        measuredTree.buildNetworkTree();
        ASSERT_EQ(measuredTree.topLevelItemCount(), racks);
        EXPECT_EQ(measuredTree.measured, 1);
        // This extra hint call comes after the count is checked, so it does not affect the check.
        EXPECT_GE(measuredTree.columnWidth(0), measuredTree.sizeHintForColumn(0));
        tables->visibleRackCount = 0;
    }
}

TEST_F(NetworkTreeTest, IconsFollowAlarmMarksAndModules) {
    // Rack 0 has modules in slots 0 and 3 with an alarm on slot 3, and rack 1 has one only in slot
    // 0. Alarmed slots and their racks turn red, other slots with a module green, and slots
    // without one gray.
    showRack(0, {10, 0, 0, 1});
    showRack(1, {10, 0, 0, 2});
    tables->rack[0].nRackStructureTable[0] = 0x10;
    tables->rack[0].nRackStructureTable[3] = 0x11;
    tables->rack[1].nRackStructureTable[0] = 0x10;
    host.alarmMarks[0][3] = 1;
    tree.buildNetworkTree();

    const QTreeWidgetItem *rack0 = tree.rackItem(0);
    const QTreeWidgetItem *rack1 = tree.rackItem(1);
    EXPECT_TRUE(sameIcon(rack0->icon(0), redBlockIcon));
    EXPECT_TRUE(sameIcon(rack0->child(3)->icon(0), redBlockIcon));
    EXPECT_TRUE(sameIcon(rack0->child(0)->icon(0), greenBlockIcon));
    EXPECT_TRUE(sameIcon(rack0->child(1)->icon(0), grayBlockIcon));
    EXPECT_TRUE(sameIcon(rack1->icon(0), greenBlockIcon));

    // After the mark is cleared, refreshing rack 0 alone must bring back green on both the slot
    // and the rack.
    host.alarmMarks[0][3] = -1;
    tree.setTreeItemIcon(0);
    EXPECT_TRUE(sameIcon(rack0->icon(0), greenBlockIcon));
    EXPECT_TRUE(sameIcon(rack0->child(3)->icon(0), greenBlockIcon));

    // Forces the rack item red even though no slot of rack 1 carries a mark.
    tree.setRackTreeIconRed(1);
    EXPECT_TRUE(sameIcon(rack1->icon(0), redBlockIcon));
    // Rack 5 has no item; nothing is asserted, and both calls simply have to return.
    tree.setTreeItemIcon(5); // not listed
    tree.setRackTreeIconRed(5);
}

TEST_F(NetworkTreeTest, RenameBelowAHiddenRackSendsThatRacksAddress) {
    showRack(1, {10, 0, 0, 2});
    showRack(2, {10, 0, 0, 3});
    showRack(3, {192, 168, 1, 40});
    tree.buildNetworkTree();
    tables->rack[2].absent = 1; // dropped from the selection since
    --tables->visibleRackCount;
    // With rack 2 hidden, rack 3 moves to row 1. Its row no longer matches its index, and the
    // message must still carry rack 3's address.
    tree.buildNetworkTree();
    QTreeWidgetItem *item = tree.rackItem(3);
    ASSERT_EQ(tree.indexOfTopLevelItem(item), 1);

    doubleClick(item);
    EXPECT_EQ(treeEditArmed, 1);
    // Setting the text by hand stands in for the operator's edit; this change is what sends the
    // rename.
    item->setText(0, QStringLiteral("North"));

    // The first word, 11, is the name length 5 plus 6. Then come 160, the four address bytes, the
    // length and one word per character.
    EXPECT_EQ(takeSent(), (QList<QByteArray>{
                              wireBytes({11, 160, 192, 168, 1, 40, 5, 'N', 'o', 'r', 't', 'h'})}));
    EXPECT_EQ(tables->rack[3].name, QStringLiteral("North"));
    EXPECT_TRUE(tables->rack[1].name.isEmpty());
    EXPECT_TRUE(tables->rack[2].name.isEmpty());
    // The item shows the name followed by its address, and the rename disarms editing without
    // pressing any slot button.
    EXPECT_EQ(item->text(0), QStringLiteral("North : 192.168.1.40"));
    EXPECT_EQ(treeEditArmed, -1);
    EXPECT_FALSE(host.calls.join(' ').contains(QStringLiteral("clickSlotButton")));
}

TEST_F(NetworkTreeTest, RenameSendsTheNameAsSignExtendedCodePageBytes) {
    struct Case {
        const char *label;
        QString text;
        QString name;
        QByteArray message;
        QString itemText;
    };
    const QString sixty(60, QLatin1Char('a'));
    // The first word, 56, is 50 + 6: sixty typed characters are cut to fifty before sending.
    QByteArray fifty = wireBytes({56, 160, 10, 0, 0, 9, 50});
    for (int i = 0; i < 50; ++i)
        fifty += wireBytes({'a'});
    // "я" is 0xFF in the code page: every word on the wire is -1.
    const QString sixtyCyrillic(60, QChar(0x044F));
    QByteArray fiftyCyrillic = wireBytes({56, 160, 10, 0, 0, 9, 50});
    for (int i = 0; i < 50; ++i)
        fiftyCyrillic += wireBytes({-1});
    // Characters above 0x7F in the code page go out as negative words. A character the code page
    // lacks becomes '?', both on the wire and in the stored name.
    const Case cases[] = {
        {"Cyrillic", QString::fromUtf8("Стойка"), QString::fromUtf8("Стойка"),
         wireBytes({12, 160, 10, 0, 0, 9, 6, -0x2f, -0x0e, -0x12, -0x17, -0x16, -0x20}),
         QString::fromUtf8("Стойка : 10.0.0.9")},
        {"empty name", QString(), QString(), wireBytes({6, 160, 10, 0, 0, 9, 0}),
         QStringLiteral("10.0.0.9")},
        {"sixty characters", sixty, sixty.left(50), fifty,
         sixty.left(50) + QStringLiteral(" : 10.0.0.9")},
        // Kept as the server will hold it.
        {"unmappable character", QString::fromUtf8("A€✓"), QString::fromUtf8("A€?"),
         wireBytes({9, 160, 10, 0, 0, 9, 3, 'A', -0x78, '?'}), QString::fromUtf8("A€? : 10.0.0.9")},
        {"sixty Cyrillic characters", sixtyCyrillic, sixtyCyrillic.left(50), fiftyCyrillic,
         sixtyCyrillic.left(50) + QStringLiteral(" : 10.0.0.9")},
    };
    showRack(0, {10, 0, 0, 9});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty name and a fresh build, so the expected name and item
        // text come from this rename alone.
        tables->rack[0].name.clear();
        tree.buildNetworkTree();
        QTreeWidgetItem *item = tree.rackItem(0);
        doubleClick(item);
        item->setText(0, c.text);
        EXPECT_EQ(takeSent(), (QList<QByteArray>{c.message}));
        EXPECT_EQ(tables->rack[0].name, c.name);
        EXPECT_EQ(item->text(0), c.itemText);
    }
    // Seven header words plus fifty name words, two bytes each: 14 + 100 = 114 bytes, for Latin
    // and Cyrillic text alike.
    EXPECT_EQ(cases[2].message.size(), 2 * 50 + 14);
    EXPECT_EQ(cases[4].message.size(), 2 * 50 + 14);
}

TEST_F(NetworkTreeTest, EditWithoutDoubleClickSendsNothingAndChangesNothing) {
    showRack(0, {10, 0, 0, 1}, QStringLiteral("Main"));
    tree.buildNetworkTree();
    QTreeWidgetItem *item = tree.rackItem(0);
    // Without a prior double click the change is undone: no message is sent, the stored name
    // stays, and the item text is put back.
    item->setText(0, QStringLiteral("Other"));
    EXPECT_TRUE(takeSent().isEmpty());
    EXPECT_EQ(tables->rack[0].name, QStringLiteral("Main"));
    EXPECT_EQ(item->text(0), QStringLiteral("Main : 10.0.0.1"));

    // A slot item's change renames nothing either and disarms.
    doubleClick(item);
    // Changing a slot child of an armed rack must not be taken for a rename.
    item->child(2)->setText(0, QStringLiteral("x"));
    EXPECT_TRUE(takeSent().isEmpty());
    EXPECT_EQ(treeEditArmed, -1);
}

TEST_F(NetworkTreeTest, IconUpdatesDuringAnEditSendNothing) {
    showRack(0, {10, 0, 0, 1});
    tables->rack[0].nRackStructureTable[0] = 0x10;
    tree.buildNetworkTree();
    QTreeWidgetItem *item = tree.rackItem(0);
    doubleClick(item);

    // Icon changes also change the item, yet while armed they must neither send nor disarm. The
    // real text edit afterwards still sends one message.
    host.alarmMarks[0][0] = 1;
    tree.setTreeItemIcon(0);
    tree.setRackTreeIconRed(0);
    EXPECT_TRUE(takeSent().isEmpty());
    EXPECT_EQ(treeEditArmed, 1);
    EXPECT_TRUE(tables->rack[0].name.isEmpty());

    item->setText(0, QStringLiteral("Edited"));
    EXPECT_EQ(takeSent().size(), 1);
}

TEST_F(NetworkTreeTest, IconUpdatesWhileTheEditorIsOpenSendNothingAndTheEditStillRenames) {
    showRack(0, {10, 0, 0, 1});
    tables->rack[0].nRackStructureTable[2] = 0x10;
    tree.resize(400, 400);
    tree.buildNetworkTree();
    QTreeWidgetItem *item = tree.rackItem(0);
    QLineEdit *editor = typeInEditor(item, QStringLiteral("Hall"));
    ASSERT_NE(editor, nullptr);

    // Alarm handlers recolour the rack while the operator types.
    host.alarmMarks[0][2] = 1;
    tree.setTreeItemIcon(0);
    tree.setRackTreeIconRed(0);
    host.alarmMarks[0][2] = -1;
    tree.setTreeItemIcon(0);
    // Lets any queued work from the icon updates run before checking that nothing was sent.
    QCoreApplication::processEvents();
    EXPECT_TRUE(takeSent().isEmpty());
    EXPECT_TRUE(tables->rack[0].name.isEmpty());
    EXPECT_EQ(treeEditArmed, 1);

    EXPECT_EQ(editor->text(), QStringLiteral("Hall")) << "the operator's typing stays";
    pressReturn(editor);
    EXPECT_EQ(takeSent(),
              (QList<QByteArray>{wireBytes({10, 160, 10, 0, 0, 1, 4, 'H', 'a', 'l', 'l'})}));
    // Slot 2's mark was cleared again, so after the commit the rack is green.
    EXPECT_TRUE(sameIcon(item->icon(0), greenBlockIcon));
}

TEST_F(NetworkTreeTest, OperatorEditInTheItemEditorRenamesTheRack) {
    showRack(0, {10, 0, 0, 1});
    tree.resize(400, 400);
    tree.buildNetworkTree();
    QTreeWidgetItem *item = tree.rackItem(0);
    QLineEdit *editor = typeInEditor(item, QStringLiteral("Hall"));
    ASSERT_NE(editor, nullptr);
    pressReturn(editor);

    EXPECT_EQ(takeSent(),
              (QList<QByteArray>{wireBytes({10, 160, 10, 0, 0, 1, 4, 'H', 'a', 'l', 'l'})}));
    // The committed name is shown followed by its address.
    EXPECT_EQ(item->text(0), QStringLiteral("Hall : 10.0.0.1"));
}

// The operator double-clicks a named rack and types at the end of what the editor offers: the
// name alone is edited and sent, and the item shows the new name with its address once.
TEST_F(NetworkTreeTest, RenameEditsTheNameAloneAndTheItemShowsItsAddressAgain) {
    struct Case {
        const char *what;
        QString name;
        QString typed;
        QString sent;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"named rack", "Main hall", " west", "Main hall west", "Main hall west : 10.0.0.1"},
        {"rack without a name", "", "Store", "Store", "Store : 10.0.0.1"},
        // The editor takes 50 characters: what it shows is what is sent.
        {"typing past fifty characters", "Main hall",
         " west wing, second floor, the corridor past the stairs",
         "Main hall west wing, second floor, the corridor pa",
         "Main hall west wing, second floor, the corridor pa : 10.0.0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        takeSent();
        // Rack 0 is shown afresh in each case, and the count is reset first because showRack adds
        // to it.
        tables->visibleRackCount = 0;
        showRack(0, {10, 0, 0, 1}, c.name);
        tree.resize(400, 400);
        tree.buildNetworkTree();
        ASSERT_TRUE(showActive(tree));
        QTreeWidgetItem *item = tree.rackItem(0);
        doubleClick(item);
        tree.editItem(item);
        auto *editor = tree.viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        // The editor offers the stored name alone, without the " : address" suffix that the item
        // shows.
        EXPECT_EQ(editor->text(), c.name);
        // Typing starts at the end of the offered name, so the typed text is appended to it.
        pressKey(*editor, Qt::Key_End);
        typeText(*editor, c.typed);
        // In the long case the editor stops at 50 characters, and that is exactly what is then
        // sent.
        EXPECT_EQ(editor->text(), c.sent);
        pressKey(*editor, Qt::Key_Return, QStringLiteral("\r"));
        QCoreApplication::processEvents(); // the delegate commits the edit queued

        const QList<QByteArray> sent = takeSent();
        ASSERT_EQ(sent.size(), 1);
        // Latin text maps each character to one word holding its Unicode value. The header is
        // length + 6, then 160, the address and the length.
        QByteArray expected =
            wireBytes({int(c.sent.size()) + 6, 160, 10, 0, 0, 1, int(c.sent.size())});
        for (const QChar ch : c.sent)
            expected += wireBytes({ch.unicode()});
        EXPECT_EQ(sent[0], expected);
        EXPECT_EQ(tables->rack[0].name, c.sent);
        EXPECT_EQ(item->text(0), c.shown);
        // The closed editor goes, so that the next case finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(NetworkTreeTest, DoubleClickOnASlotPressesItsButtonByRackIndex) {
    showRack(4, {10, 0, 0, 5});
    tree.buildNetworkTree();
    // Rack 4 sits on row 0, so the button call must use rack index 4, not the row; a slot double
    // click does not arm editing.
    doubleClick(tree.rackItem(4)->child(7));
    EXPECT_EQ(host.calls.last(), QStringLiteral("clickSlotButton(4,7)"));
    EXPECT_EQ(treeEditArmed, -1);
}

TEST_F(NetworkTreeTest, TreeMenuSelectsTheSlotOfItsOwnRack) {
    showRack(0, {10, 0, 0, 1});
    showRack(6, {10, 0, 0, 7});
    tables->rack[0].absent = 1; // shown once, hidden since
    --tables->visibleRackCount;
    host.enabled[6][2] = true;
    tree.buildNetworkTree();
    int asked = 0;
    // Stub for the pane menu: it counts how often it is asked and always picks pane 1.
    tree.chooseMonitorPane = [&](const QPoint &) {
        ++asked;
        return 1;
    };
    host.calls.clear();

    tree.setCurrentItem(tree.rackItem(6)->child(2));
    emit tree.customContextMenuRequested(QPoint(5, 5));
    // Rack 6, slot 2 goes into pane 1. Pane 2, which holds nothing, is closed, and the monitor
    // pane gets the 1-based rack 7.
    EXPECT_EQ(host.calls, (QStringList{"placeSelectionFrame(1,6,2)", "markSlotHeader(1,6,2)",
                                       "closePane(2)", "showMonitorPane(1,7)"}));
    // Stored 1-based: rack 6, slot 2 becomes 7 and 3.
    EXPECT_EQ(tables->monitorRack1, 7);
    EXPECT_EQ(tables->monitorSlot1, 3);

    // A disabled (empty) slot and a rack item open no menu.
    host.calls.clear();
    tree.setCurrentItem(tree.rackItem(6)->child(3));
    emit tree.customContextMenuRequested(QPoint(5, 5));
    tree.setCurrentItem(tree.rackItem(6));
    emit tree.customContextMenuRequested(QPoint(5, 5));
    // Neither the disabled slot nor the rack item asks for a pane, so the stub ran only once.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(NetworkTreeTest, SlotButtonMenuMovesASelectionBetweenPanes) {
    int choice = 1;
    tree.chooseMonitorPane = [&](const QPoint &) { return choice; };
    // Opening a slot menu disarms a pending rename, as checked right after.
    treeEditArmed = 1;

    tree.showSlotMenu(2, 4, QPoint(10, 10));
    EXPECT_EQ(treeEditArmed, -1);
    host.calls.clear();

    // PRIMARY elsewhere: the old slot's number button is restored.
    tree.showSlotMenu(3, 0, QPoint(10, 10));
    // Slot (3,0) replaces (2,4) in pane 1, and showMonitorPane gets rack 4, the 1-based form of
    // rack 3.
    EXPECT_EQ(host.calls,
              (QStringList{"placeSelectionFrame(1,3,0)", "restoreSlotHeader(2,4)",
                           "markSlotHeader(1,3,0)", "closePane(2)", "showMonitorPane(1,4)"}));
    host.calls.clear();

    // SECONDARY on the PRIMARY slot takes it over from pane 1.
    choice = 2;
    tree.showSlotMenu(3, 0, QPoint(10, 10));
    EXPECT_EQ(host.calls,
              (QStringList{"hideSelectionFrame(1)", "placeSelectionFrame(2,3,0)",
                           "markSlotHeader(2,3,0)", "closePane(1)", "showMonitorPane(2,4)"}));
    // Pane 1 gives up the slot, and its stored selection is cleared to -1; pane 2 stores rack 4
    // and slot 1, both 1-based.
    EXPECT_EQ(tables->monitorRack1, -1);
    EXPECT_EQ(tables->monitorSlot1, -1);
    EXPECT_EQ(tables->monitorRack2, 4);
    EXPECT_EQ(tables->monitorSlot2, 1);
    host.calls.clear();

    // PRIMARY on another slot keeps the SECONDARY pane open.
    choice = 1;
    tree.showSlotMenu(0, 16, QPoint(10, 10));
    EXPECT_EQ(host.calls, (QStringList{"placeSelectionFrame(1,0,16)", "markSlotHeader(1,0,16)",
                                       "showMonitorPane(1,1)"}));
    host.calls.clear();

    choice = 0;
    // A choice of 0 stands for a dismissed menu: no host call follows, whatever the rack index.
    tree.showSlotMenu(1, 1, QPoint(10, 10));
    tree.showSlotMenu(40, 1, QPoint(10, 10));
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(NetworkTreeTest, MonitoringMenuOffersBothPanes) {
    struct Case {
        const char *label;
        int trigger; // index of the action to trigger, -1 to close the menu
        int pane;
    };
    // Action index 1 is the separator, so the second pane is triggered at index 2; -1 closes the
    // menu and should yield 0.
    const Case cases[] = {{"primary", 0, 1}, {"secondary", 2, 2}, {"nothing", -1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QStringList texts;
        // execMonitorMenu blocks in the menu's own event loop, so this zero timer is what reaches
        // the open popup. A failed ASSERT here only leaves the lambda.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (const QAction *action : menu->actions())
                texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            if (c.trigger < 0) {
                menu->close();
                return;
            }
            // Return on the active action triggers it and ends the menu's loop.
            menu->setActiveAction(menu->actions().at(c.trigger));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
        EXPECT_EQ(NetworkTree::execMonitorMenu(&tree, QPoint(20, 20)), c.pane);
        EXPECT_EQ(texts, (QStringList{"Select PRIMARY block to MONITORING", "-",
                                      "Select SECONDARY block to MONITORING"}));
    }
}

} // namespace

// QApplication must exist before any widget, so it is created before the tests run.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
