// TFM_chat_setup: the settings window of one chat room. It edits the title, the background (one
// of ten colours or a picture file, optionally under the input box too), the two bubble colours
// and the translation language; for open rooms also the description, the entry mode with its
// password and the enter/leave alert. Nothing is stored or sent before the user confirms; then
// the server commands go out, the room's chat window and the main window's chat tab take the
// choices and the room's settings file is written. Cancel, Esc and the frame's close leave
// the room as it was.
//
// One window per room: opening it again brings the open one forward.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "core/call_slot.h"
#include "forms/ny_form.h"

class TOnSchemeForm;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QCheckBox;
class QComboBox;
class TOnGraphicButton;
class TNY_chat_room_item;
class TFM_chat;

// What the settings window asks of the main window; app/ fills it. Each call is skipped while
// unset.
struct TNY_chat_setup_calls {
    // The title of an ordinary room: stored on the server, announced on NS, kept in the local
    // chat list.
    TNY_call<void(const QString& room_key, const QString& title, const QString& room_kind)>
        change_room_title{"chat_setup", "change_room_title"};
    // The main window's chat tab shows the room's new look and title (when it shows the room).
    TNY_call<void(TNY_chat_room_item*)> chat_tab_changed{"chat_setup", "chat_tab_changed"};
    // The bubble colour popup under the anchor (left: the other party's side); chosen gets the
    // picked colour as colour text.
    TNY_call<void(TNY_form* owner, QWidget* anchor, bool left,
                  std::function<void(const QString& colour)> chosen)>
        pick_bubble_color{"chat_setup", "pick_bubble_color"};
};
void set_chat_setup_calls(const TNY_chat_setup_calls& calls);
[[nodiscard]] TNY_chat_setup_calls& chat_setup_calls();

class TFM_chat_setup : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_chat_setup(QWidget* owner = nullptr);
    ~TFM_chat_setup() override;

    // The palette of the colour background, index 1 to 10.
    static constexpr int kColorCount = 10;
    [[nodiscard]] static TColor palette_color(int index);

    QLabel *LA_title = nullptr, *LA_title_size = nullptr, *LA_desc = nullptr, *LA_info = nullptr,
           *LA_owner = nullptr, *LA_owner_name = nullptr, *LA_owner_info = nullptr,
           *LA_back = nullptr, *LA_bubble = nullptr, *LA_right_bubble = nullptr,
           *LA_left_bubble = nullptr, *LA_translate = nullptr, *LA_translate_reset = nullptr,
           *LA_etc = nullptr, *LA_pic = nullptr, *LA_pic_type = nullptr, *IMG_back = nullptr;
    // The room's picture (its members, or an open room's avatar) and an open room's owner.
    // The skinned frame and the panel below its caption that holds everything else.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QLabel *IMG_room = nullptr, *IMG_user = nullptr;
    QLineEdit* ED_title = nullptr;
    QPlainTextEdit* ED_desc = nullptr;
    QLineEdit* ED_pass = nullptr;
    QRadioButton *CB_open_all = nullptr, *CB_open_pass = nullptr;
    QCheckBox *CB_use_input = nullptr, *CB_use_alert = nullptr;
    QComboBox *CB_target_lang = nullptr, *CB_pic_type = nullptr;
    TOnGraphicButton *BTN_back_color = nullptr, *BTN_back_pic = nullptr, *BTN_pic_dlg = nullptr,
                     *BTN_left_bubble = nullptr, *BTN_right_bubble = nullptr, *BTN_next = nullptr,
                     *BTN_prev = nullptr;
    TOnGraphicButton* BTN_back[kColorCount] = {};
    QWidget* PA_back = nullptr;

    // ---- state ----
    TNY_chat_room_item* FC_room_item = nullptr;  // not owned; read through room_item()
    QString FC_room_key;
    QString FC_room_gubun;
    int FC_back_type = 0;  // 0 colour, 1 picture
    int FC_back_idx = 0;   // the chosen colour button, 0 none
    QString FC_back_pic;
    int FC_back_pic_type = 0;
    int FC_lang_idx = -1;
    QString FC_before_title;
    bool FC_ok = false;
    bool FC_filled = false;

    [[nodiscard]] bool open_room() const { return FC_room_gubun == QLatin1String("open"); }
    // Binds the room (before the window is shown) and fills the controls from it.
    void set_room(TNY_chat_room_item* room);
    // The bound room while it is still listed: the room's chat window closed meanwhile may
    // have freed it.
    [[nodiscard]] TNY_chat_room_item* room_item() const;

    // ---- handlers ----
    void ED_titleChange();
    void BTN_back_colorClick();
    void BTN_back_picClick();
    void BTN_back_1Click(int index);
    void BTN_pic_dlgClick();
    void BTN_bubbleClick(bool left);
    void CB_open_allClick();
    void CB_open_passClick();
    void LA_translate_resetClick();
    void BTN_nextClick();
    void BTN_prevClick();

    // The colour text a bubble button shows.
    [[nodiscard]] QString bubble_color(bool left) const {
        return left ? left_color_ : right_color_;
    }

    void PL_assign_dictionary() override;
    void PL_resize_form() override;
    bool CloseQuery() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_frame();
    void fill_controls();
    // Draws IMG_room and, for an open room, IMG_user.
    void PL_draw_room_picture();
    void paint_bubble(bool left, const QString& colour);
    void show_back_tab(int type);
    void show_preview(const QString& file);
    QString left_color_, right_color_;
};

// Makes and shows the settings window of the room (top_most: it stays on top); null on failure
// (logged).
TFM_chat_setup* PL_show_chat_setup(TNY_chat_room_item* room, bool top_most);
// The room settings command of a chat window: brings the room's open settings window forward,
// else opens one beside the window with the window's stay-on-top state.
TFM_chat_setup* PL_open_chat_setup(TFM_chat* chat);
// The open settings window of the room, or null.
[[nodiscard]] TFM_chat_setup* chat_setup_form_of(const TNY_chat_room_item* room);
