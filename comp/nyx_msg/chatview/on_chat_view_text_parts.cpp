// The layout of the text-bearing line kinds (text, links, people, files, cards, list rows) and
// its parts: reply header and footer, card detail rows, file buttons, reactions and a list
// row's embedded control.
#include <QWidget>

#include "chatview/on_chat_file_job.h"
#include "chatview/on_chat_layout.h"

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
        if (!L.Subject.trimmed().isEmpty()) tw = measure(L.Subject, rvdtkSubject).width();
        N = v.AcceptTitleHeight;
        Wy += N;
    } else if (k == lk_list_subject) {
        Wy += list_title(N, tw);
    }
    const bool card = wide_card(L.AcceptKind);
    if (!picture_file && L.line_type != QLatin1String("aa") && !L.Text.trimmed().isEmpty()) {
        int x = X + v.BubbleLeftWidth;
        if (k == lk_file)
            x = R.Left + v.NoBubbleTriangle + v.BubbleLeftWidth + v.FileListTextWidth + 20;
        else if (card)
            x = R.Left + 2 * v.BubbleLeftWidth;
        else if (L.translateLine && !v.UseBubbleStyle)
            x += 30;
        // The room beside the bubble holds the time: a time wider than that room would be cut
        // off at the view's edge.
        int width = Wa - O - std::max(v.Fdraw_left_, v.time_column_width(L));
        if (L.AcceptKind == rdakCard)
            width = L.sender_id == v.SelfUserId ? (v.NoUsePaintPerson ? 340 : 370) : 330;
        else if (L.AcceptKind == rdakRemote || L.AcceptKind == rdakConference)
            width = 330;
        else if (L.AcceptKind == rdakAiCommand)
            width = L.display_left ? 315 : (v.NoUsePaintPerson ? 330 : 370);
        else if (k == lk_file)
            width = (L.display_left && !v.UseFileSaveMore) ? 190 : 220;
        if (L.translateLine && !v.UseBubbleStyle) Wy += 4;
        if (L.replyLine) {
            if (!v.UseBubbleStyle) x += 11;
            reply_header(x, width);
        }
        const TNYChatDrawTextKind kind = L.replyLine    ? rvdtkReplyContents
                                         : k == lk_file ? rvdtkFileName
                                                        : rvdtkNone;
        int widest = 0;
        h = v.splite_add_drawtext(-1, 0, e, kind, x, width, Wy, L.Text, &widest);
        Wy += h;
        tw = widest;
        const int text_height = h;
        detail_rows(x, width, tw, h, text_height);
        if (L.replyLine) reply_footer(x, tw, h, text_height);
        if (k == lk_link_group) {
            for (const auto& item : L.LinkItems) {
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
        tw += v.NoBubbleTriangle;
        if (R.multitext && k != lk_accept && k != lk_list_subject) h += v.MultiTextBtnHeight;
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
            R.Height = v.BubbleLeftHeight + h + v.BubbleLeftBottomHeight;
        }
    }
    if (!L.display_left) {
        const int left = Wa - R.Width - ((picture_file || k == lk_accept) ? v.NoBubbleTriangle : 0);
        R.Left = left;
        move_runs(v.RightMargin + left + v.BubbleRightWidth + (k == lk_file ? 36 : O));
    }
    if (k == lk_file && !picture_file) {
        place(QString(), rvdtkInfo, R.Left + v.BubbleLeftWidth, R.Top + R.Height - 2, INT_MAX);
        auto& info = R.ChatLines.back();
        info.ImgTop = R.Top + v.BubbleLeftHeight;
        info.Imgidx = L.image_index;
        info.fileExt = QFileInfo(L.Text).suffix();
        v.draw_assign_font(k, &L, rvdtkFileSize);
        R.Height += v.calc_text_size(file_size_text(L.file_size)).height() + 8;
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
            const auto run = place(v.ExpireCaption, rvdtkButton, R.Left + 8, top, Wa);
            R.CtrlHeight += run.Height + 2;
        } else if (L.DownloadState != rdsError) {
            file_buttons(picture_file, Wa);
        } else {
            const auto err = place(v.ErrorViewCaption, rvdtkButton, R.Left + 8, top, Wa);
            link(&err, rvlkError, err.Value, QStringLiteral("ERROR_VIEW"));
            R.CtrlHeight += v.FCFontHeight + 2;
        }
    }
    if (v.UseOnlyPersonList)
        R.CtrlWidth = Wa;
    else
        time_text(sender ? Tb : 0, sender ? Tx : 0);
    if (k == lk_accept || k == lk_list_subject) subject_run();
    if (k == lk_list_subject) {
        R.Height += v.ViewCtrlRowGap;
        R.CtrlHeight = R.Height;
        if (v.UseDisplayPersonCenter)
            R.PersonTop = R.CtrlTop + v.Fperson_height + (R.CtrlHeight - v.Fperson_height) / 2;
    }
    if (R.multitext && k != lk_accept && k != lk_list_subject) {
        int left = R.Left + v.BubbleLeftWidth;
        const auto more = place(v.MultiTextCaption, rvdtkButton, left,
                                R.Top + R.Height - v.MultiTextBtnHeight * 3 / 2 + 2, Wa);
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
    const QString name = L.replySender.section(QLatin1Char('|'), 1, 1);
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
        const auto run = place(L.replyText, rvdtkReplyText, x + hw + 8, Wy, width);
        link(&run, rvlkAll, run.Value, QString());
        reply_text_height = run.Height;
        Wy += reply_header_height + 6;
    }
}

void TOnChatLayout::reply_footer(int x, int& tw, int& h, int text_height) {
    if (!v.UseBubbleStyle) {
        h += reply_text_height + 6;
        return;
    }
    tw = std::max(tw, L.replyWidth + 10);
    place(L.replyText, rvdtkReplyText, x, 0, tw - 10);
    auto& run = R.ChatLines.back();
    run.Top = Wy - run.Height - h - 10;
    if (run.Height == 0) run.Height = 19;
    link(&run, rvlkAll, run.Value, QString());
    h = run.Height + reply_header_height + text_height + 14;
}

void TOnChatLayout::detail_rows(int x, int width, int& tw, int& h, int text_height) {
    const bool any = !L.workerName.isEmpty() || !L.subContent.isEmpty() ||
                     !L.subContent2.isEmpty() || !L.docfileSize.isEmpty();
    if (!any) return;
    // Each row starts below the one before (rows laid at one height would draw over each
    // other), and the block is as tall as the text and all its rows.
    const int text_top = Wy - text_height;
    auto block = [&](TNYChatDrawTextKind kind, int left, const QString& text, int* w) {
        int widest = 0;
        const int bh = v.splite_add_drawtext(-1, 0, e, kind, left, std::max(1, width - (left - x)),
                                             Wy, text, &widest);
        tw = std::max(tw, left - x + widest);  // the bubble holds the rows too
        if (w != nullptr) *w = widest;
        return bh;
    };
    if (!L.workerName.isEmpty()) {
        int tw = 0;
        block(rvdtkWorkerTitle, x, v.WorkNameCaption, &tw);
        Wy += block(rvdtkWorker, x + tw + 4, L.workerName, nullptr);
    }
    if (!L.docfileSize.isEmpty()) Wy += block(rvdtkDocFileSize, x, L.docfileSize, nullptr);
    if (!L.subContent.isEmpty()) {
        block(rvdtkWorkerTitle, x, L.subContentCaption, nullptr);
        Wy += block(rvdtkSubContent, x + 60, L.subContent, nullptr);
    }
    if (!L.subContent2.isEmpty()) {
        block(rvdtkWorkerTitle, x, L.subContentCaption2, nullptr);
        Wy += block(rvdtkSubContent2, x + 60, L.subContent2, nullptr);
    }
    h = Wy - text_top;
}

void TOnChatLayout::file_buttons(bool picture_file, int Wa_right) {
    const bool mobile = v.UseMobileViewer;
    const bool dev_m = L.send_device == QLatin1String("M"),
               dev_v = L.send_device == QLatin1String("V");
    const bool more = v.UseFileSaveMore;
    // The folder is offered for a saved file that is there.
    const bool done = L.DownloadState == rdsComplete || L.DownloadState == rdsDownloading;
    const QString& local = is_download_kind(L.ftp_kind) ? L.file_name : L.downurl;
    const bool folder =
        !v.NoUseDirectoryOpen && L.savefile && done && !local.isEmpty() && QFileInfo::exists(local);
    struct Button {
        QString caption;
        TNYChatLinkKind kind;
        QString url;
    };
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
    const int top = R.Top + R.Height + 2;
    int x = R.Left + 8, span = 0;
    v.draw_assign_font(L.StyleNo, &L, rvdtkButton);
    for (const auto& b : buttons) span += v.calc_text_size(b.caption).width() + 8;
    // On the right a picture's buttons end at its right edge when they are wider than it.
    if (picture_file && !L.display_left && !(dev_m && mobile) && R.Width < span + 10)
        x = std::max(0, R.Left + R.Width - span - 10);
    int width = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto run = place(buttons[i].caption, rvdtkButton, x, top, Wa_right);
        link(&run, buttons[i].kind, run.Value, buttons[i].url);
        if (i == 0) R.CtrlHeight += run.Height + 2;
        width += run.Width + (i == 0 ? 5 : 8);
        x = run.Left + run.Width + 8;
    }
    R.CtrlWidth = std::max(R.CtrlWidth, width + 20);
}

void TOnChatLayout::reaction_row(int text_bottom) {
    if (L.chat_like.isEmpty() || L.line_type == QLatin1String("D")) return;
    const int k = L.StyleNo;
    const QStringList items = L.chat_like.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (items.isEmpty()) return;
    const bool more = R.multitext && k != lk_accept && k != lk_list_subject;
    const int B = v.BubbleLeftHeight + text_bottom;
    int list_top = more ? B + (v.UseBubbleStyle ? 36 : 26) : B + 8;
    int item_top = (more ? B + (v.UseBubbleStyle ? 28 : 18) : B) + (v.UseBubbleStyle ? 8 : 0);
    if (k == lk_accept) {
        int extra = v.AcceptBtnHeight + 4;
        if (!L.workerName.isEmpty() || !L.docfileSize.isEmpty()) extra += 20;
        if (!L.subContent.isEmpty()) extra += 20;
        if (!L.subContent2.isEmpty()) extra += 20;
        list_top += extra;
        item_top += extra;
    } else if (k == lk_file) {
        list_top = item_top = R.Top + R.Height + 4;
        if (L.file_image && !R.ChatLines.empty()) {
            item_top += R.ChatLines.back().Height;
            list_top += R.ChatLines.back().Height + 4;
        }
    }
    auto add = [&](const QString& text, int left, int top, int width, TNYChatDrawTextKind kind) {
        place(QString(), kind, left, top, INT_MAX);
        auto& run = R.ChatLines.back();
        run.Width = width;
        run.Height = 22;
        if (kind == rvdtkReaction) {
            run.like_type = text.section(QLatin1Char('='), 0, 0);
            run.Value = text.section(QLatin1Char('='), 1);
            run.Imgfile = v.get_reaction_file(text);
        } else {
            run.Value = text;
            run.Imgfile = v.ReactionListFile;
        }
        link(&run, kind == rvdtkReaction ? rvlkReaction : rvlkReactionList, run.Value,
             QStringLiteral("SAVE_OPEN_FILE"));
        return run;
    };
    auto count_of = [](const QString& item) {
        return static_cast<int>(item.section(QLatin1Char('='), 1).size());
    };
    bool wrapped = false;
    if (!L.display_left) {
        TNYChatDrawText prev =
            add(QStringLiteral("ReactionList"), Wa - 22, list_top, 22, rvdtkReactionList);
        for (const auto& item : items)
            prev = add(item, prev.Left - (4 * count_of(item) + 36), list_top,
                       4 * count_of(item) + 32, rvdtkReaction);
    } else {
        const int left0 = X + v.BubbleLeftWidth;
        int x = left0, top = item_top;
        const int limit = Wa;
        for (const auto& item : items) {
            const int w = 4 * count_of(item) + 32;
            if (x > left0 && x + w > limit && k != lk_file && k != lk_accept) {
                x = left0;
                top += 22 + 2;
                wrapped = true;
            }
            const auto run = add(item, x, top, w, rvdtkReaction);
            x = run.Left + run.Width + 4;
        }
        add(QStringLiteral("aaaaaaaaaaaaaaa"), x, top, 22, rvdtkReactionList);
    }
    R.CtrlHeight += wrapped ? 60 : 30;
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
