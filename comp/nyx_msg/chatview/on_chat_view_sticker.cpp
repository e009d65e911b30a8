// The layout of sticker lines (a large emoticon with its reply header and the text sent with
// it), of file-list entries with the buttons on their right, and the row of reactions under a
// line.
#include <QFileInfo>
#include <climits>

#include "chatlines/chat_support.h"
#include "chatview/on_chat_file_job.h"
#include "chatview/on_chat_layout.h"
#include "graphics/emoticons.h"

// Turns the line L into the row R, made of positioned text runs and link boxes, and moves y on by
// the row's full height. The layout methods share R, the text cursor Wy and the right limit Wa, so
// the order of steps matters: runs are placed, the width is settled from them, runs on the right
// are shifted, and only then do time and reactions find their place. emoticon hands its reactions
// straight to reaction_items, while text lines go through reaction_row, which works out the tops
// first. Either way CtrlHeight must include the reactions before y is advanced.
void TOnChatLayout::emoticon(int& y) {
    const bool bubble = v.UseBubbleStyle;
    R.Top = S;
    R.BubbleTop = 0;
    R.CtrlTop = y;
    R.room_state = L.room_state;
    R.url = L.url;
    R.downurl = L.downurl;
    R.ImageWidth = L.width;
    R.ImageHeight = L.height;
    R.write_date = L.write_date;
    R.Width = L.width;
    R.CtrlWidth = std::max(R.CtrlWidth, R.PersonTextWidth);
    R.Height = L.height + 4;
    // On the right the runs are laid from 0 and moved once the width is known.
    R.Left = L.display_left ? X : 0;
    int tw = R.Width;
    const int room = std::max(1, Wa - v.Fdraw_left_);
    int x = R.Left + v.BubbleLeftWidth;
    if (L.replyLine) {
        const QString name = L.extra().replySender.section(u'|', 1, 1);
        int hw = 0;
        if (bubble) {
            // The header stands in a bubble below the picture, the quoted text under it.
            R.BubbleTop = R.Top + R.Height;
            Wy = R.BubbleTop + 8;
            const QString header =
                v.ReplyDictionary.isEmpty()
                    ? name
                    : QString(v.ReplyDictionary).replace(QStringLiteral("%s"), name);
            x = L.display_left ? X + v.BubbleLeftWidth + 8 : R.Left + v.BubbleLeftWidth;
            const int hh = v.splite_add_drawtext(-1, 0, e, rvdtkNone, x, room, Wy, header, &hw);
            L.replyWidth = std::max(R.Width, hw);
            // Two rows are reserved, header and quote, though only the header is placed yet: the
            // quote needs the final width. With hh = 16 and Wy = 108 the header ends at 124 and Wy
            // becomes 148, where any text starts.
            Wy += 2 * hh + 8;
            R.Height += 2 * hh + 8;
        } else {
            // Name and quoted text in one row above the picture, beside the quote bar.
            Wy = R.BubbleTop = R.Top;
            x = R.Left + v.BubbleLeftWidth + 11;
            const int hh =
                v.splite_add_drawtext(-1, 0, e, rvdtkReplySender, x, room, Wy, name, &hw);
            const auto quote = place(L.extra().replyText, rvdtkReplyText, x + hw + 8, Wy, room);
            link(&quote, rvlkAll, quote.Value, QString());
            // The line is as wide and as tall as its header too (the picture stands below it),
            // so that on the right it ends at the edge and the text follows the picture.
            L.replyWidth = 11 + hw + 8 + quote.Width;
            Wy += hh + 6;
            // The header row is counted in the height, so R.Top + R.Height below is still the
            // picture's bottom and text placed there clears both.
            R.Height += hh + 6;
        }
    }
    if (!L.Text.isEmpty()) {
        // With a reply in a bubble, x and Wy already point under the reserved quote row, so only
        // the other cases set a start for the text.
        if (!L.replyLine) {
            Wy = R.Top + R.Height;
            x = R.Left + v.BubbleLeftWidth;
            if (bubble) {
                Wy += 8;
                if (L.display_left) x += 8;
                R.BubbleTop = Wy - 8;
            }
        } else if (!bubble) {
            Wy = R.Top + R.Height;
        }
        int widest = 0;
        const int th = v.splite_add_drawtext(-1, 0, e, rvdtkNone, x, room, Wy, L.Text, &widest);
        R.Height += th + (bubble ? 14 : 12);
        // The bubble holds the text too.
        tw = std::max(tw, x - R.Left - v.BubbleLeftWidth + widest + (bubble ? 8 : 0));
    } else {
        // Without text the row keeps a fixed 12 below the picture in bubble style, and the general
        // caption becomes last_chat.
        if (bubble) R.Height += 12;
        R.last_chat = v.EmoticonCaption;
    }
    tw = std::max(tw, L.replyWidth + 10);
    R.Width = v.BubbleLeftWidth + tw + v.BubbleRightWidth + v.NoBubbleTriangle;
    // The quote waits until here because its room is tw, which the text may have widened. It is
    // placed upwards from Wy: with Wy = 148 and a quote 16 high its top is 126, which leaves 6
    // above the text.
    if (bubble && L.replyLine) {
        const int rh = L.extra().replyText.isEmpty()
                           ? 0
                           : measure(L.extra().replyText, rvdtkReplyText).height();
        const auto quote =
            place(L.extra().replyText, rvdtkReplyText, x, Wy - rh - 6, std::max(1, tw - 10));
        link(&quote, rvlkAll, quote.Value, QString());
    }
    if (!L.display_left) {
        R.Left = Wa - R.Width;
        // The runs were laid from the left bubble edge, not from their own lefts. Setting sLeft to
        // that edge before the move keeps the inner offsets, such as the 11 beside the quote bar.
        R.sLeft = v.BubbleLeftWidth;
        move_runs(v.BubbleLeftWidth + R.Left);
    }
    // A line without info gets no time text, so its control box is set here by hand.
    if (L.no_info) {
        R.CtrlLeft = R.Left;
        R.CtrlWidth = std::max(R.CtrlWidth, R.Width + v.ChatInfoGap);
    } else if (bubble) {
        if (L.display_left) R.Left += v.BubbleLeftWidth;
        time_text(0, 0);
    } else {
        time_text(sender ? Tb : 0, sender ? Tx : 0);
    }
    // This assigns CtrlHeight, so the reaction room further down has to be added after it.
    R.CtrlHeight = R.Height + (sender ? v.Fper_height_div + 2 : 4);
    if (L.graphic_type.compare(u"GIF", Qt::CaseInsensitive) == 0 && L.ani_gif) {
        link(nullptr, rvlkAniGIF, L.url, QStringLiteral("ANI_GIF"));
        // A stopped animation that comes into the painted range plays again from the start.
        auto* gif = dynamic_cast<TNYX_GDI_GIFImage*>(L.ani_gif.get());
        if (gif != nullptr && gif->stop && !gif->view && R.LineNo >= v.PaintStartLine() &&
            R.LineNo <= v.FGIFEndLine)
            v.restart_animation(L);
    }
    // The reactions stay in one row here, so the result of reaction_items is not needed. A reply
    // puts them 8 below the row and adds 36 to the box; otherwise it is 4 and 30, for items 22
    // high.
    if (!L.extra().chat_like.isEmpty() && L.line_type != QLatin1String("D")) {
        const int top = R.Top + R.Height + 8 - (L.replyLine ? 0 : 4);
        reaction_items(top, top, false, QStringLiteral("ReactionList"));
        R.CtrlHeight += 30 + (L.replyLine ? 6 : 0);
    }
    y += R.CtrlHeight + v.lineGap;
}

// ---- file-list entries ------------------------------------------------------------------------

namespace {
// One button of a file-list entry. They are collected by state first and then placed from left to
// right in one loop.
struct ListButton {
    QString caption;
    TNYChatDrawTextKind run;
    TNYChatLinkKind kind;  // rvlkNone: no box
    QString url;
};
}  // namespace

// Works in two passes: the captions are measured first, because the file name may only use the
// width they leave, and the buttons are placed once the name's height is known. The state tests of
// both passes belong together, so a new button needs its room in the first and its entry in the
// second.
void TOnChatLayout::file_list(int& y) {
    const bool up = L.ftp_kind == rdkUp;
    // A saved file that was removed since has to be fetched again.
    if (!up && L.DownloadState == rdsComplete && !QFileInfo::exists(L.downurl))
        L.DownloadState = rdsNoDown;
    // Copied after the correction above, so a removed file takes the same branches as one never
    // fetched.
    const auto state = L.DownloadState;
    const bool mobile = v.UseMobileViewer, more = v.UseFileSaveMore;
    const bool dev_m = L.send_device == QLatin1String("M"),
               dev_v = L.send_device == QLatin1String("V");
    const bool local = !L.extra().pathurl.isEmpty() && QFileInfo::exists(L.extra().pathurl);
    const bool folder = local && !v.NoUseDirectoryOpen && L.savefile;
    const bool offered = !up && (state == rdsCancel || state == rdsNoDown || state == rdsComplete);
    // The room is measured on the open button's caption as shown.
    const QString& open_caption = ((dev_m || dev_v) && mobile) ? v.PreviewCaption
                                  : more                       ? v.TempSaveCaption
                                                               : v.OpenCaption;

    // The room kept on the right for the buttons.
    v.draw_assign_font(L.StyleNo, &L, rvdtkButton);
    QString last_caption;
    int M = 0;
    // Sums the caption widths and gaps in M. The last caption is kept as well, since its height
    // later gives the step between the name rows.
    auto add_room = [&](const QString& caption, int gap) {
        M += v.calc_text_size(caption).width() + gap;
        last_caption = caption;
    };
    if (state == rdsSending || state == rdsDownloading) {
        add_room(v.CancelCaption, 5);
    } else if (offered && folder) {
        add_room(open_caption, 20);
        // With the viewer and without the extra save buttons, an entry from M or V shows its first
        // button only, so nothing more is measured.
        if (!((dev_m || dev_v) && mobile && !more)) {
            add_room(v.OpenFolderCaption, 5);
            if (more) add_room(v.SaveOtherCaption, 5);
        }
    } else if (offered) {
        if (dev_m && mobile) {
            add_room(v.PreviewCaption, 20);
        } else {
            add_room(open_caption, 20);
            if (!(dev_m || dev_v) || !mobile || more) {
                add_room(v.SaveOtherCaption, 5);
                if (more) add_room(v.SaveCaption, 5);
            }
        }
    } else if (up && (state == rdsCancel || state == rdsNoSend)) {
        add_room(v.DeleteCaption, 5);
    } else if (up && state == rdsComplete) {
        add_room(v.CompleteCaption, 5);
    }
    if (state == rdsError) add_room(v.ErrorViewCaption, 20);
    // Example: offered captions 40 and 60 wide give 40 + 20 + 60 + 5 + 10 = 135, so a view width
    // of 500 leaves 365 for picture and name.
    M += 10;
    Wa = v.FTextWidth - M;

    R.Top = S;
    R.room_state = L.room_state;
    R.url = L.url;
    // The picture's width plus 5 is taken from the left: Wa shrinks and R.Left grows by the same
    // amount, so the name's right edge and the buttons stay where they are.
    const int reserve = L.file_image ? L.width + 5 : 0;
    Wa -= reserve;
    R.Left = v.LeftMargin + reserve;
    R.Width = Wa;
    // The size is added to a copy, because L.Text is still needed unchanged for the file suffix
    // below.
    QString text = L.Text;
    if (v.ShowFileSize)
        text += QStringLiteral(" (") + file_size_text(L.file_size) + QLatin1Char(')');
    R.last_chat = L.caption;
    // The row may hold runs already, so the index marks where the name's own runs begin.
    const int first_run = static_cast<int>(R.ChatLines.size());
    const int h = v.splite_add_drawtext(-1, 0, e, rvdtkFileList, R.Left, Wa, Wy, text, nullptr);
    R.Height = std::max(h, L.height) + 4;
    R.CtrlTop = R.Top;
    R.CtrlLeft = v.LeftMargin;
    R.CtrlWidth = v.FTextWidth;
    R.CtrlHeight = R.Height + 2;

    // The name rows stand centred in the entry; the icon beside them in the control box.
    const int n = static_cast<int>(R.ChatLines.size()) - first_run;
    // A state without a button, such as an expired file, has measured no caption; the write time
    // then supplies the row step.
    if (last_caption.isEmpty()) last_caption = L.write_time;
    const int step = v.calc_text_size(last_caption).height();
    // Replaces the tops given at placing. With a height of 40, two rows and a font height of 15
    // the first row starts 5 below the top.
    int top = R.Top + (R.Height - n * v.FCFontHeight) / 2;
    const QString ext = QFileInfo(L.Text).suffix();
    for (int i = first_run; i < static_cast<int>(R.ChatLines.size()); ++i) {
        auto& run = R.ChatLines[static_cast<size_t>(i)];
        run.Top = top;
        top += step;
        if (!L.file_image) {
            run.ImgTop = (R.CtrlHeight - v.FileListTextHeight) / 2 + R.CtrlTop;
            run.Imgidx = L.image_index;
            run.fileExt = ext;
        }
    }

    std::vector<ListButton> buttons;
    const QString none;
    if (state == rdsSending || state == rdsDownloading) {
        buttons.push_back({v.CancelCaption, rvdtkButton, rvlkCancel, "CANCEL_FILE"});
    } else if (up && (state == rdsCancel || state == rdsNoSend)) {
        buttons.push_back({v.DeleteCaption, rvdtkButton, rvlkDelete, "DELETE_FILE"});
    } else if (up && state == rdsComplete) {
        // A finished upload only shows its caption: with rvlkNone the loop below adds no link box.
        buttons.push_back({v.CompleteCaption, rvdtkLinkButtonNoExecute, rvlkNone, none});
    } else if (offered) {
        if ((dev_m || dev_v) && mobile)
            buttons.push_back({open_caption, rvdtkButton, rvlkPreview, "OPEN_FILE"});
        else
            buttons.push_back({open_caption, rvdtkButton, rvlkTempSave, "OPEN_FILE"});
        if (more && !(dev_m && mobile))
            buttons.push_back(
                folder
                    ? ListButton{v.OpenFolderCaption, rvdtkButton, rvlkOpenFolder, "OPEN_DIRECTORY"}
                    : ListButton{v.SaveCaption, rvdtkButton, rvlkSave, "OPEN_DIRECTORY"});
        // Where neither viewer nor device limits the set, a saved file gets open and folder, or
        // open, folder and save-other with UseFileSaveMore. A file without a folder gets open and
        // save-other, with save between them in that mode.
        if (!(dev_m || dev_v) || !mobile || more)
            buttons.push_back(
                !more && folder
                    ? ListButton{v.OpenFolderCaption, rvdtkButton, rvlkOpenFolder, "OPEN_DIRECTORY"}
                    : ListButton{v.SaveOtherCaption, rvdtkButton, rvlkSaveOther, "OPEN_DIRECTORY"});
    } else if (state == rdsError) {
        buttons.push_back({v.ErrorViewCaption, rvdtkButton, rvlkError, "ERROR_VIEW"});
    }
    // The offset from the name's right edge. The first offered button is followed by 10 more than
    // the others: captions 40 and 60 wide start at 10 and 65.
    int m = 5;
    const int button_top = R.Top + (R.Height - v.FCFontHeight) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto& b = buttons[i];
        const auto run = place(b.caption, b.run, R.Left + R.Width + m + 5, button_top, INT_MAX);
        if (b.kind != rvlkNone) link(&run, b.kind, run.Value, b.url);
        m += run.Width + 5 + (i == 0 && offered ? 10 : 0);
    }
    y += R.CtrlHeight + v.lineGap;
}

// ---- reactions --------------------------------------------------------------------------------

// The items of chat_like ("TYPE=count|..."): on the right a list button first and the items
// leftwards from it, on the left the items rightwards and an add button last. True when the
// items took a second row.
bool TOnChatLayout::reaction_items(int list_top, int item_top, bool may_wrap,
                                   const QString& list_text) {
    // Empty parts are dropped, so a doubled or trailing separator makes no blank badge.
    const QStringList items = L.extra().chat_like.split(u'|', Qt::SkipEmptyParts);
    auto add = [&](const QString& text, int left, int top, int width, TNYChatDrawTextKind kind) {
        // Placed with empty text, because a badge has a fixed size: width, height and value are
        // written into the new run before link gets it.
        place(QString(), kind, left, top, INT_MAX);
        auto& run = R.ChatLines.back();
        run.Width = width;
        run.Height = 22;
        if (kind == rvdtkReaction) {
            run.like_type = text.section(u'=', 0, 0);
            run.Value = text.section(u'=', 1);
            // Gets the whole item and cuts off the count itself; an unknown type yields an empty
            // path.
            run.Imgfile = v.get_reaction_file(text);
        } else {
            run.Value = text;
            run.Imgfile = v.ReactionListFile;
        }
        // A reaction's box carries its whole item ("like=3"): a click reads the reaction from
        // the caption, the badge shows only the count.
        link(&run, kind == rvdtkReaction ? rvlkReaction : rvlkReactionList,
             kind == rvdtkReaction ? text : run.Value, QStringLiteral("SAVE_OPEN_FILE"));
        // Returned as a copy, since the next place call may grow ChatLines and leave a reference
        // dangling.
        return run;
    };
    // The number of characters in the count, not its value: "LIKE=12" gives 2 and so a badge 4 * 2
    // + 32 = 40 wide.
    auto count_of = [](const QString& item) {
        return static_cast<int>(item.section(u'=', 1).size());
    };
    bool wrapped = false;
    // Everything on the right uses list_top and stays in one row. With Wa = 400 the list button
    // stands at 378 and "LIKE=12" at 378 - 44 = 334, ending 4 before it.
    if (!L.display_left) {
        TNYChatDrawText prev = add(list_text, Wa - 22, list_top, 22, rvdtkReactionList);
        for (const auto& item : items)
            prev = add(item, prev.Left - (4 * count_of(item) + 36), list_top,
                       4 * count_of(item) + 32, rvdtkReaction);
        return false;
    }
    const int left0 = X + v.BubbleLeftWidth;
    int x = left0, top = item_top;
    for (const auto& item : items) {
        const int w = 4 * count_of(item) + 32;
        // The test x > left0 keeps the first item of a row in place even when it is too wide;
        // moving it down would only leave an empty row.
        if (may_wrap && x > left0 && x + w > Wa) {
            x = left0;
            top += 22 + 2;
            wrapped = true;
        }
        const auto run = add(item, x, top, w, rvdtkReaction);
        x = run.Left + run.Width + 4;
    }
    add(QStringLiteral("aaaaaaaaaaaaaaa"), x, top, 22, rvdtkReactionList);
    return wrapped;
}

// Expects the finished text bottom and the row's box, so text() calls it late and adds CtrlHeight
// to y afterwards.
void TOnChatLayout::reaction_row(int text_bottom) {
    if (L.extra().chat_like.isEmpty() || L.line_type == QLatin1String("D")) return;
    const int k = L.StyleNo;
    // A chat_like of separators alone is not empty but has no items; it must not reserve a row.
    if (L.extra().chat_like.split(u'|', Qt::SkipEmptyParts).isEmpty()) return;
    const bool more = R.multitext && k != lk_accept && k != lk_list_subject;
    const int B = v.BubbleLeftHeight + text_bottom;
    // list_top serves lines on the right, item_top those on the left. In bubble style both are
    // equal, B + 8 or B + 36 under the button for more text; without bubbles the left items stand
    // 8 higher.
    int list_top = more ? B + (v.UseBubbleStyle ? 36 : 26) : B + 8;
    int item_top = (more ? B + (v.UseBubbleStyle ? 28 : 18) : B) + (v.UseBubbleStyle ? 8 : 0);
    if (k == lk_accept) {
        // A card's reactions go below its buttons and detail rows. Worker and document size share
        // one step of 20: a button height of 30 with a worker and one sub content gives 34 + 40 =
        // 74.
        int extra = v.AcceptBtnHeight + 4;
        if (!L.extra().workerName.isEmpty() || !L.extra().docfileSize.isEmpty()) extra += 20;
        if (!L.extra().subContent.isEmpty()) extra += 20;
        if (!L.extra().subContent2.isEmpty()) extra += 20;
        list_top += extra;
        item_top += extra;
    } else if (k == lk_file) {
        // A file line ignores the text bottom and starts from its box. Under a picture the buttons
        // come first, and their height is known only because file_buttons ran before.
        list_top = item_top = R.Top + R.Height + 4;
        if (L.file_image) {
            item_top += button_caption_height;
            list_top += button_caption_height + 4;
        }
    }
    const bool wrapped = reaction_items(list_top, item_top, k != lk_file && k != lk_accept,
                                        QStringLiteral("like_count"));
    // Added here and not in reaction_items, because emoticon reserves its own amount.
    R.CtrlHeight += wrapped ? 60 : 30;
}
