/*
 * Tests two things: how the config-file layer names the reason a file's bytes cannot be taken as
 * 8-bit text, and how FormMainState's core and gui saves behave around files it could not decode,
 * could not read, or that another program replaced after loading. A fixture builds a FormMainState
 * over a temporary folder. It collects message boxes into notes and the Yes/No question texts into
 * warnings, and answers each question with the answer field. Each save test loads, edits through
 * AddIp or DeleteIps, then saves. A No surfaces as SaveDeclined, and files are compared byte for
 * byte before and after the save.
 */
#include "setup/configfile.h"

#include "platform/profilewriteerror.h"
#include "setup/formmainstate.h"
#include "tests/controls/support/shelltesting.h"
#include "tests/setup/setupfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kCore = "[NETWORK_SETTINGS]\r\nresolved_gui_list= 10.0.0.1, 10.0.0.2\r\n"
                         "gui_port= 5005\r\nresolved_rack_list= 10.0.0.9\r\nrack_port= 5003\r\n";
const QByteArray kGui = "[10.0.0.1]\r\nresolved_rack_list= 10.0.0.9\r\ngui_port= 5005\r\n"
                        "[10.0.0.2]\r\nresolved_rack_list= 10.0.0.9\r\ngui_port= 5005\r\n";

// The text as a Windows editor saves "Unicode": UTF-16, little-endian, with its byte-order mark.
QByteArray utf16(const QByteArray &text) {
    // After the two mark bytes, every input byte is followed by a zero byte. For ASCII text this
    // gives little-endian UTF-16: "[N" becomes the mark, '[', 0, 'N', 0.
    QByteArray out("\xFF\xFE");
    for (const char c : text)
        out.append(c).append('\0');
    return out;
}

// An empty problem means the bytes pass as text the core server can read.
struct ProblemCase {
    const char *name;
    QByteArray bytes;
    QString problem;
};

// ProblemOf takes a flag, the bytes and a system reason. The table exercises the bytes, and the
// two checks after the loop exercise the other two parts.
TEST(ConfigFileTest, BytesThatAreNoEightBitTextAreNamed) {
    const QString kUtf16 = "it is UTF-16 text, not the 8-bit text the core server reads";
    const QString kNul = "it holds NUL bytes, which no text file holds";
    const QString kControl = "it holds control characters, which no text file holds";
    // Lone CR, tab, form feed and the end-of-file byte all pass, while escape and delete count as
    // control characters. UTF-16 with either mark is named as UTF-16. Without its mark, the same
    // text is only recognised by its zero bytes.
    const ProblemCase cases[] = {
        {"plain", kCore, ""},
        {"empty", "", ""},
        {"lone CR, tabs, form feed, end-of-file mark", "[S]\rk=\t1\f\r\x1A", ""},
        {"UTF-8 with its mark and 8-bit letters", "\xEF\xBB\xBF[S]\nk=\xC3\xA9\xE9\n", ""},
        {"UTF-16 little-endian", utf16(kCore), kUtf16},
        {"UTF-16 big-endian", "\xFE\xFF\0[\0S\0]", kUtf16},
        {"UTF-16 without its mark", utf16(kCore).mid(2), kNul},
        {"a NUL in a value", QByteArray("[S]\nk=a\0b\n", 10), kNul},
        {"escape", "[S]\nk=\x1B[0m\n", kControl},
        {"delete", "[S]\nk=\x7F\n", kControl},
        {"binary",
         "\x7F"
         "ELF\x02\x01\x01",
         kControl},
    };
    for (const ProblemCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The reason part is left empty, so only the bytes decide the problem.
        EXPECT_EQ(ConfigFile::ProblemOf({true, c.bytes, ""}), c.problem);
    }
    // A non-empty system reason is returned as it stands, ahead of any look at the (empty) bytes.
    EXPECT_EQ(ConfigFile::ProblemOf({true, "", "Permission denied"}), "Permission denied");
    // With the flag false and nothing else given there is no problem to report.
    EXPECT_EQ(ConfigFile::ProblemOf({false, "", ""}), "");
}

class ConfigFileSaveTest : public ::testing::Test {
protected:
    // The core folder lies under the temporary folder and is created at once. The loads and saves
    // need it to exist, while the ini and dat files stay outside it.
    ConfigFileSaveTest() {
        state.SetCoreDir(m_dir.path() + "/core/");
        QDir().mkpath(state.CoreDir());
        // A test chooses Yes or No by setting answer before the save. Every question asked is
        // recorded in warnings, so a test can check both that it was asked and its exact wording.
        state.OnMessage = [this](const MessageNote &note) { notes.push_back(note); };
        state.OnWarningQuestion = [this](const QString &text) {
            warnings.append(text);
            return answer;
        };
    }

    static void put(const QString &path, const QByteArray &bytes) {
        // Because this ASSERT sits in a void helper, a failed write ends only the helper; the test
        // goes on and fails at a later comparison.
        ASSERT_TRUE(PutFile(path, bytes));
    }
    static QByteArray contents(const QString &path) { return FileContents(path); }

    // Both files as given, read as netsetup reads them with the first user shown.
    void load(const QByteArray &coreBytes, const QByteArray &guiBytes) {
        put(core(), coreBytes);
        put(gui(), guiBytes);
        warnings.clear();
        state.LoadCoreConfig();
        state.LoadGuiSection("10.0.0.1");
    }

    QString core() const { return state.CoreConfigPath(); }
    QString gui() const { return state.GuiConfigPath(); }

    // What another program does to the file: writes it anew under the same name.
    static void rewrite(const QString &path, const QByteArray &bytes) {
        // Renaming a sibling over the path replaces the file instead of editing it. A change check
        // that looked only at file identity would therefore see a change even for the same bytes,
        // and the same-bytes cases expect no question.
        const QString temporary = path + ".other";
        put(temporary, bytes);
        ASSERT_EQ(
            ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()),
            0);
    }

    // m_dir is declared before state, so it exists when state's initializer asks it for file
    // paths.
    QTemporaryDir m_dir;
    FormMainState state{m_dir.filePath("netsetup.ini"), m_dir.filePath("netsetup.dat")};
    std::vector<MessageNote> notes;
    QStringList warnings;
    bool answer = false;
};

// The box expected once a load fails to read a file; the values are then shown empty.
MessageNote cannotRead(const QString &path, const QString &problem) {
    return {"Error", MessageNote::Icon::Error,
            "File \"" + path + "\" cannot be read: " + problem +
                ". Its values are shown empty; a save asks before replacing it."};
}

// Only with core true does the question add the warning about gui sections, because a core save
// prunes the gui file by the users it lists.
QString askReplace(const QString &path, const QString &problem, bool core) {
    return "File \"" + path + "\" could not be read (" + problem +
           "), so netsetup does not show what it holds." +
           (core ? " Users it does not list lose their sections in \"gui_config.conf\"." : "") +
           " Replace it with what netsetup shows?";
}

// The question asked when a file differs from what netsetup read, with the same gui-section
// sentence for the core file.
QString askOverwrite(const QString &path, bool core) {
    return "File \"" + path + "\" was changed on disk since netsetup read it." +
           (core ? " Users it does not list lose their sections in \"gui_config.conf\"." : "") +
           " Overwrite it with what netsetup shows?";
}

struct UndecodableCase {
    const char *name;
    QByteArray bytes;
    QString problem;
};

// QByteArray(const char *) stops at the first NUL, so the sample with zero bytes is built with its
// length of 16. The last sample inserts a NUL at offset 40, inside kCore's text. The control-byte
// sample holds no NUL, so it is named for its control characters.
const UndecodableCase kUndecodable[] = {
    {"saved as UTF-16 by a Windows editor", utf16(kCore),
     "it is UTF-16 text, not the 8-bit text the core server reads"},
    {"garbage", QByteArray("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR", 16),
     "it holds NUL bytes, which no text file holds"},
    {"binary control bytes", "\x01\x02garbage\x1B\x7F",
     "it holds control characters, which no text file holds"},
    {"a NUL inside", QByteArray(kCore).insert(40, '\0'),
     "it holds NUL bytes, which no text file holds"},
};

// A core file netsetup cannot decode is reported and shown empty; a save asks, No leaves both
// files as they are, Yes replaces the core file and prunes the gui file by the users shown.
TEST_F(ConfigFileSaveTest, AnUndecodableCoreFileIsWrittenOverOnlyWhenThePersonSaysSo) {
    for (const UndecodableCase &c : kUndecodable) {
        SCOPED_TRACE(c.name);
        put(core(), c.bytes);
        put(gui(), kGui);
        notes.clear();
        warnings.clear();
        state.LoadCoreConfig();
        // Exactly one note: the load reports the file and the lists are left empty, not filled
        // with guesses.
        EXPECT_EQ(notes, std::vector<MessageNote>{cannotRead(core(), c.problem)});
        EXPECT_TRUE(state.CoreGui().isEmpty());

        // An edit is needed so the save has something to write. With No, SaveDeclined is thrown,
        // neither file is touched and the core change flag stays set, so the edit is not lost.
        state.AddIp(FormMainState::Part::CoreGui, "10.0.0.3");
        answer = false;
        EXPECT_THROW(state.SaveCoreConfig(), SaveDeclined);
        EXPECT_EQ(warnings, QStringList{askReplace(core(), c.problem, true)});
        EXPECT_EQ(contents(core()), c.bytes);
        EXPECT_EQ(contents(gui()), kGui);
        EXPECT_TRUE(state.CoreChanged());

        answer = true;
        // With Yes the core file holds only 10.0.0.3. Neither section of kGui names that user, so
        // the prune removes the gui file altogether.
        state.SaveCoreConfig();
        EXPECT_TRUE(contents(core()).startsWith(
            "[NETWORK_SETTINGS]\r\nresolved_gui_list= 10.0.0.3\r\ngui_port= 5005\r\n"));
        EXPECT_FALSE(QFile::exists(gui())) << "no section names a listed user";
        EXPECT_FALSE(state.CoreChanged());
    }
}

// A gui file netsetup cannot decode is reported once, never pruned, and replaced by a user's
// section only when the person says so.
TEST_F(ConfigFileSaveTest, AnUndecodableGuiFileIsNeitherPrunedNorWrittenOverUnasked) {
    for (const UndecodableCase &c : kUndecodable) {
        SCOPED_TRACE(c.name);
        notes.clear();
        // Reading the unreadable gui file for two more users still gives a single note, so a file
        // is reported once, not on each section load.
        load(kCore, c.bytes);
        state.LoadGuiSection("10.0.0.2");
        state.LoadGuiSection("10.0.0.1");
        EXPECT_EQ(notes, std::vector<MessageNote>{cannotRead(gui(), c.problem)});
        EXPECT_TRUE(state.GuiRack().isEmpty());

        notes.clear();
        state.DeleteIps(FormMainState::Part::CoreGui, {"10.0.0.2"});
        state.SaveCoreConfig();
        EXPECT_EQ(contents(gui()), c.bytes);
        EXPECT_EQ(notes, (std::vector<MessageNote>{
                             {"Error", MessageNote::Icon::Error,
                              "File \"" + gui() + "\" cannot be read: " + c.problem +
                                  ". The sections of users no longer listed were not removed "
                                  "from it."},
                             {"Info", MessageNote::Icon::Information, kTextCoreSaved}}));
        EXPECT_TRUE(warnings.isEmpty());

        // With No the gui file keeps its bytes and the gui flag stays set. With Yes the file is
        // replaced by the shown user's section alone.
        state.AddIp(FormMainState::Part::GuiRack, "10.0.0.7");
        answer = false;
        EXPECT_THROW(state.SaveGuiSection(), SaveDeclined);
        EXPECT_EQ(warnings, QStringList{askReplace(gui(), c.problem, false)});
        EXPECT_EQ(contents(gui()), c.bytes);
        EXPECT_TRUE(state.GuiChanged());

        answer = true;
        state.SaveGuiSection();
        EXPECT_EQ(contents(gui()),
                  "[10.0.0.1]\r\nresolved_rack_list= 10.0.0.7\r\ngui_port= 5005\r\n");
        EXPECT_FALSE(state.GuiChanged());
    }
}

// As a user who may not read the core file (the service's own, mode 0600): the file is reported
// with the system's reason, No leaves it, and Yes is refused with the system's reason, since
// the user may not write it either.
TEST_F(ConfigFileSaveTest, ACoreFileTheUserMayNotReadIsReportedAndLeftWhole) {
    // Making a file unreadable to the test's user needs root. The checks then run inside
    // PassesAsNobody and are folded into the lambda's return value.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file closed to the test's user takes root to make";
    put(core(), kCore);
    put(gui(), kGui);
    // Only the core file's own mode closes it. Its folder and the gui file are left open, and the
    // temporary folder is opened to 0755 so that the files inside can be reached at all.
    ASSERT_EQ(::chmod(QFile::encodeName(core()).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(state.CoreDir()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(gui()).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    EXPECT_TRUE(PassesAsNobody([&] {
        state.LoadCoreConfig();
        bool passed = notes == std::vector<MessageNote>{cannotRead(core(), "Permission denied")};
        passed = passed && state.CoreGui().isEmpty();
        state.AddIp(FormMainState::Part::CoreGui, "10.0.0.3");
        // A save that returns instead of throwing makes the lambda fail at once. The first save
        // must throw SaveDeclined because answer is still false.
        try {
            state.SaveCoreConfig();
            return false;
        } catch (const SaveDeclined &) {
        }
        passed = passed && warnings == QStringList{askReplace(core(), "Permission denied", true)};
        answer = true;
        // With Yes the save goes ahead but the write itself is refused, and the system's reason
        // reaches ProfileWriteError.
        try {
            state.SaveCoreConfig();
            return false;
        } catch (const ProfileWriteError &error) {
            passed = passed && error.reason() == "Permission denied";
        }
        return passed;
    }));
    // Checked as the test's own user: both files are exactly what was put there.
    EXPECT_EQ(contents(core()), kCore);
    EXPECT_EQ(contents(gui()), kGui);
}

struct ChangeCase {
    const char *name;
    bool coreFile;    // the core file changes, else the gui file
    // The text "<missing>" is compared against the path to mean removal. contents() returns the
    // empty text for a missing file, so the No branch compares that against "<missing>".
    QByteArray other; // what the other program leaves; "<missing>": it removed the file
    bool asks;
};

// A save into a file that another program changed since netsetup read it asks first; No keeps
// the other program's file and netsetup's edits, Yes writes. A file written again with the same
// bytes is no change.
TEST_F(ConfigFileSaveTest, ASaveAsksBeforeOverwritingAnotherProgramsEdits) {
    const QByteArray coreWithUser =
        "[NETWORK_SETTINGS]\r\nresolved_gui_list= 10.0.0.1, 10.0.0.2, 10.0.0.4\r\n"
        "gui_port= 5005\r\nresolved_rack_list= 10.0.0.9\r\nrack_port= 5003\r\n";
    const QByteArray guiWithUser =
        kGui + "[10.0.0.4]\r\nresolved_rack_list= 10.0.0.9\r\ngui_port= 5005\r\n";
    const QByteArray guiWithRack = "[10.0.0.1]\r\nresolved_rack_list= 10.0.0.8, 10.0.0.9\r\n"
                                   "gui_port= 5005\r\n";
    const ChangeCase cases[] = {
        {"a user appended to the core file", true, coreWithUser, true},
        {"the core file removed", true, "<missing>", true},
        {"the core file written again, same bytes", true, kCore, false},
        {"a rack added to the shown user's section", false, guiWithRack, true},
        {"another user's section added", false, guiWithUser, true},
        {"the gui file written again, same bytes", false, kGui, false},
    };
    for (const ChangeCase &c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? ", Yes" : ", No"));
            // Each pass reloads both files, so writes from the previous pass do not leak into this
            // one.
            load(kCore, kGui);
            const QString path = c.coreFile ? core() : gui();
            if (c.other == "<missing>")
                ASSERT_TRUE(QFile::remove(path));
            else
                rewrite(path, c.other);

            answer = yes;
            // Both sides get an edit, so whichever file is saved has something unsaved to write.
            state.AddIp(FormMainState::Part::CoreRack, "10.0.0.10");
            state.AddIp(FormMainState::Part::GuiRack, "10.0.0.10");
            const auto save = [&] {
                if (c.coreFile)
                    state.SaveCoreConfig();
                else
                    state.SaveGuiSection();
            };
            if (c.asks && !yes) {
                EXPECT_THROW(save(), SaveDeclined);
                EXPECT_EQ(contents(path), c.other);
                EXPECT_TRUE(c.coreFile ? state.CoreChanged() : state.GuiChanged());
                // After No the rack added to netsetup's list is still there, next to the other
                // program's file.
                EXPECT_TRUE(state.CoreRack().contains("10.0.0.10"));
            } else {
                save();
                EXPECT_FALSE(c.coreFile ? state.CoreChanged() : state.GuiChanged());
                EXPECT_TRUE(contents(path).contains("10.0.0.9, 10.0.0.10"));
            }
            // The question is asked once whatever the answer, and not at all when the bytes are
            // unchanged.
            EXPECT_EQ(warnings,
                      c.asks ? QStringList{askOverwrite(path, c.coreFile)} : QStringList());

            // What netsetup wrote itself is no change at the next save.
            if (!c.asks || yes) {
                warnings.clear();
                save();
                EXPECT_TRUE(warnings.isEmpty());
            }
        }
    }
}

// A core save prunes the gui file; another program's change to the gui file before that stays a
// change to ask about at the next gui save, while the prune alone is not.
TEST_F(ConfigFileSaveTest, APruneKeepsAnotherProgramsGuiChangeToAskAbout) {
    for (const bool otherChange : {false, true}) {
        SCOPED_TRACE(otherChange ? "changed by another program" : "unchanged");
        load(kCore, kGui);
        // The other program only appends a comment line, so the prune has the same sections to
        // work on in both passes.
        if (otherChange)
            rewrite(gui(), kGui + "; a note\r\n");
        state.DeleteIps(FormMainState::Part::CoreGui, {"10.0.0.2"});
        state.SaveCoreConfig();
        EXPECT_FALSE(contents(gui()).contains("[10.0.0.2]"));
        state.AddIp(FormMainState::Part::GuiRack, "10.0.0.7");
        answer = true;
        state.SaveGuiSection();
        // The gui save asks only when another program changed the file, not because the prune
        // rewrote it.
        EXPECT_EQ(warnings, otherChange ? QStringList{askOverwrite(gui(), false)} : QStringList());
    }
}

} // namespace
