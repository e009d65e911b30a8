// TNY_chat_tab: the recommended-answer bar over the input. A question from another member of
// the shown room offers the prepared answers whose keyword it holds; a click sends the answer
// as a reply to the question line.
#include <QFontMetrics>
#include <QLabel>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/plain_label.h"
#include "messages/chat_send_rules.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "ns/ns_records.h"
#include "rows/chat_line_builder.h"
#include "views/chat_send.h"
#include "views/chat_tab.h"
#include "web/control_factories.h"

namespace {

constexpr int kLabelTop = 16, kLabelLeft = 14, kCloseTop = 20, kButtonLeft = 10;
constexpr int kButtonGap = 2, kButtonHeight = 22;

}  // namespace

void TNY_chat_tab::build_recommend_bar(QWidget* parent) {
    PA_chat_recommend = new QWidget(parent);
    PA_chat_recommend->setObjectName(QStringLiteral("PA_chat_recommend"));
    PA_chat_recommend->setAttribute(Qt::WA_StyledBackground, true);
    PA_chat_recommend->setStyleSheet(
        QStringLiteral("#PA_chat_recommend{background:#F4F6F8;border:1px solid #3B6EE7;}"));
    LA_chat_recommend = plain_label(PA_chat_recommend);
    LA_chat_recommend->setObjectName(QStringLiteral("LA_chat_recommend"));
    LA_chat_recommend->adjustSize();
    BTN_chat_recommend_close = new TOnGraphicButton(PA_chat_recommend);
    BTN_chat_recommend_close->setObjectName(QStringLiteral("BTN_chat_recommend_close"));
    if (const QString path = skin_image(QStringLiteral("btn_chat_srh_close.png")); !path.isEmpty())
        BTN_chat_recommend_close->SetBitmapFile(path);
    BTN_chat_recommend_close->setFixedSize(14, 14);
    BTN_chat_recommend_close->OnClick = [this](QObject*) { BTN_chat_recommend_closeClick(); };
    PA_chat_recommend->installEventFilter(this);
    PA_chat_recommend->hide();
}

void TNY_chat_tab::place_recommend_close() {
    BTN_chat_recommend_close->move(
        PA_chat_recommend->width() - BTN_chat_recommend_close->width() - 20, kCloseTop);
}

void TNY_chat_tab::BTN_chat_recommend_closeClick() {
    if (!PA_chat_recommend) return;
    PA_chat_recommend->hide();
    for (TOnGraphicButton* b : FC_recommend_list) b->deleteLater();
    FC_recommend_list.clear();
}

void TNY_chat_tab::PL_set_recommend(const TNY_chat_params* param) {
    if (!config()->Env_use_recommend || !PA_chat_recommend) return;
    const TNY_recommend_list* list = calls.recommend_list ? calls.recommend_list() : nullptr;
    // The key of the line answered changes only when the step is not keep.
    std::vector<const TNY_recommend_info*> answers;
    const TNY_recommend_step step = recommend_answers(
        list, param, VIEW_chat->PeekLastChatLineInfo(), FC_recommend_linekey, answers);
    if (step == TNY_recommend_step::keep) return;
    BTN_chat_recommend_closeClick();
    if (step == TNY_recommend_step::close) return;
    int top = kLabelTop + LA_chat_recommend->height() + 4;
    const QFontMetrics metrics(PA_chat_recommend->font());
    for (const TNY_recommend_info* item : answers) {
        const QString caption = item->keyword + QStringLiteral(" : ") + item->contents;
        TOnGraphicButton* b = make_link_button(PA_chat_recommend, caption);
        b->Code = item->contents;
        b->setObjectName(QStringLiteral("BTN_recommend_%1").arg(FC_recommend_list.size()));
        b->setGeometry(kButtonLeft, top, metrics.horizontalAdvance(caption + QStringLiteral("WW")),
                       kButtonHeight);
        b->OnClick = [this, b](QObject*) { PL_send_recommend(b); };
        b->show();
        FC_recommend_list.push_back(b);
        top += kButtonHeight + kButtonGap;
    }
    LA_chat_recommend->move(kLabelLeft, kLabelTop);
    PA_chat_recommend->setFixedHeight(top + 12);
    place_recommend_close();
    PA_chat_recommend->show();
    VIEW_chat->GotoBottom();
}

void TNY_chat_tab::PL_send_recommend(TOnGraphicButton* button) {
    if (!button || !chat_tab_room) return;
    const QString answer = button->Code;
    const TNYChatLineInfo* source = find_chat_line_of_key(VIEW_chat, FC_recommend_linekey);
    if (answer.isEmpty() || !source) {
        // The question went from the transcript (a reload): nothing to answer.
        add_log(QStringLiteral("recommend text is null.(%1)").arg(button->Caption()), 0);
        ED_chat->setFocus();
        return;
    }
    if (sender->PL_send_recommend(answer, chat_reply_line_of(*source)))
        BTN_chat_recommend_closeClick();
}
