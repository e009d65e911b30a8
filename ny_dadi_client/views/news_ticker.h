// TNY_news_ticker: the one-line news strip of the main window's list area. It scrolls the
// titles of the company and department notices read from the notice button's service, each
// read on a fetch thread of its own; the rows become items on the main thread. Without notices
// it shows one placeholder item (its data "DELETE") and stands still; a click on an item opens
// its page in the notice window, a click on the placeholder reads the news again.
//
// Threads: main thread, except the fetch threads' reads (their rows are handed over).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/call_slot.h"

class QWidget;
class TNY_fetch_packet_object;
class TOnVertScroller;

struct TNY_news_ticker_calls {
    // The notice button's address (its Furl); empty without a notice button.
    TNY_call<QString()> notice_url{"news_ticker", "notice_url"};
    // The notice web window with a title and a page.
    TNY_call<void(const QString& title, const QString& url)> open_notice_window{
        "news_ticker", "open_notice_window"};
    // The main window's network-error callback and error event on a news read.
    TNY_call<void(TNY_fetch_packet_object& client)> hook_errors{"news_ticker", "hook_errors"};
};

// One ticker row of a read: its subject, page and importance.
struct TNY_news_row {
    QString subject, url;
    bool important = false;
};

class TNY_news_ticker : public QObject {
    Q_OBJECT

public:
    explicit TNY_news_ticker(QWidget* parent);
    ~TNY_news_ticker() override;

    TNY_news_ticker_calls calls;
    TOnVertScroller* VERTSCR_news = nullptr;

    // Reads both news lists again (25863, 25864); nothing with the news switched off. The
    // clear flag empties the strip first.
    void PL_refresh_news(bool clear);
    void PL_clear_news();
    // Starts one news read on a fetch thread; nothing without the notice button.
    void PL_view_news(int command);
    // The rows of one read, on the main thread: the placeholder goes, the rows become items
    // (only company rows with the company notices switched off), then the strip is finished.
    void apply_news_rows(int command, const QList<TNY_news_row>& rows);
    void VERTSCR_newsDataClick();
    // A notice left the lists: its item goes (by its subject).
    void remove_news(const QString& news_key);
    // Shown and placed at the top or the bottom of the list area by the settings.
    void set_shown(bool shown);

private:
    void finish();
};
