// The chat tab's transcript export: the boundary keys, the text fixes and the file name, the
// export lines of a room's lines read from the fetch peer, and the "save contents" command
// through the period question and the save dialog.
#include "views/chat_tab_export.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "chat_tab_fixture.h"
#include "core/date_time.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/input_form.h"
#include "sheets/excel.h"

namespace {

TEST(ChatExportPieces, TheBoundaryKeyIsMadeAsTheLineKeysOfThatTimeAre) {
    const QDateTime at(QDate(2026, 12, 1), QTime(9, 30, 15, 250));
    // The clock is stopped so that both calls see the same instant; with a running clock the two
    // keys could differ in their last digits.
    set_clock([at] { return at; });
    const QString made = unique_key_text(false);
    const QString boundary = chat_export_line_key(local_now());
    set_clock({});
    EXPECT_EQ(boundary, made);
    // Sixteen characters, the first ten being the seconds since 1970. The outermost bounds used
    // further down, 1000000000000000 and 9999999999999999, have the same length.
    EXPECT_EQ(boundary.size(), 16);
    EXPECT_EQ(boundary.left(10), QString::number(at.toSecsSinceEpoch()));
}

TEST(ChatExportPieces, TypesTextsOrganisationsMentionsAndFileNames) {
    EXPECT_FALSE(chat_export_keeps_type("I"));
    for (const char* left : {"VC", "TA", "I", "OC", "AC", "O", "J", "HC"})
        EXPECT_FALSE(chat_export_keeps_type(left)) << left;
    for (const char* kept : {"U", "RP", "LA", "D", "R", "E"})
        EXPECT_TRUE(chat_export_keeps_type(kept)) << kept;

    const struct {
        const char* type;
        QString display, text;
    } texts[] = {
        {"U", "plain words", "plain words"},
        {"RP", "LINE_KEY=1|SENDER=lee|CONTENTS=my own answer", "my own answer"},
        {"RP", "no marker", "no marker"},
        {"LA", "x", dictionary_text(8000476)},
        {"D", "x", dictionary_text(600238)},
        {"BC", "x", dictionary_text(8000309)},
        {"DB", "x", dictionary_text(8000310)},
        {"SS", "x", dictionary_text(8000712)},
        {"SR", "x", dictionary_text(8000713)},
        {"P", "x", dictionary_text(8000551)},
        {"PD", "x", dictionary_text(8000553)},
        {"PE", "x", dictionary_text(8000552)},
        {"VM", "x", dictionary_text(700082)},
        {"ZM", "x", dictionary_text(700082)},
    };
    // The types after the two replies give a fixed dictionary text whatever the line holds, which
    // the meaningless "x" makes visible.
    for (const auto& t : texts) EXPECT_EQ(chat_export_text(t.type, t.display), t.text) << t.type;

    EXPECT_EQ(chat_export_organisation("Acme", "Sales"), "(Acme|Sales)");
    EXPECT_EQ(chat_export_organisation("", "Sales"), "(Sales)");
    EXPECT_EQ(chat_export_organisation("Acme", ""), "(Acme)");
    EXPECT_EQ(chat_export_organisation("", ""), "");

    // "/@" becomes "@" and "/ " becomes a single blank. In "and / @park" the blank before the
    // slash stays too, hence the two blanks in the result.
    EXPECT_EQ(chat_export_unescape("hi /@lee and / @park / ok"), "hi @lee and  @park  ok");
    EXPECT_EQ(chat_export_unescape("a / b"), "a / b") << "no \"/@\": every \"/ \" stays";

    EXPECT_EQ(chat_export_file_name("Lee, Park: a/b*c?\"d\" <e>|f\\g"), "Lee, Park abcd efg");
    const QString long_names = QString(60, u'a') + u'/' + QString(60, u'b');
    // The name is cleaned first and cut to 100 characters afterwards: 121 characters lose the
    // slash, and then 60 and 40 are left. Cutting first would leave only 39 of the second letter.
    EXPECT_EQ(chat_export_file_name(long_names), QString(60, u'a') + QString(40, u'b'));
}

TEST(ChatExportPieces, TextLinesHaveADayHeadingAtEachNewDaySpreadsheetLinesNone) {
    TDateTime d1 = 0, d1b = 0, d2 = 0;
    ASSERT_TRUE(encode_date_time({2026, 12, 1, 9, 5, 0, 0}, &d1));
    ASSERT_TRUE(encode_date_time({2026, 12, 1, 15, 40, 0, 0}, &d1b));
    ASSERT_TRUE(encode_date_time({2026, 12, 2, 8, 0, 0, 0}, &d2));
    TNY_chat_export_lines text(false), sheet(true);
    for (auto* lines : {&text, &sheet}) {
        lines->add(d1, "Lee (Acme)", "one");
        lines->add(d1b, "Lee (Acme)", "two");
        lines->add(d2, "Park", "three");
    }
    const QString t1 = format_date_time("ampm hh:nn", d1);
    const QString t3 = format_date_time("ampm hh:nn", d2);
    // Each heading takes three lines: blank, date, blank. Day one has 3 + 2 lines and day two 3 +
    // 1, which makes 9.
    ASSERT_EQ(text.lines().size(), 9);
    EXPECT_EQ(text.lines().mid(0, 4),
              QStringList({"", "2026-12-01", "", "[Lee (Acme)] [" + t1 + "] one"}));
    // Index 4 is skipped because it holds "two", which follows "one" directly without a heading,
    // being on the same day.
    EXPECT_EQ(text.lines().mid(5, 4),
              QStringList({"", "2026-12-02", "", "[Park] [" + t3 + "] three"}));
    ASSERT_EQ(sheet.lines().size(), 3);
    EXPECT_EQ(sheet.lines()[2],
              "C_DATE=2026-12-02$|$C_TIME=" + t3 + "$|$C_NAME=Park$|$C_CONTENTS=three");
}

// Room r9 with lee and kim and lines over two days on the fetch peer, keyed by their times.
class ChatTabExport : public ChatTabTest {
protected:
    void SetUp() override {
        ChatTabTest::SetUp();
        if (HasFatalFailure()) return;
        // With a company and a group on the contact, the exported name becomes "Lee (Acme|Sales)".
        TNY_contacts_item* lee = find_contacts_item_of_id("lee");
        ASSERT_TRUE(lee);
        lee->user_comp_name = QStringLiteral("Acme");
        lee->user_group_name = QStringLiteral("Sales");
        TFetchPeerOptions o = server_options();
        // The range leaves out its start key and includes its end key, so the key of the last line
        // of one day serves as the start of the next.
        o.queries.insert("GET_TBL_CHAT_RECV_LINE_BETWEEN",
                         "select * from lines where room_key = :ROOM_KEY and line_key > "
                         ":ST_LINE_KEY and line_key <= :END_LINE_KEY order by line_key");
        const struct {
            int day, minute;
            const char *type, *sender, *text;
        } rows[] = {
            {1, 0, "I", "lee", "lee|kim|"},
            {1, 1, "U", "lee", "good morning"},
            {1, 2, "U", "zed", "/@lee look"},
            {1, 3, "O", "zed", "zed"},
            {2, 0, "RP", "kim", "LINE_KEY=1|SENDER=lee|CONTENTS=my answer"},
            {2, 1, "D", "lee", "gone"},
            // A file and a picture: their lines name them.
            {3, 0, "S", "kim", "report.pdf|2048|0|127.0.0.1;21|r1.pdf"},
            {3, 1, "R", "lee", "shot.png|512|0|127.0.0.1;21|r2.png\rdata"},
        };
        for (const auto& r : rows) {
            const QString utc =
                QStringLiteral("202612%1120%2000000").arg(r.day, 2, 10, QChar('0')).arg(r.minute);
            // The key comes from the line's own time, so a boundary key made from a date falls
            // correctly between the lines.
            const QString key = chat_export_line_key(stamp_to_datetime(true, utc, false));
            keys << key;
            // The sender's id fills the id column and, with " name" added, the name column. That
            // is where the "zed name" of the expected lines comes from.
            o.setup << QStringLiteral(
                           "insert into lines values('r9', '%1', '%2', '%3', '%4', "
                           "'%4 name', '10', 'clBlack', '0', '', '%5', '', '1', '0')")
                           .arg(key, utc, r.type, r.sender, r.text);
        }
        o.setup << room_row("r9", "kim|lee|", 1);
        start_fetch(o);
        update_config([](TNY_dadi_config& c) { c.Env_use_save_option = 2; });
        tab->FC_current_treeview = tab->TR_chat_list;
        tab->PL_view_chat_collect_fetch(false, false);
        // The room enters the list with the fetch above, so it cannot be looked up earlier.
        // Clicking its row then makes it the room shown in the tab.
        room = chat_room_list_main().get_chat_item_in_chattingroom("r9");
        ASSERT_TRUE(room);
        click_row("r9");
        ASSERT_EQ(tab->chat_tab_room, room);
    }
    // Uses the same stamp pattern and conversion as the rows in SetUp. The two must be changed
    // together, or the expected times no longer match the stored lines.
    QString time_of(int day, int minute) const {
        return format_date_time(
            "ampm hh:nn",
            stamp_to_datetime(
                true, QStringLiteral("202612%1120%2000000").arg(day, 2, 10, QChar('0')).arg(minute),
                false));
    }

    // "Save contents" with the period of the days (as the dialog gives it: local midnights of
    // the first day and of the day after the last) and the file chosen.
    void save(bool xls, TNY_dialog_script& script, const QString& from, const QString& to,
              const QString& path) {
        // Each answer is tied to a kind of dialog: the first to the period question, the second to
        // the save dialog. If the save dialog never opens, its answer stays pending.
        script.answer(umk_ok, server_search_range(from, to), udk_input);
        script.answer(umk_ok, path, udk_file_dialog);
        tab->PM_chat_save_textClick(xls);
    }

    TNY_chat_room_item* room = nullptr;
    // In the order of the rows: keys[3] is the last line of the first day and keys[5] the last of
    // the second.
    QStringList keys;
};

TEST_F(ChatTabExport, TheReadGivesTwoDayHeadingsNoMembershipLinesAndTheRepliesOwnText) {
    QStringList lines;
    ASSERT_TRUE(
        tab->PL_get_chat_contents(room, "1000000000000000", "TXT", lines, "9999999999999999"));
    EXPECT_EQ(lines,
              QStringList({"", "2026-12-01", "",
                           "[Lee (Acme|Sales)] [" + time_of(1, 1) + "] good morning",
                           "[zed name] [" + time_of(1, 2) + "] /@lee look", "", "2026-12-02", "",
                           "[Kim] [" + time_of(2, 0) + "] my answer",
                           "[Lee (Acme|Sales)] [" + time_of(2, 1) + "] " + dictionary_text(600238),
                           "", "2026-12-03", "",
                           "[Kim] [" + time_of(3, 0) + "] " +
                               fill_text_argument(dictionary_text(8000138), "report.pdf"),
                           "[Lee (Acme|Sales)] [" + time_of(3, 1) + "] " +
                               fill_text_argument(dictionary_text(8000133), "shot.png")}))
        << lines.join('\n').toStdString();
    const auto asked = requests_of("GET_TBL_CHAT_RECV_LINE_BETWEEN");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().params,
              "ROOM_KEY=r9|ST_LINE_KEY=1000000000000000|END_LINE_KEY=9999999999999999");

    // The spreadsheet lines of the second day only, each with its time.
    ASSERT_TRUE(tab->PL_get_chat_contents(room, keys[3], "XLS", lines, keys[5]));
    EXPECT_EQ(
        lines,
        QStringList(
            {"C_DATE=2026-12-02$|$C_TIME=" + time_of(2, 0) + "$|$C_NAME=Kim$|$C_CONTENTS=my answer",
             "C_DATE=2026-12-02$|$C_TIME=" + time_of(2, 1) +
                 "$|$C_NAME=Lee (Acme|Sales)$|$C_CONTENTS=" + dictionary_text(600238)}));
    // A missing room or an empty format is refused by the return value.
    EXPECT_FALSE(tab->PL_get_chat_contents(nullptr, keys[0], "TXT", lines, keys[5]));
    EXPECT_FALSE(tab->PL_get_chat_contents(room, keys[0], "", lines, keys[5]));
}

TEST_F(ChatTabExport, SaveContentsAsksThePeriodAndWritesTheTextFileInUtf8) {
    const QString path = dir.path() + "/export.txt";
    TNY_dialog_script script;
    save(false, script, "20261201", "20261202", path);
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(8000693));
    EXPECT_TRUE(script.asked()[1].text("file_name").startsWith("Lee")) << "the members' names";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    // Each heading is a date between blank lines. The first one may stand at the very start of the
    // file, which the ^ allows for.
    EXPECT_EQ(written.count(QRegularExpression("(^|\n)\n2026-12-0[12]\n\n")), 2)
        << written.toStdString();
    EXPECT_TRUE(written.contains("] @lee look\n")) << "the escaped mention is undone";
    EXPECT_FALSE(written.contains("lee|kim|")) << "no membership line";

    // A period without lines writes nothing and says so.
    const QString none = dir.path() + "/none.txt";
    save(false, script, "20261110", "20261111", none);
    EXPECT_TRUE(hints.contains(dictionary_text(8000707)));
    EXPECT_FALSE(QFile::exists(none));
    // The answer for the save dialog is still waiting, so the command stopped after the period
    // question.
    EXPECT_EQ(script.pending(), 1) << "no save dialog";
}

TEST_F(ChatTabExport, SaveContentsAsSpreadsheetPutsDayTimeSenderAndTextInTheirColumns) {
    const QString path = dir.path() + "/export.xlsx";
    TNY_dialog_script script;
    save(true, script, "20261202", "20261202", path);
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_TRUE(script.asked()[1].text("filter").contains("(*.xlsx)|*.xlsx|"))
        << script.asked()[1].text("filter").toStdString();
    EXPECT_TRUE(script.asked()[1].text("file_name").endsWith(".xlsx"));
    QStringList rows;
    ASSERT_TRUE(import_excel_user_list(nullptr, path, rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].section('|', 0, 3), "2026-12-02|" + time_of(2, 0) + "|Kim|my answer");
    // The name "Lee (Acme|Sales)" contains the separator itself, so the sections after the time
    // would be shifted; just the time is compared.
    EXPECT_EQ(rows[1].section('|', 1, 1), time_of(2, 1)) << "the time column";
    // The flag has to be down again once the command is over.
    EXPECT_FALSE(tab->FC_dialog_file_open);

    // A name typed without an extension gets the book's own; the import reads it back.
    const QString bare = dir.path() + "/export";
    save(true, script, "20261202", "20261202", bare);
    // The path given to the save had no extension, so finding the book under bare + ".xlsx" shows
    // that the export added it.
    ASSERT_TRUE(import_excel_user_list(nullptr, bare + ".xlsx", rows));
    EXPECT_EQ(rows.size(), 2);
}

}  // namespace
