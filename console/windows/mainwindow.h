#pragma once

#include "console/link/consoletables.h"
#include "console/link/tcpthread.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>

class AlarmTable;
class BlockPanels;
class LinkNotice;
class LogDialog;
class MonitorPanes;
class MyMainButton;
class NetworkTree;
class QCloseEvent;
class QPoint;
class QPushButton;
class QScrollArea;
class QSplitter;
class SettingDlg;
class SlotGrid;
class SrvMsgProcessor;

// The console's one top-level window and the owner of everything the console knows and shows:
// the tables, the link thread, and the features that show them (the slot-button grid, the
// network tree, the monitoring panes, the block panels, the alarm cells, the log and settings
// dialogs), which it builds and hands to the message processor as its views. It lays them out
// with the button row, takes the inbound chunks in turns and closes the panes and log with
// itself. The link thread is built first and started last, after the settings are read, so the
// first connect uses the stored server address and every message it announces finds the tables
// and widgets ready. Its destruction writes the settings and ends the process.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    ConsoleTables &consoleTables() { return *tables; }
    SrvMsgProcessor &messageProcessor() { return *processor; }
    TcpThread &linkThread() { return tcpThread; }
    SlotGrid &slotGrid() { return *grid; }
    BlockPanels &blockPanels() { return *panels; }
    LogDialog *logDialog() const { return logDlg; }
    SettingDlg *settingDialog() const { return settingDlg; }
    NetworkTree *treeWidget() const { return networkTree; }
    MonitorPanes &monitorPanes() { return *panes; }
    LinkNotice &linkNotice() { return *notice; }
    QWidget *buttonRow() const { return buttonPanel; }
    QScrollArea *gridArea() const { return gridScrollArea; }
    QScrollArea *monitorArea() const { return monitorScrollArea; }

public slots:
    void on_CurrentBtn_clicked();
    void on_LogBtn_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void slot_SrvMsgObrabot();
    void slot_InfoMsgExec();
    int on_StartBtn_clicked();
    void on_StopBtn_clicked();
    void on_SettingBtn_clicked();
    void unblocked_Start_Stop_bnts();

private:
    // Handles waiting inbound chunks for up to one turn's time; true when some still wait.
    bool takeInboundChunks();
    void buildLayout();
    void buildButtonPanel();
    // A press on a grid slot button: the slot becomes the PRIMARY selection, shown in pane 1.
    void selectPrimary(MyMainButton *button);
    // The context menu of a grid slot button, asked for at pos (the button's coordinates).
    void showContextMenu(const MyMainButton *button, const QPoint &pos);

    TcpThread tcpThread;
    QElapsedTimer viewsRefreshed; // since the rack panel and network tree were last refreshed
    std::unique_ptr<ConsoleTables> tables;
    std::unique_ptr<SlotGrid> grid;
    std::unique_ptr<BlockPanels> panels;
    std::unique_ptr<AlarmTable> alarmTable;
    LogDialog *logDlg = nullptr;
    // Destroyed before the panels, which it gives back first.
    std::unique_ptr<MonitorPanes> panes;
    std::unique_ptr<LinkNotice> notice;
    SettingDlg *settingDlg = nullptr;
    std::unique_ptr<SrvMsgProcessor> processor;
    std::optional<QPoint> settingDlgPosition; // where the settings dialog opened first

    QWidget *treePanel = nullptr;
    NetworkTree *networkTree = nullptr;
    QWidget *gridPanel = nullptr;
    QScrollArea *gridScrollArea = nullptr;
    QScrollArea *monitorScrollArea = nullptr;
    QSplitter *mainSplitter = nullptr;

    QWidget *buttonPanel = nullptr;
    QPushButton *startBtn = nullptr;
    QPushButton *stopBtn = nullptr;
    QPushButton *settingBtn = nullptr;
    QPushButton *utilitysBtn = nullptr;
    QPushButton *logBtn = nullptr;
    QPushButton *networkBtn = nullptr;
    QPushButton *monitoringBtn = nullptr;
    QPushButton *helpBtn = nullptr;
};
