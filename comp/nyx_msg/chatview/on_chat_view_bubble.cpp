// Bubbles and cards behind transcript lines, the view background, the repaint requests that
// repaint the whole view or one link, person or row box, and the writers of the bubble and
// floating-button pictures.
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

#include "chatview/on_chat_view_pass.h"
#include "graphics/draw_helpers.h"
#include "graphics/graphic_colors.h"

namespace {
const TColor kCardFill = make_rgb(254, 254, 254);  // near white: pure white is the shape key

// A left bubble without tail: the card body and file-line frame.
void card_bubble(TNY_canvas& c, const TRect& r, TColor fill, int tail) {
    gfx_draw_balloon_frame(c, 1, r, fill, gfx_color_darken(fill, 32), true, tail);
}

// Asks QImageReader for the size instead of loading the picture into an image. A missing or
// unreadable file, or one without a usable size, gives a null rect, whose isValid() is false;
// store_picture_file relies on that.
QRect picture_size(const QString& file) {
    if (!QFileInfo::exists(file)) return {};
    const QSize s = QImageReader(file).size();
    return s.isValid() ? QRect(0, 0, s.width(), s.height()) : QRect();
}
}  // namespace

// The composed nine-piece bubble, keyed on its bottom-left pixel already (those pixels are
// transparent), kept per picture, size, divider and fill until the pictures or the style change.
QImage TOnChatView::composed_bubble(const QImage& B, int w, int h, bool F, TColor fill) {
    // cacheKey() identifies the contents of the QImage, so another picture gets its own entry even
    // when size, divider and fill are the same.
    const auto key = std::make_tuple(B.cacheKey(), w, h, F, fill);
    if (auto it = Fbubbles.find(key); it != Fbubbles.end()) return it->second;
    const int LW = BubbleLeftWidth, LH = BubbleLeftHeight, LC = BubbleLeftCenterHeight,
              LB = BubbleLeftBottomHeight;
    const int RW = BubbleRightWidth, RH = BubbleRightHeight, RC = BubbleRightCenterHeight,
              RB = BubbleRightBottomHeight;
    const int BW = B.width(), BH = B.height();
    // The bitmap starts out in the fill colour, so any area the pieces leave uncovered still shows
    // the bubble's body colour. A failed allocation is returned as a null image and not cached.
    QImage T = gfx_new_bitmap(w, h, fill);
    if (T.isNull()) return T;
    {
        QPainter p(&T);
        // Pieces are copied as they are (no smoothing), stretched where the grid says.
        auto put = [&](int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
            // Spans turn zero or negative when the bubble is smaller than its fixed pieces or when
            // a piece has no height. Those pieces are skipped here, so the calls below need no
            // checks of their own.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
            p.drawImage(QRect(dx, dy, dw, dh), B, QRect(sx, sy, sw, sh));
        };
        const int cy = LC >= 1 ? (h - LC) / 2 : 0;
        put(0, 0, LW, LH, 0, 0, LW, LH);
        if (LC >= 1) put(0, LH, LW, LC, 0, cy, LW, LC);
        put(0, LH + LC, LW, LB, 0, h - LB, LW, LB);
        if (LH + LC + LB < h) {
            // The row just above the centre piece is stretched to fill both gaps beside it. With h
            // = 100 and 20 for LH, LC and LB, cy is 40: the first stretch covers rows 20 to 39,
            // the centre piece 40 to 59, the second stretch 60 to 79, and the bottom piece starts
            // at 80.
            put(0, LH - 1, LW, 1, 0, LH, LW, cy - LH);
            put(0, LH - 1, LW, 1, 0, cy + LC, LW, h - LB - cy - LC);
        }
        const int cy2 = RC >= 1 ? (h - RC) / 2 : 0;
        // The right column mirrors the left one but is measured from the right edges of the
        // picture and of the bubble, with its own heights, so the two sides may be cut
        // differently.
        put(BW - RW, 0, RW, RH, w - RW, 0, RW, RH);
        if (RC >= 1) put(BW - RW, RH, RW, RC, w - RW, cy2, RW, RC);
        put(BW - RW, RH + RC, RW, RB, w - RW, h - RB, RW, RB);
        if (RH + RC + RB < h) {
            put(BW - RW, RH - 1, RW, 1, w - RW, RH, RW, cy2 - RH);
            put(BW - RW, RH - 1, RW, 1, w - RW, cy2 + RC, RW, h - RB - cy2 - RC);
        }
        // One pixel column at x = LW is stretched between the side columns. With LW = 20, RW = 30
        // and w = 200 it spans 150 pixels.
        put(LW, 0, 1, RH, LW, 0, w - RW - LW, RH);
        put(LW, BH - RB, 1, RB, LW, h - RB, w - RW - LW, RB);
        put(LW, LH, 1, LC, LW, LH, w - RW - LW, h - LB - LH);
        if (F) {
            p.setPen(QColor::fromRgb(gfx_rgb_to_pixel(gfx_color_darken(fill, 64))));
            p.drawLine(LW + 1, h - MultiTextBtnHeight, w - RW - 1, h - MultiTextBtnHeight);
        }
    }
    // The bubble picture's corner background is the colour of the bottom-left pixel.
    const QRgb k = T.pixel(0, h - 1) & 0xFFFFFFu;
    // Alpha is masked out of the comparison, and the whole bitmap is scanned, not just the
    // corners. A bubble picture must therefore not reuse its corner colour inside the body, or
    // that area turns transparent too. The painter's block has to end before the pixels are edited
    // directly.
    for (int y = 0; y < h; ++y) {
        // The cast needs gfx_new_bitmap to deliver 32 bits per pixel.
        auto* line = reinterpret_cast<QRgb*>(T.scanLine(y));
        for (int x = 0; x < w; ++x)
            if ((line[x] & 0xFFFFFFu) == k) line[x] = 0;
    }
    // Resizing the view can produce many sizes, so the cache is emptied as a whole at 512 entries.
    // Images already handed out stay valid because QImage copies share their data by reference
    // count.
    if (Fbubbles.size() >= 512) Fbubbles.clear();
    Fbubbles.emplace(key, T);
    return T;
}

// Paints what lies behind one row and returns the colour chosen for it. Without a line or a style
// nothing is painted and c0 comes back unchanged.
TColor TOnChatView::DrawChatBubble(const TNYChatLineInfo* L, TNY_canvas& C, const QImage& B,
                                   const TRect& R, TColor c0, bool F, bool N) {
    if (L == nullptr || FStyle == nullptr) return c0;
    const int k = L->StyleNo;
    const int w = R.Width(), h = R.Height();
    if (k == lk_accept || k == lk_list_subject) {
        const bool rounded = L->AcceptKind == rdakSipVoice || L->AcceptKind == rdakSipVideo;
        TColor fill = AcceptControlColor == FStyle->Color
                          ? FSelectedBackColor
                          : gfx_color_brighten_dark(AcceptControlColor);
        if (k == lk_accept && L->lineAcceptColor != clNone)
            fill = gfx_color_brighten_dark(L->lineAcceptColor);
        // The halving is integer division: an AcceptPenDeep of 1 becomes 0 and leaves the pen at
        // the plain style colour.
        const TColor pen = AcceptPenDeep / 2 > 0
                               ? gfx_color_shade_strong(FStyle->Color, AcceptPenDeep / 2)
                               : FStyle->Color;
        // Subject rows never get the card. They end in this branch with a translucent shape, a
        // separator line or no painting at all.
        if (k == lk_list_subject) {
            if (AcceptDraw) {
                gfx_alpha_shape(C, R, fill, psSolid, BubbleRectRound, BubbleAlpablendValue, pen);
                if (AcceptTitlePenDeep > 0) {
                    fill = gfx_color_darken(fill, AcceptTitlePenDeep);
                    gfx_alpha_rect(C, TRect{R.Left, R.Top, R.Right, R.Top + AcceptTitleHeight},
                                   fill, 64, 0, gfx_color_darken(fill, AcceptPenDeep));
                }
            } else if (h > 0 && UseViewListKind != ruvkOnlyList && AcceptPenDeep / 2 > 0 &&
                       UseLinePerRowViewCtrl) {
                // The separator sits halfway into the gap below the row: a lineGap of 10 puts it 5
                // pixels under R.Bottom, outside the row's own rectangle.
                const int y = R.Bottom + lineGap / 2;
                C.FillRect(TRect{LeftMargin + ChatInfoGap, y, FTextWidth, y + 1}, pen);
            }
            return fill;
        }
        fill = kCardFill;
        card_bubble(C, R, fill, NoBubbleTriangle);
        if (L->lineAcceptTitleColor != clNone && !rounded) {
            fill = gfx_color_brighten_dark(L->lineAcceptTitleColor);
            gfx_round_rect_keyed(C, TRect{R.Left, R.Top, R.Right, R.Top + AcceptTitleHeight}, fill,
                                 psSolid, BubbleRectRound, gfx_color_darken(fill, AcceptPenDeep));
        } else if (!rounded) {
            // Without a title colour a thin line closes the title area. It is inset by one pixel
            // on each side so that it doesn't cross the card's frame. Voice and video cards get
            // neither band nor line.
            C.FillRect(TRect{R.Left + 1, R.Top + AcceptTitleHeight, R.Right - 1,
                             R.Top + AcceptTitleHeight + 1},
                       pen);
        }
        if (F && L->extra().Button3.isEmpty()) {
            const int top = R.Bottom - AcceptBtnHeight, bottom = R.Bottom - 10;
            const int left = R.Left + 16, right = R.Right - 16;
            if (!L->extra().Button2.isEmpty()) {
                // For a card from 0 to 300, left is 16 and right is 284, so first_w is 129. The
                // first button spans 16 to 145 and the second 150 to 284, which leaves a gap of 5
                // pixels.
                const int first_w = (right - left) / 2 - 5;
                card_bubble(C, TRect{left, top, left + first_w, bottom}, kCardFill, 0);
                card_bubble(C, TRect{left + first_w + 5, top, right, bottom}, kCardFill, 0);
            } else if (!L->extra().Button1.isEmpty()) {
                card_bubble(C, TRect{left, top, right, bottom}, kCardFill, 0);
            } else {
                C.FillRect(TRect{R.Left + 1, top, R.Right - 1, top + 1}, pen);
            }
        }
        // This is the title colour if a title band was painted, otherwise the card colour.
        return fill;
    }
    TColor fill = c0;
    if (k == lk_file) {
        fill = kCardFill;
        card_bubble(C, R, fill, NoBubbleTriangle);
    } else if (B.isNull() || NoBubble) {
        // A row counts as incoming only if it is laid out on the left and wasn't sent by the user.
        // An empty SelfUserId can't identify anyone, so display_left decides alone.
        const bool left = L->display_left && (SelfUserId.isEmpty() || L->sender_id != SelfUserId);
        TColor colour = left ? BubbleLeftBrushColor : BubbleRightBrushColor;
        if (L->line_type == QLatin1String("D") && !NouseDeleteStyle)
            colour = gfx_color_shade_strong(colour, 32);
        const TColor pen = gfx_color_darken(colour, 32);
        const int t = NoBubbleTriangle;
        if (NoUseBubble)
            gfx_opaque_shape(C, R, colour, 2, pen);
        else
            gfx_draw_balloon_frame(C, left ? 1 : 0, R, colour, pen, left && N, t);
        const TColor divider = gfx_color_darken(colour, 64);
        if (F) {
            // The divider leaves out the tail's width on the side where the tail is. With t = 6, a
            // left bubble's line starts 7 pixels in from R.Left and a right bubble's ends 7 pixels
            // before R.Right.
            const int y = R.Bottom - MultiTextBtnHeight;
            C.FillRect(left ? TRect{R.Left + t + 1, y, R.Right - 1, y + 1}
                            : TRect{R.Left + 1, y, R.Right - t - 1, y + 1},
                       divider);
        }
        // replytext_top is relative to the top of the row; zero or less means there is no line
        // between quote and reply.
        if (L->replyLine && L->replytext_top > 0) {
            const int y = R.Top + L->replytext_top;
            C.FillRect(left ? TRect{R.Left + t + 8, y, R.Right - 8, y + 1}
                            : TRect{R.Left + 8, y, R.Right - t - 8, y + 1},
                       divider);
        }
        return colour;
    }
    // A file row arrives here with its card already painted, so without a picture it returns the
    // card colour.
    if (B.isNull() || NoBubble || w <= 0 || h <= 0) return fill;
    // The centre pixel, row first and then column, stands for the body colour: a 60 by 40 picture
    // is sampled at row 20, column 30. The result also goes into the cache key and sets the
    // divider's shade.
    if (B.width() / 2 > 0 && B.height() / 2 > 0)
        fill = gfx_bitmap_pixel_color(B, B.height() / 2, B.width() / 2, false);
    C.Draw(R.Left, R.Top, composed_bubble(B, w, h, F, fill));
    return fill;
}

// ---- background -----------------------------------------------------------------------------

void TOnChatView::draw_background(TNY_canvas& C, const TRect& ARect, bool AFill, int AHeight,
                                  int AWidth, int Avert) {
    if (FStyle == nullptr) return;
    if (BackgroundBitmap.isNull() || BackgroundStyle == bsNoBitmap) {
        // Without AFill nothing is painted; only the brush is set to the window colour for
        // whatever the caller fills next.
        if (AFill)
            C.FillRect(TRect{0, 0, AWidth, AHeight}, C.Brush.Color);
        else
            C.Brush.Color = clWindow;
        return;
    }
    if (Transparent) return;
    // Modes without a picture painter of their own show the plain colour.
    C.FillRect(ARect, C.Brush.Color);
    const int bw = BackgroundBitmap.width(), bh = BackgroundBitmap.height();
    switch (BackgroundStyle) {
        case bsStretched:
            C.StretchDraw(
                TRect{-ARect.Left, -ARect.Top, width() - ARect.Left, height() - ARect.Top},
                BackgroundBitmap);
            break;
        case bsTiled:
        case bsTiledAndScrolled: {
            // Tiles are placed in window coordinates; the scrolled form moves them with the rows.
            const int dx = BackgroundStyle == bsTiledAndScrolled ? Fhorz_pos : 0;
            const int dy = BackgroundStyle == bsTiledAndScrolled ? Avert : 0;
            // Only tiles that touch ARect are drawn. With bh = 100, dy = 250 and ARect from 0 to
            // 300, j runs from 2 to 5 and the tiles land at -50, 50, 150 and 250.
            for (int j = (dy + ARect.Top) / bh; j <= (dy + ARect.Bottom) / bh; ++j)
                for (int i = (dx + ARect.Left) / bw; i <= (dx + ARect.Right) / bw; ++i)
                    C.Draw(i * bw - dx, j * bh - dy, BackgroundBitmap);
            break;
        }
        default:
            break;
    }
}

// ---- repaint requests -----------------------------------------------------------------------

void TOnChatView::refresh_validate(int Akind, const QString&) {
    // Kind 0 paints at once, before the call returns. Kind 1 queues the paint, so several requests
    // can merge into one. Other values do nothing.
    if (Akind == 0)
        repaint();
    else if (Akind == 1)
        update();
}

void TOnChatView::InvalidateLinkRect(int ALineNo, const QString&) {
    if (ALineNo < 0 || FStyle == nullptr) return;
    if (FStyle->FullRedraw) {
        refresh_validate(1);
        return;
    }
    const auto* links = GetLinkinfo(ALineNo);
    if (links == nullptr || links->empty()) return;
    const auto& box = links->front();
    // Link boxes are kept in content coordinates; subtracting the scroll positions turns them into
    // widget coordinates.
    repaint(box.Left - Fhorz_pos, box.Top - get_vert_pos(), box.Width, box.Height);
}

void TOnChatView::InvalidatePersonRect(int ALineNo) {
    if (ALineNo < 0 || FStyle == nullptr) return;
    if (FStyle->FullRedraw) {
        refresh_validate(1);
        return;
    }
    const auto* persons = GetPersoninfo(ALineNo);
    // A row with persons is repainted as a whole row box. If none are recorded, the whole view is
    // painted at once.
    if (persons != nullptr && !persons->empty())
        InvalidateDrawInfoRect(GetChatDrawLineInfo(ALineNo));
    else
        refresh_validate(0);
}

void TOnChatView::InvalidateDrawInfoRect(const TNYChatDrawLineInfo* R) {
    if (FStyle == nullptr) return;
    // This test comes before the null check, so under FullRedraw even a null row queues a paint of
    // the whole view.
    if (FStyle->FullRedraw) {
        refresh_validate(1);
        return;
    }
    if (R == nullptr) return;
    repaint(R->CtrlLeft - Fhorz_pos, R->CtrlTop - get_vert_pos(), R->CtrlWidth, R->CtrlHeight);
}

void TOnChatView::RefreshDrawInfo(const TNYChatDrawLineInfo* R) {
    // If CurrentDrawInfo is null as well, InvalidateDrawInfoRect handles it.
    InvalidateDrawInfoRect(R != nullptr ? R : CurrentDrawInfo);
}

void TOnChatView::ReformatDrawInfo(TNYChatDrawLineInfo* R) {
    if (R == nullptr) return;
    auto* e = entry(R->LineNo);
    // Lays out the row only while its entry still holds this very object; a row that has been
    // replaced is ignored. R must still be alive, since its LineNo is read first.
    if (e == nullptr || e->row.get() != R) return;
    int y = R->baseline;
    // Must be saved before format_line, which may change the height. R is read again afterwards,
    // so format_line has to keep the same row object.
    const int old_height = R->CtrlHeight;
    format_line(R->LineNo, false, rvfkFull, y);
    // A stale table is left alone, as patching one entry wouldn't make it usable.
    if (!tops_stale_ && static_cast<size_t>(R->LineNo) < tops_.size())
        tops_[static_cast<size_t>(R->LineNo)] = top_of(*e);  // its boxes may have changed
    // A row that changed its height moves the rows below it (they are shifted, not measured).
    if (R->CtrlHeight != old_height) format_chat();
    refresh_validate(0);
}

// ---- writers --------------------------------------------------------------------------------

void TOnChatView::drop_paint_caches() {
    // The bitmap setters call this before they request the repaint, so the next paint composes its
    // bubbles anew.
    Fbubbles.clear();
    Fpictures.clear();
    Fperson_pictures.clear();
}

void TOnChatView::SetBubbleBitmap_Left(const QImage& bitmap) {
    FBubbleBitmap_Left = bitmap;
    // DrawChatBubble uses this colour for left bubbles drawn without a picture, so they match the
    // body of the picture set here.
    BubbleLeftBrushColor =
        gfx_bitmap_pixel_color(bitmap, bitmap.height() / 2, bitmap.width() / 2, false);
    drop_paint_caches();
    refresh_validate(1);
}

void TOnChatView::SetBubbleBitmap_Right(const QImage& bitmap) {
    FBubbleBitmap_Right = bitmap;
    BubbleRightBrushColor =
        gfx_bitmap_pixel_color(bitmap, bitmap.height() / 2, bitmap.width() / 2, false);
    drop_paint_caches();
    refresh_validate(1);
}

void TOnChatView::SetBubbleBitmap_Left_Same(const QImage& bitmap) {
    // Unlike the two setters above, this one leaves the brush colours untouched.
    FBubbleBitmap_Left_Same = bitmap;
    drop_paint_caches();
    refresh_validate(1);
}

namespace {
void store_picture_file(QString& name, QRect& size, const QString& file) {
    name = file;
    // The name is always taken over, but the size changes only if the file could be read.
    // Otherwise the previous size stays in place. No repaint is requested here or in the setters
    // below.
    if (const QRect r = picture_size(file); r.isValid()) size = r;
}
}  // namespace

void TOnChatView::SetChatNoticeFloatBtnFile(const QString& file) {
    store_picture_file(FChatNoticeFloatBtnFile, FChatNoticeFloatBtnFileRect, file);
}
void TOnChatView::SetChatAiFloatBtnFile(const QString& file) {
    store_picture_file(FChatAiFloatBtnFile, FChatAiFloatBtnFileRect, file);
}
void TOnChatView::SetChatLastBtnFile(const QString& file) {
    store_picture_file(FChatLastBtnFile, FChatLastBtnFileRect, file);
}
void TOnChatView::SetButtonThumnailGif(const QString& file) {
    store_picture_file(FButtonThumnailGif, Fgif_mark_rect, file);
}
