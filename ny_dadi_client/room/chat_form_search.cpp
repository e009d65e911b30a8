// TNY_chat_find: the search bar of the chat room window - new searches, stepping through the
// hits, showing a hit (or reloading the history around it), the hits of a history page read
// for the search, and closing.
#include "room/chat_form_search.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include "chatview/on_chat_view.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "edits/on_custom_edit.h"
#include "forms/plain_label.h"

namespace {

// Command numbers for push_work. The first asks for the hit list of a room, the second for the
// history around one hit.
constexpr int kFindList = 100003;
constexpr int kChatHistory = 100001;

// The button belongs to parent. A picture that cannot be found leaves the button without a bitmap,
// but the minimum size still gives it room in the bar.
TOnGraphicButton* bar_button(QWidget* parent, const char* name, const char* picture) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    if (const QString path = skin_image(QString::fromLatin1(picture)); !path.isEmpty())
        b->SetBitmapFile(path);
    b->setMinimumSize(24, 24);
    return b;
}

}  // namespace

// The window sets the std::function members after construction, so each of them is tested before
// it is called. Qt's parent chain owns the bar and this object.
TNY_chat_find::TNY_chat_find(QWidget* parent, TOnChatView* view) : QObject(parent), view_(view) {
    PA_search = new QWidget(parent);
    PA_search->setObjectName(QStringLiteral("PA_search"));
    auto* row = new QHBoxLayout(PA_search);
    row->setContentsMargins(8, 2, 4, 2);
    ED_search = new TOnEdit(PA_search);
    ED_search->setObjectName(QStringLiteral("ED_search"));
    ED_search->EditLabel().SetCaption({});  // the bar needs no caption box
    ED_search->EditLabel().SetWidth(0);
    LA_find_count = plain_label(QStringLiteral("0/0"), PA_search);
    LA_find_count->setObjectName(QStringLiteral("LA_find_count"));
    BTN_srh_up = bar_button(PA_search, "BTN_srh_up", "btn_chat_srh_up.png");
    BTN_srh_down = bar_button(PA_search, "BTN_srh_down", "btn_chat_srh_down.png");
    BTN_srh_close = bar_button(PA_search, "BTN_srh_close", "btn_chat_srh_close.png");
    row->addWidget(ED_search, 1);
    row->addWidget(LA_find_count);
    row->addWidget(BTN_srh_up);
    row->addWidget(BTN_srh_down);
    row->addWidget(BTN_srh_close);
    // Nothing to step through until PL_find_chat_data reports hits.
    BTN_srh_up->setEnabled(false);
    BTN_srh_down->setEnabled(false);
    BTN_srh_up->OnClick = [this](QObject*) { PL_move_search_data(true); };
    BTN_srh_down->OnClick = [this](QObject*) { PL_move_search_data(false); };
    BTN_srh_close->OnClick = [this](QObject*) { BTN_srh_closeClick(); };
    ED_search->installEventFilter(this);
    PA_search->hide();
}

bool TNY_chat_find::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ED_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ED_searchKeyPress();
            // Consumes the key, so the edit itself never handles Enter.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString TNY_chat_find::counter() const {
    return LA_find_count->text();
}

void TNY_chat_find::set_counter(const QString& text) {
    LA_find_count->setText(text);
}

// Covers the window with a translucent child widget while older history is awaited. The shade is
// made on first use and then kept; dim(false) before that creates nothing.
void TNY_chat_find::dim(bool on) {
    auto* window = qobject_cast<QWidget*>(parent());
    if (!window) return;
    dimmed_ = on;
    if (on && !shade_) {
        shade_ = new QWidget(window);
        shade_->setObjectName(QStringLiteral("shade_frame"));
        shade_->setStyleSheet(QStringLiteral("background-color: rgba(128, 128, 128, 96);"));
    }
    if (!shade_) return;
    if (on) {
        // Taken anew on each call, since the window may have been resized since the shade was last
        // shown.
        shade_->setGeometry(window->rect());
        shade_->raise();
        shade_->show();
    } else {
        shade_->hide();
    }
}

// Returns true when the text differs from the last one searched, after dropping all state of the
// old search. False means the same text again, which ED_searchKeyPress takes as a step to the next
// hit.
bool TNY_chat_find::new_text_check() {
    const QString text = ED_search->Text();
    if (text == FC_prev_find_data) return false;
    FC_find_chat = FC_find_read = false;
    FC_find_idx = FC_current_find_idx = 0;
    FC_find_chat_count = 0;
    FC_prev_find_data = word_ = text;
    BTN_srh_up->setEnabled(false);
    BTN_srh_down->setEnabled(false);
    set_counter({});
    PL_clear_chat_find_list();
    return true;
}

void TNY_chat_find::ED_searchKeyPress() {
    // Runs before the empty check, so that Enter in an emptied box still discards the old hits and
    // counter.
    const bool reset = new_text_check();
    if (ED_search->Text().trimmed().isEmpty()) return;
    if (reset) {
        if (loading && loading()) {
            add_log(QStringLiteral("FC_loading_data is true"), 0);
            return;
        }
        // The message carries the room key but not the search text, which stays in
        // FC_prev_find_data. The answer comes back through PL_add_chat_find_list and
        // PL_find_chat_data.
        if (push_work)
            push_work(kFindList, room_key ? room_key() : QString(), QStringLiteral("form"), {});
        return;
    }
    const int count = FC_find_chat_linekey.count();
    if (count == 0) return;
    // FC_find_idx counts back from the newest hit: 0 is the newest, count - 1 the oldest. Repeated
    // Enter therefore walks to older hits and wraps to the newest after the oldest.
    ++FC_find_idx;
    BTN_srh_up->setEnabled(true);
    BTN_srh_down->setEnabled(true);
    if (FC_find_idx == count - 1) {
        BTN_srh_up->setEnabled(false);
        BTN_srh_down->setEnabled(true);
    } else if (FC_find_idx > count - 1) {
        FC_find_idx = 0;
        BTN_srh_up->setEnabled(true);
        BTN_srh_down->setEnabled(false);
    }
    // The list is oldest first, so the index is mirrored. With 5 hits, index 0 gives "5/5" and key
    // 4, index 4 gives "1/5" and key 0.
    set_counter(QStringLiteral("%1/%2").arg(count - FC_find_idx).arg(count));
    show_hit(FC_find_chat_linekey.at(count - FC_find_idx - 1));
}

// Empties both the queried keys and the hits among loaded lines. Index and counts stay, so the
// callers here reset those themselves.
void TNY_chat_find::PL_clear_chat_find_list() {
    clear_find_chatdata();
    FC_find_chat_linekey.clear();
}

// Called once the hit list has been filled; starts at the newest hit.
void TNY_chat_find::PL_find_chat_data(bool found) {
    // Closing the bar clears word_, so an answer arriving after that is ignored.
    if (word_.trimmed().isEmpty()) return;
    FC_find_chat = true;
    const int count = FC_find_chat_linekey.count();
    FC_find_chat_count = count;
    if (!found || count == 0) {
        if (notice) notice(99020, 5000);
        return;
    }
    FC_find_idx = 0;
    BTN_srh_up->setEnabled(true);
    BTN_srh_down->setEnabled(false);
    // One arg fills both places: 7 hits give "7/7".
    set_counter(QStringLiteral("%1/%1").arg(count));
    LA_find_count->show();
    const QString& newest = FC_find_chat_linekey.at(count - 1);
    // Loaded lines are scanned only when the newest hit is among them; otherwise show_hit requests
    // the history around it.
    if (view_->find_linekey(newest, false, false) != nullptr) find_chatData();
    show_hit(newest);
}

void TNY_chat_find::PL_move_search_data(bool up) {
    const int count = FC_find_chat_linekey.count();
    if (count == 0) return;
    // Up means older, hence a larger index. With 5 hits, up from index 3 gives 4, counter "1/5",
    // and disables the up button.
    FC_find_idx += up ? 1 : -1;
    add_log(QStringLiteral("%1 / %2").arg(FC_find_idx).arg(count), 0);
    BTN_srh_up->setEnabled(true);
    BTN_srh_down->setEnabled(true);
    if (FC_find_idx == count - 1) BTN_srh_up->setEnabled(false);
    // A step past the oldest hit wraps to the newest.
    if (FC_find_idx > count - 1) {
        FC_find_idx = 0;
        BTN_srh_down->setEnabled(false);
    }
    if (FC_find_idx <= 0) {
        // Down is disabled at the newest hit, so the position never goes below 0.
        FC_find_idx = 0;
        BTN_srh_down->setEnabled(false);
        BTN_srh_up->setEnabled(count > 1);
    }
    set_counter(QStringLiteral("%1/%2").arg(count - FC_find_idx).arg(count));
    show_hit(FC_find_chat_linekey.at(count - FC_find_idx - 1));
}

// Turns to the line if it is loaded. If not, the window stays dimmed until a later call here, such
// as PL_enable_form, lifts the shade.
void TNY_chat_find::show_hit(const QString& key) {
    if (TNYChatLineInfo* L = view_->find_linekey(key, true, false)) {
        view_->Twist(L->DrawLineInfo, L->line_type == QLatin1String("U"));
        dim(false);
        return;
    }
    dim(true);
    if (push_work)
        push_work(kChatHistory, (room_key ? room_key() : QString()) + u'|' + key,
                  QStringLiteral("CHAT_FORM"), QStringLiteral("FALSE"));
}

// Rebuilds view_hits from the loaded lines, ignoring case. Lines without a key are skipped because
// show_view_hit finds its line by key.
void TNY_chat_find::find_chatData() {
    view_hits.clear();
    if (word_.trimmed().isEmpty()) return;
    for (int i = 0; i < view_->LineCount(); ++i) {
        const TNYChatLineInfo* L = view_->GetChatLineInfo(i);
        if (L && !L->Linekey.isEmpty() && L->Text.contains(word_, Qt::CaseInsensitive))
            view_hits << L->Linekey;
    }
}

void TNY_chat_find::clear_find_chatdata() {
    view_hits.clear();
}

// Rescans after a history page was read. Without a hit it requests one more older page per call,
// until the data ends or no hits are expected.
void TNY_chat_find::PL_find_chat_data_history(bool end_of_data) {
    // Must be read before find_chatData, which replaces the list.
    const int before = int(view_hits.size());
    find_chatData();
    const int hits = int(view_hits.size());
    if (hits > 0) {
        const int listed = FC_find_chat_linekey.count();
        // The total never falls below the hits actually loaded, even if the query listed fewer.
        FC_find_chat_count = listed == 0 ? hits : std::max(listed, hits);
        FC_find_read = false;
        // Here the index is a position in view_hits, oldest first, not a count back from the
        // newest. With 3 hits before, 8 now and current position 0, it is 8 - 3 - 0 - 1 = 4, the
        // newest of the 5 added in front. A page without new hits gives -1, which show_view_hit
        // handles.
        FC_find_idx = hits - before - FC_current_find_idx - 1;
        add_log(
            QStringLiteral("[PL_find_chat_data_history] FC_find_idx=%1, FC_current_find_idxt=%2, "
                           "FL_count=%3, FC_find_chat_count=%4")
                .arg(FC_find_idx)
                .arg(FC_current_find_idx)
                .arg(before)
                .arg(FC_find_chat_count),
            0);
        show_view_hit(FC_find_idx);
        return;
    }
    add_log(QStringLiteral("Do not find a chat data....[PL_find_chat_data_history]"), 0);
    if (FC_find_chat_count == 0 || end_of_data) {
        dim(false);
        return;
    }
    if (set_loading) set_loading(false);
    dim(true);
    if (read_older_page) read_older_page();
}

void TNY_chat_find::show_view_hit(int position) {
    // A negative position means the page brought no further hit. It falls back to the oldest
    // loaded one and marks that more history may be needed.
    if (position < 0) {
        position = 0;
        FC_find_read = true;
    }
    const int hits = int(view_hits.size());
    if (position < hits) {
        // The query knows of more hits than are loaded, so an older page is read instead of
        // showing the same hit again.
        if (hits < FC_find_chat_linekey.count() && FC_find_read) {
            dim(true);
            if (set_loading) set_loading(false);
            if (read_older_page) read_older_page();
            return;
        }
        if (TNYChatLineInfo* L = view_->find_linekey(view_hits.at(position), true, false))
            view_->Twist(L->DrawLineInfo, true);
        const int count = FC_find_chat_count;
        // Hits not loaded yet are counted as the older ones. With 10 in total, 4 loaded and
        // position 1, this gives 6 + 1 + 1, "8/10".
        set_counter(
            QStringLiteral("%1/%2").arg(std::max(0, count - hits) + position + 1).arg(count));
        // The next history page computes its position from this one.
        FC_current_find_idx = position;
    }
    add_log(QStringLiteral("[PL_move_find_drawinfo] %1/%2").arg(position).arg(hits), 0);
    dim(false);
}

void TNY_chat_find::BTN_srh_closeClick() {
    ED_search->SetText({});
    FC_find_chat = FC_find_read = false;
    FC_find_idx = FC_current_find_idx = FC_find_chat_count = 0;
    // Forgotten so that the same word typed after reopening counts as a new search.
    FC_prev_find_data.clear();
    word_.clear();
    set_counter({});
    LA_find_count->hide();
    PL_clear_chat_find_list();
    dim(false);
    // The window's own toggle takes precedence; the bar hides itself only when none was supplied.
    if (toggle_bar)
        toggle_bar();
    else
        PA_search->hide();
}
