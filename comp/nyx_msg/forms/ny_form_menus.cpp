// The skinned menus of TNY_form: which items the window measures and paints, the walks that
// hand menus, menu bars and edit context menus to the window's menu style, and the style.
#include "forms/ny_form_menus.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include "config/dadi_config.h"
#include "core/text_lookup.h"
#include "forms/form_controls.h"
#include "forms/ny_form.h"
#include "graphics/canvas.h"
#include "graphics/composed_pictures.h"
#include "graphics/draw_helpers.h"
#include "graphics/emoticons.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_loading.h"

// From config/skin_paths.h, which cannot be included beside the picture helpers (both declare
// the button memory record).
QString skin_dir();

namespace {

TNY_menu_user_lookup& user_lookup() {
    static TNY_menu_user_lookup lookup;
    return lookup;
}

constexpr char kOwnerDrawn[] = "ny_owner_drawn";
constexpr char kImages[] = "ny_menu_images";
constexpr char kMeasured[] = "ny_menu_measured";
constexpr int kPictureColumn = 26;

int tag_of(const QAction* a) {
    return a->data().toInt();
}

// The caption's text and picture fields; a picture name not found as written is taken from
// the skin folder.
void split_caption(const QString& caption, QString& text, QString& picture) {
    const int at = caption.indexOf(QChar(20));
    text = at < 0 ? caption : caption.left(at);
    picture = at < 0 ? QString() : caption.mid(at + 1);
    if (!picture.isEmpty() && !QFileInfo::exists(picture)) picture = skin_dir() + picture;
}

// Width of the caption text: a key between "/" that the emoticon table knows counts as one
// emoticon, an unknown one as the key and its two delimiters, every "&" as a "W", and one more
// "W" is added.
int caption_width(const QFontMetrics& fm, const QString& text, const TNY_emoticons* emoticons) {
    const int w_width = fm.horizontalAdvance(u'W');
    int w = w_width;
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'&') {
            w += w_width;
            continue;
        }
        const qsizetype close = c == u'/' ? text.indexOf(u'/', i + 1) : -1;
        if (close > i + 1) {
            const QString key = text.mid(i + 1, close - i - 1);
            if (emoticons && emoticons->find_imageindex(key) >= 0)
                w += emoticons->width;
            else
                w += fm.horizontalAdvance(key + QStringLiteral("//"));
            i = close;
            continue;
        }
        plain += c;
    }
    return w + fm.horizontalAdvance(plain);
}

bool is_png(const QString& file) {
    return QFileInfo(file).suffix().toUpper() == u"PNG";
}

QString user_count_text(int count) {
    QString t = dictionary_text(91721);
    t.replace(QStringLiteral("%d"), QString::number(count));
    t.replace(QStringLiteral("%s"), QString::number(count));
    return t;
}

QColor qcolor(TColor c) {
    return QColor::fromRgb(gfx_rgb_to_pixel(c));
}

// The item of a menu that a measure asks for. The option names no item, only its caption,
// and two items (of other tags) may share one; the menu measures its shown items in order, so
// the search starts after the item measured last and wraps around.
QAction* action_for_size(const QWidget* widget, const QStyleOptionMenuItem* opt) {
    auto* menu = qobject_cast<QMenu*>(const_cast<QWidget*>(widget));
    if (!menu) return nullptr;
    const QString caption = opt->text.section(u'\t', 0, 0);
    const QList<QAction*> items = menu->actions();
    const qsizetype count = items.size();
    const qsizetype after = menu->property(kMeasured).toLongLong();  // index + 1; 0: none
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype i = (after + k) % count;
        QAction* a = items[i];
        if (a->isSeparator() || !a->isVisible() || a->text() != caption) continue;
        menu->setProperty(kMeasured, qlonglong(i + 1));
        return a;
    }
    return nullptr;
}

}  // namespace

void set_menu_images(QMenu* menu, const TNY_image_list* images) {
    if (menu) menu->setProperty(kImages, QVariant::fromValue(quintptr(images)));
}

const TNY_image_list* menu_images(const QMenu* menu) {
    for (const QObject* o = menu; o; o = o->parent())
        if (const auto* m = qobject_cast<const QMenu*>(o))
            if (const quintptr p = m->property(kImages).value<quintptr>())
                return reinterpret_cast<const TNY_image_list*>(p);
    return nullptr;
}

void set_menu_user_lookup(TNY_menu_user_lookup lookup) {
    user_lookup() = std::move(lookup);
}

bool find_menu_user(const QString& user_id, TNY_menu_user& user) {
    return user_lookup() && user_lookup()(user_id, user);
}

bool menu_item_owner_drawn(const QAction* action) {
    return action && action->property(kOwnerDrawn).toBool();
}

// ---- the walks ------------------------------------------------------------------------------

void TNY_form::PL_menu_activate(QAction* item, bool on) {
    if (item) item->setProperty(kOwnerDrawn, on);
}

void TNY_form::PL_menu_itrate(QAction* item, bool on) {
    if (!item) return;
    PL_menu_activate(item, on);
    if (QMenu* sub = item->menu()) PL_popup_menu_itrate(sub, on);
}

void TNY_form::PL_popup_menu_itrate(QMenu* menu, bool on) {
    if (!menu) return;
    if (!menu_style_) menu_style_ = new TNY_menu_style(this);
    menu->setStyle(on ? menu_style_.get() : nullptr);
    for (QAction* a : menu->actions()) PL_menu_itrate(a, on);
}

void TNY_form::PL_ownerdraw_menubar(QWidget* control, bool owner_draw, bool flag) {
    if (!control) return;
    if (!menu_style_) menu_style_ = new TNY_menu_style(this);
    for (QObject* child : control->children()) {
        if (auto* bar = qobject_cast<QMenuBar*>(child)) {
            bar->setStyle(flag ? menu_style_.get() : nullptr);
            if (flag)
                for (QAction* a : bar->actions()) PL_menu_itrate(a, true);
        } else if (QMenu* owned = child->isWidgetType()
                                      ? control_context_menu(static_cast<QWidget*>(child))
                                      : nullptr) {
            // An edit's own context menu; the edits register it (they sit above this library).
            if (owner_draw) PL_popup_menu_itrate(owned, true);
        } else if (auto* menu = qobject_cast<QMenu*>(child)) {
            PL_popup_menu_itrate(menu, true);
        }
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            PL_ownerdraw_menubar(w, owner_draw, flag);
    }
}

void TNY_form::PL_skin_popup_menus(QWidget* parent) {
    PL_ownerdraw_menubar(parent, true, true);
}

// ---- the style ------------------------------------------------------------------------------

TNY_menu_style::TNY_menu_style(TNY_form* form) : form_(form) {
    setParent(form);
}

QSize TNY_menu_style::sizeFromContents(ContentsType type, const QStyleOption* option,
                                       const QSize& size, const QWidget* widget) const {
    const auto* opt = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type == CT_MenuBarItem && form_) {
        // The bar keeps its measures; its painted extent starts again.
        form_->menu_last_right_ = form_->menu_last_bottom_ = 0;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    if (type != CT_MenuItem || !opt || !form_)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* menu = qobject_cast<const QMenu*>(widget);
    const int menu_tag = menu ? menu->property("Tag").toInt() : 0;
    if (opt->menuItemType == QStyleOptionMenuItem::Separator)
        return {size.width(), form_->separator_height};
    QAction* a = action_for_size(widget, opt);
    if (!a || !menu_item_owner_drawn(a))
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    QFont f = form_->font();
    if (f.pointSize() < 10) f.setPointSize(10);
    const QFontMetrics fm(f);
    const int tag = tag_of(a);
    QString text, picture;
    split_caption(a->text(), text, picture);
    int w = caption_width(fm, text, form_->emoticons) + user_picture_.height();
    const bool short_tag = tag == mtag_no_shortcut || tag == mtag_red || tag == mtag_blue;
    if (a->shortcut().isEmpty()) {
        if (!short_tag) w += 20;
    } else {
        const int sc = fm.horizontalAdvance(a->shortcut().toString(QKeySequence::NativeText)) +
                       fm.horizontalAdvance(u'W') + 4;
        w += tag == mtag_no_shortcut ? sc : sc + 40;
    }
    int h = std::max(form_->menuItemHeight, 30);
    if (menu_tag > 20) h = menu_tag;
    if (tag == mtag_user || tag == mtag_user_count) {
        const int side = config()->get_scale_factor(tag == mtag_user_count ? 42 : 34);
        h = side + 10;
        w += side + 20;
        user_picture_ = QSize(w, side);
    }
    return {w + 20 + kPictureColumn, h};
}

int TNY_menu_style::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                const QWidget* widget) const {
    // A 1-pixel frame, as the desktop gives a menu: a light menu over a light window has an edge.
    if (metric == PM_MenuPanelWidth && form_) return 1;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void TNY_menu_style::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    if ((element == PE_PanelMenu || element == PE_FrameMenu) && form_) {
        painter->fillRect(option->rect, qcolor(form_->bodyColor()));
        if (element == PE_FrameMenu) {
            painter->setPen(qcolor(gfx_color_darken(form_->bodyColor(), 64)));
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        }
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TNY_menu_style::drawControl(ControlElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    if (!form_) return QProxyStyle::drawControl(element, option, painter, widget);
    const TColor body = form_->bodyColor();
    if (element == CE_MenuBarEmptyArea) {
        painter->fillRect(option->rect, qcolor(body));
        return;
    }
    const auto* opt = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && opt) {
        draw_bar_item(option, painter, widget);
        return;
    }
    if (element != CE_MenuItem || !opt)
        return QProxyStyle::drawControl(element, option, painter, widget);
    const auto* menu = qobject_cast<const QMenu*>(widget);
    QAction* a = menu ? menu->actionAt(opt->rect.center()) : nullptr;
    if (opt->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(opt->rect, qcolor(body));
        painter->setPen(qcolor(gfx_color_shade(body, 64)));
        const int m = opt->rect.center().y();
        painter->drawLine(opt->rect.left(), m, opt->rect.right(), m);
        return;
    }
    if (!a || !menu_item_owner_drawn(a))
        return QProxyStyle::drawControl(element, option, painter, widget);
    draw_item(a, option, painter, menu);
}

void TNY_menu_style::draw_bar_item(const QStyleOption* option, QPainter* painter,
                                   const QWidget* bar) const {
    const auto* opt = static_cast<const QStyleOptionMenuItem*>(option);
    const TColor body = form_->bodyColor();
    // The bar keeps its measures; only the colours follow the skin.
    TNY_canvas canvas(painter);
    const TRect r{opt->rect.left(), opt->rect.top(), opt->rect.right() + 1, opt->rect.bottom() + 1};
    if (form_->gradation)
        gfx_gradient_fill(canvas, r, gfx_color_lighten(body, 132), false, gtDown, body);
    else
        canvas.FillRect(r, body);
    QFont f = form_->font();
    f.setPointSize(10);
    painter->setFont(f);
    const bool hot = opt->state & (State_Selected | State_Sunken);
    painter->setPen(hot ? Qt::black : qcolor(gfx_contrast_color(body, form_->textColor)));
    if (hot) painter->fillRect(opt->rect.adjusted(1, 1, -1, -1), QColor(248, 248, 248));
    painter->drawText(opt->rect.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::TextShowMnemonic,
                      opt->text);
    // The painted extent grows with every item; the bar right of it takes the body colour.
    form_->menu_last_right_ = std::max(form_->menu_last_right_, r.Right);
    form_->menu_last_bottom_ = std::max(form_->menu_last_bottom_, r.Bottom);
    if (bar && bar->width() > form_->menu_last_right_)
        painter->fillRect(QRect(form_->menu_last_right_, 0, bar->width() - form_->menu_last_right_,
                                form_->menu_last_bottom_),
                          qcolor(body));
}

bool TNY_menu_style::draw_picture(QAction* a, const QString& file, QPainter* painter,
                                  const QRect& rc, const QMenu* menu) const {
    const bool enabled = a->isEnabled();
    const TColor body = form_->bodyColor();
    TNY_canvas canvas(painter);
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        QImage img;
        if (is_png(file)) {
            eml_assign_png_image_file(img, file, !enabled, true);
            if (img.isNull()) return false;
            // On a dark body the picture can be laid on the body colour instead of its alpha.
            if (enabled && form_->UseBackColor && !gfx_is_light_color(body)) {
                QImage over = gfx_new_bitmap(img.width(), img.height(), body);
                QPainter(&over).drawImage(0, 0, img);
                img = over;
            }
            canvas.Draw(rc.left() + 6, rc.top() + (rc.height() - img.height()) / 2, img);
        } else {
            img.load(file);
            if (img.isNull()) return false;
            canvas.DrawTransparent(rc.left() + 6, rc.top() + (rc.height() - img.height()) / 2, img,
                                   gfx_pixel_to_rgb(img.pixel(0, img.height() - 1)));
        }
        return true;
    }
    // The item's own picture, or the picture of its index in the menu's image list.
    QImage pic;
    if (!a->icon().isNull()) {
        pic = a->icon().pixmap(QSize(16, 16), enabled ? QIcon::Normal : QIcon::Disabled).toImage();
    } else if (const TNY_image_list* list = menu_images(menu)) {
        bool ok = false;
        const int index = a->property("ImageIndex").toInt(&ok);
        if (ok && index >= 0 && index < int(list->Images.size())) pic = list->Images[size_t(index)];
    }
    if (pic.isNull()) return false;
    if (a->isChecked())
        painter->fillRect(
            QRect(QPoint(rc.left() + 1, rc.top() + 1), QPoint(rc.left() + 27, rc.bottom() - 1)),
            QColor(248, 248, 248));
    canvas.Draw(rc.left() + 4, rc.top() + (rc.height() - pic.height()) / 2, pic);
    return true;
}

void TNY_menu_style::draw_arrow(QPainter* painter, const QRect& rc, bool hot, TColor colour) const {
    if (form_->menu_arrow_file.isEmpty()) {
        // No arrow picture: the style's own arrow.
        painter->setPen(qcolor(colour));
        const int m = rc.center().y(), x = rc.right() - 8;
        const QPoint arrow[] = {{x - 3, m - 4}, {x + 1, m}, {x - 3, m + 4}};
        painter->drawPolyline(arrow, 3);
        return;
    }
    QImage img;
    eml_assign_png_image_file(img, form_->menu_arrow_file, false, true);
    if (img.isNull()) return;
    const QRect box(rc.right() + 1 - img.width(), rc.top() + (rc.height() - img.height()) / 2,
                    img.width(), img.height());
    painter->fillRect(box, qcolor(hot ? form_->select_bodyColor : form_->bodyColor()));
    painter->drawImage(box.topLeft(), img);
}

void TNY_menu_style::draw_item(QAction* a, const QStyleOption* option, QPainter* painter,
                               const QMenu* menu) const {
    const auto* opt = static_cast<const QStyleOptionMenuItem*>(option);
    const TColor body = form_->bodyColor();
    const TColor readable = gfx_contrast_color(body, form_->textColor);
    const QRect rc = opt->rect;
    const TRect r{rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1};
    TNY_canvas canvas(painter);
    canvas.FillRect(r, body);
    const int tag = tag_of(a);
    const bool enabled = a->isEnabled();
    const bool hot = enabled && (opt->state & State_Selected) && tag != mtag_user_count &&
                     tag != mtag_bold_center;
    QString text, picture;
    split_caption(a->text(), text, picture);
    const QString hint = a->statusTip();
    const bool check_mode = picture.isEmpty() && (hint == u"CHECK" || hint == u"RADIO");
    if (check_mode) {
        const bool radio = hint == u"RADIO";
        picture = a->isChecked() ? (radio ? form_->RadioImageFile : form_->CheckImageFile)
                                 : (radio ? form_->RadioOffImageFile : form_->UnCheckImageFile);
    }
    QFont f = form_->font();
    if (f.pointSize() < 10) f.setPointSize(10);
    TColor colour = readable;
    if (enabled) {
        if (tag == mtag_red) colour = make_rgb(250, 82, 82);
        if (tag == mtag_blue) colour = make_rgb(26, 82, 214);
        if (tag == mtag_user_count || tag == mtag_bold_center) f.setBold(true);
        // From white on a light body; a dark body keeps its colour under the light text it
        // takes, which white would hide where the caption starts.
        const TColor from = form_->gradation           ? gfx_color_lighten(body, 128)
                            : gfx_is_light_color(body) ? clWhite
                                                       : body;
        gfx_gradient_fill(canvas, r, from, false, gtRight, body);
    } else if (tag != mtag_user_count && tag != mtag_bold_center) {
        colour = gfx_color_darken(gfx_color_shade_strong(body, readable & 0xFF), 24);
    }
    // The picture column.
    const bool drew_picture =
        tag != mtag_bold_center && draw_picture(a, picture, painter, rc, menu);
    if (a->isChecked() && !check_mode) {
        const QRect box(rc.left() + 1, rc.top() + 1, kPictureColumn + 1, rc.height() - 2);
        if (!drew_picture) painter->fillRect(box, QColor(248, 248, 248));
        painter->setPen(qcolor(gfx_color_darken(body, 64)));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        if (!drew_picture) {
            const int x0 = (rc.left() + 20) / 2, pa = x0 - 2, pb = x0 - 4, pc = x0 + 2;
            const int m = rc.center().y();
            const QPoint tick[] = {{pb, m - 1}, {pa, m + 1}, {pc, m - 3}, {pc, m - 2},
                                   {pa, m + 2}, {pb, m},     {pb, m - 1}};
            painter->setPen(qcolor(form_->select_bodyColor));
            painter->drawPolyline(tick, 7);
        }
    }
    if (hot) {
        const int from = drew_picture ? rc.left() + 32 : rc.left();
        painter->fillRect(QRect(from, rc.top(), rc.right() - from + 1, rc.height()),
                          QColor(248, 248, 248));
        if (tag != mtag_red && tag != mtag_blue) colour = clBlack;
    }
    int left = rc.left() + 36;
    if (tag == mtag_no_shortcut || tag == mtag_red || tag == mtag_blue) left = 16;
    if (tag == mtag_bold_center) left = rc.left() + 2;
    TRect tr{left, r.Top, r.Right - 4, r.Bottom};
    const bool user_entry = tag == mtag_user || tag == mtag_user_count;
    if (user_entry) {
        tr.Bottom -= 2;
        TNY_menu_user user;
        if (find_menu_user(hint, user)) {
            const int side = config()->get_scale_factor(tag == mtag_user_count ? 42 : 34);
            const TColor back = tag == mtag_user && hot ? form_->select_bodyColor : body;
            QImage pic = gfx_new_bitmap(side, side, back);
            gdi_draw_shaped_image_file(user.shape, TRect{0, 0, side, side}, pic, false,
                                       user.shape_div, gfx_rgb_to_pixel(back), false,
                                       user.picture_file);
            if (user.initials && user.default_picture) {
                TNY_canvas pc(&pic);
                eml_draw_initial_name(pc, TRect{0, 0, side, side}, user.name,
                                      make_rgb(246, 246, 246), user.font_size + 2, false, false);
            }
            const int y =
                tag == mtag_user_count ? rc.top() + 4 : rc.top() + (rc.height() - side) / 2;
            canvas.Draw(left - 24, y, pic);
            tr.Left = left - 24 + side + 4;
            if (tag == mtag_user_count) {
                text = user.name;
                const int count = a->property(kHelpContextProperty).toInt();
                if (count > 0) text += QStringLiteral(" (") + user_count_text(count) + u')';
            }
        }
    }
    canvas.Font.Name = f.family();
    canvas.Font.Size = f.pointSize();
    canvas.Font.Style = f.bold() ? fsBold : 0;
    canvas.Font.Color = colour;
    TNY_markup_options mo;
    mo.EndEllipsis = true;
    mo.Center = tag == mtag_bold_center;
    if (!user_entry) text.remove(u'&');
    eml_draw_markup_text(canvas, tr, tr, text, u'/', u'/', nullptr, nullptr, form_->emoticons, mo);
    if (!user_entry && !a->shortcut().isEmpty()) {
        painter->setFont(f);
        painter->setPen(qcolor(colour));
        painter->drawText(rc.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                          a->shortcut().toString(QKeySequence::NativeText) + u' ');
    }
    if (a->menu()) draw_arrow(painter, rc, hot, colour);
}
