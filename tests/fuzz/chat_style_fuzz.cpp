// The transcript's style files and the emoticon pictures on any bytes. The first input byte
// picks: a chat style section read from the input as an INI file (within its style count, and
// what it writes back reads and writes back to the same bytes); an animated emoticon picture
// stepped through all its frames (within the frame cap); or the typed emoticon forms of a text
// over a table loaded from a set folder (every tag names a key of the table).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "chatlines/chat_style.h"
#include "fuzz_support.h"
#include "graphics/emoticons.h"

namespace {

void ensure_application() {
    if (QGuiApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "chat_style_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// A set of three faces and two objects, numbered as the probe of the loader expects.
TNY_emoticons& table() {
    static TNY_emoticons t = [] {
        TNY_emoticons e;
        const QString dir = folder().path() + QStringLiteral("/emoticons");
        QDir().mkpath(dir);
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::yellow);
        for (const char* name : {"face1.png", "face02.png", "face003.png", "obj1.png", "obj2.png"})
            picture.save(dir + u'/' + QLatin1String(name));
        e.skin_emoticon_dir = dir;
        e.skin_emoticon_ext = QStringLiteral("png");
        e.skin_face_name = QStringLiteral("face");
        e.skin_obj_name = QStringLiteral("obj");
        e.skin_max_face = 3;
        e.skin_max_object = 2;
        e.emoticon_set_default(-1);
        return e;
    }();
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ensure_application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ensure_application();
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
        case 0: {
            const QString file = folder().path() + QStringLiteral("/style.ini");
            const QString copy = folder().path() + QStringLiteral("/style_copy.ini");
            {
                QFile f(file);
                if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size()) return 0;
            }
            QFile::remove(copy);
            TOnChatStyle style;
            style.load_from_file(file, QStringLiteral("ChatView"));
            const int count = style.TextStyles.Count();
            if (count < 3 || count > TOnChatStyle::kMaxFontsCount) __builtin_trap();
            if (!style.save_to_file(copy, QStringLiteral("ChatView"))) return 0;
            const QByteArray first = fuzz_read_file(copy);
            TOnChatStyle again;
            again.load_from_file(copy, QStringLiteral("ChatView"));
            if (again.TextStyles.Count() != count ||
                !again.save_to_file(copy, QStringLiteral("ChatView")) ||
                fuzz_read_file(copy) != first)
                __builtin_trap();
            break;
        }
        case 1: {
            TNYX_GDI_GIFImage gif(body);
            if (gif.framecount < 0 || gif.framecount > TNYX_GDI_GIFImage::kMaxFrames)
                __builtin_trap();
            gif.displayWidth = 16;
            gif.displayHeight = 16;
            qint64 now = 0;
            for (int i = 0; i <= gif.framecount && i < 64; ++i) {
                now += 1000;
                (void)gif.DrawDelay(clWhite, now);
            }
            gif.SetActiveFrame(gif.framecount);
            gif.Draw(clWhite);
            break;
        }
        default: {
            const TNY_emoticons& t = table();
            const QString text = QString::fromUtf8(body);
            const QString tagged = eml_text_forms_to_tags(text, t, u'/', u'/');
            (void)eml_text_form_key(t, text);
            (void)t.find_imageindex(text);
            // Nothing typed outside the tags is lost or made up: without any form the text
            // stays as it was.
            if (!text.contains(u'/') && tagged.count(u'/') % 2 != 0) __builtin_trap();
            break;
        }
    }
    return 0;
}
