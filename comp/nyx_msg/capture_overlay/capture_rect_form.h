// The screen-capture overlay: a borderless, stay-on-top window over a frozen picture of the
// screen in which the user drags out an area, marks it up with the tool bar's pen, lines,
// arrows, ellipses, rectangles, mosaic, eraser and text boxes, undoes stroke by stroke, and
// accepts (the area goes into capture_bitmap) or cancels. Only the capture tool opens it.
//
// Three pictures of the overlay's size make it up: the dimmed screenshot, the committed picture
// (dimmed screen, bright area and every finished stroke) and the shown picture that strokes
// are drawn on. A mouse move while selecting copies only the previous and the new area; a
// rubber band restores only the selected area from the press-time snapshot; the window never
// erases its background.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "config/color_math.h"
#include "core/rect.h"
#include "forms/common_form.h"
#include "graphics/canvas.h"
#include "graphics/capture_figures.h"

class QEventLoop;
class TOnChatRichEdit;
class TOnGraphicButton;
class TOnSectionLabel;
class TFM_capture_btns;

// The tool-bar settings the capture tool fills and hands to the overlay (copied by value).
// next_hint, next_file, pen_color_file and selectedColor are carried but unused.
struct TNY_capture_btns_info {
    QString pen_width_hint, pen_color_hint, pen_hint, pen_highlighter, pen_highlighter_hint,
        line_hint, line_arrow_hint, circle_hint, rectangle_hint, erase_hint, mosaic_hint, text_hint,
        prev_hint, next_hint, ok_hint, cancel_hint, text_font_color_hint, text_font_bold_hint;
    QString pen_width_file, pen_color_file, pen_file, line_file, line_arrow_file, circle_file,
        rectangle_file, mosaic_file, erase_file, text_file, prev_file, next_file, ok_file,
        cancel_file, check_file, uncheck_file, text_font_color_file, text_font_bold_file;
    TColor selectedColor = clNone;
    int edit_height = 22;
    std::uint32_t lang_codepage = 949;
};

// The record's 18 hint texts from the dictionary; its picture paths in the skin folder (which
// ends with "/"). The capture tool and the main window fill theirs the same way.
void fill_capture_btns_hints(TNY_capture_btns_info& info);
void fill_capture_btns_files(TNY_capture_btns_info& info, const QString& skin_folder);

// How the pen meets the picture: over it, ANDed with it (the highlighter), or always white.
enum TNY_capture_pen_mode { cpm_copy, cpm_mask, cpm_white };

// The result of the overlay: written on OK (32 bits a pixel, the selection's size). The capture
// tool creates it before the overlay runs and frees it afterwards; null writes nothing.
extern QImage* capture_bitmap;

// The picture the user sees and draws on; its three mouse events drive the overlay.
class TNY_capture_image : public QWidget {
    Q_OBJECT

public:
    explicit TNY_capture_image(QWidget* parent);
    QImage Picture;
    std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class TFM_capture_rect : public TNY_common_form {
    Q_OBJECT

public:
    explicit TFM_capture_rect(QWidget* owner = nullptr);
    ~TFM_capture_rect() override;

    // ---- controls ---------------------------------------------------------------------------
    TNY_capture_image* IMG_capture = nullptr;
    TOnSectionLabel* LA_mouse_pos = nullptr;
    QImage IMG_reverse;  // the snapshot of IMG_capture taken at each press
    TNY_font LA_font;    // the text tool's font: colour, size, bold
    TOnChatRichEdit* FEdit = nullptr;

    // ---- properties -------------------------------------------------------------------------
    bool use_capture_multi = false;  // cover all monitors instead of the one under the pointer
    TNY_capture_btns_info btns_info;
    [[nodiscard]] const QString& FontName() const { return FFontName; }
    void SetFontName(const QString& name);
    [[nodiscard]] int FontSize() const { return FFontSize; }
    void SetFontSize(int size);
    [[nodiscard]] int pen_width() const { return FC_pen_width; }
    [[nodiscard]] TColor pen_color() const { return FC_pen_color; }
    [[nodiscard]] TColor text_color() const { return FC_text_color; }
    [[nodiscard]] int text_size() const { return FC_text_size; }
    [[nodiscard]] bool text_bold() const { return FC_text_bold; }
    [[nodiscard]] TNY_capture_draw_style cur_draw_style() const { return FC_cur_draw_style; }
    bool pen_highlighter = false;  // read at each press

    // ---- the picture ------------------------------------------------------------------------
    // Hands the overlay its screen picture and the screen point of its top-left corner instead
    // of a grab at show time.
    void SetScreenPicture(const QImage& picture, QPoint origin);
    [[nodiscard]] const QImage& dest_bitmap() const { return FC_dest_bitmap; }
    [[nodiscard]] const TRect& capture_rect() const { return FC_capture_rect; }
    [[nodiscard]] QPoint screen_origin() const { return {FC_scr_left, FC_scr_top}; }
    // Why the overlay has no picture (empty when it has one).
    [[nodiscard]] const QString& grab_error() const { return grab_error_; }

    // ---- operations -------------------------------------------------------------------------
    [[nodiscard]] int RedoCount() const { return int(FC_bitmap_list.size()); }
    // Undoes the newest stroke; the button is enabled afterwards exactly when records remain.
    void CancelDraw(TOnGraphicButton* button);
    // Accepts: writes the selection into capture_bitmap (when it exists) and ends with OK.
    void ReturnCapture();
    void set_draw_style(TNY_capture_draw_style style) { FC_cur_draw_style = style; }
    // A requested mask mode becomes copy mode unless the highlighter is on.
    void set_pen_info(int width, TColor colour, TNY_capture_pen_mode mode);
    void set_pen_width(int width);
    void set_pen_color(TColor colour);
    void set_text_color(TColor colour);
    void set_text_size(int size);
    void set_text_bold(bool bold);

    // The selection step of a pointer move with the button down (public for the benchmark).
    void draw_selection(int x, int y);

    // ---- the modal run ----------------------------------------------------------------------
    // Shows the overlay and runs until a modal result is set; answers it (mrOk or mrCancel).
    int ShowModal();
    [[nodiscard]] int ModalResult() const { return modal_result_; }
    void SetModalResult(int result);
    [[nodiscard]] TFM_capture_btns* capture_btns() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class TFM_capture_btns;
    void grab_screen();
    void image_mouse_down(QMouseEvent* e);
    void image_mouse_move(QMouseEvent* e);
    void image_mouse_up(QMouseEvent* e);
    void show_size_label(const TRect& r);
    void end_selection(int x, int y);
    // The pen of the next stroke: copy for the text tool, else mask (copy without highlighter).
    void apply_tool_pen();
    [[nodiscard]] bool inside_inset(int x, int y) const;
    void draw_figure(int x, int y);
    void push_record(const TRect& figure);
    void text_box_release(int x, int y);
    void commit_text();
    void text_key_down(int& key, Qt::KeyboardModifiers shift);
    void commit_picture();  // IMG_capture into FC_dest_bitmap
    void repaint_area(const TRect& r);

    QString FFontName = QStringLiteral("Tahoma");
    int FFontSize = 9;
    int FC_X1 = 0, FC_Y1 = 0, FC_X2 = 0, FC_Y2 = 0;
    TRect FC_capture_rect;
    QImage FC_dest_bitmap, FC_dark_bitmap;
    int FC_scr_idx = 0;
    int FC_scr_left = 0, FC_scr_top = 0;
    bool FC_close = false;
    TRect FC_text_rect, FC_last_rect;
    int FC_pen_width = 4;
    TColor FC_pen_color = make_rgb(249, 148, 96);
    TColor FC_text_color = clBlack;
    int FC_text_size = 12;
    bool FC_text_bold = false;
    TNY_capture_draw_style FC_cur_draw_style = NYDS_capture;
    std::vector<std::unique_ptr<TNY_figure_bitmap>> FC_bitmap_list;

    // The pen as applied to IMG_capture.
    int pen_width_applied_ = 4;
    TColor pen_color_applied_ = make_rgb(249, 148, 96);
    TNY_capture_pen_mode pen_mode_ = cpm_copy;
    QPoint pen_pos_;
    bool pressed_ = false;

    QImage injected_;
    bool has_injected_ = false;
    QString grab_error_;
    int modal_result_ = 0;
    QEventLoop* loop_ = nullptr;
};
