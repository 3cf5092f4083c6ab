/*
 * Checks the server message format. Builders return big-endian QByteArray messages for the server,
 * converters translate between 16-bit words and bytes, and two helpers print an address from its
 * four words. Decoders take a received message as signed 16-bit words and return an empty optional
 * when they refuse it. Every message starts with a word counting the words after it, followed by
 * the code word; MessageBuilder fills in that count. The tests pin exact bytes and the size limits
 * of one send slot. They also check that each decoder refuses truncated, miscounted or wrongly
 * coded messages without reading past their end.
 */
#include "console/link/srvmessage.h"

#include "platform/codec1251.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Copying into a vector lets EXPECT_EQ print any bytes that differ.
std::vector<uint8_t> bytesOf(const QByteArray &bytes) {
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Expected bytes written as big-endian words, so a table row reads like the wire layout.
std::vector<uint8_t> wire(std::initializer_list<int> words) {
    // The high byte comes first. A negative word such as -50 gives 0xFF then 0xCE, because the
    // shifted value keeps its sign bits.
    std::vector<uint8_t> bytes;
    for (const int w : words) {
        bytes.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    }
    return bytes;
}

// The addresses differ only in their last word, which runs from 1 to n, so the last address in a
// selection shows how many racks were sent.
std::vector<WireAddress> racks(int n) {
    std::vector<WireAddress> list;
    for (int i = 0; i < n; ++i)
        list.push_back({127, 0, 10, static_cast<int16_t>(i + 1)});
    return list;
}

struct BuilderCase {
    const char *name;
    QByteArray built;
    std::vector<uint8_t> expected;
};

// Each row reads as the count word, the code, then the body. For set register this is count 8,
// code 50, the four address words, then 16, 255 and -2 as FF FE. Alarm setting carries count 19,
// code 70, one record, the address, slot, register, kind, lower, upper, value, alarm set, SNMP and
// alarm index, then the module id as four words of one byte each. Rename sends the name length and
// then one sign-extended byte per character, so the two letters turn up as FF-prefixed words.
TEST(SrvMessageBuilders, WriteTheExactBytes) {
    const WireAddress rack{127, 0, 10, 200};
    AlarmWireRecord limit;
    limit.address = rack;
    limit.slot = 3;
    limit.reg = 12;
    limit.kind = 1;
    limit.lower = -50;
    limit.upper = 400;
    limit.alarmSet = 1;
    limit.snmp = 0;
    limit.alarmIndex = 5;
    limit.moduleId = 0xA1B2C3D4;
    AlarmWireRecord other = limit;
    other.kind = 2;
    other.lower = 0;
    other.upper = 0;
    other.value = 7;
    other.alarmSet = 0;
    other.snmp = 1;
    other.alarmIndex = 0;
    other.moduleId = 0x0000012C;

    const QDateTime from(QDate(2026, 11, 10), QTime(9, 26, 5));
    const QDateTime to(QDate(2026, 12, 10), QTime(23, 59, 59));

    const std::vector<BuilderCase> cases = {
        {"10 hello", buildHello(), {0x00, 0x01, 0x00, 0x0A}},
        {"130 pulse", buildPulse(), {0x00, 0x01, 0x00, 0x82}},
        {"120 no racks", buildRackSelection({}).value(), wire({2, 120, 0})},
        {"120 two racks", buildRackSelection(racks(2)).value(),
         wire({10, 120, 2, 127, 0, 10, 1, 127, 0, 10, 2})},
        {"50 set register",
         buildSetRegister(rack, 16, 255, -2),
         {0x00, 0x08, 0x00, 0x32, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x0A, 0x00, 0xC8, 0x00, 0x10, 0x00,
          0xFF, 0xFF, 0xFE}},
        {"70 limit pair", buildAlarmSetting(limit),
         wire(
             {19, 70, 1, 127, 0, 10, 200, 3, 12, 1, -50, 400, 0, 1, 0, 5, 0xA1, 0xB2, 0xC3, 0xD4})},
        {"70 other kind", buildAlarmSetting(other),
         wire({19, 70, 1, 127, 0, 10, 200, 3, 12, 2, 0, 0, 7, 0, 1, 0, 0, 0, 1, 0x2C})},
        {"140 log request", buildLogRequest(from, to),
         wire({13, 140, 2026, 11, 10, 9, 26, 5, 2026, 12, 10, 23, 59, 59})},
        {"160 empty name", buildRackRename(rack, u"").value(), wire({6, 160, 127, 0, 10, 200, 0})},
        {"160 cyrillic sign-extended",
         buildRackRename(rack, QString::fromUtf8("Ая1")).value(),
         {0x00, 0x09, 0x00, 0xA0, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x0A,
          0x00, 0xC8, 0x00, 0x03, 0xFF, 0xC0, 0xFF, 0xFF, 0x00, 0x31}},
    };
    for (const BuilderCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytesOf(c.built), c.expected);
    }
}

// Forty racks give a count of 162, made of the code, the rack count and 160 address words. With
// the leading count word this is 163 words, or 326 bytes, which must equal NUM_MSG_TO_SRV_BYTES.
TEST(SrvMessageBuilders, RackSelectionOfFortyRacksFillsOneSlotExactly) {
    const auto all = racks(MAX_SELECTED_RACKS);
    const std::optional<QByteArray> built = buildRackSelection(all);
    ASSERT_TRUE(built);
    ASSERT_EQ(built->size(), NUM_MSG_TO_SRV_BYTES);
    const std::vector<uint8_t> bytes = bytesOf(*built);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), wire({162, 120, 40}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), wire({127, 0, 10, 40}));
}

// A rename has seven fixed words (count, code, four address words and the length), which is 14
// bytes, plus one word per character. One character beyond MAX_RACK_NAME_LENGTH, like one rack
// beyond MAX_SELECTED_RACKS, is refused.
TEST(SrvMessageBuilders, RefuseWhatWouldOverflowASlot) {
    EXPECT_FALSE(buildRackSelection(racks(MAX_SELECTED_RACKS + 1)));
    const WireAddress rack{127, 0, 10, 1};
    const QString fifty(MAX_RACK_NAME_LENGTH, QChar(u'Ж'));
    const std::optional<QByteArray> longest = buildRackRename(rack, fifty);
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->size(), 2 * MAX_RACK_NAME_LENGTH + 14);
    EXPECT_FALSE(buildRackRename(rack, fifty + u'x'));
}

// The extremes and both byte orders of 0x1234 check that the conversion is big-endian in both
// directions and loses nothing.
TEST(SrvMessageConverters, WordsToBytesAndBack) {
    const int16_t words[] = {0, 1, -1, -32768, 32767, 0x1234, -2, 255, 256};
    const uint8_t expected[] = {0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0x80, 0x00, 0x7F,
                                0xFF, 0x12, 0x34, 0xFF, 0xFE, 0x00, 0xFF, 0x01, 0x00};
    constexpr int n = std::size(words);
    char bytes[2 * n];
    ConvertShortToByteBuffer(words, n, bytes, 2 * n);
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);

    int16_t back[n];
    ConvertByteToShortBuffer(bytes, 2 * n, back, n);
    EXPECT_TRUE(std::equal(std::begin(words), std::end(words), std::begin(back)));
}

// A set high bit in the first byte makes the word negative; 0x00 0x80 is 128 because only the high
// byte carries the sign.
TEST(SrvMessageConverters, FromTheWireFFFFIsMinusOneAnd8000IsMinimum) {
    const char bytes[] = {'\xFF', '\xFF', '\x80', '\x00', '\x00', '\x80'};
    int16_t words[3];
    ConvertByteToShortBuffer(bytes, 6, words, 3);
    EXPECT_EQ(words[0], -1);
    EXPECT_EQ(words[1], -32768);
    EXPECT_EQ(words[2], 128);
}

// lowByteAddressText keeps the low 8 bits of each word unsigned, so 300 gives 44, -1 gives 255,
// -32768 and -256 give 0, and 32767 gives 255. signedAddressText prints each word as it is.
TEST(SrvMessageConverters, AddressTextLowBytesVersusSignedValues) {
    const WireAddress address{127, 0, 300, -1};
    EXPECT_EQ(lowByteAddressText(address), QStringLiteral("127.0.44.255"));
    EXPECT_EQ(signedAddressText(address), QStringLiteral("127.0.300.-1"));
    const WireAddress extremes{-32768, 32767, 0, -256};
    EXPECT_EQ(lowByteAddressText(extremes), QStringLiteral("0.255.0.0"));
    EXPECT_EQ(signedAddressText(extremes), QStringLiteral("-32768.32767.0.-256"));
}

// The byte count must be exactly twice the word count. If it is not, the process prints the quoted
// message and exits with status 0, not with an error status. The threadsafe style runs each death
// statement in a fresh run of the test binary instead of a plain fork.
TEST(SrvMessageConvertersDeathTest, SizeMismatchEndsTheProcessWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int16_t words[2] = {1, 2};
    char bytes[5] = {};
    EXPECT_EXIT(ConvertShortToByteBuffer(words, 2, bytes, 5), testing::ExitedWithCode(0),
                "ConvertShortToByteBuffer\\(\\) -> invalid buffers size");
    EXPECT_EXIT(ConvertByteToShortBuffer(bytes, 3, words, 2), testing::ExitedWithCode(0),
                "ConvertByteToShortBuffer\\(\\) -> invalid buffers size");
}

} // namespace

namespace {

using Words = std::vector<int16_t>;

// A message from its code and body; word 0 is filled in.
struct MessageBuilder {
    // Word 0 is held for the count that done() writes. Taking .words without calling done(), as
    // blockDescriptionText and the text cases below do, keeps this zero word at the head.
    Words words{0};

    MessageBuilder &add(std::initializer_list<int> ws) {
        for (const int w : ws)
            words.push_back(static_cast<int16_t>(w));
        return *this;
    }
    // 8-bit text, bytes sign-extended as the console itself sends them.
    MessageBuilder &text8(const QString &text) {
        // Each byte goes through signed char, so bytes from 0x80 up become negative words, as in
        // the rename rows above.
        for (const char c : toWin1251(text))
            words.push_back(static_cast<int16_t>(static_cast<signed char>(c)));
        return *this;
    }
    // One word per UTF-16 code unit, with no sign extension.
    MessageBuilder &text16(const QString &text) {
        for (const QChar c : text)
            words.push_back(static_cast<int16_t>(c.unicode()));
        return *this;
    }
    Words done() {
        words[0] = static_cast<int16_t>(words.size() - 1);
        return words;
    }
};

MessageBuilder message(int code) {
    MessageBuilder b;
    b.add({code});
    return b;
}

// The fields run day, month, year, hour, minute, second, event type, extra, alarm-text length 4
// and "NONE", then the address, frame-text length 6 and its text, the slot 4, four zero words,
// module-name length 3 and "PSU".
Words logRecordMessage() {
    return message(140)
        .add({10, 12, 2026, 9, 26, 5, 1, 77, 4})
        .text8("NONE")
        .add({127, 0, 10, 300})
        .add({6})
        .text8(QString::fromUtf8("Шасси1"))
        .add({4, 0, 0, 0, 0, 3})
        .text8("PSU")
        .done();
}

// Every section is 8-bit except the Cyrillic description, which is sent in 16-bit words. Each
// control-table line ends with ';'.
Words blockDescriptionText() {
    return MessageBuilder()
        .text8("NAME=PSU-2;DESCRIPTION=")
        .text16(QString::fromUtf8("Блок питания"))
        .text8(";DESCRIPTION_ENG=Power unit;CONTROL_TABLE=#Power,G,R;Gain[0.1](0,100,0);%Mode,A,B;")
        .words;
}

// The third address word 0x010A prints as 10 through its low byte. Nine table words hold two whole
// four-word ids, so the ninth word is ignored. Each id is built from the low bytes of its words,
// so 0x01A1 contributes A1. Word 6 is the table-word count: 68 words give 17 ids, which equals
// MAX_RACK_SLOTS, and 72 words would need 18.
TEST(SrvMessageDecoders, RackStructureTakesLowBytesAndRoundsTheTableDown) {
    const auto m = decodeRackStructure(
        message(20)
            .add({127, 0, 0x010A, 5, 9, 0x01A1, 0xB2, 0xC3, 0xD4, 0, 0, 0, 0x2C, 99})
            .done());
    ASSERT_TRUE(m);
    EXPECT_EQ(lowByteAddressText(m->address), QStringLiteral("127.0.10.5"));
    EXPECT_EQ(m->tableWords, 9);
    ASSERT_EQ(m->moduleCount, 2);
    EXPECT_EQ(m->moduleIds[0], 0xA1B2C3D4u);
    EXPECT_EQ(m->moduleIds[1], 0x2Cu);

    Words seventeen = message(20).add({127, 0, 10, 5, 68}).done();
    seventeen.resize(seventeen.size() + 68, 1);
    seventeen[0] = static_cast<int16_t>(seventeen.size() - 1);
    ASSERT_TRUE(decodeRackStructure(seventeen));
    EXPECT_EQ(decodeRackStructure(seventeen)->moduleCount, MAX_RACK_SLOTS);
    seventeen.resize(seventeen.size() + 4, 1);
    seventeen[6] = 72;
    seventeen[0] = static_cast<int16_t>(seventeen.size() - 1);
    EXPECT_FALSE(decodeRackStructure(seventeen)) << "an 18th id does not fit the rack";
}

// The values are the raw words, after the address, slot and count. Unlike id words they are not
// cut to their low byte, so -1 stays -1.
TEST(SrvMessageDecoders, RegisterValuesAreAViewOfTheRawWords) {
    const Words words = message(30).add({127, 0, 10, 5, 3, 3, 0x00FF, -1, 0x2000}).done();
    const auto m = decodeRegisterValues(words);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->slot, 3);
    EXPECT_EQ(Words(m->values.begin(), m->values.end()), (Words{0x00FF, -1, 0x2000}));
}

// The text, with its length word, is appended after building, so word 0 has to be recomputed to
// cover it.
TEST(SrvMessageDecoders, BlockDescriptionSplitsIntoItsSections) {
    const Words text = blockDescriptionText();
    const Words words = message(40).add({127, 0, 10, 5, 16, int(text.size())}).done();
    Words full = words;
    full.insert(full.end(), text.begin(), text.end());
    full[0] = static_cast<int16_t>(full.size() - 1);
    const auto m = decodeBlockDescription(full);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->slot, 16);
    const BlockDescriptionText sections = splitBlockDescription(m->text);
    EXPECT_EQ(sections.name, QStringLiteral("PSU-2"));
    // U+043B has the low byte ';': the description is still cut by position, whole.
    EXPECT_EQ(sections.description, QString::fromUtf8("Блок питания"));
    EXPECT_EQ(sections.descriptionEng, QStringLiteral("Power unit"));
    EXPECT_EQ(sections.controlTable,
              (QStringList{"#Power,G,R", "Gain[0.1](0,100,0)", "%Mode,A,B"}));
}

// Only the low byte of each 8-bit character counts. A DESCRIPTION section with nothing after its
// ';' gives every section empty. In "a;;b", "b" has no closing ';' and is dropped. Once
// CONTROL_TABLE is found, everything after it, other keys included, becomes control-table lines.
TEST(SrvMessageDecoders, BlockDescriptionTextOddities) {
    struct Case {
        const char *name;
        Words text;
        BlockDescriptionText expected;
    };
    const std::vector<Case> cases = {
        {"cyrillic 8-bit name, high byte ignored",
         MessageBuilder().text8(QString::fromUtf8("NAME=Блок;")).words,
         {QString::fromUtf8("Блок"), {}, {}, {}}},
        {"no description end", MessageBuilder().text8("DESCRIPTION=abc;").words, {}},
        {"empty text", {}, {}},
        {"unterminated last line dropped",
         MessageBuilder().text8("CONTROL_TABLE=a;;b").words,
         {{}, {}, {}, {"a", ""}}},
        {"a key inside a control-table line is part of the line",
         MessageBuilder().text8("NAME=PSU;CONTROL_TABLE=Gain;SOURCE_NAME=X7;NAME=;Mode;").words,
         {QStringLiteral("PSU"), {}, {}, {"Gain", "SOURCE_NAME=X7", "NAME=", "Mode"}}},
        {"every key after the control table's is line text",
         MessageBuilder()
             .text8("CONTROL_TABLE=a;DESCRIPTION=b;DESCRIPTION_ENG=c;CONTROL_TABLE=d;")
             .words,
         {{}, {}, {}, {"a", "DESCRIPTION=b", "DESCRIPTION_ENG=c", "CONTROL_TABLE=d"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BlockDescriptionText got = splitBlockDescription(c.text);
        EXPECT_EQ(got.name, c.expected.name);
        EXPECT_EQ(got.description, c.expected.description);
        EXPECT_EQ(got.descriptionEng, c.expected.descriptionEng);
        EXPECT_EQ(got.controlTable, c.expected.controlTable);
    }
}

// Each record has 17 words: four address words, slot, register, kind, lower, upper, value, alarm
// set, SNMP, alarm index and four id words. Address words keep their sign (300 and a slot of -1
// survive), while the id takes only the low byte of 0x1A1.
TEST(SrvMessageDecoders, AlarmSettingsRecordsAndEvents) {
    const auto settings = decodeAlarmSettings(
        message(80)
            .add({2})
            .add({127, 0, 10, 300, 3, 12, 1, -50, 400, 0, 1, 0, 5, 0x1A1, 0xB2, 0xC3, 0xD4})
            .add({127, 0, 10, 5, -1, 0, 2, 0, 0, 7, 0, 1, 0, 0, 0, 1, 0x2C})
            .done());
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->size(), 2u);
    const AlarmWireRecord &first = (*settings)[0];
    EXPECT_EQ(signedAddressText(first.address), QStringLiteral("127.0.10.300"));
    EXPECT_EQ(first.slot, 3);
    EXPECT_EQ(first.reg, 12);
    EXPECT_EQ(first.kind, 1);
    EXPECT_EQ(first.lower, -50);
    EXPECT_EQ(first.upper, 400);
    EXPECT_EQ(first.alarmSet, 1);
    EXPECT_EQ(first.snmp, 0);
    EXPECT_EQ(first.alarmIndex, 5);
    EXPECT_EQ(first.moduleId, 0xA1B2C3D4u);
    EXPECT_EQ((*settings)[1].slot, -1);
    EXPECT_EQ((*settings)[1].value, 7);

    // The alarm-setting message the console sends carries the same record.
    const QByteArray sent = buildAlarmSetting(first);
    // Swapping the code of the sent alarm-setting message for 80 makes it decode as a settings
    // list, which shows that both carry the same record layout after the record count.
    Words sentWords(std::size_t(sent.size() / 2));
    ConvertByteToShortBuffer(sent.data(), int(sent.size()), sentWords.data(),
                             int(sentWords.size()));
    sentWords[1] = 80;
    const auto echoed = decodeAlarmSettings(sentWords);
    ASSERT_TRUE(echoed);
    EXPECT_EQ((*echoed)[0].moduleId, first.moduleId);
    EXPECT_EQ((*echoed)[0].lower, first.lower);

    // Codes 90 and 91 decode alike, and raised is true only for 90. The four id words 0, 0, 1 and
    // 0x2C give 0x12C.
    for (const int code : {90, 91}) {
        SCOPED_TRACE(code);
        const auto event = decodeAlarmEvent(
            message(code).add({127, 0, 10, 5, 4, 9, 1, 2, 3, 4, 2, 0, 0, 1, 0x2C}).done());
        ASSERT_TRUE(event);
        EXPECT_EQ(event->raised, code == 90);
        EXPECT_EQ(event->slot, 4);
        EXPECT_EQ(event->reg, 9);
        EXPECT_EQ(event->alarmIndex, 2);
        EXPECT_EQ(event->moduleId, 0x12Cu);
    }
    EXPECT_FALSE(decodeAlarmEvent(
        message(92).add({127, 0, 10, 5, 4, 9, 1, 2, 3, 4, 2, 0, 0, 1, 0x2C}).done()));
}

// The content length word is 11, so only the first 11 characters are taken and the final ';' is
// dropped. A file count of zero decodes with no file name, and a negative count is refused.
TEST(SrvMessageDecoders, AlarmInitFileNameAndContent) {
    const QString name = QStringLiteral("000A1B2C_A.txt");
    const auto m = decodeAlarmInitFiles(message(100)
                                            .add({1, int(name.size()) + 1, 0})
                                            .text8(name)
                                            .add({0, 11})
                                            .text8("INPUT;0;D;1;")
                                            .done());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->fileCount, 1);
    EXPECT_EQ(m->fileName, name);
    EXPECT_EQ(m->file.content, QByteArray("INPUT;0;D;1"));

    const auto none = decodeAlarmInitFiles(message(100).add({0}).done());
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->fileName);
    EXPECT_FALSE(decodeAlarmInitFiles(message(100).add({-1}).done()));
}

// The same words under code 110 are refused as a selection. Building a selection from the decoded
// addresses and decoding it again gives the same list, signed words included.
TEST(SrvMessageDecoders, AddressListsKeepTheSignedWords) {
    const Words list = message(110).add({2, 127, 0, 10, 300, 127, 0, 10, -1}).done();
    const auto all = decodeAlarmReset(list);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(signedAddressText((*all)[0]), QStringLiteral("127.0.10.300"));
    EXPECT_EQ(signedAddressText((*all)[1]), QStringLiteral("127.0.10.-1"));
    EXPECT_FALSE(decodeRackSelection(list)) << "code 110 is not a rack selection";

    const QByteArray sent = buildRackSelection(*all).value();
    Words selection(std::size_t(sent.size() / 2));
    ConvertByteToShortBuffer(sent.data(), int(sent.size()), selection.data(),
                             int(selection.size()));
    EXPECT_EQ(decodeRackSelection(selection), all);
}

// Only a count of 1 with code 130 is accepted; a message with no code word is refused as well.
TEST(SrvMessageDecoders, PulseAnswer) {
    EXPECT_TRUE(decodePulseAnswer(Words{1, 130}));
    EXPECT_FALSE(decodePulseAnswer(Words{1, 131}));
    EXPECT_FALSE(decodePulseAnswer(Words{2, 130}));
    EXPECT_FALSE(decodePulseAnswer(Words{130}));
}

// "NONE" gives an empty alarm text, while alarmTextLength still reports the 4 words it took up.
TEST(SrvMessageDecoders, LogRecordFieldsInWireOrder) {
    const auto r = decodeLogRecord(logRecordMessage());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->day, 10);
    EXPECT_EQ(r->month, 12);
    EXPECT_EQ(r->year, 2026);
    EXPECT_EQ(r->hour, 9);
    EXPECT_EQ(r->minute, 26);
    EXPECT_EQ(r->second, 5);
    EXPECT_EQ(r->eventType, 1);
    EXPECT_EQ(r->extra, 77);
    EXPECT_EQ(r->alarmTextLength, 4);
    EXPECT_EQ(r->alarmText, QString()) << "NONE stands for an empty text";
    EXPECT_EQ(signedAddressText(r->address), QStringLiteral("127.0.10.300"));
    EXPECT_EQ(r->frameText, QString::fromUtf8("Шасси1"));
    EXPECT_EQ(r->slot, 4);
    EXPECT_EQ(r->moduleName, QStringLiteral("PSU"));
}

// Each name carries its address and a length word, and that length includes one leading word that
// is skipped (0x7777 here). A length of 5 therefore gives four characters, 1 gives an empty name,
// and 0 means no words follow.
TEST(SrvMessageDecoders, RackNamesSkipTheFirstWordOfEachName) {
    const auto names = decodeRackNames(message(161)
                                           .add({3})
                                           .add({127, 0, 10, 5, 5, 0x7777})
                                           .text16(QString::fromUtf8("Юг-1"))
                                           .add({127, 0, 10, 6, 1, 0x7777})
                                           .add({127, 0, 10, 7, 0})
                                           .done());
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 3u);
    EXPECT_EQ((*names)[0].name, QString::fromUtf8("Юг-1"));
    EXPECT_EQ((*names)[1].address[3], 6);
    EXPECT_EQ((*names)[1].name, QString());
    EXPECT_EQ((*names)[2].address[3], 7);
}

// Each decoder, reduced to "accepted or not", with a well-formed message.
struct DecoderCase {
    const char *name;
    Words message;
    std::function<bool(SrvWords)> accepts;
};

// The smallest well-formed message for each decoder. The description case is built in the same way
// as the block-description test, with slot 2.
std::vector<DecoderCase> decoderCases() {
    Words description = message(40).add({127, 0, 10, 5, 2}).done();
    const Words text = blockDescriptionText();
    description.push_back(static_cast<int16_t>(text.size()));
    description.insert(description.end(), text.begin(), text.end());
    description[0] = static_cast<int16_t>(description.size() - 1);
    return {
        {"20", message(20).add({127, 0, 10, 5, 8, 0, 0, 1, 2, 0, 0, 1, 3}).done(),
         [](SrvWords m) { return decodeRackStructure(m).has_value(); }},
        {"30", message(30).add({127, 0, 10, 5, 3, 2, 7, 8}).done(),
         [](SrvWords m) { return decodeRegisterValues(m).has_value(); }},
        {"40", description, [](SrvWords m) { return decodeBlockDescription(m).has_value(); }},
        {"80",
         message(80).add({1, 127, 0, 10, 5, 3, 12, 1, -50, 400, 0, 1, 0, 5, 0, 0, 1, 3}).done(),
         [](SrvWords m) { return decodeAlarmSettings(m).has_value(); }},
        {"90", message(90).add({127, 0, 10, 5, 4, 9, 1, 2, 3, 4, 2, 0, 0, 1, 3}).done(),
         [](SrvWords m) { return decodeAlarmEvent(m).has_value(); }},
        {"100", message(100).add({2, 3, 0, 'A', 'B', 0, 4}).text8("x;;;").done(),
         [](SrvWords m) { return decodeAlarmInitFiles(m).has_value(); }},
        {"110", message(110).add({1, 127, 0, 10, 5}).done(),
         [](SrvWords m) { return decodeAlarmReset(m).has_value(); }},
        {"120", message(120).add({2, 127, 0, 10, 5, 127, 0, 10, 6}).done(),
         [](SrvWords m) { return decodeRackSelection(m).has_value(); }},
        {"130", message(130).done(), [](SrvWords m) { return decodePulseAnswer(m); }},
        {"140", logRecordMessage(), [](SrvWords m) { return decodeLogRecord(m).has_value(); }},
        {"161",
         message(161).add({2, 127, 0, 10, 5, 2, 0, 'A', 127, 0, 10, 6, 3, 0, 'B', 'C'}).done(),
         [](SrvWords m) { return decodeRackNames(m).has_value(); }},
    };
}

// Every proper prefix, from zero words up to one short of the whole, must be refused.
TEST(SrvMessageDecoders, RejectTruncatedMessagesWithoutReadingPastTheirEnd) {
    for (const DecoderCase &c : decoderCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.accepts(c.message));
        for (std::size_t length = 0; length < c.message.size(); ++length) {
            SCOPED_TRACE(length);
            // An exact-sized heap copy with word 0 made to agree, so only the contents are short
            // and the sanitizers see any read past the end.
            auto cut = std::make_unique<int16_t[]>(length);
            std::copy_n(c.message.begin(), length, cut.get());
            if (length > 0)
                cut[0] = static_cast<int16_t>(length - 1);
            EXPECT_FALSE(c.accepts(SrvWords(cut.get(), length)));
        }
    }
}

// Word 0 is raised by one so that it claims more words than are present, and the code is replaced
// with 60, which none of these decoders takes.
TEST(SrvMessageDecoders, RejectInconsistentMessages) {
    for (const DecoderCase &c : decoderCases()) {
        SCOPED_TRACE(c.name);
        Words longer = c.message;
        longer[0] = static_cast<int16_t>(longer[0] + 1);
        EXPECT_FALSE(c.accepts(longer)) << "word 0 larger than the message";
        Words otherCode = c.message;
        otherCode[1] = 60;
        EXPECT_FALSE(c.accepts(otherCode));
        // Every count or length word set to -1 or to a huge value must be refused or still fit.
        for (std::size_t i = 2; i < c.message.size(); ++i) {
            for (const int16_t bad : {int16_t(-1), int16_t(-32768), int16_t(32767)}) {
                Words changed = c.message;
                changed[i] = bad;
                // The result is discarded: the loop passes as long as the call returns without
                // reading outside the vector.
                c.accepts(changed);
            }
        }
    }
    // Explicit negative counts, for register values, table words and a name length, must each be
    // refused.
    EXPECT_FALSE(decodeRegisterValues(message(30).add({127, 0, 10, 5, 3, -1}).done()));
    EXPECT_FALSE(decodeRackStructure(message(20).add({127, 0, 10, 5, -4}).done()));
    EXPECT_FALSE(decodeRackNames(message(161).add({1, 127, 0, 10, 5, -2}).done()));
}

} // namespace
