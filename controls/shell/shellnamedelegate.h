#pragma once

#include <QStyledItemDelegate>

// Draws the names of the shell views on one line as the file is named: a control character
// (a newline, a tab ...) shows escaped, as "\n", "\t", "\r" or "\x1b", readable in any font,
// instead of breaking or cutting the line. Only the drawn text changes: the item's text and its
// editor keep the name.
class ShellNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

// The text with each control character (U+0000-U+001F, U+007F) escaped as above.
QString VisibleControlCharacters(const QString &text);
