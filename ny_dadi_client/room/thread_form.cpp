// TFM_thread: building, paging the thread from the fetch server, the thread list, replies.
#include "room/thread_form.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "fetch/fetch_client.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "messages/chat_out.h"
#include "messages/chat_send_rules.h"
#include "messages/window_calls.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "model/contacts_item.h"
#include "model/model_routines.h"
#include "net/network_component.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "rows/chat_line_builder.h"
#include "views/chat_input.h"
#include "views/chat_view_look.h"
#include "views/line_bar.h"
#include "views/line_handlers.h"

namespace {

// PL_view_thread_data takes a page with fewer rows than this as the start of the thread. A thread
// of exactly 20 lines therefore needs a second, empty page before paging ends, so this number has
// to agree with the page size the server uses.
constexpr int kPageRows = 20;
constexpr int kChatReply = 15784;
// Stands in where there is no line to page from: for an empty paging key in PL_view_thread_data
// and for the one request of PL_view_thread_list. It has the 16 characters of a line key.
constexpr char kNewestKey[] = "9999999999999999";
// Line keys of the server are 16 characters; a longer key is no line of ours.
constexpr int kLineKeyLength = 16;

QString field(const TNY_dadi_fetch_fields& row, const char* name) {
    return row.FieldString(QLatin1String(name));
}

// A text row of the thread as a record of the line builder.
void fill_thread_line(TNY_chat_params& p, const TNY_dadi_fetch_fields& row,
                      const TNYChatViewFontInfo& font) {
    p.history = true;
    p.line_key = field(row, "line_key");
    p.chat_type = field(row, "chat_type");
    p.send_id = field(row, "chat_send_id");
    p.send_name = field(row, "chat_send_name");
    p.chat_data = p.last_chat_data = field(row, "chat_data");
    p.viewctrl_kind = chat_type_to_viewctrl_kind(p.chat_type, {}, {});
    p.chat_date = row.FieldDate(QStringLiteral("chat_send_date"));
    p.send_date = field(row, "chat_send_date_str");
    p.utc_line_numdate = field(row, "line_num_rdate");
    p.line_numdate = field(row, "line_num_date_db");
    // The stamp is made from the date field, not from line_numdate. PL_view_thread_data uses its
    // first 8 characters as the day when it groups lines under separators.
    p.last_line_numdate = datetime_to_stamp(false, p.chat_date);
    // PL_add_chat compares this with FC_thread_key and drops the row when they differ, so it has
    // to be filled before the record goes there.
    p.threadKey = field(row, "threadKey");
    p.target_id = field(row, "target_id");
    p.send_device = field(row, "send_device");
    p.font_info = font;
}

// A TColor keeps red in its lowest byte and blue in its third, the reverse of the usual hex
// notation. The caption's 5722185 is 0x575049, which comes out here as red 0x49, green 0x50 and
// blue 0x57.
QColor to_qcolor(TColor colour) {
    const TColor rgb = color_to_rgb(colour);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Runs one numbered server query for the room as the current user and returns whether it
// succeeded. The rows stay in f.sqlResult, so the caller's packet has to outlive its reading of
// them. The order of params is part of each command: 33028 gets room, paging key and thread, 33029
// gets room and paging key.
bool run_fetch(TNY_fetch_packet_object& f, int command, TNY_chat_room_item* room,
               const QStringList& params) {
    f.command = command;
    f.set_user_id(own_user_id());
    f.sqlDBKind = server_db_kind();
    f.room_item = room;
    f.sqlParams = params;
    f.UseAllRead = false;
    return f.Execute();
}

}  // namespace

// Builds the widgets first, then the frame and the bars over the transcript, then the callbacks,
// and loads pictures, texts and colours last. No room is set yet: set_room_item has to follow
// before anything can be loaded or sent.
TFM_thread::TFM_thread(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_thread"));
    set_form_key(QStringLiteral("thread_form"));
    setAttribute(Qt::WA_DeleteOnClose);
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    auto* split = SP_list = new QSplitter(PA_form);
    split->setObjectName(QStringLiteral("SP_list"));
    TR_chat_list = new QTreeWidget(split);
    TR_chat_list->setObjectName(QStringLiteral("TR_chat_list"));
    TR_chat_list->setHeaderHidden(true);
    TR_chat_list->setRootIsDecorated(false);
    auto* main = new QWidget(split);
    auto* box = new QVBoxLayout(main);
    box->setContentsMargins(0, 0, 0, 0);
    VIEW_chat = new TOnChatView(main);
    VIEW_chat->setObjectName(QStringLiteral("VIEW_chat"));
    apply_chat_view_options(VIEW_chat);
    VIEW_chat->SelfUserId = own_user_id();
    FC_style = std::make_unique<TOnChatStyle>();
    FC_style->Color = clWhite;
    VIEW_chat->Transparent = false;
    // The view gets a plain pointer; FC_style keeps the ownership. PL_apply_skin_color later
    // changes this same style object in place.
    VIEW_chat->SetStyle(FC_style.get());
    // A thread's view: initials for people without pictures, the day on one line, no link
    // previews, flatter bubbles.
    VIEW_chat->OpenGraphicUse = false;
    VIEW_chat->UseInitialName = true;
    VIEW_chat->UseDateSingleLine = true;
    VIEW_chat->UseMultiPerson = true;
    VIEW_chat->BubbleRectRound = 3;
    VIEW_chat->BubbleAlpablendValue = 160;
    VIEW_chat->UseVisibleCurrentDate = VIEW_chat->UseHintCurrentDate = config()->Env_main_use_hint;
    box->addWidget(VIEW_chat, 1);
    ED_chat = new TOnChatRichEdit(main);
    ED_chat->setObjectName(QStringLiteral("ED_chat"));
    ED_chat->setFixedHeight(70);
    box->addWidget(ED_chat);
    // The button bar under the input: 32 high, the emoticon button 10 in, send 8 from the
    // right; the buttons take their pictures' sizes.
    PA_btns = new QWidget(main);
    PA_btns->setObjectName(QStringLiteral("PA_btns"));
    PA_btns->setFixedHeight(32);
    BTN_emo = new TOnGraphicButton(PA_btns);
    BTN_emo->setObjectName(QStringLiteral("BTN_emo"));
    BTN_emo->setGeometry(10, 2, 24, 24);
    BTN_send = new TOnGraphicButton(PA_btns);
    BTN_send->setObjectName(QStringLiteral("BTN_send"));
    BTN_send->resize(24, 24);
    // The bar has no layout, so the buttons are placed again at each resize. With a bar 620 wide
    // and a send button 24 wide, the button goes to x = 620 - 24 - 8 = 588.
    hook_event(PA_btns, QEvent::Resize, [this](QEvent*) {
        BTN_emo->move(10, 2);
        BTN_send->move(PA_btns->width() - BTN_send->width() - 8, 2);
    });
    box->addWidget(PA_btns);
    // Index 1 is the thread's side: when the window is resized, that side takes the extra width.
    split->setStretchFactor(1, 1);
    // The thread list keeps its 280 px; the thread takes the rest.
    split->setSizes({280, 620});
    auto* outer = new QVBoxLayout(PA_form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(split);
    Skin_form = build_room_frame(this, PA_form, false);
    Skin_form->OnCloseButton = [this](QObject*) { close(); };
    setMaximumSize(1200, 800);
    // The bars stand over the transcript, inside the thread's side of the window.
    const TNY_line_bars bars =
        make_line_bars(main, "BTN_line_more", "chat_line_more.png",
                       [this](const QString& reaction) { BTN_reaction_smileClick(reaction); });
    PA_more = bars.more;
    PA_reaction = bars.reaction;
    BTN_line_emo = bars.emo;
    BTN_line_more = bars.second;
    BTN_line_emo->OnClick = [this](QObject*) { BTN_line_emoClick(); };
    // Only the reaction links of the view act through the handlers: the window's own link
    // rules stay for every other link.
    TNY_line_handler_calls handler_calls = line_handler_calls();
    // The fallback is the same chat_room_ns that PL_send_thread_chat sends through, so reactions
    // and replies use one connection unless the calls bring their own.
    if (!handler_calls.ns) handler_calls.ns = chat_room_ns;
    // The handlers ask for the room at each use and do not keep a pointer. It is still null here,
    // is set by set_room_item, and counts as null again once the window is closing.
    FC_handlers = new TNY_line_handlers(
        this, VIEW_chat, [this] { return form_close ? nullptr : FC_room_item; }, handler_calls);
    VIEW_chat->OnNYChatMouseMove = [this](QObject*, TNYChatLinkKind, const TNYChatPersonInfo*,
                                          const TNYChatLinkInfo*, int,
                                          TNYChatLineInfo* line) { chatMouseMove(line); };
    PL_bind_input();
    BTN_send->OnClick = [this](QObject*) { PL_send_thread_chat(); };
    BTN_emo->OnClick = [this](QObject*) { BTN_emoClick(); };
    VIEW_chat->OnPrevReadData = [this](QObject*) {
        // FC_loading keeps a scroll during a running fetch from asking for the same page twice,
        // and FC_more stops the requests once the start of the thread has been reached.
        if (FC_more && !FC_loading) PL_view_thread_data(FC_last_linekey);
    };
    connect(TR_chat_list, &QTreeWidget::itemClicked, this, [this] { TR_chat_listClick(); });
    // Plain links go to this window's VIEW_chatLink and the two reaction kinds to the handlers'
    // method of the same name. A link of another kind does nothing here.
    VIEW_chat->OnLink = [this](QObject*, TNYChatLineInfo* line, TNYChatDrawLineInfo* draw,
                               const TNYChatLinkInfo* link, const QString& data,
                               const QString& url) {
        if (!line || !link || form_close) return;
        if (link->kind == rvlkLink)
            VIEW_chatLink(*line, url);
        else if (link->kind == rvlkReaction || link->kind == rvlkReactionList)
            FC_handlers->VIEW_chatLink(line, draw, link, data, url);
    };
    // These three touch the buttons, the frame, the style and both bars, so they come after
    // everything has been built. Called from the constructor, they run this class's versions, even
    // if a subclass overrides them.
    PL_load_image_file();
    PL_assign_dictionary();
    PL_apply_skin_color(config()->Env_skin_color);
    setMinimumSize(800, 600);
}

TFM_thread::~TFM_thread() {
    // Covers a window destroyed without an accepted close. The back pointer is cleared only while
    // it still points here, so that a newer thread window of the same room keeps its entry. After
    // an accepted close FC_room_item is null and the room is not touched.
    if (FC_room_item && FC_room_item->FThreadForm == this) FC_room_item->FThreadForm = nullptr;
}

void TFM_thread::closeEvent(QCloseEvent* event) {
    // The base class goes first because it may refuse the close; a window that stays open must
    // keep its room.
    TNY_form::closeEvent(event);
    // Closed, the window lets go of its room at once: it is freed later, when a logout may
    // have freed the room.
    if (!event->isAccepted()) return;
    if (FC_room_item && FC_room_item->FThreadForm == this) FC_room_item->FThreadForm = nullptr;
    // With no room, later calls for paging, the thread list, sending and reactions return early,
    // even while the window object still exists.
    FC_room_item = nullptr;
}

void TFM_thread::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    // Skin_form is null until build_room_frame has returned, so a resize before that has no frame
    // to adjust.
    if (Skin_form) Skin_form->ResizePanel();
}

void TFM_thread::PL_assign_dictionary() {
    setWindowTitle(dictionary_text(8000690));
    // The frame draws its own caption: the window's title, in the caption's bold grey.
    if (Skin_form) {
        Skin_form->Caption.Text = windowTitle();
        Skin_form->Caption.Font.Color = TColor(5722185);  // #495057
        Skin_form->Caption.Font.Size = config()->Env_font_size;
        Skin_form->Caption.Font.Style |= fsBold;
        Skin_form->update();
    }
}

void TFM_thread::PL_load_image_file() {
    TNY_form::PL_load_image_file();
    const auto cfg = config();
    TOnChatView* v = VIEW_chat;
    // Presence marks need both settings to agree: Env_no_use_state switches them off even when
    // Env_chat_display_state is on.
    v->UseDisplayState = cfg->Env_chat_display_state && !cfg->Env_no_use_state;
    apply_chat_view_pictures(v);
    set_room_button_pictures({{BTN_emo, "btn_chat_emoticon.png", 2506, 24, 4},
                              {BTN_send, "btn_chat_enter.png", 2511, 24, 4}});
}

void TFM_thread::PL_apply_skin_color(TColor v) {
    TNY_form::PL_apply_skin_color(v);
    const QColor colour = to_qcolor(v);
    // The text colour is derived from the background, so the thread list stays readable when a
    // dark skin colour is chosen.
    const QColor text = to_qcolor(gfx_contrast_color(v, clWindowText));
    // The cast gives both entries of the braced list the same type; without it the loop's list
    // type could not be deduced.
    for (QWidget* w : {static_cast<QWidget*>(this), PA_form}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        w->setPalette(p);
        // Without this a child widget such as PA_form would not paint the palette's Window colour
        // behind its contents.
        w->setAutoFillBackground(true);
    }
    set_bodyColor(v);
    // The thread list in the colour.
    QPalette list = TR_chat_list->palette();
    list.setColor(QPalette::Base, colour);
    list.setColor(QPalette::Text, text);
    TR_chat_list->setPalette(list);
    apply_room_control_colors(this, *FC_style, v, {PA_more, PA_reaction}, clWhite);
    // The splitter's handle in the colour: it shows as the gap between the list and the thread.
    SP_list->setStyleSheet(
        QStringLiteral("QSplitter::handle { background: %1; }").arg(colour.name()));
    VIEW_chat->update();
    update();
}

void TFM_thread::set_room_item(TNY_chat_room_item* room) {
    if (!room) return;
    // Both directions are linked here: show_thread_form finds the open window through
    // room->FThreadForm, and the destructor and closeEvent undo the link. A null room leaves the
    // window as it was.
    FC_room_item = room;
    room->FThreadForm = this;
    const auto cfg = config();
    FC_chat_font = TNYChatViewFontInfo{};
    FC_chat_font.FontName = cfg->Env_chat_font_name;
    // Text is not drawn smaller than size 9: a configured 7 becomes 9, while 12 stays 12.
    FC_chat_font.FontSize = std::max(cfg->Env_chat_font_size, 9);
    FC_chat_font.FontColor = uint32_t(clBlack);
    // The room's bubble colours, else those of a room without settings.
    const bool loaded = room->load_setup_info();
    const TNY_chat_setup& setup = room->chat_setup_info();
    // The room's own colour counts only when its settings were loaded and the value is not empty;
    // in the other cases the given default is used. One side can thus be chosen while the other
    // stays at its default.
    const auto bubble = [loaded](const QString& chosen, const char* plain) {
        return text_to_color(loaded && !chosen.isEmpty() ? chosen : QString::fromLatin1(plain));
    };
    VIEW_chat->set_bubble_color(true, cfg->Env_skin_color,
                                bubble(setup.select_left_color, kSetupColorLight));
    VIEW_chat->set_bubble_color(false, cfg->Env_skin_color,
                                bubble(setup.select_right_color, kSetupColorBlue));
}

void TFM_thread::PL_view_thread_data(const QString& paging_key) {
    TNY_chat_room_item* room = FC_room_item;
    // FC_more must be true even for the first page, which is why TR_chat_listClick sets it again
    // before it changes threads.
    if (!FC_more || !room || form_close) return;
    const QString key = paging_key.isEmpty() ? QString::fromLatin1(kNewestKey) : paging_key;
    TNY_fetch_packet_object f;
    // Set around the fetch so that neither a scroll nor a click in the thread list starts another
    // load before this one returns.
    FC_loading = true;
    const bool ok = run_fetch(f, 33028, room, {room->room_key(), key, FC_thread_key});
    FC_loading = false;
    // The window may have been closed or given another room during the fetch, so both are tested
    // again before the view is touched. A failed fetch leaves FC_more and FC_last_linekey alone,
    // and the next scroll to the top can ask again.
    if (!ok || form_close || FC_room_item != room) return;
    const TNY_dadi_fetch_result& rows = f.sqlResult;
    // The page comes oldest first; each line goes to the top, newest first, and every day gets
    // its separator above its lines.
    QString day, day_stamp;
    // Walking from the last row to the first while inserting at the top keeps the view in time
    // order. For rows A, B, C the loop inserts C, then B above it, then A above both.
    for (int i = rows.Count() - 1; i >= 0; --i) {
        const TNY_dadi_fetch_fields* row = rows.GetFields(i);
        if (!row || field(*row, "line_key").size() > kLineKeyLength) continue;
        TNY_chat_params p;
        fill_thread_line(p, *row, FC_chat_font);
        const QString row_day = p.last_line_numdate.left(8);
        // An older page that goes on with the day at the top of the view: that day's
        // separator moves up above the older lines, so the day keeps one.
        if (day.isEmpty() && !paging_key.isEmpty())
            if (const TNYChatLineInfo* top = VIEW_chat->PeekChatLineInfo(0);
                top && top->StyleNo == lk_break && top->Linekey.left(8) == row_day)
                VIEW_chat->delete_line_break(0);
        // A day's separator can go in only after its last line, when a row of another day turns
        // up. With two Monday rows and one Tuesday row, the loop inserts the Tuesday line,
        // Tuesday's separator, then both Monday lines; Monday's separator follows after the loop.
        if (!day.isEmpty() && row_day != day)
            add_chat_date_break(VIEW_chat, true, day_stamp, day_stamp);
        day = row_day;
        day_stamp = p.last_line_numdate;
        PL_add_chat(&p, find_contacts_item_of_id(p.send_id), true);
        // The loop ends with the oldest row, so this finishes as the key from which the next older
        // page is asked.
        FC_last_linekey = p.line_key;
    }
    if (!day.isEmpty()) add_chat_date_break(VIEW_chat, true, day_stamp, day_stamp);
    // Counts the rows as received, including those skipped above, so an overlong key in a full
    // page does not end the paging.
    if (rows.Count() < kPageRows) {
        add_chat_info_line(VIEW_chat, dictionary_text(2906),
                           skin_image(QStringLiteral("chat_noti_back.png")), true,
                           QStringLiteral("PREV_NO_LINE_KEY"));
        VIEW_chat->FirstReadData = true;
        FC_more = false;
    }
    VIEW_chat->refresh_force();
    if (paging_key.isEmpty())
        VIEW_chat->GotoBottom();
    else
        VIEW_chat->find_linekey(paging_key, true, false);
}

void TFM_thread::PL_view_thread_list() {
    TNY_chat_room_item* room = FC_room_item;
    // This test comes before the request, so no fetch is started while the program is shutting
    // down.
    if (!room || form_close || main_closing_flag.load()) return;
    TNY_fetch_packet_object f;
    if (!run_fetch(f, 33029, room, {room->room_key(), QString::fromLatin1(kNewestKey)}) ||
        form_close)
        return;
    // Filled afresh: a second load does not list the threads twice.
    TR_chat_list->clear();
    const TNY_dadi_fetch_result& rows = f.sqlResult;
    for (int i = 0; i < rows.Count(); ++i) {
        const TNY_dadi_fetch_fields* row = rows.GetFields(i);
        if (!row) continue;
        const QString type = field(*row, "chat_type");
        QString caption = field(*row, "chat_data");
        // The order of the cases matters. An E row with text of its own goes on to the last case,
        // while an R row gets the fixed caption whatever its data holds. The marker is 10
        // characters long: in "x|CONTENTS=hello" it starts at 1, so mid(11) leaves "hello".
        if (type == u"E" && caption.isEmpty())
            caption = dictionary_text(700155);
        else if (type == u"R")
            caption = dictionary_text(700154);
        else if (const int at = caption.indexOf(QStringLiteral("|CONTENTS=")); at >= 0)
            caption = caption.mid(at + 10);
        // The tree owns the item and appends it at construction, so the list keeps the order of
        // the rows.
        auto* item = new QTreeWidgetItem(TR_chat_list);
        const QString key = field(*row, "line_key");
        item->setText(0, field(*row, "chat_send_name") + u'\n' + caption);
        // TR_chat_listClick reads the key back from this role; it becomes the thread key of the
        // window.
        item->setData(0, Qt::UserRole, key);
        item->setSizeHint(0, QSize(0, 72));
        // Marks the thread on show. Setting the current item does not emit itemClicked, so this
        // starts no second load.
        if (key == FC_thread_key) TR_chat_list->setCurrentItem(item);
    }
}

TNYChatLineInfo* TFM_thread::PL_add_chat(TNY_chat_params* param, TNY_contacts_item* sender,
                                         bool insert) {
    // The gate for fetched and arriving lines alike: a record of another thread is turned away
    // here, so callers may pass what they have but must expect null.
    if (!param || param->threadKey != FC_thread_key || form_close) return nullptr;
    TNYChatLineInfo* line = add_chat(VIEW_chat, FC_room_item, *param, sender, insert);
    // A line added at the end is new, so the view follows it. Lines inserted at the top come from
    // paging, where PL_view_thread_data sets the position itself once the page is complete.
    if (!insert) VIEW_chat->GotoBottom();
    return line;
}

void TFM_thread::TR_chat_listClick() {
    const QTreeWidgetItem* item = TR_chat_list->currentItem();
    // A fetch under way still carries the old thread key; changing threads now would let its rows
    // arrive in a view that no longer matches them.
    if (FC_loading || !item) return;
    const QString key = item->data(0, Qt::UserRole).toString();
    if (key.isEmpty() || key == FC_thread_key) return;
    // The old thread's state is dropped before the load: paging is allowed again, the bars that
    // belong to its lines are hidden and the view is emptied. The new key must be set before the
    // load, because it is sent with the request and PL_add_chat checks rows against it.
    FC_more = true;
    FC_last_linekey.clear();
    PA_more->hide();
    PA_reaction->hide();
    VIEW_chat->clear_all_refresh();
    FC_thread_key = key;
    PL_view_thread_data({});
}

bool TFM_thread::PL_send_thread_chat() {
    TNY_chat_room_item* room = FC_room_item;
    // Runs on each way out of the function, refusals included, so the view ends at the bottom and
    // the caret is back in the input box.
    struct Finally {
        TFM_thread* self;
        ~Finally() {
            self->VIEW_chat->GotoBottom();
            self->ED_chat->setFocus();
        }
    } finally{this};
    QString content = ED_chat->convert_object_string();
    const QStringList targets = take_mention_targets(content, FC_target_ids);
    // A sticker counts only while it is shown above the box; a selection left over from earlier is
    // ignored.
    TNYChatLineInfo* sticker =
        VIEW_chat->EmoticonInfoVisible ? VIEW_chat->SelectLineinfo() : nullptr;
    // Blank text alone is nothing to send, but an object in the box or a shown sticker is enough
    // without any text.
    if (!room || form_close ||
        (content.trimmed().isEmpty() && ED_chat->get_object_count() == 0 && !sticker))
        return false;
    TNY_ns_packet_object* ns = chat_room_ns();
    if (!ns || !ns->Connected()) {
        chat_hint(this, dictionary_text(500324), 5000);
        return false;
    }
    const auto cfg = config();
    auto& alive = chat_room_form_calls().network_alive;
    // A network_alive call set in chat_room_form_calls takes the place of the built-in check.
    if (!(alive ? alive(cfg->Env_ns_ip) : is_network_alive(cfg->Env_ns_ip))) {
        chat_hint(this, dictionary_text(99341), 5000);
        return false;
    }
    // Too long or holding a blocked word, the line stays in the box.
    if (is_chat_text_too_long(*cfg, QString(content).remove(u'\v'))) {
        chat_hint(this,
                  fill_text_argument(dictionary_text(8691002),
                                     QString::number(cfg->Env_send_chat_data_size)),
                  3000);
        return false;
    }
    if (chat_block_word_refused(this, ED_chat)) return false;
    // The parent is whatever line is last in the view at this moment. An empty view or a last line
    // without a key gives nothing to answer, and the box keeps its text.
    const int count = VIEW_chat->LineCount();
    const TNYChatLineInfo* parent = count > 0 ? VIEW_chat->PeekChatLineInfo(count - 1) : nullptr;
    if (!parent || parent->Linekey.isEmpty()) return false;
    // The key is made before the box is cleared, so a failure here leaves the typed reply in
    // place.
    const QString key = make_send_line_key(room, chat_window_calls().main.get_recv_line_key);
    if (key.isEmpty()) {
        chat_hint(this, fill_text_argument(dictionary_text(600237), content), 3000);
        return false;
    }
    const QString parent_text =
        parent->StyleNo == -4 && parent->Text.isEmpty() ? dictionary_text(2506) : parent->Text;
    const QString data = make_reply_text(parent->Linekey, parent->line_type, parent->sender_id,
                                         parent_text, QString(content).remove(u'\v'));
    // A parent that already belongs to a thread passes its thread key on; one without starts the
    // thread under its own line key.
    const QString thread =
        parent->extra().ThreadKey.isEmpty() ? parent->Linekey : parent->extra().ThreadKey;
    const QString json = room_line_json(room, targets.join(u'|'), thread);
    ED_chat->Clear();
    VIEW_chat->current_gif_stop();
    const bool sent = send_chat_data(*ns, SB_CHAT_DATA, kChatReply, room, &FC_chat_font, data, true,
                                     key, sticker, this, true, nullptr, false, json);
    // A refused send keeps the chips' ids for the next try.
    if (sent) FC_target_ids.clear();
    if (sticker) {
        // Only a sticker that went out joins the recent ones, stored as subject, backslash and
        // file name: subject cats with 3.png gives cats\3.png. It is saved before the selection is
        // taken off the view.
        if (sent) (void)save_recent_emoticon(sticker->extra().Subject + u'\\' + sticker->file_name);
        VIEW_chat->EmoticonInfoVisible = false;
        VIEW_chat->refresh_validate(0);
    }
    return sent;
}

void TFM_thread::BTN_emoClick() {
    auto& pick = chat_room_form_calls().pick_emoticon;
    if (!pick || !FC_room_item || form_close) return;
    TFM_chat::escape_guard() = true;
    // The picker may answer after this window is gone; the QPointer is null by then and the choice
    // is dropped.
    pick(this, BTN_emo, [self = QPointer<TFM_thread>(this)](TNYChatLineInfo* line) {
        if (self) self->PL_emo_select(line);
    });
}

void TFM_thread::PL_emo_select(const TNYChatLineInfo* line) {
    if (!line || form_close) return;
    // The subject "default" marks an emoticon that goes into the text; any other subject is a
    // sticker shown above the box.
    if (line->extra().Subject != QLatin1String("default")) {
        TNYChatLineInfo shown;
        fill_sticker_line(*line, shown);
        if (!line->file_name.isEmpty())
            VIEW_chat->add_info_image(dictionary_text(91631), line->file_name);
        VIEW_chat->EmoticonInfoCaption = dictionary_text(91631);
        VIEW_chat->SetSelectLineinfo(&shown);
    } else {
        // An emoticon put into the text replaces a waiting sticker, since PL_send_thread_chat
        // would otherwise send that sticker along.
        if (VIEW_chat->EmoticonInfoVisible) {
            VIEW_chat->EmoticonInfoVisible = false;
            VIEW_chat->current_gif_stop();
            VIEW_chat->refresh_validate(0);
        }
        insert_richedit_emoticon(ED_chat, ED_chat->Color(), line->extra().image_key,
                                 line->image_index);
    }
    // PL_send_thread_chat accepts a sticker with an empty box, so the button must be usable
    // without typed text.
    BTN_send->setEnabled(true);
    ED_chat->setFocus();
}

void TFM_thread::VIEW_chatLink(const TNYChatLineInfo& line, const QString& url) {
    if (form_close) return;
    // A link a mobile client sent opens there, not here.
    if (line.send_device == u"M") {
        chat_hint(this, dictionary_text(8000658), 3000);
        return;
    }
    // Web and mail addresses only: a link never starts a program or opens a local file.
    const QString scheme = QUrl(url.trimmed()).scheme().toLower();
    // An address without a scheme yields an empty one and is not opened.
    if (scheme != u"http" && scheme != u"https" && scheme != u"mailto") return;
    if (const auto& open = chat_room_form_calls().open_link) open(url.trimmed(), this);
}

void TFM_thread::PL_bind_input() {
    TNY_chat_input_host host;
    host.send = [this] { PL_send_thread_chat(); };
    // No files go into a thread.
    host.send_file = [](const QString&) { return false; };
    // Returns a reference, so the mentions picked in the input box land in the same list that
    // PL_send_thread_chat reads and clears.
    host.target_ids = [this]() -> QStringList& { return FC_target_ids; };
    // The flag lives in a shared_ptr held by the callback, so copies of the callback still refer
    // to one flag and the reference stays valid as long as one of them exists.
    host.typing = [typing = std::make_shared<bool>(false)]() -> bool& { return *typing; };
    host.busy = [this] { return working || form_close; };
    host.room_rules = true;
    host.typing_notices = false;
    host.other_mentions = false;
    // The host is moved into the input object and must not be used after this. The window is the
    // parent.
    FC_input = new TNY_chat_tab_input(ED_chat, BTN_send, std::move(host), this);
    fill_room_input_calls(FC_input->calls, this,
                          [this] { return form_close ? nullptr : FC_room_item; });
}

void TFM_thread::chatMouseMove(const TNYChatLineInfo* line) {
    if (form_close) line = nullptr;
    // Text, file, card and emoticon lines get the bar; any other line, or none, hides it.
    if (!TNY_line_handlers::hover_allowed(line)) line = nullptr;
    QWidget* panel = PA_more->parentWidget();
    // The key is kept instead of the line pointer; BTN_line_emoClick looks the line up again, as
    // it may have left the view by then.
    if (place_line_action_bar(PA_more, VIEW_chat, panel, line)) FC_mouse_linekey = line->Linekey;
}

void TFM_thread::BTN_line_emoClick() {
    if (form_close || !find_chat_line_of_key(VIEW_chat, FC_mouse_linekey)) return;
    // A separate copy, because the mouse crosses other lines on its way to the reaction bar and
    // changes FC_mouse_linekey. The reaction still goes to the line whose button was clicked.
    FC_reaction_linekey = FC_mouse_linekey;
    place_reaction_bar(PA_reaction, PA_more);
}

void TFM_thread::BTN_reaction_smileClick(const QString& reaction) {
    TNY_chat_room_item* room = form_close ? nullptr : FC_room_item;
    const TNYChatLineInfo* line = find_chat_line_of_key(VIEW_chat, FC_reaction_linekey);
    // A closing window or a line that has left the view sends no reaction.
    if (!room || !line) return;
    FC_handlers->PL_send_reaction_packet(room->room_key(), line->Linekey, reaction, line->real_date,
                                         QStringLiteral("SAVE"), room->Fattend_ids,
                                         room->Fchat_gubun);
}

TFM_thread* show_thread_form(TNY_chat_room_item* room, const QString& thread_key) {
    if (!room) return nullptr;
    if (auto* open = qobject_cast<TFM_thread*>(room->FThreadForm)) {
        open->ShowForeground();
        return open;
    }
    auto* form = new TFM_thread();
    // Room and key come before the loads: without a room both loads return at once, and the key
    // decides which rows are accepted and which entry of the list is marked.
    form->set_room_item(room);
    form->set_thread_key(thread_key);
    form->resize(900, 640);
    // Listed among the open windows, which a logout closes before it frees the rooms.
    if (TNY_form_list* list = form_list()) list->add_form(uft_thread, form, true, {});
    // Shown as every window is, which marks its showing ended: until then it refuses to close.
    form->ShowDelay(false);
    form->PL_view_thread_list();
    form->PL_view_thread_data({});
    form->ShowForeground();
    return form;
}
