// The search window's integrated card: one keyword over the stored chat lines, memos or
// collected files, chosen by radio button, with the period, kind, field and filter lists of
// each kind; the local look-ups run through the fetch client on the main thread and their rows
// fill one tree per kind. A double click opens a result where it came from.
//
// Why the chat and memo look-ups stop at a cap: a common word over a large store would
// otherwise build one row per hit; the card says when the result was cut.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>

#include "config/dadi_config.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/fetch_rows.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/input_form.h"
#include "fetch/fetch_client.h"
#include "fetch/local_lookups.h"
#include "forms/plain_label.h"
#include "localdb/db_files.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/list_rows.h"
#include "model/work_records.h"
#include "platform/event_wait.h"
#include "rows/list_row_painters.h"
#include "rows/memo_list_rows.h"
#include "rows/row_frame.h"
#include "rows/search_list_rows.h"
#include "search/search_form.h"

namespace {

// Rows a chat or memo look-up shows at most.
constexpr int kBoxRowCap = kLocalSearchCap;
// Rows of one file page.
constexpr int kFilePage = 20;

// One radio button's choice lists. The numbers in term, type and target are dictionary text ids,
// but the look-ups read the position of the chosen entry, so the order here must match the kFields
// and kKinds tables and the index rules of srh_box_period. A filter_prompt of 0 means no
// placeholder; the three flags say which label and frame pairs are shown.
struct TBoxKind {
    std::vector<int> term, type, target;
    int filter_prompt;
    bool type_row, target_row, filter_row;
};

// The bar of each radio button. The file list's periods name the periods of the index table.
const TBoxKind& box_kind(int radio) {
    // Chats and memos share this list of nine entries. The last one, at index 8, is the entry for
    // which CB_termChange asks the user for two dates, so a new period belongs before it and needs
    // its own place in kHours.
    static const std::vector<int> kTerm = {8000493,  10000218, 10000219, 8000495, 8000494,
                                           10000220, 10000221, 10000222, 8000496};
    // Built once and kept for the life of the program, so the reference handed back stays valid.
    // The rows stand in the radio order chat, memo, file, phone that PL_setup_box_kind works out.
    static const TBoxKind kinds[] = {
        {kTerm,
         {8000498, 8000500},
         {10000206, 10000207, 8000502, 8000503},
         8000492,
         false,
         true,
         false},
        {kTerm,
         {8000738, 8000509, 8000510},
         {10000206, 10000208, 8000512, 10000209, 10000210},
         8000507,
         true,
         true,
         false},
        {{8000493, 10000218, 10000219, 8000495},
         {8000906, 8000907, 8000908},
         {},
         0,
         true,
         false,
         false},
        // The call history's periods are 2160, 744 and 168 hours.
        {{10000220, 8000494, 8000495}, {8000516, 8000517, 8000518}, {}, 8000736, true, false, true},
    };
    // A number outside 0 to 3 falls to the nearest kind instead of reading past the table.
    return kinds[std::clamp(radio, 0, 3)];
}

// A frame shape of the card's rows, 28 high; its line colour comes with the skin colours.
QWidget* frame_shape(QWidget* parent, const char* name, int width) {
    auto* frame = new QWidget(parent);
    frame->setObjectName(QLatin1String(name));
    // Lets the style draw the background of this bare widget, so a style sheet rule on its object
    // name can paint the frame.
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setFixedSize(width, 28);
    return frame;
}

void fill(QComboBox* box, const std::vector<int>& texts) {
    // Clearing and refilling change the current entry several times; with the signals blocked no
    // listener sees the half-filled list.
    const QSignalBlocker block(box);
    box->clear();
    for (int t : texts) box->addItem(dictionary_text(t));
    // An empty list leaves the box without an entry, at index -1, as for the target list of the
    // file kind. Code that uses an index as a table position has to clamp it first.
    if (box->count() > 0) box->setCurrentIndex(0);
}

// A result panel: the tree and its scroll bar, shown and hidden together.
TOnTreeviewWidget* make_tree(QWidget* parent, const char* name, TOnScrollBar*& bar,
                             QVBoxLayout* into) {
    auto* panel = new QWidget(parent);
    // show_result and PL_setup_box_kind reach this panel through the tree's parentWidget(), so the
    // tree has to stay a direct child of it. Another widget put between the two would be hidden in
    // its place, while the panel kept its share of the layout.
    panel->setObjectName(QLatin1String(name) + QStringLiteral("_panel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    parent = panel;
    auto* tree = new TOnTreeviewWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->SetItemHeightPixels(36);
    // The caller's pointer is set through the reference, because show_result later needs the bar
    // as well as the tree.
    bar = new TOnScrollBar(parent);
    bar->SetKind(sbVertical);
    bar->setFixedWidth(10);
    tree->SetVScrollBar(bar);
    row->addWidget(tree, 1);
    row->addWidget(bar);
    into->addWidget(panel, 1);
    return tree;
}

QString field(const TNY_dadi_fetch_fields& row, const char* name) {
    return row.FieldString(QLatin1String(name));
}

// A memo row of the memo look-ups; a retracted received memo shows text 8000461.
TNY_local_message memo_of_row(const TNY_dadi_fetch_fields& row) {
    // Each field is copied into the record by name, so the memo no longer depends on the fetch
    // client once this returns. The result list and the opening of a collected memo both build
    // their memos here.
    TNY_local_message m;
    m.msg_key = field(row, "msg_key");
    m.msg_gubun = field(row, "msg_gubun");
    m.msg_kind = field(row, "msg_kind");
    m.msg_subject = field(row, "msg_subject");
    m.msg_send_id = field(row, "msg_send_id");
    m.msg_send_name = field(row, "msg_send_name");
    m.msg_send_date = field(row, "msg_send_date");
    m.msg_recv_ids = field(row, "msg_recv_ids");
    m.msg_refer_ids = field(row, "msg_refer_ids");
    m.msg_hidden_refer_ids = field(row, "msg_hidden_refer_ids");
    m.msg_recv_name = field(row, "msg_recv_name");
    m.msg_refer_name = field(row, "msg_refer_name");
    m.msg_file_list = field(row, "msg_file_list");
    // The row previews the search text: the reply carries no other plain text.
    m.msg_srh_contents = field(row, "msg_srh_contents");
    m.msg_contents = field(row, "msg_contents");
    m.msg_etc1 = field(row, "msg_etc1");
    m.msg_etc2 = field(row, "msg_etc2");
    m.msg_etc3 = field(row, "msg_etc3");
    // This has to follow the field copies, or they would overwrite the replacement text. Both
    // conditions count: a memo with msg_etc1 "Y" whose kind is not "recv" keeps its own subject
    // and contents.
    if (m.msg_etc1 == u"Y" && m.msg_kind == u"recv")
        m.msg_subject = m.msg_srh_contents = m.msg_contents = dictionary_text(8000461);
    return m;
}

}  // namespace

// Gives the start and end of a period as strings of 14 digits, yyyyMMdd and a six-digit time,
// which sort as text in time order. The time part 999999 is no real time, but it sorts after every
// time of that day, so the end day is covered whole.
TNY_srh_box_period srh_box_period(int index, const QDateTime& now, const QString& custom_start,
                                  const QString& custom_end) {
    // The first entry means no limit. It is tested before the custom dates, so a leftover range
    // can't narrow it.
    if (index == 0) return {QStringLiteral("00000000000000"), QStringLiteral("99999999999999")};
    const auto day = [](const QDateTime& t) {
        return t.date().toString(QStringLiteral("yyyyMMdd"));
    };
    const QString end = day(now) + QStringLiteral("999999");
    // A custom range needs both ends and wins over the hour table; whoever picks another entry
    // must therefore clear the two dates first. For example 20240105 and 20240131 give
    // 20240105000000 to 20240131999999.
    if (!custom_start.isEmpty() && !custom_end.isEmpty())
        return {custom_start.left(8) + QStringLiteral("000000"),
                custom_end.left(8) + QStringLiteral("999999")};
    // Hours back from now for the entries 1 to 7; slot 0 is a filler, as that index has already
    // returned.
    static const int kHours[] = {0, 24, 0, 168, 720, 2160, 4320, 8760};
    // The start is widened to the beginning of its day. At 10:00 on 15 March 2024, entry 1 goes
    // back 24 hours and starts at 20240314000000, entry 2 goes back none and starts at
    // 20240315000000, and entry 3 goes back 168 hours and starts at 20240308000000. All three end
    // at 20240315999999.
    if (index >= 1 && index <= 7)
        return {day(now.addSecs(-3600LL * kHours[index])) + QStringLiteral("000000"), end};
    // Reached with no entry chosen, index -1, or with index 8 and no dates, as after a cancelled
    // date prompt. The start lies so far back that the period is in effect everything up to the
    // end of today.
    return {QStringLiteral("18991230000000"), end};
}

void TFM_srh_user::build_box_card() {
    auto* card = new QVBoxLayout(CARD_box);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    auto* search = new QWidget(CARD_box);
    search->setObjectName(QStringLiteral("PA_search"));
    search->setFixedHeight(40);
    auto* bar = new QHBoxLayout(search);
    bar->setContentsMargins(16, 6, 16, 6);
    bar->setSpacing(16);
    // The keyword frame: the search picture 4 px inside, the edit beside it.
    SP_keyword = frame_shape(search, "SP_keyword", 400);
    auto* keyword = new QHBoxLayout(SP_keyword);
    keyword->setContentsMargins(4, 4, 0, 4);
    keyword->setSpacing(4);
    PA_keyword = plain_label(SP_keyword);
    PA_keyword->setObjectName(QStringLiteral("PA_keyword"));
    PA_keyword->setFixedSize(20, 20);
    PA_keyword->setAlignment(Qt::AlignCenter);
    keyword->addWidget(PA_keyword);
    ED_keyword = new QLineEdit(SP_keyword);
    ED_keyword->setObjectName(QStringLiteral("ED_keyword"));
    // 4 px margin, 20 px picture, 4 px spacing and these 370 px make 398, which leaves 2 px free
    // inside the 400 px frame.
    ED_keyword->setFixedSize(400 - 30, 20);
    ED_keyword->setFrame(false);
    ED_keyword->setPlaceholderText(dictionary_text(8000520));
    keyword->addWidget(ED_keyword);
    keyword->addStretch(1);
    bar->addWidget(SP_keyword);
    // Makes one radio button and stores it through the reference. The inner handler copies the
    // pointer rb, since the reference parameter is gone by the time the button is used.
    const auto radio = [&](QRadioButton*& rb, const char* name, int text) {
        rb = new QRadioButton(dictionary_text(text), search);
        rb->setObjectName(QLatin1String(name));
        bar->addWidget(rb);
        connect(rb, &QRadioButton::released, this, [this, rb] {
            // Clicking the button that is already chosen must not refill the lists, which would
            // throw away the period and kind the user has set.
            if (rb == FC_last_rb) return;
            FC_last_rb = rb;
            PL_setup_box_kind();
        });
    };
    radio(RB_chat, "RB_chat", 8000725);
    radio(RB_msg, "RB_msg", 8000726);
    radio(RB_file, "RB_file", 8000905);
    radio(RB_phone, "RB_phone", 8000727);
    bar->addStretch(1);
    CB_view_out_room = new QCheckBox(dictionary_text(8000506), search);
    CB_view_out_room->setObjectName(QStringLiteral("CB_view_out_room"));
    bar->addWidget(CB_view_out_room);
    card->addWidget(search);

    auto* type = new QWidget(CARD_box);
    type->setObjectName(QStringLiteral("PA_search_type"));
    type->setFixedHeight(40);
    auto* choices = new QHBoxLayout(type);
    choices->setContentsMargins(16, 6, 16, 6);
    choices->setSpacing(4);
    // Larger fonts get wider labels, so that the fixed width doesn't cut the text.
    const int narrow = config()->Env_font_size > 10 ? 74 : 60;
    // Each list in its frame, 4 px narrower, its arrow panel 8 px inside the frame's right end;
    // the groups 16 px apart.
    const auto pair = [&](QLabel*& label, const char* label_name, int text, QWidget*& frame,
                          const char* frame_name, QComboBox*& box, const char* box_name,
                          QLabel*& arrow, const char* arrow_name, int width) {
        // Label, frame, list and arrow are all set through references to the form's fields,
        // because PL_setup_box_kind shows and hides the labels and frames later on.
        label = plain_label(dictionary_text(text), type);
        label->setObjectName(QLatin1String(label_name));
        label->setFixedWidth(narrow);
        frame = frame_shape(type, frame_name, width);
        box = new QComboBox(frame);
        box->setObjectName(QLatin1String(box_name));
        box->setGeometry(2, 2, width - 4, 24);
        arrow = plain_label(frame);
        arrow->setObjectName(QLatin1String(arrow_name));
        // In a frame 140 wide the list covers 2 to 138 and the arrow 116 to 132. The arrow is
        // created after the list, so it lies on top of it.
        arrow->setGeometry(width - 8 - 16, 4, 16, 20);
        arrow->setAlignment(Qt::AlignCenter);
        // The arrow covers part of the list and receives the mouse there; the filter lets the form
        // see those events first.
        arrow->installEventFilter(this);
        choices->addWidget(label);
        choices->addWidget(frame);
        choices->addSpacing(12);
    };
    pair(LA_term, "LA_term", 8000729, SP_term, "SP_term", CB_term, "CB_term", PA_term, "PA_term",
         140);
    pair(LA_type, "LA_type", 8000730, SP_type, "SP_type", CB_type, "CB_type", PA_type, "PA_type",
         100);
    pair(LA_target, "LA_target", 8000731, SP_target, "SP_target", CB_target, "CB_target", PA_target,
         "PA_target", 120);
    LA_filter = plain_label(dictionary_text(8000728), type);
    LA_filter->setObjectName(QStringLiteral("LA_filter"));
    LA_filter->setFixedWidth(config()->Env_font_size > 10 ? 96 : 80);
    SP_filter = frame_shape(type, "SP_filter", 200);
    ED_filter = new QLineEdit(SP_filter);
    ED_filter->setObjectName(QStringLiteral("ED_filter"));
    ED_filter->setFrame(false);
    ED_filter->setGeometry(4, 4, 200 - 8, 20);
    choices->addWidget(LA_filter);
    choices->addWidget(SP_filter);
    choices->addStretch(1);
    card->addWidget(type);

    auto* client = new QWidget(CARD_box);
    client->setObjectName(QStringLiteral("PA_client"));
    auto* trees = new QVBoxLayout(client);
    trees->setContentsMargins(16, 4, 16, 12);
    TR_chat_list = make_tree(client, "TR_chat_list", SCR_chat, trees);
    TR_msg_list = make_tree(client, "TR_msg_list", SCR_msg, trees);
    TR_file_list = make_tree(client, "TR_file_list", SCR_file, trees);
    TR_phone_list = make_tree(client, "TR_phone_list", SCR_phone, trees);
    LA_box_empty = plain_label(dictionary_text(8000521), client);
    LA_box_empty->setObjectName(QStringLiteral("LA_box_empty"));
    LA_box_empty->setAlignment(Qt::AlignCenter);
    trees->addWidget(LA_box_empty, 1);
    card->addWidget(client, 1);

    // The data hung on a node with SetData belongs to that node, and these handlers free it. The
    // type in DataAs must be the type the matching look-up allocates, or the delete would run on
    // the wrong class; ClearData then drops the dangling pointer.
    TR_chat_list->OnDeletion = [](TOnTreeview*, TOnTreeNode* n) {
        delete n->DataAs<TNY_local_chat_room>();
        n->ClearData();
    };
    TR_msg_list->OnDeletion = [](TOnTreeview*, TOnTreeNode* n) {
        delete n->DataAs<TNY_local_message>();
        n->ClearData();
    };
    TR_file_list->OnDeletion = [](TOnTreeview*, TOnTreeNode* n) {
        delete n->DataAs<TNY_collection_data>();
        n->ClearData();
    };
    TR_phone_list->OnDeletion = [](TOnTreeview*, TOnTreeNode* n) {
        delete n->DataAs<TNY_phone_list_data>();
        n->ClearData();
    };
    hook_row_painter(TR_phone_list, [](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c,
                                       const TRect& r, unsigned s, int st, bool& i, bool& d) {
        custom_drawitem_treeview_phonelist(t, n, c, r, s, st, i, d, true);
    });
    hook_row_painter(TR_chat_list, [this](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c,
                                          const TRect& r, unsigned s, int st, bool& i, bool& d) {
        custom_drawitem_treeview_search_chatlist(this, t, n, c, r, s, st, i, d);
    });
    hook_row_painter(TR_msg_list, [this](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c,
                                         const TRect& r, unsigned s, int st, bool& i, bool& d) {
        custom_drawitem_treeview_search_msglist(this, t, n, c, r, s, st, i, d);
    });
    hook_row_painter(TR_file_list, [this](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c,
                                          const TRect& r, unsigned s, int st, bool& i, bool& d) {
        custom_drawitem_treeview_filelist(this, t, n, c, r, s, st, i, d);
    });
    TR_chat_list->OnDblClick = [this](TOnTreeviewWidget*) { TR_chat_listDblClick(); };
    TR_msg_list->OnDblClick = [this](TOnTreeviewWidget*) { TR_msg_listDblClick(); };
    TR_file_list->OnDblClick = [this](TOnTreeviewWidget*) { TR_file_listDblClick(); };
    // The next 20 files when the list is scrolled to its end.
    TR_file_list->OnReadData = [this](TOnTreeviewWidget*) {
        // The read is put off until the tree has finished its own scroll handling, as it adds
        // nodes to that same tree. The form may be gone by then, hence the QPointer. The other
        // tests stop a read during a running look-up, after the last page, or on a list that has
        // no rows yet.
        queue_to_main_thread([w = QPointer<TFM_srh_user>(this)] {
            if (w && !w->FC_loading && !w->TR_file_list->FLastReadData &&
                w->TR_file_list->Items.Count() > 0)
                w->PL_read_file_page();
        });
    };
    connect(ED_keyword, &QLineEdit::returnPressed, this, [this] { ED_keywordEnter(false); });
    connect(ED_filter, &QLineEdit::returnPressed, this, [this] { ED_keywordEnter(true); });
    // The activated signal comes from a user's pick and not from setCurrentIndex, so refilling or
    // resetting the list in code doesn't open the date prompt. It also comes when the same entry
    // is picked again, which lets the user change a custom range.
    connect(CB_term, &QComboBox::activated, this, [this] { CB_termChange(); });

    RB_chat->setChecked(true);
    // setChecked doesn't emit released, so the remembered button has to be set by hand here.
    FC_last_rb = RB_chat;
    // The highest possible end date: the first file page has no older page to stay below.
    FC_file_last_search_date = QStringLiteral("99999999999999");
}

void TFM_srh_user::free_box_nodes() {
    // The trees free their nodes without telling: the rows' data goes here.
    for (TOnTreeviewWidget* tree : {TR_chat_list, TR_msg_list, TR_file_list, TR_phone_list})
        if (tree) {
            tree->FClearing = true;
            tree->Items.Clear();
            tree->FClearing = false;
        }
}

// Fits the card to the button in FC_last_rb: refills the lists, shows the rows of choices that
// kind uses and brings its result panel forward. The rows already in the four trees are left
// alone.
void TFM_srh_user::PL_setup_box_kind() {
    const int radio = FC_last_rb == RB_msg     ? 1
                      : FC_last_rb == RB_file  ? 2
                      : FC_last_rb == RB_phone ? 3
                                               : 0;
    const TBoxKind& k = box_kind(radio);
    fill(CB_term, k.term);
    fill(CB_type, k.type);
    // Lists that end up hidden are filled too, which puts them on their first entry. The chat kind
    // hides its type list, and its look-up then reads index 0, 'chat'.
    fill(CB_target, k.target);
    // A range left over from the previous kind would win over the entries 1 to 7 of the new list.
    FC_st_date.clear();
    FC_end_date.clear();
    ED_filter->setPlaceholderText(k.filter_prompt ? dictionary_text(k.filter_prompt) : QString());
    LA_type->setVisible(k.type_row);
    SP_type->setVisible(k.type_row);
    LA_target->setVisible(k.target_row);
    SP_target->setVisible(k.target_row);
    LA_filter->setVisible(k.filter_row);
    SP_filter->setVisible(k.filter_row);
    CB_view_out_room->setVisible(false);
    RB_phone->setVisible(config()->Env_send_ipphone_yes);
    // Lays the bar out at once, so the space of a phone button that was just hidden or shown is
    // right without waiting for the next event.
    RB_phone->parentWidget()->layout()->activate();
    const TOnTreeviewWidget* trees[] = {TR_chat_list, TR_msg_list, TR_file_list, TR_phone_list};
    // The position in the array is the radio number, so its order has to match the numbers worked
    // out above.
    for (int i = 0; i < 4; ++i) trees[i]->parentWidget()->setVisible(radio == i);
    LA_box_empty->hide();
}

void TFM_srh_user::CB_termChange() {
    const int index = CB_term->currentIndex();
    // The prompt needs the last entry of a list with at least nine. In the lists of four and three
    // entries the last index is 3 or 2, below 8, so they never ask. Any other pick drops an
    // earlier custom range.
    if (index < CB_term->count() - 1 || index < 8) {
        FC_st_date.clear();
        FC_end_date.clear();
        return;
    }
    QString answer;
    if (showmodal_input(this, uik_search_local, answer, dictionary_text(700052)) == umk_ok &&
        answer.contains(u'|')) {
        // The answer holds the two dates with a bar between them. 20240105|20240131 is stored as
        // two dates, and the entry then reads "240105 - 240131".
        FC_st_date = answer.section(u'|', 0, 0).trimmed();
        FC_end_date = answer.section(u'|', 1, 1).trimmed();
        CB_term->setItemText(index,
                             FC_st_date.mid(2, 6) + QStringLiteral(" - ") + FC_end_date.mid(2, 6));
        return;
    }
    FC_st_date.clear();
    FC_end_date.clear();
    // An earlier range may have replaced the entry's text, so its dictionary text is put back.
    // Only the nine-entry list gets this far, and chats and memos share it, so the table of kind 0
    // serves both.
    CB_term->setItemText(index, dictionary_text(box_kind(0).term.back()));
    CB_term->setCurrentIndex(-1);
}

// Starts the look-up of the chosen kind for Enter in either edit. Enter in the filter edit skips
// the background test and the wait display, and its empty-keyword hint stays for 5 seconds instead
// of 3.
void TFM_srh_user::ED_keywordEnter(bool from_filter) {
    const QString keyword = ED_keyword->text();
    // The trimmed text is used for this test alone; the look-up gets the keyword with its blanks
    // as typed.
    if (keyword.trimmed().isEmpty())
        return hint(dictionary_text(8000432), from_filter ? 5000 : 3000, true);
    if (!from_filter && is_background_working()) return hint(dictionary_text(8000788), 3000, false);
    const bool wait = !from_filter && srh_user_calls().display_wait;
    if (wait) srh_user_calls().display_wait(this, dictionary_text(2472));
    if (FC_last_rb == RB_msg)
        PL_find_msg(keyword);
    else if (FC_last_rb == RB_file)
        PL_find_file(keyword);
    else if (FC_last_rb == RB_phone)
        PL_find_phone(keyword);
    else
        PL_find_chat(keyword);
    if (wait && srh_user_calls().hide_hint) srh_user_calls().hide_hint();
}

// ---- the look-ups ------------------------------------------------------------------------------

namespace {

// Runs one local look-up of the card on this thread; its rows stay in the client.
bool run_lookup(TNY_fetch_packet_object& client, int command, const QStringList& params,
                TNY_db_connection* connection) {
    client.command = command;
    client.set_user_id(own_user_id());
    // The parameters are read by position, so each caller's list has to keep the order its command
    // number expects.
    client.sqlParams = params;
    client.sqlDBKind = server_db_kind();
    client.Query_select = connection;
    client.Execute();
    // On true the rows are in client.sqlResult. The callers keep the client alive while they hold
    // row pointers taken from it.
    return !client.OccursError;
}

// Shows the tree, or the empty-result text in its place.
void show_result(TOnTreeviewWidget* tree, TOnScrollBar* bar, QLabel* empty) {
    const bool any = tree->Items.Count() > 0;
    // The empty text shares the layout with the four panels, so one has to go for the other to
    // take its space.
    tree->parentWidget()->setVisible(any);
    // The tree and bar were hidden by name after an empty result, and Qt doesn't bring back such
    // children when their parent is shown. They need their own calls.
    tree->setVisible(any);
    bar->setVisible(any);
    empty->setVisible(!any);
    tree->RefreshScrollbar();
    tree->update();
}

// Hands each row of the look-up's result to each, into tree (one update), up to the cap of the
// card's lists; true when rows beyond the cap were left out.
bool add_capped_rows(const TNY_fetch_packet_object& client, bool ok, TOnTreeviewWidget* tree,
                     const std::function<void(const TNY_dadi_fetch_fields&)>& each) {
    bool cut = false;
    tree->Items.BeginUpdate();
    // A failed look-up reads no rows, yet BeginUpdate and EndUpdate still pair up.
    for (int i = 0; ok; ++i) {
        const TNY_dadi_fetch_fields* row = client.sqlResult.GetFields(i);
        if (!row) break;
        // The count is of rows read, not of nodes added, so rows that the callback drops use up
        // the cap too. Exactly as many rows as the cap is not a cut: it takes one more row to set
        // it.
        if (i >= kBoxRowCap) {
            cut = true;
            break;
        }
        each(*row);
    }
    tree->Items.EndUpdate();
    return cut;
}

}  // namespace

void TFM_srh_user::hint_cut() {
    hint(dictionary_text(8001961).replace(QLatin1String("%s"), QString::number(kBoxRowCap)), 3000,
         false);
}

void TFM_srh_user::PL_find_chat(const QString& keyword) {
    FC_last_find_edit = keyword;
    FC_last_chat_filter = ED_filter->text().trimmed();
    TR_chat_list->Items.Clear();
    // The single quotes are part of the values sent. The order follows the target list of the chat
    // kind, so index 2 is the title.
    static const char* kFields[] = {"'all'", "'user'", "'title'", "'text'"};
    const TNY_srh_box_period p = srh_box_period(
        CB_term->currentIndex(), QDateTime::currentDateTime(), FC_st_date, FC_end_date);
    const int target = std::clamp(CB_target->currentIndex(), 0, 3);
    TNY_fetch_packet_object client;
    // While this is set, a queued page read of the file list does nothing.
    FC_loading = true;
    const bool ok = run_lookup(
        client, 33032,
        {keyword, FC_last_chat_filter, p.start, p.end,
         CB_type->currentIndex() == 1 ? QStringLiteral("'open'") : QStringLiteral("'chat'"),
         QLatin1String(kFields[target]),
         CB_view_out_room->isChecked() ? QStringLiteral("OUT") : QString()},
        &chat_search_connection());
    const bool open_kind = CB_type->currentIndex() == 1;
    const bool cut =
        add_capped_rows(client, ok, TR_chat_list, [&](const TNY_dadi_fetch_fields& row) {
            const QString key = field(row, "room_key");
            TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(key);
            if (!room) room = chat_room_list_openchat().get_chat_item_in_chattingroom(key);
            if (!room) return;  // a room in neither list is not shown
            if (!CB_view_out_room->isChecked() && room->Froom_state == u"O") return;
            const QString gubun = room->Fchat_gubun;
            // The open kind keeps rooms of gubun "open" alone; the other kind drops both "open"
            // and "agile" rooms.
            if (open_kind ? gubun != u"open" : (gubun == u"open" || gubun == u"agile")) return;
            auto* hit = new TNY_local_chat_room;
            hit->room_key = key;
            hit->last_line_key = field(row, "line_key");
            hit->last_date_time = field(row, "last_date_time");
            hit->last_chat_type = field(row, "last_chat_type");
            QString text = field(row, "last_chat_data");
            // The marker is 10 characters long, so the text after it starts at at + 10:
            // "a|CONTENTS=hello" has it at 1 and leaves "hello" from 11. Text without the marker
            // is shown whole.
            if (const int at = text.indexOf(QLatin1String("|CONTENTS=")); at >= 0)
                text = text.mid(at + 10);
            hit->last_chat_data = text;
            hit->list_etc1 = field(row, "list_etc1");
            hit->list_etc2 = field(row, "list_etc2");
            hit->room_users = field(row, "room_users");
            hit->room_gubun = gubun;
            hit->room_state = room->Froom_state;
            hit->room_title =
                !room->Froom_new_title.isEmpty() ? room->Froom_new_title : room->Fmy_room_title;
            TOnTreeNode* node = TR_chat_list->Items.Add(nullptr, hit->room_title);
            node->SetData(hit);
            TR_chat_list->SetItemHeight(node, 2);
        });
    FC_loading = false;
    // Pinned rooms first in their pin order, then the newest line first.
    std::vector<TOnTreeNode*> nodes = TR_chat_list->Items.Nodes();
    // The pin orders are gathered once before sorting, so that the comparison doesn't search the
    // room lists again for each pair.
    QHash<QString, QString> pins;
    for (TOnTreeNode* n : nodes) {
        const QString& key = n->DataAs<TNY_local_chat_room>()->room_key;
        TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(key);
        if (!room) room = chat_room_list_openchat().get_chat_item_in_chattingroom(key);
        if (room && room->Fis_fixedup == u"Y") pins.insert(key, room->Ffixedup_order);
    }
    // Both the pin order and the date are compared as text. Hits that tie keep the order in which
    // the look-up gave them.
    std::stable_sort(nodes.begin(), nodes.end(), [&pins](TOnTreeNode* a, TOnTreeNode* b) {
        const TNY_local_chat_room* x = a->DataAs<TNY_local_chat_room>();
        const TNY_local_chat_room* y = b->DataAs<TNY_local_chat_room>();
        const bool px = pins.contains(x->room_key), py = pins.contains(y->room_key);
        if (px != py) return px;
        if (px && pins.value(x->room_key) != pins.value(y->room_key))
            return pins.value(x->room_key) < pins.value(y->room_key);
        return x->last_date_time > y->last_date_time;
    });
    // Each node goes to the end of the top level in turn, so after the last move the tree stands
    // in the sorted order.
    for (TOnTreeNode* n : nodes) n->MoveTo(nullptr, naAdd);
    show_result(TR_chat_list, SCR_chat, LA_box_empty);
    if (cut) hint_cut();
}

void TFM_srh_user::PL_find_msg(const QString& keyword) {
    FC_last_find_edit = keyword;
    FC_last_msg_filter = ED_filter->text().trimmed();
    TR_msg_list->Items.Clear();
    static const char* kKinds[] = {"ALL", "RECV", "SEND"};
    static const char* kFields[] = {"ALL", "TITLE", "TEXT", "RECVER", "SENDER"};
    const TNY_srh_box_period p = srh_box_period(
        CB_term->currentIndex(), QDateTime::currentDateTime(), FC_st_date, FC_end_date);
    TNY_fetch_packet_object client;
    FC_loading = true;
    const bool ok =
        run_lookup(client, 33025,
                   {keyword, FC_last_msg_filter, p.start, p.end,
                    QLatin1String(kKinds[std::clamp(CB_type->currentIndex(), 0, 2)]),
                    QLatin1String(kFields[std::clamp(CB_target->currentIndex(), 0, 4)])},
                   &msg_connection());
    QString ids;
    const bool cut =
        add_capped_rows(client, ok, TR_msg_list, [&](const TNY_dadi_fetch_fields& row) {
            auto* m = new TNY_local_message(memo_of_row(row));
            // Sender and receiver ids of all rows are collected and handed over in one call after
            // the loop. Every row adds at least the bar, so ids is empty just when no row was
            // added.
            ids += m->msg_send_id + u'|' + m->msg_recv_ids;
            TOnTreeNode* node = TR_msg_list->Items.Add(nullptr, m->msg_key);
            node->SetData(m);
            TR_msg_list->SetItemHeight(node, 2);
        });
    FC_loading = false;
    if (!ids.isEmpty() && srh_user_calls().search_ps) srh_user_calls().search_ps(ids);
    show_result(TR_msg_list, SCR_msg, LA_box_empty);
    if (cut) hint_cut();
}

void TFM_srh_user::PL_find_file(const QString& keyword) {
    FC_last_find_edit = keyword;
    FC_last_file_filter = ED_filter->text().trimmed();
    TR_file_list->Items.Clear();
    FC_file_last_search_date = QStringLiteral("99999999999999");
    TR_file_list->FLastReadData = false;
    const int index = CB_term->currentIndex();
    const TNY_srh_box_period p =
        srh_box_period(index, QDateTime::currentDateTime(), FC_st_date, FC_end_date);
    // PL_read_file_page takes its upper limit from this field and not from the period, so the end
    // of the period has to be stored before the first page is read.
    if (index != 0) FC_file_last_search_date = p.end;
    PL_read_file_page();
}

// Adds one page of files to the tree without clearing it; PL_find_file does the clearing for a new
// search. The keyword is the stored one, so text typed since then doesn't change the pages that
// follow.
void TFM_srh_user::PL_read_file_page() {
    static const char* kKinds[] = {"ALL", "MSG", "CHAT"};
    TNY_srh_box_period p = srh_box_period(CB_term->currentIndex(), QDateTime::currentDateTime(),
                                          FC_st_date, FC_end_date);
    // Each page ends below the oldest item of the page before.
    p.end = FC_file_last_search_date;
    const QString keyword = FC_last_find_edit;
    TNY_fetch_packet_object client;
    FC_loading = true;
    const bool ok = run_lookup(
        client, 33030,
        {keyword, p.start, p.end, QLatin1String(kKinds[std::clamp(CB_type->currentIndex(), 0, 2)])},
        &collection_connection());
    int rows = 0;
    QString oldest;
    TR_file_list->Items.BeginUpdate();
    const auto add = [this](const TNY_dadi_fetch_fields& row, const QString& content) {
        auto* item = new TNY_collection_data;
        item->gubun = field(row, "gubun");
        item->msg_key = field(row, "msg_key");
        item->room_key = field(row, "room_key");
        item->line_key = field(row, "line_key");
        item->send_date = field(row, "send_date");
        item->send_id = field(row, "send_id");
        item->send_name = field(row, "send_name");
        item->subject = field(row, "subject");
        item->content = content;
        TOnTreeNode* node = TR_file_list->Items.Add(nullptr, content);
        node->SetData(item);
        TR_file_list->SetItemHeight(node, 2);
    };
    for (int i = 0; ok; ++i) {
        const TNY_dadi_fetch_fields* row = client.sqlResult.GetFields(i);
        if (!row) break;
        ++rows;
        // After the loop this holds the date of the last row, so the paging relies on rows that
        // come newest first.
        oldest = field(*row, "send_date");
        const QString content = field(*row, "content");
        if (field(*row, "gubun") != u"msg") {
            add(*row, content);
            continue;
        }
        // A memo's files: four fields each, the second the file's name.
        const QStringList parts = content.split(u'|');
        // For "k1|a.pdf|10|x|k2|b.png|20|y" the names are at 1 and 5, which makes two entries from
        // one row. A bar at the end adds one empty part, and the test at + 1 < size stops before
        // it.
        for (int at = 0; at + 1 < parts.size(); at += 4)
            if (!parts[at + 1].isEmpty()) add(*row, parts[at + 1]);
    }
    TR_file_list->Items.EndUpdate();
    FC_loading = false;
    // Rows of the look-up are counted, not tree entries, as one memo can give several files.
    // Twenty rows mean there may be more; fewer end the paging, and so does a failed look-up with
    // 0 rows. With exactly 20 files, one more look-up comes back empty and ends it.
    TR_file_list->FLastReadData = rows < kFilePage;
    // An empty page leaves the limit as it was.
    if (!oldest.isEmpty()) FC_file_last_search_date = oldest;
    show_result(TR_file_list, SCR_file, LA_box_empty);
}

// ---- opening a result --------------------------------------------------------------------------

void TFM_srh_user::TR_chat_listDblClick() {
    // During a logout a double click opens nothing.
    if (srh_user_calls().logging_out.is_set() && srh_user_calls().logging_out()) return;
    TOnTreeNode* node = TR_chat_list->Selected();
    const TNY_local_chat_room* hit = node ? node->DataAs<TNY_local_chat_room>() : nullptr;
    if (hit && srh_user_calls().open_chat_line)
        srh_user_calls().open_chat_line(this, hit->room_key, hit->last_line_key);
}

void TFM_srh_user::TR_msg_listDblClick() {
    TOnTreeNode* node = TR_msg_list->Selected();
    const TNY_local_message* m = node ? node->DataAs<TNY_local_message>() : nullptr;
    if (m && srh_user_calls().open_stored_memo) srh_user_calls().open_stored_memo(this, *m);
}

void TFM_srh_user::TR_file_listDblClick() {
    TOnTreeNode* node = TR_file_list->Selected();
    const TNY_collection_data* item = node ? node->DataAs<TNY_collection_data>() : nullptr;
    if (!item) return;
    // A file from a memo carries the memo's key, and the memo has to be read from the store first.
    // Other files are opened at their line in the chat room.
    if (item->gubun == u"msg") {
        PL_open_collected_msg(item->msg_key);
        return;
    }
    if (srh_user_calls().open_chat_line)
        srh_user_calls().open_chat_line(this, item->room_key, item->line_key);
}

void TFM_srh_user::PL_open_collected_msg(const QString& key) {
    TNY_fetch_packet_object client;
    FC_loading = true;
    const bool ok = run_lookup(client, 33031, {key}, &msg_connection());
    FC_loading = false;
    const TNY_dadi_fetch_fields* last = nullptr;
    for (int i = 0; ok; ++i) {
        const TNY_dadi_fetch_fields* row = client.sqlResult.GetFields(i);
        if (!row) break;
        // If several rows come back, the last one is opened. The pointer leads into the client's
        // result, so it is used up before the client goes out of scope.
        last = row;
    }
    if (!last || !srh_user_calls().open_stored_memo) return;
    srh_user_calls().open_stored_memo(this, memo_of_row(*last));
}
