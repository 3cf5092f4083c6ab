/*
 * Builds the prompt and error texts for shell verbs. ConfirmDelete asks whether to trash the named
 * items, through the answer set by SetDeleteConfirmation when there is one, else a Yes/No box.
 * VerbFailureText turns a verb, the items and an errno code into a message, with fixed wording for
 * codes whose system text says little; RaiseVerbFailure throws that message as std::runtime_error.
 */
#include "controls/shell/verbprompts.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace {

// Function-local static shared by ConfirmDelete and SetDeleteConfirmation; while it is empty, the
// message box is shown.
std::function<bool(const QStringList &)> &deleteConfirmation() {
    static std::function<bool(const QStringList &)> answer;
    return answer;
}

// One name is quoted; any other count, zero included, becomes text such as "these 3 items".
QString namesText(const QStringList &names) {
    if (names.size() == 1)
        return QStringLiteral("'%1'").arg(names.first());
    return QStringLiteral("these %1 items").arg(names.size());
}

QString reasonOf(int code) {
    return QString::fromStdString(std::system_category().message(code));
}

} // namespace

// The box is parented to the owner's top-level window; any answer other than Yes, such as closing
// the box, counts as No.
bool ConfirmDelete(QWidget *owner, const QStringList &names) {
    if (deleteConfirmation())
        return deleteConfirmation()(names);
    const QString text = QStringLiteral("Move %1 to the trash?").arg(namesText(names));
    return QMessageBox::question(
               owner != nullptr ? owner->window() : nullptr, QCoreApplication::applicationName(),
               text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

// Passing an empty function brings back the message box.
void SetDeleteConfirmation(std::function<bool(const QStringList &names)> answer) {
    deleteConfirmation() = std::move(answer);
}

QString VerbFailureText(const QString &verb, const QStringList &names, int code,
                        const QString &newName) {
    const QString what = namesText(names);
    // Verbs match regardless of case, and the lowered verb is what the generic texts show.
    const QString name = verb.toLower();
    if (name == QLatin1String("rename")) {
        if (code == EEXIST)
            return QStringLiteral("Unable to rename %1 to '%2': an item with that name already "
                                  "exists in this folder.")
                .arg(what, newName);
        // EINVAL names no reason a person can act on; the name is what was wrong.
        if (code == EINVAL && newName.contains(QLatin1Char('/')))
            return QStringLiteral("Unable to rename %1 to '%2': a name cannot contain \"/\".")
                .arg(what, newName);
        // newName appears only in rename texts; the other verbs ignore it.
        return QStringLiteral("Unable to rename %1 to '%2'.\n\n%3")
            .arg(what, newName, reasonOf(code));
    }
    if (name == QLatin1String("paste")) {
        if (code == ENODATA)
            return QStringLiteral("Nothing to paste into %1: no files were cut or copied.")
                .arg(what);
        if (code == EEXIST)
            return QStringLiteral("Unable to paste into %1: an item of the same name is there "
                                  "already, and nothing is replaced.")
                .arg(what);
        return QStringLiteral("Unable to paste into %1.\n\n%2").arg(what, reasonOf(code));
    }
    if (name == QLatin1String("drop")) {
        if (code == EEXIST)
            return QStringLiteral("Unable to drop into %1: an item of the same name is there "
                                  "already, and nothing is replaced.")
                .arg(what);
        // A move gives EINVAL for a folder dropped into itself or a folder inside it.
        if (code == EINVAL)
            return QStringLiteral("Unable to drop into %1: a folder cannot be moved into itself "
                                  "or into a folder inside it.")
                .arg(what);
        return QStringLiteral("Unable to drop into %1.\n\n%2").arg(what, reasonOf(code));
    }
    // Delete has no special codes: every failure gives the system's reason.
    if (name == QLatin1String("delete"))
        return QStringLiteral("Unable to move %1 to the trash.\n\n%2").arg(what, reasonOf(code));
    // ELOOP's own text ("Too many levels of symbolic links") hides that the links form a loop.
    if (code == ELOOP)
        return QStringLiteral("Unable to %1 %2: it is a symbolic link that leads through a loop "
                              "of links back to itself.")
            .arg(name, what);
    // E.g. verb "Open", one name "a.txt" and EACCES give "Unable to open 'a.txt'." followed by the
    // system's text for EACCES.
    return QStringLiteral("Unable to %1 %2.\n\n%3").arg(name, what, reasonOf(code));
}

void RaiseVerbFailure(const QString &verb, const QStringList &names, int code,
                      const QString &newName) {
    // The message reaches the exception as UTF-8 through toStdString.
    throw std::runtime_error(VerbFailureText(verb, names, code, newName).toStdString());
}
