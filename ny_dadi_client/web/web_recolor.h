// Adapting message HTML to the skin background: the body gets the background colour, font
// colours given as attributes are made readable, table parts get missing border colours and,
// for content pasted out of an office program, the source page's class rules are carried
// into the cells and font elements (pasting keeps the elements but loses the style sheet).
//
// The memo editor's paste of office HTML: load the clipboard HTML into a hidden host, ask
// WEB_is_office_html, fill the class dictionary with WEB_load_css_rules, paste, then run
// WEB_set_font_HandleElements on the editor's document. Every run of the latter empties the
// dictionary, so later runs apply only the colour rules.
//
// The work on the page runs as scripts in the host's own world; the decisions (colours made
// readable, class records) are made here.
//
// Threads: main thread only; the dictionary is one unlocked global.
#pragma once

#include <QHash>
#include <QString>

#include "config/color_math.h"

struct TWebDocument;

// The style values of one CSS rule.
struct TNYHtmlCSSTag {
    QString TextAlign, BackgroundColor, Color, paddingTop, paddingBottom, paddingLeft, paddingRight,
        cssText, fontWeight, border, borderTop, borderBottom, borderLeft, borderRight;
};

// Selector text (".class", or a tag such as "TD" in upper case) to the rule's values.
[[nodiscard]] QHash<QString, TNYHtmlCSSTag>& css_class_dictionary();

// True for content from an office program: a META whose content names EXCEL, POWERPOINT,
// WORD or MICROSOFT.
[[nodiscard]] bool WEB_is_office_html(const TWebDocument& document);
// Fills the dictionary from every rule of the document's style sheets (emptied first).
void WEB_load_css_rules(const TWebDocument& document);
// Recolours the document for background; with skip_body_p the BODY and P elements keep their
// colours. Empties the dictionary at its end.
void WEB_set_font_HandleElements(const TWebDocument& document, TColor background, bool skip_body_p);
