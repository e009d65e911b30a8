// The popup's other content: colour reports and resets, the own unsent memos deciphered from
// the draft folder, meeting accounts and the emoticon favourites.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include "capture_overlay/capture_swatches.h"
#include "chatview/on_chat_view.h"
#include "config/color_text.h"
#include "config/dadi_buttons.h"
#include "config/small_lists.h"
#include "controls/gradient_panel.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "dialogs/dialog_answerer.h"
#include "peers/fs_peer.h"
#include "peers/http_peer.h"
#include "qt_wait.h"
#include "view_kinds_fixture.h"
#include "views/line_handlers.h"

namespace {

// Drives the list popup as a user would and checks what it reports back. A test registers a
// callback with when_open, then calls show_view_kinds_picker, which comes back once the popup is
// done. The callback therefore clicks, reads widgets and stores findings in the test's locals
// while that call is still running, and the expectations on them mostly follow it. Results arrive
// through a select handler that gets the picker and a line, or through a handler that reads the
// picker's FC_ fields. Several tests close or replace the popup inside its own click, so object
// lifetime is tested as much as content.
class ViewKindsContent : public ViewKindsTest {
protected:
    // A click on the popup's swatch of the index, once the popup has laid it out.
    static void click_swatch(TFM_view_kinds* f, int index) {
        // The swatch rectangles are filled in by the layout, so events have to run before they are
        // read. Without the wait the click could land on an empty rectangle.
        QTest::qWait(20);
        const TRect r = f->VIEW_color->items().at(size_t(index)).rect;
        QTest::mouseClick(f->VIEW_color, Qt::LeftButton, {},
                          QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    // The next popup opened over the current one (which it replaces), then closed by Esc.
    void open_next_popup(const QPointer<TFM_view_kinds>& current) {
        // The callback has to be registered before the popup is shown, because the show call keeps
        // control until that popup is closed. Called from a select handler, this runs a second
        // popup inside the first one's click.
        when_open([](TFM_view_kinds* f) { QTest::keyClick(f, Qt::Key_Escape); }, 60, 100, current);
        show_view_kinds_picker(&owner, utvk_back_color, dictionary_text(500171), {}, {}, &owner,
                               true, nullptr, nullptr);
    }
};

TEST_F(ViewKindsContent, ColourClicksAndResets) {
    // The configured colour is written red first, while the reset reports it blue first behind a
    // zero byte. So #112233 (red 11, green 22, blue 33) has to come back as $00332211.
    update_config([](TNY_dadi_config& c) { c.Env_chat_default_color_right_str = "#112233"; });
    QStringList got;
    // A null line is recorded as "nil" instead of being dereferenced, so a report without a line
    // shows up as a wrong value and not as a crash.
    const auto select = [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* l) {
        got << (l ? l->url : "nil");
    };
    // "CLOSE_AFTER_CLICK": a swatch click reports and closes.
    QElapsedTimer open_for;
    when_open([&](TFM_view_kinds* f) {
        click_swatch(f, 2);
        grab_png(f, "view_kinds_colours");
    });
    // The clock starts before the popup opens and is read after the call returns, so it covers the
    // whole life of the popup, including the screenshot.
    open_for.start();
    show_view_kinds_picker(&owner, utvk_color, dictionary_text(500169), "CLOSE_AFTER_CLICK", {},
                           &owner, true, nullptr, select);
    ASSERT_EQ(got.size(), 1);
    // A picked swatch is reported as the decimal number of its palette colour, whereas the resets
    // below report hexadecimal text with a dollar sign.
    EXPECT_EQ(got[0], QString::number(TNY_capture_swatches::palette()[2]));
    EXPECT_LT(open_for.elapsed(), 2000);  // closed by the click, not by the test's guard
    // Resets: the right bubble's default turned around, the back colours white.
    for (auto [kind, want] :
         {std::pair{utvk_color_right, "$00332211"}, std::pair{utvk_back_color, "$00ffffff"}}) {
        // Both rounds share one list, so it is emptied first. The comparison with a one-element
        // list then also proves that the reset reported exactly once.
        got.clear();
        when_open([](TFM_view_kinds* f) {
            EXPECT_TRUE(f->BTN_color_reset->isVisible());
            QTest::mouseClick(f->BTN_color_reset, Qt::LeftButton);
        });
        show_view_kinds_picker(&owner, kind, dictionary_text(500171), {}, {}, &owner, true, nullptr,
                               select);
        EXPECT_EQ(got, QStringList({want}));
    }
}

// A bubble's palette: the light bubble colours, each swatch and the reset button inside the
// small popup.
TEST_F(ViewKindsContent, TheBubblePaletteOffersTheLightBubbleColoursAllInView) {
    QStringList got;
    const auto select = [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* l) {
        got << (l ? l->url : "nil");
    };
    when_open([&](TFM_view_kinds* f) {
        QTest::qWait(20);
        const TNY_palette bubble = gfx_bubble_palette();
        const auto& items = f->VIEW_color->items();
        // A wrong count fails here but does not end the callback, so the loop below is bounded by
        // both sizes and cannot read past the shorter list.
        EXPECT_EQ(int(items.size()), bubble.count);
        const QRect view = f->VIEW_color->rect();
        for (int i = 0; i < int(items.size()) && i < bubble.count; ++i) {
            EXPECT_EQ(items[size_t(i)].colour, bubble.entries[i].color) << i;
            const TRect& r = items[size_t(i)].rect;
            // TRect stores edges and QRect takes a width and a height, so differences are passed:
            // edges 10 and 30 give a width of 20. The whole swatch has to lie in the view, since
            // one cut off at the border would still be partly clickable and go unnoticed.
            EXPECT_TRUE(view.contains(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top)))
                << i;
        }
        const QRect reset = f->BTN_color_reset->geometry();
        EXPECT_LE(reset.right(), f->width()) << reset.x() << "+" << reset.width();
        // The end of the title is measured from its text and not from the label's width, because a
        // label can be wider than what it shows. The button may cover the label's blank part but
        // not the words.
        EXPECT_GE(reset.left(), f->LA_title->x() + f->LA_title->fontMetrics().horizontalAdvance(
                                                       f->LA_title->text()))
            << "right of the title";
        grab_png(f, "view_kinds_bubble_colours");
        click_swatch(f, 6);
    });
    show_view_kinds_picker(&owner, utvk_color_left, dictionary_text(8000473), "CLOSE_AFTER_CLICK",
                           {}, &owner, true, nullptr, select);
    // Index 6 is the seventh swatch, and its colour comes from the bubble palette. A popup filled
    // from the capture palette would fail here or in the loop above.
    EXPECT_EQ(got, QStringList({QString::number(gfx_bubble_palette().entries[6].color)}));
}

// The window that asked applies a colour with events running (a page's answer): the popup
// closed meanwhile (Esc, its close button) outlives the click that reported and goes after it.
TEST_F(ViewKindsContent, APopupClosedWhileItsColourIsAppliedOutlivesTheClick) {
    QStringList got;
    QPointer<TFM_view_kinds> popup;
    const auto select = [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* l) {
        got << (l ? l->url : "nil");
        // The popup is closed from inside its own report, so the mouse click that led here is
        // still on the call stack and returns into the popup's code afterwards.
        popup->close();
        // Freed at once, as a loop nested deeper than the colour's wait frees it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    when_open([&](TFM_view_kinds* f) {
        // The pointer is stored before the click because the select handler, which runs during
        // that click, uses it to close the popup.
        popup = f;
        click_swatch(f, 2);
    });
    show_view_kinds_picker(&owner, utvk_color, dictionary_text(500169), "CLOSE_AFTER_CLICK", {},
                           &owner, true, nullptr, select);
    EXPECT_EQ(got, QStringList({QString::number(TNY_capture_swatches::palette()[2])}));
    // Once the click is over the popup has to be freed as well. The short wait runs the event loop
    // so that a deferred deletion can happen, and the QPointer turns null when it does.
    QTest::qWait(20);
    EXPECT_TRUE(popup.isNull());
}

// While the colour is applied, the person opens the next popup (the other colour button): it
// replaces the first popup and its picker, whose click and answer are still running.
TEST_F(ViewKindsContent, APopupReplacedWhileItsColourIsAppliedOutlivesTheClick) {
    QStringList got;
    QPointer<TFM_view_kinds> first;
    const auto select = [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* l) {
        got << (l ? l->url : "nil");
        // This call returns only after the second popup has been opened and closed, so by then the
        // first one has been replaced while its click is still unfinished.
        open_next_popup(first);
        // The answer goes on after the wait: its own state is still there.
        got << "applied";
    };
    when_open([&](TFM_view_kinds* f) {
        first = f;
        click_swatch(f, 2);
    });
    show_view_kinds_picker(&owner, utvk_color, dictionary_text(500169), "CLOSE_AFTER_CLICK", {},
                           &owner, true, nullptr, select);
    // The second entry is added after the nested popup is gone. It reaches the list through the
    // handler's captures, so those must still be alive although the first picker has been
    // replaced.
    EXPECT_EQ(got, QStringList({QString::number(TNY_capture_swatches::palette()[2]), "applied"}));
    QTest::qWait(20);
    EXPECT_TRUE(first.isNull());
    // Both pickers have to be gone, the replaced one and its successor. One kept alive to finish
    // its click but never released would be counted here.
    EXPECT_EQ(view_kinds_picker_count(), 0);
}

// The window that opened the popup goes while the popup is up (a logout closes it): the popup
// goes with it and the opening ends without the window.
TEST_F(ViewKindsContent, APopupWhoseWindowGoesEndsWithIt) {
    // The window lives on the heap because the callback deletes it while the popup is open. A
    // window on the stack would be destroyed a second time at the end of the test.
    auto* window = new TNY_form;
    window->resize(300, 200);
    window->show();
    QPointer<TFM_view_kinds> popup;
    when_open([&](TFM_view_kinds* f) {
        popup = f;
        // The show call is still running with this window as its opener and anchor, so nothing
        // after this point in that call may touch the window.
        delete window;
    });
    show_view_kinds_picker(window, utvk_color, dictionary_text(500169), "CLOSE_AFTER_CLICK", {},
                           window, true, nullptr, nullptr);
    // There is no wait before this check: the popup must already be gone when the show call
    // returns, not at some later turn of the event loop.
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(view_kinds_picker_count(), 0);
}

// A draft file holds two encrypted lines, the title and then the content, and the content begins
// with the author's id directly before its markup. With "me" as the user, "me<p>first</p>" is
// listed, while "lee<p>not mine</p>" and "<p>anyone</p>" are left out.
TEST_F(ViewKindsContent, UnsentMemosOfTheOwnUserOnlyNewestFirst) {
    const QString folder = data_root() + "cache/msg_tmp/";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The files are encrypted with the key from the running configuration, because the popup has
    // to be able to decipher them with what it finds there.
    const QString key = config()->Env_temp_msg_key;
    // The compose window parts the two lines with a lone CR; other line ends read the same.
    const auto write = [&](const QString& name, const QString& title, const QString& content,
                           const char* separator = "\r") {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            (rc4_encrypt_text(title, key) + separator + rc4_encrypt_text(content, key)).toUtf8());
    };
    // The file names are timestamps and rise from the first call to the last, so the expected
    // order, newer before older, is the reverse of the order of writing.
    write("20261201100000.tmp", "older", "me<p>first</p>", "\r\n");
    write("20261202100000.tmp", "other's", "lee<p>not mine</p>");
    write("20261203100000.tmp", "newer", "me<p>second</p>");
    write("20261204100000.tmp", "no author", "<p>anyone</p>", "\n");
    QStringList titles;
    QString value;
    when_open([&](TFM_view_kinds* f) {
        // The titles are collected before anything is deleted, so they show the list as it was
        // first filled.
        for (TOnTreeNode* n : f->TR_temp_msg_list->Items.Nodes()) titles << n->Text;
        grab_png(f, "view_kinds_unsent");
        // The row is scrolled into view and events run before its rectangle is read. The point is
        // computed afresh for each row, since the deletion in between can move the rows that are
        // left.
        const auto centre = [&](TOnTreeNode* n) {
            f->TR_temp_msg_list->MakeVisible(n);
            QTest::qWait(20);
            const TRect r = f->TR_temp_msg_list->DisplayRect(n);
            return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        };
        // Delete the older one from its right-click menu, then pick the newer by double click.
        const QPoint older = centre(f->TR_temp_msg_list->Items.Nodes().back());
        QTest::mousePress(f->TR_temp_msg_list, Qt::RightButton, {}, older);
        QTest::mouseRelease(f->TR_temp_msg_list, Qt::RightButton, {}, older);
        // The menu may not be up as soon as the button is released, so its appearance is polled
        // for up to two seconds. Clicking earlier would find no laid-out entry.
        NY_TRY_VERIFY_WITH_TIMEOUT(f->PM_temp_msg->isVisible(), 2000);
        QTest::mouseClick(f->PM_temp_msg, Qt::LeftButton, {},
                          f->PM_temp_msg->actionGeometry(f->PM_temp_msg_del).center());
        // One row left means that the menu entry acted on the row under the mouse and that the
        // list was updated without reopening the popup. The next line relies on it, as it takes
        // the first remaining row.
        ASSERT_EQ(f->TR_temp_msg_list->Items.Nodes().size(), 1u);
        const QPoint at = centre(f->TR_temp_msg_list->Items.Nodes().front());
        QTest::mouseClick(f->TR_temp_msg_list, Qt::LeftButton, {}, at);
        QTest::mouseDClick(f->TR_temp_msg_list, Qt::LeftButton, {}, at);
    });
    show_view_kinds_picker(
        &owner, utvk_msg_tmp_list, dictionary_text(2761), {}, {}, &owner, true,
        [&](TNY_select_view_kinds_picker* p) { value = p->FC_value; }, nullptr);
    EXPECT_EQ(titles, QStringList({"newer", "older"}));
    // The author's id is removed before the draft is handed over: "me<p>second</p>" is stored and
    // "<p>second</p>" arrives.
    EXPECT_EQ(value, "<p>second</p>");
    // Deleting a row has to delete its file too. The other user's draft was never listed, and its
    // file must stay untouched.
    EXPECT_FALSE(QFile::exists(folder + "20261201100000.tmp"));
    EXPECT_TRUE(QFile::exists(folder + "20261202100000.tmp"));
}

// The compose window takes a chosen draft with events running (its page loads it): the next
// popup opened meanwhile replaces this one under its double click.
TEST_F(ViewKindsContent, APopupReplacedWhileItsDraftIsTakenOutlivesTheClick) {
    const QString folder = data_root() + "cache/msg_tmp/";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile f(folder + "20261203100000.tmp");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString key = config()->Env_temp_msg_key;
    f.write(
        (rc4_encrypt_text("plan", key) + "\r" + rc4_encrypt_text("me<p>draft</p>", key)).toUtf8());
    // Closing writes the buffered text to disk. The popup reads the file while this function is
    // still running, so waiting for the destructor would be too late.
    f.close();
    QPointer<TFM_view_kinds> first;
    QStringList got;
    when_open([&](TFM_view_kinds* popup) {
        first = popup;
        TOnTreeNode* row = popup->TR_temp_msg_list->Items.Nodes().front();
        QTest::qWait(20);
        const TRect r = popup->TR_temp_msg_list->DisplayRect(row);
        const QPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        QTest::mouseClick(popup->TR_temp_msg_list, Qt::LeftButton, {}, at);
        QTest::mouseDClick(popup->TR_temp_msg_list, Qt::LeftButton, {}, at);
    });
    // The draft is taken in the select handler here, which runs inside the double click. That is
    // what puts the replacing popup underneath a click that has not finished.
    show_view_kinds_picker(&owner, utvk_msg_tmp_list, dictionary_text(2761), {}, {}, &owner, true,
                           nullptr, [&](TNY_select_view_kinds_picker* p, TNYChatLineInfo*) {
                               got << p->FC_value;
                               // The value is read from the picker before this call, as the nested
                               // popup replaces that picker.
                               open_next_popup(first);
                               got << "taken";
                           });
    EXPECT_EQ(got, QStringList({"<p>draft</p>", "taken"}));
    QTest::qWait(20);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(view_kinds_picker_count(), 0);
}

TEST_F(ViewKindsContent, MeetingAccountInUseIsRefused) {
    // The list is a local handed out by address, which works because the popup opens and closes
    // within this function.
    TNY_zoom_list accounts;
    accounts.add_zoom_id("z1", "a1", "Sales", "c", "s")->status = "USE";
    // The current set of calls is copied and one entry is changed, so the others keep what they
    // had before.
    TNY_view_kinds_calls calls = view_kinds_calls();
    calls.zoom_list = [&] { return &accounts; };
    set_view_kinds_calls(calls);
    bool still_open = false;
    QString picked;
    when_open([&](TFM_view_kinds* f) {
        TOnTreeNode* n = f->TR_content->Items.Nodes().front();
        f->TR_content->SetSelectedNode(n);
        // The double click handler is called directly on the selected node, so the test does not
        // depend on where the row is drawn.
        f->TR_content->OnDblClick(f->TR_content);
        QTest::qWait(30);
        // Visibility is read after a short wait, so that a popup which closes itself slightly
        // later would also be noticed.
        still_open = f->isVisible();
        QTest::mouseClick(f->BTN_qzoom, Qt::LeftButton);
    });
    show_view_kinds_picker(&owner, utvk_zoom_list, dictionary_text(10000004), "ZOOM", {}, &owner,
                           true, nullptr, [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* l) {
                               picked = l ? l->Linekey + "/" + l->caption : "nil";
                           });
    EXPECT_TRUE(still_open);
    // Exactly one hint is expected. It belongs to the refused account, and starting a quick
    // meeting afterwards must not add another.
    EXPECT_EQ(hints, QList<int>({10000005}));
    EXPECT_EQ(picked, "z1/QUICK");
}

TEST_F(ViewKindsContent, EmptyFavouritesShowTheEmptyPanelAndAreCreated) {
    bool empty_shown = false;
    when_open([&](TFM_view_kinds* f) {
        empty_shown = f->PA_emoticon_empty->isVisible();
        grab_png(f, "view_kinds_emoticons");
        f->request_close();
    });
    show_view_kinds_picker(&owner, utvk_emo, dictionary_text(2530), "ALL", {}, &owner, true,
                           nullptr, nullptr);
    EXPECT_TRUE(empty_shown);
    // No favourites file was written beforehand, so its presence shows that merely opening the
    // popup creates it.
    EXPECT_TRUE(QFile::exists(data_root() + "data/chat/me_fav.dat"));
}

namespace {

// The emoticon folders: four tab pictures (one numbered below 9) and a set of two.
void make_emoticon_folders(const QString& emo) {
    const auto picture = [](const QString& path, int size) {
        // Saving an image does not create missing folders, so the parent path is made first.
        QDir().mkpath(QFileInfo(path).path());
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(Qt::darkCyan);
        ASSERT_TRUE(img.save(path, "PNG"));
    };
    for (const char* tab : {"default.png", "animal.png", "favor.png", "tab03.png"})
        picture(emo + "tabkind/" + tab, 24);
    picture(emo + "animal/cat.png", 60);
    picture(emo + "animal/dog.png", 60);
}

// The emoticon folders under the data root and the own favourites file ("me") with those lines.
void make_favourites(const QString& root, const QByteArray& lines) {
    make_emoticon_folders(root + "emoticons/");
    QDir().mkpath(root + "data/chat");
    QFile fav(root + "data/chat/me_fav.dat");
    ASSERT_TRUE(fav.open(QIODevice::WriteOnly));
    fav.write(lines);
}

// Clicks the middle of the first link of the view's line.
void click_link(TOnChatView* view, int line) {
    const auto* links = view->GetLinkinfo(line);
    ASSERT_TRUE(links && !links->empty());
    const TNYChatLinkInfo& box = links->front();
    QTest::mouseClick(
        view, Qt::LeftButton, {},
        QPoint(box.Left + box.Width / 2, box.Top + box.Height / 2 - view->get_vert_pos()));
}

}  // namespace

// Three favourites are written but the third has no picture, so two rows are expected. Strip
// buttons are numbered from 0, which makes strip_1 the animal set, and its second row has to
// report key "dog", index 1 and kind "animal".
TEST_F(ViewKindsContent, EmoticonStripFavouritesAndAPick) {
    make_favourites(data_root(), "animal\\cat.png\nanimal\\dog.png\nanimal\\gone.png\n");
    QStringList strip, favourites, animals;
    QString key, kind;
    // The start value differs from the expected index, so a handler that never ran cannot pass for
    // a pick.
    int index = -2;
    when_open([&](TFM_view_kinds* f) {
        strip = f->strip_keys();
        // The view is looked up through the popup on each call and not kept, because choosing
        // another strip puts a new list in its place.
        const auto keys = [f] {
            QStringList out;
            for (int i = 0; i < f->VIEW_content->LineCount(); ++i)
                out << f->VIEW_content->PeekChatLineInfo(i)->extra().image_key;
            return out;
        };
        favourites = keys();
        QTest::mouseClick(f->PA_top_select->findChild<QToolButton*>("strip_1"), Qt::LeftButton);
        animals = keys();
        QTest::qWait(30);
        grab_png(f, "view_kinds_emoticons_group");
        click_link(f->VIEW_content, 1);
    });
    show_view_kinds_picker(
        &owner, utvk_emo, dictionary_text(2530), "ALL", {}, &owner, true,
        [&](TNY_select_view_kinds_picker* p) {
            key = p->FC_image_key;
            index = p->FC_image_idx;
            kind = p->FC_image_kind;
        },
        nullptr);
    // Favourites first and the default set last; numbered tabs below 9 are left out.
    EXPECT_EQ(strip, QStringList({"favor.png", "animal.png", "default.png"}));
    EXPECT_EQ(favourites, QStringList({"dog", "cat"}));  // the file read from its last line
    EXPECT_EQ(animals, QStringList({"cat", "dog"}));
    EXPECT_EQ(key, "dog");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(kind, "animal");
}

// A favourite names its own pack: sent under "FAVOR" it named a folder nobody has, and both
// sides drew a broken picture.
TEST_F(ViewKindsContent, AFavouriteChosenNamesItsPack) {
    make_favourites(data_root(), "animal\\cat.png\nanimal\\dog.png\n");
    QString key, kind;
    // Favourites are read from the last line up, so row 0 is the dog, the second line written.
    when_open([&](TFM_view_kinds* f) { click_link(f->VIEW_content, 0); });
    show_view_kinds_picker(
        &owner, utvk_emo, dictionary_text(2530), "ALL", {}, &owner, true,
        [&](TNY_select_view_kinds_picker* p) {
            key = p->FC_image_key;
            kind = p->FC_image_kind;
        },
        nullptr);
    EXPECT_EQ(key, "dog");
    EXPECT_EQ(kind, "animal");
}

// While the chosen emoticon is put in, the person chooses another strip: the list clicked is
// replaced (and the deferred frees run, as a deeper loop runs them), but it stays until its
// click is over.
TEST_F(ViewKindsContent, AnotherStripChosenWhileAnEmoticonIsPutInOutlivesTheClick) {
    make_emoticon_folders(data_root() + "emoticons/");
    QPointer<TFM_view_kinds> popup;
    QPointer<TOnChatView> clicked;
    QStringList got;
    const auto select = [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* l) {
        // The key is read before the strip is changed, since the line belongs to the list that is
        // about to be replaced.
        got << (l ? l->extra().image_key : "nil");
        QTest::mouseClick(popup->PA_top_select->findChild<QToolButton*>("strip_2"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // "replaced" needs two things at once: the popup shows a different list, and the clicked
        // one still exists. Had the deferred frees deleted it, the pointer would be null and the
        // entry would read "same".
        got << (clicked && popup->VIEW_content != clicked ? "replaced" : "same");
    };
    when_open([&](TFM_view_kinds* f) {
        popup = f;
        QTest::mouseClick(f->PA_top_select->findChild<QToolButton*>("strip_1"), Qt::LeftButton);
        // The list is remembered only after strip_1 was chosen, because that choice brings in the
        // list whose link is clicked next.
        clicked = f->VIEW_content;
        click_link(f->VIEW_content, 0);
    });
    show_view_kinds_picker(&owner, utvk_emo, dictionary_text(2530), "ALL", {}, &owner, true,
                           nullptr, select);
    EXPECT_EQ(got, QStringList({"cat", "replaced"}));
    QTest::qWait(20);
    EXPECT_TRUE(clicked.isNull());
}

TEST_F(ViewKindsContent, TranslatedFileIsSavedFromItsWebAddressOnly) {
    THttpPeer http([](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.content_type = "application/octet-stream";
        r.body = "translated bytes";
        return r;
    });
    // Two finished translations are offered, one with a web address and one with a file address.
    // The slashes are escaped as JSON allows, so the addresses have to be unescaped before they
    // are judged or fetched.
    const QString json =
        QStringLiteral(R"([{"source_lang":"ko","target_lang":"en","file_name":"report.PDF",)"
                       R"("state":"1","url":"%1"},{"source_lang":"ko","target_lang":"ja",)"
                       R"("file_name":"plan.txt","state":"1","url":"file:\/\/\/etc\/passwd"}])")
            .arg(http.url("/files/t1").replace("/", "\\/"));
    TNY_dialog_script script;
    const QString target = data_root() + "saved_report";
    script.answer(umk_ok, target, udk_file_dialog);
    // The second answer should stay unused. It is scripted so that a dialog wrongly opened for the
    // second row would be answered and then counted among the asked ones.
    script.answer(umk_ok, data_root() + "plan_saved.txt", udk_file_dialog);
    QStringList shown;
    TNY_view_kinds_calls calls = view_kinds_calls();
    // Showing the result in its folder is replaced by a recorder, so no file manager opens and the
    // path can be compared.
    calls.show_in_folder = [&](const QString& file) { shown << file; };
    set_view_kinds_calls(calls);
    bool saved = false, refused = true;
    when_open([&](TFM_view_kinds* f) {
        ASSERT_EQ(f->VIEW_content->LineCount(), 2);
        QTest::qWait(20);
        grab_png(f, "view_kinds_translated");
        // A double click on the first row saves it.
        const TNYChatDrawLineInfo* row = f->VIEW_content->GetChatDrawLineInfo(0);
        ASSERT_NE(row, nullptr);
        // The row's top is measured in the content, so the scroll position is taken off. The point
        // lies 8 pixels below that top.
        const QPoint at(40, row->CtrlTop + 8 - f->VIEW_content->get_vert_pos());
        QTest::mouseClick(f->VIEW_content, Qt::LeftButton, {}, at);
        QTest::mouseDClick(f->VIEW_content, Qt::LeftButton, {}, at);
        // The file is looked for right after the double click, so the download has to be complete
        // by the time the click returns.
        saved = QFile::exists(target + ".docx");
        refused = !f->PL_save_translated(*f->VIEW_content->GetChatLineInfo(1));
        f->request_close();
    });
    show_view_kinds_picker(&owner, utvk_translate_filelist, dictionary_text(700062), json, "12 KB",
                           &owner, true, nullptr, nullptr);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(refused);
    ASSERT_EQ(script.asked().size(), 1u);  // the file address is refused before anything is asked
    // The proposed name is the target language, an underscore and the original name without its
    // extension: "en" and "report.PDF" give "en_report".
    EXPECT_EQ(script.asked()[0].text("file_name"), "en_report");
    QFile file(target + ".docx");  // a PDF's translation is a document
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "translated bytes");
    // A finished save must leave no partial file beside the result.
    EXPECT_FALSE(QFile::exists(target + ".docx.part"));
    EXPECT_EQ(shown, QStringList({target + ".docx"}));
    // One request for two rows: the refused address never led to a fetch.
    EXPECT_EQ(http.request_count(), 1);
    EXPECT_TRUE(hints.contains(700065));
}

TEST_F(ViewKindsContent, MemoFilesDownloadAllAndSaveOneThroughTheFileHandlers) {
    TFsPeerOptions options;
    options.session_key = "fs-session-key";
    options.serve.content = QByteArray(5000, 'x');
    TFsPeer fs(options);
    // The trailing slash matters, because file names are appended directly and the opened folder
    // is later compared with this exact text.
    const QString down = dir.path() + "/down/";
    QDir().mkpath(down);
    update_config([&](TNY_dadi_config& c) {
        // The session key has to match the one given to the file server above, and the 5000 bytes
        // served match the sizes named in the file list below.
        c.Env_fs_ip = "127.0.0.1";
        c.Env_file_encrypt_method = "OTS";
        c.Env_session_key = "fs-session-key";
        c.Env_download_file_yes = true;
        c.Env_open_after_download = true;
        c.Env_downloadDir = down;
    });
    QStringList opened;
    TNY_line_handler_calls handlers;
    handlers.shell_open = [&](const QString& target) {
        opened << target;
        return true;
    };
    // Finished single downloads are announced with the open-folder box's state.
    QStringList announced;
    // Other work commands also pass through this call, so the list is limited to the one that
    // announces a viewed file.
    handlers.push_work = [&](int command, std::shared_ptr<TNY_line_work_object>, const QString& ids,
                             const QString&, const QString&) {
        if (command == DATA_VELMOR_VIEW_FILE) announced << ids;
    };
    set_line_handler_calls(handlers);
    // Each file takes four fields split by bars: address with port, name, size and a server-side
    // key. The single arg call fills both places of %1 with the same port.
    const QString files =
        QStringLiteral("127.0.0.1;%1|a.bin|5000|svr_a|127.0.0.1;%1|b.bin|5000|svr_b|")
            .arg(fs.port());
    int queued = 0;
    bool both = false, saved = false;
    when_open([&](TFM_view_kinds* f) {
        ASSERT_EQ(f->VIEW_content->LineCount(), 2);
        grab_png(f, "view_kinds_memo_files");
        queued = f->PL_download_all_files();
        // A file can exist before the view has finished with it, so both conditions are needed
        // before the downloads count as done.
        const auto done = [&] {
            return !f->VIEW_content->IsFileWorking() && QFileInfo::exists(down + "a.bin") &&
                   QFileInfo::exists(down + "b.bin");
        };
        QElapsedTimer t;
        // The downloads need a running event loop, so the wait pumps events in small steps. The
        // limit makes a stuck transfer fail the test instead of hanging it.
        t.start();
        while (!done() && t.elapsed() < 4000) QTest::qWait(10);
        both = done();
        // A save of one line downloads beside the first copy under a free name.
        EXPECT_TRUE(f->CB_open_folder->isVisible());
        // The click goes to the left end, where the box itself is drawn. The middle of a wide
        // check box can lie beyond its text, where a click does not toggle it.
        QTest::mouseClick(f->CB_open_folder, Qt::LeftButton, {},
                          QPoint(8, f->CB_open_folder->height() / 2));
        EXPECT_TRUE(f->CB_open_folder->isChecked());
        TNYChatLineInfo* line = f->VIEW_content->GetChatLineInfo(0);
        TNYChatLinkInfo link;
        link.kind = rvlkSave;
        // The line was downloaded a moment ago, so its state is put back to not downloaded before
        // the save is requested.
        line->DownloadState = rdsNoDown;
        f->VIEW_content->OnLink(f->VIEW_content, line, f->VIEW_content->GetChatDrawLineInfo(0),
                                &link, {}, {});
        // Since a.bin is already there, the copy has to become a(1).bin. The two waits share one
        // four-second limit, as the clock is not restarted between them.
        t.restart();
        while (!QFileInfo::exists(down + "a(1).bin") && t.elapsed() < 4000) QTest::qWait(10);
        while (f->VIEW_content->IsFileWorking() && t.elapsed() < 4000) QTest::qWait(10);
        saved = QFileInfo::exists(down + "a(1).bin");
        // The announcement may follow the finished file, so it gets its own wait before the popup
        // is closed.
        t.restart();
        while (announced.isEmpty() && t.elapsed() < 2000) QTest::qWait(10);
        f->request_close();
    });
    show_view_kinds_picker(&owner, utvk_filelist, dictionary_text(3001), files, {}, &owner, true,
                           nullptr, nullptr);
    // The handlers capture locals of this test, so they are taken out before those go out of
    // scope.
    set_line_handler_calls({});
    EXPECT_EQ(queued, 2);
    EXPECT_TRUE(both);
    EXPECT_TRUE(saved);
    // Three downloads finish, yet one opening is recorded, and it names the folder and not a file.
    EXPECT_EQ(opened, QStringList{down});
    EXPECT_EQ(announced, QStringList{"True"});  // the download of all announces nothing
    QFile a(down + "a.bin");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), options.serve.content);
    EXPECT_FALSE(QFileInfo::exists(down + "b.bin.part"));
}

TEST_F(ViewKindsContent, PatternsReportOnlyForAGradientPanelAndButtonTilesSkipHiddenOnes) {
    // Two of the three pictures written here are thumbnails, and those alone become lines. The
    // report names the matching background instead: thumbnail_blue_9.png turns into
    // chat_illust_bg_blue_9.png.
    const QString backgrounds = root + "skin/background/";
    QDir().mkpath(backgrounds);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (const char* name : {"thumbnail_blue_9.png", "thumbnail_red.png", "chat_illust_bg_red.png"})
        ASSERT_TRUE(picture.save(backgrounds + name));
    QStringList got;
    const auto select = [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* l) {
        got << QFileInfo(l->file_name).fileName() + "|" + l->extra().Subject;
    };
    const auto click_first = [](TFM_view_kinds* f) {
        TNYChatLinkInfo link;
        link.kind = rvlkImage;
        f->VIEW_content->OnLink(f->VIEW_content, f->VIEW_content->GetChatLineInfo(0),
                                f->VIEW_content->GetChatDrawLineInfo(0), &link, {}, {});
    };
    int lines = 0;
    TOnGradientPanel panel(&owner);
    // The same click is made twice, first with a plain window as the anchor and then with a
    // gradient panel. The result list ends with a single entry, so the first round reported
    // nothing.
    for (QWidget* anchor : std::initializer_list<QWidget*>{&owner, &panel}) {
        when_open([&](TFM_view_kinds* f) {
            lines = f->VIEW_content->LineCount();
            click_first(f);
            f->request_close();
        });
        show_view_kinds_picker(&owner, utvk_pattern, {}, {}, {}, anchor, true, nullptr, select);
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(got, QStringList{"chat_illust_bg_blue_9.png|TRUE"});

    // Function buttons: hidden, popup-only and picture-less buttons get no tile.
    const QString icon = root + "btn.png";
    ASSERT_TRUE(picture.save(icon));
    // Each button added below differs in what decides about its tile: its visibility kind, the
    // hidden flag or a picture that does not exist.
    const auto add = [&](const char* caption, TNY_dadi_btn_visible_kind kind, bool noshow,
                         const QString& image) {
        auto* b = new TNY_dadi_btn_object(utfk_none);
        b->Fcaption = caption;
        b->Fbtn_visible_kind = kind;
        b->Fbtn_noshow = noshow;
        b->Furl_btn_image = image;
        func_btn_list().Push(b);
    };
    add("Mail", utbvk_ok, false, icon);
    add("Hidden", utbvk_ok, true, icon);
    add("Popup", utbvk_only_popup, false, icon);
    add("NoPicture", utbvk_ok_or_service, false, root + "missing.png");
    add("Portal", utbvk_only_service, false, icon);
    QStringList tiles;
    // The pattern round left its entry in the list, which would spoil the comparison of the picked
    // key.
    got.clear();
    when_open([&](TFM_view_kinds* f) {
        for (int i = 0; i < f->VIEW_content->LineCount(); ++i)
            tiles << f->VIEW_content->PeekChatLineInfo(i)->extra().Subject;
        grab_png(f, "view_kinds_menu_tiles");
        click_first(f);
    });
    show_view_kinds_picker(
        &owner, utvk_menu, {}, {}, {}, &owner, true, nullptr,
        [&](TNY_select_view_kinds_picker*, TNYChatLineInfo* l) { got << l->Linekey; });
    // The button list is reached through a global function and outlasts this test, so it is
    // emptied for whatever runs next.
    func_btn_list().clear();
    // Mail and Portal remain, which shows that a button for the service only still gets a tile.
    // The click on the first tile reports key "0".
    EXPECT_EQ(tiles, (QStringList{"Mail", "Portal"}));
    EXPECT_EQ(got, QStringList{"0"});
}

// The text is a list of word=user pairs, grouped by word in order of first appearance. LIKE
// collects kim, lee and ghost, of whom ghost is unknown and dropped; SMILE has park; WAVE has no
// picture, so han appears nowhere.
TEST_F(ViewKindsContent, ReactionStripShowsTheUsersOfEachWord) {
    QStringList strip, first, second;
    when_open([&](TFM_view_kinds* f) {
        strip = f->strip_keys();
        // The first word is shown without a click, so its rows are read before strip_1 switches
        // the list to the second word.
        first = rows(f);
        QTest::mouseClick(f->PA_top_select->findChild<QToolButton*>("strip_1"), Qt::LeftButton);
        second = rows(f);
        QTest::qWait(20);
        grab_png(f, "view_kinds_reactions");
        f->request_close();
    });
    show_view_kinds_picker(&owner, utvk_reaction_list, dictionary_text(8000112),
                           "LIKE=kim,SMILE=park,LIKE=lee,WAVE=han,LIKE=ghost", {}, &owner, true,
                           nullptr, nullptr);
    // A word without a picture gets no button; unknown users no row.
    EXPECT_EQ(strip, QStringList({"LIKE", "SMILE"}));
    EXPECT_EQ(first, QStringList({"kim", "lee"}));
    EXPECT_EQ(second, QStringList({"park"}));
}

}  // namespace
