// The frame of the message boxes: a borderless box with a white title bar and close button, a
// bold title in markup, a description (or a picture) and a bar of up to three buttons. The
// shared message box (dialogs/msgbox.h) and the verification-code box (dialogs/input_msgbox.h)
// derive from it and add their own button layout, looks and the parts that tell them apart.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <initializer_list>

#include "dialogs/dialog_answerer.h"
#include "forms/ny_form.h"

class QLabel;
class QWidget;
class TOnBitBtn;
class TOnSectionLabel;

// The caption that selects picture mode (as the third or the image caption).
inline constexpr char kMsgboxPicture[] = "PICTURE";

class TFM_msgbox_frame : public TNY_form {
    Q_OBJECT

public:
    ~TFM_msgbox_frame() override;

    // Each setter stores the value, updates the controls and lays the box out again.
    void set_title(const QString& v);
    void set_top_title(const QString& v);
    // In picture mode the hex digits of a picture file.
    virtual void set_description(const QString& v) = 0;
    void set_caption_ok(const QString& v);
    void set_caption_cancel(const QString& v);
    // The third button shows for a caption that is neither empty nor "PICTURE".
    void set_caption_retry(const QString& v);
    void set_caption_image(const QString& v);
    [[nodiscard]] bool picture_mode() const;

    // The layout; public for the tests, which read the sizes it gives.
    virtual void PL_reposition_form() = 0;
    virtual void PL_reposition_buttons() = 0;
    // OK's click: the result umk_ok unless a box checks something first.
    virtual void BTN_okClick();

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_load_image_file() override;
    void PL_apply_scale(bool apply_to_main) override;
    void PL_set_menu_skin_color() override {}
    void PL_load_form() override;

    QWidget* PA_form = nullptr;
    QWidget* PA_title = nullptr;
    TOnSectionLabel* LA_top_title = nullptr;
    TOnBitBtn* BTN_close = nullptr;
    TOnSectionLabel* LA_title = nullptr;
    TOnSectionLabel* LA_descript = nullptr;
    QLabel* IMG_picture = nullptr;
    QWidget* PA_buttons = nullptr;
    TOnBitBtn* BTN_cancel = nullptr;
    TOnBitBtn* BTN_ok = nullptr;
    TOnBitBtn* BTN_retry = nullptr;

protected:
    // Makes the title bar, the title, the description and the picture; a box then adds its own
    // controls, makes the button bar and its buttons (PL_make_button_bar, in its own order: the
    // order of making is the order of Tab) and calls PL_start.
    TFM_msgbox_frame(QWidget* owner, const char* name, int width, int height);
    void PL_make_button_bar();
    // Wires the buttons, applies texts, pictures, scale and skin, and shows no button yet.
    void PL_start();
    // Decodes a picture description into Fdesc_bitmap and fits IMG_picture to it (at most
    // 800 x 800); a text that decodes to no picture leaves a zero-size picture.
    void PL_draw_picture(const QString& hex);
    // The box's width for its title, description, picture and buttons, kept on the screen;
    // title_width gets the title's own width.
    [[nodiscard]] int PL_fit_width(int* title_width) const;
    // The title's and the description's wrapped heights at the labels' widths; 0 for none.
    void PL_text_heights(int* title_height, int* descript_height) const;
    // A left-button drag on any of handles moves the box.
    void PL_drag_by(std::initializer_list<QWidget*> handles);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QString Ftitle, Ftop_title, Fdescription, Fcaption_ok, Fcaption_cancel, Fcaption_retry,
        Fcaption_image;
    int Fbuttons_width = 0;
    QImage Fdesc_bitmap;

private:
    QPoint drag_from_;
    bool dragging_ = false;
};

// The question the answering seam sees for a box of this frame.
[[nodiscard]] TNY_dialog_question msgbox_frame_question(
    TNY_dialog_kind kind, QWidget* owner, const QString& title, const QString& description,
    const QString& caption_ok, const QString& caption_cancel, const QString& caption_retry,
    const QString& caption_image);

// Fills a box with the texts, places it over owner and runs it until the user leaves it.
TNY_modal_kind run_msgbox_frame(TFM_msgbox_frame* box, QWidget* owner, QWidget* hide_ctrl,
                                const QString& title, const QString& description,
                                const QString& caption_ok, const QString& caption_cancel,
                                const QString& caption_retry, const QString& caption_image);
