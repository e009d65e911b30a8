// The confirm box: showmodal_confirmbox opens one of four cards by a card type text - joining
// an open chat room ("OPEN", the password checked by the notification server), accepting a
// buddy request ("BUDDY"), synchronising the chat and memo history from the server ("SYNC"),
// or a plain question ("BOX_B": one OK button; any other text: Yes and No).
//
// The history sync runs on the history-sync worker; the worker only hands status changes to
// the main thread, where they reach the box that started the sync if it still exists.
//
// Threads: main thread only, except the sync routine (worker thread).
#pragma once

#include <QString>

#include "forms/ny_form.h"

class QCheckBox;
class TOnComboEdit;
class QFrame;
class QStackedWidget;
class TNY_dialog_edit;
class TNY_sync_data;
class TNY_thread;
class TOnBitBtn;
class TOnSectionLabel;

class TFM_confirmbox : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_confirmbox(QWidget* owner = nullptr);
    ~TFM_confirmbox() override;

    QString card_type, open_roomkey;
    int open_max_cnt = -1, open_cur_cnt = -1;  // -1: no count given
    QString input_value;
    // The setters write their label or button and lay the open-chat card out again.
    void set_caption_title(const QString& v);
    void set_open_type(const QString& v);
    void set_open_title(const QString& v);
    void set_open_info(const QString& v);
    void set_open_desc(const QString& v);
    void set_use_pass(bool v);
    [[nodiscard]] bool room_full() const;
    [[nodiscard]] bool sync_ok() const { return FC_sync_ok; }

    // Selects the card of card_type (and takes the history-sync worker for "SYNC").
    void PL_load_form() override;
    void PL_save_form() override {}
    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    bool CloseQuery() override;

    void BTN_okClick();
    void BTN_syncClick();
    // The worker's answer, on the main thread: the sync ended (ok or failed).
    void sync_finished(bool ok);
    void sync_progress(const QString& text);

    QStackedWidget* CARD_confirm = nullptr;
    // ---- open chat
    QWidget* CARD_open = nullptr;
    QWidget* PA_title = nullptr;
    TOnSectionLabel* LA_title = nullptr;
    TOnBitBtn* BTN_close = nullptr;
    TOnBitBtn* BTN_open_type = nullptr;
    TOnSectionLabel *LA_open_title = nullptr, *LA_open_info = nullptr, *LA_open_desc = nullptr;
    QFrame* SP_open_pass = nullptr;
    TNY_dialog_edit* ED_open_pass = nullptr;
    QWidget* PA_buttons = nullptr;
    TOnBitBtn* BTN_ok = nullptr;
    // ---- question
    QWidget* CARD_box = nullptr;
    TOnSectionLabel *LA_box_title = nullptr, *LA_box_desc = nullptr;
    TOnBitBtn *BTN_box_ok = nullptr, *BTN_box_yes = nullptr, *BTN_box_no = nullptr;
    // ---- buddy request
    QWidget* CARD_buddy = nullptr;
    TOnSectionLabel *LA_buddy_title = nullptr, *LA_buddy_title2 = nullptr, *LA_buddy_info = nullptr;
    TOnBitBtn *BTN_buddy_ok = nullptr, *BTN_buddy_cancel = nullptr;
    // ---- history sync
    QWidget* CARD_sync = nullptr;
    TOnSectionLabel *LA_sync_title = nullptr, *LA_sync_desc = nullptr, *LA_sync_info = nullptr;
    QCheckBox *CB_sync_msg = nullptr, *CB_sync_chat = nullptr;
    QFrame* SP_sync_term = nullptr;
    TOnComboEdit* CB_sync_term = nullptr;
    TOnBitBtn* BTN_sync = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_open_card();
    void build_other_cards();
    void layout_open_card();
    void layout_box_card();
    void layout_buddy_card();
    void layout_sync_card();
    void update_join_button();
    QString Fopen_type, Fopen_title, Fopen_info, Fopen_desc;
    bool Fuse_pass = false;
    bool FC_sync_ok = false;
};

// The sync routine of the box, for one queued request (worker thread): the chat part, the memo
// part, then the result handed to the main thread. Exposed for the tests of its steps.
void confirmbox_sync_routine(TNY_thread* sender, std::unique_ptr<TNY_sync_data> job);

// Asks through the box (or the installed answerer); input_value receives the box's input value
// (no card fills it).
TNY_modal_kind showmodal_confirmbox(QWidget* owner, const QString& card_type,
                                    const QString& room_key, const QString& caption_title,
                                    const QString& open_title, const QString& open_type,
                                    const QString& open_info, const QString& open_desc,
                                    bool use_pass, int max_cnt, int cur_cnt, QString& input_value);
