// TFM_mcid: the small borderless caller-information popup of the desk phone. The main window
// fills the party's user entry from the phone packet and opens it; the caller kind chooses the
// card: the number only (kind "0"), a colleague ("1") or an outside contact ("2"), or with the
// profile option the profile card with the call state and the answer and end buttons; two
// business-partner records ("5", "6"); a recorded call that the user can join ("4", opened
// without a user entry). One registry, mcid_picker_list, holds the open popups under the
// logged-in user's id.
//
// Caller data from the phone server is shown as plain text, never as markup. The popup is
// reached through QPointer only: one closed meanwhile (during its picture fetch, say) is never
// touched. What the popup asks of the main window goes through TNY_mcid_calls, which app/
// fills.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "core/call_slot.h"
#include "forms/ny_form.h"

class QLabel;
class QWidget;
class TNY_call_form;
class TNY_contacts_item;
class TNY_select_picker_list;
class TOnBitBtn;

struct TNY_mcid_calls {
    // The call requests of the logged-in user for the call id.
    TNY_call<void(const QString& user_id, const QString& call_id)> answer_call{"mcid",
                                                                               "answer_call"};
    TNY_call<void(const QString& user_id, const QString& call_id)> clear_call{"mcid", "clear_call"};
    // The chat window and the memo compose window for a user id.
    TNY_call<void(const QString& user_id)> open_chat{"mcid", "open_chat"};
    TNY_call<void(const QString& user_id)> open_memo{"mcid", "open_memo"};
    // The main window's add-to-buddies command for a user id.
    TNY_call<void(const QString& user_id)> add_to_buddies{"mcid", "add_to_buddies"};
    // The recorded call's address opened by the desktop (http and https only).
    TNY_call<void(const QString& url)> open_url{"mcid", "open_url"};
    // The popup closed: the main window and the call table forget it.
    TNY_call<void(const TNY_call_form* popup)> popup_closed{"mcid", "popup_closed"};
    // The work message 100624 posted to the main window (the recording popup closed).
    TNY_call<void()> post_rec_closed{"mcid", "post_rec_closed"};
    // The picture of a user: fetched from the picture server (forced refresh), then its file;
    // empty when there is none.
    TNY_call<QString(const QString& user_id, const QString& name, const QString& pos)> user_picture{
        "mcid", "user_picture"};
    // The program's shared popup flags: a call popup opening sets the popup-open and the
    // Escape-guard flag (open true), its close clears the popup-open flag (open false).
    TNY_call<void(bool open)> popup_flags{"mcid", "popup_flags"};
};
[[nodiscard]] TNY_mcid_calls& mcid_calls();

// The registry of open caller popups.
[[nodiscard]] TNY_select_picker_list& mcid_picker_list();

// The presence picture of a state as the popup draws it over the caller's picture: the state's
// picture, the last one of the list (the mobile mark) for state 15.
[[nodiscard]] QString mcid_state_picture(int state);

// The work description as the popup shows it: the entities decoded in a fixed order (so
// "&amp;lt;" ends as "<"), "<BR>" a line break when asked.
[[nodiscard]] QString decode_work_name(const QString& text, bool line_breaks);

class TFM_mcid : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_mcid(QWidget* owner = nullptr);
    ~TFM_mcid() override;

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_apply_scale(bool) override {}
    void PL_set_menu_skin_color() override {}

    // Fills the popup from the entry (none: the recorded-call card) and lays out its card.
    void PL_init(const TNY_contacts_item* user, const QString& rec_url);
    // The in-call look: the answer button hidden, the call state 10000184.
    void PL_change_screen(bool Agubun);
    [[nodiscard]] TNY_call_form* call_form() const;

    void BTN_answerClick();
    void BTN_answer_callClick();
    void BTN_endClick();
    void BTN_chatClick();
    void BTN_msgClick();
    void BTN_add_addrClick();
    void BTN_rec_chatClick();

    QString gubun, rec_url, call_id, call_state, call_party;
    bool redirect = false;
    bool loading = false;
    bool use_profile = false;

    QWidget *PA_title = nullptr, *CARD_client = nullptr, *CARD_mcid = nullptr,
            *CARD_profile = nullptr, *CARD_rec = nullptr, *CARD_rows = nullptr;
    // The title bar's icon (the alert picture); hidden on the profile card.
    QLabel* BTN_title = nullptr;
    QLabel *LA_title = nullptr, *LA_picture = nullptr, *LA_name = nullptr, *LA_company = nullptr,
           *LA_number = nullptr, *LA_prof_picture = nullptr, *LA_prof_name = nullptr,
           *LA_prof_id = nullptr, *LA_prof_dept = nullptr, *LA_prof_grade = nullptr,
           *LA_redirect = nullptr, *LA_rec_info = nullptr;
    // The profile card's rows: office, company, mobile, e-mail, work (title and value).
    QLabel *LA_row_title[5] = {}, *LA_row_value[5] = {};
    TOnBitBtn *BTN_call_state = nullptr, *BTN_chat = nullptr, *BTN_msg = nullptr,
              *BTN_add_addr = nullptr, *BTN_close = nullptr, *BTN_answer_call = nullptr,
              *BTN_clear_call = nullptr, *BTN_answer = nullptr, *BTN_end = nullptr,
              *BTN_rec_chat = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fill(const TNY_contacts_item* user);
    void layout_card();
    void PL_get_picture();
    QString user_id_, user_name_, picture_pos_;
    int user_state_ = 0;
    std::unique_ptr<TNY_call_form> call_form_;
};

// The popup of a call for the party's entry: nothing without an entry or without the own
// entry. The entry's join number is cleared.
TFM_mcid* show_mcid_popup(QWidget* main_form, TNY_contacts_item* user);
// The recorded-call popup for the address (any entry, or none).
TFM_mcid* show_mcid_popup_url(QWidget* main_form, const TNY_contacts_item* user,
                              const QString& rec_url);
