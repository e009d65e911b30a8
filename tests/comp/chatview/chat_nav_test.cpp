// Neighbour and date look-ups, swapping lines, and the colour and thickness swatch grids.
#include <gtest/gtest.h>

#include "chat_view_fixture.h"
#include "config/color_text.h"

namespace {

// The key doubles as the text of a text line, so key and shown words agree. The returned pointer
// is the view's own line, which lets the tests compare by identity after lines have moved.
TNYChatLineInfo* add(TOnChatView& v, int kind, const QString& key, const QString& utc) {
    auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
    d.Linekey = key;
    d.utc_date = utc;
    return kind == lk_break ? v.add_break(d, false) : v.add_text(d, key, false);
}

// The search starts at -1, so a grid without a selected swatch gives -1 and a grid with one gives
// that swatch's index.
int selected_swatch(TOnChatView& v) {
    int found = -1;
    for (int i = 0; i < v.LineCount(); ++i)
        if (v.GetChatLineInfo(i)->selected) found = found < 0 ? i : -2;
    return found;
}

}  // namespace

TEST(ChatNav, DatesKeysAndNeighbours) {
    ViewFixture f;
    // An empty view answers with empty strings, before any line exists to look at.
    EXPECT_TRUE(f.view->GetTopUTCdate().isEmpty());
    EXPECT_TRUE(f.view->GetLastLinekey().isEmpty());
    // Separators and lines without a UTC date are passed over at both ends.
    auto* first = add(*f.view, lk_break, QStringLiteral("b1"), QStringLiteral("20261201"));
    add(*f.view, lk_text, QStringLiteral("k0"), QString());
    // The six lines stand at indexes 0 to 5: b1, k0, k1, k2, k3, b2. From the top, 0 and 1 are
    // skipped, which leaves k1's date; from the end, 5 and 4 are skipped, which leaves k2's.
    auto* dated = add(*f.view, lk_text, QStringLiteral("k1"), QStringLiteral("20261202"));
    add(*f.view, lk_text, QStringLiteral("k2"), QStringLiteral("20261203"));
    auto* last = add(*f.view, lk_text, QStringLiteral("k3"), QString());
    add(*f.view, lk_break, QStringLiteral("b2"), QStringLiteral("20261204"));
    EXPECT_EQ(f.view->GetTopUTCdate(), QStringLiteral("20261202"));
    EXPECT_EQ(f.view->GetLastUTCdate(), QStringLiteral("20261203"));
    EXPECT_EQ(f.view->GetLastLinekey(), QStringLiteral("k2"));

    // Unlike the date look-ups, stepping to a neighbour skips nothing: the line before index 2 is
    // the undated k0 at index 1.
    EXPECT_EQ(f.view->GotoPrev(dated), f.view->GetChatLineInfo(1));
    EXPECT_EQ(f.view->GotoNext(dated), f.view->GetChatLineInfo(3));
    EXPECT_EQ(f.view->GotoPrev(first), nullptr);
    EXPECT_EQ(f.view->GotoNext(f.view->GetLastChatLineInfo()), nullptr);
    EXPECT_EQ(f.view->GotoNext(nullptr), nullptr);

    // A swap moves lines, rows and numbers; the rows are laid out again in the new order.
    const int tall = f.view->GetChatDrawLineInfo(0)->CtrlHeight;
    // The break at index 0 trades places with k3 at index 4. Its row height was taken beforehand,
    // so the check below can tell that the row travelled with its line.
    f.view->MoveTo(first, last);
    EXPECT_EQ(f.view->GetChatLineInfo(0), last);
    EXPECT_EQ(f.view->GetChatLineInfo(4), first);
    EXPECT_EQ(last->LineNo, 0);
    EXPECT_EQ(first->DrawLineInfo->DrawNo, 4);
    EXPECT_EQ(first->DrawLineInfo->CtrlHeight, tall);
    // Each row has to start at or below the end of the one before; gaps are allowed, overlaps are
    // not.
    int bottom = 0;
    for (int i = 0; i < f.view->LineCount(); ++i) {
        const auto* r = f.view->GetChatDrawLineInfo(i);
        EXPECT_GE(r->CtrlTop, bottom) << i;
        bottom = r->CtrlTop + r->CtrlHeight;
    }
    f.view->MoveTo(first, nullptr);  // nothing without both lines
    EXPECT_EQ(f.view->GetChatLineInfo(4), first);
}

TEST(ChatNav, SwatchGrids) {
    ViewFixture f(200, 120);
    const TNY_palette font = gfx_font_palette();
    // The third palette entry is passed as the current colour, so the swatch at index 2 has to
    // come up selected.
    f.view->VIEW_color(font.entries[2].color, QStringLiteral("FONT"));
    ASSERT_EQ(f.view->LineCount(), 10);
    EXPECT_EQ(selected_swatch(*f.view), 2);
    EXPECT_EQ(f.view->GetChatLineInfo(2)->ViewCtrlKind, vck_color);
    // A swatch shows its colour (read back from the colour text) in its middle; the selected
    // one is tinted.
    const auto* r = f.view->GetChatDrawLineInfo(3);
    const QImage shot = grab(*f.view);
    save_screen(shot, QStringLiteral("chatview_swatches.png"));
    // Row positions are in content coordinates, so the scroll offsets are taken off to reach the
    // pixel in the grab.
    EXPECT_EQ(px(shot, r->Left + r->Width / 2 - f.view->HScrollPos(),
                 r->Top + r->Height / 2 - f.view->get_vert_pos()),
              color_to_rgb(font.entries[3].color));

    f.view->VIEW_color(clNone, QStringLiteral("ALL"));
    // The count is 36 and not 46: a new grid replaces the ten swatches already shown.
    EXPECT_EQ(f.view->LineCount(), 36);
    EXPECT_EQ(selected_swatch(*f.view), -1);

    struct Case {
        int width, selected;
    } cases[] = {{12, 2}, {24, 5}, {10, -1}};
    for (const auto& c : cases) {
        // Widths 12 and 24 match the swatches at index 2 and 5. Width 10 matches none, and no
        // nearest one is picked in its place.
        f.view->VIEW_line_thicness(c.width);
        ASSERT_EQ(f.view->LineCount(), 6);
        EXPECT_EQ(selected_swatch(*f.view), c.selected) << c.width;
        EXPECT_EQ(f.view->GetChatLineInfo(5)->ImageRect.height(), 24);
    }
}
