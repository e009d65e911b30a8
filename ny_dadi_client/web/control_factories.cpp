// The control factories, the menu-item registry and the shade frames.
#include "web/control_factories.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImageReader>
#include <QMenu>
#include <QMutex>
#include <QPointer>
#include <QSystemTrayIcon>
#include <vector>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/custom_progress_bar.h"
#include "controls/gradient_panel.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_section_label.h"
#include "core/process_state.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "forms/common_form.h"
#include "forms/ny_form.h"

namespace {

constexpr TColor kCaptionGrey = 0x00808080;
// TColor holds its bytes as blue, green, red: this is rgb(59, 110, 231), the same blue as the
// notice bar's return button.
constexpr TColor kLinkBlue = 0x00E76E3B;
constexpr TColor kLightGrey = 0x00E6E2DE;

// Each lock guards only its list, not the objects in it. The QPointers turn null when an item or
// frame is deleted elsewhere, for example with its owner, so readers must skip null entries.
QMutex g_menu_lock;
std::vector<QPointer<QAction>> g_menu_items;
QMutex g_shade_lock;
std::vector<QPointer<TOnGradientPanel>> g_shades;

// Asks the image reader for the size without loading the picture into a pixmap. An empty name or
// an unreadable file gives 0, which callers must expect before dividing by it.
int image_width(const QString& file) {
    if (file.isEmpty()) return 0;
    const QSize s = QImageReader(file).size();
    return s.isValid() ? s.width() : 0;
}

int image_height(const QString& file) {
    if (file.isEmpty()) return 0;
    const QSize s = QImageReader(file).size();
    return s.isValid() ? s.height() : 0;
}

int scaled(int v) {
    // Rounds to the nearest pixel: 4 at a scale factor of 1.5 gives 6.
    return qRound(v * config()->Env_scalefactor);
}

QFontMetrics metrics_of(const TNY_font& font) {
    return QFontMetrics(font.to_qfont());
}

// The hover frames and the count badge every picture strip gets.
void set_hover(TOnGraphicButton* b) {
    b->Button = beMouseon;
    b->hot_count_int_use = true;
    b->hot_count_int = 1;
    b->hot_count_top = true;
    b->hot_count_front = true;
    b->hotFontColor = config()->Env_count_color;
    b->hotFontStyle = fsBold;
}

// Resets the box style and gradient too, so callers that want a box must set it after this call.
void plain_picture_button(TOnGraphicButton* b) {
    b->BoxStyle = obs_none;
    b->use_press = false;
    b->setCursor(Qt::PointingHandCursor);
    b->OnlyUsePng = true;
    b->UseNoBoxRect = true;
    b->GradientType = gtNone;
}

// The key lives in a dynamic property that make_menu_item sets; an action without it has an empty
// key.
QString menu_key(QAction* a) {
    return a->property("Hint").toString();
}

// Accepts a menu or an item with a sub-menu, and returns a list of its own, so the caller may
// remove actions while walking it. Another kind of parent, or null, gives an empty list.
QList<QAction*> parent_items(QObject* parent) {
    if (auto* menu = qobject_cast<QMenu*>(parent)) return menu->actions();
    if (auto* item = qobject_cast<QAction*>(parent); item && item->menu())
        return item->menu()->actions();
    return {};
}

// With make false this is a pure lookup and may return null for an item that has no sub-menu yet.
// With make true the sub-menu is created on first use.
QMenu* parent_menu(QObject* parent, bool make) {
    if (auto* menu = qobject_cast<QMenu*>(parent)) return menu;
    if (auto* item = qobject_cast<QAction*>(parent)) {
        if (!item->menu() && make) {
            // A menu item does not own its sub-menu: it goes when the item goes.
            auto* sub = new QMenu();
            item->setMenu(sub);
            QObject::connect(item, &QObject::destroyed, sub, &QObject::deleteLater);
        }
        return item->menu();
    }
    return nullptr;
}

void forget_menu_item(QAction* a) {
    QMutexLocker g(&g_menu_lock);
    // Dead entries are dropped in the same pass. Call it before deleting the item, while the
    // pointer can still be matched.
    std::erase_if(g_menu_items, [a](const QPointer<QAction>& p) { return !p || p == a; });
}

}  // namespace

// ---- buttons ----------------------------------------------------------------------------------

int image_button_frame_width(int w, int count) {
    // Counts from 4 to 7 are all treated as a strip of four frames. A strip 96 wide gives 24 for a
    // count of 5, 32 for 3 and 12 for 8. The division drops the remainder, so a strip narrower
    // than its frame count gives 0.
    if (count <= 0 || w <= 0) return 0;
    return w / (count >= 4 && count <= 7 ? 4 : count);
}

void set_image_button(TOnGraphicButton* b, const QString& caption, const QString& image_file,
                      bool show_hint, bool keep_width, TOnImageLayout layout, bool caption_under,
                      int height, int width, int frame_count) {
    if (!b) return;
    const auto c = config();
    // The requested size is only the start: the frame width and then the caption can replace it
    // below.
    b->resize(width, height);
    plain_picture_button(b);
    b->setProperty("ShowHint", show_hint);
    b->ImageLayout = caption_under ? ilTopCenter : layout;
    // COUNT stands in for an empty caption; the sizing further down tests for it and then adds no
    // room for text. The tooltip is left as it was in that case.
    const QString text = caption.isEmpty() ? QStringLiteral("COUNT") : caption;
    b->SetCaption(text);
    if (!caption.isEmpty()) b->setToolTip(caption);
    if (frame_count <= 0) {
        b->Button = beNone;
    } else if (const int w = image_width(image_file); w > 0) {
        const int frame = image_button_frame_width(w, frame_count);
        b->Setframesize(frame);
        // The button becomes one frame plus 2 pixels wide, whatever width was passed: a strip of
        // 96 with 4 frames gives 26. Buttons with a right line keep the passed width.
        if (frame > 0 && !b->UseRightLine) b->resize(frame + 2, b->height());
        // A strip of state frames shows one frame at a time (normal, hover, down, disabled);
        // drawn as a plain picture, a button wider than a frame showed the next ones too.
        if (frame > 0 && w / frame > 1)
            b->Effect = ieOver;
        else if (b->Effect == ieOver)
            b->Effect = ieBright;  // a single picture given again: no empty hover frame
        set_hover(b);
    } else {
        // The picture's width could not be read, so the button keeps the passed size and no frame
        // size is set.
        set_hover(b);
    }
    b->SetBitmapFile(image_file);
    b->Font.Name = c->Env_font_name;
    b->Font.Size = c->get_scale_font_size(9);
    b->Font.Color = kCaptionGrey;
    b->DownFontColor = gfx_color_darken(kCaptionGrey, 64);
    if (caption_under && text != QLatin1String("COUNT")) {
        // Measured only after the font name and size are set, otherwise the room would be worked
        // out for the wrong font.
        const QFontMetrics fm = metrics_of(b->Font);
        const int h = fm.height(), w = fm.horizontalAdvance(text), m = scaled(4);
        int bh = b->height();
        // Room for the text under the picture: its height plus 8 pixels. A 32 pixel button with a
        // 14 pixel font becomes 54 high.
        if (b->ImageLayout == ilTopCenter) bh += h + 2 + 6;
        if (b->width() < w + m) {
            // The caption is wider than the button. With keep_width the passed width stays and one
            // more text height is added (54 becomes 68 in the example above); otherwise the button
            // widens to the text plus a scaled margin.
            if (keep_width)
                b->resize(width, bh + h);
            else
                b->resize(w + m, bh);
        } else {
            b->resize(b->width(), bh);
        }
    }
    // The caption is stored in both layouts, but its display is turned on only when it belongs
    // under the picture.
    b->UseCaption = caption_under;
    b->UseBackColor = c->Env_btn_use_back_color;
    b->BackColor = c->Env_skin_color;
    b->raise();
}

TOnGraphicButton* make_image_button(QWidget* owner, const QString& caption,
                                    const QString& image_file, bool caption_under, int height,
                                    int width, int frame_count) {
    // The new button stays hidden, so the caller can place it before showing it. Unlike
    // set_image_button, the caption goes through get_multi_lang_name, and the tooltip gets that
    // resulting text.
    const auto c = config();
    auto* b = new TOnGraphicButton(owner);
    b->hide();
    b->resize(width, height);
    plain_picture_button(b);
    b->ImageLayout = caption_under ? ilTopCenter : ilLeft;
    b->Setdown(false);
    const QString text = caption.isEmpty() ? QStringLiteral("COUNT") : get_multi_lang_name(caption);
    b->SetCaption(text);
    if (!caption.isEmpty()) b->setToolTip(text);
    b->UseCaption = caption_under;
    if (image_file == skin_dir() + QStringLiteral("btn_empty_btn.png")) b->InitialName = true;
    if (frame_count <= 0) {
        b->Button = beNone;
    } else {
        const int frame = image_width(image_file) / frame_count;
        b->Setframesize(frame);
        // The picture can only enlarge the button: if the file cannot be read, both measures are 0
        // and the requested size stays.
        b->resize(std::max(b->width(), frame), std::max(b->height(), image_height(image_file)));
        set_hover(b);
    }
    b->SetBitmapFile(image_file);
    // The text colours are chosen against the top bar's background, so they stay readable when the
    // skin changes it.
    b->Font.Color = gfx_contrast_color(c->Env_top_back_color, kCaptionGrey);
    b->DownFontColor =
        gfx_contrast_color(c->Env_top_back_color, gfx_color_darken(kCaptionGrey, 64));
    b->Font.Name = c->Env_font_name;
    b->Font.Size = c->get_scale_font_size(8);
    b->UseBackColor = c->Env_btn_use_back_color;
    b->UseBackTextColor = false;
    if (caption_under && !caption.isEmpty()) {
        // The font must be complete by now, since the width needed for the caption is measured
        // with it.
        const QFontMetrics fm = metrics_of(b->Font);
        b->resize(std::max(b->width(), fm.horizontalAdvance(text) + scaled(4)),
                  fm.height() + scaled(4) + height);
    }
    b->raise();
    return b;
}

TOnGraphicButton* make_text_button(QWidget* owner, const QString& caption) {
    // Returns a hidden button 22 pixels high; make_link_button builds on it and shows the result
    // itself.
    auto* b = new TOnGraphicButton(owner);
    b->hide();
    b->SetCaption(caption);
    b->Alignment = taLeftJustify;
    b->resize(b->width(), 22);
    b->Font.Size = 10;
    b->no_down_action = true;
    return b;
}

TOnGraphicButton* make_link_button(QWidget* owner, const QString& caption) {
    TOnGraphicButton* b = make_text_button(owner, caption);
    b->Font.Color = kLinkBlue;
    // Added to the existing style bits, so other styles of the font survive.
    b->Font.Style |= fsUnderline;
    b->setCursor(Qt::PointingHandCursor);
    b->show();
    return b;
}

void set_button_hint(TOnGraphicButton* button, const QString& text) {
    if (button) button->setToolTip(text);
}

void set_text_image_button(TOnGraphicButton* b, const QString& caption, const QString& image_file,
                           int height, int /*width: the caption decides it*/, int frame_count) {
    if (!b) return;
    const auto c = config();
    b->Font.Name = c->Env_font_name;
    b->Font.Size = c->Env_font_size;
    plain_picture_button(b);
    b->ImageLayout = ilLeft;
    b->SetCaption(caption);
    b->setToolTip(caption);
    // The width comes from the caption plus two letters W as side margins: a caption of 60 with a
    // W of 10 gives 80. It relies on the font set above.
    const QFontMetrics fm = metrics_of(b->Font);
    const int w = fm.horizontalAdvance(QStringLiteral("W"));
    b->resize(fm.horizontalAdvance(caption) + 2 * w, height);
    b->UseCaption = true;
    if (frame_count <= 0) {
        b->Button = beNone;
    } else {
        b->Setframesize(image_width(image_file) / frame_count);
        set_hover(b);
    }
    b->SetBitmapFile(image_file);
    b->raise();
}

void set_button_caption(TOnBitBtn* button, const QString& caption, bool widen) {
    // isVisible() is also false while a parent window is hidden, so a caption given before the
    // window is shown is ignored, as is an empty one.
    if (!button || !button->isVisible() || caption.isEmpty()) return;
    button->SetCaption(caption);
    if (!widen) return;
    const QFontMetrics fm = metrics_of(button->Font);
    const int need = fm.horizontalAdvance(caption + QStringLiteral("W"));
    // The button only grows; a shorter caption later leaves the width as it is, so neighbours do
    // not jump.
    if (button->width() < need) button->resize(need, button->height());
}

void set_tab_button_state(TOnGraphicButton* b, bool dimmed, TColor colour, TColor selected_text,
                          TColor text, TColor line) {
    if (!b) return;
    // Three equal colours give a flat face without a gradient.
    b->BackColor = b->StartColor = b->EndColor = colour;
    // Dimmed is the state of a tab that is not chosen: fixed grey text and the button up. Both
    // states are bold, so switching tabs does not change the width of the text.
    if (dimmed) {
        b->Font.Color = 0x00BDB5AD;
        b->Font.Style |= fsBold;
        b->DownFontColor = gfx_contrast_color(colour, text);
        b->Setdown(false);
        return;
    }
    b->Font.Style |= fsBold;
    b->Font.Color = gfx_contrast_color(colour, text);
    // With a selection line the pressed text is plain black; without one it is picked for contrast
    // with the button's colour.
    b->DownFontColor = b->UseSelectLine() ? clBlack : gfx_contrast_color(colour, selected_text);
    b->LineColor = line;
    b->Setdown(true);
}

void select_bar_tab_button(QWidget* bar, TOnGraphicButton* chosen) {
    if (!bar) return;
    const auto c = config();
    const TColor line = gfx_color_darken(clBtnShadow, 32);
    // findChildren searches all levels, so buttons inside nested panels of the bar are restyled
    // too. A null chosen, or one outside the bar, leaves every tab dimmed.
    for (TOnGraphicButton* b : bar->findChildren<TOnGraphicButton*>()) {
        const bool selected = b == chosen;
        set_tab_button_state(b, !selected, clWindow, clWindowText, clWindowText, line);
        b->SetUseSelectLine(c->Env_btn_tab_down_use_line && selected);
        if (c->Env_btn_tab_down_use_line) b->SelectLineColor = c->Env_btn_tab_down_color;
        // The right line and the selection line exclude each other, depending on the
        // configuration.
        b->UseRightLine = !c->Env_btn_tab_down_use_line;
        b->update();
    }
}

TOnSectionLabel* make_section_label(QWidget* panel, const QString& caption, bool link) {
    auto* l = new TOnSectionLabel(panel);
    l->SetLineDraw(false);
    // This is a copy of the label's font; the changes take effect only through SetFont below.
    TNY_font f = l->Font();
    f.Name = config()->Env_font_name;
    // Cleared first, so a link label ends up with the underline alone.
    f.Style = 0;
    if (link) {
        f.Color = 0x00575049;
        f.Style |= fsUnderline;
        l->setCursor(Qt::PointingHandCursor);
    } else {
        f.Color = clBlack;
    }
    l->SetFont(f);
    l->SetColor(clWhite);
    l->SetCaption(caption);
    l->show();
    l->raise();
    return l;
}

TOnSectionLabel* make_font_label(QWidget* parent, const QString& font_name, int font_size,
                                 const QString& caption, TColor font_colour) {
    auto* l = new TOnSectionLabel(parent);
    l->SetLineDraw(false);
    l->SetTransparent(true);
    TNY_font f = l->Font();
    f.Name = font_name;
    f.Size = font_size;
    f.Color = font_colour;
    l->SetFont(f);
    l->SetCaption(caption);
    // Sized once for this caption and font. A caller that changes either later has to resize the
    // label itself.
    l->resize(metrics_of(f).horizontalAdvance(caption), 30);
    return l;
}

TOnGradientPanel* make_white_panel(QWidget* parent) {
    auto* p = new TOnGradientPanel(parent);
    // With no gradient the begin colour alone is enough to fill the panel.
    p->SetGradientStyle(gtNone);
    p->SetCaption({});
    p->SetBeginColor(clWhite);
    return p;
}

TOnGraphicButton* make_popup_text_button(QWidget* owner, const QString& caption, int height) {
    auto* b = new TOnGraphicButton(owner);
    b->hide();
    b->Image_click_popup = true;
    // Uses the shared text button style with both the right line and the caption on; the button
    // stays hidden for the caller to place.
    set_text_button_style(b, caption, height, true, true);
    return b;
}

void set_text_button_style(TOnGraphicButton* b, const QString& caption, int height, bool right_line,
                           bool use_caption) {
    if (!b) return;
    const auto c = config();
    b->Font.Name = c->Env_font_name;
    b->Font.Size = c->Env_font_size;
    b->SetCaption(caption);
    const QFontMetrics fm = metrics_of(b->Font);
    // An empty caption keeps the current width instead of shrinking the button to nothing.
    const int w = caption.isEmpty() ? b->width() : fm.horizontalAdvance(caption);
    // A positive height is in unscaled pixels: 20 at a factor of 1.5 gives 30. Zero or less means
    // the text height plus 8.
    b->resize(w, height > 0 ? scaled(height) : fm.height() + 8);
    plain_picture_button(b);
    // Has to follow plain_picture_button, which sets the box style to none.
    b->BoxStyle = c->Env_btn_roundrect_box ? obs_roundrect_no_bottom : obs_none;
    b->Button = beMouseon;
    b->ImageLayout = ilLeft;
    b->UseCaption = use_caption;
    b->UseRightLine = right_line;
    b->UseBackColor = c->Env_btn_use_back_color;
    b->BackColor = b->StartColor = b->EndColor = c->Env_skin_color;
    b->UseBackTextColor = true;
    b->raise();
}

TOnBitBtn* make_round_button(QWidget* parent, const QString& font_name, int font_size,
                             const QString& caption, TColor line_colour, TColor font_colour) {
    auto* b = new TOnBitBtn(parent);
    b->SetBoxStyle(obs_roundrect);
    b->SetStartColor(clWhite);
    b->SetEndColor(clWhite);
    b->SetLineColor(line_colour);
    TNY_font f = b->Font;
    f.Name = font_name;
    f.Size = font_size;
    f.Color = font_colour;
    f.Style |= fsBold;
    b->SetFont(f);
    b->use_focus_rect = false;
    b->SetCaption(caption);
    // A fixed start size that does not depend on the caption; set_button_caption can widen the
    // button once it is visible.
    b->resize(80, 30);
    return b;
}

TShape* make_shape(QWidget* panel, TColor pen_colour, TColor brush_colour, TShapeType kind) {
    auto* s = new TShape(panel);
    // Pen and brush are edited as copies and handed back, so their other settings keep the shape's
    // defaults.
    TNY_pen pen = s->Pen();
    pen.Color = pen_colour;
    s->SetPen(pen);
    TNY_brush brush = s->Brush();
    brush.Color = brush_colour;
    s->SetBrush(brush);
    s->SetShape(kind);
    return s;
}

TShape* make_frame_shape(QWidget* panel, bool round) {
    auto* s = new TShape(panel);
    s->SetShape(round ? stRoundRect : stRectangle);
    TNY_pen pen = s->Pen();
    pen.Color = kLightGrey;
    s->SetPen(pen);
    s->show();
    // Puts the frame above the siblings that already exist on the panel; controls created
    // afterwards lie over it.
    s->raise();
    return s;
}

TOnEdit* make_label_edit(QWidget* panel, const TNY_label_edit_look& look) {
    auto* e = new TOnEdit(panel);
    // Hidden until the caller has placed it.
    e->hide();
    TNY_font font;
    font.Name = look.font_name;
    font.Size = look.font_size;
    font.Color = gfx_contrast_color(look.back_colour, clWindowText);
    e->setFont(font.to_qfont());
    // A QFont carries no colour, so the text colour is passed separately.
    e->SetFontColor(font.Color);
    e->SetColor(look.back_colour);
    TOnEditStyle& style = e->EditStyle();
    style.SetBorderColor(look.border_colour);
    style.SetBorderHotColor(look.border_colour);
    // clNone stands for white here. The same colour goes to both the focus and the kill setting.
    const TColor focus = look.focus_colour == clNone ? clWhite : look.focus_colour;
    style.SetFocusColor(focus);
    style.SetKillColor(focus);
    TOnEditLabel& label = e->EditLabel();
    // The picture has to be loaded before the label width is set: without a given width the label
    // takes the picture's width plus 4, so a picture of 20 gives 24.
    label.Glyph().SetBitmapFile(look.picture_file);
    label.Glyph().SetImageLayout(glTop);
    label.Glyph().SetDisplayAlign(daCenter);
    label.SetBorderColor(look.border_colour);
    label.SetColor(look.back_colour);
    label.SetWidth(look.label_width > 0 ? look.label_width : label.Glyph().BitmapRect.Width() + 4);
    label.SetFont(font);
    label.SetCaption(look.caption);
    e->SetEmptyText(look.prompt);
    assign_edit_menu_dictionary(e);
    return e;
}

TOnChatRichEdit* make_chat_rich_edit(QWidget* panel) {
    auto* e = new TOnChatRichEdit(panel);
    e->SetBorderColor(clNone);
    TNY_font font;
    font.Name = config()->Env_font_name;
    font.Size = 10;
    font.Color = clBlack;
    e->SetFont(font);
    // The same font is reused with only the colour changed, so the empty text matches the typed
    // text in face and size.
    font.Color = kLightGrey;
    e->SetEmptyFont(font);
    e->setToolTip({});
    return e;
}

namespace {

// The shared look of the skinned radio buttons and check boxes.
void skin_check_control(TOnCheckControl* c, const QString& caption, const QString& on_file,
                        const QString& off_file) {
    // Sets only what both kinds of control share; the background and the disabled colour are left
    // to the two callers.
    c->SetStatePictures(skin_image(on_file), skin_image(off_file));
    c->Setimage_check(true);
    TNY_font font = c->Font();
    font.Name = config()->Env_font_name;
    font.Color = clBlack;
    c->SetFont(font);
    c->SetFocusPaintBox(false);
    c->SetCaption(caption);
    c->setToolTip({});
}

}  // namespace

TOnRadioButton* make_radio_button(QWidget* panel, const QString& caption) {
    auto* r = new TOnRadioButton(panel);
    skin_check_control(r, caption, QStringLiteral("btn_radio_on.png"),
                       QStringLiteral("btn_radio_off.png"));
    // A disabled radio button greys its caption, while make_check_box keeps the caption black when
    // disabled.
    r->SetColorDisableFont(kLightGrey);
    r->SetColor(clWhite);
    return r;
}

TOnCheckBox* make_check_box(QWidget* panel, const QString& caption) {
    auto* b = new TOnCheckBox(panel);
    skin_check_control(b, caption, QStringLiteral("btn_check_on.png"),
                       QStringLiteral("btn_check_off.png"));
    b->SetTransparent(true);
    b->SetColorDisableFont(clBlack);
    b->SetColor(0x00FAF9F8);
    return b;
}

TCustomProgressBar* make_progress_bar(QWidget* panel) {
    auto* p = new TCustomProgressBar(panel);
    // In blue, green, red order these are a pale blue, rgb(219, 228, 251), and a stronger one,
    // rgb(105, 144, 237).
    p->EmptyColor = 0x00FBE4DB;
    p->FillColor = 0x00ED9069;
    p->show();
    return p;
}

void set_not_found_font_color(TOnGradientPanel* panel) {
    if (!panel) return;
    TColor colour = config()->Env_no_find_font_color;
    // Without a configured colour, the text takes a darkened shade of the panel image's top left
    // pixel. Either way the result is then adjusted for contrast with the panel's begin colour.
    if (colour == clNone) colour = gfx_color_darken(panel->GetImageColor(0, 0), 64);
    panel->Font.Color = gfx_contrast_color(panel->BeginColor(), colour);
    panel->update();
}

TNY_tray_key_data& tray_key_data() {
    // Created on the first call and shared by all callers, who get a reference and so change the
    // one instance.
    static TNY_tray_key_data data;
    return data;
}

void set_main_tray(TNY_common_form* main_window, bool on) {
    if (main_window) main_window->SetTray(on);
}

void set_tray_icon(QSystemTrayIcon* tray, const QIcon& icon, bool visible) {
    if (!tray) return;
    // Hidden first in both cases: a visible icon is taken down, given its new picture and shown
    // again.
    tray->hide();
    if (!visible) return;
    tray->setIcon(icon);
    tray->show();
}

// ---- menu items -------------------------------------------------------------------------------

QAction* make_menu_item(TNY_form* owner, int kind, QObject* parent,
                        std::function<void(QAction*)> on_click, bool insert, int index, int tag,
                        const QString& key, const QString& caption) {
    auto* item = new QAction(caption, owner);
    // The kind is what free_menu_items selects by, and the key is what delete_menu_item looks for.
    // Changing these property names here means changing them there as well.
    item->setProperty("HelpContext", kind);
    item->setProperty("Tag", tag);
    item->setProperty("Hint", key);
    if (on_click)
        QObject::connect(item, &QAction::triggered, item, [item, on_click] { on_click(item); });
    if (owner) owner->PL_menu_itrate(item, true);
    {
        QMutexLocker g(&g_menu_lock);
        // Registered even without a parent menu, so free_menu_items also finds items that were
        // never placed in one.
        g_menu_items.emplace_back(item);
    }
    if (QMenu* menu = parent ? parent_menu(parent, true) : nullptr) {
        const QList<QAction*> items = menu->actions();
        // The new item goes before the one now at index. An index outside the list appends: in a
        // menu of 5 items, index 4 lands before the last one and index 5 at the end.
        if (insert && index >= 0 && index < items.size())
            menu->insertAction(items[index], item);
        else
            menu->addAction(item);
    }
    return item;
}

void delete_menu_item(QObject* parent, const QString& key) {
    const QList<QAction*> items = parent_items(parent);
    // Walks from the end and stops at the first match, so of several items with the same key only
    // the last is deleted. Upper and lower case are treated alike.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        QAction* a = items[i];
        if (menu_key(a).compare(key, Qt::CaseInsensitive) != 0) continue;
        // Taken out of the registry and the menu before the delete, while the pointer is still
        // valid.
        forget_menu_item(a);
        if (QMenu* menu = parent_menu(parent, false)) menu->removeAction(a);
        delete a;
        return;
    }
}

void clear_popup_menu(QMenu* menu) {
    if (!menu) return;
    const QList<QAction*> items = menu->actions();
    // Only takes the items out of the menu. They are not deleted and stay registered, so they can
    // be placed again or released later by free_menu_items.
    for (qsizetype i = items.size() - 1; i >= 0; --i) menu->removeAction(items[i]);
}

void free_menu_items(int kind) {
    std::vector<QPointer<QAction>> gone;
    {
        QMutexLocker g(&g_menu_lock);
        // Newest first, so items added later to a sub-menu are deleted before the older item that
        // carries it.
        for (auto it = g_menu_items.rbegin(); it != g_menu_items.rend(); ++it) {
            if (!*it) continue;
            if (kind == kMenuKindAll || (*it)->property("HelpContext").toInt() == kind)
                gone.push_back(*it);
        }
        std::erase_if(g_menu_items, [&](const QPointer<QAction>& p) {
            return !p || std::find(gone.begin(), gone.end(), p) != gone.end();
        });
    }
    // Deleted after the lock is released: a destructor can trigger code that comes back to this
    // registry, and QMutex is not recursive. If one delete takes another listed item with it, that
    // QPointer is null and the delete does nothing.
    for (const QPointer<QAction>& a : gone) delete a.data();
}

int menu_item_count() {
    QMutexLocker g(&g_menu_lock);
    // Items that went away with their owner are still listed as null pointers, so they are dropped
    // before counting.
    std::erase_if(g_menu_items, [](const QPointer<QAction>& p) { return !p; });
    return int(g_menu_items.size());
}

// ---- shade frames -----------------------------------------------------------------------------

TOnGradientPanel* find_shade_frame(QWidget* control) {
    if (!control) return nullptr;
    QMutexLocker g(&g_shade_lock);
    // A frame belongs to the control that is its parent widget; no separate map is kept.
    for (auto it = g_shades.rbegin(); it != g_shades.rend(); ++it)
        if (*it && (*it)->parentWidget() == control) return *it;
    return nullptr;
}

bool remove_shade_frame(QWidget* control) {
    // find_shade_frame takes the same lock, so it must finish before the block below locks again.
    TOnGradientPanel* frame = find_shade_frame(control);
    if (!frame) return false;
    {
        QMutexLocker g(&g_shade_lock);
        std::erase_if(g_shades,
                      [frame](const QPointer<TOnGradientPanel>& p) { return !p || p == frame; });
    }
    frame->HideFrame();
    delete frame;
    return true;
}

void free_shade_frames() {
    std::vector<QPointer<TOnGradientPanel>> all;
    {
        QMutexLocker g(&g_shade_lock);
        // The list is emptied in one step under the lock and the frames are deleted outside it.
        // Frames already deleted with their control are null here and are skipped by delete.
        all.swap(g_shades);
    }
    for (const QPointer<TOnGradientPanel>& p : all) delete p.data();
}

// The result is true only when the control already had a frame and that frame is showing. Creating
// a new frame returns false, as do hiding and a null control, so false does not mean that nothing
// is shown.
bool set_shade_frame(bool show, QWidget* control, bool disable, TColor border_colour,
                     std::function<void(QObject*)> on_click, TColor colour) {
    // With disable set, showing the frame disables the control and hiding it enables the control
    // again, so pass the same flag in both calls.
    if (control && disable) control->setEnabled(!show);
    if (!show) {
        remove_shade_frame(control);
        return false;
    }
    if (!control) return false;
    // A second show keeps the existing frame with its first colours and click handler; the new
    // arguments are not applied.
    if (TOnGradientPanel* frame = find_shade_frame(control)) return frame->IsShowFrame();
    auto* frame = new TOnGradientPanel(control);
    const TColor dim = gfx_color_darken(colour, 128);
    frame->SetBeginColor(dim);
    frame->SetEndColor(dim);
    const TColor border = border_colour == clNone ? clBtnShadow : border_colour;
    frame->SetBorderColor(border);
    frame->SetframePenColor(border);
    // Without a border colour the brush is black while the border uses the button shadow colour; a
    // given colour serves for both.
    frame->SetframeBrushColor(border_colour == clNone ? clBlack : border_colour);
    frame->FixFrame = true;
    // The size is taken from the control at this moment.
    frame->setGeometry(control->rect());
    frame->OnClick = std::move(on_click);
    {
        QMutexLocker g(&g_shade_lock);
        g_shades.emplace_back(frame);
    }
    frame->ShowFrame();
    // Pending events can run handlers that remove this frame, so it must not be used after this
    // call.
    QApplication::processEvents();  // painted before the modal step starts
    return false;
}

bool show_shade_frame(bool show, QWidget* control, TColor colour) {
    // Once the program is closing, requests to hide are ignored as well as requests to show. A
    // frame still up then goes with its control or through free_shade_frames.
    if (is_program_close()) return false;
    return set_shade_frame(show, control, false, clNone, {}, colour);
}

bool show_main_shade_frame(bool show, QWidget* main_window) {
    if (is_program_close()) return false;
    return set_shade_frame(show, main_window, false, clNone, {}, clBtnShadow);
}

bool show_shade_frame_ex(bool show, QWidget* control, TColor colour, TColor border_colour,
                         std::function<void(QObject*)> on_click) {
    if (is_program_close()) return false;
    // The control is not disabled in any of these three wrappers; only a direct call to
    // set_shade_frame can ask for that.
    return set_shade_frame(show, control, false, border_colour, std::move(on_click), colour);
}

// ---- small helpers ----------------------------------------------------------------------------

bool set_control_disable(bool disable, QWidget* control) {
    if (!control) return false;
    // isEnabled() is also false when a parent is disabled. In that case the control's own state is
    // left alone, and it comes back when the parent is enabled.
    if (disable && !control->isEnabled()) return true;
    // A window is never disabled here: only its controls are, or it is enabled again.
    if (control->isWindow()) {
        if (!disable) control->setEnabled(true);
        return true;
    }
    control->setEnabled(!disable);
    return true;
}

void set_control_cursor(QWidget* control, const QCursor& cursor) {
    if (!control || control->cursor().shape() == cursor.shape()) return;
    control->setCursor(cursor);
    // An application-wide override cursor hides the cursors of single widgets, so an active one is
    // changed too; otherwise the new cursor would not be seen.
    if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(cursor);
}
