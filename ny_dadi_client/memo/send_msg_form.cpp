// The compose window: construction and layout, the option boxes, the keys and the close rule.
#include "memo/send_msg_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "browser/web_container.h"
#include "chatlines/chat_line_data.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/record_defaults.h"
#include "core/text_lookup.h"
#include "dialogs/confirmbox.h"
#include "dialogs/dialog_common.h"
#include "dialogs/msgbox.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "edits/on_timer_picker.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "main_context/main_context.h"
#include "memo/memo_frame.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_texts.h"
#include "model/contacts_item.h"
#include "ns/ns_client.h"
#include "ns/ns_requests.h"

namespace {

constexpr int kMinWidth = 450;
constexpr int kRestoreShowMs = 200;
constexpr int kInputHeight = 40, kCheckBarHeight = 50;

QLabel* make_label(QWidget* parent, const char* name, const QString& text) {
    auto* label = plain_label(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

TOnCheckBox* make_check(QWidget* parent, const char* name) {
    auto* box = new TOnCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

}  // namespace

TFM_send_msg::TFM_send_msg(QWidget* owner) : TNY_form(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FM_send_msg"));
    FormCreate();
}

TFM_send_msg::~TFM_send_msg() {
    remove_form_window(this, QStringLiteral("TFM_send_msg"));
    DED_content->container()->SetDropTarget(nullptr);
    delete FC_drop_target;
    FC_drop_target = nullptr;
    // The attachment lines refer to the style: the list goes first.
    delete LV_files;
    delete CHS_files;
}

void TFM_send_msg::FormCreate() {
    set_form_key(QStringLiteral("send_msg_form"));
    init_info_message_record(FC_info_msg);
    resize(760, 620);

    // Everything lies on the panel that the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    Skin_form = make_memo_frame(this, PA_form);
    Skin_form->OnSized = [this](QObject*, bool&) {
        if (!showing_end) PL_resize_form();
        if (DED_content && DED_content->isHidden()) DED_content->show();
    };
    // The window's own open dialogs come to the front with it.
    Skin_form->OnActivate = [this](QObject*) { dialog_form_list().show_dialogs(this); };
    // The body waits for the next size change after a restore (the window system here may
    // report none: then it comes back once the restore's events are through).
    Skin_form->OnRestoreForm = [this](QObject*) {
        if (!DED_content) return;
        DED_content->hide();
        QTimer::singleShot(kRestoreShowMs, DED_content, [body = DED_content] { body->show(); });
    };
    // The panels stack without gaps; each places its own controls (send_msg_layout.cpp).
    auto* root = new QVBoxLayout(PA_form);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    PA_dest_users = make_memo_panel(PA_form, "PA_dest_users");
    LA_dest = make_label(PA_dest_users, "LA_dest", dictionary_text(800070));
    // Below the editor: the editor covers the button's right edge.
    BTN_refer = new TOnBitBtn(PA_dest_users);
    BTN_refer->setObjectName(QStringLiteral("BTN_refer"));
    BTN_refer->SetCaption(QStringLiteral("▼"));
    BTN_refer->setFixedSize(30, 30);
    BTN_refer->setToolTip(dictionary_text(500124));
    BTN_refer->OnClick = [this](TOnBitBtn*) { BTN_referClick(); };
    const auto add_row = [&](QLabel*& label, const char* label_name, TOnListEditor*& editor,
                             const char* editor_name, QWidget*& line, const char* line_name,
                             int text) {
        if (!label) label = make_label(PA_dest_users, label_name, dictionary_text(text));
        editor = new TOnListEditor(PA_dest_users);
        editor->setObjectName(QLatin1String(editor_name));
        PL_create_recipient_editor(editor);
        line = make_memo_line(PA_dest_users, line_name);
    };
    add_row(LA_dest, "LA_dest", ED_dest_user, "ED_dest_user", SP_dest, "SP_dest", 800070);
    add_row(LA_refer, "LA_refer", ED_dest_refer_user, "ED_dest_refer_user", SP_refer, "SP_refer",
            800071);
    add_row(LA_hidden_refer, "LA_hidden_refer", ED_dest_hidden_user, "ED_dest_hidden_user",
            SP_hidden_refer, "SP_hidden_refer", 99901);
    root->addWidget(PA_dest_users);
    PL_create_survey_strip(root);
    ED_dest_user->SetEmptyText(config()->Env_virtual_group_list.isEmpty()
                                   ? dictionary_text(99906)
                                   : dictionary_text(99906) + u' ' + dictionary_text(10000150));
    ED_dest_refer_user->SetEmptyText(dictionary_text(99904));
    ED_dest_hidden_user->SetEmptyText(dictionary_text(99905));

    PA_input = make_memo_panel(PA_form, "PA_input");
    PA_input->setFixedHeight(kInputHeight);
    LA_subject = make_label(PA_input, "LA_subject", dictionary_text(2429));
    ED_subject = new TOnEdit(PA_input);
    ED_subject->setObjectName(QStringLiteral("ED_subject"));
    ED_subject->SetEmptyText(dictionary_text(3113));
    ED_subject->EditLabel().SetCaption({});
    ED_subject->EditLabel().SetWidth(0);
    // Enter in the subject goes on to the body (ED_subjectKeyUp).
    if (QWidget* input = ED_subject->focusProxy()) input->installEventFilter(this);
    SP_subject = make_memo_line(PA_input, "SP_subject");
    root->addWidget(PA_input);

    const auto cfg = config();
    // The body panel: the toolbar over the body, or the editor page alone.
    PA_content = make_memo_panel(PA_form, "PA_content");
    PA_content->setMinimumHeight(120);
    PL_create_web_container();
    PL_create_toolbar();
    // The editor page brings its own tools.
    if (cfg->Env_msg_editor_new) PA_edit_btns->hide();
    root->addWidget(PA_content, 1);

    PL_create_file_list(root);
    PL_create_edit_menu();
    PL_create_drop_target();

    PA_check = make_memo_panel(PA_form, "PA_check");
    PA_check->setFixedHeight(kCheckBarHeight);
    SP_bottom = make_memo_line(PA_check, "SP_bottom");
    CB_recv_ok = make_check(PA_check, "CB_recv_ok");
    CB_recv_ok->SetCaption(dictionary_text(3012));
    CB_send_self = make_check(PA_check, "CB_send_self");
    CB_send_self->SetCaption(dictionary_text(3023));
    CB_send_self->OnClick = [this](TOnCheckControl*) { CB_send_selfClick(); };
    CB_send_book = make_check(PA_check, "CB_send_book");
    CB_send_book->SetCaption(dictionary_text(3025));
    CB_send_book->OnClick = [this](TOnCheckControl*) { CB_send_bookClick(true); };
    DTP_book_picker = new TOnTimerPicker(PA_check);
    DTP_book_picker->setObjectName(QStringLiteral("DTP_book_picker"));
    PL_setup_book_picker();
    DTP_book_picker->hide();
    CB_send_hot = make_check(PA_check, "CB_send_hot");
    CB_send_hot->SetCaption(dictionary_text(800074));
    CB_send_hot->OnClick = [this](TOnCheckControl*) { CB_send_hotClick(); };
    BTN_msg_send = new TOnBitBtn(PA_check);
    BTN_msg_send->setObjectName(QStringLiteral("BTN_msg_send"));
    BTN_msg_send->SetCaption(dictionary_text(10000214));
    BTN_msg_send->setFixedSize(90, 30);
    BTN_msg_send->OnClick = [this](TOnBitBtn*) { BTN_sendClick(); };
    PL_create_further_options();
    PL_create_editor_buttons();
    root->addWidget(PA_check);
    PL_create_vote_panel(root);
    for (QWidget* panel : {PA_dest_users, PA_survey, PA_input, PA_content, PA_top_file, PA_file,
                           PA_edit_btns, PA_check})
        panel->installEventFilter(this);

    // The copy rows open with the window unless the organisation keeps them folded.
    PL_show_refer_rows(!config()->Env_no_use_auto_expand_cc);
    // Option defaults.
    const auto c = config();
    PL_apply_option_controls();
    FC_current_editor = ED_dest_user;
    FC_form_caption = dictionary_text(3000);
    PL_load_memo_pictures();
    PL_apply_skin_form();
    PL_apply_scale(true);
    PL_apply_skin_color(c->Env_skin_color);
    PL_set_form_caption();
}

void TFM_send_msg::PL_create_web_container() {
    const auto cfg = config();
    DED_content = new TNY_memo_body(
        PA_content, cfg->Env_msg_editor_new,
        cfg->Env_msg_editor_new ? QUrl(cfg->Env_msg_editor_url + QStringLiteral("/editable"))
                                : QUrl());
    DED_content->setObjectName(QStringLiteral("PA_dhtml_edit"));
    DED_content->OnWebMessage = [this](const QString& json) {
        DED_content_edgeWebMessageReceived(json);
    };
    DED_content->container()->OnChangeData = [this](QObject*) {
        FC_change_content = true;
        // The body's text stays out of the log: memos are private.
        add_log(QStringLiteral("[PL_web_change_data]"), 0);
    };
}

void TFM_send_msg::PL_create_drop_target() {
    // Files and text dropped on the window, the body's page included, reach its handler.
    TOnCustomDropTarget* old = FC_drop_target;
    FC_drop_target = new TOnCustomDropTarget(this, this);
    DED_content->container()->SetDropTarget(FC_drop_target);
    delete old;
}

void TFM_send_msg::PL_apply_skin_form() {
    apply_memo_skin_form(Skin_form, kMinWidth, false);
}

void TFM_send_msg::PL_apply_scale(bool) {
    apply_memo_caption_font(Skin_form);
    Skin_form->update();
}

void TFM_send_msg::PL_set_form_caption() {
    setWindowTitle(FC_form_caption);
    // The frame shows the caption too: a frameless window has no other title to show.
    set_memo_frame_caption(Skin_form, FC_form_caption, {});
}

void TFM_send_msg::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    // The panel follows the window also while the window system draws the frame.
    if (Skin_form) Skin_form->ResizePanel();
}

void TFM_send_msg::PL_show_refer_rows(bool on) {
    const bool shown = on && config()->Env_refer_msg_use;
    for (QWidget* w :
         std::initializer_list<QWidget*>{LA_refer, ED_dest_refer_user, SP_refer, LA_hidden_refer,
                                         ED_dest_hidden_user, SP_hidden_refer})
        w->setVisible(shown);
    // Folded, the copy editors leave the tab cycle.
    for (TOnListEditor* e : {ED_dest_refer_user, ED_dest_hidden_user})
        e->setFocusPolicy(shown ? Qt::StrongFocus : Qt::NoFocus);
    BTN_refer->setVisible(config()->Env_refer_msg_use);
    BTN_refer->setProperty("Tag", shown ? 1 : 0);
    PL_show_refer_strip();
    // The skin's arrow stands in the picture; the caption's only without it.
    BTN_refer->SetCaption(strip_picture_shown(BTN_refer) ? QString()
                          : shown                        ? QStringLiteral("▲")
                                                         : QStringLiteral("▼"));
    PL_resize_form();
}

void TFM_send_msg::BTN_referClick() {
    if (FC_sending) return;
    PL_show_refer_rows(BTN_refer->property("Tag").toInt() != 1);
}

// The options a notice does not have.
void TFM_send_msg::PL_hide_memo_options(bool keep_use_confirm) {
    for (QWidget* w : std::initializer_list<QWidget*>{CB_recv_ok, CB_send_self, CB_send_sms,
                                                      CB_save_other, CB_send_book, CB_individual,
                                                      DTP_book_picker, TB_emoticon, TB_capture})
        w->hide();
    CB_use_confirm->setVisible(keep_use_confirm);
    PL_place_toolbar();
    PL_fit_check_bar();
}

void TFM_send_msg::PL_set_notice_form() {
    FC_form_caption = dictionary_text(600323);
    PL_set_form_caption();
    set_memo_frame_caption(Skin_form, FC_form_caption, QStringLiteral("tit_notify.png"));
    PA_dest_users->hide();
    PL_hide_memo_options(false);
    // The notice's importance (the first item) and its period, from today.
    ED_noti_imp->setCurrentIndex(0);
    const TDateTime today = std::floor(server_now());
    for (TOnTimerPicker* p : {ED_noti_fr, ED_noti_to}) {
        p->SetSelectedDate(today);
        p->SetSelectedTime(today);
        p->FitWidthToCaption();
        p->show();
    }
    ED_noti_imp->show();
    PL_fit_check_bar();
}

void TFM_send_msg::PL_set_dest_notice_form() {
    FC_form_caption = dictionary_text(600330);
    PL_set_form_caption();
    set_memo_frame_caption(Skin_form, FC_form_caption, QStringLiteral("tit_notify.png"));
    PL_hide_memo_options(true);
}

void TFM_send_msg::PL_hint(const QString& text, int ms, bool error, bool title) {
    if (const auto& hint = memo_window_calls().display_hint)
        hint(this, text, title ? dictionary_text(91739) : QString(), ms, error);
}

// ---- option boxes ------------------------------------------------------------------------

void TFM_send_msg::CB_send_bookClick(bool from_box) {
    const bool on = CB_send_book->isEnabled() && CB_send_book->Checked();
    DTP_book_picker->setVisible(on);
    if (on && CB_send_hot->Checked()) CB_send_hot->SetChecked(false);
    if (on && from_box) {
        const TDateTime now = server_now();
        DTP_book_picker->SetSelectedDate(std::floor(now));
        DTP_book_picker->SetSelectedTime(now);
        DTP_book_picker->FitWidthToCaption();
        DTP_book_picker->setFocus();
    }
    PL_fit_check_bar();
}

// The reservation field: a calendar with the clock, dates from today on, the skin's arrow,
// time and close pictures and the compose window's button captions.
void TFM_send_msg::PL_setup_book_picker() {
    TOnTimerPicker* p = DTP_book_picker;
    p->CalendarHeaderHeight = 50;
    p->CalendarWatch = true;
    p->CalendarSelectBiggerToday = true;
    p->ClearButtonColor = config()->Env_btns_color;
    p->CalendarHeadLeftImgFile = skin_image(QStringLiteral("view_tab_left.png"));
    p->CalendarHeadRightImgFile = skin_image(QStringLiteral("view_tab_right.png"));
    p->CalendarHourUpImgfile = p->CalendarMinuteUpImgfile =
        skin_image(QStringLiteral("time_up.png"));
    p->CalendarHourDownImgfile = p->CalendarMinuteDownImgfile =
        skin_image(QStringLiteral("time_down.png"));
    p->CalendarCloseImgFile = skin_image(QStringLiteral("view_chat_emoinfo_close.png"));
    p->CalendarDatePopupToday = dictionary_text(500174);
    p->CalendarDatePopupClear = dictionary_text(500175);
    const TDateTime now = server_now();
    p->SetSelectedDate(std::floor(now));
    p->SetSelectedTime(now);
    p->FitWidthToCaption();
    p->OnChange = [this](TOnTimerPicker*) { PL_fit_check_bar(); };
}

void TFM_send_msg::PL_check_hot_message(int& available, int& used) {
    available = -1;
    used = -1;
    if (const auto& check = memo_window_calls().check_hot_message; check.is_set()) {
        (void)check(available, used);
    } else if (TNY_ns_packet_object* ns = ns_client(); ns && check_hot_message(*ns)) {
        const TNY_hot_check_reply hot = ns->Replies.Fhot.get();
        available = hot.avail;
        used = hot.current;
    }
}

void TFM_send_msg::CB_send_hotClick() {
    if (!CB_send_hot->Checked()) return;
    int available = -1, used = -1;
    // The count is asked of the server with events running: the window may close meanwhile.
    const QPointer<TFM_send_msg> guard(this);
    PL_check_hot_message(available, used);
    if (!guard) return;
    CB_send_book->SetChecked(false);
    DTP_book_picker->hide();
    QString input;
    // The box card shows its title over its text (a caption title it does not show).
    if (used < available) {
        (void)showmodal_confirmbox(this, QStringLiteral("BOX_B"), {}, {}, dictionary_text(8000698),
                                   {}, {}, dictionary_text(8000699), false, 0, 0, input);
    } else if (showmodal_confirmbox(this, QStringLiteral("BOX"), {}, {}, dictionary_text(8000698),
                                    {}, {}, dictionary_text(8000700), false, 0, 0,
                                    input) == umk_cancel &&
               guard) {
        CB_send_hot->SetChecked(false);
    }
}

void TFM_send_msg::PL_check_notice_message() {
    const int count = ED_dest_user->Count() + ED_dest_refer_user->Count();
    const int limit = config()->Env_notice_message_count;
    if (limit <= 0) return;
    if (count < limit && FC_notice_message) {
        FC_notice_message = false;
        PL_hint(dictionary_text(8000705));
    } else if (count >= limit && !FC_notice_message) {
        FC_notice_message = true;
        PL_hint(dictionary_text(8000704));
    }
}

void TFM_send_msg::PL_set_subject(const QString& text) {
    ED_subject->SetText(text);
}

void TFM_send_msg::PL_setfocus_DED_content(bool home) {
    if (home)
        DED_content->caret_to_start();
    else
        DED_content->caret_to_end();
}

bool TFM_send_msg::PL_is_content_changed() {
    if (!DED_content->loaded()) return false;
    if (DED_content->editor_page())
        return DED_content->export_page() && DED_content->page_changed() && !FC_send_ok;
    return FC_change_content || DED_content->html() != FC_data;
}

// ---- keys, paint and closing -------------------------------------------------------------

void TFM_send_msg::paintEvent(QPaintEvent* event) {
    TNY_form::paintEvent(event);
    if (!FC_start) return;
    FC_start = false;
    PL_post_first_paint();
}

void TFM_send_msg::PL_post_first_paint() {
    // The opener may still be filling the window (its body load runs the event loop).
    QTimer::singleShot(working_end ? 0 : 10, this, [this] {
        if (form_close) return;
        if (!working_end)
            PL_post_first_paint();
        else
            PL_first_paint();
    });
}

void TFM_send_msg::PL_first_paint() {
    showing_end = true;
    PL_fit_first_content();
    // The bar's options may need more room than the window was given.
    PL_fit_check_bar();
    // Tab inside the body belongs to the window's cycle, not to the page.
    if (QWidget* input = DED_content->view()->focusProxy()) {
        FC_body_input = input;
        input->installEventFilter(this);
    }
    if (FC_send_capture) PL_capture_to_file(true);
    if (FC_send_clipboard) PM_popup_pasteClick();
    if (DED_content->loaded() && config()->Env_use_msg_bottom_message)
        DED_content->caret_to_start();
    // Unless an input already has it, the activation left the focus on the first control of
    // the tab chain (the cc button), where typed keys do nothing: they go to the subject once
    // there are recipients, to the recipients before.
    QWidget* at = focusWidget();
    const auto holds = [at](QWidget* input) {
        return input && at && (input == at || input->isAncestorOf(at));
    };
    if (!holds(ED_dest_user) && !holds(ED_dest_refer_user) && !holds(ED_dest_hidden_user) &&
        !holds(ED_subject) && !holds(DED_content)) {
        if (ED_dest_user->Count() > 0)
            ED_subject->setFocus(Qt::ActiveWindowFocusReason);
        else
            ED_dest_user->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool TFM_send_msg::focusNextPrevChild(bool next) {
    // The fixed cycle of subject, body, recipients and the reservation box; the rest as usual.
    QWidget* at = focusWidget();
    const auto in = [at](QWidget* w) { return w && at && (w == at || w->isAncestorOf(at)); };
    const auto go = [](QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        return true;
    };
    add_log(QStringLiteral("VK_TAB = tab[") + (at ? at->objectName() : QString()) + u']', 0);
    if (in(ED_subject)) {
        if (next) {
            DED_content->caret_to_start();
            return true;
        }
        if (CB_send_book->isVisible()) return go(CB_send_book);
        if (CB_send_self->isVisible()) return go(CB_send_self);
        return true;
    }
    if (in(DED_content) || (FC_body_input && at == FC_body_input))
        return next ? go(ED_dest_user) : go(ED_subject);
    if (in(CB_send_book) && next) return go(ED_subject);
    if (in(ED_dest_user) && !next) {
        DED_content->caret_to_start();
        return true;
    }
    return TNY_form::focusNextPrevChild(next);
}

void TFM_send_msg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        const bool may_close = config()->Env_msg_close_escape && !form_close && !picker_open() &&
                               !picker_escape_guard() && showing_end && working_end;
        if (may_close)
            PL_close_request();
        else
            picker_escape_guard() = false;
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier &&
        !event->isAutoRepeat()) {
        if (!form_close) close();
        event->accept();
        return;
    }
    TNY_form::keyPressEvent(event);
}

bool TFM_send_msg::CloseQuery() {
    add_log(QStringLiteral("[FormCloseQuery]"), 0);
    if (!working_end || working) return false;
    const bool changed = !FC_send_ok && PL_is_content_changed();
    if (changed && force_close) {
        // Closed by the program (a renewed link, a logout): nothing is asked and nothing is lost,
        // what was written waits among the drafts.
        PL_save_temp_msg();
    } else if (changed) {
        PL_shade_form(true);
        const TNY_modal_kind answer =
            showmodal_dialog(this, nullptr, dictionary_text(2485), dictionary_text(2486),
                             dictionary_text(90978), dictionary_text(90979));
        PL_shade_form(false);
        if (answer == umk_close) {
            DED_content->caret_to_end();
            return false;
        }
        if (answer == umk_ok) PL_save_temp_msg();
    }
    const auto& calls = memo_window_calls();
    // A forced close stops the transfers as a suspending PC does: nobody is there to answer.
    const bool suspended = (calls.is_pc_suspended && calls.is_pc_suspended()) || force_close;
    if (PL_file_work_running() && !suspended) {
        PL_shade_form(true);
        const TNY_modal_kind answer =
            showmodal_dialog(this, nullptr, dictionary_text(8000776), {}, dictionary_text(90978),
                             dictionary_text(90979));
        PL_shade_form(false);
        if (answer == umk_ok) {
            PL_cancel_file_queue();
            PA_check->setEnabled(true);
            ED_dest_user->setEnabled(true);
            for (int i = 0; i < LV_files->LineCount(); ++i)
                if (TNYChatLineInfo* line = LV_files->GetChatLineInfo(i)) {
                    line->ftp_kind = rdkUp;
                    line->DownloadState = rdsNoSend;
                }
        }
        return false;
    }
    if (suspended) PL_cancel_file_queue();
    if (!TNY_form::CloseQuery()) return false;
    // The list's file thread ends before the window goes.
    LV_files->FormClose = true;
    if (suspended)
        LV_files->cancel_filequeue(false);
    else
        LV_files->wait_file_work();
    if (FC_send_ok) PL_delete_capture_files();
    // The survey window works on this window's survey: it goes with it.
    if (FC_survey_form && !FC_survey_form->form_close) {
        FC_survey_form->force_close = true;
        FC_survey_form->close();
    }
    return true;
}

void TFM_send_msg::closeEvent(QCloseEvent* event) {
    TNY_form::closeEvent(event);
    if (event->isAccepted()) form_close = true;
}
