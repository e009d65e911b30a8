// TFM_addr_form: the small window that adds an outside contact to the user's personal address
// book under a group, or edits such an entry. It checks that a name was given, fills the entry
// from its nine fields and sends it to the notification server as a contacts JSON command
// (4850 for a new entry, 4851 for an edit). Saving keeps the window open unless the settings
// close it; several may be open.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <functional>

#include "core/call_slot.h"
#include "forms/ny_form.h"
#include "model/addr_records.h"

class QLineEdit;
class QPlainTextEdit;
class QLabel;
class QScrollArea;
class TOnGraphicButton;

inline constexpr int kNsAddContacts = 4850;
inline constexpr int kNsEditContacts = 4851;

// What the editor asks of the main window; app/ fills it. Each call is skipped while unset.
struct TNY_addr_form_calls {
    // The saved buddy-list JSON as text (the "addr_contacts" of a new entry); default
    // {"chat":[]}.
    TNY_call<QString()> buddy_text{"addr_form", "buddy_text"};
    // Sends the contacts JSON on NS; default: the NS client's JSON command.
    TNY_call<void(int command, const QString& json)> send_json{"addr_form", "send_json"};
    // The group row of the code in the buddy tree shows its entries.
    TNY_call<void(const QString& group_code)> expand_group{"addr_form", "expand_group"};
    // An edited entry was sent: the program keeps the new record.
    TNY_call<void(const TNY_addr_record& entry)> entry_edited{"addr_form", "entry_edited"};
};
void set_addr_form_calls(const TNY_addr_form_calls& calls);
[[nodiscard]] TNY_addr_form_calls& addr_form_calls();

// The contacts JSON of new entries (type "callMap" with call_address, else "map"), their group
// the last entry's addr_par_key.
[[nodiscard]] QString addr_contacts_json(const std::vector<TNY_addr_record>& entries,
                                         bool call_address, const QString& buddy_text);
// The JSON of an edited outside entry (type "callMap", its group addr_group_id).
[[nodiscard]] QString addr_edit_json(const TNY_addr_record& entry);

class TFM_addr_form : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_addr_form(QWidget* owner = nullptr);
    ~TFM_addr_form() override;

    QScrollArea* SCBOX_addr = nullptr;
    QLineEdit *ED_name = nullptr, *ED_paycl = nullptr, *ED_comp_name = nullptr,
              *ED_group_name = nullptr, *ED_tel_mobile = nullptr, *ED_tel_company = nullptr,
              *ED_fax = nullptr, *ED_email = nullptr;
    QPlainTextEdit* ED_memo = nullptr;
    TOnGraphicButton *BTN_save = nullptr, *BTN_cancel = nullptr;

    TNY_addr_record FC_addr_item;  // the working entry
    bool FC_edit = false;          // an existing entry is edited
    QString FC_parent_code;        // the group a new entry goes under
    // The keys of the entries this window sent, in order.
    QStringList FC_sent_keys;
    // Set: a new entry goes to this keeper (the address book) instead of the server; the
    // window closes once it kept it.
    std::function<bool(const TNY_addr_record& entry)> FC_keep;

    // Shows the working entry in the fields and the caption of the mode.
    void PL_fill();
    void BTN_saveClick();
    void BTN_cancelClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QList<QLabel*> labels_;
};

// Opens the editor: a new entry under the group (parent_code) with the phone text as its
// mobile and company number, or, with edit, that entry. Null on failure (logged).
TFM_addr_form* show_user_addr(QWidget* owner, const QString& parent_code, const QString& phone,
                              bool top_most, const TNY_addr_record* edit);
