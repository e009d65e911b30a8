// TNY_phone_tab: the main window's phone tab - the call history read page by page from the
// phone control service (POSTed JSON through the fetch client), filtered by a period, a call
// type and a find text; a click shows the call's header and memo in the phone pane beside the
// tree, a double click dials the other side, and a call's memo is stored on the service.
//
// The layout owns the tree, its filters and the pane's form; the tab builds the pane's header
// into the form and hooks the tree. What lives elsewhere (the server clock, dialling, the
// error handlers) comes through TNY_phone_tab_calls, which app/ fills; each call is skipped
// (or answers its stated default) while unset, so the tab runs alone in tests.
//
// Threads: main thread only; a read is a synchronous request that keeps the event loop
// running.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "core/call_slot.h"

class QLabel;
class QTextEdit;
class QWidget;
class TNY_fetch_packet_object;
class TOnTreeviewWidget;
struct TNY_phone_list_data;

struct TNY_phone_tab_controls {
    TOnTreeviewWidget* TR_phone_list = nullptr;
    QWidget* PA_tab_right_phone_form = nullptr;
    QWidget* PA_tab_right_phone_empty = nullptr;
};

struct TNY_phone_tab_calls {
    // The call type of the filter buttons ("All", "Receive", "Send", "Missed") and the period
    // in days (0 or less: today).
    TNY_call<QString()> order{"phone_tab", "order"};
    TNY_call<int()> term{"phone_tab", "term"};
    // The phone control service's clock as its JSON reply; empty when it failed.
    TNY_call<QString()> server_datetime{"phone_tab", "server_datetime"};
    TNY_call<void(const QString& text, bool show)> network_error{"phone_tab", "network_error"};
    TNY_call<void(TNY_fetch_packet_object* client, const QString& text, int position)> fetch_error{
        "phone_tab", "fetch_error"};
    // The right-hand pane is used; a logout runs.
    TNY_call<bool()> use_right{"phone_tab", "use_right"};
    TNY_call<bool()> logging_out{"phone_tab", "logging_out"};
    // Dials a number for the own user.
    TNY_call<void(const QString& number)> make_call{"phone_tab", "make_call"};
};

class TNY_phone_tab : public QObject {
    Q_OBJECT

public:
    explicit TNY_phone_tab(const TNY_phone_tab_controls& controls);
    ~TNY_phone_tab() override;

    TNY_phone_tab_calls calls;
    TNY_phone_tab_controls ctl;

    void PL_read_call_list();
    // The bodies of the history read and of a memo store, members in the service's order.
    [[nodiscard]] QString PL_call_list_json(const QString& find_text, int offset, int size);
    [[nodiscard]] QString PL_save_memo_json(const QString& call_key, const QString& memo);
    // Stores a call's memo; true when the service took it.
    bool PL_update_call_memo(const QString& call_key, const QString& memo);
    void PL_read_call_list_after_read(TNY_fetch_packet_object* client);
    void PL_read_call_list_completed(TNY_fetch_packet_object* client);
    // Empties the tree and reads it again from the first row with the find text.
    void PL_view_phone_find(const QString& find_text);
    void TR_phone_listClick();
    void TR_phone_listDblClick();
    void PL_view_phone_detail(const TNY_phone_list_data* row);
    [[nodiscard]] TNY_phone_list_data* selected_row() const;
    // The call type text with its redirect ("name[dept] number" or "name / number").
    [[nodiscard]] static QString call_type_text(const TNY_phone_list_data& row);

    TNY_phone_list_data* FC_select_tab_phone_lineinfo = nullptr;  // the call of the pane
    QString FC_find_edit_phone_txt;
    std::int64_t FC_list_tickcnt = 0;

    // ---- the pane (children of PA_tab_right_phone_form)
    QWidget* PA_tab_right_phone_title = nullptr;
    QLabel *LA_send_num = nullptr, *LA_call_date = nullptr, *LA_my_num = nullptr,
           *LA_call_time = nullptr, *LA_send_name = nullptr, *LA_type = nullptr;
    QTextEdit* RD_phone_content = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_pane();
    [[nodiscard]] bool closing() const;
    [[nodiscard]] QString request_secret(QString* server_day);
    QPointer<QWidget> pane_guard_;
    QPointer<QWidget> tree_guard_;  // the tree while it lives
    bool FC_reading = false;
};
