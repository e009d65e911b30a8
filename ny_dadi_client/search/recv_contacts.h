// TFM_recv_contacts: the small window that offers a buddy group another user shared. It shows
// who sent which group with his memo; OK adds the group under a free name by answering the
// notification server (4858), Cancel closes it. At most one exists: a further offer while it is
// open leaves the shown offer on screen.
//
// The window reaches the main window and the notification client only through
// TNY_recv_contacts_calls, which app/ fills.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>

#include "core/call_slot.h"
#include "forms/ny_form.h"

class QLabel;
class QWidget;
class TOnBitBtn;

struct TNY_recv_contacts_calls {
    // A buddy-group name that no group of the own buddy tree has (the name itself when free);
    // empty without a buddy tree.
    TNY_call<QString(const QString& name)> check_group_name{"recv_contacts", "check_group_name"};
    // The JSON command queued to the notification client; false when it cannot be sent.
    TNY_call<bool(int command, const QString& json)> send_json{"recv_contacts", "send_json"};
};
[[nodiscard]] TNY_recv_contacts_calls& recv_contacts_calls();

// The accept answer: {"type":"chat","data":{"send_id","group_id","group_name","message",
// "recv_id"}} with its members in this order.
[[nodiscard]] QString recv_contacts_answer(const QString& send_id, const QString& group_id,
                                           const QString& group_name, const QString& message,
                                           const QString& recv_id);

class TFM_recv_contacts : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_recv_contacts(QWidget* owner = nullptr);
    ~TFM_recv_contacts() override;

    // The offer; setting the name, memo or sender also sets its label.
    void set_group_name(const QString& v);
    void set_group_memo(const QString& v);
    void set_group_id(const QString& v) { FC_group_id = v; }
    void set_sender_name(const QString& v);
    void set_sender_id(const QString& v) { FC_sender_id = v; }
    [[nodiscard]] const QString& group_name() const { return FC_group_name; }
    [[nodiscard]] const QString& group_memo() const { return FC_group_memo; }
    [[nodiscard]] const QString& group_id() const { return FC_group_id; }
    [[nodiscard]] const QString& sender_name() const { return FC_sender_name; }
    [[nodiscard]] const QString& sender_id() const { return FC_sender_id; }

    void PL_assign_dictionary() override;
    void PL_apply_scale(bool apply_to_main) override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_load_form() override;
    void PL_set_menu_skin_color() override {}

    void BTN_okClick();
    void BTN_cancelClick();

    QWidget *PA_title = nullptr, *PA_client = nullptr, *SP_info = nullptr, *PA_buttons = nullptr;
    QLabel *LA_title = nullptr, *LA_info = nullptr, *LA_group_name = nullptr,
           *LA_group_memo = nullptr, *LA_confirm = nullptr;
    TOnBitBtn *BTN_ok = nullptr, *BTN_cancel = nullptr;
    QPointer<QWidget> FC_main_form;
    bool FC_form_close = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layout_controls();

    QString FC_group_name, FC_group_memo, FC_group_id, FC_sender_name, FC_sender_id;
};

// Opens the window for the offer when none is open (a further offer leaves the open one as it
// is), then raises it top-most without activating it. The window, or null when it could not be
// made.
TFM_recv_contacts* show_recv_contacts(QWidget* main_form, const QString& group_name,
                                      const QString& memo, const QString& group_id,
                                      const QString& sender_name, const QString& sender_id);
// The open window, null when none.
[[nodiscard]] TFM_recv_contacts* recv_contacts_form();
