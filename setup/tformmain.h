#pragma once

#include "setup/formmainstate.h"
#include "setup/programpaths.h"

#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class TFormAddr;
class TKxButton;
class TKxLabel;
class TKxListBox;
class TKxNumericEdit;
class TKxSelectFolderDialog;
class UdpListener;

// netsetup's main window: "core_config.conf" on the left, the selected user's part of
// "gui_config.conf" on the right. The controls show the data of a FormMainState; the handlers
// below edit it and ask the operator before changes are lost. Message boxes, the folder choice
// and the address pop-up go through the replaceable functions, so tests pre-answer them.
class TFormMain : public QWidget {
    Q_OBJECT

public:
    explicit TFormMain(const ProgramPaths &paths, quint16 udpPort = 5003,
                       QWidget *parent = nullptr);
    ~TFormMain() override;

    // Reads the window state, chooses the core folder, arranges the first-idle load and writes
    // the window state back.
    void FormCreate();
    // The load of the first idle moment; runs once.
    void StartupLoad();
    // Chooses the core folder; true when it changed.
    bool SelectCoreFolder(bool force);

    void LBCoreGuiClick();
    void BtnCoreGuiAddClick();
    void BtnCoreRackAddClick();
    void BtnGuiRackAddClick();
    void LBCoreRackDblClick();
    void BtnCoreRackMoveClick();
    void BtnCoreGuiDelClick();
    void BtnCoreRackDelClick();
    void BtnGuiRackDelClick();
    void BtnSnmpCopyClick();
    void BtnCoreSaveClick();
    void BtnGuiSaveClick();
    // An edit of the core file's values changed: its value goes to the state.
    void EditCoreGuiPortChange(FormMainState::Field field);
    void PMenuSAClick();
    void BtnPathClick();
    void BtnRackFindClick();
    void UDPSUDPRead(const QByteArray &datagram, const QHostAddress &sender);
    // The close question; false keeps the window open.
    bool FormCloseQuery();
    // The application's error box: the error icon, the application title as caption, and a
    // full stop after a text whose last character sorts after it.
    void ShowApplicationError(const QString &message);

    const FormMainState &State() const { return m_state; }
    bool RestartRequested() const { return m_restartRequested; }
    TFormAddr *FormAddr() const { return m_formAddr; }
    UdpListener *UDPS() const { return m_udps; }

    // A message box; owned by this window unless owned is false.
    std::function<void(const MessageNote &note, bool owned)> ShowMessageBox;
    // A Yes/No question captioned "Info"; true for Yes.
    std::function<bool(const QString &text)> AskYesNo;
    // A Yes/No question captioned "Warning", No the default; true for Yes.
    std::function<bool(const QString &text)> AskWarning;
    // Runs DirDlg; the folder chosen, nothing when cancelled or when no file-system folder was
    // chosen.
    std::function<std::optional<QString>()> SelectFolder;
    // Shows the address pop-up modally and gives its result.
    std::function<int(TFormAddr &dialog)> ExecAddressDialog;
    // Ends the message loop, without the close questions.
    std::function<void()> Terminate;

    TKxButton *BtnPath = nullptr;
    TKxLabel *LbPath = nullptr;
    TKxListBox *LBCoreGui = nullptr;
    TKxListBox *LBCoreRack = nullptr;
    TKxListBox *LBGuiRack = nullptr;
    TKxNumericEdit *EditCoreGuiPort = nullptr;
    TKxNumericEdit *EditCoreRackPort = nullptr;
    TKxNumericEdit *EditGuiRackPort = nullptr;
    std::array<TKxNumericEdit *, 4> EditSnmpHost{};
    TKxNumericEdit *EditSnmpHostPort = nullptr;
    std::array<TKxNumericEdit *, 4> EditSnmpDest{};
    TKxNumericEdit *EditSnmpDestPort = nullptr;
    TKxButton *BtnCoreGuiAdd = nullptr;
    TKxButton *BtnCoreGuiDel = nullptr;
    TKxButton *BtnCoreRackAdd = nullptr;
    TKxButton *BtnCoreRackDel = nullptr;
    TKxButton *BtnCoreRackMove = nullptr;
    TKxButton *BtnCoreSave = nullptr;
    TKxButton *BtnRackFind = nullptr;
    TKxButton *BtnSnmpCopy = nullptr;
    TKxButton *BtnGuiRackAdd = nullptr;
    TKxButton *BtnGuiRackDel = nullptr;
    TKxButton *BtnGuiSave = nullptr;
    QMenu *PMenu = nullptr;
    QAction *PMenuSA = nullptr;
    TKxSelectFolderDialog *DirDlg = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void popupListMenu(TKxListBox *list, const QPoint &position);

    // Runs a handler step; a failed write or any other error shows the error box, false then.
    // A save the person declined shows nothing more and gives false too.
    bool guarded(const std::function<void()> &step);
    // SelectFolder; a failure of the dialog counts as cancelled. A choice that is no folder (the
    // Desktop, Computer) or whose name is not UTF-8 is refused with a box saying so, and the
    // dialog is offered again.
    std::optional<QString> guardedSelectFolder();
    // The folder to use: the remembered one unless forced, else the dialog's choice; the
    // program's folder, with its warning, when the dialog is cancelled unforced; nothing when it
    // is cancelled forced.
    std::optional<QString> chooseCoreFolder(bool force);
    // Makes the folder the core folder and shows it; true when that changed it.
    bool applyCoreFolder(const QString &folder);
    // The save questions of closing, gui side first; false when a save answered Yes failed or
    // was refused, so the edits stay and nothing may be dropped.
    bool askToSaveBoth();
    // Keeps the window where a screen shows it.
    void keepOnScreen();
    void showNote(const MessageNote &note, bool owned = true);
    void saveWindowSettings();
    // Shows the part of the state that changed.
    void showPart(FormMainState::Part part);
    // Shows the rows in a list box. Rows added after those it shows (racks announced) are
    // appended; any other change refills it, keeping the selected and the current row by text.
    void showList(TKxListBox *box, const QStringList &rows);
    // Keeps the user shown highlighted: LBCoreGuiClick when the current row of the user list is
    // selected and not the user shown; when the user shown is no longer selected, the first
    // selected user is shown.
    void showCurrentUser();
    // Makes the user shown the only one selected and the current row.
    void highlightShownUser();
    // The address pop-up beside the list; its address goes to the list of that part.
    void askIpAddress(TKxListBox *box, FormMainState::Part part);
    // Delete in a list: its highlighted rows go, when it has a caret or highlighted rows.
    void deleteSelectedIps(TKxListBox *box, FormMainState::Part part);
    TKxNumericEdit *fieldEdit(FormMainState::Field field) const;

    FormMainState m_state;
    QString m_appDir;
    TFormAddr *m_formAddr = nullptr;
    UdpListener *m_udps = nullptr;
    TKxListBox *m_popupComponent = nullptr;
    // The rows each list box shows, as last given to showList.
    QHash<const TKxListBox *, QStringList> m_listedRows;
    bool m_startupDone = false;
    bool m_restartRequested = false;
    // The form itself changes the rows or the current row of a list.
    bool m_fillingLists = false;
    // A look at the user list waits for the end of the event at hand.
    bool m_showPending = false;
    // A user is being shown, its question open.
    bool m_showingUser = false;
};
