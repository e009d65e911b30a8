// The language dictionary library: reads the "<name>.lng" files of a language folder and
// answers text lookups by number. See lang_dictionary.h for the interface and file format.
#include "lang_dictionary.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

struct Dictionary {
    QString name;
    std::unordered_map<int32_t, QString> texts;
    int bad_lines = 0;
};

// Held only to copy or swap the pointer: a lookup reads its own reference to the immutable
// dictionary, so readers never hold up a reload.
std::mutex g_lock;
std::shared_ptr<const Dictionary> g_loaded;  // guarded by g_lock

bool ascii_equal_ci(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z') x += 32;
        if (y >= u'A' && y <= u'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

QString unescape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        if (n == u'n')
            out += u'\n';
        else if (n == u'r')
            out += u'\r';
        else if (n == u't')
            out += u'\t';
        else if (n == u'\\')
            out += u'\\';
        else
            out += QString(u'\\') + n;  // unknown escapes stay as written
    }
    return out;
}

// Parses "digits=text"; false for anything else.
bool parse_entry(QStringView line, int32_t* number, QString* text) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 1 || eq > 10) return false;
    qint64 value = 0;
    for (qsizetype i = 0; i < eq; ++i) {
        const char16_t c = line[i].unicode();
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    if (value > INT32_MAX) return false;
    *number = int32_t(value);
    *text = unescape(line.mid(eq + 1));
    return true;
}

// Reads one file; null when it is not a usable dictionary. names_only stops at the name.
std::shared_ptr<Dictionary> read_dictionary(const QString& path, bool names_only) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return nullptr;
    const QByteArray bytes = file.readAll();  // its size was checked just above
    if (bytes.size() > kMaxFileBytes) return nullptr;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString content = decoder.decode(bytes);
    if (decoder.hasError()) return nullptr;

    auto dict = std::make_shared<Dictionary>();
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(QChar(0xFEFF))) line = line.mid(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'@')) {
            if (line.startsWith(u"@name=") && dict->name.isEmpty()) {
                // The name goes out as a C string: it ends at a NUL, so that it loads again.
                QStringView name = line.mid(6);
                if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0) name.truncate(nul);
                dict->name = name.trimmed().toString();
                if (names_only && !dict->name.isEmpty()) return dict;
            }
            continue;  // other headers are for people editing the file
        }
        int32_t number = 0;
        QString text;
        if (!parse_entry(line, &number, &text) || !dict->texts.emplace(number, text).second)
            ++dict->bad_lines;
    }
    if (dict->name.isEmpty()) return nullptr;
    return dict;
}

QStringList dictionary_files(const char* folder) {
    if (!folder || !*folder) return {};
    QDir dir(QString::fromUtf8(folder));
    QStringList files;
    for (const QString& name :
         dir.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// Copies UTF-8 bytes and a NUL into buf, cut on a character boundary.
void put_utf8(char* buf, int capacity, const QByteArray& bytes) {
    if (!buf || capacity < 1) return;
    qsizetype n = std::min<qsizetype>(bytes.size(), capacity - 1);
    while (n > 0 && n < bytes.size() && (uchar(bytes[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buf, bytes.constData(), size_t(n));
    buf[n] = '\0';
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int available_dictionary(char* names, int capacity,
                                                                int* needed, const char* folder) {
    QByteArray list;
    bool any = false;
    for (const QString& path : dictionary_files(folder)) {
        const auto dict = read_dictionary(path, true);
        if (!dict) continue;
        any = true;
        list += dict->name.toUtf8() + '\n';
    }
    if (needed) *needed = int(list.size() + 1);
    put_utf8(names, capacity, list);
    return any ? 1 : 0;
}

__attribute__((visibility("default"))) int load_dictionary(char* language, int capacity,
                                                           const char* folder, int* bad_lines) {
    if (!language) return 0;
    const QString wanted = QString::fromUtf8(language).trimmed();
    if (wanted.isEmpty()) return 0;
    for (const QString& path : dictionary_files(folder)) {
        const QString base = QFileInfo(path).completeBaseName();
        const auto head = read_dictionary(path, true);
        if (!head || !(ascii_equal_ci(head->name, wanted) || ascii_equal_ci(base, wanted)))
            continue;
        auto dict = read_dictionary(path, false);
        if (!dict) continue;
        if (bad_lines) *bad_lines = dict->bad_lines;
        put_utf8(language, capacity, dict->name.toUtf8());
        std::lock_guard lock(g_lock);
        g_loaded = std::move(dict);
        return 1;
    }
    return 0;
}

__attribute__((visibility("default"))) int set_dictionary(char16_t* text, int capacity,
                                                          int32_t number) {
    std::shared_ptr<const Dictionary> dict;
    {
        std::lock_guard lock(g_lock);
        dict = g_loaded;
    }
    QString found;
    if (dict) {
        const auto it = dict->texts.find(number);
        if (it != dict->texts.end()) found = it->second;
    }
    if (found.isNull()) found = QStringLiteral("No Assigned.(code : %1)").arg(number);
    if (text && capacity > 0) {
        const qsizetype n = std::min<qsizetype>(found.size(), capacity - 1);
        std::memcpy(text, found.utf16(), size_t(n) * sizeof(char16_t));
        text[n] = u'\0';
    }
    return int(found.size());
}

__attribute__((visibility("default"))) void free_dictionary(void) {
    std::lock_guard lock(g_lock);
    g_loaded.reset();
}

}  // extern "C"
