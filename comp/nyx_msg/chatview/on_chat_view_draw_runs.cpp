// The runs of a painted row: each run in its own font with a colour made readable against what
// lies under it, the pictures some runs carry (unread badge, ready mark, file-type icon,
// reaction chip, small pictures), links and search hits in segments, sender extras, and the
// characters of a selection inside one row. The text itself goes through the markup painter.
#include <QFileInfo>
#include <algorithm>

#include "chatlines/chat_support.h"
#include "chatview/on_chat_view_pass.h"
#include "graphics/composed_pictures.h"
#include "graphics/draw_helpers.h"
#include "graphics/emoticons.h"
#include "graphics/graphic_colors.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"

namespace {
bool is_chat_data_text(TNYChatDrawTextKind k) {
    return k == rvdtkNone || k == rvdtkLinkGroupButton || k == rvdtkLinkGroupSubject ||
           k == rvdtkFileName || k == rvdtkReplyContents;
}
// Without a table of its own the painter would take any "/word/" for a tag, the middle of
// every web address among them: an empty table lets only known tags through.
const TNY_emoticons* tags_of(const TNY_emoticons* table) {
    static const TNY_emoticons none;
    return table != nullptr ? table : &none;
}
bool bubble_colour_kind(int k) {
    return k == 0 || k == 1 || k == 2 || k == 6 || k == 7 || k == 10 || k == lk_emoticon;
}
}  // namespace

// One run painted on the pass canvas; the state of the steps below.
struct TOnChatRunPainter {
    TOnChatRunPainter(TOnChatView& view, TOnChatPass& p, TNYChatLineInfo& line,
                      TNYChatDrawLineInfo& row, TNYChatDrawText& r)
        : v(view), pass(p), L(line), R(row), run(r), c(*p.c) {}
    TOnChatView& v;
    TOnChatPass& pass;
    TNYChatLineInfo& L;
    TNYChatDrawLineInfo& R;
    TNYChatDrawText& run;
    TNY_canvas& c;
    TNY_font font;    // the run's font as set for this run
    TColor back = 0;  // what the run's text is made readable against
    TRect box;        // the text box in buffer coordinates
    TColor fixed = clNone;
    int index = 0;  // the run's place in the row
    bool badge = false;
    QStringList drawn;  // the emoticons and chips the markup painter placed

    void restore_font() {
        c.Font = font;
        c.BkTransparent = true;
    }

    [[nodiscard]] QString file_icon() const {
        const QString ext = run.fileExt.startsWith(QLatin1Char('.'))
                                ? run.fileExt.left(4).toUpper()
                                : (QLatin1Char('.') + run.fileExt).left(4).toUpper();
        const bool small = L.StyleNo == lk_filelist;
        auto pick = [&](const QString& s, const QString& l) { return small ? s : l; };
        if (ext == QLatin1String(".PPT")) return pick(v.FileIconPPT_S, v.FileIconPPT_L);
        if (ext == QLatin1String(".XLS")) return pick(v.FileIconXLS_S, v.FileIconXLS_L);
        if (ext == QLatin1String(".DOC")) return pick(v.FileIconDOC_S, v.FileIconDOC_L);
        if (ext == QLatin1String(".HWP")) return pick(v.FileIconHWP_S, v.FileIconHWP_L);
        if (ext == QLatin1String(".PDF")) return pick(v.FileIconPDF_S, v.FileIconPDF_L);
        return pick(v.FileIconETC_S, v.FileIconETC_L);
    }

    void markup(const QString& text, TRect r, TColor mention, TColor chip, bool centre,
                bool ellipsis) {
        TNY_markup_options o;
        o.Center = centre;
        o.EndEllipsis = ellipsis;
        o.MentionColor = mention;
        o.ChipColor = chip;
        o.ReportEmoticons = true;
        drawn << eml_draw_markup_text(c, r, r, text, v.emoticon_start, v.emoticon_end, nullptr,
                                      v.SystemFileImageList, tags_of(v.emoticon_list), o);
    }

    // The width the markup painter gives the text in the canvas's font.
    [[nodiscard]] int markup_width(const QString& text) {
        const TNY_font kept = c.Font;
        const int w =
            eml_get_markup_text_width(c, text, v.SystemFileImageList, 30, v.emoticon_start,
                                      v.emoticon_end, tags_of(v.emoticon_list));
        c.Font = kept;
        return w;
    }

    void paint();
    // The right edges of the sender, subject and time runs of a list row; true when the run is
    // cut there with an ellipsis.
    bool list_row_right_edge();
    bool count_badge();
    bool pictures();
    bool segments();
    void text();
};

void TOnChatRunPainter::paint() {
    font = TNY_font{run.font_name, run.font_size, run.font_color, run.font_style, 1};
    c.Font = font;
    c.Brush.Style = bsClear;
    if (run.kind == rvdtkCount && L.unread_count < 1) {
        R.count_rect = QRect();
        return;
    }
    const int k = L.StyleNo;
    const int left = run.Left - pass.hoff, top = run.Top - pass.voff;
    // A transparent view's buffer holds no ground under its runs yet (the parent shows
    // through): its text is made readable against the style's colour instead.
    auto sample = [&] {
        if (v.Transparent) return v.FStyle->Color;
        return gfx_sample_dominant_color(c, left, top + run.Height - 1, run.Width,
                                         v.FSelectedBackColor);
    };
    if (v.NoBubble && run.kind != rvdtkTime && run.kind != rvdtkCount &&
        run.kind != rvdtkLinkButton && bubble_colour_kind(k))
        back = run.kind == rvdtkSender ? sample() : v.GetBubbleColor(R);
    else if (k == lk_accept)
        back = v.AcceptControlColor;
    else
        back = sample();
    const bool failed = L.DownloadState == rdsError || L.DownloadState == rdsExpire;
    const bool file_run = (run.kind == rvdtkFileList && k == lk_filelist) ||
                          (run.kind == rvdtkNone &&
                           (L.file_image || (!L.file_name.trimmed().isEmpty() && L.file_size > 0)));
    if (failed && file_run) {
        font.Color = v.FStyle->ErrorColor;
        font.Style |= fsStrikeOut;
    } else if (!((run.kind == rvdtkNone && v.NoUseAIColor) || run.kind == rvdtkWorkerTitle)) {
        font.Color = gfx_contrast_color(back, font.Color);
    }
    if (fixed != clNone) font.Color = fixed;
    restore_font();
    box = chat_rect(left, top, std::max(0, run.Width), run.Height);
    if (run.kind == rvdtkReady && QFileInfo::exists(v.ReadyImageFile)) {
        const QImage ready = gfx_cached_picture(v.ReadyImageFile);
        c.Draw(left, top, ready);
    }
    if (run.kind == rvdtkCount) badge = count_badge();
    if ((L.AcceptKind == rdakSipVoice || L.AcceptKind == rdakSipVideo) && run.kind != rvdtkTime &&
        run.kind != rvdtkSender) {
        const int t = R.Top - pass.voff + (R.Height - run.Height) / 2;
        box.Bottom = t + run.Height;
        box.Top = t;
    }
    if (v.UseViewListKind == ruvkOnlyList && k == lk_list_subject &&
        (run.kind == rvdtkSender || run.kind == rvdtkSubject)) {
        box.Top = R.Top - pass.voff + (R.CtrlHeight - run.Height) / 2;
        box.Bottom = box.Top + run.Height;
    }
    if (!pictures()) return;
    if (run.kind == rvdtkCount && k == lk_list_subject) {
        const int dy = (R.count_rect.height() - v.FCFontHeight) / 2;
        box.Top += dy;
        box.Bottom += dy;
    }
    if (v.UseFileList && run.kind == rvdtkLinkButton) {
        box.Left -= v.VScrollBarWidth;
        box.Right -= v.VScrollBarWidth;
    }
    if ((!R.UrlList.empty() || !R.FindList.empty()) && is_chat_data_text(run.kind) && segments())
        return;
    text();
}

// The unread badge: loaded once per pass, stretched behind the count; true when drawn.
bool TOnChatRunPainter::count_badge() {
    const bool not_read = L.AcceptKind == rdakNotRead;
    const QString& file = not_read ? v.NotReadImageFile : v.CountImageFile;
    if (file.isEmpty() || !QFileInfo::exists(file) || !pass.paint) return false;
    if (!v.FCountBitmapTried) {
        v.FCountBitmapTried = true;
        if (file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
            (void)eml_assign_png_image_file(v.FCountBitmap, file, !v.isEnabled(), true);
        } else {
            eml_assign_image_file(v.FCountBitmap, file);
            v.FCountBitmapTrans = true;
        }
    }
    if (v.FCountBitmap.isNull()) return false;
    const int tw = c.TextWidth(run.Value);
    const int pw = v.FCountBitmap.width();
    const int bw = not_read ? pw : (tw >= pw ? tw + 8 : pw);
    const int left = run.Left - pass.hoff, top = run.Top - pass.voff;
    TRect r{left, top, left + bw, top + v.FCountBitmap.height()};
    R.count_rect = QRect(run.Left, run.Top, bw, v.FCountBitmap.height());
    eml_draw_count_badge(nullptr, c, r, left, v.FCountBitmap, false, false, false, false,
                         v.FCountBitmapTrans);
    run.Width = bw;
    box = r;
    return true;
}

// File-type icons and run pictures; false when the picture ends the run.
bool TOnChatRunPainter::pictures() {
    const int k = L.StyleNo;
    // A reaction list button is its picture only: its text is a marker, not a caption.
    if (run.kind == rvdtkReactionList && (run.Imgfile.isEmpty() || !QFileInfo::exists(run.Imgfile)))
        return false;
    // The icon of the file's kind: the skin's icons by extension stand in for a system list.
    if (run.Imgidx >= 0) {
        const QString icon = file_icon();
        const bool small = k == lk_filelist;
        const int size = small ? 24 : 32;
        const int x = box.Left + (small ? 10 : (L.display_left ? 12 : 4));
        // The layout centres a list entry's icon already.
        const int y = run.ImgTop - pass.voff + (small ? 0 : 6);
        if (QFileInfo::exists(icon))
            c.StretchDraw(chat_rect(x, y, size, size), gfx_cached_picture(icon));
        const int room = small ? v.file_list_icon_room()
                               : v.FileListTextWidth + (L.display_left ? 20 : 10);
        box.Left += room;
        // A file-list entry's name was measured without its icon: it moves right whole.
        if (small) box.Right += room;
        return true;
    }
    if (!run.Imgfile.isEmpty() && QFileInfo::exists(run.Imgfile)) {
        QImage picture;
        if (run.kind == rvdtkReaction) {
            // The own reaction's chip is drawn in the reaction colours.
            eml_make_reaction_chip(picture, run.Imgfile, run.Value,
                                   run.like_type == L.extra().my_like, v.ReactionLineColor,
                                   v.ReactionBackColor);
        } else {
            picture = gfx_cached_picture(run.Imgfile);
        }
        if (picture.isNull()) return true;
        if (L.AcceptKind == rdakSipVoice || L.AcceptKind == rdakSipVideo ||
            (v.UseViewListKind == ruvkOnlyList && k == lk_list_subject)) {
            c.Draw(box.Left, R.Top - pass.voff + (R.Height - picture.height()) / 2, picture);
        } else if (run.kind != rvdtkSubject) {
            c.Draw(box.Left, box.Top, picture);
            return false;
        } else {
            const int indent = box.Left - (R.Left - pass.hoff);
            if (picture.width() + 2 * indent < R.Width)
                c.Draw(box.Left + (run.Width - picture.width()) / 2, box.Top, picture);
        }
        box.Left += picture.width() + 4;
        R.Button1Width = picture.width() + 19;
        return true;
    }
    if (k == lk_linebutton && !badge) box.Left = run.Left - pass.hoff + 5;
    return true;
}

// Links underlined in the link colour and search hits on their highlight; false when this
// run holds neither (it is painted whole). A caret names its run by index (row) and its first
// character by a 1-based column.
bool TOnChatRunPainter::segments() {
    const QString& text = run.Value;
    const auto& styles = v.FStyle->TextStyles;
    const TColor link_colour =
        gfx_contrast_color(back, styles.Count() >= 3 ? styles.Items(2).Color : v.FStyle->LinkColor);
    TNY_font link_font = font;
    link_font.Color = link_colour;
    link_font.Style |= fsUnderline;
    int x = box.Left, from = 0;
    bool any_url = false, any_hit = false;
    auto piece = [&](const QString& s, const TNY_font& f) {
        if (s.isEmpty()) return;
        c.Font = f;
        // Measured as painted: an emoticon takes its picture's width, not its key's, so the
        // text after it (the blank before a link) keeps its place.
        const int w = markup_width(s);
        markup(s, TRect{x, box.Top, x + w + 1, box.Bottom}, clBlue, clWhite, false, false);
        x += w;
    };
    for (const auto& url : R.UrlList) {
        if (url.row != index || url.col < 1 || url.col > text.size()) continue;
        any_url = true;
        const int col = std::max(from, url.col - 1);
        // Only the address itself takes the link's look.
        piece(text.mid(from, col - from), font);
        piece(text.mid(col, url.len), link_font);
        from = col + url.len;
    }
    if (any_url) piece(text.mid(from), font);
    restore_font();
    int hx = box.Left;
    from = 0;
    for (const auto& hit : R.FindList) {
        if (hit.row != index || hit.col < 1 || hit.col > text.size()) continue;
        any_hit = true;
        const int col = std::max(from, hit.col - 1);
        const QString before = text.mid(from, col - from);
        c.Font = font;
        if (!any_url) {
            x = hx;
            piece(before, font);
        }
        hx += markup_width(before);
        const QString s = text.mid(col, hit.len);
        const TColor hb =
            v.backcolor_finded != clNone ? v.backcolor_finded : gfx_color_shade_strong(back, 196);
        TNY_font hf = font;
        hf.Color = gfx_contrast_color(hb, v.color_finded);
        c.Font = hf;
        const int w = markup_width(s);
        c.FillRect(TRect{hx, box.Top, hx + w, box.Bottom}, hb);
        markup(s, TRect{hx, box.Top, hx + w + 1, box.Bottom}, clBlue, clWhite, false, false);
        hx += w;
        from = col + hit.len;
        restore_font();
    }
    if (any_hit && !any_url) {
        x = hx;
        piece(text.mid(from), font);
    }
    restore_font();
    return any_url || any_hit;
}

bool TOnChatRunPainter::list_row_right_edge() {
    if (L.StyleNo != lk_list_subject) return false;
    const bool over = v.DrawItemOver && v.CurrentLineInfo() == &L;
    const int hover = v.TopButtons.GetTopButtonWidth();
    bool cut = false;
    if (run.kind == rvdtkSender || run.kind == rvdtkSubject) {
        int indent = box.Left - (R.Left - pass.hoff);
        if (run.kind == rvdtkSubject) {
            if (v.UseDisplaySender) {
                indent += L.btnimg_subject_rect.width();
            } else if (L.unread_count > 0 && v.MaxViewCtrlLineCount < 1 &&
                       QFileInfo::exists(v.NotReadImageFile)) {
                indent += gfx_cached_picture(v.NotReadImageFile).width();
            }
        }
        // Room for the unread badge, and for the time or the hover buttons at the right.
        if (v.UseDisplaySender)
            box.Right = R.Width + box.Left - R.count_rect.width() - indent - 4;
        else if (over)
            box.Right = box.Right - hover - R.time_width - indent - 4;
        else
            box.Right = box.Right - R.time_width - indent - 4;
    }
    if (run.kind != rvdtkSender && run.kind != rvdtkTime) return false;
    const bool marked =
        L.extra().Alert == QLatin1String("TRUE") || L.extra().Favor == QLatin1String("TRUE");
    if (!v.UseRightTime && (over || marked)) {
        const bool buttons = !v.NoUseDrawTopButton || marked;
        box.Right =
            R.CtrlLeft - pass.hoff + R.Width - (R.count_rect.width() + (buttons ? hover : 0) + 4);
        cut = buttons;
    }
    if (over && v.UseRightTime && run.kind == rvdtkSender &&
        box.Right > L.time_left - pass.hoff - hover) {
        box.Right = L.time_left - pass.hoff - hover - 5;
        cut = true;
    }
    return cut;
}

void TOnChatRunPainter::text() {
    const int k = L.StyleNo;
    if (run.Value.isEmpty()) return;
    const bool cut = list_row_right_edge();
    if (run.kind == rvdtkSender) {
        if (L.person_info != nullptr && L.person_info->owner &&
            QFileInfo::exists(v.OpenchatOwnerFile)) {
            const QImage mark = gfx_cached_picture(v.OpenchatOwnerFile);
            c.Draw(box.Left, box.Top, mark);
            box.Left += mark.width() + 4;
        }
        markup(run.Value, TRect{box.Left, box.Top, box.Right + 10, box.Bottom}, clBlue, clWhite,
               false, true);
        if (v.UseOnlyPersonList && !run.StringValue.isEmpty()) {
            TNY_font second = font;
            second.Style = 0;
            second.Color = gfx_contrast_color(back, gfx_color_darken(clBtnShadow, 92));
            c.Font = second;
            const int cw = R.CtrlWidth;
            TRect r = (v.NoUseMultiProfile && v.NoUsePaintPerson)
                          ? TRect{box.Right + 4, box.Top, box.Right + 4 + cw, box.Bottom}
                          : TRect{box.Left, box.Top + run.Height + 2, box.Left + cw,
                                  box.Top + 2 * run.Height + 2};
            markup(run.StringValue, r, clBlue, clWhite, false, true);
            const int mark_y = (v.NoUseMultiProfile && v.NoUsePaintPerson) ? box.Top : box.Top + 8;
            if (v.UsePersonDeleteButton && QFileInfo::exists(v.DeleteIconFile)) {
                c.Draw(cw - 20, mark_y, gfx_cached_picture(v.DeleteIconFile));
                R.deleteicon_rect = QRect(cw - 20, mark_y + pass.voff, 20, 20);
            }
        }
        restore_font();
        return;
    }
    if (run.kind == rvdtkCount && L.AcceptKind == rdakNotRead) return;
    TNY_font f = font;
    if (L.line_type == QLatin1String("D") && run.kind != rvdtkTime) f.Style |= fsStrikeOut;
    if (run.kind == rvdtkCount && badge)
        f.Color = gfx_contrast_color(gfx_color_darken(back, 128), font.Color);
    c.Font = f;
    bool ellipsis = cut || run.kind == rvdtkFileList || run.kind == rvdtkFileName ||
                    run.kind == rvdtkReplyText || run.kind == rvdtkdept;
    TRect r = box;
    const int row_right = R.Left + R.Width - pass.hoff;
    if (run.Value == v.MultiTextCaption && r.Right > row_right - 10) {
        r.Right = row_right - 20;
        ellipsis = true;
    }
    if (run.kind == rvdtkReplyText && L.display_left && r.Right > v.FTextWidth - v.Fdraw_left_)
        r.Right -= 80;
    if (k == lk_list_subject && run.kind == rvdtkTime && v.UseRightTime) {
        r.Right = R.CtrlWidth - pass.hoff;
        ellipsis = true;
    }
    r.Right += 10;
    const bool centre = run.kind == rvdtkCount && (k == lk_list_subject || badge);
    const bool left_other = L.display_left && !R.self_line;
    const TColor chip = v.UseBubbleStyle
                            ? (left_other ? v.BubbleLeftBrushColor : v.BubbleRightBrushColor)
                            : clWhite;
    markup(run.Value, r, v.MentionColor, chip, centre, ellipsis);
    restore_font();
}

void TOnChatView::draw_info_chatlines(TOnChatPass& pass, int Amode, TColor Afixed,
                                      TNYChatLineInfo& L, TNYChatDrawLineInfo& R) {
    const int n = static_cast<int>(R.ChatLines.size());
    if (n == 0) return;
    if (Amode == 1) {
        for (int k = 0; k < n; ++k) {
            TOnChatRunPainter p(*this, pass, L, R, R.ChatLines[static_cast<size_t>(k)]);
            p.fixed = Afixed;
            p.index = k;
            p.paint();
            if (pass.paint && !p.drawn.isEmpty())
                update_emoticon_carets(R, k, p.drawn, pass.hoff, pass.voff);
        }
        return;
    }
    // The characters of a selection inside one row.
    if (SelStartNo != SelEndNo || L.StyleNo == lk_file) return;
    int from = std::min(SelChatStartNo, SelChatEndNo), to = std::max(SelChatStartNo, SelChatEndNo);
    from = std::max(0, from);
    to = std::min(to, n - 1);
    TNY_canvas& c = *pass.c;
    for (int k = from; k <= to; ++k) {
        auto& run = R.ChatLines[static_cast<size_t>(k)];
        if (!is_chat_data_text(run.kind)) continue;
        // Offsets count characters from 1, both ends included.
        const int len = static_cast<int>(run.Value.size());
        int a = k == from ? std::clamp(pass.sel_start_offs, 1, std::max(1, len)) : 1;
        // A start inside an emoticon takes the whole picture.
        if (const auto* caret = k == from ? R.IsColEmoticon(k, a) : nullptr)
            a = std::clamp(caret->col, 1, std::max(1, len));
        const int b = k == to ? std::clamp(pass.sel_end_offs, 0, len) : len;
        if (b < a || len == 0) continue;
        c.Font = TNY_font{run.font_name, run.font_size, FStyle->SelTextColor, run.font_style, 1};
        const int x = chat_run_text_left(run) - pass.hoff +
                      eml_get_text_width(c, run.Value.left(a - 1), false, true, emoticon_start,
                                         emoticon_end, emoticon_list);
        const QString piece = run.Value.mid(a - 1, b - a + 1);
        const int w =
            eml_get_text_width(c, piece, false, true, emoticon_start, emoticon_end, emoticon_list) +
            (run.kind == rvdtkLinkGroupButton ? 16 : 0);
        const TRect r{x, run.Top - pass.voff, x + w, run.Top - pass.voff + run.Height};
        c.FillRect(r, FStyle->SelColor);
        TNY_markup_options o;
        o.Opaque = false;
        eml_draw_markup_text(c, r, r, piece, emoticon_start, emoticon_end, nullptr,
                             SystemFileImageList, tags_of(emoticon_list), o);
    }
    c.BkTransparent = true;
}
