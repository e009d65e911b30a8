// The integrated card's call-history search: one page of 20 calls of the phone-control
// service, asked with a JSON request by the fetch client and listed in the card's phone tree.
//
// Why the request is traced with its secret masked: the secret is a login token.
#include <QComboBox>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

#include "config/dadi_config.h"
#include "controls/on_scroll_bar.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "model/list_rows.h"
#include "search/search_form.h"

namespace {

// Both the size asked for and the measure of a full page when the reply is counted, so the two
// must stay equal.
constexpr int kCallPage = 20;

// One JSON value as the writer spells it.
QString json_value(const QJsonValue& v) {
    // The value is wrapped in a one-element array, written compactly, and the two brackets are cut
    // off: ["abc"] becomes "abc", with quotes and escapes kept.
    const QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

}  // namespace

// The term and type are combo box indexes. Term 2 starts 7 days before the end day; an index
// outside 0 to 2, such as -1 for no selection, gives the fixed early start day, or an empty type
// list.
QString PL_make_call_history_json(const TNY_call_history_query& q) {
    static const int kDaysBack[] = {90, 31, 7};  // 2160, 744 and 168 hours
    const QDate start =
        q.term >= 0 && q.term < 3 ? q.end.addDays(-kDaysBack[q.term]) : QDate(1899, 12, 30);
    static const char* kTypes[] = {"Receive", "Send", "Missed"};
    QJsonArray types;
    if (q.type >= 0 && q.type < 3) types.append(QLatin1String(kTypes[q.type]));
    QJsonArray criteria{QJsonObject{{"search_field_list", QJsonArray{"USER_PHONE", "USER_NAME"}},
                                    {"search_key_list", QJsonArray{q.keyword}}}};
    if (!q.filter.isEmpty())
        criteria.append(QJsonObject{{"search_field_list", QJsonArray{"USER_PHONE", "MEMO"}},
                                    {"search_key_list", QJsonArray{q.filter}}});
    // QJsonObject sorts its members: they are written in the service's order by hand.
    return QStringLiteral("{\"user_id\":") + json_value(q.user_id) +
           QStringLiteral(",\"secret\":") + json_value(q.secret) +
           QStringLiteral(",\"start_date\":") +
           json_value(start.toString(QStringLiteral("yyyy-MM-dd"))) +
           QStringLiteral(",\"end_date\":") +
           json_value(q.end.toString(QStringLiteral("yyyy-MM-dd"))) +
           QStringLiteral(",\"call_type_list\":") + json_value(types) +
           QStringLiteral(",\"search_list\":") + json_value(criteria) +
           QStringLiteral(",\"offset\":") + QString::number(q.offset) +
           QStringLiteral(",\"size\":") + QString::number(kCallPage) + u'}';
}

// Starts a new search. The keyword and filter are stored because later pages are asked with these
// copies, not with what the edits hold by then. The list and offset are reset before the fetch,
// which appends to the one and reads the other.
void TFM_srh_user::PL_find_phone(const QString& keyword) {
    FC_last_find_edit = keyword;
    FC_last_phone_filter = ED_filter->text().trimmed();
    TR_phone_list->Items.Clear();
    srh_phone_list().FOffset = 0;
    PL_fetch_call_history();
}

// Reads the page at the current offset and appends it to the tree; the offset then moves on, so
// calling again gets the next page.
void TFM_srh_user::PL_fetch_call_history() {
    if (config()->Env_call_list_url.isEmpty())
        update_config([](TNY_dadi_config& c) {
            c.Env_call_list_url = QStringLiteral("http://%1:%2/rcc/get_user_call_history")
                                      .arg(c.Env_http_ip)
                                      .arg(c.Env_http_port);
        });
    FC_loading = true;
    // The server's clock names the day and makes the secret.
    const QString reply =
        srh_user_calls().server_datetime ? srh_user_calls().server_datetime() : QString();
    // A missing or unreadable reply passes through as an empty object and ends as an empty text.
    const QString clock =
        QJsonDocument::fromJson(reply.toUtf8()).object().value("current_date_time").toString();
    // Dashes go and eight characters stay, so a clock text in the form yyyy-MM-dd hh:mm:ss leaves
    // yyyyMMdd. If that is no date, this computer's day is used.
    QDate end = QDate::fromString(QString(clock).remove(u'-').left(8), QStringLiteral("yyyyMMdd"));
    if (!end.isValid()) end = QDate::currentDate();
    TNY_call_history_query q;
    q.user_id = own_user_id();
    q.secret = make_request_token(clock);
    q.end = end;
    q.term = CB_term->currentIndex();
    q.type = CB_type->currentIndex();
    q.keyword = FC_last_find_edit;
    q.filter = FC_last_phone_filter;
    q.offset = srh_phone_list().FOffset;
    const QString json = PL_make_call_history_json(q);
    // The log gets a request built from a copy, so the one that is sent keeps its real secret.
    TNY_call_history_query traced = q;
    traced.secret = QStringLiteral("****");
    add_log(QStringLiteral("[PL_fetch_call_history] ") + PL_make_call_history_json(traced), 0);

    TNY_fetch_packet_object client;
    client.command = 33018;
    client.set_user_id(own_user_id());
    client.sqlDBKind = server_db_kind();
    client.sqlParams << json;
    client.Execute();
    int rows = 0;
    QString ids;
    TR_phone_list->Items.BeginUpdate();
    // An error skips the loop, leaving rows at 0; otherwise the first missing row ends it.
    for (int i = 0; !client.OccursError; ++i) {
        const TNY_dadi_fetch_fields* r = client.sqlResult.GetFields(i);
        if (!r) break;
        ++rows;
        auto* call = new TNY_phone_list_data(phone_call_of_row(*r));
        // Each id is followed by a bar, as in "a|b|"; calls without a user id add nothing.
        if (!call->otherUserId.isEmpty()) ids += call->otherUserId + u'|';
        TOnTreeNode* node = TR_phone_list->Items.Add(nullptr, call->otherUserName);
        node->SetData(call);
        TR_phone_list->SetItemHeight(node, 2);
    }
    TR_phone_list->Items.EndUpdate();
    if (!ids.isEmpty() && srh_user_calls().search_ps) srh_user_calls().search_ps(ids);
    TNY_phone_list& paging = srh_phone_list();
    // Advanced by the rows received, not by the page size: 20 and then 7 rows give 27.
    paging.FOffset += rows;
    // The two marks differ: 15 rows set FLastReadData only, 5 rows set both, and so does a failed
    // read with its 0 rows. Fifty full pages make 1000 entries, which is not yet over the limit;
    // the next full page is.
    paging.FLastReadData = rows < kCallPage || TR_phone_list->Items.Count() > 1000;
    paging.FEndData = rows < 10;
    // Judged by the whole list, so an empty later page leaves the earlier calls on screen.
    const bool any = TR_phone_list->Items.Count() > 0;
    TR_phone_list->parentWidget()->setVisible(any);
    TR_phone_list->setVisible(any);
    SCR_phone->setVisible(any);
    LA_box_empty->setVisible(!any);
    TR_phone_list->RefreshScrollbar();
    FC_loading = false;
}
