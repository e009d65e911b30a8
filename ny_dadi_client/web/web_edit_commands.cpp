// The editing commands over the browser host: the host's page actions, and scripts in its own
// world for what the page actions do not offer.
#include "web/web_edit_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "browser/web_container.h"
#include "config/color_text.h"
#include "platform/event_wait.h"
#include "web/web_document.h"
#include "web/web_recolor.h"

namespace {

// "Control" for one picture or form control selected without text, "Text" otherwise.
constexpr char kSelectionType[] = R"JS(
function ny_sel_type(s){if(!s||!s.rangeCount)return 'None';var r=s.getRangeAt(0);
if(r.startContainer===r.endContainer&&r.endOffset-r.startOffset===1&&s.toString()===''){
var n=r.startContainer.childNodes[r.startOffset];
if(n&&n.nodeType===1&&/^(IMG|INPUT|BUTTON|SELECT|TEXTAREA|OBJECT|EMBED|IFRAME|HR|TABLE)$/.test(n.tagName))return 'Control';}
return s.isCollapsed?'None':'Text';}
)JS";

QString with_selection_type(const char* body) {
    return QString::fromLatin1(kSelectionType) + QString::fromLatin1(body);
}

bool clipboard_has_text() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && !data->text().isEmpty();
}

// The action, then the selection's own range when the clipboard stayed empty.
void clipboard_command(const TWebDocument& document, TOnNullWebContainer::TWebAction action,
                       bool cut) {
    if (!document) return;
    QApplication::clipboard()->clear();
    document.host->TriggerAction(action);
    delay_until(500, {}, [](const QString&) { return clipboard_has_text(); });
    if (clipboard_has_text()) return;
    const QVariantMap range =
        web_document_script(
            document,
            with_selection_type(
                "var s=window.getSelection();if(!s||!s.rangeCount)return null;"
                "var r=s.getRangeAt(0),d=document.createElement('div');"
                "d.appendChild(r.cloneContents());var out={html:d.innerHTML,text:s.toString()};"
                "if(ny_sel_type(s)==='Control')out.text=d.textContent;"
                "if(%1&&(document.designMode==='on'||r.startContainer.isContentEditable))"
                "r.deleteContents();return out;")
                .arg(cut ? QStringLiteral("true") : QStringLiteral("false")))
            .value_or(QVariant())
            .toMap();
    if (range.isEmpty()) return;
    auto* data = new QMimeData;
    data->setHtml(range.value(QStringLiteral("html")).toString());
    data->setText(range.value(QStringLiteral("text")).toString());
    QApplication::clipboard()->setMimeData(data);
}

}  // namespace

void WEB_set_edit_mode(TOnNullWebContainer* browser, const TWebDocument& document,
                       const QString& mode, const QString& scroll) {
    if (!browser || !document) return;
    const bool on = mode.toUpper() == u"ON";
    WEB_set_design_mode(document, on);
    if (on)
        web_document_script(document, QStringLiteral("if(document.body)"
                                                     "document.body.setAttribute('scroll',%1);"
                                                     "return true;")
                                          .arg(web_script_literal(scroll)));
}

void WEB_view_source(const TWebDocument& document) {
    if (document) document.host->TriggerAction(TOnNullWebContainer::TWebAction::ViewSource);
}

void WEB_get_selected_text(const TWebDocument& document, QString& text) {
    if (!document) return;
    text =
        web_document_script(document, with_selection_type("var s=window.getSelection();"
                                                          "if(ny_sel_type(s)==='Control')return '';"
                                                          "return s?s.toString():'';"))
            .value_or(QVariant())
            .toString()
            .trimmed();
}

void WEB_copy_selection(const TWebDocument& document) {
    clipboard_command(document, TOnNullWebContainer::TWebAction::Copy, false);
}

void WEB_cut_selection(const TWebDocument& document) {
    clipboard_command(document, TOnNullWebContainer::TWebAction::Cut, true);
}

void WEB_undo(const TWebDocument& document, TOnNullWebContainer* browser) {
    if (document && browser) browser->TriggerAction(TOnNullWebContainer::TWebAction::Undo);
}

void WEB_paste(const TWebDocument& document, TColor background) {
    if (!document) return;
    if (background == clNone) {
        document.host->TriggerAction(TOnNullWebContainer::TWebAction::Paste);
        return;
    }
    // The page takes the paste in its own time: the recolouring waits until the document
    // changed (at most a second, for an empty clipboard).
    web_document_script(document,
                        QStringLiteral("window.__ny_changes=0;if(!window.__ny_watch){"
                                       "window.__ny_watch=new MutationObserver(function(){"
                                       "window.__ny_changes++;});window.__ny_watch.observe("
                                       "document,{childList:true,subtree:true,"
                                       "characterData:true});}return true;"));
    document.host->TriggerAction(TOnNullWebContainer::TWebAction::Paste);
    delay_until(1000, {}, [&](const QString&) {
        return web_document_script(document, QStringLiteral("return window.__ny_changes>0;"), 500)
            .value_or(true)
            .toBool();
    });
    WEB_set_font_HandleElements(document, background, true);
}

void WEB_select_all(const TWebDocument& document, TOnNullWebContainer* browser) {
    if (document && browser) browser->TriggerAction(TOnNullWebContainer::TWebAction::SelectAll);
}

void WEB_paste_html(TOnNullWebContainer* browser, const QString& html) {
    const TWebDocument document{browser};
    web_document_script(
        document, with_selection_type("var s=window.getSelection();var t=ny_sel_type(s);"
                                      "if(t==='Control')return false;var r;"
                                      "if(s&&s.rangeCount)r=s.getRangeAt(0);else{if(!document.body)"
                                      "return false;r=document.createRange();"
                                      "r.selectNodeContents(document.body);r.collapse(false);}"
                                      "r.deleteContents();var f=r.createContextualFragment(%1);"
                                      "var last=f.lastChild;r.insertNode(f);"
                                      "if(last){r.setStartAfter(last);r.collapse(true);"
                                      "s.removeAllRanges();s.addRange(r);}return true;")
                      .arg(web_script_literal(html)));
}

void WEB_set_text_color(TOnNullWebContainer* browser, const QString& search, TColor text_colour,
                        TColor background) {
    const TWebDocument document{browser};
    if (!document || search.isEmpty()) return;
    const QString style = QStringLiteral("color:") + gfx_color_to_html(text_colour) +
                          QStringLiteral("; background-color:") + gfx_color_to_html(background);
    web_document_script(
        document,
        QStringLiteral("var q=%1.toLowerCase(),st=%2,b=document.body;if(!b)return 0;"
                       "var w=document.createTreeWalker(b,NodeFilter.SHOW_TEXT,null),nodes=[],n;"
                       "while((n=w.nextNode()))nodes.push(n);var hits=0,first=null;"
                       "for(var k=0;k<nodes.length;k++){var t=nodes[k];"
                       "while(t){var i=t.data.toLowerCase().indexOf(q);if(i<0)break;"
                       "var hit=t.splitText(i);var rest=hit.splitText(q.length);"
                       "var sp=document.createElement('span');sp.setAttribute('style',st);"
                       "hit.parentNode.insertBefore(sp,hit);sp.appendChild(hit);"
                       "if(!first)first=sp;hits++;t=rest;}}"
                       "if(first)first.scrollIntoView(true);return hits;")
            .arg(web_script_literal(search), web_script_literal(style)));
}

void WEB_set_focus(TOnNullWebContainer* browser) {
    if (!browser) return;
    browser->SetFocus();
    web_document_script(TWebDocument{browser}, QStringLiteral("window.focus();return true;"));
}

qint32 WEB_exec_command(const TWebDocument& document, const QString& /*group*/, int command,
                        int /*option*/, const QVariant& input, QVariant* output) {
    if (!document) return kWebUnexpected;
    TOnNullWebContainer* host = document.host;
    switch (command) {
        case kWebCmdUndo:
            host->TriggerAction(TOnNullWebContainer::TWebAction::Undo);
            return kWebOk;
        case kWebCmdSelectAll:
            host->TriggerAction(TOnNullWebContainer::TWebAction::SelectAll);
            return kWebOk;
        case kWebCmdViewSource:
            host->TriggerAction(TOnNullWebContainer::TWebAction::ViewSource);
            return kWebOk;
        case kWebCmdOpticalZoom:
            if (input.isValid() && !input.isNull()) host->SetZoomPercent(input.toInt());
            if (output) *output = host->ZoomPercent();
            return kWebOk;
        default:
            return kWebNotSupported;
    }
}

void WEB_set_zoom(const TWebDocument& document, int percent) {
    if (!document) return;
    WEB_exec_command(document, QString(), kWebCmdOpticalZoom, kWebDontPromptUser, percent, nullptr);
    WEB_scroll_top(document);
}
