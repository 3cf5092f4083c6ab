#pragma once

#include "platform/profile.h"
#include "setup/messagenote.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

// Thrown when the person answers No to a question before a save: nothing is written and the
// edits stay, as after a failed save.
class SaveDeclined : public std::exception {
public:
    const char *what() const noexcept override;
};

// One of the core server's configuration files as netsetup last read it. It keeps the bytes
// read, so a save can tell whether another program changed the file since (the contents are
// compared, so a rewrite in the same second or of the same size counts, and a copy renamed over
// it with the same bytes does not), and whether the file could be read and decoded as the 8-bit
// text the server reads.
class ConfigFile {
public:
    // What a save does with the file: writes its values into it, or replaces it whole.
    enum class SaveMode { Merge, Replace };

    // Reads the file and keeps what it found.
    void Read(const QString &path);
    QString Path() const { return m_path; }
    // A reader of what Read found; a file that could not be read or decoded reads as empty.
    Profile Reader() const;
    // Why the file as read cannot be used (the system's reason, or what makes it no text); empty
    // when it was read or is missing.
    QString Problem() const;
    // The "Error" box that names the file and its problem.
    MessageNote ProblemNote() const;
    // True when the file on disk still holds what Read found.
    bool IsCurrent() const;

    // Before a save into the file at path: when the file cannot be read now, or could not be read
    // when netsetup read it, or was changed on disk since, asks the person (a "Warning" with Yes
    // and No; the consequence, when given, is added to the question). No throws SaveDeclined.
    // A file that cannot be read now is replaced whole; otherwise the values go into it.
    SaveMode ConfirmSave(const QString &path, const QString &consequence,
                         const std::function<bool(const QString &text)> &ask) const;

    // Why the contents cannot be used: the system's reason for a file that cannot be read, or
    // what makes the bytes no 8-bit text (UTF-16, NUL bytes, other control characters).
    static QString ProblemOf(const Profile::Contents &contents);

private:
    QString m_path;
    // Nothing until Read.
    std::optional<Profile::Contents> m_read;
    // ProblemOf what Read found, found once (the whole file is looked at).
    QString m_problem;
};
