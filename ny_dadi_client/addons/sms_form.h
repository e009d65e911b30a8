// TFM_sms_form: the SMS window. The user collects recipients (colleagues by user id, entries
// of the personal address book by entry id), writes the text while the counter shows its size
// against the limit, optionally books a send time and sends: the window builds the gateway's
// request (addons/sms_request.h) and hands it to the notification client's SMS channel. Each
// opening makes a new window; nothing is kept after it closes.
//
// The notification client is reached through TNY_sms_calls, which app/ fills.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/call_slot.h"
#include "desktop/on_custom_drop_target.h"
#include "forms/ny_form.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class TOnBitBtn;
class TOnChatStyle;
class TOnChatView;
class TOnSchemeForm;

struct TNY_sms_calls {
    // The request to the etc server (7714) with the gateway key, the text, the user id and the
    // dml value; true when it was sent.
    TNY_call<bool(const QString& key, const QString& text, const QString& user_id, int dml)>
        send_sms_data{"sms", "send_sms_data"};
    // The drag from the main window that is on its way: the name of the control where it
    // started and the ids of the dragged users ("|"); both empty when none. Clearing forgets it.
    TNY_call<QString()> drag_source{"sms", "drag_source"};
    TNY_call<QString()> dragged_users{"sms", "dragged_users"};
    // The address-book entries of that drag (their ids), when it started in the address book.
    TNY_call<QStringList()> dragged_addr_ids{"sms", "dragged_addr_ids"};
    TNY_call<void()> clear_drag{"sms", "clear_drag"};
};
[[nodiscard]] TNY_sms_calls& sms_calls();

// The recipient kinds of add_sms_recipient.
enum TNY_sms_recipient_kind { usrk_user = 0, usrk_addr = 1, usrk_typed = 2 };

class TFM_sms_form : public TNY_form, public IDropHandler {
    Q_OBJECT

public:
    explicit TFM_sms_form(QWidget* owner = nullptr);
    ~TFM_sms_form() override;

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_set_menu_skin_color() override {}

    // The recipient of the key and kind, once; nothing for an unknown key or one without a
    // mobile number. True when a line was added.
    bool add_sms_recipient(const QString& key, TNY_sms_recipient_kind kind);
    // Many at once, then sorted by name.
    void add_sms_recipients(const QStringList& keys, TNY_sms_recipient_kind kind);
    // The recipients' keys in list order.
    [[nodiscard]] QStringList recipient_keys() const;

    // Drops: users dragged from the main window's person trees join as recipients; files and
    // drags from elsewhere are not used.
    void HandleText(const QString& text, const QPoint& point) override;
    void HandleFiles(const QStringList& files) override;
    void HandleDragEnter(const TNY_drop_keys& keys, const QPoint& point) override;
    void HandleDragOver(const TNY_drop_keys& keys, const QPoint& point,
                        Qt::DropAction& effect) override;
    void HandleDrop(const TNY_drop_keys& keys, const QPoint& point) override;
    void HandleDragLeave() override {}

    // The list's add button: a number asked in the input dialog becomes a typed recipient.
    void PL_add_typed_number();
    void BTN_sendClick();
    void PM_sms_delClick();
    void PM_sms_del_allClick();
    // "%d/%d Bytes" of the text's size and the limit.
    void PL_update_count();

    // The skinned frame and the panel below its caption that holds the controls.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QWidget *PA_edit = nullptr, *PA_bottom = nullptr;
    QPlainTextEdit* ED_sms = nullptr;
    QLabel *LA_edit_count = nullptr, *LA_tel_mobile = nullptr;
    TOnChatView* VIEW_sms_list = nullptr;
    QCheckBox* CB_book = nullptr;
    QDateTimeEdit* ED_book_picker = nullptr;
    QLineEdit* ED_tel_mobile = nullptr;
    TOnBitBtn *BTN_send = nullptr, *BTN_cancel = nullptr;
    QMenu* PM_sms_menu = nullptr;
    int FC_max_cnt = 80;
    bool FC_exced_max_data = false;
    QStringList FC_selectedList;     // user ids handed over by the opener
    QStringList FC_SelectedStrList;  // address-book entry ids handed over by the opener
    QPointer<QWidget> FC_main_form;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layout_controls();
    void notice(int text, const QString& argument = {});
    std::unique_ptr<TOnChatStyle> style_;
    TOnCustomDropTarget* FC_drop_target = nullptr;
};

// Opens a new SMS window for the users and address-book entries (either may be empty); with
// stay_on_top the window stays above the others. Null when it could not be made.
TFM_sms_form* show_sms(QWidget* main_form, const QStringList& user_ids, const QStringList& addr_ids,
                       bool stay_on_top);
