// TFM_dial, the modeless telephone keypad: the user types a number with the mouse or the
// keyboard and dials it; while the own phone has a call the call panel covers the keys and
// shows the other party with the call's progress, End and (when the phone system offers it)
// Hold. One pad at a time; the main window's phone handling calls PL_draw_user_of_number
// after each phone event.
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <vector>

#include "forms/ny_form.h"

class QLabel;
class TOnBitBtn;
class TOnSchemeForm;

class TFM_dial : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_dial(QWidget* owner = nullptr);
    ~TFM_dial() override;

    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_main = nullptr;
    QWidget* PA_screen = nullptr;
    QLabel* LA_number = nullptr;
    QWidget* PA_dial_pad = nullptr;
    TOnBitBtn *BTN_1 = nullptr, *BTN_2 = nullptr, *BTN_3 = nullptr, *BTN_4 = nullptr,
              *BTN_5 = nullptr, *BTN_6 = nullptr, *BTN_7 = nullptr, *BTN_8 = nullptr,
              *BTN_9 = nullptr, *BTN_astr = nullptr, *BTN_0 = nullptr, *BTN_shap = nullptr,
              *BTN_clear = nullptr, *BTN_call = nullptr, *BTN_remove = nullptr;
    QWidget* PA_popupPanel = nullptr;
    QLabel* IMG_party = nullptr;
    QLabel* LA_party = nullptr;
    TOnBitBtn *BTN_end = nullptr, *BTN_hold = nullptr;

    TOnBitBtn* FC_press_btn = nullptr;
    bool FC_load_form = false;
    bool FC_force_window = false;
    bool FC_closing = false;

    // The number as shown (with dashes).
    [[nodiscard]] QString number_text() const;
    // Shows the call of self_phone_user (number: the party, else its joined number).
    void PL_draw_user_of_number(const QString& number);
    void PL_arrange();
    void PL_assign_dictionary() override;

    // The keys' handlers.
    void PL_number_click(const QString& caption);
    void BTN_callClick();
    void BTN_clearClick();
    void BTN_removeClick();
    void BTN_endClick();
    void BTN_holdClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TOnBitBtn* make_key(const QString& picture, const QString& caption);
    void set_number(const QString& number);
    void draw_party(const QString& number);
    void press(TOnBitBtn* key);
    std::vector<TOnBitBtn*> keys_;  // rows of three, left to right
    bool shown_ = false;
    bool arranged_once_ = false;
    bool arranging_ = false;
};

// The open pad, or null.
[[nodiscard]] TFM_dial* dial_pad();
// Opens the pad (form key or empty for "dial_phone"): the new pad, or null when one was open
// already (that one comes forward, or is pinned on top with top_most or a pinned main window).
TFM_dial* show_dial_pad(QWidget* owner, const QString& form_key, bool top_most, bool force_window);
