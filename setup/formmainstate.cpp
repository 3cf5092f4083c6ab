/*
 * Holds the state behind the main form: the window settings from its own ini file, the core
 * server's network and SNMP values from core_config.conf, and each user's rack list from
 * gui_config.conf in the chosen core folder. Numeric fields live in one m_values array indexed by
 * Field, and the three address lists live in m_coreGui, m_coreRack and m_guiRack. Edits mark the
 * core or gui side as changed, OnChange names the part to redraw, and OnMessage carries the boxes
 * to show. SetValue and CopySnmpHostToDest count as edits only after FinishLoading. Saves check
 * ranges, confirm through ConfigFile, write the entries and read the file again; a core save also
 * prunes the gui sections of users no longer listed.
 */
#include "setup/formmainstate.h"

#include "platform/profile.h"
#include "setup/addresslist.h"
#include "setup/textrules.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace {

constexpr auto kCoreConfigName = "core_config.conf";
constexpr auto kGuiConfigName = "gui_config.conf";

constexpr auto kNetworkSection = "NETWORK_SETTINGS";
// Used as written for both reading and writing, parentheses included, so any change to this text
// stops existing values from being found.
constexpr auto kSnmpSection = "SNMP_SETTINGS (in linux port<1024 using under root only!)";
constexpr auto kTerminalSection = "TERMINAL_MESSAGES_SETTINGS";
constexpr auto kWindowSection = "WINDOW";

constexpr auto kGuiListKey = "resolved_gui_list";
constexpr auto kGuiPortKey = "gui_port";
constexpr auto kRackListKey = "resolved_rack_list";
constexpr auto kRackPortKey = "rack_port";
constexpr auto kTrapHostKey = "trap_host";
constexpr auto kTrapDestKey = "trap_dest";
constexpr auto kEnterpriseOidKey = "enterprise_oid";
// Written when the defaults file names no enterprise_oid.
constexpr auto kDefaultEnterpriseOid = ".1.3.6.1.4.1.48217.1.1";
// Both SNMP endpoints start at these octets before any file is read.
constexpr qint64 kLoopback[] = {127, 0, 0, 1};

constexpr auto kTextNotPruned = "File \"%1\" cannot be read: %2. The sections of users no longer "
                                "listed were not removed from it.";
// Appended to the save question for core_config.conf, because a core save also prunes
// gui_config.conf; the leading blank separates it from the question's preceding sentence.
constexpr auto kPruneConsequence =
    " Users it does not list lose their sections in \"gui_config.conf\".";

struct Switch {
    const char *key;
    int defaultValue;
};

// These switches are not edited by the form; each core save writes every one, taking its value
// from the defaults file at m_datPath, or from the value here when that file lacks the key.
constexpr Switch kSwitches[] = {
    {"rack_show_network_structure_messages", 0},
    {"rack_show_rack_structure_messages", 0},
    {"rack_show_block_structure_messages", 0},
    {"rack_show_block_state_messages", 0},
    {"rack_show_block_state_request_messages", 0},
    {"rack_show_send_gui_block_state_messages", 0},
    {"gui_show_request_messages", 1},
    {"gui_show_rack_structure_messages", 1},
    {"gui_show_block_structure_messages", 1},
    {"gui_show_block_state_messages", 1},
    {"gui_show_add_delete_rack_messages", 1},
    {"gui_show_alarm_messages", 1},
    {"gui_show_pulse_messages", 1},
    {"card_show_load_tables_messages", 0},
};
static_assert(std::size(kSwitches) == 14);

QString readText(const Profile &file, const QByteArray &section, const char *key) {
    return QString::fromLatin1(file.readString(section, key, QByteArray()));
}

int readInteger(const Profile &file, const QByteArray &section, const char *key, int defaultValue) {
    return file.readInteger(section, key, defaultValue, IntegerTextValue);
}

// Values of the server's files are written as one blank followed by the text.
Profile::Entry serverValue(const QByteArray &section, const char *key, const QString &text) {
    // Example: key gui_port with text 5000 gives the value " 5000".
    return {section, key, ' ' + text.toLatin1()};
}

QString endpointText(const qint64 *octets, qint64 port) {
    return QStringLiteral("udp:%1.%2.%3.%4/%5")
        .arg(octets[0])
        .arg(octets[1])
        .arg(octets[2])
        .arg(octets[3])
        .arg(port);
}

// The port starts at kDefaultEndpointPort, so it stays at that value whenever ParseUdpEndpoint
// does not set it; the four octets come from a zeroed array filled by IpTextToOctets and land in
// consecutive slots.
void readEndpoint(const Profile &file, const char *key, qint64 *octets, qint64 &port) {
    QString address;
    int endpointPort = kDefaultEndpointPort;
    ParseUdpEndpoint(TrimText(readText(file, kSnmpSection, key)), address, endpointPort);
    std::array<int, 4> parts{};
    IpTextToOctets(address, parts);
    std::copy(parts.begin(), parts.end(), octets);
    port = endpointPort;
}

// What the "Error" box calls each value, and the largest it may be.
struct FieldRule {
    const char *name;
    qint64 max;
};

// checkFields indexes this table by int(Field), so the rows must follow the order of Field; the
// static_assert checks only the count, not the order.
constexpr FieldRule kFieldRules[] = {
    {"USER IP LIST port", FormMainState::kMaxPort},
    {"TORVALE IP LIST port", FormMainState::kMaxPort},
    {"SNMP Host address, part 1,", 255},
    {"SNMP Host address, part 2,", 255},
    {"SNMP Host address, part 3,", 255},
    {"SNMP Host address, part 4,", 255},
    {"SNMP Host port", FormMainState::kMaxPort},
    {"SNMP Dest address, part 1,", 255},
    {"SNMP Dest address, part 2,", 255},
    {"SNMP Dest address, part 3,", 255},
    {"SNMP Dest address, part 4,", 255},
    {"SNMP Dest port", FormMainState::kMaxPort},
};
static_assert(std::size(kFieldRules) == FormMainState::kFieldCount);

constexpr auto kTextOutOfRange = "The %1 must be a number from 0 to %2: nothing was saved.";

// Maps addresses to numeric values and skips texts IpTextValue cannot read; the prune matches
// section names against these values, so two texts with the same value count as the same user.
QSet<quint32> ipValues(const QStringList &addresses) {
    QSet<quint32> values;
    for (const QString &address : addresses) {
        if (const std::optional<quint32> value = IpTextValue(address))
            values.insert(*value);
    }
    return values;
}

} // namespace

// Each SNMP endpoint occupies five consecutive m_values slots: four octets from its first field,
// then the port, which is why endpoint[4] is its port.
FormMainState::FormMainState(QString iniPath, QString datPath)
    : m_iniPath(std::move(iniPath))
    , m_datPath(std::move(datPath)) {
    m_values[int(Field::CoreGuiPort)] = kDefaultGuiPort;
    m_values[int(Field::CoreRackPort)] = kDefaultRackPort;
    for (Field first : {Field::SnmpHost1, Field::SnmpDest1}) {
        qint64 *endpoint = &m_values[int(first)];
        std::copy(std::begin(kLoopback), std::end(kLoopback), endpoint);
        endpoint[4] = kDefaultEndpointPort;
    }
}

// The trailing slash lets the config paths be formed as folder plus file name. Example:
// "/opt/core" is stored as "/opt/core/", and a second call with "/opt/core/" returns false.
bool FormMainState::SetCoreDir(const QString &folder) {
    QString candidate = folder;
    if (!candidate.endsWith(u'/'))
        candidate += u'/';
    const bool changed = candidate != m_coreDir;
    m_coreDir = candidate;
    return changed;
}

QString FormMainState::CoreConfigPath() const {
    return m_coreDir + QLatin1String(kCoreConfigName);
}

QString FormMainState::GuiConfigPath() const {
    return m_coreDir + QLatin1String(kGuiConfigName);
}

void FormMainState::SetWindowPosition(int left, int top) {
    m_left = left;
    m_top = top;
}

void FormMainState::LoadWindowSettings() {
    const Profile file(m_iniPath);
    m_left = readInteger(file, kWindowSection, "LEFT", kDefaultWindowPosition);
    m_top = readInteger(file, kWindowSection, "TOP", kDefaultWindowPosition);
    const QString path =
        TrimText(QFile::decodeName(file.readString(kWindowSection, "PATH", QByteArray())));
    // An empty PATH clears the folder instead of calling SetCoreDir, which would turn the empty
    // text into "/".
    if (path.isEmpty())
        m_coreDir.clear();
    else
        SetCoreDir(path);
}

void FormMainState::SaveWindowSettings() {
    Profile file(m_iniPath);
    // The folder is written with encodeName, the counterpart of the decodeName used when loading.
    file.writeStrings({{kWindowSection, "LEFT", QByteArray::number(m_left)},
                       {kWindowSection, "TOP", QByteArray::number(m_top)},
                       {kWindowSection, "PATH", QFile::encodeName(m_coreDir)}});
    file.flush();
}

void FormMainState::LoadCoreConfig() {
    readConfig(m_coreFile, CoreConfigPath());
    const Profile file = m_coreFile.Reader();
    // Both lists are cleared first because FillIpList only adds to what a list already holds.
    m_coreGui.clear();
    m_coreRack.clear();
    m_values[int(Field::CoreGuiPort)] =
        readInteger(file, kNetworkSection, kGuiPortKey, kDefaultGuiPort);
    FillIpList(m_coreGui, readText(file, kNetworkSection, kGuiListKey));
    m_values[int(Field::CoreRackPort)] =
        readInteger(file, kNetworkSection, kRackPortKey, kDefaultRackPort);
    FillIpList(m_coreRack, readText(file, kNetworkSection, kRackListKey));
    // Each trap endpoint fills its four octet slots from its first field, and its port goes into
    // its own field.
    readEndpoint(file, kTrapHostKey, &m_values[int(Field::SnmpHost1)],
                 m_values[int(Field::SnmpHostPort)]);
    readEndpoint(file, kTrapDestKey, &m_values[int(Field::SnmpDest1)],
                 m_values[int(Field::SnmpDestPort)]);
    changed(Part::CoreGui);
    changed(Part::CoreRack);
    changed(Part::Values);
}

bool FormMainState::SaveCoreConfig() {
    // The first field out of range shows an Error and ends the save before anything is asked or
    // written.
    if (!checkFields({Field::CoreGuiPort, Field::CoreRackPort, Field::SnmpHost1, Field::SnmpHost2,
                      Field::SnmpHost3, Field::SnmpHost4, Field::SnmpHostPort, Field::SnmpDest1,
                      Field::SnmpDest2, Field::SnmpDest3, Field::SnmpDest4, Field::SnmpDestPort}))
        return false;
    // When the person answers No this throws SaveDeclined before any write, so m_coreChanged stays
    // set.
    const ConfigFile::SaveMode mode = m_coreFile.ConfirmSave(
        CoreConfigPath(), QString::fromLatin1(kPruneConsequence), OnWarningQuestion);
    QList<Profile::Entry> entries = {
        serverValue(kNetworkSection, kGuiListKey, JoinListItems(m_coreGui)),
        serverValue(kNetworkSection, kGuiPortKey, QString::number(Value(Field::CoreGuiPort))),
        serverValue(kNetworkSection, kRackListKey, JoinListItems(m_coreRack)),
        serverValue(kNetworkSection, kRackPortKey, QString::number(Value(Field::CoreRackPort))),
        serverValue(kSnmpSection, kTrapHostKey,
                    endpointText(&m_values[int(Field::SnmpHost1)], Value(Field::SnmpHostPort))),
        serverValue(kSnmpSection, kTrapDestKey,
                    endpointText(&m_values[int(Field::SnmpDest1)], Value(Field::SnmpDestPort))),
    };
    // The enterprise OID and the terminal switches are taken fresh from the defaults file on every
    // save, falling back to the built-in values.
    const Profile defaults(m_datPath);
    entries.append(serverValue(kSnmpSection, kEnterpriseOidKey,
                               TrimText(QString::fromLatin1(defaults.readString(
                                   kSnmpSection, kEnterpriseOidKey, kDefaultEnterpriseOid)))));
    for (const Switch &s : kSwitches) {
        entries.append(serverValue(
            kTerminalSection, s.key,
            QString::number(readInteger(defaults, kTerminalSection, s.key, s.defaultValue))));
    }
    write(CoreConfigPath(), mode, entries);
    // Read again, so that the next save compares against what was just written and not against the
    // old bytes.
    m_coreFile.Read(CoreConfigPath());

    // Runs after the write and uses the gui list just saved, so users removed in this session lose
    // their sections.
    pruneGuiConfig();
    m_coreChanged = false;
    show(QString::fromLatin1(kCaptionInfo), MessageNote::Icon::Information,
         QString::fromLatin1(kTextCoreSaved));
    return true;
}

void FormMainState::LoadGuiSection(const QString &user) {
    readConfig(m_guiFile, GuiConfigPath());
    const Profile file = m_guiFile.Reader();
    const QByteArray section = user.toLatin1();
    QStringList racks;
    // A section without gui_port takes the current console port as its default.
    const int port = readInteger(file, section, kGuiPortKey, int(Value(Field::CoreGuiPort)));
    FillIpList(racks, readText(file, section, kRackListKey));
    // Loading a user replaces the shown rack list and resets m_guiChanged, so any unsaved rack
    // edits for the previous user are dropped.
    m_guiRack = std::move(racks);
    m_guiRackPort = port;
    m_shownUser = user;
    m_guiChanged = false;
    changed(Part::GuiRack);
    changed(Part::Values);
}

bool FormMainState::SaveGuiSection() {
    // A refused save keeps the change flag: the edits are still unsaved.
    if (!CheckUserIpSelected() || !checkFields({Field::CoreGuiPort}))
        return false;
    // A No answer throws SaveDeclined here, before anything is written.
    const ConfigFile::SaveMode mode =
        m_guiFile.ConfirmSave(GuiConfigPath(), QString(), OnWarningQuestion);
    const QByteArray section = m_shownUser.toLatin1();
    // The console port field is the one written into the user's section; the section has no
    // separate edited port.
    const qint64 port = Value(Field::CoreGuiPort);
    write(GuiConfigPath(), mode,
          {serverValue(section, kRackListKey, JoinListItems(m_guiRack)),
           serverValue(section, kGuiPortKey, QString::number(port))});
    m_guiFile.Read(GuiConfigPath());
    m_guiChanged = false;
    // The section now holds the console port, which the right-hand "Port:" shows.
    m_guiRackPort = int(port);
    changed(Part::Values);
    show(QString::fromLatin1(kCaptionInfo), MessageNote::Icon::Information,
         QString::fromLatin1(kTextGuiSaved));
    return true;
}

bool FormMainState::CheckUserIpSelected() {
    if (!m_shownUser.isEmpty())
        return true;
    show(QString::fromLatin1(kCaptionError), MessageNote::Icon::Warning,
         QString::fromLatin1(kTextUserNotSelected));
    return false;
}

bool FormMainState::AddIp(Part part, const QString &text) {
    // Rack rows need a shown user, and the text must normalize to an address; otherwise the result
    // is false and nothing changes.
    if (part == Part::GuiRack && m_shownUser.isEmpty())
        return false;
    QString address = text;
    if (!NormalizeIpText(address))
        return false;
    QStringList &rows = list(part);
    // A duplicate still marks the side changed and returns true; only a new row is sorted and
    // announced through OnChange.
    if (AddUniqueIp(rows, address)) {
        SortIpList(rows);
        changed(part);
    }
    markChanged(part);
    return true;
}

void FormMainState::DeleteIps(Part part, const QStringList &rows) {
    QStringList &target = list(part);
    // Rows are removed by exact text. Removing the shown user from the gui list also clears the
    // shown rack list and its change flag.
    const QSet<QString> gone(rows.begin(), rows.end());
    target.removeIf([&](const QString &row) { return gone.contains(row); });
    changed(part);
    markChanged(part);
    if (part != Part::CoreGui || !gone.contains(m_shownUser))
        return;
    m_shownUser.clear();
    m_guiRack.clear();
    m_guiChanged = false;
    changed(Part::GuiRack);
}

bool FormMainState::GrantRacks(const QStringList &racks) {
    if (!CheckUserIpSelected())
        return false;
    // Racks already granted are skipped; the side is marked changed even when none was new.
    if (AddUniqueIps(m_guiRack, racks)) {
        SortIpList(m_guiRack);
        changed(Part::GuiRack);
    }
    markChanged(Part::GuiRack);
    return true;
}

bool FormMainState::AnnounceRack(const QString &address) {
    // The address is appended as given; a case-insensitive duplicate returns false and changes
    // nothing.
    if (!AddUniqueIp(m_coreRack, address))
        return false;
    changed(Part::CoreRack);
    markChanged(Part::CoreRack);
    return true;
}

void FormMainState::SetValue(Field field, qint64 value) {
    qint64 &stored = m_values[int(field)];
    // Setting an equal value is not an edit, and values set before FinishLoading never mark the
    // core side changed.
    if (stored == value)
        return;
    stored = value;
    if (m_loaded)
        m_coreChanged = true;
}

void FormMainState::CopySnmpHostToDest() {
    const qint64 *host = &m_values[int(Field::SnmpHost1)];
    qint64 *dest = &m_values[int(Field::SnmpDest1)];
    // The host's four octets and port are copied as one block of five slots; OnChange is skipped
    // when they already match.
    if (std::equal(host, host + 5, dest))
        return;
    std::copy(host, host + 5, dest);
    if (m_loaded)
        m_coreChanged = true;
    changed(Part::Values);
}

void FormMainState::FinishLoading() {
    m_loaded = true;
}

const QStringList &FormMainState::List(Part part) const {
    // Reuses list's switch; the const_cast only reaches that switch, and the result is handed back
    // as const.
    return const_cast<FormMainState *>(this)->list(part);
}

QStringList &FormMainState::list(Part part) {
    switch (part) {
    case Part::CoreGui:
        return m_coreGui;
    case Part::CoreRack:
        return m_coreRack;
    // Every part other than the two core lists maps to the gui rack list, Part::Values included.
    default:
        return m_guiRack;
    }
}

void FormMainState::markChanged(Part part) {
    if (part == Part::GuiRack)
        m_guiChanged = true;
    else
        m_coreChanged = true;
}

void FormMainState::changed(Part part) const {
    if (OnChange)
        OnChange(part);
}

bool FormMainState::checkFields(std::initializer_list<Field> fields) const {
    for (Field field : fields) {
        const FieldRule &rule = kFieldRules[int(field)];
        // Example: an octet of 256 in the first SNMP host field shows "The SNMP Host address, part
        // 1, must be a number from 0 to 255: nothing was saved."
        if (const qint64 value = Value(field); value < 0 || value > rule.max) {
            show(QString::fromLatin1(kCaptionError), MessageNote::Icon::Error,
                 QString::fromLatin1(kTextOutOfRange)
                     .arg(QString::fromLatin1(rule.name))
                     .arg(rule.max));
            return false;
        }
    }
    return true;
}

void FormMainState::show(const QString &caption, MessageNote::Icon icon,
                         const QString &text) const {
    if (OnMessage)
        OnMessage({caption, icon, text});
}

void FormMainState::readConfig(ConfigFile &file, const QString &path) {
    // The earlier problem counts only for the same path, so after a change of core folder the new
    // file's problem is reported even when its text is the same.
    const QString before = file.Path() == path ? file.Problem() : QString();
    file.Read(path);
    // A file read again with the problem already reported is not reported again.
    if (!file.Problem().isEmpty() && file.Problem() != before && OnMessage)
        OnMessage(file.ProblemNote());
}

void FormMainState::write(const QString &path, ConfigFile::SaveMode mode,
                          const QList<Profile::Entry> &entries) {
    Profile file(path);
    // Replace is used for a file that cannot be read now: its old contents are not merged with the
    // entries.
    if (mode == ConfigFile::SaveMode::Replace)
        file.replaceStrings(entries);
    else
        file.writeStrings(entries);
}

// Removes every section of the gui file that names no listed user by address value (so a section
// that is no address always goes); deletes the file when no section is left. A gui file that
// cannot be read or decoded is left as it is, and the person is told.
void FormMainState::pruneGuiConfig() {
    const QString path = GuiConfigPath();
    const Profile::Contents contents = Profile(path).readContents();
    // A missing gui file needs no pruning.
    if (!contents.exists)
        return;
    if (const QString problem = ConfigFile::ProblemOf(contents); !problem.isEmpty()) {
        show(QString::fromLatin1(kCaptionError), MessageNote::Icon::Error,
             QString::fromLatin1(kTextNotPruned).arg(path, problem));
        return;
    }
    // What another program changed in the file since netsetup read it stays a change to ask
    // about at the next gui save.
    const bool current = m_guiFile.Path() == path && m_guiFile.IsCurrent();
    const QSet<quint32> listed = ipValues(m_coreGui);
    Profile file(path);
    file.eraseSections([&](const QByteArray &section) {
        const std::optional<quint32> value = IpTextValue(QString::fromLatin1(section));
        return !value || !listed.contains(*value);
    });
    file.flush();
    // A file left with no section is removed.
    if (file.readSectionNames().isEmpty())
        QFile::remove(path);
    if (current)
        m_guiFile.Read(path);
}
