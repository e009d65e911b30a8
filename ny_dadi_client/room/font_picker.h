// The font picker: a small pop-up in which the user changes a room's chat font - colour, bold,
// italic, underline and, when the settings allow it, the size - over a sample on the room's
// background colour. It edits the caller's font record in place, puts it back exactly on cancel
// (close button, Esc, a click elsewhere) and calls the caller back when it goes, after OK as
// after cancel. Only one picker is open at a time: opening one closes the others.
//
// show_font_picker returns once the pop-up has closed (the pop-up loop of the form base runs
// meanwhile).
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "core/info_records.h"
#include "forms/ny_form.h"

class QComboBox;
class QLabel;
class QWidget;
class TOnGraphicButton;
class TOnChatView;
class TOnChatStyle;
class TNYChatLineInfo;
class TFM_view_font;

class TNY_select_view_font_picker : public QObject {
    Q_OBJECT

public:
    explicit TNY_select_view_font_picker(QObject* owner = nullptr);
    ~TNY_select_view_font_picker() override;

    bool use_parent = false;
    QPointer<QWidget> owner_ctrl;
    QString title;
    QPointer<TFM_view_font> Form;
    int popup_position = 0;
    bool no_change_form = false;
    bool no_deactive = false;
    TNYChatViewFontInfo* selectedfont = nullptr;  // the caller's, edited in place
    TColor selectedColor = clWhite;
    std::function<void(TNY_select_view_font_picker*)> OnClose;
    // OK closed the pop-up (the font keeps the choices).
    bool ok = false;

    void select_popup(QWidget* owner, QWidget* position, bool keep_in_parent);
    void PL_font_picker_destroy();
};

class TFM_view_font : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_view_font(QWidget* owner = nullptr);
    ~TFM_view_font() override;

    QLabel* LA_title = nullptr;
    TOnGraphicButton *btn_close = nullptr, *BTN_FontColor = nullptr, *BTN_fontBold = nullptr,
                     *BTN_FontItalic = nullptr, *BTN_FontUnderline = nullptr, *BTN_ok = nullptr;
    QWidget *PA_client = nullptr, *SAP_label = nullptr, *PA_color = nullptr;
    // The colour grid in PA_color, and its style.
    TOnChatView* VIEW_color = nullptr;
    std::unique_ptr<TOnChatStyle> CHS_style;
    QLabel* LA_label = nullptr;
    QComboBox* CB_FontSize = nullptr;
    // The installed font names, sorted; never shown (the font keeps its name unless the list
    // changes it).
    QComboBox* CB_FontName = nullptr;

    bool FC_loading = true;
    bool FC_ok_click = false;
    TNYChatViewFontInfo FC_prev_font;
    TNYChatViewFontInfo* FC_selectedfont = nullptr;
    TColor FC_selectedColor = clWhite;
    TNY_select_view_font_picker* FC_picker = nullptr;

    void set_title(const QString& text);
    void PL_init();
    void PL_font_view();
    void PL_layout();
    void PL_center_sample();

    void btn_closeClick();
    void BTN_okClick();
    void BTN_FontColorClick();
    void BTN_styleClick(TOnGraphicButton* button, int style);
    void CB_FontSizeChange();
    void CB_FontNameChange();
    // A line of the colour grid was clicked: a swatch sets the font's colour; the grid closes.
    void VIEW_colorLink(const TNYChatLineInfo* line);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void show_sample();
};

// Opens the picker for the font (the sample on colour) under the anchor with the title;
// on_close runs when the pop-up goes (read picker->ok and the font). Returns once it closed;
// the picker is freed afterwards (null when the window could not be made).
void show_font_picker(TNY_form* owner, TNYChatViewFontInfo* font, TColor colour,
                      std::function<void(TNY_select_view_font_picker*)> on_close, bool no_deactive,
                      QWidget* anchor, const QString& title);
// The other pop-up pickers of the program, closed before a font picker opens (app/ sets it).
void set_font_picker_close_others(std::function<void()> close_others);
// The open font pickers (0 or 1).
[[nodiscard]] int font_picker_count();
