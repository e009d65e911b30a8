// The markup painter: runs of plain text between tags drawn one after another, font tags
// changing the canvas font, and pictures (skin icons, emoticons, file icons, mention chips)
// placed where they fit.
#include <QFileInfo>
#include <QMimeDatabase>

#include "config/color_text.h"
#include "core/log_thread.h"
#include "graphics/draw_text.h"
#include "graphics/emoticons.h"
#include "graphics/graphic_colors.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_tags.h"
#include "graphics/markup_text.h"
#include "graphics/picture_formats.h"

using namespace markup_tags;

namespace {

// The font size a "S_FONT_SIZE" tag asks for when painting: "+" and "-" step by one, a number
// sets it, anything else leaves it.
int painted_size(const QString& value, int size) {
    if (value == QLatin1String("+")) return size + 1;
    if (value == QLatin1String("-")) return size - 1;
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? n : size;
}

// The generic file kinds of a file-icon list, by position. The kind comes from the name's
// extension alone: the named file is never opened or looked at, since the tag arrives in
// texts from elsewhere.
int file_icon_index(const QString& name) {
    static const char* const kKinds[] = {
        "unknown",           "text-x-generic",       "image-x-generic",
        "audio-x-generic",   "video-x-generic",      "package-x-generic",
        "x-office-document", "x-office-spreadsheet", "x-office-presentation"};
    static const QMimeDatabase db;
    const QString icon = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension).genericIconName();
    for (int i = 1; i < static_cast<int>(std::size(kKinds)); ++i)
        if (icon == QLatin1String(kKinds[i])) return i;
    return 0;
}

// A PNG skin icon or emoticon with alpha, by the loader the back-colour setting picks.
QImage load_icon(const QString& file) {
    const TNY_markup_state& st = eml_markup_state();
    QImage picture;
    if (st.use_back_color && !gfx_is_light_color(st.back_color))
        eml_assign_png_image_file_backcolor(picture, file, st.back_color, true);
    else
        eml_assign_png_image_file(picture, file, false, true);
    return picture;
}

class Painter {
public:
    Painter(TNY_canvas& canvas, const TRect& r, const TRect& outer, QChar start, QChar end,
            const TNY_image_list* emoticon_images, const TNY_image_list* file_icons,
            const TNY_emoticons* emoticons, const TNY_markup_options& o)
        : c_(canvas),
          R_(r),
          outer_(outer),
          start_(start),
          end_(end),
          emo_images_(emoticon_images),
          file_icons_(file_icons),
          emoticons_(emoticons),
          o_(o) {
        L0_ = r.Left;
        flags_ = o.ExpandTabs ? tfExpandTabs : tfNoPrefix;
        flags_ |= o.WordBreak ? tfWordBreak : (tfSingleLine | (o.TopAlign ? 0u : tfVCenter));
        if (o.EndEllipsis) flags_ |= tfEndEllipsis;
        if (o.Center) flags_ |= tfCenter;
        if (o.RightAlign) flags_ |= tfRight;
    }

    QStringList paint(const QString& text) {
        const int len = static_cast<int>(text.size());
        QString tag;
        for (int pos = 1; pos <= len;) {
            const QChar ch = text[pos - 1];
            int span = 0;
            if (ch == start_ &&
                eml_get_tag(text, 100, start_, end_, emoticons_, pos, len, &tag, &span) >= 1) {
                flush();
                act(tag);
                pos += span;
                continue;
            }
            if (ch == u'\r' && o_.WordBreak)
                end_line();
            else if (ch != u'\r' && ch != u'\n')
                run_ += ch;
            ++pos;
        }
        flush();
        return boxes_;
    }

private:
    void flush() {
        if (run_.isEmpty()) return;
        c_.BkTransparent = !o_.Opaque;
        TRect box = R_;
        c_.DrawText(run_, box, flags_);
        R_.Left += gfx_text_width(c_, run_);
        run_.clear();
    }

    void end_line() {
        const QString measured = run_.isEmpty() ? QStringLiteral("Wg") : run_;
        flush();
        R_.Left = L0_;
        int h = eml_get_wrap_text_extent(1, c_, measured, R_.Width(), 100, u'/', u'/', nullptr);
        h = std::max(h, item_height_);
        R_.Top += h;
        item_height_ = 0;
    }

    // The offset of a picture placed by the general rule.
    [[nodiscard]] int offset(int h) const {
        if (o_.TopAlign) return 0;
        const int H = o_.CenterOnOuter ? outer_.Height() : R_.Height();
        return std::max(0, (H - h) / 2);
    }
    // Drawn only when it ends inside the outer rectangle; the advance is taken either way.
    bool place(const QImage& picture, int top_offset, bool keyed) {
        const bool fits = R_.Left + picture.width() <= outer_.Right;
        if (fits) eml_draw_bitmap(c_, R_.Left, R_.Top + top_offset, picture, keyed);
        item_height_ = picture.height();
        R_.Left += picture.width();
        return fits;
    }
    void centred(const QImage& picture, bool keyed) {
        eml_draw_bitmap(c_, R_.Left, R_.Top + (R_.Height() - picture.height()) / 2, picture, keyed);
        item_height_ = picture.height();
        R_.Left += picture.width();
    }

    void act(const QString& tag) {
        TNY_font& f = c_.Font;
        if (has(tag, "S_FILE")) {
            if (!file_icons_) return;
            file_icons_->Draw(c_, R_.Left, R_.Top + 1, file_icon_index(tag_value(tag)));
            R_.Left += file_icons_->Width;
        } else if (has(tag, "E_FILE")) {
        } else if (has(tag, "S_FONT_COLOR")) {
            saved_colour_ = f.Color;
            // Only colour names and "$" numbers are taken from the text; anything else is
            // ignored rather than guessed.
            TColor colour = clNone;
            if (text_to_color_checked(tag_value(tag), &colour))
                f.Color = gfx_contrast_color_at(c_, R_.Left, R_.Top + 2, 20, colour);
        } else if (has(tag, "E_FONT_COLOR")) {
            f.Color = saved_colour_;
        } else if (has(tag, "S_FONT_BOLD")) {
            f.Style |= fsBold;
        } else if (has(tag, "E_FONT_BOLD")) {
            f.Style &= ~fsBold;
        } else if (has(tag, "S_FONT_SIZE")) {
            saved_size_ = f.Size;
            f.Size = painted_size(tag_value(tag), f.Size);
        } else if (has(tag, "E_FONT_SIZE")) {
            f.Size = saved_size_;
        } else if (tag.contains(u'@')) {
            chip(tag);
        } else if (is_skin_icon(tag)) {
            const TNY_markup_state& st = eml_markup_state();
            const QString file =
                QFileInfo::exists(st.skin_dir + tag) ? st.skin_dir + tag : st.emoticon_dir + tag;
            const QImage icon = load_icon(file);
            if (!icon.isNull()) place(icon, offset(icon.height()), false);
        } else if (emoticons_) {
            emoticon(tag);
        }
    }

    void chip(const QString& tag) {
        TNY_font font = c_.Font;
        font.Name = QStringLiteral("맑은 고딕");
        font.Size = 9;
        const TNY_font saved = c_.Font;
        TNY_bitmap chip(eml_get_font_text_width(font, tag) + 10, 20, o_.ChipColor);
        eml_draw_mention_text(chip.Canvas(), {0, 0, chip.Width(), chip.Height()}, tag.mid(1),
                              o_.MentionColor, 9);
        const int left = R_.Left, top = R_.Top + offset(chip.Height());
        if (place(chip.image(), top - R_.Top, false))
            boxes_ << tag + u'\r' +
                          QStringLiteral("%1,%2,%3,%4")
                              .arg(left)
                              .arg(top)
                              .arg(chip.Width())
                              .arg(chip.Height());
        c_.Font = saved;
    }

    void emoticon(const QString& tag) {
        const int left = R_.Left;
        item_height_ = 0;
        draw_emoticon(tag);
        if (!o_.ReportEmoticons || R_.Left <= left) return;
        const int h = item_height_ > 0 ? item_height_ : (emo_images_ ? emo_images_->Height : 0);
        const int top = R_.Top + (o_.TopAlign ? 0 : std::max(0, (R_.Height() - h) / 2));
        boxes_ << tag + u'\r' +
                      QStringLiteral("%1,%2,%3,%4").arg(left).arg(top).arg(R_.Left - left).arg(h);
    }

    void draw_emoticon(const QString& tag) {
        const TNY_emoticon_data* e = emoticons_->find_data(emoticons_->find_imageindex(tag));
        if (!e) return;
        const QString ext = QFileInfo(e->filename).suffix().toUpper();
        if (ext == QLatin1String("GIF")) {
            const QImage first = gfx_load_gif_file_bitmap(e->filename, 22, 22);
            if (!first.isNull()) centred(first, true);
        } else if (ext == QLatin1String("PNG")) {
            const QImage png = load_icon(e->filename);
            if (png.isNull()) return;
            place(png, o_.TopAlign ? 0 : (R_.Height() - png.height()) / 2, false);
        } else if (emo_images_) {
            emo_images_->Draw(c_, R_.Left, R_.Top + (R_.Height() - emo_images_->Height) / 2,
                              e->image_index);
            R_.Left += emo_images_->Width;
        } else if (ext == QLatin1String("BMP") && QFileInfo::exists(e->filename)) {
            QImage bmp;
            eml_assign_image_file(bmp, e->filename);
            if (!bmp.isNull()) centred(bmp, true);
        }
    }

    TNY_canvas& c_;
    TRect R_;
    const TRect outer_;
    const QChar start_, end_;
    const TNY_image_list* emo_images_;
    const TNY_image_list* file_icons_;
    const TNY_emoticons* emoticons_;
    const TNY_markup_options& o_;
    int L0_ = 0;
    unsigned flags_ = 0;
    int item_height_ = 0;
    TColor saved_colour_ = 0;  // black until a colour tag saves one
    int saved_size_ = 0;
    QString run_;
    QStringList boxes_;
};

}  // namespace

QStringList eml_draw_markup_text(TNY_canvas& canvas, const TRect& r, const TRect& outer,
                                 const QString& text, QChar start, QChar end,
                                 const TNY_image_list* emoticon_images,
                                 const TNY_image_list* file_icons, const TNY_emoticons* emoticons,
                                 const TNY_markup_options& options) {
    if (text.isEmpty() || r.Width() < 1 || r.Height() < 1) return {};
    try {
        Painter p(canvas, r, outer, start, end, emoticon_images, file_icons, emoticons, options);
        return p.paint(text);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[eml_draw_markup_text] ") + QString::fromUtf8(e.what()), 0);
        return {};
    }
}
