// The search window's frame: the one window and its opener, the title strip's tab buttons and
// the card switch, the layout pass of every show, the shared calendar, the close and Esc rules.
#include "search/search_form.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "forms/form_list.h"
#include "forms/one_window.h"
#include "forms/scheme_form.h"
#include "graphics/markup_pictures.h"
#include "main_context/main_context.h"
#include "memo/memo_frame.h"
#include "model/chat_room_item.h"
#include "model/ps_records.h"
#include "msgbox/view_kinds.h"
#include "room/chat_form_search.h"
#include "views/line_handlers.h"

namespace {

// One copy serves the whole program. set_srh_user_calls replaces it as a whole, so a call left
// unset in the newer struct is unset from then on, even if an earlier one had filled it.
TNY_srh_user_calls g_calls;
// A QPointer turns null by itself when the window is destroyed. FormClose clears it sooner, so
// srh_user_form() stops returning a window whose teardown has begun.
QPointer<TFM_srh_user> g_form;

constexpr int kTabTag = 90;

}  // namespace

void set_srh_user_calls(const TNY_srh_user_calls& calls) {
    g_calls = calls;
}

const TNY_srh_user_calls& srh_user_calls() {
    return g_calls;
}

TFM_srh_user* srh_user_form() {
    return g_form.data();
}

// With WA_DeleteOnClose an accepted close also deletes the window, so code that keeps it across
// events should go through srh_user_form() or a QPointer, not a raw pointer.
TFM_srh_user::TFM_srh_user(QWidget* owner) : TNY_form(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FM_srh_user"));
    FormCreate();
}

// The body runs before the members and the base class are destroyed, so the rows, handlers and
// views named here go while the rest of the window still exists. Each handler object goes before
// its view, and each view before its style.
TFM_srh_user::~TFM_srh_user() {
    FormClose();
    remove_form_window(this, QStringLiteral("FM_srh_user"));
    free_msg_nodes();
    free_box_nodes();
    free_chat_nodes();
    // The transcript's file thread ends before the view and the room go.
    delete FC_chat_handlers;
    delete VIEW_chat;
    delete CHS_style;
    delete FC_file_handlers;
    delete LV_msg_files;
    delete CHS_msg_files;
}

void TFM_srh_user::build_title() {
    PA_title = new QWidget(PA_form);
    PA_title->setObjectName(QStringLiteral("PA_title"));
    PA_title->setFixedHeight(40);
    auto* row = new QHBoxLayout(PA_title);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(8);
    // The button parameter is a reference to the member pointer, which is how the member gets
    // filled. The click handler outlives this call, so it copies the pointer into b instead of
    // capturing the reference.
    const auto add = [&](TOnGraphicButton*& button, const char* name) {
        button = new TOnGraphicButton(PA_title);
        button->setObjectName(QLatin1String(name));
        button->setProperty("Tag", kTabTag);
        button->setFixedSize(config()->Env_font_size > 10 ? 140 : 120, 38);
        button->OnClick = [this, b = button](QObject*) { BTN_search_userClick(b); };
        row->addWidget(button);
    };
    add(BTN_search_user, "BTN_search_user");
    add(BTN_search_box, "BTN_search_box");
    add(BTN_search_chat, "BTN_search_chat");
    add(BTN_search_msg, "BTN_search_msg");
    add(BTN_search_phone, "BTN_search_phone");
    // The integrated and phone cards have no visible way in.
    BTN_search_box->hide();
    // Hidden buttons still take part in the switching: with FC_tab_user false, showEvent passes
    // BTN_search_box as the sender, and it is set down like a visible tab.
    BTN_search_phone->hide();
    row->addStretch(1);
}

// The order matters: the panel comes first because the title and cards are laid on it, and the
// look calls come last because they work on finished widgets. PL_apply_form, for one, uses the tab
// buttons and the arrow labels without a null check.
void TFM_srh_user::FormCreate() {
    set_form_key(QStringLiteral("FM_srh_user"));
    no_save_form = true;
    NoSaveForm = true;
    DialogResult = umk_none;
    FC_ps_items = std::make_unique<TNY_PS_recieved_items>();
    // Everything lies on the panel that the skinned frame keeps below its caption.
    QVBoxLayout* form = make_one_window_panel(this, PA_form);
    Skin_form = make_memo_frame(this, PA_form);
    build_title();
    form->addWidget(PA_title);
    CARD_search = add_one_window_cards(form, PA_form, "CARD_search");
    const auto card = [this](const char* name) { return add_one_window_card(CARD_search, name); };
    CARD_user = card("CARD_user");
    CARD_box = card("CARD_box");
    CARD_chat = card("CARD_chat");
    CARD_msg = card("CARD_msg");
    CARD_phone = card("CARD_phone");
    build_user_card();
    build_msg_card();
    build_box_card();
    build_chat_card();
    build_phone_card();

    FC_calendar = new QCalendarWidget(this);
    FC_calendar->setObjectName(QStringLiteral("FC_calendar"));
    // The popup flag makes the calendar a window of its own although it is a child here, so it is
    // placed in screen coordinates and can reach past the window's edge.
    FC_calendar->setWindowFlags(Qt::Popup);
    FC_calendar->hide();
    connect(FC_calendar, &QCalendarWidget::clicked, this, [this](QDate day) {
        if (FC_claendar_target) FC_claendar_target->setText(day.toString("yyyy-MM-dd"));
        FC_calendar->hide();
    });

    // The shade: the window's colour, dimmed, over everything while a dialog of its own runs.
    PopupPanel_srh = new QWidget(this);
    PopupPanel_srh->setObjectName(QStringLiteral("PopupPanel_srh"));
    // A plain child widget does not paint its palette's window colour unless this is on; without
    // it the shade would be invisible.
    PopupPanel_srh->setAutoFillBackground(true);
    QPalette shade = PopupPanel_srh->palette();
    // The alpha 0x70 is 112 of 255, so the grey covers at about 44 percent and the cards stay
    // recognisable beneath it.
    shade.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80, 0x70));
    PopupPanel_srh->setPalette(shade);
    PopupPanel_srh->hide();

    PL_load_image_file();
    PL_assign_dictionary();
    PL_apply_scale(true);
    PL_apply_form();
    PL_apply_skin_color(config()->Env_skin_color);
    PL_apply_skin_form();
    resize(kSrhUserWidth, kSrhUserHeight);
}

void TFM_srh_user::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    // The panel follows the window also while the window system draws the frame.
    Skin_form->ResizePanel();
    // The shade reaches one pixel past each side: for a width of 820 it starts at -1 and is 822
    // wide. A hidden shade is not resized here and keeps its old geometry.
    if (PopupPanel_srh->isVisible()) PopupPanel_srh->setGeometry(-1, 0, width() + 2, height());
}

// The guard makes a second call do nothing. The pointer is cleared only if it still names this
// window, so a late teardown cannot drop a newer one.
void TFM_srh_user::FormClose() {
    if (closing_done_) return;
    closing_done_ = true;
    FC_form_close = true;
    form_close = true;
    if (g_calls.hide_hint) g_calls.hide_hint();
    if (g_form == this) g_form = nullptr;
}

bool TFM_srh_user::CloseQuery() {
    // Without the force flag, closing needs the show to have finished and no work to be running.
    // For example, showing_end and working_end true with working also true gives false, and the
    // window stays.
    if (!FC_force_close && !(showing_end && working_end && !working)) return false;
    return true;
}

// The tab click comes last because it picks the field to focus from the visibility that
// PL_reposition_controls has just set. It runs at each show, so a window shown again returns to
// the tab of FC_tab_user.
void TFM_srh_user::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    working_end = true;
    showing_end = true;
    PL_reposition_controls();
    PL_setup_box_kind();
    PL_resize_result_columns();
    BTN_search_userClick(FC_tab_user ? BTN_search_user : BTN_search_box);
}

void TFM_srh_user::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // The Esc that closed a list popup is not meant for the window.
        if (take_picker_escape()) return;
        if (!FC_form_close && showing_end && working_end) {
            // Set before close() so that another Esc during the closing is ignored, and taken back
            // when the close is refused, or Esc would stay dead.
            FC_form_close = true;
            if (!close()) FC_form_close = false;
        }
        return;
    }
    TNY_form::keyPressEvent(event);
}

// The buttons' down state is the record of the chosen tab; the result is null while no button is
// down.
TOnGraphicButton* TFM_srh_user::current_tab() const {
    for (TOnGraphicButton* b :
         {BTN_search_user, BTN_search_box, BTN_search_chat, BTN_search_msg, BTN_search_phone})
        if (b->down()) return b;
    return nullptr;
}

void TFM_srh_user::BTN_search_userClick(TOnGraphicButton* sender) {
    FC_calendar->hide();
    for (TOnGraphicButton* b :
         {BTN_search_user, BTN_search_box, BTN_search_chat, BTN_search_msg, BTN_search_phone})
        b->Setdown(b == sender);
    if (sender == BTN_search_user) {
        // The card is switched before the focus test: isVisibleTo also looks at the parents, and a
        // page that is not current is hidden, so ED_all would count as invisible.
        CARD_search->setCurrentWidget(CARD_user);
        (ED_all->isVisibleTo(this) ? ED_all : ED_name)->setFocus();
    } else if (sender == BTN_search_chat) {
        PL_reset_chat_card();
        CARD_search->setCurrentWidget(CARD_chat);
        FC_current_chat_btn = nullptr;
        BTN_chat_1Click(BTN_chat_1);
    } else if (sender == BTN_search_msg) {
        PL_reset_msg_card();
        CARD_search->setCurrentWidget(CARD_msg);
        BTN_msg_allClick(BTN_msg_all);
    } else if (sender == BTN_search_phone) {
        PL_arrange_phone_card();
        FC_current_phone_btn = nullptr;
        BTN_phone_allClick(BTN_phone_all);
        CARD_search->setCurrentWidget(CARD_phone);
    } else {
        CARD_search->setCurrentWidget(CARD_box);
        ED_keyword->setFocus();
        // Its chat search needs every room list: those never read are loaded now.
        if (g_calls.start_background_data) g_calls.start_background_data();
    }
}

void TFM_srh_user::PL_reposition_controls() {
    const auto c = config();
    // The people list's columns of this window; other windows keep the settings' values.
    Env_visible_user_paycl = Env_visible_user_payra = Env_visible_user_class = false;
    Env_visible_tel_company = Env_visible_tel_office = Env_visible_tel_mobile = false;
    Env_visible_email = Env_visible_workname = false;
    Env_visible_company = Env_visible_group = Env_visible_user_id = true;

    // The unified box and the classic form exclude each other, and the detail summary needs both
    // the unified box and a non-empty FC_srh_data.
    const bool unified = c->Env_use_search_all;
    for (QWidget* w : {static_cast<QWidget*>(LA_all), PA_all}) w->setVisible(unified);
    PA_top_client->setVisible(!unified);
    BTN_search->setVisible(!unified);
    LA_result_cnt->hide();
    BTN_reset->hide();
    PA_srh_detail->setVisible(unified && !FC_srh_data.isEmpty());
    BTN_search_box->hide();
    BTN_search_phone->hide();
    // Worked out again at each show, since the font size may have changed since build_title: size
    // 10 gives 120 pixels, size 11 gives 140.
    const int tab_width = c->Env_font_size > 10 ? 140 : 120;
    for (TOnGraphicButton* b :
         {BTN_search_user, BTN_search_box, BTN_search_chat, BTN_search_msg, BTN_search_phone})
        b->setFixedSize(tab_width, 38);
    const bool pages = c->Env_listview_max_count != 9999;
    BTN_prev->setVisible(pages);
    BTN_next->setVisible(pages);
    PL_fill_company_list();
    PL_fill_contacts_list();
    PL_build_result_columns();
    PA_title->layout()->activate();
}

void TFM_srh_user::hint(const QString& text, int ms, bool error) {
    if (g_calls.display_hint) g_calls.display_hint(this, text, ms, error);
}

void TFM_srh_user::PL_show_calendar(QLabel* label) {
    // A call while the calendar is open only closes it, whichever label asked; moving it to
    // another label takes a second call.
    if (FC_calendar->isVisible()) {
        FC_calendar->hide();
        return;
    }
    FC_claendar_target = label;
    const QDate today = QDate::currentDate();
    FC_calendar->setMaximumDate(today);
    // The text is read in the same form the calendar's click handler writes. An empty text or a
    // month 13 gives an invalid date, and today is selected instead.
    const QDate shown = QDate::fromString(label->text(), "yyyy-MM-dd");
    FC_calendar->setSelectedDate(shown.isValid() ? shown : today);
    FC_calendar->adjustSize();
    FC_calendar->move(label->mapToGlobal(QPoint(0, label->height())));
    FC_calendar->show();
    FC_calendar->raise();
    FC_calendar->setFocus();
}

// ---- look ---------------------------------------------------------------------------------------

void TFM_srh_user::PL_apply_form() {
    TNY_form::PL_apply_form();
    const auto c = config();
    for (TOnGraphicButton* b :
         {BTN_search_user, BTN_search_box, BTN_search_chat, BTN_search_msg, BTN_search_phone}) {
        b->hotFontStyle = 1;
        b->SetUseSelectLine(c->Env_btn_tab_down_use_line);
    }
    for (QLabel* arrow : {PA_term, PA_type, PA_target}) arrow->setCursor(Qt::PointingHandCursor);
}

// ---- the one window ----------------------------------------------------------------------------

TFM_srh_user* show_srh_user(bool tab_user) {
    TFM_srh_user* const made = open_one_window<TFM_srh_user>(
        g_form, "show_srh_user", true, [] { return new TFM_srh_user; },
        {.setup =
             [tab_user](TFM_srh_user* w) {
                 w->main_form = get_main_form();
                 // showEvent reads this flag to choose the first tab.
                 w->FC_tab_user = tab_user;
             },
         .loaded = [](TFM_srh_user* w) { w->resize(kSrhUserWidth, kSrhUserHeight); }});
    // The pointer is read again because it is null if the window has gone or begun its teardown
    // meanwhile; the opener's own result is returned then.
    TFM_srh_user* form = g_form.data();
    if (!form) return made;
    if (get_main_topmost()) {
        // The pin is pushed only when the window is not yet top-most; an unpinned main window
        // leads to restoring and focusing instead.
        if (!form->top_most) form->Skin_form->SetTopmostPushed(true);
    } else {
        restore_and_focus_form(form);
    }
    return form;
}
