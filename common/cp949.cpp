#include "cp949.h"

#include <iconv.h>

#include <stdexcept>
#include <vector>

namespace cp949 {
namespace {

// The code page as two tables, built once from the system's converter. The
// texts themselves are converted by table look-up: a converter's own error
// reports cannot be trusted at the end of a text (glibc reads "A2 E8" whole
// and still calls it illegal), and a look-up never reads past its input.
struct Tables {
    // CP949 bytes of each BMP code point: one byte in the low half, two as
    // lead << 8 | trail; 0 when CP949 cannot hold it.
    std::vector<quint16> encoded = std::vector<quint16>(0x10000, 0);
    // The code point of each double-byte code, indexed by (lead - 0x80) << 8
    // | trail; 0 when the pair means nothing.
    std::vector<char16_t> decoded = std::vector<char16_t>(0x80 << 8, 0);
};

// Converts `in` whole with `cd`; false when the converter refuses any of it.
bool convertWhole(iconv_t cd, const char *in, size_t inLen, char *out, size_t outSize, size_t *outLen)
{
    char *src = const_cast<char *>(in);
    char *dst = out;
    size_t srcLeft = inLen, dstLeft = outSize;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1) || srcLeft != 0) return false;
    if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == size_t(-1)) return false;
    *outLen = outSize - dstLeft;
    return true;
}

const Tables &tables()
{
    static const Tables t = [] {
        Tables t;
        iconv_t enc = iconv_open("CP949", "UTF-32LE");
        iconv_t dec = iconv_open("UTF-32LE", "CP949");
        if (enc == reinterpret_cast<iconv_t>(-1) || dec == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between CP949 and Unicode");
        char out[16];
        size_t n = 0;
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            if (cp < 0x80) { t.encoded[cp] = quint16(cp); continue; }
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            const char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), 0, 0};
            if (!convertWhole(enc, in, 4, out, sizeof out, &n)) continue;
            const auto b0 = static_cast<unsigned char>(out[0]);
            if (n == 1) t.encoded[cp] = b0;
            else if (n == 2) t.encoded[cp] = quint16(b0 << 8 | static_cast<unsigned char>(out[1]));
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0; trail <= 0xFF; ++trail) {
                const char in[2] = {char(lead), char(trail)};
                if (!convertWhole(dec, in, 2, out, sizeof out, &n) || n != 4) continue;
                const char32_t cp = char32_t(static_cast<unsigned char>(out[0]))
                                    | char32_t(static_cast<unsigned char>(out[1])) << 8
                                    | char32_t(static_cast<unsigned char>(out[2])) << 16;
                if (cp >= 0x80 && cp < 0x10000) t.decoded[size_t((lead - 0x80) << 8 | trail)] = char16_t(cp);
            }
        }
        iconv_close(enc);
        iconv_close(dec);
        return t;
    }();
    return t;
}

} // namespace

QByteArray encode(const QString &text)
{
    const auto &encoded = tables().encoded;
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        const quint16 code = c.isSurrogate() ? 0 : encoded[c.unicode()];
        if (code == 0 && c.unicode() != 0) out.append('?');
        else if (code < 0x100) out.append(char(code));
        else out.append(char(code >> 8)).append(char(code & 0xFF));
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    const auto &decoded = tables().decoded;
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) { out.append(QChar(b)); continue; }
        if (b == 0x80 || b == 0xFF || i + 1 == n) { out.append(QChar(0xFFFD)); continue; }
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        const char16_t ch = decoded[size_t((b - 0x80) << 8 | trail)];
        if (ch != 0) {
            out.append(QChar(ch));
            ++i;
            continue;
        }
        // A pair that means nothing is one bad character; an ASCII byte after
        // a lead byte is read again on its own, so the text resumes there.
        out.append(QChar(0xFFFD));
        if (trail >= 0x80) ++i;
    }
    return out;
}

QString decodeZ(const char *bytes, int maxLen)
{
    int n = 0;
    while (n < maxLen && bytes[n] != 0) ++n;
    return decode(QByteArray(bytes, n));
}

int charWidth(char32_t ch)
{
    if (ch < 0x80) return 1;
    if (ch >= 0x10000) return 1;
    const quint16 code = tables().encoded[ch];
    return code >= 0x100 ? 2 : 1;
}

int width(const QString &text)
{
    int w = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) { ++w; continue; }
        if (c.isLowSurrogate()) continue;          // the pair counts once, as "?"
        w += c.isHighSurrogate() ? 1 : charWidth(u);
    }
    return w;
}

int indexAtWidth(const QString &text, int bytePos)
{
    int w = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (w >= bytePos) return i;
        const QChar c = text[i];
        if (c.isLowSurrogate()) continue;
        w += (c.unicode() < 0x80) ? 1 : c.isHighSurrogate() ? 1 : charWidth(c.unicode());
    }
    return text.size();
}

QString cutToWidth(const QString &text, int maxWidth)
{
    if (maxWidth <= 0) return QString();
    int w = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isLowSurrogate()) continue;
        const int cw = (c.unicode() < 0x80) ? 1 : c.isHighSurrogate() ? 1 : charWidth(c.unicode());
        if (w + cw > maxWidth) return text.left(i);
        w += cw;
    }
    return text;
}

} // namespace cp949
