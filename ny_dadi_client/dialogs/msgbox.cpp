// The shared message box: its description, button row, layout and the opening routine.
#include "dialogs/msgbox.h"

#include <QLabel>
#include <memory>
#include <vector>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "forms/form_message_box.h"
#include "graphics/markup_text.h"

namespace {

constexpr TColor kOkColour = 0x00E76E3B;
constexpr TColor kGreyColour = 0x00DAD4CE;
constexpr int kTitleBarHeight = 40;
constexpr int kButtonBarHeight = 50;

// Makes a button with the box's shared look. Its caption and handler come later, from
// PL_assign_dictionary and PL_start.
TOnBitBtn* make_button(QWidget* parent, const char* name, int width, TColor face) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    b->resize(width, 35);
    b->use_focus_rect = false;
    TNY_font f = b->Font;
    f.Size = 10;
    f.Style = fsBold;
    b->SetFont(f);
    paint_dialog_button_plain(b, face, clWhite);
    return b;
}

}  // namespace

// The order matters: the button bar is the parent of the buttons, and PL_start uses all three of
// them. PL_start also calls virtual layout methods, which reach this class's versions because it
// runs from this constructor and not from the base's.
TFM_msgbox::TFM_msgbox(QWidget* owner) : TFM_msgbox_frame(owner, "FM_msgbox", 400, 293) {
    BTN_close->hide();
    LA_descript->setObjectName(QStringLiteral("LA_descript"));
    LA_descript->Setwordbreak(true);
    LA_descript->SetcommentAlign(taLeftJustify);
    for (TOnSectionLabel* l : {LA_title, LA_descript}) {
        // Both labels take "/" as the emoticon mark on either side, the same marks the frame's
        // measuring calls pass, so the measured and the drawn text agree.
        l->Setemoticon(true);
        l->Setemoticon_start(QStringLiteral("/"));
        l->Setemoticon_end(QStringLiteral("/"));
        l->emoticon_list = &eml_emoticons();
    }
    IMG_picture->resize(105, 105);
    PL_make_button_bar();
    BTN_cancel = make_button(PA_buttons, "BTN_cancel", 105, kGreyColour);
    BTN_ok = make_button(PA_buttons, "BTN_ok", 107, kOkColour);
    BTN_retry = make_button(PA_buttons, "BTN_retry", 105, kGreyColour);
    PL_drag_by({PA_form, PA_title, LA_title, LA_descript, PA_buttons});
    PL_start();
}

// Reads v as markup text, or as a picture in hex when picture_mode() holds. The mode comes from
// the retry and image captions, so those must be set before the description.
void TFM_msgbox::set_description(const QString& v) {
    Fdescription = v;
    if (!picture_mode()) {
        LA_descript->show();
        IMG_picture->hide();
        LA_descript->SetCaption_comment(v);
    } else {
        LA_descript->hide();
        IMG_picture->show();
        PL_draw_picture(v);
    }
    PL_reposition_form();
}

void TFM_msgbox::set_descript_left(bool v) {
    Fdescript_left = v;
    PL_reposition_form();
}

// Centres the visible buttons in the bar and records their total width in Fbuttons_width, which
// PL_fit_width needs.
void TFM_msgbox::PL_reposition_buttons() {
    // Once the box is closing there is nothing left to lay out.
    if (form_close) return;
    const std::pair<TOnBitBtn*, const QString*> buttons[] = {
        {BTN_ok, &Fcaption_ok}, {BTN_cancel, &Fcaption_cancel}, {BTN_retry, &Fcaption_retry}};
    // An empty caption leaves the button's text as it was.
    for (const auto& [b, caption] : buttons)
        if (!b->isHidden() && !caption->isEmpty()) set_button_caption(b, *caption);
    const bool third = !BTN_retry->isHidden();
    Fbuttons_width = BTN_ok->width();
    if (third)
        Fbuttons_width = BTN_ok->width() + BTN_cancel->width() + BTN_retry->width() + 20;
    else if (!BTN_cancel->isHidden())
        Fbuttons_width = BTN_ok->width() + BTN_cancel->width() + 10;
    // With Cancel 105 and OK 107 wide the row is 222. In a bar of 400 Cancel starts at 89 and OK
    // at 204.
    int left = (PA_buttons->width() - Fbuttons_width) / 2;
    const std::vector<TOnBitBtn*> order =
        third ? std::vector<TOnBitBtn*>{BTN_cancel, BTN_retry, BTN_ok}
              : std::vector<TOnBitBtn*>{BTN_cancel, BTN_ok};
    for (TOnBitBtn* b : order) {
        b->move(left, 5);
        // A hidden button does not advance left, so without Cancel the OK button takes the first
        // place and stands centred alone.
        if (!b->isHidden()) left += b->width() + 10;
    }
    if (third) {
        const TColor c = config()->Env_btns_color;
        paint_dialog_button_plain(BTN_ok, c, clWhite);
        paint_dialog_button_plain(BTN_retry, clWhite, clBlack);
        paint_dialog_button_plain(BTN_cancel, clWhite, clBlack);
    } else {
        paint_dialog_button_plain(BTN_ok, kOkColour, clWhite);
        paint_dialog_button_plain(BTN_cancel, kGreyColour, clWhite);
    }
}

// Sizes the box from its contents. Widths come first, since the text heights depend on where the
// lines wrap, and the total height follows from those.
void TFM_msgbox::PL_reposition_form() {
    const bool picture = picture_mode();
    // The title bar appears for a third button or a top title; otherwise its height is 0 and the
    // close button is hidden with it.
    const int title_h = !BTN_retry->isHidden() || !Ftop_title.isEmpty() ? kTitleBarHeight : 0;
    // Brings Fbuttons_width up to date before PL_fit_width reads it.
    PL_reposition_buttons();
    int t = 0;
    const int w = PL_fit_width(&t);

    LA_top_title->move(15, (title_h - LA_top_title->height()) / 2);
    LA_top_title->resize(w - 60, std::max(LA_top_title->height(), 24));
    LA_title->move(15, title_h + 10);
    LA_title->resize(w - 30, LA_title->height());
    LA_descript->move(15, LA_descript->y());
    LA_descript->resize(LA_title->width() - 15, LA_descript->height());
    int th = 0, dh = 0;
    // Needs the label widths set just above, as the text is wrapped to them.
    PL_text_heights(&th, &dh);
    int h = th + title_h + kButtonBarHeight;
    // A title of 20 and a description of 30 without a title bar give 20 + 50 + 30 + 50 = 150.
    // Without a description it is 20 + 50 + 40 = 110.
    h += picture ? IMG_picture->height() + 60 : (dh > 0 ? dh + 50 : 40);
    resize(w, h);
    PA_form->setGeometry(0, 0, w, h);
    PA_title->setGeometry(0, 0, w, title_h);
    PA_title->setVisible(title_h > 0);
    BTN_close->setVisible(title_h > 0);
    PA_buttons->setGeometry(0, h - kButtonBarHeight, w, kButtonBarHeight);
    // The button row is centred on the width just chosen.
    PL_reposition_buttons();
    BTN_close->move(w - BTN_close->width() - 5, (title_h - BTN_close->height()) / 2);
    // Centres the title by its one-line width t: a label of 370 and a text of 200 give an indent
    // of 85.
    LA_title->SetCaption_left((LA_title->width() - t) / 2);
    LA_descript->Setuse_width_center(!Fdescript_left);
    LA_title->resize(LA_title->width(), th + 10);
    if (picture) {
        IMG_picture->move((w - IMG_picture->width()) / 2, LA_title->geometry().bottom() + 11);
    } else if (dh > 0) {
        LA_descript->move(15, LA_title->geometry().bottom() + 1);
        LA_descript->resize(LA_descript->width(), dh + 20);
    } else {
        LA_descript->resize(LA_descript->width(), 0);
    }
}

// These are starting captions; PL_reposition_buttons replaces them once the caller's captions are
// set.
void TFM_msgbox::PL_assign_dictionary() {
    TFM_msgbox_frame::PL_assign_dictionary();
    BTN_ok->SetCaption(dictionary_text(800111));
    BTN_cancel->SetCaption(dictionary_text(800112));
}

void TFM_msgbox::PL_apply_skin_color(TColor colour) {
    TFM_msgbox_frame::PL_apply_skin_color(colour);
    // Copied after the base call, which has just changed the font size of LA_title.
    LA_top_title->SetFont(LA_title->Font());
}

// An installed answerer is asked first, and if it answers no box is made. Otherwise the box lives
// in a unique_ptr, so it is freed after the result has been taken.
TNY_modal_kind showmodal_dialog(QWidget* owner, QWidget* hide_ctrl, const QString& title,
                                const QString& description, const QString& caption_ok,
                                const QString& caption_cancel, const QString& caption_retry,
                                const QString& caption_image, const QString& top_title,
                                bool descript_left) {
    TNY_dialog_question q =
        msgbox_frame_question(udk_message_box, owner, title, description, caption_ok,
                              caption_cancel, caption_retry, caption_image);
    // The shared question has no top title, so it is added here for the answerer.
    q.texts.insert(QStringLiteral("top_title"), top_title);
    if (const auto a = ask_dialog_answerer(q)) return a->result;

    auto box = std::make_unique<TFM_msgbox>();
    // The top title and the alignment are not passed to run_msgbox_frame and have to be set before
    // it starts the dialog.
    box->set_top_title(top_title);
    box->set_descript_left(descript_left);
    return run_msgbox_frame(box.get(), owner, hide_ctrl, title, description, caption_ok,
                            caption_cancel, caption_retry, caption_image);
}

void install_dialog_message_box() {
    // The message text goes in as the title. The empty cancel caption hides that button, which
    // leaves OK, and the answer is dropped.
    set_form_message_box([](QWidget* owner, TNY_form_box_kind, const QString& text) {
        (void)showmodal_dialog(owner, nullptr, text, {}, dictionary_text(800111), {});
    });
}
