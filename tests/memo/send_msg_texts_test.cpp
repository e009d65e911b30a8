// The compose window's texts: list splitting, the memo key, the grouped size, the attachment
// descriptor, the option JSON, the reply name lists and header block, the refused names.
#include "memo/send_msg_texts.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "chatlines/chat_line_data.h"
#include "memo_fixture.h"

// Whatever separator is passed, tabs, semicolons and bars split the list as well, and blanks at
// both ends are cut. Two separators in a row keep an empty field, so positions are not shifted. An
// empty separator leaves the text in one piece, commas included.
TEST(MemoTexts, RecipientListsSplitAtEverySeparatorAndKeepEmptyFields) {
    const struct {
        const char *list, *sep;
        QStringList fields;
    } cases[] = {
        {" lee;park,choi|han ", ",", {"lee", "park", "choi", "han"}},
        {"lee\tpark;;choi", ",", {"lee", "park", "", "choi"}},
        {"lee#park", "#", {"lee", "park"}},
        {"lee,park", "", {"lee,park"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_recipient_list(c.list, c.sep), c.fields) << c.list;
}

TEST(MemoTexts, MemoKeyIsUpperHexMd5OfIdAndStamp) {
    // Id and stamp are joined with nothing between them. The expected key is worked out with Qt's
    // own hash from the joined text.
    const QString key = make_memo_key("kim", "20260303120000123");
    EXPECT_EQ(key, QString::fromLatin1(
                       QCryptographicHash::hash("kim20260303120000123", QCryptographicHash::Md5)
                           .toHex()
                           .toUpper()));
    EXPECT_EQ(key.size(), 32);
}

TEST(MemoTexts, SizesAreGroupedWithCommasWhateverTheLocale) {
    // German groups digits with dots, so a size written through the default locale would read
    // 1.000 and fail here.
    QLocale::setDefault(QLocale(QLocale::German));
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {100000, "100,000"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(format_file_size_grouped(n), text) << n;
    // The default locale belongs to the whole process, so it must not stay German for the tests
    // that follow.
    QLocale::setDefault(QLocale::c());
}

TEST(MemoTexts, DescriptorListsCompletedOrForwardedLinesOnlyWhenAsked) {
    TNYChatLineInfo done, heavy, pending, forwarded;
    done.file_name = "/tmp/a/report.pdf";
    done.file_size = 1234567;
    done.ftp_port = 7400;
    done.extra_w().file_svr_name = "S1";
    done.DownloadState = rdsComplete;
    heavy.file_name = "big.iso";
    heavy.file_size = 5000;
    heavy.heavy_file = true;
    heavy.ftp_port = 7401;
    heavy.extra_w().file_svr_name = "S2";
    heavy.DownloadState = rdsComplete;
    pending.file_name = "draft.txt";
    pending.DownloadState = rdsNoSend;
    forwarded.file_name = "old.txt";
    // A forwarded line is listed although its state is rdsNoSend. The pending line with the same
    // state is left out, which makes this flag the deciding one.
    forwarded.forward_file = true;
    forwarded.DownloadState = rdsNoSend;
    forwarded.file_size = 10;
    const std::vector<const TNYChatLineInfo*> lines{&done, &heavy, &pending, &forwarded};
    // Only the heavy line carries the fifth field; the others end in an empty one. The forwarded
    // line was given neither port nor server name, so it shows port 0 and an empty field.
    EXPECT_EQ(make_file_list_text(lines, "10.0.0.5", true),
              "10.0.0.5;7400|report.pdf|1,234,567|S1|HEAVY_SERVER;10.0.0.5;7401|big.iso|5,000|S2|"
              "10.0.0.5;0|old.txt|10||");
    // With the flag off the state no longer matters, so the pending file is listed too.
    EXPECT_TRUE(make_file_list_text(lines, "10.0.0.5", false).contains("draft.txt"));
    // Folders are cut off and a comma follows each name, the last one included.
    EXPECT_EQ(make_sent_file_names(lines), "report.pdf,big.iso,old.txt,");
}

TEST(MemoTexts, OptionJsonKeepsItsMemberOrder) {
    // Compared as text because the order of the members counts. An unset urgent flag or reply key
    // is left out altogether, while the survey member is written as "0" or "1" either way.
    TNY_memo_options o;
    o.sender_ip = "10.1.2.3";
    EXPECT_EQ(make_memo_option_json(o),
              R"({"sender_ip":"10.1.2.3","useSurveyOpt":"0","sendDevice":"P"})");
    o.urgent = o.survey = true;
    o.reply_key = "K1";
    o.reply_type = "R";
    EXPECT_EQ(make_memo_option_json(o),
              R"({"sender_ip":"10.1.2.3","useUrgentOpt":"1","useSurveyOpt":"1",)"
              R"("re_msg_key":"K1","reply_type":"R","sendDevice":"P"})");
    EXPECT_TRUE(make_memo_option_json({}).startsWith(R"({"sender_ip":"127.0.0.1")"));
}

class MemoNames : public MemoFixture {};

TEST_F(MemoNames, ReplyNamesAreCutAtTheNameCountAndRefusedNamesAtFive) {
    // The bar at the end adds no name, so two names fit a limit of two. With three names and the
    // same limit one is left over, and a limit of 0 means no cut.
    EXPECT_EQ(reply_name_list("lee|park|", 2), "Lee,Park");
    EXPECT_EQ(reply_name_list("lee|park|choi|", 2), "Lee,Park and 1 more");
    EXPECT_EQ(reply_name_list("lee|park|choi", 0), "Lee,Park,Choi");
    EXPECT_EQ(refused_names_text({"A", "B", "C", "D"}), "A,B,C,D");
    EXPECT_EQ(refused_names_text({"A", "B", "C", "D", "E"}), "A and 5 more");

    TNY_reply_header h;
    h.sender_names = "Lee<lee>";
    h.to_names = "Kim";
    h.date = "2026-03-03";
    // Angle brackets and parentheses in the subject must arrive as entities, or the quoted block
    // could be taken for markup.
    h.subject = "Plan (v<2>)";
    const QString block = make_reply_header(h);
    EXPECT_EQ(block,
              "----------> Original Message <----------<br>> From : Lee&lt;lee&gt;<br>"
              "> To : Kim<br>> Date : 2026-03-03<br>"
              "> Subject : Plan &#40;v&lt;2&gt;&#41;<br><br>");
    // The Cc line appears only when there are names for it, and stands between To and Date.
    h.cc_names = "Park";
    EXPECT_TRUE(make_reply_header(h).contains("<br>> Cc : Park<br>> Date"));
}
