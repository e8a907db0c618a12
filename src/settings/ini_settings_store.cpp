/*
 * Keeps settings as sections of key and value pairs and moves them to and from a UTF-8 text file.
 * Writing goes from save() through toText(), which escapes whatever would confuse the reader;
 * reading goes from load() through fromText() and readLine(), which undo it. A closing mark line
 * proves that a file was written to its end, and without it the whole file is refused. load()
 * moves or copies a damaged file aside, and if that fails it sets m_readOnly, which makes save()
 * refuse to write. save() fills a temporary file and renames it over the old one.
 */
#include "ini_settings_store.h"

#include "platform/prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soramine::settings {

namespace {

// Writer and reader share this text: a file whose last line was written differently is taken for a
// cut one.
const QString kEndLine = QStringLiteral("; end");
// Each line starts with a semicolon, so the reader skips it as a comment. The last one only quotes
// the end mark and is not equal to it, so it does not pass for the mark.
constexpr char kHeader[] = "; ソラミネの設定 (UTF-8)\n"
                           "; [セクション] の下に キー=値。名前と値の中の \\ は \\\\、改行は \\n、タブは \\t、\n"
                           "; 前後の空白は \\s、セクション名の [ ] は \\[ \\]、キーの = は \\= と書きます。\n"
                           "; 最後の行 \"; end\" は最後まで書き終えたしるしです。消さないでください。\n";

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Characters that are never written as they are, whatever the field.
bool needsCodeEscape(char16_t c)
{
    // Control characters, the byte order mark and the Unicode line and paragraph separators are
    // invisible or act as line breaks in an editor.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFEFF || c == 0x2028 || c == 0x2029;
}

// Decides by position as well as by character: a space counts only at either end, where the reader
// would trim it away, and some characters count only at the start of a key.
bool needsEscape(QStringView s, qsizetype i, IniSettingsStore::Field field)
{
    const char16_t c = s[i].unicode();
    if (c == u'\\' || needsCodeEscape(c))
        return true;
    // A lone surrogate has no UTF-8 form and would be lost in toUtf8(), so it has to become an
    // escape.
    if (QChar::isSurrogate(c))
        return true; // pairs are checked by the caller
    if (c == u' ' && (i == 0 || i == s.size() - 1))
        return true;
    // Each field escapes only what would end it or change the meaning of its line. The reader
    // splits at the first bare =, so key "a=b" with value "c=d" is written a\=b=c=d.
    switch (field) {
    case IniSettingsStore::Field::Section: return c == u'[' || c == u']';
    case IniSettingsStore::Field::Key: return c == u'=' || (i == 0 && (c == u'[' || c == u';' || c == u'#'));
    case IniSettingsStore::Field::Value: return false;
    }
    return false;
}

void appendEscaped(QString &out, QStringView s, IniSettingsStore::Field field)
{
    // Fast path: most names and values need nothing.
    bool plain = true;
    for (qsizetype i = 0; i < s.size() && plain; ++i)
        if (needsEscape(s, i, field))
            plain = false;
    if (plain) {
        out.append(s);
        return;
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // A complete pair is copied as it is; needsEscape() alone would report both halves.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            out.append(s[i]);
            out.append(s[i + 1]);
            ++i;
            continue;
        }
        if (!needsEscape(s, i, field)) {
            out.append(s[i]);
            continue;
        }
        switch (c) {
        case u'\\': out.append(QLatin1String("\\\\")); break;
        case u'\n': out.append(QLatin1String("\\n")); break;
        case u'\r': out.append(QLatin1String("\\r")); break;
        case u'\t': out.append(QLatin1String("\\t")); break;
        case u' ': out.append(QLatin1String("\\s")); break;
        case u'[':
        case u']':
        case u'=':
        case u';':
        case u'#':
            out.append(QLatin1Char('\\'));
            out.append(s[i]);
            break;
        default:
            out.append(QLatin1String("\\u"));
            out.append(QString::number(static_cast<uint>(c), 16).rightJustified(4, QLatin1Char('0')).toUpper());
            break;
        }
    }
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Undoes the escapes. Returns false on an unknown or cut escape.
bool unescape(QStringView s, QString *out)
{
    // Without a backslash there is nothing to undo, and the text is copied whole.
    if (!s.contains(QLatin1Char('\\'))) {
        *out = s.toString();
        return true;
    }
    out->clear();
    out->reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != QLatin1Char('\\')) {
            out->append(c);
            continue;
        }
        // A backslash as the last character has nothing to escape, so the text counts as damaged.
        if (++i >= s.size())
            return false;
        switch (s[i].unicode()) {
        case u'\\': out->append(QLatin1Char('\\')); break;
        case u'n': out->append(QLatin1Char('\n')); break;
        case u'r': out->append(QLatin1Char('\r')); break;
        case u't': out->append(QLatin1Char('\t')); break;
        case u's': out->append(QLatin1Char(' ')); break;
        case u'[':
        case u']':
        case u'=':
        case u';':
        case u'#': out->append(s[i]); break;
        case u'u': {
            // Here i stands on the u, so the index i + 4 of the last digit must still lie inside
            // the text.
            if (i + 4 >= s.size())
                return false;
            int v = 0;
            for (int k = 1; k <= 4; ++k) {
                const int h = hexValue(s[i + k]);
                if (h < 0)
                    return false;
                // Builds the number digit by digit: 00E9 gives 0, 0, 14 and then 14 * 16 + 9 =
                // 233.
                v = v * 16 + h;
            }
            out->append(QChar(static_cast<char16_t>(v)));
            i += 4;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// Position of the first c that is not escaped, or -1.
qsizetype findUnescaped(QStringView s, QChar c, qsizetype from = 0)
{
    // A backslash also skips the character after it: in a\=b=c the = at index 2 is passed over and
    // 4 is returned.
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\'))
            ++i;
        else if (s[i] == c)
            return i;
    }
    return -1;
}

QStringView trimmedBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1])) {
        // A blank after a backslash belongs to an escape only as "\s", which
        // is not a blank, so a trailing blank is always removable.
        --e;
    }
    // A view into the caller's text, valid only as long as that text is.
    return s.mid(b, e - b);
}

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Repeats until everything is written, because write() may take only part of the data. On failure
// errno is still the one from write(), for the caller to report.
bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

IniSettingsStore::IniSettingsStore(QString path) : m_path(std::move(path)) {}

QString IniSettingsStore::escape(const QString &text, Field field)
{
    QString out;
    appendEscaped(out, text, field);
    return out;
}

// Writes sections and keys in their stored order and passes over empty slots in both lists.
// Comments come only from the fixed header, so those a user added to the file are gone after the
// next save.
QByteArray IniSettingsStore::toText() const
{
    QString text = QString::fromUtf8(kHeader);
    for (const auto &section : m_sections) {
        if (!section)
            continue;
        text.append(QLatin1Char('['));
        appendEscaped(text, section->name, Field::Section);
        text.append(QLatin1String("]\n"));
        for (const auto &slot : section->pairs) {
            if (!slot)
                continue;
            appendEscaped(text, slot->first, Field::Key);
            text.append(QLatin1Char('='));
            appendEscaped(text, slot->second, Field::Value);
            text.append(QLatin1Char('\n'));
        }
    }
    text.append(kEndLine);
    text.append(QLatin1Char('\n'));
    return text.toUtf8();
}

// One line of the file, its CR and blanks taken off and not empty: a comment,
// a section head or a key. Returns what is wrong with it, or an empty text.
QString IniSettingsStore::readLine(QStringView line, Section *&current, bool &complete)
{
    const QChar first = line[0];
    if (first == QLatin1Char(';') || first == QLatin1Char('#')) {
        if (line == kEndLine)
            complete = true;
        return {};
    }
    // The writer escapes control characters, so a bare one is a sign of damage. A tab is let
    // through for files edited by hand.
    for (QChar c : line)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return QStringLiteral("制御文字が含まれています。");
    if (first == QLatin1Char('[')) {
        // The search starts behind the opening bracket and skips escaped ones, so a name may
        // itself contain \].
        const qsizetype close = findUnescaped(line, QLatin1Char(']'), 1);
        if (close < 0 || !trimmedBlanks(line.mid(close + 1)).isEmpty())
            return QStringLiteral("セクション名の行が正しくありません。");
        QString name;
        // Trimming comes before unescaping; the other way round, a space written as \s at the edge
        // of a name would be lost. Keys and values below follow the same order.
        if (!unescape(trimmedBlanks(line.mid(1, close - 1)), &name))
            return QStringLiteral("セクション名に不明な \\ があります。");
        // The caller holds current by reference, so the lines that follow are filed under this
        // section.
        current = &findOrCreate(name);
        return {};
    }
    if (!current)
        return QStringLiteral("セクションの前にキーがあります。");
    const qsizetype eq = findUnescaped(line, QLatin1Char('='));
    if (eq < 0)
        return QStringLiteral("\"キー=値\" の形ではありません。");
    QString key, value;
    // Nothing before the = is accepted as an empty key, and nothing after it as an empty value.
    if (!unescape(trimmedBlanks(line.left(eq)), &key) || !unescape(trimmedBlanks(line.mid(eq + 1)), &value))
        return QStringLiteral("不明な \\ があります。");
    // Inline rather than setValue(): the section is already at hand.
    const auto it = current->index.constFind(key);
    // A repeated key keeps its first position and takes the last value.
    if (it != current->index.constEnd()) {
        current->pairs[*it]->second = value;
    } else {
        // The index stores the position in pairs, so the size has to be read before the new pair
        // is added.
        current->index.insert(key, static_cast<qsizetype>(current->pairs.size()));
        current->pairs.emplace_back(KeyValue(key, value));
        ++current->live;
    }
    return {};
}

bool IniSettingsStore::fromText(const QByteArray &data, QString *error)
{
    // Cleared at the start and again on every failure, so the store holds either the whole file or
    // nothing.
    clear();
    auto fail = [&](qsizetype line, const QString &what) {
        clear();
        if (error)
            *error = line > 0 ? QStringLiteral("%1 行目: %2").arg(line).arg(what) : what;
        return false;
    };

    // Stateless, as all the data comes at once: a character cut off at the end is an error rather
    // than a wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this conversion to QString, so hasError() tells something only after
    // it.
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return fail(0, QStringLiteral("UTF-8 の文字として読めない部分があります。"));
    // A byte order mark left in front would hide the first character from readLine().
    QStringView all(text);
    if (all.startsWith(QChar(0xFEFF)))
        all = all.mid(1);

    Section *current = nullptr;
    bool complete = false;
    qsizetype lineNo = 0;
    for (qsizetype pos = 0; pos < all.size();) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), pos);
        // The last line may lack its line break; pos then becomes size + 1, which ends the loop.
        if (end < 0)
            end = all.size();
        QStringView line = all.mid(pos, end - pos);
        pos = end + 1;
        // Blank lines are counted too, so the number in a message matches what an editor shows.
        ++lineNo;
        // Takes off the CR of CRLF line ends, which readLine() would refuse as a control
        // character.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = trimmedBlanks(line);
        if (line.isEmpty())
            continue;
        const QString problem = readLine(line, current, complete);
        if (!problem.isEmpty())
            return fail(lineNo, problem);
    }
    if (!complete)
        return fail(0, QStringLiteral("ファイルが途中で切れています (最後の \"; end\" がありません)。"));
    return true;
}

// Missing leaves an empty store and is no error. Every other failure ends as Damaged, with the
// store empty, the reason in error and the old file put aside where possible.
IniSettingsStore::LoadResult IniSettingsStore::load()
{
    LoadResult result;
    clear();
    m_readOnly = false;
    const QFileInfo info(m_path);
    // exists() follows links, so a link to nowhere needs the second test; it is handled as
    // Damaged, not as Missing.
    if (!info.exists() && !info.isSymLink()) {
        result.status = LoadStatus::Missing;
        return result;
    }
    QFile file(m_path);
    QString error;
    // Far more than the largest real settings (about 4 MB with a full source
    // list in every one of dozens of profiles); beyond it, the file is not ours.
    constexpr qint64 kMaxSize = qint64(256) << 20;
    if (!info.isFile()) {
        error = QStringLiteral("通常のファイルではありません。");
    } else if (info.size() > kMaxSize) {
        error = QStringLiteral("設定ファイルとしては大きすぎます。");
    } else if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        const QByteArray data = file.readAll();
        // readAll() returns what it got even after a failure, so only the error state shows
        // whether the data is whole.
        const bool readOk = file.error() == QFileDevice::NoError;
        file.close();
        if (!readOk)
            error = file.errorString();
        else if (fromText(data, &error)) {
            result.status = LoadStatus::Loaded;
            return result;
        }
    }

    // Put the damaged file aside under a name that is not taken yet.
    result.status = LoadStatus::Damaged;
    result.error = error;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString backup = m_path + QStringLiteral(".broken-") + stamp;
    // Both tests are needed, because exists() says no for a dangling link that still occupies the
    // name. Further tries append -2, -3 and so on.
    for (int n = 2; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
        backup = m_path + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
    // The copy is the second choice, for when the rename fails. If neither works, the file in
    // place is the only one left, and m_readOnly protects it from save().
    if (QFile::rename(m_path, backup) || QFile::copy(m_path, backup))
        result.backupPath = backup;
    else
        m_readOnly = true;
    return result;
}

// The order is write, fsync, close, rename: up to the rename the old file is untouched, so a
// failure at any earlier step loses nothing.
bool IniSettingsStore::save()
{
    m_saveError.clear();
    if (m_readOnly) {
        m_saveError = QStringLiteral("読み込めなかった設定ファイルを上書きしないため、保存しませんでした: ") + m_path;
        return false;
    }
    // A settings file that is a link (kept with the user's other dotfiles,
    // say) stays one: the file it points to is replaced.
    QString target = m_path;
    // The canonical path of a dangling link is empty; the target then stays the link itself, which
    // the rename replaces.
    if (const QFileInfo link(m_path); link.isSymLink() && !link.canonicalFilePath().isEmpty())
        target = link.canonicalFilePath();
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) {
        m_saveError = QStringLiteral("フォルダを作成できません: ") + folder;
        return false;
    }
    const QByteArray data = toText();
    const QByteArray finalName = QFile::encodeName(target);
    // Beside the target and so on the same file system, without which rename() could not replace
    // the file in one step.
    const QByteArray tempName = QFile::encodeName(target + QStringLiteral(".new"));

    // A new file is for its owner only; an existing one passes its permission bits on to its
    // replacement, less what the umask takes away at open().
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat st;
    if (::stat(finalName.constData(), &st) == 0)
        mode = st.st_mode & 07777;

    // Takes the error number as an argument because close() and unlink() may change errno. The
    // half-written file is removed.
    auto fail = [&](const QString &what, int err) {
        m_saveError = what + QStringLiteral(": ") + m_path + QStringLiteral(" (") + systemError(err) + QLatin1Char(')');
        ::unlink(tempName.constData());
        return false;
    };

    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return fail(QStringLiteral("書き込み用のファイルを作成できません"), errno);
    if (!writeAll(fd, data.constData(), static_cast<size_t>(data.size()))) {
        const int err = errno;
        ::close(fd);
        return fail(QStringLiteral("書き込めません"), err);
    }
    // Without this a power loss after the rename could leave the final name on a file whose data
    // never reached the disk.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(QStringLiteral("ディスクへ書き出せません"), err);
    }
    // Some file systems report a failed write only at close(), so this result decides too.
    if (::close(fd) != 0)
        return fail(QStringLiteral("書き込めません"), errno);
    if (::rename(tempName.constData(), finalName.constData()) != 0)
        return fail(QStringLiteral("ファイルを置き換えられません"), errno);
    // Make the rename itself lasting.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a failure to open or sync the folder does not make the
    // save fail.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    // Counts completed saves only; every failure has returned before this.
    ++saves;
    return true;
}

QString settingsDamagedMessage(const IniSettingsStore::LoadResult &result, const QString &path)
{
    QString text = QStringLiteral("設定ファイルが壊れているため読み込めませんでした。\n標準の設定で起動します。");
    // An empty backupPath means load() could neither rename nor copy the file, so the text
    // announces that nothing will be saved.
    if (!result.backupPath.isEmpty())
        text += QStringLiteral("\n元のファイルは次の名前で残してあります:\n") + result.backupPath;
    else
        text += QStringLiteral("\n元のファイルを退避できなかったため、今回の設定は保存しません:\n") + path;
    if (!result.error.isEmpty())
        text += QStringLiteral("\n(") + result.error + QLatin1Char(')');
    return text;
}

void warnIfSettingsDamaged(const IniSettingsStore::LoadResult &result, const QString &path, platform::Prompt &prompt)
{
    // A missing file is the normal case of a first start and stays silent, as does a loaded one.
    if (result.status != IniSettingsStore::LoadStatus::Damaged)
        return;
    prompt.message(settingsDamagedMessage(result, path), platform::PromptIcon::Exclamation);
}

} // namespace soramine::settings
