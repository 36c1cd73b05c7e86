#pragma once
// Text padding, cleaning and the telephone-number layout.
//
// Every width, length and position here counts CP949 bytes, the way the
// document records and printed columns count them: a Hangul syllable takes
// two. Fill characters are added only while the text is narrower than the
// width, and a text that is as wide or wider is returned whole, so a column
// never loses a character to padding.

#include <QChar>
#include <QString>

// Widths and counts of the padding helpers are at most this.
inline constexpr int kMaxPadWidth = 255;

// Every occurrence of `oldCh` replaced by `newCh`.
QString ReplaceChar(QChar oldCh, QChar newCh, const QString &s);
// `s` trimmed and padded on the left with blanks so that it stands in the
// middle of `width`; the centre is taken from the untrimmed width of `s`, and
// nothing is added on the right.
QString CenterStr(const QString &s, int width);
// `s` trimmed, then every `ch` removed.
QString DelChar(QChar ch, const QString &s);
// True when `s` trimmed is not empty and every character of `s` is a digit,
// ",", "-" or "."; a blank anywhere gives false.
bool IsNumStr(const QString &s);
// `count` copies of `ch` (same as FillStr).
QString RepeatChar(QChar ch, int count);
// `s` trimmed, preceded (LPadStr) or followed (RPadStr) by copies of `ch` up
// to `width` bytes.
QString LPadStr(QChar ch, const QString &s, int width);
QString RPadStr(QChar ch, const QString &s, int width);
// `s` without leading (LTrimStr) or trailing (RTrimStr) blanks and control
// characters.
QString LTrimStr(const QString &s);
QString RTrimStr(const QString &s);
// Both of the above.
QString TrimStr(const QString &s);
// `s` with every blank removed.
QString DelSpace(const QString &s);
// `s` (not trimmed) preceded by copies of `ch` up to `width` bytes.
QString PadLeft(const QString &s, int width, QChar ch);
// `count` copies of `ch` (0..255); empty for the zero character.
QString FillStr(QChar ch, int count);
// Each character of `s` is run through the pairs (fromChars[i], toChars[i])
// in order, a replaced character going on to the later pairs; toChars is
// extended with its last character to the length of fromChars. A text of at
// most one byte is returned unchanged.
QString TransChars(const QString &s, const QString &fromChars, const QString &toChars);

// Telephone number: stored form "(02)123-4567" to the edit text
// " 02- 123-4567", and back. A number typed without an area separator keeps
// every digit.
QString TelToEdit(const QString &stored);
QString EditToTel(int areaWidth, const QString &edit);
