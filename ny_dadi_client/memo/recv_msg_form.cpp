// The read window: construction, the header and button bar, the read receipt, showing and
// closing.
#include "memo/recv_msg_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "chatlines/chat_line_data.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "graphics/draw_text.h"
#include "graphics/picture_cache.h"
#include "main_context/main_context.h"
#include "memo/memo_frame.h"
#include "memo/memo_heading_rows.h"
#include "memo/memo_window_calls.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"
#include "messages/chat_out.h"
#include "model/chat_room_lists.h"
#include "ns/ns_records.h"
#include "web/popup_alerts.h"

namespace {

constexpr int kFileLineHeight = 44, kFilePanelCap = 220, kFilePanelEmpty = 50;
constexpr int kMinWidth = 480;

QLabel* make_label(QWidget* parent, const char* name) {
    auto* label = plain_label(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The read windows alive, for the lines their lists free.
std::vector<TFM_recv_msg*>& read_windows() {
    static std::vector<TFM_recv_msg*> windows;
    return windows;
}

// A bar button made compact keeps its full caption and width here until it is full again.
constexpr char kFullCaption[] = "full_caption";
constexpr char kFullWidth[] = "full_width";

int full_width(const TOnBitBtn* b) {
    return b->property(kFullCaption).isValid() ? b->property(kFullWidth).toInt() : b->width();
}

// A compact bar button shows its picture alone, or without one its caption without the margins;
// its caption stays its hint.
void set_compact(TOnBitBtn* b, bool compact) {
    if (b->property(kFullCaption).isValid() == compact) return;
    if (!compact) {
        b->SetCaption(b->property(kFullCaption).toString());
        b->setFixedWidth(b->property(kFullWidth).toInt());
        b->setProperty(kFullCaption, QVariant());
        return;
    }
    const QString caption = b->Caption();
    b->setProperty(kFullCaption, caption);
    b->setProperty(kFullWidth, b->width());
    if (b->toolTip().isEmpty()) b->setToolTip(caption);
    constexpr int kMargins = 12;
    const QImage picture = gfx_cached_picture(strip_picture(b));
    if (!picture.isNull()) {
        b->SetCaption(QString());
        b->setFixedWidth(std::max(b->height(), picture.width() + kMargins));
    } else {
        const int text = gfx_text_size_font(b->Font, caption).width();
        b->setFixedWidth(std::min(b->width(), std::max(b->height(), text + kMargins)));
    }
}

TOnBitBtn* make_button(QWidget* parent, const char* name, int text, int width = 80) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    if (text) b->SetCaption(dictionary_text(text));
    b->setFixedSize(width, 30);
    b->hide();
    return b;
}

}  // namespace

TFM_recv_msg::TFM_recv_msg(QWidget* owner, bool frame_later) : TNY_form(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FM_recv_msg"));
    read_windows().push_back(this);
    FormCreate(frame_later);
}

TFM_recv_msg::~TFM_recv_msg() {
    std::erase(read_windows(), this);
    remove_form_window(this, QStringLiteral("TFM_recv_msg"));
    // The attachment lines refer to the style: the list goes first.
    delete LV_msg_files;
    delete CHS_style;
}

void TFM_recv_msg::FormCreate(bool frame_later) {
    set_form_key(QStringLiteral("recv_msg"));
    // The corner of the screen where a new read window appears (0: its saved or centred place).
    popup_position = config()->Env_msg_popup_position;
    FC_select_msg_lineinfo = std::make_unique<TNYChatLineInfo>();
    resize(720, 640);
    setMinimumSize(420, 360);
    setWindowTitle(dictionary_text(3015));
    // A window that waits minimised shows nothing: its frame is made as it first comes up. Its
    // frameless flag is set now: set on a shown window it would make the window anew.
    if (frame_later) {
        FC_frame_parked = true;
        if (memo_frame_skinned()) setWindowFlag(Qt::FramelessWindowHint, true);
    } else {
        PL_make_frame();
    }
}

void TFM_recv_msg::PL_make_frame() {
    if (Skin_form) return;
    // Everything lies on the panel that the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    Skin_form = make_memo_frame(this, PA_form);
    // A window still waiting in blink state has no header to lay out.
    Skin_form->OnSized = [this](QObject*, bool&) {
        if (PA_msg_title) PL_resize_form();
    };
    auto* root = new QVBoxLayout(PA_form);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The window's size is its own (web windows take theirs from their options).
    root->setSizeConstraint(QLayout::SetNoConstraint);
    PL_apply_skin_form();
    PL_apply_scale(true);
    PL_apply_skin_color(config()->Env_skin_color);
    set_memo_frame_caption(Skin_form, windowTitle(), {});
    if (FC_frame_saved_size.isValid()) {
        Skin_form->SaveFormWidth = FC_frame_saved_size.width();
        Skin_form->SaveFormHeight = FC_frame_saved_size.height();
    }
}

void TFM_recv_msg::PL_load_form() {
    TNY_form::PL_load_form();
    // The saved size and the frame's minimum would squeeze the body out beside a vote (a
    // memo that waited in the taskbar shows its vote while it is brought up, then is placed).
    PL_keep_vote_height();
    FC_frame_saved_size = size();
    if (!Skin_form) return;
    Skin_form->SaveFormWidth = width();
    Skin_form->SaveFormHeight = height();
}

// A window without its frame yet takes the skin when the frame is made.
void TFM_recv_msg::PL_apply_skin_form() {
    if (Skin_form) apply_memo_skin_form(Skin_form, kMinWidth, true);
}

void TFM_recv_msg::PL_apply_scale(bool) {
    if (!Skin_form) return;
    apply_memo_caption_font(Skin_form);
    Skin_form->update();
}

void TFM_recv_msg::PL_create_controls() {
    if (PA_msg_title) return;
    PL_unpark_frame();  // a panel with controls is laid out and shown with its window
    // Made when the window is first filled: memos arriving in blink mode cost a bare window
    // until they are brought up.
    auto* root = static_cast<QVBoxLayout*>(PA_form->layout());

    PA_msg_btns = new QWidget(PA_form);
    PA_msg_btns->setObjectName(QStringLiteral("PA_msg_btns"));
    PA_msg_btns->setFixedHeight(40);
    LA_msg_title = make_label(PA_msg_btns, "LA_msg_title");
    BTN_reply_msg = make_button(PA_msg_btns, "BTN_reply_msg", 800050);
    BTN_reply_all_msg = make_button(PA_msg_btns, "BTN_reply_all_msg", 8000258);
    BTN_forward_msg = make_button(PA_msg_btns, "BTN_forward_msg", 800051);
    BTN_delete_msg = make_button(PA_msg_btns, "BTN_delete_msg", 800052);
    BTN_more_msg = make_button(PA_msg_btns, "BTN_more_msg", 500179);
    BTN_resend_msg = make_button(PA_msg_btns, "BTN_resend_msg", 800053);
    BTN_edit_msg = make_button(PA_msg_btns, "BTN_edit_msg", 8000630);
    BTN_cancel_msg = make_button(PA_msg_btns, "BTN_cancel_msg", 8000631);
    BTN_link_url = make_button(PA_msg_btns, "BTN_link_url", 500110);
    BTN_msg_content_summary = make_button(PA_msg_btns, "BTN_msg_content_summary", 10000115, 100);
    // Kept hidden: the more menu offers what of theirs this window offers.
    BTN_print_msg = make_button(PA_msg_btns, "BTN_print_msg", 8000534);
    BTN_chat_msg = make_button(PA_msg_btns, "BTN_chat_msg", 8000532);
    BTN_save_msg = make_button(PA_msg_btns, "BTN_save_msg", 8000530);
    BTN_translate_msg = make_button(PA_msg_btns, "BTN_translate_msg", 700057);
    BTN_send_msg = make_button(PA_msg_btns, "BTN_send_msg", 0);
    BTN_new_msg = make_button(PA_msg_btns, "BTN_new_msg", 0);
    BTN_next_unread = make_button(PA_msg_btns, "BTN_next_unread", 0);
    for (TOnBitBtn* b : {BTN_print_msg, BTN_chat_msg, BTN_save_msg, BTN_translate_msg, BTN_send_msg,
                         BTN_new_msg, BTN_next_unread})
        b->hide();
    root->addWidget(PA_msg_btns);

    PA_schedule = new QWidget(PA_form);
    PA_schedule->setObjectName(QStringLiteral("PA_schedule"));
    PA_schedule->setFixedHeight(50);
    BTN_schedule_close = make_button(PA_schedule, "BTN_schedule_close", 8000446, 100);
    BTN_schedule_more = make_button(PA_schedule, "BTN_schedule_more", 8000447, 100);
    BTN_schedule_close->setFixedSize(100, 34);
    BTN_schedule_more->setFixedSize(100, 34);
    BTN_schedule_close->OnClick = [this](TOnBitBtn*) { close(); };
    PA_schedule->hide();
    root->addWidget(PA_schedule);

    PA_msg_title = new QWidget(PA_form);
    PA_msg_title->setObjectName(QStringLiteral("PA_msg_title"));
    IMG_msg_users = make_label(PA_msg_title, "IMG_msg_users");
    IMG_msg_users->setVisible(config()->Env_use_message_user_pic);
    LA_msg_send_user = make_label(PA_msg_title, "LA_msg_send_user");
    BTN_urgency_icon = make_label(PA_msg_title, "BTN_urgency_icon");
    BTN_urgency_icon->setText(QStringLiteral("!"));
    BTN_urgency_icon->setFixedSize(16, 20);
    LA_msg_send_date = make_label(PA_msg_title, "LA_msg_send_date");
    SP_res_panel = new QWidget(PA_msg_title);
    SP_res_panel->setObjectName(QStringLiteral("SP_res_panel"));
    BTN_res_date = make_label(SP_res_panel, "BTN_res_date");
    BTN_res_date->setStyleSheet(QStringLiteral("color:silver"));
    const auto pair = [&](QLabel*& title, const char* title_name, int text, QLabel*& value,
                          const char* value_name) {
        title = make_label(PA_msg_title, title_name);
        title->setText(dictionary_text(text));
        title->setFixedWidth(80);
        value = make_label(PA_msg_title, value_name);
    };
    make_memo_heading_rows(*this, pair);
    // The copies, blind copies and survey show when a memo has them; a web page has none.
    for (QLabel* l : {LA_msg_refer_title, LA_msg_recv_refer_user, LA_msg_hidden_refer_title,
                      LA_msg_recv_hidden_refer_user, LA_msg_survey, LA_msg_survey_detail})
        l->hide();
    BTN_recv_open = make_button(PA_msg_title, "BTN_recv_open", 0, 20);
    BTN_recv_open->setFixedSize(20, 20);
    BTN_file_open = make_button(PA_msg_title, "BTN_file_open", 0, 20);
    BTN_file_open->setFixedSize(20, 20);
    for (TOnBitBtn* b : {BTN_recv_open, BTN_file_open}) {
        PL_set_fold(b, false);
        b->OnClick = [this](TOnBitBtn* button) { BTN_recv_openClick(button); };
    }
    BTN_notice_more = make_button(PA_msg_title, "BTN_notice_more", 500179, 60);
    root->addWidget(PA_msg_title);

    PA_msg_file = new QWidget(PA_form);
    PA_msg_file->setObjectName(QStringLiteral("PA_msg_file"));
    auto* file_layout = new QVBoxLayout(PA_msg_file);
    // The list starts under the row's title, as wide as the panel less 20: a name beside the
    // open and save links needs that room in a 400-pixel window.
    file_layout->setContentsMargins(kRowTitleLeft, 0, 20, 0);
    LV_msg_files = make_file_list_view(PA_msg_file, CHS_style);
    file_layout->addWidget(LV_msg_files);
    if (const auto& bind = recv_msg_calls().files.bind_list) bind(this, LV_msg_files);
    // A double click opens the attachment.
    LV_msg_files->OnNYChatDblClick = [this](QObject*, const QString&, TNYChatDrawLineInfo* R, int) {
        if (const auto& open = recv_msg_calls().files.open_file)
            if (R && !form_close) open(this, LV_msg_files, R->LineNo);
    };
    PL_create_download_row(file_layout);
    PA_msg_file->hide();
    root->addWidget(PA_msg_file);

    PA_msg_content = new QWidget(PA_form);
    PA_msg_content->setObjectName(QStringLiteral("PA_msg_content"));
    auto* content_layout = new QVBoxLayout(PA_msg_content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    root->addWidget(PA_msg_content, 1);
    PL_create_menus();
    PL_bind_actions();
    PL_look_msg_buttons();
    PL_apply_skin_color(config()->Env_skin_color);

    PM_linkfile = new QMenu(this);
    PM_linkfile->setObjectName(QStringLiteral("PM_linkfile"));
    MI_linkfile_open = PM_linkfile->addAction(dictionary_text(700087));
    MI_linkfile_down = PM_linkfile->addAction(dictionary_text(700088));
    connect(MI_linkfile_open, &QAction::triggered, this, [this] {
        if (const auto& open = recv_msg_calls().files.open_file)
            open(this, LV_msg_files, MI_linkfile_open->data().toInt());
    });
    connect(MI_linkfile_down, &QAction::triggered, this, [this] {
        if (const auto& down = recv_msg_calls().files.download_file)
            down(this, LV_msg_files, MI_linkfile_down->data().toInt());
    });
    // Every attachment, as the list's own download-all button does it.
    MI_linkfile_downall = PM_linkfile->addAction(dictionary_text(10000995));
    MI_linkfile_downall->setObjectName(QStringLiteral("PM_linkfile_downall"));
    connect(MI_linkfile_downall, &QAction::triggered, this,
            [this] { (void)LV_msg_filesAddBtnClick(); });
}

void TFM_recv_msg::PL_create_content() {
    if (DED_msg_content) return;
    PL_create_controls();
    // Made with the first content: a blink window costs no browser until it is shown.
    DED_msg_content = new TNY_memo_view(PA_msg_content);
    DED_msg_content->setObjectName(QStringLiteral("DED_msg_content"));
    PA_msg_content->layout()->addWidget(DED_msg_content);
    // The link as written: placeholders such as "(%USER_ID%)" and names with blanks.
    DED_msg_content->OnLink = [this](const QUrl& url) {
        PL_memo_link(QUrl::fromPercentEncoding(url.toEncoded()));
    };
    DED_msg_content->OnTitle = [this](const QString& title) { DED_msg_contentTitleChange(title); };
    DED_msg_content->OnLoaded = [this](bool) { DED_msg_contentDocumentComplete(); };
    DED_msg_content->OnWebMessage = [this](const QString& json) {
        DED_msg_content_edgeWebMessageReceived(json);
    };
    DED_msg_content->OnContextMenu = [this](const QPoint& at) { PM_edit_popup_menuPopup(at); };
}

void TFM_recv_msg::set_msg_lineinfo(TNYChatLineInfo* line) {
    FC_msg_lineinfo = line;
    if (!line) return;
    FC_select_msg_lineinfo->AssigneLineinfo(line);
    FC_select_msg_lineinfo->unread_count = line->unread_count;
    if (FC_msg_kind == umfk_recv)
        setWindowTitle(fill_memo_arguments(dictionary_text(8000649), {line->sender_name}));
}

void TFM_recv_msg::keep_own_line() {
    if (!FC_msg_lineinfo) return;
    auto copy = std::make_unique<TNYChatLineInfo>();
    copy->AssigneLineinfo(FC_msg_lineinfo);
    copy->unread_count = FC_msg_lineinfo->unread_count;
    FC_retried_line = std::move(copy);
    FC_msg_lineinfo = FC_retried_line.get();
}

void recv_msg_keep_freed_line(TNYChatLineInfo* line) {
    if (!line) return;
    // The list read its memos again while the window was open: what it showed stays.
    for (TFM_recv_msg* w : read_windows())
        if (w->FC_msg_lineinfo == line) w->keep_own_line();
}

QString TFM_recv_msg::PL_get_today_string() {
    return dictionary_text(91632);
}

void TFM_recv_msg::post_deferred(const char* name, std::function<void()> fn) {
    add_log(QStringLiteral("[add_dadi_callback] %1").arg(QString::fromLatin1(name)), 0);
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TFM_recv_msg::PL_hint(int text, int ms) {
    if (const auto& hint = memo_window_calls().display_hint)
        hint(this, dictionary_text(text), dictionary_text(91739), ms, true);
}

// ---- header --------------------------------------------------------------------------------

void TFM_recv_msg::PL_set_fold(TOnBitBtn* button, bool folded) {
    button->setProperty("Tag", folded ? 1 : 0);
    button->SetCaption(folded ? QStringLiteral("▼") : QStringLiteral("▲"));
}

void TFM_recv_msg::BTN_recv_openClick(TOnBitBtn* button) {
    if (form_close) return;
    const bool fold = button->property("Tag").toInt() == 0;
    PL_set_fold(button, fold);
    if (button == BTN_file_open) {
        PA_msg_file->setVisible(!fold);
    } else {
        const TNYChatLineInfo& line = *FC_select_msg_lineinfo;
        const bool refer = !fold && !line.extra().refer_read_user_ids.trimmed().isEmpty();
        const bool hidden = !fold && FC_msg_kind == umfk_send &&
                            !line.extra().hidden_refer_read_user_ids.trimmed().isEmpty();
        LA_msg_refer_title->setVisible(refer);
        LA_msg_recv_refer_user->setVisible(refer);
        LA_msg_hidden_refer_title->setVisible(hidden);
        LA_msg_recv_hidden_refer_user->setVisible(hidden);
    }
    PL_arrange_msg_header(false);
}

void TFM_recv_msg::PL_resize_form() {
    // A window waiting minimised has no header yet: it is laid out as it comes up.
    if (form_close || (FC_frame_parked && !PA_msg_title)) return;
    PL_arrange_msg_header(false);
}

void TFM_recv_msg::PL_arrange_msg_header(bool no_fit) {
    if (form_close) return;
    PL_create_controls();
    // A window that was never shown has not been laid out yet.
    if (!isVisible()) {
        Skin_form->ResizePanel();
        PA_form->layout()->activate();
    }
    const TNYChatLineInfo& line = *FC_select_msg_lineinfo;
    const bool own = FC_msg_lineinfo && FC_msg_lineinfo->sender_id == own_user_id();
    const TNY_recv_msg_header_layout h = recv_msg_header_layout(
        FC_msg_kind, line, own, get_utc_now_stamp(false), config()->Env_ai_msg_summary_content);
    // 1. and 2.: the rows and buttons of the kind.
    BTN_reply_msg->setVisible(h.reply);
    BTN_reply_all_msg->setVisible(h.reply_all);
    BTN_forward_msg->setVisible(h.forward);
    BTN_delete_msg->setVisible(h.del);
    BTN_more_msg->setVisible(h.more);
    BTN_resend_msg->setVisible(h.resend);
    BTN_edit_msg->setVisible(h.edit);
    BTN_cancel_msg->setVisible(h.cancel);
    BTN_link_url->setVisible(h.link_url);
    BTN_msg_content_summary->setVisible(h.summary);
    BTN_notice_more->setVisible(h.notice_more);
    SP_res_panel->setVisible(h.state_line);
    LA_msg_subject_title->setVisible(h.subject);
    LA_msg_subject_text->setVisible(h.subject);
    if (h.link_url) LA_msg_subject_text->setCursor(Qt::PointingHandCursor);
    LA_msg_recv_title->setVisible(h.recipients);
    LA_msg_recv_user->setVisible(h.recipients);
    PA_msg_btns->setVisible(h.button_bar);
    PA_schedule->setVisible(h.schedule);
    if (!h.files) {
        for (QWidget* w : std::initializer_list<QWidget*>{LA_msg_file_title, LA_msg_filelist,
                                                          BTN_file_open, PA_msg_file})
            w->hide();
    }
    // 3. the schedule buttons.
    if (h.schedule) {
        const int w = PA_schedule->width();
        BTN_schedule_more->move(w - 16 - 100, (50 - 34) / 2);
        BTN_schedule_close->move(BTN_schedule_more->x() - 8 - 100, BTN_schedule_more->y());
        BTN_schedule_more->show();
        BTN_schedule_close->show();
    }
    // 4. the button bar, right to left.
    if (h.button_bar) {
        const int bar = PA_msg_btns->width();
        LA_msg_title->setGeometry(10, 10, 200, 20);
        std::vector<TOnBitBtn*> row;
        if (FC_msg_kind == umfk_link)
            row = {BTN_link_url};
        else if (FC_msg_kind == umfk_recv)
            row = {BTN_more_msg,  BTN_delete_msg,    BTN_forward_msg,
                   BTN_reply_msg, BTN_reply_all_msg, BTN_msg_content_summary};
        else if (h.reserved)
            row = {BTN_more_msg, BTN_cancel_msg, BTN_delete_msg, BTN_edit_msg};
        else
            row = {BTN_more_msg, BTN_delete_msg, BTN_forward_msg, BTN_resend_msg};
        // A row that would reach the title's text shows its buttons compact.
        const int title_right =
            10 + LA_msg_title->fontMetrics().horizontalAdvance(LA_msg_title->text()) + 10;
        int full = 0;
        for (const TOnBitBtn* b : row)
            if (!b->isHidden()) full += full_width(b) + 6;
        const bool compact = bar - 10 - full < title_right;
        int x = bar - 10;
        for (TOnBitBtn* b : row) {
            if (b->isHidden()) continue;
            set_compact(b, compact);
            x -= b->width();
            b->move(x, (40 - b->height()) / 2);
            x -= 6;
        }
    }
    // 5. and 6.: pictures, sender and date.
    const int right = PA_msg_title->width() - 16;
    const bool big = FC_msg_kind == umfk_link || config()->Env_view_use_pic;
    if (big)
        IMG_msg_users->setGeometry(16, 14, 40, 40);
    else
        IMG_msg_users->setGeometry(16, 16, 20, 20);
    int x = IMG_msg_users->geometry().right() + 1 + 8;
    BTN_urgency_icon->setVisible(line.urgency);
    if (line.urgency) {
        BTN_urgency_icon->move(x, 16);
        LA_msg_send_user->move(BTN_urgency_icon->geometry().right() + 1 + 4, 12);
    } else {
        LA_msg_send_user->move(x, 12);
    }
    const int text_height = LA_msg_send_user->height() > 0 ? LA_msg_send_user->height() : 20;
    LA_msg_send_user->resize(qMax(10, right - LA_msg_send_user->x()), text_height);
    LA_msg_send_date->setGeometry(big ? x : 16, LA_msg_send_user->geometry().bottom() + 1,
                                  qMax(10, right - (big ? x : 16)), 20);
    // 7. the rows.
    int y = LA_msg_send_date->geometry().bottom() + 1 + 10;
    if (!SP_res_panel->isHidden()) {
        SP_res_panel->setGeometry(16, y, qMax(10, PA_msg_title->width() - 40), 30);
        BTN_res_date->setGeometry(8, 5, qMax(10, SP_res_panel->width() - 20), 20);
        y += 30 + 10;
    }
    const auto row = [&](QLabel* title, QLabel* value, int value_dy = 0) {
        if (title->isHidden()) return;
        title->setGeometry(kRowTitleLeft, y, 80, 20);
        value->setGeometry(kRowValueLeft, y + value_dy, qMax(10, right - 20 - kRowValueLeft), 20);
        y += 20 + 10;
    };
    row(LA_msg_subject_title, LA_msg_subject_text);
    const int recv_top = y;
    row(LA_msg_recv_title, LA_msg_recv_user);
    if (!BTN_recv_open->isHidden()) BTN_recv_open->move(PA_msg_title->width() - 20 - 20, recv_top);
    row(LA_msg_refer_title, LA_msg_recv_refer_user);
    row(LA_msg_hidden_refer_title, LA_msg_recv_hidden_refer_user);
    row(LA_msg_survey, LA_msg_survey_detail, 3);
    if (!LA_msg_file_title->isHidden()) {
        BTN_file_open->move(PA_msg_title->width() - 20 - 20, y);
        row(LA_msg_file_title, LA_msg_filelist, 3);
        LA_msg_filelist->resize(qMax(10, BTN_file_open->x() - 10 - LA_msg_filelist->x()), 20);
    }
    if (FC_msg_kind == umfk_chat_notice) {
        setWindowTitle(dictionary_text(8000242));
        BTN_notice_more->move(PA_msg_title->width() - 20 - BTN_notice_more->width(),
                              (PA_msg_title->height() - BTN_notice_more->height()) / 2);
    }
    FC_rows_bottom = y;
    // 8. and 11.: the attachment panel.
    // The download folder row sits under the list in the same panel: the panel is that much
    // taller, or the row takes the list's height and the file lines are not seen.
    QLayout* file_layout = PA_msg_file->layout();
    const int download_row =
        file_layout && file_layout->count() > 1
            ? file_layout->itemAt(1)->sizeHint().height() + qMax(0, file_layout->spacing())
            : 0;
    if (h.files && LV_msg_files->LineCount() > 0 && !LA_msg_file_title->isHidden()) {
        const int lines = LV_msg_files->LineCount() * kFileLineHeight;
        PA_msg_file->setFixedHeight((lines > kFilePanelCap - 4 ? kFilePanelCap : lines) +
                                    download_row);
    } else {
        PA_msg_file->setFixedHeight(kFilePanelEmpty + download_row);
    }
    // 9.
    if (!no_fit) PL_fit_title_panel();
}

void TFM_recv_msg::PL_fit_title_panel() {
    int total = 48;
    if (!SP_res_panel->isHidden()) total += SP_res_panel->height() + 10;
    for (QLabel* title : {LA_msg_subject_title, LA_msg_recv_title, LA_msg_refer_title,
                          LA_msg_hidden_refer_title, LA_msg_survey, LA_msg_file_title})
        if (!title->isHidden()) total += 20 + 10;
    // Never below the last row: a two-line sender label pushes the rows down.
    PA_msg_title->setFixedHeight(qMax(total + 16, FC_rows_bottom + 6));
}

void TFM_recv_msg::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    if (!Skin_form) return;
    // The panel follows the window also while the window system draws the frame.
    Skin_form->ResizePanel();
    if (!form_close && PA_msg_title) {
        PA_form->layout()->activate();
        PL_arrange_msg_header(true);
    }
}

// ---- receipt -------------------------------------------------------------------------------

void TFM_recv_msg::PL_read_message() {
    const auto& calls = recv_msg_calls();
    if (FC_msg_kind == umfk_link) {
        if (FC_msg_lineinfo && FC_msg_lineinfo->unread_count > 0 && calls.link_confirm) {
            calls.link_confirm(*FC_msg_lineinfo);
            FC_select_msg_lineinfo->unread_count = 0;
            FC_read_ok = true;
        }
        return;
    }
    if (FC_read_ok || FC_select_msg_lineinfo->unread_count <= 0 || !calls.send_msg_confirm) return;
    calls.send_msg_confirm(*FC_select_msg_lineinfo);
    FC_select_msg_lineinfo->unread_count = 0;
    if (FC_msg_lineinfo) FC_msg_lineinfo->unread_count = 0;
    FC_read_ok = true;
}

// ---- showing -------------------------------------------------------------------------------

void TFM_recv_msg::paintEvent(QPaintEvent* event) {
    TNY_form::paintEvent(event);
    // A blink window comes up through activation or a restore, not through a paint.
    if (FC_painted || isMinimized() || form_close || blink_form) return;
    FC_painted = true;
    post_deferred("TFM_recv_msg.FormPaint", [this] {
        if (form_close) return;
        add_log(QStringLiteral("Skin_formActivate"), 0);
        // Showing a page runs the event loop: the window may be closed and freed meanwhile.
        const QPointer<TFM_recv_msg> alive(this);
        PL_view_message();
        if (!alive || form_close) return;
        PL_view_vote();
        showing_end = true;
        flash_stop();
    });
}

void TFM_recv_msg::changeEvent(QEvent* event) {
    TNY_form::changeEvent(event);
    // The frame shows the window's caption: a frameless window has no other title to show.
    if (event->type() == QEvent::WindowTitleChange && Skin_form)
        set_memo_frame_caption(Skin_form, windowTitle(), {});
    if (event->type() == QEvent::WindowStateChange && !isMinimized() && isVisible())
        PL_unpark_frame();
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Skin_formActivate();
    // The taskbar tab of a blink window restores it.
    if (event->type() == QEvent::WindowStateChange && blink_form && !isMinimized() && isVisible())
        post_deferred("TFM_recv_msg.Skin_formRestoreForm", [this] {
            if (blink_form && !form_close) PL_blinked_msg_show(get_main_topmost(), false);
        });
}

void TFM_recv_msg::PL_park_frame() {
    if (FC_frame_parked || isVisible()) return;
    FC_frame_parked = true;
    if (!Skin_form) return;
    // The frame and the panel it keeps below its caption: the window's only children then.
    Skin_form->hide();
    PA_form->hide();
}

void TFM_recv_msg::PL_unpark_frame() {
    if (!FC_frame_parked) return;
    FC_frame_parked = false;
    PL_make_frame();
    Skin_form->show();
    PA_form->show();
    Skin_form->ResizePanel();
}

void TFM_recv_msg::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    if (!isMinimized()) PL_unpark_frame();
}

void TFM_recv_msg::PL_blinked_msg_show(bool top_most, bool restore) {
    if (!blink_form) return;
    PL_unpark_frame();
    PL_load_form();
    if (top_most) set_top_most_now(this, true);
    if (!restore) {
        NoReadForm = false;
        alert_click = true;
    }
    blink_form = false;
    if (!PA_msg_title) PL_display_recv_users(QStringLiteral("PL_blinked_msg_show"));
    ShowForeground();
    // Brought up from its parking place (no window manager restored it): it takes its own place.
    if (pos().x() == kRecvMsgParkedPoint && pos().y() == kRecvMsgParkedPoint) PL_load_form();
    FC_first_load_data = false;
    const QPointer<TFM_recv_msg> alive(this);
    if (!force_close) PL_view_message();
    if (alive) FC_taskbar_preview = false;
}

void TFM_recv_msg::Skin_formActivate() {
    // A blink window waits minimised: only its restore brings it up.
    if (form_close || (blink_form && isMinimized())) return;
    if (!FC_first_load_data) {
        if (FC_activating) return;
        FC_activating = true;
        post_deferred("TFM_recv_msg.Skin_formActivate", [this] {
            FC_activating = false;
            if (blink_form) PL_blinked_msg_show(get_main_topmost(), false);
        });
        return;
    }
    if (!FC_read_ok && !FC_noactive && FC_select_msg_lineinfo->unread_count > 0) PL_read_message();
    flash_stop();
}

// ---- closing -------------------------------------------------------------------------------

bool TFM_recv_msg::file_transfers_running() {
    if (!LV_msg_files) return false;
    const auto& running = recv_msg_calls().files.transfers_running;
    if (running.is_set()) return running(this, LV_msg_files);
    return LV_msg_files->IsFileWorking();
}

void TFM_recv_msg::PL_snooze_period_notice() {
    const QString dir = folder_tree().web_cache_dir;
    if (dir.isEmpty()) return;
    const QString until =
        to_qdatetime_local(server_now()).addMonths(1).toString(QStringLiteral("yyyyMMdd"));
    QFile file(dir + QStringLiteral("/nyx_hotclip.info"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        add_log(QStringLiteral("[PL_snooze_period_notice] the marker was not written"), 1);
        return;
    }
    file.write(rc4_encrypt_text(until, config()->Env_temp_msg_key, false, true).toLatin1());
}

bool TFM_recv_msg::CloseQuery() {
    if (blink_form) {
        showing_end = true;
        working_end = true;
    }
    if (!force_close) {
        const bool writing = DED_msg_content && DED_msg_content->writing();
        if (!showing_end || !working_end || working || writing) return false;
        if (file_transfers_running() && !is_pc_suspended()) {
            PL_hint(91607);
            return false;
        }
        if (FC_msg_kind == umfk_period_web) {
            const TNY_modal_kind answer =
                showmodal_dialog(this, nullptr, dictionary_text(700033), {},
                                 dictionary_text(700034), dictionary_text(52027));
            if (answer == umk_close) return false;
            if (answer == umk_ok) PL_snooze_period_notice();
        }
    } else {
        showing_end = true;
    }
    if (!TNY_form::CloseQuery()) return false;
    form_close = true;
    if (!LV_msg_files)
        ;
    else if (is_pc_suspended())
        LV_msg_files->cancel_filequeue(false);
    else
        LV_msg_files->wait_file_work();
    if (FC_msg_kind == umfk_web_poll || !FC_poll_key.isEmpty()) PL_tell_poll_room();
    return true;
}

void TFM_recv_msg::PL_tell_poll_room() {
    TNY_ns_packet_object* ns = ns_client();
    if (!ns || FC_poll_key.isEmpty()) return;
    TNY_chat_room_item* room = nullptr;
    for (TNY_chat_room_list* list :
         {&chat_room_list_main(), &chat_room_list_open(), &chat_room_list_agile()}) {
        room = list->get_chat_item_in_chattingroom(FC_poll_key);
        if (room) break;
    }
    if (!room) return;
    send_chat_data(*ns, SB_CHAT_DATA, 15029, room, nullptr, {}, false, {}, nullptr, this, true,
                   nullptr, false, {});
}

void TFM_recv_msg::closeEvent(QCloseEvent* event) {
    TNY_form::closeEvent(event);
    if (!event->isAccepted()) return;
    form_close = true;
    // The memo's alert has nothing left to announce.
    if (!FC_key.isEmpty())
        if (TNY_PopupForm* alert = popup_form_list().find_form(FC_key)) alert->close();
}
