/*
 * Converts between file name bytes, program text and list file text, built on two scanners:
 * sequenceAt steps through bytes and splitEscapes through UTF-16 text. Each conversion first tests
 * whether the input holds anything unusual and takes a direct route when it does not. Otherwise it
 * goes piece by piece, treating raw bytes one at a time and ordinary text as it stands. The
 * openRegularFile pair uses encodeName to reach a file by its exact bytes.
 */
#include "native_name.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soramine::platform {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence that starts at s[i] (0 when there is
// none) and its code point. With `escapes`, the three-byte form of
// U+DC80 … U+DCFF counts too.
int sequenceAt(const unsigned char *s, size_t n, size_t i, char32_t *cp, bool escapes)
{
    const unsigned char c = s[i];
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    const size_t left = n - i;
    // 0xC0 and 0xC1 are left out, since they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) {
        if (left < 2 || !isContinuation(s[i + 1]))
            return 0;
        *cp = (char32_t(c & 0x1F) << 6) | (s[i + 1] & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !isContinuation(s[i + 1]) || !isContinuation(s[i + 2]))
            return 0;
        const unsigned char c1 = s[i + 1];
        if (c == 0xE0 && c1 < 0xA0)
            return 0; // overlong
        // ED A0 … ED BF would encode U+D800 … U+DFFF. With `escapes`, second bytes B2 and B3 pass:
        // ED B2 80 gives U+DC80 and ED B3 BF gives U+DCFF.
        if (c == 0xED && c1 >= 0xA0 && !(escapes && (c1 == 0xB2 || c1 == 0xB3)))
            return 0; // a surrogate
        *cp = (char32_t(c & 0x0F) << 12) | (char32_t(c1 & 0x3F) << 6) | (s[i + 2] & 0x3F);
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !isContinuation(s[i + 1]) || !isContinuation(s[i + 2]) || !isContinuation(s[i + 3]))
            return 0;
        const unsigned char c1 = s[i + 1];
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
            return 0; // overlong, or beyond U+10FFFF
        *cp = (char32_t(c & 0x07) << 18) | (char32_t(c1 & 0x3F) << 12) | (char32_t(s[i + 2] & 0x3F) << 6)
            | (s[i + 3] & 0x3F);
        return 4;
    }
    return 0;
}

bool isAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Whether the bytes are strict UTF-8.
bool isStrictUtf8(std::string_view s)
{
    const auto *b = reinterpret_cast<const unsigned char *>(s.data());
    char32_t cp;
    for (size_t i = 0; i < s.size();) {
        const int len = sequenceAt(b, s.size(), i, &cp, false);
        if (len == 0)
            return false;
        i += static_cast<size_t>(len);
    }
    return true;
}

void appendCodePoint(QString &out, char32_t cp)
{
    if (cp < 0x10000) {
        out.append(QChar(char16_t(cp)));
    } else {
        // A surrogate pair: U+1F600 leaves v = 0xF600, which gives D83D and DE00.
        const char32_t v = cp - 0x10000;
        out.append(QChar(char16_t(0xD800 + (v >> 10))));
        out.append(QChar(char16_t(0xDC00 + (v & 0x3FF))));
    }
}

// Valid UTF-8 as text; a leading U+FEFF is a character like any other.
QString fromValidUtf8(std::string_view bytes)
{
    // QString::fromUtf8 drops a leading byte order mark, and a name starting with those three
    // bytes would then no longer encode back to itself.
    if (bytes.size() < 3 || bytes.substr(0, 3) != "\xEF\xBB\xBF")
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool isEscape(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }

// Calls `onRaw(byte)` for every escaped byte and `onText(view)` for the runs of ordinary text between them.
template <typename Raw, typename Text>
void splitEscapes(QStringView text, Raw onRaw, Text onText)
{
    qsizetype runStart = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // The low half of a pair may lie in the escapes' range: U+1F480 is D83D DC80. Skipping
        // both units keeps it from being taken for the raw byte 0x80.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // a pair: an ordinary character
            continue;
        }
        if (!isEscape(u))
            continue;
        if (i > runStart)
            onText(text.sliced(runStart, i - runStart));
        onRaw(static_cast<char>(u - kEscapeBase));
        runStart = i + 1;
    }
    if (n > runStart)
        onText(text.sliced(runStart, n - runStart));
}

} // namespace

QString decodeName(std::string_view bytes)
{
    if (isAscii(bytes) || isStrictUtf8(bytes))
        return fromValidUtf8(bytes);
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    char32_t cp;
    for (size_t i = 0; i < bytes.size();) {
        // Strict here: a name that really holds the bytes ED B2 80 becomes three escapes, DCED
        // DCB2 DC80, and so still encodes back to the same three bytes.
        const int len = sequenceAt(b, bytes.size(), i, &cp, false);
        if (len == 0) {
            out.append(QChar(char16_t(kEscapeBase + b[i])));
            // Only one byte is given up, so a valid sequence starting at the next one is still
            // found: 61 FF 62 becomes "a", U+DCFF, "b".
            ++i;
        } else {
            appendCodePoint(out, cp);
            i += static_cast<size_t>(len);
        }
    }
    return out;
}

bool holdsRawBytes(QStringView name)
{
    // Most names hold no unit of the escapes' range at all.
    const char16_t *u = reinterpret_cast<const char16_t *>(name.utf16());
    // A cheap scan that may hit the low half of a pair; only then does splitEscapes decide whether
    // a real escape is there.
    bool any = false;
    for (qsizetype i = 0, n = name.size(); i < n && !any; ++i)
        any = isEscape(u[i]);
    if (!any)
        return false;
    bool raw = false;
    splitEscapes(
        name, [&](char) { raw = true; }, [](QStringView) {});
    return raw;
}

// Adds to what `out` already holds, so a path can be built up in one buffer.
void appendEncodedName(std::string &out, QStringView name)
{
    splitEscapes(
        name, [&](char byte) { out.push_back(byte); },
        [&](QStringView run) {
            const QByteArray utf8 = run.toUtf8();
            out.append(utf8.constData(), static_cast<size_t>(utf8.size()));
        });
}

QByteArray encodeName(QStringView name)
{
    if (!holdsRawBytes(name))
        return name.toUtf8();
    std::string out;
    appendEncodedName(out, name);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

// For display only: different raw bytes all become the same character, so the result cannot be
// encoded back to the name.
QString displayName(const QString &name)
{
    if (!holdsRawBytes(name))
        return name;
    QString out;
    out.reserve(name.size());
    splitEscapes(
        name, [&](char) { out.append(QChar(QChar::ReplacementCharacter)); }, [&](QStringView run) { out.append(run); });
    return out;
}

QByteArray encodeListText(QStringView text)
{
    QByteArray out;
    splitEscapes(
        text,
        [&](char byte) {
            // The cast matters where char is signed: 0xFF would count as -1 and miss the range. As
            // 255 it gives U+DCFF, written ED B3 BF.
            const char16_t u = char16_t(kEscapeBase + static_cast<unsigned char>(byte));
            out.append(char(0xED));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        },
        [&](QStringView run) { out.append(run.toUtf8()); });
    return out;
}

// Writes what encodeListText would write for the decoded name, but straight from the bytes without
// building a QString.
void appendListTextOfName(QByteArray &out, std::string_view nameBytes)
{
    if (isAscii(nameBytes) || isStrictUtf8(nameBytes)) {
        out.append(nameBytes.data(), static_cast<qsizetype>(nameBytes.size()));
        return;
    }
    const auto *b = reinterpret_cast<const unsigned char *>(nameBytes.data());
    char32_t cp;
    for (size_t i = 0; i < nameBytes.size();) {
        const int len = sequenceAt(b, nameBytes.size(), i, &cp, false);
        if (len == 0) {
            const char16_t u = char16_t(kEscapeBase + b[i]);
            out.append(char(0xED));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
            ++i;
        } else {
            out.append(nameBytes.data() + i, len);
            i += static_cast<size_t>(len);
        }
    }
}

std::optional<QString> decodeListText(std::string_view bytes)
{
    if (isAscii(bytes) || isStrictUtf8(bytes))
        return fromValidUtf8(bytes);
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    char32_t cp;
    for (size_t i = 0; i < bytes.size();) {
        // Escapes are accepted here, and appendCodePoint stores each as a lone surrogate, which
        // encodeName later turns into its byte. Any other invalid sequence rejects the whole text.
        const int len = sequenceAt(b, bytes.size(), i, &cp, true);
        if (len == 0)
            return std::nullopt;
        appendCodePoint(out, cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

int openRegularFile(const QString &path)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    const QByteArray native = encodeName(path);
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The kind is checked on the open descriptor, not on the path, so the answer holds for the
    // very file that will be read. Zeroed, so that a failed fstat reads as "not a folder" and
    // gives EINVAL.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        // Set after the close, which may change errno itself.
        errno = err;
        return -1;
    }
    // Non-blocking mode was needed only for the open; the caller gets a descriptor with ordinary
    // blocking reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool openRegularFile(const QString &path, QFile &file)
{
    const int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    // The QFile closes the descriptor once it has been opened on it; when that fails, it is closed
    // here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace soramine::platform
