#include "controls/shell/shellnamedelegate.h"

namespace {

constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;

} // namespace

QString VisibleControlCharacters(const QString &text) {
    QString visible = text;
    for (QChar &c : visible) {
        if (c.unicode() < 0x20)
            c = QChar(static_cast<char16_t>(kControlPictures + c.unicode()));
        else if (c.unicode() == 0x7f)
            c = QChar(kDeletePicture);
    }
    return visible;
}

QString ShellNameDelegate::displayText(const QVariant &value, const QLocale &locale) const {
    // Before the base class, which turns a newline into a line break.
    if (value.typeId() == QMetaType::QString)
        return QStyledItemDelegate::displayText(VisibleControlCharacters(value.toString()), locale);
    return QStyledItemDelegate::displayText(value, locale);
}
