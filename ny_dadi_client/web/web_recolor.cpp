// Recolouring a web document for the skin background and carrying office class rules into
// pasted cells. The page is read and changed by two scripts (one to collect the elements, one
// to apply the changes) with the decisions made in between.
#include "web/web_recolor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include "config/color_text.h"
#include "core/log_thread.h"
#include "web/web_document.h"

namespace {

// Collects every element as the recolouring visits it; the body gets bgcolor first when it
// has none. %1: the background's "#" text, %2: the skip flag.
constexpr char kCollectScript[] = R"JS(
var d=document,b=d.body,out={body:!!b,items:[]};
if(!b)return out;
if(!b.hasAttribute('bgcolor'))b.setAttribute('bgcolor',%1);
var skip=%2;
function up(e,t){for(var p=e.parentElement;p;p=p.parentElement)if(p.tagName.toUpperCase()===t)return true;return false;}
var tbl={TABLE:1,HTML:1,HEAD:1,TITLE:1,STYLE:1,TBODY:1,TR:1};
var all=d.getElementsByTagName('*'),n=all.length;
for(var i=0;i<n;i++){var e=all[i],t=e.tagName.toUpperCase();
if(t==='META')continue;if(skip&&(t==='BODY'||t==='P'))continue;if(t==='BR'&&e.innerHTML==='')continue;
var s=e.style||{};
out.items.push({i:i,t:t,c:e.getAttribute('color'),b:e.getAttribute('bgcolor'),
tb:!!tbl[t]||up(e,'TABLE')||up(e,'TBODY')||up(e,'FONT')||up(e,'TR')||up(e,'TD'),
sc:s.color||'',cls:e.getAttribute('class')||''});}
return out;
)JS";

// Applies the changes: per element its attributes and style values, then the colour of the
// border sides that still have none, then the pending rules at the start of the first style
// sheet. %1: the changes.
constexpr char kApplyScript[] = R"JS(
var c=%1,all=document.getElementsByTagName('*');
for(var k=0;k<c.acts.length;k++){var a=c.acts[k],e=all[a.i];
if(!e||e.tagName.toUpperCase()!==a.t)continue;
for(var n in a.a)e.setAttribute(n,a.a[n]);for(var p in a.s)e.style[p]=a.s[p];
if(a.bc)['borderTopColor','borderBottomColor','borderLeftColor','borderRightColor'].forEach(function(p){if(!e.style[p])e.style[p]=a.bc;});}
if(c.rules.length){var sh=document.styleSheets[0];
if(!sh){var st=document.createElement('style');(document.head||document.documentElement).appendChild(st);sh=st.sheet;}
for(var r=0;r<c.rules.length;r++){try{sh.insertRule(c.rules[r][0]+'{'+c.rules[r][1]+'}',0);}catch(x){}}}
return true;
)JS";

// Returns one row of fifteen texts per style rule, the selector first. The rest must stay in the
// field order WEB_load_css_rules uses to fill TNYHtmlCSSTag. The try is needed because a browser
// throws when the rules of a sheet from another origin are read, and that sheet is then skipped.
// Rules without a selector, such as @font-face, are left out, and rules nested inside @media are
// not entered.
constexpr char kRulesScript[] = R"JS(
var out=[],ss=document.styleSheets;
for(var i=0;i<ss.length;i++){var r;try{r=ss[i].cssRules;}catch(e){continue;}if(!r)continue;
for(var j=0;j<r.length;j++){var x=r[j];if(!x.style||x.selectorText===undefined)continue;var s=x.style;
out.push([x.selectorText,s.textAlign,s.backgroundColor,s.color,s.paddingTop,s.paddingBottom,
s.paddingLeft,s.paddingRight,s.cssText,s.fontWeight,s.border,s.borderTop,s.borderBottom,
s.borderLeft,s.borderRight]);}}
return out;
)JS";

// One meta element is enough, and it is found by part of its content in any letter case:
// "Excel.Sheet" matches EXCEL. A document without a body answers false.
constexpr char kOfficeScript[] = R"JS(
if(!document.body)return false;
var m=document.getElementsByTagName('meta');
for(var i=0;i<m.length;i++){var c=(m[i].getAttribute('content')||'').toUpperCase();
if(c.indexOf('EXCEL')>=0||c.indexOf('POWERPOINT')>=0||c.indexOf('WORD')>=0||c.indexOf('MICROSOFT')>=0)return true;}
return false;
)JS";

// The engine writes tag selectors in lower case; the dictionary keys them in upper case.
QString dictionary_key(const QString& selector) {
    // Only a plain tag name is raised: "td" becomes "TD", the form in which the tags are looked
    // up. ".xl65", "td.xl65" and a list such as "td, th" keep their spelling, since class names
    // are case-sensitive, and each is stored as one whole key.
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
    const QString trimmed = selector.trimmed();
    return tag.match(trimmed).hasMatch() ? trimmed.toUpper() : trimmed;
}

QString hex(TColor colour) {
    return gfx_color_to_html(colour);
}

// The colour of a TD's class rule value: a colour name, else the colour the text reads as.
TColor rule_colour(const QString& value) {
    // clNone marks a text that is no known colour name; only then is the text parsed as a colour
    // value.
    const TColor named = gfx_color_from_name(value);
    return named != clNone ? named : gfx_color_from_text(value);
}

void fill_cell(const TNYHtmlCSSTag& rule, QJsonObject& style) {
    // The names are the properties the apply script sets on the element's style, so they must keep
    // their JavaScript spelling. The pointers refer into rule and are used only within this call.
    const std::pair<const char*, const QString*> values[] = {
        {"fontWeight", &rule.fontWeight}, {"border", &rule.border},
        {"borderTop", &rule.borderTop},   {"borderBottom", &rule.borderBottom},
        {"borderLeft", &rule.borderLeft}, {"borderRight", &rule.borderRight},
        {"textAlign", &rule.TextAlign}};
    // An empty value is left out, because assigning an empty text would remove what the cell has
    // inline. The two colours below are written in every case.
    for (const auto& [name, value] : values)
        if (!value->isEmpty()) style[QLatin1String(name)] = *value;
    style[QStringLiteral("backgroundColor")] = hex(rule_colour(rule.BackgroundColor));
    const TColor named = gfx_color_from_name(rule.Color);
    const TColor read = gfx_color_from_text(rule.Color);
    // A colour name wins. Without one, a text that reads as the window colour becomes black, and
    // anything else is used as read.
    style[QStringLiteral("color")] = named != clNone    ? hex(named)
                                     : read == clWindow ? QStringLiteral("#000000")
                                                        : hex(read);
}

}  // namespace

// One dictionary for all documents. WEB_load_css_rules fills it, and the next
// WEB_set_font_HandleElements uses it and empties it, so the two calls belong together in that
// order. Callers get a reference and can change the contents.
QHash<QString, TNYHtmlCSSTag>& css_class_dictionary() {
    static QHash<QString, TNYHtmlCSSTag> dictionary;
    return dictionary;
}

bool WEB_is_office_html(const TWebDocument& document) {
    // When the script gives no result the document counts as not being from an office program.
    return web_document_script(document, QString::fromLatin1(kOfficeScript))
        .value_or(false)
        .toBool();
}

void WEB_load_css_rules(const TWebDocument& document) {
    // Without a document the dictionary keeps what it held. With one it is cleared before the
    // script runs, so a failed script leaves it empty rather than filled from another page.
    if (!document) return;
    QHash<QString, TNYHtmlCSSTag>& dictionary = css_class_dictionary();
    dictionary.clear();
    const QVariantList rules = web_document_script(document, QString::fromLatin1(kRulesScript))
                                   .value_or(QVariant())
                                   .toList();
    for (const QVariant& item : rules) {
        const QStringList v = item.toStringList();
        // Fifteen is the selector plus the fourteen fields. A row of another length would shift
        // values into the wrong fields or read past the end.
        if (v.size() != 15 || v[0].trimmed().isEmpty()) continue;
        // A later rule replaces an earlier one with the same key entirely, with no merging:
        // "td{color:red}" followed by "td{padding:2px}" leaves a TD entry with padding and no
        // colour.
        dictionary.insert(dictionary_key(v[0]),
                          TNYHtmlCSSTag{v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
                                        v[11], v[12], v[13], v[14]});
    }
}

void WEB_set_font_HandleElements(const TWebDocument& document, TColor background,
                                 bool skip_body_p) {
    if (!document) return;
    QHash<QString, TNYHtmlCSSTag>& dictionary = css_class_dictionary();
    // Taken once at entry; the dictionary is not changed until the final clear, so the count holds
    // for the whole loop.
    const qsizetype classes = dictionary.size();
    // Both markers are filled by one arg call, so a percent sign in the first text cannot be taken
    // for the second marker. The script also changes the page, giving a body without bgcolor the
    // new background. Without a result the item list is empty and nothing is applied.
    const QVariantMap page =
        web_document_script(
            document, QString::fromLatin1(kCollectScript)
                          .arg(web_script_literal(hex(background)),
                               skip_body_p ? QStringLiteral("true") : QStringLiteral("false")))
            .value_or(QVariant())
            .toMap();
    QJsonArray acts;
    QStringList pending;
    // One colour for the whole page: the window colour adjusted to contrast with the new
    // background.
    const QString border_colour = hex(gfx_contrast_color(background, clWindow));
    for (const QVariant& entry : page.value(QStringLiteral("items")).toList()) {
        const QVariantMap e = entry.toMap();
        const QString tag = e.value(QStringLiteral("t")).toString();
        const QVariant colour_attr = e.value(QStringLiteral("c"));
        const QVariant back_attr = e.value(QStringLiteral("b"));
        QJsonObject attrs, style;
        bool borders = false;
        if (!e.value(QStringLiteral("tb")).toBool()) {
            // Outside tables only an element with a color attribute and no inline colour is
            // touched. The new value is worked out against its own bgcolor, or against white when
            // it has none, not against the skin background.
            if (e.value(QStringLiteral("sc")).toString().isEmpty() && !colour_attr.isNull()) {
                const TColor text = gfx_color_from_text(colour_attr.toString());
                const TColor back =
                    back_attr.isNull() ? clWhite : gfx_color_from_text(back_attr.toString());
                attrs[QStringLiteral("color")] = hex(gfx_contrast_color(back, text));
            }
        } else {
            add_log(QStringLiteral("[TAG NAME=") + tag + QStringLiteral("] find TABLE"), 0);
            static const QStringList styled = {QStringLiteral("TABLE"), QStringLiteral("TR"),
                                               QStringLiteral("TD"),    QStringLiteral("COL"),
                                               QStringLiteral("FONT"),  QStringLiteral("SPAN")};
            // Other tags inside a table, such as TBODY or B, get no change of their own.
            if (styled.contains(tag)) {
                // The whole class attribute becomes one key: class="xl65" looks up ".xl65", while
                // class="a b" looks up ".a b" and does not find a rule stored as ".a".
                const QString cls = QStringLiteral(".") + e.value(QStringLiteral("cls")).toString();
                if (tag == u"FONT" && dictionary.contains(cls)) {
                    // Selector and declarations are joined into one text so that contains can drop
                    // repeats: twenty FONT elements of one class add one rule. The text is split
                    // again at its first bar further down.
                    const QString rule = cls + u'|' + dictionary.value(cls).cssText;
                    if (!pending.contains(rule)) pending << rule;
                }
                if (tag == u"TD" && classes >= 1) {
                    // The padding comes from the rule for the plain TD tag and everything else
                    // from the class rule. fill_cell sets no padding, so the two add up and
                    // neither overwrites the other. An empty padding is passed on too and clears
                    // the cell's inline value.
                    if (dictionary.contains(QStringLiteral("TD"))) {
                        const TNYHtmlCSSTag td = dictionary.value(QStringLiteral("TD"));
                        style[QStringLiteral("paddingTop")] = td.paddingTop;
                        style[QStringLiteral("paddingBottom")] = td.paddingBottom;
                        style[QStringLiteral("paddingLeft")] = td.paddingLeft;
                        style[QStringLiteral("paddingRight")] = td.paddingRight;
                    }
                    if (dictionary.contains(cls)) fill_cell(dictionary.value(cls), style);
                }
                // Set after the class values, on the sides that still have no colour.
                borders = true;
            }
        }
        // Elements without any change are dropped here, which keeps the second script short. A
        // styled table element always stays, because its borders may need the colour.
        if (attrs.isEmpty() && style.isEmpty() && !borders) continue;
        // The index counts all elements of the page, including those the first script left out, so
        // it cannot be replaced by the position in this list. The tag goes along so that the
        // second script can skip an element that no longer matches.
        QJsonObject act{{QStringLiteral("i"), e.value(QStringLiteral("i")).toInt()},
                        {QStringLiteral("t"), tag},
                        {QStringLiteral("a"), attrs},
                        {QStringLiteral("s"), style}};
        if (borders) act[QStringLiteral("bc")] = border_colour;
        acts.append(act);
    }
    QJsonArray rules;
    for (const QString& rule : pending) {
        // Splitting at the first bar leaves later ones in the declarations: ".a|color: red"
        // becomes ".a" and "color: red". Each rule is inserted at the top of the sheet, so the
        // last one here ends up first and the sheet's own rules still come after them.
        const qsizetype bar = rule.indexOf(u'|');
        rules.append(QJsonArray{rule.left(bar), rule.mid(bar + 1)});
    }
    if (!acts.isEmpty() || !rules.isEmpty()) {
        const QJsonObject changes{{QStringLiteral("acts"), acts}, {QStringLiteral("rules"), rules}};
        // The compact JSON goes into the script as an object literal. All changes travel in one
        // call, so the page is not visited again for each element.
        web_document_script(
            document,
            QString::fromLatin1(kApplyScript)
                .arg(QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact))));
    }
    // The rules belong to one page. Without this the next recoloured document would take over cell
    // styles from this one unless its own rules had been loaded first.
    dictionary.clear();
}
