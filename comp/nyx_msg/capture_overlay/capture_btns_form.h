// The floating tool bar of the screen-capture overlay: the drawing tools, the pen width and
// colour, the highlighter switch, the text settings, undo, cancel and OK. One exists at a time;
// it opens 5 pixels under the selected area and lives until the overlay closes.
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <vector>

#include "capture_overlay/capture_rect_form.h"
#include "core/rect.h"
#include "forms/common_form.h"

class TOnGradientPanel;
class TOnGraphicButton;
class TOnCheckBox;
class TOnComboEdit;
class TOnWinPopupEdit;
class TNY_capture_swatches;
class QWidget;

class TFM_capture_btns : public TNY_common_form {
    Q_OBJECT

public:
    TFM_capture_btns();
    ~TFM_capture_btns() override;

    TOnGradientPanel* PA_btns = nullptr;
    TOnGraphicButton *BTN_pen_width = nullptr, *BTN_pen = nullptr, *BTN_line = nullptr,
                     *BTN_line_arrow = nullptr, *BTN_circle = nullptr, *BTN_rectangle = nullptr,
                     *BTN_mosaic = nullptr, *BTN_erase = nullptr, *BTN_text = nullptr,
                     *BTN_prev = nullptr, *BTN_cancel = nullptr, *BTN_ok = nullptr,
                     *BTN_pen_color2 = nullptr;
    TOnGradientPanel* BTN_pen_color = nullptr;  // the pen colour swatch
    TOnCheckBox* CB_pen_highlighter = nullptr;
    TOnWinPopupEdit* ED_popupEdit = nullptr;
    TNY_capture_swatches* VIEW_content = nullptr;
    TOnGradientPanel* PA_text_font = nullptr;
    TOnComboEdit* ED_text_font_size = nullptr;
    TOnGraphicButton *BTN_text_font_color = nullptr, *BTN_text_font_bold = nullptr;
    TOnWinPopupEdit* ED_popup_text_font_color = nullptr;

    [[nodiscard]] TFM_capture_rect* ParentForm() const { return FParentForm; }
    void SetParentForm(TFM_capture_rect* form) { FParentForm = form; }
    [[nodiscard]] const TNY_capture_btns_info& btn_info() const { return Fbtn_info; }
    void Setbtn_info(const TNY_capture_btns_info& info) { Fbtn_info = info; }
    QString FontName = QStringLiteral("Tahoma");
    int FontSize = 9;
    [[nodiscard]] TOnWinPopupEdit* popup_edit() const { return FC_popup_edit; }

    // Sets every button up from btn_info, then lays the bar out.
    void apply_form();
    void set_position_btns();
    // The popups (the width samples, the colour swatches, the text panel).
    void show_width_popup();
    void show_color_popup(bool text_colour);
    void show_text_popup();
    // A click in the popup's content: a colour swatch or a width sample.
    void content_clicked(bool is_colour, TColor colour, int width);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void tool_clicked(TOnGraphicButton* button, TNY_capture_draw_style style);
    void open_popup(TOnWinPopupEdit* edit, QWidget* anchor, QWidget* content, QSize content_size,
                    QSize popup_size);
    [[nodiscard]] std::vector<TOnGraphicButton*> tool_buttons() const;

    QPointer<TFM_capture_rect> FParentForm;
    TNY_capture_btns_info Fbtn_info;
    TOnWinPopupEdit* FC_popup_edit = nullptr;  // one of the two anchors, both children
    QPoint drag_start_;
    bool dragging_ = false;
};

// Where the tool bar goes for the anchor (left, bottom + 5, right, bottom + 5 of the selection,
// in overlay coordinates) on the virtual desktop, the overlay's top-left corner at origin:
// right-aligned under a wider area, else at its left but 5 pixels inside the desktop's right
// edge, never lower than 2 pixels above the desktop's bottom.
[[nodiscard]] QPoint capture_btns_position(const TRect& anchor, QSize bar, const QRect& desktop,
                                           QPoint origin);
// Closes every open tool bar, opens a new one for the overlay and places it.
TFM_capture_btns* show_capture_btns(TFM_capture_rect* form, const TRect& anchor,
                                    const TNY_capture_btns_info& info, int font_size,
                                    const QString& font_name);
void close_capture_btns();
// The current tool bar (null before the first selection and after it closed).
[[nodiscard]] TFM_capture_btns* current_capture_btns();
