// TFM_chat: the room's pinned notice line. The panel over the transcript shows it folded (one
// line) or expanded (sender, rules and the close and fold buttons); folded away it becomes the
// transcript's small notice button; closed it stays hidden. What the user chose is kept in
// the room's settings under the notice line's key, so every window of the room shows the same
// state until another line is pinned.
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "forms/plain_label.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/net_options.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/room_services.h"
#include "views/chat_tab.h"

namespace {

constexpr int kNoticeFontSize = 10;

// The fields of a line the panel shows and hands on.
void copy_notice(const TNYChatLineInfo& from, TNYChatLineInfo& to) {
    to.Linekey = from.Linekey;
    to.Text = from.Text;
    to.caption = from.caption;
    to.line_type = from.line_type;
    to.sender_id = from.sender_id;
    to.sender_name = from.sender_name;
}

}  // namespace

bool fetch_room_notice(const QString& room_key, const QString& gubun, TNYChatLineInfo& line) {
    const auto cfg = config();
    if (cfg->Env_fetch_ip.isEmpty() || cfg->Env_fetch_port <= 0) return false;
    // Asked while the window paints: a server that does not answer must not hold it long.
    TNY_net_options options;
    options.connect_step_ms = 3000;
    options.retry_pause_ms = 0;
    TNY_fetch_packet_object f(nullptr, options);
    prepare_room_notice(f, room_key, gubun);
    return f.Execute() && read_room_notice(f, line);
}

void TFM_chat::build_notice_panel() {
    PA_notice = new QWidget(PA_form);
    PA_notice->setObjectName(QStringLiteral("PA_notice"));
    PA_notice->setAutoFillBackground(true);
    QPalette p = PA_notice->palette();
    p.setColor(QPalette::Window, Qt::white);
    PA_notice->setPalette(p);
    BTN_notice =
        notice_bar_button(PA_notice, "BTN_notice", QStringLiteral("notice_info.png"), 16, 18);
    BTN_notice->setEnabled(false);  // a picture only
    BTN_notice_updown = notice_bar_button(PA_notice, "BTN_notice_updown",
                                          QStringLiteral("btn_msg_open.png"), 18, 18);
    BTN_notice_close = notice_bar_button(PA_notice, "BTN_notice_close", {}, 160, 30);
    BTN_notice_hide = notice_bar_button(PA_notice, "BTN_notice_hide", {}, 160, 30);
    BTN_notice_close->SetCaption(dictionary_text(800065));
    BTN_notice_hide->SetCaption(dictionary_text(800066));
    LA_notice_text = plain_label(PA_notice);
    LA_notice_text->setObjectName(QStringLiteral("LA_notice_text"));
    LA_notice_text->setCursor(Qt::PointingHandCursor);
    LA_notice_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hook_event(LA_notice_text, QEvent::MouseButtonRelease, [this](QEvent* e) {
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && FC_notice_line)
            PL_show_notice_form(FC_notice_line.get());
    });
    LA_notice_sender = plain_label(PA_notice);
    LA_notice_sender->setObjectName(QStringLiteral("LA_notice_sender"));
    for (QLabel* l : {LA_notice_text, LA_notice_sender}) {
        QFont f = l->font();
        f.setPointSize(l == LA_notice_text ? kNoticeFontSize : 8);
        l->setFont(f);
    }
    LA_notice_text->setStyleSheet(QStringLiteral("color: #212529"));
    LA_notice_sender->setStyleSheet(QStringLiteral("color: #7a858f"));
    SP_middle = notice_bar_rule(PA_notice, "SP_middle");
    SP_line = notice_bar_rule(PA_notice, "SP_line");
    BTN_notice_updown->OnClick = [this](QObject*) { BTN_notice_updownClick(); };
    BTN_notice_close->OnClick = [this](QObject*) { BTN_notice_closeClick(); };
    BTN_notice_hide->OnClick = [this](QObject*) { BTN_notice_hideClick(); };
    VIEW_chat->OnNoticeFloatBtnClick = [this](QObject* sender) { PL_view_notice(sender); };
    PA_notice->hide();
}

void TFM_chat::PL_check_room_notice() {
    TNY_chat_room_item* room = FC_room_item;
    if (!room || form_close) return;
    // The ask waits for the server with events running: a close meanwhile frees the window once
    // the answer is read, and a closed window shows it no more.
    const TDeleteHold hold(this);
    TNYChatLineInfo line;
    const bool found = fetch_room_notice(room->room_key(), room->Fchat_gubun, line);
    if (form_close || FC_room_item != room) return;
    if (!found) {
        add_log(QStringLiteral("[TFM_chat.PL_check_room_notice] no notice line is assigned."), 0);
        return;
    }
    PL_add_notice(&line);
}

void TFM_chat::PL_add_notice(const TNYChatLineInfo* line) {
    if (!line || !FC_room_item) return;
    FC_notice_line = std::make_unique<TNYChatLineInfo>();
    copy_notice(*line, *FC_notice_line);
    FC_notice_text = line->Text;
    LA_notice_sender->setText(line->sender_name);
    set_notice_label_text();
    TNY_chat_setup& setup = FC_room_item->chat_setup_info();
    if (setup.notice_linekey == line->Linekey) {
        if (setup.close_notice == 1) {
            VIEW_chat->NoticeVisible = true;
            PA_notice->hide();
            VIEW_chat->update();
            return;
        }
        if (setup.close_notice == 2) {
            PA_notice->hide();
            return;
        }
    }
    set_updown_tag(0);
    PL_notice_resize(false, 0);
    PA_notice->raise();
    PA_notice->update();
    if (setup.notice_linekey != line->Linekey) {
        VIEW_chat->NoticeVisible = false;
        VIEW_chat->update();
        setup.close_notice = 0;
        setup.notice_linekey = line->Linekey;
        FC_room_item->save_setup_info();
    }
}

void TFM_chat::set_updown_tag(int tag) {
    FC_notice_expanded = tag == 1;
    const QString picture =
        tag == 1 ? QStringLiteral("btn_msg_close.png") : QStringLiteral("btn_msg_open.png");
    if (const QString path = skin_image(picture); !path.isEmpty())
        BTN_notice_updown->SetBitmapFile(path);
}

void TFM_chat::set_notice_label_text() {
    const QFontMetrics fm(LA_notice_text->font());
    const int width = std::max(1, LA_notice_text->width());
    if (!FC_notice_expanded) {
        LA_notice_text->setText(
            fm.elidedText(FC_notice_text.section(u'\n', 0, 0).trimmed(), Qt::ElideRight, width));
        return;
    }
    // Expanded: as many lines as the label holds, the last shortened.
    const int lines = std::max(1, LA_notice_text->height() / std::max(1, fm.lineSpacing()));
    QStringList out;
    QString rest = FC_notice_text;
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (!rest.isEmpty() && int(out.size()) < lines) {
        QString para = rest.section(u'\n', 0, 0);
        rest = rest.section(u'\n', 1);
        if (int(out.size()) == lines - 1) {
            if (!rest.isEmpty()) para += QStringLiteral(" ") + rest;
            out << fm.elidedText(para, Qt::ElideRight, width);
            break;
        }
        while (fm.horizontalAdvance(para) > width && int(out.size()) < lines - 1) {
            int cut = int(para.size());
            while (cut > 1 && fm.horizontalAdvance(para.left(cut)) > width) --cut;
            out << para.left(cut);
            para = para.mid(cut);
        }
        if (int(out.size()) == lines - 1 && fm.horizontalAdvance(para) > width) {
            out << fm.elidedText(para, Qt::ElideRight, width);
            break;
        }
        out << para;
    }
    LA_notice_text->setText(out.join(u'\n'));
}

void TFM_chat::PL_notice_resize(bool expanded, int /*style*/) {
    if (!FC_notice_line) return;
    const int line = emoticon_size_for_font(kNoticeFontSize, 20);
    const int width = std::max(0, PA_main_top->width() - 4);
    const int button_top = (kNoticeFoldedHeight - BTN_notice->height()) / 2;
    BTN_notice->move(10, button_top);
    BTN_notice_updown->move(width - 10 - BTN_notice_updown->width(), button_top);
    const int label_left = BTN_notice->x() + BTN_notice->width() + 15;
    const int label_width = std::max(0, BTN_notice_updown->x() - 15 - label_left);
    int height = kNoticeFoldedHeight;
    int label_height = line - 1;
    const bool breaks = FC_notice_text.contains(u'\r') || FC_notice_text.contains(u'\n');
    if (expanded) {
        const int drawn = QFontMetrics(LA_notice_text->font()).horizontalAdvance(FC_notice_text);
        if (breaks) {
            height = kNoticeTallHeight;
            label_height = 3 * line - 4;
        } else if (drawn < label_width - 10) {
            height = kNoticeOneLineHeight;
            label_height = line;
        } else {
            height = kNoticeTallHeight;
            label_height = 2 * line - 4;
        }
    }
    // Below everything above the transcript (the member chips, an open search row): the
    // panel covers only lines.
    PA_notice->setGeometry(2, VIEW_chat->y() + 2, width, height);
    LA_notice_text->setGeometry(label_left, 10, label_width, label_height);
    set_notice_label_text();
    for (QWidget* w :
         {static_cast<QWidget*>(LA_notice_sender), SP_middle, SP_line,
          static_cast<QWidget*>(BTN_notice_close), static_cast<QWidget*>(BTN_notice_hide)})
        w->setVisible(expanded);
    if (expanded) {
        LA_notice_sender->setGeometry(label_left, LA_notice_text->y() + label_height + 2,
                                      label_width, 20);
        const int middle_top = LA_notice_sender->y() + LA_notice_sender->height() + 4;
        SP_middle->setGeometry((width - (width - 40)) / 2, middle_top, width - 40, 1);
        const int line_height = height - middle_top - 20;
        SP_line->setGeometry(width / 2, middle_top + 10, 1, std::max(0, line_height));
        const int half = SP_line->x();
        const int button_y = middle_top + (height - middle_top - line_height) / 2;
        BTN_notice_close->setGeometry((half - 160) / 2, button_y, 160, std::max(0, line_height));
        BTN_notice_hide->setGeometry(half + (half - 160) / 2, button_y, 160,
                                     std::max(0, line_height));
    }
    PA_notice->show();
    PA_notice->raise();
}

void TFM_chat::PL_notice_relayout() {
    if (FC_loading_data || !PA_notice->isVisible()) return;
    PL_notice_resize(FC_notice_expanded, 0);
}

void TFM_chat::PL_notice_floating() {
    BTN_notice_updownClick();
    PA_notice->hide();
    VIEW_chat->NoticeVisible = true;
    VIEW_chat->update();
}

void TFM_chat::PL_view_notice(QObject* /*sender*/) {
    if (!FC_room_item) return;
    TNY_chat_setup& setup = FC_room_item->chat_setup_info();
    setup.close_notice = 0;
    FC_room_item->save_setup_info();
    VIEW_chat->NoticeVisible = false;
    VIEW_chat->update();
    set_updown_tag(0);
    PL_notice_resize(false, 0);
}

void TFM_chat::PL_close_chat_notice() {
    PA_notice->hide();
    VIEW_chat->NoticeVisible = false;
    VIEW_chat->update();
}

void TFM_chat::BTN_notice_updownClick() {
    set_updown_tag(FC_notice_expanded ? 0 : 1);
    PL_notice_resize(FC_notice_expanded, 0);
}

bool TFM_chat::store_notice_state(int state) {
    if (!FC_room_item || !FC_notice_line) return false;
    TNY_chat_setup& setup = FC_room_item->chat_setup_info();
    setup.close_notice = state;
    setup.notice_linekey = FC_notice_line->Linekey;
    FC_room_item->save_setup_info();
    return true;
}

void TFM_chat::BTN_notice_closeClick() {
    if (store_notice_state(2)) PA_notice->hide();
}

void TFM_chat::BTN_notice_hideClick() {
    if (store_notice_state(1)) PL_notice_floating();
}

void TFM_chat::PL_show_notice_form(const TNYChatLineInfo* line) {
    if (!line || !FC_room_item) return;
    QString text = line->Text;
    if (text.contains(QStringLiteral("/@"))) {
        text.replace(QStringLiteral("/@"), QStringLiteral("@"));
        text.replace(QStringLiteral("/ @"), QStringLiteral(" @"));
        text.replace(QStringLiteral("/ "), QStringLiteral(" "));
    }
    TNYChatLineInfo shown;
    copy_notice(*line, shown);
    shown.Text = text;
    if (const auto& show = chat_room_form_calls().show_notice_form)
        show(this, FC_room_item->room_key(), shown,
             windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}
