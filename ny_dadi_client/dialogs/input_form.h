// The input dialog: showmodal_input asks one of the system's small questions on one card of
// TFM_input - a line of text, two lines, a note about a person, a buddy group, a date range, a
// detailed people search - checks the input and hands back a result and one result text.
// The password card changes the password at the dispatch server itself (after certifying the
// current one); the meeting card hands back its times in UTC; the user-button card writes the
// button's file; the group-file card hands back the chosen CSV file's path.
//
// Threads: main thread only.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/personal_filter.h"
#include "forms/ny_form.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QStackedWidget;
class TNY_dialog_edit;
class TOnBitBtn;
class TOnChatRichEdit;
class TOnComboEdit;
class TOnSchemeForm;
class TOnSectionLabel;

enum TNY_input_kind {
    uik_input,
    uik_input2,
    uik_chat_group,
    uik_call_group,
    uik_change_pass,
    uik_change_default_pass,
    uik_search,
    uik_search_local,
    uik_translate_option_nosave,
    uik_translate_ai,
    uik_auto_translate_option,
    uik_translate_option,
    uik_translate_text,
    uik_conference,
    uik_conference_nopass,
    uik_funcbtn,
    uik_srh_box,
    uik_meet,
    uik_memo,
    uik_contacts
};

// The form width of a kind's card (the note and group cards scaled).
[[nodiscard]] int input_kind_width(TNY_input_kind kind);
// Whether the kind's card is built.
[[nodiscard]] bool input_kind_has_card(TNY_input_kind kind);

class TFM_input : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_input(QWidget* owner = nullptr);
    ~TFM_input() override;

    [[nodiscard]] TNY_input_kind input_kind() const { return Finput_kind; }
    // Selects and lays out the kind's card.
    void set_input_kind(TNY_input_kind kind);
    void set_title(const QString& title);
    QString empty_text, result_input, input_srh_data;

    // ---- frame
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QStackedWidget* PA_main_card_panel = nullptr;
    // ---- plain line
    QWidget* CARD_input = nullptr;
    QFrame* SP_input = nullptr;
    TNY_dialog_edit* ED_input = nullptr;
    TOnBitBtn *BTN_input_ok = nullptr, *BTN_input_cancel = nullptr;
    // ---- two lines
    QWidget* CARD_input2 = nullptr;
    QFrame *SP_input2 = nullptr, *SP_input2_sub = nullptr;
    TNY_dialog_edit *ED_input2 = nullptr, *ED_input2_sub = nullptr;
    TOnBitBtn *BTN_input2_ok = nullptr, *BTN_input2_cancel = nullptr;
    // ---- note
    QWidget* CARD_memo = nullptr;
    QFrame *PA_memo = nullptr, *SP_memo_short = nullptr;
    TOnChatRichEdit* ED_memo = nullptr;
    TNY_dialog_edit* ED_memo_short = nullptr;
    TOnBitBtn *BTN_memo_ok = nullptr, *BTN_memo_cancel = nullptr;
    // ---- group choice
    QWidget* CARD_contacts = nullptr;
    TOnComboEdit* CB_contacts_list = nullptr;
    QStringList contacts_codes;  // the keys of the list's entries
    TOnBitBtn *BTN_contacts_ok = nullptr, *BTN_contacts_cancel = nullptr;
    // ---- date range
    QWidget* CARD_search = nullptr;
    TOnSectionLabel *LA_search_sdate = nullptr, *LA_search_edate = nullptr;
    TOnComboEdit *ED_sdate_year = nullptr, *ED_sdate_month = nullptr, *ED_sdate_day = nullptr;
    TOnComboEdit *ED_edate_year = nullptr, *ED_edate_month = nullptr, *ED_edate_day = nullptr;
    TOnBitBtn *BTN_search_ok = nullptr, *BTN_search_cancel = nullptr;
    // ---- directory search, in the order of srh_fields below
    QWidget* CARD_srh_box = nullptr;
    struct TSrhRow {
        const char* field;  // the name sent as "search_field" (empty: never sent)
        TOnSectionLabel* label = nullptr;
        QFrame* shape = nullptr;
        TNY_dialog_edit* edit = nullptr;
    };
    std::vector<TSrhRow> srh_rows;
    TOnBitBtn *BTN_srh_ok = nullptr, *BTN_srh_cancel = nullptr;
    [[nodiscard]] TNY_dialog_edit* srh_edit(const QString& field) const;
    // ---- password change
    QWidget* CARD_change_pass = nullptr;
    QLabel* LA_profile_pass = nullptr;  // the rule text, wrapped
    QFrame *SP_profile_pass_curr = nullptr, *SP_profile_pass_new = nullptr,
           *SP_profile_pass_renew = nullptr;
    TNY_dialog_edit *ED_profile_pass_curr = nullptr, *ED_profile_pass_new = nullptr,
                    *ED_profile_pass_renew = nullptr;
    TOnBitBtn* BTN_chg_pass = nullptr;
    // ---- conference
    QWidget* CARD_conference = nullptr;
    QFrame *SP_conference_title = nullptr, *SP_conference_password = nullptr;
    TNY_dialog_edit *ED_conference_title = nullptr, *ED_conference_password = nullptr;
    QCheckBox* CB_use_password = nullptr;
    TOnBitBtn *BTN_conference_ok = nullptr, *BTN_conference_cancel = nullptr;
    // ---- meeting
    QWidget* CARD_meet = nullptr;
    TOnSectionLabel *LA_meet_title = nullptr, *LA_meet_subject = nullptr, *LA_meet_date = nullptr,
                    *LA_meet_pass = nullptr;
    QFrame *SP_meet_subject = nullptr, *SP_meet_date = nullptr, *SP_meet_time = nullptr,
           *SP_meet_ampm = nullptr, *SP_meet_pass = nullptr;
    TNY_dialog_edit *ED_meet_subject = nullptr, *ED_meet_pass = nullptr;
    QDateEdit* DTP_meet_date = nullptr;
    TOnBitBtn *PA_meet_date = nullptr, *PA_meet_time = nullptr, *PA_meet_ampm = nullptr;
    TOnComboEdit *CB_meet_time = nullptr, *CB_meet_ampm = nullptr;
    QCheckBox* CB_meet_use_pass = nullptr;
    TOnBitBtn *BTN_meet_cancel = nullptr, *BTN_meet_ok = nullptr;
    // ---- translation target
    QWidget* CARD_translate = nullptr;
    QFrame* SP_tgt_lang = nullptr;
    TOnComboEdit* CB_tgt_lang = nullptr;
    QCheckBox* CB_save_lang = nullptr;
    TOnSectionLabel *LA_info1 = nullptr, *LA_info2 = nullptr;
    TOnBitBtn *BTN_trans_ok = nullptr, *BTN_trans_cancel = nullptr;
    // ---- user button
    QWidget* CARD_funcbtn = nullptr;
    TOnSectionLabel *LA_funcbtn = nullptr, *LA_funcbtn_icon = nullptr;
    QFrame *SP_funcbtn_name = nullptr, *SP_funcbtn_faram = nullptr;
    TNY_dialog_edit *ED_funcbtn_name = nullptr, *ED_funcbtn_faram = nullptr;
    QCheckBox *CB_url = nullptr, *CB_exe = nullptr;
    QLabel* IMG_funcbtn_icon = nullptr;
    TOnBitBtn *BTN_funcbtn_icon = nullptr, *BTN_add_funcbtn = nullptr;
    QString FC_funcbtn_img;  // the chosen icon file; empty when none
    // ---- group file
    QWidget* CARD_group = nullptr;
    TOnSectionLabel *LA_group = nullptr, *LA_groupname = nullptr, *LA_sample = nullptr,
                    *LA_file = nullptr;
    QLabel* LA_contacts_info = nullptr;  // the note, wrapped
    TOnBitBtn *LA_csv = nullptr, *LA_xls = nullptr, *BTN_upload = nullptr;
    TOnBitBtn *BTN_group_ok = nullptr, *BTN_group_cancel = nullptr;

    // The card's OK steps; public for the tests that drive a card directly.
    void BTN_input_okClick();
    void BTN_input2_okClick();
    void BTN_memo_okClick();
    void BTN_contacts_okClick();
    void BTN_search_okClick();
    void BTN_srh_okClick();
    void BTN_chg_passClick();
    void BTN_conference_okClick();
    void BTN_meet_okClick();
    void BTN_trans_okClick();
    void BTN_funcbtn_iconClick();
    void BTN_add_funcbtnClick();
    void BTN_uploadClick();

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_apply_scale(bool) override {}
    void PL_load_image_file() override {}
    void PL_load_form() override {}
    void PL_save_form() override {}
    bool CloseQuery() override { return false; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void apply_skin_form();
    [[nodiscard]] int caption_height() const;
    void build_plain_cards();
    void build_note_cards();
    void build_search_cards();
    void prepare_card();
    void layout_card();
    void layout_note_card();
    void prepare_note_card();
    void layout_date_card();
    void fill_date_lists();
    void fill_day_list(TOnComboEdit* year, TOnComboEdit* month, TOnComboEdit* day);
    void layout_srh_card();
    void fill_srh_fields();
    void fill_contacts_list();
    void build_pass_cards();
    void build_more_cards();
    void layout_pass_card();
    void layout_conference_card();
    void layout_meet_card();
    void prepare_meet_card();
    void layout_translate_card();
    void prepare_translate_card();
    void layout_funcbtn_card();
    void layout_group_card();
    void update_pass_button();
    void update_conference_ok();
    void update_funcbtn_button();
    void tick_funcbtn_box(QCheckBox* box);
    void update_input_ok();
    void cancel();
    // Sizes the form to the card: its width, and the lowest button's bottom plus 20 below the
    // caption.
    void fit_form(int width, const QWidget* lowest);

    TNY_input_kind Finput_kind = uik_input;
    int FC_form_width = 450, FC_form_height = 150;
    bool memo_cutting_ = false;
    // A password change runs (its requests keep the event loop going): further clicks wait.
    bool pass_changing_ = false;
};

// Asks through the dialog (or the installed answerer). A null owner returns umk_cancel at once
// and leaves text as it was; otherwise text receives the dialog's result text whatever the
// result (an answerer's text only with umk_ok).
TNY_modal_kind showmodal_input(QWidget* owner, TNY_input_kind kind, QString& text,
                               const QString& title, const QString& empty_text = {},
                               const QString& search_data = {});

// The rule text of the password card, from the password settings.
[[nodiscard]] QString password_rule_text();
// The notice of a failed password check (0: a failure without a notice), from the flags of
// check_password_rules, with the settings' numbers filled in.
[[nodiscard]] QString password_rule_notice(const TNY_password_flags& flags);
// The meeting card's times of one half day, "12:00" to "11:30".
[[nodiscard]] QStringList meet_time_entries();
// The default of the meeting card at a local time: the index of the first entry after now and
// whether it is PM.
struct TNY_meet_default {
    int index = 0;
    bool pm = false;
};
[[nodiscard]] TNY_meet_default meet_default_time(int hour, int minute);
// A local meeting start as the meeting card hands it back: "start|end" in UTC
// ("yyyy-mm-ddThh:nn:ss.zzzZ"), the end 60 minutes later; each converted with the zone's
// offset at its own local time.
[[nodiscard]] QString meet_utc_range(const QDate& day, int hour24, int minute);
// The user-button line "user_<stamp>|name|target|1 or 2|icon".
[[nodiscard]] QString user_button_line(const QString& stamp, const QString& name,
                                       const QString& target, bool url, const QString& icon);
// The text the user-button card last wrote; the settings window reads and then clears it.
[[nodiscard]] QString& last_added_user_button();
// The folder of the user buttons' files and icons ("buttons/user_buttons" under the data
// folder), made when missing.
[[nodiscard]] QString user_buttons_folder();
// Fetches the sample member file (call: the call group's, else the chat group's; xls: the
// spreadsheet form, else CSV) from the organisation's web server into the temporary download
// folder under a free name and opens it; returns the saved path, empty on failure (logged).
QString PL_down_sample(bool call, bool xls);

// The UTF-8 length of the note as the server stores it.
[[nodiscard]] int note_utf8_length(const QString& text);
// The search request of the directory card from the fields' texts (field name -> text, trimmed
// by the caller): the detailed form, or the common form when common.
[[nodiscard]] QString make_srh_box_request(const std::vector<std::pair<QString, QString>>& fields,
                                           const QString& own_id, const QString& org_code,
                                           bool common);
// The two keys of uik_search: local midnight of the from-day and of the day after the to-day,
// in UTC, as "yyyymmddhhnnsszzz", joined by "|". Empty for a malformed day.
[[nodiscard]] QString server_search_range(const QString& from_day, const QString& to_day);
