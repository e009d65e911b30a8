// The shared rules of the list row painters.
#include "rows/list_row_rules.h"

#include <QCryptographicHash>
#include <QFontMetrics>
#include <QHash>
#include <cmath>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "graphics/canvas.h"
#include "graphics/composed_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"
#include "model/contacts_item.h"
#include "model/model_routines.h"
#include "model/user_names.h"
#include "rows/buddy_row.h"
#include "rows/persons_image.h"

namespace {

const QString kZeroStamp = QStringLiteral("00000000000000000");

const QString kRowMarks[] = {
    QStringLiteral("view_list_urgency.png"), QStringLiteral("view_list_urgency_ok.png"),
    QStringLiteral("btn_room_lock.png"),     QStringLiteral("btn_room_exit.png"),
    QStringLiteral("tree_msg_file.png"),     QStringLiteral("tree_msg_vote.png"),
    QStringLiteral("view_not_read.png"),     QStringLiteral("btn_room_pin.png"),
    QStringLiteral("view_list_reply.png"),   QStringLiteral("view_list_forward.png")};
const QString kChatKinds[] = {
    QStringLiteral("img_chat_gubun_chat.png"), QStringLiteral("img_chat_gubun_open.png"),
    QStringLiteral("img_chat_gubun_saq.png"), QStringLiteral("img_msg_gubun.png")};

const QImage& no_image() {
    static const QImage none;
    return none;
}

}  // namespace

QString row_relative_time_text(TDateTime stamp, TDateTime now, const QString& date_text) {
    const double diff = std::fabs(now - stamp);
    const qint64 ms = std::llround(diff * 86400000.0);
    const qint64 days = ms / 86400000, hours = ms / 3600000, minutes = ms / 60000;
    if (days < 1) {
        if (hours > 0 && hours < 24)
            return fill_text_argument(dictionary_text(800003), QString::number(hours));
        if (minutes > 0 && minutes < 60)
            return fill_text_argument(dictionary_text(800002), QString::number(minutes));
        return dictionary_text(800004);
    }
    // A day apart is "yesterday" only when now falls on the stamp's next calendar date, so a
    // month's last day seen on the first of the next month reads so too.
    if (days == 1 && std::floor(now) == std::floor(stamp) + 1) return dictionary_text(8000222);
    // A row without a date text shows the stamp's own date.
    const TNY_date_fields then = decode_date_time(stamp);
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
    const bool cut = date_text.size() >= 8;
    const QString month_day = cut ? date_text.mid(4, 2) + u'-' + date_text.mid(6, 2)
                                  : two(then.month) + u'-' + two(then.day);
    if (decode_date_time(now).year != then.year)
        return (cut ? date_text.left(4) : QString::number(then.year)) + u'-' + month_day;
    return month_day;
}

QString row_time_text(const QString& utc_stamp, const QString& real_stamp, bool from_utc,
                      bool local_now_clock) {
    TDateTime stamp = 0;
    if (utc_stamp != kZeroStamp && try_stamp_to_datetime(utc_stamp, stamp)) {
        if (from_utc) stamp = utc_to_local(stamp);
    } else if (!try_stamp_to_datetime(real_stamp, stamp)) {
        return {};
    }
    const TDateTime now = local_now_clock ? local_now() : utc_to_local(utc_now());
    return row_relative_time_text(stamp, now, real_stamp);
}

int row_text_width(TNY_canvas& canvas, const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    return eml_get_text_width(canvas, text, false, true, u'/', u'/', &eml_emoticons());
}

std::pair<QString, QString> row_split_text(TNY_canvas& canvas, const QString& text, int width) {
    // The first prefix whose width plus 10 reaches the width, found by halving: a prefix is
    // never narrower than a shorter one, so this is the character-by-character answer.
    const auto reaches = [&](qsizetype n) {
        return row_text_width(canvas, text.left(n)) + 10 >= width;
    };
    if (text.isEmpty() || !reaches(text.size())) return {text, {}};
    qsizetype low = 1, high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (reaches(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return {text.left(low), text.mid(low)};
}

void row_draw_text(TNY_canvas& canvas, const TRect& box, const QString& text,
                   TNY_row_text_form form, bool emoticons, TColor chip_back, TColor mention) {
    if (text.isEmpty() || box.is_empty()) return;
    TNY_markup_options o;
    o.ChipColor = chip_back;
    o.MentionColor = mention;
    switch (form) {
        case rtf_line:
            o.EndEllipsis = true;
            break;
        case rtf_right:
            o.RightAlign = true;
            break;
        case rtf_centred:
            o.Center = true;
            break;
        case rtf_top_line:
            o.TopAlign = true;
            break;
        case rtf_top_line_cut:
            o.TopAlign = true;
            o.EndEllipsis = true;
            break;
        case rtf_wrapped:
            o.TopAlign = true;
            o.WordBreak = true;
            o.EndEllipsis = true;
            break;
    }
    const bool pictures = emoticons && config()->Env_display_imoticon;
    canvas.BkTransparent = true;
    eml_draw_markup_text(canvas, box, box, text, u'/', u'/', nullptr, nullptr,
                         pictures ? &eml_emoticons() : nullptr, o);
}

TRect row_time_box(TNY_canvas& canvas, const TRect& row, const QString& time, int top) {
    const int w = row_text_width(canvas, time);
    return {row.Right - 16 - w, top, row.Right - 16, top + 13};
}

void row_draw_body(TNY_canvas& canvas, const TRect& box, const QString& text, bool two, int width,
                   int gap, bool emoticons) {
    if (!two) {
        row_draw_text(canvas, box, text, rtf_wrapped, emoticons);
        return;
    }
    const auto [first, rest] = row_split_text(canvas, text, width);
    row_draw_text(canvas, box, first, rtf_top_line, emoticons);
    row_draw_text(canvas, {box.Left, box.Top + gap, box.Right, box.Bottom}, rest, rtf_top_line_cut,
                  emoticons);
}

void row_set_font(TNY_canvas& canvas, bool bold, TColor colour, int size) {
    canvas.Font.Style = bold ? fsBold : 0;
    canvas.Font.Color = colour;
    if (size > 0) canvas.Font.Size = size;
    canvas.BkTransparent = true;
}

int row_line_height(const TNY_canvas& canvas) {
    const QFontMetrics m(canvas.Font.to_qfont());
    return m.height() + m.leading();
}

bool row_is_hot(const TOnTreeviewWidget* tree, const TOnTreeNode* node) {
    return tree && tree->Fhot_node == node && tree->Fhot_use_track;
}

bool row_fill_selection(const TNY_dadi_config& c, const TOnTreeviewWidget* tree,
                        const TOnTreeNode* node, unsigned state, TNY_canvas& canvas,
                        const TRect& row, TColor* colour) {
    TColor back;
    if (state & cdsSelected)
        back = c.Env_select_item_color;
    else if (row_is_hot(tree, node))
        back = gfx_color_lighten(c.Env_select_item_color, 128);
    else
        return false;
    canvas.FillRect(row, back);
    if (colour) *colour = back;
    return true;
}

const QImage& row_mark_image(int index) {
    if (index < 0 || index >= int(std::size(kRowMarks))) return no_image();
    return buddy_row_detail::skin_picture(kRowMarks[index]);
}

const QImage& chat_kind_image(int index) {
    if (index < 0 || index >= int(std::size(kChatKinds))) return no_image();
    return buddy_row_detail::skin_picture(kChatKinds[index]);
}

void row_draw_image(TNY_canvas& canvas, const QImage& image, int x, int y, int w, int h) {
    if (image.isNull()) return;
    if (w <= 0 && h <= 0) {
        canvas.Draw(x, y, image);
        return;
    }
    // A list image keeps its size; the box only limits it. Drawn over the row, never copied
    // into it: a mark's clear parts show the row beneath.
    const int iw = std::min(image.width(), w > 0 ? w : image.width());
    const int ih = std::min(image.height(), h > 0 ? h : image.height());
    if (iw == image.width() && ih == image.height())
        canvas.Draw(x, y, image);
    else
        canvas.Draw(x, y, image.copy(0, 0, iw, ih));
}

QString row_names_of_ids(const QString& ids) {
    QStringList names;
    {
        TNY_registry_lock lock;
        for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts))
            if (const TNY_contacts_item* user = find_contacts_item_of_id(id))
                names << get_user_display_name(nullptr, user, 0, false, false);
    }
    QString text = names.join(QStringLiteral(", ")).trimmed();
    if (text.endsWith(u',')) text.chop(1);
    return text;
}

QString row_mention_repair(const QString& text) {
    if (!text.contains(QStringLiteral("/@"))) return text;
    QString s = text;
    s.replace(QStringLiteral("/@"), QStringLiteral("@"));
    s.replace(QStringLiteral("/ @"), QStringLiteral(" @"));
    s.remove(u'/');
    return s;
}

TRect row_picture_box(const TRect& row, int size) {
    const int top = row.Top + (row.Height() - size) / 2;
    return {15, top, 15 + size, top + size};
}

bool row_draw_shaped(TNY_canvas& canvas, const TRect& box, const QByteArray& picture,
                     TColor outside) {
    if (picture.isEmpty()) return false;
    const auto c = config();
    const int shape = person_shape_kind(*c);
    // Shaped once per picture, size, colour and shape: scrolling a list repaints the same
    // pictures every frame.
    static QHash<QByteArray, QImage> shaped_cache;
    QByteArray key = QCryptographicHash::hash(picture, QCryptographicHash::Md5);
    key += QByteArray::number(box.Width()) + ',' + QByteArray::number(box.Height()) + ',' +
           QByteArray::number(outside) + ',' + QByteArray::number(shape) + ',' +
           QByteArray::number(c->Env_person_border) + ',' +
           QByteArray::number(c->Env_person_shape_div);
    auto it = shaped_cache.find(key);
    if (it == shaped_cache.end()) {
        QImage shaped;
        if (!gfx_load_picture_stream(picture).isNull()) {
            shaped = gfx_new_bitmap(box.Width(), box.Height(), clNone);
            gdi_draw_shaped_image_stream(shape, {0, 0, box.Width(), box.Height()}, shaped,
                                         c->Env_person_border, c->Env_person_shape_div,
                                         outside == clNone ? 0u : gfx_rgb_to_pixel(outside), false,
                                         picture);
        }
        if (shaped_cache.size() > 512) shaped_cache.clear();
        it = shaped_cache.insert(key, shaped);
    }
    if (it->isNull()) return false;
    canvas.Draw(box.Left, box.Top, *it);
    return true;
}

QByteArray row_members_picture(const QString& ids, int size) {
    QStringList files, rects;
    // Composed on a clear ground: the rows draw it transparently over their own ground.
    return display_persons_image(ids, files, rects, size, clNone, 4, false, QString());
}

QImage row_person_bitmap(const QString& file, int size, TColor back, const QString& initials) {
    const auto c = config();
    QImage image = gfx_new_bitmap(size, size, back);
    gdi_draw_shaped_image_file(person_shape_kind(*c), {0, 0, size, size}, image,
                               c->Env_person_border, c->Env_person_shape_div,
                               gfx_rgb_to_pixel(back), false, file);
    if (!initials.isEmpty()) {
        TNY_canvas pc(&image);
        eml_draw_initial_name(pc, {0, 0, size, size}, initials, 0xF6F6F6, 17, false, false);
    }
    return image;
}
