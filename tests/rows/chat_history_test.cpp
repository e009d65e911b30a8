// A recorded two-day room history, appended in order and then loaded again above the shown
// lines as older history: the kinds, sides, separators, skipped duplicates and texts of the
// view match a table; the view is grabbed into a PNG for a person to look at.
#include <QImage>

#include "chat_lines_fixture.h"
#include "core/fetch_rows.h"
#include "rows/chat_history_params.h"

namespace {

struct Entry {
    const char* key;
    const char* type;
    const char* sender;
    const char* text;
    int day, hour;
    TNYChatViewCtrlKind kind = vck_None;
};

// Day 18: a chat with an invite, a reply, a file and a card; day 19: translations, a picture,
// an emoticon, a leave and a duplicate that the server sent twice.
const Entry kHistory[] = {
    {"H01", "I", "kim", "lee", 18, 9},
    {"H02", "U", "kim", "Good morning, shall we go over the plan?", 18, 9},
    {"H03", "U", "me", "Yes, in ten minutes.", 18, 9},
    {"H04", "RP", "lee", "RE_KEY=H02|RE_TYPE=U|RE_SENDER=kim|RE_TEXT=shall we|CONTENTS=Count me in",
     18, 10},
    {"H05", "R", "kim", "plan.pdf|4096|F|10.0.0.9;9100|/srv/plan", 18, 10, vck_file},
    {"H06", "P", "kim", "Lunch at noon?|http://poll/9|", 18, 11},
    {"H07", "U", "me", "See you there.", 19, 8},
    {"H08", "TM", "me", "(translated) See you there.", 19, 8},
    {"H09", "U", "lee", "Annyeong haseyo", 19, 9},
    {"H10", "TA", "lee", "(auto) Hello", 19, 9},
    {"H11", "R", "lee", "photo.jpg|1024|F|10.0.0.9;9100|/srv/photo", 19, 9, vck_picture},
    {"H12", "E", "kim", "", 19, 10, vck_emo},
    {"H09", "U", "lee", "Annyeong haseyo", 19, 9},  // sent twice
    {"H13", "O", "lee", "", 19, 11},
};

struct Expect {
    const char* key;  // a day separator: its day
    int style;
    bool left;
};

const Expect kAppended[] = {
    {"20261218", lk_break, true}, {"H01", lk_room_state, true}, {"H02", lk_text, true},
    {"H03", lk_text, false},      {"H04", lk_text, true},       {"H05", lk_file, true},
    {"H06", lk_accept, true},     {"20261219", lk_break, true}, {"H07", lk_text, false},
    {"H08", lk_text, false},      {"H09", lk_text, true},       {"H10", lk_text, true},
    {"H11", lk_file, true},       {"H12", lk_emoticon, true},   {"H13", lk_room_state, true},
};

struct History : ChatLinesFixture {
    QString smile;
    void SetUp() override {
        ChatLinesFixture::SetUp();
        QDir().mkpath(emoticon_dir() + "/cats");
        smile = emoticon_dir() + "/cats/smile.png";
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::yellow);
        image.save(smile);
    }
    TNY_chat_params record(const Entry& e) {
        TNY_chat_params p =
            rec(e.key, e.type, e.sender, QString::fromUtf8(e.text), stamp_of(e.day, e.hour));
        p.viewctrl_kind = e.kind;
        if (e.kind == vck_file || e.kind == vck_picture) {
            p.chat_filename = p.chat_data.section('|', 0, 0);
            p.last_chat_data = "[File] " + p.chat_filename;
            p.chat_svr_filename = "/srv/x";
            p.ftp_host = "10.0.0.9";
        }
        if (e.kind == vck_emo) p.chat_filename = smile;
        if (p.chat_type == u"TA") p.real_line_key = "H09";
        return p;
    }
    void expect_table(const std::vector<Expect>& table) {
        ASSERT_EQ(view->LineCount(), static_cast<int>(table.size()));
        for (int i = 0; i < view->LineCount(); ++i) {
            const TNYChatLineInfo* line = view->GetChatLineInfo(i);
            SCOPED_TRACE(i);
            const QString key = QString::fromLatin1(table[i].key);
            if (table[i].style == lk_break)
                EXPECT_EQ(line->Linekey.left(8), key);
            else
                EXPECT_EQ(line->Linekey, key);
            EXPECT_EQ(line->StyleNo, table[i].style) << line->Linekey.toStdString();
            if (table[i].style != lk_break && table[i].style != lk_room_state)
                EXPECT_EQ(line->display_left, table[i].left) << line->Linekey.toStdString();
        }
    }
};

TEST_F(History, AppendedThenLoadedAboveAsOlderHistory) {
    QString last_day;
    int skipped = 0;
    for (const Entry& e : kHistory) {
        TNY_chat_params p = record(e);
        p.history_last_date = last_day;
        // The window places a translation right under the line it translates.
        if (p.chat_type == u"TM") view->insert_index = view->LineCount();
        if (!add_keep(p)) ++skipped;
        last_day = p.history_last_date;
    }
    EXPECT_EQ(skipped, 1) << "the line sent twice";
    expect_table(std::vector<Expect>(std::begin(kAppended), std::end(kAppended)));
    EXPECT_EQ(find_chat_line_of_key(view, "H04")->Text, QStringLiteral("Count me in"));
    EXPECT_EQ(find_chat_line_of_key(view, "H04")->extra().replySender,
              QStringLiteral("kim|Kim Minji"));
    EXPECT_EQ(find_chat_line_of_key(view, "H10")->Text, QStringLiteral("/obj59/(auto) Hello"));
    EXPECT_EQ(find_chat_line_of_key(view, "H06")->Text, QStringLiteral("Q. Lunch at noon?"));
    EXPECT_EQ(find_chat_line_of_key(view, "H13")->room_state, rvrsleaveNoinvite);

    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    view->GotoBottom();
    QTest::qWait(20);
    EXPECT_TRUE(form.grab().save(QStringLiteral(NY_SCREENS_DIR "/rows_chat_history.png")));

    // Older history of the morning of day 18 goes above, in order, at the insert position; the
    // lines already shown among the first five are skipped.
    const Entry older[] = {
        {"G01", "U", "kim", "Yesterday's notes are in the folder.", 17, 17},
        {"G02", "U", "me", "Thanks!", 17, 17},
        {"H01", "I", "kim", "lee", 18, 9},
        {"H02", "U", "kim", "Good morning, shall we go over the plan?", 18, 9},
    };
    view->insert_index = 0;
    int inserted = 0;
    for (const Entry& e : older) {
        TNY_chat_params p = record(e);
        if (add_chat(view, room.get(), p, nullptr, true)) {
            ++inserted;
            ++view->insert_index;
        }
    }
    view->format_after_insert_view();
    EXPECT_EQ(inserted, 2);
    std::vector<Expect> table = {{"G01", lk_text, true}, {"G02", lk_text, false}};
    table.insert(table.end(), std::begin(kAppended), std::end(kAppended));
    expect_table(table);
}

}  // namespace

// A stored line without a font colour (the search copy keeps none) shows in the user's chat
// font colour; a kept colour stays.
TEST(HistoryRow, ALineWithoutItsFontColourTakesTheChatFontColour) {
    update_config([](TNY_dadi_config& c) { c.Env_chat_FontColor = clBlack; });
    const struct {
        const char* stored;
        TColor shown;
    } cases[] = {{"", clBlack}, {"clRed", clRed}};
    for (const auto& c : cases) {
        TNY_dadi_fetch_fields row;
        row.AddString(QStringLiteral("line_key"), QStringLiteral("K1"));
        row.AddString(QStringLiteral("chat_type"), QStringLiteral("U"));
        row.AddString(QStringLiteral("chat_data"), QStringLiteral("Hello"));
        row.AddString(QStringLiteral("chat_font_color"), QString::fromLatin1(c.stored));
        TNY_chat_params p;
        QString display;
        chat_params_of_history_row(row, p, display);
        EXPECT_EQ(p.font_info.FontColor, c.shown) << c.stored;
    }
}
