/*
 * Keeps the bytes of a server configuration file as last read, together with the reason they
 * cannot be used, and decides before a save whether to ask the person and whether to merge into
 * the file or replace it. Read stores the path, the contents and their problem. Reader, Problem,
 * ProblemNote and IsCurrent work only from that stored state. ConfirmSave compares the stored
 * state with what the file holds at save time.
 */
#include "setup/configfile.h"

namespace {

constexpr auto kTextCannotRead =
    "File \"%1\" cannot be read: %2. Its values are shown empty; a save asks before replacing it.";
constexpr auto kAskReplace = "File \"%1\" could not be read (%2), so netsetup does not show what "
                             "it holds.%3 Replace it with what netsetup shows?";
constexpr auto kAskOverwrite = "File \"%1\" was changed on disk since netsetup read it.%2 "
                               "Overwrite it with what netsetup shows?";

// Contents are equal only when existence, bytes and error text all match, so a file that went
// missing or became unreadable counts as changed.
bool sameContents(const Profile::Contents &a, const Profile::Contents &b) {
    return a.exists == b.exists && a.bytes == b.bytes && a.error == b.error;
}

// Controls that text files hold: tab, line ends, form feed, vertical tab and the old end-of-file
// mark (26) of some Windows editors.
bool isTextControl(unsigned char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 26;
}

} // namespace

const char *SaveDeclined::what() const noexcept {
    return "the save was declined";
}

void ConfigFile::Read(const QString &path) {
    m_path = path;
    m_read = Profile(path).readContents();
    m_problem = ProblemOf(*m_read);
}

Profile ConfigFile::Reader() const {
    // Contents with a problem read as empty, so no value is ever taken from undecodable bytes.
    const bool usable = m_read && m_problem.isEmpty();
    return Profile(m_path, usable ? m_read->bytes : QByteArray());
}

QString ConfigFile::Problem() const {
    return m_problem;
}

MessageNote ConfigFile::ProblemNote() const {
    return {QString::fromLatin1(kCaptionError), MessageNote::Icon::Error,
            QString::fromLatin1(kTextCannotRead).arg(m_path, Problem())};
}

bool ConfigFile::IsCurrent() const {
    return m_read && sameContents(*m_read, Profile(m_path).readContents());
}

ConfigFile::SaveMode
ConfigFile::ConfirmSave(const QString &path, const QString &consequence,
                        const std::function<bool(const QString &text)> &ask) const {
    const Profile::Contents now = Profile(path).readContents();
    const QString problemNow = ProblemOf(now);
    // The stored read only speaks for this path; after Read of another file, its problem and bytes
    // play no part here.
    const bool readHere = m_read && m_path == path;
    const QString problemRead = readHere ? m_problem : QString();
    QString question;
    // A problem found now wins in the question; the problem from the earlier read is named only
    // when the file reads cleanly now.
    if (!problemNow.isEmpty() || !problemRead.isEmpty()) {
        question = QString::fromLatin1(kAskReplace)
                       .arg(path, problemNow.isEmpty() ? problemRead : problemNow, consequence);
    } else if (readHere && !sameContents(*m_read, now)) {
        question = QString::fromLatin1(kAskOverwrite).arg(path, consequence);
    }
    // With a question to ask, a missing ask callback counts as No, and so does a false answer.
    if (!question.isEmpty() && !(ask && ask(question)))
        throw SaveDeclined();
    // Replace only when the file cannot be used now; a problem known only from the earlier read
    // still merges after Yes.
    return problemNow.isEmpty() ? SaveMode::Merge : SaveMode::Replace;
}

QString ConfigFile::ProblemOf(const Profile::Contents &contents) {
    if (!contents.error.isEmpty())
        return contents.error;
    const QByteArray &bytes = contents.bytes;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("it is UTF-16 text, not the 8-bit text the core server reads");
    if (bytes.contains('\0'))
        return QStringLiteral("it holds NUL bytes, which no text file holds");
    // Every byte below 32, or 127, must be one of the text controls; bytes from 128 up pass as
    // 8-bit text.
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 32 || byte == 127) && !isTextControl(byte))
            return QStringLiteral("it holds control characters, which no text file holds");
    }
    return QString();
}
