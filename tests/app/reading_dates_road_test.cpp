// The dates and times a person reads in the assembled client follow the language of its texts,
// in every window alike: the day heading and the times of a chat, the date of a memo's read
// window and the date its forward quotes, in English and in Korean.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/chat_tab_wiring.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "cleo_client.h"
#include "core/html_text.h"
#include "inout_box_road.h"
#include "memo/recv_msg_form.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "views/chat_tab.h"

namespace {

struct TDateForms {
    const char* language;
    // The day heading of a chat, a line's time, a memo's date, the quoted date of a forward.
    const char *day, *time, *memo, *quote;
};

const char* const kEnglishDay =
    "(Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday), (January|February|March|April|"
    "May|June|July|August|September|October|November|December) \\d\\d, \\d{4}";

const TDateForms kForms[] = {
    {"english", "", "\\d{1,2}:\\d\\d (AM|PM)", "", ""},
    {"korean", "\\d{4}년 \\d\\d월 \\d\\d일 \\([일월화수목금토]\\)", "(오전|오후) \\d{1,2}:\\d\\d",
     "\\d{4}년 \\d{1,2}월 \\d{1,2}일 (오전|오후) \\d{1,2}:\\d\\d",
     "\\d{4}년 \\d\\d월 \\d\\d일 \\([일월화수목금토]\\) (오전|오후) \\d{1,2}:\\d\\d"},
};

QRegularExpression whole(const QString& pattern) {
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"));
}

class ReadingDatesRoad : public CleoClient, public ::testing::WithParamInterface<TDateForms> {
protected:
    // The forms of the language: English days and dates share the long date.
    [[nodiscard]] QString day() const {
        const QString d = QString::fromUtf8(GetParam().day);
        return d.isEmpty() ? QString::fromLatin1(kEnglishDay) : d;
    }
    [[nodiscard]] QString stamp() const {
        const QString m = QString::fromUtf8(GetParam().memo);
        return m.isEmpty() ? QString::fromLatin1(kEnglishDay) + " " + GetParam().time : m;
    }
    [[nodiscard]] QString quote() const {
        const QString q = QString::fromUtf8(GetParam().quote);
        return q.isEmpty() ? stamp() : q;
    }
};

TEST_P(ReadingDatesRoad, AChatAMemoAndItsQuoteReadTheirDatesInTheLanguageOfTheTexts) {
    language = GetParam().language;
    QJsonArray rules = company_rules();
    rules.append(rule("FUNC_BOX_1"));
    ASSERT_TRUE(start_with_cleo(
        rules, "\n[chat]\nchat_use_open_window=0\n[program]\nvisible_right_tab=1\n"));

    // Cleo's line in her room's window, opened from the buddy tree.
    ASSERT_TRUE(
        run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000));
    TFM_chat* chat = open_chat_from_buddy_tree("My team", "Cleo Demo");
    ASSERT_TRUE(chat);
    say(chat->room_item()->room_key(), "dates please");
    ASSERT_TRUE(run_until([&] { return line_of(chat->VIEW_chat, "dates please"); }, 10000));
    TOnChatView* view = chat->VIEW_chat;
    const TNYChatLineInfo* heading = nullptr;
    for (int i = 0; i < view->LineCount(); ++i)
        if (const TNYChatLineInfo* l = view->GetChatLineInfo(i); l->StyleNo == lk_break)
            heading = l;
    ASSERT_TRUE(heading);
    EXPECT_TRUE(whole(day()).match(heading->write_date).hasMatch())
        << qPrintable(heading->write_date);
    const TNYChatLineInfo* line = line_of(view, "dates please");
    ASSERT_TRUE(line);
    EXPECT_TRUE(whole(QString::fromUtf8(GetParam().time)).match(line->write_time).hasMatch())
        << qPrintable(line->write_time);
    grab_with(QStringLiteral("reading-dates-chat-") + GetParam().language, chat);
    chat->close();

    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_TRUE(box);
    // The box opens on the card of the main window's list: its memos by their tab.
    QTest::mouseClick(box->BTN_top_msg, Qt::LeftButton, {}, box->BTN_top_msg->rect().center());
    const bool listed = run_until([&] { return memo_row(box, "MEMO_DEMO_WELCOME"); }, 10000);
    if (!listed) grab_with(QStringLiteral("reading-dates-box-") + GetParam().language, box);
    ASSERT_TRUE(listed);
    TOnTreeNode* welcome = memo_row(box, "MEMO_DEMO_WELCOME");
    box->TR_msg_list->MakeVisible(welcome);
    const TRect r = box->TR_msg_list->DisplayRect(welcome);
    const QPoint at(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {}, at, apart());
    QTest::mouseDClick(box->TR_msg_list, Qt::LeftButton, {}, at);
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            return (read = shown_window<TFM_recv_msg>()) &&
                   !read->LA_msg_send_date->text().isEmpty();
        },
        15000));
    EXPECT_TRUE(whole(stamp()).match(read->LA_msg_send_date->text()).hasMatch())
        << qPrintable(read->LA_msg_send_date->text());
    grab_with(QStringLiteral("reading-dates-memo-") + GetParam().language, read);

    ASSERT_TRUE(read->BTN_forward_msg->isVisible());
    QTest::mouseClick(read->BTN_forward_msg, Qt::LeftButton, {},
                      read->BTN_forward_msg->rect().center(), apart());
    TFM_send_msg* forward = nullptr;
    QString body;
    ASSERT_TRUE(run_until(
        [&] {
            forward = shown_window<TFM_send_msg>();
            body = forward ? html_to_plain_text(forward->DED_content->html()) : QString();
            return body.contains("Original Message");
        },
        15000));
    // The quote's date line: "> <date label> : <date><br>".
    const QRegularExpression quoted(QStringLiteral(" : (") + quote() + QStringLiteral(")<br>"));
    EXPECT_TRUE(quoted.match(body).hasMatch()) << qPrintable(body);
    forward->force_close = true;
    forward->close();
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadingDatesRoad, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<TDateForms>& info) {
                             return std::string(info.param.language);
                         });

}  // namespace
