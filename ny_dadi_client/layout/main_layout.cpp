// The main window's buddy card: the list area, the cards of the lists with their trees, the
// splitter and the right-hand pane, and the shared helpers of the layout's concerns.
#include "layout/main_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <utility>

#include "chatview/on_chat_view.h"
#include "controls/align_layout.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_splitter.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "forms/plain_label.h"
#include "layout/find_edits.h"
#include "layout/layout_panels.h"
#include "layout/list_menus.h"
#include "layout/list_tabs.h"
#include "layout/person_menus.h"
#include "layout/right_pane.h"
#include "layout/tab_buttons.h"
#include "layout/title_find_bars.h"
#include "layout/title_tab_buttons.h"

namespace {

// The pause timer over a single-shot QTimer.
class TNY_qt_pause_timer : public TNY_pause_timer {
public:
    // The QTimer is a child of owner and is also deleted by this object, whichever goes first.
    explicit TNY_qt_pause_timer(QObject* owner) : timer_(new QTimer(owner)) {
        timer_->setSingleShot(true);
        // OnTimer is looked up at each timeout, not copied here, so the handler can be set or
        // replaced after construction; an empty one is skipped.
        QObject::connect(timer_, &QTimer::timeout, [this] {
            if (OnTimer) OnTimer();
        });
    }
    // If the owner was destroyed first, the QPointer has become null and deleting null does
    // nothing. Otherwise the timer goes here, and with it the connection whose lambda captured
    // this.
    ~TNY_qt_pause_timer() override { delete timer_.data(); }
    // Starting a running QTimer begins the wait anew, which makes this a pause timer: start(300)
    // at 0 ms and again at 200 ms fires once, at 500 ms.
    void start(int ms) override { timer_->start(ms); }
    void stop() override { timer_->stop(); }
    [[nodiscard]] bool active() const override { return timer_->isActive(); }
    [[nodiscard]] int interval() const override { return timer_->interval(); }

private:
    QPointer<QTimer> timer_;
};

// Constructing the layout with the widget installs it there, so own can fetch it later and the
// widget owns it.
TNY_align_layout* aligned(QWidget* w) {
    return new TNY_align_layout(w);
}

// Adds a widget to one side of a container and hands it back with its type. The extent is a width
// for alLeft and alRight and a height for any other alignment: alTop with 38 gives a height of 38,
// alLeft with 4 a width of 4. With 0 the size is left alone. It is set before addAligned, so the
// layout receives the widget at its intended size.
template <class W>
W* add(TNY_align_layout* layout, W* w, TAlign align, int extent = 0) {
    if (extent > 0) {
        if (align == alLeft || align == alRight)
            w->resize(extent, w->height());
        else
            w->resize(w->width(), extent);
    }
    layout->addAligned(w, align);
    return w;
}

// The alignment layout a container holds.
TNY_align_layout* own(QWidget* w) {
    // The cast is unchecked, so this is just for widgets that went through aligned or card.
    // PA_addr_find, for example, carries a QHBoxLayout and must not be passed.
    return static_cast<TNY_align_layout*>(w->layout());
}

// Makes a page that already has its alignment layout, which is why callers can use own on it
// straight away.
QWidget* card(QStackedWidget* stack, const char* name) {
    auto* w = new QWidget(stack);
    w->setObjectName(QString::fromLatin1(name));
    stack->addWidget(w);
    aligned(w);
    return w;
}

TOnTreeviewWidget* tree(QWidget* parent, const char* name) {
    auto* t = new TOnTreeviewWidget(parent);
    t->setObjectName(QString::fromLatin1(name));
    // The control has a Name field besides Qt's object name; both get the same string.
    t->Name = t->objectName();
    t->BorderSingle = false;
    return t;
}

TOnScrollBar* bar(QWidget* parent, const char* name) {
    auto* b = new TOnScrollBar(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetKind(sbVertical);
    b->resize(8, b->height());
    // Bars start hidden; the code that shows a tree decides whether its bar appears.
    b->hide();
    return b;
}

QLabel* empty_label(QWidget* parent, const char* name, const QString& text) {
    auto* l = plain_label(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: #868E96; background: white;"));
    return l;
}

QWidget* plain(QWidget* parent, const char* name) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

// The order matters throughout. The three build methods create the widgets, the helper objects
// then take a reference to this layout, and the bars are made when all helpers exist. Handlers
// that reach into helpers are attached last, so none can run against a null pointer.
TNY_main_layout::TNY_main_layout(QWidget* form, QWidget* card_widget)
    : FM_main(form), CARD_buddy(card_widget) {
    search_timer_ = std::make_unique<TNY_qt_pause_timer>(card_widget);
    // Comes first because build_cards puts its pages into PA_tab_card and build_right_pane fills
    // PA_tab_right_part, both made here.
    build_list_area();
    build_cards();
    build_right_pane();
    tabs_ = std::make_unique<TNY_list_tabs>(*this);
    bars_ = std::make_unique<TNY_title_find_bars>(*this);
    finds_ = std::make_unique<TNY_find_edits>(*this);
    title_tabs_ = std::make_unique<TNY_title_tab_buttons>(*this);
    tab_buttons_ = std::make_unique<TNY_tab_buttons>(*this);
    right_ = std::make_unique<TNY_right_pane>(*this);
    menus_ = std::make_unique<TNY_list_menus>(*this);
    person_menus_ = std::make_unique<TNY_person_menus>(form);
    // Copies of the pointers, not references to the members: the trees have to exist by now, and
    // replacing one later would not reach person_menus_.
    person_menus_->TR_user_buddy = TR_user_buddy;
    person_menus_->TR_user_search = TR_user_search;
    person_menus_->TR_selected_users = TR_selected_users;
    // The run-time bars, in the order the window makes them.
    bars_->PL_make_title_buddy_bar();
    bars_->PL_make_phone_find_bar();
    bars_->PL_make_link_find_bar();
    bars_->PL_make_chat_find_bar();
    bars_->PL_make_msg_find_bar();
    bars_->PL_make_search_filter_bar();
    bars_->anchor();
    // The title-area tab rows follow the list area's width.
    PA_buddy->OnResize = [this] {
        title_tabs_->PL_reposition_title_top_tab_button();
        title_tabs_->PL_reposition_title_chat_tab_button();
    };
    finds_->attach();
    tab_buttons_->attach_read_more();
    // Set at the end because the handler uses finds_; set_search_timer carries it over to another
    // timer.
    search_timer_->OnTimer = [this] { finds_->TM_search_buddyTimer(); };
}

TNY_main_layout::~TNY_main_layout() = default;

// Does the part of the setup that waits for the login: the tab rows are placed, the title's find
// bar is made and the context menus get their captions.
void TNY_main_layout::after_login() {
    title_tabs_->PL_reposition_title_top_tab_button();
    title_tabs_->PL_reposition_title_chat_tab_button();
    bars_->PL_make_title_find_bar(true);
    menus_->PL_init_view_list_menus();
}

void TNY_main_layout::set_search_timer(std::unique_ptr<TNY_pause_timer> timer) {
    if (!timer) return;
    // The handler moves across before the assignment destroys the old timer. A wait already
    // running in the old timer is lost, and a null argument keeps the present timer.
    timer->OnTimer = std::move(search_timer_->OnTimer);
    search_timer_ = std::move(timer);
}

void TNY_main_layout::build_list_area() {
    TNY_align_layout* main = aligned(CARD_buddy);
    main->setContentsMargins(0, 0, 0, 0);
    PA_buddy = add(main, new TNY_bar_panel(QStringLiteral("PA_buddy"), CARD_buddy), alClient, 380);
    // The bar between the lists and the right-hand pane: a drag gives the lists their width,
    // each side keeping its minimum.
    auto* split = new TOnSplitter(CARD_buddy);
    split->setObjectName(QStringLiteral("SPLIT_tab_right_part"));
    split->SetTextureColor1(make_rgb(0xDE, 0xE2, 0xE6));
    split->SetTextureColor2(make_rgb(0xDE, 0xE2, 0xE6));
    split->MinSize = TNY_right_pane::kMinListWidth;
    split->ClientMinSize = TNY_right_pane::kMinRightWidth;
    // right_ does not exist yet at this point; right() is called when the user drags, long after
    // the constructor has created it.
    split->OnMoved = [this](TOnCustomSplitter*) { right().SPLIT_tab_right_partMoved(); };
    SPLIT_tab_right_part = add(main, split, alLeft, 4);
    SPLIT_tab_right_part->hide();
    PA_tab_right_part =
        add(main, new TNY_bar_panel(QStringLiteral("PA_tab_right_part"), CARD_buddy), alClient);
    // With the splitter and this pane hidden, PA_buddy is the one visible child and fills the
    // card. PL_change_visible_card_tab_panel asks for the pane to open when the configuration
    // wants it.
    PA_tab_right_part->hide();

    // Panels on the same side are placed in the order they are added, so the rows run from the
    // organisation choice through title and advert to the search controls, with the client area
    // below.
    TNY_align_layout* area = aligned(PA_buddy);
    PA_org_select =
        add(area, new TNY_bar_panel(QStringLiteral("PA_org_select"), PA_buddy), alTop, 38);
    PA_org_select->hide();
    PA_buddy_title =
        add(area, new TNY_bar_panel(QStringLiteral("PA_buddy_title"), PA_buddy), alTop, 60);
    LA_title = plain_label(PA_buddy_title);
    LA_title->setObjectName(QStringLiteral("LA_title"));
    QFont font = LA_title->font();
    font.setBold(true);
    font.setPointSize(13);
    LA_title->setFont(font);
    // The height of 1 is a placeholder while the strip is hidden; PL_show_advert sets the real
    // one.
    PA_advert = add(area, new TNY_bar_panel(QStringLiteral("PA_advert"), PA_buddy), alTop, 1);
    PA_advert->hide();
    PA_search_ctrls =
        add(area, new TNY_bar_panel(QStringLiteral("PA_search_ctrls"), PA_buddy), alTop, 40);
    PA_search_ctrls->hide();
    PA_buddy_client = add(area, plain(PA_buddy, "PA_buddy_client"), alClient);
    TNY_align_layout* client = aligned(PA_buddy_client);
    PA_buddy_bottom =
        add(client, new TNY_bar_panel(QStringLiteral("PA_buddy_bottom"), PA_buddy_client), alBottom,
            106);
    PA_buddy_bottom->hide();
    PA_tab_card = add(client, new QStackedWidget(PA_buddy_client), alClient);
    PA_tab_card->setObjectName(QStringLiteral("PA_tab_card"));
}

// Creates a page for each list and leaves the buddy page in front. Pages with several trees stack
// them in one client area and start with them hidden, so whoever shows one has to hide its
// neighbour.
void TNY_main_layout::build_cards() {
    CARD_tab_buddy = card(PA_tab_card, "CARD_tab_buddy");
    auto* buddy = own(CARD_tab_buddy);
    PA_buddy_find =
        add(buddy, new TNY_bar_panel(QStringLiteral("PA_buddy_find"), CARD_tab_buddy), alTop, 50);
    PA_org_tab =
        add(buddy, new TNY_bar_panel(QStringLiteral("PA_org_tab"), CARD_tab_buddy), alTop, 40);
    PA_org_tab->hide();
    PA_search_filter = add(
        buddy, new TNY_bar_panel(QStringLiteral("PA_search_filter"), CARD_tab_buddy), alTop, 30);
    PA_search_filter->hide();
    PA_search_tab =
        add(buddy, new TNY_bar_panel(QStringLiteral("PA_search_tab"), CARD_tab_buddy), alTop, 30);
    PA_search_tab->hide();
    PA_buddy_trees = add(buddy, plain(CARD_tab_buddy, "PA_buddy_trees"), alClient);
    TNY_align_layout* trees = aligned(PA_buddy_trees);
    // Makes a tree with its scroll bar and stores both through the reference parameters, so the
    // members are set on return. The tree fills the client area, the bar takes 8 pixels at the
    // right, and SetVScrollBar links the two. Both start hidden.
    auto pair = [&](TOnTreeviewWidget*& t, TOnScrollBar*& b, const char* tn, const char* bn,
                    QWidget* parent, TNY_align_layout* l) {
        t = add(l, tree(parent, tn), alClient);
        b = add(l, bar(parent, bn), alRight, 8);
        t->SetVScrollBar(b);
        t->hide();
    };
    // These five trees share PA_buddy_trees and are shown one at a time by
    // PL_change_visible_card_tab_panel.
    pair(TR_user_buddy, SCR_user_buddy_tree_vert, "TR_user_buddy", "SCR_user_buddy_tree_vert",
         PA_buddy_trees, trees);
    pair(TR_org1_buddy, SCR_org1_buddy_tree_vert, "TR_org1_buddy", "SCR_org1_buddy_tree_vert",
         PA_buddy_trees, trees);
    pair(TR_org2_buddy, SCR_org2_buddy_tree_vert, "TR_org2_buddy", "SCR_org2_buddy_tree_vert",
         PA_buddy_trees, trees);
    pair(TR_org3_buddy, SCR_org3_buddy_tree_vert, "TR_org3_buddy", "SCR_org3_buddy_tree_vert",
         PA_buddy_trees, trees);
    pair(TR_user_search, SCR_user_search_tree_vert, "TR_user_search", "SCR_user_search_tree_vert",
         PA_buddy_trees, trees);
    // The contact tree is the one visible at the start, matching the buddy card chosen at the end
    // of this method.
    TR_user_buddy->show();
    // The first three organisation pages get no tree, because theirs are in the buddy card;
    // TR_org4_buddy below has a page to itself and no scroll bar of its own.
    CARD_tab_org1 = card(PA_tab_card, "CARD_tab_org1");
    CARD_tab_org2 = card(PA_tab_card, "CARD_tab_org2");
    CARD_tab_org3 = card(PA_tab_card, "CARD_tab_org3");
    CARD_tab_org4 = card(PA_tab_card, "CARD_tab_org4");
    TR_org4_buddy = add(own(CARD_tab_org4), tree(CARD_tab_org4, "TR_org4_buddy"), alClient);
    CARD_tab_search = card(PA_tab_card, "CARD_tab_search");
    CARD_tab_addr = card(PA_tab_card, "CARD_tab_addr");
    auto* addr = own(CARD_tab_addr);
    PA_addr_find =
        add(addr, new TNY_bar_panel(QStringLiteral("PA_addr_find"), CARD_tab_addr), alTop, 50);
    ED_find_addr = new TNY_find_edit(QStringLiteral("ED_find_addr"), PA_addr_find);
    ED_find_addr->SetEmptyText(dictionary_text(2424));
    {
        auto* row = new QHBoxLayout(PA_addr_find);
        row->setContentsMargins(12, 10, 12, 10);
        row->addWidget(ED_find_addr);
    }
    // The find list under the tree: the matching contacts as lines.
    VIEW_addr_list = add(addr, new TOnChatView(CARD_tab_addr), alBottom, 160);
    VIEW_addr_list->setObjectName(QStringLiteral("VIEW_addr_list"));
    VIEW_addr_list->UseMultiSelect = true;
    // A label that is also the container of the address tree: while TR_user_addr is hidden the
    // label's own text can be seen, and once shown the tree covers it.
    PA_user_addr_treeview =
        add(addr, empty_label(CARD_tab_addr, "PA_user_addr_treeview", {}), alClient);
    TNY_align_layout* addr_tree = aligned(PA_user_addr_treeview);
    pair(TR_user_addr, SCR_user_addr_tree_vert, "TR_user_addr", "SCR_user_addr_tree_vert",
         PA_user_addr_treeview, addr_tree);
    CARD_tab_web_svc = card(PA_tab_card, "CARD_tab_web_svc");

    CARD_tab_msg = card(PA_tab_card, "CARD_tab_msg");
    auto* msg = own(CARD_tab_msg);
    PA_msg_list =
        add(msg, new TNY_bar_panel(QStringLiteral("PA_msg_list"), CARD_tab_msg), alTop, 38);
    PA_msg_list->hide();
    PA_msg_find =
        add(msg, new TNY_bar_panel(QStringLiteral("PA_msg_find"), CARD_tab_msg), alTop, 50);
    // Three memo trees in one client area, each hidden by pair, so the card shows no list until
    // one of them is chosen.
    pair(TR_recv_msg_list, SCR_view_recv_msg_list_vert, "TR_recv_msg_list",
         "SCR_view_recv_msg_list_vert", CARD_tab_msg, msg);
    pair(TR_send_msg_list, SCR_view_send_msg_list_vert, "TR_send_msg_list",
         "SCR_view_send_msg_list_vert", CARD_tab_msg, msg);
    pair(TR_res_msg_list, SCR_view_send_msg_res_list_vert, "TR_res_msg_list",
         "SCR_view_send_msg_res_list_vert", CARD_tab_msg, msg);

    CARD_tab_chat = card(PA_tab_card, "CARD_tab_chat");
    auto* chat = own(CARD_tab_chat);
    PA_chat_list =
        add(chat, new TNY_bar_panel(QStringLiteral("PA_chat_list"), CARD_tab_chat), alTop, 38);
    PA_chat_list->hide();
    PA_chat_find =
        add(chat, new TNY_bar_panel(QStringLiteral("PA_chat_find"), CARD_tab_chat), alTop, 50);
    pair(TR_chat_list, SCR_view_chat_list_vert, "TR_chat_list", "SCR_view_chat_list_vert",
         CARD_tab_chat, chat);
    pair(TR_open_chat_list, SCR_view_open_chat_list_vert, "TR_open_chat_list",
         "SCR_view_open_chat_list_vert", CARD_tab_chat, chat);
    pair(TR_agile_chat_list, SCR_view_agile_chat_list_vert, "TR_agile_chat_list",
         "SCR_view_agile_chat_list_vert", CARD_tab_chat, chat);
    // The empty-list panels take a room tree's place while it has nothing to show.
    for (auto [label, name] :
         {std::pair{&PA_chat_view, "PA_chat_view"}, std::pair{&PA_open_chat, "PA_open_chat"},
          std::pair{&PA_agile_chat, "PA_agile_chat"}}) {
        *label = empty_label(CARD_tab_chat, name, {});
        (*label)->setWordWrap(true);
        // The labels share the client area with the three room trees, so a label and a tree should
        // not be visible together. They start hidden for the same reason.
        chat->addAligned(*label, alClient);
        (*label)->hide();
    }

    CARD_tab_more = card(PA_tab_card, "CARD_tab_more");
    CARD_tab_notice = card(PA_tab_card, "CARD_tab_notice");
    CARD_tab_svc = card(PA_tab_card, "CARD_tab_svc");
    TR_svc = add(own(CARD_tab_svc), tree(CARD_tab_svc, "TR_svc"), alClient);
    TR_svc->hide();
    CARD_tab_no_service = card(PA_tab_card, "CARD_tab_no_service");

    CARD_tab_phone = card(PA_tab_card, "CARD_tab_phone");
    auto* phone = own(CARD_tab_phone);
    PA_phone_find =
        add(phone, new TNY_bar_panel(QStringLiteral("PA_phone_find"), CARD_tab_phone), alTop, 50);
    PA_phone_filter =
        add(phone, new TNY_bar_panel(QStringLiteral("PA_phone_filter"), CARD_tab_phone), alTop, 34);
    pair(TR_phone_list, SCR_phone_tree_vert, "TR_phone_list", "SCR_phone_tree_vert", CARD_tab_phone,
         phone);

    CARD_tab_link = card(PA_tab_card, "CARD_tab_link");
    auto* link = own(CARD_tab_link);
    PA_link_find =
        add(link, new TNY_bar_panel(QStringLiteral("PA_link_find"), CARD_tab_link), alTop, 50);
    PA_link_filter =
        add(link, new TNY_bar_panel(QStringLiteral("PA_link_filter"), CARD_tab_link), alTop, 34);
    PA_link_bottom =
        add(link, new TNY_bar_panel(QStringLiteral("PA_link_bottom"), CARD_tab_link), alBottom, 50);
    pair(TR_link_list, SCR_link_tree_vert, "TR_link_list", "SCR_link_tree_vert", CARD_tab_link,
         link);
    // QStackedWidget makes the first page added current by itself; setting it here keeps the start
    // page independent of the order of the card calls above.
    PA_tab_card->setCurrentWidget(CARD_tab_buddy);
}

// Needs PA_tab_right_part from build_list_area and has to run before the constructor hands
// TR_selected_users to the person menus.
void TNY_main_layout::build_right_pane() {
    TNY_align_layout* part = aligned(PA_tab_right_part);
    PA_tab_right = add(part, new QStackedWidget(PA_tab_right_part), alClient);
    PA_tab_right->setObjectName(QStringLiteral("PA_tab_right"));
    CARD_tab_right_users = card(PA_tab_right, "CARD_tab_right_users");
    auto* users = own(CARD_tab_right_users);
    PA_tab_right_users_top = add(
        users, new TNY_bar_panel(QStringLiteral("PA_tab_right_users_top"), CARD_tab_right_users),
        alTop, 56);
    LA_selected_users = plain_label(PA_tab_right_users_top);
    LA_selected_users->setObjectName(QStringLiteral("LA_selected_users"));
    PA_tab_right_users_view =
        add(users, plain(CARD_tab_right_users, "PA_tab_right_users_view"), alClient);
    TNY_align_layout* view = aligned(PA_tab_right_users_view);
    // This placeholder and the form below are both clients of the same area; the tree lies inside
    // the form, one level deeper, with a layout of its own.
    PA_tab_right_users_empty =
        add(view, empty_label(PA_tab_right_users_view, "PA_tab_right_users_empty", {}), alClient);
    PA_tab_right_users_form =
        add(view, plain(PA_tab_right_users_view, "PA_tab_right_users_form"), alClient);
    TR_selected_users = add(aligned(PA_tab_right_users_form),
                            tree(PA_tab_right_users_form, "TR_selected_users"), alClient);
    // No user is selected at the start; PL_change_visible_card_tab_right hides the tree again
    // whenever it finds 0 items.
    TR_selected_users->hide();
    // Builds a card with a placeholder and a form and returns all three through references. The
    // form stays hidden until there is something to show.
    auto detail = [&](QWidget*& c, QLabel*& empty, QWidget*& form, const char* cn, const char* en,
                      const char* fn) {
        c = card(PA_tab_right, cn);
        auto* l = own(c);
        empty = add(l, empty_label(c, en, {}), alClient);
        form = add(l, plain(c, fn), alClient);
        form->hide();
        // Both fill the card; when both are shown (the pane just opened) the placeholder
        // covers the form, whose header would otherwise show its bare captions through it.
        empty->raise();
    };
    detail(CARD_tab_right_chat, PA_tab_right_chat_empty, PA_tab_right_chat_form,
           "CARD_tab_right_chat", "PA_tab_right_chat_empty", "PA_tab_right_chat_form");
    detail(CARD_tab_right_msg, PA_tab_right_msg_empty, PA_tab_right_msg_form, "CARD_tab_right_msg",
           "PA_tab_right_msg_empty", "PA_tab_right_msg_form");
    // This card and the next are bare pages without placeholder or form, so they do not go through
    // detail.
    CARD_tab_right_addr = card(PA_tab_right, "CARD_tab_right_addr");
    CARD_tab_right_no_serivce = card(PA_tab_right, "CARD_tab_right_no_serivce");
    detail(CARD_tab_right_alert, PA_tab_right_link_empty, PA_tab_right_link_form,
           "CARD_tab_right_alert", "PA_tab_right_link_empty", "PA_tab_right_link_form");
    detail(CARD_tab_right_phone, PA_tab_right_phone_empty, PA_tab_right_phone_form,
           "CARD_tab_right_phone", "PA_tab_right_phone_empty", "PA_tab_right_phone_form");
    PA_tab_right->setCurrentWidget(CARD_tab_right_users);
}

QWidget* TNY_main_layout::active_card() const {
    // Null before build_list_area has run; callers that compare the result with a finished card
    // then simply find no match.
    return PA_tab_card ? PA_tab_card->currentWidget() : nullptr;
}

void TNY_main_layout::scroll_bar_top0(TOnScrollBar* b) {
    // Moves the bar to the top of its parent and keeps its horizontal place; a tree without a bar
    // may pass null.
    if (b) b->move(b->x(), 0);
}

void TNY_main_layout::queue_to_main_thread(std::function<void()> fn) const {
    // Queued even when called on the main thread, so fn runs from the event loop after the caller
    // has returned. CARD_buddy is the context object: once it is destroyed, Qt drops calls still
    // waiting. Whatever fn captures has to live until then.
    QMetaObject::invokeMethod(CARD_buddy, std::move(fn), Qt::QueuedConnection);
}

void TNY_main_layout::notice(const QString& text, int ms) const {
    // Without a show_notice handler the message is dropped silently.
    if (calls.show_notice) calls.show_notice(text, dictionary_text(91739), ms);
}

void TNY_main_layout::realign(QWidget* widget, int align) {
    // A null widget, or one that no alignment layout holds, is left as it is.
    TNY_align_layout* layout = widget ? TNY_align_layout::of(widget) : nullptr;
    if (!layout) return;
    // Taken out and added again: it then comes last on its side.
    layout->removeWidget(widget);
    // With A, B and C at the top, realigning A to alTop gives B, C, A, so a series of calls also
    // sets the order. The number is cast to TAlign without a range check and has to be one of its
    // values.
    layout->addAligned(widget, TAlign(align));
}
