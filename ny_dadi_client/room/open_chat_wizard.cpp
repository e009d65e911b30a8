// TFM_openchat_setup: the three cards, the user lists, the refusals and the request texts.
#include "room/open_chat_wizard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/select_user.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "model/buddy_tree_upkeep.h"
#include "model/buddy_treeview.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "ns/ns_requests.h"
#include "room/chat_form_calls.h"
#include "rows/buddy_row.h"
#include "rows/row_frame.h"
#include "web/hint_windows.h"

namespace {

using TJson = nlohmann::ordered_json;

// How long a refusal stays on screen, in milliseconds.
constexpr int kNoticeMs = 2000;
constexpr int kLabelHeight = 34, kEditHeight = 30, kLeft = 16;

// The JSON library expects its strings in UTF-8, which is what toStdString gives.
std::string utf8(const QString& text) {
    return text.toStdString();
}

// The right and bottom edges lie outside: in a rectangle from 10 to 30, x = 10 hits and x = 30
// does not. Neighbouring rectangles therefore never both match.
bool contains(const TRect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

QLabel* make_label(QWidget* parent, const char* name) {
    auto* l = plain_label(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(10);
    l->setFont(f);
    return l;
}

QLineEdit* make_edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

TOnGraphicButton* make_button(QWidget* parent, const char* name, int w, int h,
                              const char* picture = nullptr) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    if (picture) b->SetBitmapFile(skin_image(QString::fromLatin1(picture)));
    b->SetMulti_div(1);
    b->resize(w, h);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The users the own id and unknown ids left out, each once, in order.
QStringList others(const QStringList& ids) {
    QStringList out;
    const QString self = own_user_id();
    for (const QString& id : ids)
        if (id != self && !out.contains(id)) out << id;
    return out;
}

// A card's blocks from the top: label, then a control of the height, gap after each.
struct TCardFlow {
    int y = 14, width = 0, gap = 14;
    void label(QWidget* w) {
        w->setGeometry(kLeft, y, width - 46, kLabelHeight);
        y += kLabelHeight;
    }
    void control(QWidget* w, int h) {
        w->setGeometry(kLeft + 1, y, width - 48, h);
        y += h + gap;
    }
};

}  // namespace

// Builds all three cards whatever the kind, because FC_type is set only after construction.
// PL_load_form then picks the card and lays it out, so it has to run before the dialog is shown.
TFM_openchat_setup::TFM_openchat_setup(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_openchat_setup"));
    set_form_key(QStringLiteral("FM_openchat_setup"));
    NoSaveForm = true;
    no_save_form = true;
    setWindowFlag(Qt::Tool, true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(gfx_rgb_to_pixel(config()->Env_skin_color)));
    setPalette(p);

    // Everything lies on the panel the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    CARD_openchat = new QStackedWidget(PA_form);
    CARD_openchat->setObjectName(QStringLiteral("CARD_openchat"));
    CARD_open = new QWidget(CARD_openchat);
    CARD_open->setObjectName(QStringLiteral("CARD_open"));
    CARD_agile = new QWidget(CARD_openchat);
    CARD_agile->setObjectName(QStringLiteral("CARD_agile"));
    CARD_contacts = new QWidget(CARD_openchat);
    CARD_contacts->setObjectName(QStringLiteral("CARD_contacts"));
    for (QWidget* card : {CARD_open, CARD_agile, CARD_contacts}) CARD_openchat->addWidget(card);

    LA_openchat_type = make_label(CARD_open, "LA_openchat_type");
    BTN_openchat_type_all = make_button(CARD_open, "BTN_openchat_type_all", 160, 30);
    BTN_openchat_type_hide = make_button(CARD_open, "BTN_openchat_type_hide", 160, 30);
    // The tags 1 and 3 tell the two types apart; BTN_openchat_type_hideClick takes 3 as the
    // password type and anything else as the open one.
    BTN_openchat_type_all->OnClick = [this](QObject*) { BTN_openchat_type_hideClick(1); };
    BTN_openchat_type_hide->OnClick = [this](QObject*) { BTN_openchat_type_hideClick(3); };
    for (TOnGraphicButton* b : {BTN_openchat_type_all, BTN_openchat_type_hide}) {
        b->BoxStyle = obs_roundrect;
        b->ImageLayout = ilLeft;
        b->ImageGap = 6;
        b->SetMulti_div(1);
    }
    LA_openchat_info1 = make_label(CARD_open, "LA_openchat_info1");
    LA_openchat_info2 = make_label(CARD_open, "LA_openchat_info2");
    for (QLabel* l : {LA_openchat_info1, LA_openchat_info2}) {
        QFont f = l->font();
        f.setBold(false);
        f.setPointSize(9);
        l->setFont(f);
        l->setWordWrap(true);
    }
    LA_openchat_title = make_label(CARD_open, "LA_openchat_title");
    ED_openchat_title = make_edit(CARD_open, "ED_openchat_title");
    LA_openchat_desc = make_label(CARD_open, "LA_openchat_desc");
    ED_openchat_desc = make_edit(CARD_open, "ED_openchat_desc");
    LA_openchat_pass = make_label(CARD_open, "LA_openchat_pass");
    ED_openchat_pass = make_edit(CARD_open, "ED_openchat_pass");
    ED_openchat_pass->setEchoMode(QLineEdit::Password);
    LA_openchat_user = make_label(CARD_open, "LA_openchat_user");
    BTN_open_plus = make_button(CARD_open, "BTN_open_plus", 20, 20, "btn_agile_plus.png");
    BTN_open_trash = make_button(CARD_open, "BTN_open_trash", 20, 20, "btn_agile_trash.png");
    // make_list also registers a view for the tree, which the plus and trash buttons look up
    // later.
    TR_open_userlist = make_list(CARD_open, "TR_open_userlist");

    LA_agile_space = make_label(CARD_agile, "LA_agile_space");
    CB_agile_space = new QComboBox(CARD_agile);
    CB_agile_space->setObjectName(QStringLiteral("CB_agile_space"));
    LA_agile_channel = make_label(CARD_agile, "LA_agile_channel");
    ED_agile_channel = make_edit(CARD_agile, "ED_agile_channel");
    LA_agile_user = make_label(CARD_agile, "LA_agile_user");
    BTN_agile_plus = make_button(CARD_agile, "BTN_agile_plus", 20, 20, "btn_agile_plus.png");
    BTN_agile_trash = make_button(CARD_agile, "BTN_agile_trash", 20, 20, "btn_agile_trash.png");
    TR_agile_userlist = make_list(CARD_agile, "TR_agile_userlist");

    LA_contacts = make_label(CARD_contacts, "LA_contacts");
    ED_contacts = make_edit(CARD_contacts, "ED_contacts");
    LA_contacts_desc = make_label(CARD_contacts, "LA_contacts_desc");
    ED_contacts_desc = make_edit(CARD_contacts, "ED_contacts_desc");
    LA_contacts_user = make_label(CARD_contacts, "LA_contacts_user");
    BTN_contacts_plus =
        make_button(CARD_contacts, "BTN_contacts_plus", 20, 20, "btn_agile_plus.png");
    BTN_contacts_trash =
        make_button(CARD_contacts, "BTN_contacts_trash", 20, 20, "btn_agile_trash.png");
    TR_contacts_userlist = make_list(CARD_contacts, "TR_contacts_userlist");

    const std::pair<TOnGraphicButton*, TOnTreeviewWidget*> plus[] = {
        {BTN_open_plus, TR_open_userlist},
        {BTN_agile_plus, TR_agile_userlist},
        {BTN_contacts_plus, TR_contacts_userlist}};
    for (const auto& [b, list_of_b] : plus)
        b->OnClick = [this, list = list_of_b](QObject*) { BTN_plusClick(list); };
    // The list pointer is copied into each handler under a new name, because a structured binding
    // cannot be captured directly in C++17 and the array is gone once the constructor ends.
    const std::pair<TOnGraphicButton*, TOnTreeviewWidget*> trash[] = {
        {BTN_open_trash, TR_open_userlist},
        {BTN_agile_trash, TR_agile_userlist},
        {BTN_contacts_trash, TR_contacts_userlist}};
    for (const auto& [b, list_of_b] : trash)
        b->OnClick = [this, list = list_of_b](QObject*) { BTN_trashClick(list); };
    // A chosen space empties the user list, so filling the combo box in PL_load_form has to block
    // this signal.
    connect(CB_agile_space, &QComboBox::currentIndexChanged, this,
            [this] { CB_agile_spaceChange(); });

    PA_bottom = new QWidget(PA_form);
    PA_bottom->setObjectName(QStringLiteral("PA_bottom"));
    BTN_next = make_button(PA_bottom, "BTN_next", 80, 32);
    BTN_prev = make_button(PA_bottom, "BTN_prev", 80, 32);
    for (TOnGraphicButton* b : {BTN_next, BTN_prev}) b->BoxStyle = obs_roundrect;
    BTN_next->StartColor = BTN_next->EndColor = config()->Env_btns_color;
    BTN_next->Font.Color = clWhite;
    BTN_next->OnClick = [this](QObject*) { BTN_nextClick(); };
    BTN_prev->OnClick = [this](QObject*) { BTN_prevClick(); };
    // Needs the labels, buttons and lists made above, since it also counts the users of two lists.
    PL_assign_dictionary();
    Skin_form = make_dialog_frame(this, PA_form);
    resize_framed_panel(Skin_form, PA_form, 400, 600);
    setMinimumSize(350, 600);
    // umk_none means no answer yet; closeEvent relies on it to tell a plain close from a decision
    // already made.
    DialogResult = umk_none;
}

// The rows are cleared while the trees still exist. The views go next, as members, and the trees
// last, as child widgets of the window.
TFM_openchat_setup::~TFM_openchat_setup() {
    for (const auto& v : views_) clear_treenode_in_treeview(v.get(), false);
}

// Makes a tree together with the view that adds and clears its user rows. The tree belongs to its
// card, the view to views_; the view refers to the tree and must not be used after it.
TOnTreeviewWidget* TFM_openchat_setup::make_list(QWidget* card, const char* name) {
    auto* tree = new TOnTreeviewWidget(card);
    tree->setObjectName(QString::fromLatin1(name));
    views_.push_back(std::make_unique<TNY_buddy_treeview>(*tree));
    tree->ItemHeight = config()->get_treeview_item_height(0);
    tree->OnUseBeforeMouseDown = [this](TOnTreeviewWidget* t, TOnTreeNode* n, int x, int y) {
        list_mouse_down(t, n, x, y);
    };
    follow_user_row_pointer(tree);
    hook_row_painter(tree, [this](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c,
                                  const TRect& r, unsigned s, int stage, bool& pi, bool& dd) {
        // As soon as closing starts, the rows are no longer painted, so that no user data is read
        // while they are taken down.
        if (form_close || main_closing_flag) {
            dd = false;
            return;
        }
        TNY_buddy_paint_args args;
        args.use_pic = config()->Env_view_use_pic;
        args.is_selected_list = true;
        args.is_picker_list = true;
        custom_drawitem_treeview_buddy(args, t, n, c, r, s, stage, pi, dd);
    });
    return tree;
}

// Finds the view by comparing addresses. The cast brings the pointer to the base type that tree()
// returns, so that both sides point at the same subobject. Null for a tree that make_list did not
// make.
TNY_buddy_treeview* TFM_openchat_setup::view_of(const TOnTreeviewWidget* tree) const {
    for (const auto& v : views_)
        if (&v->tree() == static_cast<const TOnTreeview*>(tree)) return v.get();
    return nullptr;
}

void TFM_openchat_setup::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    BTN_next->SetCaption(dictionary_text(10000));
    BTN_prev->SetCaption(dictionary_text(10001));
    LA_openchat_type->setText(dictionary_text(800021));
    BTN_openchat_type_all->SetCaption(dictionary_text(800022));
    BTN_openchat_type_hide->SetCaption(dictionary_text(800023));
    LA_openchat_info1->setText(dictionary_text(800025));
    LA_openchat_info2->setText(dictionary_text(800026));
    LA_openchat_title->setText(dictionary_text(800028));
    ED_openchat_title->setPlaceholderText(dictionary_text(800029));
    LA_openchat_desc->setText(dictionary_text(800030));
    ED_openchat_desc->setPlaceholderText(dictionary_text(800031));
    LA_openchat_pass->setText(dictionary_text(800032));
    ED_openchat_pass->setPlaceholderText(dictionary_text(800033));
    LA_agile_space->setText(dictionary_text(8000244));
    LA_agile_channel->setText(dictionary_text(8000245));
    LA_contacts->setText(dictionary_text(8000661));
    LA_contacts_desc->setText(dictionary_text(8000662));
    LA_contacts_user->setText(dictionary_text(8000663));
    // The captions of the agile and open user lists contain a count, so they are set there and not
    // here.
    list_changed();
}

// Chooses the card by FC_type; a kind other than "AGILE" or "CONTACTS" gets the open chat card.
// FC_type, FC_agile_list and FC_grp_item must be set before this call.
void TFM_openchat_setup::PL_load_form() {
    TNY_form::PL_load_form();
    if (FC_type == u"AGILE") {
        setWindowTitle(dictionary_text(8000243));
        CARD_openchat->setCurrentWidget(CARD_agile);
        // The box starts with no space chosen. The signals stay blocked while it is filled, as
        // adding the first item and resetting the index would otherwise run CB_agile_spaceChange.
        CB_agile_space->blockSignals(true);
        CB_agile_space->clear();
        for (TNY_chatlist_item* row : FC_agile_list)
            if (row) CB_agile_space->addItem(row->Ftitle);
        CB_agile_space->setCurrentIndex(-1);
        CB_agile_space->blockSignals(false);
        lay_out_list_card({LA_agile_space, CB_agile_space, LA_agile_channel, ED_agile_channel,
                           LA_agile_user, BTN_agile_plus, BTN_agile_trash, TR_agile_userlist});
    } else if (FC_type == u"CONTACTS") {
        setWindowTitle(dictionary_text(8000659));
        CARD_openchat->setCurrentWidget(CARD_contacts);
        ED_contacts->setText(FC_grp_item ? FC_grp_item->Fcaption : QString());
        // The group is given by the caller, so its name is shown but cannot be edited.
        ED_contacts->setEnabled(false);
        lay_out_list_card({LA_contacts, ED_contacts, LA_contacts_desc, ED_contacts_desc,
                           LA_contacts_user, BTN_contacts_plus, BTN_contacts_trash,
                           TR_contacts_userlist});
    } else {
        setWindowTitle(dictionary_text(8000255));
        CARD_openchat->setCurrentWidget(CARD_open);
        // Selecting the open type also lays the card out and sets FC_openchat_style to 0, so a
        // type is chosen from the start.
        BTN_openchat_type_hideClick(1);
    }
    place_bottom();
}

// Centres the 20 pixel buttons on the label's row, so the label must have been placed first. For a
// label at y = 288 on a panel 370 wide, the top is 295, the trash button is at 320 and the plus
// button at 290.
void TFM_openchat_setup::place_user_buttons(QLabel* label, TOnGraphicButton* plus,
                                            TOnGraphicButton* trash) const {
    const int top = label->y() + (kLabelHeight - 20) / 2;
    trash->move(PA_form->width() - 30 - 20, top);
    plus->move(trash->x() - 10 - 20, top);
}

// Shared by the agile and contacts cards, which have the same shape. With the gap of 18 the labels
// fall at 14, at 14 + 34 + 30 + 18 = 96 and at 178.
void TFM_openchat_setup::lay_out_list_card(const TListCard& c) {
    TCardFlow flow{14, PA_form->width(), 18};
    flow.label(c.first_label);
    flow.control(c.first, kEditHeight);
    flow.label(c.second_label);
    flow.control(c.second, kEditHeight);
    flow.label(c.users);
    place_user_buttons(c.users, c.plus, c.trash);
    flow.control(c.list, 380);
}

// Keeps the bottom 50 pixels for the buttons. On a panel 400 wide, next is at 400 - 14 - 80 = 306
// and prev at 306 - 12 - 80 = 214, both 9 from the top of the strip.
void TFM_openchat_setup::place_bottom() {
    const int width = PA_form->width(), height = PA_form->height();
    CARD_openchat->setGeometry(0, 0, width, height - 50);
    PA_bottom->setGeometry(0, height - 50, width, 50);
    BTN_next->move(width - 14 - BTN_next->width(), (50 - BTN_next->height()) / 2);
    BTN_prev->move(BTN_next->x() - 12 - BTN_prev->width(), BTN_next->y());
}

// Makes the two buttons act as a radio pair: picture and bold text show the choice, the card is
// laid out again with or without the password, and FC_openchat_style keeps 1 for hidden and 0 for
// open.
void TFM_openchat_setup::BTN_openchat_type_hideClick(int tag) {
    const bool hidden = tag == 3;
    TOnGraphicButton* on = hidden ? BTN_openchat_type_hide : BTN_openchat_type_all;
    TOnGraphicButton* off = hidden ? BTN_openchat_type_all : BTN_openchat_type_hide;
    on->SetBitmapFile(skin_image(QStringLiteral("btn_radio_on.png")));
    off->SetBitmapFile(skin_image(QStringLiteral("btn_radio_off.png")));
    on->Font.Style = fsBold;
    off->Font.Style = 0;
    on->update();
    off->update();
    PL_set_open_card(hidden);
    FC_openchat_style = hidden ? 1 : 0;
}

// Lays the open card out again from the top, as the password block moves all that follows it. The
// panel is resized first because the widths below are read from it.
void TFM_openchat_setup::PL_set_open_card(bool with_password) {
    resize_framed_panel(Skin_form, PA_form, 370, with_password ? 760 : 700);
    setMinimumSize(350, 700);
    const int w = PA_form->width();
    TCardFlow flow{14, w, 14};
    flow.label(LA_openchat_type);
    // The two type buttons share one row: on a panel 370 wide each gets (370 - 46) / 2 = 162, the
    // first at 16 and the second at 16 + 162 + 14 = 192.
    BTN_openchat_type_all->setGeometry(kLeft, flow.y, (w - 46) / 2, kEditHeight);
    BTN_openchat_type_hide->setGeometry(kLeft + (w - 46) / 2 + 14, flow.y, (w - 46) / 2,
                                        kEditHeight);
    flow.y += kEditHeight + 6;
    LA_openchat_info1->setGeometry(kLeft, flow.y, w - 46, 16);
    flow.y += 18;
    LA_openchat_info2->setGeometry(kLeft, flow.y, w - 46, 16);
    flow.y += 16 + flow.gap;
    flow.label(LA_openchat_title);
    flow.control(ED_openchat_title, kEditHeight);
    flow.label(LA_openchat_desc);
    flow.control(ED_openchat_desc, kEditHeight);
    // Hiding keeps the text that was typed, so it is still there when the type is switched back.
    LA_openchat_pass->setVisible(with_password);
    ED_openchat_pass->setVisible(with_password);
    // The block adds 34 + 30 + 14 = 78 to the flow while the panel grows by 60. The list then ends
    // at 700 instead of 622, still within the 710 that the card has above the buttons.
    if (with_password) {
        flow.label(LA_openchat_pass);
        flow.control(ED_openchat_pass, kEditHeight);
    }
    flow.label(LA_openchat_user);
    place_user_buttons(LA_openchat_user, BTN_open_plus, BTN_open_trash);
    flow.control(TR_open_userlist, 300);
    place_bottom();
}

// Counts just the rows that were put in the box. For the list A, null, B the index 1 gives B. With
// nothing chosen the index is -1, which no row matches, so the result is null.
TNY_chatlist_item* TFM_openchat_setup::chosen_space() const {
    const int i = CB_agile_space->currentIndex();
    int n = 0;
    for (TNY_chatlist_item* row : FC_agile_list) {
        if (!row) continue;
        if (n++ == i) return row;
    }
    return nullptr;
}

// Opens the user picker and adds the chosen users to the list. On the agile card a space must be
// chosen first, because its room supplies the candidates; if that room is not found, the
// candidates stay empty.
void TFM_openchat_setup::BTN_plusClick(TOnTreeviewWidget* list) {
    const bool agile = list == TR_agile_userlist;
    QString candidates;
    if (agile) {
        TNY_chatlist_item* space = chosen_space();
        if (!space) {
            notice(8000251);
            return;
        }
        if (TNY_chat_room_item* room =
                chat_room_list_agile().get_chat_item_in_chattingroom(space->Fagile_key))
            candidates = room->Fattend_ids_noself;
        // Set only for the agile picker and cleared again at the end; the early return above comes
        // before it, so the flag is not left behind.
        working = true;
    }
    // The result is shared with other users of the picker; clearing it keeps an earlier choice
    // from being read as this one.
    select_user_result.selected_users.clear();
    const TNY_modal_kind answer =
        PL_show_select_user_form(this, agile ? usuk_add_agile_user : usuk_chat_invite, false, false,
                                 nullptr, nullptr, {}, nullptr, false, candidates);
    if (answer == umk_ok) {
        FC_last_selection = select_user_result.selected_users;
        TNY_buddy_treeview* view = view_of(list);
        // The ids are separated by "|" and empty parts are dropped, so "a||b|" gives a and b.
        for (const QString& id : FC_last_selection.split(u'|', Qt::SkipEmptyParts)) {
            TNY_contacts_item* user = find_contacts_item_of_id(id);
            // Ids without a contact and users already invited are skipped. FC_invite_user has to
            // stay in step with the rows, or a removed user could not be added again.
            if (!user || FC_invite_user.contains(id) || !view) continue;
            view->add_row(nullptr, id, 2, nullptr, user, config()->Env_view_use_pic ? 5 : 3);
            FC_invite_user << id;
        }
        list->update();
        list_changed();
    }
    if (agile) working = false;
}

// Removes all users of the list at once. FC_invite_user is cleared with the rows so that the same
// users can be picked again.
void TFM_openchat_setup::BTN_trashClick(TOnTreeviewWidget* list) {
    if (TNY_buddy_treeview* view = view_of(list)) clear_treenode_in_treeview(view, false);
    FC_invite_user.clear();
    list->update();
    list_changed();
}

// The users were picked from the room of the former space, so they do not carry over to the new
// one.
void TFM_openchat_setup::CB_agile_spaceChange() {
    BTN_trashClick(TR_agile_userlist);
}

// Writes the number of listed users into both captions. It counts the rows themselves, so it has
// to be called after each change of a list.
void TFM_openchat_setup::list_changed() {
    LA_agile_user->setText(dictionary_text(8000246).replace(
        QLatin1String("%s"), QString::number(list_ids(TR_agile_userlist).size())));
    LA_openchat_user->setText(dictionary_text(8000246).replace(
        QLatin1String("%s"), QString::number(list_ids(TR_open_userlist).size())));
}

// Gives the ids in the order of the rows. Rows without a user are passed over, and a null list
// gives an empty result.
QStringList TFM_openchat_setup::list_ids(TOnTreeviewWidget* list) const {
    QStringList ids;
    if (!list) return ids;
    for (TOnTreeNode* n = list->Items.GetFirstNode(); n; n = n->GetNext())
        if (TNY_contacts_item* user = TNY_buddy_treeview::node_user(n)) ids << user->user_id;
    return ids;
}

// Handles a press on a user row by the rectangles kept in the user item, in the tree's own
// coordinates. The close mark is tested first and removes the user from the list and from
// FC_invite_user.
void TFM_openchat_setup::list_mouse_down(TOnTreeviewWidget* tree, TOnTreeNode* node, int x, int y) {
    if (!node) return;
    TNY_contacts_item* user = TNY_buddy_treeview::node_user(node);
    if (!user) return;
    if (contains(user->Fclose_rect, x, y)) {
        FC_invite_user.removeAll(user->user_id);
        // The node is gone after this, hence the return below. The tooltip is cleared because it
        // may belong to the removed row.
        node->Delete();
        tree->setToolTip({});
        tree->update();
        list_changed();
        return;
    }
    // The picture opens the profile card; the system's own accounts have none.
    if (contains(user->Ficon_rect, x, y) && user->user_id != u"velmor_sys_chat_bot" &&
        user->user_id != u"velmor_sys_birthday") {
        user->Fmouse_rect = user->Ficon_rect;
        // The profile card is placed on the screen, so the picture's corner is mapped to global
        // coordinates while its width and height stay as they are.
        const QPoint at = tree->mapToGlobal(QPoint(user->Ficon_rect.Left, user->Ficon_rect.Top));
        const TRect screen{at.x(), at.y(), at.x() + user->Ficon_rect.Width(),
                           at.y() + user->Ficon_rect.Height()};
        if (const auto& show = select_user_calls().show_user_profile) show(user, screen);
    }
}

// Shows a refusal for two seconds and leaves the dialog open. The number is kept in last_notice
// and logged.
void TFM_openchat_setup::notice(int number) {
    last_notice = number;
    add_log(QStringLiteral("[TFM_openchat_setup] notice ") + QString::number(number), 0);
    display_hint(this, dictionary_text(number), {}, kNoticeMs, QStringLiteral("help_info.png"));
}

// Checks the current card and stops at the first refusal, so one notice is shown at a time.
// Setting DialogResult to umk_ok is what ends the dialog; until then the user can correct the
// input.
void TFM_openchat_setup::BTN_nextClick() {
    QWidget* card = CARD_openchat->currentWidget();
    if (card == CARD_agile) {
        if (ED_agile_channel->text().trimmed().isEmpty()) return notice(8000249);
        if (list_ids(TR_agile_userlist).isEmpty()) return notice(8000250);
        // The agile card sends its request from here, because show_create_open_chat builds no text
        // for this kind.
        PL_send_create_channel();
        DialogResult = umk_ok;
    } else if (card == CARD_open) {
        if (FC_openchat_style == -1) return notice(8000278);
        if (ED_openchat_title->text().trimmed().isEmpty()) return notice(8000279);
        // The password is required for the hidden type alone, and blanks do not count as one.
        if (FC_openchat_style == 1 && ED_openchat_pass->text().trimmed().isEmpty())
            return notice(8000280);
        DialogResult = umk_ok;
    } else {
        if (list_ids(TR_contacts_userlist).isEmpty()) return notice(8000250);
        DialogResult = umk_ok;
    }
}

void TFM_openchat_setup::BTN_prevClick() {
    DialogResult = umk_cancel;
}

// Builds the request text from the widgets, so the form must still exist when it is called. The
// ordered JSON type keeps the keys in the order they are assigned below.
QString TFM_openchat_setup::PL_make_result_json() const {
    TJson j;
    if (FC_type == u"OPEN") {
        const bool hidden = FC_openchat_style == 1;
        j["room_title"] = utf8(ED_openchat_title->text().trimmed());
        j["description"] = utf8(ED_openchat_desc->text());
        j["invite_gubun"] = "3";
        j["secret_gubun"] = hidden ? "2" : "1";
        // Only the hash of the password leaves the window; it is never logged in the clear.
        j["secret_pass"] =
            hidden ? utf8(sha256_text(ED_openchat_pass->text().trimmed(), false, true)) : "";
        j["create_user_id"] = utf8(own_user_id());
        j["in_out_alert"] = "Y";
        j["max_user_cnt"] = std::to_string(config()->Env_max_send_chat_cnt);
        TJson users = TJson::array();
        // The creator is named in create_user_id, so the own id is left out of the invited users.
        for (const QString& id : others(list_ids(TR_open_userlist)))
            users.push_back(TJson{{"user_id", utf8(id)}, {"admin", "N"}});
        j["invite_users"] = users;
        j["tag"] = TJson::array();
    } else {
        TJson data;
        data["send_id"] = utf8(own_user_id());
        // Without a group both the id and the name go out as empty texts.
        data["group_id"] = utf8(FC_grp_item ? FC_grp_item->Fcode : QString());
        data["group_name"] = utf8(FC_grp_item ? FC_grp_item->Fcaption : QString());
        data["message"] = utf8(ED_contacts_desc->text());
        // The receivers are one text joined with "|": b and c become "b|c".
        data["recv_id"] = utf8(others(list_ids(TR_contacts_userlist)).join(u'|'));
        j["type"] = "chat";
        j["data"] = data;
    }
    const QString text = QString::fromStdString(j.dump());
    // Only the kind is logged, not the text, which carries the password hash and the message.
    add_log(QStringLiteral("[PL_make_result_json] ") + FC_type, 0);
    return text;
}

// Builds the channel request from the chosen space, the channel name and the picked users, with
// the own user as admin. It is sent only if chat_room_ns() gives a connection object.
void TFM_openchat_setup::PL_send_create_channel() {
    TNY_chatlist_item* space = chosen_space();
    TJson j;
    j["user_id"] = utf8(own_user_id());
    j["agile_code"] = utf8(space ? space->Fagile_key : QString());
    j["channel_name"] = utf8(ED_agile_channel->text());
    j["dest_id"] = utf8(FC_last_selection + own_user_id());
    j["admin"] = utf8(own_user_id());
    if (TNY_ns_packet_object* ns = chat_room_ns())
        send_agile_create_ch(*ns, QString::fromStdString(j.dump()));
}

void TFM_openchat_setup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc counts as a cancel, and the key is not passed on to the base class.
        DialogResult = umk_cancel;
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_openchat_setup::closeEvent(QCloseEvent* event) {
    // A close without an answer becomes a cancel, while a result already set, such as umk_ok, is
    // kept.
    if (DialogResult == umk_none) DialogResult = umk_cancel;
    // From here on the row painter leaves the rows alone.
    form_close = true;
    TNY_form::closeEvent(event);
}

// Runs the dialog for one kind and hands back the request text in json. The text is filled only
// for "CONTACTS" and "OPEN" after umk_ok; on a cancel, or for an agile channel, it stays empty.
// The rows and the group are used by pointer and must live until the return.
TNY_modal_kind show_create_open_chat(const QString& kind,
                                     const std::vector<TNY_chatlist_item*>& agile_list,
                                     TNY_contacts_node* group, QString& json) {
    add_log(QStringLiteral("[STEP] show_create_open_chat..."), 0);
    json.clear();
    TNY_modal_kind answer = umk_cancel;
    try {
        auto form = std::make_unique<TFM_openchat_setup>(nullptr);
        form->ParentName = QStringLiteral("FM_main");
        // These three fields steer PL_load_form, so they are set before it is called.
        form->FC_type = kind;
        form->FC_agile_list = agile_list;
        form->FC_grp_item = group;
        form->PL_load_form();
        answer = run_dialog_loop(form.get(), false);
        // The text is read from the form's widgets, which is why it is built before the form goes
        // out of scope.
        if (answer == umk_ok && (kind == u"CONTACTS" || kind == u"OPEN"))
            json = form->PL_make_result_json();
        form->hide();
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [show_create_open_chat] ") + QString::fromUtf8(e.what()),
                1);
    }
    return answer;
}
