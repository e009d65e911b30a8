// The body editor of the compose window: a design-mode HTML document in a guarded web view
// (browser/web_container_view.h, the memo policy: no page scripts, nothing remote, no
// navigation). The window reads and writes the body only through these calls; each runs in the
// host's script world and waits (event loop running, bounded) for the page's answer. HTML put
// in (load, append_html, replace_html) is parsed inert and loses its scripts, frames,
// plug-ins, event handlers and script addresses first: it may be another person's memo.
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QWidget>

class QWebEngineView;
class TWebContainer;
class TWebContainerView;

class TNY_memo_body : public QWidget {
    Q_OBJECT

public:
    explicit TNY_memo_body(QWidget* parent = nullptr);
    ~TNY_memo_body() override;

    // Shows html as the whole body in design mode and waits until the document is there;
    // false when it did not load within ms.
    bool load(const QString& html, int ms = 15000);
    [[nodiscard]] bool loaded() const { return FLoaded; }
    [[nodiscard]] TWebContainer* container() const;
    [[nodiscard]] QWebEngineView* view() const { return FView; }

    // The body HTML (links open in a new window: target "_blank"); empty before the load.
    [[nodiscard]] QString html();
    // The body's plain text.
    [[nodiscard]] QString text();
    // The pictures of the body: their number and the last one's file name.
    [[nodiscard]] int picture_count(QString* last_file_name = nullptr);
    void append_html(const QString& html);
    // Replaces the selection with text (typed as the user would).
    void insert_text(const QString& text);
    void replace_html(const QString& html);
    // The caret at the start or the end of the body, the body focused.
    void caret_to_start();
    void caret_to_end();
    void set_enabled(bool on);

private:
    QVariant run(const QString& script);
    QWebEngineView* FView = nullptr;
    TWebContainerView* FPage = nullptr;  // a child; freed first, before the view
    bool FLoaded = false;
};
