// The layout of one transcript line: the common frame with the sender block, the separator,
// picture, card, information, tile and file-list kinds, the text-bearing kinds, and the time
// and unread-count runs beside a line.
#include <QFileInfo>
#include <algorithm>
#include <climits>

#include "chatlines/chat_support.h"
#include "chatview/on_chat_view.h"
#include "graphics/picture_cache.h"

namespace {
bool no_sender_kind(int k) {
    return k == lk_info || k == lk_break || k == lk_room_state || k == lk_thumnail ||
           k == lk_filelist || k == lk_button_list;
}
bool full_width_kind(int k) {
    return k == lk_info || k == lk_break || k == lk_center_button || k == lk_center_button2 ||
           k == lk_break_new_line || k == lk_break_new_line2 || k == lk_linebutton ||
           k == lk_room_state || k == lk_thumnail || k == lk_filelist || k == lk_button_list;
}
bool wide_card(TNYChatAcceptKind k) {
    return k == rdakCard || k == rdakRemote || k == rdakConference || k == rdakAiCommand;
}
bool separator_kind(int k) {
    return k == lk_break || k == lk_break_new_line || k == lk_center_button ||
           k == lk_center_button2 || k == lk_break_new_line2;
}
}  // namespace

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
        } else {
            box.Left = R.Left;
            box.Top = R.Top;
            box.Width = R.Width;
            box.Height = R.Height;
        }
        box.id = static_cast<int>(e.links.size());
        box.kind = kind;
        box.LineNo = R.LineNo;
        box.LineKey = L.Linekey;
        box.Caption = caption;
        box.url = L.StyleNo == lk_open_graphic ? L.open_graphic.og_url : L.url;
        box.downurl = L.StyleNo == lk_open_graphic ? L.open_graphic.og_image : L.downurl;
        if (box.url.isEmpty()) box.url = default_url;
        box.display_right = !L.display_left;
        e.links.push_back(box);
        return e.links.back();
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
        if (v.UseThumnail || (L.display_left && (full_width_kind(k) || v.UseOnlyPersonList)))
            Wa = v.FTextWidth;
        else if (L.display_left)
            Wa = v.FTextWidth - pw - v.ChatInfoGap;
        else
            Wa = v.FTextWidth - 4;
        if (k == lk_list_subject) Wy += v.ViewCtrlRowGap;
        const int Ny = k == lk_list_subject ? Wy : v.ViewCtrlTopGap + Wy;
        if (sender) {
            TNYChatDrawText last = place(L.sender_name, rvdtkSender, X + v.BubbleLeftWidth, Ny, Wa);
            add_person(Wy, v.LeftMargin);
            if (!L.dept_name.trimmed().isEmpty()) {
                // The time follows the header: a long department is cut so that it fits.
                const int left = last.Left + last.Width + v.BubbleLeftWidth;
                const int room = X + Wa - left - v.time_font_width(L.write_time) - 6;
                if (room >= 20) last = place(L.dept_name, rvdtkdept, left, Ny + 2, room);
            }
            Tb = last.Top + last.Height;
            Tx = last.Left + last.Width;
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

    void add_person(int top, int left) {
        TNYChatPersonInfo box;
        box.LineNo = R.LineNo;
        box.Left = left;
        box.Top = top;
        box.Width = v.Fperson_width;
        box.Height = v.Fperson_height;
        box.NoUseCursor = L.person_info != nullptr && L.person_info->NoCursor;
        box.user_id = L.display_id.isEmpty() ? L.sender_id : L.display_id;
        box.Left_text = R.PersonTextLeft;
        box.Top_text = R.PersonTextTop;
        box.Width_text = R.PersonTextWidth;
        box.Height_text = R.PersonTextHeight;
        e.persons.push_back(box);
    }

    // The next line starts a new group or another minute: the time closes this one.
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
        const bool shown = (v.AllDrawDateTime || group_ends()) && !L.translateLine;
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
            const int cw = v.calc_text_size(caption).width();
            int cx = L.display_left ? run.Left + run.Width + 6 : R.Left - cw - v.ChatInfoGap;
            int cy = bottom > 0 ? run.Top : R.Top + R.Height - 2;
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
            const auto badge = place(caption, rvdtkCount, cx, cy, INT_MAX);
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
                if (!L.dept_name.trimmed().isEmpty()) {
                    b = std::max(tbh, measure(L.dept_name, rvdtkdept).height() + 4);
                    N += b;
                }
            } else {
                b = 14;
                R.SubjectTop = R.DetailTop = Wy + b;
            }
            if (!L.Subject.trimmed().isEmpty()) {
                const QSize sz = measure(L.Subject, rvdtkSubject);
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
        if (L.Subject.trimmed().isEmpty() || L.line_type == QLatin1String("aa")) return;
        const bool list_row = L.StyleNo == lk_list_subject;
        const bool wide = wide_card(L.AcceptKind);
        const int inner = R.Width - v.BubbleLeftWidth - v.BubbleRightWidth;
        const int x = R.Left + (wide && !list_row ? 2 : 1) * v.BubbleLeftWidth;
        const int h = measure(L.Subject, rvdtkSubject).height();
        int top = R.SubjectTop;
        if (!list_row)
            top = R.Top + (wide ? 0 : qRound(4 * v.scalefactor)) + (v.AcceptTitleHeight - h) / 2;
        place(L.Subject, rvdtkSubject, x, top, std::max(1, inner));
        R.ChatLines.back().Width = std::max(1, inner);
        R.ChatLines.back().Imgfile = L.btnimg_subject;
        if (list_row && !L.btnimg_subject.isEmpty() && L.btnimg_subject_rect.width() > 0) {
            auto& box =
                link(&R.ChatLines.back(), rvlkSubject, L.subject_hint, QStringLiteral("SUBJECT"));
            box.Width = L.btnimg_subject_rect.width();
            box.Height = L.btnimg_subject_rect.height();
        }
    }

    void move_runs(int x) {
        const int dx = x - R.sLeft;
        for (auto& run : R.ChatLines)
            if (run.kind != rvdtkTime && run.kind != rvdtkCount) run.Left += dx;
        for (auto& emo : R.EmoList) emo.left += dx;
        // The links inside the text move with it.
        for (auto& url : R.UrlList) url.left += dx;
        for (auto& box : e.links)
            if (box.kind == rvlkLink && box.Col > 0) box.Left += dx;
        R.sLeft = x;
    }

    void separator(int& y);
    void line_button(int& y);
    void picture(int& y);
    void info(int& y);
    void thumbnail(int& y);
    void button_list();
    void text(int& y);
};

// One button of a button grid; the row does not move y.
void TOnChatLayout::button_list() {
    if (R.LineNo == 0 && L.width > 0) v.ButtonListWidth = L.width + 4;
    Wa -= 2 * v.ButtonListNaviWidth + v.BubbleLeftWidth + v.BubbleRightWidth;
    v.ListCountPerCol = std::max(1, Wa / std::max(1, v.ButtonListWidth));
    if (v.FLastLeftline >= Wa && v.LastListIndex + v.ListCountPerCol - 1 >= R.LineNo)
        v.ListCountPerCol = std::max(1, v.ListCountPerCol - 1);
    R.Top = R.CtrlTop = S;
    R.url = L.url;
    R.downurl = L.downurl;
    R.ImageWidth = L.width;
    R.ImageHeight = L.height;
    R.Left = R.CtrlLeft = v.FLastLeftline + v.ButtonListNaviWidth;
    R.Width = L.width;
    R.Height = R.CtrlHeight = L.height;
    R.CtrlWidth = v.ButtonListWidth;
    v.FLastLeftline += R.CtrlWidth;
    link(nullptr, rvlkLineButton, L.Text, QStringLiteral("BUTTONLIST"));
}

void TOnChatLayout::separator(int& y) {
    v.draw_assign_font(L.StyleNo, &L, rvdtkBreakDate);
    const int h = v.calc_text_size(L.write_date.isEmpty() ? L.Text : L.write_date).height();
    R.Left = v.LeftMargin;
    R.Top = S + 5;
    R.Width = Wa - v.RightMargin;
    R.Height = h + 10;
    R.CtrlTop = S;
    R.CtrlLeft = R.Left;
    R.CtrlWidth = R.Width;
    R.CtrlHeight = R.Height + v.BreakLineGap + 8;
    R.write_date = L.write_date;
    TNYChatDrawTextKind kind = rvdtkBreakDate;
    if (L.StyleNo == lk_center_button || L.StyleNo == lk_center_button2) kind = rvdtkCenterButton;
    if (L.StyleNo == lk_break_new_line || L.StyleNo == lk_break_new_line2) {
        kind = L.StyleNo == lk_break_new_line2 && L.Linekey == QLatin1String("ai_title_top")
                   ? rvdtkNewLine2
                   : rvdtkNewLine;
        R.Top = S;
        R.Height = h + 4;
        R.CtrlHeight = R.Height + 4;
    }
    const int top = R.Top + (R.Height - h) / 2;
    if (L.StyleNo == lk_center_button2) {
        const auto first =
            place(L.Text.section(u'|', 0, 0), kind, R.Left + v.LeftMargin + 30, top, Wa);
        link(&first, rvlkCenterButton2, first.Value, QStringLiteral("AI_BTN1"));
        const int left = first.Left + first.Width + v.LeftMargin + 30;
        const auto second = place(L.Text.section(u'|', 1, 1), kind, left, top, Wa);
        link(&second, rvlkCenterButton2, second.Value, QStringLiteral("AI_BTN2"));
    } else {
        const int left = R.Left + v.LeftMargin + (L.StyleNo == lk_break_new_line2 ? 0 : 10);
        const auto run = place(L.Text, kind, left, top, Wa);
        if (L.StyleNo == lk_center_button)
            link(&run, rvlkCenterButton, run.Value, QStringLiteral("AISUMMARY"));
    }
    if (v.UseCollapse) link(nullptr, rvlkBreakDate, L.Text, QStringLiteral("BREAK"));
    y += R.CtrlHeight + v.lineGap;
}

void TOnChatLayout::line_button(int& y) {
    v.draw_assign_font(L.StyleNo, &L, rvdtkNone);
    const QSize c = v.calc_text_size(L.Text);
    R.Left = v.LeftMargin;
    R.Top = S;
    R.url = L.url;
    const int natural = L.width + c.width() + (L.display_left ? v.LeftMargin : v.RightMargin) + 10;
    R.Width = L.Center ? Wa : natural;
    R.Height = L.height < 1 ? c.height() + 1 : L.height;
    R.btnimg_file1 = L.btnimg_file1;
    if (!L.display_left)
        R.Left = Wa - (L.width + c.width() + v.BubbleLeftWidth + v.BubbleRightWidth);
    R.CtrlTop = R.Top;
    R.CtrlLeft = R.Left;
    R.CtrlWidth = R.Width;
    R.CtrlHeight = R.Height + 4;
    place(L.Text, rvdtkLineButton, R.Left, R.Top + (R.Height - c.height()) / 2, natural);
    R.ChatLines.back().Width = natural;
    R.ChatLines.back().Imgfile = L.btnimg_file1;
    auto& box = link(nullptr, rvlkLineButton, L.Text, QStringLiteral("LINEBUTTON"));
    box.Height = R.CtrlHeight;
    y += R.CtrlHeight + v.lineGap;
}

void TOnChatLayout::picture(int& y) {
    if (L.StyleNo == lk_open_graphic && L.graphic_stream.isEmpty()) {
        v.draw_assign_font(0, nullptr, rvdtkNone);
        L.height = 5 * v.calc_text_size(QStringLiteral("Xy")).height();
    }
    R.Top = S;
    R.CtrlTop = y;
    R.url = L.url;
    R.downurl = L.downurl;
    R.ImageWidth = L.ImageRect.width();
    R.ImageHeight = L.ImageRect.height();
    R.write_date = L.write_date;
    R.last_chat = v.PictureCaption;
    R.Width = L.width;
    R.CtrlWidth = std::max(R.CtrlWidth, R.PersonTextWidth);
    R.Height = L.height + 1;
    if (L.Center)
        R.Left = std::max(X, (Wa - L.width) / 2) + v.LeftMargin;
    else if (L.display_left)
        R.Left = X + (v.NoUseBubble ? 0 : v.NoBubbleTriangle);
    else
        R.Left = Wa - R.Width - v.NoBubbleTriangle;
    time_text(0, 0);
    R.CtrlHeight = R.Height + (sender ? v.Fper_height_div + 2 : 4);
    if (L.StyleNo == lk_open_graphic) {
        link(nullptr, rvlkLink, L.open_graphic.og_title, QStringLiteral("OPEN_GRAPHIC"));
        R.last_chat = v.PictureCaption + QLatin1Char(' ') + L.open_graphic.og_url;
    } else if (L.display_left) {
        const int top = R.Top + R.Height + 2;
        const auto open =
            place(v.OpenCaption, rvdtkButton, R.Left + v.BubbleLeftWidth + 5, top, Wa);
        link(&open, rvlkOpen, open.Value, QStringLiteral("OPEN_IMAGE"));
        const int left = R.Left + v.BubbleLeftWidth + open.Width + 15;
        const auto save = place(v.SaveCaption, rvdtkButton, left, top, Wa);
        link(&save, rvlkSave, save.Value, QStringLiteral("SAVE_IMAGE"));
        R.CtrlHeight += save.Height + 2;
    }
    y += R.CtrlHeight + v.lineGap;
}

void TOnChatLayout::info(int& y) {
    R.room_state = L.room_state;
    R.url = L.url;
    R.Left = v.LeftMargin;
    R.Top = S;
    R.Width = Wa - v.RightMargin;
    R.write_date = L.write_date;
    int widest = 0;
    const int h =
        v.splite_add_drawtext(-1, 0, e, L.StyleNo == lk_filelist ? rvdtkFileList : rvdtkBreakDate,
                              R.Left + v.BubbleLeftWidth, Wa - v.RightMargin, Wy, L.Text, &widest);
    R.Height = std::max(h, L.height);
    if (R.Height > h)
        for (auto& run : R.ChatLines) run.Top += (R.Height - h) / 2;
    R.CtrlTop = R.Top;
    R.CtrlLeft = R.Left;
    R.CtrlWidth = L.StyleNo == lk_filelist ? v.FTextWidth : R.Width;
    R.CtrlHeight = R.Height + 4;
    y += R.CtrlHeight + v.lineGap;
}

void TOnChatLayout::thumbnail(int& y) {
    const int tw = L.width, th = L.height;
    v.ListCountPerCol = tw < 1 ? 0 : Wa / (tw + v.lineGap);
    if (L.ThumnailEndOfLine) {
        if (v.FLastLeftline < Wa - tw - v.lineGap && v.FLastLeftline > v.BubbleLeftWidth)
            y += th + v.lineGap;
        v.FLastLeftline = v.BubbleLeftWidth;
        return;
    }
    R.Top = R.CtrlTop = S;
    R.Left = R.CtrlLeft = v.FLastLeftline;
    R.url = L.url;
    R.downurl = L.downurl;
    R.ImageWidth = L.ImageRect.width() < 1 ? tw : L.ImageRect.width();
    R.ImageHeight = L.ImageRect.height() < 1 ? th : L.ImageRect.height();
    R.Width = R.CtrlWidth = tw;
    R.Height = R.CtrlHeight = th;
    v.FLastLeftline += R.CtrlWidth + v.lineGap;
    if (v.FLastLeftline >= Wa - tw) {
        y += th + v.lineGap;
        v.FLastLeftline = v.BubbleLeftWidth;
    }
    link(nullptr, rvlkEmoticon, L.url, QStringLiteral("THUMNAIL"));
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
        const TNYChatDrawTextKind kind = k == lk_file ? rvdtkFileName : rvdtkNone;
        int widest = 0;
        h = v.splite_add_drawtext(-1, 0, e, kind, x, width, Wy, L.Text, &widest);
        Wy += h;
        tw = widest;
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
            const auto open = place(v.OpenCaption, rvdtkButton, R.Left + 8, top, Wa);
            link(&open, rvlkTempSave, open.Value,
                 picture_file ? QStringLiteral("SAVE_FILE") : QStringLiteral("OPEN_FILE"));
            const auto other =
                place(v.SaveOtherCaption, rvdtkButton, open.Left + open.Width + 8, top, Wa);
            link(&other, rvlkSaveOther, other.Value, QStringLiteral("SAVE_OTHER_FILE"));
            R.CtrlHeight += open.Height + 2;
            R.CtrlWidth = std::max(R.CtrlWidth, open.Width + other.Width + 13 + 20);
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
    if (k == lk_link && !R.ChatLines.empty())
        link(&R.ChatLines.back(), rvlkLink, L.Text, QStringLiteral("LINK"));
    y += R.CtrlHeight + v.lineGap;
}

int TOnChatView::time_column_width(const TNYChatLineInfo& L) {
    if (NoUseChatDateTime) return 0;
    const int w = time_font_width(L.write_time);
    if (L.StyleNo == lk_list_subject) return LeftMargin + w + ChatInfoGap + 8;
    const int chars = 3 * std::max(FCFontWidth, 1);
    return L.display_left ? chars + w + RightMargin + ChatInfoGap
                          : chars + w + LeftMargin + ChatInfoGap + Fperson_width;
}

int TOnChatView::time_font_width(const QString& text) {
    draw_assign_font(0, nullptr, rvdtkTime);
    return calc_text_size(text).width();
}

void TOnChatView::shift_entry(TOnChatEntry& e, int dy) {
    if (dy == 0) return;
    auto& r = *e.row;
    r.Modify_ChatLines(r.baseline + dy);
    r.Modify_FindList(r.baseline + dy);
    r.Modify_UrlList(r.baseline + dy);
    r.Modify_Tops(r.baseline + dy);
    for (auto& box : e.links) box.Top += dy;
    for (auto& box : e.persons) {
        box.Top += dy;
        box.Top_text += dy;
    }
    for (auto& emo : r.EmoList) emo.top += dy;
}

void TOnChatView::format_line(int index, bool Ashift, int, int& y) {
    auto& e = *entries_[static_cast<size_t>(index)];
    auto& R = *e.row;
    auto& L = *e.line;
    if (Ashift && L.Visible) {
        shift_entry(e, y - R.baseline);
        y += R.CtrlHeight + lineGap;
        return;
    }
    R.baseline = std::max(0, y);
    R.ChatLines.clear();
    R.EmoList.clear();
    R.FindList.clear();
    R.UrlList.clear();
    R.multitext = false;
    R.last_chat.clear();
    R.Width = R.CtrlWidth = R.CtrlHeight = R.Height = 0;
    R.PersonTextWidth = 0;
    e.links.clear();
    e.persons.clear();
    e.dirty = false;
    e.laid_width = FTextWidth;
    if (e.estimated) {
        e.estimated = false;
        --Festimated_;
    }
    if (!L.Visible) {
        R.BubbleTop = R.PersonTop = R.Top = R.Left = R.CtrlTop = R.CtrlLeft = -1;
        return;
    }
    TOnChatLayout layout{*this, e, L, R};
    layout.frame(y);
    const int k = L.StyleNo;
    if (separator_kind(k))
        layout.separator(y);
    else if (k == lk_picture || k == lk_open_graphic || k == lk_emoticon)
        layout.picture(y);
    else if (k == lk_info || k == lk_room_state || k == lk_filelist)
        layout.info(y);
    else if (k == lk_thumnail)
        layout.thumbnail(y);
    else if (k == lk_linebutton)
        layout.line_button(y);
    else if (k == lk_button_list)
        layout.button_list();
    else if (k >= 0)
        layout.text(y);
    if (R.CtrlHeight > 0) {
        R.RealHeight = R.CtrlHeight;
        Fmeasured_sum_ += R.CtrlHeight;
        ++Fmeasured_count_;
    }
    if (R.CtrlTop < 0) R.CtrlTop = R.baseline;
    if (&R == FTwistRow && Ftwist_left != 0) shift_entry_x(e, Ftwist_left);
}
