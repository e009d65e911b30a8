// TFM_openchat_list: the page requests, restarts, sort menu, joining and closing rules.
#include "room/open_chat_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/confirmbox.h"
#include "dialogs/dialog_common.h"
#include "fetch/chat_collect_requests.h"
#include "fetch/fetch_client.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "graphics/canvas.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "rows/list_row_painters.h"
#include "rows/row_frame.h"
#include "views/chat_input.h"

namespace {

// A page with fewer rows than this is taken as the last one in PL_read_openchat_list_completed.
// The number is not sent with the request, so it has to equal the page size the server answers
// with.
constexpr int kPageRows = 20;
// The search bar and the info line keep fixed heights; PL_resize_form gives the list what remains,
// so a panel 800 high leaves 800 - 44 - 34 = 722 for it.
constexpr int kTopHeight = 44, kInfoHeight = 34;

// frames: the pictures side by side in the file (normal, hover, down, ...).
TOnGraphicButton* make_button(QWidget* parent, const char* name, const char* picture, int frames) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetBitmapFile(skin_image(QString::fromLatin1(picture)));
    b->SetMulti_div(frames);
    b->OnlyUsePng = true;
    b->resize(20, 20);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A sort item's caption: its text, the character 20 and the radio picture of its state.
QString order_caption(int text, bool on) {
    return dictionary_text(text) + QChar(0x14) +
           skin_image(on ? QStringLiteral("btn_radio_on.png")
                         : QStringLiteral("btn_radio_off.png"));
}

}  // namespace

// Builds the widgets with plain Qt parents, so they are deleted with the window. The order matters
// towards the end: the shared room list is bound to the tree, texts and colours are set on widgets
// that must already exist, and the skinned frame comes last.
TFM_openchat_list::TFM_openchat_list(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_openchat_list"));
    set_form_key(QStringLiteral("FM_openchat_list"));
    NoSaveForm = true;
    no_save_form = true;
    setAutoFillBackground(true);
    // Everything lies on the panel the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));

    PA_top = new QWidget(PA_form);
    PA_top->setObjectName(QStringLiteral("PA_top"));
    BTN_openchat_search = make_button(PA_top, "BTN_openchat_search", "search_icon.png", 1);
    ED_keyword = new QLineEdit(PA_top);
    ED_keyword->setObjectName(QStringLiteral("ED_keyword"));
    BTN_openchat_reset = make_button(PA_top, "BTN_openchat_reset", "btn_del.png", 1);
    BTN_openchat_reset->hide();
    BTN_openchat_sort = make_button(PA_top, "BTN_openchat_sort", "btn_icon_sort.png", 4);
    PM_order = new QMenu(this);
    PM_order->setObjectName(QStringLiteral("PM_order"));
    PM_order_new = PM_order->addAction(QString());
    PM_order_new->setObjectName(QStringLiteral("PM_order_new"));
    PM_order_name = PM_order->addAction(QString());
    PM_order_name->setObjectName(QStringLiteral("PM_order_name"));
    connect(PM_order_new, &QAction::triggered, this, [this] { PM_orderClick(false); });
    connect(PM_order_name, &QAction::triggered, this, [this] { PM_orderClick(true); });
    // The menu opens with its top left corner at the button's bottom left corner, in screen
    // coordinates.
    BTN_openchat_sort->OnClick = [this](QObject*) {
        PM_order->popup(BTN_openchat_sort->mapToGlobal(QPoint(0, BTN_openchat_sort->height())));
    };
    BTN_openchat_search->OnClick = [this](QObject*) { ED_keywordEnter(); };
    BTN_openchat_reset->OnClick = [this](QObject*) { BTN_openchat_resetClick(); };
    connect(ED_keyword, &QLineEdit::returnPressed, this, [this] { ED_keywordEnter(); });

    PA_client = new QWidget(PA_form);
    PA_client->setObjectName(QStringLiteral("PA_client"));
    LA_empty = plain_label(PA_client);
    LA_empty->setObjectName(QStringLiteral("LA_empty"));
    LA_empty->setAlignment(Qt::AlignCenter);
    QFont bold = LA_empty->font();
    bold.setBold(true);
    bold.setPointSize(10);
    LA_empty->setFont(bold);
    TR_openchat_list = new TOnTreeviewWidget(PA_client);
    TR_openchat_list->setObjectName(QStringLiteral("TR_openchat_list"));
    TR_openchat_list->ItemHeight = 28;
    TR_openchat_list->hide();
    // The row under the pointer is drawn hot; hints and the button area as the main trees.
    {
        const auto cfg = config();
        TR_openchat_list->Fhot_use_track = true;
        TR_openchat_list->UseGroupHint = cfg->Env_main_use_hint;
        TR_openchat_list->UseButtonArea = cfg->Env_main_use_button_area;
        // The scale factors are handed over as percentages: a factor of 1.25 becomes 125.
        TR_openchat_list->ScaleHint(cfg->Env_scalefactor_d * 100.0, cfg->Env_scalefactor * 100.0);
    }
    hook_row_painter(TR_openchat_list,
                     [this](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c, const TRect& r,
                            unsigned s, int stage, bool& pi, bool& dd) {
                         // Painting can still be asked for while the window or the program closes.
                         // The row is then left alone, with dd cleared, so that no room data is
                         // touched during the teardown.
                         if (form_close || main_closing_flag) {
                             dd = false;
                             return;
                         }
                         custom_drawitem_treeview_open_chatlist(t, n, c, r, s, stage, pi, dd);
                     });
    // Scrolling to the end asks for the next page; PL_read_openchat_list_more decides whether
    // there is one to ask for.
    TR_openchat_list->OnReadData = [this](TOnTreeviewWidget*) { PL_read_openchat_list_more(); };
    TR_openchat_list->OnDblClick = [this](TOnTreeviewWidget* t) {
        TR_openchat_listDblClick(t->Selected());
    };

    PA_info = new QWidget(PA_form);
    PA_info->setObjectName(QStringLiteral("PA_info"));
    LA_open_info = plain_label(PA_info);
    LA_open_info->setObjectName(QStringLiteral("LA_open_info"));
    LA_open_info->setFont(bold);

    // The room list is shared and not owned by this window. Rooms still in it are dropped before
    // it is bound to the new tree, and the binding has to stand before the first page creates
    // rooms.
    chat_room_list_openchat().clear_all_chat_rooms();
    chat_room_list_openchat().Ftreeview = TR_openchat_list;
    PL_assign_dictionary();
    PL_apply_skin_color(config()->Env_skin_color);
    Skin_form = make_dialog_frame(this, PA_form);
    Skin_form->SetFormMinWidth(470);
    Skin_form->SetFormMinHeight(800);
    resize(470, 800);
    setMinimumSize(470, 800);
}

void TFM_openchat_list::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    PL_resize_form();
}

// Runs while the tree still exists, since child widgets are deleted only later by the QWidget
// destructor. The shared list must not keep a pointer to this tree, but a binding to some other
// tree is left as it is.
TFM_openchat_list::~TFM_openchat_list() {
    TNY_chat_room_list& list = chat_room_list_openchat();
    // The rooms first: they delete their own rows of the tree.
    list.clear_all_chat_rooms();
    if (list.Ftreeview == TR_openchat_list) list.Ftreeview = nullptr;
    TR_openchat_list->Items.Clear();
}

// Also called from the constructor, so it may touch only widgets that exist by then. The sort
// captions are renewed here too, because their text comes from the same dictionary.
void TFM_openchat_list::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    setWindowTitle(dictionary_text(8000254));
    ED_keyword->setPlaceholderText(dictionary_text(8000277));
    LA_empty->setText(dictionary_text(8000349));
    LA_open_info->setText(dictionary_text(8000654));
    set_order_captions();
}

// Derives the row colours in a chain: the shade of the hot colour by 48 gives
// treeview_sel_st_color, and that one shaded by 64 gives the pen colour. The order of the
// assignments therefore matters.
void TFM_openchat_list::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    const auto c = config();
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(gfx_rgb_to_pixel(colour)));
    setPalette(p);
    // The list in the configured list colour, as the main window's lists; its rows pick
    // readable texts on it.
    const TColor tree = c->get_treeview_color() != clNone ? c->get_treeview_color() : clWindow;
    treeview_color = tree;
    treeview_hot_color = c->get_select_color();
    treeview_selected_color = c->get_selected_color();
    treeview_sel_st_color = gfx_color_shade(treeview_hot_color, 48);
    treeview_pen_color = gfx_color_shade(treeview_sel_st_color, 64);
    TR_openchat_list->Color = tree;
    TR_openchat_list->update();
    // The captions on the skin colour readable; the keyword edit white.
    const QColor text = QColor::fromRgb(gfx_rgb_to_pixel(gfx_contrast_color(colour, clWindowText)));
    for (QLabel* label : {LA_open_info, LA_empty}) {
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, text);
        label->setPalette(lp);
    }
    ED_keyword->setStyleSheet(QStringLiteral("QLineEdit{background:white;color:black}"));
}

// FC_order is the single source of the radio state. Any value other than "title" shows the date
// item as chosen, which matches the initial "date".
void TFM_openchat_list::set_order_captions() {
    const bool by_title = FC_order == u"title";
    PM_order_new->setText(order_caption(8000319, !by_title));
    PM_order_name->setText(order_caption(8000320, by_title));
}

void TFM_openchat_list::PL_load_form() {
    TNY_form::PL_load_form();
    PL_resize_form();
}

// Lays the top bar out from both ends and gives the keyword edit the rest. With a panel 470 wide,
// the sort button is at 430, the reset button at 404, the edit starts at 46 and is 404 - 6 - 46 =
// 352 wide.
void TFM_openchat_list::PL_resize_form() {
    // A resize can arrive before the constructor has made the frame; there is nothing to lay out
    // yet.
    if (!Skin_form) return;
    Skin_form->ResizePanel();
    const int w = PA_form->width(), height = PA_form->height();
    PA_top->setGeometry(0, 0, w, kTopHeight);
    const int mid = (kTopHeight - 20) / 2;
    BTN_openchat_search->move(16, mid);
    BTN_openchat_sort->move(w - 20 - 20, mid);
    BTN_openchat_reset->move(BTN_openchat_sort->x() - 6 - 20, mid);
    const int left = BTN_openchat_search->x() + 20 + 10;
    ED_keyword->setGeometry(left, mid, BTN_openchat_reset->x() - 6 - left, 20);
    PA_info->setGeometry(0, height - kInfoHeight, w, kInfoHeight);
    LA_open_info->setGeometry(16, 0, w - 32, kInfoHeight);
    PA_client->setGeometry(0, kTopHeight, w, height - kTopHeight - kInfoHeight);
    // The tree and the empty text cover the same area; PL_read_openchat_list_completed shows one
    // and hides the other.
    TR_openchat_list->setGeometry(0, 0, PA_client->width(), PA_client->height());
    LA_empty->setGeometry(0, 0, PA_client->width(), PA_client->height());
}

void TFM_openchat_list::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    // A window can be shown more than once, but the first page is requested only on the first
    // show. The flag also opens the way for CloseQuery, which refuses until it is set.
    if (FC_showing_end) return;
    FC_working_end = true;
    FC_showing_end = true;
    // The first page is asked once the window is up, so that it paints while it waits.
    QTimer::singleShot(0, this, [this] { PL_read_openchat_list(); });
}

// Requests page FC_page and returns once Execute is done; the rows are added by the callbacks
// during that call. Callers set FC_page, FC_order and the keyword beforehand. A failure is only
// logged, and the rows already listed stay.
void TFM_openchat_list::PL_read_openchat_list() {
    // The button follows the raw text while the request uses the trimmed one: a keyword of two
    // blanks shows the button but filters by an empty text.
    BTN_openchat_reset->setVisible(!ED_keyword->text().isEmpty());
    // While this is set, scrolling, Enter, the reset button, double clicks and closing are
    // refused. It matters because PL_read_openchat_list_after_read lets events run between rows.
    FC_reading_list = true;
    // An empty page brings no rows to count: it ends the reading.
    last_page_rows = 0;
    {
        TNY_fetch_packet_object client;
        client.command = 33013;
        client.TreeView = static_cast<TOnTreeview*>(TR_openchat_list);
        client.set_user_id(own_user_id());
        client.sqlDBKind = server_db_kind();
        client.UseAllRead = false;
        // The parameters go by position: order, keyword, page.
        client.sqlParams = {FC_order, ED_keyword->text().trimmed(), QString::number(FC_page)};
        client.OnAfterReadEvent = [this](TNY_fetch_packet_object* c, TNY_fetch_read_after_kind,
                                         const QString& ids) {
            PL_read_openchat_list_after_read(c, ids);
        };
        client.OnReadDataCompleted = [this](TNY_fetch_packet_object* c) {
            PL_read_openchat_list_completed(c);
        };
        client.OnError = [](TNY_fetch_packet_object*, const QString& text, int position) {
            add_log(QStringLiteral("[PL_read_openchat_list] error %1: ").arg(position) + text, 1);
        };
        if (!client.Execute() || client.OccursError)
            add_log(QStringLiteral("[PL_read_openchat_list] page %1 failed").arg(FC_page), 1);
    }
    FC_reading_list = false;
}

// Turns the rows of the answer into rooms of the shared list, which is bound to the tree. The ids
// that came along are passed to search_ps before the rooms are made.
void TFM_openchat_list::PL_read_openchat_list_after_read(TNY_fetch_packet_object* client,
                                                         const QString& ids) {
    if (main_closing_flag || !client) return;
    if (!ids.isEmpty())
        if (const auto& search = chat_window_calls().main.search_ps) search(ids, PA_client);
    last_page_rows = client->sqlResult.Count();
    for (int i = 0; i < client->sqlResult.Count(); ++i) {
        chat_room_list_openchat().create_room_item(utnck_add, *client->sqlResult.GetFields(i), 0,
                                                   false, false, false, true, true);
        // Lets the window paint after each row. User input is held back, so no click or key
        // reaches a half filled list.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    client->sqlResult.clear_object();
}

void TFM_openchat_list::PL_read_openchat_list_completed(TNY_fetch_packet_object* client) {
    // The larger of the two counts decides, and a missing client counts as 0. With 20 rows another
    // page may follow; with 7, or none, FFirstReadData becomes true and scrolling asks no more.
    const int rows = client ? std::max(client->DataRowCount, last_page_rows) : 0;
    TR_openchat_list->FFirstReadData = rows < kPageRows;
    TR_openchat_list->setVisible(TR_openchat_list->Items.Count() > 0);
    LA_empty->setVisible(TR_openchat_list->Items.Count() == 0);
}

void TFM_openchat_list::PL_read_openchat_list_more() {
    // The page number must not move while a page is being read or after the last one, or a page
    // would be skipped.
    if (is_logouting() || FC_reading_list || TR_openchat_list->FFirstReadData) return;
    ++FC_page;
    PL_read_openchat_list();
}

// Empties the list and begins at page 1 with the current keyword and order. The rooms go before
// the tree's items, since they delete their own rows, and the end mark is cleared so that
// scrolling works again.
void TFM_openchat_list::PL_restart(bool from_sort) {
    if (FC_reading_list && !from_sort) return;
    chat_room_list_openchat().clear_all_chat_rooms();
    TR_openchat_list->Items.Clear();
    TR_openchat_list->FFirstReadData = false;
    FC_page = 1;
    last_page_rows = 0;
    PL_read_openchat_list();
}

void TFM_openchat_list::BTN_openchat_resetClick() {
    // PL_restart would refuse as well during a read, but by then the keyword would already be
    // gone.
    if (FC_reading_list) return;
    ED_keyword->clear();
    PL_restart(false);
}

void TFM_openchat_list::ED_keywordEnter() {
    if (FC_reading_list) return;
    PL_restart(false);
}

void TFM_openchat_list::PM_orderClick(bool by_title) {
    FC_order = by_title ? QStringLiteral("title") : QStringLiteral("date");
    // The captions change before the read, which does not return until the page is done.
    set_order_captions();
    PL_restart(true);
}

// Resolves the row to its room by key. A joined room is opened and another one is offered in the
// join card; both ways end the dialog with umk_ok by setting DialogResult.
void TFM_openchat_list::TR_openchat_listDblClick(TOnTreeNode* node) {
    if (FC_reading_list || !node) return;
    auto* item = node->DataAs<TNY_open_chatlist_item>();
    if (!item) return;
    TNY_chat_room_item* room =
        chat_room_list_openchat().get_chat_item_in_chattingroom(item->Froom_key);
    if (!room) return;
    const QString owner = get_user_display_name(
        nullptr, find_contacts_item_of_id(room->Fopen_owner), 0, false, false);
    const QString info =
        owner + QStringLiteral("  |  ") +
        dictionary_text(8000259).replace(QLatin1String("%s"), room->Fopen_cur_count);
    const QString key = room->room_key();
    if (room->Fopen_join) {
        // The directory's own room object is not the one to show: the chat window needs the joined
        // room from chat_room_list_open(). If it is not found there, the directory stays open.
        if (TNY_chat_room_item* joined = chat_room_list_open().get_chat_item_in_chattingroom(key)) {
            const auto& show = chat_window_calls().main.show_chat_form;
            if (show) show(joined, false, 0);
            QApplication::processEvents();
            hide();
            DialogResult = umk_ok;
        }
        return;
    }
    QString input;
    const TNY_modal_kind answer = showmodal_confirmbox(
        this, QStringLiteral("OPEN"), key, dictionary_text(8000261), room->Fopen_title,
        dictionary_text(room->Fopen_use_pass ? 800023 : 800022), info, room->Fopen_desc,
        room->Fopen_use_pass, room->Fopen_max_count.toInt(), room->Fopen_cur_count.toInt(), input);
    // A refused card returns to the directory with its list unchanged.
    if (answer != umk_ok) return;
    hide();
    PL_join_open_chat(key, false);
    DialogResult = umk_ok;
}

// Closing is refused until the window has been shown and while a page is read or other work runs,
// because the read still uses this window. FC_force_close overrides all of it.
bool TFM_openchat_list::CloseQuery() {
    if (FC_force_close) return true;
    return FC_showing_end && FC_working_end && !FC_reading_list && !working;
}

void TFM_openchat_list::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc is swallowed even when closing is refused, so it never reaches the base class.
        if (!form_close && CloseQuery()) DialogResult = umk_cancel;
        return;
    }
    TNY_form::keyPressEvent(event);
}

// Runs the directory as a modal dialog and destroys it on return, which also empties the shared
// room list. An exception is logged; before the loop has answered, the result is then umk_cancel.
TNY_modal_kind show_openchat_list() {
    add_log(QStringLiteral("[STEP] show_create_open_chat..."), 0);
    TNY_modal_kind answer = umk_cancel;
    try {
        auto form = std::make_unique<TFM_openchat_list>(nullptr);
        form->ParentName = QStringLiteral("FM_main");
        form->PL_load_form();
        answer = run_dialog_loop(form.get(), false);
        // The loop is over, so CloseQuery must no longer hold the window back.
        form->FC_force_close = true;
        form->hide();
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [show_openchat_list] ") + QString::fromUtf8(e.what()), 1);
    }
    return answer;
}
