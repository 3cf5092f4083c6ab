#pragma once

#include "setup/configfile.h"
#include "setup/messagenote.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The main form's data without widgets: the three address lists, the core file's twelve values,
// the user whose racks are shown, the change flags and the folder and files they are read from
// and written to. Every edit goes through an operation here, which keeps the rules (what an edit
// may do, which change flag it sets) and notifies the form of the part that changed, so the
// state is the truth at every moment and the form only shows it. A failed write throws
// ProfileWriteError and leaves the change flags as they were. A save into a file that cannot be
// read, or that another program changed since netsetup read it, asks first; No throws
// SaveDeclined, which leaves everything as it was.
class FormMainState {
public:
    static constexpr int kDefaultGuiPort = 5005;
    static constexpr int kDefaultRackPort = 5003;
    static constexpr int kDefaultWindowPosition = 100;
    static constexpr qint64 kMaxPort = 65535;

    // What OnChange names: one of the lists, or the values.
    enum class Part { CoreGui, CoreRack, GuiRack, Values };

    // The values of the core file's twelve edits.
    enum class Field {
        CoreGuiPort,
        CoreRackPort,
        SnmpHost1,
        SnmpHost2,
        SnmpHost3,
        SnmpHost4,
        SnmpHostPort,
        SnmpDest1,
        SnmpDest2,
        SnmpDest3,
        SnmpDest4,
        SnmpDestPort,
    };
    static constexpr int kFieldCount = 12;

    FormMainState(QString iniPath, QString datPath);

    // Takes the folder as the core folder, with a trailing "/"; true when that changes CoreDir.
    // Folders compare case-sensitively, as the file system does.
    bool SetCoreDir(const QString &folder);
    const QString &CoreDir() const { return m_coreDir; }
    QString CoreConfigPath() const;
    QString GuiConfigPath() const;

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    void SetWindowPosition(int left, int top);
    void LoadWindowSettings();
    void SaveWindowSettings();

    // Fills the user and rack lists and the values from the core file.
    void LoadCoreConfig();
    // Writes the core file and prunes the gui file; false, with an "Error" box and nothing
    // written, when a value cannot be written as the server reads it.
    bool SaveCoreConfig();
    // Shows the user's racks: fills GuiRack and GuiRackPort from the user's section.
    void LoadGuiSection(const QString &user);
    // Writes the racks shown into the shown user's section; false when refused (no user shown, a
    // port out of range), the change flag then kept.
    bool SaveGuiSection();
    // True when a user is shown; otherwise shows "User IP not selected.".
    bool CheckUserIpSelected();

    // The address pop-up's text for a list: a valid address is added once (the list sorted) and
    // marks its side changed, also when it was listed already; false for an invalid address, and
    // on the gui side while no user is shown.
    bool AddIp(Part list, const QString &text);
    // Removes the rows from the list and marks its side changed. A deleted shown user is shown no
    // longer: its racks go (the caller asked about them first).
    void DeleteIps(Part list, const QStringList &rows);
    // ">>" and the double click: the racks go to the shown user's list (sorted), which is marked
    // changed even when they were all there; refused with "User IP not selected." without a user.
    bool GrantRacks(const QStringList &racks);
    // A rack heard announcing itself: appended unsorted; true, and the core side marked, when new.
    bool AnnounceRack(const QString &address);
    // A value as edited; once loaded, a different value marks the core side changed. The form's
    // edit is where the value comes from, so this notifies nothing.
    void SetValue(Field field, qint64 value);
    // "Copy": the host endpoint's values become the destination's.
    void CopySnmpHostToDest();
    // The start-up load is done: edits count from now on.
    void FinishLoading();

    const QStringList &CoreGui() const { return m_coreGui; }
    const QStringList &CoreRack() const { return m_coreRack; }
    const QStringList &GuiRack() const { return m_guiRack; }
    const QStringList &List(Part list) const;
    qint64 Value(Field field) const { return m_values[int(field)]; }
    int GuiRackPort() const { return m_guiRackPort; }
    // The user whose racks GuiRack shows; empty for none.
    const QString &ShownUser() const { return m_shownUser; }
    bool Loaded() const { return m_loaded; }
    bool CoreChanged() const { return m_coreChanged; }
    bool GuiChanged() const { return m_guiChanged; }

    std::function<void(Part)> OnChange;
    std::function<void(const MessageNote &)> OnMessage;
    // A "Warning" question with Yes and No; true for Yes. Unassigned, the answer is No.
    std::function<bool(const QString &text)> OnWarningQuestion;

private:
    QStringList &list(Part part);
    void markChanged(Part part);
    void changed(Part part) const;
    // The first field whose value the files cannot carry, named in an "Error" box; true when
    // all the given fields are fine.
    bool checkFields(std::initializer_list<Field> fields) const;
    void show(const QString &caption, MessageNote::Icon icon, const QString &text) const;
    // Reads a configuration file; one that cannot be read or decoded is reported in an "Error"
    // box, once for the same problem.
    void readConfig(ConfigFile &file, const QString &path);
    static void write(const QString &path, ConfigFile::SaveMode mode,
                      const QList<Profile::Entry> &entries);
    void pruneGuiConfig();

    QString m_iniPath;
    QString m_datPath;
    QString m_coreDir; // ends in "/" once chosen
    int m_left = kDefaultWindowPosition;
    int m_top = kDefaultWindowPosition;

    QStringList m_coreGui;  // user addresses (LBCoreGui)
    QStringList m_coreRack; // rack addresses (LBCoreRack)
    QStringList m_guiRack;  // racks the shown user may see (LBGuiRack)
    QString m_shownUser;
    std::array<qint64, kFieldCount> m_values{};
    int m_guiRackPort = kDefaultGuiPort;

    bool m_loaded = false;
    bool m_coreChanged = false;
    bool m_guiChanged = false;

    // The configuration files as last read, so a save can tell what changed on disk since.
    ConfigFile m_coreFile;
    ConfigFile m_guiFile;
};
