// The document type declaration of the XML scanner: the root name, an external subset through
// LoadExternalEntity, and the element, attribute-list, entity and notation declarations of the
// internal subset, each reported to DtdElementFound.
//
// A declaration's body is taken from the input up to its closing ">" (outside quotes), decoded
// once and read as text; parameter-entity references between declarations go through the
// entity stack, those inside a body are expanded in the text. Both share the scanner's
// expansion bounds.
#include <memory>

#include "net/xml_scanner.h"
#include "net/xml_scanner_internal.h"

using namespace xml_scan;

namespace {

bool is_white_char(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r';
}

void skip_white_text(QStringView s, qsizetype& i) {
    while (i < s.size() && is_white_char(s[i])) ++i;
}

// A word up to white space or one of the stop characters.
QString read_word(QStringView s, qsizetype& i, QStringView stops = {}) {
    const qsizetype b = i;
    while (i < s.size() && !is_white_char(s[i]) && !stops.contains(s[i])) ++i;
    return s.mid(b, i - b).toString();
}

// A quoted literal; false when there is no quote at i. Unterminated runs to the end.
bool read_literal(QStringView s, qsizetype& i, QString& out) {
    if (i >= s.size() || (s[i] != u'"' && s[i] != u'\'')) return false;
    const QChar quote = s[i++];
    const qsizetype b = i;
    while (i < s.size() && s[i] != quote) ++i;
    out = s.mid(b, i - b).toString();
    if (i < s.size()) ++i;
    return true;
}

// "SYSTEM" literal, or "PUBLIC" literal literal (the second optional for notations).
bool read_external_id(QStringView s, qsizetype& i, TExternalID& id) {
    skip_white_text(s, i);
    if (s.mid(i).startsWith(u"SYSTEM")) {
        i += 6;
        skip_white_text(s, i);
        return read_literal(s, i, id.SystemId);
    }
    if (s.mid(i).startsWith(u"PUBLIC")) {
        i += 6;
        skip_white_text(s, i);
        if (!read_literal(s, i, id.PublicId)) return false;
        skip_white_text(s, i);
        read_literal(s, i, id.SystemId);
        return true;
    }
    return false;
}

QString without_white(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!is_white_char(c)) out += c;
    return out;
}

TAttrType attr_type_of(QStringView word) {
    static const struct {
        const char16_t* name;
        TAttrType type;
    } kTypes[] = {{u"CDATA", atCData},     {u"ID", atID},
                  {u"IDREF", atIdRef},     {u"IDREFS", atIdRefs},
                  {u"ENTITY", atEntity},   {u"ENTITIES", atEntities},
                  {u"NMTOKEN", atNmToken}, {u"NMTOKENS", atNmTokens}};
    for (const auto& t : kTypes)
        if (word == QStringView(t.name)) return t.type;
    return atUnknown;
}

// The bytes of a declaration body: up to the ">" outside quotes, or the NUL.
const char* body_end(const char* p) {
    char quote = 0;
    for (; *p; ++p) {
        if (quote) {
            if (*p == quote) quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '>') {
            break;
        }
    }
    return p;
}

}  // namespace

class TXmlDtdReader {
public:
    explicit TXmlDtdReader(TXmlParser& s) : s_(s) {}
    const char* read(const char* p);

private:
    // Reads declarations until "]" at the base level (when stop_at_bracket) or the end of the
    // text at the base level; returns the position after it.
    const char* read_subset(const char* p, size_t base, bool stop_at_bracket);
    const char* read_declaration(const char* p, size_t base);
    void element_decl(QStringView body);
    void attlist_decl(QStringView body);
    void entity_decl(QStringView body);
    void notation_decl(QStringView body);
    // Parameter-entity references in a body replaced (undeclared ones removed).
    void expand_pe(QStringView text, QString& out, int depth);
    // Character references replaced; an unreadable one gives a blank.
    static QString expand_char_refs(QStringView text);
    void report(TDtdElemType type, const char* start, const char* final) {
        rec_.ElementType = type;
        rec_.Start = start;
        rec_.Final = final;
        s_.DtdElementFound(rec_);
        rec_ = TDtdElementRec{};
    }
    void error_at(const char* pos) {
        rec_.Pos = pos;
        report(deError, pos, pos);
    }

    TXmlParser& s_;
    TDtdElementRec rec_;
};

const char* TXmlParser::read_dtd(const char* p) {
    CurName.clear();
    CurContent.clear();
    if (dtdc_final_ && p == dtdc_start_) return *dtdc_final_ ? dtdc_final_ + 1 : dtdc_final_;
    return TXmlDtdReader(*this).read(p);
}

const char* TXmlDtdReader::read(const char* p) {
    const char* start = p;
    // A declaration met inside an entity's text keeps the stack below it.
    const size_t base = s_.entity_stack_.size();
    const char* head_end = p + 9;
    char quote = 0;
    for (; *head_end; ++head_end) {
        if (quote) {
            if (*head_end == quote) quote = 0;
        } else if (*head_end == '"' || *head_end == '\'') {
            quote = *head_end;
        } else if (*head_end == '[' || *head_end == '>') {
            break;
        }
    }
    const QString head = s_.decode(p + 9, head_end - (p + 9));
    qsizetype i = 0;
    skip_white_text(head, i);
    s_.root_name_ = read_word(head, i);
    TExternalID id;
    if (read_external_id(head, i, id)) {
        std::unique_ptr<TXmlParser> ext = s_.LoadExternalEntity(id.SystemId, id.PublicId, {});
        if (ext && *ext->DocBuffer()) {
            auto node = std::make_unique<TEntityStackNode>();
            node->Encoding = s_.cur_encoding_;
            node->CodePage = s_.cur_code_page_;
            node->RestoreEncoding = true;
            node->LastPos = head_end;
            node->Text = ext->DocBuffer();
            s_.cur_encoding_ = ext->Encoding();
            s_.cur_code_page_ = ext->CodePage();
            node->ExternalEntity = std::move(ext);
            const char* text = node->Text;
            s_.entity_stack_.push_back(std::move(node));
            read_subset(text, s_.entity_stack_.size(), false);
            while (s_.entity_stack_.size() > base) s_.pop_entity();
        }
    }
    p = head_end;
    if (*p == '[') p = read_subset(p + 1, base, true);
    for (;;) {
        p = skip_white(p);
        if (*p == '>' || *p == 0) break;
        error_at(p);
        ++p;
    }
    while (s_.entity_stack_.size() > base) s_.pop_entity();
    if (base == 0) {
        s_.dtdc_start_ = start;
        s_.dtdc_final_ = p;
    }
    return *p ? p + 1 : p;
}

const char* TXmlDtdReader::read_subset(const char* p, size_t base, bool stop_at_bracket) {
    for (;;) {
        p = skip_white(p);
        if (*p == 0) {
            if (s_.entity_stack_.size() > base) {
                p = s_.pop_entity();
                continue;
            }
            return p;
        }
        if (*p == ']' && stop_at_bracket && s_.entity_stack_.size() == base) return p + 1;
        if (starts_with(p, "<!ELEMENT") || starts_with(p, "<!ATTLIST") ||
            starts_with(p, "<!ENTITY") || starts_with(p, "<!NOTATION")) {
            p = read_declaration(p, base);
        } else if (starts_with(p, "<?")) {
            const char* t = p + 2;
            const char* q = t;
            while (*q && !is_white(*q) && *q != '?' && *q != '>') ++q;
            rec_.Target = s_.decode(t, q - t);
            q = skip_white(q);
            const char* e = strstr(q, "?>");
            const char* stop = e ? e : q + strlen(q);
            rec_.Content = s_.decode(q, stop - q);
            TAttrList attrs;
            QByteArray body(q, stop - q);
            s_.read_attributes(body.constData(), attrs);
            rec_.AttrList = &attrs;
            const char* after = e ? e + 2 : stop;
            report(dePI, p, after - 1);
            p = after;
        } else if (starts_with(p, "<!--")) {
            const char* after = end_after(p + 4, "-->");
            report(deComment, p, after - 1);
            p = after;
        } else if (*p == '%') {
            const char* q = p + 1;
            while (*q && *q != ';' && !is_white(*q) && *q != '<') ++q;
            if (*q != ';') {
                error_at(p);
                ++p;
                continue;
            }
            const QString name = s_.decode(p + 1, q - p - 1);
            p = q + 1;
            if (const TEntityDef* def = s_.ParEntities.Node(name)) {
                const bool internal = def->SystemId.isEmpty() && def->PublicId.isEmpty();
                if (internal ? s_.push_entity(def, p) : s_.push_external(def, p))
                    p = s_.entity_stack_.back()->Text;
            }
        } else {
            error_at(p);
            ++p;
        }
    }
}

const char* TXmlDtdReader::read_declaration(const char* p, size_t base) {
    const char* start = p;
    const char* e = body_end(p);
    // A declaration cut off by the end of a parameter entity's text is an error.
    if (*e == 0 && s_.entity_stack_.size() > base) {
        error_at(e);
        return e;
    }
    TDtdElemType type;
    const char* b;
    if (starts_with(p, "<!ELEMENT"))
        type = deElement, b = p + 9;
    else if (starts_with(p, "<!ATTLIST"))
        type = deAttList, b = p + 9;
    else if (starts_with(p, "<!ENTITY"))
        type = deEntity, b = p + 8;
    else
        type = deNotation, b = p + 10;
    const QString body = s_.decode(b, e - b);
    if (type == deEntity) {
        entity_decl(body);
    } else if (type == deNotation) {
        notation_decl(body);
    } else {
        QString expanded;
        expand_pe(body, expanded, 0);
        if (type == deElement)
            element_decl(expanded);
        else
            attlist_decl(expanded);
    }
    if (rec_.ElemDef || rec_.EntityDef || rec_.NotationDef)
        report(type, start, e);
    else
        error_at(start);
    return *e ? e + 1 : e;
}

void TXmlDtdReader::expand_pe(QStringView text, QString& out, int depth) {
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype pct = text.indexOf(u'%', i);
        if (pct < 0) pct = text.size();
        out += text.mid(i, pct - i);
        if (pct >= text.size()) break;
        qsizetype semi = pct + 1;
        while (semi < text.size() && text[semi] != u';' && !is_white_char(text[semi])) ++semi;
        if (semi >= text.size() || text[semi] != u';' || semi == pct + 1) {
            out += u'%';  // not a reference (a "%" before a name in ENTITY, "%" in a literal)
            i = pct + 1;
            continue;
        }
        i = semi + 1;
        const TEntityDef* def = s_.ParEntities.Node(text.mid(pct + 1, semi - pct - 1).toString());
        if (def && def->SystemId.isEmpty() && def->PublicId.isEmpty() &&
            depth < TXmlParser::kMaxEntityDepth && s_.take_expansion(def->Value.size())) {
            expand_pe(def->Value, out, depth + 1);
        }
    }
}

QString TXmlDtdReader::expand_char_refs(QStringView text) {
    if (!text.contains(u"&#")) return text.toString();
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype amp = text.indexOf(u"&#", i);
        qsizetype semi = amp < 0 ? -1 : text.indexOf(u';', amp);
        if (amp < 0 || semi < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, amp - i);
        char32_t c = parse_char_ref(text.mid(amp + 2, semi - amp - 2));
        append_ucs4(c ? c : U' ', out);
        i = semi + 1;
    }
    return out;
}

void TXmlDtdReader::element_decl(QStringView body) {
    qsizetype i = 0;
    skip_white_text(body, i);
    const QString name = read_word(body, i, u"(");
    if (name.isEmpty()) return;
    TElemDef* def = s_.Elements.Node(name);
    if (!def) {
        auto made = std::make_unique<TElemDef>();
        made->Name = name;
        def = s_.Elements.Add(std::move(made));
    }
    def->Definition = without_white(body.mid(i));
    if (def->Definition == u"EMPTY")
        def->ElemType = etEmpty;
    else if (def->Definition.startsWith(u"(#PCDATA"))
        def->ElemType = etMixed;
    else if (def->Definition.startsWith(u'('))
        def->ElemType = etChildren;
    else
        def->ElemType = etAny;
    rec_.ElemDef = def;
}

void TXmlDtdReader::attlist_decl(QStringView body) {
    qsizetype i = 0;
    skip_white_text(body, i);
    const QString name = read_word(body, i);
    if (name.isEmpty()) return;
    TElemDef* elem = s_.Elements.Node(name);
    if (!elem) {
        auto made = std::make_unique<TElemDef>();
        made->Name = name;
        made->Definition = QStringLiteral("ANY");
        made->ElemType = etAny;
        elem = s_.Elements.Add(std::move(made));
    }
    rec_.ElemDef = elem;
    for (;;) {
        skip_white_text(body, i);
        auto def = std::make_unique<TAttrDef>();
        def->Name = read_word(body, i, u"(");
        if (def->Name.isEmpty()) return;
        skip_white_text(body, i);
        if (i < body.size() && body[i] == u'(') {
            const qsizetype close = body.indexOf(u')', i);
            const qsizetype stop = close < 0 ? body.size() : close + 1;
            def->TypeDef = expand_char_refs(without_white(body.mid(i, stop - i)));
            def->AttrType = atEnumeration;
            i = stop;
        } else {
            def->TypeDef = read_word(body, i, u"(");
            if (def->TypeDef == u"NOTATION") {
                skip_white_text(body, i);
                const qsizetype close = body.indexOf(u')', i);
                const qsizetype stop = close < 0 ? body.size() : close + 1;
                def->Notations = without_white(body.mid(i, stop - i));
                def->AttrType = atNotation;
                i = stop;
            } else {
                def->AttrType = attr_type_of(def->TypeDef);
            }
        }
        skip_white_text(body, i);
        QString value;
        if (body.mid(i).startsWith(u"#REQUIRED")) {
            def->DefaultType = adRequired;
            i += 9;
        } else if (body.mid(i).startsWith(u"#IMPLIED")) {
            def->DefaultType = adImplied;
            i += 8;
        } else if (body.mid(i).startsWith(u"#FIXED")) {
            def->DefaultType = adFixed;
            i += 6;
            skip_white_text(body, i);
            read_literal(body, i, value);
        } else if (read_literal(body, i, value)) {
            def->DefaultType = adDefault;
        } else {
            return;  // no default: the rest of the list cannot be read
        }
        def->Value = expand_char_refs(value);
        // The first declaration of an attribute is binding.
        if (elem->IndexOf(def->Name) < 0) elem->Add(std::move(def));
    }
}

void TXmlDtdReader::entity_decl(QStringView body) {
    qsizetype i = 0;
    skip_white_text(body, i);
    bool parameter = false;
    if (i < body.size() && body[i] == u'%') {
        parameter = true;
        ++i;
        skip_white_text(body, i);
    }
    auto def = std::make_unique<TEntityDef>();
    def->Name = read_word(body, i);
    if (def->Name.isEmpty()) return;
    skip_white_text(body, i);
    if (!read_literal(body, i, def->Value)) {
        TExternalID id;
        if (!read_external_id(body, i, id)) return;
        def->SystemId = id.SystemId;
        def->PublicId = id.PublicId;
        skip_white_text(body, i);
        if (body.mid(i).startsWith(u"NDATA")) {
            i += 5;
            skip_white_text(body, i);
            def->NotationName = read_word(body, i);
        }
    }
    TEntityList& list = parameter ? s_.ParEntities : s_.Entities;
    // An entity being read keeps its definition: the stack compares definitions by address.
    const int old = list.IndexOf(def->Name);
    if (old >= 0 && !s_.entity_on_stack(list.Node(old))) list.Delete(old);
    rec_.EntityDef = list.Add(std::move(def));
}

void TXmlDtdReader::notation_decl(QStringView body) {
    qsizetype i = 0;
    skip_white_text(body, i);
    auto def = std::make_unique<TNotationDef>();
    def->Name = read_word(body, i);
    if (def->Name.isEmpty()) return;
    TExternalID id;
    if (!read_external_id(body, i, id)) return;
    def->Value = id.SystemId;
    def->PublicId = id.PublicId;
    rec_.NotationDef = s_.Notations.Add(std::move(def));
}
