// Fuzzes the readers of texts from elsewhere that the painters take: the link-preview page
// reader and the markup scanner, measurer and painter (with and without an emoticon table).
// Nothing may crash or read outside the text.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

#include "chatlines/chat_support.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"

namespace {

// Fonts need an application object; the replay program does not call the initializer.
void ensure_application() {
    if (QGuiApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "markup_text_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ensure_application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensure_application();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TNYOpenGraphicInfo og;
    QString status;
    parse_open_graph(text, QStringLiteral("more"), &status, og);

    static TNY_emoticons table = [] {
        TNY_emoticons t;
        t.Add_data({QStringLiteral("emo1"), 1, QStringLiteral("/nonexistent/emo1.bmp"), 0});
        return t;
    }();
    QImage surface = gfx_new_bitmap(120, 40, clWhite);
    TNY_canvas canvas(&surface);
    TNY_markup_options o;
    o.WordBreak = size % 2 == 1;
    const TRect r{0, 0, 120, 40};
    const TNY_emoticons* const tables[] = {nullptr, &table};
    for (const TNY_emoticons* t : tables) {
        canvas.Font = TNY_font{};
        (void)eml_get_markup_text_width(canvas, text, nullptr, 40, u'/', u'/', t);
        canvas.Font = TNY_font{};
        (void)eml_draw_markup_text(canvas, r, r, text, u'/', u'/', nullptr, nullptr, t, o);
    }
    return 0;
}
