// TNY_chat_tab: the shown room's pinned notice in the bar over the transcript. Folded it shows
// one line; unfolded also the sender and the "do not show again" and "fold" buttons. Folded
// away the transcript shows its small notice button instead; closed it stays hidden. What the
// user chose is kept in the room's settings under the notice's line key, so the bar keeps that
// state until another line becomes the notice.
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <functional>

#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "forms/ny_form.h"
#include "forms/plain_label.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "views/chat_tab.h"

namespace {

// A left click released on the watched label runs the action.
class TNoticeTextClick : public QObject {
public:
    // The filter is a child of the object passed as parent, which here is the watched label
    // itself, so both are destroyed together and nobody has to delete it.
    TNoticeTextClick(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && action_)
            action_();
        // False lets the label still handle the event itself; true would swallow every event it
        // gets, painting included.
        return false;
    }

private:
    std::function<void()> action_;
};

}  // namespace

// An empty picture name, or one for which skin_image finds no path, leaves the button without a
// bitmap but still sized, so the layout code can rely on w and h.
TOnGraphicButton* notice_bar_button(QWidget* parent, const char* name, const QString& picture,
                                    int w, int h) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!picture.isEmpty())
        if (const QString path = skin_image(picture); !path.isEmpty()) b->SetBitmapFile(path);
    b->resize(w, h);
    return b;
}

QWidget* notice_bar_rule(QWidget* parent, const char* name) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(0xEB, 0xEB, 0xEB));
    w->setPalette(p);
    return w;
}

// Fonts of 13 points or more get 26 pixels a row, smaller ones 20. A font set in pixels reports a
// point size of -1 and so also gets 20.
int notice_line_height(int point_size) {
    return point_size >= 13 ? 26 : 20;
}

// Fits the text by measured width, not by character count. With two lines and a width of 300 the
// limit is 540 pixels; the missing fifth of a row allows for space lost where words wrap. Text
// that fits in two lines comes back with its own line breaks, while one-line or cut text has them
// turned into spaces.
QString adjust_label_text(const QFont& font, const QString& text, int width, int lines) {
    // The label's rows hold about this many widths of text; the rest is cut with "...".
    const QFontMetrics fm(font);
    QString flat = text;
    // The pair must go first, or each "\r\n" would leave a stray carriage return beside the space.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
    const int room = lines <= 1 ? width : int(width * 1.8);
    if (fm.horizontalAdvance(flat) <= room) return lines <= 1 ? flat : text;
    QString cut = flat;
    while (!cut.isEmpty() && fm.horizontalAdvance(cut + QStringLiteral("...")) > room) cut.chop(1);
    // If not even the dots fit, the loop empties the string and only "..." is returned.
    return cut + QStringLiteral("...");
}

// PA_chat_notice and VIEW_chat must exist before this runs, and it must run before any notice is
// added, because the other methods use these widgets without null checks.
void TNY_chat_tab::build_notice_bar() {
    PA_chat_notice->setAutoFillBackground(true);
    QPalette p = PA_chat_notice->palette();
    p.setColor(QPalette::Window, Qt::white);
    PA_chat_notice->setPalette(p);
    BTN_chat_notice = notice_bar_button(PA_chat_notice, "BTN_chat_notice",
                                        QStringLiteral("notice_info.png"), 16, 18);
    BTN_chat_notice->setEnabled(false);  // a picture only
    BTN_chat_notice_updown = notice_bar_button(PA_chat_notice, "BTN_chat_notice_updown",
                                               QStringLiteral("btn_msg_open.png"), 18, 18);
    BTN_chat_notice_close = notice_bar_button(PA_chat_notice, "BTN_chat_notice_close", {}, 160, 30);
    BTN_chat_notice_hide = notice_bar_button(PA_chat_notice, "BTN_chat_notice_hide", {}, 160, 30);
    BTN_chat_notice_close->SetCaption(dictionary_text(800065));
    BTN_chat_notice_hide->SetCaption(dictionary_text(800066));
    LA_chat_notice_text2 = plain_label(PA_chat_notice);
    LA_chat_notice_text2->setObjectName(QStringLiteral("LA_chat_notice_text2"));
    LA_chat_notice_text2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wrapping lets the unfolded label fill its second row; folded text is already cut to one.
    LA_chat_notice_text2->setWordWrap(true);
    LA_chat_notice_sender = plain_label(PA_chat_notice);
    LA_chat_notice_sender->setObjectName(QStringLiteral("LA_chat_notice_sender"));
    LA_chat_notice_sender->setStyleSheet(QStringLiteral("color: #7a858f"));
    SP_chat_middle = notice_bar_rule(PA_chat_notice, "SP_chat_middle");
    SP_chat_line = notice_bar_rule(PA_chat_notice, "SP_chat_line");
    BTN_chat_notice_updown->OnClick = [this](QObject*) { BTN_chat_notice_updownClick(); };
    // The stored states are 0 for a bar that is shown, 1 for folded away and 2 for closed.
    BTN_chat_notice_close->OnClick = [this](QObject*) { store_notice_state(2); };
    BTN_chat_notice_hide->OnClick = [this](QObject*) { store_notice_state(1); };
    VIEW_chat->OnNoticeFloatBtnClick = [this](QObject*) { PL_reshow_notice(); };
    // A click on the notice text opens the whole notice.
    LA_chat_notice_text2->setCursor(Qt::PointingHandCursor);
    // The popup gets a bare pointer to the line this tab owns, and that line is destroyed when
    // PL_add_notice puts in the next one.
    LA_chat_notice_text2->installEventFilter(new TNoticeTextClick(LA_chat_notice_text2, [this] {
        if (FC_notice_line && calls.show_chat_line_popup)
            calls.show_chat_line_popup(FC_notice_line.get());
    }));
}

// Asks for the room's notice line and hands it to the bar. When there is none, the bar is left as
// it was.
void TNY_chat_tab::PL_check_room_notice() {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room || !calls.check_notice) return;
    TNYChatLineInfo line;
    if (!calls.check_notice(room->room_key(), room->Fchat_gubun, line)) {
        add_log(QStringLiteral("[PL_check_room_notice] no notice line is assigned."), 0);
        return;
    }
    // The room's own window shows it in its bar as well.
    if (room->Fform && room->Fform != FMainForm)
        if (const auto& check = chat_window_calls().chat.check_room_notice) check(room->Fform);
    // The calls above run outside code, so the notice is added only if the tab still shows the
    // room it was fetched for.
    if (chat_tab_room == room) PL_add_notice(&line);
}

// Takes its own copy, since PL_check_room_notice passes a local variable. The argument must not be
// FC_notice_line itself: the assignment destroys the old object while line is still read below.
void TNY_chat_tab::PL_add_notice(const TNYChatLineInfo* line) {
    TNY_chat_room_item* room = chat_tab_room;
    if (!line || !room) return;
    FC_notice_line = std::make_unique<TNYChatLineInfo>();
    FC_notice_line->Linekey = line->Linekey;
    FC_notice_line->Text = line->Text;
    FC_notice_line->sender_id = line->sender_id;
    FC_notice_line->sender_name = line->sender_name;
    FC_notice_text = line->Text;
    LA_chat_notice_sender->setText(line->sender_name);
    TNY_chat_setup& setup = room->chat_setup_info();
    // The stored state counts only for the same line key. A new key falls through both checks and
    // is shown, whatever was chosen for the last notice.
    if (setup.notice_linekey == line->Linekey && setup.close_notice == 1) {
        VIEW_chat->NoticeVisible = true;
        VIEW_chat->update();
        PA_chat_notice->hide();
        return;
    }
    if (setup.notice_linekey == line->Linekey && setup.close_notice == 2) {
        PA_chat_notice->hide();
        return;
    }
    BTN_chat_notice_updown->setProperty("unfolded", false);
    if (const QString path = skin_image(QStringLiteral("btn_msg_open.png")); !path.isEmpty())
        BTN_chat_notice_updown->SetBitmapFile(path);
    PL_notice_resize(false);
    PA_chat_notice->update();
    // Reached with a new key, this resets the choice to 0 and saves. Showing the same notice again
    // writes nothing.
    if (setup.notice_linekey != line->Linekey) {
        setup.close_notice = 0;
        setup.notice_linekey = line->Linekey;
        room->save_setup_info();
    }
}

// Lays out the whole bar from the current panel width and the full FC_notice_text, so text cut for
// a narrow bar comes back when it is laid out wider. It also shows the bar, so a caller that wants
// it hidden must hide it afterwards.
void TNY_chat_tab::PL_notice_resize(bool unfolded) {
    if (!FC_notice_line) return;
    const int width = std::max(0, PA_tab_right_chat_top->width() - 4);
    const int line = notice_line_height(LA_chat_notice_text2->font().pointSize());
    const int button_top = (kNoticeFoldedHeight - BTN_chat_notice->height()) / 2;
    BTN_chat_notice->move(10, button_top);
    BTN_chat_notice_updown->move(width - 10 - BTN_chat_notice_updown->width(), button_top);
    const int left = BTN_chat_notice->x() + BTN_chat_notice->width() + 15;
    // With a width of 400 and the sizes from build_notice_bar, the text starts at 10 + 16 + 15 =
    // 41, the arrow button at 372, and the label gets 372 - 15 - 41 = 316 pixels.
    const int label_width = std::max(0, BTN_chat_notice_updown->x() - 15 - left);
    int height = kNoticeFoldedHeight, label_height = line - 1, lines = 1;
    if (unfolded) {
        const bool breaks = FC_notice_text.contains(u'\n') || FC_notice_text.contains(u'\r');
        const int drawn =
            QFontMetrics(LA_chat_notice_text2->font()).horizontalAdvance(FC_notice_text);
        // The low layout needs text without breaks and 10 pixels to spare, under 306 in that
        // example; anything else gets two rows, 36 pixels high for a 20 pixel row.
        if (!breaks && drawn < label_width - 10) {
            height = kNoticeOneLineHeight;
            label_height = line;
        } else {
            height = kNoticeTallHeight;
            label_height = 2 * line - 4;
            lines = 2;
        }
    }
    PA_chat_notice->setFixedSize(width, height);
    LA_chat_notice_text2->setGeometry(left, 10, label_width, label_height);
    LA_chat_notice_text2->setText(
        adjust_label_text(LA_chat_notice_text2->font(), FC_notice_text, label_width, lines));
    for (QWidget* w : {static_cast<QWidget*>(LA_chat_notice_sender), SP_chat_middle, SP_chat_line,
                       static_cast<QWidget*>(BTN_chat_notice_close),
                       static_cast<QWidget*>(BTN_chat_notice_hide)})
        w->setVisible(unfolded);
    if (unfolded) {
        LA_chat_notice_sender->setGeometry(left, 10 + label_height + 2, label_width, 20);
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first
        // row below it.
        const int middle_top = LA_chat_notice_sender->geometry().bottom() + 1 + 4;
        SP_chat_middle->setGeometry(20, middle_top, std::max(0, width - 40), 1);
        const int line_top = middle_top + 10;
        // Taking off 20 leaves 10 pixels above and 10 below the upright rule and the buttons.
        const int line_height = std::max(0, height - middle_top - 20);
        SP_chat_line->setGeometry(width / 2, line_top, 1, line_height);
        const int half = SP_chat_line->x();
        // Each button is centred in its half: at width 400 they start at 20 and 220.
        BTN_chat_notice_close->setGeometry((half - 160) / 2, line_top, 160, line_height);
        BTN_chat_notice_hide->setGeometry(half + (half - 160) / 2, line_top, 160, line_height);
    }
    PA_chat_notice->show();
}

// The "unfolded" property on the button holds the bar's state, and the picture and layout follow
// from it. If the skin has no such picture, the previous one stays.
void TNY_chat_tab::BTN_chat_notice_updownClick() {
    const bool unfolded = !BTN_chat_notice_updown->property("unfolded").toBool();
    BTN_chat_notice_updown->setProperty("unfolded", unfolded);
    const QString picture =
        unfolded ? QStringLiteral("btn_msg_close.png") : QStringLiteral("btn_msg_open.png");
    if (const QString path = skin_image(picture); !path.isEmpty())
        BTN_chat_notice_updown->SetBitmapFile(path);
    PL_notice_resize(unfolded);
}

void TNY_chat_tab::store_notice_state(int state) {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room || !FC_notice_line) return;
    TNY_chat_setup& setup = room->chat_setup_info();
    setup.close_notice = state;
    setup.notice_linekey = FC_notice_line->Linekey;
    room->save_setup_info();
    // The hide button is visible only while the bar is unfolded, so this toggle folds it and
    // restores the open picture. It must come before hide(), because the resize it triggers shows
    // the bar again.
    if (state == 1) BTN_chat_notice_updownClick();
    PA_chat_notice->hide();
    // Folded away the transcript offers its notice button; closed nothing is left.
    VIEW_chat->NoticeVisible = state == 1;
    VIEW_chat->update();
}

// Brings the bar back folded, without touching the settings: close_notice stays 1, so the next
// PL_add_notice with the same line key folds it away again.
void TNY_chat_tab::PL_reshow_notice() {
    VIEW_chat->NoticeVisible = false;
    VIEW_chat->update();
    BTN_chat_notice_updown->setProperty("unfolded", false);
    PL_notice_resize(false);
}
