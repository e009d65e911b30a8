// The capture tool bar: its buttons, layout, placement, keys and pop-ups (see
// capture_btns_form.h).
#include "capture_overlay/capture_btns_form.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "capture_overlay/capture_swatches.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_check_box.h"
#include "core/text_lookup.h"
#include "edits/on_combo_edit.h"
#include "edits/on_popup_edit.h"
#include "forms/ny_form.h"
#include "graphics/picture_loading.h"

namespace {

// The open tool bars (at most one after show_capture_btns) and the current one.
std::vector<QPointer<TFM_capture_btns>>& open_bars() {
    // The entries are QPointers, which turn null when a bar is deleted, so code that walks the
    // list has to skip null ones.
    static std::vector<QPointer<TFM_capture_btns>> bars;
    return bars;
}
// Also a QPointer: it reads as null once the bar is gone, even if nobody reset it.
QPointer<TFM_capture_btns> g_current;

constexpr TColor kPopupColor = make_rgb(247, 247, 247);

// Gives a bar button its common look and sizes it from its picture, a strip of frames side by
// side. The width passed in is only a fallback, kept when the picture cannot be read or
// UseRightLine is set.
void set_tool_button(TOnGraphicButton* b, const QString& hint, int width, int frames,
                     const QString& file, const TNY_font& font) {
    b->resize(width, 42);
    b->BoxStyle = obs_none;
    b->Button = beAllways;
    b->setCursor(Qt::PointingHandCursor);
    b->Setdown(false);
    b->OnlyUsePng = true;
    b->UseNoBoxRect = true;
    b->GradientType = gtNone;
    b->ImageLayout = ilLeft;
    if (!hint.isEmpty()) {
        b->SetCaption(hint);
        b->setToolTip(hint);
        b->UseCaption = false;
    }
    b->SetBitmapFile(file);
    const QSize strip = QImageReader(file).size();
    // An unreadable file gives an invalid size with width -1, so the division is skipped. A strip
    // 160 wide with 4 frames gives frames of 40 and a button of 42.
    if (frames > 0 && strip.width() > 0) {
        b->Setframesize(strip.width() / frames);
        if (!b->UseRightLine) b->resize(b->framesize() + 2, 42);
    }
    b->Effect = frames > 0 ? ieOver : ieNone;
    b->Font = font;
    b->raise();
}

// A drop-down anchor: shown only while its pop-up is open.
class TNY_capture_anchor : public TOnWinPopupEdit {
public:
    using TOnWinPopupEdit::TOnWinPopupEdit;
    void PopupClosed(bool accept) override {
        TOnWinPopupEdit::PopupClosed(accept);
        // Hidden through the event loop, so that the closing code that called this finishes while
        // the edit is still shown. The call is dropped if the edit is deleted first.
        QMetaObject::invokeMethod(
            this, [this] { hide(); }, Qt::QueuedConnection);
    }
};

// The anchor starts hidden and without a place; open_popup puts it under a button and shows it
// each time.
TOnWinPopupEdit* make_anchor(QWidget* parent) {
    auto* e = new TNY_capture_anchor(parent);
    e->StayOnTop = true;
    e->PopupFormBorderStyle = pbsSimple;
    e->SetPopupMinHeight(50);
    e->SetPopupMinWidth(50);
    e->PopupBorderColor = make_rgb(192, 192, 192);
    e->SetHideEditCursor(true);
    e->hide();
    return e;
}

}  // namespace

TFM_capture_btns::TFM_capture_btns() : TNY_common_form(nullptr) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The bar deletes itself once closed, so a pointer to it must not be kept past close(). The
    // list and g_current hold QPointers for this reason.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    PA_btns = new TOnGradientPanel(this);
    PA_btns->SetColor(clWindow);
    PA_btns->SetBeginColor(clWindow);
    PA_btns->SetEndColor(clWindow);
    // The panel covers the whole form, so a press on the bar's background arrives at the panel.
    // The filter turns it into a drag of the window.
    PA_btns->installEventFilter(this);
    auto button = [this] { return new TOnGraphicButton(PA_btns); };
    BTN_pen_width = button();
    BTN_pen = button();
    BTN_line = button();
    BTN_line_arrow = button();
    BTN_circle = button();
    BTN_rectangle = button();
    BTN_mosaic = button();
    BTN_erase = button();
    BTN_text = button();
    BTN_prev = button();
    BTN_cancel = button();
    BTN_ok = button();
    BTN_pen_color2 = button();
    BTN_pen_color2->hide();
    BTN_pen_color = new TOnGradientPanel(PA_btns);
    BTN_pen_color->resize(24, 24);
    BTN_pen_color->setCursor(Qt::PointingHandCursor);
    CB_pen_highlighter = new TOnCheckBox(PA_btns);
    CB_pen_highlighter->SetTransparent(true);
    ED_popupEdit = make_anchor(PA_btns);

    // One swatch view serves the pen width, the pen colour and the text colour. content_clicked
    // tells them apart by the kind of item and by the edit that was opened last.
    VIEW_content = new TNY_capture_swatches(this);
    VIEW_content->Color = kPopupColor;
    VIEW_content->hide();
    VIEW_content->OnLink = [this](const TNY_capture_swatches::Item& it) {
        content_clicked(it.is_colour, it.colour, it.width);
    };
    PA_text_font = new TOnGradientPanel(this);
    PA_text_font->SetColor(kPopupColor);
    PA_text_font->SetBeginColor(kPopupColor);
    PA_text_font->SetEndColor(kPopupColor);
    PA_text_font->hide();
    ED_text_font_size = new TOnComboEdit(PA_text_font);
    ED_text_font_size->SetDropDownList(true);
    ED_text_font_size->SetItems(
        {dictionary_text(8230001), dictionary_text(8230002), dictionary_text(8230003)});
    // KeyItems runs parallel to the captions above and must keep their order and number. Choosing
    // the third entry gives index 2, hence "16", and the form gets text size 16.
    ED_text_font_size->KeyItems = {QStringLiteral("10"), QStringLiteral("12"),
                                   QStringLiteral("16")};
    // Chosen before OnChange is set, so this first choice is not reported to the form.
    ED_text_font_size->SetItemIndex(1);
    ED_text_font_size->OnChange = [this] {
        const int i = ED_text_font_size->ItemIndex();
        // Without a form or a selected entry there is nothing to pass on.
        if (!FParentForm || i < 0) return;
        bool ok = false;
        const int size = ED_text_font_size->KeyItems.value(i).toInt(&ok);
        FParentForm->set_text_size(ok ? size : 10);
    };
    BTN_text_font_color = new TOnGraphicButton(PA_text_font);
    BTN_text_font_bold = new TOnGraphicButton(PA_text_font);
    ED_popup_text_font_color = make_anchor(PA_text_font);

    BTN_pen_width->OnClick = [this](QObject*) { show_width_popup(); };
    BTN_pen_color->OnClick = [this](QObject*) { show_color_popup(false); };
    BTN_pen_color2->OnClick = [this](QObject*) { show_color_popup(false); };
    // Ties each tool button to its drawing style. A new tool needs an entry here and one in
    // tool_buttons(), which places the buttons and keeps a single one pressed.
    const std::pair<TOnGraphicButton*, TNY_capture_draw_style> tools[] = {
        {BTN_pen, NYDS_pen},       {BTN_line, NYDS_line},      {BTN_line_arrow, NYDS_line_arrow},
        {BTN_circle, NYDS_circle}, {BTN_rectangle, NYDS_rect}, {BTN_mosaic, NYDS_mosaic},
        {BTN_erase, NYDS_erase},   {BTN_text, NYDS_edit}};
    // Copies: clang 14 cannot capture bindings.
    for (const auto& [b, style] : tools)
        b->OnClick = [this, b = b, style = style](QObject*) {
            tool_clicked(b, style);
            // The text tool also opens its panel of size, colour and bold. This happens on a click
            // only, so the choice of a tool in showEvent opens nothing.
            if (style == NYDS_edit) show_text_popup();
        };
    BTN_prev->OnClick = [this](QObject*) {
        if (FParentForm) FParentForm->CancelDraw(BTN_prev);
    };
    BTN_ok->OnClick = [this](QObject*) {
        // The bar leaves the screen before ReturnCapture() runs and is closed after it. close()
        // only schedules the deletion, so this handler and its button still exist when it returns.
        hide();
        if (FParentForm) FParentForm->ReturnCapture();
        close();
    };
    BTN_cancel->OnClick = [this](QObject*) {
        hide();
        if (FParentForm) FParentForm->SetModalResult(mrCancel);
        close();
    };
    BTN_text_font_color->OnClick = [this](QObject*) { show_color_popup(true); };
    BTN_text_font_bold->OnClick = [this](QObject*) {
        // The button's pressed state is the value itself: it is flipped first, then read back for
        // the form.
        BTN_text_font_bold->Setdown(!BTN_text_font_bold->down());
        if (FParentForm) FParentForm->set_text_bold(BTN_text_font_bold->down());
    };
    CB_pen_highlighter->OnClick = [this](TOnCheckControl* c) {
        if (FParentForm) FParentForm->pen_highlighter = c->Checked();
    };
    // A new bar has no stroke to take back yet.
    BTN_prev->setEnabled(false);
    // A first layout with provisional sizes. apply_form() lays the bar out again once the pictures
    // have settled the widths.
    set_position_btns();
}

TFM_capture_btns::~TFM_capture_btns() {
    // closeEvent has already removed a bar that was closed; this covers one deleted without
    // closing, for instance on exit. Null entries are swept out along with it.
    auto& bars = open_bars();
    std::erase_if(bars, [this](const QPointer<TFM_capture_btns>& p) { return !p || p == this; });
}

std::vector<TOnGraphicButton*> TFM_capture_btns::tool_buttons() const {
    // The order is that on screen, from left to right. BTN_text has to stay last, because
    // set_position_btns() puts BTN_prev to the right of it.
    return {BTN_pen,       BTN_line,   BTN_line_arrow, BTN_circle,
            BTN_rectangle, BTN_mosaic, BTN_erase,      BTN_text};
}

void TFM_capture_btns::tool_clicked(TOnGraphicButton* button, TNY_capture_draw_style style) {
    // Without a form only the buttons change. The tools behave like radio buttons: a click on the
    // pressed one leaves it pressed, and all the others come up.
    if (FParentForm) FParentForm->set_draw_style(style);
    for (TOnGraphicButton* b : tool_buttons()) b->Setdown(b == button);
}

// ---- set-up and layout -------------------------------------------------------------------------

void TFM_capture_btns::apply_form() {
    // Needs Fbtn_info, FontName and FontSize to be set already. It can be called again after they
    // change, since it sets every size and picture anew.
    const TNY_capture_btns_info& i = Fbtn_info;
    const TNY_font font{FontName, FontSize, clWindowText, 0, 1};
    set_tool_button(BTN_pen_width, i.pen_width_hint, 42, 4, i.pen_width_file, font);
    BTN_pen_color->setToolTip(i.pen_color_hint);
    set_tool_button(BTN_pen, i.pen_hint, 42, 4, i.pen_file, font);
    set_tool_button(BTN_line, i.line_hint, 42, 4, i.line_file, font);
    set_tool_button(BTN_line_arrow, i.line_arrow_hint, 42, 4, i.line_arrow_file, font);
    set_tool_button(BTN_circle, i.circle_hint, 42, 4, i.circle_file, font);
    set_tool_button(BTN_rectangle, i.rectangle_hint, 42, 4, i.rectangle_file, font);
    set_tool_button(BTN_mosaic, i.mosaic_hint, 42, 4, i.mosaic_file, font);
    set_tool_button(BTN_erase, i.erase_hint, 42, 4, i.erase_file, font);
    set_tool_button(BTN_text, i.text_hint, 42, 4, i.text_file, font);
    set_tool_button(BTN_prev, i.prev_hint, 42, 4, i.prev_file, font);
    set_tool_button(BTN_ok, i.ok_hint, 30, 4, i.ok_file, font);
    set_tool_button(BTN_cancel, i.cancel_hint, 42, 4, i.cancel_file, font);
    const TColor face = PA_btns->Color();
    // The two text buttons stay 30 by 30 whatever their pictures measure, and take the panel's
    // colour as their face.
    for (auto [b, hint, file] :
         {std::tuple{BTN_text_font_color, i.text_font_color_hint, i.text_font_color_file},
          std::tuple{BTN_text_font_bold, i.text_font_bold_hint, i.text_font_bold_file}}) {
        b->setToolTip(hint);
        b->SetCaption(hint);
        b->UseCaption = false;
        b->SetBitmapFile(file);
        b->resize(30, 30);
        b->StartColor = b->EndColor = face;
        b->LineColor = gfx_color_shade(face, 16);
        b->OnlyUsePng = true;
    }
    CB_pen_highlighter->Glyph_check().SetBitmapFile(i.check_file);
    CB_pen_highlighter->Glyph_uncheck().SetBitmapFile(i.uncheck_file);
    CB_pen_highlighter->SetCaption(i.pen_highlighter);
    CB_pen_highlighter->setToolTip(i.pen_highlighter_hint);
    CB_pen_highlighter->SetFont(font);
    const QFontMetrics m(font.to_qfont());
    const int w_width = m.horizontalAdvance(QLatin1Char('W'));
    // The text, the check mark (at least 13 wide), a "W" of space for each of them and 32 more.
    // With a text of 60, a "W" of 10 and a mark of 13 this is 60 + 10 + 13 + 10 + 32 = 125.
    CB_pen_highlighter->resize(m.horizontalAdvance(i.pen_highlighter) + w_width +
                                   qMax(CB_pen_highlighter->CheckBoxWidth(), 13) + w_width + 32,
                               i.edit_height);
    ED_text_font_size->setFont(font.to_qfont());
    TOnComboStyle& list = ED_text_font_size->EditComboStyle();
    TNY_font bar_font = font;
    bar_font.Color = gfx_contrast_color(list.ColorBar, clWindowText);
    list.SetBarFont(bar_font);
    ED_text_font_size->resize(80, i.edit_height);
    // Comes last, because each place is worked out from the widths set above.
    set_position_btns();
}

void TFM_capture_btns::set_position_btns() {
    CB_pen_highlighter->move(8, CB_pen_highlighter->y());
    BTN_pen_width->move(8, 5);
    // Places run from left to right, each from the one before. With buttons 42 wide the colour
    // field stands at 42 + 12 = 54, the first tool at 54 + 24 + 20 = 98 and the following ones 46
    // apart, so BTN_text is at 420.
    int x = BTN_pen_width->width() + 12;
    BTN_pen_color->move(x, 5 + 10);
    x += BTN_pen_color->width() + 20;
    TOnGraphicButton* previous = nullptr;
    for (TOnGraphicButton* b : tool_buttons()) {
        b->move(previous ? previous->x() + previous->width() + 4 : x, 5);
        previous = b;
    }
    // Wider gaps of 16 set undo and cancel apart from the tools. With BTN_text at 420 and all
    // buttons 42 wide, they stand at 478 and 536, and BTN_ok at 582.
    BTN_prev->move(BTN_text->x() + BTN_text->width() + 16, 5);
    BTN_cancel->move(BTN_prev->x() + BTN_prev->width() + 16, 5);
    BTN_ok->move(BTN_cancel->x() + BTN_cancel->width() + 4, 5);
    // The highlighter box forms a second row, at 42 + 11 = 53. The form is then sized to its last
    // button and this row: 582 + 42 + 4 = 628 wide and, with a box 22 high, 53 + 22 + 10 = 85
    // high.
    CB_pen_highlighter->move(8, BTN_pen->height() + 11);
    resize(BTN_ok->x() + BTN_ok->width() + 4,
           CB_pen_highlighter->y() + CB_pen_highlighter->height() + 10);
    PA_btns->setGeometry(rect());
    if (FParentForm) {
        // All three colours are set alike, so that the gradient panel shows one plain colour.
        BTN_pen_color->SetBeginColor(FParentForm->pen_color());
        BTN_pen_color->SetEndColor(FParentForm->pen_color());
        BTN_pen_color->SetColor(FParentForm->pen_color());
    }
    // The text panel: size list, colour and bold centred vertically in one row.
    const int h = qMax(BTN_text_font_bold->height() + 20, ED_text_font_size->height() + 20);
    ED_text_font_size->move(8, (h - ED_text_font_size->height()) / 2);
    BTN_text_font_color->move(ED_text_font_size->x() + ED_text_font_size->width() + 9,
                              (h - BTN_text_font_color->height()) / 2);
    BTN_text_font_bold->move(BTN_text_font_color->x() + BTN_text_font_color->width() + 4,
                             (h - BTN_text_font_bold->height()) / 2);
    PA_text_font->resize(BTN_text_font_bold->x() + BTN_text_font_bold->width() + 8, h);
}

void TFM_capture_btns::showEvent(QShowEvent* e) {
    TNY_common_form::showEvent(e);
    PA_btns->SetBorderColor(gfx_color_darken(clBtnShadow, 64));
    set_position_btns();
    // Each time the bar is shown it starts with the pen, whatever tool was chosen before.
    tool_clicked(BTN_pen, NYDS_pen);
    if (FParentForm) {
        BTN_text_font_bold->Setdown(FParentForm->text_bold());
        // The form's size is looked up as text among the keys: 16 is found at index 2, while 14 is
        // not found, gives -1 and makes the list show its middle entry.
        const int i =
            int(ED_text_font_size->KeyItems.indexOf(QString::number(FParentForm->text_size())));
        ED_text_font_size->SetItemIndex(i < 0 ? 1 : i);
    } else {
        ED_text_font_size->SetItemIndex(1);
    }
}

// ---- keys, dragging, closing -------------------------------------------------------------------

void TFM_capture_btns::keyPressEvent(QKeyEvent* e) {
    // The first press of F4 ends here without effect; accepting it keeps it from travelling on to
    // a parent.
    if (e->key() == Qt::Key_F4 && !e->isAutoRepeat()) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        // Escape works in two stages. While a tool is in use and RedoCount() is above zero it does
        // the same as BTN_prev and the bar stays; otherwise it cancels the capture as BTN_cancel
        // does.
        if (FParentForm && FParentForm->cur_draw_style() != NYDS_capture &&
            FParentForm->RedoCount() > 0) {
            FParentForm->CancelDraw(BTN_prev);
            return;
        }
        if (FParentForm) FParentForm->SetModalResult(mrCancel);
        close();
        return;
    }
    TNY_common_form::keyPressEvent(e);
}

bool TFM_capture_btns::eventFilter(QObject* watched, QEvent* e) {
    if (watched == PA_btns) {
        // The cast is made before the kind of event is known, so m may be read only after a type
        // test, as each condition below does.
        auto* m = static_cast<QMouseEvent*>(e);
        if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
            dragging_ = true;
            // The pointer's distance from the bar's corner is kept for the whole drag. A press at
            // (500, 300) on a bar at (400, 250) keeps (100, 50); moving the pointer to (520, 310)
            // then puts the bar at (420, 260).
            drag_start_ = m->globalPosition().toPoint() - pos();
            return true;
        }
        if (e->type() == QEvent::MouseMove && dragging_) {
            move(m->globalPosition().toPoint() - drag_start_);
            return true;
        }
        // The release of any button ends the drag, and the event still goes on to the base class.
        if (e->type() == QEvent::MouseButtonRelease) dragging_ = false;
    }
    return TNY_common_form::eventFilter(watched, e);
}

void TFM_capture_btns::closeEvent(QCloseEvent* e) {
    // Deletion after close() comes later, so the bar is taken off the list here at once. From then
    // on current_capture_btns() no longer returns it.
    std::erase_if(open_bars(),
                  [this](const QPointer<TFM_capture_btns>& p) { return !p || p == this; });
    // Cleared only if it is this bar, so that closing an older one does not lose a newer one.
    if (g_current == this) g_current = nullptr;
    TNY_common_form::closeEvent(e);
}

// ---- pop-ups -----------------------------------------------------------------------------------

void TFM_capture_btns::open_popup(TOnWinPopupEdit* edit, QWidget* anchor, QWidget* content,
                                  QSize content_size, QSize popup_size) {
    // The edit's left on the button's left, its bottom on the button's bottom. A drop-down
    // needs a shown edit: one pixel high, behind the buttons.
    // Through screen coordinates: the text panel's buttons live in a pop-up window meanwhile.
    const QPoint at = edit->parentWidget()->mapFromGlobal(anchor->mapToGlobal(QPoint(0, 0)));
    // A button at (98, 5) that is 42 by 42 gives an edit at (98, 46), 42 wide and 1 high, which is
    // the button's bottom row of pixels.
    edit->setGeometry(at.x(), at.y() + anchor->height() - 1, anchor->width(), 1);
    edit->show();
    edit->lower();
    content->resize(content_size);
    // Switched off because the pop-up's size is given below; it may be larger than the content.
    edit->PopupAutoSize = false;
    edit->SetPopupControl(content);
    edit->SetPopupWidth(popup_size.width());
    edit->SetPopupHeight(popup_size.height());
    // Set before the pop-up opens, since content_clicked reads it to tell text colour from pen
    // colour and to know which pop-up to close.
    FC_popup_edit = edit;
    edit->DropDown();
}

void TFM_capture_btns::show_width_popup() {
    VIEW_content->resize(234, 40);
    // The form's present width goes to the view, or 4 when there is no form.
    VIEW_content->VIEW_line_thicness(FParentForm ? FParentForm->pen_width() : 4);
    open_popup(ED_popupEdit, BTN_pen_width, VIEW_content, QSize(234, 40), QSize(234, 50));
}

void TFM_capture_btns::show_color_popup(bool text_colour) {
    VIEW_content->resize(305, 250);
    const TColor current = !FParentForm  ? make_rgb(249, 148, 96)
                           : text_colour ? FParentForm->text_color()
                                         : FParentForm->pen_color();
    VIEW_content->VIEW_color(current);
    // The text colour has an anchor of its own in the text panel. That panel is itself the content
    // of ED_popupEdit at this moment, and opening the colours on the same edit would replace it.
    if (text_colour)
        open_popup(ED_popup_text_font_color, BTN_text_font_color, VIEW_content, QSize(305, 250),
                   QSize(305, 250));
    else
        open_popup(ED_popupEdit, BTN_pen_color, VIEW_content, QSize(305, 250), QSize(305, 250));
}

void TFM_capture_btns::show_text_popup() {
    if (FParentForm) FParentForm->set_draw_style(NYDS_edit);
    const QSize size = PA_text_font->size();
    // The pop-up is 20 larger than the panel each way, so a panel of 169 by 50 gets 189 by 70.
    open_popup(ED_popupEdit, BTN_text, PA_text_font, size, size + QSize(20, 20));
}

void TFM_capture_btns::content_clicked(bool is_colour, TColor colour, int width) {
    // A colour goes to the text or to the pen, depending on which edit was opened last; any other
    // item is a pen width. The buttons follow a chosen colour even when there is no form.
    if (is_colour) {
        if (FC_popup_edit == ED_popup_text_font_color) {
            if (FParentForm) FParentForm->set_text_color(colour);
            BTN_text_font_color->Setdown(true);
            BTN_text_font_color->SelectLineColor = colour;
        } else {
            if (FParentForm) FParentForm->set_pen_color(colour);
            BTN_pen_color->SetBeginColor(colour);
            BTN_pen_color->SetEndColor(colour);
            BTN_pen_color->SetColor(colour);
        }
    } else if (FParentForm) {
        FParentForm->set_pen_width(width);
    }
    // Closes only the pop-up opened last: after a text colour that is the colour list and not the
    // text panel's own edit.
    if (FC_popup_edit) FC_popup_edit->CloseUp(true);
}

// ---- the unit's routines -----------------------------------------------------------------------

QPoint capture_btns_position(const TRect& anchor, QSize bar, const QRect& desktop, QPoint origin) {
    // Added up by hand because QRect::right() and bottom() lie one pixel inside the edge.
    const int desktop_right = desktop.x() + desktop.width();
    const int desktop_bottom = desktop.y() + desktop.height();
    // The bar starts level with the anchor's top but is kept 2 pixels clear of the desktop's
    // bottom. With a desktop 1080 high, a bar of 85 and a top of 1030, the result is 1080 - 85 - 2
    // = 993.
    const int top = qMin(anchor.Top + origin.y(), desktop_bottom - bar.height() - 2);
    const int left = anchor.Left + origin.x(), right = anchor.Right + origin.x();
    // A bar narrower than the anchor is aligned to its right edge: 628 wide on an anchor from 100
    // to 900 gives 272. Otherwise it starts at the anchor's left, but at least 5 pixels from the
    // desktop's right: an anchor from 1500 to 1700 on a desktop 1920 wide gives 1287.
    const int x = bar.width() < right - left ? right - bar.width()
                                             : qMin(left, desktop_right - bar.width() - 5);
    return QPoint(x, top);
}

TFM_capture_btns* show_capture_btns(TFM_capture_rect* form, const TRect& anchor,
                                    const TNY_capture_btns_info& info, int font_size,
                                    const QString& font_name) {
    // Closing the earlier bars first is what keeps the number of open ones at one.
    close_capture_btns();
    auto* bar = new TFM_capture_btns();
    bar->SetParentForm(form);
    bar->FontName = font_name;
    bar->FontSize = font_size;
    bar->Setbtn_info(info);
    // The form, font and info have to be in place before this call, and the place is worked out
    // after it, because only then does bar->size() have its final value.
    bar->apply_form();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect();
    const QPoint at = capture_btns_position(anchor, bar->size(), desktop,
                                            form ? form->screen_origin() : QPoint());
    open_bars().emplace_back(bar);
    g_current = bar;
    // Transient for the veil: a window manager keeps the bar above it, also after a click on
    // the veil (a stroke) has brought the veil to the front.
    if (form && form->windowHandle()) {
        // Asking for winId() creates the native window now. Before the first show windowHandle()
        // would otherwise be null.
        bar->winId();
        bar->windowHandle()->setTransientParent(form->windowHandle());
    }
    bar->move(at);
    bar->ShowDelay(false);
    // Moved a second time in case showing the window has shifted it.
    bar->move(at);
    return bar;
}

void close_capture_btns() {
    // A copy, because every close() runs closeEvent, which erases from open_bars() and would upset
    // a loop over the list itself.
    const std::vector<QPointer<TFM_capture_btns>> bars = open_bars();
    for (const QPointer<TFM_capture_btns>& b : bars)
        if (b) b->close();
    open_bars().clear();
    g_current = nullptr;
}

TFM_capture_btns* current_capture_btns() {
    // Null when no bar is open. The bar deletes itself on closing, so callers should ask again and
    // not store the pointer.
    return g_current;
}

void fill_capture_btns_hints(TNY_capture_btns_info& info) {
    // Sets texts only; the picture paths come from fill_capture_btns_files(), and neither of the
    // two touches edit_height. Both have to run before show_capture_btns(), which reads info while
    // it builds the bar.
    info.pen_width_hint = dictionary_text(800100);
    info.pen_color_hint = dictionary_text(800101);
    info.pen_hint = dictionary_text(800102);
    info.pen_highlighter = dictionary_text(800114);
    info.pen_highlighter_hint = dictionary_text(800115);
    info.line_hint = dictionary_text(800103);
    info.line_arrow_hint = dictionary_text(800110);
    info.circle_hint = dictionary_text(800104);
    info.rectangle_hint = dictionary_text(800105);
    info.erase_hint = dictionary_text(800106);
    info.mosaic_hint = dictionary_text(800109);
    info.text_hint = dictionary_text(800113);
    info.prev_hint = dictionary_text(800107);
    info.next_hint = dictionary_text(800108);
    info.ok_hint = dictionary_text(800111);
    info.cancel_hint = dictionary_text(800112);
    info.text_font_color_hint = dictionary_text(3019);
    info.text_font_bold_hint = dictionary_text(3003);
}

void fill_capture_btns_files(TNY_capture_btns_info& info, const QString& skin_folder) {
    // Pairs the address of each field with its file name, so a new picture needs just one more
    // line here.
    const std::pair<QString*, const char*> files[] = {
        {&info.pen_width_file, "draw_pen_width.png"},
        {&info.pen_color_file, "draw_pen_color.png"},
        {&info.pen_file, "draw_pen.png"},
        {&info.line_file, "draw_line.png"},
        {&info.line_arrow_file, "draw_line_arrow.png"},
        {&info.circle_file, "draw_circle.png"},
        {&info.rectangle_file, "draw_rectangle.png"},
        {&info.mosaic_file, "draw_mosaic.png"},
        {&info.erase_file, "draw_erase.png"},
        {&info.text_file, "draw_text.png"},
        {&info.prev_file, "draw_undo.png"},
        {&info.next_file, "draw_redo.png"},
        {&info.ok_file, "draw_ok.png"},
        {&info.cancel_file, "draw_cancel.png"},
        {&info.check_file, "btn_check_on.png"},
        {&info.uncheck_file, "btn_check_off.png"},
        {&info.text_font_color_file, "btn_msg_fontcolor.png"},
        {&info.text_font_bold_file, "btn_msg_fontbold.png"}};
    // Joined without a separator, so skin_folder must end with a slash: "skin/" gives
    // "skin/draw_pen.png", but "skin" would give "skindraw_pen.png".
    for (const auto& [field, name] : files) *field = skin_folder + QLatin1String(name);
}
