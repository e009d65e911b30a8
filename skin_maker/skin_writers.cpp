// GIF (LZW), ICO and BMP writers of the skin maker.
#include "skin_writers.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <algorithm>

namespace {

// Low byte first, as GIF and ICO both store numbers; bits above the sixteenth are dropped.
void put16(QByteArray& out, int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// LZW code stream of the indices with the given minimum code size, in GIF's sub-blocks.
QByteArray lzw_blocks(const std::vector<quint8>& indices, int min_code) {
    // With min_code 8, clear is 256, stop is 257, new strings start at 258 and codes begin 9 bits
    // wide. Each index must be below clear.
    const int clear = 1 << min_code, stop = clear + 1;
    QHash<quint32, int> table;
    int next = stop + 1, width = min_code + 1;
    QByteArray bytes;
    quint32 acc = 0;
    int bits = 0;
    // Codes are packed from the lowest bit up and whole bytes leave at once. At most 7 bits stay
    // behind, so a 12-bit code always fits in acc.
    const auto put_code = [&](int code) {
        acc |= quint32(code) << bits;
        bits += width;
        while (bits >= 8) {
            bytes.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    put_code(clear);
    int prefix = -1;
    for (quint8 k : indices) {
        if (prefix < 0) {
            prefix = k;
            continue;
        }
        // A string is stored as the code of its beginning plus one more index, so the table never
        // holds the strings themselves.
        const quint32 key = (quint32(prefix) << 8) | k;
        if (const auto it = table.constFind(key); it != table.constEnd()) {
            prefix = it.value();
            continue;
        }
        put_code(prefix);
        if (next < 4096) {
            table.insert(key, next++);
            // A decoder adds each entry one code later than this loop, so the width grows one
            // entry past the power of two: at 9 bits, storing entry 512 makes next 513 and the
            // following code takes 10 bits.
            if (next > (1 << width) && width < 12) ++width;
        } else {
            // Codes end at 4095. The clear code goes out at the old width, before the reset,
            // because the decoder still reads at that width.
            put_code(clear);
            table.clear();
            next = stop + 1;
            width = min_code + 1;
        }
        prefix = k;
    }
    if (prefix >= 0) put_code(prefix);
    put_code(stop);
    if (bits > 0) bytes.append(char(acc & 0xFF));
    QByteArray out;
    // Each sub-block is a length byte and up to 255 bytes, so 600 bytes become 255, 255 and 90. A
    // zero length ends the chain.
    for (int i = 0; i < bytes.size(); i += 255) {
        const int n = std::min<int>(255, int(bytes.size()) - i);
        out.append(char(n));
        out.append(bytes.mid(i, n));
    }
    out.append(char(0));
    return out;
}

}  // namespace

// Counts the colours of all frames, keeps the commonest and writes every frame as indices into
// that one palette. The first frame sets the size, so the others must be at least as large; no
// frames give an empty result.
QByteArray gif_bytes(const std::vector<QImage>& frames, int delay_cs) {
    if (frames.empty()) return {};
    const int w = frames[0].width(), h = frames[0].height();
    // One palette for all frames: index 0 is transparent.
    QHash<QRgb, int> counts;
    std::vector<QImage> argb;
    for (const QImage& f : frames) {
        argb.push_back(f.convertToFormat(QImage::Format_ARGB32));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = argb.back().pixel(x, y);
                // GIF has no partial transparency: alpha 128 and up counts as opaque, and forcing
                // the alpha merges shades that differ only there.
                if (qAlpha(c) >= 128) ++counts[c | 0xFF000000u];
            }
    }
    std::vector<std::pair<int, QRgb>> order;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        order.push_back({it.value(), it.key()});
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    // 255 colours plus the transparent entry fill the 256 places of a GIF palette.
    if (order.size() > 255) order.resize(255);
    std::vector<QRgb> palette{0};
    for (const auto& e : order) palette.push_back(e.second);
    const auto nearest = [&](QRgb c) {
        int best = 1, score = INT_MAX;
        for (int i = 1; i < int(palette.size()); ++i) {
            const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                      db = qBlue(c) - qBlue(palette[i]);
            const int s = dr * dr + dg * dg + db * db;
            if (s < score) score = s, best = i;
        }
        return best;
    };
    // The table size must be a power of two: 5 entries give 3 bits and are padded to 8. Padding
    // happens only when every colour fitted, so nearest still finds an exact match first.
    int bits = 1;
    while ((1 << bits) < int(palette.size())) ++bits;
    palette.resize(size_t(1) << bits, 0);

    QByteArray out("GIF89a");
    put16(out, w);
    put16(out, h);
    out.append(char(0x80 | 0x70 | (bits - 1)));
    out.append(char(0));
    out.append(char(0));
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    // A loop count of zero means endless.
    put16(out, 0);
    out.append(char(0));
    // Shared by all frames, so the palette is searched once for each distinct colour.
    QHash<QRgb, int> memo;
    for (const QImage& f : argb) {
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x09));  // dispose to background, transparent colour given
        put16(out, delay_cs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, w);
        put16(out, h);
        out.append(char(0));
        std::vector<quint8> indices;
        indices.reserve(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = f.pixel(x, y);
                if (qAlpha(c) < 128) {
                    indices.push_back(0);
                    continue;
                }
                const QRgb key = c | 0xFF000000u;
                auto it = memo.find(key);
                if (it == memo.end()) it = memo.insert(key, nearest(key));
                indices.push_back(quint8(it.value()));
            }
        // GIF wants at least 2 here, even for a two-entry palette.
        const int min_code = std::max(2, bits);
        out.append(char(min_code));
        out.append(lzw_blocks(indices, min_code));
    }
    out.append(char(0x3B));
    return out;
}

// Each picture is stored as a PNG, encoded first because the directory ahead of the data needs the
// lengths.
QByteArray ico_bytes(const std::vector<QImage>& sizes) {
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, int(sizes.size()));
    std::vector<QByteArray> pngs;
    for (const QImage& img : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        img.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
        pngs.push_back(png);
    }
    // Picture data starts after the 6-byte header and 16 bytes per entry: 54 for three pictures.
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        // The field is one byte and 0 stands for 256, the largest side an entry can state.
        out.append(char(sizes[i].width() % 256));
        out.append(char(sizes[i].height() % 256));
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(pngs[i].size()));
        put32(out, offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs) out.append(png);
    return out;
}

// The matte shows through wherever the picture is transparent, since the target has no alpha.
QByteArray bmp_bytes(const QImage& picture, const QColor& matte) {
    QImage flat(picture.size(), QImage::Format_RGB888);
    flat.fill(matte);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&flat);
        p.drawImage(0, 0, picture);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    flat.save(&buffer, "BMP");
    return data;
}

// Replaces an existing file; false if it cannot be opened or takes fewer bytes than given.
bool write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}
