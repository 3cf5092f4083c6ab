/*
 * Encodes the console's outbound messages and decodes the server's inbound ones, using the format
 * described in the header. Builders put int16 words in a vector and turn them into high-byte-first
 * bytes through ConvertShortToByteBuffer. Decoders take one whole message as a span of words. They
 * check word 0 and the code with hasHeader, and every offset with fits before reading it, then
 * return structs or views into that span. Texts come either from the words' low bytes as
 * Windows-1251 or from the words as UTF-16 code units.
 */
#include "console/link/srvmessage.h"

#include "platform/codec1251.h"
#include "platform/endprocess.h"

#include <QDebug>

#include <algorithm>
#include <charconv>

namespace {

// "a.b.c.d" of four numbers. Made for every message and log record, so without the format
// parsing and temporary strings of QString::arg.
template <class Numbers> QString dottedText(const Numbers &numbers) {
    // Each number takes at most six characters ("-32768"), so four of them and three dots fit in
    // 27 bytes.
    char text[4 * 8];
    char *at = text;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0)
            *at++ = '.';
        // to_chars returns the end of what it wrote; the buffer gets no NUL, so its length comes
        // from at - text.
        at = std::to_chars(at, text + sizeof text, int(numbers[i])).ptr;
    }
    return QString::fromLatin1(text, at - text);
}

int16_t lowByte(int16_t word) {
    // Going through uint16_t keeps only the low byte of a negative word: -1 becomes 0xFFFF, then
    // 255.
    return static_cast<int16_t>(static_cast<uint16_t>(word) & 0xFF);
}

QByteArray toBytes(const std::vector<int16_t> &words) {
    QByteArray bytes(static_cast<qsizetype>(2 * words.size()), '\0');
    ConvertShortToByteBuffer(words.data(), static_cast<int>(words.size()), bytes.data(),
                             static_cast<int>(bytes.size()));
    return bytes;
}

void appendAddress(std::vector<int16_t> &words, const WireAddress &address) {
    // The address words are appended as they stand, without masking to 0..255.
    words.insert(words.end(), address.begin(), address.end());
}

void appendDateTime(std::vector<int16_t> &words, const QDateTime &when) {
    const QDate date = when.date();
    const QTime time = when.time();
    for (const int part :
         {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()})
        words.push_back(static_cast<int16_t>(part));
}

// Word 0 agrees with the length and word 1 is the expected code.
bool hasHeader(SrvWords msg, int code) {
    // Word 0 counts the words after itself: a message of 5 words has word 0 equal to 4. The size
    // check comes first so that words 0 and 1 exist.
    return msg.size() >= 2 && msg[0] + 1 == static_cast<qsizetype>(msg.size()) && msg[1] == code;
}

// Whether the words [begin, begin + count) lie inside the message.
bool fits(SrvWords msg, int begin, int count) {
    // The sum is taken in qsizetype, so a large begin plus count cannot overflow int.
    return begin >= 0 && count >= 0 && qsizetype(begin) + count <= qsizetype(msg.size());
}

WireAddress addressAt(SrvWords msg, int begin) {
    return {msg[begin], msg[begin + 1], msg[begin + 2], msg[begin + 3]};
}

uint32_t moduleIdAt(SrvWords msg, int begin) {
    uint32_t id = 0;
    // Each word adds its low byte, most significant first: words 0x00, 0x0A, 0x1B, 0x2C give
    // 0x000A1B2C. lowByte keeps the sign bits of a negative word out of the upper bytes.
    for (int i = 0; i < 4; ++i)
        id = (id << 8) | static_cast<uint32_t>(lowByte(msg[begin + i]));
    return id;
}

QByteArray lowBytes(SrvWords words) {
    QByteArray bytes(static_cast<qsizetype>(words.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < words.size(); ++i)
        bytes[qsizetype(i)] = static_cast<char>(words[i]);
    return bytes;
}

// Reads the 17 words e..e+16; the caller has already checked that they fit.
AlarmWireRecord alarmRecordAt(SrvWords msg, int e) {
    AlarmWireRecord r;
    r.address = addressAt(msg, e);
    r.slot = msg[e + 4];
    r.reg = msg[e + 5];
    r.kind = msg[e + 6];
    r.lower = msg[e + 7];
    r.upper = msg[e + 8];
    r.value = msg[e + 9];
    r.alarmSet = msg[e + 10];
    r.snmp = msg[e + 11];
    r.alarmIndex = msg[e + 12];
    r.moduleId = moduleIdAt(msg, e + 13);
    return r;
}

// Shared by codes 110 and 120: word 2 is the count, then four words per address. A negative count
// is refused, and so is a count whose addresses run past the end.
std::optional<std::vector<WireAddress>> decodeAddressList(SrvWords msg, int code) {
    if (!hasHeader(msg, code) || !fits(msg, 2, 1))
        return std::nullopt;
    const int count = msg[2];
    if (count < 0 || !fits(msg, 3, 4 * count))
        return std::nullopt;
    std::vector<WireAddress> list;
    list.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        list.push_back(addressAt(msg, 3 + 4 * i));
    return list;
}

QString noneIsEmpty(QString text) {
    // Only the exact, case-sensitive text "NONE" becomes empty.
    return text == QLatin1String("NONE") ? QString() : text;
}

} // namespace

void ConvertShortToByteBuffer(const int16_t *words, int nWords, char *bytes, int nBytes) {
    // A size mismatch ends the process instead of writing or reading past a buffer.
    if (nWords * 2 != nBytes) {
        qDebug() << "ConvertShortToByteBuffer() -> invalid buffers size";
        endProcess(0);
    }
    for (int i = 0; i < nWords; ++i) {
        const auto word = static_cast<uint16_t>(words[i]);
        // High byte first: the word 0x1234 becomes bytes 0x12, 0x34.
        bytes[2 * i] = static_cast<char>(word >> 8);
        bytes[2 * i + 1] = static_cast<char>(word & 0xFF);
    }
}

void ConvertByteToShortBuffer(const char *bytes, int nBytes, int16_t *words, int nWords) {
    if (nWords * 2 != nBytes) {
        qDebug() << "ConvertByteToShortBuffer() -> invalid buffers size";
        endProcess(0);
    }
    for (int i = 0; i < nWords; ++i) {
        // The high byte is sign-extended and the low byte is not, so bytes 0xFF 0xFE give -1 * 256
        // + 254 = -2.
        const int high = static_cast<signed char>(bytes[2 * i]);
        const int low = static_cast<unsigned char>(bytes[2 * i + 1]);
        words[i] = static_cast<int16_t>(high * 256 + low);
    }
}

// lowByteOctets and the two text functions below differ only for words outside 0..255: the word
// 300 gives 44 here but "300" from signedAddressText.
std::array<uint8_t, 4> lowByteOctets(const WireAddress &address) {
    std::array<uint8_t, 4> octets{};
    for (int i = 0; i < 4; ++i)
        octets[i] = static_cast<uint8_t>(lowByte(address[i]));
    return octets;
}

QString lowByteAddressText(const WireAddress &address) {
    return dottedText(lowByteOctets(address));
}

QString signedAddressText(const WireAddress &address) {
    return dottedText(address);
}

QByteArray buildHello() {
    // Word 0 is 1 because only the code follows it.
    return toBytes({1, msgHello});
}

QByteArray buildPulse() {
    return toBytes({1, msgPulse});
}

std::optional<QByteArray> buildRackSelection(std::span<const WireAddress> racks) {
    if (racks.size() > MAX_SELECTED_RACKS)
        return std::nullopt;
    const auto n = static_cast<int16_t>(racks.size());
    // Word 0 counts the code, the count and four words per rack: two racks give 10, so 11 words
    // and 22 bytes.
    std::vector<int16_t> words{static_cast<int16_t>(4 * n + 2), msgRackSelection, n};
    for (const WireAddress &address : racks)
        appendAddress(words, address);
    return toBytes(words);
}

QByteArray buildSetRegister(const WireAddress &address, int16_t slot, int16_t reg, int16_t value) {
    // 8 words follow word 0: the code, four address words, then slot, register and value.
    std::vector<int16_t> words{8, msgSetRegister};
    appendAddress(words, address);
    words.insert(words.end(), {slot, reg, value});
    return toBytes(words);
}

QByteArray buildAlarmSetting(const AlarmWireRecord &record) {
    // 19 words follow word 0: the code, a record count of 1 and the 17 record words.
    std::vector<int16_t> words{19, msgAlarmSetting, 1};
    appendAddress(words, record.address);
    words.insert(words.end(), {record.slot, record.reg, record.kind, record.lower, record.upper,
                               record.value, record.alarmSet, record.snmp, record.alarmIndex});
    // The module id goes as four words of 0..255, most significant first, in the form moduleIdAt
    // reads back.
    for (const int shift : {24, 16, 8, 0})
        words.push_back(static_cast<int16_t>((record.moduleId >> shift) & 0xFF));
    return toBytes(words);
}

QByteArray buildLogRequest(const QDateTime &from, const QDateTime &to) {
    // 13 words follow word 0: the code and six date-time words for each end of the range.
    std::vector<int16_t> words{13, msgLogRequest};
    appendDateTime(words, from);
    appendDateTime(words, to);
    return toBytes(words);
}

std::optional<QByteArray> buildRackRename(const WireAddress &address, QStringView name) {
    const QByteArray text = toWin1251(name);
    // The limit is checked on the encoded bytes.
    if (text.size() > MAX_RACK_NAME_LENGTH)
        return std::nullopt;
    const auto length = static_cast<int16_t>(text.size());
    // Word 0 counts the code, four address words, the length word and one word per byte.
    std::vector<int16_t> words{static_cast<int16_t>(length + 6), msgRackRename};
    appendAddress(words, address);
    words.push_back(length);
    for (const char c : text)
        words.push_back(static_cast<int16_t>(static_cast<signed char>(c)));
    return toBytes(words);
}

QString textFromLowBytes(SrvWords words) {
    return fromWin1251(lowBytes(words));
}

QString textFromUtf16(SrvWords words) {
    // Each word becomes one UTF-16 code unit as it stands.
    QString text(static_cast<qsizetype>(words.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < words.size(); ++i)
        text[qsizetype(i)] = QChar(static_cast<char16_t>(words[i]));
    return text;
}

std::optional<RackStructureMsg> decodeRackStructure(SrvWords msg) {
    // The address (words 2..5) and T at word 6 must fit before they are read.
    if (!hasHeader(msg, msgRackStructure) || !fits(msg, 2, 5))
        return std::nullopt;
    RackStructureMsg m;
    m.address = addressAt(msg, 2);
    m.tableWords = msg[6];
    // T / 4 rounds down: T = 10 gives two ids, and the last two words must fit but are never read.
    // A negative T fails fits, and the limit of MAX_RACK_SLOTS ids keeps the writes inside
    // moduleIds.
    m.moduleCount = m.tableWords / 4;
    if (!fits(msg, 7, m.tableWords) || m.moduleCount > MAX_RACK_SLOTS)
        return std::nullopt;
    for (int i = 0; i < m.moduleCount; ++i)
        m.moduleIds[std::size_t(i)] = moduleIdAt(msg, 7 + 4 * i);
    return m;
}

std::optional<RegisterValuesMsg> decodeRegisterValues(SrvWords msg) {
    if (!hasHeader(msg, msgRegisterValues) || !fits(msg, 2, 6))
        return std::nullopt;
    // fits(msg, 2, 6) has covered words 2..7, so the count at word 7 can be read; a negative count
    // then fails fits.
    const int count = msg[7];
    if (!fits(msg, 8, count))
        return std::nullopt;
    // The values view points into msg and stays valid only while the caller's message buffer
    // lives.
    return RegisterValuesMsg{addressAt(msg, 2), msg[6], msg.subspan(8, std::size_t(count))};
}

std::optional<BlockDescriptionMsg> decodeBlockDescription(SrvWords msg) {
    if (!hasHeader(msg, msgBlockDescription) || !fits(msg, 2, 6))
        return std::nullopt;
    const int length = msg[7];
    if (!fits(msg, 8, length))
        return std::nullopt;
    return BlockDescriptionMsg{addressAt(msg, 2), msg[6], msg.subspan(8, std::size_t(length))};
}

BlockDescriptionText splitBlockDescription(SrvWords text) {
    enum class Section { None, Name, Description, DescriptionEng, ControlTable };
    static constexpr QByteArrayView descriptionEngKey("DESCRIPTION_ENG=");

    // The token holds no key and no ";" before each append, so a key is in it exactly when
    // the token ends with it; and since every key ends with "=", only an appended "=" can
    // complete one. The token is emptied, never freed, so it keeps its room. The control table
    // runs to the end of the text: a key inside one of its lines is part of the line.
    BlockDescriptionText result;
    QByteArray token;
    QByteArray name;
    QByteArray descriptionEng;
    Section section = Section::None;
    qsizetype descriptionBegin = -1;
    qsizetype descriptionEnd = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the word's low byte takes part in the tokenising.
        const auto c = static_cast<char>(text[i]);
        token.append(c);
        if (c != '=' && c != ';')
            continue;
        if (section == Section::ControlTable) {
            if (c == ';') {
                // chopped(1) removes the ";" that ended the line.
                result.controlTable.append(fromWin1251(QByteArrayView(token).chopped(1)));
                token.resize(0);
            }
        } else if (token.endsWith("NAME=")) {
            token.resize(0);
            section = Section::Name;
        } else if (token.endsWith("DESCRIPTION=")) {
            // The description starts at the word just after its "=".
            descriptionBegin = qsizetype(i) + 1;
            token.resize(0);
            section = Section::Description;
        } else if (token.endsWith(descriptionEngKey)) {
            // The end excludes the word just before the key. For
            // "DESCRIPTION=ab;DESCRIPTION_ENG=", the "=" of DESCRIPTION= is at 11, so begin is 12;
            // the closing "=" is at 30, so end is 14; the description is words 12..13, "ab",
            // without the ";" at 14.
            descriptionEnd = qsizetype(i) - descriptionEngKey.size();
            token.resize(0);
            section = Section::DescriptionEng;
        } else if (token.endsWith("CONTROL_TABLE=")) {
            token.resize(0);
            section = Section::ControlTable;
            // Room for one line per ";" left in the text.
            result.controlTable.reserve(std::count_if(text.begin() + std::ptrdiff_t(i) + 1,
                                                      text.end(),
                                                      [](int16_t w) { return char(w) == ';'; }));
        } else if (token.endsWith(';')) {
            // A ";" ends a section. Only name and descriptionEng collect their token, ";"
            // included. The description's tokens are dropped, because its text is taken by
            // position.
            if (section == Section::Name)
                name += token;
            else if (section == Section::DescriptionEng)
                descriptionEng += token;
            section = Section::None;
            token.resize(0);
        }
    }

    if (name.endsWith(';'))
        name.chop(1);
    if (descriptionEng.endsWith(';'))
        descriptionEng.chop(1);
    result.name = fromWin1251(name);
    result.descriptionEng = fromWin1251(descriptionEng);
    // A description is given only when both its key and the DESCRIPTION_ENG= key were found, with
    // at least one word between them.
    if (descriptionBegin >= 0 && descriptionEnd > descriptionBegin)
        result.description = textFromUtf16(text.subspan(
            std::size_t(descriptionBegin), std::size_t(descriptionEnd - descriptionBegin)));
    return result;
}

std::optional<std::vector<AlarmWireRecord>> decodeAlarmSettings(SrvWords msg) {
    if (!hasHeader(msg, msgAlarmSettings) || !fits(msg, 2, 1))
        return std::nullopt;
    const int count = msg[2];
    // 17 words per record, starting at word 3.
    if (count < 0 || !fits(msg, 3, ALARM_WIRE_RECORD_WORDS * count))
        return std::nullopt;
    std::vector<AlarmWireRecord> records;
    records.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        records.push_back(alarmRecordAt(msg, 3 + ALARM_WIRE_RECORD_WORDS * i));
    return records;
}

std::optional<AlarmEventMsg> decodeAlarmEvent(SrvWords msg) {
    const bool raised = hasHeader(msg, msgAlarmRaised);
    // Words 2..16 must fit: the last module id word is 16. Words 8..11 are not read.
    if ((!raised && !hasHeader(msg, msgAlarmCleared)) || !fits(msg, 2, 15))
        return std::nullopt;
    AlarmEventMsg m;
    m.raised = raised;
    m.address = addressAt(msg, 2);
    m.slot = msg[6];
    m.reg = msg[7];
    m.alarmIndex = msg[12];
    m.moduleId = moduleIdAt(msg, 13);
    return m;
}

std::optional<AlarmInitFilesMsg> decodeAlarmInitFiles(SrvWords msg) {
    if (!hasHeader(msg, msgAlarmInitFiles) || !fits(msg, 2, 1))
        return std::nullopt;
    AlarmInitFilesMsg m;
    // Only the first file is decoded, whatever F says.
    m.fileCount = msg[2];
    if (m.fileCount < 0)
        return std::nullopt;
    if (m.fileCount == 0)
        return m;
    // w3 L (counting the skipped w4), the name in w5.., one unread word, then C and the content.
    if (!fits(msg, 3, 1))
        return std::nullopt;
    // With L = 15, the name is the 14 words 5..18, word 19 goes unread, C sits at word 20 and the
    // content starts at word 21.
    const int nameLength = msg[3];
    if (nameLength < 0 || !fits(msg, 5 + nameLength, 1))
        return std::nullopt;
    const int contentLength = msg[5 + nameLength];
    if (!fits(msg, 6 + nameLength, contentLength))
        return std::nullopt;
    // std::max turns L = 0 into an empty name instead of a negative length.
    m.fileName = textFromLowBytes(msg.subspan(5, std::size_t(std::max(nameLength - 1, 0))));
    m.file.content = lowBytes(msg.subspan(std::size_t(6 + nameLength), std::size_t(contentLength)));
    return m;
}

std::optional<std::vector<WireAddress>> decodeAlarmReset(SrvWords msg) {
    return decodeAddressList(msg, msgAlarmReset);
}

std::optional<std::vector<WireAddress>> decodeRackSelection(SrvWords msg) {
    return decodeAddressList(msg, msgRackSelection);
}

bool decodePulseAnswer(SrvWords msg) {
    return hasHeader(msg, msgPulse);
}

std::optional<LogWireRecord> decodeLogRecord(SrvWords msg) {
    if (!hasHeader(msg, msgLogRecord) || !fits(msg, 2, 9))
        return std::nullopt;
    LogWireRecord r;
    // Records carry day, month, year, in the reverse order of the date that buildLogRequest sends.
    r.day = msg[2];
    r.month = msg[3];
    r.year = msg[4];
    r.hour = msg[5];
    r.minute = msg[6];
    r.second = msg[7];
    r.eventType = msg[8];
    r.extra = msg[9];
    r.alarmTextLength = msg[10];
    const int l1 = r.alarmTextLength;
    // The alarm text, the address and L2.
    if (!fits(msg, 11, l1) || !fits(msg, 11 + l1, 5))
        return std::nullopt;
    // The address takes words 11 + L1 .. 14 + L1, so L2 follows at 15 + L1.
    r.frameTextLength = msg[15 + l1];
    const int l2 = r.frameTextLength;
    // The frame text, the slot, four unread words and L3.
    if (!fits(msg, 16 + l1, l2) || !fits(msg, 16 + l1 + l2, 6))
        return std::nullopt;
    // The slot is at 16 + L1 + L2 and words 17..20 past L2 are skipped, so L3 is at 21 + L1 + L2.
    r.moduleNameLength = msg[21 + l1 + l2];
    const int l3 = r.moduleNameLength;
    if (!fits(msg, 22 + l1 + l2, l3))
        return std::nullopt;
    r.alarmText = noneIsEmpty(textFromLowBytes(msg.subspan(11, std::size_t(l1))));
    r.address = addressAt(msg, 11 + l1);
    r.frameText = textFromLowBytes(msg.subspan(std::size_t(16 + l1), std::size_t(l2)));
    r.slot = msg[16 + l1 + l2];
    r.moduleName =
        noneIsEmpty(textFromLowBytes(msg.subspan(std::size_t(22 + l1 + l2), std::size_t(l3))));
    return r;
}

std::optional<std::vector<RackNameEntry>> decodeRackNames(SrvWords msg) {
    if (!hasHeader(msg, msgRackNames) || !fits(msg, 2, 1))
        return std::nullopt;
    const int count = msg[2];
    if (count < 0)
        return std::nullopt;
    std::vector<RackNameEntry> entries;
    int entry = 3;
    // Entries have varying lengths, so each one's offset is checked inside the loop; a count
    // larger than the message holds ends in nullopt.
    for (int i = 0; i < count; ++i) {
        // Four octet words and L, then L words whose first is skipped.
        if (!fits(msg, entry, 5))
            return std::nullopt;
        const int length = msg[entry + 4];
        if (!fits(msg, entry + 5, length))
            return std::nullopt;
        const SrvWords name =
            length > 1 ? msg.subspan(std::size_t(entry + 6), std::size_t(length - 1)) : SrvWords();
        entries.push_back({addressAt(msg, entry), textFromUtf16(name)});
        // An entry at word 3 with length 4 has its name in words 9..11, and the next entry starts
        // at word 12.
        entry += length + 5;
    }
    return entries;
}
