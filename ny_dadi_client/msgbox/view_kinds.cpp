// The picker of the list popup: the opener, the registry of open popups, the broadcasts of
// typed text and presence into them, and the two program-wide flags.
#include "msgbox/view_kinds.h"

#include <exception>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "forms/form_list.h"
#include "model/chat_room_item.h"
#include "model/ps_records.h"
#include "msgbox/view_kinds_form.h"

namespace {

TNY_view_kinds_calls& calls_slot() {
    static TNY_view_kinds_calls c;
    return c;
}

// The registry of this unit, and the pickers it holds in opening order (the registry keeps
// no order one can walk).
TNY_select_picker_list& registry() {
    static TNY_select_picker_list list;
    return list;
}
std::vector<QPointer<TNY_select_view_kinds_picker>>& open_pickers() {
    static std::vector<QPointer<TNY_select_view_kinds_picker>> list;
    return list;
}
void prune() {
    std::erase_if(open_pickers(), [](const auto& p) { return p.isNull(); });
}

// The owner height recorded when the last popup closed; the next layout bounds its height by it.
int g_last_owner_height = 0;

}  // namespace

int view_kinds_last_owner_height() {
    return g_last_owner_height;
}

bool& picker_open_flag() {
    static bool flag = false;
    return flag;
}
bool& picker_escape_pending() {
    static bool flag = false;
    return flag;
}
bool take_picker_escape() {
    const bool was = picker_escape_pending();
    picker_escape_pending() = false;
    return was;
}

TNYPositionXY::TNYPositionXY(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TNYPositionXY"));
    resize(0, 0);
}

void set_view_kinds_calls(const TNY_view_kinds_calls& calls) {
    calls_slot() = calls;
}
const TNY_view_kinds_calls& view_kinds_calls() {
    return calls_slot();
}

// ---- the picker -------------------------------------------------------------------------------

TNY_select_view_kinds_picker::TNY_select_view_kinds_picker(QObject* owner) : QObject(owner) {}

TNY_select_view_kinds_picker::~TNY_select_view_kinds_picker() {
    if (FC_form) {
        FC_form->disconnect(this);
        FC_form->FC_picker = nullptr;
    }
    FC_form = nullptr;
}

void TNY_select_view_kinds_picker::report_line(const TNYChatLineInfo* line) {
    if (line) {
        auto copy = std::make_unique<TNYChatLineInfo>();
        copy->AssigneLineinfo(line);
        copy->Text = line->Text;
        copy->caption = line->caption;
        copy->extra_w().sort_value = line->extra().sort_value;
        copy->extra_w().sort_value2 = line->extra().sort_value2;
        copy->extra_w().sort_value3 = line->extra().sort_value3;
        copy->extra_w().sort_value4 = line->extra().sort_value4;
        FC_lineinfo = std::move(copy);
    }
    // A copy runs: the window that asked may wait with events running, in which the next popup
    // replaces this one and frees the picker with its callback.
    const auto on_select = FC_OnSelectLineinfo;
    if (on_select) on_select(this, line ? FC_lineinfo.get() : nullptr);
}

void TNY_select_view_kinds_picker::select_popup(QWidget* owner, QWidget* anchor, bool use_parent) {
    QPointer<TNY_select_view_kinds_picker> self(this);
    if (!FC_form) {
        auto* form = new TFM_view_kinds(owner);
        form->use_parent = use_parent;
        form->FC_picker = this;
        form->popup_position = FC_popup_position;
        form->PopupAtControl = anchor;
        form->no_deactive = FC_no_deactive;
        form->set_title(FC_title);
        form->FC_kind = FC_kind;
        form->FC_value = FC_value;
        form->FC_value2 = FC_value2;
        form->FC_roomkey = FC_roomkey;
        form->FC_owner_id = FC_owner_id;
        form->FC_room_item = FC_room_item;
        form->FC_owner_form = FC_owner_form;
        FC_form = form;
        registry().add_picker(this, {}, form);
        open_pickers().push_back(this);
    }
    QPointer<TFM_view_kinds> form = FC_form;
    form->PL_init();
    if (!self || !form) return;
    connect(form, &QObject::destroyed, this, [this] { PL_viewform_picker_destroy(); });
    // Kind 15 with one match has reported and asked to close: it is never shown, and it goes
    // now, so that no hidden popup keeps the flags up.
    if (form->form_close) {
        form->free_unless_held();
        return;
    }
    auto* xy = qobject_cast<TNYPositionXY*>(anchor);
    if (xy && xy->Side) {
        form->PL_popup_at_side(xy->parentWidget() ? xy->parentWidget() : xy,
                               TRect{xy->X, xy->Y, xy->X + 10, xy->Y + 10});
    } else if (anchor && anchor->parentWidget()) {
        form->PL_popup_at_control(anchor);
    } else if (anchor) {
        // A window as the anchor: under its bottom edge.
        form->PL_popup_at_rect(anchor, TRect{});
    } else {
        form->PL_popup_at_mouse();
    }
    // The loop has ended: a closed window goes now, not at some later turn of an event loop
    // that the opener may never run.
    // A click of the popup still on the stack below (its report waiting for the window that
    // asked) keeps it until the click is done.
    if (form && !form->isVisible()) form->free_unless_held();
}

void TNY_select_view_kinds_picker::PL_viewform_picker_destroy() {
    add_log(
        QStringLiteral("[TNY_select_view_kinds_picker.PL_viewform_picker_destroy-after] count[") +
            QString::number(registry().count()) + u']',
        0);
    if (FC_on_close) FC_on_close(this);
    FC_form = nullptr;
    picker_open_flag() = false;
    // An Esc that closed the popup has reached its window by now; one left pending would
    // swallow the user's next Esc there.
    picker_escape_pending() = false;
    registry().remove_picker(this);  // frees this picker
}

// ---- the opener --------------------------------------------------------------------------------

TNY_select_view_kinds_picker* show_view_kinds_picker(
    TNY_form* owner, TNY_dadi_ViewKinds kind, const QString& title, const QString& value,
    const QString& value2, QWidget* anchor, bool no_deactive,
    std::function<void(TNY_select_view_kinds_picker*)> on_close,
    std::function<void(TNY_select_view_kinds_picker*, TNYChatLineInfo*)> on_select,
    const QString& room_key, const QString& owner_id, TNY_chat_room_item* room_item) {
    picker_open_flag() = true;
    picker_escape_pending() = true;
    close_view_kinds_pickers();
    // The freed popup's close cleared the flags; they belong to the new one.
    picker_open_flag() = true;
    picker_escape_pending() = true;

    QPointer<TNY_select_view_kinds_picker> picker = new TNY_select_view_kinds_picker;
    picker->FC_popup_position = config()->Env_recv_alert_pos_window_opt;
    picker->Fno_change_form = false;
    picker->FC_no_deactive = no_deactive;
    picker->FC_owner_ctrl = anchor;
    picker->FC_kind = kind;
    picker->FC_title = title;
    picker->FC_value = value;
    picker->FC_value2 = value2;
    picker->FC_roomkey = room_key;
    picker->FC_owner_id = owner_id;
    if (kind == utvk_chat_person || kind == utvk_chat_person_server ||
        kind == utvk_chat_open_person_server)
        picker->FC_room_item = room_item;
    picker->FC_owner_form = owner ? owner->objectName() : QString();
    picker->FC_on_close = std::move(on_close);
    picker->FC_OnSelectLineinfo = std::move(on_select);

    QPointer<QWidget> anchor_guard = anchor;
    // The popup's loop runs events: the window that asked may close and go meanwhile.
    const QPointer<TNY_form> owner_guard(owner);
    picker->select_popup(owner, anchor, false);
    g_last_owner_height = owner_guard ? owner_guard->height() : 0;
    if (qobject_cast<TNYPositionXY*>(anchor_guard.data())) delete anchor_guard.data();
    return picker;
}

void show_room_members_picker(TNY_form* owner, TNY_chat_room_item* room, QWidget* anchor,
                              bool no_deactive) {
    picker_open_flag() = true;
    (void)show_view_kinds_picker(
        owner, room_members_view_kind(*room), dictionary_text(500117), room->Fattend_ids,
        room->Fchat_gubun, anchor, no_deactive,
        [](TNY_select_view_kinds_picker*) { picker_open_flag() = false; }, {}, room->room_key(),
        room->Fopen_owner, room);
}

void close_view_kinds_pickers() {
    prune();
    // Copies: each window's destruction unregisters its picker.
    const auto pickers = open_pickers();
    for (const QPointer<TNY_select_view_kinds_picker>& p : pickers) {
        if (!p) continue;
        QPointer<TFM_view_kinds> form = p->FC_form;
        if (form) {
            form->form_close = true;
            form->hide();
            // A click of the popup that still reports keeps it until the click is done.
            form->free_unless_held();
        }
        if (p) registry().remove_picker(p.data());
    }
    registry().ClearPickers();
    prune();
}

int view_kinds_picker_count() {
    return registry().count();
}

TFM_view_kinds* current_view_kinds_form() {
    prune();
    for (auto it = open_pickers().rbegin(); it != open_pickers().rend(); ++it)
        if (*it && (*it)->FC_form) return (*it)->FC_form;
    return nullptr;
}

void find_select_view_picker(const QString& text) {
    add_log(
        QStringLiteral("[find_select_view_picker] count=") + QString::number(registry().count()),
        0);
    try {
        if (TFM_view_kinds* form = current_view_kinds_form()) form->PL_find(text);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[find_select_view_picker] ") + QString::fromUtf8(e.what()), 1);
    }
}

void change_state_select_view_pickers(const QString& user_id, const QString& state) {
    prune();
    add_log(QStringLiteral("[change_state_select_view_pickers] count=") +
                QString::number(registry().count()),
            0);
    const int index = TNY_PS_recieved_items::str_to_state_imageindex(state);
    const auto pickers = open_pickers();
    for (const QPointer<TNY_select_view_kinds_picker>& p : pickers) {
        if (!p || !p->FC_form) continue;
        try {
            p->FC_form->PL_draw_state(user_id, index);
        } catch (const std::exception& e) {
            add_log(
                QStringLiteral("[change_state_select_view_pickers] ") + QString::fromUtf8(e.what()),
                1);
        }
    }
}
