// The phone tab: the call history's page reads, their JSON bodies, the memo store, the tree's
// clicks and keys and the call pane's header.
#include "views/phone_tab.h"

#include <QDate>
#include <QDateTime>
#include <QFormLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/names_search.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_html.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "forms/plain_label.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "platform/event_wait.h"
#include "views/list_tab_events.h"

namespace {

// The page size goes into the request body as "size". The cap is tested with a strict greater-than
// after a page is in, so a tree of exactly 1000 nodes does not yet set FLastReadData, while 1001
// does.
constexpr int kPageRows = 20;
constexpr int kCallCap = 1000;

// The phone control service's address: http://<Env_http_ip>:<Env_http_port> and the path.
QString service_url(const char* path) {
    // The config is fetched once and held in c, so the host and the port come from the same
    // snapshot.
    const auto c = config();
    return QStringLiteral("http://%1:%2%3")
        .arg(c->Env_http_ip)
        .arg(c->Env_http_port)
        .arg(QLatin1String(path));
}

// "yyyy-mm-dd" of a clock text's first eight digits; today's date when it has none.
QDate day_of(const QString& clock) {
    // Separators are skipped, so "yyyy-mm-dd hh:mm:ss" yields its date digits and the time digits
    // after the eighth are dropped. A text with fewer than eight digits, or with an impossible
    // month such as 13, gives an invalid QDate and falls back to this computer's date.
    QString digits;
    for (const QChar ch : clock)
        if (ch.isDigit() && digits.size() < 8) digits += ch;
    const QDate d = QDate::fromString(digits, QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d : QDate::currentDate();
}

}  // namespace

// The hooks in calls are still unset while this runs, so nothing here may depend on them; they are
// looked up when an action needs them. The controls may be null: without a form no pane is built,
// and without a tree no filter is installed.
TNY_phone_tab::TNY_phone_tab(const TNY_phone_tab_controls& controls) : ctl(controls) {
    build_pane();
    tree_guard_ = ctl.TR_phone_list;
    if (ctl.TR_phone_list) ctl.TR_phone_list->installEventFilter(this);
}

// The layout owns the tree and the form and may destroy them before the tab. Both guards are then
// null, so the filter removal is skipped and the delete does nothing. If the form still lives,
// deleting the title widget takes its labels, editor and memo button along.
TNY_phone_tab::~TNY_phone_tab() {
    if (tree_guard_) tree_guard_->removeEventFilter(this);
    delete pane_guard_.data();
}

// Asked at the start of a read and of its callbacks, and again after pending events were
// processed, because a shutdown can begin in between.
bool TNY_phone_tab::closing() const {
    return app_terminating();
}

void TNY_phone_tab::build_pane() {
    QWidget* form = ctl.PA_tab_right_phone_form;
    if (!form) return;
    PA_tab_right_phone_title = new QWidget(form);
    PA_tab_right_phone_title->setObjectName(QStringLiteral("PA_tab_right_phone_title"));
    pane_guard_ = PA_tab_right_phone_title;
    // A form without a layout gets a vertical one with no margins, and an existing vertical layout
    // is reused. With a layout of another kind outer stays null, and the title widget is only made
    // a child of the form.
    auto* outer = form->layout() ? qobject_cast<QVBoxLayout*>(form->layout()) : nullptr;
    if (!outer && !form->layout()) {
        outer = new QVBoxLayout(form);
        outer->setContentsMargins(0, 0, 0, 0);
    }
    auto* box = new QVBoxLayout(PA_tab_right_phone_title);
    box->setContentsMargins(16, 12, 16, 12);
    const auto label = [this](const char* name) {
        auto* l = plain_label(PA_tab_right_phone_title);
        l->setObjectName(QLatin1String(name));
        // Numbers and names from the call rows are shown literally; Qt's automatic format
        // detection could take a text with tags in it as HTML.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    LA_send_num = label("LA_send_num");
    QFont bold = LA_send_num->font();
    bold.setBold(true);
    LA_send_num->setFont(bold);
    LA_call_date = label("LA_call_date");
    LA_call_date->setStyleSheet(QStringLiteral("color: gray"));
    box->addWidget(LA_send_num);
    box->addWidget(LA_call_date);
    auto* grid = new QFormLayout;
    LA_my_num = label("LA_my_num");
    LA_call_time = label("LA_call_time");
    LA_send_name = label("LA_send_name");
    LA_type = label("LA_type");
    // The order of these entries is the row order of the form layout. LA_my_num has to stay first,
    // because the row is hidden by its index 0 below; PL_view_phone_detail still fills the hidden
    // label.
    const struct {
        QLabel* value;
        const char* name;
        int text;
    } rows[] = {{LA_my_num, "LA_my_num_title", 8000441},
                {LA_call_time, "LA_call_time_title", 8000442},
                {LA_send_name, "LA_send_name_title", 8000443},
                {LA_type, "LA_type_title", 8000444}};
    for (const auto& r : rows) {
        QLabel* title = label(r.name);
        title->setText(dictionary_text(r.text));
        title->setStyleSheet(QStringLiteral("color: gray"));
        grid->addRow(title, r.value);
    }
    // The own number is not shown.
    grid->setRowVisible(0, false);
    box->addLayout(grid);
    RD_phone_content = new QTextEdit(PA_tab_right_phone_title);
    RD_phone_content->setObjectName(QStringLiteral("RD_phone_content"));
    // Pasted text loses its formatting, which matches the store: the memo is sent as toPlainText
    // and loaded with setPlainText.
    RD_phone_content->setAcceptRichText(false);
    RD_phone_content->setFixedHeight(90);
    box->addWidget(RD_phone_content);
    auto* memo = new QPushButton(dictionary_text(8000931), PA_tab_right_phone_title);
    memo->setObjectName(QStringLiteral("BTN_phone_memo"));
    // Without a chosen call the button does nothing. The row takes the new text only when the
    // service accepted it; after a failed store originalMemo keeps the old memo, which is what
    // TR_phone_listClick loads when the row is chosen again after another one.
    QObject::connect(memo, &QPushButton::clicked, this, [this] {
        TNY_phone_list_data* row = FC_select_tab_phone_lineinfo;
        if (!row) return;
        const QString text = RD_phone_content->toPlainText();
        if (PL_update_call_memo(row->searchPk, text)) row->originalMemo = row->memo = text;
    });
    box->addWidget(memo, 0, Qt::AlignRight);
    // The Maximum policy stops the title widget from growing past its size hint, and the stretch
    // added after it takes the spare height, so the header stays at the top of the form.
    PA_tab_right_phone_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    if (outer) {
        outer->addWidget(PA_tab_right_phone_title);
        outer->addStretch(1);
    }
}

// Derives the request's token from the server's clock text and, if server_day is given, hands out
// that same text, so one clock reply serves both the token and the dates of a body. An unset hook
// or an empty reply leaves the text empty; the token is then made from the empty text and day_of
// falls back to the local date.
QString TNY_phone_tab::request_secret(QString* server_day) {
    const QString reply = calls.server_datetime ? calls.server_datetime() : QString();
    const QString now =
        reply.isEmpty() ? QString() : get_json_value(reply, QStringLiteral("current_date_time"));
    if (server_day) *server_day = now;
    return make_request_token(now);
}

// The period ends on the server's day. A term of 7 sets start_date seven days before end_date; a
// term of 0 or less, or an unset hook, makes both dates the same day.
QString TNY_phone_tab::PL_call_list_json(const QString& find_text, int offset, int size) {
    QString clock;
    const QString secret = request_secret(&clock);
    const QDate end = day_of(clock);
    const int term = calls.term ? calls.term() : 0;
    const QDate start = term > 0 ? end.addDays(-term) : end;
    const QString order = calls.order ? calls.order() : QString();
    // QJsonObject sorts its keys: the members are written in the service's order by hand,
    // each value by the JSON writer.
    const auto value = [](const QJsonValue& v) {
        const QJsonArray one{v};
        const QByteArray text = QJsonDocument(one).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(text.mid(1, text.size() - 2));
    };
    // A QJsonObject is fine here, since its two keys are already in alphabetical order. An empty
    // find text is still sent, as an empty key in the list.
    const QJsonObject search{{"search_field_list", QJsonArray{"USER_PHONE", "USER_NAME"}},
                             {"search_key_list", QJsonArray{find_text}}};
    return QStringLiteral("{\"user_id\":") + value(own_user_id()) + QStringLiteral(",\"secret\":") +
           value(secret) + QStringLiteral(",\"start_date\":") +
           value(start.toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(",\"end_date\":") +
           value(end.toString(QStringLiteral("yyyy-MM-dd"))) +
           QStringLiteral(",\"call_type_list\":") +
           value(QJsonArray{order.isEmpty() ? QStringLiteral("All") : order}) +
           QStringLiteral(",\"search_list\":") + value(QJsonArray{search}) +
           QStringLiteral(",\"offset\":") + QString::number(offset) + QStringLiteral(",\"size\":") +
           QString::number(size) + u'}';
}

QString TNY_phone_tab::PL_save_memo_json(const QString& call_key, const QString& memo) {
    // A memo store asks for the clock anew and passes no place for the day, as its body carries no
    // dates.
    const QString secret = request_secret(nullptr);
    const auto value = [](const QString& v) {
        const QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(text.mid(1, text.size() - 2));
    };
    return QStringLiteral("{\"user_id\":") + value(own_user_id()) + QStringLiteral(",\"secret\":") +
           value(secret) + QStringLiteral(",\"search_pk\":") + value(call_key) +
           QStringLiteral(",\"memo\":") + value(memo) + u'}';
}

void TNY_phone_tab::PL_read_call_list() {
    TOnTreeviewWidget* tree = ctl.TR_phone_list;
    if (!tree || closing()) return;
    // One read at a time: a second one would ask the same offset again.
    if (FC_reading) {
        add_log(QStringLiteral("[PL_read_call_list] a read runs; this one is dropped"), 0);
        return;
    }
    // Only an empty setting is filled in, so an address that is already configured wins over the
    // one built from the host and port.
    if (config()->Env_call_list_url.isEmpty())
        update_config([](TNY_dadi_config& c) {
            c.Env_call_list_url = service_url("/rcc/v2/get_user_call_history");
        });
    // Set before the body is built and the request runs, since events are handled during the read
    // and could start another one.
    FC_reading = true;
    TNY_phone_list& model = phone_list();
    model.FIsReadData = true;
    model.Ftreeview = tree;
    TNY_fetch_packet_object client;
    client.command = 33018;
    hook_client_errors(client, calls);
    client.set_user_id(own_user_id());
    client.sqlDBKind = server_db_kind();
    client.TreeView = static_cast<TOnTreeview*>(tree);
    // Both handlers run inside Execute, while client is still on the stack: the first turns
    // delivered rows into tree nodes, the second moves the offset and sets the end flags.
    client.OnAfterReadEvent = [this](TNY_fetch_packet_object* c, TNY_fetch_read_after_kind,
                                     const QString&) { PL_read_call_list_after_read(c); };
    client.OnReadDataCompleted = [this](TNY_fetch_packet_object* c) {
        PL_read_call_list_completed(c);
    };
    // FOffset is the number of rows delivered so far, so it is also the position of the next page:
    // after two full pages it is 40 and rows 40 to 59 are asked for.
    client.sqlParams << PL_call_list_json(FC_find_edit_phone_txt, model.FOffset, kPageRows);
    // The tab can be destroyed while Execute handles events. The shared list is therefore reached
    // through phone_list() afterwards, and the member flag only while the guard still holds.
    const QPointer<TNY_phone_tab> alive(this);
    client.Execute();
    phone_list().FIsReadData = false;
    if (alive) FC_reading = false;
}

void TNY_phone_tab::PL_read_call_list_after_read(TNY_fetch_packet_object* client) {
    TOnTreeviewWidget* tree = ctl.TR_phone_list;
    if (!client || !tree || closing()) return;
    for (int i = 0; i < client->sqlResult.Count(); ++i) {
        const TNY_dadi_fetch_fields* r = client->sqlResult.GetFields(i);
        if (!r) continue;
        // The row belongs to the unique_ptr until add_list accepts it. A refused row is freed at
        // the continue; an accepted one is released to the list before its node, which points to
        // the same object, is added.
        auto row = std::make_unique<TNY_phone_list_data>(phone_call_of_row(*r));
        TNY_phone_list_data* taken = row.get();
        // A call listed already (a page read twice) stays out.
        if (!phone_list().add_list(taken)) continue;
        row.release();
        add_phone_list_node(static_cast<TOnTreeview*>(tree), taken, false);
        // Events are handled after each added row so that the window stays responsive during a
        // long page; the shutdown test must follow directly, before the tree is touched again.
        process_pending_messages();
        if (closing()) return;
    }
}

void TNY_phone_tab::PL_read_call_list_completed(TNY_fetch_packet_object* client) {
    TOnTreeviewWidget* tree = ctl.TR_phone_list;
    if (!client || !tree || closing()) return;
    TNY_phone_list& model = phone_list();
    const int rows = client->DataRowCount;
    if (rows > 0) model.FFirstReadData = tree->FFirstReadData = true;
    // The offset moves by the rows delivered and not by the nodes added. A page of 20 with 3 calls
    // already listed still moves it from 40 to 60; counting only the 17 new ones would ask for
    // part of the same page again.
    model.FOffset += rows;
    model.FLastReadData = client->DataEof() || tree->Items.Count() > kCallCap;
    // The lower bound of 1 makes a page without rows count as the end even when the page count is
    // 0.
    model.FEndData = rows < std::max(1, fetch_page_count.load());
    tree->setVisible(tree->Items.Count() > 0);
    tree->RefreshScrollbar();
}

void TNY_phone_tab::PL_view_phone_find(const QString& find_text) {
    TOnTreeviewWidget* tree = ctl.TR_phone_list;
    if (!tree) return;
    // The nodes go before the list's rows because they point to them. The chosen call is reset for
    // the same reason, and the memo button does nothing until another row is clicked.
    tree->Items.Clear();
    TNY_phone_list& model = phone_list();
    model.clear_object();
    model.FOffset = 0;
    model.FFirstReadData = model.FLastReadData = model.FEndData = false;
    FC_select_tab_phone_lineinfo = nullptr;
    FC_find_edit_phone_txt = find_text;
    // The read is queued so that the caller returns before the request starts; the QPointer covers
    // a tab destroyed before the queue gets to it.
    queue_to_main_thread([tab = QPointer<TNY_phone_tab>(this)] {
        if (tab) tab->PL_read_call_list();
    });
}

bool TNY_phone_tab::PL_update_call_memo(const QString& call_key, const QString& memo) {
    if (config()->Env_call_memo_edit_url.isEmpty())
        update_config([](TNY_dadi_config& c) {
            c.Env_call_memo_edit_url = service_url("/rcc/v2/update_call_memo");
        });
    TNY_fetch_packet_object client;
    client.command = 33019;
    hook_client_errors(client, calls);
    client.set_user_id(own_user_id());
    client.sqlDBKind = server_db_kind();
    client.TreeView = static_cast<TOnTreeview*>(ctl.TR_phone_list);
    client.sqlParams << PL_save_memo_json(call_key, memo);
    // Success needs both: Execute returned true and no error was recorded on the client.
    return client.Execute() && !client.OccursError;
}

TNY_phone_list_data* TNY_phone_tab::selected_row() const {
    const TOnTreeNode* node = ctl.TR_phone_list ? ctl.TR_phone_list->Selected() : nullptr;
    return node ? node->DataAs<TNY_phone_list_data>() : nullptr;
}

QString TNY_phone_tab::call_type_text(const TNY_phone_list_data& row) {
    QString text = get_multi_lang_name(row.redirectType);
    // The comparison ignores case, and a normal call shows its type alone. A type shown as
    // "Forward" with name Desk, department Sales and number 204 gives "Forward (Desk[Sales] 204)";
    // without a department it is "Forward (Desk / 204)".
    if (row.redirectType.toLower() == u"normal") return text;
    const QString name = get_multi_lang_name(row.redirectUserName);
    const QString dept = get_multi_lang_name(row.redirectDeptName);
    if (!dept.isEmpty())
        text += QStringLiteral(" (") + name + u'[' + dept + QStringLiteral("] ") +
                row.redirectPhoneNumber + u')';
    else
        text +=
            QStringLiteral(" (") + name + QStringLiteral(" / ") + row.redirectPhoneNumber + u')';
    return text;
}

void TNY_phone_tab::PL_view_phone_detail(const TNY_phone_list_data* row) {
    // The labels are created together in build_pane, so testing the first one covers a tab that
    // was given no form.
    if (!row || !LA_send_num) return;
    LA_send_num->setText(row->otherPhoneNumber);
    LA_call_date->setText(row->ringStartDatetime);
    LA_my_num->setText(row->myPhoneNumber);
    LA_call_time->setText(row->dadiDurationTime);
    LA_send_name->setText(get_multi_lang_name(row->otherUserName) + u'(' +
                          get_multi_lang_name(row->otherDeptName) + u')');
    LA_type->setText(call_type_text(*row));
}

void TNY_phone_tab::TR_phone_listClick() {
    // An unset logging_out counts as no logout running, and an unset use_right as a pane in use.
    if ((calls.logging_out && calls.logging_out()) || !(calls.use_right ? calls.use_right() : true))
        return;
    TNY_phone_list_data* row = selected_row();
    // Clicking the call already in the pane does not reload the editor, so a memo being typed
    // survives a second click on its row.
    if (row && row != FC_select_tab_phone_lineinfo) {
        FC_select_tab_phone_lineinfo = row;
        RD_phone_content->setPlainText(row->originalMemo);
        PL_view_phone_detail(row);
    }
    if (ctl.PA_tab_right_phone_form) ctl.PA_tab_right_phone_form->show();
    if (ctl.PA_tab_right_phone_empty) ctl.PA_tab_right_phone_empty->hide();
    add_log(QStringLiteral("[TR_phone_listClick]"), 0);
}

void TNY_phone_tab::TR_phone_listDblClick() {
    const TNY_phone_list_data* row = selected_row();
    if (!row || !calls.make_call) return;
    // The dashes are removed from a copy, so the row keeps its display form: "12-34" is dialled as
    // "1234".
    calls.make_call(QString(row->otherPhoneNumber).remove(u'-'));
}

bool TNY_phone_tab::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ctl.TR_phone_list) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // One row per half second while an arrow is held.
            const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
            // Returning true swallows the key. The time is renewed only for a key let through, so
            // a held arrow keeps moving: with events at 0, 200, 400 and 600 ms after the first,
            // those at 0 and 600 pass. A count of 0 means no arrow came yet.
            if (FC_list_tickcnt != 0 && now - FC_list_tickcnt < 500) return true;
            FC_list_tickcnt = now;
        }
    }
    // The event still goes on to the tree after this, so its own selection and key handling keep
    // working; only a throttled arrow ends earlier.
    tree_click_event(this, event, &TNY_phone_tab::TR_phone_listClick,
                     &TNY_phone_tab::TR_phone_listDblClick,
                     calls.use_right ? calls.use_right() : true);
    return QObject::eventFilter(watched, event);
}
