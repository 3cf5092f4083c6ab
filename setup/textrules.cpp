/*
 * Reads the text forms the setup program handles: it trims text, splits delimited lists, reads
 * integers in decimal or hex, and turns IPv4 addresses into a canonical dotted form, a 32-bit
 * number or four octets. The address routines first try canonicalValue, a scan that builds no
 * strings. Only when that scan fails do they split the text on dots and read each part through
 * IntegerTextValue. ParseUdpEndpoint uses the same pieces to read "udp:address/port" texts.
 */
#include "setup/textrules.h"

namespace {

// Default handed to IntegerTextValue for a part that is no integer; being above 255 it makes
// partValue reject the part.
constexpr int kInvalidPart = 999;
// 2^31: a negative number may reach it (int's minimum), a positive one must stay below it.
constexpr qint64 kMaxMagnitude = qint64(1) << 31;

bool isSkipped(QChar c) {
    // NUL is not skipped here; SplitDelimitedList stops at the first NUL instead.
    return c.unicode() >= 1 && c.unicode() <= 32;
}

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (base == 16 && u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (base == 16 && u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The value of one address part, or -1 when it is no integer in 0..255.
int partValue(const QString &part) {
    const int value = IntegerTextValue(TrimText(part), kInvalidPart);
    return value >= 0 && value <= 255 ? value : -1;
}

// The value of a text already in canonical form, read without building any text; nothing for
// every other text, which the full rules then read (the lists hold canonical texts only).
std::optional<quint32> canonicalValue(const QString &text) {
    const qsizetype n = text.size();
    quint32 value = 0;
    qsizetype i = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && (i == n || text[i++] != u'.'))
            return std::nullopt;
        const qsizetype begin = i;
        int number = 0;
        // At most three digits are read per part, so "1000.0.0.1" stops after "100" and then fails
        // at the dot check.
        while (i < n && i - begin < 3 && text[i] >= u'0' && text[i] <= u'9')
            number = number * 10 + (text[i++].unicode() - u'0');
        const qsizetype digits = i - begin;
        if (digits == 0 || number > 255 || (digits > 1 && text[begin] == u'0'))
            return std::nullopt;
        value = (value << 8) | quint32(number);
    }
    return i == n ? std::optional(value) : std::nullopt;
}

} // namespace

QString TrimText(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every character up to code 32, NUL included, counts as blank at either end.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QStringList SplitDelimitedList(const QString &text, QChar delimiter) {
    QStringList items;
    // Text after the first NUL is ignored.
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype end = nul < 0 ? text.size() : nul;
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (p < end && isSkipped(text[p]))
            ++p;
    };
    skipBlanks();
    // Blanks end an unquoted item just as the delimiter does, so "a b" yields two items; a quoted
    // item keeps its blanks and reads a doubled quote as one, so "x""y" in quotes gives x"y.
    while (p < end) {
        QString item;
        if (text[p] == u'"') {
            ++p;
            while (p < end) {
                if (text[p] != u'"') {
                    item += text[p++];
                } else if (p + 1 < end && text[p + 1] == u'"') {
                    item += u'"';
                    p += 2;
                } else {
                    ++p;
                    break;
                }
            }
        } else {
            const qsizetype begin = p;
            while (p < end && text[p].unicode() > 32 && text[p] != delimiter)
                ++p;
            item = text.mid(begin, p - begin);
        }
        items.append(item);
        skipBlanks();
        if (p < end && text[p] == delimiter) {
            // A delimiter at the very end adds an empty last item: "a,b," gives "a", "b" and "".
            if (p + 1 == end)
                items.append(QString());
            ++p;
            skipBlanks();
        }
    }
    return items;
}

int IntegerTextValue(const QString &text, int defaultValue) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Only spaces may lead, then a sign, then "$", "x" or "0x" for hexadecimal, so "-$1F" is -31
    // and "x10" is 16.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return defaultValue;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return defaultValue;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the 64-bit magnitude never grows past 2^31 times the base.
        if (magnitude > kMaxMagnitude)
            return defaultValue;
    }
    // Example: "-2147483648" is returned as int's minimum, while "2147483648" gives the default.
    if (!negative && magnitude == kMaxMagnitude)
        return defaultValue;
    return int(negative ? -magnitude : magnitude);
}

bool NormalizeIpText(QString &text) {
    // Text already in canonical form is left untouched.
    if (canonicalValue(text))
        return true;
    const QStringList parts = SplitDelimitedList(TrimText(text), u'.');
    if (parts.size() != 4)
        return false;
    QStringList canonical;
    for (const QString &part : parts) {
        const int value = partValue(part);
        if (value < 0)
            return false;
        canonical.append(QString::number(value));
    }
    text = canonical.join(u'.');
    return true;
}

quint32 IpTextToNumber(const QString &text) {
    // Expects canonical text: parts past the fourth are ignored and a part that is no number
    // counts as 0.
    const QStringList parts = SplitDelimitedList(text, u'.');
    quint32 value = 0;
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        value = (value << 8) | quint32(IntegerTextValue(parts[i], 0));
    return value;
}

std::optional<quint32> IpTextValue(const QString &text) {
    if (const std::optional<quint32> value = canonicalValue(text))
        return value;
    QString canonical = text;
    return NormalizeIpText(canonical) ? std::optional(IpTextToNumber(canonical)) : std::nullopt;
}

int CompareIpTexts(const QString &a, const QString &b) {
    const std::optional<quint32> x = IpTextValue(a);
    const std::optional<quint32> y = IpTextValue(b);
    // kInvalidIpComparison when either text is no address, so callers can tell that case apart
    // from an ordering.
    if (!x || !y)
        return kInvalidIpComparison;
    return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

bool ParseUdpEndpoint(const QString &text, QString &address, int &port) {
    // The outputs keep these defaults whenever false is returned.
    address = QString::fromLatin1(kDefaultEndpointAddress);
    port = kDefaultEndpointPort;
    QString lower = TrimText(text);
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    if (!lower.startsWith(u"udp:"))
        return false;
    QString retained;
    for (const QChar c : lower) {
        if (c == u'.' || c == u'/' || (c >= u'0' && c <= u'9'))
            retained += c;
        else if (c != u' ' && c != u':' && c != u'd' && c != u'p' && c != u'u')
            return false;
    }
    const QStringList halves = SplitDelimitedList(retained, u'/');
    if (halves.size() != 2)
        return false;
    // Any non-negative integer is taken as the port.
    const int parsedPort = IntegerTextValue(halves[1], -1);
    QString parsedAddress = halves[0];
    if (parsedPort < 0 || !NormalizeIpText(parsedAddress))
        return false;
    address = parsedAddress;
    port = parsedPort;
    return true;
}

bool IpTextToOctets(const QString &text, std::array<int, 4> &octets) {
    // On false, the octets before the failing part already hold their values.
    octets = {0, 0, 0, 0};
    const QStringList parts = SplitDelimitedList(TrimText(text), u'.');
    if (parts.size() != 4)
        return false;
    for (qsizetype i = 0; i < 4; ++i) {
        const int value = partValue(parts[i]);
        if (value < 0)
            return false;
        octets[i] = value;
    }
    return true;
}
