#pragma once
// Code page 949 at the program's edges.
//
// The program works in Unicode (QString); document records, the configuration
// file and every width, length and position the users' documents rely on are
// CP949 bytes, where a Hangul syllable takes two. These helpers convert at the
// edges and measure texts the way the stored formats count them.

#include <QByteArray>
#include <QString>

namespace cp949 {

// The item-data role under which a grid's model answers how many bytes a
// cell's text may take where it is stored; its cell editor then holds no
// more (none or 0: no limit).
inline constexpr int kStoredBytesRole = Qt::UserRole + 2;

// Unicode text to CP949 bytes; a character CP949 cannot hold becomes "?".
QByteArray encode(const QString &text);
// CP949 bytes to Unicode; an invalid byte sequence becomes U+FFFD.
QString decode(const QByteArray &bytes);
// The same, stopping at the first zero byte (zero-terminated or zero-filled fields).
QString decodeZ(const char *bytes, int maxLen);

// Bytes the character takes in CP949 (1 or 2; 1 for an unmappable character,
// which is written as "?").
int charWidth(char32_t ch);
// Bytes the text takes in CP949.
int width(const QString &text);
// The longest head of the text that fits in `maxWidth` bytes, never ending in
// half a double-byte character.
QString cutToWidth(const QString &text, int maxWidth);
// Index in `text` (QChar units) of the first character that starts at or past
// byte position `bytePos`; text.size() when the text is shorter.
int indexAtWidth(const QString &text, int bytePos);

} // namespace cp949
