/*
 * Runs the setup program's main window. The widgets are created through LayOutFormMain, and all
 * data lives in FormMainState, which the window only shows. The state reports back through three
 * callbacks: OnChange refills one list or the twelve edits in showPart, while OnMessage and
 * OnWarningQuestion open message boxes. Buttons, list keys, the context menu and the rack listener
 * call the state's operations, and loads and saves run inside guarded, which shows a thrown error
 * and returns false. FormCreate picks the core folder first, and StartupLoad then runs from the
 * event loop. Message boxes, the folder dialog, the address pop-up and the exit are reached
 * through assignable function members.
 */
#include "setup/tformmain.h"

#include "controls/folderdialog/tkxselectfolderdialog.h"
#include "controls/framed/tkxbutton.h"
#include "controls/framed/tkxlabel.h"
#include "controls/framed/tkxlistbox.h"
#include "controls/framed/tkxnumericedit.h"
#include "platform/nametext.h"
#include "platform/profilewriteerror.h"
#include "platform/udplistener.h"
#include "setup/addresslist.h"
#include "setup/formfont.h"
#include "setup/rackannounce.h"
#include "setup/textrules.h"
#include "setup/tformaddr.h"
#include "setup/tformmainlayout.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelection>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr auto kCaption = "TORVALE3 CORE CONFIG (v1.0.4)";
constexpr auto kFolderDialogTitle = "Select TORVALE3 CORE folder  ";
constexpr auto kCaptionWarning = "Warning";
constexpr auto kTextCoreMissing = "File \"core_config.conf\" not found.";
constexpr auto kTextGuiMissing = "File \"gui_config.conf\" not found.";
constexpr auto kTextAppFolder = "Application folder selected:\r\n";
constexpr auto kTextRestart = "Application will be restarted";
constexpr auto kTextFolderNotUtf8 =
    "The folder \"%1\" cannot be the core folder: its name is not UTF-8 text, which netsetup "
    "cannot store or open.";
constexpr auto kTextNoFolder = "The item chosen is no folder: choose a folder to hold the "
                               "configuration files.";
constexpr auto kAskSaveGui = "Save changes to \"gui_config.conf\" ?";
constexpr auto kAskSaveCore = "Save changes to \"core_config.conf\" ?";

constexpr TColor clSkyBlue = TColor::FromRgb(166, 202, 240);

// The highlighted rows in list order, found from the selection (asking each row whether it is
// selected searches the selection each time).
QStringList selectedRows(const TKxListBox *box, const QStringList &rows) {
    // Rows past the end of the state's list are skipped, so a list box out of step with the state
    // causes no out-of-range read.
    QList<int> picked;
    for (const QModelIndex &index : box->selectionModel()->selectedIndexes())
        picked.append(index.row());
    std::sort(picked.begin(), picked.end());
    QStringList selected;
    for (const int row : picked) {
        if (row < rows.size())
            selected.append(rows[row]);
    }
    return selected;
}

// The whole number an edit shows, rounded as ValueAsInteger rounds (halves to even) but never
// wrapped: a number too large for any port stays too large.
qint64 shownInteger(const TKxNumericEdit *edit) {
    constexpr double kLimit = 1e15;
    const double value = std::nearbyint(edit->ParseShownNumber());
    // Also catches NaN, which fails every comparison and becomes -1e15; a shown 1e20 is clamped to
    // 1e15, still far above kMaxPort.
    if (!(value > -kLimit))
        return qint64(-kLimit);
    return qint64(std::min(value, kLimit));
}

} // namespace

TFormMain::TFormMain(const ProgramPaths &paths, quint16 udpPort, QWidget *parent)
    : QWidget(parent)
    , m_state(paths.IniPath, paths.DatPath)
    , m_appDir(paths.AppDir) {
    // Assigned before the layout and the load, so every later state change reaches the widgets.
    m_state.OnMessage = [this](const MessageNote &note) { showNote(note); };
    m_state.OnChange = [this](FormMainState::Part part) { showPart(part); };
    m_state.OnWarningQuestion = [this](const QString &text) { return AskWarning(text); };

    setWindowTitle(QString::fromLatin1(kCaption));
    setFont(FormFont());
    LayOutFormMain(*this);

    PMenu = new QMenu(this);
    PMenuSA = PMenu->addAction(QStringLiteral("Select all"));
    PMenuSA->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    PMenuSA->setShortcutContext(Qt::WindowShortcut);
    addAction(PMenuSA);
    connect(PMenuSA, &QAction::triggered, this, [this] { PMenuSAClick(); });

    m_udps = new UdpListener(udpPort, this);
    m_udps->OnUDPRead = [this](const QByteArray &datagram, const QHostAddress &sender) {
        // An exception while handling a datagram is reported by guarded rather than leaving the
        // listener's callback.
        guarded([&] { UDPSUDPRead(datagram, sender); });
    };

    const std::pair<TKxButton *, void (TFormMain::*)()> clicks[] = {
        {BtnPath, &TFormMain::BtnPathClick},
        {BtnCoreGuiAdd, &TFormMain::BtnCoreGuiAddClick},
        {BtnCoreGuiDel, &TFormMain::BtnCoreGuiDelClick},
        {BtnCoreRackAdd, &TFormMain::BtnCoreRackAddClick},
        {BtnCoreRackDel, &TFormMain::BtnCoreRackDelClick},
        {BtnCoreRackMove, &TFormMain::BtnCoreRackMoveClick},
        {BtnCoreSave, &TFormMain::BtnCoreSaveClick},
        {BtnRackFind, &TFormMain::BtnRackFindClick},
        {BtnSnmpCopy, &TFormMain::BtnSnmpCopyClick},
        {BtnGuiRackAdd, &TFormMain::BtnGuiRackAddClick},
        {BtnGuiRackDel, &TFormMain::BtnGuiRackDelClick},
        {BtnGuiSave, &TFormMain::BtnGuiSaveClick},
    };
    // Each button calls its handler through the member pointer and ignores the sender.
    for (const auto &click : clicks)
        click.first->OnClick = [this, handler = click.second](QObject *) { (this->*handler)(); };

    for (TKxListBox *list : {LBCoreGui, LBCoreRack, LBGuiRack}) {
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &position) { popupListMenu(list, position); });
    }
    // Whatever makes a user the current and a selected row, a click of either button or a key,
    // shows that user.
    LBCoreGui->OnClick = [this](QObject *) { showCurrentUser(); };
    // A mouse press moves the caret before a Ctrl+click's toggle lands on release: the list is
    // looked at once the event at hand is done, never in between.
    const auto rowChanged = [this] {
        // Signals raised while lists are refilled are ignored, and repeated signals within one
        // event schedule a single look.
        if (m_fillingLists || m_showPending)
            return;
        m_showPending = true;
        QTimer::singleShot(0, this, [this] {
            m_showPending = false;
            showCurrentUser();
        });
    };
    connect(LBCoreGui, &QListWidget::currentRowChanged, this, rowChanged);
    connect(LBCoreGui, &QListWidget::itemSelectionChanged, this, rowChanged);
    LBCoreRack->OnDblClick = [this](QObject *) { LBCoreRackDblClick(); };
    const struct {
        TKxListBox *list;
        void (TFormMain::*add)();
        void (TFormMain::*remove)();
    } keys[] = {
        {LBCoreGui, &TFormMain::BtnCoreGuiAddClick, &TFormMain::BtnCoreGuiDelClick},
        {LBCoreRack, &TFormMain::BtnCoreRackAddClick, &TFormMain::BtnCoreRackDelClick},
        {LBGuiRack, &TFormMain::BtnGuiRackAddClick, &TFormMain::BtnGuiRackDelClick},
    };
    for (const auto &entry : keys) {
        entry.list->OnKeyDown = [this, add = entry.add, remove = entry.remove](
                                    QObject *, int &key, Qt::KeyboardModifiers) {
            // Insert adds and Delete removes in each list, as its buttons do; only those two keys
            // are cleared to 0, all others pass unchanged.
            if (key == Qt::Key_Insert)
                (this->*add)();
            else if (key == Qt::Key_Delete)
                (this->*remove)();
            else
                return;
            key = 0;
        };
    }
    for (int i = 0; i < FormMainState::kFieldCount; ++i) {
        const auto field = FormMainState::Field(i);
        // All twelve edits report to one handler with their own field; it reads the edit and
        // passes the value to the state.
        fieldEdit(field)->OnChange = [this, field](QObject *) { EditCoreGuiPortChange(field); };
    }

    ShowMessageBox = [this](const MessageNote &note, bool owned) {
        // A note that is neither Error nor Warning shows as Information.
        const QMessageBox::Icon icon = note.icon == MessageNote::Icon::Error ? QMessageBox::Critical
                                       : note.icon == MessageNote::Icon::Warning
                                           ? QMessageBox::Warning
                                           : QMessageBox::Information;
        // With owned false the box has no parent window.
        QMessageBox box(icon, note.caption, note.text, QMessageBox::Ok, owned ? this : nullptr);
        box.exec();
    };
    AskYesNo = [this](const QString &text) {
        QMessageBox box(QMessageBox::Question, QString::fromLatin1(kCaptionInfo), text,
                        QMessageBox::Yes | QMessageBox::No, this);
        return box.exec() == QMessageBox::Yes;
    };
    AskWarning = [this](const QString &text) {
        QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kCaptionWarning), text,
                        QMessageBox::Yes | QMessageBox::No, this);
        // No is the default button, so Enter does not confirm the warning.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    DirDlg = new TKxSelectFolderDialog(this);
    DirDlg->Title = QString::fromLatin1(kFolderDialogTitle);
    DirDlg->Options = sfdoShowHidden;
    SelectFolder = [this]() -> std::optional<QString> {
        if (!DirDlg->Execute())
            return std::nullopt;
        // Empty for a virtual item (Computer, the Desktop), which names no folder.
        return DirDlg->SelectedFolderPath();
    };
    // The form's actions call the pop-up, the exit, the boxes and the folder dialog only through
    // these members.
    ExecAddressDialog = [](TFormAddr &dialog) { return dialog.exec(); };
    Terminate = [] { QCoreApplication::exit(0); };

    // One pop-up for the form's whole life, so its octets keep the last address entered.
    m_formAddr = new TFormAddr(this);
}

TFormMain::~TFormMain() = default;

void TFormMain::popupListMenu(TKxListBox *list, const QPoint &position) {
    // Remembered while the menu runs, so Select all acts on the list that was clicked; cleared
    // again afterwards.
    m_popupComponent = list;
    PMenu->exec(list->viewport()->mapToGlobal(position));
    m_popupComponent = nullptr;
}

void TFormMain::FormCreate() {
    guarded([this] {
        // The stored position is applied and pulled onto a screen before the folder is chosen.
        m_state.LoadWindowSettings();
        move(m_state.Left(), m_state.Top());
        keepOnScreen();
    });
    SelectCoreFolder(false);
    // The files are read once the event loop runs; the window position is written right away.
    QTimer::singleShot(0, this, [this] { StartupLoad(); });
    saveWindowSettings();
}

void TFormMain::keepOnScreen() {
    // The title bar's height and enough of its width to take hold of it.
    constexpr int kGrip = 40;
    // Example: a 600-pixel-wide window gives a 160 by 40 grip at its top left, and the window
    // counts as reachable when some screen shows at least 40 by 20 of that grip.
    const QRect grip(pos(), QSize(std::min(width(), 4 * kGrip), kGrip));
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect seen = screen->availableGeometry().intersected(grip);
        if (seen.width() >= kGrip && seen.height() >= kGrip / 2)
            return;
    }
    // Far away (a screen that is gone, a hand-edited position): onto the primary screen, as far
    // as it fits.
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary == nullptr)
        return;
    const QRect area = primary->availableGeometry();
    // The max keeps each clamp range valid when the window is larger than the screen; the window
    // then sits at the screen's top left.
    move(std::clamp(x(), area.left(), std::max(area.left(), area.right() - width())),
         std::clamp(y(), area.top(), std::max(area.top(), area.bottom() - height())));
}

void TFormMain::StartupLoad() {
    // Runs only once, even if it is scheduled again.
    if (m_startupDone)
        return;
    m_startupDone = true;
    // The port edits are set to show plain numbers.
    for (TKxNumericEdit *port :
         {EditCoreGuiPort, EditCoreRackPort, EditGuiRackPort, EditSnmpHostPort, EditSnmpDestPort})
        port->SetDisplayFormat(QString());
    const QString caption = QString::fromLatin1(kCaptionError);
    // A missing file is reported, but the load still runs and the state reports whatever it finds.
    if (!QFile::exists(m_state.CoreConfigPath()))
        showNote({caption, MessageNote::Icon::Error, QString::fromLatin1(kTextCoreMissing)});
    if (!QFile::exists(m_state.GuiConfigPath()))
        showNote({caption, MessageNote::Icon::Error, QString::fromLatin1(kTextGuiMissing)});
    guarded([this] { m_state.LoadCoreConfig(); });
    if (!m_state.CoreGui().isEmpty()) {
        // The first user is made current and highlighted, then shown at once instead of through
        // the deferred signal handler.
        LBCoreGui->SetItemIndex(0);
        LBCoreGui->item(0)->setSelected(true);
        showCurrentUser();
    }
    // Called last, so values set by the load above do not mark the core side changed.
    m_state.FinishLoading();
}

bool TFormMain::SelectCoreFolder(bool force) {
    const std::optional<QString> candidate = chooseCoreFolder(force);
    // False when no folder was chosen or when the chosen one is already the current one.
    return candidate && applyCoreFolder(*candidate);
}

std::optional<QString> TFormMain::chooseCoreFolder(bool force) {
    // Without force, a stored folder that still exists is kept without asking.
    if (!force && !m_state.CoreDir().isEmpty() && QDir(m_state.CoreDir()).exists())
        return m_state.CoreDir();
    if (std::optional<QString> chosen = guardedSelectFolder())
        return chosen;
    // With force, a cancelled dialog changes nothing; without force the program falls back to its
    // own folder and says so.
    if (force)
        return std::nullopt;
    showNote({QCoreApplication::applicationName(), MessageNote::Icon::Warning,
              QString::fromLatin1(kTextAppFolder) + m_appDir},
             false);
    return m_appDir;
}

bool TFormMain::applyCoreFolder(const QString &folder) {
    const bool changed = m_state.SetCoreDir(folder);
    QString shown = m_state.CoreDir();
    // Drops the trailing "/" for display, but a lone "/" stays.
    if (shown.size() > 1)
        shown.chop(1);
    LbPath->SetCaption(shown);
    return changed;
}

void TFormMain::LBCoreGuiClick() {
    // Set for the whole call, including the question's modal loop, so showCurrentUser starts no
    // second look in the meantime.
    const QScopedValueRollback showing(m_showingUser, true);
    const int row = LBCoreGui->ItemIndex();
    bool kept = false;
    const bool done = guarded([&] {
        // Asked only when a user is shown with unsaved racks. Yes followed by a failed save keeps
        // that user; No drops the racks when the next user's racks are loaded.
        if (m_state.GuiChanged() && !m_state.ShownUser().isEmpty() &&
            AskYesNo(QString::fromLatin1(kAskSaveGui)) && !m_state.SaveGuiSection()) {
            kept = true;
            return;
        }
        if (row >= 0 && row < m_state.CoreGui().size())
            m_state.LoadGuiSection(m_state.CoreGui()[row]);
    });
    // Also reached when guarded returned false, for example on SaveDeclined, so the list returns
    // to the user still shown.
    if (done && !kept)
        return;
    // The racks shown are still the previous user's: keep that user selected.
    highlightShownUser();
}

void TFormMain::showCurrentUser() {
    // One act asks one question: a look that comes while the question of another is open (the
    // deferred look of the same click, run by the question's modal loop) does nothing.
    if (m_showingUser)
        return;
    const int row = LBCoreGui->ItemIndex();
    const QStringList &users = m_state.CoreGui();
    // A caret moved without selecting (Ctrl with an arrow key, or the focus entering the list)
    // highlights nobody, so it shows nobody new.
    const QListWidgetItem *item = LBCoreGui->item(row);
    if (item && item->isSelected() && row < users.size()) {
        if (users[row] != m_state.ShownUser())
            LBCoreGuiClick();
        return;
    }
    // indexOf gives -1 when nobody is shown, and item(-1) gives no item.
    const int shown = int(users.indexOf(m_state.ShownUser()));
    const QListWidgetItem *shownItem = LBCoreGui->item(shown);
    if (shownItem != nullptr && shownItem->isSelected())
        return;
    // The user shown was unselected (Ctrl+click) while others stay selected, or users were
    // highlighted while nobody is shown (Select all after a delete): the first of them is shown.
    // With none selected, nobody is highlighted and the user shown stays.
    for (int other = 0; other < LBCoreGui->count(); ++other) {
        if (LBCoreGui->item(other)->isSelected()) {
            {
                // The flag keeps rowChanged from scheduling another look for this change.
                const QScopedValueRollback filling(m_fillingLists, true);
                LBCoreGui->SetItemIndex(other);
                LBCoreGui->item(other)->setSelected(true);
            }
            LBCoreGuiClick();
            return;
        }
    }
}

void TFormMain::highlightShownUser() {
    const int shown = int(m_state.CoreGui().indexOf(m_state.ShownUser()));
    const QScopedValueRollback filling(m_fillingLists, true);
    LBCoreGui->clearSelection();
    // With nobody shown the index is -1, so only the caret is cleared.
    LBCoreGui->SetItemIndex(shown);
    if (QListWidgetItem *item = LBCoreGui->item(shown))
        item->setSelected(true);
}

void TFormMain::BtnCoreGuiAddClick() {
    askIpAddress(LBCoreGui, FormMainState::Part::CoreGui);
}

void TFormMain::BtnCoreRackAddClick() {
    askIpAddress(LBCoreRack, FormMainState::Part::CoreRack);
}

void TFormMain::BtnGuiRackAddClick() {
    // Refused, with a message, while no user is shown.
    if (m_state.CheckUserIpSelected())
        askIpAddress(LBGuiRack, FormMainState::Part::GuiRack);
}

void TFormMain::LBCoreRackDblClick() {
    // The double click grants only the current rack.
    const int rack = LBCoreRack->ItemIndex();
    if (rack >= 0 && rack < m_state.CoreRack().size())
        m_state.GrantRacks({m_state.CoreRack()[rack]});
}

void TFormMain::BtnCoreRackMoveClick() {
    if (!m_state.CoreRack().isEmpty())
        m_state.GrantRacks(selectedRows(LBCoreRack, m_state.CoreRack()));
}

void TFormMain::BtnCoreGuiDelClick() {
    // With nothing highlighted and no caret there is nothing to delete.
    if (LBCoreGui->ItemIndex() < 0 && LBCoreGui->selectedItems().isEmpty())
        return;
    const QStringList users = selectedRows(LBCoreGui, m_state.CoreGui());
    const bool shownDeleted = users.contains(m_state.ShownUser());
    // The shown user's unsaved racks go only after the question; a save answered Yes that fails
    // deletes nothing.
    if (shownDeleted && m_state.GuiChanged()) {
        bool proceed = false;
        guarded([&] {
            // The deletion goes ahead after No, which drops the racks, or after a successful save;
            // an exception leaves proceed false.
            proceed = !AskYesNo(QString::fromLatin1(kAskSaveGui)) || m_state.SaveGuiSection();
        });
        if (!proceed)
            return;
    }
    m_state.DeleteIps(FormMainState::Part::CoreGui, users);
    if (!shownDeleted) {
        // The racks on the right stay those of the user shown, who stays the one highlighted.
        highlightShownUser();
        return;
    }
    // No user is shown afterwards: the racks on the right belonged to a deleted user.
    const QScopedValueRollback filling(m_fillingLists, true);
    // Done under the filling flag, so clearing the caret schedules no look at another user.
    LBCoreGui->SetItemIndex(-1);
}

void TFormMain::BtnCoreRackDelClick() {
    deleteSelectedIps(LBCoreRack, FormMainState::Part::CoreRack);
}

void TFormMain::BtnGuiRackDelClick() {
    deleteSelectedIps(LBGuiRack, FormMainState::Part::GuiRack);
}

void TFormMain::BtnSnmpCopyClick() {
    m_state.CopySnmpHostToDest();
}

void TFormMain::BtnCoreSaveClick() {
    guarded([this] { m_state.SaveCoreConfig(); });
}

void TFormMain::BtnGuiSaveClick() {
    guarded([this] { m_state.SaveGuiSection(); });
}

void TFormMain::EditCoreGuiPortChange(FormMainState::Field field) {
    // Passes the number the edit shows; the state decides whether it counts as a change.
    m_state.SetValue(field, shownInteger(fieldEdit(field)));
}

void TFormMain::PMenuSAClick() {
    TKxListBox *target = m_popupComponent;
    // Through the Ctrl+A shortcut no list is remembered, so the focused widget is used when it is
    // a list.
    if (target == nullptr)
        target = qobject_cast<TKxListBox *>(focusWidget());
    if (target != nullptr)
        target->SelectAllItems();
    // Cleared here as well, so a later shortcut does not reuse the menu's list.
    m_popupComponent = nullptr;
}

void TFormMain::BtnPathClick() {
    // The dialog opens at the current folder.
    DirDlg->SetSelectedFolderPath(m_state.CoreDir());
    const std::optional<QString> chosen = chooseCoreFolder(true);
    if (!chosen)
        return;
    QString candidate = *chosen;
    // The trailing "/" makes the comparison with CoreDir exact: "/data/core" and "/data/core/"
    // name the same folder.
    if (!candidate.endsWith(u'/'))
        candidate += u'/';
    // The unsaved edits belong to the folder left: they are offered for saving there first, and
    // a save that fails keeps the folder and the edits.
    if (candidate == m_state.CoreDir() || !askToSaveBoth())
        return;
    applyCoreFolder(candidate);
    saveWindowSettings();
    showNote({QString::fromLatin1(kCaptionWarning), MessageNote::Icon::Warning,
              QString::fromLatin1(kTextRestart)});
    m_restartRequested = true;
    // main starts the program again once the loop has ended.
    Terminate();
}

void TFormMain::BtnRackFindClick() {
    // Toggles the listener; a failed switch leaves the button's colour as it was.
    if (!m_udps->SetActive(!m_udps->Active())) {
        ShowApplicationError(QString::fromLatin1(UdpListener::kBindErrorText));
        return;
    }
    // Sky blue while listening, the button face colour otherwise.
    BtnRackFind->SetColor(m_udps->Active() ? clSkyBlue : clBtnFace);
}

void TFormMain::UDPSUDPRead(const QByteArray &datagram, const QHostAddress &sender) {
    // All other datagrams are ignored.
    if (!IsRackAnnouncement(datagram))
        return;
    bool isIpv4 = false;
    const quint32 value = sender.toIPv4Address(&isIpv4);
    // A sender that Qt cannot give as an IPv4 number is ignored.
    if (!isIpv4)
        return;
    QString address = QHostAddress(value).toString();
    // The dotted text is put into canonical form before the state compares it with the rack list.
    if (NormalizeIpText(address))
        m_state.AnnounceRack(address);
}

bool TFormMain::askToSaveBoth() {
    bool saved = true;
    const bool done = guarded([&] {
        // The gui file is offered first; the core file is offered only when that save succeeded or
        // was not wanted.
        if (m_state.GuiChanged() && AskYesNo(QString::fromLatin1(kAskSaveGui)))
            saved = m_state.SaveGuiSection();
        if (saved && m_state.CoreChanged() && AskYesNo(QString::fromLatin1(kAskSaveCore)))
            saved = m_state.SaveCoreConfig();
    });
    // False after a failed save or an exception, including SaveDeclined; a No answer still counts
    // as done.
    return done && saved;
}

bool TFormMain::FormCloseQuery() {
    if (!askToSaveBoth())
        return false;
    // The position is stored only for a close that goes ahead.
    saveWindowSettings();
    return true;
}

void TFormMain::closeEvent(QCloseEvent *event) {
    // A refused close keeps the window open with its edits.
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TFormMain::guarded(const std::function<void()> &step) {
    // SaveDeclined is swallowed without a message because its question was already answered; write
    // errors and other std exceptions are shown. Every caught case returns false.
    try {
        step();
        return true;
    } catch (const SaveDeclined &) {
    } catch (const ProfileWriteError &error) {
        ShowApplicationError(error.message());
    } catch (const std::exception &error) {
        ShowApplicationError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

std::optional<QString> TFormMain::guardedSelectFolder() {
    const QString caption = QString::fromLatin1(kCaptionError);
    for (;;) {
        std::optional<QString> chosen;
        // An exception from the dialog leaves chosen empty, which ends the loop as a cancel would.
        guarded([&] { chosen = SelectFolder(); });
        if (!chosen)
            return std::nullopt;
        // An empty path, such as a virtual item, asks again after the message.
        if (chosen->isEmpty()) {
            showNote({caption, MessageNote::Icon::Error, QString::fromLatin1(kTextNoFolder)});
            continue;
        }
        // A name that Qt's file calls would turn into other bytes names another folder: it is
        // refused, never stored or opened.
        if (QFile::encodeName(*chosen) == TextToName(*chosen))
            return chosen;
        showNote(
            {caption, MessageNote::Icon::Error,
             QString::fromLatin1(kTextFolderNotUtf8).arg(PathToDisplayText(TextToName(*chosen)))});
    }
}

void TFormMain::ShowApplicationError(const QString &message) {
    QString text = message;
    // A full stop is added unless the text ends in a character at or below '.': "bind failed"
    // becomes "bind failed.", while "failed (5)" stays as it is.
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    showNote({QCoreApplication::applicationName(), MessageNote::Icon::Error, text}, false);
}

void TFormMain::showNote(const MessageNote &note, bool owned) {
    // Without ShowMessageBox the note is dropped.
    if (ShowMessageBox)
        ShowMessageBox(note, owned);
}

void TFormMain::saveWindowSettings() {
    guarded([this] {
        // The current position is stored in the state before the settings are written.
        m_state.SetWindowPosition(x(), y());
        m_state.SaveWindowSettings();
    });
}

void TFormMain::showPart(FormMainState::Part part) {
    switch (part) {
    case FormMainState::Part::CoreGui:
        showList(LBCoreGui, m_state.CoreGui());
        break;
    case FormMainState::Part::CoreRack:
        showList(LBCoreRack, m_state.CoreRack());
        break;
    case FormMainState::Part::GuiRack:
        showList(LBGuiRack, m_state.GuiRack());
        break;
    case FormMainState::Part::Values:
        // The twelve edits are written from the state first, then the gui rack port edit.
        for (int i = 0; i < FormMainState::kFieldCount; ++i) {
            const auto field = FormMainState::Field(i);
            fieldEdit(field)->SetValue(double(m_state.Value(field)));
        }
        EditGuiRackPort->SetValueAsInteger(m_state.GuiRackPort());
        break;
    }
}

void TFormMain::showList(TKxListBox *box, const QStringList &rows) {
    // The rows change under the operator's selection, which does not move.
    const QScopedValueRollback filling(m_fillingLists, true);
    // m_listedRows keeps, for each list box, the rows it was last filled with.
    QStringList &listed = m_listedRows[box];
    const qsizetype shown = listed.size();
    // Example: with 3 rows listed and 5 now, the first 3 unchanged, only the last 2 are added; any
    // other change refills the box.
    if (box->count() == shown && shown <= rows.size() &&
        std::equal(listed.cbegin(), listed.cend(), rows.cbegin())) {
        // Only new rows at the end: the list takes them alone and keeps its items, highlight and
        // scroll position (a refill of 20,000 rows per announcement lost announcements).
        if (shown < rows.size())
            box->addItems(rows.mid(shown));
        listed = rows;
        return;
    }
    listed = rows;
    const QListWidgetItem *current = box->currentItem();
    const QString currentText = current ? current->text() : QString();
    // The selection and the caret are remembered by text, because sorting may move rows.
    QSet<QString> selected;
    for (const QListWidgetItem *item : box->selectedItems())
        selected.insert(item->text());
    box->clear();
    box->addItems(rows);
    // Highlighted again in one request, runs of neighbouring rows as one range.
    QItemSelection highlight;
    for (int row = 0; row < rows.size(); ++row) {
        if (!selected.contains(rows[row]))
            continue;
        const int first = row;
        while (row + 1 < rows.size() && selected.contains(rows[row + 1]))
            ++row;
        highlight.select(box->model()->index(first, 0), box->model()->index(row, 0));
    }
    box->selectionModel()->select(highlight, QItemSelectionModel::Select);
    // The caret returns to its row's new position, or -1 when that row is gone.
    box->SetItemIndex(current ? int(rows.indexOf(currentText)) : -1);
}

void TFormMain::askIpAddress(TKxListBox *box, FormMainState::Part part) {
    // From the list's client area, inside its frame.
    const QPoint anchor =
        box->viewport()->mapToGlobal(QPoint(0, box->height() / 2 - m_formAddr->height() / 2));
    // The pop-up is centred vertically on the list and shifted one pixel to the left.
    m_formAddr->move(anchor.x() - 1, anchor.y());
    // Only Ok adds a row, and AddIp still checks the text.
    if (ExecAddressDialog(*m_formAddr) == TFormAddr::kModalOk)
        m_state.AddIp(part, m_formAddr->AddressText());
}

void TFormMain::deleteSelectedIps(TKxListBox *box, FormMainState::Part part) {
    // Acts when a caret or a highlight exists; the rows deleted are the highlighted ones, read
    // against the state's list.
    if (box->ItemIndex() >= 0 || !box->selectedItems().isEmpty())
        m_state.DeleteIps(part, selectedRows(box, m_state.List(part)));
}

TKxNumericEdit *TFormMain::fieldEdit(FormMainState::Field field) const {
    using Field = FormMainState::Field;
    switch (field) {
    case Field::CoreGuiPort:
        return EditCoreGuiPort;
    case Field::CoreRackPort:
        return EditCoreRackPort;
    case Field::SnmpHostPort:
        return EditSnmpHostPort;
    case Field::SnmpDestPort:
        return EditSnmpDestPort;
    default:
        break;
    }
    // The four endpoint addresses: SnmpHost1..4 map to EditSnmpHost[0..3] and SnmpDest1..4 to
    // EditSnmpDest[0..3]; for example SnmpDest3 is 9, and 9 - 7 gives index 2.
    const int i = int(field);
    return i < int(Field::SnmpDest1) ? EditSnmpHost[i - int(Field::SnmpHost1)]
                                     : EditSnmpDest[i - int(Field::SnmpDest1)];
}
