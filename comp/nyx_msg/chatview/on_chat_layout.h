// The state one transcript line's layout shares between its steps, with the placing helpers;
// the steps live in on_chat_view_lines.cpp and on_chat_view_text_parts.cpp.
//
// Threads: main thread only (inside a layout pass).
#pragma once

#include <QFileInfo>
#include <algorithm>
#include <climits>

#include "chatlines/chat_support.h"
#include "chatview/on_chat_view.h"
#include "graphics/picture_cache.h"

// Line kinds by how the frame treats them.
inline bool no_sender_kind(int k) {
    return k == lk_info || k == lk_break || k == lk_room_state || k == lk_thumnail ||
           k == lk_filelist || k == lk_button_list;
}
inline bool full_width_kind(int k) {
    return k == lk_info || k == lk_break || k == lk_center_button || k == lk_center_button2 ||
           k == lk_break_new_line || k == lk_break_new_line2 || k == lk_linebutton ||
           k == lk_room_state || k == lk_thumnail || k == lk_filelist || k == lk_button_list;
}
inline bool wide_card(TNYChatAcceptKind k) {
    return k == rdakCard || k == rdakRemote || k == rdakConference || k == rdakAiCommand;
}
inline bool separator_kind(int k) {
    return k == lk_break || k == lk_break_new_line || k == lk_center_button ||
           k == lk_center_button2 || k == lk_break_new_line2;
}

// One button of a file line.
struct TOnChatFileButton {
    QString caption;
    TNYChatLinkKind kind;
    QString url;
};

// The state one line's layout shares between its steps.
struct TOnChatLayout {
    TOnChatView& v;
    TOnChatEntry& e;
    TNYChatLineInfo& L;
    TNYChatDrawLineInfo& R;
    int S = 0, Wy = 0, X = 0, Wa = 0, Tb = 0, Tx = 0;
    bool sender = false;

    // A copy of the placed run: later runs may move the row's storage.
    TNYChatDrawText place(const QString& text, TNYChatDrawTextKind kind, int left, int top,
                          int limit) {
        TNYChatDrawText run;
        run.LineNo = R.LineNo;
        run.kind = kind;
        run.Value = text;
        run.Left = left;
        run.Top = top;
        if (!text.isEmpty()) {
            v.assign_run_font(run, L);
            const QSize size = v.calc_text_size(text);
            run.Width = std::min(size.width(), limit);
            run.Height = size.height();
        } else {
            run.Width = run.Height = 0;
        }
        // A card's only button stands in the middle of the card.
        if (kind == rvdtkNotiButton) run.Left = R.Left + (R.Width - run.Width) / 2;
        if (kind == rvdtkSender) {
            R.PersonTextLeft = run.Left;
            R.PersonTextTop = run.Top;
            R.PersonTextWidth = run.Width;
            R.PersonTextHeight = run.Height;
        }
        R.ChatLines.push_back(run);
        return R.ChatLines.back();
    }

    TNYChatLinkInfo& link(const TNYChatDrawText* run, TNYChatLinkKind kind, const QString& caption,
                          const QString& default_url) {
        TNYChatLinkInfo box;
        if (run != nullptr) {
            box.Left = run->Left;
            box.Top = run->Top;
            box.Width = run->Width;
            box.Height = run->Height + 5;
            if (kind == rvlkUnreadCount) {
                box.Left -= 5;
                box.Width += 5;
            }
            if (v.UseFileList) box.Left -= v.VScrollBarWidth;
        } else {
            box.Left = R.Left;
            box.Top = R.Top;
            box.Width = R.Width;
            box.Height = R.Height;
        }
        if (kind == rvlkSubject || kind == rvlkBtn1 || kind == rvlkBtn2 || kind == rvlkBtn3)
            box.data = box.hint = caption;
        else if (kind == rvlkUnreadCount)
            box.data = caption;
        gif_box(box, kind);
        box.id = static_cast<int>(e.links.size());
        box.kind = kind;
        box.LineNo = R.LineNo;
        box.LineKey = L.Linekey;
        box.Caption = caption;
        box.url = L.StyleNo == lk_open_graphic ? L.open_graphic.og_url : L.url;
        box.downurl = L.StyleNo == lk_open_graphic ? L.open_graphic.og_image : L.downurl;
        if (box.url.isEmpty()) box.url = kind == rvlkLineGroupButton ? caption : default_url;
        box.display_right = !L.display_left;
        e.links.push_back(box);
        return e.links.back();
    }

    // A box on an animated sticker covers the picture as shown (the reaction and count boxes
    // keep their own place); on the right the picture stands at the record's right edge.
    void gif_box(TNYChatLinkInfo& box, TNYChatLinkKind kind) const {
        if (L.StyleNo != lk_emoticon || L.graphic_type.compare(u"GIF", Qt::CaseInsensitive) != 0 ||
            kind == rvlkReaction || kind == rvlkReactionList || kind == rvlkUnreadCount ||
            L.replyLine)
            return;
        if (box.Width != L.width) {
            box.Width = L.displaywidth;
            box.Height = L.displayheight;
        }
        if (!L.display_left) box.Left += R.Width - L.displaywidth - v.BubbleRightWidth;
    }

    // The sender block and the common frame; false for a hidden line.
    void frame(int& y) {
        v.Fdraw_left_ = v.dadi_left;
        if (L.StyleNo == lk_break) y += v.BreakTopGap;
        S = y;
        const int k = L.StyleNo;
        sender = !no_sender_kind(k) && L.person_info != nullptr && L.display_left &&
                 (!L.sender_name.isEmpty() || k == lk_list_subject) && !L.SameUser &&
                 L.line_type != QLatin1String("TA") && L.line_type != QLatin1String("TM");
        if (v.UseOnlyPersonList) sender = true;
        if (k == lk_list_subject && !v.UseDisplaySender) sender = false;
        Wy = S;
        const int pw = v.NoDrawPerson ? 0 : v.Fperson_old_width;
        X = L.line_type == QLatin1String("aa") ? v.LeftMargin : v.LeftMargin + pw;
        if (v.UseThumnail || v.UseButtonList ||
            (L.display_left && (full_width_kind(k) || v.UseOnlyPersonList)))
            Wa = v.FTextWidth;
        else if (L.display_left)
            Wa = v.FTextWidth - pw - v.ChatInfoGap;
        else
            Wa = v.FTextWidth - 4;
        if (k == lk_list_subject) Wy += v.ViewCtrlRowGap;
        const int Ny = k == lk_list_subject ? Wy : v.ViewCtrlTopGap + Wy;
        if (sender) {
            // The time follows the header: a name too long for the row is cut so that it fits
            // (a people list shows no time there). The painter lets a cut name's ellipsis run
            // 10 pixels on: the time stands after that.
            const bool time_follows = !v.NoUseChatDateTime && !v.UseOnlyPersonList && time_shown();
            const int overhang = 10;
            const int name_room = std::max(
                20, time_follows
                        ? Wa - v.BubbleLeftWidth - v.time_font_width(L.write_time) - 6 - overhang
                        : Wa);
            place(L.sender_name, rvdtkSender, X + v.BubbleLeftWidth, Ny, name_room);
            add_person(Wy, v.LeftMargin, &R.ChatLines.back());
            TNYChatDrawText last = R.ChatLines.back();
            const bool name_cut = time_follows && last.Width >= name_room;
            if (!L.extra().dept_name.trimmed().isEmpty()) {
                // The time follows the header: a long department is cut so that it fits.
                const int left = last.Left + last.Width + v.BubbleLeftWidth;
                const int room = X + Wa - left - v.time_font_width(L.write_time) - 6;
                if (room >= 20) last = place(L.extra().dept_name, rvdtkdept, left, Ny + 2, room);
            }
            Tb = last.Top + last.Height;
            Tx = last.Left + last.Width + (name_cut && last.kind == rvdtkSender ? overhang : 0);
            R.Width = std::max(R.Width,
                               last.Width + v.LeftMargin + v.BubbleLeftWidth + v.BubbleRightWidth);
            R.CtrlWidth = R.Width;
            R.PersonTop = Wy + v.Fperson_height;
            R.PersonLeft = v.LeftMargin;
            // A list row keeps its name inside the row's title area.
            const int div = k == lk_list_subject ? 0 : v.Fper_height_div;
            Wy += div;
            S += div;
        } else {
            Tb = Ny;
            Tx = Wa - v.time_font_width(L.write_time) - 10;
            R.Width = R.CtrlWidth = 0;
            if (k == lk_list_subject && !v.UseDisplaySender) add_person(Wy, v.LeftMargin);
            if (!v.NoUsePaintPerson) {
                R.PersonTop = Wy + v.Fperson_height;
                R.PersonLeft = v.LeftMargin;
            }
        }
    }

    void add_person(int top, int left, TNYChatDrawText* name = nullptr) {
        if (name != nullptr && L.StyleNo == lk_person) {
            // A person row: the name (and in a people list the department under it) stands
            // centred beside the picture.
            const TNYChatUserInfo* user = v.FindUsers(L.sender_id);
            const bool dept = user != nullptr && !user->user_deptname.isEmpty();
            int rows = 1;
            if (v.UseOnlyPersonList && dept) {
                name->StringValue = user->user_deptname;
                if (!(v.NoUseMultiProfile && v.NoUsePaintPerson)) rows = 2;
            } else if (user != nullptr && !dept) {
                name->StringValue.clear();
            }
            name->Top = top + (v.Fperson_height - rows * name->Height) / 2;
            R.PersonTextTop = name->Top;
        }
        TNYChatPersonInfo box;
        box.LineNo = R.LineNo;
        box.Left = left;
        box.Top = top;
        box.Width = v.Fperson_width;
        box.Height = v.Fperson_height;
        box.NoUseCursor = L.person_info != nullptr && L.person_info->NoCursor;
        box.user_id = L.extra().display_id.isEmpty() ? L.sender_id : L.extra().display_id;
        box.Left_text = R.PersonTextLeft;
        box.Top_text = R.PersonTextTop;
        box.Width_text = R.PersonTextWidth;
        box.Height_text = L.StyleNo == lk_list_subject ? v.AcceptTitleHeight : R.PersonTextHeight;
        e.persons.push_back(box);
    }

    // The next line starts a new group or another minute: the time closes this one.
    // The line shows its time: every line's with the setting, else the last of a group's.
    [[nodiscard]] bool time_shown() {
        return (v.AllDrawDateTime || group_ends()) && !L.translateLine;
    }

    [[nodiscard]] bool group_ends() {
        auto* next = v.GetChatLineInfo(R.LineNo + 1);
        if (next == nullptr) return true;
        return next->sender_id != L.sender_id || next->real_date.left(12) != L.real_date.left(12) ||
               !next->SameUser;
    }

    void time_text(int bottom, int x) {
        if (v.NoUseChatDateTime) return;
        v.draw_assign_font(L.StyleNo, &L, rvdtkTime);
        const QSize t = v.calc_text_size(L.write_time);
        const bool picture = L.StyleNo == lk_picture || L.StyleNo == lk_open_graphic ||
                             (L.StyleNo == lk_file && L.file_image);
        int tx = 0;
        if (L.display_left) {
            tx = R.Left + R.Width + v.ChatInfoGap + (picture ? v.BubbleLeftWidth : 0);
            R.CtrlLeft = picture ? R.Left - v.NoBubbleTriangle : R.Left;
            R.CtrlWidth = std::max(R.CtrlWidth, L.StyleNo == lk_list_subject
                                                    ? v.FTextWidth - v.ChatInfoGap
                                                    : R.Width + t.width() + v.ChatInfoGap + 2);
            if (x > 0) tx = x + 6;
        } else {
            tx = R.Left - t.width() - v.ChatInfoGap;
            R.CtrlLeft = tx - 2;
            R.CtrlWidth = std::max(R.CtrlWidth, R.Width + t.width() + v.ChatInfoGap + 4);
        }
        int ty = (bottom > 0 ? bottom : R.Top + R.Height - 1) - t.height();
        const bool list_row = L.StyleNo == lk_list_subject;
        if (list_row) {
            // After the name, or after the department that stands beside it.
            if (!L.sender_name.isEmpty())
                tx = (sender ? Tx : R.PersonTextLeft + R.PersonTextWidth) + 14;
            if (v.UseRightTime) {
                const int reserve =
                    v.VScrollBarWidth + v.NoBubbleTriangle + v.BubbleLeftWidth + v.BubbleRightWidth;
                int right = v.width() - reserve;
                if (!v.UseDisplaySender && v.MaxViewCtrlLineCount <= 0 && L.unread_count > 0)
                    right -= gfx_cached_picture(v.NotReadImageFile).width();
                tx = std::max(tx, right - t.width());
            }
            ty = v.UseDisplaySender ? R.PersonTextTop + (R.PersonTextHeight - t.height()) / 2
                                    : R.SubjectTop;
        }
        const bool shown = time_shown();
        const auto run = place(shown ? L.write_time : QString(), rvdtkTime, tx, ty, INT_MAX);
        L.time_left = run.Left;
        L.time_top = run.Top;
        R.time_width = shown ? run.Width : 30;
        R.time_height = shown ? run.Height : 12;
        if ((L.unread_count > 0 || L.StyleNo == lk_list_subject) && L.StyleNo != lk_open_graphic &&
            !v.NoDisplayUnreadCount) {
            const QString count =
                L.unread_count >= 100 ? QStringLiteral("99+") : QString::number(L.unread_count);
            QString caption =
                (L.display_left || !v.UseBubbleStyle) ? v.UnreadCaption : v.SelfUnreadCaption;
            caption.replace(QStringLiteral("%s"), count);
            v.draw_assign_font(L.StyleNo, &L, rvdtkCount);
            const QSize cs = v.calc_text_size(caption);
            const int cw = std::max(cs.width(), gfx_cached_picture(v.CountImageFile).width());
            // Beside the time when the header gave its place, else stacked above it.
            int cx = 0;
            if (!L.display_left)
                cx = R.Left - cw - v.ChatInfoGap + (picture ? v.BubbleRightWidth : 0);
            else if (x > 0)
                cx = run.Left + run.Width + 6;
            else
                cx = R.Left + R.Width + v.ChatInfoGap + (picture ? v.BubbleLeftWidth : 0);
            int cy = bottom > 0 ? run.Top : R.Top + R.Height - 2 * cs.height() - 5;
            // An own bubble of one row has no room above its time: stacked, the count would
            // stand on the line above; it goes beside the time instead.
            if (!list_row && !L.display_left && bottom <= 0 && cy < R.Top) {
                cx = (shown ? run.Left : R.Left - v.ChatInfoGap) - cw - 4;
                cy = R.Top + R.Height - 1 - cs.height();
            }
            if (list_row) {
                const int not_read = gfx_cached_picture(v.NotReadImageFile).width();
                cx = v.UseRightTime ? L.time_left + R.time_width - not_read
                                    : v.FTextWidth - v.ChatInfoGap -
                                          (L.AcceptKind == rdakNotRead ? not_read - 5 : cw);
                cy = R.CtrlTop + 2 + 10 - (v.AcceptDraw ? v.lineGap : 0);
                if (v.UseRightTime && (v.UseDisplaySender || v.MaxViewCtrlLineCount > 0))
                    cy = L.time_top + std::max(R.time_height, v.TopButtons.GetTopButtonHeight()) +
                         10;
            }
            auto badge = place(caption, rvdtkCount, cx, cy, INT_MAX);
            R.ChatLines.back().Width = badge.Width = std::max(badge.Width, cw);
            if (v.RoomMulti && v.UnreadCountEventType != QLatin1String("ONLY_CNT") &&
                L.unread_count > 0)
                link(&badge, rvlkUnreadCount, caption, QStringLiteral("UNREAD_COUNT"));
            if (list_row && L.unread_count > 0) {
                R.Height = std::max(R.Height, badge.Top - R.Top + 2 +
                                                  gfx_cached_picture(v.NotReadImageFile).height());
                R.CtrlHeight = R.Height;
            }
        }
    }

    [[nodiscard]] QSize measure(const QString& text, TNYChatDrawTextKind kind) {
        v.draw_assign_font(L.StyleNo, &L, kind);
        return v.calc_text_size(text);
    }

    // The title area of a list row: the sender and department rows, then the subject; N is
    // the area's height, the result how far the text starts below Wy.
    int list_title(int& N, int& tw) {
        const int tbh = v.TopButtons.GetTopButtonHeight();
        v.AcceptTitleHeight = std::max(v.AcceptTitleHeight, tbh + 2);
        N = 4;
        int b = 0;
        if (sender) {
            R.SubjectTop = R.DetailTop = Wy;
            if (!L.sender_name.trimmed().isEmpty()) {
                b = std::max(tbh, measure(L.sender_name, rvdtkSender).height() + 4);
                N += b;
                R.SubjectTop = R.DetailTop = Wy + b;
                if (!L.extra().dept_name.trimmed().isEmpty()) {
                    b = std::max(tbh, measure(L.extra().dept_name, rvdtkdept).height() + 4);
                    N += b;
                }
            } else {
                b = 14;
                R.SubjectTop = R.DetailTop = Wy + b;
            }
            if (!L.extra().Subject.trimmed().isEmpty()) {
                const QSize sz = measure(L.extra().Subject, rvdtkSubject);
                tw = sz.width();
                N += sz.height() + v.AddTopViewCtrlDescript + 4;
                b += sz.height() + v.AddTopViewCtrlDescript + 4;
                R.DetailTop = Wy + b;
            }
        } else {
            const int hh = measure(QStringLiteral("Wg"), rvdtkSubject).height();
            b = std::max(tbh, hh + 4);
            N += hh + v.AddTopViewCtrlDescript + 4;
            R.SubjectTop = Wy;
            R.DetailTop = Wy + b;
        }
        if (L.ViewCtrlKind == vck_emo) {
            N += 4;
            b += L.displayheight + 4;
        }
        return b;
    }

    // The subject run of a card or list row, with its picture's link box on list rows.
    void subject_run() {
        if (L.extra().Subject.trimmed().isEmpty() || L.line_type == QLatin1String("aa")) return;
        const bool list_row = L.StyleNo == lk_list_subject;
        const bool wide = wide_card(L.AcceptKind);
        const int inner = R.Width - v.BubbleLeftWidth - v.BubbleRightWidth;
        const int x = R.Left + (wide && !list_row ? 2 : 1) * v.BubbleLeftWidth;
        const int h = measure(L.extra().Subject, rvdtkSubject).height();
        int top = R.SubjectTop;
        if (!list_row)
            top = R.Top + (wide ? 0 : qRound(4 * v.scalefactor)) + (v.AcceptTitleHeight - h) / 2;
        place(L.extra().Subject, rvdtkSubject, x, top, std::max(1, inner));
        R.ChatLines.back().Width = std::max(1, inner);
        R.ChatLines.back().Imgfile = L.extra().btnimg_subject;
        if (list_row && !L.extra().btnimg_subject.isEmpty() && L.btnimg_subject_rect.width() > 0) {
            auto& box = link(&R.ChatLines.back(), rvlkSubject, L.extra().subject_hint,
                             QStringLiteral("SUBJECT"));
            box.Width = L.btnimg_subject_rect.width();
            box.Height = L.btnimg_subject_rect.height();
        }
    }

    // A cut text offers its "more" button; a link-talk view only for a line with its own link.
    [[nodiscard]] bool more_button_shown() const {
        if (!R.multitext || L.StyleNo == lk_accept || L.StyleNo == lk_list_subject) return false;
        return !v.VazuViri || (!v.NoUseVazuViriLine && !L.extra().link_dadi.Dadi_URL.isEmpty());
    }

    void move_runs(int x) {
        const int dx = x - R.sLeft;
        for (auto& run : R.ChatLines)
            if (run.kind != rvdtkTime && run.kind != rvdtkCount) run.Left += dx;
        for (auto& emo : R.EmoList) emo.left += dx;
        // The links inside the text and the boxes laid so far (reply text, link items) move
        // with it.
        for (auto& url : R.UrlList) url.left += dx;
        for (auto& box : e.links) box.Left += dx;
        R.sLeft = x;
    }

    void separator(int& y);
    void line_button(int& y);
    void picture(int& y);
    void info(int& y);
    void thumbnail(int& y);
    void button_list();
    void text(int& y);
    // Parts of the text kinds' layout (on_chat_view_text_parts.cpp).
    void reply_header(int x, int width);
    void reply_footer(int x, int& tw, int& h, int text_height);
    void detail_rows(int x, int width, int& tw, int& h, int text_height);
    void reaction_row(int text_bottom);
    void file_buttons(bool picture_file, int Wa_right, int first_x, int top);
    [[nodiscard]] std::vector<TOnChatFileButton> file_button_set(bool picture_file);
    void card_buttons(TNYChatDrawTextKind text_kind);
    void embedded_control();
    // The sticker and file-list kinds and the row of reactions (on_chat_view_sticker.cpp).
    void emoticon(int& y);
    void file_list(int& y);
    bool reaction_items(int list_top, int item_top, bool may_wrap, const QString& list_text);
    int reply_header_height = 0, reply_text_height = 0;
    int button_caption_height = 0;  // the last file button's caption, for the reaction row
};

// One button of a button grid; the row does not move y.
