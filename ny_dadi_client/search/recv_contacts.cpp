// The shared contact group offer.
//
// Why an accept that cannot be queued keeps the window: the offer exists only in this window,
// so closing it then would lose it without a word; the user sees a notice and can try again.
#include "search/recv_contacts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "forms/common_form.h"
#include "forms/form_list.h"
#include "forms/window_helpers.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"

namespace {

// The one open offer. The pointer empties itself when the window is destroyed, but closeEvent
// clears it earlier: WA_DeleteOnClose deletes the window only after control is back in the event
// loop, and an offer arriving in between must get a new window.
QPointer<TFM_recv_contacts> g_form;

// The short sizes apply to an offer without a memo. With one, 290 less the title's 40 and the
// buttons' 60 leaves 190 for the client panel; without one, 220 leaves 120.
constexpr int kWidth = 340, kHeight = 290, kShortHeight = 220, kInfoHeight = 100,
              kShortInfoHeight = 32, kTitleHeight = 40, kButtonsHeight = 60;
constexpr int kAcceptCommand = 4858;

QWidget* panel(QWidget* parent, const char* name) {
    auto* p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    return p;
}

TOnBitBtn* button(QWidget* parent, const char* name) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

TNY_recv_contacts_calls& recv_contacts_calls() {
    static TNY_recv_contacts_calls calls;
    return calls;
}

// Written by hand because QJsonObject would sort the members. The pair helper adds no quotes of
// its own, so json_escape_string has to return each text already quoted.
QString recv_contacts_answer(const QString& send_id, const QString& group_id,
                             const QString& group_name, const QString& message,
                             const QString& recv_id) {
    const auto pair = [](const char* key, const QString& value) {
        return json_escape_string(QLatin1String(key)) + u':' + json_escape_string(value);
    };
    return QStringLiteral("{") + pair("type", QStringLiteral("chat")) +
           QStringLiteral(",\"data\":{") + pair("send_id", send_id) + u',' +
           pair("group_id", group_id) + u',' + pair("group_name", group_name) + u',' +
           pair("message", message) + u',' + pair("recv_id", recv_id) + QStringLiteral("}}");
}

TFM_recv_contacts::TFM_recv_contacts(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_recv_contacts"));
    setAttribute(Qt::WA_DeleteOnClose);
    set_form_key(QStringLiteral("FM_recv_contacts"));
    // Its own title strip names and moves it: no system frame above it, an edge around it.
    setWindowFlag(Qt::FramelessWindowHint, true);
    outline_frameless_window(this);
    PA_title = panel(this, "PA_title");
    LA_title = make_plain_label(PA_title, "LA_title", 11, false, "black");
    PA_client = panel(this, "PA_client");
    LA_info = make_plain_label(PA_client, "LA_info", 10, false, "black");
    SP_info = panel(PA_client, "SP_info");
    SP_info->setAutoFillBackground(true);
    LA_group_name = make_plain_label(SP_info, "LA_group_name", 10, true, "black");
    LA_group_name->setWordWrap(true);
    LA_group_memo = make_plain_label(SP_info, "LA_group_memo", 10, false, "black");
    LA_group_memo->setWordWrap(true);
    LA_group_memo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LA_confirm = make_plain_label(PA_client, "LA_confirm", 10, false, "black");
    LA_confirm->setText(QStringLiteral("대화그룹을 추가하시겠습니까?"));
    PA_buttons = panel(this, "PA_buttons");
    BTN_ok = button(PA_buttons, "BTN_ok");
    BTN_cancel = button(PA_buttons, "BTN_cancel");
    BTN_ok->OnClick = [this](TOnBitBtn*) { BTN_okClick(); };
    BTN_cancel->OnClick = [this](TOnBitBtn*) { BTN_cancelClick(); };
    // Dragged by any free spot of them.
    drag_window_by(this, {PA_title, LA_title});
    // These three come last because they write to the labels and buttons made above. Called from a
    // constructor, they run this class's versions even if a class is derived from it.
    PL_assign_dictionary();
    PL_apply_scale(true);
    PL_apply_skin_color(config()->Env_skin_color);
}

TFM_recv_contacts::~TFM_recv_contacts() {
    form_close = true;
}

// The plain name is kept apart from the label's sentence, since BTN_okClick sends the name and not
// the text shown.
void TFM_recv_contacts::set_group_name(const QString& v) {
    FC_group_name = v;
    LA_group_name->setText(fill_text_argument(dictionary_text(8000666), v));
}

// Only the text changes here. Whether a memo exists also decides the window's height and the box's
// size, so the memo has to be set before PL_load_form.
void TFM_recv_contacts::set_group_memo(const QString& v) {
    FC_group_memo = v;
    LA_group_memo->setText(v);
}

void TFM_recv_contacts::set_sender_name(const QString& v) {
    FC_sender_name = v;
    LA_info->setText(fill_text_argument(dictionary_text(8000665), v));
}

// The sender and group sentences are not filled here: they need the offer's values and are written
// by their setters.
void TFM_recv_contacts::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    setWindowTitle(dictionary_text(8000664));
    LA_title->setText(dictionary_text(8000664));
    BTN_ok->SetCaption(dictionary_text(800111));
    BTN_cancel->SetCaption(dictionary_text(800112));
}

// Always sets the tall size; PL_load_form shortens it once the memo is known. The layout is called
// directly because a hidden window gets its resize event only when it is shown.
void TFM_recv_contacts::PL_apply_scale(bool) {
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);
    layout_controls();
}

void TFM_recv_contacts::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    fill_dialog_background(this, colour);
    // The texts on the skin colour: black on a light skin, light on a dark one (the group box
    // keeps its light ground and black texts).
    set_readable_text({LA_title, LA_info, LA_confirm}, colour);
    SP_info->setStyleSheet(
        QStringLiteral("#SP_info { background: #F4F6F8; border: 1px solid #F4F6F8; }"));
    const TColor face = config()->Env_btns_color;
    BTN_ok->SetStartColor(face);
    BTN_ok->SetEndColor(face);
    BTN_ok->SetLineColor(face);
    paint_dialog_button(BTN_ok, true);
}

void TFM_recv_contacts::PL_load_form() {
    TNY_form::PL_load_form();
    // Without a memo the box holds the name alone.
    const int height = FC_group_memo.isEmpty() ? kShortHeight : kHeight;
    // The minimum goes down first: the constructor left it at 290, and a resize to 220 would be
    // held at that height.
    setMinimumSize(kWidth, height);
    resize(width(), height);
    layout_controls();
}

void TFM_recv_contacts::layout_controls() {
    // BTN_cancel is the last control the constructor makes, so once it is set the others exist
    // too. A resize event that comes earlier finds nothing to place.
    if (!BTN_cancel) return;
    const int W = width(), H = height();
    const int info_height = FC_group_memo.isEmpty() ? kShortInfoHeight : kInfoHeight;
    PA_title->setGeometry(0, 0, W, kTitleHeight);
    LA_title->adjustSize();
    LA_title->resize(std::max(100, LA_title->width()), LA_title->height());
    LA_title->setAlignment(Qt::AlignCenter);
    LA_title->move((W - LA_title->width()) / 2, (kTitleHeight - LA_title->height()) / 2);
    PA_buttons->setGeometry(0, H - kButtonsHeight, W, kButtonsHeight);
    PA_client->setGeometry(0, kTitleHeight, W, H - kTitleHeight - kButtonsHeight);
    LA_info->setGeometry(16, 16, W - 32, LA_info->sizeHint().height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before each gap. A 16
    // pixel high LA_info at 16 ends at row 31, and the box starts at 34.
    SP_info->setGeometry(16, LA_info->geometry().bottom() + 1 + 2, W - 32, info_height);
    LA_group_name->setGeometry(8, 8, SP_info->width() - 32, 18);
    // The memo takes what the box has left: 100 - 8 - 18 - 4 - 8 = 62. In the short box the same
    // sum is -6, which is raised to 0, and the label is hidden as well.
    LA_group_memo->setGeometry(8, LA_group_name->geometry().bottom() + 1 + 4, SP_info->width() - 32,
                               std::max(0, info_height - 8 - 18 - 4 - 8));
    LA_group_memo->setVisible(!FC_group_memo.isEmpty());
    LA_confirm->adjustSize();
    LA_confirm->move(16, SP_info->geometry().bottom() + 1 + 10);
    // Placed from the right edge: at a width of 340 OK starts at 254 and Cancel, 8 pixels to its
    // left, at 176. Both sit 10 pixels down in the 60 pixel strip.
    BTN_ok->setGeometry(W - 16 - 70, (kButtonsHeight - 40) / 2, 70, 40);
    BTN_cancel->setGeometry(BTN_ok->x() - 8 - 70, (kButtonsHeight - 40) / 2, 70, 40);
}

void TFM_recv_contacts::BTN_okClick() {
    TNY_recv_contacts_calls& calls = recv_contacts_calls();
    // An empty result means there was no buddy tree to compare with; the offered name is then sent
    // unchanged.
    QString name = calls.check_group_name(FC_group_name);
    if (name.isEmpty()) name = FC_group_name;
    const QString json =
        recv_contacts_answer(FC_sender_id, FC_group_id, name, FC_group_memo, own_user_id());
    // Returning before close() keeps the window and its values, so pressing OK again builds the
    // answer anew, with the group name checked again.
    if (!calls.send_json(kAcceptCommand, json)) {
        add_log(QStringLiteral("[TFM_recv_contacts.BTN_okClick] not sent: ") + FC_group_id, 1);
        display_hint(this, dictionary_text(10000961), dictionary_text(91739), 3000, {});
        return;
    }
    close();
}

void TFM_recv_contacts::BTN_cancelClick() {
    close();
}

void TFM_recv_contacts::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    layout_controls();
}

// The base class decides first. If it refuses the close, nothing below may run, as the window
// stays open and must remain registered and reachable through g_form.
void TFM_recv_contacts::closeEvent(QCloseEvent* event) {
    TNY_form::closeEvent(event);
    if (!event->isAccepted()) return;
    FC_form_close = true;
    form_close = true;
    remove_form_window(this, QStringLiteral("FM_recv_contacts"));
    hide_hint(true);
    g_form = nullptr;
    show_dummy_form(false);
}

TFM_recv_contacts* recv_contacts_form() {
    return g_form.data();
}

// The setters come before PL_load_form, which picks the height from the memo, and the window is
// shown only after that. g_form is set last, so a failure on the way leaves no half-made window
// behind it.
TFM_recv_contacts* show_recv_contacts(QWidget* main_form, const QString& group_name,
                                      const QString& memo, const QString& group_id,
                                      const QString& sender_name, const QString& sender_id) {
    if (!g_form) {
        TFM_recv_contacts* made = nullptr;
        try {
            made = new TFM_recv_contacts(nullptr);
            made->FC_main_form = main_form;
            made->set_group_name(group_name);
            made->set_group_memo(memo);
            made->set_group_id(group_id);
            made->set_sender_name(sender_name);
            made->set_sender_id(sender_id);
            if (TNY_form_list* list = form_list())
                list->add_form(uft_modaless, made, true, made->form_key());
            made->PL_load_form();
            made->ShowDelay(false);
            g_form = made;
        } catch (const std::exception& e) {
            add_log(QStringLiteral("[show_recv_contacts] ") + QString::fromUtf8(e.what()), 1);
            // Still null when the constructor itself threw, and deleting null does nothing.
            delete made;
            g_form = nullptr;
        }
    }
    // Reached for a new window and for one already open, so a further offer raises the earlier
    // one.
    if (g_form) set_top_most_now(g_form, true);
    return g_form.data();
}
