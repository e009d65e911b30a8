// The body editor of the compose window: a design-mode HTML document in a guarded web view
// (browser/web_container_view.h, the memo policy: no page scripts, nothing remote, no
// navigation). The window reads and writes the body only through these calls; each runs in the
// host's script world and waits (event loop running, bounded) for the page's answer. HTML put
// in (load, append_html, replace_html) is parsed inert and loses its scripts, frames,
// plug-ins, event handlers and script addresses first: it may be another person's memo.
//
// Threads: main thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>

class QWebEngineView;
class TWebContainer;
class TWebContainerView;

class TNY_memo_body : public QWidget {
    Q_OBJECT

public:
    // editor_page: the body is the organisation's editor page at editor_url (its own tools,
    // scripts on, navigation refused); the calls below then keep the body as HTML that goes
    // into the page by its import call and comes back by its export call.
    explicit TNY_memo_body(QWidget* parent = nullptr, bool editor_page = false,
                           const QUrl& editor_url = {});
    ~TNY_memo_body() override;

    // Shows html as the whole body in design mode and waits until the document is there;
    // false when it did not load within ms.
    bool load(const QString& html, int ms = 15000);
    // The font the body's own text is in (before load): a family and a size such as "10pt".
    void set_default_font(const QString& family, const QString& size);
    [[nodiscard]] bool loaded() const { return FLoaded; }
    [[nodiscard]] TWebContainer* container() const;
    [[nodiscard]] QWebEngineView* view() const { return FView; }

    // The body HTML (links open in a new window: target "_blank"); empty before the load.
    [[nodiscard]] QString html();
    // The body's plain text.
    [[nodiscard]] QString text();
    // The pictures of the body: their number and the last one's file name.
    [[nodiscard]] int picture_count(QString* last_file_name = nullptr);
    // The files of this machine the body shows: its background and every picture whose source
    // is a "file:" address of a file that exists, in document order, each once.
    [[nodiscard]] QStringList document_files();
    void append_html(const QString& html);
    // Replaces the selection with text (typed as the user would).
    void insert_text(const QString& text);
    void replace_html(const QString& html);
    // The caret at the start or the end of the body, the body focused.
    void caret_to_start();
    void caret_to_end();
    void set_enabled(bool on);
    // A 1 pixel frame of the colour around the document.
    void set_border_colour(const QColor& colour);

    // ---- the editor page ----
    [[nodiscard]] bool editor_page() const { return FEditorPage; }
    // The page's messages (JSON text: a string arrives with its quotation marks).
    std::function<void(const QString& json)> OnWebMessage;
    // Runs a script of the page without waiting.
    void run_page_script(const QString& script);
    // Asks the page for its body HTML and its title; false when it gave none in time.
    bool export_page(int ms = 5000);
    // The page's title of its last export.
    [[nodiscard]] const QString& page_title() const { return FTitle; }
    // The body HTML imported last (the baseline of the change check; "<p></p>" for none).
    [[nodiscard]] const QString& imported_html() const { return FResultOld; }
    // Whether the page's body differs from what was imported, tags and white space aside (a
    // body of "<p></p>" never does).
    [[nodiscard]] bool page_changed() const;

    // ---- editing commands (the toolbar's) ----
    // Runs the document's editing command on the selection (the body focused first); false
    // when the document refused it or is not there.
    bool exec_command(const QString& name, const QVariant& value = {});
    // The state at the caret, read without waiting: done gets the states of the style,
    // alignment and list commands ("bold" ... "insertUnorderedList", true, false or null) and
    // the values "fontName" and "fontSize"; an empty map without a selection.
    void query_state(std::function<void(const QVariantMap& state)> done);
    // Whether the document would run each command now (queryCommandEnabled); false for all
    // without a document.
    [[nodiscard]] QList<bool> commands_enabled(const QStringList& names);
    // Sets an attribute of the body element ("bgcolor").
    void set_body_attribute(const QString& name, const QString& value);
    // Inserts the picture file at the caret.
    bool insert_image(const QString& path);
    // Gives the pictures whose source is the file a fixed size.
    void fit_images(const QString& path, int width, int height);
    // Replaces the selection with html (cleaned as append_html cleans it); with drop_pictures
    // also without its pictures and its picture blocks (div elements named "atcImg").
    void paste_html(const QString& html, bool drop_pictures = false);
    // Raised after the person moved the caret or typed (key or mouse released in the body).
    std::function<void()> OnCaretMoved;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch_input();
    // The design-mode document with html as its body; the editor page "<editor_url>" with html
    // imported once it has loaded.
    bool PL_load_web_document(const QString& html, int ms);
    bool PL_load_editor_page(const QString& html, int ms);
    // Loads html into the shown page (focused, caret at the start).
    void import_page(const QString& html);
    // The page's body HTML and its title, each waited for at most ms; false when the page
    // gave none.
    bool PL_export_html(int ms);
    bool PL_export_html_subject(int ms);
    QPointer<QWidget> FInput;
    bool FEditorPage = false;
    QUrl FEditorUrl;
    QString FResult, FResultOld, FTitle;
    QVariant run(const QString& script);
    QWebEngineView* FView = nullptr;
    TWebContainerView* FPage = nullptr;  // a child; freed first, before the view
    bool FLoaded = false;
    QString FBodyStyle = QStringLiteral("font-family:'맑은 고딕';font-size:10pt");
};

// Starts a load of the view's page (start) and waits, the event loop running, until it ended
// or ms passed; true when it ended well.
bool memo_wait_loaded(QWebEngineView* view, int ms, const std::function<void()>& start);
