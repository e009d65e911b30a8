// The list-line builders: add_view and make_msg_lineinfo, the routines that put memo,
// link-alert and call rows into views, the chat-room row updaters, and the process-wide paging
// lists with the rows' ownership.
//
// Message texts (subjects, last lines) are not written to the log: the log lines that would
// show them give their length instead.
#include "model/list_lines.h"

#include <unordered_set>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/common_helpers_html.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "treenodes/tree_nodes.h"

namespace {

// The hooks into the rest of the program. Any of them may be unset, so each use in this file tests
// the hook first and has a result without it.
TNY_list_line_calls g_calls;

// The rows these builders made; only they are freed by free_list_line_node.
std::unordered_set<const TNY_msglist_item*>& own_rows() {
    // Membership is decided by address alone, so a pointer can be looked up without touching what
    // it points to. The set has no lock: rows have to be made and freed on one thread.
    static std::unordered_set<const TNY_msglist_item*> rows;
    return rows;
}

const QChar kBar(u'|');
const QString kCrLf = QStringLiteral("\r\n");

// Stamps are brought to one length of 17 characters, so that comparing them as text compares them
// position by position.
QString pad17(const QString& stamp) {
    return pad_or_cut(stamp, 17, QStringLiteral("0"), false);
}

QString text_length(const QString& text) {
    return QStringLiteral("<%1 chars>").arg(text.size());
}

// "text blank name", or the name alone when the text is empty.
QString prefixed(const QString& prefix, const QString& name) {
    return prefix.isEmpty() ? name : prefix + u' ' + name;
}

// The chat rows use this form for their buttons, which carry images; the other kinds put the plain
// text into Button1 and Button2.
QString hint_button(const QString& hint) {
    return QStringLiteral("HINT") + kChatFieldSeparator + hint;
}

// A range test on the enumerators: it holds only while the received, sent and reserved-style kinds
// stay next to each other, with utvk_recv_msg first and utvk_send_msg_res last.
bool is_memo_kind(int kind) {
    return kind >= utvk_recv_msg && kind <= utvk_send_msg_res;
}

bool is_call_kind(int kind) {
    return kind == utvk_phone_recv || kind == utvk_phone_send || kind == utvk_phone_recv_absent ||
           kind == utvk_phone_absent;
}

bool is_file_row(TNYChatViewCtrlKind k) {
    return k == vck_file || k == vck_picture;
}

int system_icon_index(const QString& file) {
    // Linux keeps no system list of file icons: without a source of its own there is none.
    return g_calls.gfx_system_icon_index.is_set() ? g_calls.gfx_system_icon_index(file) : -1;
}

// Cuts at the first CR, so "a\r\nb" gives "a". Text whose breaks are bare line feeds is returned
// whole, which is why the builders turn breaks into CR LF beforehand.
QString first_line(const QString& text) {
    const qsizetype cr = text.indexOf(u'\r');
    return cr < 0 ? text : text.left(cr);
}

// The sort keys by order kind: recent lines by stamp, names, favourites or counts before it.
void set_sort_by_order(TNYChatLineData& d, const QString& order, const QString& date, int count,
                       bool with_name_and_favour) {
    // "RECENT" leaves the stamp as the only key. "NAME" and "FAVOR" put the stamp second, so equal
    // names or favourites still have an order by time. Any other order, and those two when
    // with_name_and_favour is false, sorts by count: a count of 3 gives "3", then the stamp.
    const QString padded = pad17(date);
    if (order == QLatin1String("RECENT"))
        d.sort_value = padded, d.sort_value2.clear();
    else if (with_name_and_favour && order == QLatin1String("NAME"))
        d.sort_value = d.sender_name_sort, d.sort_value2 = padded;
    else if (with_name_and_favour && order == QLatin1String("FAVOR"))
        d.sort_value = d.Favor, d.sort_value2 = padded;
    else
        d.sort_value = QString::number(count), d.sort_value2 = padded;
}

// The file-list parts of memo and notice rows.
void set_file_list(TNYChatLineData& d, const QString& files) {
    // Without files the hint, the image and Value1 keep what the caller set. Value1 holds the file
    // list for these kinds, but the image argument for link alerts.
    if (files.isEmpty()) return;
    d.subject_hint = dictionary_text(500115);
    d.btnimg_subject = skin_image(QStringLiteral("view_list_file.png"));
    d.Value1 = files;
}

void set_unread(TNYChatLineData& d, int count) {
    // Zero or less leaves the AcceptKind that add_view_data set at the start, rdakNotify, so only
    // a positive count marks the line unread.
    if (count <= 0) return;
    d.unread_count = count;
    d.AcceptKind = rdakNotRead;
}

// The plain caption of a link alert: HTML to text, every kind of line break as CR LF, no tags.
QString link_alert_caption(const QString& text) {
    QString t = g_calls.html_to_text ? g_calls.html_to_text(text) : text;
    // CR LF is first reduced to a bare line feed; otherwise the last replacement would turn it
    // into CR CR LF. The second replacement takes the two characters backslash and n, as they
    // stand in escaped text.
    t.replace(kCrLf, QStringLiteral("\n"));
    t.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("<BR>"), QStringLiteral("\n"));
    t.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    t.replace(u'\n', kCrLf);
    // Tags go last, because the <br> forms must have become line breaks by then. "a<br>b" ends as
    // "a", CR LF, "b"; stripped first, it would lose the break.
    return strip_tags(t);
}

TNY_line_fields line_fields(const TNYChatLineInfo& line) {
    TNY_line_fields f;
    f.Subject = line.extra().Subject;
    f.caption = line.caption;
    f.recv_date = line.extra().recv_date;
    f.Linekey = line.Linekey;
    f.read_user_ids = line.read_user_ids;
    f.refer_read_user_ids = line.extra().refer_read_user_ids;
    f.sender_id = line.sender_id;
    f.html = line.extra().html;
    f.unread_count = line.unread_count;
    return f;
}

// A new row of the line that owns it from here on.
TNY_msglist_item* make_row(TNYChatLineInfo* line, const QString& kind, const QByteArray& pic) {
    auto* row = new TNY_msglist_item;
    row->Assign(line, line_fields(*line), kind, pic);
    // Registering the row is what lets free_list_line_node delete it later together with its line.
    // A row made without this step would be left alone there.
    own_rows().insert(row);
    return row;
}

void list_once(TNY_msg_list& list, TNYChatLineInfo* line) {
    // A key that is already listed keeps its first line. The new line is then not in the list,
    // though the row that shows it still exists and owns it.
    if (!list.find_msg_key(line->Linekey)) list.add_msg_lineinfo(line);
}

}  // namespace

// ---- hooks, views and lists
// ----------------------------------------------------------------------

void set_list_line_calls(const TNY_list_line_calls& calls) {
    // Replaces the whole set, so a hook left unset in calls is switched off even if it was set
    // before.
    g_calls = calls;
}
const TNY_list_line_calls& list_line_calls() {
    return g_calls;
}

void PL_tr_chat_item_sort(TOnTreeview* tree, bool force) {
    if (tree && g_calls.tr_chat_item_sort) g_calls.tr_chat_item_sort(tree, force);
}

void PL_tr_chat_item_sort_agile(TOnTreeview* tree, bool force) {
    if (tree && g_calls.tr_chat_item_sort_agile) g_calls.tr_chat_item_sort_agile(tree, force);
}

TNY_main_list_views& main_list_views() {
    static TNY_main_list_views views;
    return views;
}

// Each list is a static inside its accessor: it is built on first use and stays one object for the
// run, and callers get a reference to it.
#define NY_PROCESS_LIST(type, name) \
    type& name() {                  \
        static type list;           \
        return list;                \
    }
NY_PROCESS_LIST(TNY_msg_list, msg_list_link)
NY_PROCESS_LIST(TNY_msg_list, msg_list_recv)
NY_PROCESS_LIST(TNY_msg_list, msg_list_send)
NY_PROCESS_LIST(TNY_msg_list, msg_list_res)
NY_PROCESS_LIST(TNY_msg_list, box_recv_msg_list)
NY_PROCESS_LIST(TNY_msg_list, box_send_msg_list)
NY_PROCESS_LIST(TNY_msg_list, box_res_msg_list)
NY_PROCESS_LIST(TNY_msg_list, box_link_msg_list)
NY_PROCESS_LIST(TNY_phone_list, phone_list)
NY_PROCESS_LIST(TNY_phone_list, srh_phone_list)
NY_PROCESS_LIST(TNY_phone_list, box_phone_list)
#undef NY_PROCESS_LIST

// ---- memo recipient texts --------------------------------------------------------------------

QString get_msg_recv_ids(const QString& Arecv_text, int Akind) {
    // The text holds up to four fields parted by CR, each a list of ids parted by bars. Akind 0
    // joins all four; 1 to 4 picks that field alone. Empty fields add nothing, so no blank id
    // appears between two groups.
    const QChar cr(13);
    QString result;
    for (int i = 1; i <= 4; ++i) {
        const QString field = cut_last_delimiter(get_token(i, Arecv_text, cr), kBar);
        if (Akind != 0 && Akind != i) continue;
        if (!field.isEmpty()) result = add_token(result, field, kBar);
        // Reached only for a field that is used, so with Akind 1 or 2 this cut is never made.
        if (i >= 3) result = cut_last_delimiter(result, kBar);
    }
    return result;
}

// Counts the first three fields only, while get_msg_recv_ids with Akind 0 also takes the fourth.
// With "a|b|", "c|", an empty field and "d|", the count is 2 + 1 + 0 = 3 and d is left out.
int get_msg_recv_count(const QString& Arecv_text) {
    const QChar cr(13);
    int count = 0;
    for (int i = 1; i <= 3; ++i) {
        const QString field = cut_last_delimiter(get_token(i, Arecv_text, cr), kBar);
        if (!field.isEmpty()) count += count_tokens(field, kBar);
    }
    return count;
}

// ---- add_view --------------------------------------------------------------------------------

TNYChatLineData add_view_data(const TNY_add_view_args& a, QString& caption) {
    const auto cfg = config();
    const int kind = a.kind;
    const QString date = stamp_or_now(a.date);

    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = a.key;
    d.no_info = false;
    d.Center = false;
    d.display_left = true;
    d.Subject = a.subject;
    d.AcceptKind = rdakNotify;
    d.ViewCtrlKind = a.ctrl_kind;
    d.write_date = relative_date_text(date, true, false);
    d.utc_date = a.utc_date;
    d.real_date = date;
    d.recv_date = a.recv_date;
    d.res_date = a.res_date;
    d.sender_id = a.sender_id;
    d.display_id = a.sender_text;
    d.Favor = a.favour;
    d.reply_key = a.reply_key;
    d.reply_type = a.reply_type;
    // Kinds from received memo to link replace the date set above with another form, put it into
    // write_time as well, and show the receive date formatted. Like is_memo_kind this depends on
    // the order of the enumerators.
    if (kind >= utvk_recv_msg && kind <= utvk_link) {
        d.write_date = d.write_time = relative_date_text(date, false, false);
        d.recv_date = stamp_to_display(a.recv_date, QStringLiteral("ALL"), true);
    }

    caption.clear();
    if (!a.content.isEmpty()) {
        // replace changes the string in place, so it works on a copy of the const argument.
        QString content = a.content;
        caption = get_line_caption(a.ctrl_kind, content.replace(QStringLiteral("<BR>"), kCrLf));
        // A memo whose content is the same as its subject would show one text twice, so the
        // caption is dropped.
        if (is_memo_kind(kind) && caption == a.subject) caption.clear();
    }

    // A contact found by id gives the name first. For calls the sender text comes next, so a
    // caller who is not in the contacts still shows as that text. The fallbacks below run only
    // while the name is empty.
    TNY_contacts_item* user = find_contacts_item_of_id(a.sender_id);
    QString name = get_chat_sender_name(user, a.sender_id);
    if (name.isEmpty() && is_call_kind(kind) && !is_blank(a.sender_text)) name = a.sender_text;
    if (name.isEmpty()) {
        if (kind == utvk_link) {
            // A link alert may come from a sender who is no contact: its text is tried first, then
            // the sent name, then the id in brackets. With all three empty the name stays empty,
            // and no placeholder is used as it is for the other kinds.
            if (!is_blank(a.sender_text))
                name = a.sender_text;
            else if (!a.send_name.isEmpty())
                name = a.send_name;
            else if (!a.sender_id.isEmpty())
                name = QStringLiteral(" [") + a.sender_id + u']';
        } else if (!a.send_name.isEmpty()) {
            name = a.send_name;
        } else {
            name = dictionary_text(8000257);
            add_log(QStringLiteral("[add_view] NO_USER - send_id = ") + a.sender_id, 3);
        }
    }
    // For links sender_text may have served as the name, so the id replaces it in display_id.
    if (kind == utvk_link) d.display_id = a.sender_id;

    switch (kind) {
        case utvk_chat:
        case utvk_chat_list_content:
        case utvk_chat_list:
        case utvk_chat_list_collect:
            d.sender_name_sort = name;
            // Another test on enumerator order: the kinds up to utvk_chat_list_content get the
            // unread count and the sender's name, and the later chat kinds get only the sort name.
            if (kind <= utvk_chat_list_content) {
                d.unread_count = a.count;
                d.sender_name = prefixed(dictionary_text(500104), name);
            }
            if (kind == utvk_chat_list_collect) d.no_info = true;
            // Rooms with two members or fewer get no person hint or image; from three members on
            // they do.
            if (a.member_count > 2) {
                d.subject_hint = dictionary_text(500116);
                d.btnimg_subject = skin_image(QStringLiteral("view_list_person.png"));
            }
            if (cfg->Env_use_view_button) {
                d.btnimg_file1 = skin_image(QStringLiteral("view_list_chat.png"));
                d.btnimg_file2 = skin_image(QStringLiteral("view_list_msg.png"));
                d.btnimg_file3 = skin_image(QStringLiteral("view_list_more.png"));
                d.Button1 = hint_button(dictionary_text(500103));
                d.Button2 = hint_button(dictionary_text(30040));
                d.Button3 = hint_button(dictionary_text(30024));
            }
            // With false as the last argument, chat rows know only "RECENT" and the count order;
            // "NAME" and "FAVOR" fall to the count.
            set_sort_by_order(d, a.order_kind, date, a.count, false);
            if (is_file_row(a.ctrl_kind)) {
                d.file_name = a.file;
                d.image_index = system_icon_index(a.file);
            }
            break;
        case utvk_recv_msg:
            // A known contact is shown by the display name built from its record; the name worked
            // out above serves only senders who are not in the contacts.
            d.sender_name = d.sender_name_sort =
                user ? get_user_display_name(nullptr, user, 0, false, false) : name;
            set_file_list(d, a.file);
            set_unread(d, a.count);
            d.Value2 = a.confirm;
            if (cfg->Env_use_view_button) {
                d.Button1 = dictionary_text(500105);
                d.Button2 = dictionary_text(30024);
            }
            break;
        case utvk_send_msg:
        case utvk_send_msg_res: {
            // For sent memos sender_text holds the recipient ids joined by bars, not a sender, so
            // the name found above is replaced by one made from them.
            name = get_user_names_of_ids(0, a.sender_text, kBar, false, a.send_name, 1);
            QString text = prefixed(dictionary_text(500106), name);
            // The text names one recipient and counts the rest: with a count of 3 the argument
            // filled in is 2. A single recipient gets no addition.
            if (a.count > 1)
                text +=
                    u' ' + fill_text_argument(dictionary_text(3110), QString::number(a.count - 1));
            d.sender_name = text;
            set_file_list(d, a.file);
            d.Value2 = a.confirm;
            if (cfg->Env_use_view_button) d.Button1 = dictionary_text(30025);
            break;
        }
        case utvk_link:
            d.sender_name = d.sender_name_sort = name;
            // For link alerts this is the image argument, which make_msg_lineinfo fills with the
            // record's sysname.
            d.Value1 = a.image;
            set_unread(d, a.count);
            set_sort_by_order(d, a.order_kind, date, a.count, false);
            break;
        case utvk_noti_all:
        case utvk_noti_part:
            // A notice puts the image argument before the name: "sys" and "Kim" give "sys-Kim"
            // after the leading text. A blank one leaves out the dash too.
            d.sender_name = dictionary_text(500104) + u' ' +
                            (is_blank(a.image) ? QString() : a.image + u'-') + name;
            set_file_list(d, a.file);
            set_unread(d, a.count);
            if (cfg->Env_use_view_button) {
                d.Button1 = dictionary_text(500110);
                if (unread_counts().noti_dml_user) d.Button2 = dictionary_text(30012);
            }
            break;
        case utvk_phone_recv:
        case utvk_phone_send:
        case utvk_phone_recv_absent:
        case utvk_phone_absent:
            // A sent call starts with the same text as a sent memo; the other call kinds start
            // with the one that chats and notices use.
            d.sender_name =
                dictionary_text(kind == utvk_phone_send ? 500106 : 500104) + u' ' + name;
            d.sender_name_sort = name;
            break;
        default:
            break;
    }
    // Has to follow the switch, since the "NAME" order reads sender_name_sort, which is set there.
    // Chat and link rows have set their keys already, and notices get none here.
    if (is_memo_kind(kind) || is_call_kind(kind))
        set_sort_by_order(d, a.order_kind, date, a.count, true);

    // The picture is decoded only for its size; the bytes are dropped at the end of the block. A
    // size without positive width and height leaves the defaults in place.
    if (is_file_row(a.ctrl_kind) && !a.image.isEmpty() && g_calls.gfx_hex_image_to_bitmap_stream) {
        QByteArray picture;
        const QSize size = g_calls.gfx_hex_image_to_bitmap_stream(a.image, &picture);
        if (size.width() > 0 && size.height() > 0) {
            d.width = d.ImageWidth = size.width();
            d.height = d.ImageHeight = size.height();
        }
    }

    // Runs for an empty caption too. It must come before add_view cuts the caption, as it produces
    // the CR that first_line looks for.
    if (kind == utvk_link) caption = link_alert_caption(caption);
    return d;
}

// The line returned is new and belongs to the caller until make_row gives it to a row. It never
// returns null.
TNYChatLineInfo* add_view(const TNY_add_view_args& a) {
    QString caption;
    const TNYChatLineData d = add_view_data(a, caption);
    auto* line = new TNYChatLineInfo(nullptr);
    line->AssigneLineData(lk_list_subject, d);
    add_log(QStringLiteral("[add_acceptView] %1=%2=%3=%4=%5")
                .arg(a.key, text_length(a.subject), a.order_kind, line->extra().sort_value,
                     line->extra().sort_value2),
            0);
    line->caption = first_line(caption);
    line->extra_w().Picturefiles = a.picture_files;
    line->extra_w().PictureRects = a.picture_rects;
    return line;
}

// ---- memo lines and rows ---------------------------------------------------------------------

TNYChatLineInfo* make_msg_lineinfo(TOnTreeview* Atreeview, int Akind, TNY_info_message_record Amsg,
                                   const QString& Aorder_kind) {
    // Without a view no line is made, so callers have to expect null.
    if (!Atreeview) return nullptr;
    // The state goes to Value2 of memo rows. A msg_gubun not named here counts as "FALSE".
    QString confirm = QStringLiteral("FALSE");
    if (Amsg.msg_gubun == u"CONFIRM" || Amsg.msg_gubun == u"CONFIRM_PD")
        confirm = QStringLiteral("TRUE");
    else if (Amsg.msg_gubun == u"NO_READ")
        confirm = QStringLiteral("NO_READ");
    else if (Amsg.msg_gubun == u"INVEST")
        confirm = QStringLiteral("INVEST");

    QString recipients;
    // Stays 1 for all but the sent kinds, so received memos and link alerts come out of
    // add_view_data marked unread with a count of 1.
    int count = 1;
    QByteArray picture;
    QStringList files, rects;
    // Fills picture, files and rects together, so that they describe the same image. Without the
    // hook all three stay empty.
    const auto draw = [&](const QString& ids, const QString& fallback) {
        if (g_calls.display_persons_image)
            picture = g_calls.display_persons_image(ids, fallback, 40, &files, &rects);
    };
    if (Akind == utvk_send_msg || Akind == utvk_send_msg_res) {
        recipients = get_msg_recv_ids(Amsg.all_recvids, 0);
        count = get_msg_recv_count(Amsg.all_recvids);
        draw(recipients, QString());
    } else if (Akind == utvk_link) {
        // A link sender who is not in the contacts gets no picture, whereas other kinds pass the
        // sent name on as a fallback.
        if (find_contacts_item_of_id(Amsg.send_id)) draw(Amsg.send_id, QString());
    } else {
        draw(Amsg.send_id, Amsg.send_name);
    }

    TNY_add_view_args a;
    a.view = Atreeview;
    a.kind = Akind;
    a.ctrl_kind = vck_None;
    a.key = Amsg.msg_key;
    a.sender_id = Amsg.send_id;
    a.sender_text = recipients;
    a.date = Amsg.send_dis_date;
    a.recv_date = Amsg.recv_date;
    a.res_date = Amsg.res_date;
    a.utc_date = Amsg.send_date;
    a.subject = Amsg.subject;
    a.content = Amsg.srh_contents;
    a.file = Amsg.file_list;
    a.image = Amsg.sysname;
    a.confirm = confirm;
    a.count = count;
    a.picture = picture;
    a.order_kind = Aorder_kind;
    a.picture_files = files;
    a.picture_rects = rects;
    a.send_name = Amsg.send_name;
    TNYChatLineInfo* line = add_view(a);
    line->urgency = Amsg.hot_message == u"1";
    line->survey = Amsg.survey_message == u"1";
    line->invest_msg = Amsg.msg_gubun == u"INVEST";
    // Memos get their row and list entry here, so the line returned is already owned by its row
    // and must not be deleted by the caller. A link line has no row yet; add_link_alert_line can
    // give it one.
    if (Akind != utvk_link) add_msg_list_node(Atreeview, Akind, line, picture);
    return line;
}

TOnTreeNode* add_msg_list_node(TOnTreeview* Atreeview, int Akind, TNYChatLineInfo* Alineinfo,
                               const QByteArray& Apicture) {
    // Every kind other than received and sent ends up in msg_list_res, so a link alert must not be
    // passed here.
    TNY_msg_list& list = Akind == utvk_recv_msg   ? msg_list_recv()
                         : Akind == utvk_send_msg ? msg_list_send()
                                                  : msg_list_res();
    return add_msg_row_node(
        Atreeview, Alineinfo,
        Akind == utvk_recv_msg ? QStringLiteral("recv") : QStringLiteral("send"), Apicture, true,
        &list);
}

TOnTreeNode* add_msg_row_node(TOnTreeview* Atreeview, TNYChatLineInfo* Alineinfo,
                              const QString& Akind_text, const QByteArray& Apicture, bool Afirst,
                              TNY_msg_list* Alist) {
    if (!Atreeview || !Alineinfo) return nullptr;
    // Taken before BeginUpdate, since afterwards it could no longer tell whether the caller had an
    // update open. EndUpdate runs only if none was, which leaves a caller's own batch to the
    // caller.
    const bool bracket = !Atreeview->FBeginUpdated;
    Atreeview->BeginUpdate();
    TOnTreeNode* node = Afirst ? Atreeview->Items.AddFirst(nullptr, QString())
                               : Atreeview->Items.Add(nullptr, QString());
    // From here the node's data is the row and the row owns the line. Both are freed with the node
    // only in a view prepared by install_list_line_deleter.
    node->SetData(make_row(Alineinfo, Akind_text, Apicture));
    node->SetHeight(2);
    if (bracket) Atreeview->EndUpdate();
    if (Alist) list_once(*Alist, Alineinfo);
    return node;
}

TOnTreeNode* add_link_alert_line(TOnTreeview* Atreeview, TNYChatLineInfo* Alineinfo, bool Afirst,
                                 bool Anode, TNY_msg_list* Alist) {
    if (!Alineinfo) return nullptr;
    TOnTreeNode* node = nullptr;
    // Without Anode or a view the line is only listed and null is returned; no row owns the line
    // in that case, so null does not mean that nothing was done.
    if (Anode && Atreeview) {
        node = Afirst ? Atreeview->Items.AddFirst(nullptr, QString())
                      : Atreeview->Items.Add(nullptr, QString());
        node->SetData(make_row(Alineinfo, QStringLiteral("alert"), {}));
        node->SetHeight(2);
        if (!Atreeview->Visible) Atreeview->Visible = true;
    }
    // No list given means the main link list, unlike add_msg_row_node, where a null list means
    // that the line is not listed at all.
    list_once(Alist ? *Alist : msg_list_link(), Alineinfo);
    return node;
}

TOnTreeNode* add_phone_list_node(TOnTreeview* Atreeview, TNY_phone_list_data* Aitem, bool Afirst) {
    if (!Atreeview || !Aitem) return nullptr;
    TOnTreeNode* node = Afirst ? Atreeview->Items.AddFirst(nullptr, QString())
                               : Atreeview->Items.Add(nullptr, QString());
    // The node points straight at the phone item, with no row around it. The item is not in
    // own_rows, so free_list_line_node does not delete it.
    node->SetData(Aitem);
    return node;
}

// ---- chat-room rows ----------------------------------------------------------------------------

void update_chat_line_info(TNYChatLineInfo* Alineinfo, TNY_chat_room_item* Aroom,
                           TNYChatViewCtrlKind Akind, const QString& Afile_name,
                           const QString& Aorder_kind) {
    if (!Alineinfo || !Aroom) return;
    TNYChatLineInfo& row = *Alineinfo;
    TNY_chat_room_item& room = *Aroom;
    const bool deleted = room.Fchat_type == u"D";
    // Must come before get_line_caption, which reads this text; the deleted room's old last line
    // is overwritten in the room itself, not just in the row.
    if (deleted) room.Flast_chat_data = dictionary_text(600238);
    add_log(QStringLiteral("[update_chat_line_info] LineNo=%1 LineKey=%2=>%3")
                .arg(row.LineNo)
                .arg(row.Linekey, text_length(room.Flast_chat_data)),
            0);

    row.ViewCtrlKind = Akind;
    const QString caption = get_line_caption(Akind, room.Flast_chat_data, &row);
    if (room.Fchat_type == u"RP" || room.Fchat_type == u"TA") {
        // These two types carry the text to show behind a marker: a caption ending in
        // "|CONTENTS=hello" leaves "hello" for both the row and the room.
        row.caption = text_after(caption, QStringLiteral("|CONTENTS="));
        room.Flast_chat_data = row.caption;
    } else if (room.Fchat_type == u"SS") {
        room.Flast_chat_data = dictionary_text(8000712);
    } else if (room.Fchat_type == u"SR") {
        room.Flast_chat_data = dictionary_text(8000713);
    }
    // Comes after the type checks, so for these kinds the fixed text wins over whatever a type put
    // into the room's last line.
    switch (Akind) {
        case vck_conference:
            room.Flast_chat_data = dictionary_text(700082);
            break;
        case vck_poll:
            room.Flast_chat_data = dictionary_text(8000551);
            break;
        case vck_poll_del:
            room.Flast_chat_data = dictionary_text(8000553);
            break;
        case vck_poll_end:
            room.Flast_chat_data = dictionary_text(8000552);
            break;
        default:
            break;
    }

    const QString stamp = room.Flast_line_numdate;
    row.real_date = stamp;
    row.utc_date = room.Futc_line_numdate;
    row.write_date = relative_date_text(stamp, true, false);
    row.sender_id = room.Fsend_id;
    row.sender_name = dictionary_text(500104) + u' ' + get_chat_sender_name(nullptr, room.Fsend_id);
    row.unread_count = room.Fnew_count;
    if (Aorder_kind == u"RECENT")
        row.set_sort_value(pad17(stamp), QString(), QString(), QString());
    else
        row.set_sort_value(QString::number(room.Fnew_count), stamp, QString(), QString());

    // The row is reused from message to message, so the file marks of an earlier line are cleared
    // first. A deleted file keeps its name in the row but gets no icon.
    row.image_index = -1;
    row.file_image = false;
    row.file_name.clear();
    if (is_file_row(Akind)) {
        row.file_name = Afile_name;
        if (!deleted) row.image_index = system_icon_index(Afile_name);
    }
    add_log(QStringLiteral("[update_chat_line_info-after] LineNo=%1 LineKey=%2 URL=>%3")
                .arg(row.LineNo)
                .arg(row.Linekey, row.url),
            0);
}

void update_chat_line_info_count(TNYChatLineInfo* Alineinfo, TNY_chat_room_item* Aroom,
                                 const QString& Aorder_kind) {
    if (!Alineinfo || !Aroom) return;
    add_log(QStringLiteral("[update_chat_line_info_count-%1] LineNo=%2 LineKey=%3")
                .arg(Aorder_kind)
                .arg(Alineinfo->LineNo)
                .arg(Alineinfo->Linekey),
            0);
    // The light update for a changed count: text, date and sender stay as they are. "open" rooms
    // sort the open-chat tree, "chat" or an empty kind the chat tree, and any other kind sorts
    // nothing.
    Alineinfo->unread_count = Aroom->Fnew_count;
    if (Aroom->Fchat_gubun == u"open")
        PL_tr_chat_item_sort(TR_open_chat_list(), false);
    else if (Aroom->Fchat_gubun == u"chat" || Aroom->Fchat_gubun.isEmpty())
        PL_tr_chat_item_sort(TR_chat_list(), false);
}

void set_deleted_line_text(TNYChatLineInfo* Alineinfo) {
    if (Alineinfo && g_calls.update_line_text)
        g_calls.update_line_text(Alineinfo, dictionary_text(600238));
}

// ---- row ownership -----------------------------------------------------------------------------

void free_list_line_node(TOnTreeNode* node) {
    if (!node) return;
    TNY_msglist_item* row = node->DataAs<TNY_msglist_item>();
    // erase doubles as the ownership test: it gives 0 for data these builders did not make and for
    // a row already freed, and both are left untouched.
    if (!row || !own_rows().erase(row)) return;
    // The node gives up its pointer before the row goes, so it never holds one to freed memory.
    node->ClearData();
    if (TNYChatLineInfo* line = row->Flineinfo) {
        // The line may be in any of these lists, and they hold bare pointers, so it is taken out
        // of all of them before it is deleted. A new list of message lines has to be added here as
        // well.
        for (TNY_msg_list* list : {&msg_list_link(), &msg_list_recv(), &msg_list_send(),
                                   &msg_list_res(), &box_recv_msg_list(), &box_send_msg_list(),
                                   &box_res_msg_list(), &box_link_msg_list()})
            list->forget_msg_lineinfo(line);
        // The hook runs while the line still exists, so that others can drop their pointers to it.
        if (g_calls.line_freed) g_calls.line_freed(line);
        delete line;
    }
    delete row;
}

void install_list_line_deleter(TOnTreeview* tree) {
    if (!tree) return;
    // Takes the place of any deletion handler the tree had. It suits trees with mixed nodes,
    // because rows not made here are skipped.
    tree->OnDeletion = [](TOnTreeview*, TOnTreeNode* node) { free_list_line_node(node); };
}

QString memo_read_state_text(const QString& gubun, const QString& other) {
    if (gubun == u"CONFIRM" || gubun == u"CONFIRM_IN" || gubun == u"CONFIRM_PD" ||
        gubun == u"CONFIRM_NI")
        return QStringLiteral("TRUE");
    // These two states pass through unchanged. Anything else, an empty gubun included, gives the
    // caller's own text in other.
    if (gubun == u"NO_READ" || gubun == u"INVEST") return gubun;
    return other;
}
