// The memo image package (layout, round trip, hostile packages), picture sizes from headers
// and JPEG writing, against real files in a temporary folder.
#include "core/common_helpers_image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

namespace {

// Reads from the highest byte down, so the bytes 01 02 00 00 give 0x0201, or 513. The uchar cast
// matters where char is signed: 0xFF would otherwise widen to -1 and set all the upper bits.
quint32 le32(const QByteArray& b, qint64 at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uchar(b[at + i]);
    return v;
}
// Overwrites four bytes in place, so callers size the buffer first.
void put_le32(QByteArray& b, qint64 at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

class ImagePackage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one. The file is closed when f goes out of scope, so the bytes are on disk
    // before the caller uses the path.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A file that cannot be opened reads as empty, so a comparison with non-empty contents fails
    // for it too.
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A one-entry package whose entry names the given file, size and start.
    QString hostile(const QByteArray& name, quint32 size, quint32 start, quint32 count = 1) {
        // The data follows the header directly, so size 4 with start 208 describes "DATA"
        // correctly. Other values make the entry lie.
        QByteArray pkg(kImagePackageHeaderSize, '\0');
        put_le32(pkg, 0, count);
        pkg.append("DATA");
        // The entry holds its number at 0, name at 4, key at 260, size at 516, start at 520 and
        // end at 524. The zero fill ends the copied name, which has to fit the 256 bytes before
        // the key.
        QByteArray e(kImagePackageEntrySize, '\0');
        put_le32(e, 0, 1);
        std::memcpy(e.data() + 4, name.constData(), size_t(name.size()));
        put_le32(e, 516, size);
        put_le32(e, 520, start);
        put_le32(e, 524, start + size);
        return write("evil.dat", pkg + e);
    }
    QTemporaryDir dir;
};

TEST_F(ImagePackage, LayoutAndRoundTrip) {
    const QByteArray a(300, 'a'), b("bytes of b");
    const QString fa = write("first.png", a), fb = write(QString::fromUtf8("둘째.pol"), b);
    const QString pkg = dir.path() + "/KEY1.dat";
    // The header takes 208 bytes, the data 300 + 10 and the three entries 1584, so 2102 in all.
    // The missing file still gets an entry but adds no data.
    EXPECT_EQ(pack_images(pkg, "KEY1", {fa, dir.path() + "/missing.png", fb}),
              208 + a.size() + b.size() + 3 * 528);
    const QByteArray p = read(pkg);
    ASSERT_EQ(p.size(), 208 + a.size() + b.size() + 3 * 528);
    EXPECT_EQ(le32(p, 0), 3u);
    // The explicit length keeps the closing NUL in the comparison.
    EXPECT_EQ(p.mid(4, 8), QByteArray("#IMGPKG\0", 8));
    EXPECT_EQ(p.mid(208, a.size()), a);
    // The last 528 bytes describe the first file.
    const qint64 first = p.size() - 528;
    EXPECT_EQ(le32(p, first), 1u);
    // Building from a plain pointer stops at the first NUL, which drops the field's padding.
    EXPECT_EQ(QByteArray(p.constData() + first + 4), "first.png");
    EXPECT_EQ(QByteArray(p.constData() + first + 260), "KEY1");
    EXPECT_EQ(le32(p, first + 516), quint32(a.size()));
    EXPECT_EQ(le32(p, first + 520), 208u);
    // The end offset is exclusive: 208 + 300 = 508.
    EXPECT_EQ(le32(p, first + 524), quint32(208 + a.size()));
    // Entries stand in reverse order, so the second file's is the second from the end, at 2102 -
    // 1056 = 1046.
    const qint64 missing = p.size() - 2 * 528;
    EXPECT_EQ(le32(p, missing + 516), 0u);
    EXPECT_EQ(le32(p, missing + 520), 0u);

    // Neither folder level exists yet; unpacking has to create both.
    const QString out = dir.path() + "/out/sub";
    const TNY_unpack_result r = unpack_images(out, pkg);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(read(out + "/first.png"), a);
    EXPECT_EQ(read(out + QString::fromUtf8("/둘째.pol")), b);
    // The entry without data still produces a file and counts as written.
    EXPECT_TRUE(QFile::exists(out + "/missing.png"));
    EXPECT_EQ(r.poll_file, out + QString::fromUtf8("/둘째.pol"));
    // Unpacking deletes the package.
    EXPECT_FALSE(QFile::exists(pkg));
}

TEST_F(ImagePackage, EmptyListAndMissingPackage) {
    EXPECT_EQ(pack_images(dir.path() + "/none.dat", "k", {}), 0);
    EXPECT_FALSE(QFile::exists(dir.path() + "/none.dat"));
    EXPECT_EQ(unpack_images(dir.path() + "/out", dir.path() + "/none.dat").count, 0);
}

TEST_F(ImagePackage, HostileEntriesNeverLeaveTheFolder) {
    // The inbox lies one level below the temporary folder, so "../escape.png" would land where the
    // check after the loop looks.
    const QString out = dir.path() + "/inbox";
    for (const QByteArray& name :
         {QByteArray("../escape.png"), QByteArray("sub/x.png"), QByteArray("..\\x.png"),
          QByteArray(""), QByteArray(".."), QByteArray("a\x01.png")}) {
        const TNY_unpack_result r = unpack_images(out, hostile(name, 4, 208));
        EXPECT_EQ(r.written, 0) << name.constData();
        // The package is removed even when none of its entries was written.
        EXPECT_FALSE(QFile::exists(dir.path() + "/evil.dat"));
    }
    EXPECT_FALSE(QFile::exists(dir.path() + "/escape.png"));
    EXPECT_TRUE(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // Data outside the package and counts that do not fit what was received.
    EXPECT_EQ(unpack_images(out, hostile("big.png", 1u << 30, 208)).written, 0);
    // The start alone is far past the end of the package; read as a signed 32-bit number it would
    // be -16.
    EXPECT_EQ(unpack_images(out, hostile("wrap.png", 8, 0xFFFFFFF0u)).written, 0);
    // A million entries would need 528,000,000 bytes. The next count, 0x80000000, turns negative
    // as a signed 32-bit number. Both give count 0, unlike a bad entry, which only lowers written.
    EXPECT_EQ(unpack_images(out, hostile("many.png", 4, 208, 1000000)).count, 0);
    EXPECT_EQ(unpack_images(out, hostile("neg.png", 4, 208, 0x80000000u)).count, 0);
    EXPECT_EQ(unpack_images(out, write("short.dat", "xx")).count, 0);
    EXPECT_FALSE(QFile::exists(dir.path() + "/short.dat"));
    // A good name in the same form is written.
    EXPECT_EQ(unpack_images(out, hostile("ok.png", 4, 208)).written, 1);
    EXPECT_EQ(read(out + "/ok.png"), "DATA");
}

TEST_F(ImagePackage, AnEntryNeverWritesThroughAPlantedLink) {
    // Someone put a link under an entry's name in the picture folder, pointing at a file of
    // ours; the entry must not overwrite what the link points at.
    const QString out = dir.path() + "/inbox";
    // The folder must exist before a link can be placed in it.
    ASSERT_TRUE(QDir().mkpath(out));
    const QString target = write("precious.txt", "keep me");
    ASSERT_TRUE(QFile::link(target, out + "/ok.png"));
    // The previous test accepts this same entry, so the link is the only reason for a refusal
    // here.
    const TNY_unpack_result r = unpack_images(out, hostile("ok.png", 4, 208));
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(read(target), "keep me");
}

TEST_F(ImagePackage, PictureSizesFromHeaders) {
    // GIF keeps width and height as little-endian 16-bit values at offsets 6 and 8, here 32 and
    // 16. The length is given because the data contains NULs.
    QByteArray gif("GIF89a\x20\x00\x10\x00\x80\x00\x00", 13);
    QByteArray bmp(54, '\0');
    bmp[0] = 'B', bmp[1] = 'M';
    put_le32(bmp, 18, 33);
    put_le32(bmp, 22, quint32(-7));  // top-down rows
    // The size bytes are 0x30 and 0. In an icon directory a zero stands for 256, hence 48 by 256.
    QByteArray ico("\0\0\1\0\1\0\x30\0\0\0\1\0\x20\0\0\0\0\0\x16\0\0\0", 22);
    EXPECT_EQ(gdi_get_image_size(write("a.gif", gif)), QSize(32, 16));
    EXPECT_EQ(gdi_get_image_size(write("a.bmp", bmp)), QSize(33, 7));
    EXPECT_EQ(gdi_get_image_size(write("a.ico", ico)), QSize(48, 256));
    EXPECT_EQ(gdi_get_image_size(write("a.txt", "hello world, not a picture")), QSize(0, 0));
    EXPECT_EQ(gdi_get_image_size(dir.path() + "/missing.png"), QSize(0, 0));
    // Four frames side by side in 32 pixels are 8 wide each; a frame count of 0 gives the whole
    // picture. Both calls need the a.gif written above.
    EXPECT_EQ(gdi_strip_frame_rect(dir.path() + "/a.gif", 4), QSize(8, 16));
    EXPECT_EQ(gdi_strip_frame_rect(dir.path() + "/a.gif", 0), QSize(32, 16));
    EXPECT_TRUE(gfx_is_image_file("x.JpEg"));
    EXPECT_FALSE(gfx_is_image_file("x.ico"));
    EXPECT_EQ(first_image_name({"a.txt", "b.Png", "c.gif"}), "b.Png");
}

TEST_F(ImagePackage, JpegAtQuality100ReadsBack) {
    // Neither side is a multiple of 8, so the size read back must be the true one and not that of
    // the padded JPEG blocks.
    const int w = 17, h = 9;
    std::vector<std::uint8_t> rgb(size_t(w * h * 3));
    for (int i = 0; i < w * h; ++i) {
        rgb[size_t(i * 3)] = 200;
        rgb[size_t(i * 3 + 1)] = 40;
        rgb[size_t(i * 3 + 2)] = 90;
    }
    const QString file = dir.path() + "/t.jpg";
    ASSERT_TRUE(write_jpeg_rgb(file, rgb.data(), w, h, w * 3, 100));
    EXPECT_EQ(gdi_get_image_size(file), QSize(w, h));

    // Decode and compare: quality 100 keeps a flat colour within a step or two.
    const QByteArray bytes = read(file);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler has to be in place before the decompressor is created, since creation
    // itself can report errors through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    jpeg_start_decompress(&cinfo);
    // The output dimensions are valid only once decompression has started.
    std::vector<unsigned char> row(size_t(cinfo.output_width * cinfo.output_components));
    JSAMPROW rp = row.data();
    jpeg_read_scanlines(&cinfo, &rp, 1);
    // Three different channel values also show that red and blue were not swapped.
    EXPECT_NEAR(row[0], 200, 2);
    EXPECT_NEAR(row[1], 40, 2);
    EXPECT_NEAR(row[2], 90, 2);
    // Only one of the nine rows was read, and finishing early is an error in libjpeg, so the run
    // is aborted instead.
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    // A row needs 17 * 3 = 51 bytes, so a stride of 50 is refused. A missing folder is not created
    // and also gives false.
    EXPECT_FALSE(write_jpeg_rgb(file, rgb.data(), w, h, w * 3 - 1));
    EXPECT_FALSE(write_jpeg_rgb(dir.path() + "/no/such/dir/t.jpg", rgb.data(), w, h, w * 3));
}

}  // namespace
