#pragma once

#include <QString>

#include <stdexcept>

// Raised when a profile file cannot be written; the message reads "Unable to write to <path>",
// followed by the reason (the system's, as strerror gives it) when one is known.
class ProfileWriteError : public std::runtime_error {
public:
    explicit ProfileWriteError(const QString &path, const QString &reason = QString());
    // The reason the system gave for the errno value.
    ProfileWriteError(const QString &path, int error);

    QString path() const { return m_path; }
    QString reason() const { return m_reason; }
    QString message() const;

private:
    QString m_path;
    QString m_reason;
};
