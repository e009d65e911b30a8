// The alert tab: the link-alert tree's page reads, its rows, its clicks and the alert pane's
// header.
#include "views/link_tab.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "forms/plain_label.h"
#include "graphics/picture_formats.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "platform/event_wait.h"
#include "rows/persons_image.h"
#include "views/list_tab_events.h"

namespace {

// The key before the first page: above every line-number date.
const QString kFirstKey = QStringLiteral("99999999999999999");
constexpr int kPageRows = 20;

QString field(const TNY_dadi_fetch_fields& r, const char* name) {
    return r.FieldString(QLatin1String(name));
}

}  // namespace

QString link_alert_content_text(const QString& content) {
    const QString crlf = QStringLiteral("\r\n");
    QString t = content;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\n', crlf);
    t.replace(QStringLiteral("\\n"), crlf);
    t.replace(QStringLiteral("<BR>"), crlf);
    t.replace(QStringLiteral("<br>"), crlf);
    return strip_html_tags(t);
}

TNY_link_tab::TNY_link_tab(const TNY_link_tab_controls& controls) : ctl(controls) {
    build_header();
    // The menu's captions are the form's own texts.
    PM_view_link_list = new QMenu(ctl.TR_link_list);
    PM_view_link_list->setObjectName(QStringLiteral("PM_view_link_list"));
    PM_view_link_open = PM_view_link_list->addAction(QStringLiteral("팝업창으로 보기"));
    PM_view_link_goto_url = PM_view_link_list->addAction(QStringLiteral("URL 이동"));
    PM_view_delete_link = PM_view_link_list->addAction(QStringLiteral("삭제"));
    connect(PM_view_link_open, &QAction::triggered, this, [this] { PM_view_link_openClick(); });
    connect(PM_view_link_goto_url, &QAction::triggered, this,
            [this] { PM_view_link_goto_urlClick(); });
    connect(PM_view_delete_link, &QAction::triggered, this, [this] { PM_view_delete_linkClick(); });
    if (ctl.TR_link_list) {
        tree_guard_ = ctl.TR_link_list;
        ctl.TR_link_list->installEventFilter(this);
        // The rows own their alert lines: a row that goes frees its line.
        install_list_line_deleter(static_cast<TOnTreeview*>(ctl.TR_link_list));
    }
}

TNY_link_tab::~TNY_link_tab() {
    if (auto* tree = static_cast<TOnTreeviewWidget*>(tree_guard_.data())) {
        tree->removeEventFilter(this);
        // The rows own their alert lines: they go with the tab that made them.
        tree->FClearing = true;
        tree->Items.Clear();
        tree->FClearing = false;
        msg_list_link().clear_all_msg_list();
    }
    delete header_guard_.data();
}

bool TNY_link_tab::closing() const {
    return app_terminating();
}

void TNY_link_tab::build_header() {
    QWidget* form = ctl.PA_tab_right_link_form;
    if (!form) return;
    if (!form->layout()) {
        auto* l = new QVBoxLayout(form);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
    }
    PA_tab_right_link_title = new QWidget(form);
    PA_tab_right_link_title->setObjectName(QStringLiteral("PA_tab_right_link_title"));
    header_guard_ = PA_tab_right_link_title;
    // The header keeps its natural height; the content below takes the rest.
    PA_tab_right_link_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* title = new QVBoxLayout(PA_tab_right_link_title);
    title->setContentsMargins(16, 12, 16, 8);
    const auto label = [this](const char* name) {
        auto* l = plain_label(PA_tab_right_link_title);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    LA_link_send_user = label("LA_link_send_user");
    QFont bold = LA_link_send_user->font();
    bold.setBold(true);
    LA_link_send_user->setFont(bold);
    LA_link_send_date = label("LA_link_send_date");
    LA_link_send_date->setStyleSheet(QStringLiteral("color: gray"));
    LA_link_subject_text = label("LA_link_subject_text");
    LA_link_subject_text->setFont(bold);
    LA_link_subject_text->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(LA_link_subject_text, 1);
    BTN_link_url = new QPushButton(dictionary_text(91608), PA_tab_right_link_title);
    BTN_link_url->setObjectName(QStringLiteral("BTN_link_url"));
    BTN_link_url->hide();
    QObject::connect(BTN_link_url, &QPushButton::clicked, this, [this] {
        if (FC_select_tab_link_lineinfo && calls.open_link_url)
            calls.open_link_url(FC_select_tab_link_lineinfo);
    });
    row->addWidget(BTN_link_url);
    // The pictures at the left of the sender and the date.
    IMG_link_users = label("IMG_link_users");
    IMG_link_users->setFixedSize(40, 40);
    auto* who = new QHBoxLayout;
    who->setSpacing(8);
    who->addWidget(IMG_link_users);
    auto* texts = new QVBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(LA_link_send_user), static_cast<QWidget*>(LA_link_send_date)})
        texts->addWidget(w);
    who->addLayout(texts, 1);
    title->addLayout(who);
    title->addLayout(row);
    if (auto* box = qobject_cast<QBoxLayout*>(form->layout()))
        box->insertWidget(0, PA_tab_right_link_title);
    else
        form->layout()->addWidget(PA_tab_right_link_title);
}

void TNY_link_tab::PL_view_link_find(const QString& find_text) {
    TOnTreeviewWidget* tree = ctl.TR_link_list;
    if (!tree) return;
    tree->Items.Clear();
    tree->FLastLineKey = kFirstKey;
    tree->FFirstReadData = false;
    msg_list_link().clear_all_msg_list();
    FC_select_tab_link_lineinfo = nullptr;
    FC_find_edit_link_txt = find_text;
    queue_to_main_thread([tab = QPointer<TNY_link_tab>(this)] {
        if (tab) tab->PL_read_link_list();
    });
}

void TNY_link_tab::PL_read_link_list() {
    TOnTreeviewWidget* tree = ctl.TR_link_list;
    if (!tree || closing()) return;
    TNY_msg_list& model = msg_list_link();
    // One read at a time: a second one would ask the same page again.
    if (model.FIsReadData) {
        add_log(QStringLiteral("[PL_read_link_list] a read runs; this one is dropped"), 0);
        return;
    }
    update_config([](TNY_dadi_config& c) { c.Env_use_save_server_alert = true; });
    const TNY_link_filters f = calls.filters ? calls.filters() : TNY_link_filters{};
    model.FIsReadData = true;
    model.Ftreeview = tree;
    TNY_fetch_packet_object client;
    client.command = 33040;
    hook_client_errors(client, calls);
    client.set_user_id(own_user_id());
    client.sqlDBKind = server_db_kind();
    client.TreeView = static_cast<TOnTreeview*>(tree);
    client.OnAfterReadEvent = [this](TNY_fetch_packet_object* c, TNY_fetch_read_after_kind,
                                     const QString& ids) { PL_read_link_list_after_read(c, ids); };
    client.OnReadDataCompleted = [this](TNY_fetch_packet_object* c) {
        PL_read_link_list_completed(c);
    };
    const QString key = tree->FLastLineKey.size() < kFirstKey.size() && tree->Items.Count() == 0
                            ? kFirstKey
                            : tree->FLastLineKey;
    client.sqlParams << key << QString::number(kPageRows) << f.find_text
                     << (f.unread_only ? QStringLiteral("Y") : QStringLiteral("N")) << f.system
                     << f.level;
    client.Execute();
    // The flag goes whatever became of the read.
    msg_list_link().FIsReadData = false;
}

void TNY_link_tab::PL_read_link_list_after_read(TNY_fetch_packet_object* client,
                                                const QString& ids) {
    if (!client || closing()) return;
    TOnTreeviewWidget* tree = ctl.TR_link_list;
    if (!tree) return;
    if (!ids.isEmpty() && !(calls.search_ps_wait && calls.search_ps_wait(ids))) {
        add_log(QStringLiteral("[PL_read_link_list_after_read] No find users: ") + ids, 3);
        return;
    }
    const QString own = own_user_id();
    tree->BeginUpdate();
    for (int i = 0; i < client->sqlResult.Count(); ++i) {
        const TNY_dadi_fetch_fields* row = client->sqlResult.GetFields(i);
        if (!row) continue;
        const TNY_dadi_fetch_fields& r = *row;
        const QString read_date = field(r, "msg_read_date");
        const bool unread = read_date.isEmpty() || read_date.contains(u"00000000");
        const QString sender = field(r, "msg_send_id");
        QString name = field(r, "msg_send_name");
        if (TNY_contacts_item* contact = find_contacts_item_of_id(sender))
            name = get_user_display_name(nullptr, contact, 0, false, false);
        TNY_add_view_args a;
        a.kind = utvk_link;
        a.key = field(r, "msg_key");
        a.image = field(r, "msg_system");
        a.subject = field(r, "msg_subject");
        a.date = field(r, "msg_line_num_date");
        a.utc_date = a.date;
        a.send_name = name;
        a.sender_id = sender;
        a.recv_date = read_date;
        a.count = unread ? 1 : 0;
        const QString content = link_alert_content_text(field(r, "msg_content"));
        a.content = content;
        TNYChatLineInfo* line = add_view(a);
        if (!line) continue;
        line->extra_w().Value1 = a.image;
        line->extra_w().Value4 = field(r, "msg_url_option");
        line->extra_w().Value5 = field(r, "alert_level");
        line->extra_w().html = content;
        line->read_user_ids = own;
        line->url = field(r, "msg_url");
        add_link_alert_line(tree, line, false, true);
        tree->FLastLineKey = a.date;
    }
    tree->EndUpdate();
}

void TNY_link_tab::PL_read_link_list_completed(TNY_fetch_packet_object* client) {
    TOnTreeviewWidget* tree = ctl.TR_link_list;
    if (!client || !tree || closing()) return;
    if (client->DataRowCount > 0) tree->FFirstReadData = true;
    msg_list_link().FEndData = client->DataRowCount < kPageRows;
    tree->setVisible(tree->Items.Count() > 0);
    tree->RefreshScrollbar();
}

TNYChatLineInfo* TNY_link_tab::selected_line() const {
    const TOnTreeNode* node = ctl.TR_link_list ? ctl.TR_link_list->Selected() : nullptr;
    const auto* item = node ? node->DataAs<TNY_msglist_item>() : nullptr;
    return item ? item->Flineinfo : nullptr;
}

bool TNY_link_tab::lists_line(const TNYChatLineInfo* line) const {
    if (!ctl.TR_link_list || !line) return false;
    for (TOnTreeNode* n = ctl.TR_link_list->Items.GetFirstNode(); n; n = n->GetNext())
        if (const auto* item = n->DataAs<TNY_msglist_item>(); item && item->Flineinfo == line)
            return true;
    return false;
}

void TNY_link_tab::TR_link_listClick() {
    if (calls.logging_out && calls.logging_out()) return;
    if (FC_msg_loading) {
        add_log(QStringLiteral("click FC_msg_loading is true"), 0);
        return;
    }
    TNYChatLineInfo* line = selected_line();
    if (!line || !(calls.use_right ? calls.use_right() : true) ||
        line == FC_select_tab_link_lineinfo)
        return;
    FC_select_tab_link_lineinfo = line;
    FC_msg_loading = line->loading_data = true;
    struct TDone {
        TNY_link_tab* tab;
        TNYChatLineInfo* line;
        ~TDone() {
            tab->FC_msg_loading = false;
            // The content shows with events running: the list may have been read again.
            if (tab->lists_line(line))
                line->loading_data = false;
            else if (tab->FC_select_tab_link_lineinfo == line)
                tab->FC_select_tab_link_lineinfo = nullptr;
            if (tab->ctl.PA_tab_right_link_form) tab->ctl.PA_tab_right_link_form->show();
            if (tab->ctl.PA_tab_right_link_empty) tab->ctl.PA_tab_right_link_empty->hide();
            add_log(QStringLiteral("[VIEW_msg_listClick]"), 0);
        }
    } done{this, line};
    PL_view_link_header(line);
    if (calls.show_content) calls.show_content(line->extra().html, line->Linekey);
    if (calls.link_confirm && lists_line(line)) calls.link_confirm(line);
}

void TNY_link_tab::TR_link_listDblClick() {
    if (calls.logging_out && calls.logging_out()) return;
    TNYChatLineInfo* line = selected_line();
    if (!line || line->clicked) return;
    line->clicked = true;
    try {
        if (calls.open_link) calls.open_link(line);
    } catch (...) {
    }
    line->clicked = false;
}

void TNY_link_tab::PL_view_link_header(TNYChatLineInfo* line) {
    if (!line || !LA_link_send_user) return;
    // At most four senders of the registry; the last one found names the header.
    QStringList found;
    TNY_contacts_item* contact = nullptr;
    QString found_id;
    for (const QString& raw : line->sender_id.split(u'|', Qt::SkipEmptyParts)) {
        const QString id = raw.trimmed();
        TNY_contacts_item* user = found.size() < 4 ? find_contacts_item_of_id(id) : nullptr;
        if (!user) continue;
        found << id;
        contact = user;
        found_id = id;
    }
    FC_draw_tab_user_ids = found.isEmpty() ? line->sender_id : found.join(u'|');
    QPixmap picture;
    if (!found.isEmpty()) {
        QStringList files, rects;
        picture = QPixmap::fromImage(gfx_load_picture_stream(display_persons_image(
            FC_draw_tab_user_ids, files, rects, 40, clWhite, 0, false, line->sender_name)));
    } else {
        picture.load(skin_image(state_list_picture(9)));
    }
    IMG_link_users->setPixmap(
        picture.isNull() ? QPixmap()
                         : picture.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    IMG_link_users->setProperty("persons", found.join(u'|'));
    QString who;
    if (contact)
        who = get_user_display_name(nullptr, contact, 0, false, false) + u'<' + found_id + u'>';
    else if (!line->sender_name.isEmpty())
        who = line->sender_name +
              (line->sender_id.isEmpty() ? QString() : u'<' + line->sender_id + u'>');
    else
        who = line->extra().Subject;
    LA_link_send_user->setText(who);
    LA_link_subject_text->setText(line->extra().Subject);
    LA_link_send_date->setText(date_text_by_locale(line->real_date, false, false, false));
    const bool url = !line->url.isEmpty() && line->url != u"NO_URL";
    BTN_link_url->setVisible(url);
    LA_link_subject_text->setCursor(url ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QList<TNYChatLineInfo*> TNY_link_tab::selected_lines() const {
    QList<TNYChatLineInfo*> out;
    TOnTreeviewWidget* tree = ctl.TR_link_list;
    if (!tree) return out;
    for (auto it = tree->Selections.rbegin(); it != tree->Selections.rend(); ++it)
        if (const auto* item = (*it)->DataAs<TNY_msglist_item>(); item && item->Flineinfo)
            out << item->Flineinfo;
    if (TNYChatLineInfo* l = selected_line(); l && !out.contains(l)) out.prepend(l);
    return out;
}

void TNY_link_tab::PM_view_link_listPopup() {
    const TOnTreeNode* node = ctl.TR_link_list ? ctl.TR_link_list->Selected() : nullptr;
    const TNYChatLineInfo* line = selected_line();
    const bool group = node && node->Count() >= 2;
    PM_view_link_open->setVisible(!group);
    PM_view_link_goto_url->setVisible(!group && line && !line->url.isEmpty() &&
                                      line->url != u"NO_URL");
    PM_view_delete_link->setVisible(true);
}

void TNY_link_tab::PM_view_link_openClick() {
    if (TNYChatLineInfo* line = selected_line(); line && calls.open_link) calls.open_link(line);
}

void TNY_link_tab::PM_view_link_goto_urlClick() {
    const TNYChatLineInfo* line = selected_line();
    if (!line || line->url.isEmpty() || line->url == u"NO_URL") return;
    if (calls.open_in_browser) calls.open_in_browser(line->url);
}

void TNY_link_tab::PM_view_delete_linkClick() {
    TOnTreeviewWidget* tree = ctl.TR_link_list;
    if (!tree || !tree->isVisible()) return;
    if (!(calls.confirm && calls.confirm(500198))) return;
    const bool server = config()->Env_use_save_server_alert;
    QJsonArray keys;
    for (TNYChatLineInfo* line : selected_lines()) {
        if (server) {
            keys.append(line->Linekey);
            continue;
        }
        // The local store's alert goes without a second question, and its row with it (the
        // deletion may have taken the row and its line already: found again by key).
        const QString key = line->Linekey;
        PL_delete_link(line, true);
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (const auto* item = n->DataAs<TNY_msglist_item>();
                item && item->Flineinfo && item->Flineinfo->Linekey == key) {
                if (item->Flineinfo == FC_select_tab_link_lineinfo)
                    FC_select_tab_link_lineinfo = nullptr;
                n->Delete();
                break;
            }
    }
    // On the server the rows go with the server's answer.
    if (server && !keys.isEmpty() && calls.send_json) {
        const QJsonObject o{{"user_id", own_user_id()}, {"gubun", "delete"}, {"alert_keys", keys}};
        calls.send_json(4820, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    tree->update();
    if (!server && calls.recount_unread) calls.recount_unread();
}

void TNY_link_tab::PL_delete_link(TNYChatLineInfo* line, bool no_confirm) {
    if (!line) return;
    if (!no_confirm) {
        if (!(calls.confirm && calls.confirm(500198))) return;
        if (config()->Env_use_save_server_alert && calls.send_delete_link)
            calls.send_delete_link(line->Linekey);
    }
    // Read first, then out of the store; a failed deletion is not reported.
    if (calls.delete_local) calls.delete_local(line);
}

void TNY_link_tab::PL_delete_link_inout_view(const QString& key) {
    TOnTreeviewWidget* tree = ctl.TR_link_list;
    if (!tree || key.isEmpty()) return;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
        const auto* item = n->DataAs<TNY_msglist_item>();
        TNYChatLineInfo* line = item ? item->Flineinfo : nullptr;
        if (!line || line->Linekey != key) continue;
        // The click handlers hold the line across their waits: freed only after them.
        if (line->loading_data || line->clicked) {
            QTimer::singleShot(100, this, [this, key] { PL_delete_link_inout_view(key); });
            return;
        }
        if (line == FC_select_tab_link_lineinfo) {
            FC_select_tab_link_lineinfo = nullptr;
            if (ctl.PA_tab_right_link_form) ctl.PA_tab_right_link_form->hide();
            if (ctl.PA_tab_right_link_empty) ctl.PA_tab_right_link_empty->show();
        }
        n->Delete();
        tree->setVisible(tree->Items.Count() > 0);
        tree->update();
        return;
    }
}

void TNY_link_tab::BTN_link_all_deleteClick(bool delete_all) {
    if (!(calls.confirm && calls.confirm(delete_all ? 8000886 : 8000885))) return;
    const TNY_link_filters f = calls.filters ? calls.filters() : TNY_link_filters{};
    const QJsonObject o{{"user_id", own_user_id()},
                        {"gubun", delete_all ? "delete" : "confirm"},
                        {"system", f.system}};
    if (calls.send_json)
        calls.send_json(4821, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

bool TNY_link_tab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ctl.TR_link_list && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The right button chooses the row under it, then its menu comes.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        TOnTreeNode* node = ctl.TR_link_list->GetNodeAt(at.x(), at.y());
        if (!node) return true;
        if (node != ctl.TR_link_list->Selected()) ctl.TR_link_list->SetSelectedNode(node);
        if (!selected_line()) return true;
        PM_view_link_listPopup();
        PM_view_link_list->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    if (watched == ctl.TR_link_list)
        tree_click_event(this, event, &TNY_link_tab::TR_link_listClick,
                         &TNY_link_tab::TR_link_listDblClick,
                         !FC_msg_loading && (calls.use_right ? calls.use_right() : true));
    return QObject::eventFilter(watched, event);
}
