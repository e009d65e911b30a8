// The transcript line record, the link-talk record, the line-kind tests and the line object's
// data operations.
#include "chatlines/chat_line_data.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "comp/png_header_file.h"

namespace {

// Divides the fields of the packed texts in these tests: the link-talk data, the button hints and
// the picture entries. The parser is handed this separator, but the line's button and picture
// methods take none, so the value must match the one they use themselves.
const QChar kSep(0x14);

}  // namespace

// Most of the fields checked are first given a value that differs from the default, so a reset
// that skips one of them fails here. That matters because one record can be filled again for line
// after line, and a leftover pointer, hint or link flag would show up on the next line.
TEST(ChatLineData, ResetGivesDefaultsAndForgetsAnEarlierLine) {
    TNYChatLineData d;
    int object = 0;
    d.dept_name = "Sales";
    d.AlertHint = "alert";
    d.FavorHint = "favour";
    d.ImageFrameSize = 4;
    d.ObjectData = &object;
    d.display_left = false;
    d.DownloadState = rdsError;
    d.font_info.FontName = "Other";
    d.link_dadi.Dadi_kind = "3";
    d.link_dadi.Use_dadi = true;
    d.BackColor = 0x123456;
    init_chat_line_data(d);

    EXPECT_TRUE(d.dept_name.isEmpty() && d.AlertHint.isEmpty() && d.FavorHint.isEmpty());
    EXPECT_EQ(d.ImageFrameSize, 0);
    EXPECT_EQ(d.ObjectData, nullptr);
    EXPECT_TRUE(d.display_left);
    EXPECT_EQ(d.DownloadState, rdsNoDown);
    EXPECT_EQ(d.image_index, -1);
    EXPECT_EQ(d.LineNumber, -1);
    EXPECT_EQ(d.ftp_kind, rdkUp);
    EXPECT_EQ(d.BackColor, clNone);
    // The default font is pinned field by field, since lines filled from a freshly reset record
    // take their font from it.
    EXPECT_EQ(d.font_info.FontName, QStringLiteral("맑은 고딕"));
    EXPECT_EQ(d.font_info.FontSize, 10);
    EXPECT_EQ(d.font_info.FontStyle, 0);
    EXPECT_EQ(d.font_info.FontColor, uint32_t(clWindowText));
    EXPECT_EQ(d.link_dadi.Dadi_kind, "0");
    EXPECT_FALSE(d.link_dadi.Use_dadi);
}

// The font name may be a list divided by carriage returns, and the index counts from 1:
// "Gulim\rDotum" with 2 gives "Dotum". An index beyond the list must still give a usable name, so
// "Gulim" with 4 stays "Gulim". Size, style and colour are taken over whatever the index.
TEST(ChatLineData, AssignFontPicksAnEntryOfANameList) {
    struct Case {
        QString names;
        int index;
        QString want;
    } cases[] = {
        {"Gulim\rDotum", 2, "Dotum"},
        {"Gulim\rDotum", 1, "Gulim"},
        {"Gulim", 4, "Gulim"},
        {"A\rB\rC\rD", 4, "D"},
    };
    for (const Case& c : cases) {
        TNYChatLineData d;
        TNYChatViewFontInfo f{c.names, 12, kFontStyleBold | kFontStyleItalic, 0xFF};
        d.AssignFont(f, c.index);
        EXPECT_EQ(d.font_info.FontName, c.want) << c.names.toStdString() << c.index;
        EXPECT_EQ(d.font_info.FontSize, 12);
        EXPECT_EQ(d.font_info.FontStyle, kFontStyleBold | kFontStyleItalic);
        EXPECT_EQ(d.font_info.FontColor, 0xFFu);
    }
}

TEST(ChatLineData, LinkTalkDefaultsComeFromTheOptionText) {
    TNYVazuViri v;
    const QString data =
        QStringList{"sys", "subj", "http://u", "SI=http://si,TM=Open", "", "", "", "",
                    "",    "",     "body"}
            .join(kSep);
    parse_link_dadi(v, "L1", data, kSep, "Default");
    EXPECT_EQ(v.linekey, "L1");
    EXPECT_EQ(v.system_name, "sys");
    EXPECT_EQ(v.contents, "body");
    EXPECT_EQ(v.Dadi_kind, "3");
    EXPECT_TRUE(v.Use_dadi);
    EXPECT_EQ(v.SystemName_URL, "http://si");
    EXPECT_EQ(v.Dadi_URL_Name, "Open");
    EXPECT_EQ(v.Dadi_URL, "http://u");

    // Kind 0 turns the link off; without "TM" the default name is taken; a short text leaves
    // the missing fields empty.
    parse_link_dadi(v, "L2", QStringList{"s", "t", "", "x=1", "0"}.join(kSep), kSep, "Default");
    // The same record is parsed into again, so the body and the SI address from "L1" must be
    // cleared rather than kept when the new text has only five fields and no SI option.
    EXPECT_EQ(v.Dadi_kind, "0");
    EXPECT_FALSE(v.Use_dadi);
    EXPECT_EQ(v.Dadi_URL_Name, "Default");
    EXPECT_TRUE(v.contents.isEmpty() && v.SystemName_URL.isEmpty());
    // A kind that is not a number also leaves the link off, unlike an empty one, which turns it
    // on.
    parse_link_dadi(v, "L3", QStringList{"s", "t", "", "", "abc"}.join(kSep), kSep, "");
    EXPECT_FALSE(v.Use_dadi);
}

// In this table each kind that may be sent to oneself is also copyable, but not the reverse:
// lk_break and lk_emoticon can only be copied. A change to one predicate should be checked against
// the other column.
TEST(ChatLineData, LineKindPredicates) {
    struct Case {
        int kind;
        bool copyable, send_to_me;
    } cases[] = {
        {lk_text, true, true},        {lk_file, true, true},
        {lk_break, true, false},      {4, false, false},
        {lk_info, false, false},      {lk_accept, true, false},
        {lk_link_group, true, false}, {lk_open_graphic, true, false},
        {lk_emoticon, true, false},   {lk_room_state, true, false},
        {lk_picture, true, true},     {lk_list_subject, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_copyable_style(c.kind), c.copyable) << c.kind;
        EXPECT_EQ(is_send_to_me_style(c.kind), c.send_to_me) << c.kind;
    }
}

// A line made directly starts out different from a reset record: its download state is
// rdsComplete, not rdsNoDown, and its background is clWindow, not clNone. Filling it from a record
// replaces such values.
TEST(ChatLineInfo, CreatedDirectlyHasTheLineDefaults) {
    TNYChatLineInfo line;
    EXPECT_EQ(line.DownloadState, rdsComplete);
    EXPECT_EQ(line.BackColor, clWindow);
    EXPECT_TRUE(line.Visible);
    EXPECT_EQ(line.open_graphic.og_url, "NO");
    EXPECT_EQ(line.LineNo, -1);
    EXPECT_EQ(line.replyWidth, -1);
    EXPECT_EQ(line.font_info.FontName, QStringLiteral("맑은 고딕"));
}

TEST(ChatLineInfo, AssignLineDataCopiesRenamedFieldsAndReadsPictureSizes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("pic.PNG");
    // The expected rectangles below come from this file's 30 by 20 size, not from ImageWidth and
    // ImageHeight, which go to OgWidth and OgHeight. The upper-case extension must be accepted as
    // well.
    ASSERT_TRUE(write_png_header(png, 30, 20));

    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = "K";
    d.Threadkey = "T";
    d.ImageWidth = 7;
    d.ImageHeight = 8;
    d.ImageFrameSize = 3;
    d.unread_text = "2";
    d.height = 44;
    d.file_name = png;
    d.btnimg_subject = png;
    d.BackColor = clNone;
    d.font_info.FontSize = 14;

    TNYChatLineInfo line;
    // Stands for picture bytes left from earlier use of the line; filling the line must drop them,
    // or the old picture would stay with the new data.
    line.graphic_stream = "old picture";
    line.AssigneLineData(lk_file, d);
    EXPECT_EQ(line.StyleNo, lk_file);
    EXPECT_EQ(line.extra().ThreadKey, "T");
    EXPECT_EQ(line.OgWidth, 7);
    EXPECT_EQ(line.OgHeight, 8);
    EXPECT_EQ(line.imageFrameSize, 3);
    EXPECT_EQ(line.extra().Unread_text, "2");
    EXPECT_EQ(line.displayheight, 44);
    EXPECT_EQ(line.BackColor, clNone);
    EXPECT_EQ(line.font_info.FontSize, 14);
    EXPECT_EQ(line.file_rect, QRect(0, 0, 30, 20));
    EXPECT_EQ(line.btnimg_subject_rect, QRect(0, 0, 30, 20));
    EXPECT_TRUE(line.graphic_stream.isEmpty());
    EXPECT_FALSE(line.selected);

    // A JPEG name that does not exist and a missing subject picture give empty sizes.
    d.file_name = dir.filePath("missing.jpg");
    d.btnimg_subject = dir.filePath("missing.png");
    // The line still holds the 30 by 20 rectangles from the first fill, so a failed size read has
    // to reset them, not just leave them alone.
    line.AssigneLineData(lk_file, d);
    EXPECT_TRUE(line.file_rect.isNull());
    EXPECT_TRUE(line.btnimg_subject_rect.isNull());
}

TEST(ChatLineInfo, RarelySetFieldsLiveApartAndFollowEachCopy) {
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = "K";
    d.sender_id = "kim";
    d.real_date = "20261219100000";
    d.send_device = "P";  // every line from the servers names its device
    TNYChatLineInfo plain;
    plain.AssigneLineData(lk_text, d);
    EXPECT_FALSE(plain.has_extra());  // a plain text line keeps no side record
    EXPECT_EQ(plain.send_device, "P");
    // Reading through extra() works without a side record and gives empty values, so callers need
    // not ask has_extra() first. Writing goes through extra_w().
    EXPECT_TRUE(plain.extra().Button1.isEmpty());
    EXPECT_FALSE(plain.IsButton());

    d.Button1 = "OK";
    d.Value3 = "v3";
    d.link_dadi.Use_dadi = true;
    TNYChatLineInfo line;
    line.AssigneLineData(lk_text, d);
    ASSERT_TRUE(line.has_extra());
    EXPECT_TRUE(line.IsButton1());
    EXPECT_EQ(line.extra().Value3, "v3");
    EXPECT_TRUE(line.extra().link_dadi.Use_dadi);

    // Copies from a line without those values clear them, as they overwrite every other field.
    line.AssigneLineinfo(&plain);
    // The source has no side record at all, so the copy must treat that as empty values and not
    // skip the step.
    EXPECT_TRUE(line.extra().Button1.isEmpty());
    EXPECT_TRUE(line.extra().Value3.isEmpty());
    // A value written directly must give way to the record's "v3", and a reset record must then
    // clear that too.
    line.extra_w().Value3 = "again";
    line.AssigneLineData(lk_text, d);
    EXPECT_EQ(line.extra().Value3, "v3");
    init_chat_line_data(d);
    line.AssigneLineData(lk_text, d);
    EXPECT_TRUE(line.extra().Value3.isEmpty());
    EXPECT_FALSE(line.extra().link_dadi.Use_dadi);
}

// Selection needs both conditions: a colour or thickness control, and downurl equal to "TRUE" in
// exactly that case.
TEST(ChatLineInfo, SelectedSwatchOnlyForColourAndThickness) {
    struct Case {
        TNYChatViewCtrlKind kind;
        QString downurl;
        bool selected;
    } cases[] = {{vck_color, "TRUE", true},
                 {vck_thickness, "TRUE", true},
                 {vck_file, "TRUE", false},
                 {vck_color, "true", false}};
    for (const Case& c : cases) {
        TNYChatLineData d;
        d.ViewCtrlKind = c.kind;
        d.downurl = c.downurl;
        TNYChatLineInfo line;
        line.AssigneLineData(lk_thumnail, d);
        EXPECT_EQ(line.selected, c.selected) << c.kind;
    }
}

// Copying from a line differs from filling from a record: the target keeps its own text, caption,
// font and sort values, and the source's reply text is not carried over. Most sources set here
// would be visible in the target if one of these exceptions were lost, such as font size 20
// instead of 10.
TEST(ChatLineInfo, CopyFromAnotherLineKeepsTextFontAndSortKeys) {
    TNYChatLineInfo src;
    int object = 0;
    src.Linekey = "K2";
    src.StyleNo = lk_list_subject;
    src.sender_name = "Kim";
    src.read_user_ids = "a|b|";
    src.Text = "source text";
    src.extra_w().sort_value = "S";
    src.extra_w().replyText = "quoted";
    src.font_info.FontSize = 20;
    src.ObjectData = &object;
    src.extra_w().Value5 = "v5";

    TNYChatLineInfo line;
    line.Text = "mine";
    line.caption = "mine";
    line.set_sort_value("1", "2", "3", "4");
    line.graphic_stream = "bytes";
    line.AssigneLineinfo(&src);
    EXPECT_EQ(line.Linekey, "K2");
    EXPECT_EQ(line.StyleNo, lk_list_subject);
    EXPECT_EQ(line.sender_name, "Kim");
    EXPECT_EQ(line.read_user_ids, "a|b|");
    // Only the address is copied, so both lines point to the same object, which here belongs to
    // the test.
    EXPECT_EQ(line.ObjectData, &object);
    EXPECT_EQ(line.extra().Value5, "v5");
    EXPECT_EQ(line.Text, "mine");
    EXPECT_EQ(line.caption, "mine");
    EXPECT_EQ(line.extra().sort_value, "1");
    EXPECT_EQ(line.extra().sort_value4, "4");
    EXPECT_TRUE(line.extra().replyText.isEmpty());
    EXPECT_EQ(line.font_info.FontSize, 10);
    EXPECT_TRUE(line.graphic_stream.isEmpty());

    // A null source leaves the line as it was.
    line.AssigneLineinfo(nullptr);
    EXPECT_EQ(line.Linekey, "K2");
}

// A button text of "HINT", the separator and a caption is reported by the hint getter alone, while
// a plain text is reported by the button getter alone. Either form counts as a button, and so does
// a picture file without any text.
TEST(ChatLineInfo, ButtonHintsAndPictureMembers) {
    TNYChatLineInfo line;
    line.extra_w().Button1 = QStringLiteral("HINT") + kSep + "Save";
    line.extra_w().Button2 = "Save";
    EXPECT_TRUE(line.GetButton1().isEmpty());
    EXPECT_EQ(line.GetHintButton1(), "Save");
    EXPECT_EQ(line.GetButton2(), "Save");
    EXPECT_TRUE(line.GetHintButton2().isEmpty());
    EXPECT_TRUE(line.IsButton1() && line.IsButton2() && !line.IsButton3());
    line.extra_w().btnimg_file3 = "x.png";
    EXPECT_TRUE(line.IsButton3());

    // Each entry holds file, name and user id, and belongs to the rectangle with the same index.
    line.extra_w().Picturefiles = {QStringList{"a.png", "Lee", "lee"}.join(kSep),
                                   QStringList{"b.png", "Kim", "kim"}.join(kSep)};
    // The numbers are left, top, width and height, so the second rectangle spans 20 to 40 across
    // and contains the point 30,5. The point 20,20 touches all three.
    line.extra_w().PictureRects = {"0,0,20,20", "20,0,20,20", "0,20,20,20"};
    EXPECT_EQ(line.get_picture_rects_userid(20, 20), "lee");  // edges count, first wins
    EXPECT_EQ(line.get_picture_rects_userid(30, 5), "kim");
    EXPECT_EQ(line.get_picture_rects_userid(10, 30), "");  // third rectangle, no entry
    EXPECT_EQ(line.get_picture_rects_userid(90, 90), "");
    EXPECT_TRUE(line.replace_picture_file_user_id("kim", "new.png"));
    // The whole entry is replaced, name and user id included, not just its file part.
    EXPECT_EQ(line.extra().Picturefiles[1], "new.png");
    EXPECT_FALSE(line.replace_picture_file_user_id("park", "p.png"));
}
