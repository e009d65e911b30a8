// TFM_chat: controls, room binding, read-only rooms, blink mode, activation and close.
#include "room/chat_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "fetch/fetch_jobs.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "messages/chat_out.h"
#include "messages/chat_send_rules.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/chat_room_setup.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_search.h"
#include "views/chat_input.h"
#include "views/chat_view_look.h"

namespace {

TNY_chat_room_form_calls g_calls;

TOnGraphicButton* make_button(QWidget* parent, const char* name, const QString& picture) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!picture.isEmpty())
        if (const QString path = skin_image(picture); !path.isEmpty()) b->SetBitmapFile(path);
    b->setMinimumSize(28, 28);
    return b;
}

const char* true_false(bool on) {
    return on ? "True" : "False";
}

}  // namespace

void set_chat_room_form_calls(const TNY_chat_room_form_calls& calls) {
    g_calls = calls;
}

TNY_chat_room_form_calls& chat_room_form_calls() {
    return g_calls;
}

TNY_ns_packet_object* chat_room_ns() {
    return g_calls.ns ? g_calls.ns() : nullptr;
}

void chat_hint(TNY_form* form, const QString& text, int ms) {
    auto& hint = chat_window_calls().shell.display_hint;
    if (hint) hint(form, text, dictionary_text(91739), ms);
}

TFM_chat::TFM_chat(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_chat"));
    set_form_key(QStringLiteral("chat_form"));
    popup_position = 0;
    FC_style = std::make_unique<TOnChatStyle>();
    build_controls();
    PL_bind_transcript();
    PL_bind_input();
    PL_bind_buttons();
    // Drops of users, text and files reach the window through its handler.
    FC_drop_target = new TOnCustomDropTarget(this, this);
    PL_assign_dictionary();
    PL_init_top_buttons();
    PL_apply_scale(true);
    PL_apply_skin_color(config()->Env_skin_color);
    setMinimumWidth(FC_mini_form_width);
    resize(FC_mini_form_width, 600);
}

TFM_chat::~TFM_chat() {
    // No room keeps pointing at a window that is gone, whatever way it went.
    if (FC_room_item && FC_room_item->Fform == this) FC_room_item->Fform = nullptr;
    delete FC_drop_target;
    FC_drop_target = nullptr;
}

void TFM_chat::build_controls() {
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    auto* box = new QVBoxLayout(PA_form);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    // The top bar's controls are placed by hand (PL_layout_top_bar): the title over the member
    // count on the left, the window's buttons on the right, the search row under them.
    PA_main_top = new QWidget(PA_form);
    PA_main_top->setObjectName(QStringLiteral("PA_main_top"));
    BTN_top_title = make_button(PA_main_top, "BTN_top_title", {});
    BTN_top_title->EndEllipsis = true;
    BTN_top_count = make_button(PA_main_top, "BTN_top_count", QStringLiteral("btn_chat_count.png"));
    BTN_top_desc = make_button(PA_main_top, "BTN_top_desc", QStringLiteral("btn_chat_desc.png"));
    BTN_top_search =
        make_button(PA_main_top, "BTN_top_search", QStringLiteral("btn_chat_search.png"));
    BTN_top_collect =
        make_button(PA_main_top, "BTN_top_collect", QStringLiteral("btn_chat_collect.png"));
    BTN_top_alert = make_button(PA_main_top, "BTN_top_alert", QStringLiteral("btn_chat_alert.png"));
    BTN_top_more = make_button(PA_main_top, "BTN_top_more", QStringLiteral("btn_chat_more.png"));
    for (TOnGraphicButton* b : {BTN_top_title, BTN_top_count, BTN_top_desc})
        b->setMinimumSize(0, 0);
    BTN_top_desc->hide();
    box->addWidget(PA_main_top);

    ED_enter_ids = new TOnListEditor(PA_form);
    ED_enter_ids->setObjectName(QStringLiteral("ED_enter_ids"));
    ED_enter_ids->setFixedHeight(30);
    box->addWidget(ED_enter_ids);

    VIEW_chat = new TOnChatView(PA_form);
    VIEW_chat->setObjectName(QStringLiteral("VIEW_chat"));
    PL_apply_view_options();
    VIEW_chat->SetStyle(FC_style.get());
    box->addWidget(VIEW_chat, 1);

    LA_typing = plain_label(PA_form);
    LA_typing->setObjectName(QStringLiteral("LA_typing"));
    LA_typing->setContentsMargins(8, 0, 8, 0);
    LA_typing->setFixedHeight(20);
    box->addWidget(LA_typing);

    PA_chat_reply = new QWidget(PA_form);
    PA_chat_reply->setObjectName(QStringLiteral("PA_chat_reply"));
    auto* reply = new QHBoxLayout(PA_chat_reply);
    reply->setContentsMargins(8, 2, 8, 2);
    LA_chat_reply = plain_label(PA_chat_reply);
    reply->addWidget(LA_chat_reply);
    PA_chat_reply->hide();
    box->addWidget(PA_chat_reply);

    PA_chat_recommend = new QWidget(PA_form);
    PA_chat_recommend->setObjectName(QStringLiteral("PA_chat_recommend"));
    auto* answers = new QVBoxLayout(PA_chat_recommend);
    answers->setContentsMargins(10, 6, 10, 8);
    answers->setSpacing(2);
    auto* head = new QHBoxLayout;
    LA_chat_recommend = plain_label(PA_chat_recommend);
    BTN_chat_recommend_close = make_button(PA_chat_recommend, "BTN_chat_recommend_close",
                                           QStringLiteral("btn_chat_srh_close.png"));
    BTN_chat_recommend_close->OnClick = [this](QObject*) { BTN_chat_recommend_closeClick(); };
    head->addWidget(LA_chat_recommend, 1);
    head->addWidget(BTN_chat_recommend_close);
    answers->addLayout(head);
    PA_chat_recommend->hide();
    box->addWidget(PA_chat_recommend);

    build_input_area();
    box->addWidget(PA_chat_bottom);

    // The toolbar's buttons are placed by hand (PL_layout_toolbar): hidden ones leave no gap.
    PA_btns = new QWidget(PA_form);
    PA_btns->setObjectName(QStringLiteral("PA_btns"));
    PA_btns->setFixedHeight(32);
    BTN_emo = make_button(PA_btns, "BTN_emo", QStringLiteral("btn_chat_emo.png"));
    BTN_file = make_button(PA_btns, "BTN_file", QStringLiteral("btn_chat_file.png"));
    BTN_nudge = make_button(PA_btns, "BTN_nudge", QStringLiteral("btn_chat_nudge.png"));
    BTN_capture = make_button(PA_btns, "BTN_capture", QStringLiteral("btn_chat_capture.png"));
    BTN_font = make_button(PA_btns, "BTN_font", QStringLiteral("btn_chat_font.png"));
    BTN_remote_pc = make_button(PA_btns, "BTN_remote_pc", QStringLiteral("btn_chat_remote.png"));
    BTN_text_trans =
        make_button(PA_btns, "BTN_text_trans", QStringLiteral("btn_chat_text_trans.png"));
    BTN_text_trans_ai =
        make_button(PA_btns, "BTN_text_trans_ai", QStringLiteral("btn_chat_text_trans_ai.png"));
    BTN_workdoc = make_button(PA_btns, "BTN_workdoc", QStringLiteral("btn_chat_workdoc.png"));
    BTN_workcard = make_button(PA_btns, "BTN_workcard", QStringLiteral("btn_chat_workcard.png"));
    BTN_schedule = make_button(PA_btns, "BTN_schedule", QStringLiteral("btn_chat_schedule.png"));
    BTN_conference =
        make_button(PA_btns, "BTN_conference", QStringLiteral("btn_chat_conference.png"));
    BTN_zoom = make_button(PA_btns, "BTN_zoom", QStringLiteral("btn_chat_zoom.png"));
    BTN_send = make_button(PA_btns, "BTN_send", {});
    box->addWidget(PA_btns);
    BTN_send->OnClick = [this](QObject*) { PL_send_chat(false, false, {}); };
    BTN_file->OnClick = [this](QObject*) { BTN_fileClick(); };
    BTN_emo->OnClick = [this](QObject*) {
        auto& pick = chat_room_form_calls().pick_emoticon;
        if (pick && !form_close)
            pick(this, BTN_emo, [self = QPointer<TFM_chat>(this)](TNYChatLineInfo* line) {
                if (self) self->PL_emo_select(line);
            });
    };

    build_notice_panel();
    PL_set_button_images();
    apply_chat_view_pictures(VIEW_chat);
    watch_look_panels();
    PM_new_chat_menu = new QMenu(this);
    PM_new_chat_menu->setObjectName(QStringLiteral("PM_new_chat_menu"));
    PM_chat_auto_trans = PM_new_chat_menu->addAction(dictionary_text(8000463));
    PM_chat_auto_trans->setObjectName(QStringLiteral("PM_chat_auto_trans"));
    build_frame();
}

void TFM_chat::PL_apply_view_options() {
    // The chat tab's transcript settings (no link previews, margins, bubbles, emoticon codes
    // as pictures, ...), then this window's own.
    apply_chat_view_options(VIEW_chat);
    const auto cfg = config();
    VIEW_chat->SelfUserId = own_user_id();
    // The room's background colour is the style's: the view paints it.
    VIEW_chat->Transparent = false;
    VIEW_chat->UseHintSequence = cfg->Env_hint_view_seq;
    VIEW_chat->ReplaceTab = true;
    VIEW_chat->UseBtnBackColor = cfg->Env_btn_use_back_color;
    if (cfg->get_draw_user_buddy(0)) {
        const int size = cfg->get_scale_factor(cfg->Env_chat_view_person_size);
        VIEW_chat->set_person_width(size);
        VIEW_chat->set_person_height(size);
    } else {
        VIEW_chat->set_NoDrawPerson(true);
        VIEW_chat->set_person_width(14);
        VIEW_chat->set_person_height(20);
    }
    VIEW_chat->LastChatVisibleHeight = cfg->get_scale_factor(VIEW_chat->person_height() + 12);
    // The transcript took the date hint setting; from now on it is off (in memory only).
    if (cfg->Env_main_use_hint)
        update_config([](TNY_dadi_config& c) { c.Env_main_use_hint = false; });
}

void TFM_chat::PL_assign_dictionary() {
    apply_chat_view_texts(VIEW_chat);
    if (ED_chat->isEnabled()) ED_chat->SetEmptyText(dictionary_text(91815));
    if (FC_find && FC_find->ED_search) FC_find->ED_search->SetEmptyText(dictionary_text(21343));
    BTN_top_search->setToolTip(dictionary_text(500133));
    BTN_top_more->setToolTip(dictionary_text(500179));
    BTN_top_collect->setToolTip(dictionary_text(500126));
    BTN_top_alert->setToolTip(dictionary_text(500178));
}

void TFM_chat::PL_init_top_buttons() {
    const bool back = config()->Env_btn_use_back_color;
    for (TOnGraphicButton* b : {BTN_top_search, BTN_top_more, BTN_top_collect, BTN_top_alert,
                                BTN_top_count, BTN_top_desc})
        b->UseBackColor = back;
    BTN_top_title->Alignment = taLeftJustify;
    BTN_top_title->Font.Size = emoticon_font_size(15);
    BTN_top_title->Font.Color = clBlack;
    BTN_top_title->no_down_action = true;
    for (TOnGraphicButton* b : {BTN_top_count, BTN_top_desc}) b->Font.Size = emoticon_font_size(14);
    BTN_top_alert->OnClick = [this](QObject*) { PL_toggle_room_alert(); };
    BTN_top_more->OnClick = [this](QObject*) { PL_show_more_menu(); };
    BTN_top_collect->OnClick = [this](QObject*) { PL_open_collect_view(); };
}

void TFM_chat::PL_resize_form() {
    if (FC_resizing || form_close) return;
    FC_resizing = true;
    if (Skin_form) Skin_form->ResizePanel();
    if (auto* l = PA_form->layout()) l->activate();
    PL_layout_input_area();
    PL_layout_top_bar();
    PL_layout_toolbar();
    PL_notice_relayout();
    PL_set_buttons_backcolor();
    FC_resizing = false;
}

void TFM_chat::PL_load_form() {
    if (FC_NoReadForm) return;
    TNY_form::PL_load_form();
    PL_load_input_area_height();
}

void TFM_chat::Setloading_data(bool on) {
    FC_loading_data = on;
    if (!on) working_end = true;
    add_log(QStringLiteral("[TFM_chat] FC_loading_data is %1").arg(true_false(on)), 0);
}

void TFM_chat::Setroom_item(TNY_chat_room_item* room) {
    FC_room_item = room;
    if (!room) return;
    const auto cfg = config();
    set_form_key(cfg->Env_use_chat_common_config ? QStringLiteral("chat_form")
                                                 : QStringLiteral("chat_form_") + room->room_key());
    VIEW_chat->set_CachePath(room->Froom_cache_dir);
    ED_chat->cachePath = room->Froom_cache_clip_dir;
    add_log(QStringLiteral("[TFM_chat.Set_room_item] %1").arg(room->chat_setup_info().select_kind),
            0);
    PL_apply_room_setup();
    BTN_top_alert->Setdown(room->FNoUseAlertPopup);
    const TNY_chat_setup& setup = room->chat_setup_info();
    FC_chat_font = TNYChatViewFontInfo{};
    FC_chat_font.FontName =
        setup.select_fontname.isEmpty() ? cfg->Env_chat_font_name : setup.select_fontname;
    FC_chat_font.FontSize =
        setup.select_fontsize > 0 ? setup.select_fontsize : std::max(cfg->Env_chat_font_size, 9);
    FC_chat_font.FontStyle = setup.select_fontstyle;
    TColor colour = clBlack;
    if (!text_to_color_checked(setup.select_fontcolor, &colour) || colour == clNone)
        colour = clBlack;
    FC_chat_font.FontColor = uint32_t(colour);
    // The input box writes in the room font, readable against its own background.
    TNY_font typed;
    typed.Name = FC_chat_font.FontName;
    typed.Size = cfg->get_scale_font_size(FC_chat_font.FontSize);
    typed.Style = FC_chat_font.FontStyle;
    typed.Color = gfx_contrast_color(ED_chat->Color(), colour);
    ED_chat->SetFont(typed);
    if (cfg->Env_change_font_size) ED_chat->SetEmptyFont(typed);
    PL_mark_block_words();
    BTN_text_trans->setVisible(cfg->Env_use_text_translate);
    const bool pair = room->Froom_type == 1 && room->Fattend_ids_noself != own_user_id();
    BTN_remote_pc->setVisible(cfg->Env_send_remote_yes && pair);
    BTN_file->setVisible(cfg->Env_send_file_yes);
    BTN_schedule->setVisible(room->Fchat_gubun != QLatin1String("open") &&
                             cfg->Env_visible_schedule);
    BTN_workdoc->setVisible(!room->Fagile_code.isEmpty());
    BTN_workcard->setVisible(!room->Fagile_code.isEmpty());
    BTN_text_trans_ai->setVisible(cfg->Env_ai_chat_trans_send);
    VIEW_chat->Spaceline = std::clamp(cfg->Env_chat_space_line, 0, 5);
    PL_resize_form();
}

void TFM_chat::PL_apply_room_setup() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room) return;
    TNY_chat_setup& setup = room->chat_setup_info();
    const bool loaded = room->load_setup_info();
    if (loaded) {
        add_log(QStringLiteral("[TFM_chat.Set_room_item] kind=%1").arg(setup.select_kind), 0);
        FC_back_color = setup.select_kind == 0 ? setup.select_color : FC_back_color;
    } else {
        add_log(QStringLiteral("[TFM_chat.Set_room_item] not assigned."), 0);
        FC_back_color = room->Froom_type == 8 || room->Froom_type == 9
                            ? QStringLiteral("$00D9C7B2")
                            : color_to_text(config()->Env_skin_color);
        setup.select_left_color = QString::fromLatin1(kSetupColorLight);
        setup.select_right_color = QString::fromLatin1(kSetupColorBlue);
    }
    // The background covers the input area unless the room keeps the input's own colour.
    const bool covers_input = loaded && !setup.select_edit;
    if (loaded && (setup.select_kind == 1 || setup.select_kind == 3)) {
        PL_set_picture(chat_background_file(setup.select_picture), covers_input,
                       setup.select_pic_kind == 1, false);
    } else {
        TColor back = clWindow;
        if (text_to_color_checked(FC_back_color, &back)) PL_set_color(back, covers_input, false);
    }
    PL_set_bubble_color(true, setup.select_left_color);
    PL_set_bubble_color(false, setup.select_right_color);
    VIEW_chat->update();
    PL_room_display_users();
}

void TFM_chat::PL_room_enabled_check() {
    if (!is_room_closed_for_input(FC_room_item)) return;
    for (TOnGraphicButton* b : findChildren<TOnGraphicButton*>()) b->setEnabled(false);
    ED_chat->SetEmptyText(dictionary_text(8000346));
    ED_chat->setEnabled(false);
}

void TFM_chat::PL_mark_block_words() {
    if (config()->Env_chat_block_words.trimmed().isEmpty()) return;
    ED_chat->change_chat_format_color(clNone, clWindowText);
}

bool TFM_chat::PL_check_block_words() {
    return chat_block_word_refused(this, ED_chat);
}

bool chat_block_word_refused(TNY_form* form, TOnChatRichEdit* edit) {
    const auto cfg = config();
    QString word;
    if (!edit || !edit->check_chat_block_words(cfg->Env_chat_block_words, word)) return false;
    if (!cfg->Env_send_chat_block_words.isEmpty()) return false;
    QApplication::beep();
    chat_hint(form, fill_text_argument(dictionary_text(60200), word), 3000);
    return true;
}

void TFM_chat::enter_blink_mode() {
    FC_blink_form = true;
    // Parked off-screen while it is prepared; the user sees only the taskbar alert.
    move(kOffScreenPoint, kOffScreenPoint);
    ShowHideForm(true);
    QApplication::alert(this);
    flash_start();
}

void TFM_chat::PL_blinked_chat_show(bool restore) {
    auto& calls = chat_room_form_calls();
    if (FC_blink_form) {
        FC_NoReadForm = false;
        flash_stop();
        if (calls.stop_main_flash) calls.stop_main_flash();
        if (!restore) alert_click = true;
        FC_blink_form = false;
        move(IniLeft > kOffScreenPoint ? IniLeft : 100, IniTop > kOffScreenPoint ? IniTop : 100);
        PL_load_form();
        ShowForeground();
        Setfirst_load_data(false);
        PL_view_chat_data(true, false);
    } else {
        ShowForeground();
        if (FC_first_load_data) {
            add_log(QStringLiteral("[PL_blinked_chat_show] runs unread_line_key....."), 0);
            if (TNY_ns_packet_object* ns = chat_room_ns()) send_unread_line_key(*ns, FC_room_item);
        }
    }
    showing_end = true;
    FC_badge = false;
    if (calls.remove_alert_popup) calls.remove_alert_popup(FC_room_item);
}

void TFM_chat::PL_form_activated() {
    if (form_close || FC_send_say_goodbye) return;
    auto& calls = chat_room_form_calls();
    if (calls.stop_main_flash) calls.stop_main_flash();
    add_log(QStringLiteral("[TFM_chat.TM_workTimer=2] Self.blink_form = %1")
                .arg(true_false(FC_blink_form)),
            0);
    if (FC_blink_form) return;
    if (FC_first_load_data) {
        add_log(QStringLiteral("[TM_workTimer] runs unread_line_key....."), 0);
        if (TNY_ns_packet_object* ns = chat_room_ns()) send_unread_line_key(*ns, FC_room_item);
    }
    Setfirst_load_data(true);
    FC_badge = false;
    if (!FC_alert_close && calls.remove_alert_popup) {
        FC_alert_close = true;
        calls.remove_alert_popup(FC_room_item);
    }
}

void TFM_chat::changeEvent(QEvent* event) {
    TNY_form::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || form_close) return;
    if (!isActiveWindow()) {
        add_log(QStringLiteral("[TFM_chat.Skin_formDeActivate].................."), 0);
        if (FC_input) FC_input->PL_activation_changed();
        return;
    }
    PL_resize_form();
    add_log(QStringLiteral("[TFM_chat.Skin_formActivate] FC_first_load_data=%1]")
                .arg(true_false(FC_first_load_data)),
            3);
    post_deferred("TFM_chat.Skin_formActivate(Sender: TObject)", [this] {
        if (FC_blink_form)
            PL_blinked_chat_show(false);
        else if (FC_first_load_data && !FC_send_say_goodbye)
            PL_form_activated();
    });
}

void TFM_chat::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    add_log(QStringLiteral("[TFM_chat.FormShow].................."), 0);
    if (FC_blink_form) return;
    post_deferred("TFM_chat.FormShow(Sender: TObject)", [this] {
        auto& calls = chat_room_form_calls();
        if (!FC_alert_close && calls.remove_alert_popup) {
            FC_alert_close = true;
            calls.remove_alert_popup(FC_room_item);
        }
        PL_room_enabled_check();
        // The person who opened the room writes at once: the input, not the member bar,
        // takes the first focus.
        if (ED_chat->isEnabled()) ED_chat->setFocus();
        // The partner of a pair room is asked for afresh: its card may be old.
        TNY_chat_room_item* room = FC_room_item;
        auto& lookup = chat_window_calls().main.get_contacts_item_userid;
        if (room && room->Froom_type == 1 && lookup &&
            room->Fattend_ids.split(u'|', Qt::SkipEmptyParts).size() == 2 &&
            room->Fattend_ids_noself != own_user_id())
            lookup(room->Fattend_ids_noself, true);
    });
}

void TFM_chat::paintEvent(QPaintEvent* event) {
    TNY_form::paintEvent(event);
    if (!start) return;
    start = false;
    post_deferred("TFM_chat.FormPaint(Sender: TObject)", [this] {
        showing_end = true;
        if (!form_close) form_caption = windowTitle();
        PL_check_room_notice();
    });
}

void TFM_chat::post_deferred(const char* name, std::function<void()> fn) {
    add_log(QStringLiteral("[add_dadi_callback] %1").arg(QString::fromLatin1(name)), 0);
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

bool TFM_chat::CloseQuery() {
    TNY_chat_room_item* room = FC_room_item;
    TNY_ns_packet_object* ns = chat_room_ns();
    if (room && (room->Froom_type == 8 || room->Froom_type == 9) && !FC_send_say_goodbye) {
        FC_send_say_goodbye = true;
        // The leave line may close the room's window through the room list: not now, the
        // window closes when asked again.
        FC_in_goodbye = true;
        const QString key = room->room_key();
        if (ns) send_goodbye_user(*ns, room, own_user_id(), this);
        FC_in_goodbye = false;
        if (chat_room_list_main().get_chat_item_in_chattingroom(key) != room)
            FC_room_item = nullptr;
        else
            room->Fform = this;
        return false;
    }
    // No wait for the room's unread-count correction: it finds its room by key when its
    // answer comes, and this window's close lets go of it.
    if (FC_blink_form) showing_end = true;
    if (room && room->Ffetch_working) {
        add_log(QStringLiteral("FC_room_item.fetch_working is True"), 0);
        return false;
    }
    if (!showing_end) return false;
    if (!NoSaveForm) PL_save_form();
    finish_close();
    return true;
}

void TFM_chat::forget_freed_room(const TNY_chat_room_item* room) {
    if (!room || FC_room_item != room) return;
    add_log(QStringLiteral("[TFM_chat] its room went while it showed it: ") + room->room_key(), 1);
    FC_room_item = nullptr;
    const QPointer<TFM_chat> guard(this);
    QTimer::singleShot(0, this, [guard] {
        if (guard && !guard->closing()) guard->close();
    });
}

void TFM_chat::finish_close() {
    if (FC_closed_done) return;
    FC_closed_done = true;
    ED_chat->Clear();
    form_close = true;
    VIEW_chat->FormClose = true;
    // Transfers still queued end here; none reports to a window that closes.
    VIEW_chat->clear_filequeue();
    // Fetches still running for this window lose it.
    set_fetch_thread_after_destroy_chat_form(this);
    TNY_chat_room_item* room = FC_room_item;
    if (!room) return;
    room->disconnect_database();
    room->disconnect_database_collect();
    room->Fform = nullptr;
    room->clear_chat_data();
    FC_room_item = nullptr;
    if (!FC_send_say_goodbye) {
        TNY_chat_room_list* list = &chat_room_list_main();
        if (room->Fchat_gubun == QLatin1String("agile"))
            list = &chat_room_list_agile();
        else if (room->Fchat_gubun == QLatin1String("open"))
            list = &chat_room_list_open();
        list->delete_chat_no_data_item(room);  // may free the room
    }
    auto& calls = chat_room_form_calls();
    if (!FC_user_id.isEmpty() && calls.close_profile_card) calls.close_profile_card(FC_user_id);
}

void TFM_chat::closeEvent(QCloseEvent* event) {
    if (FC_in_goodbye || !CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    remove_form_window(this, QStringLiteral("TFM_chat"));
    // A chat window is never kept hidden after closing.
    deleteLater();
}
