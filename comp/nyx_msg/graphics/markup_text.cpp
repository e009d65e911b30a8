// The markup scanner and measurer, and the text-size helpers.
#include "graphics/markup_text.h"

#include "core/common_helpers_image.h"
#include "graphics/draw_text.h"
#include "graphics/emoticons.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_tags.h"

// Finds markup tags in short texts and measures the texts with them. eml_get_tag decides whether a
// delimiter opens a tag; the width measurer steps through the text with it, letting font tags
// change the canvas and adding picture widths apart from the characters. The wrap routine cuts
// lines with eml_get_text_extent_fit and uses that measurer for widths. Measuring can leave the
// canvas's font changed, so a caller that needs the old font must save it first. The markup state
// and the emoticon table are single objects shared by all callers.
TNY_markup_state& eml_markup_state() {
    static TNY_markup_state state;
    return state;
}

// Built at the first call and then kept, so each caller gets the same table.
TNY_emoticons& eml_emoticons() {
    static TNY_emoticons table;
    return table;
}

using namespace markup_tags;

// The result counts tag characters and span counts text positions. At pos 2 of "a/S_FONT_BOLD/b"
// the result is 11 and span is 13. An empty pair such as "//" returns 0, which callers treat as no
// tag.
int eml_get_tag(const QString& text, int max_len, QChar start, QChar end,
                const TNY_emoticons* emoticons, int pos, int text_len, QString* tag, int* span) {
    tag->clear();
    if (span) *span = 0;
    text_len = std::min<int>(text_len, static_cast<int>(text.size()));
    if (pos < 1 || pos > text_len || text[pos - 1] != start) return 0;
    int count = 0, taken = 0;
    bool open = false, closed = false;
    // max_len includes both delimiters, so a tag of n characters needs n + 2.
    for (int i = 0; i < max_len; ++i) {
        const int at = pos + i;
        if (at > text_len) break;
        const QChar c = text[at - 1];
        taken = i + 1;
        // The open test comes first so that start and end may be the same character: the first one
        // opens, the next one closes.
        if (!open && c == start) {
            open = true;
        } else if (open && c == end) {
            closed = true;
            break;
        } else if (open && c == u'\r') {
            break;
        } else if (c == u'\n') {
            // A line feed inside a tag is left out of the tag and its count, but it is already in
            // taken, so span still steps over it.
            continue;
        } else if (open) {
            *tag += c;
            ++count;
        }
    }
    if (!closed) {
        tag->clear();
        return 0;
    }
    if (emoticons) {
        // Skin icons must match exactly, an "@" anywhere marks a mention, and tag names need only
        // be contained, since some carry a value after "=".
        bool accepted = is_skin_icon(*tag) || tag->contains(u'@');
        for (const char* name : kTagNames) accepted = accepted || has(*tag, name);
        if (!accepted && emoticons->find_imageindex(*tag) < 0) {
            tag->clear();
            return 0;
        }
    }
    if (span) *span = taken;
    return count;
}

int eml_get_markup_text_width(TNY_canvas& canvas, const QString& text,
                              const TNY_image_list* image_list, int max_tag_len, QChar start,
                              QChar end, const TNY_emoticons* emoticons) {
    const int len = static_cast<int>(text.size());
    QString collected, run, tag;
    int extra = 0, saved_size = 0;
    for (int pos = 1; pos <= len;) {
        const QChar c = text[pos - 1];
        int span = 0;
        if (c != start ||
            eml_get_tag(text, max_tag_len, start, end, emoticons, pos, len, &tag, &span) < 1) {
            // Line breaks add no width. A start character that opens no tag is kept as ordinary
            // text, and the scan moves on by one.
            if (c != u'\r' && c != u'\n') run += c;
            ++pos;
            continue;
        }
        collected += run;
        run.clear();
        if (has(tag, "S_FILE")) {
            if (image_list) extra += image_list->Width;
        } else if (has(tag, "E_FILE") || has(tag, "S_FONT_COLOR") || has(tag, "E_FONT_COLOR")) {
        } else if (has(tag, "S_FONT_BOLD")) {
            canvas.Font.Style = fsBold;
        } else if (has(tag, "E_FONT_BOLD")) {
            canvas.Font.Style = 0;
        } else if (has(tag, "S_FONT_SIZE")) {
            // One size is remembered, not a stack, so a second size tag replaces the size that the
            // end tag brings back.
            saved_size = canvas.Font.Size;
            const QString v = tag_value(tag);
            bool ok = false;
            const int n = v.toInt(&ok);
            // With size 10, "+" gives 11 and "14" gives 14; a value that is no number leaves the
            // size alone.
            if (v == QLatin1String("+"))
                ++canvas.Font.Size;
            else if (ok)
                canvas.Font.Size = n;
        } else if (has(tag, "E_FONT_SIZE")) {
            canvas.Font.Size = saved_size;
        } else if (!tag.contains(u'@') && emoticons && is_skin_icon(tag)) {
            extra += gdi_get_image_size(eml_markup_state().skin_dir + tag).width();
        } else if (!tag.contains(u'@') && emoticons && emoticons->find_imageindex(tag) >= 0) {
            extra += emoticons->width;
        } else {
            // A closed pair with no meaning here is text, so it is measured with its delimiters.
            // Without a table "a/b/c" comes this way. Mention tags do too.
            run += start + tag + end;
        }
        pos += span;
    }
    collected += run;
    // Picture widths are added to one measurement of all the text, made with the font as it stands
    // now.
    return extra + gfx_text_width(canvas, collected);
}

int eml_get_text_width(TNY_canvas& canvas, const QString& text, bool add_margin, bool markup,
                       QChar start, QChar end, const TNY_emoticons* emoticons) {
    if (markup) return eml_get_markup_text_width(canvas, text, nullptr, 256, start, end, emoticons);
    return gfx_text_width(canvas, add_margin ? text + u'W' : text);
}

int eml_get_text_height(const TNY_canvas& canvas, const QString& text, bool word_break) {
    if (word_break) return gfx_text_height_wrapped(canvas, text, true, 0, canvas.width());
    return gfx_text_height(canvas, text);
}

int eml_get_font_text_width(const TNY_font& font, const QString& text) {
    return gfx_text_size_font(font, text).width();
}

void eml_get_text_extent_fit(const TNY_canvas& canvas, const QString& text, int max_width,
                             QSize* size, int* fit) {
    *size = text.isEmpty() ? QSize(0, gfx_text_height(canvas, QStringLiteral("W")))
                           : gfx_text_size(canvas, text);
    // The longest prefix that fits, by bisection over prefix widths.
    int lo = 0, hi = static_cast<int>(text.size());
    // Rounding mid up is what ends the loop: with lo 2 and hi 3, rounding down would try 2
    // forever. For 5 characters of which 3 fit, it tries 3, then 4, and stops at 3. Fit is 0 when
    // not even the first character fits.
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (gfx_text_width(canvas, text.left(mid)) <= max_width)
            lo = mid;
        else
            hi = mid - 1;
    }
    *fit = lo;
}

int eml_get_wrap_text_extent(int mode, TNY_canvas& canvas, const QString& text, int max_width,
                             int max_tag_len, QChar start, QChar end,
                             const TNY_emoticons* emoticons) {
    if (max_width <= gfx_text_width(canvas, QStringLiteral("W"))) return 0;
    QString normal = text;
    // Lines are split at carriage returns only, so pairs are reduced first; otherwise the line
    // feed would start the next line.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    int result = 0;
    for (const QString& line : normal.split(u'\r')) {
        QSize size;
        int fit = 0;
        if (line.isEmpty()) {
            eml_get_text_extent_fit(canvas, line, max_width, &size, &fit);
            // An empty line still takes the height of one "W", but adds no width.
            result = mode == 1 ? result + size.height() : std::max(result, size.width());
            continue;
        }
        for (qsizetype at = 0; at < line.size();) {
            const QString rest = line.mid(at);
            eml_get_text_extent_fit(canvas, rest, max_width, &size, &fit);
            // At least one character is taken each time, or a character wider than max_width would
            // keep the loop from advancing.
            fit = std::max(fit, 1);
            if (mode == 1) {
                result += gfx_text_height(canvas, rest.left(fit));
            } else {
                result =
                    std::max(result, eml_get_markup_text_width(canvas, rest, nullptr, max_tag_len,
                                                               start, end, emoticons));
            }
            at += fit;
        }
    }
    return result;
}

void eml_draw_mention_text(TNY_canvas& canvas, const TRect& r, const QString& name, TColor colour,
                           int size) {
    // The font and the transparent background stay set on the canvas after the call.
    canvas.Font.Name = QStringLiteral("맑은 고딕");
    canvas.Font.Size = size;
    canvas.Font.Color = colour;
    canvas.BkTransparent = true;
    // DrawText gets a copy because r is constant. tfNoPrefix keeps an ampersand in a name as a
    // plain character.
    TRect box = r;
    canvas.DrawText(QStringLiteral("@") + name, box,
                    tfNoPrefix | tfSingleLine | tfVCenter | tfCenter);
}

QString rect_to_str(const TRect& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

TRect str_to_rect(const QString& text) {
    const QStringList f = text.split(u',');
    // Missing or non-numeric fields become 0 and spaces are ignored: "1, 2,3" gives 1,2,3,0.
    // Fields after the fourth are dropped. Reads back what rect_to_str writes.
    auto field = [&f](int i) { return i < f.size() ? f[i].trimmed().toInt() : 0; };
    return {field(0), field(1), field(2), field(3)};
}

TNYChatViewFontInfo chat_view_font_info_from(const TNY_font& font) {
    TNYChatViewFontInfo f;
    f.FontName = font.Name;
    f.FontSize = font.Size;
    f.FontStyle = font.Style;
    f.FontColor = static_cast<uint32_t>(font.Color);
    return f;
}
