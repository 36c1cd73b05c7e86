#include "cp949.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace cp949 {
namespace {

// One converter per direction and thread: iconv descriptors keep state.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert between CP949 and UTF-8");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts as much as it can; `onBad` is called at an input position the
    // converter rejects and returns how many input bytes to skip and the bytes
    // to write in their place.
    template <typename OnBad>
    QByteArray run(const QByteArray &in, OnBad onBad)
    {
        QByteArray out;
        out.reserve(in.size() * 2 + 8);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(in.constData());
        size_t srcLeft = size_t(in.size());
        std::array<char, 4096> buf;
        while (srcLeft > 0) {
            char *dst = buf.data();
            size_t dstLeft = buf.size();
            const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf.data(), int(buf.size() - dstLeft));
            if (rc == size_t(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL (truncated sequence at the end)
                auto [skip, repl] = onBad(src, srcLeft);
                out.append(repl);
                src += skip;
                srcLeft -= skip;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

Converter &toCp949()
{
    thread_local Converter c("CP949", "UTF-8");
    return c;
}

Converter &fromCp949()
{
    thread_local Converter c("UTF-8", "CP949");
    return c;
}

// Bytes per BMP code point in CP949 (0: not representable), built once.
const std::vector<unsigned char> &widthTable()
{
    static std::vector<unsigned char> table;
    static std::once_flag once;
    std::call_once(once, [] {
        table.assign(0x10000, 0);
        iconv_t cd = iconv_open("CP949", "UTF-32LE");
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            if (cp < 0x80) { table[cp] = 1; continue; }
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), 0, 0};
            char out[8];
            char *src = in, *dst = out;
            size_t srcLeft = 4, dstLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
                table[cp] = static_cast<unsigned char>(sizeof out - dstLeft);
        }
        iconv_close(cd);
    });
    return table;
}

} // namespace

QByteArray encode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return toCp949().run(utf8, [](const char *src, size_t left) {
        // Skip one whole UTF-8 sequence and write "?" for it.
        const unsigned char lead = static_cast<unsigned char>(src[0]);
        size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (len > left) len = left;
        return std::pair<size_t, QByteArray>(len, QByteArray("?"));
    });
}

QString decode(const QByteArray &bytes)
{
    const QByteArray utf8 = fromCp949().run(bytes, [](const char *, size_t) {
        return std::pair<size_t, QByteArray>(1, QByteArray("\xEF\xBF\xBD"));
    });
    return QString::fromUtf8(utf8);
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
    const int w = widthTable()[ch];
    return w == 0 ? 1 : w;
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
