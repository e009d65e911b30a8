// The view object, its scroller, the add operations and the sender grouping.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <map>

#include "chat_view_fixture.h"
#include "exif_photo.h"

// Plain defaults are read from a bare view. The setters run on a ViewFixture, since a block height
// can only be worked out by hand with its style and fixed metrics. The setters are called twice
// with different input to pin down what they do with a zero, an empty string or a value that is
// already there.
TEST(ChatView, DefaultsAndWriters) {
    TOnChatView view;
    EXPECT_EQ(view.LeftMargin, 5);
    EXPECT_EQ(view.RightMargin, 5);
    EXPECT_EQ(view.dadi_left, 50);
    EXPECT_EQ(view.person_width(), 45);
    EXPECT_EQ(view.person_height(), 45);
    EXPECT_EQ(view.MaxMultiTextLine, 10);
    EXPECT_EQ(view.ResizeImageWidth, 250);
    EXPECT_EQ(view.MWheelData, 20);
    EXPECT_EQ(view.Style(), nullptr);

    ViewFixture f;
    // Sender-name font: style 0 (10 pt) -> 14 px rows.
    f.view->set_per_height_gap(6);
    EXPECT_EQ(f.view->person_block_height(), 14 + 6);
    // Zero does not mean no gap: the height then uses 7, so the block is 14 + 7 = 21 and ends up
    // taller than the 20 that a gap of 6 gives.
    f.view->set_per_height_gap(0);
    EXPECT_EQ(f.view->person_block_height(), 14 + 7);

    // The two switches are linked in one direction only. UseRightTime is on once the sender is
    // hidden, and showing the sender again does not take it back, so code that toggles the sender
    // cannot rely on the old time position returning.
    f.view->set_UseDisplaySender(false);
    EXPECT_TRUE(f.view->UseRightTime);
    f.view->set_UseDisplaySender(true);
    EXPECT_TRUE(f.view->UseRightTime);

    // set_NoUseBubble(false) fills in the triangle width only where there is none: a 3 set
    // beforehand survives, while a 0 becomes the default 5. The same call is made in both cases,
    // so the field's earlier value alone decides the result.
    f.view->NoBubbleTriangle = 3;
    f.view->set_NoUseBubble(false);
    EXPECT_EQ(f.view->NoBubbleTriangle, 3);
    f.view->NoBubbleTriangle = 0;
    f.view->set_NoUseBubble(false);
    EXPECT_EQ(f.view->NoBubbleTriangle, 5);

    QTemporaryDir dir;
    // Setting the path creates the folder itself along with its url and db_file subfolders,
    // although cache did not exist before the call.
    f.view->set_CachePath(dir.path() + QStringLiteral("/cache"));
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/cache/url")).exists());
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/cache/db_file")).exists());
    // An empty path must not create folders. The temporary directory still holds one entry, the
    // cache folder from the step above.
    f.view->set_CachePath(QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// Pins the values a view has before any setter or style touches it. A changed default has to be
// changed here too, and the names in the tables tell which one moved.
TEST(ChatView, EveryDefaultOfANewView) {
    TOnChatView view;
    const struct {
        const char* name;
        // Flags, enums, colours and sizes all convert to qint64, which lets one table and one loop
        // compare them. The name column is what identifies a failing row, because the numbers
        // alone would not.
        qint64 got, want;
    } numbers[] = {
        {"UseMultiPerson", view.UseMultiPerson, true},
        {"FileProgressPercent", view.FileProgressPercent, true},
        {"AllowSelection", view.AllowSelection, true},
        {"UseDisplayState", view.UseDisplayState, true},
        {"EnableGif", view.EnableGif, true},
        {"UseLinePerRowViewCtrl", view.UseLinePerRowViewCtrl, true},
        {"OpenGraphicUse", view.OpenGraphicUse, true},
        {"AllDrawPerson", view.AllDrawPerson, true},
        {"PersonUseCursor", view.PersonUseCursor, true},
        {"UseInitialName", view.UseInitialName, true},
        {"UseDisplaySender", view.UseDisplaySender, true},
        {"AllDrawDateTime", view.AllDrawDateTime, true},
        {"UseDay", view.UseDay, true},
        {"UseHintCurrentDate", view.UseHintCurrentDate, true},
        {"UseHintSequence", view.UseHintSequence, true},
        {"DrawBreakShading", view.DrawBreakShading, true},
        {"SortDesc2", view.SortDesc2, true},
        {"UseViewList", view.UseViewList, false},
        {"UseVisibleCurrentDate", view.UseVisibleCurrentDate, false},
        {"NoDrawPerson", view.NoDrawPerson, false},
        {"SortDesc", view.SortDesc, false},
        {"UseViewListKind", view.UseViewListKind, ruvkNormal},
        {"AddButtonPos", view.AddButtonPos, rvpCenter},
        {"SaveTimePosition", view.SaveTimePosition, rvstpFirst},
        {"ChatLastBtnKind", view.ChatLastBtnKind, vgoto_bottom},
        {"person_shape", view.person_shape, rvdsCircle},
        {"bottom_person_shape", view.bottom_person_shape, rvdsCircle},
        {"BackgroundStyle", view.BackgroundStyle, bsNoBitmap},
        {"LeftMargin", view.LeftMargin, 5},
        {"RightMargin", view.RightMargin, 5},
        {"MaxTextWidth", view.MaxTextWidth, 0},
        {"dadi_left", view.dadi_left, 50},
        {"BreakLineGap", view.BreakLineGap, 2},
        {"ChatInfoGap", view.ChatInfoGap, 10},
        {"ViewBaseLine", view.ViewBaseLine, 4},
        {"KindBoxWidth", view.KindBoxWidth, 10},
        {"ViewCtrlRowGap", view.ViewCtrlRowGap, 10},
        {"MaxMultiTextLine", view.MaxMultiTextLine, 10},
        {"MultiTextBtnHeight", view.MultiTextBtnHeight, 30},
        {"MaxViewCtrlLineCount", view.MaxViewCtrlLineCount, 5},
        {"AcceptTitleHeight", view.AcceptTitleHeight, 30},
        {"AcceptBtnHeight", view.AcceptBtnHeight, 30},
        {"ResizeImageWidth", view.ResizeImageWidth, 250},
        {"ResizeImageHeight", view.ResizeImageHeight, 250},
        {"FileListImageWidth", view.FileListImageWidth, 120},
        {"FileListImageHeight", view.FileListImageHeight, 120},
        {"FileListTextWidth", view.FileListTextWidth, 24},
        {"FileListTextHeight", view.FileListTextHeight, 24},
        {"FileImageSize", view.FileImageSize, 30},
        {"OpenGraphicWidth", view.OpenGraphicWidth, 200},
        {"OpenGraphicHeight", view.OpenGraphicHeight, 180},
        {"EmoticonWidth", view.EmoticonWidth, 110},
        {"EmoticonHeight", view.EmoticonHeight, 110},
        {"BigEmoticonWidth", view.BigEmoticonWidth, 210},
        {"BigEmoticonHeight", view.BigEmoticonHeight, 210},
        {"EmoticonInfoHeight", view.EmoticonInfoHeight, 120},
        {"ButtonListWidth", view.ButtonListWidth, 50},
        {"ButtonListNaviWidth", view.ButtonListNaviWidth, 25},
        {"LastChatVisibleHeight", view.LastChatVisibleHeight, 70},
        {"UnreadLimitCount", view.UnreadLimitCount, 20},
        {"DisapearDateInterval", view.DisapearDateInterval, 2000},
        {"NotiInfoTop", view.NotiInfoTop, 4},
        {"person_width", view.person_width(), 45},
        {"person_height", view.person_height(), 45},
        {"person_round", view.person_round, 50},
        {"per_height_gap", view.per_height_gap(), 0},
        {"NoBubbleTriangle", view.NoBubbleTriangle, 5},
        {"BubbleLeftWidth", view.BubbleLeftWidth, 4},
        {"BubbleRightWidth", view.BubbleRightWidth, 4},
        {"BubbleAlpablendValue", view.BubbleAlpablendValue, 220},
        {"BubbleRectRound", view.BubbleRectRound, 4},
        {"NotifyOpacity", view.NotifyOpacity, 220},
        {"BreakPenDeep", view.BreakPenDeep, 72},
        {"AcceptPenDeep", view.AcceptPenDeep, 8},
        {"AcceptTitlePenDeep", view.AcceptTitlePenDeep, 8},
        {"insert_index", view.insert_index, 0},
        {"CancelFileCount", view.CancelFileCount, 0},
        {"LastListIndex", view.LastListIndex, 0},
        {"MWheelData", view.MWheelData, 20},
        {"TextWidth", view.TextWidth(), -1},
        {"StartBaseLine", view.StartBaseLine(), 4},
        {"PaintStartLine", view.PaintStartLine(), -1},
        {"SelStartNo", view.SelStartNo, -1},
        {"OldMouseMoveNo", view.OldMouseMoveNo, -1},
        {"UseInitialColor", view.UseInitialColor, 0xF6F6F6},
        {"color_left", view.color_left, clWindow},
        {"color_right", view.color_right, clWindow},
        {"color_finded", view.color_finded, clWindow},
        {"backcolor_finded", view.backcolor_finded, 0x800000},
        {"BubbleLeftBrushColor", view.BubbleLeftBrushColor, clBlack},
        {"BubbleRightBrushColor", view.BubbleRightBrushColor, clBlack},
        {"ProgressBarColor", view.ProgressBarColor, 0x0000FF},
        {"ThumnailColor", view.ThumnailColor, clBtnShadow},
        {"NotifyColor", view.NotifyColor, clWindow},
        {"EmoticonInfoColor", view.EmoticonInfoColor, clBtnFace},
        {"AcceptControlColor", view.AcceptControlColor, gfx_color_darken(clWindow, 8)},
        {"SelectedLineColor", view.SelectedLineColor, 0x800000},
        {"MentionColor", view.MentionColor, 0xF7564D},
        {"ReactionBackColor", view.ReactionBackColor, 0xFEF8F6},
        {"ReactionLineColor", view.ReactionLineColor, 0xE76E3B},
        {"ReplyTextColor", view.ReplyTextColor, clBlack},
        {"SelectedBackColor", view.SelectedBackColor(), clNone},
    };
    for (const auto& n : numbers) EXPECT_EQ(n.got, n.want) << n.name;
    // The scale factors stay out of the table because a conversion to qint64 would cut their
    // fraction, so that 1.5 would pass as 1. EXPECT_FLOAT_EQ also allows for rounding in the last
    // places.
    EXPECT_FLOAT_EQ(view.scalefactor, 1.0F);
    EXPECT_FLOAT_EQ(view.scalefactor_d, 1.0F);

    const struct {
        const char* name;
        // Both columns are QString, so the literals are converted once when the table is built and
        // the comparison is by content. An empty caption is a tested default like the others.
        QString got, want;
    } texts[] = {
        {"FromCaption", view.FromCaption, "From"},
        {"OpenCaption", view.OpenCaption, "Open"},
        {"TempSaveCaption", view.TempSaveCaption, "Save & Run"},
        {"PreviewCaption", view.PreviewCaption, "Preview"},
        {"OpenFolderCaption", view.OpenFolderCaption, "Open folder"},
        {"CancelCaption", view.CancelCaption, "Cancel"},
        {"DeleteCaption", view.DeleteCaption, "Delete"},
        {"CompleteCaption", view.CompleteCaption, "Complete"},
        {"SaveCaption", view.SaveCaption, "Save"},
        {"SaveOtherCaption", view.SaveOtherCaption, "Save to other"},
        {"ErrorViewCaption", view.ErrorViewCaption, "View a error"},
        {"PictureCaption", view.PictureCaption, "[Image]"},
        {"EmoticonCaption", view.EmoticonCaption, "[Emoticon]"},
        {"ClickLinkCaption", view.ClickLinkCaption, "Open a link"},
        {"MultiTextCaption", view.MultiTextCaption, "View"},
        {"UnreadCaption", view.UnreadCaption, "%s"},
        {"SelfUnreadCaption", view.SelfUnreadCaption, "%s"},
        {"ExpireCaption", view.ExpireCaption, "Expired"},
        {"TodayCaption", view.TodayCaption, "Today"},
        {"DayCaption", view.DayCaption, "days"},
        {"UnreadCountEventType", view.UnreadCountEventType, "ALL"},
        {"emoticon_start", view.emoticon_start, "/"},
        {"emoticon_end", view.emoticon_end, "/"},
        {"Delimiters", view.Delimiters, " .;,:(){}\""},
        {"WorkNameCaption", view.WorkNameCaption, ""},
        {"AddButtonHint", view.AddButtonHint, ""},
        {"SelfUserId", view.SelfUserId, ""},
    };
    for (const auto& t : texts) EXPECT_EQ(t.got, t.want) << t.name;
}

// Without SetStyle there are no fonts to measure with. The line is still stored and gets its draw
// row, but neither the add nor an explicit format_chat produces runs or height, and neither may
// fail on the null style.
TEST(ChatView, NoStyleNoLayout) {
    TOnChatView view;
    view.resize(400, 300);
    view.add_text(ViewFixture::line("a", "01"), QStringLiteral("hello"), false);
    view.format_chat();
    EXPECT_EQ(view.TextHeight(), 0);
    EXPECT_TRUE(view.GetChatDrawLineInfo(0)->ChatLines.empty());
}

// Positions are counted in rows of 10 pixels, while ScrollTo takes pixels. The last reachable row
// is rows - page + 1, one more than a full last page needs: 200 - 10 + 1 = 191.
TEST(ChatScroller, PositionsKeysAndChildren) {
    ViewFixture f(300, 100);  // a page of 10 rows
    f.view->SetScrollSize(300, 200);
    // 95 pixels round down to row 9. The return value says whether the position changed, which is
    // why the same call returns false the second time.
    EXPECT_TRUE(f.view->ScrollTo(95));
    EXPECT_EQ(f.view->VScrollPos(), 9);
    EXPECT_FALSE(f.view->ScrollTo(95));

    // The key table is walked with this switch off, and the view itself then turns the keys into
    // scrolling.
    f.view->UseKeyDown = false;
    // The rows depend on their order, as each key starts where the one before left off. From row
    // 9, Down adds 2 to give 11 and Up returns to 9; a page key moves 10 rows, to 19 and back; End
    // goes to 191 and Home to 0.
    const struct {
        Qt::Key key;
        int row;
    } keys[] = {{Qt::Key_Down, 11},  {Qt::Key_Up, 9},    {Qt::Key_PageDown, 19},
                {Qt::Key_PageUp, 9}, {Qt::Key_End, 191}, {Qt::Key_Home, 0}};
    for (const auto& k : keys) {
        QTest::keyClick(f.view.get(), k.key);
        EXPECT_EQ(f.view->VScrollPos(), k.row) << k.key;
    }
    // Fewer rows than before keep the last page full.
    f.view->SetScrollSize(300, 50);
    // A target far past the end is clamped, not refused: 50 - 10 + 1 = 41.
    f.view->ScrollTo(10000);
    EXPECT_EQ(f.view->VScrollPos(), 41);
    // Shrinking the size has to pull the position back by itself, with no ScrollTo in between. Row
    // 41 would lie beyond the 20 rows left, so it becomes 20 - 10 + 1 = 11.
    f.view->SetScrollSize(300, 20);
    EXPECT_EQ(f.view->VScrollPos(), 11);

    QWidget child(f.view.get());
    // The tag carries the child's place as 25000 plus its y, so this one stands at 110. Scrolling
    // updates the tag: moving 11 rows adds 110 and gives 25220, while the widget's own y reads
    // 10000 and cannot tell where the child belongs.
    child.setProperty(kChatChildTag, 25000 + 110);
    f.view->ScrollTo(0);  // 11 rows up: +110
    EXPECT_EQ(child.y(), 10000);
    EXPECT_EQ(child.property(kChatChildTag).toInt(), 25220);
}

// Sends one wheel turn with the given angle delta and an empty pixel delta; 120 is one notch, and
// a negative value scrolls down. sendEvent delivers before it returns and does not take ownership,
// so the event can live on the stack and the caller can check the position straight away.
static void wheel(QWidget* w, int delta) {
    QWheelEvent e(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// Covers the request for more lines at either end. Once a handler has fired, NoReadDataEvent holds
// back further requests until the owner clears it, so a user who keeps turning the wheel does not
// start the same read again and again.
TEST(ChatScroller, ReadDataFiresOnceUntilRearmed) {
    ViewFixture f(300, 100);
    int down = 0, up = 0;
    f.view->OnReadData = [&](QObject*) { ++down; };
    f.view->OnPrevReadData = [&](QObject*) { ++up; };
    f.view->SetScrollSize(300, 40);
    f.view->ScrollTo(10000);  // row 31: 31 + 10 + 1 >= 40
    wheel(f.view.get(), -120);
    // The second turn finds the view still at the bottom but the flag already set, so the count
    // stays at 1.
    wheel(f.view.get(), -120);
    EXPECT_EQ(down, 1);
    EXPECT_TRUE(f.view->NoReadDataEvent);
    // The block concerns the wheel only: ScrollTo still moves the view, here to row 10, and the
    // turn that follows leaves it there.
    f.view->ScrollTo(100);
    wheel(f.view.get(), -120);  // blocked: no scrolling either
    EXPECT_EQ(f.view->VScrollPos(), 10);
    // Clearing through set_LastReadData releases the wheel for both directions: the next turn,
    // upwards from row 0, reaches OnPrevReadData.
    f.view->set_LastReadData(false);  // the owner re-arms
    f.view->ScrollTo(0);
    wheel(f.view.get(), 120);
    EXPECT_EQ(up, 1);

    // A failing handler leaves the wheel usable.
    f.view->NoReadDataEvent = false;
    f.view->OnPrevReadData = [](QObject*) { throw std::runtime_error("read failed"); };
    // The argument false asks for the earlier lines, hence the OnPrevReadData handler. Its
    // exception must reach the caller, and both flags must be down afterwards, or later wheel
    // turns would stay blocked by a read that never finished.
    EXPECT_THROW(f.view->CheckReadData(false), std::runtime_error);
    EXPECT_FALSE(f.view->NoReadDataEvent);
    EXPECT_FALSE(f.view->ReadingData);
}

TEST(ChatScroller, FineWheelStepsMoveTheirShareOfANotch) {
    ViewFixture f(300, 100);
    // The rows below are worked out from 20 rows a notch, which makes 120 / 20 = 6 units of delta
    // a row. Stopping here keeps a changed default from showing up as eight confusing failures.
    ASSERT_EQ(f.view->MWheelData, 20);
    f.view->SetScrollSize(300, 400);
    f.view->ScrollTo(1000);  // row 100
    // delta, row after: a notch is 20 rows; finer steps carry their remainder on, a turn the
    // other way drops it.
    const struct {
        int delta, row;
    } steps[] = {{-120, 120}, {-30, 125}, {-30, 130}, {-50, 138},
                 {-50, 146},  {-1, 146},  {10, 145},  {120, 125}};
    for (const auto& s : steps) {
        wheel(f.view.get(), s.delta);
        EXPECT_EQ(f.view->VScrollPos(), s.row) << s.delta;
    }
}

TEST(ChatAdd, InsertRenumbersAndPictures) {
    ViewFixture f;
    for (int i = 0; i < 3; ++i)
        f.view->add_text(ViewFixture::line("a", "0" + QString::number(i)), QStringLiteral("x"),
                         false);
    // insert_index is read only for adds that pass true as the last argument; the three appends
    // above pass false.
    f.view->insert_index = 0;
    auto* inserted = f.view->add_text(ViewFixture::line("b", "09"), QStringLiteral("new"), true);
    // Runs after the insert and before the numbers are read. Line, draw row and draw number must
    // then all agree with the index, since the three older lines have each moved down by one.
    f.view->format_after_insert_view();
    EXPECT_EQ(f.view->GetChatLineInfo(0), inserted);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.view->GetChatLineInfo(i)->LineNo, i);
        EXPECT_EQ(f.view->GetChatDrawLineInfo(i)->LineNo, i);
        EXPECT_EQ(f.view->GetChatDrawLineInfo(i)->DrawNo, i);
    }

    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.png"));
    // The pixels are left unset because only the size matters here. 1000 x 500 must shrink to fit
    // the 250 x 250 box, and with its proportions kept it becomes 250 x 125.
    QImage(1000, 500, QImage::Format_RGB32).save(big);
    auto d = ViewFixture::line("a", "05");
    d.file_name = big;
    auto* picture = f.view->add_picture(d, false);
    EXPECT_EQ(picture->width, 250);
    EXPECT_EQ(picture->height, 125);
    // The stream holds the reduced picture, not the file's own bytes, so its decoded size has to
    // match the width and height stored in the line.
    EXPECT_EQ(QImage::fromData(picture->graphic_stream).size(), QSize(250, 125));

    auto tile = ViewFixture::line("a", "05");
    tile.ViewCtrlKind = vck_picture;
    tile.url = big;
    tile.height = 30;
    // One fault at a time: first a zero width with a good file, then a good width with a file that
    // is not there. Either gives a null result, so callers of add_thumnail have to check it. The
    // last call repairs both and succeeds.
    tile.width = 0;
    EXPECT_EQ(f.view->add_thumnail(tile), nullptr);
    tile.width = 30;
    tile.url = dir.filePath(QStringLiteral("missing.png"));
    EXPECT_EQ(f.view->add_thumnail(tile), nullptr);
    tile.url = big;
    EXPECT_NE(f.view->add_thumnail(tile), nullptr);
}

// A phone's photo, stored turned with its EXIF orientation, shows upright in the transcript and
// in the picture strip above the input, as the picture viewer shows it; a photo without the tag
// as it is stored.
TEST(ChatAdd, APhotoShowsUprightByItsOrientationInTheLineAndTheStrip) {
    QTemporaryDir dir;
    QImage plain(60, 30, QImage::Format_RGB32);
    plain.fill(QColor(0, 0, 255));
    // The left half is red and the right half blue, so a turn or a mirroring shows in where the
    // colours land and not only in the size.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) plain.setPixel(x, y, qRgb(255, 0, 0));
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize shown;
        QPoint red, blue;
    } cases[] = {
        {"turned.jpg", sideways_photo(60, 30), {30, 60}, {15, 12}, {15, 48}},
        {"plain.jpg", jpeg_with_orientation(plain, 1), {60, 30}, {12, 15}, {48, 15}},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closed before the view opens the same path, as buffered bytes might otherwise not have
        // reached the disk yet.
        f.close();
        ViewFixture v;
        auto d = ViewFixture::line("a", "05");
        d.file_name = file;
        TNYChatLineInfo* line = v.view->add_picture(d, false);
        ASSERT_TRUE(line->file_image) << c.name;
        // Both photos are smaller than the 250 x 250 box and keep their size; fitting reduces but
        // does not enlarge.
        EXPECT_EQ(QSize(line->width, line->height), c.shown) << c.name;
        const QImage shown = QImage::fromData(line->graphic_stream);
        ASSERT_EQ(shown.size(), c.shown) << c.name;
        // JPEG is lossy, so the colours are tested against limits and not for equality. The sample
        // points lie 18 pixels from the edge between the halves, away from where the colours blur
        // into each other.
        EXPECT_GT(qRed(shown.pixel(c.red)), 200) << c.name;
        EXPECT_LT(qBlue(shown.pixel(c.red)), 60) << c.name;
        EXPECT_GT(qBlue(shown.pixel(c.blue)), 200) << c.name;

        v.view->add_info_image(QStringLiteral("photo"), file);
        EXPECT_EQ(QSize(v.view->InfoGraphicWidth, v.view->InfoGraphicHeight), c.shown) << c.name;
        EXPECT_EQ(QImage::fromData(v.view->InfoGraphicStream).size(), c.shown) << c.name;
    }
    // A camera-sized photo on its side, decoded smaller for the box, is fitted upright too.
    const QString large = dir.filePath(QStringLiteral("large.jpg"));
    QFile f(large);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sideways_photo(3200, 1600));
    f.close();
    ViewFixture v;
    auto d = ViewFixture::line("a", "06");
    d.file_name = large;
    TNYChatLineInfo* line = v.view->add_picture(d, false);
    // The expected box is computed from the upright size: 1600 x 3200 fits 250 x 250 as 125 x 250.
    // Fitting the stored 3200 x 1600 and forgetting the turn would give 250 x 125.
    const QSize box =
        QSize(1600, 3200)
            .scaled(v.view->ResizeImageWidth, v.view->ResizeImageHeight, Qt::KeepAspectRatio);
    EXPECT_EQ(QSize(line->width, line->height), box);
    const QImage shown = QImage::fromData(line->graphic_stream);
    ASSERT_EQ(shown.size(), box);
    // The halves meet at row 125 of 250. The samples at rows 50 and 200 keep well clear of it, red
    // above and blue below.
    EXPECT_GT(qRed(shown.pixel(box.width() / 2, box.height() / 5)), 200);
    EXPECT_GT(qBlue(shown.pixel(box.width() / 2, box.height() * 4 / 5)), 200);
}

TEST(ChatAdd, LinkMakesPreviewCardGroupedWithIt) {
    ViewFixture f;
    f.user("a");
    // One add_text call makes two lines: the text at index 0 and, for the address found in it, a
    // card directly after it. LineCount therefore grows faster than the number of adds.
    auto* text = f.view->add_text(ViewFixture::line("a", "01"),
                                  QStringLiteral("see https://example.org/page now"), false);
    ASSERT_EQ(f.view->LineCount(), 2);
    auto* card = f.view->GetChatLineInfo(1);
    EXPECT_EQ(card->StyleNo, lk_open_graphic);
    EXPECT_EQ(card->Text, QStringLiteral("OPENGRAPHIC"));
    EXPECT_EQ(text->open_graphic.og_url, QStringLiteral("https://example.org/page"));
    // The card counts as the same sender, so it shows no second header under its own text.
    EXPECT_TRUE(card->SameUser);
    ASSERT_EQ(text->UrlPosList.size(), 1U);
    // Columns count from 1: the address follows the four characters of "see " and so starts at 5.
    EXPECT_EQ(text->UrlPosList[0].col, 5);

    // A handler that returns false reports that the preview could not be had. Two lines plus the
    // new text make 3; a card left behind would make 4.
    f.view->OnFetchPreview = [](TNYChatLineInfo*) { return false; };
    f.view->add_text(ViewFixture::line("a", "02"), QStringLiteral("www.example.org"), false);
    EXPECT_EQ(f.view->LineCount(), 3);  // the failed card is dropped, the text stays
}

TEST(ChatGroup, SameSenderSameMinute) {
    ViewFixture f;
    f.user("a");
    f.user("b");
    // Appends a line and returns it, so a check can be written around the add. Grouping looks at
    // the line before, which makes the order of these calls part of the test.
    auto add = [&](const char* who, const char* minute, bool left = true) {
        return f.view->add_text(ViewFixture::line(who, minute, left), QStringLiteral("t"), false);
    };
    EXPECT_FALSE(add("a", "01")->SameUser);
    auto* same = add("a", "01");
    EXPECT_TRUE(same->SameUser);
    // Only the line that opens a group points to the sender's card; a grouped line has null, so
    // drawing code must not expect a card on each line.
    EXPECT_EQ(same->person_info, nullptr);
    EXPECT_FALSE(add("a", "02")->SameUser);  // the next minute starts a header
    add("me", "02", false);
    EXPECT_FALSE(add("a", "02")->SameUser);  // after an own line
    // A translation joins the line above it whoever sent it: here the sender and the minute both
    // differ, and it is still grouped.
    auto translation = ViewFixture::line("z", "09");
    translation.translateLine = true;
    EXPECT_TRUE(f.view->add_text(translation, QStringLiteral("t"), false)->SameUser);

    // An inserted line takes the header from the line below.
    f.view->insert_index = 0;
    // The pointer is used again after the insert, which holds only while the view keeps its lines
    // at fixed addresses.
    auto* first = f.view->GetChatLineInfo(0);
    ASSERT_NE(first->person_info, nullptr);
    // The new line comes from the same sender in the same minute as the old first line. The header
    // has to move up to it together with the card, or the group would show its header in the
    // middle.
    auto* inserted = f.view->add_text(ViewFixture::line("a", "01"), QStringLiteral("older"), true);
    EXPECT_FALSE(inserted->SameUser);
    EXPECT_NE(inserted->person_info, nullptr);
    EXPECT_TRUE(first->SameUser);
    EXPECT_EQ(first->person_info, nullptr);

    // Every line draws its sender unless the view groups.
    f.view->AllDrawPerson = true;
    EXPECT_FALSE(
        f.view->IsSameUser(0, QStringLiteral("a"), false, false, QStringLiteral("202612191010")));
}

TEST(ChatUsers, OwnershipAndDelete) {
    ViewFixture f;
    auto first = std::make_unique<TNYChatUserInfo>();
    first->user_id = QStringLiteral("a");
    first->user_name = QStringLiteral("first");
    // The raw pointer is taken before the move, because the view owns the card afterwards and the
    // unique_ptr is empty.
    auto* kept = first.get();
    f.view->AddUsers(std::move(first));
    auto second = std::make_unique<TNYChatUserInfo>();
    second->user_id = QStringLiteral("a");
    f.view->AddUsers(std::move(second));
    // A second card with a known id is dropped and the first stays. Lines that already point to
    // the first card keep a valid pointer.
    EXPECT_EQ(f.view->UserCount(), 1);
    EXPECT_EQ(f.view->FindUsers(QStringLiteral("a")), kept);
    auto* line = f.view->add_text(ViewFixture::line("a", "01"), QStringLiteral("t"), false);
    EXPECT_EQ(line->person_info, kept);
    // Deleting a card must also clear it from the lines that show it, since they do not own it and
    // would be left pointing at freed memory.
    f.view->DeleteUsers(QStringLiteral("a"));
    EXPECT_EQ(line->person_info, nullptr);
    EXPECT_EQ(f.view->UserCount(), 0);
}

// A card is found by its id while the view holds it: through adds, sorts, deletes and a view
// emptied, against the cards the view lists.
TEST(ChatUsers, CardsAreFoundByIdWhileTheViewHoldsThem) {
    ViewFixture f;
    auto& v = *f.view;
    // The returned pointer is of use only if the view kept the card. For a known id the card is
    // destroyed, so the repeated u3 below ignores the result.
    auto add = [&](const QString& id, const QString& sort) {
        auto card = std::make_unique<TNYChatUserInfo>();
        card->user_id = id;
        card->sort_value = sort;
        auto* made = card.get();
        v.AddUsers(std::move(card));
        return made;
    };
    std::map<QString, TNYChatUserInfo*> held;
    for (int i = 0; i < 12; ++i)
        held[QStringLiteral("u%1").arg(i)] =
            add(QStringLiteral("u%1").arg(i), QString::number(50 - i));
    add(QStringLiteral("u3"), {});  // a second card of a known id is not kept
    // Compares the view with the expected cards: first the count, then each id, then ids that must
    // not be found, among them one that merely begins like u3, the empty one and the first number
    // past the end. A failed ASSERT leaves this lambda only, so the later steps still run.
    auto expect_held = [&](const char* step) {
        ASSERT_EQ(v.UserCount(), static_cast<int>(held.size())) << step;
        for (const auto& [id, card] : held)
            EXPECT_EQ(v.FindUsers(id), card) << step << " " << qPrintable(id);
        for (const char* gone : {"u3x", "", "u12"})
            EXPECT_EQ(v.FindUsers(QString::fromLatin1(gone)), nullptr) << step << " " << gone;
    };
    expect_held("added");
    // The sort values run from 50 down to 39 in the order of adding, so an ascending sort turns
    // the list round. A lookup that remembered positions from before would now return the wrong
    // cards.
    v.SortUsers(false);
    expect_held("sorted");
    // The first, a middle and the last card as added; removing them tests both ends as well as the
    // shifting of those in between.
    for (const char* id : {"u0", "u5", "u11"}) {
        v.DeleteUsers(QString::fromLatin1(id));
        EXPECT_EQ(v.FindUsers(QString::fromLatin1(id)), nullptr) << id;
        held.erase(QString::fromLatin1(id));
    }
    expect_held("deleted");
    // The id must lead to the new card, not to the one deleted a moment ago.
    held[QStringLiteral("u5")] = add(QStringLiteral("u5"), {});  // the id comes back
    expect_held("added again");
    // With true the cards go as well as the lines, so the count must fall to 0 and a known id must
    // be free to be added again.
    v.clear_all(true);
    held.clear();
    expect_held("cleared");
    held[QStringLiteral("u1")] = add(QStringLiteral("u1"), {});
    expect_held("filled again");
}

TEST(ChatAdd, KindsAndLayoutRules) {
    ViewFixture f;
    const QString t = QStringLiteral("text");
    const auto d = ViewFixture::line("a", "01");
    const struct {
        const char* name;
        // The adds are wrapped in lambdas so that they run inside the loop, one after another on
        // the same view, and not while the table is being built.
        std::function<TNYChatLineInfo*()> add;
        int kind;
        bool laid_out;  // laid out by the add itself when appended
    } cases[] = {
        {"text", [&] { return f.view->add_text(d, t, false); }, lk_text, true},
        {"user", [&] { return f.view->add_user(d, t, false); }, lk_person, true},
        {"accept", [&] { return f.view->add_accept(d, t, false); }, lk_accept, true},
        {"link", [&] { return f.view->add_link(d, t, false); }, lk_link, true},
        {"user_info", [&] { return f.view->add_user_info(d, t, false); }, lk_user_info, false},
        {"link_group",
         [&] {
             // The escape puts a bell character between TRUE and the address, in a single string.
             return f.view->add_link_group(d, t, {{0, false, "TRUE\ahttp://a.b"}}, false);
         },
         lk_link_group, true},
        {"break", [&] { return f.view->add_break(d, false); }, lk_break, true},
        {"invite", [&] { return f.view->add_invite(d, t, false); }, lk_room_state, true},
        {"leave", [&] { return f.view->add_leave(d, t, false); }, lk_room_state, true},
        {"emoticon", [&] { return f.view->add_emoticon(d, QString(), false); }, lk_emoticon, true},
        {"info", [&] { return f.view->add_info(d, t, QString(), false); }, lk_info, true},
        {"list", [&] { return f.view->add_acceptView(lk_list_subject, d, t, false); },
         lk_list_subject, false},
        {"linebutton", [&] { return f.view->add_linebutton(t, d, false); }, lk_linebutton, false},
        {"button_list", [&] { return f.view->add_button_list(d, t, false); }, lk_button_list,
         false},
        {"new_line", [&] { return f.view->add_break_new_line(t, d, false); }, lk_break_new_line,
         true},
        {"center", [&] { return f.view->add_center_button(t, d, false); }, lk_center_button, true},
        {"center2", [&] { return f.view->add_center_button2(QStringLiteral("a|b"), d, false); },
         lk_center_button2, true},
        {"new_line2", [&] { return f.view->add_break_new_line2(t, d, false); }, lk_break_new_line2,
         true},
    };
    const TNYChatLineInfo* emoticon = nullptr;
    for (const auto& c : cases) {
        auto* line = c.add();
        // The pointer is kept while further lines are added and is read after the loop, so it too
        // relies on lines staying where they are.
        if (c.kind == lk_emoticon) emoticon = line;
        ASSERT_NE(line, nullptr) << c.name;
        EXPECT_EQ(line->StyleNo, c.kind) << c.name;
        // A height above 0 right after the add means that the row was laid out. The kinds marked
        // false are still at 0 at this point, so their height cannot be used until a later layout.
        EXPECT_EQ(line->DrawLineInfo->CtrlHeight > 0, c.laid_out) << c.name;
    }
    EXPECT_EQ(emoticon->Text, QStringLiteral("NO emoticon"));  // no picture, no text

    auto up = d;
    up.url = QStringLiteral("/nonexistent/file.txt");
    // A file that is not on disk is refused with a null result. With forward_file set the same
    // path is accepted, and the entry shows the bare file name without its folder.
    EXPECT_EQ(f.view->add_filelist(up), nullptr);
    up.forward_file = true;
    auto* entry = f.view->add_filelist(up);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Text, QStringLiteral("file.txt"));
}
