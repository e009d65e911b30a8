// Lines that change while shown: recalls, receipts, banners, sorting, removal with its
// references, counters and folding a day under its date.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "chat_view_fixture.h"

namespace {
// By default the lines come from one sender in one minute, so lines added in a row are grouped and
// the later ones are marked SameUser. The view owns the returned line, so the pointer is dead once
// that line is deleted.
TNYChatLineInfo* add_keyed(ViewFixture& f, const QString& key, const QString& who = "a",
                           const QString& minute = "01") {
    auto d = ViewFixture::line(who, minute);
    d.Linekey = key;
    return f.view->add_text(d, QStringLiteral("text of ") + key, false);
}
}  // namespace

TEST(ChatChange, RecallKeyAndReceipts) {
    QTemporaryDir dir;
    ViewFixture f;
    auto d = ViewFixture::line("a", "01");
    d.Linekey = QStringLiteral("p");
    d.file_name = png_file(dir, QStringLiteral("p.png"), 40, 30, clRed);
    auto* pic = f.view->add_picture(d, false);
    // Without a real size to begin with, the zero sizes expected after the recall would prove
    // nothing.
    ASSERT_GT(pic->width, 0);
    EXPECT_EQ(f.view->update_line_text(QStringLiteral("p"), QStringLiteral("recalled"), true), pic);
    EXPECT_EQ(pic->StyleNo, lk_text);
    EXPECT_EQ(pic->line_type, QStringLiteral("D"));
    EXPECT_FALSE(pic->file_image);
    // One sum covers four sizes: a recalled picture must not keep the space of its image or of a
    // link preview.
    EXPECT_EQ(pic->width + pic->height + pic->OgWidth + pic->OgHeight, 0);
    EXPECT_EQ(pic->DrawLineInfo->StyleNo, lk_text);
    EXPECT_GT(pic->DrawLineInfo->CtrlHeight, 0);  // laid out again as a text line
    EXPECT_EQ(f.view->update_line_text(QStringLiteral("none"), QStringLiteral("x"), true), nullptr);

    f.view->update_line_key(QStringLiteral("p"), QStringLiteral("p2"));
    EXPECT_EQ(pic->Linekey, QStringLiteral("p2"));
    // A new key also takes the line out of the ready state.
    EXPECT_FALSE(pic->ready);

    pic->unread_count = 2;
    // Starts at a value that no count can have, so the 1 expected below must have been written by
    // the call.
    int left = -1;
    EXPECT_TRUE(f.view->set_unread_count_of_linekey(QStringLiteral("p2"), QStringLiteral("r1"),
                                                    left, true));
    EXPECT_EQ(left, 1);
    // The same reader again: the result is false and the count stays at 1, because r1 is already
    // in the line's list of readers. That list ends each id with a bar.
    EXPECT_FALSE(f.view->set_unread_count_of_linekey(QStringLiteral("p2"), QStringLiteral("r1"),
                                                     left, true));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(pic->read_user_ids, QStringLiteral("r1|"));
    // With nothing left unread the receipt still succeeds, but the count stops at 0 instead of
    // going to -1, and the list of readers ends up empty.
    pic->unread_count = 0;
    EXPECT_TRUE(f.view->set_unread_count_of_linekey(QStringLiteral("p2"), QStringLiteral("r2"),
                                                    left, false));
    EXPECT_EQ(pic->unread_count, 0);
    EXPECT_TRUE(pic->read_user_ids.isEmpty());
    EXPECT_FALSE(f.view->set_unread_count_of_linekey(QStringLiteral("nokey"), QStringLiteral("r"),
                                                     left, false));
    EXPECT_EQ(left, 0);
}

TEST(ChatChange, TopBannerPushesTheTranscriptDown) {
    QTemporaryDir dir;
    ViewFixture f;
    auto* L = add_keyed(f, QStringLiteral("k"));
    // Chooses the font before it is measured, because the heights below are worked out from
    // font_height.
    f.view->draw_assign_font(0, nullptr, rvdtkNone);
    const int font = f.view->font_height();
    f.view->add_notify(QString(), QStringLiteral("notice"), 4);
    EXPECT_EQ(f.view->NotiInfoHeight, font + 20);
    const QString picture = png_file(dir, QStringLiteral("n.png"), 20, font + 30, clRed);
    f.view->add_notify(picture, QStringLiteral("notice"), 4);
    // The taller of text and picture counts, plus 20. With a font height of 16, the text alone
    // gives 36, and a picture of 46 gives 66.
    EXPECT_EQ(f.view->NotiInfoHeight, font + 30 + 20);
    // The transcript starts at the 4 passed to add_notify, plus the banner's height, plus 5: with
    // a font height of 16 that is 4 + 66 + 5 = 75. Rows already laid out have to move along.
    EXPECT_EQ(f.view->ViewBaseLine, 4 + font + 50 + 5);
    EXPECT_EQ(L->DrawLineInfo->baseline, f.view->ViewBaseLine);
    f.view->hide_notify(true);
    EXPECT_EQ(f.view->ViewBaseLine, 4 + font + 50 + 5);  // the start stays
    EXPECT_FALSE(f.view->NotiInfoVisible);
    f.view->add_bottom_notify(QString(), QStringLiteral("typing"), QString(), L);
    // Hiding on behalf of a different line does nothing: the banner stays while the line it
    // announces, L, is still there.
    f.view->hide_bottom_notify(add_keyed(f, QStringLiteral("other")));
    EXPECT_TRUE(f.view->BottomInfoVisible);
    f.view->delete_linekey(QStringLiteral("k"));  // the announced line goes: so does the banner
    EXPECT_FALSE(f.view->BottomInfoVisible);
    EXPECT_EQ(f.view->BottomInfoLininfo, nullptr);
    // The preview strip fits its picture into the resize box.
    f.view->add_info_image(QStringLiteral("preview"),
                           png_file(dir, QStringLiteral("big.png"), 500, 300, clBlue));
    EXPECT_TRUE(f.view->EmoticonInfoVisible);
    EXPECT_EQ(f.view->EmoticonInfoCaption, QStringLiteral("preview"));
    // 500 by 300 is halved on both sides, so the picture keeps its shape while its width comes
    // down to 250.
    EXPECT_EQ(f.view->InfoGraphicWidth, 250);
    EXPECT_EQ(f.view->InfoGraphicHeight, 150);
    EXPECT_FALSE(f.view->InfoGraphicStream.isEmpty());
    // A file that cannot be read must also clear the picture of the preview before it.
    f.view->add_info_image(QStringLiteral("none"), dir.filePath(QStringLiteral("missing.png")));
    EXPECT_TRUE(f.view->InfoGraphicStream.isEmpty());
}

// Ignoring case gives a, B, C, where plain character order would put both capitals first. A sort
// has to reorder lines and rows together and renumber both.
TEST(ChatChange, SortingIgnoresCaseAndKeepsLinesWithTheirRows) {
    ViewFixture f;
    for (const char* key : {"B", "a", "C"}) {
        auto* L = add_keyed(f, QString::fromLatin1(key));
        L->set_sort_value(QString::fromLatin1(key), {}, {}, {});
    }
    // Besides collecting the keys, this checks after each sort that line and row still point to
    // each other, share a key and carry their index as number.
    auto keys = [&] {
        QString out;
        for (int i = 0; i < f.view->LineCount(); ++i) {
            auto* L = f.view->GetChatLineInfo(i);
            auto* R = f.view->GetChatDrawLineInfo(i);
            EXPECT_EQ(L->DrawLineInfo, R);
            EXPECT_EQ(R->LineKey, L->Linekey);
            EXPECT_EQ(L->LineNo, i);
            EXPECT_EQ(R->DrawNo, i);
            out += L->Linekey;
        }
        return out;
    };
    f.view->SortLines(true, 0);
    EXPECT_EQ(keys(), QStringLiteral("aBC"));
    f.view->SortDesc = true;
    f.view->SortLines(true, 0);
    EXPECT_EQ(keys(), QStringLiteral("CBa"));
    // Order 5 sorts nothing, but the lines are grouped again: one sender in one minute.
    f.view->SortLines(true, 5);
    EXPECT_EQ(keys(), QStringLiteral("CBa"));
    // Grouping follows the new order: the first line must show its sender, and the ones after it
    // are marked as the same user.
    EXPECT_FALSE(f.view->GetChatLineInfo(0)->SameUser);
    EXPECT_TRUE(f.view->GetChatLineInfo(1)->SameUser);
    // Integer keys from the unread counts.
    f.view->SortUseInteger = true;
    f.view->SortDesc = false;
    // Given out in the present order C, B, a. As numbers 0, 9, 10 the lines sort to a, B, C; as
    // text 10 would come before 9 and give a, C, B.
    int counts[] = {10, 9, 0};
    for (int i = 0; i < 3; ++i) f.view->GetChatLineInfo(i)->unread_count = counts[i];
    // Copies the unread counts into the sort values. It has to run before SortLines, which would
    // otherwise still compare the old letters.
    f.view->SortChangeValue(si_unread);
    f.view->SortLines(true, 0);
    EXPECT_EQ(keys(), QStringLiteral("aBC"));
    EXPECT_EQ(f.view->GetChatDrawLineInfo(2)->sort_value, QStringLiteral("10"));
}

TEST(ChatChange, RemovalByKeyHandsTheSenderOnAndMovesThePosition) {
    ViewFixture f;
    f.user("a");
    // Two lines with one key, sender and minute: the first carries the sender record and the
    // second is grouped under it. Deleting the first therefore has to pass the record on, or the
    // remaining line would show no sender.
    auto* head = add_keyed(f, QStringLiteral("same"));
    auto* next = add_keyed(f, QStringLiteral("same"));
    ASSERT_NE(head->person_info, nullptr);
    ASSERT_TRUE(next->SameUser);
    // The view holds pointers to the row and the line about to go; both must be null afterwards,
    // since what they point to is destroyed.
    f.view->CurrentDrawInfo = head->DrawLineInfo;
    f.view->SetSelectedLineInfo(head);
    f.view->delete_linekey(QStringLiteral("same"));  // the first of the two
    ASSERT_EQ(f.view->LineCount(), 1);
    EXPECT_EQ(f.view->GetChatLineInfo(0), next);
    EXPECT_NE(next->person_info, nullptr);
    EXPECT_FALSE(next->SameUser);
    EXPECT_EQ(next->LineNo, 0);
    EXPECT_EQ(f.view->SelectedLineInfo(), nullptr);
    EXPECT_EQ(f.view->CurrentDrawInfo, nullptr);
    EXPECT_EQ(next->DrawLineInfo->baseline, f.view->ViewBaseLine);  // moved up into place
    // A blank key is not a match for anything, so nothing is removed.
    f.view->delete_linekey(QStringLiteral("  "));
    EXPECT_EQ(f.view->LineCount(), 1);
    // A key written straight into a line is still found.
    next->Linekey = QStringLiteral("moved");
    // The look-up must not trust a stored link between key and line: after the change the old key
    // finds nothing.
    EXPECT_EQ(f.view->find_linekey(QStringLiteral("same"), false, false), nullptr);
    EXPECT_EQ(f.view->find_linekey(QStringLiteral("moved"), false, false), next);

    // A removed row of 95 pixels with rows of 10 moves the position back by 9.
    ViewFixture g;
    for (int i = 0; i < 80; ++i) add_keyed(g, QString::number(i));
    // From the bottom, row 5 lies above the window, so its removal has to pull the position back
    // for the same lines to stay in sight.
    g.view->GotoBottom();
    g.view->SetVScrollVisible(true);
    auto* row = g.view->GetChatDrawLineInfo(5);
    // The height is forced to a value that is no multiple of 10: 95 / 10 is 9.5, and the half is
    // dropped.
    row->CtrlHeight = 95;
    const int pos = g.view->VScrollPos();
    g.view->delete_lines(5, 1, false);
    EXPECT_EQ(g.view->VScrollPos(), pos - 9);
    EXPECT_EQ(g.view->LineCount(), 79);
    EXPECT_EQ(g.view->GetChatLineInfo(5)->Linekey, QStringLiteral("6"));
}

TEST(ChatChange, UnreadZeroCountersAndMembership) {
    ViewFixture f;
    for (int i = 0; i < 5; ++i) {
        auto* L = add_keyed(f, QString::number(i));
        // The lines to remove are three neighbours, 1 to 3. Indexes shift as lines go, so skipping
        // one after a removal would leave a zero behind.
        L->unread_count = (i == 0 || i == 4) ? 2 : 0;
    }
    f.view->delete_unread_zero();
    ASSERT_EQ(f.view->LineCount(), 2);
    EXPECT_EQ(f.view->GetChatLineInfo(1)->Linekey, QStringLiteral("4"));
    f.view->change_count(1, 3, si_None);
    // The number is added to the count, not put in its place: 2 + 3 = 5.
    EXPECT_EQ(f.view->GetChatLineInfo(1)->unread_count, 5);
    f.view->change_count(7, 3, si_None);  // outside: nothing
    auto* L = f.view->GetChatLineInfo(0);
    L->sender_id = QStringLiteral("m");
    L->room_state = rvrsleave;
    // The state passed in is the one the line has now, and the line changes to its counterpart;
    // the next call takes it back the same way. A blank id matches no one.
    f.view->change_room_state_user_id(QStringLiteral("m"), rvrsleave);
    EXPECT_EQ(L->room_state, rvrsleaveNoinvite);
    f.view->change_room_state_user_id(QStringLiteral("m"), rvrsleaveNoinvite);
    EXPECT_EQ(L->room_state, rvrsleave);
    f.view->change_room_state_user_id(QStringLiteral(" "), rvrsleave);
    EXPECT_EQ(L->room_state, rvrsleave);
}

TEST(ChatChange, FoldingADayMovesTheLaterDaysByItsHeight) {
    ViewFixture f;
    f.view->UseCollapse = true;
    // Adds a date separator followed by lines with the same write_date, and returns the separator,
    // which stands for the whole day when folding.
    auto day = [&](const char* date, int lines) {
        auto b = ViewFixture::line("a", "01");
        b.write_date = QString::fromLatin1(date);
        auto* sep = f.view->add_break(b, false);
        for (int i = 0; i < lines; ++i) {
            auto d = ViewFixture::line("a", "01");
            d.write_date = b.write_date;
            f.view->add_text(d, QStringLiteral("line"), false);
        }
        return sep;
    };
    auto* first = day("2026-12-18", 3);
    auto* second = day("2026-12-19", 2);
    f.view->refresh_all(rf_None);
    const int before = second->DrawLineInfo->baseline;
    // The height is taken while the day is still open, because it is the distance the next day has
    // to move. A row that heads no group, such as the last text line, gives 0.
    const int height = f.view->collapse_group_height(first->DrawLineInfo);
    EXPECT_GT(height, 0);
    EXPECT_EQ(f.view->collapse_group_height(f.view->GetChatDrawLineInfo(f.view->LineCount() - 1)),
              0);
    // The click on the separator's date folds the day.
    f.view->OnLink = [](QObject*, TNYChatLineInfo*, TNYChatDrawLineInfo*, const TNYChatLinkInfo*,
                        const QString&, const QString&) {};
    const auto* boxes = f.view->GetLinkinfo(0);
    ASSERT_TRUE(boxes != nullptr && !boxes->empty());
    // Copied by value, since the clicks lay the transcript out again and the list of boxes may be
    // rebuilt.
    const auto box = boxes->front();
    ASSERT_EQ(box.kind, rvlkBreakDate);
    // Link boxes are in transcript coordinates, so the scroll offset is taken off to get a point
    // in the window.
    const QPoint at(box.Left + 2, box.Top + 2 - f.view->get_vert_pos());
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(first->collapse);
    EXPECT_FALSE(f.view->GetChatLineInfo(1)->Visible);
    EXPECT_EQ(second->DrawLineInfo->baseline, before - height);
    // A second click unfolds it.
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, at + QPoint(0, 400));
    // The click before this one lands 400 pixels lower, so the two clicks on the date do not
    // follow each other directly at one spot, where they could pass for a double click.
    QTest::mouseClick(f.view.get(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(first->collapse);
    EXPECT_TRUE(f.view->GetChatLineInfo(1)->Visible);
    EXPECT_EQ(second->DrawLineInfo->baseline, before);
    // Without folding switched on nothing changes.
    f.view->UseCollapse = false;
    first->collapse = true;
    // Called directly with the day marked as folded: the switch alone must keep the lines visible.
    f.view->ChangeVisibleDrawInfo(first, -height);
    EXPECT_TRUE(f.view->GetChatLineInfo(1)->Visible);
}

TEST(ChatChange, ANewAnimatedPictureRunsAndStopsWithItsLine) {
    QTemporaryDir dir;
    // Two frames of one pixel each.
    const QByteArray frame(
        "!\xf9\x04\x00\x01\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00",
        23);
    // The length is given because the data contains zero bytes, at which a plain string would end.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00", 19);
    gif += frame + frame + ';';
    const QString file = dir.filePath(QStringLiteral("a.gif"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(gif);
    }
    ViewFixture f;
    auto* L = add_keyed(f, QStringLiteral("g"));
    L->file_name = file;
    // The line began as text. Giving it a file and calling this makes it an animated picture, with
    // type and url taken from the file.
    f.view->modify_viewCtrl(L, si_None, {}, QStringLiteral("new picture"));
    EXPECT_EQ(L->graphic_type, QStringLiteral("GIF"));
    EXPECT_EQ(L->url, file);
    EXPECT_EQ(L->Text, QStringLiteral("new picture"));
    ASSERT_NE(L->ani_gif, nullptr);
    ASSERT_NE(L->ani_gif_timer, nullptr);
    EXPECT_EQ(f.view->gif_animation_count(), 1);
    // A tick of a running animation keeps its timer going, also after the line moved.
    add_keyed(f, QStringLiteral("before"));
    // Sorting changes the line's index, so a tick has to find its line through the timer and not
    // by a remembered position.
    f.view->SortLines(false, 0);
    f.view->AniGifTimer(L->ani_gif_timer.get());
    EXPECT_TRUE(L->ani_gif_timer->isActive());
    // Stops the animations themselves, so the next tick finds its own halted and must not start
    // the timer again.
    f.view->all_gif_ani(false);
    f.view->AniGifTimer(L->ani_gif_timer.get());
    EXPECT_FALSE(L->ani_gif_timer->isActive());  // a stopped animation leaves it off
    // Deletes the line together with its animation and timer, so L may not be used after this; the
    // count shows that the view dropped its entry too.
    f.view->delete_linekey(QStringLiteral("g"));
    EXPECT_EQ(f.view->gif_animation_count(), 0);
}
