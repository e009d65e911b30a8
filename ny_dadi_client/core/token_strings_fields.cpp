// Converters between texts and the fixed-width, NUL-ended byte fields of packets. Every
// routine stays inside the span or view it is given: a field that would run past the end of
// the buffer is cut to what is left, and an offset outside the buffer reads nothing.
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/token_strings.h"
#include "platform/ansi_codec.h"

namespace {

// The bytes of view up to its first NUL (all of it when there is none).
QByteArrayView up_to_nul(QByteArrayView view) {
    const qsizetype nul = view.indexOf('\0');
    return nul < 0 ? view : view.first(nul);
}

// The bytes from offset, at most count, up to the first NUL; empty outside the buffer.
QByteArrayView field_at(QByteArrayView buffer, qsizetype offset, qsizetype count) {
    if (offset < 0 || offset >= buffer.size() || count <= 0) return {};
    return up_to_nul(buffer.sliced(offset, std::min(count, buffer.size() - offset)));
}

// The bytes from the buffer start up to the first NUL, cut to limit bytes when limit > 0.
QByteArrayView field_from_start(QByteArrayView buffer, qsizetype limit) {
    QByteArrayView bytes = up_to_nul(buffer);
    if (limit > 0 && bytes.size() > limit) bytes = bytes.first(limit);
    return bytes;
}

qsizetype copy_with_nul(std::span<char> dest, QByteArrayView src, qsizetype n) {
    n = std::clamp<qsizetype>(n, 0, qsizetype(dest.size()));
    if (n > 0) std::memcpy(dest.data(), src.data(), size_t(n));
    if (size_t(n) < dest.size()) dest[size_t(n)] = '\0';
    return n;
}

}  // namespace

QByteArray utf8_cut(const QString& text, int max) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= max) return bytes;
    qsizetype end = max;
    while (end > 0 && (std::uint8_t(bytes[end]) & 0xC0) == 0x80) --end;
    bytes.truncate(end);
    return bytes;
}

qsizetype put_fixed_field(std::span<char> dest, QByteArrayView src, int width) {
    return copy_with_nul(dest, src, std::min<qsizetype>(width, src.size()));
}

qsizetype put_fixed_field(QByteArray& buffer, qsizetype offset, QByteArrayView src, int width) {
    if (offset < 0 || offset >= buffer.size()) return 0;
    return put_fixed_field(std::span<char>(buffer.data() + offset, size_t(buffer.size() - offset)),
                           src, width);
}

qsizetype put_ansi_text(std::span<char> dest, QByteArrayView src) {
    return copy_with_nul(dest, src, src.size());
}

QString get_fixed_field(QByteArrayView buffer, int offset, int count, bool utf8) {
    if (count == 0) return {};
    const QByteArrayView bytes =
        count > 0 ? field_at(buffer, offset, count) : field_from_start(buffer, offset);
    if (utf8) return trim_text(QString::fromUtf8(bytes));
    return from_ansi(bytes.data(), bytes.size());
}

QByteArray ansi_from_buffer(QByteArrayView buffer) {
    return up_to_nul(buffer).toByteArray();
}

QByteArray ansi_field_copy(QByteArrayView buffer, int offset, int count) {
    const QByteArrayView bytes =
        count < 1 ? field_from_start(buffer, 0) : field_at(buffer, offset, count);
    return bytes.toByteArray();
}

QByteArray ansi_copy_of_buffer(QByteArrayView buffer) {
    const QByteArrayView bytes = up_to_nul(buffer);
    return QByteArray(bytes.data(), bytes.size());
}

QString utf8_from_buffer(QByteArrayView buffer) {
    return QString::fromUtf8(up_to_nul(buffer));
}

QString tag_attribute_value(const QString& tag, const QString& name, QChar sep, QChar assign) {
    const qsizetype n = tag.size();
    qsizetype i = 0;
    auto skip_sep = [&] {
        while (i < n && (tag[i] == sep || tag[i].isSpace())) ++i;
    };
    while (i < n) {
        skip_sep();
        const qsizetype name_start = i;
        while (i < n && tag[i] != assign && tag[i] != sep && !tag[i].isSpace()) ++i;
        const QString attr = tag.mid(name_start, i - name_start);
        while (i < n && tag[i].isSpace() && tag[i] != assign) ++i;
        QString value;
        if (i < n && tag[i] == assign) {
            ++i;
            while (i < n && tag[i].isSpace()) ++i;
            if (i < n && (tag[i] == QLatin1Char('"') || tag[i] == QLatin1Char('\''))) {
                const QChar quote = tag[i++];
                const qsizetype end = tag.indexOf(quote, i);
                value = tag.mid(i, end < 0 ? n - i : end - i);
                i = end < 0 ? n : end + 1;
            } else {
                const qsizetype start = i;
                while (i < n && tag[i] != sep && !tag[i].isSpace()) ++i;
                value = tag.mid(start, i - start);
            }
        } else if (attr.isEmpty()) {
            ++i;  // a stray character
        }
        if (!attr.isEmpty() && attr.compare(name, Qt::CaseInsensitive) == 0) return value.trimmed();
    }
    return {};
}
