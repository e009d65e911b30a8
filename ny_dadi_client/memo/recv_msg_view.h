// The memo content viewer shared by the read window, the message tab and the message box: memo
// HTML written into a guarded web view (scripts off, navigation refused, links handed to
// OnLink), a web page by address (scripts on), or the program's read-only editor page, which
// gets the memo once it reports "EDITOR_MOUNTED". The view is made with the first content.
//
// Threads: main thread only.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "config/color_math.h"

class TWebContainerView;
class QWebEngineView;

enum class TNY_memo_view_mode { memo, web, editor };

class TNY_memo_view : public QWidget {
    Q_OBJECT

public:
    explicit TNY_memo_view(QWidget* parent = nullptr);
    ~TNY_memo_view() override;

    // Writes html as the memo document over background and waits (event loop running) at
    // most ms for it; plain shows a link alert's text as text. False when it did not load.
    // picture_key names the memo's folder of inline pictures: the document's local pictures
    // are taken from there, and no other local file is readable by the page.
    bool show_memo(const QString& html, TColor background, bool plain, int ms = 15000,
                   const QString& picture_key = {});
    // Loads a page by address (http and https only).
    bool show_page(const QUrl& url);
    // Opens the read-only editor page "<editor_url>/readonly"; on "EDITOR_MOUNTED" the page
    // gets the memo (img_target replaced by img_url).
    void show_editor(const QString& editor_url, const QString& body_html, const QString& img_target,
                     const QString& img_url);
    // Hands html (empty: the memo given to show_editor) to the editor page.
    void PL_edge_import_html(const QString& html);

    [[nodiscard]] TNY_memo_view_mode mode() const { return FMode; }
    [[nodiscard]] bool writing() const { return FWriting; }
    [[nodiscard]] bool has_document() const { return FDocument; }
    [[nodiscard]] TWebContainerView* browser() const { return FBrowser; }
    [[nodiscard]] QWebEngineView* web_view() const;
    // The memo document prepared for the editor page.
    [[nodiscard]] const QString& editor_result() const { return FResult; }

    // Document reads, none by a script of the page's (waiting at most 3000 ms): the
    // document's size; its text; its markup as it stands. input_value: the "value" of the
    // first INPUT of that name that has one (pages with scripts only).
    [[nodiscard]] QSize document_extent();
    [[nodiscard]] QString body_text();
    [[nodiscard]] QString document_html();
    // The selected text, trimmed; empty without a selection or a page.
    [[nodiscard]] QString selected_text() const;
    [[nodiscard]] QString input_value(const QString& name);
    // The page's address (the page's host decides what a web page may post).
    [[nodiscard]] QUrl page_url() const;

    std::function<void(const QUrl& url)> OnLink;
    std::function<void(const QString& title)> OnTitle;
    std::function<void(bool ok)> OnLoaded;
    // Editor page messages other than "EDITOR_MOUNTED", as JSON text.
    std::function<void(const QString& json)> OnWebMessage;
    // A right click in the view, at a screen point.
    std::function<void(const QPoint& global)> OnContextMenu;

    // Closes the page and frees its browser (the next show makes a new one).
    void release_browser();

    // The edit commands of the view's menu.
    void copy_selection();
    void select_all();
    // The document's markup as text in a window of its own (titled when title is not empty).
    void view_source(const QString& title);

private:
    void ensure_browser(TNY_memo_view_mode mode);
    QVariant read(const QString& script);
    QString page_text(bool html);
    TWebContainerView* FBrowser = nullptr;
    TNY_memo_view_mode FMode = TNY_memo_view_mode::memo;
    bool FWriting = false, FDocument = false;
    QString FResult, FImgTarget, FImgUrl;
};
