// Drag cards and shaped user pictures.
#include "web/drag_images.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/path_names.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "graphics/composed_pictures.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "web/picture_queue.h"

namespace {

// Composes drag cards from a caption and a shaped avatar, and paints one user's picture into a
// label. For people, address entries and groups, drag_card_caption settles the text, the initials
// and the first known id; make_drag_image then measures the text, picks a picture file and leaves
// the painting to eml_make_drag_image. make_chatline_drag_image paints its card itself, sizing it
// from the subject and font before the bitmap is made. Whichever way a picture is found, initials
// belong only on the default user picture, so the chosen file path is kept and tested after
// shaping.
constexpr TColor kInitialsColour = 0x00F6F6F6;
constexpr TColor kCardFontBase = 0x00400000;

QString crlf() {
    return QStringLiteral("\r\n");
}

// The dictionary text carries a "%d" mark, not Qt's "%1", so the number goes in by replace; a text
// without the mark comes back unchanged.
QString count_line(int n) {
    return dictionary_text(91721).replace(QLatin1String("%d"), QString::number(n));
}

// Takes off one character at most: "Ann,Bob," becomes "Ann,Bob", but "Ann,," keeps a comma and
// would split into two parts.
QString cut_trailing(QString s, QChar c) {
    if (s.endsWith(c)) s.chop(1);
    return s;
}

// The avatar drawn in the person shape of the settings on an opaque background.
QImage shaped_avatar(const QString& file, int size, TColor back) {
    const auto c = config();
    QImage img = gfx_new_bitmap(size, size, back);
    gdi_draw_shaped_image_file(c->get_person_shape_kind(), TRect{0, 0, size, size}, img,
                               c->Env_person_border, c->Env_person_shape_div,
                               gfx_rgb_to_pixel(back), true, file);
    return img;
}

// The hex JPEG saved as name in the picture cache; empty when it does not decode.
QString save_hex_picture(const QString& hex, const QString& name) {
    // The name becomes part of a path in the cache folder, so it is tested before anything is
    // decoded or written.
    if (hex.isEmpty() || !is_safe_path_name(name)) return {};
    const QImage picture = gfx_hex_to_jpeg(hex);
    if (picture.isNull()) return {};
    const QString file = folder_tree().picture_cache_dir + u'/' + name;
    // The format is given outright because names such as "address_drag" have no extension from
    // which Qt could tell it.
    return picture.save(file, "JPG") ? file : QString();
}

}  // namespace

TNY_drag_caption drag_card_caption(bool group, const QString& names, const QString& delimiter,
                                   QString ids) {
    TNY_drag_caption d;
    const bool address = delimiter == QLatin1String("ADDRESS");
    if (address || group) {
        // Without the cut, the comma ending "Ann,Bob,Cy," would count as a fourth, empty name.
        // With it the count is 3 and the text is "Ann...", a line break and the count line. An
        // empty list still splits into one empty part, so the count is then 1.
        const QString list = cut_trailing(names, u',');
        const QStringList parts = list.split(u',');
        d.count = int(parts.size());
        d.text = d.count > 1 ? parts.first() + QStringLiteral("...") + crlf() + count_line(d.count)
                             : list;
        d.lines = d.count > 1 ? 3 : 1;
        d.initials = d.text;
        return d;
    }
    // A closing delimiter would add an empty id: "7|8|" is cut to "7|8" and counts 2.
    if (!delimiter.isEmpty() && ids.endsWith(delimiter)) ids.chop(delimiter.size());
    const QStringList list = ids.split(delimiter.isEmpty() ? QChar(u'|') : delimiter.front());
    d.count = int(list.size());
    // Splitting an empty string gives one empty part, so count can be 1 here while found stays 0.
    // Callers must test found, not count, to learn whether there is anybody to show.
    if (list.isEmpty() || list.first().isEmpty()) return d;
    QStringList lines;
    for (int i = 0; i < std::min<int>(kDragCardMaxNames, d.count); ++i) {
        TNY_contacts_item* user = find_contacts_item_of_id(list[i]);
        if (!user) continue;
        TNY_registry_lock lock;
        QString name = get_user_display_name(nullptr, user, 2, false, false);
        if (i == kDragCardMaxNames - 1) name += QStringLiteral("...");
        lines << name;
        // Taken from the first id that is known, which need not be the first one dragged, so that
        // picture and initials belong to the same person.
        if (d.first_id.isEmpty()) {
            d.first_id = user->user_id;
            d.initials = get_user_display_name(nullptr, user, 0, false, false);
        }
    }
    d.found = int(lines.size());
    d.text = cut_trailing(lines.join(crlf()), u',');
    d.lines = d.found;
    // count covers the unknown ids and those past the fifth too. Seven known ids give five names,
    // the fifth ending in "...", then a count line for 7, and lines is 6.
    if (d.count > kDragCardMaxNames) {
        d.text += crlf() + count_line(d.count);
        ++d.lines;
    }
    return d;
}

bool make_drag_image(TNY_image_list& list, const TNY_font& font, TColor back, bool group,
                     const QString& address_picture, const QString& address_names,
                     const QString& delimiter, const QString& user_ids) {
    // Must stay the exact opposite of the address-or-group test in drag_card_caption: found is
    // filled only on the user path, and the check below would otherwise turn down every address
    // card.
    const bool user_mode = delimiter != QLatin1String("ADDRESS") && !group;
    const TNY_drag_caption d = drag_card_caption(group, address_names, delimiter, user_ids);
    if (user_mode && d.found == 0) return false;

    // Text can only be measured through a canvas, and the card's size is not known yet, so a
    // one-pixel image serves for measuring.
    QImage probe = gfx_new_bitmap(1, 1, back);
    TNY_canvas canvas(&probe);
    canvas.Font = font;
    canvas.Font.Style |= fsBold;
    const int line_h = canvas.TextHeight(QStringLiteral("Wg"));
    int text_w = 0;
    for (const QString& line : d.text.split(crlf()))
        text_w = std::max(text_w, eml_get_text_width(canvas, line, false, user_mode));
    text_w += 16;
    // User cards get 8 more pixels per line in the first height only: with 3 lines of 15 pixels
    // the heights are 69 and 45, while other cards get 45 for both.
    const int height1 = user_mode ? d.lines * (line_h + 8) : d.lines * line_h;
    const int height2 = d.lines * line_h;
    canvas.flush();

    const int size = user_mode ? kDragAvatarUser : kDragAvatarAddress;
    // The default picture is the fallback; a user's cached picture replaces it, and an address
    // picture does so only when its hex could be decoded and saved.
    QString file = default_user_picture(d.initials);
    if (user_mode) {
        file = get_cached_picture_file(d.first_id);
    } else if (const QString saved =
                   save_hex_picture(address_picture, QStringLiteral("address_drag"));
               !saved.isEmpty()) {
        file = saved;
    }
    // The painter writes the initials only over the default picture it is given.
    const QString default_picture = is_default_user_picture(file) ? file : QString();
    const QImage avatar = shaped_avatar(file, size, back);
    eml_make_drag_image(list, avatar, font, back, d.initials, d.text, text_w, height1, height2,
                        file, default_picture);
    return !list.Images.empty();
}

bool make_chatline_drag_image(TNY_image_list& list, const TNY_font& font, TColor back,
                              const QString& picture_hex, int count, const TNYChatLineInfo* line) {
    if (!line) return false;
    QImage probe = gfx_new_bitmap(1, 1, back);
    int width = 0, p = 0;
    {
        TNY_canvas m(&probe);
        m.Font = font;
        m.Font.Style |= fsBold;
        // Only the subject is measured. The text columns leave 48 pixels free (44 on the left, 4
        // on the right), so 90 leaves some room over. A subject of 120 pixels gives a card of 210;
        // one of 250 would need 340, is held to 300 and may end in an ellipsis, as may a long
        // sender name.
        width = std::min(kDragCardMaxWidth, m.TextWidth(line->extra().Subject) + 90);
        p = m.TextHeight(QStringLiteral("Wg")) + 4;
    }
    // Three rows of p pixels and 30 to spare, never under 60. With a text height of 16, p is 20
    // and the card 90 high; the rows then start at 15, 37 and 59.
    const int height = std::max(60, 3 * p + 30);

    QString file, temp;
    if (picture_hex.isEmpty()) {
        file = find_contacts_item_of_id(line->sender_id) ? get_cached_picture_file(line->sender_id)
                                                         : default_user_picture(line->sender_name);
    } else {
        // An id unfit as a file name and a picture that fails to decode both leave temp empty,
        // which leads to the default picture.
        temp = save_hex_picture(picture_hex, line->sender_id);
        file = temp.isEmpty() ? default_user_picture(line->sender_name) : temp;
    }
    const QImage avatar = shaped_avatar(file, kDragAvatarLine, back);
    // The file is needed only until its pixels are in avatar, so it must not go before that call.
    if (!temp.isEmpty()) QFile::remove(temp);

    QImage card = gfx_new_bitmap(width, height, back);
    {
        TNY_canvas c(&card);
        c.Font = font;
        c.Font.Style |= fsBold;
        c.Font.Color = gfx_contrast_color(back, kCardFontBase);
        c.FrameRect({1, 1, width - 1, height - 1}, clBtnShadow);
        // Centred vertically: 25 on a card of 90. The avatar covers 4 to 44 across, which is why
        // the text starts at 44.
        const int top = (height - kDragAvatarLine) / 2;
        c.Draw(4, top, avatar);
        const QString sender = line->sender_name.trimmed();
        if (!sender.isEmpty() && is_default_user_picture(file))
            eml_draw_initial_name(c, {4, top, 4 + kDragAvatarLine, top + kDragAvatarLine}, sender,
                                  kInitialsColour, font.Size, false, false);
        c.BkTransparent = true;
        TNY_markup_options o;
        o.EndEllipsis = true;
        const int y = (height - 3 * p) / 2;
        const TRect name_r{44, y, width - 4, y + p};
        eml_draw_markup_text(c, name_r, name_r, line->sender_name, u'/', u'/', nullptr, nullptr,
                             nullptr, o);
        const TRect subject_r{44, y + p + 2, width - 4, y + 2 * p + 2};
        eml_draw_markup_text(c, subject_r, subject_r, line->extra().Subject, u'/', u'/', nullptr,
                             nullptr, nullptr, o);
        if (count > 1) {
            const QString n = QString::number(count);
            // The larger size is set before measuring, so the badge fits the digits as drawn. It
            // is centred on the card: with a width of 210 and bw 30 it runs from 90 to 120.
            c.Font.Size = font.Size + 1;
            const int bw = c.TextWidth(n) + c.TextWidth(QStringLiteral("W"));
            const TRect badge{(width - bw) / 2, y + 2 * p + 4, (width + bw) / 2, height - 8};
            c.FillRect(badge, clNavy);
            c.FrameRect(badge, gfx_color_darken(0x00800000, 32));
            c.Font.Color = clWhite;
            TRect t = badge;
            c.DrawText(n, t, tfCenter | tfVCenter | tfSingleLine);
        }
        // The drawing is finished and the canvas gone before the card is put into the list.
        c.flush();
    }
    list.Width = width;
    list.Height = height;
    list.Images = {card};
    return true;
}

void draw_user_picture(const QString& name, const QString& picture_file, QLabel* control,
                       bool round, int font_size, TColor back) {
    // With no such file the label keeps the picture it had.
    if (!control || !QFileInfo::exists(picture_file)) return;
    const auto c = config();
    const int w = control->width(), h = control->height();
    QImage img = gfx_new_bitmap(w, h, back);
    // round overrides both the shape and the border of the settings; the shape divisor still comes
    // from them.
    gdi_draw_shaped_image_file(round ? 2 : c->get_person_shape_kind(), TRect{0, 0, w, h}, img,
                               round ? true : c->Env_person_border, c->Env_person_shape_div,
                               gfx_rgb_to_pixel(back), true, picture_file);
    if (c->Env_use_buddy_initial_name && is_default_user_picture(picture_file)) {
        TNY_canvas canvas(&img);
        eml_draw_initial_name(canvas, {0, -1, w, h}, name, kInitialsColour, font_size, false,
                              false);
        canvas.flush();
    }
    // The picture has the label's size at this moment, so the label needs its final size before
    // the call; a later resize does not redraw it.
    control->setPixmap(QPixmap::fromImage(img));
}
