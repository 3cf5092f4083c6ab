/*
 * Builds and drives the two monitoring pane windows. Each pane's tab window is built by made()
 * only on first use; after that it is hidden and reshown with the selected block's panel, alarm
 * table and help page. showMonitorPane selects the MAIN tab, fills the pages through
 * buildModuleView, and places the window once through firstPlacement. Liveness is kept up to date
 * by setLinkUp, blockValuesArrived and connectionChanged: each recomputes whether each pane's
 * values came on the current connection, and showLiveness applies the result to pages and title.
 * The tables' monitorRack/monitorSlot pairs (1-based, -1 for none) are shared with the network
 * tree and are cleared when a pane's window closes.
 */
#include "console/windows/panes/monitorpanes.h"

#include "console/link/consoletables.h"
#include "console/link/globals.h"
#include "console/link/rings.h"
#include "console/windows/alarms/alarmtable.h"
#include "console/windows/block/blockdlg.h"
#include "console/windows/block/blockpage.h"
#include "console/windows/block/blockpanels.h"
#include "console/windows/common/committedspinbox.h"
#include "console/windows/common/consolecolours.h"
#include "console/windows/panes/helpview.h"
#include "console/windows/panes/mytabwidget.h"
#include "console/windows/panes/paneplacement.h"

#include <QIcon>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>

namespace {

// The window's fixed size; BORDER_STRIPS and HELP_VIEW_GEOMETRY are laid out in this 580 by 673
// area, e.g. the right strip starts at x 574 = 580 - 6.
constexpr QSize PANE_SIZE(580, 673);
constexpr QSize PANE_MINIMUM_SIZE(580, 658);
// The help view's place inside the HELP page, set again at every buildModuleView.
constexpr QRect HELP_VIEW_GEOMETRY(5, 2, 565, 608);
// Where a pane's window goes, from the owner's position, the first time it is shown.
constexpr std::array<QPoint, MonitorPanes::PANE_COUNT> FIRST_PLACEMENT{QPoint(210, 340),
                                                                       QPoint(810, 340)};
// The pane frame along the window's edges: top, right, bottom, left.
constexpr std::array<QRect, 4> BORDER_STRIPS{QRect(0, 0, 580, 6), QRect(574, 0, 6, 673),
                                             QRect(0, 667, 580, 6), QRect(0, 0, 6, 673)};

// Disabled tab widgets and scroll areas turn black, so a pane drawn disabled shows black rather
// than stale grey.
const char *const PANE_STYLE =
    "QTabWidget { background: lightgray; }QTabWidget:!enabled { background: black; color: black "
    "}QTabWidget::pane { background-color: lightgray; }QScrollArea:!enabled { background: "
    "black; }";
// The first tab is the title tab, 340px wide and italic, carrying the block title set in
// buildModuleView; the page tabs are 79px wide.
const char *const TAB_BAR_STYLE =
    "QTabBar::pane { background: lightgray; }QTabBar::tab:!enabled { background: black; color: "
    "black }QScrollArea:!enabled { background: black; }QTabBar:!enabled { background: black; "
    "color: black }QTabBar::tab { min-height: 32px; min-width: 79px; font: bold; font-size: "
    "10px; }QTabBar::tab:first { min-width: 340px; font: bold italic; font-size: "
    "12px;}QTabBar::tab:selected { background: lightgray; }QTabBar::tab:!enabled { background: "
    "black; color: black }";

// liveTitle picks among these three titles from the pane's liveness and the link state.
const char *const PANE_TITLE = "TORVALE v3";
const char *const NOT_LIVE_TITLE = "TORVALE v3  :  NO CONNECTION TO SERVER  :  VALUES NOT LIVE";
// The link is up, but no values for the block came on this connection yet.
const char *const WAITING_TITLE = "TORVALE v3  :  VALUES NOT LIVE";

// Rack and slot here are 1-based, as in the tables' pane selections; -1 (nothing selected) fails
// both checks.
bool isRack(int rack) {
    return rack >= 1 && rack <= MAX_RACK_NUMBER;
}
bool isSlot(int slot) {
    return slot >= 1 && slot <= SLOTS_PER_RACK;
}

} // namespace

// Only stores the collaborators; no window is built until a pane is first used through made().
MonitorPanes::MonitorPanes(ConsoleTables &tables, AlarmTable &alarmTable, BlockPanels &panels,
                           GridView &grid, QWidget *owner, std::vector<QPointer<QWidget>> keepClear)
    : tables(tables)
    , alarmTable(alarmTable)
    , panels(panels)
    , grid(grid)
    , owner(owner)
    , keepClear(std::move(keepClear)) {}

MonitorPanes::~MonitorPanes() {
    // The block panels belong to their owner, not to the pane that shows one.
    for (Pane &pane : panes) {
        // A pane never built, or whose window the owner already deleted, has a null QPointer and
        // is skipped.
        if (!pane.window)
            continue;
        QScrollArea *blockPage = pane.pages[MainPage];
        // Without detaching, deleting the window would delete the shown panel along with its MAIN
        // page's children.
        for (BlockDlg *panel :
             blockPage->findChildren<BlockDlg *>(QString(), Qt::FindDirectChildrenOnly))
            panel->setParent(nullptr);
        delete pane.window;
    }
}

// Builds the window on the first call only; the made flag stays set, so later calls never build
// again.
MonitorPanes::Pane &MonitorPanes::made(int number) {
    Pane &pane = at(number);
    if (!pane.made) {
        pane.made = true;
        buildPaneWindow(number, owner);
    }
    return pane;
}

void MonitorPanes::buildPaneWindow(int number, QWidget *owner) {
    Pane &pane = at(number);
    auto *window = new MyTabWidget(owner);
    // A dialog-type window is transient for its owner (X11 writes WM_TRANSIENT_FOR only for
    // such types), so the window manager keeps the pane above the main window, never behind it.
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    pane.window = window;
    window->setMinimumSize(PANE_MINIMUM_SIZE);
    window->setStyleSheet(QLatin1String(PANE_STYLE));
    QTabBar *tabBar = window->tabBar();
    tabBar->setStyleSheet(QLatin1String(TAB_BAR_STYLE));
    QFont font = tabBar->font();
    font.setPixelSize(14);
    font.setItalic(true);
    font.setWeight(QFont::Bold);
    tabBar->setFont(font);
    window->setFixedSize(PANE_SIZE);
    window->setWindowIcon(QIcon(QStringLiteral(":ICONS_NEW/TORVALE30_4.png")));
    window->setWindowTitle(QLatin1String(PANE_TITLE));

    // Tab 0 starts without text; buildModuleView fills it with the block's title.
    const std::array<QString, PANE_PAGES> titles{QString(), QStringLiteral("MAIN"),
                                                 QStringLiteral("ALARMS"), QStringLiteral("HELP")};
    // Pages are added in Page order, so each page's index in `pages` equals its tab index.
    for (int page = 0; page < PANE_PAGES; ++page) {
        pane.pages[page] = new QScrollArea;
        // Tab goes from the tab bar to the page's controls; a stop on the page itself would
        // show its focus under the pane's frame.
        pane.pages[page]->setFocusPolicy(Qt::NoFocus);
        window->addTab(pane.pages[page], QIcon(), titles[page]);
    }
    // Connected once the tabs exist, so that adding them does not count as a choice.
    QObject::connect(tabBar, &QTabBar::currentChanged, window,
                     [this, number](int) { slot_tabbar_clicked(number); });
    // The title tab redirects to lastPage, so before any choice it leads to MAIN.
    window->lastPage = MainPage;
    window->paneNumber = number;
    // Closing the window clears this pane's selection through restorePaneSelection.
    window->paneClosed = [this](MyTabWidget *closed) { restorePaneSelection(closed); };

    // The pane's colour fills its four frame strips; pane 2, for example, uses paneColor[1].
    const QColor &colour = paneColor[number - 1];
    const QString stripStyle = QStringLiteral("QLineEdit { background: rgb(%1, %2, %3); }")
                                   .arg(colour.red())
                                   .arg(colour.green())
                                   .arg(colour.blue());
    for (std::size_t side = 0; side < BORDER_STRIPS.size(); ++side) {
        auto *strip = new QLineEdit(window);
        strip->setFrame(false);
        // Disabled and frameless, the strips take no focus or text; they stay hidden until
        // selectPaneTab shows them.
        strip->setEnabled(false);
        strip->setGeometry(BORDER_STRIPS[side]);
        strip->setStyleSheet(stripStyle);
        strip->hide();
        pane.borderStrips[side] = strip;
    }

    // One alarm table and one help view per pane; buildModuleView refills them for each block
    // shown.
    pane.alarmTable = AlarmTable::createPaneTable(pane.pages[AlarmPage]);
    pane.helpView = new HelpView(pane.pages[HelpPage]);
    pane.helpView->setGeometry(HELP_VIEW_GEOMETRY);
    // Polished now, before the pane's palette is set: polishing applies the style sheet's
    // colours over the palette, so a later first polish would draw the frame under the tab bar
    // in the style sheet's lightgray rather than the palette's.
    window->ensurePolished();
}

void MonitorPanes::showMonitorPane1(int rack) {
    showMonitorPane(1, rack);
}

void MonitorPanes::showMonitorPane2(int rack) {
    showMonitorPane(2, rack);
}

void MonitorPanes::showMonitorPane(int number, int rack) {
    if (!isPane(number))
        return;
    // other is 3 - number: pane 1 maps to 2, and 2 to 1.
    const int other = 3 - number;
    const bool otherSelected = other == 1 ? tables.monitorRack1 != -1 && tables.monitorSlot1 != -1
                                          : tables.monitorRack2 != -1 && tables.monitorSlot2 != -1;
    if (otherSelected && at(other).window)
        at(other).window->activateWindow();
    selectPaneTab(number);
    Pane &pane = made(number);
    // Hidden while its pages are refilled, then shown again at the end.
    pane.window->hide();
    // The rack comes from the caller, the slot from this pane's selection in the tables.
    buildModuleView(number, rack, number == 1 ? tables.monitorSlot1 : tables.monitorSlot2);
    // Only the first showing places the window; after that it stays where the operator left it.
    if (!pane.placed) {
        pane.window->move(firstPlacement(number));
        pane.placed = true;
    }
    pane.window->show();
}

// Both panes' wanted frames are computed on every call, so pane 2's place avoids pane 1's even
// when pane 1 is not shown. With the owner at (100, 50), pane 1 wants (310, 390) and pane 2 wants
// (910, 390), each PANE_SIZE plus frameExtra.
QPoint MonitorPanes::firstPlacement(int number) const {
    const QPoint offset = FIRST_PLACEMENT[number - 1];
    if (!owner)
        return offset;
    // The panes' frames are not known before their first showing; the owner's is the same kind.
    const QSize frameExtra = owner->frameGeometry().size() - owner->size();
    std::array<QRect, PANE_COUNT> wanted;
    for (int pane = 1; pane <= PANE_COUNT; ++pane)
        wanted[pane - 1] = QRect(owner->pos() + FIRST_PLACEMENT[pane - 1], PANE_SIZE + frameExtra);
    // Only living, visible keepClear widgets count, in global coordinates.
    std::vector<QRect> clear;
    for (const QPointer<QWidget> &widget : keepClear)
        if (widget && widget->isVisible())
            clear.emplace_back(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return firstPanePositions(wanted, owner->screen()->availableGeometry(), clear)[number - 1];
}

void MonitorPanes::selectPaneTab(int number) {
    if (!isPane(number))
        return;
    Pane &pane = made(number);
    // The window gets a light grey palette and the tab bar the pane's colour.
    pane.window->setPalette(QPalette(QColor(Qt::lightGray)));
    pane.window->tabBar()->setPalette(QPalette(paneColor[number - 1]));
    // Changing the tab also runs slot_tabbar_clicked, which records MAIN as lastPage.
    pane.window->setCurrentIndex(MainPage);
    colourTabTexts(pane);
    // A disabled window would draw black under PANE_STYLE.
    pane.window->setEnabled(true);
    // The tab widget shows one page at a time; the others are made available, not shown over it.
    for (int page : {MainPage, AlarmPage, HelpPage}) {
        pane.window->setTabVisible(page, true);
        pane.window->setTabEnabled(page, true);
    }
    // Runs after the tabs are enabled, so the MAIN and ALARMS pages end up enabled only when the
    // pane is live.
    showLiveness(pane);
    for (QLineEdit *strip : pane.borderStrips)
        strip->show();
}

void MonitorPanes::setLinkUp(bool up) {
    linkUp = up;
    updateLiveness();
}

// The rack and slot are ignored: every pane is re-evaluated, whichever block's values came.
void MonitorPanes::blockValuesArrived(int, int) {
    updateLiveness();
}

void MonitorPanes::connectionChanged() {
    updateLiveness();
}

// shownRack and shownSlot are 0-based here. A block is live when the connection its values last
// came on is the ring's current one.
bool MonitorPanes::valuesLive(const Pane &pane) const {
    if (!linkUp)
        return false;
    // A pane that shows no block shows nothing stale.
    if (pane.shownRack < 0 || pane.shownSlot < 0)
        return true;
    return tables.block(pane.shownRack, pane.shownSlot).valuesConnection ==
           inboundRing().currentConnection();
}

void MonitorPanes::updateLiveness() {
    for (Pane &pane : panes) {
        if (!pane.window)
            continue;
        const bool live = valuesLive(pane);
        // Skipped only when neither liveness nor title changed. The title also follows the link: a
        // pane not live whose link comes back changes from NOT_LIVE_TITLE to WAITING_TITLE while
        // live stays false.
        if (live == pane.live && pane.window->windowTitle() == QLatin1String(liveTitle(pane)))
            continue;
        // Disabling a field would move the focus on and commit what the operator typed.
        if (!live)
            for (CommittedSpinBox *field : pane.window->findChildren<CommittedSpinBox *>())
                field->abandonEdit();
        pane.live = live;
        showLiveness(pane);
    }
}

const char *MonitorPanes::liveTitle(const Pane &pane) const {
    if (pane.live)
        return PANE_TITLE;
    return linkUp ? WAITING_TITLE : NOT_LIVE_TITLE;
}

bool MonitorPanes::isPaneLive(int pane) const {
    return isPane(pane) && at(pane).live;
}

// The HELP page stays enabled in every state, so the help stays readable while values are not
// live.
void MonitorPanes::showLiveness(Pane &pane) {
    for (int page : {MainPage, AlarmPage})
        pane.pages[page]->setEnabled(pane.live);
    pane.pages[HelpPage]->setEnabled(true);
    pane.window->setWindowTitle(QLatin1String(liveTitle(pane)));
    if (pane.live)
        return;
    // Only panels that are direct children of MAIN, which buildModuleView limits to the shown one.
    for (BlockDlg *panel :
         pane.pages[MainPage]->findChildren<BlockDlg *>(QString(), Qt::FindDirectChildrenOnly))
        panel->showValuesNotLive();
}

void MonitorPanes::buildModuleView(int number, int rack, int slot) {
    if (!isPane(number) || !isRack(rack) || !isSlot(slot))
        return;
    Pane &pane = made(number);
    // The tables and panels are indexed 0-based, from the 1-based rack and slot.
    const int r = rack - 1;
    const int s = slot - 1;
    BlockDescription &block = tables.block(r, s);
    BlockDlg &panel = panels.blockDlg(r, s);

    const QString separator = QStringLiteral("  :  ");
    // The slot in the title is 0-based s. For s = 3 and a structure value of 42, the text reads
    // name  :  2a  :  slot 3  :  address.
    pane.window->setTabText(
        TitlePage, block.name + separator +
                       QString::number(tables.rack[r].nRackStructureTable[s], 16) + separator +
                       QStringLiteral("slot ") + QString::number(s) + separator + block.ipText);

    // A panel already built but disabled is re-enabled and refilled once its block has values. A
    // panel with built == -1 is set up here, and its content stays disabled while its state is -1.
    if (panel.built == 1) {
        if (panel.content && !panel.content->isEnabled() && block.valueCount != 0) {
            panel.content->setEnabled(true);
            fillBlockPage(panel, block, r, s);
        }
    } else if (panel.built == -1) {
        setupBlockWindow(panel, block, r, s, block.name);
        if (panel.state == -1 && panel.content)
            panel.content->setEnabled(false);
        panel.viewAttached = 1;
    }

    // The pane's alarm table is refilled with this slot's cells.
    alarmTable.showSlot(*pane.alarmTable, r, s);

    pane.helpView->setGeometry(HELP_VIEW_GEOMETRY);
    // The help page is looked up under appDir by the block's name and read again on each showing.
    pane.helpView->showModule(appDir, block.name);
    pane.helpView->show();

    QScrollArea *blockPage = pane.pages[MainPage];
    // Any other panel is detached first, so only the selected panel stays on MAIN.
    for (BlockDlg *shown :
         blockPage->findChildren<BlockDlg *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (shown != &panel)
            shown->setParent(nullptr);
    }
    // A panel shown in the other pane moves here, since a widget has one parent.
    if (panel.parentWidget() != blockPage)
        panel.setParent(blockPage);
    panel.move(0, 0);
    panel.show();
    // Live when its block's values came on the current connection and the link is up.
    pane.shownRack = r;
    pane.shownSlot = s;
    pane.live = valuesLive(pane);
    showLiveness(pane);
}

void MonitorPanes::resetBlockSelection(int pane, int rack, int slot) {
    if (!isPane(pane) || !isRack(rack) || !isSlot(slot))
        return;
    // The grid takes 0-based indices.
    grid.restoreSlotHeader(rack - 1, slot - 1);
    grid.hideSelectionFrame(pane);
}

void MonitorPanes::restorePaneSelection(MyTabWidget *tabWidget) {
    if (!tabWidget || !isPane(tabWidget->paneNumber))
        return;
    clearPaneSelection(tabWidget->paneNumber);
}

void MonitorPanes::clearPaneSelection(int pane) {
    // These are references into the tables: the reset reads the old selection, then both values
    // become -1.
    int &rack = pane == 1 ? tables.monitorRack1 : tables.monitorRack2;
    int &slot = pane == 1 ? tables.monitorSlot1 : tables.monitorSlot2;
    resetBlockSelection(pane, rack, slot);
    rack = -1;
    slot = -1;
}

void MonitorPanes::closePane(int pane) {
    if (!isPane(pane))
        return;
    // A pane never shown has no window to close, only a selection to clear.
    if (at(pane).window)
        at(pane).window->close();
    else
        clearPaneSelection(pane);
}

void MonitorPanes::on_CurrentBtn_clicked() {
    // Pane 1 opens when it has a rack and pane 2 has no slot; pane 2 opens when pane 1 has no slot
    // and it has a rack. With both selected, neither opens, but monitoringOn is still set.
    if (tables.monitorRack1 != -1 && tables.monitorSlot2 == -1)
        showMonitorPane1(tables.monitorRack1);
    if (tables.monitorSlot1 == -1 && tables.monitorRack2 != -1)
        showMonitorPane2(tables.monitorRack2);
    tables.monitoringOn = 1;
}

// These accessors build the pane's window on demand and return nullptr for a pane, page or side
// out of range.
MyTabWidget *MonitorPanes::paneWindow(int pane) {
    return isPane(pane) ? made(pane).window : nullptr;
}

QScrollArea *MonitorPanes::panePage(int pane, int page) {
    return isPane(pane) && page >= 0 && page < PANE_PAGES ? made(pane).pages[page] : nullptr;
}

QLineEdit *MonitorPanes::paneBorderStrip(int pane, int side) {
    return isPane(pane) && side >= 0 && side < 4 ? made(pane).borderStrips[side] : nullptr;
}

QTableWidget *MonitorPanes::paneAlarmTable(int pane) {
    return isPane(pane) ? made(pane).alarmTable : nullptr;
}

HelpView *MonitorPanes::paneHelpView(int pane) {
    return isPane(pane) ? made(pane).helpView : nullptr;
}

void MonitorPanes::slot_tabbar_clicked(int number) {
    if (!isPane(number))
        return;
    // Uses at(), not made(): this slot is connected only from a window already built.
    Pane &pane = at(number);
    // The setCurrentIndex call re-enters this slot with the last page, which is colour-coded and
    // recorded there. lastPage therefore never becomes TitlePage.
    if (pane.window->currentIndex() == TitlePage)
        pane.window->setCurrentIndex(pane.window->lastPage);
    colourTabTexts(pane);
    pane.window->lastPage = pane.window->currentIndex();
}

void MonitorPanes::colourTabTexts(Pane &pane) {
    QTabBar *tabBar = pane.window->tabBar();
    // The current tab's text is black, the others take inactiveTabColor.
    for (int tab = 0; tab < tabBar->count(); ++tab)
        tabBar->setTabTextColor(tab, tab == tabBar->currentIndex() ? QColor(Qt::black)
                                                                   : inactiveTabColor);
}
