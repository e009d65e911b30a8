// TFM_ai: the small modeless window that shows what the organisation's AI service answers: the
// translation of the text typed into a chat input (with a button that puts it back), of one
// chat line, the summary of a chat room from a line on, of one memo or of all unread memos.
//
// The request starts 50 ms after the first show on a task of the global thread pool; its
// answer is shown on the main thread. An answer that arrives after the window closed is
// dropped: the task holds only a guard pointer and the shared closing flag.
//
// Threads: main thread only, except the request task (which touches no widget).
#pragma once

#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>

#include "core/call_slot.h"
#include "forms/ny_form.h"

class TOnSchemeForm;
class QComboBox;
class QLabel;
class QStackedWidget;
class QTextEdit;
class QTimer;
class TNY_chat_room_item;
class TOnBitBtn;

enum TNY_ai_kind {
    uak_chat_send_trans = 0,
    uak_chat_line_trans = 1,
    uak_chat_room_summary = 2,
    uak_chat_line_summary = 3,
    uak_msg_trans = 4,
    uak_msg_detail_summary = 5,
    uak_msg_all_summary = 6,
};

// What the AI window asks of the windows that open it; installed by the program's assembly.
struct TNY_ai_calls {
    // Puts the text into the chat input of the opener: the main window's when main is set,
    // else the chat room window's (parent).
    TNY_call<void(bool main, TNY_form* parent, const QString& text)> put_chat_input{
        "ai_form", "put_chat_input"};
    // The input translation window of the opener closes: the opener forgets it.
    TNY_call<void(bool main, TNY_form* parent)> trans_form_closed{"ai_form", "trans_form_closed"};
};
void set_ai_calls(const TNY_ai_calls& calls);
[[nodiscard]] const TNY_ai_calls& ai_calls();

// The AI request of one window, shared with its task: the task reads the flags only.
struct TNY_ai_request_state {
    std::atomic<bool> closing{false};
    std::atomic<bool> trans_ing{false};
};

class TFM_ai : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_ai(QWidget* owner = nullptr);
    ~TFM_ai() override;

    [[nodiscard]] TNY_ai_kind input_kind() const { return FC_ai_kind; }
    void set_input_kind(TNY_ai_kind kind);
    void set_title(const QString& text);
    void set_room_item(const TNY_chat_room_item* room);
    QString empty_text;    // the source text
    QString result_input;  // handed back to the caller unchanged
    QPointer<TNY_form> parent;
    QString data;                    // line key or message key
    QPointer<QWidget> FC_main_form;  // the window that asked for the AI window
    // The dictionary number of the last notice shown (0 none or hidden, -1 the built-in
    // summary failure text), for the log and the tests.
    int last_notice = 0;

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_set_menu_skin_color() override {}
    void PL_set_ai_kind_view();
    void PL_load_form_ontimer();
    void PL_ai_trans_async();
    void PL_ai_summary_async();
    void BTN_chat_send_transClick();
    void BTN_chat_send_trans_okClick();
    void BTN_copyClick();
    void BTN_summary_okClick();
    void CB_chat_send_trans_tgtChange();
    [[nodiscard]] bool trans_running() const { return state_->trans_ing.load(); }
    [[nodiscard]] const QString& summary_content() const { return FC_summary_content; }
    [[nodiscard]] bool opened_by_main() const;

    // The skinned frame and the panel below its caption that holds the cards.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QStackedWidget* PA_main_card_panel = nullptr;
    QWidget *CARD_chat_send_trans = nullptr, *CARD_summary = nullptr;
    QWidget *PA_trans_top = nullptr, *PA_trans_src = nullptr, *PA_trans_mid = nullptr,
            *PA_trans_tgt = nullptr, *PA_trans_bottom = nullptr;
    QComboBox *CB_chat_send_trans_src = nullptr, *CB_chat_send_trans_tgt = nullptr;
    TOnBitBtn *PA_chat_send_src = nullptr, *PA_chat_send_tgt = nullptr;
    QLabel* PA_chat_send_trans_arrow = nullptr;
    QTextEdit *ED_chat_send_trans_src = nullptr, *ED_chat_send_trans_tgt = nullptr;
    QLabel *LA_trans_src_title = nullptr, *LA_trans_tgt_title = nullptr;
    TOnBitBtn *BTN_copy = nullptr, *BTN_chat_send_trans = nullptr,
              *BTN_chat_send_trans_ok = nullptr;
    QLabel* LA_summary_caption = nullptr;
    QTextEdit* ED_summary_content = nullptr;
    TOnBitBtn* BTN_summary_ok = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool CloseQuery() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PL_set_lang_items();
    void PL_layout_trans_card();
    void PL_layout_summary_card();
    void PL_set_btn_enabled(TOnBitBtn* button, bool enabled);
    void notice(int number, int ms);
    void working_notice(int number);
    void trans_done(const QString& word, const QString& text);
    void summary_done(const QString& word, const QString& text, const QString& failure);

    TNY_ai_kind FC_ai_kind = uak_chat_send_trans;
    QString FC_room_key, FC_chat_gubun;
    QString FC_summary_content;
    bool FC_active = false;
    bool FC_First = true;
    std::shared_ptr<TNY_ai_request_state> state_ = std::make_shared<TNY_ai_request_state>();
};

// Opens a new AI window (modeless) for the job; the result text is handed back unchanged. Nil
// when the window could not be made. Main thread.
TFM_ai* show_ai(TNY_form* owner, TNY_ai_kind kind, QString& result, const QString& title,
                TNY_form* parent, const TNY_chat_room_item* room, const QString& source,
                const QString& data);
