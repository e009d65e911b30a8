// The paint pass of the transcript view: which rows a paint composes, the rows in their fixed
// order (side bands, senders, row colours, decorations by line kind, runs, pictures, tints)
// into one buffer copied in one blit, the separators and centre buttons, and the picture copy
// of a range of rows.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "chatview/on_chat_view_pass.h"
#include "core/text_lookup.h"
#include "graphics/draw_helpers.h"
#include "graphics/markup_pictures.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"

namespace {
// Both kinds get their content from paint_tile_row, so paint_kind_decoration returns for them
// before it draws any runs, and paint_row_tints tints their own box instead of the full-width row.
bool is_tile(int k) {
    return k == lk_thumnail || k == lk_button_list;
}

// Clears a flag on every way out of a scope.
struct TFlagScope {
    bool& flag;
    // The destructor writes false instead of putting an earlier value back, so a scope may only be
    // opened while the flag is still false. Paint makes sure of that by returning early when
    // FPainting is set.
    explicit TFlagScope(bool& f) : flag(f) { flag = true; }
    ~TFlagScope() { flag = false; }
};
}  // namespace

void TOnChatView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    Paint(painter, event->rect());
}

// Works out which rows the clip touches, has DrawView compose them into FFrame, then copies just
// the clip to the window. FFrame lives on between paints, which is what lets a small repaint
// redraw a few rows and still show the rest.
void TOnChatView::Paint(QPainter& painter, const QRect& clip) {
    if (FStyle == nullptr) {
        TNY_canvas c(&painter);
        // QRect::right() and bottom() name the last pixel inside, while TRect edges are exclusive,
        // hence the + 1: a clip with left 10 and width 20 has right() 29 and becomes 10 to 30.
        c.FillRect(TRect{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1}, clWindow);
        c.Font = TNY_font{QStringLiteral("MS Sans Serif"), 9, clWindowText, 0, 1};
        c.TextOut(1, 1,
                  dictionary_text_or(9700311, QStringLiteral("Error: style is not assigned")));
        c.FrameRect(chat_rect(0, 0, width(), height()), clWindowText);
        return;
    }
    // Rows that wait for their measure are measured before the band is painted.
    if (!FPainting) measure_band();
    // A paint that cannot compose now shows the last composed frame, never blank pixels.
    if (FPainting || FDestorying || Fskipformatting) {
        if (!FFrame.isNull()) painter.drawImage(clip, FFrame, clip);
        return;
    }
    // Set only after the early returns above, and held until Paint leaves. A nested Paint during
    // composing then takes the last-frame path and neither measures nor draws into the same
    // buffer.
    TFlagScope painting(FPainting);
    // Transcript coordinates: with the view scrolled to 500 and a clip covering window rows 0 to
    // 99, top is 500 and bottom is 600, one past the last row.
    const int top = get_vert_pos() + clip.top(), bottom = get_vert_pos() + clip.bottom() + 1;
    const int n = LineCount();
    int first = FPaintStartLine, last = FPaintEndLine;
    if (UseThumnail) {
        // This short path relies on the buffer already holding the other tiles, so it needs
        // FLoadedThumnail from an earlier paint and is dropped when the style asks for a full
        // redraw.
        if (LastLinkMovedDrawLineNo >= 0 && FLoadedThumnail && !FStyle->FullRedraw) {
            // Only the tiles between the old and the new hovered tile.
            auto* now = GetChatDrawLineInfo(LastLinkMovedDrawLineNo);
            // The hovered tile is remembered by line number while DrawView walks draw numbers, so
            // it is translated through its row; the line number itself serves if there is no row.
            // A move from draw number 12 to 9 repaints 9 to 12.
            first = last = now ? now->DrawNo : LastLinkMovedDrawLineNo;
            if (OldlinkinfoNo >= 0) {
                auto* old = GetChatDrawLineInfo(OldlinkinfoNo);
                const int o = old ? old->DrawNo : OldlinkinfoNo;
                first = std::min(first, o);
                last = std::max(last, o);
            }
            FGIFEndLine = last;
            Ftiles_only = true;
        } else {
            // Widened by ListCountPerCol entries at both ends, so tiles cut by the clip edge are
            // composed too. With 4 per group and a top hit on 20, painting starts at 16.
            first = std::max(0, GetDrawLineNo(top, 1) - ListCountPerCol);
            last = GetDrawLineNo(bottom, 2) + ListCountPerCol;
        }
        FLoadedThumnail = true;
    } else if (UseButtonList) {
        if (LastListIndex < 0) return;
        first = LastListIndex;
        last = LastListIndex + ListCountPerCol;
    } else {
        // The end of the band is looked up again only when the bottom of the repainted area has
        // moved. It is taken from the full window height, not from the clip, because animations
        // and picture keeping work on the whole band.
        if (bottom != FOldPaintHeight) {
            FOldPaintHeight = bottom;
            FPaintEndLine = std::min(n - 1, GetDrawLineNo(get_vert_pos() + height(), 2));
        }
        // Animations run for the lines of the band.
        FGIFEndLine = FPaintEndLine;
        // Rows outside the repainted area keep what the buffer holds.
        first = std::max(FPaintStartLine, GetDrawLineNo(top, 1));
        last = std::min(FPaintEndLine, GetDrawLineNo(bottom, 2));
    }
    if (UseThumnail || UseButtonList) {
        // The upper bound is held at 0 for an empty list because std::clamp needs its low bound
        // not to exceed its high one. Row 0 is then asked for, and paint_row returns when no entry
        // exists.
        first = std::clamp(first, 0, std::max(0, n - 1));
        last = std::clamp(last, 0, std::max(0, n - 1));
    }
    // A size change throws the old buffer away. The minimum of 1 by 1 keeps the request valid for
    // a window with no width or height.
    if (FFrame.size() != size()) {
        FFrame = gfx_new_bitmap(std::max(1, width()), std::max(1, height()));
        if (FFrame.isNull()) return;
    }
    // The count picture and its flags last for one pass: they are reset before the rows are drawn,
    // and the picture is released again afterwards.
    FCountBitmap = QImage();
    FCountBitmapTrans = FCountBitmapTried = false;
    const TRect r{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1};
    DrawView(FFrame, r, first, last, nullptr, true, get_vert_pos());
    Ftiles_only = false;
    FCountBitmap = QImage();
    // With NoDraw set the rows are still composed into FFrame, but the window gets only the
    // loading animation, and that only if AniShow is on.
    if (!NoDraw)
        painter.drawImage(clip, FFrame, clip);
    else if (AniShow)
        paint_loading_animation(painter);
}

// The row's full-width box in buffer coordinates; only the vertical offset is applied, so it does
// not move with horizontal scrolling. For a client 400 wide, CtrlTop 900, CtrlHeight 40 and Avert
// 800, the inset box is 4 to 396 across and 100 to 140 down.
TRect TOnChatView::GetRowRect(const TRect& client, const TNYChatDrawLineInfo& R, bool inset,
                              int Avert) const {
    TRect r = client;
    if (inset) {
        r.Left += 4;
        r.Right -= 4;
    } else {
        r.Right -= VScrollBarWidth;
    }
    r.Top = R.CtrlTop - Avert;
    r.Bottom = r.Top + R.CtrlHeight;
    return r;
}

// Shared by the window paint and the picture copy. Avert is the transcript position that lands on
// buffer row 0. With Apaint false there is no background, no tint, no overlay, and Fpictures is
// left alone, since the copied range need not be the visible band.
void TOnChatView::DrawView(QImage& buffer, const TRect& clip, int Astartline, int Aendline,
                           QImage* ADrawBitmap, bool Apaint, int Avert) {
    if (FDestorying || FStyle == nullptr) return;
    TNY_canvas canvas(&buffer);
    TOnChatPass pass;
    pass.c = &canvas;
    pass.buffer = &buffer;
    pass.paint = Apaint;
    pass.hoff = Fhorz_pos;
    pass.voff = Avert;
    pass.width = buffer.width();
    pass.height = buffer.height();
    // The selection may run upward, with its end before its start, so the rows compare against an
    // ordered pair.
    pass.sel_first = std::min(SelStartNo, SelEndNo);
    pass.sel_last = std::max(SelStartNo, SelEndNo);
    {
        // Only the character offsets are wanted here; the two line numbers are dropped because
        // sel_first and sel_last already hold the range.
        int first = 0, last = 0;
        get_sel_bounds(first, last, pass.sel_start_offs, pass.sel_end_offs);
    }
    pass.draw_selected = UseDrawSelected || (AllowSelection && Selection && SelStartNo != SelEndNo);
    pass.tiles_only = Ftiles_only && Apaint;
    pass.clip = clip;
    try {
        canvas.SetClip(clip);
        canvas.Brush = TNY_brush{Apaint ? FStyle->Color : clWindow, bsSolid};
        if (Apaint) {
            if (Transparent) {
                // The parent shows through what the rows leave transparent.
                if (QPainter* p = canvas.painter()) {
                    // Source mode replaces pixels, alpha included. Under SourceOver a transparent
                    // fill changes nothing and the previous frame would stay visible, so the mode
                    // is switched for this one fill and put back for the rows.
                    p->setCompositionMode(QPainter::CompositionMode_Source);
                    p->fillRect(clip.Left, clip.Top, clip.Width(), clip.Height(), Qt::transparent);
                    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
                }
            } else if (!pass.tiles_only) {
                // A tiles-only pass must leave the pixels between its tiles alone, so it skips
                // this fill and draws the background tile by tile in the loop.
                draw_background(canvas, clip, true, pass.height, pass.width, Avert);
            }
        }
        if (UseButtonList) {
            paint_button_list_arrows(pass);
            if (LastListIndex < 0) return;
        }
        for (int i = Astartline; i <= Aendline; ++i) {
            if (pass.tiles_only) {
                const auto* R = GetChatDrawLineInfo(i);
                if (R == nullptr) continue;
                const TRect tile = chat_rect(R->CtrlLeft - pass.hoff, R->CtrlTop - Avert,
                                             R->CtrlWidth, R->CtrlHeight);
                // The part of the tile inside the clip: a tile from 100 to 180 under a clip
                // starting at 150 leaves 150 to 180. Clipping to it keeps the fresh background and
                // the row's drawing off neighbouring tiles.
                const TRect part{std::max(tile.Left, clip.Left), std::max(tile.Top, clip.Top),
                                 std::min(tile.Right, clip.Right),
                                 std::min(tile.Bottom, clip.Bottom)};
                if (part.is_empty()) continue;
                canvas.SetClip(part);
                if (!Transparent)
                    draw_background(canvas, part, true, pass.height, pass.width, Avert);
            }
            paint_row(pass, i);
            // The next tile, and the overlays after the loop, need the full clip again.
            if (pass.tiles_only) canvas.SetClip(clip);
            if (ADrawBitmap != nullptr) {
                // The copy reads the buffer's pixels, so drawing still held by the canvas has to
                // reach it first. Each painted row overwrites the copy, which ends up showing the
                // buffer after the last one.
                canvas.flush();
                *ADrawBitmap = buffer.copy();
            }
        }
        // Overlays come after the loop so that no row can cover them.
        if (Apaint) paint_overlays(pass);
        canvas.flush();
    } catch (...) {
        // A failing painter abandons the pass; the window keeps what the buffer showed.
    }
    // Pictures of lines that left the band (a screen's worth around it) are not kept.
    if (Apaint) {
        const int margin = std::max(10, FPaintEndLine - FPaintStartLine + 1);
        for (auto it = Fpictures.begin(); it != Fpictures.end();) {
            const int no = it->second.line_no;
            const bool near = no >= FPaintStartLine - margin && no <= FPaintEndLine + margin;
            it = near ? std::next(it) : Fpictures.erase(it);
        }
    }
}

// Composes one row from back to front. The state it leaves in pass (colour, hover, highlight, box)
// is read by the decoration, tile and tint methods it calls, so it must be set before them.
void TOnChatView::paint_row(TOnChatPass& pass, int i) {
    auto* e = entry(i);
    if (e == nullptr) return;
    TNYChatLineInfo& L = *e->line;
    TNYChatDrawLineInfo& R = *e->row;
    if (!L.Visible || (L.StyleNo == lk_thumnail && L.ThumnailEndOfLine)) return;
    TNY_canvas& c = *pass.c;
    const int k = L.StyleNo;
    pass.index = i;
    pass.picture_row = (k == lk_list_subject && L.ViewCtrlKind == vck_emo) || k == lk_emoticon ||
                       k == lk_thumnail || k == lk_button_list;
    // True only for selections spanning several lines: a range of 5 to 8 marks all four rows,
    // while 5 to 5 marks none and is left to the run drawing in paint_kind_decoration.
    pass.in_selection =
        Selection && pass.sel_first != pass.sel_last && i >= pass.sel_first && i <= pass.sel_last;
    if ((BackgroundBitmap.isNull() || BackgroundStyle == bsNoBitmap) && different_color) {
        c.FillRect(TRect{LeftMargin, R.Top - pass.voff, pass.width - RightMargin,
                         R.Top - pass.voff + R.Height + 2},
                   L.display_left ? color_left : color_right);
    }
    pass.row_colour = FStyle->Color;
    pass.hover = 0;
    pass.highlighted = false;
    // The sender goes beneath the row's content here, or on top of it at the end of this method
    // when PersonDrawLast is set; the two conditions exclude each other, so it is drawn once at
    // most.
    if (!PersonDrawLast && L.person_info != nullptr && L.display_left)
        PaintPerson(c, pass.row_colour, R.PersonLeft - pass.hoff, false, L.person_info,
                    R.PersonTop - Fperson_height - pass.voff);
    // Compared by address, so CurrentDrawInfo must point at the very row object that entry()
    // returns, not at a copy.
    const bool current = &R == CurrentDrawInfo && DrawItemOver;
    if (pass.draw_selected && (L.selected || (current && UseDrawSelected))) {
        // Hover starts at 1, becomes 4 when the row is highlighted, and 2 wins when it is the
        // current row. In the tile view a row that is no tile stays unhighlighted, though it can
        // still reach 2.
        pass.hover = 1;
        if (!UseThumnail || k == lk_thumnail) {
            pass.highlighted = true;
            pass.hover = 4;
        }
        if (current) pass.hover = 2;
        if (pass.highlighted)
            pass.row_colour = UseThumnail ? FStyle->BtnHoverColor : FStyle->HoverColor;
    } else if (pass.draw_selected && pass.in_selection) {
        pass.row_colour = FStyle->HoverColor;
    }
    // Replaces the colour chosen above for list views: a row that is merely hovered gets
    // HoverColor, a selected one SelColor, even while the pointer is on it.
    if (pass.paint && pass.highlighted && UseViewList)
        pass.row_colour = (current && !L.selected) ? FStyle->HoverColor : FStyle->SelColor;
    FSelectedBackColor = pass.row_colour;
    const TRect client{0, 0, pass.width, pass.height};
    if (k == lk_person || k == lk_list_subject || k == lk_filelist) {
        pass.box = GetRowRect(client, R, AcceptDraw || UseSelectLineColor, pass.voff);
        if (k == lk_list_subject) {
            TRect kind = pass.box;
            kind.Left += KindBoxLeft;
            kind.Right = kind.Left + KindBoxWidth;
            if (L.KindColor != clNone) {
                c.FillRect(kind, L.KindColor);
                // Stored in window coordinates with the scroll offset already taken off, so it
                // holds for the scroll position of this pass only.
                L.kindRect = QRect(kind.Left, kind.Top, kind.Width(), kind.Height());
            }
        }
    } else {
        pass.box = chat_rect(R.Left - pass.hoff, R.Top - pass.voff, R.Width, R.Height);
    }
    // The box goes in by value: the bubble shifts and widenings made there do not reach pass.box,
    // which the later steps use.
    paint_kind_decoration(pass, L, R, pass.box);
    if (pass.picture_row) paint_tile_row(pass, L, R);
    if (pass.picture_row && pass.paint) paint_tile_tints(pass, L, R);
    // Tints come after the content because they are laid over it; drawn earlier they would be
    // hidden by bubbles and pictures.
    if (pass.paint && pass.draw_selected) paint_row_tints(pass, L, R);
    if (PersonDrawLast && L.person_info != nullptr && L.display_left)
        PaintPerson(c, pass.row_colour, R.PersonLeft - pass.hoff, false, L.person_info,
                    R.PersonTop - Fperson_height - pass.voff);
}

// Kinds of zero and above are handled entirely in the first block, which returns. Negative kinds
// go through the switch for their backdrop and then share the run drawing below it.
void TOnChatView::paint_kind_decoration(TOnChatPass& pass, TNYChatLineInfo& L,
                                        TNYChatDrawLineInfo& R, TRect box) {
    TNY_canvas& c = *pass.c;
    const int k = L.StyleNo;
    auto runs = [&] {
        if (!R.ChatLines.empty()) draw_info_chatlines(pass, 1, clNone, L, R);
    };
    // Only ever widens: a box 120 wide with a quoted reply of 200 grows to 200, while one of 250
    // stays as it is.
    auto reply_widen = [&] {
        if (L.replyLine && L.replyWidth > 0 && box.Width() < L.replyWidth)
            box.Right = box.Left + L.replyWidth;
    };
    if (k >= 0) {
        if (k != lk_person && !L.file_image) {
            if (L.display_left) {
                if (UseBubbleStyle) {
                    box.Left += BubbleLeftWidth;
                    reply_widen();
                }
                if (UseBubbleStyle || k != lk_text)
                    DrawChatBubble(&L, c, FBubbleBitmap_Left, box, pass.row_colour, R.multitext,
                                   L.person_info == nullptr);
            } else {
                // The widening precedes the shift, so a reply width of 200 ends as a bubble 198
                // wide, from 4 to 202 past the old left edge.
                reply_widen();
                box.Left += 4;
                box.Right += 2;
                DrawChatBubble(&L, c, FBubbleBitmap_Right, box, pass.row_colour, R.multitext,
                               false);
            }
        } else if (L.file_image) {
            if (k == lk_list_subject)
                DrawChatBubble(&L, c, FBubbleBitmap_Left, pass.box, pass.row_colour, R.multitext,
                               false);
            paint_picture_line(pass, L, R);
        }
        if (L.translateLine && !UseBubbleStyle && QFileInfo::exists(TranslateIconFile)) {
            const QImage icon = gfx_cached_picture(TranslateIconFile);
            c.StretchDraw(chat_rect(box.Left + 10, box.Top, FileImageSize, FileImageSize), icon);
        }
        if (L.replyLine && !UseBubbleStyle)
            c.FillRect(
                TRect{R.Left + BubbleLeftWidth - pass.hoff, R.Top - pass.voff,
                      R.Left + BubbleLeftWidth + 3 - pass.hoff,
                      R.Top + R.Height - BubbleLeftHeight - BubbleLeftBottomHeight - pass.voff},
                make_rgb(0xE9, 0xEC, 0xEF));
        draw_info_chatlines(pass, 1, clNone, L, R);
        // On the first selected row, in_selection is false only when the selection starts and ends
        // on that row. The selected part is then drawn as a second pass over the runs.
        if (Selection && pass.index == pass.sel_first && !pass.in_selection)
            draw_info_chatlines(pass, 2, clNone, L, R);
        if (L.ftp_p2p && L.display_left)
            paint_p2p_mark(pass, L, R.CtrlLeft + 90 - pass.hoff,
                           R.CtrlTop + 5 + (L.SameUser ? 0 : Fper_height_div) - pass.voff);
        if (k == lk_file && !L.file_image) PaintProgressbar(pass, R);
        if (pass.paint && DrawPushed && UseOnlyPersonList && k == lk_person &&
            PushPersonMovedDrawLineNo == R.LineNo) {
            // Cleared so that paint_row_tints does not add the selection tint on top of this one.
            pass.in_selection = false;
            const TColor edge = gfx_color_darken(ThumnailColor, 128);
            gfx_alpha_rect(c, pass.box,
                           UseSelectLineColor ? gfx_color_darken(ThumnailColor, 32) : ThumnailColor,
                           64, 0, edge);
        }
        if (k == lk_list_subject && L.UserComponent != nullptr) {
            if (auto* w = qobject_cast<QWidget*>(L.UserComponent)) {
                // The embedded widget sits at the row's lower edge: Top 700, Height 50 and a
                // scroll of 600 put it at 150. Rows far away are held at 10000 either way, and the
                // widget is shown only while its row is in the band.
                const int tag = std::clamp(R.Top + R.Height - pass.voff, -10000, 10000);
                w->setProperty(kChatChildTag, tag);
                w->move(w->x(), tag);
                if (R.DrawNo >= FPaintStartLine && R.DrawNo <= FPaintEndLine) w->setVisible(true);
            }
        }
        return;
    }
    switch (k) {
        case lk_break:
            PaintDateBreak(pass, R);
            break;
        case lk_break_new_line:
        case lk_break_new_line2:
            PaintNewLineBreak(pass, L, R, L.Center);
            break;
        case lk_center_button:
            PaintCenterButton(pass, L, R, false);
            break;
        case lk_center_button2:
            PaintCenterButton(pass, L, R, true);
            break;
        case lk_linebutton:
            if (pass.paint && DrawHover && !pass.in_selection &&
                LastLinkMovedDrawLineNo == R.LineNo)
                gfx_alpha_rect(c,
                               chat_rect(R.CtrlLeft - pass.hoff, R.CtrlTop - pass.voff, R.CtrlWidth,
                                         R.CtrlHeight),
                               ThumnailColor, 64, 1, gfx_color_darken(ThumnailColor, 128));
            break;
        // The picture file wins over the plain box. With its own BackColor the opacity is 64 lower
        // and wraps into 0 to 255: 200 gives 136, and 40 gives 232. The second % is needed because
        // C++ keeps the sign of a negative remainder.
        case lk_info:
            // One notice box across the line: a tiled picture would repeat its frame.
            if (!L.file_name.isEmpty() && QFileInfo::exists(L.file_name))
                eml_draw_stretched_image_file(c, box, L.file_name);
            else if (L.BackColor == clNone)
                gfx_alpha_rect(c, box, NotifyColor, NotifyOpacity, 0,
                               gfx_color_shade_strong(NotifyColor, 64));
            else
                gfx_alpha_rect(c, box, L.BackColor, ((NotifyOpacity - 64) % 256 + 256) % 256, 0,
                               L.BackColor);
            break;
        case lk_filelist:
            if (AcceptDraw)
                gfx_alpha_rect(c, box, FStyle->Color, NotifyOpacity, 10,
                               gfx_color_shade_strong(FStyle->Color, 64));
            break;
        case lk_picture:
        case lk_open_graphic:
            paint_picture_line(pass, L, R);
            break;
        case lk_emoticon:
            // The bubble covers only the text part, so the picture's height is taken off the row
            // height. Without text or a reply there is nothing for it to hold.
            if (UseBubbleStyle && (L.replyLine || !L.Text.trimmed().isEmpty())) {
                const int top = R.BubbleTop - pass.voff;
                DrawChatBubble(&L, c, FBubbleBitmap_Left_Same,
                               TRect{R.Left - pass.hoff, top, R.Left + R.Width - pass.hoff,
                                     top + R.Height - R.ImageHeight},
                               pass.row_colour, false, L.display_left);
            } else if (L.replyLine) {
                c.FillRect(
                    chat_rect(R.Left + BubbleLeftWidth - pass.hoff, R.Top - pass.voff, 3, R.Height),
                    make_rgb(0xE9, 0xEC, 0xEF));
            }
            runs();
            if (Selection && pass.index == pass.sel_first && !pass.in_selection)
                draw_info_chatlines(pass, 2, clNone, L, R);
            // Returns instead of breaking, since the shared code after the switch would draw the
            // runs a second time.
            return;
        default:
            break;
    }
    if (is_tile(k)) return;
    runs();
    if (k == lk_filelist) {
        if (L.file_image) paint_picture_line(pass, L, R);
        PaintProgressbar(pass, R);
        if (L.ftp_p2p)
            paint_p2p_mark(pass, L, R.CtrlLeft + 10 - pass.hoff, R.CtrlTop + 5 - pass.voff);
    } else if ((k == lk_room_state || k == lk_info) && !L.url.isEmpty() &&
               QFileInfo::exists(L.url)) {
        // The image stays null if PaintImage yields nothing, and the icon is then left out.
        // Otherwise it is centred in height: 16 pixels in a row of 40 start 12 down.
        QImage image;
        PaintImage(&pass, image, L, nullptr, 1, false, false);
        if (!image.isNull())
            c.Draw(R.CtrlLeft + 5 - pass.hoff,
                   R.CtrlTop + (R.CtrlHeight - image.height()) / 2 - pass.voff, image);
    }
}

// ---- separators and centre buttons ----------------------------------------------------------

void TOnChatView::PaintDateBreak(TOnChatPass& pass, const TNYChatDrawLineInfo& R) {
    if (R.ChatLines.empty()) return;
    TNY_canvas& c = *pass.c;
    const auto& run = R.ChatLines.front();
    const TColor pen = gfx_color_shade(pass.row_colour, BreakPenDeep);
    const TColor light = gfx_color_lighten(pen, 180);
    const int y = R.Top + R.Height / 2 - pass.voff;
    const int run_left = run.Left - pass.hoff, run_right = run.Left + run.Width - pass.hoff;
    if (!UseDateSingleLine) {
        // SetPixel follows directly, so pending canvas drawing is pushed out first to keep the
        // order.
        c.flush();
        // Odd pixels of each rule in the pen colour, even ones lightened, counted from its start.
        auto rule = [&](int x0, int x1) {
            for (int x = x0, n = 1; x < x1; ++x, ++n) c.SetPixel(x, y, n % 2 ? pen : light);
        };
        // Both rules stop 5 pixels short of the date text, so its position must have been measured
        // already; a row without runs returned at the top.
        rule(R.Left - pass.hoff, run_left - 5);
        rule(run_right + 5, R.CtrlWidth + LeftMargin - pass.hoff);
    }
    // Drawn after the rules, so its 15 pixel margin covers their inner ends, and before the runs,
    // so the date lands on top of it.
    if (DrawBreakShading) {
        const TColor box = make_rgb(0xF4, 0xF6, 0xF8);
        gfx_alpha_rect(c,
                       TRect{run_left - 15, run.Top - 4 - pass.voff, run_right + 15,
                             run.Top + run.Height + 4 - pass.voff},
                       box, 255, 20, box);
    }
}

void TOnChatView::PaintNewLineBreak(TOnChatPass& pass, const TNYChatLineInfo& L,
                                    const TNYChatDrawLineInfo& R, bool Acenter) {
    if (!L.drawUiline || R.ChatLines.empty()) return;
    TNY_canvas& c = *pass.c;
    const auto& run = R.ChatLines.front();
    const int y = R.Top + R.Height / 2 - pass.voff;
    const int end = R.CtrlWidth + LeftMargin - pass.hoff;
    const TColor pen = L.font_info.FontColor;
    // A centred caption gets a rule on both sides with a gap of 5. Otherwise one rule follows the
    // text after a gap of 10: a run at 100 with width 60 starts it at 170.
    if (Acenter) {
        c.FillRect(TRect{R.Left + 5 - pass.hoff, y, run.Left - 5 - pass.hoff, y + 1}, pen);
        c.FillRect(TRect{run.Left + run.Width + 5 - pass.hoff, y, end, y + 1}, pen);
    } else {
        c.FillRect(TRect{run.Left + run.Width + 10 - pass.hoff, y, end, y + 1}, pen);
    }
}

void TOnChatView::PaintCenterButton(TOnChatPass& pass, const TNYChatLineInfo& L,
                                    const TNYChatDrawLineInfo& R, bool Atwo) {
    if (!DrawBreakShading || R.ChatLines.empty()) return;
    TNY_canvas& c = *pass.c;
    const TColor fill = L.font_info.FontColor;
    const auto& a = R.ChatLines.front();
    // The button is its text run padded by 15 across and 4 down: a run at 100, 200 sized 60 by 20
    // gives 85 to 175 and 196 to 224.
    const TRect first{a.Left - 15 - pass.hoff, a.Top - 4 - pass.voff,
                      a.Left + a.Width + 15 - pass.hoff, a.Top + a.Height + 4 - pass.voff};
    gfx_alpha_rect(c, first, fill, 255, 10, fill);
    if (Atwo && R.ChatLines.size() > 1) {
        // Placed from the first button's right edge, not from b.Left. With that edge at 175 and a
        // run 50 wide, it spans 185 to 265, so the run has to start at 200 for equal margins.
        const auto& b = R.ChatLines[1];
        gfx_alpha_rect(c,
                       TRect{first.Right + 10, b.Top - 4 - pass.voff, first.Right + b.Width + 40,
                             first.Top + b.Height + 8},
                       fill, 255, 10, fill);
    }
}

// ---- tints ----------------------------------------------------------------------------------

void TOnChatView::paint_row_tints(TOnChatPass& pass, TNYChatLineInfo& L, TNYChatDrawLineInfo& R) {
    TNY_canvas& c = *pass.c;
    const int k = L.StyleNo;
    const TColor rc = pass.row_colour;
    const TRect client{0, 0, pass.width, pass.height};
    const TRect row = GetRowRect(client, R, AcceptDraw || UseSelectLineColor, pass.voff);
    // A row inside a multi-line selection gets this tint alone and skips the highlight and the top
    // buttons. The kinds listed here fall through and are tinted only if highlighted.
    if (pass.in_selection && k != lk_thumnail && k != lk_filelist && k != lk_linebutton &&
        k != lk_button_list) {
        gfx_alpha_rect(c, row, rc, 64, 0, UseSelectLineColor ? gfx_color_darken(rc, 32) : rc);
        return;
    }
    const bool marks =
        L.extra().Alert == QLatin1String("TRUE") || L.extra().Favor == QLatin1String("TRUE");
    const bool mark_kind = UseViewListKind == ruvkChatList || UseViewListKind == ruvkMsgList ||
                           UseViewListKind == ruvkButtonList;
    // Rows neither selected nor hovered still show their alert or favourite marks in the listed
    // view kinds, but take no tint.
    if (!pass.highlighted) {
        if (UseViewList && mark_kind && marks) paint_top_buttons(pass, L, R, true);
        return;
    }
    const TRect box = is_tile(k) ? pass.box : row;
    if (UseViewList) {
        // A row colour equal to the view's background would tint nothing visible, so both box and
        // edge are skipped; the buttons below are still drawn.
        if (rc != FStyle->Color) {
            TColor edge = rc;
            if (UseSelectLineColor)
                edge = L.selected
                           ? gfx_contrast_color(FStyle->Color, AcceptDraw ? SelectedLineColor : rc)
                           : gfx_color_darken(rc, 32);
            gfx_alpha_rect(c, box, rc, 64, 0, edge);
        }
        if (pass.hover == 2)
            paint_top_buttons(pass, L, R, false);
        else if (mark_kind && marks)
            paint_top_buttons(pass, L, R, true);
    } else if (UseSelectLineColor) {
        gfx_alpha_rect(c, box, gfx_color_darken(rc, 32), 64, 0, gfx_color_darken(rc, 64));
    } else {
        gfx_alpha_rect(c, box, rc, 64, 0, rc);
    }
}

// ---- the picture copy -----------------------------------------------------------------------

bool TOnChatView::capture_chat_data(bool Acurrent, const QString& Afilename) {
    // The range may reach beyond the visible band, and the bitmap height below is computed from
    // row positions, so every row has to be measured first.
    measure_all();
    int first = 0, last = 0;
    if (Acurrent) {
        refresh_all(rf_None);
        first = std::max(0, FPaintStartLine);
        last = std::min(FPaintEndLine, LineCount() - 1);
    } else {
        if (SelStartNo < 0 && SelEndNo < 0) return false;
        first = std::min(SelStartNo, SelEndNo);
        last = std::max(SelStartNo, SelEndNo);
    }
    auto* a = GetChatDrawLineInfo(first);
    auto* b = GetChatDrawLineInfo(last);
    if (a == nullptr || b == nullptr) return true;
    try {
        // The extra 40 is the margin: DrawView starts 10 above the first row's CtrlTop. If Top and
        // CtrlTop are both 1000 and the last row ends at 1300, the picture is 340 high with 10
        // free above and 30 below.
        const int h = b->CtrlTop + b->CtrlHeight - a->Top + 40;
        QImage bitmap = gfx_new_bitmap(std::max(1, width()), std::max(1, h), clWindow);
        if (bitmap.isNull()) return true;
        const bool was = FPainting;
        // Makes a window paint arriving meanwhile show the last frame instead of measuring rows
        // under this pass. The old value is put back, not false, in case a paint was already
        // running.
        FPainting = true;
        DrawView(bitmap, TRect{0, 0, bitmap.width(), bitmap.height()}, first, last, nullptr, false,
                 a->CtrlTop - 10);
        FPainting = was;
        // Drops the alpha channel, which JPEG cannot hold. The clipboard and the file both receive
        // this converted picture, and FLastCapture keeps it afterwards.
        FLastCapture = bitmap.convertToFormat(QImage::Format_RGB32);
        if (auto* clipboard = QApplication::clipboard()) {
            clipboard->clear();
            clipboard->setImage(FLastCapture);
        }
        if (!Afilename.isEmpty()) (void)gfx_save_bitmap_as_jpeg(FLastCapture, Afilename, 100);
    } catch (...) {
        // A failed copy or save leaves the clipboard as far as it got.
    }
    return true;
}
