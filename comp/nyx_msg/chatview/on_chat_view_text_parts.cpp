// The layout of the text-bearing line kinds (text, links, people, files, cards, list rows) and
// its parts: reply header and footer, card detail rows, file buttons, reactions and a list
// row's embedded control.
#include <QWidget>

#include "chatview/on_chat_file_job.h"
#include "chatview/on_chat_layout.h"

namespace {
constexpr int kFileCardTop = 6;
}

void TOnChatLayout::text(int& y) {
    const int k = L.StyleNo;
    R.room_state = L.room_state;
    R.Top = S;
    R.Left = X;
    R.CtrlTop = y;
    R.Width = L.width;
    R.Height = k == lk_person ? v.Fperson_height : 0;
    R.write_date = L.write_date;
    int tw = Wa, h = 0;
    const bool picture_file = (k == lk_file || k == lk_list_subject) && L.file_image;
    R.url = (k == lk_file || k == lk_list_subject) ? L.file_name : L.url;
    if (picture_file) {
        tw = L.width + 2;
        h = L.height + 2;
        if (L.width > 250) {
            tw = 252;
            h = (L.height * 252 + L.width / 2) / L.width + 2;
        }
        if (k == lk_file) {
            tw = std::max(tw, 50);
            h = std::max(h, 50);
        }
        R.ImageWidth = L.width;
        R.ImageHeight = L.height;
    }
    const int O = (k == lk_file && !picture_file) ? v.FileImageSize + 20 : 0;
    int N = 0;
    if (k == lk_accept) {
        v.AcceptTitleHeight = std::max(v.AcceptTitleHeight, L.btnimg_subject_rect.height() + 4);
        if (!L.extra().Subject.trimmed().isEmpty())
            tw = measure(L.extra().Subject, rvdtkSubject).width();
        N = v.AcceptTitleHeight;
        Wy += N;
    } else if (k == lk_list_subject) {
        Wy += list_title(N, tw);
    }
    const bool card = wide_card(L.AcceptKind);
    TNYChatDrawTextKind text_kind = rvdtkNone;
    int inset = 0, file_top = 0;
    if (!picture_file && L.line_type != QLatin1String("aa") && !L.Text.trimmed().isEmpty()) {
        int x = X + v.BubbleLeftWidth;
        if (k == lk_file)
            x = R.Left + v.NoBubbleTriangle + v.BubbleLeftWidth + v.FileListTextWidth + 20;
        else if (card)
            x = R.Left + 2 * v.BubbleLeftWidth;
        else if (L.translateLine && !v.UseBubbleStyle)
            x += 30;
        // The room beside the bubble holds the time: a time wider than that room would be cut
        // off at the view's edge. Without bubbles a line under its sender's name has its time
        // in the name's row: its text takes the width.
        const bool time_beside = v.UseBubbleStyle || !sender;
        int width = Wa - O - std::max(v.Fdraw_left_, time_beside ? v.time_column_width(L) : 0);
        if (L.AcceptKind == rdakCard)
            width = L.sender_id == v.SelfUserId ? (v.NoUsePaintPerson ? 340 : 370) : 330;
        else if (L.AcceptKind == rdakRemote || L.AcceptKind == rdakConference)
            width = 330;
        else if (L.AcceptKind == rdakAiCommand)
            width = L.display_left ? 315 : (v.NoUsePaintPerson ? 330 : 370);
        else if (k == lk_file)
            width = (L.display_left && !v.UseFileSaveMore) ? 190 : 220;
        if (L.translateLine && !v.UseBubbleStyle) Wy += 4;
        // In a bubble the text keeps off the bubble's edge.
        if (v.UseBubbleStyle && !card && k != lk_file) {
            if (k != lk_accept) {
                Wy += 8;
                inset = 8;
            }
            if (L.display_left) x += 8;
        }
        // A file card without bubble pictures has no top edge of its own: its name keeps off
        // the card's border, the icon with it.
        if (k == lk_file && v.BubbleLeftHeight == 0) {
            Wy += kFileCardTop;
            file_top = kFileCardTop;
        }
        if (L.replyLine) {
            if (!v.UseBubbleStyle) x += 11;
            reply_header(x, width);
        }
        // A people list row shows the department under the name: the row's own text (a read
        // mark) stands right of the name instead of over the department.
        if (k == lk_person && v.UseOnlyPersonList && !(v.NoUseMultiProfile && v.NoUsePaintPerson))
            for (const TNYChatDrawText& run : R.ChatLines)
                if (run.kind == rvdtkSender && !run.StringValue.isEmpty()) {
                    const int right = run.Left + run.Width + 12;
                    if (width - (right - x) < 40) break;  // a name that leaves no room
                    width -= right - x;
                    x = right;
                    Wy = run.Top;
                    break;
                }
        const TNYChatDrawTextKind kind = L.replyLine    ? rvdtkReplyContents
                                         : k == lk_file ? rvdtkFileName
                                                        : rvdtkNone;
        text_kind = kind;
        int widest = 0;
        h = v.splite_add_drawtext(-1, 0, e, kind, x, width, Wy, L.Text, &widest);
        Wy += h;
        tw = widest;
        const int text_height = h;
        detail_rows(x, width, tw, h, text_height);
        if (L.replyLine) reply_footer(x, tw, h, text_height);
        if (k == lk_link_group) {
            h += v.BubbleLeftHeight;
            for (const auto& item : L.extra().LinkItems) {
                int iw = 0;
                const int ih = v.splite_add_drawtext(
                    item.ItemNo + 1, 0, e,
                    item.use_link ? rvdtkLinkGroupButton : rvdtkLinkGroupSubject,
                    R.Left + v.BubbleLeftWidth + O + 16, Wa - O - 16, Wy, item.data, &iw);
                tw = std::max(tw, iw + 16);
                if (item.use_link && !R.ChatLines.empty()) {
                    auto& box = link(&R.ChatLines.back(), rvlkLineGroupButton, item.data,
                                     QStringLiteral("LINKGROUP"));
                    box.Height = ih;
                    box.Width = tw - v.BubbleRightWidth;
                }
                Wy += ih;
                h += ih;
            }
        }
        if ((k == lk_accept || k == lk_list_subject) && L.btnimg_subject_rect.width() > 0)
            tw += L.btnimg_subject_rect.width();
        tw += v.NoBubbleTriangle;
        if (v.UseBubbleStyle && R.multitext && tw < 70) tw = v.NoBubbleTriangle + tw + 70;
        if (more_button_shown()) h += v.MultiTextBtnHeight;
    }
    if (k == lk_list_subject) {
        if (L.ViewCtrlKind == vck_emo && QFileInfo::exists(L.file_name)) {
            h += L.displayheight;
            R.ImageWidth = L.ImageRect.width();
            R.ImageHeight = L.ImageRect.height();
        }
        h = std::max(h, 4);
    }
    if (k == lk_accept || k == lk_list_subject) {
        if (L.IsButton()) {
            R.multitext = true;
            h += N + (k == lk_list_subject ? measure(QStringLiteral("Wg"), rvdtkButton).height()
                                           : v.AcceptBtnHeight);
        } else {
            R.multitext = false;
            h += N;
        }
    }
    if (picture_file) {
        R.Width = tw;
        R.Height = h;
        if (L.display_left) R.Left = X + 10;
    } else {
        R.Width =
            std::max(R.Width, tw + (L.display_left ? v.LeftMargin : v.RightMargin) +
                                  v.NoBubbleTriangle + v.BubbleLeftWidth + v.BubbleRightWidth + O);
        if (card) R.Width = 270;
        if (k == lk_list_subject) {
            R.Width = Wa;
            h = std::max(h, v.Fperson_height + (v.UseViewListKind == ruvkOnlyList ? 4 : 0));
            R.Height = v.ViewCtrlRowGap + h;
        } else {
            // A bubble holds the text it moved down, and as much room again under it, where its
            // pictures' edges do not give that room.
            const int edges = v.BubbleLeftHeight + v.BubbleLeftBottomHeight;
            R.Height = edges + file_top + h + std::max(0, 2 * inset - edges);
        }
    }
    const bool offered = L.DownloadState == rdsComplete || L.DownloadState == rdsNoDown ||
                         L.DownloadState == rdsCancel;
    if (k == lk_file && !picture_file && offered) {
        // The buttons stand in the bubble beside the file icon, under the name: the bubble holds
        // them.
        int need = v.NoBubbleTriangle + v.BubbleLeftWidth + v.FileListTextWidth + 20 +
                   (L.display_left ? 0 : 8) + v.BubbleRightWidth;
        for (const auto& b : file_button_set(false))
            need += measure(b.caption, rvdtkButton).width() + 8;
        R.Width = std::max(R.Width, need);
    }
    if (k == lk_file && !L.display_left && L.DownloadState == rdsComplete)
        R.Width = std::max(R.Width, measure(v.OpenCaption, rvdtkButton).width() +
                                        measure(v.OpenFolderCaption, rvdtkButton).width() + 33);
    if (!L.display_left) {
        int left = Wa - R.Width - ((picture_file || k == lk_accept) ? v.NoBubbleTriangle : 0);
        if (!picture_file && k != lk_accept && L.replyWidth > 0 && L.replyWidth > R.Width)
            left = Wa - L.replyWidth;
        R.Left = left;
        move_runs(v.RightMargin + left + v.BubbleRightWidth + (k == lk_file ? 36 : O));
    }
    // The first file button: below a picture, else beside the file icon in the bubble.
    int button_x = R.Left, button_top = R.Top + R.Height + 2;
    if (k == lk_file && !picture_file) {
        place(QString(), rvdtkInfo, R.Left + v.BubbleLeftWidth, R.Top + R.Height - 2, INT_MAX);
        auto& info = R.ChatLines.back();
        button_x = info.Left + info.Width + v.FileListTextWidth + 18 + (L.display_left ? 0 : 8);
        button_top = info.Top;
        info.ImgTop = R.Top + v.BubbleLeftHeight + file_top;
        info.Imgidx = L.image_index;
        info.fileExt = QFileInfo(L.Text).suffix();
        v.draw_assign_font(k, &L, rvdtkFileSize);
        const QString size = file_size_text(L.file_size);
        const int size_height = v.calc_text_size(size).height();
        R.Height += size_height + 8;
        // The size under the name, beside the icon; the state's buttons under the size.
        int size_x = button_x;
        for (const auto& run : R.ChatLines)
            if (run.kind == rvdtkFileName) size_x = std::max(size_x, run.Left);
        place(size, rvdtkFileSize, size_x, button_top,
              std::max(1, R.Left + R.Width - v.BubbleRightWidth - size_x));
        button_x = size_x;
        button_top += size_height + 2;
        R.Height += size_height + 2;
    }
    if (sender && v.UseOnlyPersonList)
        R.CtrlHeight = R.Height = v.Fperson_height + 4;
    else if (sender && k == lk_list_subject) {
        const int last_run = R.ChatLines.empty() ? 0 : R.ChatLines.back().Height;
        if (h + 4 > v.Fperson_height)
            R.CtrlHeight = R.Height + (v.MaxViewCtrlLineCount > 0 ? 4 : 0);
        else
            R.CtrlHeight = R.Height + (v.MaxViewCtrlLineCount < 1 ? 4 : last_run);
    } else if (sender && k == lk_text)
        // The text starts a name row below the box's top: the box reaches past its bottom,
        // however tall the name row is.
        R.CtrlHeight = R.Height + std::max(v.UseBubbleStyle ? 24 : 14, v.Fper_height_div + 4);
    else if (sender)
        R.CtrlHeight = R.Height + v.Fper_height_div + 4;
    else
        R.CtrlHeight = R.Height + 2;
    // A list row's box keeps its height: the row holds the text a bubble moved down.
    if (k == lk_list_subject) R.CtrlHeight += inset;
    if (k == lk_file) {
        const int top = R.Top + R.Height + 2;
        if (L.DownloadState == rdsSending || L.DownloadState == rdsDownloading) {
            const auto cancel = place(v.CancelCaption, rvdtkButton, R.Left + 8, top, Wa);
            link(&cancel, rvlkCancel, cancel.Value, QStringLiteral("CANCEL_FILE"));
            R.CtrlHeight += v.FCFontHeight + 2;
            // An own upload goes to the queue once; the row keeps it marked while it runs.
            if (L.ftp_kind == rdkUp && L.DownloadState == rdsSending && !R.sending) {
                R.sending = true;
                if (v.OnAddFileQueue)
                    v.OnAddFileQueue(&L, &R);
                else
                    v.AddFileQueue(&R);
            }
        } else if (L.DownloadState == rdsExpire && !picture_file) {
            const auto run = place(v.ExpireCaption, rvdtkButton, button_x, button_top, Wa);
            R.CtrlHeight += run.Height + 2;
        } else if (offered) {
            if (picture_file) link(nullptr, rvlkImage, L.Text, QStringLiteral("IMAGE"));
            file_buttons(picture_file, Wa, button_x, button_top);
        } else if (L.DownloadState == rdsError) {
            const auto err = place(v.ErrorViewCaption, rvdtkButton, R.Left + 8, top, Wa);
            link(&err, rvlkError, err.Value, QStringLiteral("ERROR_VIEW"));
            R.CtrlHeight += v.FCFontHeight + 2;
            R.CtrlWidth = std::max(R.CtrlWidth, err.Width + 5 + 20);
        }
    } else if (k == lk_text && L.DownloadState == rdsError) {
        // An own line the server never confirmed: the failed file's error button, which
        // sends it again.
        const auto err =
            place(v.ErrorViewCaption, rvdtkButton, R.Left + 8, R.Top + R.Height + 2, Wa);
        link(&err, rvlkError, err.Value, QStringLiteral("ERROR_VIEW"));
        R.CtrlHeight += v.FCFontHeight + 2;
        R.CtrlWidth = std::max(R.CtrlWidth, err.Width + 5 + 20);
    }
    if (v.UseOnlyPersonList) {
        R.CtrlWidth = Wa;
    } else {
        int bottom = sender && !v.UseBubbleStyle ? Tb : 0,
            hint_x = sender && !v.UseBubbleStyle ? Tx : 0;
        // A reply narrower than its header puts the time after the header.
        if (L.replyLine && R.Width < L.replyWidth && L.display_left)
            hint_x = R.Left + L.replyWidth + 10;
        time_text(bottom, hint_x);
    }
    if (k == lk_accept || k == lk_list_subject) {
        if (L.graphic_type.compare(u"GIF", Qt::CaseInsensitive) == 0 && L.ani_gif) {
            auto& box = link(nullptr, rvlkAniGIF, L.url, QStringLiteral("ANI_GIF"));
            box.Top = R.DetailTop;
            box.Width = L.displaywidth;
            box.Height = L.displayheight;
        }
        subject_run();
        card_buttons(text_kind);
        if (!L.display_left) R.CtrlWidth += v.NoBubbleTriangle;
    }
    if (k == lk_list_subject) {
        R.Height += v.ViewCtrlRowGap;
        R.CtrlHeight = R.Height;
        if (v.UseDisplayPersonCenter)
            R.PersonTop = R.CtrlTop + v.Fperson_height + (R.CtrlHeight - v.Fperson_height) / 2;
    }
    if (more_button_shown()) {
        const QString caption = v.VazuViri ? L.extra().link_dadi.Dadi_URL_Name : v.MultiTextCaption;
        const int image_w = gfx_cached_picture(v.ImageTextViewFile).width();
        const int bottom = R.Top + R.Height;
        const int left = R.Left + v.BubbleLeftWidth + (v.UseBubbleStyle ? 6 : 0);
        // Never over the text's last row: without bubble edges the line's bottom is the
        // button's own room.
        int text_bottom = 0;
        for (const auto& run : R.ChatLines)
            if (run.kind != rvdtkTime && run.kind != rvdtkCount)
                text_bottom = std::max(text_bottom, run.Top + run.Height);
        const int top =
            std::max(text_bottom + 2, v.UseBubbleStyle ? bottom - v.MultiTextBtnHeight + 8
                                                       : bottom - v.MultiTextBtnHeight * 3 / 2 + 2);
        auto more = place(caption, rvdtkButton, left, top, Wa);
        auto& run = R.ChatLines.back();
        run.Imgfile = v.ImageTextViewFile;
        run.Width = std::max(1, R.Width - v.BubbleLeftWidth - v.BubbleRightWidth) + image_w;
        more.Width = run.Width;
        auto& box = link(&more, rvlkLink, more.Value, QStringLiteral("MULTITEXT"));
        box.Height = v.MultiTextBtnHeight / 2;
        box.Width = R.Width;
    }
    reaction_row(Wy);
    if (k == lk_list_subject) embedded_control();
    if (k == lk_link && !R.ChatLines.empty())
        link(&R.ChatLines.back(), rvlkLink, L.Text, QStringLiteral("LINK"));
    y += R.CtrlHeight + v.lineGap;
}

// ---- parts ------------------------------------------------------------------------------------

void TOnChatLayout::reply_header(int x, int width) {
    const QString name = L.extra().replySender.section(QLatin1Char('|'), 1, 1);
    QString header = name;
    if (v.UseBubbleStyle && !v.ReplyDictionary.isEmpty())
        header = QString(v.ReplyDictionary).replace(QStringLiteral("%s"), name);
    int hw = 0;
    reply_header_height =
        v.splite_add_drawtext(-1, 0, e, rvdtkReplySender, x, width, Wy, header, &hw);
    L.replyWidth = hw + 20;
    if (v.UseBubbleStyle) {
        L.replytext_top = Wy + reply_header_height - R.Top + 25;
        Wy += reply_header_height + 29;
    } else {
        // The quote follows the name within the line's width, and the line is as wide as the
        // two: a line on the right is placed by it and its quote ends at the edge, not past it.
        const auto run =
            place(L.extra().replyText, rvdtkReplyText, x + hw + 8, Wy, std::max(1, width - hw - 8));
        link(&run, rvlkAll, run.Value, QString());
        L.replyWidth = std::max(L.replyWidth, 11 + hw + 8 + run.Width);
        reply_text_height = run.Height;
        Wy += reply_header_height + 6;
    }
}

void TOnChatLayout::reply_footer(int x, int& tw, int& h, int text_height) {
    if (!v.UseBubbleStyle) {
        // The row holds its header: its box and its hit area reach over the quote.
        tw = std::max(tw, L.replyWidth);
        h += reply_text_height + 6;
        return;
    }
    tw = std::max(tw, L.replyWidth + 10);
    place(L.extra().replyText, rvdtkReplyText, x, 0, tw - 10);
    auto& run = R.ChatLines.back();
    run.Top = Wy - run.Height - h - 10;
    if (run.Height == 0) run.Height = 19;
    link(&run, rvlkAll, run.Value, QString());
    h = run.Height + reply_header_height + text_height + 14;
}

void TOnChatLayout::detail_rows(int x, int width, int& tw, int& h, int text_height) {
    const bool any = !L.extra().workerName.isEmpty() || !L.extra().subContent.isEmpty() ||
                     !L.extra().subContent2.isEmpty() || !L.extra().docfileSize.isEmpty();
    if (!any) return;
    // Each row starts below the one before (rows laid at one height would draw over each
    // other), and the block is as tall as the text and all its rows.
    const int text_top = Wy - text_height;
    // A line on the right moves its runs from the text's left: the rows' own lefts (after
    // their captions) would move them all that much too far.
    const int origin = R.sLeft;
    auto block = [&](TNYChatDrawTextKind kind, int left, const QString& text, int* w) {
        int widest = 0;
        const int bh = v.splite_add_drawtext(-1, 0, e, kind, left, std::max(1, width - (left - x)),
                                             Wy, text, &widest);
        tw = std::max(tw, left - x + widest);  // the bubble holds the rows too
        if (w != nullptr) *w = widest;
        return bh;
    };
    if (!L.extra().workerName.isEmpty()) {
        int tw = 0;
        block(rvdtkWorkerTitle, x, v.WorkNameCaption, &tw);
        Wy += block(rvdtkWorker, x + tw + 4, L.extra().workerName, nullptr);
    }
    if (!L.extra().docfileSize.isEmpty())
        Wy += block(rvdtkDocFileSize, x, L.extra().docfileSize, nullptr);
    if (!L.extra().subContent.isEmpty()) {
        block(rvdtkWorkerTitle, x, L.extra().subContentCaption, nullptr);
        Wy += block(rvdtkSubContent, x + 60, L.extra().subContent, nullptr);
    }
    if (!L.extra().subContent2.isEmpty()) {
        block(rvdtkWorkerTitle, x, L.extra().subContentCaption2, nullptr);
        Wy += block(rvdtkSubContent2, x + 60, L.extra().subContent2, nullptr);
    }
    h = Wy - text_top;
    R.sLeft = origin;
}

std::vector<TOnChatFileButton> TOnChatLayout::file_button_set(bool picture_file) {
    const bool mobile = v.UseMobileViewer;
    const bool dev_m = L.send_device == QLatin1String("M"),
               dev_v = L.send_device == QLatin1String("V");
    const bool more = v.UseFileSaveMore;
    // The folder is offered for a saved file that is there.
    const bool done = L.DownloadState == rdsComplete || L.DownloadState == rdsDownloading;
    const QString& local = is_download_kind(L.ftp_kind) ? L.file_name : L.downurl;
    const bool folder =
        !v.NoUseDirectoryOpen && L.savefile && done && !local.isEmpty() && QFileInfo::exists(local);
    using Button = TOnChatFileButton;
    std::vector<Button> buttons;
    // The first button opens the file; the viewer takes its place for files of the viewer.
    const QString first_url =
        picture_file ? QStringLiteral("SAVE_FILE") : QStringLiteral("OPEN_FILE");
    const bool viewer = mobile && (dev_v || (picture_file && !more && dev_m));
    if (viewer)
        buttons.push_back({v.PreviewCaption, rvlkPreview, first_url});
    else
        buttons.push_back({more ? v.TempSaveCaption : v.OpenCaption, rvlkTempSave, first_url});
    if (more && !(dev_m && mobile))
        buttons.push_back(
            folder ? Button{v.OpenFolderCaption, rvlkOpenFolder, QStringLiteral("OPEN_DIRECTORY")}
                   : Button{v.SaveCaption, rvlkSave, QStringLiteral("SAVE_FILE")});
    if (!(dev_m || dev_v) || !mobile || more)
        buttons.push_back(
            !more && folder
                ? Button{v.OpenFolderCaption, rvlkOpenFolder, QStringLiteral("OPEN_DIRECTORY")}
                : Button{v.SaveOtherCaption, rvlkSaveOther, QStringLiteral("SAVE_OTHER_FILE")});
    return buttons;
}

void TOnChatLayout::file_buttons(bool picture_file, int Wa_right, int first_x, int top) {
    const bool dev_m = L.send_device == QLatin1String("M");
    const bool mobile = v.UseMobileViewer;
    const auto buttons = file_button_set(picture_file);
    int x = first_x, span = 0;
    v.draw_assign_font(L.StyleNo, &L, rvdtkButton);
    for (const auto& b : buttons) span += v.calc_text_size(b.caption).width();
    // On the right a picture's buttons end at its right edge when they are wider than it.
    if (picture_file && !L.display_left && !(dev_m && mobile) && R.Width < span + 10)
        x = std::max(0, R.Left + R.Width - span - 10);
    int width = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto run = place(buttons[i].caption, rvdtkButton, x, top, Wa_right);
        link(&run, buttons[i].kind, run.Value, buttons[i].url);
        if (i == 0) R.CtrlHeight += run.Height + 2;
        button_caption_height = run.Height;
        width += run.Width + (i == 0 ? 5 : 8);
        x = run.Left + run.Width + 8;
    }
    R.CtrlWidth = std::max(R.CtrlWidth, width + 20);
}

void TOnChatLayout::embedded_control() {
    auto* w = qobject_cast<QWidget*>(L.UserComponent);
    if (w == nullptr) return;
    const int bottom = R.Top + R.Height;
    w->setProperty(kChatChildTag, bottom);
    w->setGeometry(v.LeftMargin, std::clamp(bottom - v.get_vert_pos(), -10000, 10000),
                   std::max(1, v.width() - 2 * (v.LeftMargin + v.RightMargin)), w->height());
    w->setVisible(R.LineNo >= v.PaintStartLine() && R.LineNo <= v.PaintEndLine());
    R.CtrlHeight += w->height() + v.ViewCtrlRowGap;
}

QString TOnChatView::get_reaction_file(const QString& Aitem) const {
    const QString type = Aitem.section(QLatin1Char('='), 0, 0).toUpper();
    const std::pair<const char*, const QString*> files[] = {
        {"SMILE", &ReactionSmileFile},     {"AMAZE", &ReactionAmazeFile},
        {"CURIOUS", &ReactionCuriousFile}, {"CRY", &ReactionCryFile},
        {"ANGRY", &ReactionAngryFile},     {"LIKE", &ReactionLikeFile},
        {"LOVE", &ReactionLoveFile},       {"CHECK", &ReactionCheckFile}};
    for (const auto& [name, file] : files)
        if (type == QLatin1String(name)) return *file;
    return {};
}

// The buttons of a card or list row. A caption "HINT" + separator + text is a picture-only
// button whose hint is that text.
void TOnChatLayout::card_buttons(TNYChatDrawTextKind text_kind) {
    const bool b1 = L.IsButton1(), b2 = L.IsButton2(), b3 = L.IsButton3();
    const int count = int(b1) + int(b2) + int(b3);
    if (count == 0) return;
    const bool list_row = L.StyleNo == lk_list_subject;
    const bool persons = !v.NoUsePaintPerson;
    const int wg = measure(QStringLiteral("Wg"), rvdtkButton).height();
    const int top = list_row
                        ? Wy + 2
                        : R.Top + R.Height - v.AcceptBtnHeight + (v.AcceptBtnHeight - wg - 10) / 2;
    int x = R.ChatLines.empty() ? R.Left + v.BubbleLeftWidth : R.sLeft;
    if (count == 2) {
        if (L.AcceptKind == rdakRemote)
            x = R.Width / 3 + (persons ? R.Left / 2 : 0);
        else if (L.AcceptKind == rdakConference)
            x = R.Left + R.Width / 5 + (persons ? R.PersonLeft - 10 : 0);
        else if (L.AcceptKind == rdakAiCommand)
            x = R.Left + R.Width / 5 + R.PersonLeft + 7;
        if (wide_card(L.AcceptKind)) L.StyleNo = lk_accept;
    }
    const TNYChatDrawTextKind first_kind = count == 1   ? rvdtkNotiButton
                                           : count == 2 ? rvdtkButton
                                                        : text_kind;
    auto split = [](const QString& caption, QString& hint) {
        if (caption.startsWith(QStringLiteral("HINT") + kChatFieldSeparator)) {
            hint = caption.mid(5);
            return QString();
        }
        hint = caption;
        return caption;
    };
    struct Placed {
        int left = 0, width = 0, image = 0;
    };
    auto button = [&](const QString& caption, const QString& image, int left,
                      TNYChatDrawTextKind kind, TNYChatLinkKind box_kind, const char* url) {
        QString hint;
        const QString text = split(caption, hint);
        const int iw = image.isEmpty() ? 0 : gfx_cached_picture(image).width();
        place(text, kind, left, top, INT_MAX);
        auto& run = R.ChatLines.back();
        run.Imgfile = image;
        run.ImgWidth = iw;
        const TNYChatDrawText copy = run;
        auto& box = link(&copy, box_kind, hint, QString::fromLatin1(url));
        box.Height = v.AcceptBtnHeight;
        box.Width = iw + copy.Width + 4;
        if (count == 1) {
            box.Width = 230;
            box.Left += copy.Width / 2 - 115;
        }
        return Placed{copy.Left, copy.Width, iw};
    };
    Placed p1{x, 0, 0};
    if (b1)
        p1 = button(L.extra().Button1, L.extra().btnimg_file1, x, first_kind, rvlkBtn1, "BUTTON1");
    const int span1 = p1.image + p1.width + 8;
    int x2 = x + span1;
    if (L.AcceptKind == rdakConference)
        x2 = x + 2 * span1;
    else if (L.AcceptKind == rdakRemote)
        x2 = 2 * x + p1.width - (persons ? R.Left / 2 : 0);
    else if (L.AcceptKind == rdakAiCommand)
        x2 = x + 3 * span1 + R.PersonLeft + (L.display_left ? 2 : (persons ? 12 : 14));
    Placed p2{x2, 0, 0};
    if (b2)
        p2 = button(L.extra().Button2, L.extra().btnimg_file2, x2, first_kind, rvlkBtn2, "BUTTON2");
    if (b3)
        button(L.extra().Button3, L.extra().btnimg_file3, p2.left + p2.image + p2.width + 8,
               rvdtkButton, rvlkBtn3, "BUTTON3");
}
