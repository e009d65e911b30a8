// The two selections of the transcript view (characters by drag or double click, whole lines
// by clicks) and the texts made from them: the clipboard copy, the caller's text and the saved
// transcript.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <algorithm>

#include "chatview/on_chat_view_pass.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
const QString kPictureMarker = QStringLiteral("IMAGE-VELMOR");

QString name_time(const TNYChatLineInfo& L) {
    return QStringLiteral("[") + L.sender_name + QStringLiteral("] [") + L.write_time +
           QStringLiteral("] ");
}
QString file_only(const QString& name) {
    return QFileInfo(name).fileName();
}
}  // namespace

int TOnChatView::SelectedCount() const {
    if (!AllowSelection || SelStartNo == -1 || SelEndNo == -1) return 0;
    return std::abs(SelEndNo - SelStartNo) + 1;
}

bool TOnChatView::IsChatDataText(TNYChatDrawTextKind k) {
    return k == rvdtkNone || k == rvdtkLinkGroupButton || k == rvdtkLinkGroupSubject ||
           k == rvdtkFileName || k == rvdtkReplyContents;
}

bool TOnChatView::IsChatDataEdit(const TNYChatDrawLineInfo* R) const {
    if (R == nullptr) return false;
    const int k = R->StyleNo;
    return (k == lk_text || k == lk_link || k == lk_link_group || k == lk_emoticon) &&
           SelStartNo == SelEndNo;
}

void TOnChatView::get_sel_bounds(int& AFirst, int& ALast, int& AStart, int& AEnd) const {
    if (SelChatStartNo > SelChatEndNo) {
        AFirst = SelEndNo;
        ALast = SelStartNo;
        AStart = SelEndOffs;
        AEnd = SelStartOffs;
        return;
    }
    AFirst = SelStartNo;
    ALast = SelEndNo;
    AStart = SelStartOffs;
    AEnd = SelEndOffs;
    if (SelChatStartNo == SelChatEndNo && SelStartOffs > SelEndOffs) std::swap(AStart, AEnd);
}

bool TOnChatView::SelectionExists() const {
    int a = 0, b = 0, c = 0, d = 0;
    get_sel_bounds(a, b, c, d);
    return a != -1 && b != -1;
}

bool TOnChatView::SelectionMultiExists() const {
    int a = 0, b = 0, c = 0, d = 0;
    get_sel_bounds(a, b, c, d);
    return a != -1 && b != -1 && std::abs(b - a) > 1;
}

void TOnChatView::add_seleted_lineinfo(TNYChatLineInfo* Alineinfo, int Afrom, int Ato) {
    if (Afrom >= 0 && Ato >= 0) {
        for (int i = std::min(Afrom, Ato); i <= std::max(Afrom, Ato); ++i) {
            auto* L = GetChatLineInfo(i);
            if (L == nullptr || is_seleted_lineinfo(L)) continue;
            L->selected = true;
            FSelectedList.push_back(L);
        }
        return;
    }
    if (Alineinfo == nullptr) return;
    if (is_seleted_lineinfo(Alineinfo)) {
        Alineinfo->selected = false;
        delete_seleted_lineinfo(Alineinfo);
    } else {
        Alineinfo->selected = true;
        FSelectedList.push_back(Alineinfo);
    }
}

void TOnChatView::delete_seleted_lineinfo(TNYChatLineInfo* Alineinfo) {
    const auto it = std::find(FSelectedList.begin(), FSelectedList.end(), Alineinfo);
    if (it != FSelectedList.end()) FSelectedList.erase(it);
}

void TOnChatView::clear_seleted_lineinfo(const QString&) {
    for (auto* L : FSelectedList) L->selected = false;
    FSelectedList.clear();
}

bool TOnChatView::is_seleted_lineinfo(const TNYChatLineInfo* Alineinfo) const {
    const auto it = std::find(FSelectedList.begin(), FSelectedList.end(), Alineinfo);
    return it != FSelectedList.end() && (*it)->selected;
}

void TOnChatView::SetSelectedLineInfo(TNYChatLineInfo* Aline) {
    FSelectedLineInfo = Aline;
    CurrentDrawInfo = Aline != nullptr ? Aline->DrawLineInfo : nullptr;
    FCurrentLineInfo = Aline;
    update();
}

void TOnChatView::SelectAll() {
    const int n = LineCount();
    if (n == 0) return;
    measure_all();  // the selected text is read from the rows' runs
    Selection = true;
    SelStartNo = std::min(insert_index, n - 1);
    SelEndNo = n - 1;
    SelStartOffs = 0;
    SelEndOffs = 0;
    SelChatStartNo = 0;
    const auto* last = GetChatDrawLineInfo(n - 1);
    SelChatEndNo = std::max(0, static_cast<int>(last->ChatLines.size()) - 1);
    if (last->StyleNo >= -4) SelEndOffs = static_cast<int>(last->Caption.size()) + 1;
    if (UseViewList && UseMultiSelect)
        for (int i = 0; i < n; ++i)
            if (!is_seleted_lineinfo(GetChatLineInfo(i)))
                add_seleted_lineinfo(GetChatLineInfo(i), -1, -1);
    if (OnSelect) OnSelect(this);
    update();
}

void TOnChatView::Deselect() {
    Selection = FSelOverRange = false;
    SelStartNo = SelEndNo = SelChatStartNo = SelChatEndNo = -1;
    SelStartOffs = SelEndOffs = 0;
    if (OnSelect) OnSelect(this);
}

// The selected characters of run r in a selection inside one line.
void TOnChatView::run_selected_piece(const TNYChatDrawLineInfo& R, int r, int from, int to,
                                     QString& out) {
    out.clear();
    if (r < 0 || r >= static_cast<int>(R.ChatLines.size())) return;
    const auto& run = R.ChatLines[static_cast<size_t>(r)];
    if (!IsChatDataText(run.kind) || SelStartNo != SelEndNo) return;
    const QString& T = run.Value;
    const int L = static_cast<int>(T.size());
    const int s = SelChatStartNo, e = SelChatEndNo;
    auto span = [&](int a, int b) { return T.mid(a - 1, b - a + 1); };
    if (from == to) {
        out = T;
    } else if (r == s && from > 0) {
        if (r == e && L >= to)
            out = from < to ? span(from, to) : QString();
        else
            out = s < e ? T.mid(from - 1) : T.left(to);
    } else if (r == e && to > 0) {
        out = s < e ? T.left(to) : T.mid(from - 1);
    } else if ((r > std::min(s, e) && r < std::max(s, e)) || (r == s && s != e)) {
        out = T;
    }
}

QString TOnChatView::GetSelText(bool ANoSender, bool ATextOnly, bool AselectAll, bool Ainputmode,
                                int Arow, int Acol, bool Aexcel) {
    const QString rowbreak = Arow < 0 ? kCRLF : QString();
    int first = -1, last = -1, from = 0, to = 0;
    if (Arow < 0) {
        if (AselectAll) {
            first = 0;
            last = LineCount() - 1;
        } else {
            get_sel_bounds(first, last, from, to);
            if (!SelectionExists() && first == -1 && last == -1 && FSelectedLineInfo != nullptr)
                first = last = FSelectedLineInfo->LineNo;
        }
        if (GetChatLineInfo(first) == nullptr) return {};
    } else {
        first = last = Arow;
    }
    const int lo = std::min(first, last), hi = std::max(first, last);
    const bool row_copy = Arow >= 0 || first != last || from == to;
    if (ATextOnly && !Ainputmode && !Aexcel && row_copy) ATextOnly = !CopyAddNameTime;
    QString result;
    if (row_copy && lo == hi && Arow < 0) {
        auto* L = GetChatLineInfo(lo);
        auto* R = GetChatDrawLineInfo(lo);
        if (L == nullptr || R == nullptr) return {};
        if (ATextOnly && L->StyleNo == lk_file && !L->file_image) return file_only(L->file_name);
        if (ATextOnly && !ANoSender && (L->StyleNo == lk_text || L->StyleNo == lk_link_group))
            return name_time(*L) + R->Caption;
        if (L->StyleNo == lk_file && L->file_image) {
            QImage picture(L->downurl);
            if (picture.isNull()) return file_only(L->file_name);
            QApplication::clipboard()->setImage(picture);
            return Ainputmode ? file_only(L->file_name) : kPictureMarker;
        }
    }
    if (row_copy) {
        QString last_key;
        bool have_key = false;
        for (int i = lo; i <= hi; ++i) {
            auto* L = GetChatLineInfo(i);
            auto* R = GetChatDrawLineInfo(i);
            if (L == nullptr || R == nullptr) continue;
            const int k = L->StyleNo;
            if (k == lk_accept || k == lk_list_subject || k < -5) continue;
            if (!ATextOnly) {
                if (k == lk_break) {
                    result +=
                        QStringLiteral("-----[") + L->write_date + QStringLiteral("]-----") + kCRLF;
                    if (i != hi && lo != hi) result += kCRLF;
                    continue;
                }
                if (!ANoSender) {
                    const bool named = !L->sender_name.isEmpty();
                    const QString sender =
                        QStringLiteral("[") + L->sender_name + QStringLiteral("]");
                    const QString time = QStringLiteral("[") + L->write_time + QStringLiteral("]");
                    if (SaveTimePosition == rvstpFirst) {
                        if (named) result += sender + kCRLF;
                        if (k != lk_room_state) result += time + QStringLiteral(" ");
                    } else {
                        if (named) result += sender;
                        if (k != lk_room_state) result += time + kCRLF;
                    }
                }
            }
            if (k == lk_open_graphic)
                result += L->open_graphic.og_title + kCRLF + L->open_graphic.og_description +
                          kCRLF + L->open_graphic.og_url + kCRLF;
            bool marked = false, first_run = true;
            for (const auto& run : R->ChatLines) {
                const int rk = run.kind;
                if (rk == rvdtkCount || rk == rvdtkLinkButton || rk == rvdtkInvite) continue;
                if (!marked && k == lk_picture && rk == rvdtkTime) {
                    marked = true;
                    result += PictureCaption + rowbreak;
                }
                if (!marked && k == lk_emoticon && (rk == rvdtkNone || rk == rvdtkTime)) {
                    marked = true;
                    if (rk == rvdtkNone && Aexcel)
                        result += EmoticonCaption + kCRLF;
                    else
                        result += name_time(*L) + EmoticonCaption + rowbreak;
                }
                if (!ATextOnly) {
                    if (rk != rvdtkSender && rk != rvdtkTime) result += run.Value + kCRLF;
                    continue;
                }
                if (Acol >= 0) {
                    if (Acol == 3 && k == lk_file) result = L->downurl;
                    if (Acol == 0 && (rk == rvdtkTime || k == lk_room_state))
                        result = (L->write_date.isEmpty() ? QString()
                                                          : L->write_date + QStringLiteral(" ")) +
                                 L->write_time + rowbreak;
                    if (Acol == 1 && rk != rvdtkBreakDate)
                        result = L->sender_name + (L->display_left ? rowbreak : QString());
                    if (Acol == 2 && (rk == rvdtkNone || rk == rvdtkBreakDate ||
                                      (k == lk_room_state && L->display_left))) {
                        result += run.Value;
                        if (&run != &R->ChatLines.back() && !run.AutoCR) result += kCRLF;
                    }
                    continue;
                }
                if (rk == rvdtkSender || rk == rvdtkTime || rk == rvdtkButton ||
                    rk == rvdtkReaction || rk == rvdtkReactionList || rk == rvdtkReplyText)
                    continue;
                // Lines without a key are told apart by position.
                const bool prefix =
                    first_run && (!have_key || L->Linekey.isEmpty() || L->Linekey != last_key);
                const QString head = prefix && !ANoSender ? name_time(*L) : QString();
                if (run.AutoCR)
                    result += head + run.Value + (head.isEmpty() ? QString() : kCRLF);
                else if (rk == rvdtkBreakDate || first_run || !run.Value.isEmpty())
                    result += head + run.Value + kCRLF;
                first_run = false;
                last_key = L->Linekey;
                have_key = true;
            }
            if (ATextOnly && Acol == 2 && Arow >= 0 && result.endsWith(kCRLF)) result.chop(2);
            if (lo != hi && i != hi) result += kCRLF;
        }
        return result;
    }
    // A part of one line.
    auto* L = GetChatLineInfo(lo);
    auto* R = GetChatDrawLineInfo(lo);
    if (L == nullptr || R == nullptr) return {};
    if (L->StyleNo < 0 && L->StyleNo != lk_emoticon && L->StyleNo != lk_open_graphic) return {};
    const int a = std::min(SelChatStartNo, SelChatEndNo),
              b = std::max(SelChatStartNo, SelChatEndNo);
    QString piece;
    for (int r = a; r <= b; ++r) {
        run_selected_piece(*R, r, from, to, piece);
        const bool auto_cr = r >= 0 && r < static_cast<int>(R->ChatLines.size()) &&
                             R->ChatLines[static_cast<size_t>(r)].AutoCR;
        if (r == b || auto_cr)
            result += piece;
        else if (!piece.isEmpty())
            result += piece + kCRLF;
    }
    return result;
}

void TOnChatView::CopyText(bool ATextOnly, bool ANoSender) {
    QString text = GetSelText(ANoSender, ATextOnly, false, true, -1, -1, false);
    if (ReplaceTab) text.replace(QStringLiteral("\t    "), QStringLiteral("\t"));
    if (text.isEmpty() || text == kPictureMarker) return;
    QApplication::clipboard()->setText(text);
}

bool TOnChatView::SaveToFile(const QString& AFileName) {
    const QString text = GetSelText(false, false, true, false, -1, -1, false);
    if (text.isEmpty()) return false;
    // UTF-8 with a byte-order mark: a code page would lose every character outside it.
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (lines.endsWith(u'\n')) lines.chop(1);
    lines.replace(QStringLiteral("\n"), kCRLF);
    lines += kCRLF;
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + lines.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

QString TOnChatView::GetSaveText(bool ASubject) {
    QString result;
    SaveStartDate.clear();
    SaveEndDate.clear();
    SaveSubject.clear();
    for (int i = 0; i < LineCount(); ++i) {
        if (ASubject && !SaveSubject.isEmpty()) break;
        const auto* L = GetChatLineInfo(i);
        const auto* R = GetChatDrawLineInfo(i);
        const int k = L->StyleNo;
        if (R == nullptr || L->history || k < -5 || k == lk_accept || k == lk_list_subject)
            continue;
        if (k == lk_break) {
            if (!result.isEmpty()) result += kCRLF;
            result += QStringLiteral("SAY_DAY-----[") + L->write_date + QStringLiteral("]-----") +
                      kCRLF + kCRLF;
            continue;
        }
        if (!L->real_date.isEmpty()) {
            if (SaveStartDate.isEmpty()) SaveStartDate = L->real_date;
            SaveEndDate = L->real_date;
        }
        if (!L->sender_name.isEmpty())
            result += QStringLiteral("SAY_USER[") + L->sender_name + QStringLiteral("]") + kCRLF;
        if (k != lk_room_state)
            result += QStringLiteral("[") + L->write_time + QStringLiteral("] ");
        if (k == lk_open_graphic)
            result += L->open_graphic.og_title + kCRLF + L->open_graphic.og_description + kCRLF +
                      L->open_graphic.og_url + kCRLF;
        bool added = false;
        auto add = [&](const QString& text) {
            result += text + kCRLF;
            if (SaveSubject.isEmpty()) SaveSubject = text;
            added = true;
        };
        for (const auto& run : R->ChatLines) {
            const int rk = run.kind;
            if (rk == rvdtkCount || rk == rvdtkLinkButton || rk == rvdtkInvite) continue;
            if (!added && k == lk_file && rk == rvdtkTime) add(L->file_name);
            if (!added && k == lk_picture && rk == rvdtkTime) add(PictureCaption);
            if (!added && k == lk_emoticon && (rk == rvdtkNone || rk == rvdtkTime))
                add(EmoticonCaption);
            if (rk != rvdtkSender && rk != rvdtkTime) add(run.Value);
        }
    }
    return result;
}
