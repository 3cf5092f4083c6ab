/*
 * Tests FormMainState, the model behind the netsetup form. It holds the core config file's user
 * and rack lists, ports and SNMP endpoints, one user's section of the gui config file, and the
 * window settings in the ini file. A fixture points a state at a temporary core folder and records
 * its message boxes and change notifications. Tests drive it in the order the form does: core
 * load, a user's gui section, FinishLoading, edits, saves. They then compare written bytes, the
 * field values, the two change flags and the notification sequence. Saves keep hand-written lines
 * and the file's line ends.
 */
#include "setup/formmainstate.h"

#include "platform/profilewriteerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The SNMP section's name, written exactly as it stands, spaces and punctuation included. Expected
// outputs are built around it.
const QByteArray kSnmp = "SNMP_SETTINGS (in linux port<1024 using under root only!)";

using Field = FormMainState::Field;
using Part = FormMainState::Part;

class FormMainStateTest : public ::testing::Test {
protected:
    FormMainStateTest() {
        state.SetCoreDir(m_dir.path() + "/core/");
        QDir().mkpath(state.CoreDir());
        state.OnMessage = [this](const MessageNote &note) { notes.push_back(note); };
        state.OnChange = [this](Part part) { changes.push_back(part); };
    }

    // The ini and dat files sit outside the core folder, so tests that delete the core folder keep
    // them.
    QString iniPath() const { return m_dir.filePath("netsetup.ini"); }
    QString datPath() const { return m_dir.filePath("netsetup.dat"); }

    // Users and racks added as the operator adds them.
    void add(Part list, const QStringList &addresses) {
        // Setup fails at once if an address is refused or already listed, instead of the test
        // failing later with a confusing list.
        for (const QString &address : addresses)
            ASSERT_TRUE(state.AddIp(list, address));
    }

    static void put(const QString &path, const QByteArray &bytes) {
        // The QFile closes when it goes out of scope, so the bytes are on disk before the state
        // reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray contents(const QString &path) {
        QFile file(path);
        // A file that cannot be opened reads as "<missing>", which can be compared like any file
        // contents.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    std::vector<qint64> values() const {
        // The fields are visited in enum order. The expected vectors in the load tests read: core
        // gui port, core rack port, host parts 1 to 4, host port, dest parts 1 to 4, dest port.
        std::vector<qint64> out;
        for (int i = 0; i < FormMainState::kFieldCount; ++i)
            out.push_back(state.Value(Field(i)));
        return out;
    }

    QTemporaryDir m_dir;
    FormMainState state{iniPath(), datPath()};
    std::vector<MessageNote> notes;
    std::vector<Part> changes;
};

// The Saved boxes that a successful core save or gui save shows.
const MessageNote kCoreSaved{"Info", MessageNote::Icon::Information, kTextCoreSaved};
const MessageNote kGuiSaved{"Info", MessageNote::Icon::Information, kTextGuiSaved};

TEST_F(FormMainStateTest, FreshCoreSaveWritesTheWholeLayout) {
    add(Part::CoreGui, {"192.168.0.1", "10.0.0.1"});
    state.SetValue(Field::CoreGuiPort, 6000);
    state.SetValue(Field::CoreRackPort, 0);
    for (const auto &[field, value] : {std::pair{Field::SnmpDest1, 10},
                                       {Field::SnmpDest2, 1},
                                       {Field::SnmpDest3, 2},
                                       {Field::SnmpDest4, 3}})
        state.SetValue(field, value);
    state.SetValue(Field::SnmpDestPort, 65535);
    ASSERT_TRUE(state.CoreChanged());
    EXPECT_TRUE(state.SaveCoreConfig());

    const QByteArray expected = "[NETWORK_SETTINGS]\r\n"
                                "resolved_gui_list= 10.0.0.1, 192.168.0.1\r\n"
                                "gui_port= 6000\r\n"
                                "resolved_rack_list= \r\n"
                                "rack_port= 0\r\n"
                                "[" +
                                kSnmp +
                                "]\r\n"
                                "trap_host= udp:127.0.0.1/1162\r\n"
                                "trap_dest= udp:10.1.2.3/65535\r\n"
                                "enterprise_oid= .1.3.6.1.4.1.48217.1.1\r\n"
                                "[TERMINAL_MESSAGES_SETTINGS]\r\n"
                                "rack_show_network_structure_messages= 0\r\n"
                                "rack_show_rack_structure_messages= 0\r\n"
                                "rack_show_block_structure_messages= 0\r\n"
                                "rack_show_block_state_messages= 0\r\n"
                                "rack_show_block_state_request_messages= 0\r\n"
                                "rack_show_send_gui_block_state_messages= 0\r\n"
                                "gui_show_request_messages= 1\r\n"
                                "gui_show_rack_structure_messages= 1\r\n"
                                "gui_show_block_structure_messages= 1\r\n"
                                "gui_show_block_state_messages= 1\r\n"
                                "gui_show_add_delete_rack_messages= 1\r\n"
                                "gui_show_alarm_messages= 1\r\n"
                                "gui_show_pulse_messages= 1\r\n"
                                "card_show_load_tables_messages= 0\r\n";
    const QByteArray written = contents(state.CoreConfigPath());
    EXPECT_EQ(written, expected);
    // Counting the line ends catches a line added or lost that a change to the expected text could
    // hide.
    EXPECT_EQ(written.count("\r\n"), 24);
    EXPECT_FALSE(state.CoreChanged());
    EXPECT_EQ(notes, std::vector<MessageNote>{kCoreSaved});
    // A core save creates no gui file when there was none to prune.
    EXPECT_FALSE(QFile::exists(state.GuiConfigPath()));
}

TEST_F(FormMainStateTest, CoreSaveKeepsAHandEditedFile) {
    // A hand-written file with LF ends, mixed-case names, a foreign key and comments.
    put(state.CoreConfigPath(), "; core server settings\n"
                                "[network_settings]\n"
                                "  Resolved_Gui_List = 1.1.1.1\n"
                                "Extra_Key=Keep Me\n"
                                "gui_port=1\n"
                                "\n"
                                "[Other]\n"
                                "Gui_Port=7\n"
                                "[TERMINAL_MESSAGES_SETTINGS]\n"
                                "gui_show_alarm_messages = 0\n"
                                "; end\n");
    add(Part::CoreGui, {"2.2.2.2"});
    add(Part::CoreRack, {"4.4.4.4", "3.3.3.3"});
    state.SaveCoreConfig();

    // The LF ends are kept, and section and key names match without regard to case. A matched line
    // is rewritten with the lowercase key and "= ". Extra_Key, comments, blank lines and [Other]
    // stay as they were. Missing keys are added inside their section, and the missing SNMP section
    // goes at the end. The state was never loaded, so defaults such as 5005 and 1 replace the
    // file's values.
    const QByteArray expected = "; core server settings\n"
                                "[network_settings]\n"
                                "resolved_gui_list= 2.2.2.2\n"
                                "Extra_Key=Keep Me\n"
                                "gui_port= 5005\n"
                                "resolved_rack_list= 3.3.3.3, 4.4.4.4\n"
                                "rack_port= 5003\n"
                                "\n"
                                "[Other]\n"
                                "Gui_Port=7\n"
                                "[TERMINAL_MESSAGES_SETTINGS]\n"
                                "gui_show_alarm_messages= 1\n"
                                "; end\n"
                                "rack_show_network_structure_messages= 0\n"
                                "rack_show_rack_structure_messages= 0\n"
                                "rack_show_block_structure_messages= 0\n"
                                "rack_show_block_state_messages= 0\n"
                                "rack_show_block_state_request_messages= 0\n"
                                "rack_show_send_gui_block_state_messages= 0\n"
                                "gui_show_request_messages= 1\n"
                                "gui_show_rack_structure_messages= 1\n"
                                "gui_show_block_structure_messages= 1\n"
                                "gui_show_block_state_messages= 1\n"
                                "gui_show_add_delete_rack_messages= 1\n"
                                "gui_show_pulse_messages= 1\n"
                                "card_show_load_tables_messages= 0\n"
                                "[" +
                                kSnmp +
                                "]\n"
                                "trap_host= udp:127.0.0.1/1162\n"
                                "trap_dest= udp:127.0.0.1/1162\n"
                                "enterprise_oid= .1.3.6.1.4.1.48217.1.1\n";
    EXPECT_EQ(contents(state.CoreConfigPath()), expected);
}

TEST_F(FormMainStateTest, CoreSaveCopiesTheDefaultsFile) {
    // The defaults file supplies values the core file lacks. Spaces are trimmed, "$1" is read as
    // hex, "yes" is written as 1 and 0x10 as 16. A key the defaults file omits keeps 0.
    put(datPath(), "[" + kSnmp +
                       "]\n"
                       "enterprise_oid=  .1.3.6.1.4.1.9.9  \n"
                       "[TERMINAL_MESSAGES_SETTINGS]\n"
                       "rack_show_network_structure_messages=$1\n"
                       "gui_show_request_messages=yes\n"
                       "card_show_load_tables_messages= 0x10\n");
    state.SaveCoreConfig();
    const QByteArray written = contents(state.CoreConfigPath());
    EXPECT_TRUE(written.contains("\r\nenterprise_oid= .1.3.6.1.4.1.9.9\r\n"));
    EXPECT_TRUE(written.contains("\r\nrack_show_network_structure_messages= 1\r\n"));
    EXPECT_TRUE(written.contains("\r\nrack_show_rack_structure_messages= 0\r\n"));
    EXPECT_TRUE(written.contains("\r\ngui_show_request_messages= 1\r\n"));
    EXPECT_TRUE(written.contains("\r\ncard_show_load_tables_messages= 16\r\n"));
}

TEST_F(FormMainStateTest, CoreLoadReadsCleanSortedListsAndEndpoints) {
    put(state.CoreConfigPath(),
        "[NETWORK_SETTINGS]\r\n"
        "resolved_gui_list= 192.168.0.1,10.0.0.1 , 10.0.0.1, bad, 300.1.1.1\r\n"
        "gui_port= 0x1393\r\n"
        "resolved_rack_list= \"010.0.0.9\" 200.1.1.1,,9.0.0.1 9.0.0.1\r\n"
        "rack_port= x\r\n"
        "[" +
            kSnmp +
            "]\r\n"
            "trap_host= udp:300.1.1.1/162\r\n"
            "trap_dest= UDP: 127.000.0.2 / 165\r\n");
    // Edits made before the load, to show that the load replaces them and does not merge.
    add(Part::CoreGui, {"5.5.5.5"});
    state.SetValue(Field::SnmpHost1, 1);
    changes.clear();
    state.LoadCoreConfig();
    EXPECT_EQ(state.CoreGui(), (QStringList{"10.0.0.1", "192.168.0.1"}));
    EXPECT_EQ(state.CoreRack(), (QStringList{"9.0.0.1", "10.0.0.9", "200.1.1.1"}));
    EXPECT_EQ(values(), (std::vector<qint64>{5011, 5003, 0, 0, 0, 0, 1162, 127, 0, 0, 2, 165}));
    // A load notifies each list and the values exactly once, in this order.
    EXPECT_EQ(changes, (std::vector<Part>{Part::CoreGui, Part::CoreRack, Part::Values}));
}

TEST_F(FormMainStateTest, CoreLoadOfAMissingFileGivesDefaults) {
    add(Part::CoreGui, {"5.5.5.5"});
    add(Part::CoreRack, {"6.6.6.6"});
    state.SetValue(Field::CoreGuiPort, 1);
    // A missing file empties both lists and resets every field to its default, the edits above
    // included.
    state.LoadCoreConfig();
    EXPECT_TRUE(state.CoreGui().isEmpty());
    EXPECT_TRUE(state.CoreRack().isEmpty());
    EXPECT_EQ(values(), (std::vector<qint64>{5005, 5003, 0, 0, 0, 0, 1162, 0, 0, 0, 0, 1162}));
}

TEST_F(FormMainStateTest, SavedEmptyListsReadBackEmpty) {
    state.SaveCoreConfig();
    add(Part::CoreGui, {"1.1.1.1"});
    state.LoadCoreConfig();
    EXPECT_TRUE(state.CoreGui().isEmpty());
    EXPECT_EQ(state.Value(Field::SnmpHost1), 127);
    EXPECT_EQ(state.Value(Field::SnmpHost4), 1);
}

TEST_F(FormMainStateTest, CoreSavePrunesTheGuiFile) {
    // The gui file holds a comment, a user spelled with a leading zero, a user listed twice, a
    // non-address section and a user still listed.
    put(state.GuiConfigPath(), "; access\n"
                               "[010.0.0.1]\n"
                               "resolved_rack_list= 1.1.1.1\n"
                               "[10.0.0.2]\n"
                               "resolved_rack_list= 2.2.2.2\n"
                               "[console]\n"
                               "[10.0.0.2]\n"
                               "[192.168.0.1]\n"
                               "gui_port= 1\n");
    add(Part::CoreGui, {"10.0.0.1", "192.168.0.1"});
    state.SaveCoreConfig();
    EXPECT_EQ(contents(state.GuiConfigPath()), "; access\n"
                                               "[010.0.0.1]\n"
                                               "resolved_rack_list= 1.1.1.1\n"
                                               "[192.168.0.1]\n"
                                               "gui_port= 1\n");

    state.DeleteIps(Part::CoreGui, {"10.0.0.1", "192.168.0.1"});
    add(Part::CoreGui, {"10.0.0.3"});
    state.SaveCoreConfig();
    // No section is left, so the file is deleted even though its comment would remain.
    EXPECT_FALSE(QFile::exists(state.GuiConfigPath()));
}

TEST_F(FormMainStateTest, FailedCoreSaveKeepsTheChangeFlag) {
    state.LoadCoreConfig();
    add(Part::CoreRack, {"10.0.0.9"});
    // Deleting the core folder makes the write fail.
    ASSERT_TRUE(QDir(state.CoreDir()).removeRecursively());
    try {
        state.SaveCoreConfig();
        FAIL() << "no error raised";
    } catch (const ProfileWriteError &error) {
        // The error carries the path and the system's reason. No box is shown, since the error is
        // left to the caller.
        EXPECT_EQ(error.message(),
                  "Unable to write to " + state.CoreConfigPath() + ": No such file or directory");
    }
    EXPECT_TRUE(state.CoreChanged());
    EXPECT_TRUE(notes.empty());
    // The failed save does not recreate the folder.
    EXPECT_FALSE(QDir(state.CoreDir()).exists());
}

TEST_F(FormMainStateTest, GuiSectionLoadsTheUsersRacks) {
    put(state.GuiConfigPath(), "[10.0.0.1]\n"
                               "resolved_rack_list= 3.3.3.3, 1.1.1.1 bad 1.1.1.1\n"
                               "gui_port= 6001\n"
                               "[10.0.0.2]\n"
                               "resolved_rack_list= 2.2.2.2\n");
    state.SetValue(Field::CoreGuiPort, 5999);
    state.LoadGuiSection("10.0.0.1");
    // The user's racks are cleaned and sorted like the core lists. The section's own gui_port
    // becomes GuiRackPort.
    EXPECT_EQ(state.GuiRack(), (QStringList{"1.1.1.1", "3.3.3.3"}));
    EXPECT_EQ(state.GuiRackPort(), 6001);
    EXPECT_EQ(state.ShownUser(), "10.0.0.1");
    state.GrantRacks({"4.4.4.4"});
    ASSERT_TRUE(state.GuiChanged());

    // Loading another user discards the unsaved grant and clears the flag. Without a gui_port of
    // its own, that section shows the core port 5999.
    state.LoadGuiSection("10.0.0.2");
    EXPECT_EQ(state.GuiRack(), QStringList{"2.2.2.2"});
    EXPECT_EQ(state.GuiRackPort(), 5999);
    EXPECT_FALSE(state.GuiChanged());

    // A user with no section gets an empty rack list.
    state.LoadGuiSection("10.0.0.9");
    EXPECT_TRUE(state.GuiRack().isEmpty());
}

TEST_F(FormMainStateTest, GuiSaveWritesTheCorePortIntoTheUsersSection) {
    put(state.GuiConfigPath(), "[10.0.0.1]\r\ngui_port=6001\r\n[10.0.0.2]\r\ngui_port= 1\r\n");
    add(Part::CoreGui, {"10.0.0.1", "10.0.0.2"});
    state.LoadGuiSection("10.0.0.1");
    ASSERT_EQ(state.GuiRackPort(), 6001);
    add(Part::GuiRack, {"2.2.2.2", "1.1.1.1"});
    changes.clear();
    EXPECT_TRUE(state.SaveGuiSection());
    // The save writes the core port 5005 over the section's 6001 and adds the sorted rack list.
    // The other section is left untouched, its "gui_port= 1" included.
    EXPECT_EQ(contents(state.GuiConfigPath()), "[10.0.0.1]\r\n"
                                               "gui_port= 5005\r\n"
                                               "resolved_rack_list= 1.1.1.1, 2.2.2.2\r\n"
                                               "[10.0.0.2]\r\ngui_port= 1\r\n");
    EXPECT_FALSE(state.GuiChanged());
    EXPECT_EQ(notes, std::vector<MessageNote>{kGuiSaved});
    // The right-hand port shows what the section now holds.
    EXPECT_EQ(state.GuiRackPort(), 5005);
    // Only Values is notified, because the right-hand port changed while the rack list did not.
    EXPECT_EQ(changes, std::vector<Part>{Part::Values});
}

TEST_F(FormMainStateTest, GuiSaveWithoutASelectedUserOnlyWarns) {
    add(Part::CoreGui, {"10.0.0.1"});
    // Without LoadGuiSection there is no user to save for, so nothing is written.
    EXPECT_FALSE(state.SaveGuiSection());
    EXPECT_FALSE(QFile::exists(state.GuiConfigPath()));
    // The caption is "Error" while the icon is a warning.
    const MessageNote warning{"Error", MessageNote::Icon::Warning, kTextUserNotSelected};
    EXPECT_EQ(notes, std::vector<MessageNote>{warning});
}

TEST_F(FormMainStateTest, FailedGuiSaveKeepsTheChangeFlag) {
    add(Part::CoreGui, {"10.0.0.1"});
    state.LoadGuiSection("10.0.0.1");
    // Granting nothing still marks the gui side changed, so the save has something to attempt.
    state.GrantRacks({});
    ASSERT_TRUE(QDir(state.CoreDir()).removeRecursively());
    EXPECT_THROW(state.SaveGuiSection(), ProfileWriteError);
    EXPECT_TRUE(state.GuiChanged());
    EXPECT_TRUE(notes.empty());
}

TEST_F(FormMainStateTest, WindowSettingsRoundTrip) {
    // Without an ini file the window starts at 100, 100 with no core folder.
    state.LoadWindowSettings();
    EXPECT_EQ(state.Left(), 100);
    EXPECT_EQ(state.Top(), 100);
    EXPECT_TRUE(state.CoreDir().isEmpty());

    state.SetWindowPosition(-20, 340);
    state.SetCoreDir(QString::fromUtf8("/srv/Core Ядро/"));
    // The ini file is written with CRLF ends, and the path is encoded with QFile::encodeName. A
    // negative left edge and non-ASCII text in the folder name must come back as they were.
    state.SaveWindowSettings();
    EXPECT_EQ(contents(iniPath()), "[WINDOW]\r\nLEFT=-20\r\nTOP=340\r\nPATH=" +
                                       QFile::encodeName(state.CoreDir()) + "\r\n");

    FormMainState loaded(iniPath(), datPath());
    loaded.LoadWindowSettings();
    EXPECT_EQ(loaded.Left(), -20);
    EXPECT_EQ(loaded.Top(), 340);
    EXPECT_EQ(loaded.CoreDir(), state.CoreDir());
}

TEST_F(FormMainStateTest, WindowPathGetsItsTrailingDelimiter) {
    // Section and key names are lowercase here. "$10" is read as hex, which is 16, and "oops"
    // leaves the default 100. The path is trimmed and gets its trailing "/".
    put(iniPath(), "[window]\nleft=$10\ntop=oops\npath=  /srv/core  \n");
    state.LoadWindowSettings();
    EXPECT_EQ(state.Left(), 16);
    EXPECT_EQ(state.Top(), 100);
    EXPECT_EQ(state.CoreDir(), "/srv/core/");
}

TEST_F(FormMainStateTest, CoreDirChangesOnlyForAnotherFolder) {
    // The folder gets a trailing "/", and the two file paths are the folder plus fixed names.
    // Setting the same folder again, with or without the "/", reports no change. The comparison
    // respects letter case, so "/srv/Core" is another folder.
    EXPECT_TRUE(state.SetCoreDir("/srv/core"));
    EXPECT_EQ(state.CoreDir(), "/srv/core/");
    EXPECT_EQ(state.CoreConfigPath(), "/srv/core/core_config.conf");
    EXPECT_EQ(state.GuiConfigPath(), "/srv/core/gui_config.conf");
    EXPECT_FALSE(state.SetCoreDir("/srv/core/"));
    EXPECT_TRUE(state.SetCoreDir("/srv/Core"));
    EXPECT_EQ(state.CoreDir(), "/srv/Core/");
}

// Each edit sets its own side's flag, and only once the start-up load is done for the values;
// the lists notify what they changed.
TEST_F(FormMainStateTest, EachEditSetsTheFlagOfItsSide) {
    enum Start { Loaded, Loading, NoUser };
    enum Outcome { None = 0, Done = 1, Core = 2, Gui = 4 };
    struct Case {
        const char *name;
        Start start;
        std::function<void(FormMainState &)> edit;
        int outcome; // Outcome bits: the edit done (true where it answers) and the flags set
        QStringList guiRack;
        std::vector<Part> changes;
        size_t boxes; // "User IP not selected." or "Saved."
    };
    // result starts true before each edit, so edits that return nothing count as done.
    bool result = false;
    const auto add = [&](Part list, const char *text) {
        return [&result, list, text](FormMainState &s) { result = s.AddIp(list, text); };
    };
    const auto grant = [&](QStringList racks) {
        return [&result, racks](FormMainState &s) { result = s.GrantRacks(racks); };
    };
    const auto announce = [&](const char *rack) {
        return [&result, rack](FormMainState &s) { result = s.AnnounceRack(rack); };
    };
    const auto remove = [](Part list, QStringList rows) {
        return [list, rows](FormMainState &s) { s.DeleteIps(list, rows); };
    };
    const auto set = [](Field field, qint64 value) {
        return [field, value](FormMainState &s) { s.SetValue(field, value); };
    };
    // The grant makes the user's racks differ first. Deleting the shown user then clears the shown
    // user and the racks, which notifies GuiRack again, and it leaves only the core flag set.
    const auto removeShown = [](FormMainState &s) {
        s.GrantRacks({"10.0.0.9"});
        s.DeleteIps(Part::CoreGui, {"10.0.0.1"});
        EXPECT_EQ(s.ShownUser(), "");
    };
    const auto copy = [](FormMainState &s) { s.CopySnmpHostToDest(); };
    // The save in between shows the one Saved box and clears the core flag. The second copy finds
    // equal values and sets no flag.
    const auto copyAfterSave = [](FormMainState &s) {
        s.CopySnmpHostToDest();
        s.SaveCoreConfig();
        s.CopySnmpHostToDest();
    };
    // The grant and the save together leave no flag. The save's box and its Values notification
    // follow the GuiRack one.
    const auto saveGui = [](FormMainState &s) {
        s.GrantRacks({"10.0.0.9"});
        s.SaveGuiSection();
    };
    // k8 is the shown user's racks as the gui file gives them.
    const QStringList k8{"10.0.0.8"};
    const QStringList k89{"10.0.0.8", "10.0.0.9"};
    const std::vector<Case> cases = {
        {"add a user", Loaded, add(Part::CoreGui, "10.0.0.3"), Done | Core, k8, {Part::CoreGui}, 0},
        {"add a listed user", Loaded, add(Part::CoreGui, "010.0.0.1"), Done | Core, k8, {}, 0},
        {"add an invalid rack", Loaded, add(Part::CoreRack, "10.0.0"), None, k8, {}, 0},
        {"add a rack to the user",
         Loaded,
         add(Part::GuiRack, "10.0.0.7"),
         Done | Gui,
         {"10.0.0.7", "10.0.0.8"},
         {Part::GuiRack},
         0},
        {"add a rack with no user shown", NoUser, add(Part::GuiRack, "10.0.0.7"), None, {}, {}, 0},
        {"grant a rack", Loaded, grant({"10.0.0.9"}), Done | Gui, k89, {Part::GuiRack}, 0},
        {"grant nothing", Loaded, grant({}), Done | Gui, k8, {}, 0},
        {"grant with no user shown", NoUser, grant({"10.0.0.9"}), None, {}, {}, 1},
        {"delete a rack",
         Loaded,
         remove(Part::CoreRack, {"10.0.0.9"}),
         Done | Core,
         k8,
         {Part::CoreRack},
         0},
        {"delete a user not shown",
         Loaded,
         remove(Part::CoreGui, {"10.0.0.2"}),
         Done | Core,
         k8,
         {Part::CoreGui},
         0},
        {"delete the user shown",
         Loaded,
         removeShown,
         Done | Core,
         {},
         {Part::GuiRack, Part::CoreGui, Part::GuiRack},
         0},
        {"revoke a rack", Loaded, remove(Part::GuiRack, k8), Done | Gui, {}, {Part::GuiRack}, 0},
        {"a new rack announces itself",
         Loaded,
         announce("10.0.0.1"),
         Done | Core,
         k8,
         {Part::CoreRack},
         0},
        {"a known rack announces itself", Loaded, announce("10.0.0.9"), None, k8, {}, 0},
        {"a value while loading", Loading, set(Field::CoreGuiPort, 6000), Done, k8, {}, 0},
        {"a value", Loaded, set(Field::SnmpDestPort, 162), Done | Core, k8, {}, 0},
        {"the same value", Loaded, set(Field::CoreRackPort, 5003), Done, k8, {}, 0},
        {"Copy", Loaded, copy, Done | Core, k8, {Part::Values}, 0},
        {"Copy of equal values", Loaded, copyAfterSave, Done, k8, {Part::Values}, 1},
        {"a gui save", Loaded, saveGui, Done, k89, {Part::GuiRack, Part::Values}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(state.CoreConfigPath(),
            "[NETWORK_SETTINGS]\r\nresolved_gui_list= 10.0.0.1, 10.0.0.2\r\n"
            "resolved_rack_list= 10.0.0.9\r\n[" +
                kSnmp + "]\r\ntrap_host= udp:10.1.2.3/162\r\n");
        put(state.GuiConfigPath(), "[10.0.0.1]\r\nresolved_rack_list= 10.0.0.8\r\n");
        // A new state per case keeps one case's flags and lists out of the next.
        FormMainState fresh(iniPath(), datPath());
        fresh.SetCoreDir(state.CoreDir());
        std::vector<Part> seen;
        size_t boxes = 0;
        fresh.OnChange = [&](Part part) { seen.push_back(part); };
        fresh.OnMessage = [&](const MessageNote &) { ++boxes; };
        fresh.LoadCoreConfig();
        if (c.start != NoUser)
            fresh.LoadGuiSection("10.0.0.1");
        if (c.start != Loading)
            fresh.FinishLoading();
        // Notifications from the loads are dropped, so only the edit's own are compared. Boxes are
        // not cleared, since these loads of readable files show none.
        seen.clear();
        result = true;

        c.edit(fresh);
        EXPECT_EQ(result, (c.outcome & Done) != 0);
        EXPECT_EQ(fresh.CoreChanged(), (c.outcome & Core) != 0);
        EXPECT_EQ(fresh.GuiChanged(), (c.outcome & Gui) != 0);
        EXPECT_EQ(fresh.GuiRack(), c.guiRack);
        EXPECT_EQ(seen, c.changes);
        EXPECT_EQ(boxes, c.boxes);
    }
}

// A value the server could not read back is refused at Save with an "Error" box naming it;
// nothing is written and the edits stay unsaved.
TEST_F(FormMainStateTest, AValueOutOfRangeIsRefusedAtSave) {
    struct Case {
        const char *name;
        Field field;
        qint64 value;
        const char *text;
    };
    // Ports run from 0 to 65535 and address parts from 0 to 255, so each value is just outside its
    // range or far beyond it.
    const std::vector<Case> cases = {
        {"a negative console port", Field::CoreGuiPort, -77,
         "The USER IP LIST port must be a number from 0 to 65535: nothing was saved."},
        {"a rack port one too large", Field::CoreRackPort, 65536,
         "The TORVALE IP LIST port must be a number from 0 to 65535: nothing was saved."},
        {"a port of twenty digits", Field::SnmpHostPort, 1'000'000'000'000'000,
         "The SNMP Host port must be a number from 0 to 65535: nothing was saved."},
        {"an address part over 255", Field::SnmpDest3, 256,
         "The SNMP Dest address, part 3, must be a number from 0 to 255: nothing was saved."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the core file first lets the check after the save prove that nothing was
        // written.
        QFile::remove(state.CoreConfigPath());
        put(state.GuiConfigPath(), "[10.0.0.1]\r\n");
        const QByteArray gui = contents(state.GuiConfigPath());
        FormMainState fresh(iniPath(), datPath());
        fresh.SetCoreDir(state.CoreDir());
        std::vector<MessageNote> boxes;
        fresh.OnMessage = [&](const MessageNote &note) { boxes.push_back(note); };
        fresh.LoadCoreConfig();
        fresh.FinishLoading();
        // The user is listed, shown and granted nothing, so a gui save is possible and has a
        // change to write.
        fresh.AddIp(Part::CoreGui, "10.0.0.1");
        fresh.LoadGuiSection("10.0.0.1");
        fresh.GrantRacks({});
        fresh.SetValue(c.field, c.value);

        EXPECT_FALSE(fresh.SaveCoreConfig());
        EXPECT_FALSE(QFile::exists(fresh.CoreConfigPath()));
        EXPECT_TRUE(fresh.CoreChanged());
        const MessageNote refused{"Error", MessageNote::Icon::Error, c.text};
        EXPECT_EQ(boxes, std::vector<MessageNote>{refused});
        // The gui save writes the console port alone.
        boxes.clear();
        // The gui save writes only the console port. It fails with the same box, and leaves the
        // gui file as it was, only when that port is the bad value.
        EXPECT_EQ(fresh.SaveGuiSection(), c.field != Field::CoreGuiPort);
        EXPECT_EQ(fresh.GuiChanged(), c.field == Field::CoreGuiPort);
        if (c.field == Field::CoreGuiPort) {
            EXPECT_EQ(boxes, std::vector<MessageNote>{refused});
            EXPECT_EQ(contents(fresh.GuiConfigPath()), gui);
        }
    }
}

} // namespace
