// The news strip: its reads on fetch threads and the items they leave on the strip.
#include "views/news_ticker.h"

#include <QFontMetrics>
#include <QPointer>
#include <QWidget>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_vert_scroller.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "fetch/fetch_jobs.h"
#include "main_context/main_context.h"
#include "platform/event_wait.h"

namespace {

constexpr int kCompanyNews = 25863, kPartNews = 25864;
const QString kPlaceholder = QStringLiteral("DELETE");

}  // namespace

TNY_news_ticker::TNY_news_ticker(QWidget* parent) {
    VERTSCR_news = new TOnVertScroller(parent);
    VERTSCR_news->setObjectName(QStringLiteral("VERTSCR_news"));
    VERTSCR_news->upbmp = skin_image(QStringLiteral("btn_up_scroll.png"));
    VERTSCR_news->downbmp = skin_image(QStringLiteral("btn_down_scroll.png"));
    // Each title rests about three seconds (at the speed of 200) before the next comes in.
    VERTSCR_news->WaitTime = 60;
    VERTSCR_news->OnDataClick = [this](TOnVertScroller*, TVertScrollerItem*) {
        VERTSCR_newsDataClick();
    };
    VERTSCR_news->hide();
}

TNY_news_ticker::~TNY_news_ticker() = default;

void TNY_news_ticker::set_shown(bool shown) {
    if (!VERTSCR_news) return;
    const auto c = config();
    const bool top = c->Env_use_news_top_align;
    VERTSCR_news->Border = true;
    VERTSCR_news->BorderTop = !top;
    VERTSCR_news->BorderBottom = top;
    VERTSCR_news->Color = c->get_news_backColor();
    VERTSCR_news->BorderColor = gfx_color_shade(VERTSCR_news->Color, 24);
    TNY_font font = VERTSCR_news->Font();
    font.Size = c->Env_news_font_size;
    VERTSCR_news->SetFont(font);
    VERTSCR_news->setFixedHeight(QFontMetrics(font.to_qfont()).height() + 12);
    VERTSCR_news->setVisible(shown);
}

void TNY_news_ticker::PL_clear_news() {
    if (!VERTSCR_news) return;
    VERTSCR_news->SetActive(false);
    // Through the strip, which forgets the entry it shows.
    VERTSCR_news->SetItems(TVertScrollerCollection(VERTSCR_news));
}

void TNY_news_ticker::PL_refresh_news(bool clear) {
    if (!VERTSCR_news || !config()->Env_main_news) return;
    VERTSCR_news->SetActive(false);
    if (clear) PL_clear_news();
    PL_view_news(kCompanyNews);
    PL_view_news(kPartNews);
}

void TNY_news_ticker::PL_view_news(int command) {
    const QString url = calls.notice_url ? calls.notice_url().trimmed() : QString();
    add_log(QStringLiteral("[PL_view_news] %1 url=").arg(command) + url, 0);
    if (url.isEmpty()) return;
    auto job = std::make_unique<TNY_fetch_thread>(QStringLiteral("PL_view_news"));
    TNY_fetch_packet_object& client = job->client();
    client.command = command;
    if (calls.hook_errors) calls.hook_errors(client);
    client.set_user_id(own_user_id());
    client.sqlDBKind = fdk_rest;
    client.UseAllRead = false;
    client.sql = QStringList{url};
    const QPointer<TNY_news_ticker> alive(this);
    // The rows leave the fetch thread as plain values; the strip changes on the main thread.
    client.OnReadDataCompleted = [alive](TNY_fetch_packet_object* f) {
        if (!f) return;
        QList<TNY_news_row> rows;
        for (int i = 0; i < f->sqlResult.Count(); ++i) {
            const TNY_dadi_fetch_fields* r = f->sqlResult.GetFields(i);
            if (!r) continue;
            rows.append(
                {r->FieldString(QStringLiteral("noti_subject")),
                 r->FieldString(QStringLiteral("noti_contentsURL")),
                 r->FieldString(QStringLiteral("noti_important")).trimmed() == QLatin1String("1")});
        }
        const int command = f->command;
        queue_to_main_thread([alive, command, rows] {
            if (alive) alive->apply_news_rows(command, rows);
        });
    };
    TNY_fetch_thread::Start(std::move(job));
}

void TNY_news_ticker::apply_news_rows(int command, const QList<TNY_news_row>& rows) {
    if (!VERTSCR_news) return;
    VERTSCR_news->delete_data(3, kPlaceholder);
    const auto c = config();
    const QString mark = skin_image(QStringLiteral("news_noti_imp.png"));
    const QString head = dictionary_text(command == kPartNews ? 600321 : 600320);
    // Shown by the settings (the card around it may still be the login card).
    const bool shown = VERTSCR_news->isVisibleTo(VERTSCR_news->parentWidget());
    if (shown && !(c->Env_no_use_company_notice && command != kCompanyNews)) {
        for (const TNY_news_row& r : rows)
            VERTSCR_news->AddItem(TOnVertItemRecord::Create(r.important ? mark : QString(),
                                                            c->get_news_backColor(), r.subject,
                                                            r.url, head + u' ' + r.subject, {}));
    }
    finish();
}

void TNY_news_ticker::finish() {
    TOnVertScroller* s = VERTSCR_news;
    const int items = s->Items().Count();
    s->NoData = items == 0;
    s->setCursor(items ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!items)
        s->AddItem(TOnVertItemRecord::Create({}, config()->get_news_backColor(),
                                             dictionary_text(600322), {}, {}, kPlaceholder));
    s->SetSpeed(200);
    s->Step = s->height();
    // One item stands still; more of them scroll.
    s->SetItemIndex(0);
    s->SetActive(items > 1);
    s->update();
}

void TNY_news_ticker::VERTSCR_newsDataClick() {
    TVertScrollerItem* item = VERTSCR_news ? VERTSCR_news->shown_item() : nullptr;
    const QString url = item ? item->Data1().trimmed() : QString();
    if (!url.isEmpty() && !VERTSCR_news->NoData) {
        if (calls.open_notice_window) calls.open_notice_window(item->Data2(), url);
        return;
    }
    PL_refresh_news(false);
}

void TNY_news_ticker::remove_news(const QString& news_key) {
    if (!VERTSCR_news || news_key.isEmpty()) return;
    // The items carry the notice's subject as their text and its page as their first key;
    // the strip itself removes by key (it moves on from a shown item that goes).
    while (const TVertScrollerItem* item = VERTSCR_news->FindItem(news_key)) {
        // A copy: the key must outlive the entry it removes.
        const QString page = item->Data1();
        if (page.isEmpty()) break;
        VERTSCR_news->delete_data(1, page);
    }
    if (VERTSCR_news->Items().Count() == 0) finish();
}
