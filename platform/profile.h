#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// An INI ("profile") file, read and written one value at a time with no cache: every read parses
// the file, every write rewrites it through a temporary file and a rename, so a failed write
// leaves the old file whole and a reader never sees half a file. A write keeps the file's owner,
// group, mode, ACL and extended attributes; where a new file cannot be given them, the file is
// rewritten in place. A write that fails raises ProfileWriteError with the system's reason. Names
// match case-insensitively and without the blanks around them, both in the file and as asked for;
// the first matching section and the first matching key win. The lines before the first header form
// the section ""; a line "[" without its "]" is no header, and a header "[]" starts a section
// nobody can name. Bytes are kept as they are: values are neither decoded nor encoded.
class Profile {
public:
    // Reads a signed integer from a value's text, giving the default for any other text.
    using IntegerRule = int (*)(const QString &text, int defaultValue);

    struct Entry {
        QByteArray section;
        QByteArray key;
        QByteArray value;
    };

    // What a read of the whole file found.
    struct Contents {
        bool exists = false; // false: there is no file of that name
        QByteArray bytes;
        QString error; // for a file that exists but cannot be read, the system's reason
    };

    explicit Profile(const QString &path);
    // Reads take their values from the contents, as if the file held them (so a caller reads
    // exactly the bytes it looked at); writes still go to the file.
    Profile(const QString &path, const QByteArray &contents);

    QString path() const { return m_path; }

    Contents readContents() const;

    // The value trimmed of blanks and tabs, without one pair of enclosing quotes, ended by a NUL.
    // A key present with an empty value reads ""; a missing key, section or file the default.
    QByteArray readString(const QByteArray &section, const QByteArray &key,
                          const QByteArray &defaultValue) const;
    // The value read by the given rule (its text as Latin-1); the default when the key is missing.
    int readInteger(const QByteArray &section, const QByteArray &key, int defaultValue,
                    IntegerRule rule) const;
    // Section names in file order, duplicates included; "" is not listed.
    QList<QByteArray> readSectionNames() const;

    // Replaces the key's line in place, or adds it after the last non-blank line of its section,
    // or appends the section; creates a missing file. Throws ProfileWriteError on failure, for a
    // file that exists but cannot be read, and for CR or LF in the section, key or value.
    void writeString(const QByteArray &section, const QByteArray &key, const QByteArray &value);
    // Writes the entries in order as writeString does, in one rewrite of the file: all of them
    // or, on failure, none.
    void writeStrings(const QList<Entry> &entries);
    // Writes the entries as writeStrings does into an empty file that takes the place of the
    // file's contents, whatever they are (also when they cannot be read).
    void replaceStrings(const QList<Entry> &entries);
    // Removes the first matching section, its header and every line up to the next header.
    void eraseSection(const QByteArray &section);
    // Removes every named section whose name the predicate picks, in one rewrite of the file, as
    // eraseSection for each picked name of readSectionNames does when the predicate decides alike
    // for names that match (letter case aside); rewrites nothing when none is picked.
    void eraseSections(const std::function<bool(const QByteArray &name)> &picked);
    // Makes the writes made so far durable: syncs the file and its folder to disk.
    void flush();

private:
    std::optional<QByteArray> bytesToRead() const;
    void write(const QList<Entry> &entries, QByteArray bytes);

    QString m_path;
    std::optional<QByteArray> m_contents;
};
