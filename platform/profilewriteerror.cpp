/*
 * Composes the error text once in messageFor, so what() and message() read alike; the errno
 * constructor turns the code into the system's reason first.
 */
#include "platform/profilewriteerror.h"

namespace {

QString messageFor(const QString &path, const QString &reason) {
    const QString message = QStringLiteral("Unable to write to %1").arg(path);
    // An empty reason adds no colon.
    return reason.isEmpty() ? message : message + QStringLiteral(": ") + reason;
}

} // namespace

ProfileWriteError::ProfileWriteError(const QString &path, const QString &reason)
    : std::runtime_error(messageFor(path, reason).toStdString())
    , m_path(path)
    , m_reason(reason) {}

ProfileWriteError::ProfileWriteError(const QString &path, int error)
    : ProfileWriteError(path, qt_error_string(error)) {}

QString ProfileWriteError::message() const {
    return messageFor(m_path, m_reason);
}
