// Rows of the transcript: moving a laid-out row, its hit tests and emoticon look-ups, and the
// timer of an animated line.
#include "chatlines/chat_line_rows.h"

TNYTimer::TNYTimer(const QString& line_key) : LineKey(line_key) {
    // The connection is made once, and each tick looks up on_timer_ afresh, so set_on_timer can
    // swap the event while the timer runs; with an empty event a tick does nothing.
    connect(this, &QTimer::timeout, this, [this] {
        if (on_timer_) on_timer_();
    });
}

void TNYTimer::set_on_timer(std::function<void()> event) {
    on_timer_ = std::move(event);
}

bool TNYChatDrawText::InRect(int X, int Y, int Ahorz, int Avert) const {
    // The run is hit a little outside its box sideways: with Left 100, Width 50 and no scroll, X
    // from 98 to 154 counts.
    return X >= Left - Ahorz - 2 && X <= Left + Width - Ahorz + 4 && Y >= Top - Avert &&
           Y <= Top + Height - Avert;
}

void TNYChatDrawLineInfo::Modify_ChatLines(int Abaseline) {
    // A shift, not a new position: moving baseline 200 to 260 adds 60 to each run, which keeps
    // wrapped rows apart. baseline stays unwritten here so that the find and link lists can derive
    // the same shift.
    const int d = Abaseline - baseline;
    for (TNYChatDrawText& run : ChatLines) {
        run.Top += d;
        run.ImgTop += d;
    }
}

void TNYChatDrawLineInfo::Modify_FindList(int Abaseline) {
    const int d = Abaseline - baseline;
    for (TNYChatFindCaret& c : FindList) c.top += d;
}

void TNYChatDrawLineInfo::Modify_UrlList(int Abaseline) {
    const int d = Abaseline - baseline;
    for (TNYChatFindCaret& c : UrlList) c.top += d;
}

void TNYChatDrawLineInfo::Modify_Tops(int Abaseline) {
    const int d = Abaseline - baseline;
    BubbleTop += d;
    PersonTop += d;
    PersonTextTop += d;
    // From here a further call with the same Abaseline yields a shift of 0, so runs or carets not
    // yet moved would stay behind.
    baseline = Abaseline;
    CtrlTop = Abaseline;
}

bool TNYChatDrawLineInfo::InCtrlRect(int X, int Y, int Ahorz, int Avert) const {
    return X >= CtrlLeft - Ahorz && X <= CtrlLeft + CtrlWidth - Ahorz && Y >= CtrlTop - Avert &&
           Y <= CtrlTop + CtrlHeight - Avert;
}

bool TNYChatDrawLineInfo::InPersonRect(int X, int Y, int Ahorz, int Avert) const {
    return X >= PersonLeft - Ahorz && X <= PersonLeft + Width - Ahorz && Y >= PersonTop - Avert &&
           Y <= PersonTop + Height - Avert;
}

bool TNYChatDrawLineInfo::InCheckBoxRect(int X, int Y) const {
    return TNYChatLineInfo::in_rect_closed(checkbox_rect, X, Y);
}
bool TNYChatDrawLineInfo::InCancelRect(int X, int Y) const {
    return TNYChatLineInfo::in_rect_closed(cancel_rect, X, Y);
}
bool TNYChatDrawLineInfo::InFileIconRect(int X, int Y) const {
    return TNYChatLineInfo::in_rect_closed(fileicon_rect, X, Y);
}
bool TNYChatDrawLineInfo::InDeleteIconRect(int X, int Y) const {
    return TNYChatLineInfo::in_rect_closed(deleteicon_rect, X, Y);
}

bool TNYChatDrawLineInfo::IsRowEmoticon(int Arow) const {
    for (const TNYChatEmoticonCaret& e : EmoList)
        if (e.row == Arow) return true;
    return false;
}

// The pointer refers into EmoList and is valid only until that list changes.
const TNYChatEmoticonCaret* TNYChatDrawLineInfo::IsColEmoticon(int Arow, int Acol) const {
    for (const TNYChatEmoticonCaret& e : EmoList)
        if (e.row == Arow && e.col <= Acol && Acol <= e.col + e.len + 1) return &e;
    return nullptr;
}

const TNYChatEmoticonCaret* TNYChatDrawLineInfo::IsXEmoticon(int Arow, int Ax) const {
    for (const TNYChatEmoticonCaret& e : EmoList)
        if (e.row == Arow && e.left <= Ax && Ax <= e.left + e.width) return &e;
    return nullptr;
}

const TNYChatEmoticonCaret* TNYChatDrawLineInfo::IsEmoticon(int Arow, int Ax) const {
    const TNYChatEmoticonCaret* best = nullptr;
    int best_x = 0;
    for (const TNYChatEmoticonCaret& e : EmoList) {
        if (e.row != Arow) continue;
        // The greatest x of the span that also lies in sLeft .. Ax.
        const int hi = std::min(e.left + e.width, Ax);
        // Drops an emoticon that starts right of Ax or ends left of sLeft. With sLeft 0, Ax 40 and
        // spans 10..30 and 50..70, the first gives hi 30 and stays, the second gives 40, below its
        // left 50, and goes; a point past an emoticon thus still finds it.
        if (hi < std::max(e.left, sLeft)) continue;
        if (!best || hi >= best_x) {
            best = &e;
            best_x = hi;
        }
    }
    return best;
}
