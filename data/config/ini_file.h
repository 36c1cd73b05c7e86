#pragma once
// A reader and writer of INI files in the Windows profile-file format that
// keeps the file as its users wrote it.
//
// The configuration file holds Korean section and key names and values in
// code page 949, and other installations (and people with a text editor)
// read and write the same file, so this class works on the file's own bytes:
//   - names match case-insensitively for ASCII letters only; the bytes of a
//     double-byte character (including a trail byte that happens to be an
//     ASCII letter) always compare exactly;
//   - values lose leading and trailing blanks and tabs when read;
//   - of repeated sections or keys, the first one counts;
//   - a write replaces the value of the first matching key in place; a
//     missing key is added after the last key of its section, a missing
//     section at the end of the file;
//   - every other line (comments, blank lines, lines without "=") and the
//     order of everything stay as they were, byte for byte, line ends
//     included; new lines take the line end the file already uses, CRLF in
//     a new file;
//   - a line starting with ";" is a comment.
// Values never span lines: a line break in a value is written as a blank.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class IniFile {
public:
    IniFile() = default;

    // Parses the bytes of a file.
    static IniFile fromBytes(const QByteArray &bytes);
    // Reads a file. A missing file gives an empty one; a file that exists but
    // cannot be read raises ConfigError, so that no write replaces it.
    static IniFile load(const QString &path);

    QByteArray toBytes() const;
    // Writes the whole file to a temporary file in the same folder and renames
    // it over `path`, so that a failure leaves the old file whole. Raises
    // IniWriteError on failure.
    void save(const QString &path) const;

    // Texts are converted to and from code page 949.
    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    // The trimmed value, or nothing when the section or key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // A value that is not a decimal integer (optional sign, digits only, in
    // the 32-bit range) gives the default.
    int readInt(const QString &section, const QString &key, int defaultValue) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInt(const QString &section, const QString &key, int value);

    QStringList sectionNames() const;
    QStringList keyNames(const QString &section) const;

    // The same on code-page-949 bytes. Names must be non-empty single-line
    // texts; a section name may not hold "]", a key name may not hold "=" nor
    // start with "[" or ";" (else std::invalid_argument: a fault of the caller).
    std::optional<QByteArray> rawValue(const QByteArray &section, const QByteArray &key) const;
    void setRawValue(const QByteArray &section, const QByteArray &key, const QByteArray &value);

    // Parses a decimal integer as readInt does.
    static std::optional<int> parseInt(const QByteArray &text);

private:
    struct Line {
        QByteArray text;      // without its line end
        bool crlf = false;    // ended by CR LF (else LF)
        bool terminated = false;
    };

    int findSection(const QByteArray &section) const;
    int sectionEnd(int header) const;
    int findKey(int header, const QByteArray &key) const;
    Line newLine(const QByteArray &text) const;
    void terminate(Line &line) const;

    std::vector<Line> lines_;
    bool crlf_ = true; // line end of lines this class adds
};
