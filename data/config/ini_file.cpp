/*
 * Holds an INI file as its list of lines and edits single lines in place, so comments, blank
 * lines, order and line ends that no write touches come out byte for byte. load or fromBytes fills
 * the list, the query and write methods work on it in memory, and save puts it on disk. The
 * QString methods encode names and values to CP949 and hand them to rawValue and setRawValue,
 * which find lines through findSection and findKey. No index is kept: each lookup scans and parses
 * the lines again, so positions hold only until the next insertion.
 */
#include "ini_file.h"

#include "config_error.h"
#include "cp949.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>
#include <stdexcept>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Working bytewise splits no character: blank and tab lie below 0x41, the lowest CP949 trail byte.
QByteArray trimmed(const QByteArray &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// A lead byte of a double-byte character in code page 949.
bool isLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x81 && static_cast<unsigned char>(c) != 0xFF; }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Equal ignoring the case of ASCII letters; both bytes of a double-byte
// character compare exactly, since a trail byte may be an ASCII letter.
bool sameName(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (isLeadByte(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// Index of the first `ch` that is not the trail byte of a double-byte character.
qsizetype findByte(const QByteArray &s, char ch, qsizetype from = 0)
{
    // `from` has to be the start of a character; begun on a trail byte, the skipping would fall
    // out of step.
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == ch) return i;
        if (isLeadByte(s[i])) ++i;
    }
    return -1;
}

qsizetype firstNonBlank(const QByteArray &s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

// The name of a section header line ("[name]"), or nothing.
std::optional<QByteArray> headerName(const QByteArray &line)
{
    const qsizetype start = firstNonBlank(line);
    if (start >= line.size() || line[start] != '[') return std::nullopt;
    const qsizetype close = findByte(line, ']', start + 1);
    // Text after "]" is ignored, and without "]" the rest of the line is the name. "[ Work ] x"
    // and "[ Work" both give "Work"; "[]" gives an empty name but still ends the section before
    // it.
    return trimmed(line.mid(start + 1, close < 0 ? -1 : close - start - 1));
}

struct KeyLine {
    QByteArray key;
    QByteArray value;
};

// The key and value of a "key=value" line, or nothing for comments and
// lines without "=".
std::optional<KeyLine> keyLine(const QByteArray &line)
{
    const qsizetype start = firstNonBlank(line);
    if (start >= line.size() || line[start] == ';' || line[start] == '[') return std::nullopt;
    // The first "=" separates, so "a = b=c" gives key "a" and value "b=c".
    const qsizetype eq = findByte(line, '=', start);
    if (eq < 0) return std::nullopt;
    return KeyLine{trimmed(line.mid(start, eq - start)), trimmed(line.mid(eq + 1))};
}

void checkName(const QByteArray &name, bool isSection)
{
    // Accepts just the names that headerName or keyLine would read back unchanged; otherwise a
    // written entry could not be found again.
    const bool bad = name.isEmpty() || name.contains('\n') || name.contains('\r')
                     || trimmed(name) != name
                     || (isSection ? findByte(name, ']') >= 0
                                   : (findByte(name, '=') >= 0 || name.startsWith('[') || name.startsWith(';')));
    if (bad)
        throw std::invalid_argument(std::string("not a usable INI ") + (isSection ? "section" : "key")
                                    + " name: " + name.toStdString());
}

QByteArray singleLine(QByteArray value)
{
    // A line break inside a value would start a new line in the file, which could pass for a key
    // or header. "\r\n" becomes two blanks.
    value.replace('\r', ' ');
    value.replace('\n', ' ');
    return value;
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile f;
    bool styleKnown = false;
    qsizetype pos = 0;
    // "a=1\r\nb=2" gives two lines, the second not terminated. Text ending in a line end adds no
    // empty line after it, which lets toBytes rebuild the exact bytes.
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        Line line;
        if (nl < 0) {
            line.text = bytes.mid(pos);
            pos = bytes.size();
        } else {
            line.text = bytes.mid(pos, nl - pos);
            line.terminated = true;
            if (line.text.endsWith('\r')) {
                line.text.chop(1);
                line.crlf = true;
            }
            // The first line end found sets the style for lines added later; existing lines keep
            // their own.
            if (!styleKnown) {
                f.crlf_ = line.crlf;
                styleKnown = true;
            }
            pos = nl + 1;
        }
        f.lines_.push_back(std::move(line));
    }
    return f;
}

IniFile IniFile::load(const QString &path)
{
    QFile file(path);
    if (!file.exists()) return IniFile();
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path).isDir())
        throw ConfigError(QStringLiteral("설정 파일을 읽을 수 없습니다: %1\n%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even after an error; a shortened text taken as the whole file
    // could later be saved over it.
    if (file.error() != QFileDevice::NoError)
        throw ConfigError(QStringLiteral("설정 파일을 읽을 수 없습니다: %1\n%2").arg(path, file.errorString()));
    return fromBytes(bytes);
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    for (const Line &l : lines_) {
        out += l.text;
        if (l.terminated) out += l.crlf ? "\r\n" : "\n";
    }
    return out;
}

void IniFile::save(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failure before
    // that leaves the old file whole.
    QSaveFile file(path);
    const QByteArray bytes = toBytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw IniWriteError(QStringLiteral("설정 파일에 쓸 수 없습니다: %1\n%2").arg(path, reason));
    }
}

int IniFile::findSection(const QByteArray &section) const
{
    // The first match wins, so a second section of the same name is out of reach for reads and
    // writes.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = headerName(lines_[i].text);
        if (name && sameName(*name, section)) return int(i);
    }
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    size_t i = size_t(header) + 1;
    while (i < lines_.size() && !headerName(lines_[i].text)) ++i;
    return int(i);
}

int IniFile::findKey(int header, const QByteArray &key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const auto kv = keyLine(lines_[size_t(i)].text);
        if (kv && sameName(kv->key, key)) return i;
    }
    return -1;
}

IniFile::Line IniFile::newLine(const QByteArray &text) const
{
    return Line{text, crlf_, true};
}

// The last line of a file may lack its line end; a line added after it
// needs one.
void IniFile::terminate(Line &line) const
{
    if (line.terminated) return;
    line.terminated = true;
    line.crlf = crlf_;
}

std::optional<QByteArray> IniFile::rawValue(const QByteArray &section, const QByteArray &key) const
{
    const int header = findSection(section);
    if (header < 0) return std::nullopt;
    const int at = findKey(header, key);
    if (at < 0) return std::nullopt;
    return keyLine(lines_[size_t(at)].text)->value;
}

void IniFile::setRawValue(const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    // Names are checked before any line changes, so a bad one throws with the contents untouched.
    checkName(section, true);
    checkName(key, false);
    const QByteArray clean = singleLine(value);
    const int header = findSection(section);
    if (header >= 0) {
        const int at = findKey(header, key);
        if (at >= 0) {
            // Keep the key as the file spells it.
            Line &line = lines_[size_t(at)];
            // Indentation and blanks around "=" go: "  Name = old" becomes "Name=new".
            line.text = keyLine(line.text)->key + '=' + clean;
            return;
        }
        // The new key goes after the section's last key line, ahead of blank lines and comments
        // that trail it, or right below the header when there is no key. With a header at 0, keys
        // at 1 and 2 and a blank line at 3, it is inserted at 3.
        int after = header;
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (keyLine(lines_[size_t(i)].text)) after = i;
        terminate(lines_[size_t(after)]);
        lines_.insert(lines_.begin() + after + 1, newLine(key + '=' + clean));
        return;
    }
    if (!lines_.empty()) terminate(lines_.back());
    lines_.push_back(newLine('[' + section + ']'));
    lines_.push_back(newLine(key + '=' + clean));
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(cp949::encode(section)) >= 0;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return rawValue(cp949::encode(section), cp949::encode(key)).has_value();
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const auto raw = rawValue(cp949::encode(section), cp949::encode(key));
    if (!raw) return std::nullopt;
    return cp949::decode(*raw);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    // A key with nothing after "=" exists and gives an empty text, not the default.
    return value(section, key).value_or(defaultValue);
}

int IniFile::readInt(const QString &section, const QString &key, int defaultValue) const
{
    const auto raw = rawValue(cp949::encode(section), cp949::encode(key));
    if (!raw) return defaultValue;
    return parseInt(*raw).value_or(defaultValue);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    setRawValue(cp949::encode(section), cp949::encode(key), cp949::encode(value));
}

void IniFile::writeInt(const QString &section, const QString &key, int value)
{
    setRawValue(cp949::encode(section), cp949::encode(key), QByteArray::number(value));
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    // Repeated sections are listed as often as they occur.
    for (const Line &l : lines_)
        if (const auto name = headerName(l.text)) names << cp949::decode(*name);
    return names;
}

QStringList IniFile::keyNames(const QString &section) const
{
    QStringList names;
    const int header = findSection(cp949::encode(section));
    if (header < 0) return names;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (const auto kv = keyLine(lines_[size_t(i)].text)) names << cp949::decode(kv->key);
    return names;
}

std::optional<int> IniFile::parseInt(const QByteArray &text)
{
    const QByteArray t = trimmed(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    if (i >= t.size()) return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i] - '0');
        // Stopping here keeps `v` far from overflow. One above the int maximum is let through
        // because "-2147483648" needs it; a positive 2147483648 fails the range test below.
        if (v > (long long)std::numeric_limits<int>::max() + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(v);
}
