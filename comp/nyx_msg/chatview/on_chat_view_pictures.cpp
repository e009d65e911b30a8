// The painters of a row's pictures: line pictures and link cards, tiles of thumbnail and
// gallery views (pictures, file and link cards, menu tiles, swatches, animated pictures and
// their check marks), the sender picture with its presence mark, file-type icons and the
// transfer progress bar.
//
// A broken picture leaves its element empty; nothing here throws into the pass.
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "chatlines/chat_support.h"
#include "chatview/on_chat_view_pass.h"
#include "config/color_text.h"
#include "graphics/composed_pictures.h"
#include "graphics/draw_helpers.h"
#include "graphics/emoticons.h"
#include "graphics/graphic_colors.h"
#include "graphics/markup_pictures.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"

namespace {
// The codes returned here are what person_picture() and the shaped-image calls take. Code 0 has a
// meaning of its own: it sends a sender picture from bytes or a file down the unclipped branch, so
// an unlisted shape shows the whole picture.
int shape_code(TNYChatDisplayShape s) {
    switch (s) {
        case rvdsCircle:
            return 1;
        case rvdsRectangle:
            return 2;
        case rvdsRoundRect:
            return 3;
        default:
            return 0;  // unclipped
    }
}

// Tiles whose face is drawn from the fields of the line instead of from a picture file. The kind
// counts only together with lk_thumnail: a menu entry in an lk_button_list row gives false here
// and is loaded through L.url like a picture.
bool control_tile(const TNYChatLineInfo& L) {
    return L.StyleNo == lk_thumnail && (L.ViewCtrlKind == vck_file || L.ViewCtrlKind == vck_link ||
                                        L.ViewCtrlKind == vck_menu || L.ViewCtrlKind == vck_color ||
                                        L.ViewCtrlKind == vck_thickness);
}

// Null both when the line has no animation and when ani_gif holds another class, so a caller has
// to test the result before using it.
TNYX_GDI_GIFImage* gif_of(const TNYChatLineInfo& L) {
    return dynamic_cast<TNYX_GDI_GIFImage*>(L.ani_gif.get());
}

// One line of text with an ellipsis, in the canvas font.
void line_text(TNY_canvas& c, const QString& text, TRect r, unsigned extra = 0) {
    c.DrawText(text, r, tfSingleLine | tfEndEllipsis | tfNoPrefix | extra);
}
}  // namespace

// ---- line pictures ----------------------------------------------------------------------------

QImage TOnChatView::line_picture(const TNYChatLineInfo& L, int w, int h) {
    // One scaled picture is kept per line, keyed by the address of the line. A request for another
    // size replaces the entry, so two painters asking for different sizes of one line in turn
    // would decode it each time.
    if (L.graphic_stream.isEmpty() || w <= 0 || h <= 0) return {};
    auto& entry = Fpictures[&L];
    entry.line_no = L.LineNo;
    // isSharedWith() compares the buffer, not the bytes: equal bytes in a new buffer are decoded
    // again. The copy kept in entry.source holds the old buffer alive, so its address can't come
    // back with other contents.
    if (entry.source.isSharedWith(L.graphic_stream) && entry.size == QSize(w, h))
        return entry.picture;
    entry.source = L.graphic_stream;
    entry.size = QSize(w, h);
    // Source and size are already stored when the picture is emptied, so a stream that fails to
    // decode is remembered as a null picture and isn't decoded again at every paint.
    entry.picture = QImage();
    const QImage decoded = gfx_load_picture_stream(L.graphic_stream);
    if (decoded.isNull()) return {};
    entry.picture = decoded.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return entry.picture;
}

// Fits the picture into the box and hands back a bitmap of the fitted size, not of the box. With
// an empty stream or a size of zero Aimage stays as the caller passed it, which
// paint_picture_line() uses: its prepared blank bitmap survives, or its null image stays null.
void TOnChatView::PaintPicture(QImage& Aimage, const TNYChatLineInfo& L, int Abox_w, bool Aframe,
                               int Abmp_h, int Abmp_w, int Abox_h) {
    if (Abox_w <= 0 || Abox_h <= 0 || Abmp_w <= 0 || Abmp_h <= 0 || L.graphic_stream.isEmpty())
        return;
    // The proportions come from ImageRect. A line whose picture size isn't known yet falls back to
    // the size given by the caller, each direction on its own.
    const int iw = L.ImageRect.width() > 0 ? L.ImageRect.width() : Abmp_w;
    const int ih = L.ImageRect.height() > 0 ? L.ImageRect.height() : Abmp_h;
    const TRect fit = gdi_fit_size(iw, ih, Abox_w, Abox_h);
    const QImage picture = line_picture(L, fit.Width(), fit.Height());
    // The bitmap is made even if decoding failed. It then shows the background colour, with the
    // frame if one was asked for, and the row keeps its layout.
    Aimage = gfx_new_bitmap(std::max(1, fit.Width()), std::max(1, fit.Height()), FStyle->Color);
    if (Aimage.isNull()) return;
    TNY_canvas c(&Aimage);
    c.Draw(0, 0, picture);
    if (Aframe)
        c.FrameRect(TRect{0, 0, Aimage.width(), Aimage.height()},
                    gfx_color_darken(FStyle->Color, 64));
}

// Three ways by row style: a file list row draws at its control position, a picture or preview
// card at the row corner with a progress bar on top, and the remaining styles add a GIF mark and
// may be shifted below their details.
void TOnChatView::paint_picture_line(TOnChatPass& pass, TNYChatLineInfo& L,
                                     TNYChatDrawLineInfo& R) {
    TNY_canvas& c = *pass.c;
    const int k = L.StyleNo;
    if (k == lk_filelist) {
        QImage image;
        PaintPicture(image, L, L.width, true, L.height - 2, L.width - 2, L.height);
        c.Draw(R.CtrlLeft + 2 - pass.hoff, R.CtrlTop + 2 - pass.voff, image);
        return;
    }
    if (k == lk_picture || k == lk_open_graphic) {
        if (R.Width < 1 || R.Height < 1) return;
        // A preview card covers the whole row, a picture only its image area. This blank bitmap is
        // what shows while the line has no bytes; PaintPicture() otherwise replaces it with one of
        // the fitted size.
        const int w = k == lk_open_graphic ? R.Width : R.ImageWidth;
        const int h = k == lk_open_graphic ? R.Height : R.ImageHeight;
        QImage image = gfx_new_bitmap(std::max(1, w), std::max(1, h), FStyle->Color);
        if (!L.graphic_stream.isEmpty()) {
            // The title "NONE" marks a link without usable text. Its picture is then drawn bare,
            // since a card would have nothing to write under it.
            if (k == lk_open_graphic && L.open_graphic.og_title.toUpper() != QLatin1String("NONE"))
                PaintLinkCard(image, L);
            else
                PaintPicture(image, L, R.Width, true, R.Height - 2, R.Width - 2, R.Height);
        }
        c.Draw(R.Left - pass.hoff, R.Top - pass.voff, image);
        PaintProgressbar(pass, R);
        return;
    }
    if (R.Width < 1 && R.Height < 1) return;
    QImage image;
    PaintPicture(image, L, R.Width, true, R.ImageHeight, R.ImageWidth, R.Height);
    // The mark sits 5 pixels from the left and bottom edges. For an image 120 high and a mark of
    // 30 x 16 it covers x 5 to 35 and y 99 to 115. The null test is needed because PaintPicture()
    // may have left the image unset.
    if (L.graphic_type.compare(QLatin1String("GIF"), Qt::CaseInsensitive) == 0 &&
        Fgif_mark_rect.height() > 0 && !image.isNull()) {
        TNY_canvas ic(&image);
        TRect mark{5, image.height() - 5 - Fgif_mark_rect.height(), 5 + Fgif_mark_rect.width(),
                   image.height() - 5};
        gfx_draw_image_file(ic, FButtonThumnailGif, mark, clNone, false, true, false, clNone);
    }
    // A subject row has its detail text first, so the picture starts 4 pixels below DetailTop and
    // is indented by 15.
    if (k == lk_list_subject)
        c.Draw(R.Left + 15 - pass.hoff, R.DetailTop + 4 - pass.voff, image);
    else
        c.Draw(R.Left - pass.hoff, R.Top - pass.voff, image);
}

// ---- tiles and emoticons ------------------------------------------------------------------------

void TOnChatView::paint_tile_row(TOnChatPass& pass, TNYChatLineInfo& L, TNYChatDrawLineInfo& R) {
    // The tile is first composed in its own image by PaintImage(), then given the GIF mark,
    // placed, and drawn under a narrowed clip. The steps that follow depend on the image existing,
    // so a null image ends the row.
    const int k = L.StyleNo;
    const bool ctrl = control_tile(L);
    const bool gif = L.graphic_type.compare(QLatin1String("GIF"), Qt::CaseInsensitive) == 0;
    auto* anim = gif_of(L);
    // A GIF row whose animation object doesn't exist yet draws nothing in this pass. Control tiles
    // are exempt because they don't show the file itself.
    if (gif && !ctrl && anim == nullptr) return;
    QImage image;
    PaintImage(&pass, image, L, &R, pass.hover, ctrl, false);
    if (image.isNull()) return;
    // The mark tells that the picture can move but isn't moving: stopped, timer idle, or still at
    // the first frame. The test has to come after PaintImage(), which starts or stops the timer
    // and may put the frame back to 1.
    if ((k == lk_thumnail || k == lk_list_subject) && !ctrl && anim != nullptr &&
        Fgif_mark_rect.height() > 0 && L.ani_gif_timer &&
        (anim->stop || !L.ani_gif_timer->isActive() || anim->activeframe <= 1)) {
        TNY_canvas ic(&image);
        TRect mark{5, image.height() - 5 - Fgif_mark_rect.height(), 5 + Fgif_mark_rect.width(),
                   image.height() - 5};
        gfx_draw_image_file(ic, FButtonThumnailGif, mark, clNone, false, true, false, clNone);
    }
    int top = R.Top;
    // This amounts to DetailTop + 4, the same offset that paint_picture_line() uses for subject
    // rows.
    if (k == lk_list_subject) top += R.DetailTop - R.Top + 4;
    // A reply without bubbles has its header row above the picture.
    if (k == lk_emoticon && L.replyLine && !UseBubbleStyle)
        for (const auto& run : R.ChatLines)
            if (run.kind == rvdtkReplySender) top = std::max(top, run.Top + run.Height + 6);
    // Left-hand rows start after the left bubble edge, tiles directly at the row. Other rows are
    // set against the right edge once they have a bubble position: with R.Left 0, R.Width 500,
    // L.width 200 and BubbleRightWidth 10 the picture starts at 290.
    int left = 0;
    if (L.display_left)
        left = (k == lk_thumnail || k == lk_button_list) ? R.Left : R.Left + BubbleLeftWidth;
    else if (R.BubbleTop <= 0)
        left = R.Left + BubbleRightWidth;
    else
        left = R.Left + R.Width - L.width - BubbleRightWidth;
    const bool tile = k == lk_thumnail || k == lk_button_list;
    // A tile owns the whole row box, other pictures only their image area. These sizes serve both
    // the centring and the clip below.
    const int bw = tile ? R.Width : R.ImageWidth, bh = tile ? R.Height : R.ImageHeight;
    int x = left - pass.hoff, y = top - pass.voff;
    // Collected tiles are inset by one pixel and centred when smaller than the box: an image 100
    // wide in a box of 120 moves right by 10 more. A larger image isn't moved back; the clip cuts
    // it.
    if (CollectView && tile) {
        ++x;
        ++y;
        if (image.width() < bw) x += (bw - image.width()) / 2;
        if (image.height() < bh) y += (bh - image.height()) / 2;
    } else if (L.ViewCtrlKind == vck_emo) {
        // The emoticon is drawn at its display size in the top-left corner of a bitmap as large as
        // the line, so half of the remaining space is added here to centre it.
        x += (L.width - L.displaywidth) / 2;
        y += (L.height - L.displayheight) / 2;
    } else if (L.ViewCtrlKind == vck_color || L.ViewCtrlKind == vck_thickness) {
        x += (bw - L.OgWidth) / 2;
        y += (bh - L.OgHeight) / 2;
    }
    TNY_canvas& c = *pass.c;
    // Two pixels at the bottom of the buffer stay free. With y 590, bh 100 and a height of 600 the
    // picture is cut at 598.
    const int bottom = std::min(y + bh, pass.height - 2);
    // The picture stays inside its box (and the repainted area) and above the view's bottom.
    const TRect& k0 = pass.clip;
    // The clip is the overlap of the repainted area and the picture box. The outer max keeps the
    // bottom from rising above y: a picture starting at 620 in that buffer of 600 gets bottom 620
    // and not 598.
    c.SetClip(TRect{std::max(k0.Left, x), std::max(k0.Top, y), std::min(k0.Right, x + bw),
                    std::max(y, std::min(k0.Bottom, bottom))});
    c.Draw(x, y, image);
    // The pass clip is put back because the canvas is shared with the painters that follow in the
    // same pass.
    c.SetClip(pass.clip);
}

// Lays translucent colour over a tile, so it has to run after the tile's picture is on the canvas.
// The tints add up: a selected swatch under the mouse gets both the hover and the selection tint.
void TOnChatView::paint_tile_tints(TOnChatPass& pass, TNYChatLineInfo& L, TNYChatDrawLineInfo& R) {
    const int k = L.StyleNo;
    if (k != lk_thumnail && k != lk_button_list) return;
    TNY_canvas& c = *pass.c;
    const TRect box = chat_rect(R.Left - pass.hoff, R.Top - pass.voff, R.Width, R.Height);
    const bool swatch = L.ViewCtrlKind == vck_color || L.ViewCtrlKind == vck_thickness;
    if (DrawHover && LastLinkMovedDrawLineNo == R.LineNo)
        gfx_alpha_rect(c, box, ThumnailColor, 64, 1, ThumnailColor);
    if (k == lk_thumnail && swatch && L.selected)
        gfx_alpha_rect(c, box, ThumnailColor, 64, 1, gfx_color_darken(ThumnailColor, 64));
    if (DrawPushed && k == lk_button_list && PushLinkMovedDrawLineNo == R.LineNo)
        gfx_alpha_rect(c, box, gfx_color_darken(ThumnailColor, 64), 64, 1,
                       gfx_color_darken(ThumnailColor, 64));
    if (k == lk_thumnail) PaintProgressbar(pass, R);
}

// Composes one tile or emoticon in a fresh image the size of the line. R may be null, and then
// there is no check box and no size test. Aforce overrides the conditions for running an
// animation, but not the rule that thumbnail views need the mouse on the tile.
void TOnChatView::PaintImage(TOnChatPass* pass, QImage& Aimage, TNYChatLineInfo& L,
                             TNYChatDrawLineInfo* R, int Ahover, bool Actrl, bool Aforce) {
    // Aimage is left as it came, and paint_tile_row() reads a null image as nothing to draw.
    // Control tiles skip the test because their painters don't use the image size of the row.
    if (R != nullptr && !Actrl && (R->ImageWidth <= 0 || R->ImageHeight <= 0)) return;
    const int w = std::max(1, L.width), h = std::max(1, L.height);
    Aimage = gfx_new_bitmap(w, h, clNone);
    if (Aimage.isNull()) return;
    if (Actrl) {
        switch (L.ViewCtrlKind) {
            case vck_file:
                PaintFileCard(Aimage, L);
                break;
            case vck_link:
                PaintLinkCard(Aimage, L);
                break;
            case vck_menu:
                PaintMenuTile(Aimage, L, Ahover);
                break;
            // With Actrl taken from control_tile(), only the colour and thickness kinds arrive
            // here, and both are drawn as a swatch.
            default:
                PaintColorSwatch(Aimage, L);
                break;
        }
    } else {
        // The suffix alone picks the way the file is loaded. In a collect view the first two
        // branches are shut off, so PNG, JPG and GIF files also go through the fitting loader at
        // the end.
        const QString ext = QFileInfo(L.url).suffix().toLower();
        TNY_canvas c(&Aimage);
        if ((ext == QLatin1String("png") || ext == QLatin1String("jpg")) && !CollectView) {
            const QImage picture = gfx_cached_picture(L.url);
            // Emoticons are brought to their display size. Other pictures are drawn unscaled, and
            // what exceeds the line's bitmap is cut off.
            if (L.ViewCtrlKind == vck_emo || L.StyleNo == lk_emoticon)
                c.StretchDraw(TRect{0, 0, L.displaywidth, L.displayheight}, picture);
            else
                c.Draw(0, 0, picture);
        } else if (ext == QLatin1String("gif") && !CollectView) {
            auto* gif = gif_of(L);
            if (gif != nullptr) {
                const int line = L.LineNo;
                // An animation runs only if it is loaded, has several frames and its line lies
                // between FPaintStartLine and FGIFEndLine. The last condition holds it still when
                // the end line has moved on by exactly one: an old end of 40 and a new one of 41
                // stops it for this paint.
                bool run = (!gif->stop && gif->loading && EnableGif && gif->framecount > 1 &&
                            gif->framecount >= gif->activeframe && line >= FPaintStartLine &&
                            line <= FGIFEndLine &&
                            (FOldGIFEndLine < 0 || FGIFEndLine != FOldGIFEndLine + 1)) ||
                           Aforce;
                // Thumbnail views animate only the tile under the mouse.
                if (run && UseThumnail)
                    run = LastLinkMovedDrawLineNo != -1 &&
                          LastLinkMovedDrawLineNo == OldMouseMoveNo &&
                          LastLinkMovedDrawLineNo == line;
                if (run) {
                    if (L.ani_gif_timer) L.ani_gif_timer->start();
                } else {
                    // A stopped animation goes back to frame 1 and is redrawn, so a still tile
                    // shows the start of the picture instead of the frame it was halted on. That
                    // also makes paint_tile_row() add its GIF mark.
                    if (L.ani_gif_timer) L.ani_gif_timer->stop();
                    gif->activeframe = 1;
                    gif->SetActiveFrame(1);
                    gif->Draw(FStyle->Color);
                }
                c.StretchDraw(TRect{0, 0, w, h}, gif->Image);
            }
        } else {
            TNY_image_box box;
            box.Width = w;
            box.Height = h;
            box.Transparent = !CollectView;
            // Emoticons and collected tiles ask the loader to fit the picture. If loading fails,
            // the image stays blank, though a collected tile still gets its frame.
            const bool fit = L.ViewCtrlKind == vck_emo || CollectView;
            if (gdi_load_image_file_fit(box, L.url, false, fit, gfx_color_darken(FStyle->Color, 16),
                                        false))
                c.Draw(0, 0, box.Picture);
            if (CollectView && L.StyleNo == lk_thumnail)
                c.FrameRect(TRect{0, 0, R ? R->Width : w, R ? R->Height : h},
                            gfx_color_shade_strong(FStyle->Color, 32));
        }
    }
    // Link cards and emoticons carry no check box. The others get it last, over the finished
    // picture, and only while the hover state isn't 0.
    if (Ahover != 0 && R != nullptr && L.ViewCtrlKind != vck_link && L.ViewCtrlKind != vck_emo)
        DrawCheckBox(Aimage, *R, Ahover, L.selected);
    (void)pass;
}

void TOnChatView::DrawCheckBox(QImage& Aimage, const TNYChatDrawLineInfo& R, int Astate,
                               bool Aselected) {
    // The frame width comes from the row's checkbox_rect and not from the strip, so the strip file
    // must have frames of just that width. A width of 0 means the row has no check box.
    const int fw = R.checkbox_rect.width();
    if (fw <= 0 || !QFileInfo::exists(CheckBoxImageFile)) return;
    const QImage strip = gfx_cached_picture(CheckBoxImageFile);
    if (strip.isNull()) return;
    // Eight frames: 0-3 unselected, 4-7 selected; the frame within a half is the state - 1.
    const int frame = std::clamp(Astate - 1, 0, 3) + (Aselected ? 4 : 0);
    TNY_canvas c(&Aimage);
    // The box goes to the top-right corner, 5 pixels from both edges. With frames 20 wide and a
    // row of 200 it lands at x 175 to 195; state 2 of a selected tile is frame 5, read from x 100
    // to 120 of the strip.
    c.CopyRect(chat_rect(R.Width - fw - 5, 5, fw, strip.height()), strip,
               chat_rect(frame * fw, 0, fw, strip.height()));
}

// Lays the card out downwards from the icon height and the line height: icon with the sender
// beside it, file name, days, date and size. A change to either height moves everything below it.
void TOnChatView::PaintFileCard(QImage& Aimage, const TNYChatLineInfo& L) {
    TNY_canvas c(&Aimage);
    const auto& s0 = FStyle->TextStyles.Items(0);
    c.Font = TNY_font{s0.FontName, s0.Size, clWindowText, 0, 1};
    const int line_h = c.TextHeight(QStringLiteral("Wg")) + Spaceline;
    // When file_day is 0 or less, the name and the day count turn red, and the name is also struck
    // through.
    const TColor warn = L.file_day > 0 ? clWindowText : clRed;
    const int W = Aimage.width(), H = Aimage.height();
    gfx_alpha_rect(c, TRect{0, 0, W, H}, gfx_color_shade_strong(FStyle->Color, 8), 255, 0,
                   gfx_color_shade_strong(FStyle->Color, 32));
    // Without a system image list no icon is drawn, but its space is still reserved so that the
    // text keeps its place.
    const int ih = SystemFileImageList ? SystemFileImageList->Height : FileListTextHeight;
    PaintFileIcon(c, 10, L.image_index, 10);
    c.Font.Color = gfx_color_lighten(gfx_contrast_color(FStyle->Color, clWindowText), 92);
    line_text(c, L.sender_name, TRect{ih + 15, 10 + (ih - line_h) / 2, W - 10, 10 + ih});
    c.Font.Color = gfx_contrast_color(FStyle->Color, warn);
    c.Font.Style = L.file_day <= 0 ? fsStrikeOut : 0;
    // Two lines are reserved for the name even if it needs one, so the rows below don't shift from
    // card to card. With ih 32 and line_h 18 the name takes 47 to 83, the days start at 88, the
    // date at 111 and the size at 134.
    TRect name{10, ih + 15, W - 10, ih + 15 + 2 * line_h};
    c.DrawText(L.file_name, name, tfWordBreak | tfEndEllipsis | tfNoPrefix);
    c.Font.Style = 0;
    c.Font.Color = gfx_color_lighten(gfx_contrast_color(FStyle->Color, warn), 128);
    int y = ih + 15 + 2 * line_h + 5;
    line_text(c, QString::number(L.file_day) + QLatin1Char(' ') + DayCaption,
              TRect{10, y, W - 10, y + line_h});
    // A line without a date gives its place to the file size, which then moves up by one row.
    if (!L.write_date.isEmpty()) {
        y += line_h + 5;
        line_text(c, L.write_date, TRect{10, y, W - 10, y + line_h});
    }
    y += line_h + 5;
    line_text(c, file_size_text(L.file_size), TRect{10, y, W - 10, y + line_h});
}

// Draws both preview rows and link tiles: picture on top, then title, two lines of description and
// the home address. UseViewList decides whether the card takes a shade of the view's colour or the
// plain window colour.
void TOnChatView::PaintLinkCard(QImage& Aimage, const TNYChatLineInfo& L) {
    TNY_canvas c(&Aimage);
    const auto& s0 = FStyle->TextStyles.Items(0);
    c.Font = TNY_font{s0.FontName, s0.Size, clWindowText, 0, 1};
    const int W = Aimage.width(), H = Aimage.height();
    const int line_h = c.TextHeight(QStringLiteral("Wg")) + Spaceline;
    gfx_alpha_rect(c, TRect{0, 0, W, H},
                   UseViewList ? gfx_color_shade_strong(FStyle->Color, 8) : clWindow, 255, 0,
                   gfx_color_shade_strong(FStyle->Color, 32));
    // T is where the text part begins. It stays 0 for a card without picture bytes, and the text
    // then starts at the top.
    int T = 0;
    if (!L.graphic_stream.isEmpty() && L.OgWidth > 0 && L.OgHeight > 0) {
        const int pw = L.width < L.OgWidth ? L.OgWidth - 1 : L.OgWidth;
        const QImage picture = line_picture(L, pw, L.OgHeight);
        // The text is measured from the bottom of the card. With OpenGraphicHeight 300 and line_h
        // 20, T is 210: the title takes 214 to 234, the description 236 to 276 and the home
        // address 278 to 298, two pixels above the end.
        T = OpenGraphicHeight - 4 * line_h - 10;
        if (!picture.isNull()) {
            const int left = std::max(1, (W - picture.width()) / 2);
            gdi_draw_bitmap_to_canvas(c, TRect{left, 4, W - 1, std::max(5, T)}, picture, 0, false);
        }
    }
    // The text area is filled again after the picture, so parts of it reaching below T don't show
    // behind the letters. One pixel is left free at the sides and the bottom for the frame.
    c.FillRect(TRect{1, T + 2, W - 1, H - 1},
               UseViewList ? gfx_color_shade_strong(FStyle->Color, 8) : clWindow);
    c.Font.Style = fsBold;
    c.Font.Color = gfx_contrast_color(FStyle->Color, clWindowText);
    line_text(c, L.open_graphic.og_title, TRect{8, T + 4, W - 8, T + 4 + line_h});
    c.Font.Style = 0;
    c.Font.Color = gfx_color_lighten(clWindowText, 128);
    TRect desc{8, T + line_h + 6, W - 8, T + 3 * line_h + 6};
    c.DrawText(L.open_graphic.og_description, desc, tfWordBreak | tfEndEllipsis | tfNoPrefix);
    c.Font.Color = UseViewList ? gfx_contrast_color(FStyle->Color, clBlue) : clBlue;
    line_text(c, L.open_graphic.og_home, TRect{8, T + 3 * line_h + 8, W - 8, T + 4 * line_h + 8});
}

// Draws a picture strip frame with a caption below it. A missing or unreadable strip leaves fh at
// 0, and the caption then moves to the top of the tile.
void TOnChatView::PaintMenuTile(QImage& Aimage, const TNYChatLineInfo& L, int Ahover) {
    TNY_canvas c(&Aimage);
    const int W = Aimage.width(), H = Aimage.height();
    c.FillRect(TRect{0, 0, W, H}, FStyle->Color);
    QImage strip;
    int fy = 0, fh = 0;
    if (!L.graphic_stream.isEmpty() &&
        eml_assign_png_image_stream(strip, L.graphic_stream, false, true)) {
        // The frames stand side by side, and a count of 0 is taken as 1 to keep the division
        // valid. A strip 96 wide with 2 frames gives frames of 48, and hover state 2 or 4 copies x
        // 48 to 96; state 1, merely selected, keeps the first frame.
        const int frames = std::max(1, L.imageFrameSize);
        const int fw = strip.width() / frames;
        fh = strip.height();
        const int frame = (Ahover >= 2 && frames > 1) ? 1 : 0;
        const int left = std::max(1, (W - fw) / 2);
        fy = 4;
        c.CopyRect(chat_rect(left, fy, fw, fh), strip, chat_rect(frame * fw, 0, fw, fh));
        // "NOIMAGE" means that the strip is only a backdrop, and the initials made from the
        // caption text are drawn over it.
        if (L.extra().Value1 == QLatin1String("NOIMAGE")) {
            const auto& s0 = FStyle->TextStyles.Items(0);
            c.Font = TNY_font{s0.FontName, s0.Size + 2, make_rgb(0xF6, 0xF6, 0xF6), 0, 1};
            eml_draw_initial_name(c, chat_rect(left, fy, fw, fh), L.Text,
                                  make_rgb(0xF6, 0xF6, 0xF6), s0.Size + 2, false, false);
        }
    }
    const int ty = fh > 0 ? fy + fh + 8 : 0;
    c.Font.Style = fsBold;
    c.Font.Color = gfx_contrast_color(FStyle->Color, gfx_color_darken(clBtnShadow, 128));
    line_text(c, L.Text, TRect{2, ty, W - 2, H}, tfCenter);
}

void TOnChatView::PaintColorSwatch(QImage& Aimage, const TNYChatLineInfo& L) {
    // A colour name or number as the settings store them, else a number or an HTML name.
    TColor colour = clNone;
    if (!text_to_color_checked(L.url, &colour)) {
        bool ok = false;
        // Base 0 lets the text choose its notation: "255" and "0xFF" give the same number. Only
        // text that isn't a number is tried as an HTML name, and black is the last resort.
        colour = static_cast<TColor>(L.url.toLongLong(&ok, 0));
        const QColor named(L.url);
        if (!ok)
            colour = named.isValid() ? make_rgb(named.red(), named.green(), named.blue()) : clBlack;
    }
    // A swatch in the background colour would be invisible, so its edge is darkened in that case.
    const TColor edge = colour == FStyle->Color ? gfx_color_darken(colour, 32) : colour;
    TNY_canvas c(&Aimage);
    const int w = L.OgWidth > 0 ? L.OgWidth : Aimage.width();
    const int h = L.OgHeight > 0 ? L.OgHeight : Aimage.height();
    gdi_draw_round_box(colour, edge, FStyle->Color, c, TRect{0, 0, w, h});
}

// ---- senders ------------------------------------------------------------------------------------

// kind 0: a picture from bytes, 1: a file drawn shaped, 2: a file at its natural size,
// 3: a presence mark from PNG bytes at 20 x 20.
const QImage& TOnChatView::person_picture(const QByteArray& source, const QString& file, int shape,
                                          TColor back, int kind) {
    // Shape and kind share one number: shapes are 0 to 3, so a circle (1) of kind 1 gives 9 and
    // can't meet another pair. The background colour belongs to the key because it is painted into
    // the picture around the shape.
    for (const auto& p : Fperson_pictures)
        if (p.shape == shape + 8 * kind && p.back == back && p.file == file &&
            (source.isEmpty() ? p.source.isEmpty() : p.source.isSharedWith(source)))
            return p.picture;
    // A full list is emptied at once instead of dropping single entries. The returned reference
    // points into this list, so it has to be used before the next call, as PaintPerson() does by
    // drawing at once.
    if (Fperson_pictures.size() >= 64) Fperson_pictures.clear();
    TOnChatPersonPicture entry{source, file, shape + 8 * kind, back, {}};
    const int pw = Fperson_width, ph = Fperson_height;
    const TRect box{0, 0, pw, ph};
    const unsigned argb = gfx_rgb_to_pixel(back) | 0xFF000000u;
    if (kind == 3) {
        const QImage mark = gfx_load_png_stream(source);
        if (!mark.isNull())
            entry.picture = mark.scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        entry.picture = gfx_new_bitmap(pw, ph, back);
        TNY_canvas ic(&entry.picture);
        if (kind == 2) {
            ic.Draw(0, 0, gfx_cached_picture(file));
        } else if (shape == 0 || (kind == 0 && UseMultiPerson)) {
            // Unclipped: the picture at its size, centred (bytes) or over the box (file).
            const QImage picture =
                kind == 0 ? gfx_load_picture_stream(source) : gfx_cached_picture(file);
            if (kind == 0)
                ic.Draw((pw - picture.width()) / 2, (ph - picture.height()) / 2, picture);
            else
                ic.StretchDraw(box, picture);
        } else if (kind == 0) {
            // The shaped draw writes to entry.picture itself and not through ic, so what ic still
            // holds is flushed first.
            ic.flush();
            gdi_draw_shaped_image_stream(shape, box, entry.picture, false, person_round, argb,
                                         false, source);
        } else {
            ic.flush();
            gdi_draw_shaped_image_file(shape, box, entry.picture, false, person_round, argb, false,
                                       file);
        }
    }
    // Pictures that failed to decode are stored too, so a broken source costs one attempt and not
    // one per paint.
    Fperson_pictures.push_back(std::move(entry));
    return Fperson_pictures.back().picture;
}

// Source order: the user's own bytes, then an existing image file, then the placeholder file. If
// none is there, only the presence mark is drawn.
void TOnChatView::PaintPerson(TNY_canvas& C, TColor Aback, int Aleft, bool Abottom,
                              const TNYChatUserInfo* Auser, int Atop) {
    if (NoDrawPerson || Auser == nullptr) return;
    const int pw = Fperson_width, ph = Fperson_height;
    if (pw <= 0 || ph <= 0) return;
    // A picture whose upper half would lie below the window is not painted.
    if (C.height() < Atop + ph / 2) return;
    // The colour is read from what is already on the canvas beside the picture, so the row
    // background has to be painted before the sender.
    const TColor back =
        gfx_sample_dominant_color(C, Aleft + pw / 4, Atop + ph / 2, pw * 3 / 4, Aback);
    const int shape = shape_code(Abottom ? bottom_person_shape : person_shape);
    if (!Auser->person_stream.isEmpty()) {
        C.Draw(Aleft, Atop, person_picture(Auser->person_stream, {}, shape, back, 0));
    } else {
        QString file;
        if (!Auser->image_file.isEmpty() && QFileInfo::exists(Auser->image_file))
            file = Auser->image_file;
        else if (!ChatPersonEmptyFile.isEmpty() && QFileInfo::exists(ChatPersonEmptyFile))
            file = ChatPersonEmptyFile;
        if (!file.isEmpty() && NoUsePaintPerson) {
            // In this mode the presence mark stands in place of the picture: the file is drawn
            // only for a user without a mark.
            if (Auser->state_bitmap.isEmpty())
                C.Draw(Aleft, Atop, person_picture({}, file, shape, back, 2));
        } else if (!file.isEmpty()) {
            C.Draw(Aleft, Atop, person_picture({}, file, shape, back, 1));
            // Initials are written only over the placeholder, after it is drawn. A user with a
            // picture of their own keeps it bare.
            if (file == ChatPersonEmptyFile && UseInitialName)
                eml_draw_initial_name(C, chat_rect(Aleft, Atop, pw, ph), Auser->user_name_init,
                                      UseInitialColor, 10, false, false);
        }
    }
    // The mark goes on last so that it lies over the picture. At Aleft 10 with a picture 48 wide,
    // its left edge is 10 + 48 - 20 = 38.
    if (!Auser->state_bitmap.isEmpty()) {
        const QImage& mark = person_picture(Auser->state_bitmap, {}, 0, clNone, 3);
        if (NoUsePaintPerson)
            C.Draw(Aleft, Atop + (NoUseMultiProfile ? 4 : 0), mark);
        else
            C.Draw(Aleft + pw - mark.width(), Atop + ph - mark.height(), mark);
    }
}

// ---- progress, icons and marks ------------------------------------------------------------------

void TOnChatView::PaintProgressbar(TOnChatPass& pass, const TNYChatDrawLineInfo& R) {
    // A capture render leaves the bar out, and a position of 0 or less means that no transfer is
    // shown.
    if (!pass.paint || R.ProgressPos <= 0) return;
    TNY_canvas& c = *pass.c;
    const TColor bar =
        UseFileList ? ProgressBarColor : gfx_contrast_color(GetBubbleColor(R), ProgressBarColor);
    // File list rows and thumbnails have a control box for the bar. Other rows get a strip 20 high
    // that ends 5 pixels above the row's bottom, between the bubble edges.
    const bool listed = R.StyleNo == lk_filelist || R.StyleNo == lk_thumnail;
    TRect box =
        listed ? chat_rect(R.CtrlLeft - pass.hoff, R.CtrlTop - pass.voff, R.CtrlWidth, R.CtrlHeight)
               : TRect{R.Left + BubbleLeftWidth - pass.hoff, R.Top + R.Height - 25 - pass.voff,
                       R.Left + R.Width - BubbleRightWidth - 2 - pass.hoff,
                       R.Top + R.Height - 5 - pass.voff};
    gfx_alpha_rect(c, box, clWindow, 92, 0, clWindow);
    const TRect full = box;
    ++box.Top;
    ++box.Left;
    --box.Right;
    int filled = box.Width(), percent = 0;
    if (R.ProgressMax > 0 && !FileProgressPercent) {
        filled = gfx_nearest(box.Width() * R.ProgressPos / R.ProgressMax);
        percent = gfx_nearest(R.ProgressPos / R.ProgressMax * 100);
    } else if (FileProgressPercent) {
        // In percent mode ProgressPos is already the percentage and ProgressMax isn't used: 25 in
        // a box 200 wide fills 50 pixels.
        filled = gfx_nearest(box.Width() * R.ProgressPos / 100);
        percent = gfx_nearest(R.ProgressPos);
    }
    // The clamp keeps the bar inside its box when the position runs past the maximum.
    gfx_alpha_rect(
        c, TRect{box.Left, box.Top, box.Left + std::clamp(filled, 0, box.Width()), box.Bottom}, bar,
        128, 0, bar);
    const auto& s0 = FStyle->TextStyles.Items(0);
    c.Font = TNY_font{s0.FontName, s0.Size + (R.StyleNo == lk_thumnail ? 10 : 0),
                      gfx_contrast_color(c.Brush.Color, clWindowText), fsBold, 1};
    TRect text = full;
    c.DrawText(QString::number(percent) + QLatin1Char('%'), text,
               tfCenter | tfVCenter | tfSingleLine | tfNoPrefix);
    // Thumbnails also get the AddBtnFile picture on cancel_rect, which is kept in content
    // coordinates and so needs the same offsets as the bar.
    if (R.StyleNo == lk_thumnail && !AddBtnFile.isEmpty() && QFileInfo::exists(AddBtnFile))
        c.StretchDraw(
            chat_rect(R.cancel_rect.left() - pass.hoff, R.cancel_rect.top() + 5 - pass.voff,
                      R.cancel_rect.width(), R.cancel_rect.height()),
            gfx_cached_picture(AddBtnFile));
}

void TOnChatView::PaintFileIcon(TNY_canvas& C, int Aleft, int Aindex, int Atop) {
    if (SystemFileImageList == nullptr) return;
    QImage icon = gfx_new_bitmap(FileListTextWidth, FileListTextHeight, FStyle->Color);
    if (icon.isNull()) return;
    {
        // The inner scope ends the canvas before the icon is drawn onto C, so nothing is painting
        // on the bitmap any more when it is read.
        TNY_canvas ic(&icon);
        SystemFileImageList->Draw(ic, 0, 1, Aindex);
    }
    C.Draw(Aleft, Atop, icon);
}

// An unset or missing mark file simply leaves the line without a mark. The x and y given are used
// as they are, so the caller has to have taken off the pass offsets.
void TOnChatView::paint_p2p_mark(TOnChatPass& pass, const TNYChatLineInfo&, int x, int y) {
    if (ChatP2pFile.isEmpty() || !QFileInfo::exists(ChatP2pFile)) return;
    TRect r{x, y, x, y};
    gfx_draw_image_file(*pass.c, ChatP2pFile, r, gfx_color_shade(FStyle->Color, 16), false, true,
                        false, clNone);
}
