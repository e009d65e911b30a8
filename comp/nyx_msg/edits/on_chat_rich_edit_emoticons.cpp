// Writers of the chat rich edit: emoticon keys of a text written as their pictures, one
// emoticon inserted, and the line height of a canvas that the input boxes size themselves by.
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include "edits/on_chat_rich_edit.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"
#include "graphics/picture_loading.h"

namespace {

constexpr int kMaxEmoticonKey = 100;

}  // namespace

int get_canvas_line_height(const TNY_canvas& canvas) {
    const QFont font = canvas.Font.to_qfont();
    // Measured for the surface the canvas draws on, as its own text calls are.
    QPaintDevice* device = canvas.bitmap();
    const QFontMetrics m = device ? QFontMetrics(font, device) : QFontMetrics(font);
    return m.height() + m.leading();
}

QString insert_richedit_emoticon(TOnChatRichEdit* editor, TColor back_color, const QString& key,
                                 int index) {
    if (!editor) return {};
    const TNY_emoticons& table = eml_emoticons();
    const TNY_emoticon_data* e = table.find(key);
    if (!e) return {};
    const QString tag = QStringLiteral("/") + key + QStringLiteral("/");
    if (e->filename.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) &&
        QFileInfo::exists(e->filename))
        return editor->InsertBitmap(e->filename, tag, index) ? QStringLiteral("PNG") : QString();
    QImage picture = gfx_new_bitmap(table.width, table.height, clNone);
    if (picture.isNull() || !QFileInfo::exists(e->filename)) return {};
    gdi_draw_image_file_to_bitmap(picture, e->filename, false);
    QImage bitmap = gfx_new_bitmap(table.width, table.height, back_color);
    {
        QPainter p(&bitmap);
        p.drawImage(0, 0, picture);
    }
    return editor->InsertBitmap(bitmap, tag, index) ? QStringLiteral("BMP") : QString();
}

void set_richedit_emoticon_text(const QString& text, TOnChatRichEdit* editor) {
    if (!editor) return;
    editor->Clear();
    const TNY_emoticons& table = eml_emoticons();
    QString run;
    auto flush = [&] {
        if (run.isEmpty()) return;
        editor->moveCursor(QTextCursor::End);
        editor->AddText(run);
        editor->moveCursor(QTextCursor::End);
        run.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == u'/') {
            const qsizetype close = text.indexOf(u'/', i + 1);
            const qsizetype length = close - i - 1;
            if (close > i && length > 0 && length <= kMaxEmoticonKey) {
                const QString key = text.mid(i + 1, length);
                if (const TNY_emoticon_data* e = table.find(key)) {
                    flush();
                    editor->moveCursor(QTextCursor::End);
                    if (!insert_richedit_emoticon(editor, editor->Color(), key, e->image_index)
                             .isEmpty()) {
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // Not a known key: the "/" is text and may still open the next key.
        run += text.at(i);
        ++i;
    }
    flush();
}
