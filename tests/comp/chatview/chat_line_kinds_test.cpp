// The layouts of sticker lines (reply header, text, reactions, animated boxes), of file-list
// entries with their buttons, of card buttons and of the unread count's box.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "chat_view_fixture.h"
#include "core/date_time.h"
#include "graphics/emoticons.h"

namespace {

std::vector<const TNYChatDrawText*> runs(const TNYChatDrawLineInfo* row, TNYChatDrawTextKind k) {
    return runs_of(row, k);
}
std::vector<const TNYChatLinkInfo*> boxes(TOnChatView& v, int line, TNYChatLinkKind k) {
    std::vector<const TNYChatLinkInfo*> out;
    if (const auto* list = v.GetLinkinfo(line))
        for (const auto& box : *list)
            if (box.kind == k && box.LineNo == line) out.push_back(&box);
    return out;
}
// The fixed measures: 7 pixels a character.
int text_w(const QString& s) {
    return 7 * static_cast<int>(s.size());
}

struct Sticker {
    QTemporaryDir dir;
    ViewFixture f{600, 400};
    QString picture = png_file(dir, QStringLiteral("s.png"), 60, 40, clRed);
    TNYChatLineData line(bool left) const {
        auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"), left);
        d.url = picture;
        return d;
    }
};

}  // namespace

// A sticker alone, with a text, and as a reply with and without bubbles, on both sides.
TEST(ChatSticker, PictureTextAndReplyHeader) {
    struct Case {
        bool bubble, reply, text, left;
    } cases[] = {
        {false, false, false, true}, {false, false, false, false}, {true, false, true, true},
        {true, false, true, false},  {true, true, false, true},    {true, true, true, false},
        {false, true, true, true},   {false, true, false, false},
    };
    for (const auto& c : cases) {
        Sticker s;
        auto& v = *s.f.view;
        v.UseBubbleStyle = c.bubble;
        v.ReplyDictionary = QStringLiteral("To %s");
        auto d = s.line(c.left);
        if (c.reply) {
            d.replyLine = true;
            d.replySender = QStringLiteral("k|Kim");
            d.replyText = QStringLiteral("quoted words");
        }
        const QString text = c.text ? QStringLiteral("a few words sent along") : QString();
        auto* L = v.add_emoticon(d, text, false);
        ASSERT_NE(L, nullptr);
        const auto* R = L->DrawLineInfo;
        const std::string what = std::to_string(c.bubble) + std::to_string(c.reply) +
                                 std::to_string(c.text) + std::to_string(c.left);
        EXPECT_EQ(R->ImageWidth, 60) << what;
        EXPECT_EQ(R->ImageHeight, 40) << what;
        const int pic = 40 + 4;  // the picture's own height
        const auto plain = runs(R, rvdtkNone);
        const auto quotes = runs(R, rvdtkReplyText);
        int height = pic;
        if (c.reply && c.bubble) {
            // The header "To Kim" in the bubble below the picture, the quote under it.
            ASSERT_FALSE(plain.empty()) << what;
            const auto* header = plain.front();
            EXPECT_EQ(header->Value, QStringLiteral("To Kim")) << what;
            EXPECT_EQ(R->BubbleTop, R->Top + pic) << what;
            EXPECT_EQ(header->Top, R->BubbleTop + 8) << what;
            ASSERT_EQ(quotes.size(), 1U) << what;
            EXPECT_EQ(quotes[0]->Top, header->Top + 2 * header->Height + 8 - quotes[0]->Height - 6)
                << what;
            EXPECT_GE(quotes[0]->Top, header->Top + header->Height) << what;
            EXPECT_EQ(L->replyWidth, std::max(60, text_w(QStringLiteral("To Kim")))) << what;
            height += 2 * header->Height + 8;
        } else if (c.reply) {
            // Name and quote in one row at the top, beside the quote bar.
            const auto names = runs(R, rvdtkReplySender);
            ASSERT_EQ(names.size(), 1U) << what;
            EXPECT_EQ(names[0]->Value, QStringLiteral("Kim")) << what;
            EXPECT_EQ(names[0]->Top, R->Top) << what;
            ASSERT_EQ(quotes.size(), 1U) << what;
            EXPECT_EQ(quotes[0]->Left, names[0]->Left + names[0]->Width + 8) << what;
            EXPECT_EQ(quotes[0]->Top, R->Top) << what;
            // The header stays inside the line, the picture and the text below it.
            EXPECT_LE(quotes[0]->Left + quotes[0]->Width, R->Left + R->Width) << what;
            height += names[0]->Height + 6;
        }
        if (c.reply) EXPECT_EQ(boxes(v, 0, rvlkAll).size(), 1U) << what;
        if (c.text) {
            const auto* body = plain.back();
            EXPECT_EQ(body->Value, text) << what;
            if (!c.reply) {
                EXPECT_EQ(body->Top, R->Top + pic + (c.bubble ? 8 : 0)) << what;
                if (c.bubble) EXPECT_EQ(R->BubbleTop, body->Top - 8) << what;
            } else if (!c.bubble) {
                const auto* name = runs(R, rvdtkReplySender).front();
                EXPECT_EQ(body->Top, R->Top + pic + name->Height + 6) << what;
            }
            // The line holds its text.
            EXPECT_LE(body->Left + body->Width, R->Left + R->Width) << what;
            EXPECT_GE(body->Left, R->Left) << what;
            height += body->Height + (c.bubble ? 14 : 12);
            EXPECT_TRUE(R->last_chat.isEmpty() || R->last_chat != v.EmoticonCaption) << what;
        } else {
            if (c.bubble) height += 12;
            EXPECT_EQ(R->last_chat, v.EmoticonCaption) << what;
        }
        EXPECT_EQ(R->Height, height) << what;
        EXPECT_EQ(R->CtrlHeight, R->Height + 4) << what;  // no sender block
        if (!c.text && !c.reply)
            EXPECT_EQ(R->Width, v.BubbleLeftWidth + 60 + v.BubbleRightWidth + v.NoBubbleTriangle)
                << what;
        if (!c.left) {
            EXPECT_EQ(R->Left, v.TextWidth() - 4 - R->Width) << what;
            for (const auto& run : R->ChatLines)
                if (run.kind != rvdtkTime && run.kind != rvdtkCount)
                    EXPECT_LE(run.Left + run.Width, v.TextWidth()) << what << " " << run.kind;
        }
    }
}

// The reaction row of a sticker: below the line, a list button on the right, an add button on
// the left; a reply line's row stands 4 lower and takes 6 more.
TEST(ChatSticker, ReactionRow) {
    for (bool left : {true, false})
        for (bool reply : {false, true}) {
            Sticker s;
            auto& v = *s.f.view;
            v.ReactionListFile = QStringLiteral("list.png");
            auto d = s.line(left);
            d.chat_like = QStringLiteral("LIKE=3|SMILE=12");
            d.replyLine = reply;
            d.replySender = QStringLiteral("k|Kim");
            d.replyText = QStringLiteral("q");
            auto* L = v.add_emoticon(d, QString(), false);
            const auto* R = L->DrawLineInfo;
            const auto items = runs(R, rvdtkReaction);
            const auto lists = runs(R, rvdtkReactionList);
            ASSERT_EQ(items.size(), 2U);
            ASSERT_EQ(lists.size(), 1U);
            const int top = R->Top + R->Height + (reply ? 8 : 4);
            for (const auto* run : {items[0], items[1], lists[0]}) {
                EXPECT_EQ(run->Top, top) << left << reply;
                EXPECT_EQ(run->Height, 22);
            }
            EXPECT_EQ(R->CtrlHeight, R->Height + 4 + 30 + (reply ? 6 : 0)) << left << reply;
            if (left) {
                EXPECT_EQ(items[0]->Left, R->Left + v.BubbleLeftWidth);
                EXPECT_EQ(lists[0]->Value, QStringLiteral("aaaaaaaaaaaaaaa"));
                EXPECT_EQ(lists[0]->Left, items[1]->Left + items[1]->Width + 4);
            } else {
                EXPECT_EQ(lists[0]->Value, QStringLiteral("ReactionList"));
                EXPECT_EQ(lists[0]->Left, v.TextWidth() - 4 - 22);
                EXPECT_EQ(items[0]->Left, lists[0]->Left - (4 * 1 + 36));
                EXPECT_EQ(items[1]->Left, items[0]->Left - (4 * 2 + 36));
            }
            EXPECT_EQ(boxes(v, 0, rvlkReaction).size(), 2U);
            EXPECT_EQ(boxes(v, 0, rvlkReactionList).size(), 1U);
        }
    // A text line's list button says "like_count".
    ViewFixture f;
    auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"), false);
    d.chat_like = QStringLiteral("LIKE=1");
    f.view->add_text(d, QStringLiteral("hi"), false);
    const auto lists = runs(f.view->GetChatDrawLineInfo(0), rvdtkReactionList);
    ASSERT_EQ(lists.size(), 1U);
    EXPECT_EQ(lists[0]->Value, QStringLiteral("like_count"));
}

// An animated sticker's box covers the picture as shown, at the right edge on the right.
TEST(ChatSticker, AnimatedStickerBox) {
    for (bool left : {true, false}) {
        Sticker s;
        auto& v = *s.f.view;
        auto* L = v.add_emoticon(s.line(left), QString(), false);
        L->ani_gif = std::make_unique<TNYX_GDI_GIFImage>(two_frame_gif());
        L->graphic_type = QStringLiteral("gif");
        L->displaywidth = 50;
        L->displayheight = 30;
        v.ReformatDrawInfo(L->DrawLineInfo);
        const auto* R = L->DrawLineInfo;
        const auto gif = boxes(v, 0, rvlkAniGIF);
        ASSERT_EQ(gif.size(), 1U) << left;
        EXPECT_EQ(gif[0]->Width, 50);
        EXPECT_EQ(gif[0]->Height, 30);
        EXPECT_EQ(gif[0]->url, s.picture);
        EXPECT_EQ(gif[0]->Left, left ? R->Left : R->Left + R->Width - 50 - v.BubbleRightWidth);
    }
}

// A file-list entry keeps room on its right for the buttons of its state; the buttons fit in
// that room, in the order and with the captions of the viewer and save settings.
TEST(ChatFileList, ButtonRoomAndButtons) {
    QTemporaryDir dir;
    const QString there = png_file(dir, QStringLiteral("there.txt"), 2, 2, clRed);
    struct Case {
        TNYChatFileKind kind;
        TNYChatDownloadState state;
        bool more, mobile, folder;
        const char* device;
        std::vector<int> room;  // caption numbers and gaps, see below
        std::vector<TNYChatLinkKind> kinds;
    };
    // Captions: 0 open, 1 preview, 2 open folder, 3 save other, 4 save, 5 cancel, 6 delete,
    // 7 complete, 8 error, 9 save & run.
    // clang-format off
    const Case cases[] = {
        {rdkDown, rdsNoDown, false, false, false, "", {0, 20, 3, 5}, {rvlkTempSave, rvlkSaveOther}},
        {rdkDown, rdsNoDown, true, false, false, "", {9, 20, 3, 5, 4, 5},
         {rvlkTempSave, rvlkSave, rvlkSaveOther}},
        {rdkDown, rdsComplete, false, false, true, "", {0, 20, 2, 5}, {rvlkTempSave, rvlkOpenFolder}},
        {rdkDown, rdsComplete, true, false, true, "", {9, 20, 2, 5, 3, 5},
         {rvlkTempSave, rvlkOpenFolder, rvlkSaveOther}},
        {rdkDown, rdsNoDown, false, true, false, "M", {1, 20}, {rvlkPreview}},
        {rdkDown, rdsNoDown, false, true, false, "V", {1, 20}, {rvlkPreview}},
        {rdkDown, rdsComplete, false, true, true, "V", {1, 20}, {rvlkPreview}},
        {rdkDown, rdsDownloading, false, false, false, "", {5, 5}, {rvlkCancel}},
        {rdkUp, rdsNoSend, false, false, false, "", {6, 5}, {rvlkDelete}},
        {rdkUp, rdsComplete, false, false, false, "", {7, 5}, {}},
        {rdkDown, rdsError, false, false, false, "", {8, 20}, {rvlkError}},
    };
    // clang-format on
    for (const auto& c : cases) {
        ViewFixture f;
        auto& v = *f.view;
        v.UseFileList = true;
        v.UseFileSaveMore = c.more;
        v.UseMobileViewer = c.mobile;
        const QString captions[] = {v.OpenCaption,      v.PreviewCaption,  v.OpenFolderCaption,
                                    v.SaveOtherCaption, v.SaveCaption,     v.CancelCaption,
                                    v.DeleteCaption,    v.CompleteCaption, v.ErrorViewCaption,
                                    v.TempSaveCaption};
        auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
        d.url = there;  // an upload lists an existing file
        d.ftp_kind = c.kind;
        d.DownloadState = c.state;
        d.downurl = there;
        d.pathurl = c.folder ? there : QString();
        d.savefile = c.folder;
        d.send_device = QLatin1String(c.device);
        auto* L = v.add_filelist(d);
        ASSERT_NE(L, nullptr);
        v.refresh_all(rf_None);
        const auto* R = L->DrawLineInfo;
        int M = 10;
        for (size_t i = 0; i < c.room.size(); i += 2)
            M += text_w(captions[c.room[i]]) + c.room[i + 1];
        const std::string what = std::to_string(c.kind) + "/" + std::to_string(c.state) +
                                 std::to_string(c.more) + std::to_string(c.mobile) +
                                 std::to_string(c.folder) + c.device;
        EXPECT_EQ(R->Width, v.TextWidth() - M) << what;
        EXPECT_EQ(R->Left, v.LeftMargin) << what;
        EXPECT_EQ(R->CtrlWidth, v.TextWidth()) << what;
        std::vector<TNYChatLinkKind> kinds;
        if (const auto* list = v.GetLinkinfo(0))
            for (const auto& box : *list) kinds.push_back(box.kind);
        EXPECT_EQ(kinds, c.kinds) << what;
        auto buttons = runs(R, rvdtkButton);
        for (const auto* run : runs(R, rvdtkLinkButtonNoExecute)) buttons.push_back(run);
        ASSERT_FALSE(buttons.empty()) << what;
        EXPECT_EQ(buttons[0]->Left, R->Left + R->Width + 10) << what;
        const int right = buttons.back()->Left + buttons.back()->Width;
        EXPECT_LE(right, v.LeftMargin + v.TextWidth()) << what;
        if (c.state == rdsComplete && c.kind == rdkUp)
            EXPECT_EQ(buttons[0]->Value, v.CompleteCaption);
        if (c.more && !c.mobile) EXPECT_EQ(buttons[0]->Value, v.TempSaveCaption) << what;
    }
}

// The name stands centred in the entry as one run holding the whole name; a finished download
// whose file is gone is offered again.
TEST(ChatFileList, NameRowAndMissingDownload) {
    ViewFixture f;
    auto& v = *f.view;
    v.ShowFileSize = true;
    auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
    d.url = QStringLiteral("/nowhere/a rather long file name that would wrap twice.pdf");
    d.ftp_kind = rdkDown;
    d.DownloadState = rdsComplete;
    d.downurl = QStringLiteral("/nowhere/gone.pdf");
    d.file_size = 2048;
    d.image_index = 3;
    auto* L = v.add_filelist(d);
    ASSERT_NE(L, nullptr);
    v.refresh_all(rf_None);
    EXPECT_EQ(L->DownloadState, rdsNoDown);
    const auto* R = L->DrawLineInfo;
    const auto names = runs(R, rvdtkFileList);
    ASSERT_EQ(names.size(), 1U);
    EXPECT_TRUE(names[0]->Value.startsWith(L->Text));
    EXPECT_TRUE(names[0]->Value.endsWith(QStringLiteral(")")));
    EXPECT_NEAR(names[0]->Top - R->Top, (R->Height - names[0]->Height) / 2, 2);
    EXPECT_EQ(names[0]->Imgidx, 3);
    EXPECT_EQ(names[0]->fileExt, QStringLiteral("pdf"));
    EXPECT_EQ(names[0]->ImgTop, (R->CtrlHeight - v.FileListTextHeight) / 2 + R->CtrlTop);
    EXPECT_EQ(R->Height, std::max(names[0]->Height, L->height) + 4);
    EXPECT_EQ(R->CtrlHeight, R->Height + 2);
}

// Card buttons: one button is a notice button with a 230-wide box; two stand one span apart; a
// "HINT" caption makes a picture-only button whose box carries the hint.
TEST(ChatCard, ButtonsAndTheirBoxes) {
    const QChar sep = kChatFieldSeparator;
    for (int n : {1, 2, 3}) {
        ViewFixture f;
        auto& v = *f.view;
        auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
        d.Subject = QStringLiteral("Meeting");
        d.Button1 = QStringLiteral("Join");
        if (n >= 2) d.Button2 = QStringLiteral("HINT") + sep + QStringLiteral("Decline");
        if (n >= 3) d.Button3 = QStringLiteral("Later");
        auto* L = v.add_accept(d, QStringLiteral("card body"), false);
        ASSERT_NE(L, nullptr);
        const auto* R = L->DrawLineInfo;
        const auto b1 = boxes(v, 0, rvlkBtn1), b2 = boxes(v, 0, rvlkBtn2),
                   b3 = boxes(v, 0, rvlkBtn3);
        ASSERT_EQ(b1.size(), 1U) << n;
        EXPECT_EQ(b1[0]->Caption, QStringLiteral("Join"));
        EXPECT_EQ(b1[0]->hint, QStringLiteral("Join"));
        EXPECT_EQ(b1[0]->url, QStringLiteral("BUTTON1"));
        EXPECT_EQ(b1[0]->Height, v.AcceptBtnHeight);
        const TNYChatDrawText* first = nullptr;
        for (const auto& run : R->ChatLines)
            if (run.Value == QStringLiteral("Join")) first = &run;
        ASSERT_NE(first, nullptr) << n;
        EXPECT_GE(first->Top, R->Top + R->Height - v.AcceptBtnHeight);
        if (n == 1) {
            EXPECT_EQ(first->kind, rvdtkNotiButton);
            EXPECT_EQ(first->Left, R->Left + (R->Width - first->Width) / 2);
            EXPECT_EQ(b1[0]->Width, 230);
            EXPECT_EQ(b1[0]->Left, first->Left + first->Width / 2 - 115);
            continue;
        }
        ASSERT_EQ(b2.size(), 1U) << n;
        EXPECT_EQ(b2[0]->Caption, QStringLiteral("Decline"));
        EXPECT_EQ(b2[0]->Left, first->Left + first->Width + 8);
        EXPECT_EQ(b1[0]->Width, first->Width + 4);
        if (n == 2) EXPECT_EQ(first->kind, rvdtkButton);
        if (n == 3) {
            ASSERT_EQ(b3.size(), 1U);
            EXPECT_EQ(b3[0]->Left, b2[0]->Left + 0 + 8);  // the picture-only button is 0 wide
            EXPECT_EQ(b3[0]->url, QStringLiteral("BUTTON3"));
        }
    }
}

// The unread count is a link in a room of several members unless only the count is wanted.
TEST(ChatTime, UnreadCountBox) {
    for (const char* type : {"ALL", "ONLY_CNT"})
        for (bool multi : {false, true}) {
            ViewFixture f;
            auto& v = *f.view;
            v.RoomMulti = multi;
            v.UnreadCountEventType = QLatin1String(type);
            auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"), false);
            d.unread_count = 4;
            v.add_text(d, QStringLiteral("hi"), false);
            const auto count = runs(v.GetChatDrawLineInfo(0), rvdtkCount);
            ASSERT_EQ(count.size(), 1U);
            const auto box = boxes(v, 0, rvlkUnreadCount);
            const bool want = multi && QLatin1String(type) != QLatin1String("ONLY_CNT");
            ASSERT_EQ(box.size(), want ? 1U : 0U) << type << multi;
            if (want) {
                EXPECT_EQ(box[0]->Left, count[0]->Left - 5);
                EXPECT_EQ(box[0]->Width, count[0]->Width + 5);
                EXPECT_EQ(box[0]->url, QStringLiteral("UNREAD_COUNT"));
                EXPECT_EQ(box[0]->data, QStringLiteral("4"));
            }
        }
}

// A transcript of these kinds and a file list, grabbed for a person to look at.
TEST(ChatLineKinds, Screens) {
    QTemporaryDir dir;
    const QString picture = png_file(dir, QStringLiteral("s.png"), 80, 60, make_rgb(80, 160, 220));
    const QString like = png_file(dir, QStringLiteral("like.png"), 16, 16, make_rgb(240, 90, 90));
    ViewFixture f(640, 760);
    auto& v = *f.view;
    v.ReactionLikeFile = like;
    v.ReactionSmileFile = like;
    v.ReactionListFile = like;
    v.ReplyDictionary = QStringLiteral("Reply to %s");
    f.user(QStringLiteral("ann"));
    int minute = 10;
    auto next = [&](bool left) {
        auto d = ViewFixture::line(left ? QStringLiteral("ann") : QStringLiteral("me"),
                                   QString::number(minute++), left);
        d.url = picture;
        return d;
    };
    v.add_emoticon(next(true), QString(), false);
    auto d = next(false);
    d.chat_like = QStringLiteral("LIKE=3|SMILE=12");
    v.add_emoticon(d, QStringLiteral("sent with a sticker"), false);
    d = next(true);
    d.replyLine = true;
    d.replySender = QStringLiteral("me|Me");
    d.replyText = QStringLiteral("the message answered");
    d.chat_like = QStringLiteral("LIKE=1");
    v.add_emoticon(d, QStringLiteral("and a text"), false);
    d = next(true);
    d.Subject = QStringLiteral("Weekly meeting");
    d.Button1 = QStringLiteral("Join");
    d.Button2 = QStringLiteral("Decline");
    v.add_accept(d, QStringLiteral("Room 4, at ten"), false);
    d = next(true);
    d.file_name = QStringLiteral("plan.doc");
    d.file_size = 52000;
    d.ftp_kind = rdkDown;
    d.DownloadState = rdsNoDown;
    d.unread_count = 2;
    v.add_file(d, QStringLiteral("plan.doc"), false);
    v.GotoBottom();
    save_screen(grab(v), QStringLiteral("chatview_line_kinds.png"));

    ViewFixture list(640, 200);
    list.view->UseFileList = true;
    const QString there = png_file(dir, QStringLiteral("there.txt"), 2, 2, clRed);
    const struct {
        const char* name;
        TNYChatFileKind kind;
        TNYChatDownloadState state;
    } entries[] = {{"report.pdf", rdkDown, rdsNoDown},
                   {"minutes.doc", rdkDown, rdsComplete},
                   {"draft.txt", rdkDown, rdsDownloading},
                   {"upload.xls", rdkUp, rdsNoSend},
                   {"broken.zip", rdkDown, rdsError}};
    for (const auto& e : entries) {
        auto item = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
        item.url = dir.filePath(QLatin1String(e.name));
        if (e.kind == rdkUp) item.url = there;
        item.ftp_kind = e.kind;
        item.DownloadState = e.state;
        item.downurl = item.pathurl = there;
        item.savefile = true;
        list.view->add_filelist(item);
    }
    list.view->refresh_all(rf_None);
    save_screen(grab(*list.view), QStringLiteral("chatview_file_list.png"));
    EXPECT_EQ(list.view->LineCount(), 5);
}

// A file line: a picture is a box of its own, the buttons of another file stand in the bubble
// beside its icon and the bubble holds them, its name off the bubble's top.
TEST(ChatFile, PictureBoxAndButtonsBesideTheIcon) {
    QTemporaryDir dir;
    for (bool left : {true, false}) {
        ViewFixture f;
        auto& v = *f.view;
        auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"), left);
        d.file_name = QStringLiteral("n.txt");
        d.ftp_kind = rdkDown;
        d.DownloadState = rdsNoDown;
        v.add_file(d, QStringLiteral("n.txt"), false);
        const auto* R = v.GetChatDrawLineInfo(0);
        const auto info = runs(R, rvdtkInfo);
        const auto buttons = runs(R, rvdtkButton);
        ASSERT_EQ(info.size(), 1U);
        ASSERT_EQ(buttons.size(), 2U);
        // The size under the name, the state's buttons under the size; both clear of the icon.
        const auto size = runs(R, rvdtkFileSize);
        ASSERT_EQ(size.size(), 1U);
        EXPECT_EQ(size[0]->Top, info[0]->Top);
        EXPECT_EQ(buttons[0]->Top, size[0]->Top + size[0]->Height + 2);
        EXPECT_GE(size[0]->Left, info[0]->Left + (left ? 12 : 4) + 32);
        EXPECT_EQ(buttons[0]->Left, size[0]->Left);
        EXPECT_LE(buttons[1]->Left + buttons[1]->Width, R->Left + R->Width - v.BubbleRightWidth)
            << left;
        // The card has no bubble edge of its own: its name and icon keep off its top border,
        // the buttons end inside it.
        const auto name = runs(R, rvdtkFileName);
        ASSERT_EQ(name.size(), 1U);
        EXPECT_GE(name[0]->Top, R->Top + 4) << left;
        EXPECT_GE(info[0]->ImgTop, R->Top + 4) << left;
        EXPECT_LE(buttons[0]->Top + buttons[0]->Height, R->Top + R->Height) << left;
        EXPECT_TRUE(boxes(v, 0, rvlkImage).empty());

        auto p = ViewFixture::line(QStringLiteral("a"), QStringLiteral("02"), left);
        p.file_name = png_file(dir, QStringLiteral("p.png"), 100, 50, clRed);
        p.ftp_kind = rdkDown;
        p.DownloadState = rdsComplete;
        auto* L = v.add_file(p, QStringLiteral("p.png"), false);
        ASSERT_TRUE(L->file_image);
        const auto image = boxes(v, 1, rvlkImage);
        ASSERT_EQ(image.size(), 1U);
        EXPECT_EQ(image[0]->url, QStringLiteral("IMAGE"));
        EXPECT_EQ(image[0]->Width, L->DrawLineInfo->Width);
    }
}

// A file whose name says picture but whose bytes are none (empty, a text, a picture cut short)
// is laid out as any other file: its name, size and buttons, no picture box.
TEST(ChatFile, AFileNamedAsAPictureWithoutOneIsAFileLine) {
    QTemporaryDir dir;
    QByteArray cut;
    {
        QBuffer b(&cut);
        b.open(QIODevice::WriteOnly);
        QImage(80, 60, QImage::Format_RGB32).save(&b, "PNG");
    }
    cut.truncate(20);  // the signature and part of the header only
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"empty.png", {}}, {"notes.JPG", "not a picture"}, {"cut.png", cut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        ViewFixture v;
        auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
        d.file_name = path;
        d.ftp_kind = rdkUp;
        d.DownloadState = rdsComplete;
        auto* L = v.view->add_file(d, QLatin1String(c.name), false);
        ASSERT_NE(L, nullptr);
        EXPECT_FALSE(L->file_image);
        EXPECT_TRUE(L->graphic_stream.isEmpty());
        EXPECT_TRUE(boxes(*v.view, 0, rvlkImage).empty());
        EXPECT_EQ(runs(v.view->GetChatDrawLineInfo(0), rvdtkInfo).size(), 1U);
    }
}

// A person row centres its name beside the picture; a people list shows the department under it.
TEST(ChatPerson, NameCentredBesideThePicture) {
    for (bool people : {false, true}) {
        ViewFixture f;
        auto& v = *f.view;
        v.UseOnlyPersonList = people;
        auto u = std::make_unique<TNYChatUserInfo>();
        u->user_id = QStringLiteral("a");
        u->user_deptname = QStringLiteral("Sales");
        v.AddUsers(std::move(u));
        auto* L = v.add_user(ViewFixture::line(QStringLiteral("a"), QStringLiteral("01")),
                             QStringLiteral("hello"), false);
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(L->StyleNo, lk_person);
        const auto* R = L->DrawLineInfo;
        const auto names = runs(R, rvdtkSender);
        ASSERT_EQ(names.size(), 1U) << people;
        const auto* person = v.GetPersoninfo(0);
        ASSERT_NE(person, nullptr);
        const int top = person->front().Top;
        const int rows = people ? 2 : 1;
        EXPECT_EQ(names[0]->Top, top + (v.person_height() - rows * names[0]->Height) / 2) << people;
        EXPECT_EQ(names[0]->StringValue, people ? QStringLiteral("Sales") : QString()) << people;
        EXPECT_EQ(person->front().Top_text, names[0]->Top);
    }
}

// A people list's department row under the name is as tall as the name's row: letters that
// reach below the line are not cut off.
TEST(ChatPerson, DepartmentRowKeepsTheLettersBelowTheLine) {
    ViewFixture f(400, 200);
    auto& v = *f.view;
    v.set_metrics(make_screen_chat_metrics());
    v.UseOnlyPersonList = true;
    v.set_person_height(40);
    const QString letters = QStringLiteral("gjpqy gjpqy");
    auto u = std::make_unique<TNYChatUserInfo>();
    u->user_id = QStringLiteral("a");
    u->user_name = letters;
    u->user_deptname = letters;
    v.AddUsers(std::move(u));
    auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
    d.sender_name = letters;
    auto* L = v.add_user(d, QString(), false);
    ASSERT_NE(L, nullptr);
    v.refresh_all(rf_None);
    const auto names = runs(L->DrawLineInfo, rvdtkSender);
    ASSERT_EQ(names.size(), 1U);
    const TNYChatDrawText& name = *names[0];
    const QImage image = grab(v);
    const TColor back = px(image, image.width() - 2, 2);
    // The lowest row of ink at or below top in the text's columns.
    auto ink_bottom = [&](int top, int rows) {
        int last = -1;
        for (int y = top; y < std::min(image.height(), top + rows); ++y)
            for (int x = name.Left; x < std::min(image.width(), name.Left + 150); ++x)
                if (px(image, x, y) != back) last = y;
        return last - top;
    };
    const int name_depth = ink_bottom(name.Top, name.Height);
    const int second_top = name.Top + name.Height + 2;
    ASSERT_GT(name_depth, name.Height / 2);
    EXPECT_GE(ink_bottom(second_top, name.Height + 4), name_depth - 1);
}

// Tiles of a collection carry their check mark and remove boxes; the tile rows of a window.
TEST(ChatTiles, CollectionBoxesAndRowsPerWindow) {
    QTemporaryDir dir;
    ViewFixture f(600, 250);
    auto& v = *f.view;
    v.UseThumnail = true;
    v.CollectView = true;
    v.CheckBoxImageFile = png_file(dir, QStringLiteral("check.png"), 8 * 12, 12, clBlue);
    v.AddBtnFile = png_file(dir, QStringLiteral("add.png"), 20, 10, clRed);
    auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
    d.width = 100;
    d.height = 80;
    d.url = png_file(dir, QStringLiteral("t.png"), 100, 80, clGreen);
    for (int i = 0; i < 3; ++i) v.add_thumnail(d);
    v.refresh_all(rf_None);
    EXPECT_EQ(v.ListCountPerRow, 250 / 80 + 1);
    for (int i = 0; i < 3; ++i) {
        const auto* R = v.GetChatDrawLineInfo(i);
        EXPECT_EQ(R->checkbox_rect, QRect(R->Left + 100 - 12 - 5, R->Top + 5, 12, 12)) << i;
        EXPECT_EQ(R->cancel_rect, QRect(R->Left + 40, R->Top + 5, 20, 10)) << i;
        EXPECT_TRUE(R->InCheckBoxRect(R->Left + 100 - 10, R->Top + 8));
    }
}

// The look-ups of the layout: a row's draw number, the top buttons' width and the date caption.
TEST(ChatLookups, DrawNumberTopButtonsAndDateCaption) {
    ViewFixture f;
    auto& v = *f.view;
    EXPECT_EQ(v.get_draw_no(0), -1);
    v.add_text(ViewFixture::line(QStringLiteral("a"), QStringLiteral("01")), QStringLiteral("x"),
               false);
    v.GetChatDrawLineInfo(0)->DrawNo = 7;
    EXPECT_EQ(v.get_draw_no(0), 7);
    EXPECT_EQ(v.get_draw_no(5), -1);

    EXPECT_EQ(v.TopButtonWidth(), 0);
    auto& b1 = v.TopButtons.Add();
    b1.Width = 30;
    b1.Visible = true;
    auto& b2 = v.TopButtons.Add();
    b2.Width = 20;
    b2.Visible = true;
    EXPECT_EQ(v.TopButtonWidth(), v.TopButtons.GetTopButtonWidth());
    v.NoUseDrawTopButton = true;
    EXPECT_EQ(v.TopButtonWidth(), 30);

    const TDateTime now = local_now();
    const QString today = datetime_to_stamp(false, now);
    v.chat_display_timedate = true;
    v.TodayCaption = QStringLiteral("TODAY");
    EXPECT_TRUE(v.chat_get_time(today, false, false, now).startsWith(QStringLiteral("TODAY")));
    EXPECT_EQ(
        v.chat_get_time(today, true, true, now),
        date_caption(today, true, false, true, QStringLiteral("TODAY"), false, true, true, now));
    EXPECT_TRUE(v.chat_get_time(QStringLiteral("bad"), true, false, now).isEmpty());
}

// Fonts of link buttons, card detail rows and title lines by the table of text styles.
TEST(ChatFonts, ButtonsDetailRowsAndTitles) {
    ViewFixture f;
    while (f.style.TextStyles.Count() < 13) f.style.AddTextStyle();
    for (int i = 0; i < 13; ++i) {
        auto& s = f.style.TextStyles.Items(i);
        s.Size = 10 + i;
        s.Color = make_rgb(i, 2 * i, 3 * i);
        s.Style = i % 2 == 0 ? 0 : kFontStyleItalic;
    }
    auto& v = *f.view;
    const auto& font = v.current_font();
    v.draw_assign_font(0, nullptr, rvdtkLinkButton);
    EXPECT_EQ(font.color, f.style.TextStyles.Items(6).Color);
    EXPECT_EQ(font.size, 16);
    v.draw_assign_font(lk_accept, nullptr, rvdtkLinkButton);
    EXPECT_EQ(font.size, 18);
    EXPECT_EQ(font.color, f.style.TextStyles.Items(8).Color);
    v.draw_assign_font(2, nullptr, rvdtkLinkButtonNoExecute);
    EXPECT_EQ(font.color, f.style.TextStyles.Items(2).Color);  // the line kind's colour
    EXPECT_EQ(font.size, 16);
    v.draw_assign_font(1, nullptr, rvdtkWorkerTitle);
    EXPECT_EQ(font.style, kFontStyleBold);
    EXPECT_EQ(font.color, make_rgb(0xAD, 0xB5, 0xBD));
    v.draw_assign_font(1, nullptr, rvdtkDocFileSize);
    EXPECT_EQ(font.style, 0);
    EXPECT_EQ(font.color, make_rgb(0xAD, 0xB5, 0xBD));
    v.draw_assign_font(1, nullptr, rvdtkWorker);
    EXPECT_EQ(font.style, 0);
    EXPECT_EQ(font.size, 11);
    TNYChatLineInfo line;
    line.font_info.FontSize = 9;
    line.font_info.FontColor = clBlue;
    v.draw_assign_font(lk_break_new_line2, &line, rvdtkNewLine2);
    EXPECT_EQ(font.style, kFontStyleBold);
    EXPECT_EQ(font.size, 13);
    EXPECT_EQ(font.color, clBlue);
    EXPECT_EQ(v.font_height(), 13 + 4);  // measured in the font it set

    // With three styles a link button is underlined, one point smaller, in style 2's colour.
    ViewFixture three;
    three.view->draw_assign_font(0, nullptr, rvdtkLinkButton);
    EXPECT_EQ(three.view->current_font().style, kFontStyleUnderline);
    EXPECT_EQ(three.view->current_font().size, three.style.TextStyles.Items(0).Size - 1);
    EXPECT_EQ(three.view->current_font().color, three.style.TextStyles.Items(2).Color);
}

// Rows of a wide card are 20 high; a link line's text starts below the bubble's top edge; a
// file name fills the width it is given.
TEST(ChatRuns, CardRowsBubbleTopAndFileNames) {
    ViewFixture f;
    auto& v = *f.view;
    v.BubbleLeftHeight = 6;
    auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
    d.AcceptKind = rdakCard;
    v.add_accept(d, QStringLiteral("first\rsecond"), false);
    const auto card = runs(v.GetChatDrawLineInfo(0), rvdtkNone);
    ASSERT_EQ(card.size(), 2U);
    for (const auto* run : card) EXPECT_EQ(run->Height, 20);
    EXPECT_EQ(card[1]->Top, card[0]->Top + 20);

    auto t = ViewFixture::line(QStringLiteral("b"), QStringLiteral("02"));
    v.add_text(t, QStringLiteral("plain"), false);
    v.add_link(ViewFixture::line(QStringLiteral("c"), QStringLiteral("03")),
               QStringLiteral("http://x.org"), false);
    const auto* text = v.GetChatDrawLineInfo(1);
    const auto* link = v.GetChatDrawLineInfo(2);
    EXPECT_EQ(runs(text, rvdtkNone).front()->Top, text->Top);
    EXPECT_EQ(runs(link, rvdtkNone).front()->Top, link->Top + 6);

    auto file = ViewFixture::line(QStringLiteral("d"), QStringLiteral("04"));
    file.file_name = QStringLiteral("a.txt");
    v.add_file(file, QStringLiteral("a.txt"), false);
    const auto names = runs(v.GetChatDrawLineInfo(3), rvdtkFileName);
    ASSERT_EQ(names.size(), 1U);
    EXPECT_EQ(names[0]->Width, 190);  // on the left without more save buttons
    EXPECT_EQ(names[0]->Value, QStringLiteral("a.txt"));
}

// With folded days the first visible row skips the hidden rows, the last one is a shown row.
TEST(ChatLookups, FoldedRowsAreSkipped) {
    ViewFixture f(600, 400);
    auto& v = *f.view;
    v.UseCollapse = true;
    for (int i = 0; i < 6; ++i)
        v.add_text(ViewFixture::line(QStringLiteral("a"), QString::number(10 + i)),
                   QStringLiteral("line"), false);
    for (int i = 1; i <= 3; ++i) {
        v.GetChatLineInfo(i)->Visible = false;
        v.ReformatDrawInfo(v.GetChatDrawLineInfo(i));
    }
    v.refresh_all(rf_Change);
    ASSERT_LT(v.GetChatDrawLineInfo(2)->CtrlTop, 0);
    const auto* fifth = v.GetChatDrawLineInfo(4);
    const int y = fifth->CtrlTop + 2;
    EXPECT_EQ(v.GetDrawLineNo(y, 1), 4);  // not the hidden row before it
    EXPECT_EQ(v.GetDrawLineNo(y, 2), 4);
}
