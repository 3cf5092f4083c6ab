/*
 * Drives the main setup window through GoogleTest: each test writes core_config.conf and
 * gui_config.conf into a temporary folder, builds the form, then acts on it through handler calls,
 * synthesized mouse and key events, or UDP datagrams. The fixture rebinds the form's dialog hooks
 * (message boxes, Yes/No and warning questions, folder choice, address dialog, termination) to
 * lambdas that record what was asked and return preset answers. Tests then assert on the recorded
 * boxes and questions, on the list rows and selection, and on the files left on disk, read back
 * through Profile. Loading waits for the first idle moment after FormCreate, so tests process
 * events before they rely on loaded state.
 */
#include "setup/tformmain.h"

#include "controls/folderdialog/tkxselectfolderdialog.h"
#include "controls/framed/tkxbitbtn.h"
#include "controls/framed/tkxbutton.h"
#include "controls/framed/tkxlabel.h"
#include "controls/framed/tkxlistbox.h"
#include "controls/framed/tkxnumericedit.h"
#include "controls/framework/controlservices.h"
#include "controls/shell/tkxshelltree.h"
#include "platform/nametext.h"
#include "platform/profile.h"
#include "platform/udplistener.h"
#include "setup/tformaddr.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A 12-byte datagram the form accepts as a rack announcement. The length is passed explicitly
// because the literal holds zero bytes, which would otherwise end the array at the first one.
// Tests also embed it between other bytes, and compare it with a copy differing in one byte, which
// the form ignores.
const QByteArray kAnnouncement("\x05\x05\x00\x00\x00\x00\x10\x08\x00\x00\x06\x06", 12);

// One recorded ShowMessageBox call: the note plus whether the box had an owner. The defaulted ==
// lets whole vectors of boxes be compared with EXPECT_EQ, covering caption, icon, text and owner
// together.
struct Box {
    MessageNote note;
    // Defaults to true, so the aggregates below that list only a note describe owned boxes.
    bool owned = true;
    bool operator==(const Box &) const = default;
};

// Lets gtest print a Box when a comparison fails, with unowned boxes marked so they can be told
// apart from owned ones with the same text.
std::ostream &operator<<(std::ostream &out, const Box &box) {
    return out << box.note.caption.toStdString() << ": " << box.note.text.toStdString()
               << (box.owned ? "" : " (no owner)");
}

// An owned box with caption "Error" and the error icon. This is the expected shape of missing-file
// reports and of values refused at Save.
Box error(const QString &text) {
    return {{"Error", MessageNote::Icon::Error, text}};
}

// The application's error box: no owner, the application title as caption.
Box applicationError(const QString &text) {
    // owned is false, which is how these boxes differ from error() boxes that carry the same text.
    // The caption must equal the application name that main sets.
    return {{"NETSETUP", MessageNote::Icon::Error, text}, false};
}

// Exact texts the form is expected to produce. Because Box compares every field, any change of
// wording, caption or icon in the form fails the tests that use these.
const Box kCoreMissing = error("File \"core_config.conf\" not found.");
const Box kGuiMissing = error("File \"gui_config.conf\" not found.");
const Box kCoreSaved{{"Info", MessageNote::Icon::Information, "File \"core_config.conf\" Saved."}};
const Box kGuiSaved{{"Info", MessageNote::Icon::Information, "File \"gui_config.conf\" Saved."}};
// Carries the Warning icon under an "Error" caption. The icon is part of the comparison, so
// error() cannot build it.
const Box kNoUser{{"Error", MessageNote::Icon::Warning, "User IP not selected."}};
// Only the text of a Yes/No question is recorded, so these are plain strings rather than boxes.
const QString kAskGui = "Save changes to \"gui_config.conf\" ?";
const QString kAskCore = "Save changes to \"core_config.conf\" ?";

// The "Warning" question before a save into a file that another program changed.
QString changedOnDisk(const QString &path) {
    // Only a path ending in core_config.conf gets the sentence about sections being lost. For
    // gui_config.conf that sentence is empty, and the first and last sentences join directly.
    const QString pruning =
        path.endsWith("core_config.conf")
            ? " Users it does not list lose their sections in \"gui_config.conf\"."
            : "";
    return "File \"" + path + "\" was changed on disk since netsetup read it." + pruning +
           " Overwrite it with what netsetup shows?";
}

QStringList rows(const TKxListBox *box) {
    QStringList out;
    for (int row = 0; row < box->count(); ++row)
        out.append(box->item(row)->text());
    return out;
}

// Truncates and rewrites the whole file. ASSERT_TRUE inside a void helper only returns from put;
// the calling test keeps running, with the failure recorded by gtest.
void put(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Uses POSIX calls so the path stays raw bytes. A name that is not UTF-8 then reaches the file
// system exactly as given, without passing through a QString.
bool WriteRaw(const QByteArray &path, const QByteArray &bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as failure, but the descriptor is still closed, and both results must
    // hold for true.
    const bool written = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    return ::close(fd) == 0 && written;
}

// An absent or unreadable file yields the marker "<missing>". Tests compare against it to show
// that a failed save did not recreate a file.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray read(const QString &path, const QByteArray &section, const QByteArray &key) {
    return Profile(path).readString(section, key, "<none>");
}

// A press and a release of the button at a point of the widget, as the window system sends them;
// a right press is followed by the context-menu event, and any menu it opens is closed.
void clickAt(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint global = widget->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, button, button, modifiers);
    QApplication::sendEvent(widget, &press);
    if (button == Qt::RightButton) {
        // The timer fires only once the menu's own event loop is running. It therefore closes the
        // popup from inside that loop, letting the sendEvent below return; otherwise a menu opened
        // by the context-menu event would wait for input.
        QTimer::singleShot(0, [] {
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
        });
        QContextMenuEvent menu(QContextMenuEvent::Mouse, pos, global, modifiers);
        QApplication::sendEvent(widget, &menu);
    }
    // The release reports no buttons still held, as after a real release. List widgets act on the
    // release too, e.g. unselecting a row that was already selected when Ctrl+clicked.
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, button, Qt::NoButton, modifiers);
    QApplication::sendEvent(widget, &release);
}

void clickRow(TKxListBox *list, int row, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Mouse events go to the viewport, where QAbstractItemView handles them, at the centre of the
    // row's visual rectangle; the list itself would not see them as row clicks.
    clickAt(list->viewport(), list->visualItemRect(list->item(row)).center(), button, modifiers);
}

void clickButton(QWidget *button) {
    clickAt(button, button->rect().center());
}

// A key press and release with the text X11 gives the key.
void pressKey(QWidget *widget, int key, const QString &text,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sent straight to the widget with sendEvent, so delivery does not depend on focus. The text
    // matters to widgets that insert characters, such as the numeric edits typed into below.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Walks the rows in order instead of calling selectedItems(), so the result is in row order
// whatever order the rows were selected in.
QStringList selectedTexts(const TKxListBox *box) {
    QStringList out;
    for (int row = 0; row < box->count(); ++row) {
        if (box->item(row)->isSelected())
            out.append(box->item(row)->text());
    }
    return out;
}

// A core folder in a temporary directory, the form over it and pre-answered dialogs.
class TFormMainTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary directory holding app/ and core/, and a window-state file
    // with position 30,40 and the core folder. With that file, start-up finds its folder without
    // opening the folder dialog.
    TFormMainTest() {
        paths.AppDir = m_dir.path() + "/app/";
        paths.IniPath = m_dir.filePath("app/netsetup.ini");
        paths.DatPath = m_dir.filePath("app/netsetup.dat");
        QDir().mkpath(paths.AppDir);
        QDir().mkpath(coreDir);
        // PATH is coreDir with its trailing slash; tests compare CoreDir() against that exact
        // string.
        put(paths.IniPath, "[WINDOW]\r\nLEFT=30\r\nTOP=40\r\nPATH=" + coreDir.toUtf8() + "\r\n");
    }

    // Builds the form with the given UDP port, then replaces its hooks with recorders. A test that
    // needs the port already taken passes another listener's port.
    void create(quint16 port = 0) {
        form = std::make_unique<TFormMain>(paths, port);
        form->ShowMessageBox = [this](const MessageNote &note, bool owned) {
            boxes.push_back({note, owned});
        };
        form->AskYesNo = [this](const QString &text) {
            questions.append(text);
            // A question box runs its own event loop until it is answered.
            QCoreApplication::processEvents();
            // Yes by default, so every "Save changes" question saves unless a test sets answerYes
            // to false.
            return answerYes;
        };
        form->AskWarning = [this](const QString &text) {
            warnings.append(text);
            // No by default, so a save over a file changed on disk is declined unless a test sets
            // answerWarning.
            return answerWarning;
        };
        form->SelectFolder = [this] {
            ++folderDialogs;
            // Records where the dialog would open, so a test can check it starts at the current
            // core folder.
            dialogStart = form->DirDlg->SelectedFolderPath();
            // Answered once; the dialog offered again is cancelled.
            return std::exchange(chosenFolder, std::nullopt);
        };
        form->ExecAddressDialog = [this](TFormAddr &dialog) {
            ++addressDialogs;
            // The dialog is never shown here: its four octet edits are filled from octets, and the
            // preset result is returned as if the operator had pressed a button.
            for (int i = 0; i < 4; ++i)
                dialog.Edits[i]->SetValueAsInteger(octets[i]);
            return addressResult;
        };
        form->Terminate = [this] { ++terminations; };
    }

    // Creation and the first idle moment.
    void start() {
        create();
        // FormCreate only schedules the load; the processEvents that follows runs it.
        form->FormCreate();
        QCoreApplication::processEvents();
        ASSERT_TRUE(form->State().Loaded());
    }

    // Starts shown and active, clicks the user at the row and gives it the first rack with ">>".
    void startAndGrantFirstRack(int userRow) {
        start();
        form->show();
        QApplication::setActiveWindow(form.get());
        // Real clicks rather than SetItemIndex, so the list's own selection handling decides which
        // user is shown.
        clickRow(form->LBCoreGui, userRow);
        clickRow(form->LBCoreRack, 0);
        clickButton(form->BtnCoreRackMove);
    }

    // Writes a core file with the given user and rack lists and the ports 5005 and 5003. An empty
    // list leaves the key with only a space after "=".
    void writeCore(const QByteArray &users, const QByteArray &racks) {
        put(coreDir + "core_config.conf", "[NETWORK_SETTINGS]\r\nresolved_gui_list= " + users +
                                              "\r\ngui_port= 5005\r\nresolved_rack_list= " + racks +
                                              "\r\nrack_port= 5003\r\n");
    }

    // Changes the selection without mouse events: it clears the selection, moves the caret,
    // selects the row, and then runs the click handler directly. The tests observe the question
    // about the user left only after that call.
    void selectUser(int row) {
        form->LBCoreGui->clearSelection();
        form->LBCoreGui->SetItemIndex(row);
        form->LBCoreGui->item(row)->setSelected(true);
        form->LBCoreGuiClick();
    }

    // The first row listed becomes the caret, not the lowest: {2, 0} selects rows 0 and 2 with the
    // caret on row 2. The list passed must hold at least one row.
    void selectRacks(std::initializer_list<int> selected) {
        form->LBCoreRack->clearSelection();
        for (int row : selected)
            form->LBCoreRack->item(row)->setSelected(true);
        form->LBCoreRack->SetItemIndex(*selected.begin());
    }

    QTemporaryDir m_dir;
    // Initialised after m_dir because members are built in declaration order; reversing the two
    // would read the path of a QTemporaryDir not yet constructed.
    QString coreDir = m_dir.path() + "/core/";
    ProgramPaths paths;
    std::unique_ptr<TFormMain> form;
    std::vector<Box> boxes;
    QStringList questions;
    bool answerYes = true;
    QStringList warnings; // "Warning" questions before a save
    bool answerWarning = false;
    int folderDialogs = 0;
    QString dialogStart; // the folder DirDlg was preset to
    // nullopt answers the folder dialog with Cancel.
    std::optional<QString> chosenFolder;
    int addressDialogs = 0;
    // The address typed into the address dialog; by default it adds 10.0.0.5.
    std::array<int, 4> octets{10, 0, 0, 5};
    int addressResult = TFormAddr::kModalOk;
    int terminations = 0;
};

TEST_F(TFormMainTest, StartupWithMissingFilesReportsEachAndLoadsDefaults) {
    create();
    form->FormCreate();
    EXPECT_FALSE(form->State().Loaded()) << "the load waits for the first idle moment";
    EXPECT_TRUE(boxes.empty());
    QCoreApplication::processEvents();

    // One box per missing file, core first. Defaults follow: console port 5005, rack port 5003,
    // SNMP destination port 1162, and the window at the stored 30,40.
    EXPECT_EQ(boxes, (std::vector<Box>{kCoreMissing, kGuiMissing}));
    EXPECT_EQ(folderDialogs, 0);
    // The caption shows the folder without coreDir's trailing slash.
    EXPECT_EQ(form->LbPath->Caption(), m_dir.path() + "/core");
    EXPECT_TRUE(rows(form->LBCoreGui).isEmpty());
    EXPECT_TRUE(rows(form->LBCoreRack).isEmpty());
    EXPECT_EQ(form->EditCoreGuiPort->ValueAsInteger(), 5005);
    EXPECT_EQ(form->EditCoreRackPort->ValueAsInteger(), 5003);
    EXPECT_EQ(form->EditSnmpHost[0]->ValueAsInteger(), 0);
    EXPECT_EQ(form->EditSnmpDestPort->ValueAsInteger(), 1162);
    // Ports show without digit grouping, octets keep the format.
    EXPECT_EQ(form->EditCoreGuiPort->DisplayFormat(), "");
    EXPECT_EQ(form->EditSnmpHost[0]->DisplayFormat(), ",0;(,0)");
    EXPECT_FALSE(form->State().CoreChanged());
    EXPECT_EQ(form->pos(), QPoint(30, 40));
}

TEST_F(TFormMainTest, FolderChoiceAtStartup) {
    struct Case {
        const char *name;
        QByteArray iniPath; // PATH in the window-state file, "" for none
        std::optional<QString> chosen;
        int dialogs;
        QString coreDir;
        std::vector<Box> boxes;
    };
    const QString app = m_dir.path() + "/app/";
    const QString other = m_dir.path() + "/other/";
    QDir().mkpath(other);
    const Box appFolder{{QCoreApplication::applicationName(), MessageNote::Icon::Warning,
                         "Application folder selected:\r\n" + app},
                        false};
    // Second case, traced: PATH is empty, so the dialog is offered once and cancelled. The
    // program's folder is taken, and an unowned warning names it.
    const std::vector<Case> cases = {
        {"remembered folder kept", coreDir.toUtf8(), std::nullopt, 0, coreDir, {}},
        {"none remembered, cancelled", "", std::nullopt, 1, app, {appFolder}},
        {"remembered one gone, cancelled",
         (m_dir.path() + "/gone").toUtf8(),
         std::nullopt,
         1,
         app,
         {appFolder}},
        {"none remembered, chosen", "", other, 1, other, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites the window-state file for each case, with no LEFT or TOP, so only the folder
        // choice varies.
        put(paths.IniPath, "[WINDOW]\r\nPATH=" + c.iniPath + "\r\n");
        boxes.clear();
        folderDialogs = 0;
        chosenFolder = c.chosen;
        create();
        form->FormCreate();
        EXPECT_EQ(folderDialogs, c.dialogs);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(form->State().CoreDir(), c.coreDir);
        // The window state is written at every start, with the folder chosen.
        EXPECT_EQ(read(paths.IniPath, "WINDOW", "PATH"), c.coreDir.toUtf8());
        // The form is destroyed before the next case rewrites the file it reads.
        form.reset();
    }
}

TEST_F(TFormMainTest, SelectingAUserLoadsItsRacks) {
    writeCore("192.168.0.1,10.0.0.1", "10.0.0.9");
    put(coreDir + "gui_config.conf",
        "[10.0.0.1]\r\nresolved_rack_list= 10.0.0.9, 10.0.0.3\r\ngui_port= 6000\r\n");
    start();
    EXPECT_TRUE(boxes.empty());
    // Users and the gui racks come out sorted whatever their order in the file, and the first user
    // is shown from the start.
    EXPECT_EQ(rows(form->LBCoreGui), QStringList({"10.0.0.1", "192.168.0.1"}));
    EXPECT_EQ(form->LBCoreGui->ItemIndex(), 0);
    EXPECT_EQ(rows(form->LBGuiRack), QStringList({"10.0.0.3", "10.0.0.9"}));
    EXPECT_EQ(form->EditGuiRackPort->ValueAsInteger(), 6000);
    EXPECT_EQ(form->State().ShownUser(), "10.0.0.1");

    selectUser(1);
    EXPECT_TRUE(rows(form->LBGuiRack).isEmpty());
    EXPECT_EQ(form->EditGuiRackPort->ValueAsInteger(), 5005) << "the core port by default";
    EXPECT_EQ(form->State().ShownUser(), "192.168.0.1");
    // Moving away from a user with no unsaved racks asks nothing.
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(form->State().GuiChanged());
}

TEST_F(TFormMainTest, AddingAnAddressNormalisesSortsAndRefusesDuplicates) {
    struct Case {
        const char *name;
        std::array<int, 4> octets;
        int result;
        QStringList rows;
        bool changed;
    };
    // "already listed" leaves the rows as they were yet marks the core side changed. An octet of
    // 300 or a cancelled dialog changes neither the rows nor the flag.
    const std::vector<Case> cases = {
        {"sorted in",
         {10, 0, 0, 5},
         TFormAddr::kModalOk,
         {"9.0.0.1", "10.0.0.5", "192.168.0.1"},
         true},
        {"already listed", {9, 0, 0, 1}, TFormAddr::kModalOk, {"9.0.0.1", "192.168.0.1"}, true},
        {"octet out of range",
         {300, 0, 0, 1},
         TFormAddr::kModalOk,
         {"9.0.0.1", "192.168.0.1"},
         false},
        {"cancelled", {10, 0, 0, 5}, TFormAddr::kModalCancel, {"9.0.0.1", "192.168.0.1"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the file and restarts, so rows added by an earlier case do not carry
        // over.
        writeCore("", "192.168.0.1, 9.0.0.1");
        start();
        octets = c.octets;
        addressResult = c.result;
        int key = Qt::Key_Insert;
        // OnKeyDown takes the key by reference. Insert runs the address dialog, and the key is set
        // to 0 to show it was handled.
        form->LBCoreRack->OnKeyDown(form->LBCoreRack, key, Qt::NoModifier);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(rows(form->LBCoreRack), c.rows);
        EXPECT_EQ(form->State().CoreRack(), c.rows);
        EXPECT_EQ(form->State().CoreChanged(), c.changed);
        form.reset();
    }
}

TEST_F(TFormMainTest, TheAddressPopupOpensBesideTheMiddleOfTheList) {
    start();
    form->move(200, 100);
    QPoint shownAt;
    // Replaces the hook so the dialog's position is read at the moment it would run modally, and
    // cancels it.
    form->ExecAddressDialog = [&](TFormAddr &dialog) {
        shownAt = dialog.pos();
        return TFormAddr::kModalCancel;
    };
    form->BtnCoreRackAddClick();
    const TKxListBox *list = form->LBCoreRack;
    // The list's client point (0, half its height less half the pop-up's), one pixel to the left.
    const QPoint client = list->viewport()->mapToGlobal(
        QPoint(0, list->height() / 2 - form->FormAddr()->height() / 2));
    EXPECT_EQ(shownAt, client - QPoint(1, 0));
}

TEST_F(TFormMainTest, GuiEditsNeedAShownUser) {
    writeCore("", "10.0.0.9");
    start();
    boxes.clear();
    selectRacks({0});
    form->BtnGuiRackAddClick();
    form->LBCoreRackDblClick();
    form->BtnCoreRackMoveClick();
    // With no user in the file, each of the three gui-side actions reports kNoUser, and none opens
    // the address dialog.
    EXPECT_EQ(boxes, (std::vector<Box>(3, kNoUser)));
    EXPECT_EQ(addressDialogs, 0);
    EXPECT_TRUE(rows(form->LBGuiRack).isEmpty());
    EXPECT_FALSE(form->State().GuiChanged());
}

TEST_F(TFormMainTest, RacksGoToTheShownUser) {
    writeCore("10.0.0.1", "10.0.0.9, 10.0.0.3, 10.0.0.7");
    start();
    selectRacks({2, 0});
    form->BtnCoreRackMoveClick();
    EXPECT_EQ(rows(form->LBGuiRack), QStringList({"10.0.0.3", "10.0.0.9"}));
    EXPECT_TRUE(form->State().GuiChanged());
    selectRacks({1});
    form->LBCoreRackDblClick();
    EXPECT_EQ(rows(form->LBGuiRack), QStringList({"10.0.0.3", "10.0.0.7", "10.0.0.9"}));

    // ">>" with nothing selected still marks the side changed.
    form->BtnGuiSaveClick();
    // kGuiMissing comes from the load, because boxes was not cleared after start.
    EXPECT_EQ(boxes, (std::vector<Box>{kGuiMissing, kGuiSaved}));
    EXPECT_FALSE(form->State().GuiChanged());
    form->LBCoreRack->clearSelection();
    form->BtnCoreRackMoveClick();
    EXPECT_TRUE(form->State().GuiChanged());
    // The file keeps the list saved before, sorted and comma-space separated; the unsaved ">>"
    // after the save writes nothing.
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.1", "resolved_rack_list"),
              "10.0.0.3, 10.0.0.7, 10.0.0.9");
}

TEST_F(TFormMainTest, SwitchingUsersSavesIntoTheUserShownEvenAfterAResort) {
    writeCore("10.0.0.1, 192.168.0.1", "10.0.0.9");
    start();
    // A new user sorts in before the shown one; the shown user stays selected.
    octets = {10, 0, 0, 0};
    form->BtnCoreGuiAddClick();
    EXPECT_EQ(rows(form->LBCoreGui), QStringList({"10.0.0.0", "10.0.0.1", "192.168.0.1"}));
    EXPECT_EQ(form->LBCoreGui->ItemIndex(), 1);
    selectRacks({0});
    form->BtnCoreRackMoveClick();

    selectUser(2);
    EXPECT_EQ(questions, QStringList({kAskGui}));
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.1", "resolved_rack_list"), "10.0.0.9");
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.0", "resolved_rack_list"), "<none>");
    EXPECT_EQ(form->State().ShownUser(), "192.168.0.1");

    // No discards the edits of the user left.
    selectRacks({0});
    form->BtnCoreRackMoveClick();
    answerYes = false;
    selectUser(0);
    EXPECT_EQ(read(coreDir + "gui_config.conf", "192.168.0.1", "resolved_rack_list"), "<none>");
    EXPECT_FALSE(form->State().GuiChanged());
}

TEST_F(TFormMainTest, SwitchingUsersUsesTheConsolePortAsEdited) {
    writeCore("10.0.0.1, 10.0.0.2", "10.0.0.9");
    start();
    // setText changes the console port on screen only; nothing is saved until the user switch
    // below.
    form->EditCoreGuiPort->setText("6000");
    selectRacks({0});
    form->BtnCoreRackMoveClick();

    selectUser(1);
    EXPECT_EQ(questions, QStringList({kAskGui}));
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.1", "gui_port"), "6000")
        << "the user left gets the console port shown, not the one loaded";
    EXPECT_EQ(form->EditGuiRackPort->ValueAsInteger(), 6000)
        << "a user without a section shows the console port shown";
}

// Announced senders are appended at the end without sorting. A datagram differing in one byte is
// ignored, bytes around the announcement are tolerated, and a repeat adds nothing. An IPv4-mapped
// IPv6 sender is listed in dotted IPv4 form.
TEST_F(TFormMainTest, ARackFoundByAnnouncementIsAppendedUnsorted) {
    writeCore("", "10.0.0.1, 10.0.0.250");
    start();
    struct Case {
        const char *name;
        QByteArray datagram;
        QString sender;
        QStringList rows;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"not an announcement",
         QByteArray("\x05\x05\x00\x00\x00\x00\x10\x09\x00\x00\x06\x06", 12),
         "10.0.0.100",
         {"10.0.0.1", "10.0.0.250"},
         false},
        {"announcement",
         "junk" + kAnnouncement + "tail",
         "10.0.0.100",
         {"10.0.0.1", "10.0.0.250", "10.0.0.100"},
         true},
        {"repeated", kAnnouncement, "10.0.0.100", {"10.0.0.1", "10.0.0.250", "10.0.0.100"}, false},
        {"IPv4 in IPv6 form",
         kAnnouncement,
         "::ffff:10.0.0.2",
         {"10.0.0.1", "10.0.0.250", "10.0.0.100", "10.0.0.2"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->UDPSUDPRead(c.datagram, QHostAddress(c.sender));
        EXPECT_EQ(rows(form->LBCoreRack), c.rows);
        EXPECT_EQ(form->State().CoreChanged(), c.changed);
        // Saving after each case clears CoreChanged, so the next case's flag reflects only its own
        // datagram.
        form->BtnCoreSaveClick();
    }
}

// Announced racks join the rack list at the end while the person works in it: the rows, the
// highlighted rows and the caret stay as they were; an address added afterwards sorts them in
// with the rest, the highlighted rows staying highlighted, and Delete takes exactly those.
TEST_F(TFormMainTest, AnnouncedRacksJoinTheListUnderTheSelection) {
    writeCore("10.0.0.1", "192.168.0.1, 9.0.0.1, 10.0.0.9, 10.0.0.3");
    start();
    form->show();
    QApplication::setActiveWindow(form.get());
    clickRow(form->LBCoreRack, 1);
    clickRow(form->LBCoreRack, 3, Qt::LeftButton, Qt::ControlModifier);
    const auto announce = [&](const char *sender) {
        form->UDPSUDPRead(kAnnouncement, QHostAddress(QString::fromLatin1(sender)));
    };
    announce("10.0.0.7");
    announce("1.2.3.4");
    announce("10.0.0.7");
    EXPECT_EQ(rows(form->LBCoreRack), QStringList({"9.0.0.1", "10.0.0.3", "10.0.0.9", "192.168.0.1",
                                                   "10.0.0.7", "1.2.3.4"}));
    EXPECT_EQ(selectedTexts(form->LBCoreRack), QStringList({"10.0.0.3", "192.168.0.1"}));
    EXPECT_EQ(form->LBCoreRack->ItemIndex(), 3);

    clickRow(form->LBCoreRack, 2, Qt::LeftButton, Qt::ControlModifier);
    octets = {10, 0, 0, 5};
    form->BtnCoreRackAddClick();
    EXPECT_EQ(rows(form->LBCoreRack), QStringList({"1.2.3.4", "9.0.0.1", "10.0.0.3", "10.0.0.5",
                                                   "10.0.0.7", "10.0.0.9", "192.168.0.1"}));
    EXPECT_EQ(selectedTexts(form->LBCoreRack),
              QStringList({"10.0.0.3", "10.0.0.9", "192.168.0.1"}));
    EXPECT_EQ(form->LBCoreRack->ItemIndex(), 5);

    // Delete removes the three highlighted rows; the announcement after it appends at the end
    // again.
    form->BtnCoreRackDelClick();
    announce("10.0.0.2");
    EXPECT_EQ(rows(form->LBCoreRack),
              QStringList({"1.2.3.4", "9.0.0.1", "10.0.0.5", "10.0.0.7", "10.0.0.2"}));
    EXPECT_EQ(rows(form->LBCoreRack), form->State().CoreRack());
}

TEST_F(TFormMainTest, FindListensForAnnouncements) {
    start();
    form->BtnRackFindClick();
    ASSERT_TRUE(form->UDPS()->Active());
    // Listening colours the button; switching listening off returns it to clBtnFace.
    EXPECT_EQ(form->BtnRackFind->Color(), TColor::FromRgb(166, 202, 240));

    QUdpSocket rack;
    // Sent from localhost to the form's own bound port, so the rack is listed as 127.0.0.1.
    ASSERT_EQ(rack.writeDatagram(kAnnouncement, QHostAddress::LocalHost, form->UDPS()->LocalPort()),
              kAnnouncement.size());
    // A nested loop polls every millisecond until a row appears, giving up after 10 seconds. If
    // nothing arrived, the expectations below fail instead of the test hanging.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (form->LBCoreRack->count() > 0)
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    poll.start(1);
    loop.exec();
    EXPECT_EQ(rows(form->LBCoreRack), QStringList({"127.0.0.1"}));
    EXPECT_TRUE(form->State().CoreChanged());

    form->BtnRackFindClick();
    EXPECT_FALSE(form->UDPS()->Active());
    EXPECT_EQ(form->BtnRackFind->Color(), clBtnFace);
}

TEST_F(TFormMainTest, PressingTheFindButtonSwitchesListening) {
    start();
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    const QPoint inside = form->BtnRackFind->rect().center();
    for (const bool active : {true, false}) {
        // Each press-and-release pair toggles listening: the first pair switches it on, the second
        // off.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, inside, form->BtnRackFind->mapToGlobal(inside), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(form->BtnRackFind, &event);
        }
        EXPECT_EQ(form->UDPS()->Active(), active);
    }
}

// Sample colours of a button's face, left of its caption: the middle of its left quarter.
QColor faceColour(QWidget *button) {
    // grab() renders the widget into a pixmap, so the sample does not depend on other windows
    // covering it.
    return button->grab().toImage().pixelColor(button->width() / 8 + 2, button->height() / 2);
}

// "Find" shows on screen whether it listens, and both "Save" buttons show their colour, with
// themes on (as netsetup starts) and off.
TEST_F(TFormMainTest, FindAndSaveShowTheirColoursOnScreen) {
    start();
    form->show();
    QApplication::setActiveWindow(form.get());
    // A click leaves the focus on the button; the focus look is not what is checked here.
    const auto clickFind = [this] {
        clickButton(form->BtnRackFind);
        form->LBCoreGui->setFocus();
        QCoreApplication::processEvents();
    };
    for (const bool themed : {true, false}) {
        SCOPED_TRACE(themed ? "themed" : "classic");
        // The loop runs themed and then classic; the last line restores themes so later tests
        // start themed.
        SetThemesActive(themed);
        form->LBCoreGui->setFocus();
        form->update();
        QCoreApplication::processEvents();
        const QColor face = faceColour(form->BtnRackFind);
        // Grey is judged as blue within 2 of red. Yellowish means red exceeds blue by at least 8,
        // and sky blue means blue exceeds red by at least 30.
        EXPECT_LE(std::abs(face.blue() - face.red()), 2) << "Find is grey while not listening";
        for (QWidget *save : {form->BtnCoreSave, form->BtnGuiSave}) {
            const QColor shown = faceColour(save);
            EXPECT_GE(shown.red() - shown.blue(), 8) << "Save is yellowish";
        }
        clickFind();
        ASSERT_TRUE(form->UDPS()->Active());
        const QColor listening = faceColour(form->BtnRackFind);
        EXPECT_GE(listening.blue() - listening.red(), 30) << "Find is sky blue while listening";
        clickFind();
        ASSERT_FALSE(form->UDPS()->Active());
        // After two toggles the face is back exactly to the grey sampled before.
        EXPECT_EQ(faceColour(form->BtnRackFind), face);
    }
    SetThemesActive(true);
}

TEST_F(TFormMainTest, FindOnAPortInUseReportsIt) {
    UdpListener other(0);
    // A listener holding the port makes the form's bind fail, so Find reports an unowned error and
    // leaves the button colour unchanged.
    ASSERT_TRUE(other.SetActive(true));
    create(other.LocalPort());
    form->FormCreate();
    QCoreApplication::processEvents();
    // The load-time missing-file boxes are cleared, so only the bind report remains.
    boxes.clear();
    const TColor before = form->BtnRackFind->Color();
    form->BtnRackFindClick();
    EXPECT_FALSE(form->UDPS()->Active());
    EXPECT_EQ(boxes, (std::vector<Box>{applicationError(
                         "Could not bind socket. Address and port are already in use.")}));
    EXPECT_EQ(form->BtnRackFind->Color(), before);
}

TEST_F(TFormMainTest, CloseWithUnsavedChangesAsksBothAndSavesOnYes) {
    writeCore("10.0.0.1", "10.0.0.9");
    put(coreDir + "gui_config.conf", "[10.0.0.1]\r\nresolved_rack_list= \r\ngui_port= 5005\r\n");
    start();
    form->EditCoreRackPort->setText("6003");
    EXPECT_TRUE(form->State().CoreChanged()) << "an edit after loading counts";
    selectRacks({0});
    form->BtnCoreRackMoveClick();

    // FormCloseQuery asks about the gui side before the core side and saves each on Yes, returning
    // true so the close goes ahead.
    EXPECT_TRUE(form->FormCloseQuery());
    EXPECT_EQ(questions, QStringList({kAskGui, kAskCore}));
    EXPECT_EQ(boxes, (std::vector<Box>{kGuiSaved, kCoreSaved}));
    EXPECT_EQ(read(coreDir + "core_config.conf", "NETWORK_SETTINGS", "rack_port"), "6003");
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.1", "resolved_rack_list"), "10.0.0.9");
    EXPECT_FALSE(form->State().CoreChanged());
    EXPECT_FALSE(form->State().GuiChanged());
}

TEST_F(TFormMainTest, CloseWithNoDiscardsAndStillCloses) {
    writeCore("10.0.0.1", "10.0.0.9");
    put(coreDir + "core_config.conf",
        contents(coreDir + "core_config.conf") +
            "[SNMP_SETTINGS (in linux port<1024 using under root only!)]\r\n"
            "trap_host= udp:10.1.2.3/162\r\ntrap_dest= udp:0.0.0.0/1162\r\n");
    start();
    const QByteArray core = contents(coreDir + "core_config.conf");
    // The host endpoint differs from the destination, so the copy is a change of the core side.
    form->BtnSnmpCopyClick();
    ASSERT_TRUE(form->State().CoreChanged());
    selectRacks({0});
    form->BtnCoreRackMoveClick();
    answerYes = false;
    form->show();
    // close() goes through the close event. No to both questions still closes, and writes nothing:
    // the core file stays byte-identical and no gui file is created.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questions, QStringList({kAskGui, kAskCore}));
    EXPECT_EQ(contents(coreDir + "core_config.conf"), core);
    EXPECT_FALSE(QFile::exists(coreDir + "gui_config.conf"));
}

TEST_F(TFormMainTest, AFailedSaveWhileClosingKeepsTheWindowOpen) {
    writeCore("", "10.0.0.9");
    start();
    form->BtnCoreRackDelClick();
    selectRacks({0});
    form->BtnCoreRackDelClick();
    ASSERT_TRUE(form->State().CoreChanged());
    // With the folder gone, the file counts as changed on disk. answerWarning says to write
    // anyway, and the write itself then fails.
    ASSERT_TRUE(QDir(coreDir).removeRecursively());
    boxes.clear();
    answerWarning = true;

    form->show();
    // The failed save cancels the close and keeps the change marked.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(warnings, QStringList{changedOnDisk(coreDir + "core_config.conf")});
    EXPECT_EQ(boxes,
              (std::vector<Box>{applicationError("Unable to write to " + coreDir +
                                                 "core_config.conf: No such file or directory.")}));
    EXPECT_TRUE(form->State().CoreChanged());

    // Once the folder is back the same close saves and goes through.
    QDir().mkpath(coreDir);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(read(coreDir + "core_config.conf", "NETWORK_SETTINGS", "resolved_rack_list"), "");
}

TEST_F(TFormMainTest, DeletingUsersShowsNoUser) {
    writeCore("10.0.0.1, 10.0.0.2, 10.0.0.3", "10.0.0.9");
    put(coreDir + "gui_config.conf",
        "[10.0.0.1]\r\nresolved_rack_list= 10.0.0.9\r\ngui_port= 5005\r\n"
        "[10.0.0.2]\r\nresolved_rack_list= \r\ngui_port= 5005\r\n");
    start();
    selectRacks({0});
    form->BtnCoreRackMoveClick();
    int key = Qt::Key_Delete;
    form->LBCoreGui->OnKeyDown(form->LBCoreGui, key, Qt::NoModifier);

    // The deleted user's unsaved racks went only after the question.
    EXPECT_EQ(questions, QStringList({kAskGui}));
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.1", "resolved_rack_list"), "10.0.0.9");
    EXPECT_EQ(rows(form->LBCoreGui), QStringList({"10.0.0.2", "10.0.0.3"}));
    EXPECT_TRUE(rows(form->LBGuiRack).isEmpty());
    EXPECT_EQ(form->State().ShownUser(), "");
    EXPECT_TRUE(form->State().CoreChanged());

    boxes.clear();
    form->BtnGuiRackAddClick();
    EXPECT_EQ(boxes, (std::vector<Box>{kNoUser}));
    EXPECT_EQ(addressDialogs, 0);
    // The caret on the next user shows nobody; once selected, that user shows its own racks.
    form->LBCoreGui->SetItemIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->State().ShownUser(), "");
    form->LBCoreGui->item(0)->setSelected(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->State().ShownUser(), "10.0.0.2");
    EXPECT_TRUE(rows(form->LBGuiRack).isEmpty());
    boxes.clear();
    questions.clear();
    EXPECT_TRUE(form->FormCloseQuery());
    EXPECT_EQ(questions, QStringList({kAskCore}));
    EXPECT_EQ(boxes, (std::vector<Box>{kCoreSaved}));
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.1", "resolved_rack_list"), "<none>");
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.2", "resolved_rack_list"), "");

    // Select all with nobody shown (after a delete) shows the first user highlighted.
    form->show();
    QApplication::setActiveWindow(form.get());
    form->BtnCoreGuiDelClick();
    ASSERT_EQ(form->State().ShownUser(), "");
    form->LBCoreGui->setFocus();
    form->PMenuSAClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedTexts(form->LBCoreGui), QStringList{"10.0.0.3"});
    EXPECT_EQ(form->State().ShownUser(), "10.0.0.3");
}

// The operator works the user list with the mouse and the keyboard: whichever way a user is
// highlighted it is the one shown, and deleting users never loses the shown user's unsaved racks
// without the question.
// Ctrl+clicks in the user list, as the window system delivers them (the caret moves on the press,
// a selected row is unselected on the release): the user shown is always a highlighted one.
TEST_F(TFormMainTest, CtrlClicksNeverShowAUserWhoIsNotHighlighted) {
    writeCore("10.0.0.1,10.0.0.2,10.0.0.3", "10.0.0.9");
    put(coreDir + "gui_config.conf", "[10.0.0.1]\r\nresolved_rack_list= 10.0.0.11\r\n"
                                     "[10.0.0.2]\r\nresolved_rack_list= 10.0.0.22\r\n"
                                     "[10.0.0.3]\r\nresolved_rack_list= 10.0.0.33\r\n");
    start();
    struct Step {
        const char *name;
        int row;
        Qt::KeyboardModifiers modifiers;
        QStringList selected;
        QString shown;
    };
    const std::vector<Step> steps = {
        {"click 10.0.0.1", 0, Qt::NoModifier, {"10.0.0.1"}, "10.0.0.1"},
        {"Ctrl+click 10.0.0.2", 1, Qt::ControlModifier, {"10.0.0.1", "10.0.0.2"}, "10.0.0.2"},
        {"Ctrl+click 10.0.0.1", 0, Qt::ControlModifier, {"10.0.0.2"}, "10.0.0.2"},
        {"Ctrl+click 10.0.0.3", 2, Qt::ControlModifier, {"10.0.0.2", "10.0.0.3"}, "10.0.0.3"},
        {"Ctrl+click 10.0.0.3 again", 2, Qt::ControlModifier, {"10.0.0.2"}, "10.0.0.2"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        clickRow(form->LBCoreGui, step.row, Qt::LeftButton, step.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(selectedTexts(form->LBCoreGui), step.selected);
        EXPECT_EQ(form->State().ShownUser(), step.shown);
        EXPECT_EQ(rows(form->LBGuiRack), QStringList{"10.0.0." + step.shown.mid(7).repeated(2)});
    }
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(TFormMainTest, NoRackEditIsLostWhileUsersAreClickedAndDeleted) {
    struct Case {
        const char *name;
        bool answer;                          // to every "Save changes" question
        std::function<void(TFormMain &)> act; // after 10.0.0.2 is shown with a new rack
        QStringList questions;                // asked until the window has closed
        QByteArray savedRacks;                // of 10.0.0.2 in gui_config.conf at the end
        QStringList users;                    // in core_config.conf at the end
    };
    const QByteArray kAll = "10.0.0.1, 10.0.0.2, 10.0.0.3";
    const std::vector<Case> cases = {
        {"right click on another user asks, then that user is deleted",
         true,
         [](TFormMain &f) {
             clickRow(f.LBCoreGui, 0, Qt::RightButton);
             EXPECT_EQ(f.State().ShownUser(), "10.0.0.1");
             pressKey(f.LBCoreGui, Qt::Key_Delete, "\x7f");
         },
         {kAskGui, kAskCore},
         "10.0.0.7",
         {"10.0.0.2", "10.0.0.3"}},
        {"the answer No at the right click drops the edit",
         false,
         [](TFormMain &f) {
             clickRow(f.LBCoreGui, 0, Qt::RightButton);
             pressKey(f.LBCoreGui, Qt::Key_Delete, "\x7f");
         },
         {kAskGui, kAskCore},
         "<none>",
         {"10.0.0.1", "10.0.0.2", "10.0.0.3"}},
        {"a key that moves to another user asks",
         true,
         [](TFormMain &f) {
             pressKey(f.LBCoreGui, Qt::Key_Down, QString());
             EXPECT_EQ(f.State().ShownUser(), "10.0.0.3");
         },
         {kAskGui},
         "10.0.0.7",
         {"10.0.0.1", "10.0.0.2", "10.0.0.3"}},
        {"Ctrl with an arrow moves the caret only",
         true,
         [](TFormMain &f) {
             pressKey(f.LBCoreGui, Qt::Key_Down, QString(), Qt::ControlModifier);
             EXPECT_EQ(f.LBCoreGui->ItemIndex(), 2);
             EXPECT_EQ(f.State().ShownUser(), "10.0.0.2");
             // Selecting the row at the caret shows its user.
             clickRow(f.LBCoreGui, 2, Qt::LeftButton, Qt::ControlModifier);
             EXPECT_EQ(f.State().ShownUser(), "10.0.0.3");
             EXPECT_EQ(selectedTexts(f.LBCoreGui), QStringList({"10.0.0.2", "10.0.0.3"}));
             // Deleting both asks before the racks of the user shown go.
             clickButton(f.BtnCoreGuiDel);
         },
         {kAskGui, kAskCore},
         "<none>",
         {"10.0.0.1"}},
        {"deleting the user shown asks first",
         true,
         [](TFormMain &f) {
             pressKey(f.LBCoreGui, Qt::Key_Delete, "\x7f");
             EXPECT_EQ(f.State().ShownUser(), "");
         },
         // The core save then erases the deleted user's section.
         {kAskGui, kAskCore},
         "<none>",
         {"10.0.0.1", "10.0.0.3"}},
        {"a delete that leaves the user shown keeps its edit",
         true,
         [](TFormMain &f) {
             // Ctrl+click takes the shown user out of the selection and leaves it current.
             clickRow(f.LBCoreGui, 1, Qt::LeftButton, Qt::ControlModifier);
             clickButton(f.BtnCoreGuiDel);
             EXPECT_EQ(f.State().ShownUser(), "10.0.0.2");
             EXPECT_EQ(rows(f.LBGuiRack), QStringList{"10.0.0.7"});
         },
         {kAskGui, kAskCore},
         "10.0.0.7",
         {"10.0.0.1", "10.0.0.2", "10.0.0.3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeCore(kAll, "10.0.0.9");
        // Without a gui file at the start, any section found at the end was written during the
        // case.
        QFile::remove(coreDir + "gui_config.conf");
        boxes.clear();
        questions.clear();
        start();
        form->show();
        QApplication::setActiveWindow(form.get());
        form->LBCoreGui->setFocus();
        answerYes = c.answer;
        // The rack added through the address dialog is 10.0.0.7.
        octets = {10, 0, 0, 7};

        clickRow(form->LBCoreGui, 1);
        EXPECT_EQ(form->State().ShownUser(), "10.0.0.2");
        clickButton(form->BtnGuiRackAdd);
        ASSERT_EQ(rows(form->LBGuiRack), QStringList{"10.0.0.7"});
        form->LBCoreGui->setFocus();
        c.act(*form);
        // The user highlighted is the user shown, and a highlighted current row is that user.
        const QString shown = form->State().ShownUser();
        EXPECT_EQ(selectedTexts(form->LBCoreGui),
                  shown.isEmpty() ? QStringList() : QStringList{shown});
        if (const QListWidgetItem *current = form->LBCoreGui->currentItem();
            current && current->isSelected()) {
            EXPECT_EQ(current->text(), shown);
        }
        // c.questions counts every question since start, those asked during the act included,
        // followed by those the close asks.
        EXPECT_TRUE(form->close());
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.2", "resolved_rack_list"),
                  c.savedRacks);
        EXPECT_EQ(read(coreDir + "core_config.conf", "NETWORK_SETTINGS", "resolved_gui_list"),
                  c.users.join(", ").toUtf8());
        form.reset();
    }
}

// Moving from a user with unsaved racks to another, each way the list offers: one question,
// whose answer alone decides; the newly shown user's section is never written.
TEST_F(TFormMainTest, MovingToAnotherUserAsksOneQuestion) {
    struct Case {
        const char *name;
        std::function<void(TFormMain &)> move;
        bool answer;
        bool saveFails;
        QByteArray savedRacks; // of 10.0.0.1 in gui_config.conf afterwards
        QString shown;
        QStringList shownRacks;
    };
    // Three ways to reach row 1 from row 0: a plain click, the Down key, and a Ctrl+click.
    const auto click = [](TFormMain &f) { clickRow(f.LBCoreGui, 1); };
    const auto down = [](TFormMain &f) { pressKey(f.LBCoreGui, Qt::Key_Down, QString()); };
    const auto ctrlClick = [](TFormMain &f) {
        clickRow(f.LBCoreGui, 1, Qt::LeftButton, Qt::ControlModifier);
    };
    const std::vector<Case> cases = {
        {"click, Yes", click, true, false, "10.0.0.9", "10.0.0.2", {"10.0.0.8"}},
        {"Down, Yes", down, true, false, "10.0.0.9", "10.0.0.2", {"10.0.0.8"}},
        {"Ctrl+click, Yes", ctrlClick, true, false, "10.0.0.9", "10.0.0.2", {"10.0.0.8"}},
        {"click, No", click, false, false, "<none>", "10.0.0.2", {"10.0.0.8"}},
        {"Down, No", down, false, false, "<none>", "10.0.0.2", {"10.0.0.8"}},
        // The save fails: the racks stay with their user, still unsaved.
        {"click, Yes, the save fails", click, true, true, "<missing>", "10.0.0.1", {"10.0.0.9"}},
        {"Down, Yes, the save fails", down, true, true, "<missing>", "10.0.0.1", {"10.0.0.9"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(coreDir);
        writeCore("10.0.0.1, 10.0.0.2", "10.0.0.9");
        put(coreDir + "gui_config.conf", "[10.0.0.2]\r\nresolved_rack_list= 10.0.0.8\r\n");
        const QByteArray guiBefore = contents(coreDir + "gui_config.conf");
        startAndGrantFirstRack(0);
        ASSERT_TRUE(form->State().GuiChanged());
        if (c.saveFails) {
            ASSERT_TRUE(QDir(coreDir).removeRecursively());
        }
        form->LBCoreGui->setFocus();
        questions.clear();
        boxes.clear();
        warnings.clear();
        answerYes = c.answer;
        // The file gone is a change on disk: Yes to writing it all the same.
        answerWarning = true;

        c.move(*form);
        // Lets queued selection handling finish before the checks.
        QCoreApplication::processEvents();

        EXPECT_EQ(questions, QStringList{kAskGui});
        EXPECT_EQ(form->State().ShownUser(), c.shown);
        EXPECT_TRUE(selectedTexts(form->LBCoreGui).contains(c.shown));
        EXPECT_EQ(form->LBCoreGui->currentItem()->text(), c.shown);
        EXPECT_EQ(rows(form->LBGuiRack), c.shownRacks);
        // The flag stays set only when the save failed; both Yes and No clear it.
        EXPECT_EQ(form->State().GuiChanged(), c.saveFails);
        if (c.saveFails) {
            EXPECT_EQ(warnings, QStringList{changedOnDisk(coreDir + "gui_config.conf")});
            EXPECT_EQ(boxes, (std::vector<Box>{
                                 applicationError("Unable to write to " + coreDir +
                                                  "gui_config.conf: No such file or directory.")}));
            EXPECT_EQ(contents(coreDir + "gui_config.conf"), "<missing>");
        } else {
            EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.1", "resolved_rack_list"),
                      c.savedRacks);
            EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.2", "resolved_rack_list"),
                      "10.0.0.8");
            if (!c.answer) {
                EXPECT_EQ(contents(coreDir + "gui_config.conf"), guiBefore);
            }
        }
        form.reset();
    }
}

// Escape in the user list, as the operator pressed it: the user stays highlighted and
// shown, a close still saves its racks, and Delete still deletes the highlighted user.
TEST_F(TFormMainTest, EscapeInTheUserListLosesNoEditAndKeepsDelete) {
    writeCore("10.0.0.1, 10.0.0.2", "10.0.0.9");
    startAndGrantFirstRack(1);
    clickRow(form->LBCoreGui, 1);
    form->LBCoreGui->setFocus();
    pressKey(form->LBCoreGui, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(selectedTexts(form->LBCoreGui), QStringList{"10.0.0.2"});
    EXPECT_EQ(form->LBCoreGui->ItemIndex(), 1);
    EXPECT_EQ(form->State().ShownUser(), "10.0.0.2");

    // Save of the right-hand side refused by nothing: it goes to the user shown.
    boxes.clear();
    clickButton(form->BtnGuiSave);
    EXPECT_EQ(boxes, std::vector<Box>{kGuiSaved});
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.2", "resolved_rack_list"), "10.0.0.9");

    // ">>" of a rack the user has already marks the racks changed.
    clickButton(form->BtnCoreRackMove);
    ASSERT_TRUE(form->State().GuiChanged());
    form->LBCoreGui->setFocus();
    questions.clear();
    pressKey(form->LBCoreGui, Qt::Key_Escape, "\x1b");
    // Escape right before Delete leaves the highlighted user to be deleted, and the question comes
    // first.
    pressKey(form->LBCoreGui, Qt::Key_Delete, "\x7f");
    EXPECT_EQ(rows(form->LBCoreGui), QStringList{"10.0.0.1"});
    EXPECT_EQ(form->State().ShownUser(), "");
    EXPECT_EQ(questions, QStringList{kAskGui}) << "the shown user's racks go only after asking";
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questions, QStringList({kAskGui, kAskCore}));
    EXPECT_EQ(read(coreDir + "core_config.conf", "NETWORK_SETTINGS", "resolved_gui_list"),
              "10.0.0.1");
}

// After Escape the close question's Yes saves the racks into the user shown.
TEST_F(TFormMainTest, EscapeThenCloseSavesTheShownUser) {
    writeCore("10.0.0.1, 10.0.0.2", "10.0.0.9");
    startAndGrantFirstRack(1);
    clickRow(form->LBCoreGui, 1);
    form->LBCoreGui->setFocus();
    pressKey(form->LBCoreGui, Qt::Key_Escape, "\x1b");
    boxes.clear();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questions, QStringList{kAskGui});
    EXPECT_EQ(boxes, std::vector<Box>{kGuiSaved});
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.2", "resolved_rack_list"), "10.0.0.9");
}

// Ports typed as the operator types them: one the server could not read back is refused at
// Save with a box naming it, and nothing is written.
TEST_F(TFormMainTest, APortOutOfRangeIsRefusedAtSave) {
    struct Case {
        const char *name;
        // A pointer to the edit member, so each case names which field of the form is typed into.
        TKxNumericEdit *TFormMain::*edit;
        const char *typed;
        const char *field;
    };
    const std::vector<Case> cases = {
        {"a negative SNMP port", &TFormMain::EditSnmpHostPort, "-77", "SNMP Host port"},
        {"twenty digits", &TFormMain::EditSnmpDestPort, "12345678901234567890", "SNMP Dest port"},
        {"one over", &TFormMain::EditCoreRackPort, "65536", "TORVALE IP LIST port"},
        {"a console port", &TFormMain::EditCoreGuiPort, "70000", "USER IP LIST port"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeCore("10.0.0.1", "10.0.0.9");
        const QByteArray before = contents(coreDir + "core_config.conf");
        start();
        form->show();
        QApplication::setActiveWindow(form.get());
        TKxNumericEdit *edit = form.get()->*c.edit;
        edit->setFocus();
        edit->selectAll();
        // Types each character as its own key: "-" maps to Key_Minus and a digit to Key_0 plus its
        // value, so "7" becomes Key_7.
        for (const char *key = c.typed; *key != 0; ++key)
            pressKey(edit, *key == '-' ? Qt::Key_Minus : Qt::Key_0 + (*key - '0'), QString(*key));
        // The edit keeps the typed text as it is, so the range check happens only at Save.
        ASSERT_EQ(edit->text(), c.typed);
        boxes.clear();
        // Core Save checks the ports before writing. The box names the field, e.g. "SNMP Dest
        // port" for the twenty digits.
        clickButton(form->BtnCoreSave);
        const Box refused = error(QStringLiteral("The %1 must be a number from 0 to 65535: "
                                                 "nothing was saved.")
                                      .arg(c.field));
        EXPECT_EQ(boxes, std::vector<Box>{refused});
        EXPECT_EQ(contents(coreDir + "core_config.conf"), before);
        EXPECT_TRUE(form->State().CoreChanged());
        form.reset();
    }
}

// After a gui save the right-hand "Port:" shows the port the section now holds.
TEST_F(TFormMainTest, TheRightHandPortFollowsAGuiSave) {
    writeCore("10.0.0.1", "10.0.0.9");
    put(coreDir + "gui_config.conf", "[10.0.0.1]\r\ngui_port= 6001\r\n");
    start();
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(form->EditGuiRackPort->text(), "6001");
    // Only the console port changes; the gui save writes it into the shown user's section and the
    // right-hand edit follows.
    form->EditCoreGuiPort->setText("5007");
    clickButton(form->BtnGuiSave);
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.1", "gui_port"), "5007");
    EXPECT_EQ(form->EditGuiRackPort->text(), "5007");
}

// A position far from every screen (a screen gone, a hand-edited file) puts the window on one.
TEST_F(TFormMainTest, TheWindowOpensOnAScreen) {
    struct Case {
        const char *name;
        QByteArray left, top;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"on the screen", "30", "40", true},
        {"far right", "100000", "40", false},
        {"far above", "30", "-5000", false},
        {"far down left", "-100000", "100000", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(paths.IniPath, "[WINDOW]\r\nLEFT=" + c.left + "\r\nTOP=" + c.top +
                               "\r\nPATH=" + coreDir.toUtf8() + "\r\n");
        start();
        // A position off every screen is only checked to land inside the primary screen's
        // available area, not at a particular point.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        if (c.kept) {
            EXPECT_EQ(form->pos(), QPoint(c.left.toInt(), c.top.toInt()));
        } else {
            EXPECT_TRUE(area.contains(form->pos())) << form->pos().x() << "," << form->pos().y();
        }
        form.reset();
    }
}

TEST_F(TFormMainTest, SavingTheGuiSideAfterDeletingUsersWarnsOfNoUser) {
    writeCore("10.0.0.1, 10.0.0.2", "10.0.0.9");
    put(coreDir + "gui_config.conf", "[10.0.0.2]\r\nresolved_rack_list= 10.0.0.9\r\n");
    start();
    form->BtnCoreGuiDelClick();
    boxes.clear();
    form->BtnGuiSaveClick();
    EXPECT_EQ(boxes, (std::vector<Box>{kNoUser}));
    EXPECT_EQ(read(coreDir + "gui_config.conf", "10.0.0.2", "resolved_rack_list"), "10.0.0.9")
        << "the user now at the row keeps its racks";
}

TEST_F(TFormMainTest, AFailedSaveIsReportedAndKeepsTheChange) {
    writeCore("10.0.0.1", "10.0.0.9");
    start();
    selectRacks({0});
    form->BtnCoreRackMoveClick();
    ASSERT_TRUE(QDir(coreDir).removeRecursively());
    boxes.clear();
    // Yes to writing over the file gone, so both saves try and both fail to write.
    answerWarning = true;
    form->BtnGuiSaveClick();
    form->BtnCoreSaveClick();
    EXPECT_EQ(boxes,
              (std::vector<Box>{applicationError("Unable to write to " + coreDir +
                                                 "gui_config.conf: No such file or directory."),
                                applicationError("Unable to write to " + coreDir +
                                                 "core_config.conf: No such file or directory.")}));
    EXPECT_TRUE(form->State().GuiChanged());
}

TEST_F(TFormMainTest, CopyAndSelectAll) {
    writeCore("10.0.0.1, 10.0.0.2", "");
    put(coreDir + "core_config.conf",
        contents(coreDir + "core_config.conf") +
            "[SNMP_SETTINGS (in linux port<1024 using under root only!)]\r\n"
            "trap_host= udp:10.1.2.3/162\r\ntrap_dest= udp:0.0.0.0/1162\r\n");
    start();
    EXPECT_FALSE(form->State().CoreChanged());
    form->BtnSnmpCopyClick();
    EXPECT_TRUE(form->State().CoreChanged());
    EXPECT_EQ(form->EditSnmpDest[2]->ValueAsInteger(), 2);
    EXPECT_EQ(form->EditSnmpDestPort->ValueAsInteger(), 162);
    // Copying values already shown changes no edit, so nothing is marked.
    form->BtnCoreSaveClick();
    ASSERT_FALSE(form->State().CoreChanged());
    form->BtnSnmpCopyClick();
    EXPECT_FALSE(form->State().CoreChanged());

    form->LBCoreGui->setFocus();
    // Select all acts on the focused list, here the two users.
    form->PMenuSAClick();
    EXPECT_EQ(form->LBCoreGui->selectedItems().size(), 2);
}

// A change of core folder asks the save questions of closing about the folder left, then
// restarts; Cancel, the same folder or a failed save change nothing.
TEST_F(TFormMainTest, AFolderChangeAsksTheCloseQuestionsThenRestarts) {
    struct Case {
        const char *name;
        std::optional<QString> chosen;
        bool answer;
        bool saveFails;
        bool restart;
        QStringList questions;
        QByteArray savedPort; // rack_port of the core file left
    };
    const QString other = m_dir.path() + "/other";
    QDir().mkpath(other);
    const std::vector<Case> cases = {
        {"cancelled", std::nullopt, true, false, false, {}, "5003"},
        {"the same folder", m_dir.path() + "/core", true, false, false, {}, "5003"},
        {"another folder, Yes", other, true, false, true, {kAskCore}, "6003"},
        {"another folder, No", other, false, false, true, {kAskCore}, "5003"},
        {"another folder, Yes, the save fails", other, true, true, false, {kAskCore}, "<none>"},
    };
    const Box restart{{"Warning", MessageNote::Icon::Warning, "Application will be restarted"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(coreDir);
        writeCore("", "");
        put(paths.IniPath, "[WINDOW]\r\nPATH=" + coreDir.toUtf8() + "\r\n");
        start();
        boxes.clear();
        questions.clear();
        answerYes = c.answer;
        chosenFolder = c.chosen;
        // An unsaved port edit is what brings the core question up on a folder change.
        form->EditCoreRackPort->setText("6003");
        if (c.saveFails) {
            ASSERT_TRUE(QDir(coreDir).removeRecursively());
            // The file gone is a change on disk: Yes to writing it all the same.
            answerWarning = true;
        }
        form->BtnPathClick();
        if (!c.saveFails) {
            EXPECT_EQ(dialogStart, m_dir.path() + "/core") << "the dialog opens at the folder";
        }
        EXPECT_EQ(form->RestartRequested(), c.restart);
        EXPECT_EQ(terminations, c.restart ? 1 : 0);
        terminations = 0;
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(read(coreDir + "core_config.conf", "NETWORK_SETTINGS", "rack_port"), c.savedPort);
        // CoreChanged stays set unless the form restarted after a Yes that saved: cancelling, the
        // same folder, No, and the failed save all keep it.
        EXPECT_EQ(form->State().CoreChanged(), !c.restart || !c.answer);
        if (c.restart) {
            EXPECT_EQ(boxes.back(), restart);
        } else if (c.saveFails) {
            EXPECT_EQ(boxes.size(), 1u);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // Another folder is stored with a trailing slash added; otherwise the old folder stays.
        EXPECT_EQ(read(paths.IniPath, "WINDOW", "PATH"),
                  (c.restart ? other + "/" : coreDir).toUtf8());
        EXPECT_EQ(form->State().CoreDir(), c.restart ? other + "/" : coreDir);
        form.reset();
    }
}

TEST_F(TFormMainTest, TheCoreFolderIsChosenInTheLibrarysFolderDialog) {
    const QString other = m_dir.path() + "/other";
    QDir().mkpath(other);
    // The form's own folder choice, not the pre-answered one.
    form = std::make_unique<TFormMain>(paths, 0);
    form->ShowMessageBox = [this](const MessageNote &note, bool owned) {
        boxes.push_back({note, owned});
    };
    form->Terminate = [this] { ++terminations; };
    form->FormCreate();
    QString caption;
    QString preselected;
    TKxShellTreeOptions options = 0;
    // OnFormShow fires as the dialog opens, and the single-shot timer acts once its modal loop
    // runs. It reads the caption, the preset folder and the tree options, then selects the other
    // folder and presses OK.
    form->DirDlg->OnFormShow = [&](QObject *sender) {
        auto *dialog = static_cast<TKxSelectFolderForm *>(sender);
        QTimer::singleShot(0, dialog, [&, dialog] {
            caption = dialog->windowTitle();
            preselected = dialog->ShellTree->SelectedFolderPath();
            options = dialog->ShellTree->Options();
            dialog->ShellTree->SelectionLocator().SetPath(other);
            dialog->btnOk->Click();
        });
    };
    form->BtnPathClick();
    EXPECT_EQ(caption, "Select TORVALE3 CORE folder  ");
    EXPECT_EQ(preselected, m_dir.path() + "/core");
    EXPECT_EQ(options, stoAutoFill | stoShowHidden);
    EXPECT_EQ(form->State().CoreDir(), other + "/");
    EXPECT_TRUE(form->RestartRequested());
    EXPECT_EQ(terminations, 1);
}

// A folder whose name is not UTF-8 cannot be carried through the configuration files' paths:
// netsetup refuses it with a box naming it as the tree shows it, and stores and opens nothing
// else in its place.
TEST_F(TFormMainTest, AFolderWhoseNameIsNotUtf8IsRefusedAndTheCurrentOneKept) {
    // The last path component is bytes that are not UTF-8. It is created with mkdir, since QDir
    // would take the name as a QString.
    const QByteArray raw = QFile::encodeName(m_dir.path()) + "/u8/\xcf\xf0\xe8\xe2\xe5\xf2";
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/u8"));
    ASSERT_EQ(::mkdir(raw.constData(), 0755), 0);
    const QByteArray file = raw + "/core_config.conf";
    ASSERT_TRUE(WriteRaw(file, "[NETWORK_SETTINGS]\r\nrack_port= 7003\r\n"));
    // Qt's own removal cannot name them.
    const auto removal = qScopeGuard([&] {
        ::unlink(file.constData());
        ::rmdir(raw.constData());
    });
    const Box refused =
        error(QStringLiteral(u"The folder \"%1/u8/Привет\" cannot be the core folder: its name is "
                             u"not UTF-8 text, which netsetup cannot store or open.")
                  .arg(m_dir.path()));
    writeCore("10.0.0.1", "10.0.1.1");
    const QByteArray ini = contents(paths.IniPath);

    // "---", and the folder chosen in the library's folder dialog.
    form = std::make_unique<TFormMain>(paths, 0);
    form->ShowMessageBox = [this](const MessageNote &note, bool owned) {
        boxes.push_back({note, owned});
    };
    form->Terminate = [this] { ++terminations; };
    form->FormCreate();
    QCoreApplication::processEvents();
    boxes.clear();
    QString status;
    int shown = 0;
    form->DirDlg->OnFormShow = [&](QObject *sender) {
        auto *dialog = static_cast<TKxSelectFolderForm *>(sender);
        // The refused folder, then Cancel in the dialog offered again.
        QTimer::singleShot(0, dialog, [&, dialog] {
            if (++shown > 1) {
                dialog->btnCancel->Click();
                return;
            }
            // NameToText gives the form of the raw name that the tree can show and select.
            dialog->ShellTree->SelectionLocator().SetPath(NameToText(raw));
            status = dialog->StatusText();
            dialog->btnOk->Click();
        });
    };
    form->BtnPathClick();
    // The first showing picks the refused folder; the second is cancelled.
    EXPECT_EQ(shown, 2) << "the dialog is offered again after the refusal";
    EXPECT_TRUE(status.endsWith(QStringLiteral(u"Привет"))) << status.toStdString();
    EXPECT_EQ(boxes, std::vector<Box>{refused});
    EXPECT_FALSE(form->RestartRequested());
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(form->State().CoreDir(), coreDir);
    EXPECT_EQ(form->LbPath->Caption(), m_dir.path() + "/core");
    EXPECT_EQ(contents(paths.IniPath), ini) << "nothing else is stored";
    EXPECT_EQ(form->EditCoreRackPort->ValueAsInteger(), 5003);
    form.reset();

    // At start-up with no folder remembered: refused, and the dialog offered again; cancelled,
    // the program's folder is taken with its warning, chosen, the folder chosen.
    const QString other = m_dir.path() + "/other";
    QDir().mkpath(other);
    // Only the second answer varies. Cancel falls back to the program's folder with its warning;
    // the other folder is taken as chosen.
    for (const std::optional<QString> &second : {std::optional<QString>(), std::optional(other)}) {
        put(paths.IniPath, "[WINDOW]\r\nLEFT=30\r\nTOP=40\r\n");
        boxes.clear();
        folderDialogs = 0;
        create();
        // The first answer, the refused folder, is the same for both runs.
        std::deque<std::optional<QString>> answers = {NameToText(raw), second};
        form->SelectFolder = [&] {
            ++folderDialogs;
            std::optional<QString> answer = answers.front();
            answers.pop_front();
            return answer;
        };
        form->FormCreate();
        EXPECT_EQ(folderDialogs, 2);
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], refused);
        const QString folder = second ? other + "/" : paths.AppDir;
        if (second) {
            EXPECT_EQ(boxes.size(), 1u);
        } else {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].note.text, "Application folder selected:\r\n" + paths.AppDir);
        }
        EXPECT_EQ(form->State().CoreDir(), folder);
        EXPECT_EQ(read(paths.IniPath, "WINDOW", "PATH"), folder.toUtf8());
        form.reset();
    }
}

// Another program adds a user to the core file and its section to the gui file while netsetup
// is open; a rack added in netsetup and Save ask before overwriting: No keeps both files and the
// edit, Yes writes what netsetup shows.
TEST_F(TFormMainTest, AnotherProgramsEditsAreNotOverwrittenWithoutAWord) {
    writeCore("10.0.0.1", "10.0.0.9");
    const QByteArray gui = "[10.0.0.1]\r\nresolved_rack_list= 10.0.0.9\r\ngui_port= 5005\r\n";
    put(coreDir + "gui_config.conf", gui);
    start();
    form->show();
    QApplication::setActiveWindow(form.get());

    const QByteArray otherCore =
        "[NETWORK_SETTINGS]\r\nresolved_gui_list= 10.0.0.1, 10.0.0.4\r\ngui_port= 5005\r\n"
        "resolved_rack_list= 10.0.0.9\r\nrack_port= 5003\r\n";
    const QByteArray otherGui = gui + "[10.0.0.4]\r\nresolved_rack_list= 10.0.0.9\r\n";
    put(coreDir + "core_config.conf", otherCore);
    put(coreDir + "gui_config.conf", otherGui);
    form->LBCoreRack->setFocus();
    pressKey(form->LBCoreRack, Qt::Key_Insert, QString());
    ASSERT_EQ(rows(form->LBCoreRack), QStringList({"10.0.0.5", "10.0.0.9"}));
    boxes.clear();

    clickButton(form->BtnCoreSave);
    // With the warning answered No, neither file is written; both stay as the other program left
    // them, and the edit stays unsaved.
    EXPECT_EQ(warnings, QStringList{changedOnDisk(coreDir + "core_config.conf")});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(contents(coreDir + "core_config.conf"), otherCore);
    EXPECT_EQ(contents(coreDir + "gui_config.conf"), otherGui);
    EXPECT_TRUE(form->State().CoreChanged());
    EXPECT_EQ(rows(form->LBCoreRack), QStringList({"10.0.0.5", "10.0.0.9"}));

    answerWarning = true;
    clickButton(form->BtnCoreSave);
    EXPECT_EQ(warnings.size(), 2);
    EXPECT_EQ(boxes, std::vector<Box>{kCoreSaved});
    EXPECT_EQ(read(coreDir + "core_config.conf", "NETWORK_SETTINGS", "resolved_rack_list"),
              "10.0.0.5, 10.0.0.9");
    EXPECT_EQ(contents(coreDir + "gui_config.conf"), gui);
    EXPECT_FALSE(form->State().CoreChanged());
}

// A core file saved as UTF-16 by a Windows editor is reported at start; a save of the form, which
// shows it empty, asks, and No leaves it whole.
TEST_F(TFormMainTest, AnUndecodableCoreFileIsReportedAtStartAndNotWrittenOverUnasked) {
    // A UTF-16LE byte-order mark, then each ASCII character followed by a zero byte.
    QByteArray utf16("\xFF\xFE", 2);
    for (const char c : QByteArray("[NETWORK_SETTINGS]\r\nresolved_gui_list= 10.0.0.1\r\n"))
        utf16.append(c).append('\0');
    put(coreDir + "core_config.conf", utf16);
    const QByteArray gui = "[10.0.0.1]\r\nresolved_rack_list= 10.0.0.9\r\n";
    put(coreDir + "gui_config.conf", gui);
    start();
    const QString path = coreDir + "core_config.conf";
    const QString reason = "it is UTF-16 text, not the 8-bit text the core server reads";
    EXPECT_EQ(boxes, std::vector<Box>{error("File \"" + path + "\" cannot be read: " + reason +
                                            ". Its values are shown empty; a save asks before "
                                            "replacing it.")});
    EXPECT_TRUE(rows(form->LBCoreGui).isEmpty());

    form->show();
    QApplication::setActiveWindow(form.get());
    form->LBCoreGui->setFocus();
    // Insert adds a user, so the core side has something to save.
    pressKey(form->LBCoreGui, Qt::Key_Insert, QString());
    clickButton(form->BtnCoreSave);
    EXPECT_EQ(warnings, QStringList{"File \"" + path + "\" could not be read (" + reason +
                                    "), so netsetup does not show what it holds. Users it does "
                                    "not list lose their sections in \"gui_config.conf\". Replace "
                                    "it with what netsetup shows?"});
    // No to the warning leaves both files byte for byte.
    EXPECT_EQ(contents(path), utf16);
    EXPECT_EQ(contents(coreDir + "gui_config.conf"), gui);
    EXPECT_TRUE(form->State().CoreChanged());
}

} // namespace

// InitGoogleTest first takes gtest's own flags out of argc and argv. The QApplication must exist
// before any widget is built. The name set here is the caption applicationError expects, and
// Fusion gives every run the same style for the colour samples.
int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NETSETUP"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return RUN_ALL_TESTS();
}
