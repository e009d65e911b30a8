// The address-book row painter (see the header).
#include "addrbook/addr_row.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "addrbook/addr_node.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/common_helpers_text.h"
#include "graphics/canvas.h"
#include "graphics/composed_pictures.h"
#include "graphics/draw_helpers.h"
#include "graphics/emoticons.h"
#include "graphics/graphic_colors.h"
#include "graphics/markup_text.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"
#include "rows/buddy_row.h"
#include "rows/persons_image.h"
#include "rows/row_frame.h"

namespace {

using buddy_row_detail::draw_line;
using buddy_row_detail::skin_picture;

QRect to_qrect(const TRect& r) {
    return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
}

int picture_width(const QString& file, int missing) {
    const QImage& p = skin_picture(file);
    return p.isNull() ? missing : p.width();
}

// Sets the tree's paint flags for the time of one row, and lends the canvas to the tree
// instance for measuring.
struct PaintFlags {
    TOnTreeviewWidget* tree;
    TNY_addr_node* model;
    TNY_canvas* old_canvas;
    PaintFlags(TOnTreeviewWidget* t, TNY_addr_node* m, TNY_canvas& canvas)
        : tree(t), model(m), old_canvas(m ? m->FCanvas : nullptr) {
        tree->FNoCustomDraw = tree->FPaintMouseMove = true;
        if (model) model->FCanvas = &canvas;
    }
    ~PaintFlags() {
        tree->FNoCustomDraw = tree->FPaintMouseMove = false;
        if (model) model->FCanvas = old_canvas;
    }
};

struct Texts {
    QString name, position, company, mobile, office, mail;
};

Texts row_texts(const TNY_dadi_config& c, const TNY_addr_record& r) {
    const auto phone = [&](const char* icon, const QString& number) {
        const QString n = number.trimmed();
        if (n.isEmpty()) return QString();
        // The grouping is this country's; an international number shows as it was written.
        return QString::fromLatin1(icon) +
               (n.startsWith(u'+') ? n : format_phone_number(c.Env_user_no_format_tel, number));
    };
    Texts t;
    t.name = r.addr_caption;
    t.position = r.addr_class;
    t.company = r.addr_company;
    t.mobile = phone(" /emo_mobile.png/", r.addr_tel_mobile);
    t.office = phone(" /emo_tel.png/", r.addr_tel_company);
    if (!r.addr_mail.trimmed().isEmpty()) t.mail = QStringLiteral(" /emo_mail.png/") + r.addr_mail;
    return t;
}

// The rows below a contact that decide its separator: whether one is drawn and the level it
// starts at.
bool separator_level(const TOnTreeNode* node, int& level) {
    const TOnTreeNode* parent = node->Parent();
    if (!parent) return false;
    const TOnTreeNode* next = node->GetNext();
    if (!node->getNextSibling()) {
        level = parent->Level();
        if (next && next->Level() < parent->Level()) level = next->Level();
        return true;
    }
    const TNY_addr_tree_node* data = next ? next->DataAs<TNY_addr_tree_node>() : nullptr;
    if (data && data->Data && data->Data->addr_record.addr_kind == uak_group) {
        level = next->Parent() ? next->Parent()->Level() : 0;
        return true;
    }
    return false;
}

void paint_row(const TNY_addr_paint_args& args, TOnTreeviewWidget* tree, TOnTreeNode* node,
               TNY_canvas& canvas, TRect R, unsigned state) {
    const auto c = config();
    TNY_addr_item* entry = node->DataAs<TNY_addr_tree_node>()->Data;
    TNY_addr_node* flat = self_find_addr_node();
    TNY_addr_item* found = flat ? flat->FindAddrItem(node) : nullptr;
    const TNY_addr_record& source = (found ? found : entry)->addr_record;
    TNY_addr_node* model = self_addr_node();
    const PaintFlags flags(tree, model, canvas);
    const TRect T = row_text_rect(tree, node, R);
    const int icon_box = eml_emoticons().width + 4;
    const int indent = node->Level() * c->get_treeview_ident_width();
    const TRect inner{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    const TOnScrollBar* bar = tree->VScrollBar();
    if (bar && bar->isVisible()) R.Right -= bar->width();

    const bool selected = (state & cdsSelected) || tree->IsSelectNode(node);
    const bool hot = tree->Fhot_node == node && tree->Fhot_use_track;
    const bool highlighted = selected || hot;
    TColor back = tree->Color;
    const TColor old_font_colour = canvas.Font.Color;
    canvas.Font.Color = c->Env_user_color;
    canvas.Font.Size = c->get_font_size(0);
    canvas.Font.Style = 0;
    canvas.Brush = {back, bsSolid};
    canvas.Pen = {args.pen_color, psSolid, 1};

    const bool pictures = c->get_draw_user_buddy(0);
    const int v = pictures ? R.Height() - 14 : 0;
    const bool group = entry->addr_record.addr_kind == uak_group;
    int text_left = group ? indent + 16 : indent + v + 16 + 8;
    const TRect P{indent + 16, R.Top, indent + 16 + v, R.Top + v};
    int C = tree->width() - (bar ? bar->DefaultWidth : 0) - 10;

    if (highlighted) {
        back = args.hot_color;
        if (hot && !(state & cdsSelected)) back = args.sel_st_color;
        if (selected) back = args.selected_color;
        gfx_alpha_rect(canvas, inner, back, 64, 0, gfx_color_shade(back, 32));
    }
    TColor text_colour = c->Env_user_color;
    const bool drop = args.dragging && node == args.drop_target;
    if (drop) text_colour = 0x0080FF;

    entry->rect_more = {};
    if (highlighted && entry->addr_record.addr_id != QLatin1String("addr_all_id")) {
        const QImage& more = skin_picture(QStringLiteral("icon_more.png"));
        const int bw = more.isNull() ? 24 : more.width();
        const int bh = more.isNull() ? 20 : more.height();
        C -= bw;
        if (tree->VisibleButtonArea && tree->UseButtonArea &&
            tree->IsInButtonAreaRect(R.Left + 2, R.Top + R.Height() / 2))
            C = tree->AddButtonRect().Left - bw;
        const int y = (inner.Height() - bh) / 2 + inner.Top - 2;
        entry->rect_more = QRect(C, y, bw, bh);
        if (!more.isNull()) canvas.Draw(C, y, more);
    }

    // Layout.
    const Texts t = row_texts(*c, source);
    const int phone_icon = picture_width(QStringLiteral("emo_tel.png"), 22);
    const bool fit = c->Env_show_item_fit;
    const auto measured = [&](const QString& text) {
        return model ? model->get_text_width(text) : 0;
    };
    const auto column = [&](const QString& text, int fixed, int extra) {
        const bool has = !text.trimmed().isEmpty();
        if (fit && has && model) return fixed + extra;
        return measured(text) + (has ? extra : 0);
    };
    int name_w = 0;
    if (fit && !t.name.trimmed().isEmpty() && model) {
        name_w = model->width_caption;
    } else {
        const int style = canvas.Font.Style;
        if (c->Env_user_name_font) canvas.Font.Style = fsBold;
        name_w = measured(t.name) + 4;
        canvas.Font.Style = style;
    }
    const int position_w = column(t.position, model ? model->width_class : 0, 0);
    const int company_w = column(t.company, model ? model->width_company : 0, 0);
    const int mobile_w = column(t.mobile, model ? model->width_tel_mobile : 0, phone_icon);
    const int office_w = column(t.office, model ? model->width_tel_company : 0, phone_icon);
    const int mail_w = column(t.mail, model ? model->width_email : 0, phone_icon);
    entry->addr_rect = QRect(0, 0, C, R.Bottom);
    const auto clip = [&](TRect r) {
        r.Right = std::min<int>(r.Right, C);
        return r;
    };
    TRect name_r, position_r, company_r, mobile_r, office_r, mail_r;
    if (!c->Env_singline_caption && pictures) {
        const int th = eml_get_text_height(canvas, QStringLiteral("Wg"), false);
        const int pad = (R.Height() - 2 * th) / 2 - 3;
        const int g =
            C > 0 ? int(std::lround(double(name_w + position_w + company_w) * 100 / C)) : 0;
        const int top1 = R.Top + pad;
        int bottom1 = top1 + th;
        if (t.mobile.isEmpty() && t.office.isEmpty() && t.mail.isEmpty()) bottom1 = R.Bottom - 14;
        name_r = clip({text_left, top1, text_left + name_w + (position_w > 0 ? 4 : g), bottom1});
        position_r = clip(
            {name_r.Right, top1, name_r.Right + position_w + (company_w > 0 ? 4 : g), bottom1});
        company_r = clip({position_r.Right, top1, position_r.Right + company_w + g, bottom1});
        const int top2 = top1 + th + 6;
        mobile_r = clip({text_left, top2, text_left + mobile_w, top2 + th});
        int x = mobile_r.Right;
        if (!t.office.isEmpty()) {
            office_r = clip({x, top2, x + office_w, top2 + th});
            x = office_r.Right;
        }
        if (!t.mail.isEmpty()) mail_r = clip({x, top2, x + mail_w, top2 + th});
        entry->rect_text1 = to_qrect({text_left, top1, R.Right, top1 + th});
        entry->rect_text2 = to_qrect({text_left, top2, R.Right, top2 + th});
    } else {
        name_r = clip({text_left, T.Top, text_left + name_w, T.Bottom});
        position_r = clip({name_r.Right + 4, T.Top, name_r.Right + position_w, T.Bottom});
        company_r = clip({position_r.Right, T.Top, position_r.Right + company_w, T.Bottom});
        mobile_r = clip({company_r.Right, T.Top, company_r.Right + mobile_w, T.Bottom});
        office_r = clip({mobile_r.Right, T.Top, mobile_r.Right + office_w, T.Bottom});
        mail_r = clip({office_r.Right, T.Top, office_r.Right + mail_w, T.Bottom});
        entry->rect_text1 = entry->rect_text2 = to_qrect({text_left, T.Top, R.Right, T.Bottom});
    }

    if (group) {
        if (c->Env_grp_font) canvas.Font.Style = fsBold;
        TRect G{text_left, R.Top, C, R.Bottom};
        if (!c->Env_treeview_group_use_line) {
            TColor line = c->Env_treeview_group_line_color;
            if (line == clWindow || line == clNone) line = gfx_color_shade(tree->Color, 32);
            const TRect J{R.Left - 1, node == tree->TopItem() ? R.Top + 1 : R.Top - 1, R.Right + 1,
                          R.Bottom};
            const TRect fill{J.Left + 1, J.Top + 1, J.Right - 1, J.Bottom - 1};
            if (!highlighted) {
                canvas.Pen = {line, psDot, 1};
                canvas.MoveTo(J.Left, J.Top);
                canvas.LineTo(J.Right, J.Top);
                canvas.MoveTo(J.Left, J.Bottom - 2);
                canvas.LineTo(J.Right, J.Bottom - 2);
                canvas.FillRect(fill, c->Env_treeview_group_back_color);
            } else {
                gfx_alpha_rect(canvas, fill, back, 64, 0, gfx_color_shade(back, 32));
            }
        }
        if (c->Env_tree_use_state) {
            const QImage& e =
                skin_picture(node->SelectedIndex == 1 ? QStringLiteral("state_plus_s.png")
                             : node->Expanded()       ? QStringLiteral("state_minus.png")
                                                      : QStringLiteral("state_plus.png"));
            if (!e.isNull()) {
                canvas.Draw(G.Left, R.Top + (R.Height() - e.height()) / 2, e);
                G.Left += e.width() + 4;
            }
        }
        canvas.Font.Color = drop ? text_colour : c->Env_group_color;
        canvas.Font.Size = c->get_font_size(c->Env_grp_font_big);
        draw_line(canvas, G,
                  entry->addr_record.addr_caption + QStringLiteral("  /emo_on_off_cnt.png/ ") +
                      QString::number(entry->addr_record.addr_user_count));
    } else {
        if (v > 0 && !P.is_empty()) {
            QImage picture = gfx_new_bitmap(v, v, back);
            TColor under = tree->Color;
            if (highlighted && canvas.bitmap())
                under = gfx_sample_dominant_color(canvas, P.Left + v / 4, R.Top + R.Height() / 2,
                                                  v / 2, back);
            const unsigned argb = gfx_rgb_to_pixel(color_to_rgb(under)) | 0xFF000000u;
            const int shape = person_shape_kind(*c);
            QByteArray bytes;
            if (!source.addr_picture.trimmed().isEmpty())
                gfx_hex_to_stream(source.addr_picture, &bytes);
            if (!bytes.isEmpty()) {
                gdi_draw_shaped_image_stream(shape, {0, 0, v, v}, picture, c->Env_person_border,
                                             c->Env_person_shape_div, argb, false, bytes);
            } else {
                gdi_draw_shaped_image_file(shape, {0, 0, v, v}, picture, c->Env_person_border,
                                           c->Env_person_shape_div, argb, false,
                                           default_person_picture(source.addr_caption));
                if (c->Env_use_buddy_initial_name) {
                    TNY_canvas pc(&picture);
                    eml_draw_initial_name(pc, {0, 0, v, v}, source.addr_caption, 0xF6F6F6,
                                          c->get_font_size(0), false, false);
                }
            }
            canvas.Draw(P.Left, (R.Height() - v) / 2 + R.Top - 2, picture);
        }
        canvas.Font.Color = text_colour;
        if (c->Env_user_name_font) canvas.Font.Style = fsBold;
        draw_line(canvas, name_r, t.name);
        canvas.Font.Style = 0;
        const std::pair<const QString*, const TRect*> parts[] = {{&t.position, &position_r},
                                                                 {&t.company, &company_r},
                                                                 {&t.mobile, &mobile_r},
                                                                 {&t.office, &office_r},
                                                                 {&t.mail, &mail_r}};
        for (const auto& [text, r] : parts)
            if (!text->isEmpty()) draw_line(canvas, *r, *text);
        const auto icon = [&](const TRect& r) {
            return QRect(r.Left, r.Top, icon_box, r.Height());
        };
        entry->rect_tel_mobile = t.mobile.isEmpty() ? QRect() : icon(mobile_r);
        entry->rect_tel_company = t.office.isEmpty() ? QRect() : icon(office_r);
        entry->rect_mail = t.mail.isEmpty() ? QRect() : icon(mail_r);
        int level = 0;
        if (c->Env_treeview_group_use_line && !highlighted && separator_level(node, level)) {
            canvas.Pen = {gfx_color_shade(tree->Color, 40), psDot, 1};
            canvas.MoveTo(level * c->get_treeview_ident_width() + 16, R.Bottom - 2);
            canvas.LineTo(R.Right, R.Bottom - 2);
            canvas.Pen = {args.pen_color, psSolid, 1};
        }
    }
    canvas.Font.Color = old_font_colour;
}

}  // namespace

void custom_drawitem_treeview_addr(const TNY_addr_paint_args& args, TOnTreeviewWidget* Sender,
                                   TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                   unsigned State, int Stage, bool& PaintImages,
                                   bool& DefaultDraw) {
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_expanding, PaintImages,
                              DefaultDraw);
    if (!scope.paint()) return;
    const TNY_addr_tree_node* data = Node->DataAs<TNY_addr_tree_node>();
    // A row outside the control keeps its former rectangles.
    if (data && data->Data && row.Top >= 0 && row.Top <= Sender->height())
        paint_row(args, Sender, Node, canvas, row, State);
    DefaultDraw = false;
    PaintImages = false;
}
