// iconv-backed ANSI code page conversion. Each thread keeps its own pair of converters for
// the current code page, since an iconv_t must not be shared between threads.
#include "platform/ansi_codec.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

std::mutex g_name_lock;
QByteArray g_name = "CP949";
std::atomic<int> g_generation{0};
std::atomic<bool> g_ascii_compatible{true};

QByteArray current_name() {
    std::lock_guard lock(g_name_lock);
    return g_name;
}

struct Converter {
    iconv_t handle = reinterpret_cast<iconv_t>(-1);
    int generation = -1;
    ~Converter() { close(); }
    void close() {
        if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
        handle = reinterpret_cast<iconv_t>(-1);
    }
    bool ready(const char* to, const char* from, int gen) {
        if (generation == gen && handle != reinterpret_cast<iconv_t>(-1)) {
            iconv(handle, nullptr, nullptr, nullptr, nullptr);  // reset shift state
            return true;
        }
        close();
        handle = iconv_open(to, from);
        generation = gen;
        return handle != reinterpret_cast<iconv_t>(-1);
    }
};

thread_local Converter t_to_ansi;
thread_local Converter t_from_ansi;

}  // namespace

bool set_ansi_code_page(const QByteArray& name) {
    iconv_t probe = iconv_open(name.constData(), "UTF-16LE");
    if (probe == reinterpret_cast<iconv_t>(-1)) return false;
    // Does the code page keep printable ASCII as is? Then ASCII text may skip iconv.
    char16_t sample[95];
    for (int i = 0; i < 95; ++i) sample[i] = char16_t(0x20 + i);
    char out[400];
    char* in = reinterpret_cast<char*>(sample);
    char* outp = out;
    size_t in_left = sizeof sample, out_left = sizeof out;
    const bool converted = iconv(probe, &in, &in_left, &outp, &out_left) != size_t(-1);
    bool same = converted && outp - out == 95;
    for (int i = 0; same && i < 95; ++i) same = out[i] == char(0x20 + i);
    iconv_close(probe);
    {
        std::lock_guard lock(g_name_lock);
        g_name = name;
    }
    g_ascii_compatible.store(same);
    g_generation.fetch_add(1);
    return true;
}

QByteArray ansi_code_page() {
    return current_name();
}

namespace {

bool all_ascii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool all_ascii(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80) return false;
    return true;
}

}  // namespace

// Every code page we support (the CP9xx family and the CP125x family) keeps ASCII as is, so
// pure ASCII text skips iconv.
QByteArray to_ansi(const QString& text) {
    if (text.isEmpty()) return {};
    if (g_ascii_compatible.load() && all_ascii(text)) return text.toLatin1();
    const int gen = g_generation.load();
    if (!t_to_ansi.ready(current_name().constData(), "UTF-16LE", gen)) return text.toLatin1();

    QByteArray out;
    out.reserve(text.size() * 2);
    std::vector<char> chunk(4096);
    // Convert one code point at a time on failure, so that an unmappable character becomes
    // '?' and the rest still converts.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    size_t in_left = size_t(text.size()) * 2;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(p));
    while (in_left > 0) {
        char* outp = chunk.data();
        size_t out_left = chunk.size();
        size_t rc = iconv(t_to_ansi.handle, &in, &in_left, &outp, &out_left);
        out.append(chunk.data(), qsizetype(chunk.size() - out_left));
        if (rc != size_t(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip one UTF-16 unit (two for a surrogate pair).
        out.append('?');
        if (in_left < 2) break;
        const char16_t unit = *reinterpret_cast<const char16_t*>(in);
        size_t skip = (unit >= 0xD800 && unit <= 0xDBFF && in_left >= 4) ? 4 : 2;
        in += skip;
        in_left -= skip;
        iconv(t_to_ansi.handle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

QString from_ansi(const char* data, qsizetype size) {
    if (size <= 0) return {};
    if (g_ascii_compatible.load() && all_ascii(data, size)) return QString::fromLatin1(data, size);
    const int gen = g_generation.load();
    if (!t_from_ansi.ready("UTF-16LE", current_name().constData(), gen))
        return QString::fromLatin1(data, size);

    QString out;
    out.reserve(size);
    std::vector<char> chunk(8192);
    char* in = const_cast<char*>(data);
    size_t in_left = size_t(size);
    while (in_left > 0) {
        char* outp = chunk.data();
        size_t out_left = chunk.size();
        size_t rc = iconv(t_from_ansi.handle, &in, &in_left, &outp, &out_left);
        out.append(QStringView(reinterpret_cast<const char16_t*>(chunk.data()),
                               qsizetype((chunk.size() - out_left) / 2)));
        if (rc != size_t(-1)) break;
        if (errno == E2BIG) continue;
        // Invalid or truncated sequence: one byte becomes the replacement character. Some
        // converters report an unmappable pair after consuming it, leaving nothing to skip.
        out.append(QChar(0xFFFD));
        if (in_left == 0) break;
        ++in;
        --in_left;
        iconv(t_from_ansi.handle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

bool from_code_page(const QByteArray& name, const QByteArray& bytes, QString& out) {
    iconv_t cd = iconv_open("UTF-8", name.constData());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    QByteArray in = bytes, result(bytes.size() * 4 + 4, '\0');
    char* src = in.data();
    char* dst = result.data();
    size_t src_left = size_t(in.size()), dst_left = size_t(result.size());
    const size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (done == size_t(-1)) return false;
    result.truncate(result.size() - qsizetype(dst_left));
    out = QString::fromUtf8(result);
    return true;
}
