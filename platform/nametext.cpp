/*
 * Converts file names between raw bytes and Qt text, and between lists of paths and text/uri-list
 * data. NameToText and TextToName form a pair: valid UTF-8 decodes to its characters, and any byte
 * that does not start a valid sequence becomes the code unit kEscapeBase plus that byte, which
 * TextToName turns back into the byte. utf8SequenceAt is the single UTF-8 check. The display and
 * edit functions use it to decide whether a name is read as UTF-8 or as Windows-1251. The uri-list
 * functions percent-encode bytes outside a small unreserved set and decode file URLs back to raw
 * paths.
 */
#include "platform/nametext.h"

#include "platform/codec1251.h"

#include <QStringList>

#include <algorithm>

namespace {

// Bytes below 0x80 always decode, so only bytes 0x80..0xFF are escaped. They land on
// U+DC80..U+DCFF, which are lone low surrogates that valid UTF-8 never yields.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at i and its code point; 0 when it is not one.
int utf8SequenceAt(const QByteArray &bytes, qsizetype i, char32_t &point) {
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    int length = 0;
    char32_t minimum = 0;
    // Example: lead 0xC3 gives length 2 and point 0x03. With next byte 0xA9 the point becomes
    // (0x03 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is rejected. Its lead byte and each following byte
    // are then escaped one at a time.
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and points past Unicode are no UTF-8.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

QString NameToText(const QByteArray &name) {
    QString text;
    text.reserve(name.size());
    for (qsizetype i = 0; i < name.size();) {
        char32_t point = 0;
        const int length = utf8SequenceAt(name, i, point);
        // Example: a Windows-1251 byte 0xC0 followed by ASCII looks like a 2-byte lead, but the
        // next byte is no continuation byte. It becomes U+DCC0.
        if (length == 0) {
            text.append(
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(name[i]))));
            ++i;
            continue;
        }
        // Points above U+FFFF need a UTF-16 surrogate pair.
        if (point >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(point)));
            text.append(QChar(QChar::lowSurrogate(point)));
        } else {
            text.append(QChar(static_cast<char16_t>(point)));
        }
        i += length;
    }
    return text;
}

// One invalid sequence anywhere makes the whole name read as Windows-1251; the two encodings are
// never mixed within a name.
QString NameToDisplayText(const QByteArray &name) {
    for (qsizetype i = 0; i < name.size();) {
        char32_t point = 0;
        const int length = utf8SequenceAt(name, i, point);
        if (length == 0)
            return fromWin1251(name);
        i += length;
    }
    return QString::fromUtf8(name);
}

namespace {

bool isUtf8(const QByteArray &name) {
    for (qsizetype i = 0; i < name.size();) {
        char32_t point = 0;
        const int length = utf8SequenceAt(name, i, point);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace

QByteArray EditedNameToName(const QByteArray &oldName, const QString &newText) {
    if (isUtf8(oldName))
        return TextToName(newText);
    const QString oldText = fromWin1251(oldName);
    // Prefix and suffix lengths are later used as byte counts, which holds only when the decoded
    // text has one character per byte.
    if (oldText.size() != oldName.size())
        return TextToName(newText);
    const qsizetype most = std::min(oldText.size(), newText.size());
    qsizetype prefix = 0;
    while (prefix < most && oldText[prefix] == newText[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix is capped at most - prefix so it never overlaps the prefix. Example: old "aa",
    // new "aaa" gives prefix 2, suffix 0, typed "a".
    while (suffix < most - prefix &&
           oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    const QString typed = newText.mid(prefix, newText.size() - prefix - suffix);
    const QByteArray typedBytes = toWin1251(typed);
    // The round trip fails when a typed character has no Windows-1251 byte.
    if (prefix + suffix == 0 || fromWin1251(typedBytes) != typed)
        return TextToName(newText);
    return oldName.left(prefix) + typedBytes + oldName.right(suffix);
}

QString PathToDisplayText(const QByteArray &path) {
    QStringList names;
    // split keeps empty pieces, so a leading slash and doubled slashes come back after the join.
    for (const QByteArray &name : path.split('/'))
        names.append(NameToDisplayText(name));
    return names.join(QLatin1Char('/'));
}

QByteArray TextToName(const QString &text) {
    QByteArray name;
    name.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Only the escape range maps back to a raw byte.
        if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            name.append(static_cast<char>(unit - kEscapeBase));
            continue;
        }
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            // Both halves are encoded together so toUtf8 writes the 4-byte sequence.
            name.append(QString(text.constData() + i, 2).toUtf8());
            ++i;
            continue;
        }
        // Any other unpaired surrogate has no UTF-8 form; toUtf8 writes it as '?'.
        name.append(QString(text[i]).toUtf8());
    }
    return name;
}

QByteArray UriListOfPaths(const QList<QByteArray> &paths) {
    QByteArray list;
    for (const QByteArray &path : paths) {
        list += "file://";
        for (const char c : path) {
            const auto byte = static_cast<unsigned char>(c);
            if (isUnreserved(byte))
                list += c;
            else
                list += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        }
        list += "\r\n";
    }
    return list;
}

QList<QByteArray> PathsOfUriList(const QByteArray &list) {
    QList<QByteArray> paths;
    // Splitting on LF and then trimming accepts both CRLF and LF line ends.
    for (QByteArray line : list.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#') || !line.startsWith("file:"))
            continue;
        QByteArray rest = line.mid(5);
        // file:///path, file://localhost/path and file:/path all name a local path.
        if (rest.startsWith("//")) {
            rest = rest.mid(2);
            const qsizetype slash = rest.indexOf('/');
            // A host with no slash after it names no path.
            if (slash < 0)
                continue;
            const QByteArray host = rest.left(slash);
            if (!host.isEmpty() && host != "localhost")
                continue;
            rest = rest.mid(slash);
        }
        const QByteArray path = QByteArray::fromPercentEncoding(rest);
        // A decoded NUL cannot be part of a file path, and a relative result names no local file.
        if (path.startsWith('/') && !path.contains('\0'))
            paths.append(path);
    }
    return paths;
}
