/*
 * Builds the consent window, keeps its check boxes consistent and reports how the user left it.
 * The constructor creates the widgets, then sets captions, colours and geometry in that order,
 * because the layout measures the captions. A click on an item goes through CB_perClick and a
 * click on the common box through CB_all_checkClick; both leave the OK button matching the boxes.
 * The buttons, Esc and a close request write their outcome into DialogResult, and showmodal_tos
 * runs the loop, hands the result back and deletes the form.
 */
#include "settings_ui/tos_form.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_section_label.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/window_helpers.h"
#include "platform/ansi_codec.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"

using namespace setup_parts;

namespace {

constexpr int kFormWidth = 700;
constexpr int kFormHeight = 800;
// Tags sort the check boxes, because findChildren returns them all mixed together. The box that
// agrees to all needs a value of its own: with kAgreeTag it would count as one more item in
// PL_all_agreed.
constexpr int kAgreeTag = 0;
constexpr int kRefuseTag = 1;
constexpr int kAllTag = 3;

// The edit becomes a sibling of the frame, not its child, so both use the same coordinates and the
// layout has to raise the edit above the frame.
TOnChatRichEdit* document_box(TShape* frame, const char* name) {
    auto* e = new TOnChatRichEdit(frame->parentWidget());
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFrameShape(QFrame::NoFrame);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return e;
}

// A document of the program folder; a missing or unreadable file leaves its box empty.
QString read_document(const QString& name) {
    // The name is appended as it is, so the folder must come with its trailing separator.
    QFile f(get_program_dir(true) + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    // UTF-8 is tried first. Bytes that are not valid UTF-8 decode to U+FFFD, and one such
    // character sends the whole file through the ANSI code page: a text starting with B0 A1, for
    // instance, fails at its first byte. A UTF-8 file that itself holds U+FFFD takes the ANSI path
    // too.
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.contains(QChar::ReplacementCharacter) ? from_ansi(bytes) : utf8;
}

}  // namespace

TFM_tos::TFM_tos(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_tos"));
    prepare_dialog_window(this);
    set_form_key(QStringLiteral("FM_tos"));
    DrawShadow = true;
    PA_tos_client = new TOnGradientPanel(this);
    PA_tos_client->setObjectName(QStringLiteral("PA_tos_client"));
    PA_tos_bottom = new TOnGradientPanel(this);
    PA_tos_bottom->setObjectName(QStringLiteral("PA_tos_bottom"));
    QWidget* c = PA_tos_client;
    LA_per_info = label(c, "LA_per_info", kTagHeading);
    LA_access_info = label(c, "LA_access_info", kTagHeading);
    LA_tos_info = label(c, "LA_tos_info", kTagHeading);
    const auto frame = [c](const char* name) { return frame_shape(c, name); };
    SP_per = frame("SP_per");
    SP_access = frame("SP_access");
    SP_tos = frame("SP_tos");
    ED_per = document_box(SP_per, "ED_per");
    ED_access = document_box(SP_access, "ED_access");
    ED_tos = document_box(SP_tos, "ED_tos");
    // Makes one consent item and stores its three widgets through the reference parameters. The
    // refuse box gets the agree box's name plus "_not"; CB_perClick finds the partner by that
    // suffix, so a renamed box must keep the pattern.
    const auto item = [this, c](const char* l, const char* box, TOnSectionLabel*& la,
                                TOnCheckBox*& agree, TOnCheckBox*& refuse) {
        la = label(c, l, kTagField);
        agree = check(c, box);
        set_tag(agree, kAgreeTag);
        refuse = check(c, (QByteArray(box) + "_not").constData());
        set_tag(refuse, kRefuseTag);
        for (TOnCheckBox* b : {agree, refuse})
            b->OnClick = [this](TOnCheckControl* sender) { CB_perClick(sender); };
    };
    item("LA_per", "CB_per", LA_per, CB_per, CB_per_not);
    item("LA_per2", "CB_per2", LA_per2, CB_per2, CB_per2_not);
    item("LA_save", "CB_save", LA_save, CB_save, CB_save_not);
    item("LA_access", "CB_access", LA_access, CB_access, CB_access_not);
    item("LA_provision", "CB_provision", LA_provision, CB_provision, CB_provision_not);
    item("LA_tos", "CB_tos", LA_tos, CB_tos, CB_tos_not);
    CB_all_check = check(PA_tos_bottom, "CB_all_check");
    set_tag(CB_all_check, kAllTag);
    CB_all_check->OnClick = [this](TOnCheckControl*) { CB_all_checkClick(); };
    BTN_tos_cancel = bit(PA_tos_bottom, "BTN_tos_cancel");
    BTN_tos_ok = bit(PA_tos_bottom, "BTN_tos_ok");
    BTN_tos_ok->OnClick = [this](TOnBitBtn*) { DialogResult = umk_ok; };
    BTN_tos_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };
    // Dragged by any free spot of them.
    drag_window_by(this, {PA_tos_client, PA_tos_bottom});

    // Captions come first because PL_layout_tos measures them. The frames get their height of 120
    // here, as the layout changes their width and keeps the height. Virtual calls in a constructor
    // run this class's own versions, not those of a subclass.
    PL_assign_dictionary();
    for (auto* s : findChildren<TShape*>()) s->resize(s->width(), 120);
    PL_apply_skin_color(config()->Env_skin_color);
    // umk_none means that nothing has been chosen yet; closeEvent tests for it.
    DialogResult = umk_none;
    PL_layout_tos();
}

TFM_tos::~TFM_tos() {
    form_close = true;
    dialog_form_list().delete_dialog(this);
}

void TFM_tos::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    const struct {
        QWidget* w;
        int number;
    } texts[] = {{LA_per_info, 7000000},    {LA_per, 7000001},      {LA_per2, 7000002},
                 {LA_access_info, 7000003}, {LA_save, 7000004},     {LA_access, 7000005},
                 {LA_provision, 7000006},   {LA_tos_info, 7000007}, {LA_tos, 7000008},
                 {CB_all_check, 7000009},   {BTN_tos_ok, 10000},    {BTN_tos_cancel, 10001}};
    for (const auto& t : texts) set_caption(t.w, dictionary_text(t.number));
    // The boxes are captioned by tag, so the six agree boxes share one text and the six refuse
    // boxes another. CB_all_check has a different tag and keeps the caption from the table.
    for (auto* b : findChildren<TOnCheckBox*>()) {
        if (tag_of(b) == kAgreeTag) b->SetCaption(dictionary_text(7000010));
        if (tag_of(b) == kRefuseTag) b->SetCaption(dictionary_text(7000011));
    }
}

void TFM_tos::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    fill_dialog_background(this, colour);
    for (TOnGradientPanel* p : {PA_tos_client, PA_tos_bottom}) {
        p->SetColor(clWhite);
        p->SetBeginColor(clWhite);
        p->SetEndColor(clWhite);
        p->SetBorderColor(gfx_color_shade(clWhite, 24));
    }
    for (auto* b : findChildren<TOnCheckBox*>()) apply_check_style(b, clWhite);
    for (auto* l : findChildren<TOnSectionLabel*>()) apply_label_style(l, config()->Env_font_size);
    // Edit and frame share one colour, so the margin between them looks like part of a single box.
    for (TOnChatRichEdit* e : {ED_per, ED_access, ED_tos}) e->SetColor(clMenu);
    for (TShape* s : {SP_per, SP_access, SP_tos}) s->SetBrushColor(clMenu);
    // OK starts in its off state; the click handlers paint it again from the boxes.
    PL_set_ok(false);
}

void TFM_tos::PL_set_ok(bool on) {
    paint_dialog_button(BTN_tos_ok, on);
}

// Widths are set from the captions first, since the positions below depend on them. The items then
// flow down the client panel, and the bottom panel is measured last so that the client panel gets
// the remaining height.
void TFM_tos::PL_layout_tos() {
    const int W = kFormWidth;
    for (TOnSectionLabel* l : {LA_per_info, LA_access_info, LA_tos_info})
        l->resize(text_width(l, l->Caption(), true), l->height());
    for (TShape* s : {SP_per, SP_access, SP_tos}) s->resize(W - 40, s->height());
    for (auto* l : {LA_per, LA_per2, LA_save, LA_access, LA_provision, LA_tos})
        l->resize(text_width(l, l->Caption(), false) + 30, l->height());
    for (auto* b : findChildren<TOnCheckBox*>())
        b->resize(text_width(b, b->Caption(), false) + 30, 20);
    for (TOnBitBtn* b : {BTN_tos_cancel, BTN_tos_ok})
        b->resize(text_width(b, b->Caption(), false) + 140, 34);
    TFlow f(20);
    f.put(LA_per_info, 20, 20);
    // The frame must be placed before its y is read. The edit lies 6 pixels inside it on each
    // side: a frame 660 wide and 120 high at x 20 holds an edit 648 by 108 at x 26.
    const auto doc = [&f](TShape* frame, TOnChatRichEdit* box) {
        f.place(frame, 0, 20);
        box->setGeometry(26, frame->y() + 6, kFormWidth - 52, frame->height() - 12);
        box->raise();
    };
    // The boxes are set from the right: refuse ends at W - 40 = 660 and agree ends 6 pixels before
    // it. With both 80 wide, refuse starts at 580 and agree at 494.
    const auto item = [&f, W](TOnSectionLabel* l, int gap, TOnCheckBox* agree,
                              TOnCheckBox* refuse) {
        f.place(l, gap, 20);
        refuse->move(W - 40 - refuse->width(), l->y());
        agree->move(refuse->x() - 6 - agree->width(), l->y());
    };
    doc(SP_per, ED_per);
    item(LA_per, 0, CB_per, CB_per_not);
    item(LA_per2, 0, CB_per2, CB_per2_not);
    f.place(LA_access_info, 10, 20);
    doc(SP_access, ED_access);
    item(LA_save, 0, CB_save, CB_save_not);
    item(LA_access, 0, CB_access, CB_access_not);
    item(LA_provision, 0, CB_provision, CB_provision_not);
    f.place(LA_tos_info, 10, 20);
    doc(SP_tos, ED_tos);
    item(LA_tos, 0, CB_tos, CB_tos_not);
    // One column for every item's boxes: that of the first item.
    for (auto [agree, refuse] : {std::pair{CB_per2, CB_per2_not},
                                 {CB_save, CB_save_not},
                                 {CB_access, CB_access_not},
                                 {CB_provision, CB_provision_not},
                                 {CB_tos, CB_tos_not}}) {
        agree->move(CB_per->x(), agree->y());
        refuse->move(CB_per_not->x(), refuse->y());
    }
    CB_all_check->move(20, 10);
    // With the check box 20 high the buttons start at 10 + 20 + 20 = 50; being 34 high, they make
    // bottom_h 50 + 34 + 20 = 104, which leaves 696 of the 800 pixels for the client panel.
    const int buttons_top = CB_all_check->y() + CB_all_check->height() + 20;
    BTN_tos_cancel->move((W - BTN_tos_cancel->width() - BTN_tos_ok->width() + 20) / 2, buttons_top);
    BTN_tos_ok->move(BTN_tos_cancel->x() + BTN_tos_cancel->width() + 10, buttons_top);
    const int bottom_h = buttons_top + BTN_tos_ok->height() + 20;
    resize(W, kFormHeight);
    PA_tos_client->setGeometry(0, 0, W, kFormHeight - bottom_h);
    PA_tos_bottom->setGeometry(0, kFormHeight - bottom_h, W, bottom_h);
    // The documents are loaded with the layout, so each call reads the three files again and
    // replaces the shown text.
    ED_per->setPlainText(read_document(QStringLiteral("1.dat")));
    ED_access->setPlainText(read_document(QStringLiteral("2.dat")));
    ED_tos->setPlainText(read_document(QStringLiteral("3.dat")));
}

// An item with neither box ticked counts as not agreed. Refuse boxes and CB_all_check are passed
// over by their tags.
bool TFM_tos::PL_all_agreed() const {
    for (auto* b : findChildren<TOnCheckBox*>())
        if (tag_of(b) == kAgreeTag && !b->Checked()) return false;
    return true;
}

// Keeps a pair exclusive by deriving the partner's name: "CB_per2" gives "CB_per2_not", and
// "CB_per2_not", with the suffix found at 7, gives "CB_per2". Unticking a box leaves its partner
// alone, so an item may end with no answer.
void TFM_tos::CB_perClick(TOnCheckControl* box) {
    QString partner = box->objectName();
    const int at = partner.indexOf(QLatin1String("_not"), 0, Qt::CaseInsensitive);
    partner = at >= 0 ? partner.remove(at, 4) : partner + QLatin1String("_not");
    if (box->Checked())
        if (auto* p = findChild<TOnCheckBox*>(partner)) p->SetChecked(false);
    const bool all = PL_all_agreed();
    // The common box follows the items, so withdrawing one agreement unticks it as well.
    CB_all_check->SetChecked(all);
    PL_set_ok(all);
}

// Ticking agrees to every item; unticking clears the agree boxes without ticking refuse, which
// leaves all items unanswered. The refuse boxes are cleared in both cases to keep the pairs
// exclusive.
void TFM_tos::CB_all_checkClick() {
    const bool on = CB_all_check->Checked();
    for (auto* b : findChildren<TOnCheckBox*>()) {
        if (b == CB_all_check) continue;
        if (tag_of(b) == kAgreeTag) b->SetChecked(on);
        if (tag_of(b) == kRefuseTag) b->SetChecked(false);
    }
    // Every agree box now equals on, so PL_all_agreed need not be asked.
    PL_set_ok(on);
}

void TFM_tos::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc has its own result, so the caller can tell it from Cancel. The base class does not
        // see the key.
        DialogResult = umk_close;
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_tos::closeEvent(QCloseEvent* event) {
    // A choice already made is kept; a close request without one counts as Cancel.
    if (DialogResult == umk_none) DialogResult = umk_cancel;
    form_close = true;
    TNY_form::closeEvent(event);
}

// The form has no parent widget, so this function owns it and deletes it once the result is
// copied. The main_form member stays null when the given window is not a TNY_form.
TNY_modal_kind showmodal_tos(QWidget* main_form) {
    auto* form = new TFM_tos(nullptr);
    set_transient_owner(form, main_form);
    form->main_form = qobject_cast<TNY_form*>(main_form);
    place_dialog_window(form, main_form);
    const TNY_modal_kind result = run_dialog_loop(form, true);
    delete form;
    return result;
}
