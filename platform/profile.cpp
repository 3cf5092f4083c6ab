#include "platform/profile.h"

#include "platform/profilewriteerror.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");
const QByteArray kNewFileLineEnd("\r\n");

enum class LineKind { Other, Blank, Header, Key };

struct Line {
    qsizetype contentBegin = 0; // after a byte-order mark
    qsizetype contentEnd = 0;   // before the line ending
    qsizetype end = 0;          // after the line ending
    LineKind kind = LineKind::Other;
    QByteArrayView name;      // section name of a header, key name of a key line (in the bytes)
    qsizetype valueBegin = 0; // after the "=" of a key line
};

struct ParsedFile {
    QByteArray bytes;
    QList<Line> lines;
    QByteArray lineEnd = kNewFileLineEnd;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmedView(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QByteArray trimBlanks(QByteArrayView text) {
    return trimmedView(text).toByteArray();
}

bool sameName(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void classify(const QByteArray &bytes, Line &line) {
    const QByteArrayView content(bytes.constData() + line.contentBegin,
                                 line.contentEnd - line.contentBegin);
    qsizetype first = 0;
    while (first < content.size() && isBlank(content[first]))
        ++first;
    if (first == content.size()) {
        line.kind = LineKind::Blank;
        return;
    }
    if (content[first] == '[') {
        // Without its "]" the line is no header; "[]" is one, but names no section anyone can
        // ask for.
        const QByteArrayView rest = content.sliced(first + 1);
        if (const qsizetype close = rest.indexOf(']'); close >= 0) {
            line.kind = LineKind::Header;
            line.name = trimmedView(rest.first(close));
            return;
        }
    }
    if (content[first] != ';') {
        const qsizetype equals = content.indexOf('=');
        if (equals >= 0) {
            line.kind = LineKind::Key;
            line.name = trimmedView(content.first(equals));
            line.valueBegin = line.contentBegin + equals + 1;
        }
    }
}

// Cuts bytes into classified lines one at a time, so a read can stop at the line it looks for.
// Line ends are found by searching, not byte by byte; the next CR is searched again only once a
// line has passed it.
struct LineCursor {
    explicit LineCursor(const QByteArray &bytes)
        : bytes(bytes)
        , pos(bytes.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0)
        , nextCr(bytes.indexOf('\r')) {}

    // The next line, or false at the end of the bytes.
    bool next(Line &line) {
        const qsizetype size = bytes.size();
        if (pos >= size)
            return false;
        line = Line();
        line.contentBegin = pos;
        if (nextCr >= 0 && nextCr < pos)
            nextCr = bytes.indexOf('\r', pos);
        qsizetype i = bytes.indexOf('\n', pos);
        if (i < 0)
            i = size;
        if (nextCr >= 0 && nextCr < i)
            i = nextCr;
        line.contentEnd = i;
        if (i < size)
            i += (i == nextCr && i + 1 < size && bytes.at(i + 1) == '\n') ? 2 : 1;
        line.end = i;
        classify(bytes, line);
        pos = i;
        return true;
    }

    const QByteArray &bytes;
    qsizetype pos;
    qsizetype nextCr;
};

ParsedFile parse(QByteArray bytes) {
    ParsedFile file;
    file.bytes = std::move(bytes);
    file.lines.reserve(file.bytes.count('\n') + 1);
    LineCursor cursor(file.bytes);
    bool lineEndSeen = false;
    Line line;
    while (cursor.next(line)) {
        if (!lineEndSeen && line.end > line.contentEnd) {
            file.lineEnd = file.bytes.mid(line.contentEnd, line.end - line.contentEnd);
            lineEndSeen = true;
        }
        file.lines.append(line);
    }
    return file;
}

// The rest of an open file, read straight into its bytes; nothing when it cannot be read. The
// buffer holds one byte more than the file's size, so one read takes the whole file and the next
// finds its end; a file of unknown size (0) is read in growing steps.
std::optional<QByteArray> readOpen(int fd) {
    struct stat status {};
    const qsizetype capacity =
        ::fstat(fd, &status) == 0 && status.st_size > 0 ? qsizetype(status.st_size) + 1 : 4096;
    QByteArray bytes(capacity, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0) {
            bytes.truncate(filled);
            return bytes;
        }
        filled += n;
    }
}

// The whole file; nothing, with errno set, when it cannot be opened or read.
std::optional<QByteArray> readWhole(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes = readOpen(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return bytes;
}

std::optional<ParsedFile> load(const QString &path) {
    std::optional<QByteArray> bytes = readWhole(path);
    if (!bytes)
        return std::nullopt;
    return parse(std::move(*bytes));
}

// The lines before the first header form the section "".
constexpr qsizetype kLeadingSection = -1;

// The header index of the first section of that (trimmed) name; nothing when there is none.
std::optional<qsizetype> findSection(const ParsedFile &file, const QByteArray &section) {
    if (section.isEmpty())
        return kLeadingSection;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        if (file.lines[i].kind == LineKind::Header && sameName(file.lines[i].name, section))
            return i;
    }
    return std::nullopt;
}

// The offset where the section's header, or the leading section's first line, begins.
qsizetype sectionBegin(const ParsedFile &file, qsizetype header) {
    if (header != kLeadingSection)
        return file.lines[header].contentBegin;
    return file.lines.isEmpty() ? file.bytes.size() : file.lines.front().contentBegin;
}

// The index just past the section whose header is at index header.
qsizetype sectionEnd(const ParsedFile &file, qsizetype header) {
    qsizetype i = header + 1;
    while (i < file.lines.size() && file.lines[i].kind != LineKind::Header)
        ++i;
    return i;
}

qsizetype findKey(const ParsedFile &file, qsizetype header, const QByteArray &key) {
    const qsizetype end = sectionEnd(file, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (file.lines[i].kind == LineKind::Key && sameName(file.lines[i].name, key))
            return i;
    }
    return -1;
}

QByteArray valueOf(const QByteArray &bytes, const Line &line) {
    QByteArrayView raw(bytes.constData() + line.valueBegin, line.contentEnd - line.valueBegin);
    const qsizetype nul = raw.indexOf('\0');
    if (nul >= 0)
        raw = raw.first(nul);
    raw = trimmedView(raw);
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.sliced(1, raw.size() - 2);
    return raw.toByteArray();
}

bool hasLineBreak(const QByteArray &text) {
    return text.contains('\r') || text.contains('\n');
}

// The file's bytes up to upTo, with a line ending added when they end in an unterminated line.
QByteArray terminated(const ParsedFile &file, qsizetype upTo) {
    QByteArray out = file.bytes.left(upTo);
    if (!file.lines.isEmpty() && upTo == file.bytes.size() &&
        file.lines.back().end == file.lines.back().contentEnd)
        out += file.lineEnd;
    return out;
}

// A new file next to target with the given mode (less the umask), open for writing; -1 when the
// folder takes none.
int createSibling(const QByteArray &target, mode_t mode, QByteArray &name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// An extended attribute's value read by get (getxattr or fgetxattr on a bound file); nothing when
// there is none or it cannot be read.
template <typename Get> std::optional<QByteArray> attributeValue(Get get, const char *name) {
    for (;;) {
        const ssize_t size = get(name, nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t read = get(name, value.data(), size_t(value.size()));
        if (read >= 0 && read <= size) {
            value.truncate(read);
            return value;
        }
        if (read >= 0 || errno != ERANGE)
            return std::nullopt;
    }
}

// The names of a file's extended attributes listed by list (listxattr or flistxattr); an empty
// list where the file system keeps none; nothing when they cannot be listed.
template <typename List> std::optional<QList<QByteArray>> attributeNames(List list) {
    const ssize_t size = list(nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP ? std::make_optional(QList<QByteArray>()) : std::nullopt;
    QByteArray names(size, Qt::Uninitialized);
    const ssize_t read = list(names.data(), size_t(names.size()));
    if (read < 0 || read > size)
        return std::nullopt;
    names.truncate(read);
    QList<QByteArray> result = names.split('\0');
    result.removeAll(QByteArray());
    return result;
}

// Gives the new file the extended attributes of the file at target (its ACL among them) and no
// others; false when one cannot be read or set.
bool copyAttributes(const QByteArray &target, int fd) {
    const char *path = target.constData();
    const auto names =
        attributeNames([&](char *list, size_t size) { return ::listxattr(path, list, size); });
    const auto made =
        attributeNames([&](char *list, size_t size) { return ::flistxattr(fd, list, size); });
    if (!names || !made)
        return false;
    for (const QByteArray &name : *made) {
        if (!names->contains(name) && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    }
    for (const QByteArray &name : *names) {
        const std::optional<QByteArray> value = attributeValue(
            [&](const char *n, void *v, size_t size) { return ::getxattr(path, n, v, size); },
            name.constData());
        if (!value)
            return false;
        const std::optional<QByteArray> current = attributeValue(
            [&](const char *n, void *v, size_t size) { return ::fgetxattr(fd, n, v, size); },
            name.constData());
        if (current != value &&
            ::fsetxattr(fd, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return false;
    }
    return true;
}

// Gives the new file the owner, group, mode and extended attributes of the existing one; false
// when the system does not let this process make them the same.
bool carryMetadata(const QByteArray &target, int fd, const struct stat &existing) {
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 ||
        ::fchmod(fd, existing.st_mode & 07777) != 0 || !copyAttributes(target, fd))
        return false;
    struct stat made {};
    return ::fstat(fd, &made) == 0 && made.st_uid == existing.st_uid &&
           made.st_gid == existing.st_gid && (made.st_mode & 07777) == (existing.st_mode & 07777);
}

[[noreturn]] void throwWriteError(const QString &path, int error) {
    throw ProfileWriteError(path, error);
}

// Writes the bytes into a new file beside target, made like the existing file when there is one,
// and renames it over target. False, with nothing changed, when the new file cannot be made like
// the existing one; a failed write raises.
bool replaceBySibling(const QString &path, const QByteArray &target, const QByteArray &bytes,
                      const struct stat *existing) {
    // A copy of an existing file stays its owner's alone until it is made like the file.
    QByteArray temporary;
    const int fd = createSibling(target, existing != nullptr ? 0600 : 0666, temporary);
    if (fd < 0) {
        if (existing != nullptr)
            return false;
        throwWriteError(path, errno);
    }
    const auto discard = [&] {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        errno = error;
    };
    if (existing != nullptr && !carryMetadata(target, fd, *existing)) {
        discard();
        return false;
    }
    if (!writeAll(fd, bytes)) {
        discard();
        throwWriteError(path, errno);
    }
    if (::close(fd) != 0 || ::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throwWriteError(path, error);
    }
    return true;
}

// Rewrites the existing file itself, so it keeps everything the system keeps for it (owner, group,
// mode, ACL, extended attributes, other hard links). The room is taken first, so a full disk or
// quota stops the save before a byte changes; a write that fails all the same puts the old bytes
// back.
void rewriteInPlace(const QString &path, const QByteArray &target, const QByteArray &bytes) {
    const int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throwWriteError(path, errno);
    const auto fail = [&](int error) {
        ::close(fd);
        throwWriteError(path, error);
    };
    const std::optional<QByteArray> old = readOpen(fd);
    if (!old)
        fail(errno);
    if (bytes.size() > old->size()) {
        if (const int error = ::posix_fallocate(fd, 0, off_t(bytes.size())); error != 0) {
            ::ftruncate(fd, off_t(old->size()));
            fail(error);
        }
    }
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, bytes) ||
        ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, *old))
            ::ftruncate(fd, off_t(old->size()));
        fail(error);
    }
    if (::close(fd) != 0)
        throwWriteError(path, errno);
}

// Replaces the file's contents by the bytes, keeping its owner, group, mode, ACL and extended
// attributes; a symbolic link keeps pointing at the file it names. The new contents go into a new
// file renamed over the old one, so a failure leaves the old file whole. Where the new file cannot
// be made like the old one (another owner, attributes this process may not set) or the file has
// other hard links, the file is rewritten in place instead. A file that this process may not
// write is refused, never replaced.
void commit(const QString &path, const QByteArray &bytes) {
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : path);
    struct stat existing {};
    if (::stat(target.constData(), &existing) != 0) {
        if (errno != ENOENT)
            throwWriteError(path, errno);
        if (!replaceBySibling(path, target, bytes, nullptr))
            throwWriteError(path, errno);
        return;
    }
    if (S_ISDIR(existing.st_mode))
        throwWriteError(path, EISDIR);
    // Root may write anything; a file that nobody may write stays as it is for root too.
    if ((existing.st_mode & 0222) == 0)
        throw ProfileWriteError(path, QStringLiteral("the file is read-only"));
    if (::access(target.constData(), W_OK) != 0)
        throwWriteError(path, errno);
    if (existing.st_nlink > 1 || !replaceBySibling(path, target, bytes, &existing))
        rewriteInPlace(path, target, bytes);
}

void syncPath(const QByteArray &path, int flags) {
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file's bytes, or none when it does not exist; an existing file that cannot be read is never
// replaced.
QByteArray loadForWrite(const QString &path) {
    std::optional<QByteArray> bytes = readWhole(path);
    if (!bytes && errno != ENOENT)
        throwWriteError(path, errno);
    return bytes.value_or(QByteArray());
}

// The bytes with the entry written by the profile rules.
QByteArray withEntry(QByteArray bytes, const Profile::Entry &e) {
    const ParsedFile file = parse(std::move(bytes));
    const QByteArray section = trimBlanks(e.section);
    const QByteArray key = trimBlanks(e.key);
    const QByteArray entry = key + '=' + e.value;
    const std::optional<qsizetype> header = findSection(file, section);
    if (!header)
        return terminated(file, file.bytes.size()) + '[' + section + ']' + file.lineEnd + entry +
               file.lineEnd;
    if (const qsizetype found = findKey(file, *header, key); found >= 0) {
        const Line &line = file.lines[found];
        return file.bytes.left(line.contentBegin) + entry + file.bytes.mid(line.contentEnd);
    }
    qsizetype last = sectionEnd(file, *header) - 1;
    while (last > *header && file.lines[last].kind == LineKind::Blank)
        --last;
    // An empty leading section takes the key at the start of the file.
    const qsizetype at =
        last == kLeadingSection ? sectionBegin(file, kLeadingSection) : file.lines[last].end;
    return terminated(file, at) + entry + file.lineEnd + file.bytes.mid(at);
}

// The value of the key, or nothing when the file, the section or the key is missing. The lines
// are read only up to the key, or to the end of the first section of that name.
std::optional<QByteArray> lookup(const std::optional<QByteArray> &bytes, const QByteArray &section,
                                 const QByteArray &key) {
    if (!bytes)
        return std::nullopt;
    const QByteArrayView wantedSection = trimmedView(section);
    const QByteArrayView wantedKey = trimmedView(key);
    // The lines before the first header form the section "".
    bool inSection = wantedSection.isEmpty();
    LineCursor cursor(*bytes);
    Line line;
    while (cursor.next(line)) {
        if (line.kind == LineKind::Header) {
            if (inSection)
                return std::nullopt;
            inSection = sameName(line.name, wantedSection);
        } else if (inSection && line.kind == LineKind::Key && sameName(line.name, wantedKey)) {
            return valueOf(*bytes, line);
        }
    }
    return std::nullopt;
}

} // namespace

Profile::Profile(const QString &path)
    : m_path(path) {}

Profile::Profile(const QString &path, const QByteArray &contents)
    : m_path(path)
    , m_contents(contents) {}

Profile::Contents Profile::readContents() const {
    Contents contents;
    std::optional<QByteArray> bytes = readWhole(m_path);
    contents.exists = bytes || errno != ENOENT;
    if (bytes)
        contents.bytes = std::move(*bytes);
    else if (contents.exists)
        contents.error = qt_error_string(errno);
    return contents;
}

std::optional<QByteArray> Profile::bytesToRead() const {
    return m_contents ? m_contents : readWhole(m_path);
}

QByteArray Profile::readString(const QByteArray &section, const QByteArray &key,
                               const QByteArray &defaultValue) const {
    return lookup(bytesToRead(), section, key).value_or(defaultValue);
}

int Profile::readInteger(const QByteArray &section, const QByteArray &key, int defaultValue,
                         IntegerRule rule) const {
    const std::optional<QByteArray> value = lookup(bytesToRead(), section, key);
    return value ? rule(QString::fromLatin1(*value), defaultValue) : defaultValue;
}

QList<QByteArray> Profile::readSectionNames() const {
    QList<QByteArray> names;
    if (const std::optional<QByteArray> bytes = bytesToRead()) {
        LineCursor cursor(*bytes);
        Line line;
        while (cursor.next(line)) {
            if (line.kind == LineKind::Header && !line.name.isEmpty())
                names.append(line.name.toByteArray());
        }
    }
    return names;
}

void Profile::writeString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &value) {
    writeStrings({{section, key, value}});
}

void Profile::writeStrings(const QList<Entry> &entries) {
    write(entries, loadForWrite(m_path));
}

void Profile::replaceStrings(const QList<Entry> &entries) {
    write(entries, QByteArray());
}

void Profile::write(const QList<Entry> &entries, QByteArray bytes) {
    for (const Entry &e : entries) {
        if (hasLineBreak(e.section) || hasLineBreak(e.key) || hasLineBreak(e.value))
            throw ProfileWriteError(m_path, QStringLiteral("a line break in a name or value"));
    }
    for (const Entry &e : entries)
        bytes = withEntry(std::move(bytes), e);
    commit(m_path, bytes);
}

void Profile::eraseSection(const QByteArray &section) {
    const std::optional<ParsedFile> file = load(m_path);
    if (!file)
        return;
    const std::optional<qsizetype> header = findSection(*file, trimBlanks(section));
    if (!header)
        return;
    const qsizetype end = sectionEnd(*file, *header);
    const qsizetype from = sectionBegin(*file, *header);
    const qsizetype to =
        end < file->lines.size() ? file->lines[end].contentBegin : file->bytes.size();
    commit(m_path, file->bytes.left(from) + file->bytes.mid(to));
}

void Profile::eraseSections(const std::function<bool(const QByteArray &name)> &picked) {
    const std::optional<ParsedFile> file = load(m_path);
    if (!file)
        return;
    QByteArray kept;
    qsizetype copied = 0; // the bytes before this offset are dealt with
    bool erased = false;
    for (qsizetype i = 0; i < file->lines.size(); ++i) {
        const Line &line = file->lines[i];
        if (line.kind != LineKind::Header || line.name.isEmpty() ||
            !picked(line.name.toByteArray()))
            continue;
        const qsizetype end = sectionEnd(*file, i);
        kept += QByteArrayView(file->bytes).sliced(copied, line.contentBegin - copied);
        copied = end < file->lines.size() ? file->lines[end].contentBegin : file->bytes.size();
        erased = true;
        i = end - 1;
    }
    if (!erased)
        return;
    kept += QByteArrayView(file->bytes).sliced(copied);
    commit(m_path, kept);
}

void Profile::flush() {
    const QFileInfo info(m_path);
    syncPath(QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : m_path), O_RDONLY);
    syncPath(QFile::encodeName(info.absolutePath()), O_RDONLY | O_DIRECTORY);
}
