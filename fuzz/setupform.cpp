// Runs whole editing sessions on netsetup's real main form (offscreen): clicks with and without
// Ctrl and Shift in the three lists, Up, Down, Escape, Delete and Insert, ">>", the double click,
// adding and deleting addresses, ports and address parts edited, Copy, Save of either file, the
// close questions and the change of core folder with every answer, and another program
// changing, removing or blocking the files in between. After every act it checks, against what
// the person saw and answered:
//   - one act asks at most one "Save changes" question and one "Warning" about each file;
//   - the lists and edits on screen are what the form's state holds, and the highlighted users
//     include the user shown (none highlighted only while no user is shown);
//   - a save reported "Saved" wrote what the screen showed before the act;
//   - an edit is never dropped: a change flag that went away, or a shown user left with unsaved
//     racks, means a save was reported or the person answered No to its question.
//
// Input, read as a sequence of acts; each starts with a byte c, the act being c % 18 and c / 18
// choosing its variant; answers to the questions are taken from the input as they are asked.
#include "fuzz/serverinput.h"
#include "fuzz/widgetfuzzing.h"
#include "controls/framed/tkxbutton.h"
#include "controls/framed/tkxlistbox.h"
#include "controls/framed/tkxnumericedit.h"
#include "setup/formmainstate.h"
#include "setup/messagenote.h"
#include "setup/programpaths.h"
#include "setup/tformaddr.h"
#include "setup/tformmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

extern "C" const char *__asan_default_options() {
    return "quarantine_size_mb=32";
}

namespace {

// A broken rule names itself before the crash that libFuzzer reports.
#define REQUIRE(holds)                                                                             \
    do {                                                                                           \
        if (!(holds)) {                                                                            \
            std::fprintf(stderr, "setupform: %s does not hold (line %d)\n", #holds, __LINE__);     \
            __builtin_trap();                                                                      \
        }                                                                                          \
    } while (false)

// The program's folder and two core folders; a static of its own, so it goes at exit.
QTemporaryDir &folder() {
    static QTemporaryDir dir;
    return dir;
}

QString appDir() {
    return folder().path() + QStringLiteral("/app/");
}
QString coreDir() {
    return folder().path() + QStringLiteral("/core/");
}
QString otherDir() {
    return folder().path() + QStringLiteral("/other/");
}

void put(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

const QByteArray kCore = "[NETWORK_SETTINGS]\r\nresolved_gui_list= 10.0.0.1, 10.0.0.2, 10.0.0.3\r\n"
                         "gui_port= 5005\r\nresolved_rack_list= 10.0.0.7, 10.0.0.8, 10.0.0.9\r\n"
                         "rack_port= 5003\r\n";
const QByteArray kGui = "[10.0.0.1]\r\nresolved_rack_list= 10.0.0.7\r\ngui_port= 5005\r\n"
                        "[10.0.0.2]\r\nresolved_rack_list= 10.0.0.8, 10.0.0.9\r\n";

// A fresh start: the files as the session finds them.
void resetFolders() {
    QDir(coreDir()).removeRecursively();
    QDir(otherDir()).removeRecursively();
    REQUIRE(QDir().mkpath(appDir()) && QDir().mkpath(coreDir()) && QDir().mkpath(otherDir()));
    put(appDir() + QStringLiteral("netsetup.ini"),
        "[WINDOW]\r\nLEFT=10\r\nTOP=10\r\nPATH=" + QFile::encodeName(coreDir()) + "\r\n");
    put(coreDir() + QStringLiteral("core_config.conf"), kCore);
    put(coreDir() + QStringLiteral("gui_config.conf"), kGui);
}

QStringList rows(const TKxListBox *list) {
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out.append(list->item(row)->text());
    return out;
}

QStringList selected(const TKxListBox *list) {
    QStringList out;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            out.append(list->item(row)->text());
    }
    return out;
}

// What a file holds as netsetup reads it.
FormMainState readBack() {
    FormMainState files(appDir() + QStringLiteral("netsetup.ini"),
                        appDir() + QStringLiteral("netsetup.dat"));
    files.SetCoreDir(coreDir());
    files.LoadCoreConfig();
    return files;
}

void deliverPostedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void click(TKxListBox *list, int row, Qt::KeyboardModifiers modifiers, bool twice = false) {
    if (list->count() == 0)
        return;
    QListWidgetItem *item = list->item(row % list->count());
    const QPoint pos = list->visualItemRect(item).center();
    const QPoint global = list->viewport()->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(list->viewport(), &release);
    if (twice) {
        QMouseEvent again(QEvent::MouseButtonDblClick, pos, global, Qt::LeftButton, Qt::LeftButton,
                          modifiers);
        QApplication::sendEvent(list->viewport(), &again);
        QApplication::sendEvent(list->viewport(), &release);
    }
}

// A key as X11 delivers it, at the list.
void key(TKxListBox *list, int code, Qt::KeyboardModifiers modifiers) {
    QString text;
    if (code == Qt::Key_Delete)
        text = QStringLiteral("\x7f");
    else if (code == Qt::Key_Escape)
        text = QStringLiteral("\x1b");
    list->setFocus();
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(list, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(list, &release);
}

struct Session {
    FuzzInput *in = nullptr;
    std::unique_ptr<TFormMain> form;
    // What the act at hand asked and answered, and the boxes it showed.
    std::map<QString, int> questions;
    std::map<QString, int> warnings;
    std::map<QString, bool> answeredNo;
    std::vector<QString> boxes;
    bool ended = false;

    bool answer() { return (in->byte() & 1) != 0; }

    void start() {
        ProgramPaths paths;
        paths.AppDir = appDir();
        paths.IniPath = appDir() + QStringLiteral("netsetup.ini");
        paths.DatPath = appDir() + QStringLiteral("netsetup.dat");
        form = std::make_unique<TFormMain>(paths, 0);
        form->ShowMessageBox = [this](const MessageNote &note, bool) {
            boxes.push_back(note.text);
        };
        form->AskYesNo = [this](const QString &text) {
            ++questions[text];
            // The question's own loop runs what waits, as a modal box's does.
            deliverPostedEvents();
            const bool yes = answer();
            answeredNo[text] = answeredNo[text] || !yes;
            return yes;
        };
        form->AskWarning = [this](const QString &text) {
            ++warnings[text.contains(QStringLiteral("core_config")) ? QStringLiteral("core")
                                                                    : QStringLiteral("gui")];
            return answer();
        };
        form->SelectFolder = [this]() -> std::optional<QString> {
            switch (in->byte() % 3) {
            case 0:
                return std::nullopt;
            case 1:
                return coreDir();
            default:
                return otherDir();
            }
        };
        form->ExecAddressDialog = [this](TFormAddr &dialog) {
            const uint8_t b = in->byte();
            for (int i = 0; i < 3; ++i)
                dialog.Edits[i]->SetValueAsInteger(i == 0 ? 10 : 0);
            dialog.Edits[3]->SetValueAsInteger(b & 0x0F);
            return (b & 0x80) ? TFormAddr::kModalCancel : TFormAddr::kModalOk;
        };
        form->Terminate = [this] { ended = true; };
        form->FormCreate();
        deliverPostedEvents();
    }

    void act(uint8_t c) {
        TFormMain &f = *form;
        const int variant = c / 18;
        const auto modifiers = variant % 3 == 0   ? Qt::NoModifier
                               : variant % 3 == 1 ? Qt::ControlModifier
                                                  : Qt::ShiftModifier;
        static const int kKeys[] = {Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Escape,
                                    Qt::Key_Delete, Qt::Key_Insert, Qt::Key_Home};
        static const char *kValues[] = {"5005", "0",   "65535", "65536", "-1",
                                        "1162", "255", "300",   "",      "12345678901234567890"};
        TKxListBox *lists[] = {f.LBCoreGui, f.LBCoreRack, f.LBGuiRack};
        switch (c % 18) {
        case 0:
        case 1:
        case 2:
            click(lists[c % 18], in->byte(), modifiers);
            break;
        case 3:
        case 4:
            key(lists[(c % 18 - 3) * (1 + variant % 2)], kKeys[in->byte() % std::size(kKeys)],
                variant % 4 == 3 ? Qt::ControlModifier : Qt::NoModifier);
            break;
        case 5:
            (variant % 3 == 0   ? f.BtnCoreGuiAdd
             : variant % 3 == 1 ? f.BtnCoreRackAdd
                                : f.BtnGuiRackAdd)
                ->Click();
            break;
        case 6:
            f.BtnCoreRackMove->Click();
            break;
        case 7:
            click(f.LBCoreRack, in->byte(), Qt::NoModifier, true);
            break;
        case 8:
            f.BtnCoreGuiDel->Click();
            break;
        case 9:
            (variant % 2 ? f.BtnGuiRackDel : f.BtnCoreRackDel)->Click();
            break;
        case 10: {
            TKxNumericEdit *edits[] = {f.EditCoreGuiPort,  f.EditCoreRackPort, f.EditSnmpHostPort,
                                       f.EditSnmpDestPort, f.EditSnmpHost[0],  f.EditSnmpDest[3]};
            edits[variant % std::size(edits)]->setText(
                QString::fromLatin1(kValues[in->byte() % std::size(kValues)]));
            break;
        }
        case 11:
            f.BtnSnmpCopy->Click();
            break;
        case 12:
            f.BtnCoreSave->Click();
            break;
        case 13:
            f.BtnGuiSave->Click();
            break;
        case 14:
            otherProgram(variant);
            break;
        case 15:
            ended = f.FormCloseQuery();
            break;
        case 16:
            f.BtnPathClick();
            break;
        default:
            f.PMenuSAClick();
            break;
        }
        deliverPostedEvents();
    }

    // Another program at work on the core folder.
    void otherProgram(int variant) {
        const QString core = coreDir() + QStringLiteral("core_config.conf");
        const QString gui = coreDir() + QStringLiteral("gui_config.conf");
        switch (variant % 6) {
        case 0:
            put(core, kCore + "; another program\r\n");
            break;
        case 1:
            put(gui, kGui + "[10.0.0.3]\r\nresolved_rack_list= 10.0.0.9\r\n");
            break;
        case 2:
            QFile::remove(gui);
            break;
        case 3:
            // The folder goes: every write fails.
            QDir(coreDir()).removeRecursively();
            break;
        case 4:
            QDir().mkpath(coreDir());
            break;
        default:
            put(gui, QByteArray("\xFF\xFE[\0", 4));
            break;
        }
    }

    void check(const QString &shown0, const QStringList &guiRows0, bool guiChanged0,
               const QStringList &users0, const QStringList &racks0, bool coreChanged0) {
        const TFormMain &f = *form;
        const FormMainState &s = f.State();
        const QString askGui = QStringLiteral("Save changes to \"gui_config.conf\" ?");
        const QString askCore = QStringLiteral("Save changes to \"core_config.conf\" ?");
        // One act, one question about each file.
        for (const auto &[text, count] : questions)
            REQUIRE(count <= 1);
        for (const auto &[file, count] : warnings)
            REQUIRE(count <= 1);

        // The screen shows the state.
        REQUIRE(rows(f.LBCoreGui) == s.CoreGui());
        REQUIRE(rows(f.LBCoreRack) == s.CoreRack());
        REQUIRE(rows(f.LBGuiRack) == s.GuiRack());
        const QStringList highlighted = selected(f.LBCoreGui);
        if (s.ShownUser().isEmpty()) {
            REQUIRE(highlighted.isEmpty() && s.GuiRack().isEmpty() && !s.GuiChanged());
        } else {
            REQUIRE(s.CoreGui().contains(s.ShownUser()));
            REQUIRE(highlighted.isEmpty() || highlighted.contains(s.ShownUser()));
            if (const QListWidgetItem *current = f.LBCoreGui->currentItem();
                current && current->isSelected())
                REQUIRE(current->text() == s.ShownUser());
        }

        const bool guiSaved =
            std::count(boxes.begin(), boxes.end(), QString::fromLatin1(kTextGuiSaved)) > 0;
        const bool coreSaved =
            std::count(boxes.begin(), boxes.end(), QString::fromLatin1(kTextCoreSaved)) > 0;
        // A save reported wrote what the screen showed.
        if (guiSaved) {
            FormMainState files = readBack();
            files.LoadGuiSection(shown0);
            REQUIRE(files.GuiRack() == guiRows0);
        }
        if (coreSaved) {
            const FormMainState files = readBack();
            REQUIRE(files.CoreGui() == users0 && files.CoreRack() == racks0);
        }
        // No edit is dropped unasked.
        const bool guiGone = guiChanged0 && (s.ShownUser() != shown0 || !s.GuiChanged());
        if (guiGone)
            REQUIRE(guiSaved || answeredNo[askGui]);
        if (coreChanged0 && !s.CoreChanged())
            REQUIRE(coreSaved || answeredNo[askCore]);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *fuzzerArgc, char ***fuzzerArgv) {
    StartWidgetFuzzing(fuzzerArgc, fuzzerArgv);
    QApplication::setApplicationName(QStringLiteral("NETSETUP"));
    REQUIRE(folder().isValid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzInput in{data, size};
    resetFolders();
    Session session;
    session.in = &in;
    session.start();
    while (!in.done() && !session.ended) {
        const uint8_t c = in.byte();
        const FormMainState &s = session.form->State();
        const QString shown0 = s.ShownUser();
        const QStringList guiRows0 = rows(session.form->LBGuiRack);
        const QStringList users0 = rows(session.form->LBCoreGui);
        const QStringList racks0 = rows(session.form->LBCoreRack);
        const bool guiChanged0 = s.GuiChanged();
        const bool coreChanged0 = s.CoreChanged();
        session.questions.clear();
        session.warnings.clear();
        session.answeredNo.clear();
        session.boxes.clear();
        session.act(c);
        session.check(shown0, guiRows0, guiChanged0, users0, racks0, coreChanged0);
    }
    session.form.reset();
    deliverPostedEvents();
    CheckLeaksNowAndThen();
    return 0;
}
