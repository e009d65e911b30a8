// The notice card: its two list buttons and views, the empty-list panel, and the page reads of
// the notice service with the rows they add.
#include "views/notice_tab.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/align_layout.h"
#include "controls/graphic_button.h"
#include "core/fetch_rows.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "forms/ny_form.h"
#include "forms/plain_label.h"
#include "main_context/main_context.h"
#include "model/list_lines.h"
#include "platform/event_wait.h"
#include "views/list_tab_events.h"
#include "web/control_factories.h"

namespace {

// A list stops paging past this many lines.
constexpr int kNoticeCap = 1000;

QString field(const TNY_dadi_fetch_fields& r, const char* name) {
    return r.FieldString(QLatin1String(name));
}

}  // namespace

int notice_view_index(int command) {
    return command == 25861 ? 1 : 0;
}

TNY_notice_tab::TNY_notice_tab(const TNY_notice_tab_controls& controls) : ctl(controls) {
    CHS_style = new TOnChatStyle;
    build();
}

TNY_notice_tab::~TNY_notice_tab() {
    for (const QPointer<QWidget>& w : guard_) delete w.data();
    delete CHS_style;
}

void TNY_notice_tab::build() {
    QWidget* card = ctl.CARD_tab_notice ? ctl.CARD_tab_notice : static_cast<QWidget*>(ctl.host);
    if (!card) return;
    auto* layout = dynamic_cast<TNY_align_layout*>(card->layout());
    PA_tab_noti_top_menu = new QWidget(card);
    PA_tab_noti_top_menu->setObjectName(QStringLiteral("PA_tab_noti_top_menu"));
    PA_tab_noti_top_menu->setFixedHeight(38);
    auto* bar = new QHBoxLayout(PA_tab_noti_top_menu);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    const struct {
        TOnGraphicButton** button;
        const char* name;
        const char* code;
        int text;
    } buttons[] = {{&BTN_noti_all, "BTN_noti_all", "noti_all", 600314},
                   {&BTN_noti_part, "BTN_noti_part", "noti_part", 600315}};
    for (const auto& b : buttons) {
        TOnGraphicButton* button = make_text_button(PA_tab_noti_top_menu, dictionary_text(b.text));
        set_text_button_style(button, dictionary_text(b.text), 38, true, true);
        // Both tabs are drawn bold, chosen or not: measured plain, the longer one wrapped.
        TNY_font bold = button->Font;
        bold.Style |= fsBold;
        const int text = QFontMetrics(bold.to_qfont()).horizontalAdvance(dictionary_text(b.text));
        button->setFixedSize(std::max(button->width(), text) + 16, button->height());
        button->setObjectName(QLatin1String(b.name));
        button->Code = QLatin1String(b.code);
        button->OnClick = [this, code = button->Code](QObject*) { BTN_noti_click(code); };
        bar->addWidget(button);
        button->show();  // a child made after its parent showed stays hidden otherwise
        *b.button = button;
    }
    bar->addStretch(1);
    PA_tab_noti_view = plain_label(card);
    PA_tab_noti_view->setObjectName(QStringLiteral("PA_tab_noti_view"));
    PA_tab_noti_view->setAlignment(Qt::AlignCenter);
    PA_tab_noti_view->hide();
    if (layout) {
        layout->addAligned(PA_tab_noti_top_menu, alTop);
        layout->addAligned(PA_tab_noti_view, alClient);
    }
    guard_[0] = PA_tab_noti_top_menu;
    TOnChatView** views[2] = {&VIEW_noti_all, &VIEW_noti_part};
    const char* names[2] = {"VIEW_noti_all", "VIEW_noti_part"};
    for (int i = 0; i < 2; ++i) {
        auto* v = new TOnChatView(card);
        v->setObjectName(QLatin1String(names[i]));
        v->SetStyle(CHS_style);
        v->OnReadData = [this](QObject*) {
            // After the current event: the page read runs its own loop.
            queue_to_main_thread([tab = QPointer<TNY_notice_tab>(this)] {
                if (tab) tab->PL_view_notice();
            });
        };
        v->OnNYChatDblClick = [this, v](QObject*, const QString&, TNYChatDrawLineInfo*, int) {
            PL_open_notice_line(v->SelectedLineInfo());
        };
        v->OnTopButtonClick = [this, v](QObject*, TNYChatLineInfo* line, TNYChatDrawLineInfo*,
                                        const TOnChatButton* button) {
            VIEW_noti_allTopButtonClick(v, line, button);
        };
        v->OnNYChatMouseMove = [this, v](QObject*, TNYChatLinkKind, const TNYChatPersonInfo*,
                                         const TNYChatLinkInfo*, int,
                                         TNYChatLineInfo*) { PL_notice_hover_buttons(v); };
        // The row under the mouse carries the hover buttons.
        v->UseDrawSelected = true;
        PL_add_notice_buttons(v);
        v->installEventFilter(this);
        v->hide();
        if (layout) layout->addAligned(v, alClient);
        *views[i] = v;
        guard_[1 + i] = v;
    }
}

bool TNY_notice_tab::closing() const {
    return app_terminating();
}

bool TNY_notice_tab::is_view(const QObject* o) const {
    return o && (o == VIEW_noti_all || o == VIEW_noti_part);
}

bool TNY_notice_tab::eventFilter(QObject* watched, QEvent* event) {
    if (is_view(watched) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // After the view chose the line under the mouse.
        queue_to_main_thread([tab = QPointer<TNY_notice_tab>(this),
                              v = QPointer<TOnChatView>(static_cast<TOnChatView*>(watched))] {
            if (tab && v) tab->VIEW_noti_allClick(v);
        });
    }
    return QObject::eventFilter(watched, event);
}

void TNY_notice_tab::PL_select_noti_tab_button(TOnGraphicButton* button) {
    select_bar_tab_button(PA_tab_noti_top_menu, button);
}

void TNY_notice_tab::BTN_noti_click(const QString& code) {
    TOnGraphicButton* button = code == u"noti_part" ? BTN_noti_part : BTN_noti_all;
    if (!button) return;
    const int index = button == BTN_noti_part ? 1 : 0;
    TOnChatView* view = index == 1 ? VIEW_noti_part : VIEW_noti_all;
    if (ctl.CARD_tab_notice)
        if (auto* stack = qobject_cast<QStackedWidget*>(ctl.CARD_tab_notice->parentWidget()))
            stack->setCurrentWidget(ctl.CARD_tab_notice);
    if (button == FC_current_noti_view_btn && FC_current_tab_kind_ctrl == view &&
        FFirstReadData[index])
        return;
    PL_select_noti_tab_button(button);
    FC_current_noti_view_btn = button;
    FC_current_tab_kind_ctrl = nullptr;
    VIEW_noti_all->hide();
    VIEW_noti_part->hide();
    TUnReadCountRecord& unread = unread_counts();
    (index == 0 ? unread.notice_all_page : unread.notice_part_page) = QStringLiteral("0");
    // The list shown last comes back at the next start: 1 all notices, 2 the organisation's.
    update_config(
        [index](TNY_dadi_config& c) { c.Env_auto_visible_final_noti_tab_idx = index + 1; });
    if (index == 1) {
        BTN_noti_all->UseRightLine = false;
        BTN_noti_all->update();
    }
    view->clear_all_refresh();
    FC_current_tab_kind_ctrl = view;
    view->show();
    PL_view_notice_find(calls.find_text ? calls.find_text() : QString());
}

void TNY_notice_tab::PL_view_notice_find(const QString& find_text) {
    if (calls.hide_hint) calls.hide_hint();
    TOnChatView* view = FC_current_tab_kind_ctrl;
    if (!view) return;
    add_log(QStringLiteral("[PL_view_notice_find] ") + find_text, 0);
    const int index = view == VIEW_noti_part ? 1 : 0;
    if (find_text != FFindWord[index] || view->LineCount() == 0 || !FFirstReadData[index])
        FFindWord[index] = find_text;
    view->clear_all_refresh();
    FFirstReadData[index] = FLastReadData[index] = false;
    view->set_LastReadData(false);
    FC_select_tab_msg_lineinfo = nullptr;
    TUnReadCountRecord& unread = unread_counts();
    if (index == 0) {
        FC_find_edit_noti_all_txt = find_text;
        unread.notice_all_page = QStringLiteral("0");
    } else {
        FC_find_edit_noti_part_txt = find_text;
        unread.notice_part_page = QStringLiteral("0");
    }
    queue_to_main_thread([tab = QPointer<TNY_notice_tab>(this)] {
        if (tab) tab->PL_view_notice();
    });
}

void TNY_notice_tab::PL_view_notice() {
    TOnChatView* view = FC_current_tab_kind_ctrl;
    const QString url = calls.notice_url ? calls.notice_url().trimmed() : QString();
    if (!view || url.isEmpty() || closing()) return;
    const int index = view == VIEW_noti_part ? 1 : 0;
    if (FLastReadData[index]) {
        view->update();
        return;
    }
    // One read at a time: the page key of a second one would repeat the first page.
    if (FC_reading) {
        add_log(QStringLiteral("[PL_view_notice] a read runs; this one is dropped"), 0);
        return;
    }
    FC_reading = true;
    TNY_fetch_packet_object client;
    client.command = FC_current_noti_view_btn == BTN_noti_part ? 25861 : 25860;
    hook_client_errors(client, calls);
    client.set_user_id(own_user_id());
    client.sqlDBKind = fdk_rest;
    client.ViewControl = view;
    client.OnAfterReadEvent = [this](TNY_fetch_packet_object* f, TNY_fetch_read_after_kind kind,
                                     const QString& ids) {
        PL_view_notice_fetch_after_read(f, ids);
        if (kind == ufrak_refresh && f && !closing()) {
            add_log(QStringLiteral("[PL_view_notice_fetch_after_read] refresh"), 0);
            if (TOnChatView* v = static_cast<TOnChatView*>(f->ViewControl.load())) v->update();
        }
    };
    client.OnReadDataCompleted = [this](TNY_fetch_packet_object* f) {
        PL_view_notice_read_data_completed(f);
    };
    client.sql = QStringList{url};
    const TUnReadCountRecord& unread = unread_counts();
    client.sqlParams << (index == 0 ? unread.notice_all_page : unread.notice_part_page)
                     << FFindWord[index];
    const QPointer<TNY_notice_tab> alive(this);
    client.Execute();
    if (!alive) return;
    FC_reading = false;
    // A read that ended early leaves the view free to ask again.
    view->set_LastReadData(FLastReadData[index]);
}

void TNY_notice_tab::PL_view_notice_fetch_after_read(TNY_fetch_packet_object* client,
                                                     const QString& ids) {
    if (!client || closing()) return;
    auto* view = static_cast<TOnChatView*>(client->ViewControl.load());
    if (!view || !is_view(view)) return;
    const int before = view->LineCount();
    if (!ids.isEmpty() && !(calls.search_ps_wait && calls.search_ps_wait(ids))) {
        add_log(QStringLiteral("[PL_view_notice_fetch_after_read] No find users: ") + ids, 3);
        return;
    }
    const int kind = client->command == 25861 ? utvk_noti_part : utvk_noti_all;
    const int rows = client->sqlResult.Count();
    for (int i = 0; i < rows; ++i) {
        const TNY_dadi_fetch_fields* row = client->sqlResult.GetFields(i);
        if (!row) continue;
        const TNY_dadi_fetch_fields& r = *row;
        const QString key = field(r, "noti_key");
        // A page read again (the service answers its last page past the end) adds nothing.
        if (view->find_linekey(key, false, false)) continue;
        unread_counts().noti_dml_user = field(r, "noti_access").toUpper() == u"Y";
        TNY_add_view_args a;
        a.kind = kind;
        a.confirm = QStringLiteral("FALSE");
        a.sender_id = a.sender_text = field(r, "noti_send_id");
        a.file = field(r, "noti_file_list");
        // A body fragment without its document around it reads as a body too.
        QString content = field(r, "noti_content");
        if (!content.contains(QStringLiteral("<body"), Qt::CaseInsensitive))
            content = QStringLiteral("<body>") + content;
        a.content = html_to_plain_text(content);
        a.subject = field(r, "noti_subject");
        a.utc_date = field(r, "noti_last_page");
        a.date = field(r, "noti_send_date");
        a.key = key;
        a.count = field(r, "noti_important").trimmed().toInt();
        QString caption;
        const TNYChatLineData d = add_view_data(a, caption);
        TNYChatLineInfo* line = view->add_acceptView(lk_list_subject, d, caption, false);
        if (!line) continue;
        line->caption = caption.section(u'\n', 0, 0).trimmed();
        line->extra_w().Value2 = QStringLiteral("NOTICE");
        line->extra_w().Value3 = a.subject;
        line->extra_w().html = field(r, "noti_content").replace(u'\r', QStringLiteral("<BR>"));
        line->url = field(r, "noti_contentsURL");
    }
    add_log(QStringLiteral("[PL_view_notice_fetch_after_read] fetch count=%1").arg(rows), 0);
    view->format_view(true, true);
    if (before == 0) view->GotoTop();
}

void TNY_notice_tab::PL_view_notice_read_data_completed(TNY_fetch_packet_object* client) {
    if (calls.shade_pane) calls.shade_pane(false);
    if (!client || closing()) return;
    auto* view = static_cast<TOnChatView*>(client->ViewControl.load());
    if (!view || !is_view(view)) return;
    const int index = view == VIEW_noti_part ? 1 : 0;
    FFirstReadData[index] = client->DataRowCount > 0;
    FLastReadData[index] = client->DataEof() || view->LineCount() > kNoticeCap;
    // The view asks for the next page again (or no more at the end).
    view->FirstReadData = FFirstReadData[index];
    view->set_LastReadData(FLastReadData[index]);
    const int lines = view->LineCount();
    if (lines > 0 && !view->SelectedLineInfo()) {
        view->SetSelectedLineInfo(view->GetChatLineInfo(0));
        VIEW_noti_allClick(view);
    }
    // The service pages by number: the next page follows the last page read, which the lines
    // of that page carry as their date.
    TUnReadCountRecord& unread = unread_counts();
    const QString page = view->GetLastUTCdate();
    if (!page.isEmpty()) (index == 0 ? unread.notice_all_page : unread.notice_part_page) = page;
    if (!(calls.card_active ? calls.card_active() : true) || view != FC_current_tab_kind_ctrl)
        return;
    // An empty list gives its place to the panel that says so.
    view->setVisible(lines > 0);
    PA_tab_noti_view->setVisible(lines == 0);
    if (lines > 0) {
        PA_tab_noti_view->clear();
    } else {
        PA_tab_noti_view->setText(dictionary_text(99020));
        if ((calls.use_right ? calls.use_right() : true) && ctl.PA_tab_right_msg_form)
            ctl.PA_tab_right_msg_form->hide();
    }
}
