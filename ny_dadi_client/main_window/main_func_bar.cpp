// The lower part of the buddy card's function-button bar: the fixed buttons stacked from the
// bottom up, the user's own picture with the presence button, and the profile button that
// opens the presence menu.
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "config/button_bar_layout.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/person.h"
#include "forms/plain_label.h"
#include "graphics/canvas.h"
#include "graphics/draw_text.h"
#include "layout/layout_panels.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "layout/title_tab_buttons.h"
#include "main/main_form.h"
#include "main/main_layout_events.h"
#include "main/main_login.h"
#include "main/main_menus.h"
#include "main/own_state.h"
#include "main_context/main_context.h"
#include "main_window/func_buttons.h"
#include "main_window/main_skin.h"
#include "main_window/main_skin_private.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "ns/ns_client.h"
#include "web/control_factories.h"
#include "web/drag_images.h"
#include "web/picture_queue.h"

namespace {

// The fixed buttons of the lower part and their pictures.
struct TFixedButton {
    const char* name;
    const char* picture;
};
constexpr TFixedButton kFixed[] = {
    {"BTN_func_setup", "icon_func_setup.png"},     {"BTN_func_more", "icon_func_more.png"},
    {"BTN_func_srh", "icon_func_srh.png"},         {"BTN_func_box", "icon_func_postit.png"},
    {"BTN_func_alert", "icon_func_alert_off.png"}, {"BTN_func_dnd", "icon_func_dnd_off.png"},
    {"BTN_func_fwd", "icon_func_fwd_off.png"},     {"BTN_func_ivr", "icon_func_ivr_off.png"},
    {"BTN_func_pad", "icon_func_dial_pad.png"},    {"BTN_func_ipt", "icon_func_ipt.png"},
    {"BTN_func_help", "icon_func_help.png"},
};
constexpr int kBarWidth = 60;
constexpr int kButtonSize = 30;
constexpr TColor kProfileColor = 0x00D6521A;

// Keeps the floating bar as high as the list area.
class TBarHeight : public QObject {
public:
    TBarHeight(QWidget* bar, QObject* owner) : QObject(owner), bar_(bar) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && bar_)
            bar_->resize(bar_->width(), static_cast<QWidget*>(watched)->height());
        return false;
    }

private:
    QPointer<QWidget> bar_;
};

// A floating bar hides again when the pointer leaves it.
class TBarHover : public QObject {
public:
    TBarHover(TFM_main& window, QObject* owner) : QObject(owner), window_(&window) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (window_ && event->type() == QEvent::Leave)
            window_->layout_events().PA_func_btnsMouseLeave(QCursor::pos());
        else if (window_ && event->type() == QEvent::Enter)
            window_->layout_events().PA_func_btnsMouseEnter();
        return false;
    }

private:
    QPointer<TFM_main> window_;
};

TOnGraphicButton* fixed(QWidget& more, const char* name) {
    return more.findChild<TOnGraphicButton*>(QString::fromLatin1(name));
}

// The bar, its lower part, the fixed buttons, the own picture and the presence button, made
// once when the buddy card first shows; the bar re-stacks its lower part at every resize.
TNY_bar_panel* func_bar(TFM_main& w) {
    if (auto* bar = named<TNY_bar_panel>(w, "PA_func_btns")) return bar;
    TNY_main_layout& m = w.main_layout();
    if (!m.PA_buddy) return nullptr;
    auto* bar = new TNY_bar_panel(QStringLiteral("PA_func_btns"), m.PA_buddy);
    bar->resize(config()->get_scale_factor(kBarWidth), m.PA_buddy->height());
    auto* more = new TNY_bar_panel(QStringLiteral("PA_func_btns_more"), bar);
    for (const TFixedButton& f : kFixed) {
        auto* b = new TOnGraphicButton(more);
        b->setObjectName(QString::fromLatin1(f.name));
        // Strips of four states, a frame as wide as the button: the pointer on it shows the
        // hover frame.
        b->Setframesize(kButtonSize);
        b->SetBitmapFile(skin_image(QString::fromLatin1(f.picture)));
        if (b->BitmapFrameCount() > 1) b->Effect = ieOver;
        b->resize(kButtonSize, kButtonSize);
        b->hide();
    }
    auto* picture = plain_label(more);
    picture->setObjectName(QStringLiteral("IMG_self_picture"));
    auto* state = new TOnGraphicButton(more);
    state->setObjectName(QStringLiteral("BTN_self_state"));
    state->resize(12, 12);
    // The login set the own state before the bar came at the first login: it shows it at once.
    if (const TNY_ns_packet_object* ns = ns_client()) {
        QString file;
        PL_get_state_filename(ns->user_state(), file);
        if (!file.isEmpty()) state->SetBitmapFile(skin_image(file));
    }
    new TNY_round_shape(QStringLiteral("SP_more_btn"), more);
    w.layout_events().PA_func_btns = bar;
    w.layout_events().PL_dock_func_bar();
    // A bar that is not always shown floats over the lists, as high as the list area, and
    // waits hidden for the pointer.
    if (!config()->Env_main_func_always) {
        bar->hide();
        m.PA_buddy->installEventFilter(new TBarHeight(bar, m.PA_buddy));
        bar->installEventFilter(new TBarHover(w, bar));
        bar->resize(bar->width(), m.PA_buddy->height());
    }
    QPointer<TFM_main> window(&w);
    bar->OnResize = [window] {
        if (window) PL_reposition_more_btn(*window);
    };
    // The settings button opens the settings menu (settings, lock, logout, exit).
    if (TOnGraphicButton* setup = fixed(*more, "BTN_func_setup")) {
        setup->setToolTip(dictionary_text(21253));
        setup->OnClick = [window, setup](QObject*) {
            if (window) window->menus().PL_popup_setup(setup);
        };
    }
    // The own picture opens the own profile card.
    on_click(picture, [picture] {
        if (TNY_contacts_item* self = find_contacts_item_of_id(own_user_id()))
            (void)show_user_profile_local(self, picture);
    });
    // The presence button on the own picture opens the presence menu.
    state->OnClick = [window](QObject*) {
        if (window) BTN_self_stateClick(*window);
    };
    // The "..." button opens the overflow menu.
    if (TOnGraphicButton* more_btn = fixed(*more, "BTN_func_more"))
        more_btn->OnClick = [window, more_btn](QObject*) {
            if (window) window->menus().PL_popup_func_more(more_btn);
        };
    if (TOnGraphicButton* help = fixed(*more, "BTN_func_help"))
        help->OnClick = [window](QObject*) {
            if (window) BTN_func_helpClick(*window);
        };
    return bar;
}

[[nodiscard]] TNY_contacts_item* own_contact() {
    return find_contacts_item_of_id(own_user_id());
}

}  // namespace

void PL_refresh_self_image(TFM_main& w) {
    auto* picture = named<QLabel>(w, "IMG_self_picture");
    auto* more = named<TNY_bar_panel>(w, "PA_func_btns_more");
    const TNY_contacts_item* self = own_contact();
    if (!picture || !more || !self) return;
    QString file = get_cached_picture_file(own_user_id());
    if (file.isEmpty()) file = skin_slot(TNY_skin_slot::no_person);
    draw_user_picture(get_user_display_name(nullptr, self, 0, false, false), file, picture, true,
                      17, more->Color);
}

void PL_reposition_more_btn(TFM_main& w) {
    const auto c = config();
    // 1.
    const TNY_dadi_btn_list& list = func_btn_list();
    const int count = list.Count();
    const int shown_count = list.with_locked([](const auto& items) {
        int n = 0;
        for (const TNY_dadi_btn_object* b : items)
            if (b && !b->Fbtn_noshow && b->Fbtn_visible_kind == utbvk_ok) ++n;
        return n;
    });
    add_log(QStringLiteral("[PL_reposition_more_btn] %1=%2=%3")
                .arg(c->Env_max_left_func_count)
                .arg(count)
                .arg(shown_count),
            0);
    TNY_bar_panel* bar = func_bar(w);
    if (!bar) return;
    auto* more = named<TNY_bar_panel>(w, "PA_func_btns_more");
    // 2. The profile button, once the own contact is known.
    auto* profile = named<TOnGraphicButton>(w, "BTN_profile");
    if (!profile) {
        const TNY_contacts_item* self = own_contact();
        if (!self) return;
        const QString file = get_user_picture_file(self);
        profile = make_image_button(more, get_user_display_name(nullptr, self, 0, false, false),
                                    file, true, 54, 54, 0);
        profile->setObjectName(QStringLiteral("BTN_profile"));
        profile->StartColor = profile->EndColor = kProfileColor;
        profile->ImageLayout = ilTop;
        profile->BoxStyle = obs_rect_round_no_left_right;
        profile->Effect = ieNone;
        profile->use_press = false;
        profile->self_profile_use = true;
        profile->InitialName =
            is_default_user_picture(file) || file == skin_slot(TNY_skin_slot::no_person);
        profile->StateFile = skin_image(state_list_picture(self->user_state));
        profile->UseNoBoxRect = true;
        profile->setToolTip({});
        QPointer<TFM_main> window(&w);
        profile->OnClick = [window](QObject*) {
            if (window) PL_click_self_profile_btn(*window);
        };
        profile->self_color = 0xFF000000u | ((kProfileColor & 0xFF) << 16) |
                              (kProfileColor & 0xFF00) | ((kProfileColor >> 16) & 0xFF);
    }
    // 3.
    auto* picture = named<QLabel>(w, "IMG_self_picture");
    if (picture && more) {
        const TNY_contacts_item* self = own_contact();
        if (!self) return;
        const QString name = get_user_display_name(nullptr, self, 0, false, false);
        // 3.2 Which fixed buttons show.
        more->show();
        const auto set = [more](const char* n, bool on) {
            if (TOnGraphicButton* b = fixed(*more, n)) b->setVisible(on);
        };
        set("BTN_func_setup", true);
        set("BTN_func_more", c->Env_visible_left_more_btn);
        set("BTN_func_srh", c->Env_visible_left_srh_btn);
        for (const char* n : {"BTN_func_box", "BTN_func_alert", "BTN_func_dnd", "BTN_func_fwd",
                              "BTN_func_ivr", "BTN_func_pad"})
            set(n, false);
        set("BTN_func_ipt", !self->user_tel_ipphone.isEmpty() && !own_tel_trk().isEmpty() &&
                                c->Env_use_setup_phone);
        set("BTN_func_help", c->Env_use_help_btn);
        profile->hide();
        int n = 0;
        for (const TFixedButton& f : kFixed)
            if (TOnGraphicButton* b = fixed(*more, f.name); b && !b->isHidden()) ++n;
        // 3.3 The lower part's box at the bar's bottom.
        more->setGeometry(0, 0, bar->width() - 1, n * 40 + 60);
        more->move(0, bar->height() - more->height() - 10);
        profile->move(0, more->height() - profile->height());
        // 3.4 The own picture and the presence button on its corner.
        picture->setFixedSize(36, 36);
        picture->move((more->width() - 36) / 2, more->height() - 36 - 10);
        QString file = get_cached_picture_file(own_user_id());
        if (file.isEmpty()) file = skin_slot(TNY_skin_slot::no_person);
        draw_user_picture(name, file, picture, true, c->get_font_size(0), bar->Color);
        picture->show();
        if (auto* state = named<TOnGraphicButton>(w, "BTN_self_state")) {
            state->use_press = false;
            state->move(picture->x() + picture->width() - state->width(),
                        picture->y() + picture->height() - state->height());
            state->show();
            state->raise();
        }
        // 3.5 The separator and the settings button above it.
        TOnGraphicButton* setup = fixed(*more, "BTN_func_setup");
        const int x = (more->width() - setup->width()) / 2;
        if (auto* sp = named<TNY_round_shape>(*more, "SP_more_btn")) {
            sp->setGeometry(x, more->height() - 62, setup->width(), 1);
            sp->Pen = sp->Brush = c->Env_func_more_sp_color;
            sp->show();
        }
        setup->move(x, more->height() - 62 - 10 - setup->height());
        // 3.6 The others stacked upwards, hidden ones taking no place.
        int top = setup->y();
        for (const char* n : {"BTN_func_ipt", "BTN_func_srh", "BTN_func_help", "BTN_func_more",
                              "BTN_func_dnd", "BTN_func_fwd", "BTN_func_ivr"}) {
            TOnGraphicButton* b = fixed(*more, n);
            if (!b || b->isHidden()) continue;
            b->move(x, top - 10 - b->height());
            top = b->y();
        }
    }
    // 4. The detail titles' subject widths.
    const auto fit = [&w](const char* text, const char* pane, const char* title) {
        auto* t = named<QWidget>(w, text);
        auto* p = named<QWidget>(w, pane);
        auto* l = named<QWidget>(w, title);
        if (t && p && l) t->setFixedWidth(std::max(0, p->width() - l->width() - 40));
    };
    fit("LA_link_subject_text", "PA_tab_right_link_title", "LA_link_subject_title");
    fit("LA_msg_subject_text", "PA_tab_right_msg_title", "LA_msg_subject_title");
}

void BTN_self_stateClick(TFM_main& w) {
    auto* bar = named<QWidget>(w, "PA_func_btns");
    auto* button = named<QWidget>(w, "BTN_self_state");
    QMenu* menu = w.login().PM_user_state;
    if (bar && button && menu) menu->popup(w.mapToGlobal(QPoint(button->width(), bar->height())));
}

void PL_click_self_profile_btn(TFM_main& w) {
    auto* profile = named<TOnGraphicButton>(w, "BTN_profile");
    auto* bar = named<QWidget>(w, "PA_func_btns");
    QMenu* menu = w.login().PM_user_state;
    if (!profile || !bar || !menu) return;
    menu->popup(w.mapToGlobal(QPoint(profile->width(), bar->height())));
}

// ---- the server's function buttons ------------------------------------------------------------

namespace {

// The bar panel of the function list (the bar's model); the on-screen buttons are made from it.
TNY_btn_bar_panel& func_panel() {
    static TNY_btn_bar_panel panel;
    return panel;
}

const QString kServerButton = QStringLiteral("BTN_func_server");

// The widest word of a caption in the font: a caption wraps at its spaces only.
int widest_word(const TNY_font& font, const QString& caption) {
    int widest = 0;
    for (const QString& word :
         caption.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, gfx_text_size_font(font, word).width());
    return widest;
}

// The captions shown in place of pictures take one font, made smaller (to a floor, then not
// bold) until every caption's widest word fits its button; a word still too wide ends in an
// ellipsis rather than being cut at both edges.
void fit_caption_fonts(const std::vector<TOnGraphicButton*>& buttons) {
    constexpr int kSmallest = 7;
    if (buttons.empty()) return;
    const auto room = [](const TOnGraphicButton* b) { return b->width() - 4; };
    TNY_font font = buttons.front()->Font;
    const auto all_fit = [&] {
        for (const TOnGraphicButton* b : buttons)
            if (widest_word(font, b->Caption()) > room(b)) return false;
        return true;
    };
    for (const TOnGraphicButton* b : buttons)
        while (font.Size > kSmallest && widest_word(font, b->Caption()) > room(b)) --font.Size;
    // At the floor the bold face goes before any caption is shortened.
    if (!all_fit()) font.Style &= ~fsBold;
    for (TOnGraphicButton* b : buttons) {
        b->Font = font;
        b->EndEllipsis = widest_word(font, b->Caption()) > room(b);
        if (b->EndEllipsis && b->toolTip().isEmpty()) b->setToolTip(b->Caption());
    }
}

}  // namespace

void PL_make_func_buttons(TFM_main& w) {
    TNY_bar_panel* bar = func_bar(w);
    if (!bar) return;
    for (auto* b : bar->findChildren<TOnGraphicButton*>(kServerButton)) delete b;
    TNY_dadi_btn_list& list = func_btn_list();
    TNY_btn_bar_panel& panel = func_panel();
    panel.FBeginColor = bar->Color;
    panel.Height = bar->height();
    list.FParentPanel = &panel;
    list.make_buttons();
    auto* more = named<QWidget>(w, "PA_func_btns_more");
    list.new_reposition_buttons(more ? more->height() : w.FC_func_btns_more_height);
    QPointer<TFM_main> window(&w);
    const int x_gap = 4;
    // The fixed buttons' panel at the bar's foot: a server button painted over it goes to the
    // "..." menu instead (the painted rows are taller than the pictures the list lays out).
    const int foot = bar->height() - (more ? more->height() + 10 : w.FC_func_btns_more_height);
    // Stacked from the top; a button without a picture takes the height of a caption row.
    int top = x_gap;
    std::vector<TOnGraphicButton*> captions;
    for (const auto& btn : list.Fbuttons) {
        if (!btn->Visible) continue;
        const int width = std::max(btn->Width, bar->width() - 2 * x_gap);
        const int height = std::max(btn->Height, 36);
        if (top + height > foot) {
            btn->Visible = false;
            if (TNY_dadi_btn_object* object = func_btn_list().find_button_name(btn->Caption))
                w.menus().PL_add_func_more(object->Fbtn_code, object->Fcaption, true);
            continue;
        }
        auto* b = new TOnGraphicButton(bar);
        b->setObjectName(kServerButton);
        b->setProperty("Tag", btn->Tag);
        // Without its picture the button shows its caption.
        if (!btn->ImageFile.isEmpty() && QFileInfo::exists(btn->ImageFile)) {
            b->SetBitmapFile(btn->ImageFile);
            // The skin's empty picture carries the caption's initials, so that buttons without
            // a picture of their own still tell apart.
            if (QFileInfo(btn->ImageFile).fileName() == u"btn_empty_btn.png") {
                b->SetCaption(btn->Caption);
                b->UseCaption = false;
                // Its strip holds the button's states: the frame size goes before the picture.
                if (btn->Frames > 0) {
                    b->Setframesize(btn->Width);
                    b->SetBitmapFile(btn->ImageFile);
                    b->Effect = ieOver;
                }
                b->InitialName = true;
                b->InitialFontColor = btn->InitialFontColor;
            }
        } else {
            b->SetCaption(btn->Caption);
            b->Font.Style |= fsBold;
            captions.push_back(b);
        }
        b->setToolTip(btn->Hint);
        // A badge counted before the bar was made again.
        if (!btn->HotImageFile.isEmpty()) b->SetHotImageFile(btn->HotImageFile);
        b->hot_count_use = btn->hot_count_use;
        b->hot_count_int_use = btn->hot_count_int_use;
        b->hot_count = btn->hot_count;
        b->hot_count_int = btn->hot_count_int;
        // The count in the badge colour of the window's other badges (the skin pass that sets
        // theirs ran before this bar was made).
        b->hotFontColor = config()->Env_count_color;
        b->hotFontStyle = fsBold;
        b->setCursor(Qt::PointingHandCursor);
        b->setGeometry((bar->width() - width) / 2, top, width, height);
        top += height + x_gap;
        const int tag = btn->Tag;
        b->OnClick = [window, tag](QObject*) {
            if (window) PL_click_main_func_btn(*window, tag);
        };
        b->show();
    }
    fit_caption_fonts(captions);
    add_log(QStringLiteral("[PL_make_func_buttons] %1").arg(list.Fbuttons.size()), 0);
}
