// TFM_person, the profile card: a small borderless window beside the place the user clicked
// that shows one person - an organisation user with job description and memo, or an entry of
// the personal address book with its phone numbers and e-mail address. The phone rows are live:
// a click answers, transfers or dials through the call control.
//
// One card per user id (the open-window registry holds it under the id); the card closes when
// it loses activation (profile_autoclose) and refuses to close while its picture is fetched,
// up to the fourth attempt.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "forms/ny_form.h"

class QLabel;
class QPlainTextEdit;
class TOnMemo;
class TOnBitBtn;
class TNY_contacts_item;
class TNY_call_form;

// The entity decoding of the card's texts, in its fixed order ("&amp;" before "&lt;");
// line_breaks also turns "<BR>" into CR LF.
[[nodiscard]] QString person_decode(const QString& text, bool line_breaks = false);
// The presence icon of a user ("profile_state_0.png" ... or the mobile pair); empty when the
// state has no icon.
[[nodiscard]] QString person_state_icon(int state, bool only_mobile, bool mobile_back_fore);
// The ESG picture of a grade text on a card (own: the logged-in user's), empty for none.
[[nodiscard]] QString person_esg_picture(const QString& grade, bool own);

class TFM_person : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_person(QWidget* owner = nullptr);
    ~TFM_person() override;

    // The card's person (not owned); null once a logout freed every entry, the card's with them
    // (a card can outlive the logout: one that loads refuses the logout's close).
    [[nodiscard]] TNY_contacts_item* user_item() const;
    void set_user_item(TNY_contacts_item* item);
    QPointer<QWidget> FC_owner_ctrl;
    int FC_picture_width = 100, FC_picture_height = 100;
    bool FC_loading_picture = false, FC_loading_data = false, FC_user_close = false;
    int FC_adjusting_count = 0, FC_close_count = 0;
    bool FC_drag = false;
    QStringList FC_capture_file;  // temporary files, deleted when the card closes
    bool FC_close_logged = false;

    QWidget* PA_main = nullptr;
    QLabel* IMG_user = nullptr;
    QLabel *LA_name = nullptr, *LA_name2 = nullptr, *LA_company = nullptr,
           *LA_company_code = nullptr, *LA_other_team = nullptr;
    QLabel *LA_virtual_group1 = nullptr, *LA_virtual_group2 = nullptr, *LA_virtual_group3 = nullptr;
    QLabel *BTN_work_status = nullptr, *BTN_alias = nullptr;
    TOnBitBtn *BTN_esg = nullptr, *BTN_vote = nullptr, *BTN_close = nullptr, *BTN_edit = nullptr;
    QWidget* SH_line = nullptr;
    QLabel *LA_work_name = nullptr, *LA_user_memo = nullptr;
    QPlainTextEdit* ED_work_name = nullptr;
    TOnMemo* ED_user_memo = nullptr;
    QLabel *LA_tel_company = nullptr, *LA_tel_mobile = nullptr, *LA_tel_fax = nullptr,
           *LA_email = nullptr;
    QLabel *BTN_tel_company = nullptr, *BTN_tel_mobile = nullptr, *BTN_tel_fax = nullptr,
           *BTN_email = nullptr;

    [[nodiscard]] bool is_address_entry() const;
    [[nodiscard]] bool is_own_card() const;
    // The presence icon drawn last (empty: none).
    [[nodiscard]] const QString& drawn_state_icon() const { return state_icon_; }
    // The call table's handle of the card (the card closes through it).
    [[nodiscard]] TNY_call_form* call_form() const;

    // False when the card was closed meanwhile (the memo's query waits with events running).
    bool PL_init();
    bool PL_set_user_info();
    void PL_arrange();
    void PL_draw_state(const QString& user_id);
    void PL_get_picture(const QString& reason);
    void PL_visible_phone_state(const QString& party) { (void)party; }
    void PL_alert_popup();
    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    bool CloseQuery() override;

    // Row actions.
    void phone_row_click(QLabel* row);
    void copy_row_text(const QString& text);
    void fax_row_click();
    // The ESG page of the own card and the vote link; only http and https links open.
    void esg_click();
    void vote_click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* make_label(QWidget* parent, int point_size, bool bold);
    QLabel* make_row_button();
    int place_row(QLabel* label, QLabel* value, int top);
    int place_panel(QLabel* label, QWidget* edit, int top);
    void set_virtual_groups(const QString& text);
    std::unique_ptr<TNY_call_form> call_form_;
    TNY_contacts_item* user_item_ = nullptr;
    std::uint64_t user_item_entries_ = 0;  // the entries' generation the person came from
    QString state_icon_;
    bool fax_clickable_ = false;
    bool f4_swallowed_ = false;
    bool shown_ = false;
};

// Opens the card of the contact beside the anchor (may be null: at the contact's mouse
// rectangle). Null for no contact, before the own entry exists, or when the card cannot be made.
TFM_person* show_user_profile_local(TNY_contacts_item* contact, QWidget* anchor);
// Has every card in the pop-up register redraw its picture and presence icon when it shows the
// user (cards opened by PL_show_profile_window are not registered there).
class TNY_select_picker_list;
void change_state_select_user_pickers(TNY_select_picker_list& pickers, const QString& user_id);
// One card per person: an open card of the id comes forward; otherwise a new one.
TFM_person* PL_show_profile_window(QWidget* anchor, TNY_contacts_item* contact);
