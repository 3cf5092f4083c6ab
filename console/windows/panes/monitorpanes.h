#pragma once

#include "console/link/consoleviews.h"

#include <QPoint>
#include <QPointer>

#include <array>
#include <vector>

class AlarmTable;
class BlockPanels;
class ConsoleTables;
class HelpView;
class MyTabWidget;
class QLineEdit;
class QScrollArea;
class QTableWidget;
class QWidget;

// The two monitoring panes: one top-level tab window per pane that shows the selected block's
// title, control panel, alarm settings and help page. A window is made at its pane's first use
// (a pane nobody opens costs nothing at start-up), once, as a separate window of `owner` (it
// closes with it), then hidden and shown, never rebuilt, and deleted with this object, which
// gives the block panel a pane shows back first. Each keeps one alarm table
// and one help view and refills them for every block it shows. Rack and slot are 1-based here
// (as in the tables' pane selections) unless a function says otherwise; pane is 1 or 2.
class MonitorPanes : public PaneView {
public:
    static constexpr int PANE_COUNT = 2;
    static constexpr int PANE_PAGES = 4;
    enum Page { TitlePage = 0, MainPage = 1, AlarmPage = 2, HelpPage = 3 };

    // A pane shows the block panels of `panels` and the alarm cells of `alarmTable`, and marks
    // its selection and pane row on `grid`. Its first placement leaves the owner's widgets of
    // `keepClear` (the SETTING and LOG buttons) uncovered where it can.
    MonitorPanes(ConsoleTables &tables, AlarmTable &alarmTable, BlockPanels &panels, GridView &grid,
                 QWidget *owner, std::vector<QPointer<QWidget>> keepClear = {});
    ~MonitorPanes() override;
    MonitorPanes(const MonitorPanes &) = delete;
    MonitorPanes &operator=(const MonitorPanes &) = delete;

    // Shows the pane's selected block (its slot from the tables' selection) in its window;
    // the first showing places the window beside the owner, inside the screen's area for
    // windows, beside the other pane where the area is wide enough and clear of `keepClear`
    // where the screen leaves room.
    void showMonitorPane1(int rack);
    void showMonitorPane2(int rack);
    void showMonitorPane(int pane, int rack) override;
    // Fills the pane's pages for the block; nothing for a rack or slot out of range.
    void buildModuleView(int pane, int rack, int slot);
    // Colours the pane, opens its "MAIN" page and shows its border.
    void selectPaneTab(int pane);
    // The slot loses the pane's selection marks (frame and number-button colour); a pane
    // with nothing selected (-1) has nothing to reset.
    void resetBlockSelection(int pane, int rack, int slot) override;
    // The operator closed the pane's window: its selection is reset and cleared.
    void restorePaneSelection(MyTabWidget *tabWidget);
    // Closes the pane's window, which resets and clears its selection.
    void closePane(int pane) override;
    // The MONITORING button: shows the pane of the only selection there is.
    void on_CurrentBtn_clicked();
    // The pane's tab bar changed its current tab (each pane's tab bar is connected to this
    // here): choosing the title tab returns to the page shown last; the current tab's text is
    // black, the others' cyan.
    void slot_tabbar_clicked(int pane);

    // The link to the server went down (false) or came back (true). A pane is live while the
    // link is up and the values of the block it shows came on the current connection, in
    // whichever order the two happen. A pane that is not live drops the operator's uncommitted
    // edits, disables its block and alarm pages, shows its panel's lamps gray and says in its
    // title that its values are not live.
    void setLinkUp(bool up);
    // Register values arrived (the tables note their connection), or a new connection began:
    // the panes' liveness follows.
    void blockValuesArrived(int rack, int slot) override;
    void connectionChanged() override;
    // False while the pane shows values that may be stale: the link is down, or no values for
    // its block came on the current connection.
    bool isPaneLive(int pane) const;

    // The pane's widgets; the pane's window is made at the first call.
    MyTabWidget *paneWindow(int pane);
    QScrollArea *panePage(int pane, int page);
    QLineEdit *paneBorderStrip(int pane, int side);
    QTableWidget *paneAlarmTable(int pane);
    HelpView *paneHelpView(int pane);

private:
    struct Pane {
        QPointer<MyTabWidget> window; // owned here; the owner may have deleted it first
        std::array<QScrollArea *, PANE_PAGES> pages{};
        std::array<QLineEdit *, 4> borderStrips{};
        QTableWidget *alarmTable = nullptr;
        HelpView *helpView = nullptr;
        bool made = false;   // its window was built (the owner may have deleted it since)
        bool placed = false; // moved beside the owner at its first showing
        bool live = true;    // the link is up and its block's values came on this connection
        int shownRack = -1;  // the block it shows, 0-based; -1 for none
        int shownSlot = -1;
    };

    // The pane with its window, built at the first call.
    Pane &made(int pane);
    void buildPaneWindow(int pane, QWidget *owner);
    // Resets and clears the pane's selection, as closing its window does.
    void clearPaneSelection(int pane);
    QPoint firstPlacement(int pane) const;
    void colourTabTexts(Pane &pane);
    // The pages' enabled state and the titles for the pane's liveness.
    void showLiveness(Pane &pane);
    bool valuesLive(const Pane &pane) const;
    void updateLiveness();
    const char *liveTitle(const Pane &pane) const;
    Pane &at(int pane) { return panes[pane - 1]; }
    const Pane &at(int pane) const { return panes[pane - 1]; }
    static bool isPane(int pane) { return pane == 1 || pane == 2; }

    ConsoleTables &tables;
    AlarmTable &alarmTable;
    BlockPanels &panels;
    GridView &grid;
    QWidget *owner = nullptr;
    std::vector<QPointer<QWidget>> keepClear;
    std::array<Pane, PANE_COUNT> panes{};
    bool linkUp = true;
};
