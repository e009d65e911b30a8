// The parts of text, card, file and list-row layouts: reply header and footer, card detail
// rows, reactions, file buttons and a list row's embedded control.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include "chat_view_fixture.h"

namespace {

// Puts lines into a fresh view and reads back what the layout made of them: the draw runs of a row
// and its link boxes. The helpers pick runs and boxes by kind, so a test can ask for one part of a
// row without knowing where it stands in the list. Expectations mostly tie one run to another
// (left plus width plus a gap) instead of fixed pixels, so they hold whatever the font measures.
// Sizes are asserted before a run is indexed, since a failed ASSERT leaves the test at once.
std::vector<const TNYChatDrawText*> runs(const TNYChatDrawLineInfo* row, TNYChatDrawTextKind k) {
    return runs_of(row, k);
}
// Adds up comparisons, each 0 or 1. The box list is dereferenced unchecked, so the line must
// exist.
int boxes(TOnChatView& v, int line, TNYChatLinkKind k) {
    int n = 0;
    for (const auto& box : *v.GetLinkinfo(line)) n += box.kind == k;
    return n;
}
// Lowest pixel edge reached by the row's runs, in the coordinates of CtrlTop; 0 for a row without
// runs.
int bottom_of_runs(const TNYChatDrawLineInfo* row) {
    int b = 0;
    for (const auto& run : row->ChatLines) b = std::max(b, run.Top + run.Height);
    return b;
}

}  // namespace

TEST(ChatParts, ReplyHeaderWithAndWithoutBubbles) {
    for (bool bubble : {false, true}) {
        ViewFixture f;
        f.view->UseBubbleStyle = bubble;
        f.view->ReplyDictionary = QStringLiteral("Reply to %s");
        // One data record serves both lines. The reply fields are filled only after the first add,
        // so row 0 stays a plain baseline for the height check.
        auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
        f.view->add_text(d, QStringLiteral("plain"), false);
        d.replyLine = true;
        // Only the part after the bar is shown: the name run is expected to hold Ann, not ann|Ann.
        d.replySender = QStringLiteral("ann|Ann");
        d.replyText = QStringLiteral("the first words");
        f.view->add_text(d, QStringLiteral("answer"), false);
        const auto* plain = f.view->GetChatDrawLineInfo(0);
        const auto* R = f.view->GetChatDrawLineInfo(1);
        const auto name = runs(R, rvdtkReplySender);
        const auto quote = runs(R, rvdtkReplyText);
        const auto body = runs(R, rvdtkReplyContents);
        ASSERT_EQ(name.size(), 1U);
        ASSERT_EQ(quote.size(), 1U);
        ASSERT_EQ(body.size(), 1U);
        // ReplyDictionary is applied in bubble style only, its %s replaced by the name; without
        // bubbles the run is the bare name.
        EXPECT_EQ(name[0]->Value, bubble ? QStringLiteral("Reply to Ann") : QStringLiteral("Ann"));
        EXPECT_EQ(quote[0]->Value, QStringLiteral("the first words"));
        EXPECT_GT(body[0]->Top, name[0]->Top) << bubble;
        EXPECT_EQ(boxes(*f.view, 1, rvlkAll), 1);
        EXPECT_GT(f.view->GetChatLineInfo(1)->replyWidth, 20);
        // The header and the quote take room: the row is taller than a plain one and holds
        // all its runs.
        EXPECT_GT(R->CtrlHeight, plain->CtrlHeight) << bubble;
        EXPECT_LE(bottom_of_runs(R), R->CtrlTop + R->CtrlHeight) << bubble;
        // Without bubbles the quote shares the name's line and starts 8 px after it: a name at 10
        // that is 30 wide puts the quote at 48. With bubbles only a recorded top for the quote is
        // checked.
        if (!bubble) {
            EXPECT_EQ(quote[0]->Top, name[0]->Top);
            EXPECT_EQ(quote[0]->Left, name[0]->Left + name[0]->Width + 8);
        } else {
            EXPECT_GT(f.view->GetChatLineInfo(1)->replytext_top, 0);
        }
    }
}

TEST(ChatParts, CardDetailRowsStandOneBelowTheOther) {
    ViewFixture f;
    f.view->WorkNameCaption = QStringLiteral("Worker");
    auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
    d.AcceptKind = rdakNone;
    d.workerName = QStringLiteral("Kim");
    d.docfileSize = QStringLiteral("3 MB");
    d.subContent = QStringLiteral("first detail");
    d.subContentCaption = QStringLiteral("Sub");
    d.subContent2 = QStringLiteral("second detail");
    d.subContentCaption2 = QStringLiteral("Sub2");
    f.view->add_accept(d, QStringLiteral("card text"), false);
    const auto* R = f.view->GetChatDrawLineInfo(0);
    const auto titles = runs(R, rvdtkWorkerTitle);
    // Worker, Sub and Sub2 have a title run each; the file size has none. That is why titles[1]
    // belongs to the first sub content and not to the size.
    ASSERT_EQ(titles.size(), 3U);
    const auto worker = runs(R, rvdtkWorker), size = runs(R, rvdtkDocFileSize),
               sub = runs(R, rvdtkSubContent), sub2 = runs(R, rvdtkSubContent2);
    ASSERT_EQ(worker.size(), 1U);
    ASSERT_EQ(size.size(), 1U);
    ASSERT_EQ(sub.size(), 1U);
    ASSERT_EQ(sub2.size(), 1U);
    // The worker's name follows the measured width of its title, while the two sub contents start
    // a fixed 60 px from their titles' left edge, whatever the caption's width.
    EXPECT_EQ(worker[0]->Left, titles[0]->Left + titles[0]->Width + 4);
    EXPECT_EQ(sub[0]->Left, titles[1]->Left + 60);
    EXPECT_EQ(sub2[0]->Left, titles[2]->Left + 60);
    EXPECT_LT(worker[0]->Top, size[0]->Top);
    EXPECT_LT(size[0]->Top, sub[0]->Top);
    EXPECT_LT(sub[0]->Top, sub2[0]->Top);
    EXPECT_LE(bottom_of_runs(R), R->CtrlTop + R->CtrlHeight);
    save_screen(grab(*f.view), QStringLiteral("chatview_card_details.png"));
}

TEST(ChatParts, ReactionRowOnBothSides) {
    for (bool left : {true, false}) {
        ViewFixture f;
        f.view->ReactionLikeFile = QStringLiteral("like.png");
        f.view->ReactionListFile = QStringLiteral("list.png");
        auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"), left);
        // Row 0 is the same text without reactions; the height check at the end compares against
        // it.
        f.view->add_text(d, QStringLiteral("plain"), false);
        // Entries are parted by bars, each a type and its count, and become runs in this order.
        d.chat_like = QStringLiteral("LIKE=3|SMILE=12");
        d.real_date = QStringLiteral("202612191100");  // a group of its own
        f.view->add_text(d, QStringLiteral("plain"), false);
        const auto* R = f.view->GetChatDrawLineInfo(1);
        const auto items = runs(R, rvdtkReaction);
        const auto lists = runs(R, rvdtkReactionList);
        ASSERT_EQ(items.size(), 2U);
        ASSERT_EQ(lists.size(), 1U);
        EXPECT_EQ(items[0]->like_type, QStringLiteral("LIKE"));
        EXPECT_EQ(items[0]->Value, QStringLiteral("3"));
        EXPECT_EQ(items[0]->Imgfile, QStringLiteral("like.png"));
        EXPECT_TRUE(items[1]->Imgfile.isEmpty());  // no picture set for this type
        // The width grows by 4 px per digit of the count on top of 32: "3" gives 36 and "12" gives
        // 40.
        EXPECT_EQ(items[0]->Width, 4 * 1 + 32);
        EXPECT_EQ(items[1]->Width, 4 * 2 + 32);
        EXPECT_EQ(lists[0]->Imgfile, QStringLiteral("list.png"));
        EXPECT_EQ(boxes(*f.view, 1, rvlkReaction), 2);
        EXPECT_EQ(boxes(*f.view, 1, rvlkReactionList), 1);
        // On the left, a first item at 50 that is 36 wide puts the second at 90, and that one, 40
        // wide, puts the list button at 134.
        if (left) {
            // Items in a row, the add button after them.
            EXPECT_EQ(items[1]->Left, items[0]->Left + items[0]->Width + 4);
            EXPECT_EQ(lists[0]->Left, items[1]->Left + items[1]->Width + 4);
        } else {
            // The list button at the right edge, the items leftwards from it.
            EXPECT_LT(items[0]->Left, lists[0]->Left);
            EXPECT_LT(items[1]->Left, items[0]->Left);
        }
        // The reactions add 30 px to the row on either side.
        EXPECT_EQ(R->CtrlHeight, f.view->GetChatDrawLineInfo(0)->CtrlHeight + 30) << left;
        if (left) save_screen(grab(*f.view), QStringLiteral("chatview_reactions.png"));
    }
}

TEST(ChatParts, FileButtonsFollowSaveMoreAndTheMobileViewer) {
    QTemporaryDir dir;
    const QString saved = png_file(dir, QStringLiteral("saved.txt"), 2, 2, clRed);
    // One row of the table is one view setup and the buttons expected from it, in order from left
    // to right.
    struct Case {
        bool more, mobile;
        const char* device;
        // Stands for a finished download: the file exists on disk, savefile is set and the state
        // is complete.
        bool folder;
        std::vector<TNYChatLinkKind> kinds;
    } cases[] = {
        {false, false, "", false, {rvlkTempSave, rvlkSaveOther}},
        {true, false, "", false, {rvlkTempSave, rvlkSave, rvlkSaveOther}},
        {false, false, "", true, {rvlkTempSave, rvlkOpenFolder}},
        {true, false, "", true, {rvlkTempSave, rvlkOpenFolder, rvlkSaveOther}},
        {false, true, "V", false, {rvlkPreview}},
        {true, true, "V", false, {rvlkPreview, rvlkSave, rvlkSaveOther}},
        {false, true, "M", false, {rvlkTempSave}},
    };
    for (const auto& c : cases) {
        ViewFixture f;
        f.view->UseFileSaveMore = c.more;
        f.view->UseMobileViewer = c.mobile;
        auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
        d.file_name = c.folder ? saved : QStringLiteral("notes.txt");
        d.send_device = QLatin1String(c.device);
        d.savefile = c.folder;
        d.ftp_kind = rdkDown;
        d.DownloadState = c.folder ? rdsComplete : rdsNoDown;
        f.view->add_file(d, QStringLiteral("notes.txt"), false);
        std::vector<TNYChatLinkKind> kinds;
        // The rvlkAll and rvlkLink boxes are no buttons, so they are left out before the order is
        // compared.
        for (const auto& box : *f.view->GetLinkinfo(0))
            if (box.kind != rvlkAll && box.kind != rvlkLink) kinds.push_back(box.kind);
        EXPECT_EQ(kinds, c.kinds) << c.more << c.mobile << c.device << c.folder;
        const auto buttons = runs(f.view->GetChatDrawLineInfo(0), rvdtkButton);
        // No expected list is empty, so equal sizes also make buttons[0] valid below.
        ASSERT_EQ(buttons.size(), c.kinds.size());
        // Preview wins over the save-more setting. Otherwise the first button is a rvlkTempSave
        // box in both settings, and only its caption changes.
        EXPECT_EQ(buttons[0]->Value, c.kinds[0] == rvlkPreview ? f.view->PreviewCaption
                                     : c.more                  ? f.view->TempSaveCaption
                                                               : f.view->OpenCaption);
        for (size_t i = 1; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->Left, buttons[i - 1]->Left + buttons[i - 1]->Width + 8);
    }
}

TEST(ChatParts, ListRowHostsItsControlBelowTheRow) {
    ViewFixture f(600, 400);
    f.view->UseViewList = true;
    auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
    d.Subject = QStringLiteral("subject");
    f.view->add_acceptView(lk_list_subject, d, QStringLiteral("words"), false);
    f.view->format_chat();
    const int plain = f.view->GetChatDrawLineInfo(0)->CtrlHeight;
    // Declared after the fixture, so it is destroyed before the view; a QWidget that has a parent
    // takes itself out of it then, and the parent does not delete it.
    QWidget control;
    control.resize(100, 40);
    f.view->add_component(&control);
    f.view->assign_component(f.view->GetChatLineInfo(0), &control);
    // Fetched after the assignment, which measures the row anew; the plain height was copied as a
    // number beforehand.
    const auto* R = f.view->GetChatDrawLineInfo(0);
    EXPECT_EQ(R->CtrlHeight, plain + 40 + f.view->ViewCtrlRowGap);
    EXPECT_EQ(control.x(), f.view->LeftMargin);
    // Row positions count from the start of the transcript and widget positions from the view's
    // top edge, so the scroll position is taken off.
    EXPECT_EQ(control.y(), R->Top + R->Height - f.view->get_vert_pos());
    // The control's own width of 100 is given up for the view's width less both margins twice:
    // margins of 5 and 5 would leave 580.
    EXPECT_EQ(control.width(), 600 - 2 * (f.view->LeftMargin + f.view->RightMargin));
    // Assigning null takes back the control's height and its gap.
    f.view->assign_component(f.view->GetChatLineInfo(0), nullptr);
    EXPECT_EQ(f.view->GetChatDrawLineInfo(0)->CtrlHeight, plain);
}

// A reply whose answer is shorter than its header: on either side, with and without
// bubbles, the header (name and quote) starts in the row and ends inside the view.
TEST(ChatParts, AReplyHeaderWiderThanItsAnswerStaysInsideTheRow) {
    for (bool bubble : {false, true})
        for (bool left : {true, false}) {
            ViewFixture f(500, 300);
            f.view->UseBubbleStyle = bubble;
            f.view->ReplyDictionary = QStringLiteral("Reply to %s");
            auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"), left);
            d.replyLine = true;
            d.replySender = QStringLiteral("me|Me");
            d.replyText = QStringLiteral("@Lee lunch? at the usual place");
            f.view->add_text(d, QStringLiteral("at noon"), false);
            const auto* R = f.view->GetChatDrawLineInfo(0);
            // Names the case in failure messages: "10" is bubbles on, right side.
            const std::string what = std::to_string(bubble) + std::to_string(left);
            for (const auto& run : R->ChatLines) {
                // A run without width paints nothing, so its position does not matter.
                if (run.Width <= 0) continue;
                EXPECT_GE(run.Left, 0) << what << " " << run.Value.toStdString();
                EXPECT_LE(run.Left + run.Width, f.view->width())
                    << what << " " << run.Value.toStdString();
                // The time has already been held to the view's edges above; only the row's left
                // edge does not bind it.
                if (run.kind == rvdtkTime) continue;  // the time stands beside the row
                EXPECT_GE(run.Left, R->Left) << what << " " << run.Value.toStdString();
            }
            // The quote follows the name on its row.
            const auto name = runs(R, rvdtkReplySender), quote = runs(R, rvdtkReplyText);
            ASSERT_EQ(name.size(), 1U) << what;
            ASSERT_EQ(quote.size(), 1U) << what;
            if (!bubble) EXPECT_GE(quote[0]->Left, name[0]->Left + name[0]->Width) << what;
        }
}
