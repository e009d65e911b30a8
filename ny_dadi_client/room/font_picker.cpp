// The font picker and its pop-up window.
#include "room/font_picker.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QVector>

#include "chatlines/chat_line_data.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "forms/plain_label.h"
#include "room/chat_form_calls.h"

namespace {

// Runs a modal-style pop-up that edits a caller's font record directly and reports back once the
// window is gone. show_font_picker clears away other pickers, creates a
// TNY_select_view_font_picker and starts it; the picker creates the TFM_view_font window and
// shares its font pointer with it. Each control writes to that record and redraws the sample,
// while a copy taken at loading serves for cancelling. Buttons only set form_close, closeEvent
// then settles the font and the result, and the window's destruction triggers the callback and the
// picker's own deletion. The caller's font must therefore stay alive until the callback has run.
std::function<void()>& close_others_slot() {
    static std::function<void()> fn;
    return fn;
}

// Holds guarded pointers, so a picker deleted elsewhere turns into a null entry instead of a
// dangling one. Null entries stay in the list until prune() runs, so count or walk the list only
// after that.
QVector<QPointer<TNY_select_view_font_picker>>& open_pickers() {
    static QVector<QPointer<TNY_select_view_font_picker>> list;
    return list;
}

void prune() {
    open_pickers().removeIf([](const auto& p) { return p.isNull(); });
}

// The hint is a dictionary number, not text. The size set here is only a start: the constructor
// makes btn_close smaller afterwards, and PL_layout steps through the others on the assumption
// that they are 26 wide.
TOnGraphicButton* tool_button(QWidget* parent, const char* name, const char* picture, int hint) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    if (picture) b->SetBitmapFile(skin_image(QString::fromLatin1(picture)));
    b->setToolTip(dictionary_text(hint));
    b->UseCaption = false;
    b->BoxStyle = obs_rectangle;
    b->resize(26, 26);
    return b;
}

QColor qcolor(TColor c) {
    return QColor::fromRgb(gfx_rgb_to_pixel(c));
}

}  // namespace

// ---- the window ------------------------------------------------------------------------------

TFM_view_font::TFM_view_font(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_view_font"));
    // Closing must also destroy the window: its destroyed signal is what makes the picker call
    // OnClose and free itself. Without this attribute the callback would not come after a normal
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    set_form_key(QStringLiteral("view_font"));
    NoSaveForm = true;
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qcolor(config()->Env_skin_color));
    setPalette(p);
    LA_title = plain_label(this);
    LA_title->setObjectName(QStringLiteral("LA_title"));
    LA_title->setIndent(20);
    QFont tf = LA_title->font();
    tf.setBold(true);
    LA_title->setFont(tf);
    btn_close = tool_button(this, "btn_close", "btn_close_gray.png", 10001);
    btn_close->BoxStyle = obs_none;
    btn_close->resize(20, 20);
    PA_client = new QWidget(this);
    PA_client->setObjectName(QStringLiteral("PA_client"));
    PA_client->setAutoFillBackground(true);
    PA_client->setFocusPolicy(Qt::StrongFocus);
    QPalette w = PA_client->palette();
    w.setColor(QPalette::Window, Qt::white);
    PA_client->setPalette(w);
    BTN_FontColor = tool_button(PA_client, "BTN_FontColor", "btn_msg_fontcolor.png", 3019);
    BTN_fontBold = tool_button(PA_client, "BTN_fontBold", "btn_msg_fontbold.png", 3003);
    BTN_FontItalic = tool_button(PA_client, "BTN_FontItalic", "btn_msg_fontitalic.png", 3004);
    BTN_FontUnderline =
        tool_button(PA_client, "BTN_FontUnderline", "btn_msg_fontunderline.png", 3005);
    CB_FontSize = new QComboBox(PA_client);
    CB_FontSize->setObjectName(QStringLiteral("CB_FontSize"));
    CB_FontSize->setEditable(true);
    // The list offers 10 to 15, but the box is editable, so other sizes can be typed and reach
    // CB_FontSizeChange as text.
    for (int n = 10; n <= 15; ++n) CB_FontSize->addItem(QString::number(n));
    CB_FontSize->resize(60, 26);
    CB_FontName = new QComboBox(PA_client);
    CB_FontName->setObjectName(QStringLiteral("CB_FontName"));
    QStringList names = QFontDatabase::families();
    names.sort(Qt::CaseInsensitive);
    CB_FontName->addItems(names);
    CB_FontName->hide();
    SAP_label = new QWidget(PA_client);
    SAP_label->setObjectName(QStringLiteral("SAP_label"));
    SAP_label->setAutoFillBackground(true);
    SAP_label->resize(300, 80);
    LA_label = plain_label(dictionary_text(3027), SAP_label);
    LA_label->setObjectName(QStringLiteral("LA_label"));
    BTN_ok = new TOnGraphicButton(this);
    BTN_ok->setObjectName(QStringLiteral("BTN_ok"));
    BTN_ok->SetCaption(dictionary_text(10000));
    BTN_ok->BoxStyle = obs_roundrect;
    BTN_ok->StartColor = gfx_color_lighten(config()->Env_btn_default_color, 32);
    BTN_ok->EndColor = config()->Env_btn_default_color;
    BTN_ok->resize(80, 36);

    // The colour grid drops down under the colour button: the transcript view in its swatch
    // mode, as every colour choice of the program shows it.
    PA_color = new QWidget(this, Qt::Popup);
    PA_color->setObjectName(QStringLiteral("PA_color"));
    PA_color->resize(338, 146);
    CHS_style = std::make_unique<TOnChatStyle>();
    VIEW_color = new TOnChatView(PA_color);
    VIEW_color->setObjectName(QStringLiteral("VIEW_color"));
    // The view gets a plain pointer; CHS_style remains the owner of the style object.
    VIEW_color->SetStyle(CHS_style.get());
    VIEW_color->setGeometry(0, 0, 338, 146);
    VIEW_color->OnLink = [this](QObject*, TNYChatLineInfo* line, TNYChatDrawLineInfo*,
                                const TNYChatLinkInfo*, const QString&,
                                const QString&) { VIEW_colorLink(line); };

    btn_close->OnClick = [this](QObject*) { btn_closeClick(); };
    BTN_ok->OnClick = [this](QObject*) { BTN_okClick(); };
    BTN_FontColor->OnClick = [this](QObject*) { BTN_FontColorClick(); };
    BTN_fontBold->OnClick = [this](QObject*) { BTN_styleClick(BTN_fontBold, kFontStyleBold); };
    BTN_FontItalic->OnClick = [this](QObject*) {
        BTN_styleClick(BTN_FontItalic, kFontStyleItalic);
    };
    BTN_FontUnderline->OnClick = [this](QObject*) {
        BTN_styleClick(BTN_FontUnderline, kFontStyleUnderline);
    };
    // Connected after both boxes are filled, because adding the first item already changes the
    // current text and would call the handlers during construction.
    connect(CB_FontSize, &QComboBox::currentTextChanged, this, [this] { CB_FontSizeChange(); });
    connect(CB_FontName, &QComboBox::currentTextChanged, this, [this] { CB_FontNameChange(); });
    // The window cannot be resized by the user, so PL_layout works with 320 x 220.
    setFixedSize(320, 220);
    PL_layout();
}

TFM_view_font::~TFM_view_font() {
    form_close = true;
}

void TFM_view_font::set_title(const QString& text) {
    // An empty title falls back to a dictionary text, so callers may pass an empty string.
    LA_title->setText(text.isEmpty() ? dictionary_text(2604) : text);
}

void TFM_view_font::PL_init() {
    PL_font_view();
    PL_layout();
}

// Loads the caller's font into the controls without changing it. FC_loading makes the size and
// name handlers return at once, and closeEvent refuses to close while it is set, so it has to be
// cleared on the way out.
void TFM_view_font::PL_font_view() {
    FC_loading = true;
    if (FC_selectedfont) {
        // The copy for cancelling is taken before any control can write to the font. Calling
        // PL_init again renews it, and a later cancel then goes back to that newer state.
        FC_prev_font = *FC_selectedfont;
        const QSignalBlocker block(CB_FontSize);
        CB_FontSize->setCurrentIndex(
            CB_FontSize->findText(QString::number(FC_selectedfont->FontSize)));
        // A size outside the list, such as 20, gives index -1. The box is then shown empty, and as
        // its signals are blocked the font keeps its 20 until the user enters something.
        if (CB_FontSize->currentIndex() < 0) CB_FontSize->setEditText(QString());
        const QSignalBlocker names(CB_FontName);
        CB_FontName->setCurrentIndex(CB_FontName->findText(FC_selectedfont->FontName));
        BTN_fontBold->Setdown(FC_selectedfont->FontStyle & kFontStyleBold);
        BTN_FontItalic->Setdown(FC_selectedfont->FontStyle & kFontStyleItalic);
        BTN_FontUnderline->Setdown(FC_selectedfont->FontStyle & kFontStyleUnderline);
    }
    QPalette p = SAP_label->palette();
    // This is the background behind the sample, given by the caller; the font's own colour is
    // applied in show_sample.
    p.setColor(QPalette::Window, qcolor(FC_selectedColor));
    SAP_label->setPalette(p);
    show_sample();
    PL_layout();
    FC_loading = false;
}

// Redraws the sample from the caller's font; every handler that changes the font ends here. It
// starts from the label's present font, so an empty name or a size of 0 or less leaves the family
// or size shown before. QFont accepts only point sizes above 0.
void TFM_view_font::show_sample() {
    if (!FC_selectedfont) return;
    QFont f = LA_label->font();
    if (!FC_selectedfont->FontName.isEmpty()) f.setFamily(FC_selectedfont->FontName);
    if (FC_selectedfont->FontSize > 0) f.setPointSize(FC_selectedfont->FontSize);
    f.setBold(FC_selectedfont->FontStyle & kFontStyleBold);
    f.setItalic(FC_selectedfont->FontStyle & kFontStyleItalic);
    f.setUnderline(FC_selectedfont->FontStyle & kFontStyleUnderline);
    LA_label->setFont(f);
    QPalette p = LA_label->palette();
    p.setColor(QPalette::WindowText, qcolor(TColor(FC_selectedfont->FontColor)));
    LA_label->setPalette(p);
    // The label has to take its new size first, since centring is computed from it.
    LA_label->adjustSize();
    PL_center_sample();
}

// Places everything from the window size. At 320 x 220 the client panel is at 1,39 with 318 x 130,
// the tool buttons start at x 10, 38, 66 and 94, the sample is at 9,45 inside the panel, the size
// box at x 244, and OK at 120,181. The size box is shown or hidden here from the settings, so each
// layout picks up the current value.
void TFM_view_font::PL_layout() {
    const int w = width();
    LA_title->setGeometry(0, 0, w, 34);
    btn_close->move(w - 5 - btn_close->width(), (34 - btn_close->height()) / 2 - 1);
    const int bottom_h = 44;
    PA_client->setGeometry(1, 34 + 5, w - 2, height() - 34 - 5 - bottom_h - 7);
    int x = 10;
    for (TOnGraphicButton* b : {BTN_FontColor, BTN_fontBold, BTN_FontItalic, BTN_FontUnderline}) {
        b->move(x, 4);
        x += 26 + 2;
    }
    SAP_label->move((PA_client->width() - SAP_label->width()) / 2, 26 + 19);
    CB_FontSize->move(SAP_label->x() + SAP_label->width() - 5 - CB_FontSize->width(), 4);
    CB_FontSize->setVisible(config()->Env_change_font_size);
    BTN_ok->move((w - BTN_ok->width()) / 2,
                 height() - bottom_h + (bottom_h - BTN_ok->height()) / 2 + 1);
    PL_center_sample();
}

// A sample larger than its panel gets a negative offset and is cut equally on both sides: a width
// of 340 in 300 gives x -20.
void TFM_view_font::PL_center_sample() {
    LA_label->move((SAP_label->width() - LA_label->width()) / 2,
                   (SAP_label->height() - LA_label->height()) / 2);
}

void TFM_view_font::btn_closeClick() {
    // Only raises the flag that ends the pop-up loop. FC_ok_click stays false, so closeEvent
    // treats this as a cancel and restores the font.
    form_close = true;
}

void TFM_view_font::BTN_okClick() {
    // closeEvent reads this flag to decide between keeping and restoring the font, so it must be
    // set before the window closes.
    FC_ok_click = true;
    form_close = true;
}

// The button flips first, and its new state decides whether the style bit is set or cleared. Other
// bits are untouched: with bold and italic set, a click on bold leaves italic. With no font the
// button still flips, but nothing is stored.
void TFM_view_font::BTN_styleClick(TOnGraphicButton* button, int style) {
    button->Setdown(!button->down());
    if (!FC_selectedfont) return;
    if (button->down())
        FC_selectedfont->FontStyle |= style;
    else
        FC_selectedfont->FontStyle &= ~style;
    show_sample();
}

// Runs on every edit of the text, so typing 12 passes through size 1 on the way. Surrounding
// blanks are ignored, and text that is not a whole number, including an empty box, counts as 10.
void TFM_view_font::CB_FontSizeChange() {
    if (FC_loading || !FC_selectedfont) return;
    bool number = false;
    const int size = CB_FontSize->currentText().trimmed().toInt(&number);
    FC_selectedfont->FontSize = number ? size : 10;
    show_sample();
}

void TFM_view_font::CB_FontNameChange() {
    // The current text is empty when the font's name is not in the list; skipping it keeps the
    // stored name from being wiped.
    if (FC_loading || !FC_selectedfont || CB_FontName->currentText().isEmpty()) return;
    FC_selectedfont->FontName = CB_FontName->currentText();
    show_sample();
}

void TFM_view_font::BTN_FontColorClick() {
    // The theme swatches around the font's colour.
    VIEW_color->VIEW_color(FC_selectedfont ? TColor(FC_selectedfont->FontColor) : clNone,
                           QStringLiteral("ALL"));
    // The grid is a pop-up window of its own, so it is positioned in screen coordinates, with its
    // top left corner at the colour button's lower left.
    PA_color->move(BTN_FontColor->mapToGlobal(QPoint(0, BTN_FontColor->height())));
    PA_color->show();
}

void TFM_view_font::VIEW_colorLink(const TNYChatLineInfo* line) {
    // Only lines of the kind vck_color carry a colour, read from the line's url text. A click on
    // another line, or a null line, leaves the font alone but still hides the grid.
    if (line && line->ViewCtrlKind == vck_color) {
        PA_client->setFocus();
        if (FC_selectedfont) {
            FC_selectedfont->FontColor = uint32_t(text_to_color(line->url));
            show_sample();
        }
    }
    PA_color->hide();
}

void TFM_view_font::keyPressEvent(QKeyEvent* event) {
    // F4 alone never closes the pop-up; Esc ends its loop as a cancel.
    if (event->key() == Qt::Key_F4 && !event->isAutoRepeat()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Sets the flag and returns without calling the base class, so Esc takes the same route as
        // the close button: the loop ends and closeEvent restores the font.
        form_close = true;
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_view_font::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    showing_end = true;
    PL_layout();
    // Focus starts on the panel, not in the editable size box, so first key presses do not change
    // the size.
    PA_client->setFocus();
}

// Settles the outcome while the window still exists. The font is restored and picker->ok is set
// here, before the destroyed signal leads to OnClose, so the callback sees final values. FC_picker
// is null when the picker is itself being destroyed.
void TFM_view_font::closeEvent(QCloseEvent* event) {
    if (FC_loading) {
        event->ignore();
        return;
    }
    form_close = true;
    // Anything but OK puts the caller's font back as it was.
    if (!FC_ok_click && FC_selectedfont) *FC_selectedfont = FC_prev_font;
    if (FC_picker) FC_picker->ok = FC_ok_click;
    event->accept();
}

// ---- the picker ------------------------------------------------------------------------------

TNY_select_view_font_picker::TNY_select_view_font_picker(QObject* owner) : QObject(owner) {}

TNY_select_view_font_picker::~TNY_select_view_font_picker() {
    if (Form) {
        // Cut the link before deleting the window; otherwise its destroyed signal would call
        // PL_font_picker_destroy on a picker already in its destructor. OnClose is therefore not
        // called on this path.
        disconnect(Form, nullptr, this, nullptr);
        Form->FC_picker = nullptr;
        delete Form.data();
    }
}

// Creates the window on the first call and reuses it while it exists; on reuse the fields copied
// below are not copied again. The font and colour must be in the form before PL_init, which loads
// the controls from them. Without a position the window is prepared but not popped up.
void TNY_select_view_font_picker::select_popup(QWidget* owner, QWidget* position,
                                               bool keep_in_parent) {
    (void)owner;
    if (!Form) {
        auto* form = new TFM_view_font(nullptr);
        form->use_parent = keep_in_parent;
        form->FC_picker = this;
        form->popup_position = popup_position;
        form->no_deactive = no_deactive;
        form->FC_selectedfont = selectedfont;
        form->FC_selectedColor = selectedColor;
        form->set_title(title);
        Form = form;
        connect(form, &QObject::destroyed, this, [this] { PL_font_picker_destroy(); });
        open_pickers().push_back(this);
    }
    Form->PL_init();
    if (!position) return;
    Form->PopupAtControl = position;
    // The loop runs inside this call, and by its return the picker may already be due for
    // deletion, so no member is used after it.
    Form->PL_popup_at_control(position);
}

// Runs when the window has been destroyed. The picker leaves the list before OnClose, so a
// callback that opens another font picker neither counts this one nor deletes it in the middle of
// its own call. The logged count is taken before that removal and still includes it.
void TNY_select_view_font_picker::PL_font_picker_destroy() {
    prune();
    add_log(QStringLiteral("[TNY_select_view_font_picker.PL_font_picker_destroy-after] count[%1]")
                .arg(open_pickers().size()),
            0);
    Form = nullptr;
    open_pickers().removeAll(QPointer<TNY_select_view_font_picker>(this));
    if (OnClose) OnClose(this);
    // Deferred, because this code runs from a signal handler of the picker and possibly still
    // within its select_popup call.
    deleteLater();
}

void set_font_picker_close_others(std::function<void()> close_others) {
    // Replaces the callback set before; an empty function turns the step off.
    close_others_slot() = std::move(close_others);
}

int font_picker_count() {
    prune();
    return open_pickers().size();
}

void show_font_picker(TNY_form* owner, TNYChatViewFontInfo* font, TColor colour,
                      std::function<void(TNY_select_view_font_picker*)> on_close, bool no_deactive,
                      QWidget* anchor, const QString& title) {
    // Both the callback and the flag pointer it returns may be missing; the flag is raised only
    // when both are there.
    if (const auto& guard = chat_room_form_calls().escape_guard)
        if (bool* flag = guard()) *flag = true;
    prune();
    // Walks a copy, so a change to the list during the deletions cannot disturb the loop. Each
    // entry is tested because an earlier deletion may already have taken a later picker with it.
    for (const auto& p : QVector<QPointer<TNY_select_view_font_picker>>(open_pickers()))
        if (p) delete p.data();
    if (close_others_slot()) close_others_slot()();
    auto* picker = new TNY_select_view_font_picker(nullptr);
    picker->popup_position = config()->Env_recv_alert_pos_window_opt;
    picker->no_change_form = owner && owner->isModal();
    picker->no_deactive = no_deactive;
    picker->owner_ctrl = anchor;
    picker->selectedfont = font;
    picker->selectedColor = colour;
    picker->title = title;
    // OnClose must be in place before select_popup, which runs the pop-up loop and may not return
    // until the window has closed.
    picker->OnClose = std::move(on_close);
    // The picker frees itself once its window went and it called back.
    picker->select_popup(owner, anchor, false);
}
