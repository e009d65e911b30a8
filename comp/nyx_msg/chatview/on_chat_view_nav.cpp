// Neighbour and date look-ups, swapping two lines, clearing with a refresh, the colour and
// line-thickness swatch grids, and the keys that move along the lines.
#include <QFileInfo>

#include "chatview/on_chat_view.h"
#include "config/color_text.h"

namespace {

// The three look-ups below share this test. A break line, or a line whose utc_date is still empty,
// is passed over and the scan goes on to the next one.
bool dated(const TNYChatLineInfo& L) {
    return L.StyleNo != lk_break && !L.utc_date.isEmpty();
}

// One tile of a swatch grid: 30 x 30 with the sample of the given size inside.
TNYChatLineData swatch(TNYChatViewCtrlKind kind, const QString& colour, int size, bool selected) {
    TNYChatLineData d;
    init_chat_line_data(d);
    d.width = d.height = 30;
    d.ImageWidth = d.ImageHeight = size;
    d.ViewCtrlKind = kind;
    d.url = colour;
    // Selection travels as the text TRUE in downurl; an unselected tile leaves the field as
    // init_chat_line_data set it.
    if (selected) d.downurl = QStringLiteral("TRUE");
    return d;
}

}  // namespace

QString TOnChatView::GetLastLinekey() {
    // Scans backwards so that the newest dated line wins; with no dated line the result is an
    // empty string.
    for (int i = LineCount() - 1; i >= 0; --i)
        if (const auto* L = PeekChatLineInfo(i); dated(*L)) return L->Linekey;
    return {};
}

QString TOnChatView::GetTopUTCdate() {
    for (int i = 0; i < LineCount(); ++i)
        if (const auto* L = PeekChatLineInfo(i); dated(*L)) return L->utc_date;
    return {};
}

QString TOnChatView::GetLastUTCdate() {
    for (int i = LineCount() - 1; i >= 0; --i)
        if (const auto* L = PeekChatLineInfo(i); dated(*L)) return L->utc_date;
    return {};
}

TNYChatLineInfo* TOnChatView::GotoPrev(const TNYChatLineInfo* Alineinfo) {
    if (Alineinfo == nullptr) return nullptr;
    renumber();
    return GetChatLineInfo(Alineinfo->LineNo - 1);
}

TNYChatLineInfo* TOnChatView::GotoNext(const TNYChatLineInfo* Alineinfo) {
    if (Alineinfo == nullptr) return nullptr;
    renumber();
    return GetChatLineInfo(Alineinfo->LineNo + 1);
}

void TOnChatView::MoveTo(TNYChatLineInfo* AsrcLineInfo, TNYChatLineInfo* AtgtLineInfo) {
    if (AsrcLineInfo == nullptr || AtgtLineInfo == nullptr) return;
    renumber();  // numbers and deferred moves go by index
    const int a = AsrcLineInfo->LineNo, b = AtgtLineInfo->LineNo;
    // The range test must come first, since the indexes go straight into entries_. The pointer
    // comparison then rejects a line whose number merely happens to fit.
    if (a < 0 || b < 0 || a >= LineCount() || b >= LineCount() ||
        entries_[static_cast<size_t>(a)]->line.get() != AsrcLineInfo ||
        entries_[static_cast<size_t>(b)]->line.get() != AtgtLineInfo)
        return;  // not lines of this view
    // Only the entry pointers change places; the line objects stay where they are, so pointers to
    // them remain valid, and the lines in between keep their order.
    std::swap(entries_[static_cast<size_t>(a)], entries_[static_cast<size_t>(b)]);
    for (int i : {a, b}) {
        auto& e = *entries_[static_cast<size_t>(i)];
        number_entry(e, i);
        e.dirty = true;
    }
    Fonly_inserts_ = false;
    tops_stale_ = true;
    dirty_from_ = std::min({dirty_from_, a, b});
    Fstale_from_ = std::min({Fstale_from_, a, b});
    refresh_force();
}

void TOnChatView::clear_all_only_data() {
    hide_notify(false);
    hide_bottom_notify(nullptr);
    clear_all(false);
    // A view being destroyed is still emptied but gets no new layout or repaint.
    if (FDestorying) return;
    format_chat();
    update();
}

void TOnChatView::clear_all_refresh() {
    hide_notify(false);
    hide_bottom_notify(nullptr);
    clear_all(true);
    if (!FDestorying) refresh_force();
}

// ---- swatch grids -------------------------------------------------------------------------------

void TOnChatView::VIEW_color(TColor AColor, const QString& Atype) {
    UseThumnail = true;
    ShowAni();
    clear_all_refresh();
    UseThumnail = true;  // the clearing ends the grid mode
    const QString wanted = color_to_text(AColor);
    const TNY_palette palette = Atype == QLatin1String("FONT")     ? gfx_font_palette()
                                : Atype == QLatin1String("BACK")   ? gfx_back_palette()
                                : Atype == QLatin1String("BUBBLE") ? gfx_bubble_palette()
                                                                   : gfx_theme_palette();
    // Comparing the tables covers any Atype that fell through to the theme palette, ALL included.
    const bool themes = palette.entries == gfx_theme_palette().entries;
    // ALL shows up to 36 tiles and the other kinds up to 10; a shorter palette ends the grid
    // earlier.
    const int count = std::min(palette.count, Atype == QLatin1String("ALL") ? 36 : 10);
    for (int i = 1; i <= count; ++i) {
        TColor c = palette.entries[i - 1].color;
        // Theme colours show blended with their shades, light themes as they are.
        if (themes && !gfx_is_light_theme_entry(i))
            c = gfx_color_multiply_blend(c, gfx_color_darken(c, 64), gfx_color_darken(c, 96));
        // The comparison uses the colour as shown, so a blended theme tile is selected by its
        // blended value, not by its palette entry.
        add_thumnail(swatch(vck_color, color_to_text(c), 26, color_to_text(c) == wanted));
    }
    format_thumnail();
    StopAni();
}

void TOnChatView::VIEW_line_thicness(int Awidth) {
    UseThumnail = true;
    ShowAni();
    clear_all_refresh();
    UseThumnail = true;
    const QString colour = color_to_text(gfx_color_darken(clBtnShadow, 64));
    // The samples are 4, 8, 12, 16, 20 and 24 wide. An Awidth of 12 selects the third tile, while
    // 10 selects none.
    for (int i = 1; i <= 6; ++i) {
        add_thumnail(swatch(vck_thickness, colour, 4 * i, Awidth == 4 * i));
    }
    format_thumnail();
    StopAni();
}

bool is_line_move_key(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}
