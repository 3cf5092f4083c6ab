/*
 * Checks the settings file in both directions: formatSettingsFile turns a SettingsFile into bytes,
 * and parseSettingsFile reads bytes back into an existing SettingsFile. The write tests compare
 * exact bytes, which pins down the sixteen-line layout, the fixed value columns and the
 * Windows-1251 text. The read tests feed hand-built lines through fileOf. They check that each
 * value is cut from a fixed column, that only the first sixteen lines are searched and that every
 * line end reads like LF. They also check that a key that is not found leaves its field as it was,
 * except for lastTime, which becomes invalid.
 */
#include "console/link/settingsfile.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <string>
#include <vector>

namespace {

// The address text agrees with its octets and the port text agrees with its number, so a write
// followed by a read has to return every compared field unchanged.
SettingsFile sampleValues() {
    SettingsFile values;
    values.ip_srv = {127, 0, 12, 3};
    values.ip_srv_text = "127.0.12.3";
    values.port_srv_text = "4500";
    values.port_srv = 4500;
    // expectSameValues leaves this field out, so the read tests never check whether SET_FILE comes
    // back.
    values.settingFileName = "/home/op/settings.txt";
    values.lastTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    values.logFilterOnOff = "1";
    values.logSelectFilter = "1010";
    // Two date-times, each ended by ';', written in the same day/month/year form as LAST_TIME.
    values.logDateTime = "01/02/2026 00:00:00;04/03/2026 05:06:07;";
    values.logEventType = "1100";
    values.logIPs = "127.0.0.5,1;127.0.0.6,0;";
    values.logSlots = "10000000000000001";
    return values;
}

// Sixteen lines built from the given ones, the rest empty, each ended by eol.
QByteArray fileOf(const std::vector<std::string> &lines, const char *eol = "\n") {
    // Each given line is followed by eol and no lines are added, so a case that needs a key
    // further down has to pass the blank lines itself, as the line-16 and line-17 cases do.
    QByteArray bytes;
    for (const std::string &line : lines)
        bytes += QByteArray::fromStdString(line) + eol;
    return bytes;
}

// Compares every field except settingFileName.
void expectSameValues(const SettingsFile &a, const SettingsFile &b) {
    EXPECT_EQ(a.ip_srv, b.ip_srv);
    EXPECT_EQ(a.ip_srv_text, b.ip_srv_text);
    EXPECT_EQ(a.port_srv_text, b.port_srv_text);
    EXPECT_EQ(a.port_srv, b.port_srv);
    EXPECT_EQ(a.lastTime, b.lastTime);
    EXPECT_EQ(a.logFilterOnOff, b.logFilterOnOff);
    EXPECT_EQ(a.logSelectFilter, b.logSelectFilter);
    EXPECT_EQ(a.logDateTime, b.logDateTime);
    EXPECT_EQ(a.logEventType, b.logEventType);
    EXPECT_EQ(a.logIPs, b.logIPs);
    EXPECT_EQ(a.logSlots, b.logSlots);
}

// The first group of keys is padded so that each value starts at column 15. Each LOG_ key is
// followed by a single space, so its value column is the key length plus one. Blank lines keep
// every key on its own line number, which gives sixteen lines in all.
TEST(SettingsFileWrite, WritesSixteenLfLinesWithValuesAtTheirColumns) {
    const QByteArray expected = "[SETTINGS FILE]\n"
                                "\n"
                                "IP_SRV:        127.0.12.3\n"
                                "PORT_SRV:      4500\n"
                                "\n"
                                "\n"
                                "\n"
                                "SET_FILE:      /home/op/settings.txt\n"
                                "LAST_TIME:     04/03/2026 05:06:07\n"
                                "\n"
                                "LOG_FILTER_ON_OFF: 1\n"
                                "LOG_SELECT_FILTER: 1010\n"
                                "LOG_DATE_TIME: 01/02/2026 00:00:00;04/03/2026 05:06:07;\n"
                                "LOG_EVENT_TYPE: 1100\n"
                                "LOG_IPs: 127.0.0.5,1;127.0.0.6,0;\n"
                                "LOG_SLOTs: 10000000000000001\n";
    EXPECT_EQ(formatSettingsFile(sampleValues()), expected);
}

// The port line stays empty for a default value, so it is written from port_srv_text. An invalid
// lastTime also writes an empty LAST_TIME.
TEST(SettingsFileWrite, EmptySettingsWriteZeroAddressAndEmptyValues) {
    const QByteArray expected = "[SETTINGS FILE]\n\nIP_SRV:        0.0.0.0\nPORT_SRV:      \n\n\n\n"
                                "SET_FILE:      \nLAST_TIME:     \n\nLOG_FILTER_ON_OFF: \n"
                                "LOG_SELECT_FILTER: \nLOG_DATE_TIME: \nLOG_EVENT_TYPE: \n"
                                "LOG_IPs: \nLOG_SLOTs: \n";
    EXPECT_EQ(formatSettingsFile(SettingsFile{}), expected);
}

// The address line is written from ip_srv_text whenever that text is not empty, even when it
// disagrees with the octets; the octets are used only when the text is empty. An octet of 300 is
// stored as 44, because 300 & 0xFF = 44.
TEST(SettingsFileWrite, AddressLineHoldsTheAddressAsReadAndTheOctetsOnlyWithoutOne) {
    const struct {
        const char *text;
        std::array<std::uint8_t, 4> octets;
        const char *line;
    } cases[] = {
        {"127.0.0.300", {127, 0, 0, 44}, "IP_SRV:        127.0.0.300\n"},
        {"127.0.1", {127, 0, 1, 0}, "IP_SRV:        127.0.1\n"},
        {"127.0.0.9", {127, 0, 0, 9}, "IP_SRV:        127.0.0.9\n"},
        {"", {127, 0, 0, 9}, "IP_SRV:        127.0.0.9\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SettingsFile values;
        values.ip_srv_text = QString::fromLatin1(c.text);
        values.ip_srv = c.octets;
        const QByteArray bytes = formatSettingsFile(values);
        EXPECT_TRUE(bytes.contains(c.line)) << bytes.toStdString();
        // The empty-text case writes the octets, so a read would return their text instead of the
        // empty one; the read-back is therefore skipped.
        if (*c.text) {
            SettingsFile back;
            parseSettingsFile(bytes, back);
            EXPECT_EQ(back.ip_srv_text, values.ip_srv_text) << "the next start reads it again";
            EXPECT_EQ(back.ip_srv, c.octets);
        }
    }
}

// Non-Latin text is encoded on write and decoded on read. The last character is not a Cyrillic
// letter, so more of the code page is covered than the alphabet alone.
TEST(SettingsFileWrite, TextsAreWindows1251) {
    SettingsFile values;
    values.settingFileName = QString::fromUtf8("/дом/файл");
    values.logIPs = QString::fromUtf8("стойка€");
    const QByteArray bytes = formatSettingsFile(values);
    EXPECT_TRUE(bytes.contains("SET_FILE:      /\xE4\xEE\xEC/\xF4\xE0\xE9\xEB\n"));
    EXPECT_TRUE(bytes.contains("LOG_IPs: \xF1\xF2\xEE\xE9\xEA\xE0\x88\n"));

    SettingsFile back;
    parseSettingsFile(bytes, back);
    EXPECT_EQ(back.logIPs, values.logIPs);
}

TEST(SettingsFileRead, WrittenFileReadsBackTheSame) {
    const SettingsFile values = sampleValues();
    SettingsFile back;
    parseSettingsFile(formatSettingsFile(values), back);
    expectSameValues(back, values);
}

// No value contains a newline, so replacing every '\n' changes only the line ends.
TEST(SettingsFileRead, EveryLineEndReadsLikeLf) {
    const SettingsFile values = sampleValues();
    // The NUL terminator is built with a size, because a QByteArray made from the C string "\0"
    // would be empty.
    for (const QByteArray &eol : {QByteArray("\r\n"), QByteArray("\r"), QByteArray(1, '\0')}) {
        SCOPED_TRACE(eol.toHex().toStdString());
        QByteArray bytes = formatSettingsFile(values);
        bytes.replace('\n', eol);
        SettingsFile back;
        parseSettingsFile(bytes, back);
        expectSameValues(back, values);
    }
}

// The expected state after a read. Fields not found keep the presets set before parsing (octets
// 1,2,3,4 and logIPs "old"), so "old" means the field was left untouched.
struct ReadCase {
    const char *name;
    std::vector<std::string> lines;
    const char *ipText;
    std::array<std::uint8_t, 4> ip;
    const char *portText;
    int port;
    const char *logIPs;
};

// In "loses its head", column 15 of the IP_SRV line falls on ".5". Empty or missing fields give 0,
// so the octets become 0,5,0,0. The PORT_SRV line is 14 characters long and has nothing at column
// 15, so its text is empty. LOG_IPs reads from column 9. Leading zeros are read as decimal, and
// only the first four fields give octets.
TEST(SettingsFileRead, ValuesComeFromTheirFixedColumns) {
    const std::vector<ReadCase> cases = {
        {"values at their columns",
         {"[SETTINGS FILE]", "", "IP_SRV:        127.0.0.9", "PORT_SRV:      4100"},
         "127.0.0.9",
         {127, 0, 0, 9},
         "4100",
         4100,
         "old"},
        {"an octet of 300 stores 44, the address stays as read",
         {"IP_SRV:        127.0.0.300"},
         "127.0.0.300",
         {127, 0, 0, 44},
         "",
         0,
         "old"},
        {"three octets stay as read",
         {"IP_SRV:        127.0.1"},
         "127.0.1",
         {127, 0, 1, 0},
         "",
         0,
         "old"},
        {"leading zeros and a fifth field stay as read",
         {"IP_SRV:        127.000.010.2.7"},
         "127.000.010.2.7",
         {127, 0, 10, 2},
         "",
         0,
         "old"},
        {"value starting before its column loses its head",
         {"IP_SRV: 127.0.0.5", "PORT_SRV: 4100", "LOG_IPs:127.0.0.5,1;"},
         ".5",
         {0, 5, 0, 0},
         "",
         0,
         "27.0.0.5,1;"},
        {"key anywhere in its line, value still at its column",
         {"  IP_SRV:      127.0.0.4", "xxPORT_SRV:    4200.5"},
         "127.0.0.4",
         {127, 0, 0, 4},
         "4200",
         4200,
         "old"},
        {"one line holding two keys",
         {"LOG_IPs: 127.0.0.1,1;PORT_SRV:"},
         "",
         {1, 2, 3, 4},
         "0",
         0,
         "127.0.0.1,1;PORT_SRV:"},
        {"port that is no number", {"PORT_SRV:      abc"}, "", {1, 2, 3, 4}, "abc", 0, "old"},
        {"key on line 17 is ignored",
         {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
          "IP_SRV:        127.0.0.8"},
         "",
         {1, 2, 3, 4},
         "",
         0,
         "old"},
        {"key on line 16 is read",
         {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "IP_SRV:        127.0.0.8"},
         "127.0.0.8",
         {127, 0, 0, 8},
         "",
         0,
         "old"},
    };
    // The presets let an untouched field be told apart from one that was emptied or overwritten.
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile values;
        values.ip_srv = {1, 2, 3, 4};
        values.logIPs = "old";
        // In the two-keys case, column 15 of the line holds "0.1,1;PORT_SRV:", so the port text is
        // "0", the same cut that turns 4200.5 into 4200. LOG_IPs keeps the rest of the line,
        // including the second key.
        parseSettingsFile(fileOf(c.lines), values);
        EXPECT_EQ(values.ip_srv_text, QString::fromLatin1(c.ipText));
        EXPECT_EQ(values.ip_srv, c.ip);
        EXPECT_EQ(values.port_srv_text, QString::fromLatin1(c.portText));
        EXPECT_EQ(values.port_srv, c.port);
        EXPECT_EQ(values.logIPs, QString::fromLatin1(c.logIPs));
    }
}

// Only the day/month/year hour:minute:second layout with a real calendar date gives a valid time.
// A wrong layout, an impossible day, an empty value or a missing line all overwrite the valid
// sample time with an invalid one.
TEST(SettingsFileRead, LastTimeParsedOrInvalid) {
    const struct {
        const char *line;
        bool valid;
    } cases[] = {
        {"LAST_TIME:     04/03/2026 05:06:07", true},
        {"LAST_TIME:     2026-03-04 05:06:07", false},
        {"LAST_TIME:     31/02/2026 05:06:07", false},
        {"LAST_TIME:     ", false},
        {"no time line", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        SettingsFile values = sampleValues();
        parseSettingsFile(fileOf({c.line}), values);
        EXPECT_EQ(values.lastTime.isValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(values.lastTime, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        }
    }
}

// Empty input invalidates lastTime and leaves every other field alone. The time is restored before
// the comparison so that the rest can be checked in one call.
TEST(SettingsFileRead, MissingFileKeepsTheOtherSettings) {
    const SettingsFile before = sampleValues();
    SettingsFile values = before;
    parseSettingsFile(QByteArrayView(), values);
    EXPECT_FALSE(values.lastTime.isValid());
    values.lastTime = before.lastTime;
    expectSameValues(values, before);
}

// A log key that is found empties its field even when the line ends before the value column.
// LOG_FILTER_ON_OFF is absent, so its field keeps "1".
TEST(SettingsFileRead, FoundLogKeyEmptiesItsValue) {
    SettingsFile values = sampleValues();
    parseSettingsFile(fileOf({"LOG_SLOTs:", "LOG_EVENT_TYPE: "}), values);
    EXPECT_EQ(values.logSlots, "");
    EXPECT_EQ(values.logEventType, "");
    EXPECT_EQ(values.logFilterOnOff, "1");
}

} // namespace
