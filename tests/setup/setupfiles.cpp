/*
 * Test helpers that write a whole file from bytes and read one back, giving a marker text when
 * reading fails.
 */
#include "tests/setup/setupfiles.h"

#include <QFile>

bool PutFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray FileContents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
