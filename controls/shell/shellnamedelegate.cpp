/*
 * Escapes the control characters of shell names before the styled delegate draws them, so each
 * name stays on one line.
 */
#include "controls/shell/shellnamedelegate.h"

QString VisibleControlCharacters(const QString &text) {
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Code units below 0x20, and 0x7f, are escaped; for example, 0x07 becomes "\x07", padded
        // to two hex digits.
        if (code >= 0x20 && code != 0x7f) {
            visible.append(c);
            continue;
        }
        switch (code) {
        case '\n':
            visible.append(QLatin1String("\\n"));
            break;
        case '\r':
            visible.append(QLatin1String("\\r"));
            break;
        case '\t':
            visible.append(QLatin1String("\\t"));
            break;
        default:
            visible.append(QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0')));
        }
    }
    return visible;
}

QString ShellNameDelegate::displayText(const QVariant &value, const QLocale &locale) const {
    // Before the base class, which turns a newline into a line break.
    if (value.typeId() == QMetaType::QString)
        return QStyledItemDelegate::displayText(VisibleControlCharacters(value.toString()), locale);
    return QStyledItemDelegate::displayText(value, locale);
}
