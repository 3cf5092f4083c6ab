#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// An input read from the front, byte by byte; past its end every read gives 0 or nothing.
struct FuzzBytes {
    FuzzBytes(const uint8_t *data, size_t size, size_t pos = 0)
        : data(data)
        , size(size)
        , pos(pos) {}

    bool done() const { return pos >= size; }
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    QByteArray bytes(size_t n) {
        n = std::min(n, size - std::min(pos, size));
        QByteArray out(reinterpret_cast<const char *>(data + pos), qsizetype(n));
        pos += n;
        return out;
    }

    const uint8_t *data;
    size_t size;
    size_t pos;
};
