// The bars built from the button lists: which objects get a bar button, the vertical function
// bar, the count row, and the counts shown as badges.
#include "config/button_bar_layout.h"

#include <QFileInfo>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/prog_opt.h"
#include "config/skin_paths.h"
#include "core/common_helpers_image.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"

namespace {

// Turns a list's button objects into bar button records, places them on the panel and writes
// incoming counts into them. make_buttons comes first: it filters the objects, fills Fbuttons and
// the shared remembered_buttons, and registers count URLs through the hooks. The reposition
// methods then set Left, Top and Visible on those records, and display_count finds one by its
// Code. The hooks are one process-wide set, read at the moment of use, so the count-poller hooks
// must be in place before make_buttons runs to have any effect on that pass.
TNY_button_bar_hooks& hooks() {
    static TNY_button_bar_hooks h;
    return h;
}

// The bar button of an object: frame width by picture height, or the picture's first frame
// when it can be measured. The painted button grows for its caption itself.
std::unique_ptr<TNY_btn_bar_button> make_bar_button(TNY_dadi_btn_object& b, bool use_caption) {
    auto btn = std::make_unique<TNY_btn_bar_button>();
    btn->Object = &b;
    btn->Caption = get_gbl_name(b.Fcaption, QString());
    btn->Hint = btn->Caption;
    btn->ImageFile = b.Furl_btn_image;
    btn->Frames = b.Furl_btn_frame_size;
    btn->use_caption = use_caption;
    btn->Width = b.Furl_btn_image_size;
    btn->Height = b.Furl_btn_image_height;
    // Dividing needs a frame count above 0. A picture 128 wide with 4 frames gives a button 32
    // wide. When the picture cannot be measured, the sizes stored in the object stay.
    if (b.Furl_btn_frame_size > 0 && !b.Furl_btn_image.isEmpty()) {
        const QSize size = gdi_get_image_size(b.Furl_btn_image);
        if (size.width() > 0) {
            btn->Width = size.width() / b.Furl_btn_frame_size;
            btn->Height = size.height();
        }
    }
    return btn;
}

}  // namespace

// Replaces all three hooks at once, so a call made after set_func_more_hook or
// set_count_poll_hooks drops what those had set.
void set_button_bar_hooks(TNY_button_bar_hooks h) {
    hooks() = std::move(h);
}

void set_func_more_hook(std::function<void(TNY_dadi_btn_object*, bool add)> hook) {
    hooks().add_func_more = std::move(hook);
}

void set_count_poll_hooks(std::function<void(const TNY_HTTPActionResult&)> start,
                          std::function<void(const QString&, const QString&, const QString&)> add) {
    hooks().start_count_poller = std::move(start);
    hooks().add_count_poll = std::move(add);
}

int button_hint_text(const QString& png_option) {
    const QString name = ascii_upper(png_option);
    // Names here must be upper case, since only the argument is upper-cased before the exact
    // comparison: "icon_002.png" gives 800010.
    static const struct {
        const char* name;
        int text;
    } kHints[] = {{"ICON_001.PNG", 800009},
                  {"ICON_002.PNG", 800010},
                  {"ICON_003.PNG", 800011},
                  {"ICON_004.PNG", 8000489},
                  {"ICON_005.PNG", 99109}};
    for (const auto& h : kHints)
        if (name == QLatin1String(h.name)) return h.text;
    return 0;
}

void TNY_dadi_btn_list::set_button_hint(TNY_btn_bar_button& Abtn, const QString& Aopt) {
    const int text = button_hint_text(
        find_key_value(Aopt, QStringLiteral("PNG"), QStringLiteral(","), QStringLiteral("=")));
    // 0 means the icon has no hint of its own, and the hint made from the caption stays.
    if (text) Abtn.Hint = dictionary_text_or(text, Abtn.Hint);
}

// A tag is an object's list position; the bar button carrying that tag is returned (not the
// one at the same position among the bar buttons, which differ once an object is not shown).
TNY_btn_bar_button* TNY_dadi_btn_list::find_button_tag(int Atag) const {
    // Atag is compared with Fbtn_index, and the position found is then looked up in the buttons'
    // Tag. With three objects of which the second is not shown, the buttons carry tags 0 and 2, so
    // the third object's button is the second in Fbuttons.
    const int position = with_locked([&](const Items& items) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->Fbtn_index == Atag) return int(i);
        return -1;
    });
    if (position < 0) return nullptr;
    for (const auto& btn : Fbuttons)
        if (btn->Tag == position) return btn.get();
    return nullptr;
}

// Rebuilds Fbuttons from the list. FUseCount chooses between the count row and the function bar;
// only the latter resets the popup menus and the search object. Without a panel nothing changes,
// and the earlier buttons remain.
void TNY_dadi_btn_list::make_buttons() {
    if (!FParentPanel) return;
    clear_buttons();
    const auto c = config();
    TNY_remembered_buttons& r = remembered_buttons();
    const bool func = !FUseCount;
    if (func) {
        FpopupMenus.clear();
        Fprogram_search = nullptr;
    }
    // The poller is started before the loop registers buttons with it. The count row starts it for
    // any non-empty list, the function bar only with FUseFuncCount.
    if ((func ? FUseFuncCount : true) && Count() > 0 && hooks().start_count_poller)
        hooks().start_count_poller(FOnHTTPActionResult);

    const std::vector<TNY_dadi_btn_object*> objects = snapshot();
    bool mail_on = false;
    for (int i = 0; i < int(objects.size()); ++i) {
        TNY_dadi_btn_object& b = *objects[size_t(i)];
        const bool popup_texts = !b.Fpopup_caption.isEmpty() && !b.Fpopup_url.isEmpty();
        // A popup-only object with both texts becomes a menu entry and no button. If either text
        // is empty it falls to the next test, which drops it.
        if (b.Fbtn_visible_kind == utbvk_only_popup && popup_texts) {
            FpopupMenus.push_back(&b);
            continue;
        }
        if (b.Fbtn_visible_kind == utbvk_only_popup || b.Fbtn_visible_kind == utbvk_only_service ||
            b.Fbtn_visible_kind == utbvk_no || b.Fbtn_noshow) {
            // An object without a button can still be the notice object, so it is remembered
            // before being skipped.
            if (b.url_option_on(QStringLiteral("PROGRAM_NOTICE"))) r.notice_btn = &b;
            continue;
        }
        // Stands before the option tests, so an object skipped here is not remembered as a special
        // button either.
        if (c->find_button_name(b.Fcaption)) continue;
        if (FUseCount) {
            // Tested before SVC_TAB, so an object that gets no count button can still turn local
            // counting on.
            if (b.url_option_on(QStringLiteral("USE_LOCAL_COUNT"))) r.use_local_count = true;
            if (b.url_option(QStringLiteral("SVC_TAB")) == QStringLiteral("TRUE")) continue;
        } else {
            // Each test overwrites the remembered pointer, so the last object in the list with an
            // option wins.
            if (b.url_option_on(QStringLiteral("PROGRAM_ADDR"))) r.addr_btn = &b;
            if (b.url_option_on(QStringLiteral("PROGRAM_INOUT_BOX"))) r.inout_box_btn = &b;
            if (b.url_option_on(QStringLiteral("PROGRAM_SVC"))) r.svc_tab_btn = &b;
            if (b.url_option_on(QStringLiteral("PROGRAM_NOTICE"))) r.notice_btn = &b;
            if (b.url_option_on(QStringLiteral("PROGRAM_MIGRATION"))) r.migration_btn = &b;
            if (b.url_option_on(QStringLiteral("PROGRAM_POLL"))) r.poll_btn = &b;
            if (b.url_option_on(QStringLiteral("MAIL")) ||
                b.popup_option_on(QStringLiteral("MAIL"))) {
                r.mail_btn = &b;
                mail_on = true;
            }
            if (popup_texts) {
                FpopupMenus.push_back(&b);
                if (b.popup_option_on(QStringLiteral("PROGRAM_SEARCH"))) Fprogram_search = &b;
            }
        }
        // The limit applies to the list position, not to the number of buttons made: with
        // FMaxCount 5 and two hidden objects among the first five, three buttons result, plus the
        // logout button wherever it stands. Objects past the limit have already been remembered
        // and put in the popup menus above.
        if (FMaxCount > 0 && i >= FMaxCount && &b != r.logout_btn) continue;

        auto btn = make_bar_button(b, c->Env_use_main_left_btn_caption);
        if (ascii_upper(c->Env_language_name) != QStringLiteral("KOREAN"))
            set_button_hint(*btn, b.Furl_opt);
        btn->Code = b.Fbtn_system_name;
        btn->Tag = i;
        btn->InitialFontColor = c->Env_func_btn_initial_color;
        btn->HotImageFile = skin_image(QStringLiteral("noti_badge_new.png"));
        btn->hot_count_front = false;
        // Grey text stays 0x808080 on a light panel, becomes 0xBFBFBF on a dark one (luma 128,
        // lightened by 127) and white on pure black.
        btn->FontColor = gfx_contrast_color(FParentPanel->FBeginColor, TColor(0x808080));
        // The pressed colour starts as 0x101010 and becomes 0xF0F0F0 on a dark, non-black panel.
        btn->DownFontColor =
            gfx_contrast_color(FParentPanel->FBeginColor, gfx_color_lighten(clBlack, 16));
        btn->no_down_action = true;
        if (!FUseCount) {
            // These raw pointers survive the move into Fbuttons below, because moving a unique_ptr
            // keeps the address; they are valid only as long as the button itself.
            if (&b == r.inout_box_btn) r.inout_box_button = btn.get();
            if (&b == r.svc_tab_btn) r.svc_tab_button = btn.get();
            if (&b == r.alram_box_btn) r.alram_box_button = btn.get();
        }
        if (hooks().add_count_poll) {
            // The count row polls the object's main URL, the function bar its popup URL; a
            // function bar without FUseFuncCount registers nothing.
            if (FUseCount)
                hooks().add_count_poll(b.Fcaption, b.Furl, b.Furl_opt);
            else if (FUseFuncCount)
                hooks().add_count_poll(b.Fcaption, b.Fpopup_url, b.Fpopup_url_opt);
        }
        Fbuttons.push_back(std::move(btn));
    }
    // Written once after the loop, and only when the setting is not yet on.
    if (mail_on && !c->Env_prog_mail_yes)
        update_config([](TNY_dadi_config& n) { n.Env_prog_mail_yes = true; });
    const bool always = FUseCount ? c->Env_main_count_always : c->Env_main_func_always;
    FParentPanel->Visible = !Fbuttons.empty() && always && !prog_opt().opt_no_visible_left_menu;
}

void TNY_dadi_btn_list::reposition_buttons() {
    if (!FParentPanel) return;
    const auto c = config();
    int width = 0;
    for (const auto& btn : Fbuttons)
        if (btn->Width + 4 > width)
            width = c->is_over_screen_ppi()
                        ? TNY_dadi_config::get_current_ppi_scale_factor(btn->Width)
                        : btn->Width;
    FParentPanel->Left = 0;
    int top = 0;
    int visible = 0;
    bool fits = true;
    for (const auto& btn : Fbuttons) {
        btn->Left = 0;
        btn->Top = top;
        btn->Visible = true;
        // Once a button does not fit, later ones are not counted even if smaller. With height 100
        // and buttons 30 high, the bottoms are 30, 64, 98 and 132, so the count is 3. Every button
        // keeps Visible set; only FVisibleCount tells how many fit.
        if (fits && btn->Bottom() <= FParentPanel->Height)
            ++visible;
        else
            fits = false;
        top = btn->Bottom() + 4;
    }
    FVisibleCount = visible;
    FParentPanel->Width = width;
    FShowWidth = width;
}

void TNY_dadi_btn_list::new_reposition_buttons(int Asize) {
    if (!FParentPanel) return;
    FParentPanel->Left = 0;
    // Asize is height kept free at the bottom of the panel.
    const int room = FParentPanel->Height - Asize;
    int top = 0;
    for (const auto& btn : Fbuttons) {
        TNY_dadi_btn_object* object = func_btn_list().find_button_name(btn->Caption);
        // A button whose caption the function list does not know takes no space and keeps its
        // former place and visibility.
        if (!object) continue;
        btn->Left = 0;
        btn->Top = top;
        top = btn->Bottom();
        // Hidden when it would leave no room for one more button of its height.
        const bool hide = room < btn->Bottom() + btn->Height;
        btn->Visible = !hide;
        if (hide) add_log(btn->Caption + QStringLiteral(" No draw"), 0);
        // Called for shown buttons too, with false, so that an entry added while the panel was
        // lower can be taken out again.
        if (hooks().add_func_more) hooks().add_func_more(object, hide);
    }
}

void TNY_dadi_btn_list::reposition_count_buttons(bool Avisible) {
    if (!FParentPanel) return;
    FParentPanel->Height = Avisible ? config()->Env_main_count_btns_height : 0;
    if (!Fbuttons.empty()) FParentPanel->Height = Fbuttons.front()->Height + 4;
    int left = 5;
    for (const auto& btn : Fbuttons) {
        btn->Left = left;
        // Centres the button: 30 high in a panel of 34 gives Top 2.
        btn->Top = (FParentPanel->Height - btn->Height) / 2;
        btn->Visible = true;
        left += btn->Width + 5;
    }
}

namespace {

// "name BEL count": the name and the count (0 when not a number).
std::pair<QString, int> count_fields(const QString& data) {
    const QString name = get_token(1, data, QChar(7));
    bool ok = false;
    const int n = trim_text(get_token(2, data, QChar(7))).toInt(&ok);
    return {name, ok ? n : 0};
}

}  // namespace

// System names match only in upper case: the name is upper-cased, the objects' are not.
void TNY_dadi_btn_list::apply_count(const QString& Adata) {
    const auto [name, count] = count_fields(Adata);
    // The count is kept in the object as text; bar buttons and their badges are not touched, and
    // an unknown name is ignored.
    if (TNY_dadi_btn_object* b = find_button_systemname(ascii_upper(name)))
        b->Fbtn_count = QString::number(count);
}

void TNY_dadi_btn_list::display_count(const QString& Adata, bool Atest) {
    const auto [name, count] = count_fields(Adata);
    if (is_blank(name)) return;
    add_log(QStringLiteral("[TNY_dadi_btn_list-display_count] FL_sysname=") +
                QString::number(Fbuttons.size()),
            0);
    TNY_btn_bar_button* hit = nullptr;
    for (const auto& btn : Fbuttons) {
        // Test mode puts 99 on the buttons passed before the match; the matching one gets the real
        // count and the loop ends there.
        if (Atest) btn->hot_count_int = 99;
        add_log(QStringLiteral("[display_count] ") + btn->Code + u'=' + name, 0);
        if (!is_blank(btn->Code) && ascii_upper(btn->Code) == ascii_upper(name)) {
            btn->hot_count_int = count;
            hit = btn.get();
            break;
        }
    }
    // Only a list with FUseFuncCount switches the badge on, for a count of 0 as well; elsewhere
    // just the number changes.
    if (hit && FUseFuncCount) {
        hit->hot_count_use = true;
        hit->hot_count_int_use = true;
        hit->HotImageFile = skin_image(QStringLiteral("noti_badge2.png"));
        hit->hot_count = true;
        hit->hot_count_front = false;
        hit->hot_count_int = count;
    }
}
