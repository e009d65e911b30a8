// The browser host of the windows: their context menu, the host style sheet (scroll bars,
// text selection, 3D border, the window's CSS) and drops to the window's drop target.
//
// The style sheet is made in the host's own script world and adopted by every document when it
// is created (frames included); the page's scripts cannot reach the host's copy to change it.
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "browser/web_container.h"

namespace {

constexpr char kStyleScriptName[] = "ny_host_style";

// The script that gives the current document the host style sheet css (made once per document
// and replaced on each change).
QString style_script(const QString& css) {
    const QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray{css}).toJson(QJsonDocument::Compact));
    return QStringLiteral(
               "(function(){var css=%1[0];var s=window.__ny_host_sheet;"
               "if(!s){s=new CSSStyleSheet();window.__ny_host_sheet=s;"
               "document.adoptedStyleSheets=document.adoptedStyleSheets.concat([s]);}"
               "s.replaceSync(css);})();")
        .arg(literal);
}

// The same drag event with its point in the coordinates of another widget.
std::unique_ptr<QDropEvent> moved_drag(const QDropEvent& event, const QPointF& point) {
    switch (event.type()) {
        case QEvent::DragEnter:
            return std::make_unique<QDragEnterEvent>(point.toPoint(), event.possibleActions(),
                                                     event.mimeData(), event.buttons(),
                                                     event.modifiers());
        case QEvent::DragMove:
            return std::make_unique<QDragMoveEvent>(point.toPoint(), event.possibleActions(),
                                                    event.mimeData(), event.buttons(),
                                                    event.modifiers());
        default:
            return std::make_unique<QDropEvent>(point, event.possibleActions(), event.mimeData(),
                                                event.buttons(), event.modifiers());
    }
}

}  // namespace

TWebContainer::TWebContainer(QWebEngineView* browser) : TOnNullWebContainer(browser) {
    if (!browser) return;
    connect(browser, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        if (PopupMenu && WebBrowser()) PopupMenu->popup(WebBrowser()->mapToGlobal(point));
    });
    apply_host_info();
}

TWebContainer::~TWebContainer() {
    QWebEngineView* view = WebBrowser();
    if (!view) return;
    view->setContextMenuPolicy(Qt::DefaultContextMenu);
    QWebEngineScriptCollection& scripts = view->page()->scripts();
    for (const QWebEngineScript& script : scripts.find(QLatin1String(kStyleScriptName)))
        scripts.remove(script);
    view->page()->runJavaScript(
        QStringLiteral("(function(){var s=window.__ny_host_sheet;if(!s)return;"
                       "document.adoptedStyleSheets=document.adoptedStyleSheets"
                       ".filter(function(x){return x!==s});"
                       "delete window.__ny_host_sheet;})();"),
        QWebEngineScript::ApplicationWorld);
}

void TWebContainer::SetUseCustomContextMenu(bool v) {
    FUseCustomContextMenu = v;
    // The page's request for a menu reaches the view as this policy says.
    if (WebBrowser())
        WebBrowser()->setContextMenuPolicy(v ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void TWebContainer::SetShowScrollBars(bool v) {
    FShowScrollBars = v;
    apply_host_info();
}

void TWebContainer::SetShow3DBorder(bool v) {
    FShow3DBorder = v;
    apply_host_info();
}

void TWebContainer::SetAllowTextSelection(bool v) {
    FAllowTextSelection = v;
    apply_host_info();
}

void TWebContainer::SetCSS(const QString& v) {
    FCSS = v;
    apply_host_info();
}

QString TWebContainer::host_style_sheet() const {
    QString css;
    // Scrolling by wheel and keys stays; only the bars go.
    if (!FShowScrollBars) css += QStringLiteral("::-webkit-scrollbar{display:none!important}");
    // The sunken frame round the document that the window may ask away.
    if (FShow3DBorder) css += QStringLiteral("html{border:2px inset #a0a0a0}");
    // Like a dialog: nothing to select but what can be typed into.
    if (!FAllowTextSelection)
        css += QStringLiteral(
            "*{-webkit-user-select:none!important;user-select:none!important}"
            "input,textarea,[contenteditable],[contenteditable] *"
            "{-webkit-user-select:text!important;user-select:text!important}");
    return css + FCSS;
}

void TWebContainer::apply_host_info() {
    QWebEngineView* view = WebBrowser();
    if (!view) return;
    const QString source = style_script(host_style_sheet());
    QWebEngineScriptCollection& scripts = view->page()->scripts();
    for (const QWebEngineScript& script : scripts.find(QLatin1String(kStyleScriptName)))
        scripts.remove(script);
    QWebEngineScript script;
    script.setName(QLatin1String(kStyleScriptName));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(source);
    scripts.insert(script);
    // The document shown now changes at once.
    view->page()->runJavaScript(source, QWebEngineScript::ApplicationWorld);
}

bool TWebContainer::forward_drag(QEvent* event) {
    QWebEngineView* view = WebBrowser();
    // The drop target watches its window's events; the drag goes straight to its filter as an
    // event of that window with the point moved there (not through the application, which
    // would hand it back to the widget that took the drag), and its answer is copied back.
    QObject* target = FDropTarget;
    auto* window = target ? qobject_cast<QWidget*>(target->parent()) : nullptr;
    if (!view || !window) return false;
    if (event->type() == QEvent::DragLeave) {
        QDragLeaveEvent leave;
        target->eventFilter(window, &leave);
        return true;
    }
    auto* drag = static_cast<QDropEvent*>(event);
    const QPointF point = window->mapFromGlobal(view->mapToGlobal(drag->position()));
    std::unique_ptr<QDropEvent> moved = moved_drag(*drag, point);
    moved->setAccepted(false);
    target->eventFilter(window, moved.get());
    drag->setDropAction(moved->dropAction());
    drag->setAccepted(moved->isAccepted());
    return true;
}

bool TWebContainer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == WebBrowser()) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::DragLeave:
            case QEvent::Drop:
                if (forward_drag(event)) return true;
                break;
            default:
                break;
        }
    }
    return TOnNullWebContainer::eventFilter(watched, event);
}
