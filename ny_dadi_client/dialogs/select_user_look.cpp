// The user picker's look: its texts and pictures, the skinned frame, the scale and colour
// steps, the organisation button's picture menu, the search box's focus colours, the layout of
// its parts, and its size and place on the screen.
#include <QActionGroup>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "config/alert_groups.h"
#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_section_label.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/select_user.h"
#include "forms/form_controls.h"
#include "forms/form_helpers.h"
#include "forms/scheme_form.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "web/control_factories.h"

namespace {

QPointer<TOnTreeviewWidget>& registered_slot() {
    static QPointer<TOnTreeviewWidget> tree;
    return tree;
}

constexpr TColor kCaptionColour = 5722185;   // red 73, green 80, blue 87
constexpr TColor kTabTextColour = 12432813;  // red 173, green 181, blue 189
constexpr int kOrgStripFrames = 4;           // "btn_org_more.png"

// The first frame of a strip of square frames, fitted to a square of the size; none for a
// picture of one frame.
std::shared_ptr<TNY_image_list> strip_first_frame(const QString& path, int size) {
    const QImage strip(path);
    const int frame = strip.height();
    if (frame <= 0 || strip.width() <= frame || strip.width() % frame != 0) return nullptr;
    auto list = std::make_shared<TNY_image_list>();
    list->Width = list->Height = size;
    list->Images.push_back(strip.copy(0, 0, frame, frame)
                               .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return list;
}

// A skin picture on a button, or the caption when the skin has none. A strip of frames shows
// its first frame alone, from the list kept in `frames`.
void button_picture(TOnBitBtn* b, const char* file, const QString& fallback, int size,
                    std::shared_ptr<TNY_image_list>* frames = nullptr) {
    const QString path = skin_image(QLatin1String(file));
    b->resize(size, size);
    paint_dialog_button_plain(b, clWhite, clBlack);
    if (path.isEmpty()) {
        set_button_caption(b, fallback);
        return;
    }
    b->SetCaption({});
    if (frames) *frames = strip_first_frame(path, size);
    if (frames && *frames) {
        b->SetImages(frames->get());
        b->SetImageIndex(0);
    } else {
        b->SetBitmapFile(path);
    }
}

void set_font(TNY_font& f, int size, bool bold) {
    f.Size = size;
    f.Style = bold ? fsBold : 0;
}

}  // namespace

TOnTreeviewWidget* registered_select_tree() {
    return registered_slot().data();
}

void set_registered_select_tree(TOnTreeviewWidget* tree) {
    registered_slot() = tree;
}

void repaint_registered_select_tree() {
    TOnTreeviewWidget* tree = registered_select_tree();
    if (!tree) return;
    tree->update();
    // The found people stand in the picker's result list.
    if (auto* picker = qobject_cast<TFM_select_user*>(tree->window());
        picker && picker->TR_userlist)
        picker->TR_userlist->update();
}

// ---- controls of the look --------------------------------------------------------------------

void TFM_select_user::build_skin_frame() {
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    Skin_form = new TOnSchemeForm(this);
    Skin_form->setObjectName(QStringLiteral("Skin_form"));
    Skin_form->SetPanel(PA_form);
    Skin_form->OnCloseButton = [this](QObject*) { BTN_cancelClick(); };
}

TOnScrollBar* TFM_select_user::make_tree_bar(QWidget* card, TOnTreeviewWidget* tree,
                                             const char* name) {
    auto* bar = new TOnScrollBar(card);
    bar->setObjectName(QLatin1String(name));
    bar->SetKind(sbVertical);
    tree->SetVScrollBar(bar);
    return bar;
}

std::vector<TOnGraphicButton*> TFM_select_user::tab_buttons() const {
    return {BTN_org, BTN_buddy, BTN_chat_list, BTN_srh, BTN_my_dept, BTN_agile};
}

std::vector<TOnScrollBar*> TFM_select_user::tree_bars() const {
    return {SCR_user_buddy_tree_vert, SCR_sel_org_tree_vert, SCR_search_buddy_tree_vert,
            SCR_userlist_tree_vert,   SCR_agile_tree_vert,   SCR_selected_tree_vert};
}

std::vector<TOnTreeviewWidget*> TFM_select_user::all_trees() const {
    return {TR_sel_user_buddy, TR_sel_org,    TR_sel_user_search,
            TR_userlist,       TR_user_agile, TR_sel_selected_users};
}

// ---- texts and pictures ----------------------------------------------------------------------

void TFM_select_user::PL_assign_dictionary() {
    setWindowTitle(dictionary_text(500187));
    ED_user_search->setPlaceholderText(dictionary_text(FC_kind == usuk_add_user ? 8000541 : 91752));
    const std::pair<TOnGraphicButton*, int> tabs[] = {{BTN_chat_list, 25241},
                                                      {BTN_buddy, 21202},
                                                      {BTN_srh, 91751},
                                                      {BTN_my_dept, 90973},
                                                      {BTN_org, 90927}};
    for (const auto& [button, text] : tabs) button->SetCaption(dictionary_text(text));
    if (const TNY_menu_entry* first = PM_org_tab ? PM_org_tab->Items(0) : nullptr)
        BTN_org->SetCaption(first->Caption);
    TR_sel_user_buddy->AddButtonHint = dictionary_text(500194);
    PA_search_buddy_treeview->SetCaption(dictionary_text(500185));
    PA_agile_treeview->SetCaption(dictionary_text(8000521));
    PA_buddy_empty->SetCaption(dictionary_text(8000131));
    PA_right->SetCaption(dictionary_text(FC_kind == usuk_add_group ? 10000057 : 8000120));
    PL_refresh_selected_panel();
}

void TFM_select_user::PL_load_image_file() {
    button_picture(BTN_clear_users, "btn_clear_users.png", dictionary_text(500184), 20);
    button_picture(BTN_add_group, "btn_add_group.png", QStringLiteral("+"), 18);
    button_picture(BTN_reset, "refresh_search.png", QStringLiteral("x"), 20, &FC_reset_frames);
    BTN_reset->hide();
    const QString empty = skin_image(QStringLiteral("img_empty.png"));
    for (TOnGradientPanel* p : {PA_right, PA_buddy_empty, PA_agile_treeview, PA_user_empty})
        p->SetBackImageFile(empty);
    PA_search_buddy_treeview->SetBackImageFile(skin_image(QStringLiteral("img_empty.png")));
    // The organisation button shows its strip only when there is more than one view to choose.
    const QString strip = skin_image(QStringLiteral("btn_org_more.png"));
    if (!strip.isEmpty() && PM_org_tab && PM_org_tab->Count() > 1) {
        BTN_org->Setframesize(QImage(strip).width() / kOrgStripFrames);
        BTN_org->SetBitmapFile(strip);
    }
    for (QAction* a : ED_user_search->actions()) ED_user_search->removeAction(a);
    if (const QString glyph = skin_image(QStringLiteral("search_icon.png")); !glyph.isEmpty())
        ED_user_search->addAction(QIcon(glyph), QLineEdit::LeadingPosition);
}

// ---- the look steps --------------------------------------------------------------------------

void TFM_select_user::PL_apply_charset() {
    // The keyboard's code page: a Korean desktop types in code page 949.
    apply_form_charset(is_korean_locale() ? 949 : 0, config()->Env_language_name.toLower(), this);
}

void TFM_select_user::PL_apply_scale(bool) {
    const auto c = config();
    TNY_font& caption = Skin_form->Caption.Font;
    caption.Color = kCaptionColour;
    set_font(caption, c->Env_font_size, true);
    Skin_form->Caption.Left = 0;
    for (auto* bar : tree_bars()) bar->DefaultWidth = c->get_scale_factor(10);
    for (TOnTreeviewWidget* tree : all_trees()) {
        tree->ScaleHint(c->Env_scalefactor_d * 100.0, c->Env_scalefactor * 100.0);
        tree->ItemHeight = c->get_treeview_item_height(0);
    }
    for (auto* l : findChildren<TOnSectionLabel*>()) {
        TNY_font f = l->Font();
        f.Size = 10;
        l->SetFont(f);
        l->SetCaption_font(f);
    }
    // The panels' picture centred with their text below it.
    for (auto* p : findChildren<TOnGradientPanel*>()) {
        p->SetBackgroundStyle(bsNoBitmap);
        p->SetBitmaplayout(ipCenter);
        set_font(p->Font, 10, true);
    }
    for (TOnGraphicButton* b : tab_buttons()) {
        set_font(b->Font, 10, true);
        b->Font.Color = kTabTextColour;
    }
}

void TFM_select_user::PL_apply_skin_form() {
    TOnSchemeForm* s = Skin_form;
    // Never sizeable (the form step says so too): the border is the setting's width.
    s->Sizeable = false;
    apply_dialog_caption_frame(s);
    s->BorderColor = config()->Env_use_tit_color ? s->TitleColor() : gfx_color_lighten(clBlack, 96);
    s->Caption.Text = windowTitle();
    s->SetSkinActive(true);
    s->show();
}

void TFM_select_user::PL_apply_form() {
    TNY_form::PL_apply_form();
    const auto c = config();
    for (auto* bar : tree_bars()) bar->UseHideScoll = c->Env_use_scroll_hide;
    for (auto* p : findChildren<TOnGradientPanel*>()) p->SetTransparent(false);
    for (auto* l : findChildren<TOnSectionLabel*>()) {
        l->Setemoticon(true);
        l->Setemoticon_start(QStringLiteral("/"));
        l->Setemoticon_end(QStringLiteral("/"));
        l->emoticon_list = &eml_emoticons();
    }
    for (TOnGraphicButton* b : tab_buttons()) {
        b->setCursor(Qt::PointingHandCursor);
        b->OnlyUsePng = true;
        b->GradientType = gtNone;
        b->Button = beMouseon;
        if (c->Env_btn_tab_down_use_line) b->SetUseSelectLine(true);
    }
    // The organisation views open from the button's picture.
    BTN_org->Image_click_popup = true;
    BTN_org->PopupMenu = PM_org_popup;
    PL_fill_org_popup();
    // The empty panels are drawn only while a card has nothing to show.
    PA_buddy_empty->hide();
    PA_user_empty->hide();
    // The frame is fixed: the picker keeps the size it is given.
    Skin_form->UseDrawLineCaption = false;
    Skin_form->Sizeable = false;
}

void TFM_select_user::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    const auto c = config();
    fill_dialog_background(this, colour);
    fill_dialog_background(PA_form, colour);
    Skin_form->SetColor(colour);
    for (auto* p : findChildren<TOnGradientPanel*>()) {
        p->SetPanelColor(colour);
        p->Font.Color = c->Env_panel_font_color;
    }
    treeview_color = c->get_treeview_color();
    treeview_hot_color = c->get_select_color();
    treeview_selected_color = c->get_selected_color();
    treeview_sel_st_color = gfx_color_darken(treeview_hot_color, 48);
    treeview_pen_color = gfx_color_darken(treeview_sel_st_color, 64);
    const TColor readable = gfx_contrast_color(colour, clWindowText);
    for (auto* l : findChildren<TOnSectionLabel*>()) {
        TNY_font f = l->Font();
        f.Color = readable;
        l->SetFont(f);
        TNY_font second = l->Caption_font();
        second.Color = gfx_color_lighten(readable, 64);
        l->SetCaption_font(second);
    }
    // The picked list's caption keeps its own colour.
    TNY_font caption = LA_selected_users->Font();
    caption.Color = kCaptionColour;
    LA_selected_users->SetFont(caption);
    LA_selected_users->SetCaption_font(caption);
    for (TOnTreeviewWidget* tree : all_trees()) {
        tree->Color = treeview_color;
        tree->BorderColor = gfx_color_lighten(clBlack, 80);
        QFont f = tree->font();
        f.setPointSize(std::max(c->Env_font_size + 1, 6));
        tree->setFont(f);
        tree->update();
    }
    for (auto* bar : tree_bars()) {
        bar->BackColor = treeview_color;
        bar->ThumbColor = c->Env_scrollbar_color;
        bar->update();
    }
    // The search box: white with black text in both focus states.
    QPalette pal = ED_user_search->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    ED_user_search->setPalette(pal);
    FC_find_focus_color = clWindow;
    FC_find_kill_color = clWhite;
    PL_find_focus(ED_user_search->hasFocus());
    for (TOnGraphicButton* b : tab_buttons()) b->Setdown(b == FC_select_tab);
    for (TOnGradientPanel* p : {PA_search_buddy_treeview, PA_right}) {
        p->Font.Style = fsBold;
        set_not_found_font_color(p);
    }
    paint_dialog_button_plain(BTN_ok1, c->Env_btns_color, clWhite);
    paint_dialog_button_plain(BTN_cancel, clWhite, clBlack);
}

// Entering and leaving the box colour its panel.
void TFM_select_user::PL_find_focus(bool focused) {
    if (!PA_buddy_find) return;
    PA_buddy_find->SetPanelColor(focused ? FC_find_focus_color : FC_find_kill_color);
    PA_buddy_find->Font.Color = config()->Env_panel_font_color;
    PA_buddy_find->update();
}

// ---- the organisation button's menu ----------------------------------------------------------

void TFM_select_user::PL_fill_org_popup() {
    PM_org_popup->clear();
    auto* group = new QActionGroup(PM_org_popup);
    group->setExclusive(true);
    for (int i = 0; i < PM_org_tab->Count(); ++i) {
        TNY_menu_entry* entry = PM_org_tab->Items(i);
        QAction* a = PM_org_popup->addAction(entry->Caption);
        a->setCheckable(true);
        a->setChecked(entry == FC_selected_org_menu_item);
        a->setActionGroup(group);
        a->setData(QVariant::fromValue(quintptr(entry)));
        connect(a, &QAction::triggered, this, [this, entry] { PL_select_org_menu(entry); });
    }
}

void TFM_select_user::PL_check_org_popup() {
    for (QAction* a : PM_org_popup->actions())
        a->setChecked(a->data().value<quintptr>() == quintptr(FC_selected_org_menu_item));
}

// ---- layout ----------------------------------------------------------------------------------

// The hidden tab strip: full height, the buddy and organisation buttons half its width each.
void TFM_select_user::place_tab_buttons() {
    const int h = std::max(PA_kind->height(), 30), half = PA_kind->width() / 2 - 4;
    int x = 0;
    for (TOnGraphicButton* b : tab_buttons()) {
        if (b->isHidden()) continue;
        b->setGeometry(x, 0, (b == BTN_buddy || b == BTN_org) ? half : b->width(), h);
        x += b->width();
    }
}

// Left: search bar over the cards (or the title and the groups of kind 10); right: the picked
// list with its caption and Clear; below: the buttons, right-aligned.
void TFM_select_user::PL_place_controls() {
    if (!PA_buttons || placing_ || closing_) return;
    placing_ = true;
    const auto c = config();
    const int m = 10, bar = 50, w = PA_form->width(), h = PA_form->height();
    PA_buttons->setGeometry(0, h - bar, w, bar);
    int x = w - 14;
    for (TOnBitBtn* b : {BTN_ok1, BTN_cancel})
        if (!b->isHidden()) {
            x -= b->width();
            b->move(x, (bar - b->height()) / 2);
            x -= 12;
        }
    BTN_add_group->move(m, (bar - BTN_add_group->height()) / 2);
    const int top = LA_title->isHidden() ? m : m + 30;
    if (!LA_title->isHidden()) LA_title->setGeometry(m, m, w - 2 * m, 24);
    const bool full_selected = FC_kind == usuk_person_select_buddy;
    // The picked list keeps its stored width, at least 200 and at most half the window.
    const int half = (w - 3 * m) / 2;
    const int sel_w = std::max(std::min(FC_selected_width > 0 ? FC_selected_width : half, half),
                               std::min(200, half));
    const int left_w = full_selected ? half : w - 3 * m - sel_w;
    const int body_h = std::max(h - bar - top, 40);
    PA_left->setGeometry(m, top, left_w, body_h);
    PA_selected->setGeometry(2 * m + left_w, top, w - 3 * m - left_w, body_h);
    const int sw = PA_selected->width();
    BTN_clear_users->move(sw - 12 - BTN_clear_users->width(), (28 - BTN_clear_users->height()) / 2);
    LA_selected_users->setGeometry(5, 0, BTN_clear_users->x() - 5 - 10, 28);
    PA_selected_users->setGeometry(0, 32, sw, body_h - 32);
    PA_right->setGeometry(0, 32, sw, body_h - 32);
    SCR_selected_tree_vert->setGeometry(sw - SCR_selected_tree_vert->DefaultWidth, 0,
                                        SCR_selected_tree_vert->DefaultWidth, body_h - 32);
    const int lw = PA_left->width(), lh = PA_left->height();
    const int find_h = PA_buddy_find->isHidden() ? 0 : 34;
    const int tab_h = PA_org_tab->isHidden() ? 0 : 34;
    PA_kind->setGeometry(0, 0, lw, 30);
    place_tab_buttons();
    PA_buddy_find->setGeometry(0, 0, lw, 30);
    PA_org_tab->setGeometry(0, find_h, lw, 34);
    PL_reposition_org_tab();
    BTN_reset->move(lw - 4 - BTN_reset->width(), (30 - BTN_reset->height()) / 2);
    const int edit_h = std::min(std::max(c->get_font_height(1) + 6, 20), 28);
    ED_user_search->setGeometry(5, (30 - edit_h) / 2, BTN_reset->x() - 10 - 5, edit_h);
    const int card_h = lh - find_h - tab_h;
    PA_card_panel->setGeometry(0, find_h + tab_h, lw, card_h);
    for (TOnScrollBar* b : tree_bars())
        if (b != SCR_selected_tree_vert)
            b->setGeometry(lw - b->DefaultWidth, 0, b->DefaultWidth, card_h);
    for (TOnGradientPanel* p :
         {PA_buddy_empty, PA_user_empty, PA_search_buddy_treeview, PA_agile_treeview})
        p->setGeometry(0, 0, lw, card_h);
    placing_ = false;
}

void TFM_select_user::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    Skin_form->ResizePanel();
    PL_place_controls();
}

void TFM_select_user::changeEvent(QEvent* event) {
    TNY_form::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && Skin_form) {
        Skin_form->Caption.Text = windowTitle();
        Skin_form->update();
    }
}

// ---- size and place --------------------------------------------------------------------------

void TFM_select_user::PL_load_form() {
    TNY_form::PL_load_form();
    const bool pics = config()->Env_view_use_pic;
    PA_selected_users->setObjectName(QStringLiteral("PA_selected_users"));
    PA_selected_users->resize(pics ? 300 : 500, PA_selected_users->height());
    PA_right->resize(pics ? 300 : 500, PA_right->height());
    PL_load_panel_width(PA_selected_users, pics ? 300 : 500);
    FC_selected_width = PA_selected_users->width();
    resize(pics ? 610 : 1010, height());
    place_tab_buttons();
    PL_place_controls();
}

void TFM_select_user::PL_save_form() {
    TNY_form::PL_save_form();
    if (FC_selected_width > 0) {
        PA_selected_users->resize(FC_selected_width, PA_selected_users->height());
        PL_save_panel(PA_selected_users, true, false);
    }
}

// In the work area of the owner's monitor: without pictures centred on the owner; with them
// beside it (right, else left, at its top), left alone when the owner fills the area or
// neither side has room.
void TFM_select_user::place_beside_owner() {
    QWidget* owner = parent_form ? parent_form->window() : nullptr;
    QScreen* screen = owner && owner->screen() ? owner->screen() : this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    if (!owner) {
        move(area.center() - rect().center());
        return;
    }
    const QRect o = owner->frameGeometry();
    QPoint at;
    if (!config()->Env_view_use_pic) {
        at = o.center() - rect().center();
    } else {
        if (std::abs(o.width() - area.width()) <= 20 && std::abs(o.height() - area.height()) <= 20)
            return;
        if (o.right() + 10 + width() <= area.right())
            at = {o.right() + 11, o.top()};
        else if (o.left() - 10 - width() >= area.left())
            at = {o.left() - 10 - width(), o.top()};
        else
            return;
    }
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    move(at);
}
