#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes as the whole file; false when that fails.
bool PutFile(const QString &path, const QByteArray &bytes);
// The file's bytes, or "<missing>" when it cannot be read.
QByteArray FileContents(const QString &path);
