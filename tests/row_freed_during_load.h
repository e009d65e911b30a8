// A row's texts freed while a pane shows them (a filter chosen or the list read again frees the
// row), and the pane's load stopped so that it ends unfinished, at its time limit: the pane's
// code after the load must not read the texts it was handed.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QWebEngineView>
#include <functional>
#include <memory>

#include "browser/web_container_view.h"

struct TRowFreedDuringLoad {
    std::unique_ptr<QString> text = std::make_unique<QString>(QString::fromUtf8("text of the row"));
    std::unique_ptr<QString> key = std::make_unique<QString>(QString::fromUtf8("KEY_OF_THE_ROW"));
    bool stopped = false;

    // At the first event of the show that follows; browser gives the pane's browser then.
    void at_first_event(QObject* context, std::function<TWebContainerView*()> browser) {
        QTimer::singleShot(0, context, [this, browser] {
            text.reset();
            key.reset();
            if (TWebContainerView* b = browser()) {
                b->view()->stop();
                stopped = true;
            }
        });
    }
};
