// TNY_survey_panel: the three survey cards in one card panel, hosted by the survey window and by
// the vote panels of the memo windows. The make card edits up to three questions (a choice
// question with one to four choices, or a free-text question); the submit card shows the
// answer form of a received survey and sends its answer document; the result card shows the
// counts, bars and text answers and asks who picked a choice. It works on the survey and answer
// holders its host hands over and owns neither.
//
// What the host decides (closing, sharing, exporting, a lone question deleted) comes through
// the On* members; the notification and query servers and the people popup through
// TNY_survey_calls, installed by the program's assembly.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "config/color_math.h"
#include "core/call_slot.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QLayout;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTextEdit;
class TCustomProgressBar;
class TNY_form;
class TOnBitBtn;
class TOnCheckBox;
class TOnCheckControl;
struct TNY_survey_recv_item;
struct TNY_survey_record;
struct TNY_survey_answer_item;

// What the survey cards ask of their opener and of the servers.
struct TNY_survey_calls {
    // The make card kept its records in the opener's survey item: the compose window shows its
    // survey strip. The opener forgets the window either way (closed follows).
    TNY_call<void(TNY_form* opener)> survey_kept{"survey_form", "survey_kept"};
    // The survey was deleted: the compose window hides its strip and drops its survey item.
    TNY_call<void(TNY_form* opener)> survey_deleted{"survey_form", "survey_deleted"};
    // The window closes: the opener forgets it.
    TNY_call<void(TNY_form* opener)> survey_closed{"survey_form", "survey_closed"};
    // The share button: the opener's share, or (opener null) a new compose window sharing
    // the result. True when the survey window is to close.
    TNY_call<bool(TNY_form* opener, const QString& msg_key, TNY_survey_recv_item* survey,
                  TNY_survey_answer_item* answer)>
        survey_share{"survey_form", "survey_share"};
    // Sends the answer document (4801); true when it was queued.
    TNY_call<bool(const QString& json)> send_answers{"survey_form", "send_answers"};
    // The 25102 reply text for the choice and survey key; empty after an error.
    TNY_call<QString(const QString& choice, const QString& survey_key)> choice_voters{
        "survey_form", "choice_voters"};
    // Opens the people popup under the anchor with the "|" ids and the title.
    TNY_call<void(TNY_form* owner, QWidget* anchor, const QString& title, const QString& ids)>
        show_people{"survey_form", "show_people"};
};
void set_survey_calls(const TNY_survey_calls& calls);
[[nodiscard]] const TNY_survey_calls& survey_calls();

// One question panel of the make card.
struct TNY_survey_question {
    QWidget* PA = nullptr;
    QWidget* SP = nullptr;
    TOnBitBtn* BTN_close = nullptr;
    QLineEdit* ED_subject = nullptr;
    QComboBox* CB_type = nullptr;
    std::array<QLineEdit*, 4> ED_multi_text{};
    std::array<TOnBitBtn*, 4> BTN_multi_text_close{};
    QLineEdit* ED_short_text = nullptr;
    TOnBitBtn* BTN_multi_add = nullptr;
    TOnCheckBox* CB_use_multi = nullptr;
    std::array<bool, 4> row_shown{};
};

// An answer control of the submit card: the question's survey key and the choice number (0 for
// a text box).
struct TNY_survey_answer_control {
    QString survey_key;
    int choice = 0;
    TOnCheckControl* box = nullptr;
    QTextEdit* text = nullptr;
};

// A count label of the result card with its question key and choice number.
struct TNY_survey_count_label {
    QString survey_key;
    int choice = 0;
    QLabel* label = nullptr;
};

class TNY_survey_panel : public QWidget {
    Q_OBJECT

public:
    // vote_editor: the make card of a memo's vote (no keep and delete buttons; deleting the
    // lone question asks the host through OnLoneQuestionDelete).
    explicit TNY_survey_panel(QWidget* parent, bool vote_editor = false);
    ~TNY_survey_panel() override;

    QString msg_key;
    // "MAKE", "SUBMIT", "RESULT" or "SHARE_RESULT": the card PL_show_survey_card shows.
    QString survey_type;
    TNY_survey_recv_item* survey_item = nullptr;    // the host's
    TNY_survey_answer_item* answer_item = nullptr;  // the host's, or null
    // The result card's save and share bar (the compose window shows a result without it).
    bool show_result_buttons = true;
    // The fill colour of the result bars; clNone keeps the control's own.
    TColor bar_colour = clNone;

    std::function<void()> OnKept;     // the make card's keep button, after the records
    std::function<void()> OnDeleted;  // the make card's delete button, after its question
    std::function<void()> OnShare;    // the result card's share button
    std::function<void()> OnSave;     // the result card's save button
    std::function<void()> OnLoneQuestionDelete;
    // The submit card's answers were queued.
    std::function<void()> OnSubmitted;

    // The window of the panel: owner of its questions and notices.
    [[nodiscard]] TNY_form* host() const;
    void PL_assign_dictionary();
    void PL_apply_skin_color();
    // Builds (again) and shows the card of survey_type at the panel's size; earlier answer and
    // result boxes go first.
    void PL_show_survey_card();

    // ---- make card
    void PL_fill_make_card();
    void PL_init_question(int q);
    void PL_set_question(int q, const TNY_survey_record& record);
    void PL_add_choice(int q);
    void PL_delete_choice(int q, int n);
    void PL_delete_question(int q);
    // The make card's handlers, one per numbered set of controls: n is the question of the
    // control, a button's "tag" its row or question.
    void CB_type_nChange(int n);
    void BTN_n_closeClick(int n);
    void BTN_multi_text1_close_nClick(int n, const TOnBitBtn* sender);
    void BTN_multi_add_1Click(const TOnBitBtn* sender);
    void PL_layout_make_card();
    // The records of the shown questions with something typed (blank ones left out).
    // stamp_each: every question's key takes a fresh time stamp.
    [[nodiscard]] std::vector<TNY_survey_record> PL_make_records(bool stamp_each) const;
    void PL_send_survey_item();
    // True when every shown question has a title and (choice questions) a non-blank choice.
    [[nodiscard]] bool PL_survey_null_check() const;
    void BTN_vote_addClick();
    void BTN_vote_delClick();
    void BTN_vote_saveClick();
    [[nodiscard]] TNY_survey_question& question(int q) { return FC_questions[q - 1]; }
    [[nodiscard]] int visible_rows(int q) const;
    [[nodiscard]] bool panel_shown(int q) const { return FC_panel_shown[q - 1]; }

    // ---- submit card
    void PL_show_submit_card();
    void PL_enabled_btn(bool enabled);
    void PL_disabled_component();
    [[nodiscard]] QString PL_create_answer_json();
    void BTN_submitClick();
    [[nodiscard]] bool answers_locked() const { return FC_locked; }

    // ---- result card
    void PL_show_result_card();
    void PL_show_choice_voters(const TNY_survey_count_label& label);
    [[nodiscard]] QString PL_get_choice_voters(int choice, const QString& survey_key);
    void LA_survey_countClick();
    void BTN_survey_saveClick();
    void BTN_survey_shareClick();
    // The result as text lines: the head lines, then per question its choices with counts and
    // voters, or its text answers with their authors. sender: the memo's sender label.
    [[nodiscard]] QStringList PL_make_result_text(const QString& sender) const;

    // The dictionary number of the last notice shown (0 none), for the log and the tests.
    int last_notice = 0;
    QStackedWidget* CARD_survey = nullptr;
    QScrollArea *SCBOX_make = nullptr, *SCBOX_submit = nullptr, *SCBOX_result = nullptr;
    QWidget *CARD_make = nullptr, *CARD_submit = nullptr, *CARD_result = nullptr;
    QWidget* PA_make_client = nullptr;
    TOnBitBtn *BTN_vote_add = nullptr, *BTN_vote_del = nullptr, *BTN_vote_save = nullptr;
    QWidget *PA_submit_client = nullptr, *PA_submit_bottom = nullptr;
    TOnBitBtn* BTN_submit = nullptr;
    QWidget *PA_result_top = nullptr, *PA_result_client = nullptr, *PA_result_bottom = nullptr;
    QLabel* LA_survey_count = nullptr;
    TOnBitBtn *BTN_survey_share = nullptr, *BTN_survey_save = nullptr;
    std::vector<TNY_survey_answer_control> FC_answer_controls;
    std::vector<TNY_survey_count_label> FC_count_labels;
    std::vector<TCustomProgressBar*> FC_bars;
    std::vector<QWidget*> FC_vote_list;
    QStringList FC_answer_keys;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_make_card();
    void build_question(int q);
    void PL_apply_question_type(int q, bool untick);
    // The question's four choice texts emptied.
    void PL_clear_vote_form(int q);
    void move_question(int from, int to);
    void clear_question(int q);
    void set_row(int q, int n, bool shown);
    void set_kind_handlers(bool on);
    void notice(int number, const QString& text = {});
    [[nodiscard]] int make_submit_view();
    // The bars and the scroll box of a built card at the panel's size.
    void place_submit_card();
    void place_result_card();
    [[nodiscard]] int make_result_view();
    [[nodiscard]] QWidget* make_vote_panel(QWidget* client, int i, int top, int& y);
    std::array<TNY_survey_question, 3> FC_questions;
    std::array<bool, 3> FC_panel_shown{};
    bool FC_vote_editor = false;
    bool FC_built = false, FC_kind_handlers = false, FC_locked = false;
};

// Shows the panel in the lower pane of a window's splitter: the window at least 780 high (moved
// up when its bottom would leave its screen's work area, 60 above that bottom), the panel at
// least 250 and height high.
void show_vote_panel(QSplitter* split, TNY_survey_panel* panel, int height);
// A splitter "SP_vote" that takes body's place in layout: body above, below it a hidden survey
// panel "PA_vote" (returned in panel).
QSplitter* make_vote_splitter(QLayout* layout, QWidget* body, bool vote_editor,
                              TNY_survey_panel*& panel);
