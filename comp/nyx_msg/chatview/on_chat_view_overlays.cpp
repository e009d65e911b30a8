// The overlays of the transcript view painted over the rows: notice banners, the add and work
// buttons, the floating buttons, the emoticon preview strip, the floating date, the last-line
// preview and the jump button. Each keeps the rectangle it occupies (client coordinates) for
// the hit tests; a hidden one leaves its rectangle empty.
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "chatview/on_chat_view_pass.h"
#include "graphics/draw_helpers.h"
#include "graphics/emoticons.h"
#include "graphics/graphic_colors.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_loading.h"

namespace {
constexpr TColor kDateBox = 0x414141;  // the same in RGB and BGR order

// A missing file gives an invalid size, which callers test with isValid() to choose a drawn
// substitute or leave the picture out.
QSize picture_size(const QString& file) {
    if (file.isEmpty() || !QFileInfo::exists(file)) return {};
    return QImageReader(file).size();
}
void draw_picture(TNY_canvas& c, const QString& file, const TRect& at) {
    // The drawing call gets a copy, so the rectangle kept for the hit tests stays as it was
    // computed.
    TRect r = at;
    gfx_draw_image_file(c, file, r, clNone, false, true, false, clNone);
}
// A translucent box with an edge a little darker than its fill.
void tinted_box(TNY_canvas& c, const TRect& r, TColor fill, int opacity, int edge, int radius = 0) {
    gfx_alpha_shape(c, r, fill, psSolid, radius, opacity, gfx_color_darken(fill, edge));
}
}  // namespace

// Paints from back to front: the top banner, the buttons, the bottom banner and emoticon strip,
// the date, the last-line preview or jump button, and finally the loading animation over them all.
// Where two overlap, the later one covers the earlier.
void TOnChatView::paint_overlays(TOnChatPass& pass) {
    TNY_canvas& c = *pass.c;
    const TRect client{0, 0, width(), height()};
    const int sb = VScrollBarWidth;
    // draw_assign_font comes first because the canvas font is then built from FCurFont, the same
    // font the text widths are measured with.
    auto text_font = [&](TColor colour) {
        draw_assign_font(0, nullptr, rvdtkNone);
        c.Font = TNY_font{FCurFont.name, FCurFont.size, colour, FCurFont.style, 1};
        c.BkTransparent = true;
    };
    auto markup = [&](const QString& text, const TRect& r, bool ellipsis, bool wrap) {
        TNY_markup_options o;
        o.EndEllipsis = ellipsis;
        o.WordBreak = wrap;
        o.TopAlign = wrap;
        eml_draw_markup_text(c, r, r, text, emoticon_start, emoticon_end, nullptr,
                             SystemFileImageList, emoticon_list, o);
    };
    // The top notice banner.
    FOverlay.NotiInfo = TRect{};
    if (NotiInfoVisible) {
        // A banner at the very top (NotiInfoTop below 1) runs almost edge to edge with 1 pixel at
        // the sides; a lower one is inset by the view's margins. Bottom is filled in from the
        // height just after.
        TRect r = NotiInfoTop < 1 ? TRect{client.Left + 1, NotiInfoTop, client.Right - sb - 1, 0}
                                  : TRect{client.Left + LeftMargin, NotiInfoTop,
                                          client.Right - sb - RightMargin, 0};
        r.Bottom = r.Top + NotiInfoHeight;
        FOverlay.NotiInfo = r;
        if (!UseFileList) tinted_box(c, r, NotifyColor, NotifyOpacity, 64);
        int left = r.Left + 5;
        if (QFileInfo::exists(NotiInfoFile)) {
            draw_picture(c, NotiInfoFile,
                         chat_rect(left, r.Top + (NotiInfoHeight - NotiInfoImgHeight) / 2,
                                   NotiInfoImgWidth, NotiInfoImgHeight));
            // The caption moves right only when a picture was drawn; otherwise it starts 5 pixels
            // inside the banner.
            left += NotiInfoImgWidth + 5;
        }
        text_font(clWindowText);
        TRect t{left, r.Top + (NotiInfoHeight - FCFontHeight) / 2, r.Right - 5, 0};
        // Centring is relative to the whole client area, not to the banner. In a client 400 wide,
        // a caption of 100 runs from 150 to 250.
        if (Usenotifycenter) {
            const int w = metrics_->text_width(FCurFont, NotiInfoCaption);
            t = TRect{(client.Width() - w) / 2, (client.Height() - FCFontHeight) / 2,
                      (client.Width() + w) / 2, 0};
        }
        t.Bottom = t.Top + FCFontHeight;
        // The text colour is picked for a point just inside the caption, so this has to follow the
        // painting of the box and picture.
        c.Font.Color = gfx_contrast_color_at(c, t.Left + 10, t.Top + 4, 20, FStyle->FileInfoColor);
        markup(NotiInfoCaption, t, true, false);
    }
    paint_buttons(pass);
    paint_bottom_overlays(pass);
    paint_floating_date(pass);
    paint_last_chat(pass);
    if (AniShow && !NoDraw)
        if (QPainter* p = c.painter()) PaintAniImage(*p);
    draw_assign_font(0, nullptr, rvdtkNone);
}

// Places the buttons and records their rectangles, in one of three ways: as pictures at a corner
// or centre, as a picture on the pushed person row, or as a small close glyph on that row when the
// add picture is missing.
void TOnChatView::paint_buttons(TOnChatPass& pass) {
    TNY_canvas& c = *pass.c;
    const TRect client{0, 0, width(), height()};
    // The add and work buttons.
    if (!UseAddButton && !UseOnlyPersonList) {
        FOverlay.AddButton = FOverlay.WorkButton = FOverlay.ButtonArea = TRect{};
    } else if (QFileInfo::exists(AddBtnFile)) {
        const QSize a = picture_size(AddBtnFile), w = picture_size(WorkBtnFile);
        TRect& add = FOverlay.AddButton;
        TRect& work = FOverlay.WorkButton;
        if (UseOnlyPersonList) {
            const auto* R = GetChatDrawLineInfo(PushPersonMovedDrawLineNo);
            if (R == nullptr) {
                add = TRect{};
            } else {
                // The button ends 5 pixels inside the row: a row at 0 that is 200 wide with a
                // picture 24 wide gives 171 to 195.
                const int right = R->CtrlLeft + R->CtrlWidth - 5;
                // Row positions are in scrolled content, so pass.voff is taken off to get client
                // coordinates.
                const int top = R->CtrlTop - pass.voff + (R->CtrlHeight - a.height()) / 2;
                add = TRect{right - a.width(), top, right, top + a.height()};
            }
            FOverlay.ButtonArea =
                add.is_empty() ? TRect{}
                               : TRect{client.Left, add.Top - 10, client.Right, add.Bottom + 5};
        } else {
            // The two pictures are centred as one block and touch each other. In a client 300
            // wide, pictures of 40 and 60 give add 100 to 140 and work 140 to 200; work takes the
            // height of add.
            auto centred = [&](int top) {
                const int left = (client.Width() - a.width() - w.width()) / 2;
                add = chat_rect(left, top, a.width(), a.height());
                work = TRect{add.Right, add.Top, add.Right + w.width(), add.Bottom};
            };
            // Built from the right edge inwards: work is placed first and add is set against its
            // left side, taking the height of work.
            auto right_pair = [&](int top) {
                work = chat_rect(client.Right - w.width() - 10, top, w.width(), w.height());
                add = TRect{work.Left - a.width(), work.Top, work.Left, work.Bottom};
            };
            switch (AddButtonPos) {
                case rvpCenter:
                    centred((client.Height() - a.height()) / 2);
                    break;
                case rvpTopCenter:
                    centred(client.Top + 10);
                    break;
                case rvpBottomCenter:
                    centred(client.Bottom - a.height() - 10);
                    break;
                case rvpTopRight:
                    right_pair(client.Top + 10);
                    break;
                case rvpBottomRight:
                    right_pair(client.Bottom - w.height() - 10);
                    break;
                default:
                    break;  // the left placements keep what they had
            }
            // Derived from add, so it has to come after the switch. The area spans the full client
            // width with 5 pixels above and below the button.
            FOverlay.ButtonArea = TRect{client.Left, add.Top - 5, client.Right, add.Bottom + 5};
        }
        // The flag governs only the drawing. The rectangles above are set either way, so the hit
        // tests know the places while the pictures are not shown.
        if (FVisibleAreaButton) {
            if (!add.is_empty()) draw_picture(c, AddBtnFile, add);
            if (!work.is_empty() && !UseOnlyPersonList) draw_picture(c, WorkBtnFile, work);
        }
    } else if (UseOnlyPersonList && UseAddBtnForClose) {
        const auto* R = GetChatDrawLineInfo(PushPersonMovedDrawLineNo);
        TRect& add = FOverlay.AddButton;
        if (R == nullptr) {
            add = TRect{};
        } else {
            // 21 is the 16 pixel glyph plus a gap of 5 to the row's right end.
            const int left = R->CtrlLeft + R->CtrlWidth - 21;
            const int top = R->CtrlTop - pass.voff + (R->CtrlHeight - 16) / 2;
            add = chat_rect(left, top, 16, 16);
            if (FVisibleAreaButton) gfx_draw_close_glyph(c, add);
        }
        FOverlay.ButtonArea = add.is_empty()
                                  ? TRect{}
                                  : TRect{client.Left, add.Top - 10, client.Right, add.Bottom + 5};
    }
    // The floating notice and AI buttons: squares as wide as their pictures.
    auto floating = [&](bool shown, const QString& file, const QRect& size, int top, TRect& r) {
        // Cleared first, so a button that is switched off or has no picture width cannot be hit at
        // its former place.
        r = TRect{};
        if (!shown || size.width() <= 0) return;
        // Only the width counts: a 48 x 60 picture is given a 48 x 48 square.
        const int side = size.width();
        r = TRect{client.Right - 10 - side, top, client.Right - 10, top + side};
        draw_picture(c, file, r);
    };
    floating(NoticeVisible, FChatNoticeFloatBtnFile, FChatNoticeFloatBtnFileRect, client.Top + 10,
             FOverlay.NoticeFloatBtn);
    // The top edge of this button, not its centre, lies at half the client height.
    floating(AiVisible, FChatAiFloatBtnFile, FChatAiFloatBtnFileRect, client.Height() / 2,
             FOverlay.AiFloatBtn);
}

// The banner must be handled before the emoticon strip, because the strip reads
// FOverlay.BottomInfo to see how far it has to move up.
void TOnChatView::paint_bottom_overlays(TOnChatPass& pass) {
    TNY_canvas& c = *pass.c;
    const TRect client{0, 0, width(), height()};
    const int sb = VScrollBarWidth;
    auto wrap = [&](const QString& text, const TRect& r) {
        TNY_markup_options o;
        o.WordBreak = o.TopAlign = true;
        eml_draw_markup_text(c, r, r, text, emoticon_start, emoticon_end, nullptr,
                             SystemFileImageList, emoticon_list, o);
    };
    // The bottom notice banner (typing or new message).
    if (BottomInfoVisible) {
        TRect& r = FOverlay.BottomInfo;
        const bool typing = QFileInfo::exists(BottomInfoRightMinTypingImgFile);
        draw_assign_font(0, nullptr, rvdtkNone);
        int left = client.Left + 10;
        if (BottomInfoRightMin) {
            const QString what = typing && BottomInfoPerson != nullptr ? BottomInfoPerson->user_name
                                                                       : BottomInfoCaption;
            // In this mode the box shrinks towards the right to fit its content. With a client 800
            // wide, a picture of 40 and a text of 200, left becomes 510; max keeps it from going
            // below 10 for long texts.
            left = std::max(left, client.Width() - BottomInfoImgWidth -
                                      metrics_->text_width(FCurFont, what) - 50);
        }
        r = TRect{left, client.Bottom - BottomInfoHeight, client.Right - sb - 10,
                  client.Bottom - 2};
        tinted_box(c, r, EmoticonInfoColor, 200, 64);
        FBottominfoBackColor = c.Brush.Color;
        left = r.Left + 5;
        const TRect pic = chat_rect(left, r.Top + (r.Height() - BottomInfoImgHeight) / 2,
                                    BottomInfoImgWidth, BottomInfoImgHeight);
        // A person takes precedence over the picture file. With neither, left stays at the box
        // edge plus 5 and the text uses the free space.
        if (BottomInfoPerson != nullptr) {
            PaintPerson(c, EmoticonInfoColor, pic.Left, true, BottomInfoPerson, pic.Top);
            left = pic.Right + 5;
        } else if (QFileInfo::exists(BottomInfoFile)) {
            draw_picture(c, BottomInfoFile, pic);
            left = pic.Right + 5;
        }
        draw_assign_font(0, nullptr, rvdtkNone);
        c.Font = TNY_font{FCurFont.name, FCurFont.size, clWindowText, FCurFont.style, 1};
        c.BkTransparent = true;
        TRect t{left, r.Top + 5, r.Right - 5, r.Bottom - 5};
        auto one_line = [&](const QString& text, const TRect& at) {
            c.Font.Color = gfx_contrast_color_at(c, at.Left + 10, at.Top + 4, 20, clWindowText);
            TNY_markup_options o;
            o.EndEllipsis = o.TopAlign = true;
            eml_draw_markup_text(c, at, at, text, emoticon_start, emoticon_end, nullptr,
                                 SystemFileImageList, emoticon_list, o);
        };
        // Three layouts for the text: below the person's name, above a row reserved for the sender
        // of the announced line, or centred by its measured height when there is neither.
        if (BottomInfoPerson != nullptr) {
            // The typing person's name, then the caption below it.
            one_line(BottomInfoPerson->user_name,
                     TRect{left, r.Top + 8, r.Right - 5, r.Top + 8 + FCFontHeight});
            t = TRect{left, r.Top + 8 + FCFontHeight + 5, r.Right - 5, r.Bottom - 5};
        } else if (BottomInfoLininfo != nullptr) {
            // Leaves room for the sender's row. With a font height of 16 in a box 80 high, the
            // text runs from 8 to 54 and the sender from 59 to 79, counted from the top of the
            // box.
            t = TRect{left, r.Top + 8, r.Right - 5, r.Bottom - FCFontHeight - 10};
        } else {
            const int h = calc_text_size(BottomInfoCaption).height();
            t.Top = r.Top + (r.Height() - h) / 2;
            t.Bottom = t.Top + h;
        }
        if (typing) {
            // While typing is shown the animation frame takes the place of the caption, and its
            // rectangle stays empty until there is a frame to draw.
            FOverlay.BottomInfoGif = TRect{};
            if (FBottom_ani_gif) {
                FOverlay.BottomInfoGif = chat_rect(t.Left, t.Top, FBottom_ani_gif->displayWidth,
                                                   FBottom_ani_gif->displayHeight);
                if (QPainter* p = c.painter()) p->drawImage(t.Left, t.Top, FBottom_ani_gif->Image);
            }
        } else {
            c.Font.Color = gfx_contrast_color_at(c, t.Left + 10, t.Top + 4, 20, clWindowText);
            wrap(BottomInfoCaption, t);
        }
        if (BottomInfoLininfo != nullptr && BottomInfoPerson == nullptr) {
            // Who wrote the announced line, under its text.
            draw_assign_font(0, BottomInfoLininfo, rvdtkChange);
            c.Font = TNY_font{FCurFont.name, FCurFont.size, clWindowText, FCurFont.style, 1};
            one_line(BottomInfoLininfo->sender_name,
                     TRect{t.Left, t.Bottom + 5, t.Right, t.Bottom + FCFontHeight + 9});
        }
    } else {
        // Painting a hidden banner also drops its caption, so whoever shows the banner again has
        // to set the text anew.
        BottomInfoCaption.clear();
        FOverlay.BottomInfo = FOverlay.BottomInfoGif = TRect{};
    }
    // The emoticon preview strip, above the bottom banner when both show.
    if (EmoticonInfoVisible) {
        const bool preview = !InfoGraphicStream.isEmpty();
        // With picture data the strip is sized by InfoGraphicHeight plus 10, otherwise by
        // EmoticonInfoHeight. Both forms end 2 pixels above the client's bottom edge, as the
        // bottom banner does.
        TRect r{
            client.Left + 10,
            preview ? client.Bottom - InfoGraphicHeight - 10 : client.Bottom - EmoticonInfoHeight,
            client.Right - sb - 10, client.Bottom - 2};
        if (!FOverlay.BottomInfo.is_empty()) {
            // Both boxes share the same bottom edge, so lifting the strip by the banner's height
            // plus 4 leaves exactly 4 pixels between them.
            const int up = FOverlay.BottomInfo.Height() + 4;
            r.Top -= up;
            r.Bottom -= up;
        }
        FOverlay.EmoticonInfo = r;
        tinted_box(c, r, EmoticonInfoColor, 220, 32);
        FOverlay.EmoticonInfoPict = TRect{};
        int margin = 0;  // the caption's right margin
        QImage picture;
        if (preview) {
            // Fitted into its box with its own aspect, never enlarged.
            picture = QImage::fromData(InfoGraphicStream);
            // Scaling happens only when a side is too large: 400 x 200 in a 200 x 200 box becomes
            // 200 x 100. Data that does not decode leaves the image null, and the strip is painted
            // without a picture.
            if (!picture.isNull() &&
                (picture.width() > InfoGraphicWidth || picture.height() > InfoGraphicHeight))
                picture = picture.scaled(InfoGraphicWidth, InfoGraphicHeight, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
        } else if (FSelectLineinfo && QFileInfo::exists(FSelectLineinfo->url) &&
                   IsImageFile(FSelectLineinfo->url)) {
            // The preview line's own picture; an animated one runs while the strip shows.
            PaintImage(nullptr, picture, *FSelectLineinfo, nullptr, 1, false, true);
        }
        if (!picture.isNull()) {
            // The 50 pixels to the right of the picture are kept for the close button. With
            // r.Right at 500, a picture 100 wide lies at 350 to 450 and the drawn close glyph at
            // 460 to 480.
            const TRect at = chat_rect(r.Right - 50 - picture.width(),
                                       r.Top + (r.Height() - picture.height()) / 2, picture.width(),
                                       picture.height());
            if (QPainter* p = c.painter()) p->drawImage(at.Left, at.Top, picture);
            FOverlay.EmoticonInfoPict = at;
            if (FDrawEmotiOver) tinted_box(c, at, ThumnailColor, 64, 128);
            // Taken off r.Right, this gives the picture's left edge, where the caption has to end.
            margin = picture.width() + 50;
        }
        TRect& close = FOverlay.EmoticonInfoClose;
        // The close button has a place whenever the strip shows: the picture if it can be read,
        // otherwise a drawn 20 x 20 glyph.
        const QSize cs = picture_size(ChatCloseBtnFile);
        if (cs.isValid()) {
            close = chat_rect(r.Right - 20 - cs.width(), r.Top + 5, cs.width(), cs.height());
            draw_picture(c, ChatCloseBtnFile, close);
        } else {
            close = chat_rect(r.Right - 40, r.Top + 5, 20, 20);
            gfx_draw_close_glyph(c, close);
        }
        if (FDrawCloseOver) tinted_box(c, close, ThumnailColor, 64, 128);
        // Unlike the close button, this one has no drawn substitute; without a readable picture
        // its rectangle stays empty and it cannot be hit.
        FOverlay.EmoticonInfoFavor = TRect{};
        const QSize fs = picture_size(ChatFavorBtnFile);
        if (fs.isValid()) {
            FOverlay.EmoticonInfoFavor = chat_rect(r.Left + 20, r.Top + 5, fs.width(), fs.height());
            draw_picture(c, ChatFavorBtnFile, FOverlay.EmoticonInfoFavor);
            if (FDrawFavorOver || FDrawFavorDown)
                tinted_box(c, FOverlay.EmoticonInfoFavor, ThumnailColor, 64, 128);
        }
        if (!EmoticonInfoCaption.isEmpty()) {
            draw_assign_font(0, nullptr, rvdtkNone);
            c.Font = TNY_font{FCurFont.name, FCurFont.size, clWindowText, FCurFont.style, 1};
            c.Font.Color = gfx_contrast_color_at(c, r.Left + 2, r.Top + 2, 20, clWindowText);
            // The caption ends at the left edge of whatever lies to its right: the picture if
            // there is one, otherwise the close button. For the 20 pixel glyph that is r.Right -
            // 40.
            wrap(EmoticonInfoCaption,
                 TRect{r.Left + 20, r.Top + 5, r.Right - (margin > 0 ? margin : close.Width() + 20),
                       r.Bottom - 5});
        }
    } else {
        EmoticonInfoCaption.clear();
        // The hover and pressed marks go with the strip, so it does not come back with a tinted
        // button.
        FDrawFavorOver = FDrawFavorDown = false;
        FOverlay.EmoticonInfo = FOverlay.EmoticonInfoPict = FOverlay.EmoticonInfoClose =
            FOverlay.EmoticonInfoFavor = TRect{};
    }
}

// Shows the date of the current top row in a small box near the top or, when there is no top row,
// FComeOutMessage in a box in the middle of the view. Every early return leaves the rectangle
// empty.
void TOnChatView::paint_floating_date(TOnChatPass& pass) {
    FOverlay.CurrentDate = TRect{};
    if (!FVisibleCurrentDate || !UseVisibleCurrentDate || UseHintCurrentDate) return;
    TNY_canvas& c = *pass.c;
    const QString text =
        FCurrentTopDrawinfo != nullptr ? FCurrentTopDrawinfo->write_date : FComeOutMessage;
    if (text.isEmpty()) return;
    draw_assign_font(0, nullptr, rvdtkNone);
    c.Font = TNY_font{FCurFont.name, FCurFont.size, clWhite, FCurFont.style, 1};
    c.BkTransparent = true;
    const int w = metrics_->text_width(FCurFont, text);
    // Extra width for the box, at least that of a W, so that the text does not touch the edges.
    const int fw = std::max(FCFontWidth, metrics_->text_width(FCurFont, QStringLiteral("W")));
    TRect r;
    if (FCurrentTopDrawinfo != nullptr) {
        const int left = (width() - w) / 2 - LeftMargin - 5;
        r = chat_rect(left, 5, w + fw, FCFontHeight * 2);
        gfx_alpha_shape(c, r, kDateBox, psSolid, 3, 245, gfx_color_darken(kDateBox, 32));
        // The box is two font heights tall and the text takes the middle one: with a height of 16,
        // the box is 32 high and the text lies at 8 to 24.
        TRect t{r.Left, r.Top + FCFontHeight / 2, r.Right, r.Top + FCFontHeight * 3 / 2};
        c.DrawText(text, t, tfCenter | tfSingleLine | tfEndEllipsis | tfNoPrefix);
    } else {
        // Lines are counted by carriage returns, so a message with one of them gives two lines and
        // a box three font heights tall, half a height being left above and below the text.
        const int lines = static_cast<int>(text.count(u'\r')) + 1;
        const int bw = w + 20, bh = lines * FCFontHeight;
        const int left = (width() - bw) / 2 - (LeftMargin + 5);
        r = chat_rect(left, (height() - bh) / 2, bw + fw, bh + FCFontHeight);
        gfx_alpha_shape(c, r, kDateBox, psSolid, 0, 245, gfx_color_darken(kDateBox, 32));
        TRect t{r.Left + 5, r.Top + FCFontHeight / 2, r.Right, r.Bottom};
        c.DrawText(text, t, tfWordBreak | tfNoPrefix);
    }
    FOverlay.CurrentDate = r;
}

// Shows either the last-line preview or the jump button, never both. Rectangles and flag are reset
// first, so each return on the way leaves the parts not drawn unhittable.
void TOnChatView::paint_last_chat(TOnChatPass& pass) {
    TNY_canvas& c = *pass.c;
    const TRect client{0, 0, width(), height()};
    const int sb = VScrollBarWidth;
    const int p = get_vert_pos();
    // With a text height of 1000 and a client height of 400, positions 600 to 1000 count as the
    // end. Text shorter than the client makes the lower bound negative, so position 0 is already
    // the end.
    const bool at_end = FTextHeight - client.Height() <= p && p <= FTextHeight;
    FOverlay.LastChat = FOverlay.ChatLastBtn = TRect{};
    FChatLastBtnVisible = false;
    if ((ChatLastBtnKind == vgoto_bottom && at_end) ||
        (ChatLastBtnKind == vgoto_top && ViewBaseLine >= p)) {
        // Reaching the place the button would jump to also dismisses the preview; it stays away
        // until LastChatVisible is set again.
        LastChatVisible = false;
        return;
    }
    if (LastChatVisible && UseLastChatVisible) {
        const int H = UseFileList ? FileListTextHeight + 20 : LastChatVisibleHeight;
        const TRect r{client.Left + 10, client.Bottom - H, client.Right - sb - 10,
                      client.Bottom - 2};
        FOverlay.LastChat = r;
        gfx_alpha_shape(c, r, gfx_color_shade_strong(FStyle->Color, 32), psSolid, 0, 245,
                        gfx_color_shade_strong(FStyle->Color, 64));
        const TNYChatLineInfo* L = GetLastChatLineInfo();
        // A line may have no draw info yet. The person is then still painted, but both text rows
        // are left out.
        const TNYChatDrawLineInfo* R = L != nullptr ? L->DrawLineInfo : nullptr;
        int left = r.Left + 5;
        if (L != nullptr && !NoUsePaintPerson) {
            const auto* user = FindUsers(L->UseLinekeyOfPerson ? L->Linekey : L->sender_id);
            if (user != nullptr)
                PaintPerson(c, gfx_color_shade_strong(FStyle->Color, 32), r.Left + 5, false, user,
                            r.Top + 5);
            // The indent applies even when no user was found, so the text column does not shift
            // from one line to another.
            left = r.Left + Fperson_width + 20;
        }
        draw_assign_font(0, nullptr, rvdtkNone);
        c.Font = TNY_font{FCurFont.name, FCurFont.size, clWindowText, FCurFont.style, 1};
        c.BkTransparent = true;
        TNY_markup_options o;
        o.EndEllipsis = true;
        if (R != nullptr) {
            const TRect first{left, r.Top + 5, r.Right - 50, r.Top + 5 + FCFontHeight + 4};
            eml_draw_markup_text(c, first, first,
                                 R->last_chat.isEmpty() ? R->Caption : R->last_chat, emoticon_start,
                                 emoticon_end, nullptr, SystemFileImageList, emoticon_list, o);
            // Placed from the first row: with a font height of 16, the first runs from 5 to 25 and
            // this one from 29 to 49, counted from the top of the box.
            const TRect second{left, first.Top + FCFontHeight + 8, r.Right - 50,
                               first.Top + 2 * FCFontHeight + 12};
            eml_draw_markup_text(c, second, second,
                                 QStringLiteral("/S_FONT_BOLD/") + FromCaption +
                                     QStringLiteral("/E_FONT_BOLD/  ") + L->sender_name,
                                 emoticon_start, emoticon_end, nullptr, SystemFileImageList,
                                 emoticon_list, o);
        }
        const QSize nb = picture_size(ChatNotiBtnFile);
        if (nb.isValid())
            draw_picture(
                c, ChatNotiBtnFile,
                chat_rect(client.Right - sb - 20 - nb.width(),
                          r.Top + (r.Height() - nb.height()) / 2 - 2, nb.width(), nb.height()));
        // Leaves here even if there was no line to show, so the jump button below is not drawn
        // while the preview is on.
        return;
    }
    // The jump button.
    const QRect& size = FChatLastBtnFileRect;
    // Besides a picture and something to scroll, this needs the emoticon strip to be hidden, as
    // the button sits at the bottom where the strip is.
    const bool wanted = size.height() > 0 && VScrollVisible() && LineCount() > 1 &&
                        !EmoticonInfoVisible &&
                        ((ChatLastBtnKind == vgoto_bottom && FTextHeight >= p + client.Height()) ||
                         (ChatLastBtnKind == vgoto_top && ViewBaseLine < p));
    if (!wanted) return;
    // Even when wanted, the button is left out of file lists less than 201 pixels high, of button
    // lists, and of thumbnail grids whose style does not redraw fully.
    if ((UseFileList && client.Height() < 201) || UseButtonList ||
        (UseThumnail && !FStyle->FullRedraw))
        return;
    int right = client.Right - sb - 10;
    // The bottom right corner belongs to the add and work buttons in this placement, so the jump
    // button moves left by its own width: with right at 380 and a width of 40 it lies at 300 to
    // 340.
    if (AddButtonPos == rvpBottomRight) right -= size.width();
    FOverlay.ChatLastBtn =
        TRect{right - size.width(), client.Bottom - 10 - size.height(), right, client.Bottom - 10};
    draw_picture(c, FChatLastBtnFile, FOverlay.ChatLastBtn);
    FChatLastBtnVisible = true;
}

// The arrows page through the button list. Each owns a strip of the full client height at its
// side, and the whole strip is recorded for the hit tests, not just the picture in it.
void TOnChatView::paint_button_list_arrows(TOnChatPass& pass) {
    auto& o = FOverlay;
    o.ButtonListLeft = o.ButtonListRight = TRect{};
    if (LastListIndex < 0) return;
    TNY_canvas& c = *pass.c;
    const int w = width(), h = height();
    o.ButtonListLeft = TRect{2, 0, 2 + ButtonListNaviWidth, h};
    // A disabled arrow keeps its rectangle, so a hit has to be checked against the enabled flag as
    // well.
    o.ButtonListLeftEnabled = LastListIndex != 0;
    o.ButtonListRight = TRect{w - ButtonListNaviWidth - 2, 0, w - 2, h};
    // Enabled only while items remain after the current page: with 15 lines and 5 per page, index
    // 5 leaves it on and index 10 turns it off.
    o.ButtonListRightEnabled = LastListIndex + ListCountPerCol < LineCount();
    auto arrow = [&](const TRect& r, bool left, bool enabled, const QString& file, bool over) {
        const QSize size = picture_size(file);
        if (size.isValid()) {
            TRect at = chat_rect(r.Left, r.Top + (r.Height() - size.height()) / 2, size.width(),
                                 size.height());
            gfx_draw_image_file(c, file, at, clNone, false, true, false,
                                enabled ? clNone : clBtnFace);
        } else {
            gfx_draw_scroll_arrow(c, r, left, clBtnFace, enabled);
        }
        // The hover tint covers the whole strip and is applied to a disabled arrow too.
        if (over) tinted_box(c, r, ThumnailColor, 64, 128);
    };
    arrow(o.ButtonListLeft, true, o.ButtonListLeftEnabled, ButtonListLeftImg, FDrawNaviLeftOver);
    arrow(o.ButtonListRight, false, o.ButtonListRightEnabled, ButtonListRightImg,
          FDrawNaviRightOver);
}

void TOnChatView::paint_loading_animation(QPainter& painter) {
    PaintAniImage(painter);
}

void TOnChatView::PaintAniImage(QPainter& painter) {
    // An index outside the file list, or a frame that does not load, draws nothing.
    if (AniFrameIndex < 0 || AniFrameIndex >= AniImageFiles.size()) return;
    // The frame is read from its file at each paint; no decoded copy is kept here.
    const QImage frame(AniImageFiles[AniFrameIndex]);
    if (frame.isNull()) return;
    const int x = (width() - frame.width()) / 2;
    // List, file and thumbnail views centre the frame in both directions; the others centre it
    // across and put its top at ViewBaseLine.
    const bool centred = UseViewList || UseFileList || UseThumnail;
    const int y = centred ? (height() - frame.height()) / 2 : ViewBaseLine;
    painter.drawImage(x, y, frame);
}

// Lays the buttons of one line from right to left, starting with the last in the list. The full
// pass draws the buttons and records where they are; the marks-only pass draws just the alert and
// favourite marks and leaves BitmapRect alone.
void TOnChatView::paint_top_buttons(TOnChatPass& pass, TNYChatLineInfo& L, TNYChatDrawLineInfo& R,
                                    bool Amarks_only) {
    // Also needed for Items(0) further down, which requires at least one button.
    if (TopButtons.Count() == 0) return;
    TNY_canvas& c = *pass.c;
    const bool alert = L.extra().Alert == QLatin1String("TRUE"),
               favor = L.extra().Favor == QLatin1String("TRUE");
    // x is the left edge of the button being placed. The start leaves room for the scroll bar, the
    // bubble's right side and, unless the time stands at the right, the count.
    int x = width() - VScrollBarWidth - 10 - (UseRightTime ? 0 : R.count_rect.width()) -
            BubbleRightWidth - ChatInfoGap - 10;
    if (L.StyleNo == lk_list_subject && UseRightTime)
        x = L.time_left - TopButtons.Items(0).Width - 5;
    const int tallest = TopButtons.GetTopButtonHeight();
    // The tallest button is centred on the time row and all share its top, so shorter ones line up
    // along their upper edges.
    const int y = L.time_top - pass.voff + (R.time_height - tallest) / 2;
    for (int i = TopButtons.Count() - 1; i >= 0; --i) {
        TOnChatButton& b = TopButtons.Items(i);
        // A button left out here takes no room, as x is not moved. One with draw false further
        // down still moves x and leaves a gap, which keeps the others in the same place from line
        // to line.
        if (!b.Visible || !QFileInfo::exists(b.BitmapFile())) continue;
        int state = 0;
        bool draw = true;
        if (Amarks_only) {
            draw = (b.OnlyDisplay && alert) || (b.Favor && (alert || favor));
            state = 2;
        } else {
            if (b.OnlyDisplay && !alert) draw = false;
            state = FDrawTopBtnHover && FDrawTopBtnHoverBtn == i ? 1 : 0;
            // Set after the hover state, so a marked favourite button looks the same with the
            // mouse over it.
            if (b.Favor && (alert || favor)) state = 2;
            // The buttons belong to the view, not to the line, so this holds the position on the
            // line painted last.
            b.BitmapRect = QRect(x, y, b.Width, b.Height);
        }
        // Replaces the decision made above in both passes. Here an alert alone no longer brings up
        // the favourite button; the line has to be a favourite itself.
        if (NoUseDrawTopButton) draw = (b.OnlyDisplay && alert) || (b.Favor && favor);
        if (draw) {
            TRect r = chat_rect(x, y, b.Width, b.Height);
            if (b.framesize > 0)
                eml_draw_strip_frame(c, b.BitmapFile(), r, false, UseBtnBackColor, FStyle->Color,
                                     state, b.framesize);
            else
                gfx_draw_image_file(c, b.BitmapFile(), r, FStyle->Color, UseBtnBackColor, true,
                                    false, clNone);
            if (b.OnlyDisplay &&
                (UseViewListKind == ruvkChatList || UseViewListKind == ruvkButtonList)) {
                // Kept on the line itself, since several lines can show an alert mark at once
                // while the button has room for one rectangle only.
                L.alert_rect = QRect(x, y, b.Width, b.Height);
                // A hint the line already has is kept; the button's text only fills an empty one.
                if (L.extra().AlertHint.isEmpty()) L.extra_w().AlertHint = b.Hint;
            }
        }
        // With buttons 20 wide and a start at 300, the left edges are 300, 276 and 252.
        x -= b.Width + 4;
    }
}
