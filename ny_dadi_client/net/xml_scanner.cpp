// The pull scanner: loading, the part dispatch of Scan, tags, attributes, texts and references.
// The document type declaration is read in xml_scanner_dtd.cpp.
//
// Every routine walks NUL-terminated bytes and stops at a NUL, so no construct, however
// malformed, reads past its buffer. Texts are decoded once per run of plain bytes.
#include "net/xml_scanner.h"

#include <iconv.h>

#include <QFile>
#include <QIODevice>
#include <cerrno>
#include <cstring>

#include "net/xml_scanner_internal.h"

using namespace xml_scan;

namespace {

// Links an encoding's name to its code page in both directions: xml_code_page goes from name to
// number, decode from the number back to the name that iconv is given.
struct EncodingEntry {
    const char* name;
    int code_page;
    const char* description;
};

const EncodingEntry kEncodings[] = {
    {"UTF-8", 65001, "Unicode UTF-8"},      {"ISO-8859-1", 28591, "Latin-1"},
    {"ISO-8859-2", 28592, "Latin-2"},       {"ISO-8859-3", 28593, "Latin-3"},
    {"ISO-8859-4", 28594, "Baltic"},        {"ISO-8859-5", 28595, "Cyrillic"},
    {"ISO-8859-6", 28596, "Arabic"},        {"ISO-8859-8", 28598, "Hebrew"},
    {"ISO-8859-9", 28599, "Turkish"},       {"ISO-8859-15", 28605, "Latin 9"},
    {"IBM850", 850, "Western DOS Latin 1"}, {"WINDOWS-1250", 1250, "Central European"},
    {"WINDOWS-1251", 1251, "Cyrillic"},     {"WINDOWS-1252", 1252, "Western"},
    {"WINDOWS-1253", 1253, "Greek"},        {"WINDOWS-1254", 1254, "Turkish"},
    {"WINDOWS-1255", 1255, "Hebrew"},       {"WINDOWS-1256", 1256, "Arabic"},
    {"WINDOWS-1257", 1257, "Baltic"},       {"WINDOWS-1258", 1258, "Vietnamese"},
    {"US-ASCII", 20127, "US-ASCII"},        {"ASCII", 20127, "US-ASCII"},
    {"UTF-7", 65000, "Unicode UTF-7"},
};

// Bytes of another code page through iconv; a byte it cannot read becomes U+FFFD.
QString decode_iconv(const char* name, const char* s, qsizetype n) {
    // "UTF-16LE" is the memory form of a QString on a little-endian machine and brings no byte
    // order mark, so iconv can fill the string in place. A name iconv does not know falls back to
    // Latin-1, one character per byte.
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == iconv_t(-1)) return QString::fromLatin1(s, n);
    QString out;
    // Room for two UTF-16 units per input byte and 8 more: 3 bytes get 14 units. out_left below
    // counts bytes, hence the doubling there.
    out.resize(n * 2 + 8);
    char* in = const_cast<char*>(s);
    size_t in_left = size_t(n);
    char* dst = reinterpret_cast<char*>(out.data());
    size_t out_left = size_t(out.size()) * 2;
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &dst, &out_left) != size_t(-1)) break;
        // On failure iconv has moved in and dst up to the byte it could not read, so the mark goes
        // in at dst and reading resumes one byte on. Another error, such as a full output, ends
        // the loop with what is converted so far.
        if (errno != EILSEQ && errno != EINVAL) break;
        if (out_left < 2) break;
        const char16_t bad = 0xFFFD;
        memcpy(dst, &bad, 2);
        dst += 2;
        out_left -= 2;
        ++in;
        --in_left;
    }
    iconv_close(cd);
    out.resize(qsizetype(dst - reinterpret_cast<char*>(out.data())) / 2);
    return out;
}

// Tab, line feed and carriage return become blanks, ends are trimmed and blank runs shrink.
void collapse_white(QString& text) {
    QString out;
    out.reserve(text.size());
    bool pending = false;
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u == ' ' || u == '\t' || u == '\n' || u == '\r') {
            // A blank run is only remembered here and written before the next visible character,
            // so runs at either end leave nothing: " a\t\nb " becomes "a b".
            pending = !out.isEmpty();
            continue;
        }
        if (pending) out += QLatin1Char(' ');
        pending = false;
        out += c;
    }
    text = std::move(out);
}

// Finds out, without building a string, whether collapse_white would change anything. A lone tab
// or line break inside counts, because it would become a blank.
bool needs_collapse(const QString& text) {
    if (text.isEmpty()) return false;
    char16_t first = text.front().unicode(), last = text.back().unicode();
    if (first == ' ' || first == '\t' || first == '\n' || first == '\r' || last == ' ' ||
        last == '\t' || last == '\n' || last == '\r')
        return true;
    char16_t prev = 0;
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u == '\t' || u == '\n' || u == '\r' || (u == ' ' && prev == ' ')) return true;
        prev = u;
    }
    return false;
}

}  // namespace

// An unlisted or empty name gives 65001, UTF-8, so the caller gets a usable code page whatever the
// document declares.
int xml_code_page(const QString& encoding) {
    for (const auto& e : kEncodings)
        if (encoding.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) return e.code_page;
    return 65001;
}

// ---- Shared helpers (xml_scanner_internal.h) ---------------------------------------------

namespace xml_scan {

void append_ucs4(char32_t c, QString& out) {
    // QString holds UTF-16, so a character above 0xFFFF takes two units: 0x1F600 is written as
    // 0xD83D, 0xDE00.
    if (c > 0xFFFF) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

// Names are case-sensitive. out is touched only on a match, so after false the caller can look for
// a declared entity or keep the text as written.
bool predefined_entity(QStringView name, QString& out) {
    if (name == u"lt")
        out += QLatin1Char('<');
    else if (name == u"gt")
        out += QLatin1Char('>');
    else if (name == u"amp")
        out += QLatin1Char('&');
    else if (name == u"apos")
        out += QLatin1Char('\'');
    else if (name == u"quot")
        out += QLatin1Char('"');
    else
        return false;
    return true;
}

void normalize_content(QString& text) {
    if (needs_collapse(text)) collapse_white(text);
}

void collapse_blanks(QString& text) {
    if (needs_collapse(text)) collapse_white(text);
}

}  // namespace xml_scan

// ---- Life cycle and loading --------------------------------------------------------------

TXmlParser::TXmlParser() {
    Clear();
}

TXmlParser::~TXmlParser() = default;

// The entity nodes go first, as they point at definitions dropped further down, and doc_ is moved
// off the old buffer to an empty string. reset_scan_state comes last because it sets next_ from
// doc_.
void TXmlParser::Clear() {
    entity_stack_.clear();
    buffer_.clear();
    doc_ = "";
    source_.clear();
    xml_version_.clear();
    encoding_ = cur_encoding_ = QStringLiteral("UTF-8");
    code_page_ = cur_code_page_ = 65001;
    standalone_ = false;
    root_name_.clear();
    dtdc_start_ = dtdc_final_ = nullptr;
    normalize_ = true;
    Elements.Clear();
    Entities.Clear();
    ParEntities.Clear();
    Notations.Clear();
    reset_scan_state();
}

void TXmlParser::reset_scan_state() {
    // Unwinding level by level puts back the encoding saved at each push, ending with the
    // document's own. The declarations are kept, so a loaded document can be scanned again.
    clear_entity_stack();
    CurPartType = ptNone;
    CurName.clear();
    CurContent.clear();
    CurAttr.Clear();
    CurStart = CurFinal = nullptr;
    first_scan_ = true;
    next_ = doc_;
    expansions_ = 0;
    expanded_bytes_ = 0;
}

void TXmlParser::set_owned(QByteArray bytes, const QString& source) {
    buffer_ = std::move(bytes);
    doc_ = buffer_.constData();  // QByteArray keeps a NUL after its bytes
    source_ = source;
    next_ = doc_;
}

bool TXmlParser::LoadFromFile(const QString& file_name) {
    Clear();
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    // readAll cannot report a failure itself, so a file that was read only in part is caught here
    // and leaves an empty parser.
    if (file.error() != QFileDevice::NoError) {
        Clear();
        return false;
    }
    set_owned(std::move(bytes), file_name);
    return true;
}

// The bytes are copied, so the caller may free data afterwards. A negative size means that data
// ends at its NUL; with a given size, a NUL inside the bytes still ends the scan there.
bool TXmlParser::LoadFromBuffer(const char* data, qsizetype size) {
    Clear();
    if (!data) return false;
    if (size < 0) size = qsizetype(strlen(data));
    set_owned(QByteArray(data, size), QStringLiteral("<MEM>"));
    return true;
}

bool TXmlParser::LoadFromStream(QIODevice& stream) {
    Clear();
    constexpr qint64 kLimit = qint64(2) * 1024 * 1024 * 1024;
    if (!stream.isSequential()) {
        // A seekable stream is read from its start whatever its position, and can be refused by
        // size before reading. A sequential one is read from where it stands and measured
        // afterwards.
        if (stream.size() >= kLimit || !stream.seek(0)) return false;
    }
    // readAll grows with what arrives; read(kLimit) would reserve the whole limit first.
    QByteArray bytes = stream.readAll();
    if (bytes.size() >= kLimit) {
        Clear();
        return false;
    }
    set_owned(std::move(bytes), QStringLiteral("<MEM>"));
    return true;
}

bool TXmlParser::LoadFromString(const QString& text) {
    Clear();
    // The text is handed over as UTF-8, so a prolog that names another encoding must not be
    // followed; the preset makes read_prolog skip it. It has to come after Clear, which resets the
    // encoding.
    PresetEncoding(QStringLiteral("UTF-8"));
    set_owned(text.toUtf8(), QStringLiteral("<STR>"));
    return true;
}

bool TXmlParser::LoadFromStrings(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return LoadFromString(text);
}

// Nothing is copied: the caller must keep the NUL-terminated bytes alive and unchanged while they
// are scanned. nullptr stands for an empty document.
void TXmlParser::SetBuffer(const char* data) {
    Clear();
    doc_ = data ? data : "";
    next_ = doc_;
    source_ = QStringLiteral("<REFERENCE>");
}

void TXmlParser::PresetEncoding(const QString& name) {
    if (name.isEmpty()) {
        encoding_ = QStringLiteral("UTF-8");
        code_page_ = 65001;
        ignore_encoding_ = false;
    } else {
        encoding_ = name.toUpper();
        code_page_ = xml_code_page(encoding_);
        ignore_encoding_ = true;
    }
    cur_encoding_ = encoding_;
    cur_code_page_ = code_page_;
}

// Hands back an empty parser without opening anything. push_external refuses an empty document, so
// with this loader a reference to an external entity adds no text.
std::unique_ptr<TXmlParser> TXmlParser::LoadExternalEntity(const QString&, const QString&,
                                                           const QString&) {
    return std::make_unique<TXmlParser>();
}

QString TXmlParser::decode(const char* s, qsizetype n) const {
    switch (cur_code_page_) {
        case 65001:
            return QString::fromUtf8(s, n);
        case 28591:
        case 20127:
            return QString::fromLatin1(s, n);
        default:
            for (const auto& e : kEncodings)
                if (e.code_page == cur_code_page_) return decode_iconv(e.name, s, n);
            return QString::fromUtf8(s, n);
    }
}

// Keeps up to 32 decoded names, so repeated tags need no new decoding. Bytes and code page both
// have to match, since the same bytes can spell another name in another code page. Once the table
// is full, further names are decoded each time.
QString TXmlParser::decode_name(const char* s, qsizetype n) {
    constexpr size_t kKnownNames = 32;
    const auto same = [&](size_t i) {
        const TKnownName& known = known_names_[i];
        return known.bytes.size() == n && known.code_page == cur_code_page_ &&
               memcmp(known.bytes.constData(), s, size_t(n)) == 0;
    };
    // Elements repeat in one order: the name after the last one found, or that one again (the
    // end tag of an element without children), is mostly the next.
    const size_t count = known_names_.size();
    if (last_name_ + 1 < count && same(last_name_ + 1)) return known_names_[++last_name_].name;
    if (last_name_ < count && same(last_name_)) return known_names_[last_name_].name;
    for (size_t i = 0; i < count; ++i)
        if (same(i)) return known_names_[last_name_ = i].name;
    QString name = decode(s, n);
    if (count < kKnownNames) {
        known_names_.push_back({cur_code_page_, QByteArray(s, n), name});
        last_name_ = count;
    }
    return name;
}

// ---- Entity stack ------------------------------------------------------------------------

bool TXmlParser::take_expansion(qsizetype bytes) {
    // The byte test subtracts from the limit instead of adding to the count, so it cannot
    // overflow. The counts run over the whole scan and do not fall when an entity ends, because
    // nested entities multiply: three levels of ten references each make 1000 copies.
    if (expansions_ >= kMaxEntityExpansions || bytes > kMaxExpandedBytes - expanded_bytes_)
        return false;
    ++expansions_;
    expanded_bytes_ += bytes;
    return true;
}

bool TXmlParser::entity_on_stack(const void* def) const {
    for (const auto& node : entity_stack_)
        if (node->Entity == def) return true;
    return false;
}

bool TXmlParser::push_entity(const TEntityDef* def, const char* resume) {
    // A replacement text that refers to itself, directly or not, expands no further.
    if (int(entity_stack_.size()) >= kMaxEntityDepth || entity_on_stack(def)) return false;
    QByteArray text = def->Value.toUtf8();
    if (!take_expansion(text.size())) return false;
    auto node = std::make_unique<TEntityStackNode>();
    node->Encoding = cur_encoding_;
    node->CodePage = cur_code_page_;
    node->RestoreEncoding = true;
    node->LastPos = resume;
    node->ScanContent = std::move(text);
    // Points into the node's own bytes, so it is set after the move. The node sits on the heap and
    // stays put when the stack grows.
    node->Text = node->ScanContent.constData();
    node->Entity = def;
    entity_stack_.push_back(std::move(node));
    // The replacement text was turned into UTF-8 above, whatever the including text uses;
    // pop_entity puts the saved encoding back.
    cur_encoding_ = QStringLiteral("UTF-8");
    cur_code_page_ = 65001;
    return true;
}

bool TXmlParser::push_external(const TEntityDef* def, const char* resume) {
    if (int(entity_stack_.size()) >= kMaxEntityDepth || entity_on_stack(def)) return false;
    std::unique_ptr<TXmlParser> ext =
        LoadExternalEntity(def->SystemId, def->PublicId, def->NotationName);
    if (!ext || !*ext->DocBuffer()) return false;
    if (!take_expansion(qsizetype(strlen(ext->DocBuffer())))) return false;
    auto node = std::make_unique<TEntityStackNode>();
    node->Encoding = cur_encoding_;
    node->CodePage = cur_code_page_;
    node->RestoreEncoding = true;
    node->LastPos = resume;
    node->Text = ext->DocBuffer();
    node->Entity = def;
    // These are read before the move below empties ext. Text stays valid after it, because only
    // the ownership moves and not the parser that holds the buffer.
    cur_encoding_ = ext->Encoding();
    cur_code_page_ = ext->CodePage();
    node->ExternalEntity = std::move(ext);
    entity_stack_.push_back(std::move(node));
    return true;
}

const char* TXmlParser::pop_entity() {
    if (entity_stack_.empty()) return nullptr;
    TEntityStackNode& top = *entity_stack_.back();
    // Copied out first, because pop_back destroys the node that top refers to.
    const char* pos = top.LastPos;
    if (top.RestoreEncoding) {
        cur_encoding_ = top.Encoding;
        cur_code_page_ = top.CodePage;
    }
    entity_stack_.pop_back();
    return pos;
}

void TXmlParser::clear_entity_stack() {
    while (!entity_stack_.empty()) pop_entity();
}

// ---- Scan --------------------------------------------------------------------------------

void TXmlParser::StartScan() {
    reset_scan_state();
}

bool TXmlParser::Scan() {
    for (;;) {
        const char* p;
        // Only the first call starts at doc_. It drops a UTF-8 byte order mark and whatever stands
        // before the first "<", so leading text is not reported as content.
        if (first_scan_) {
            first_scan_ = false;
            p = doc_;
            if (uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF) {
                p += 3;
                encoding_ = cur_encoding_ = QStringLiteral("UTF-8");
                code_page_ = cur_code_page_ = 65001;
            }
            while (*p && *p != '<') ++p;
        } else {
            p = next_;
        }
        // A loop, because several nested replacement texts can end at the same point. At the
        // document's own end next_ stays on the NUL, so further calls return false too.
        while (*p == 0) {
            if (entity_stack_.empty()) {
                CurStart = CurFinal = next_ = p;
                CurPartType = ptNone;
                return false;
            }
            p = pop_entity();
        }

        CurStart = p;
        const char* after;
        if (*p != '<') {
            CurPartType = ptContent;
            after = read_content(p);
        } else if (p[1] != '?' && p[1] != '!') {
            // Tags are most parts: every other kind starts "<?" or "<!".
            after = read_tag(p);
        } else if (starts_with(p, "<?xml") && is_white(p[5])) {
            // The white space required after "<?xml" keeps "<?xml-stylesheet" out of this branch;
            // that one falls to the next test and is read as an ordinary instruction.
            CurPartType = ptXmlProlog;
            after = read_prolog(p);
        } else if (starts_with(p, "<?")) {
            CurPartType = ptPI;
            after = read_pi(p);
        } else if (starts_with(p, "<!--")) {
            CurPartType = ptComment;
            after = end_after(p + 4, "-->");
        } else if (starts_with(p, "<!DOCTYPE")) {
            CurPartType = ptDtdc;
            after = read_dtd(p);
        } else if (starts_with(p, "<![CDATA[")) {
            CurPartType = ptCData;
            after = read_cdata(p);
        } else {
            after = read_tag(p);
        }
        next_ = after;
        CurFinal = after - 1;
        // With normalizing on, white space between tags shrinks to nothing and the loop goes on to
        // the next part; with it off such text is returned.
        if (CurPartType == ptContent && normalize_ && CurContent.isEmpty()) continue;
        return true;
    }
}

const char* TXmlParser::read_prolog(const char* p) {
    CurAttr.Clear();
    const char* stop = read_attributes(p + 5, CurAttr);
    const char* after = end_after(stop, "?>");
    // Only the document's own prolog sets the document-wide values, and a preset encoding wins
    // over the one it names. The bytes after the prolog are decoded with the result.
    if (entity_stack_.empty()) {
        xml_version_ = CurAttr.Value(QStringLiteral("version"));
        if (!ignore_encoding_) {
            if (const TAttr* enc = CurAttr.Node(QStringLiteral("encoding"))) {
                encoding_ = enc->Value.toUpper();
                code_page_ = xml_code_page(encoding_);
            }
        }
        standalone_ = CurAttr.Value(QStringLiteral("standalone")) == QLatin1String("yes");
        cur_encoding_ = encoding_;
        cur_code_page_ = code_page_;
    } else if (entity_stack_.back()->ExternalEntity) {
        // The prolog of an external entity changes the current encoding alone, with UTF-8 when it
        // names none; pop_entity restores the encoding of the including text.
        QString enc = CurAttr.Value(QStringLiteral("encoding")).toUpper();
        cur_encoding_ = enc.isEmpty() ? QStringLiteral("UTF-8") : enc;
        cur_code_page_ = xml_code_page(cur_encoding_);
    }
    CurName.clear();
    CurContent.clear();
    return after;
}

// The body is delivered twice, as text and as attributes: "<?t a="1"?>" gives the name t, the
// content a="1" and an attribute a. Without a "?>" the body runs to the end of the buffer.
const char* TXmlParser::read_pi(const char* p) {
    const char* t = p + 2;
    const char* q = t;
    while (*q && !is_white(*q) && *q != '?' && *q != '>') ++q;
    CurName = decode(t, q - t);
    q = skip_white(q);
    const char* e = strstr(q, "?>");
    const char* stop = e ? e : q + strlen(q);
    CurContent = decode(q, stop - q);
    CurAttr.Clear();
    QByteArray body(q, stop - q);  // bounded copy, so a quote cannot run past "?>"
    read_attributes(body.constData(), CurAttr);
    return e ? e + 2 : stop;
}

const char* TXmlParser::read_cdata(const char* p) {
    const char* s = p + 9;
    const char* e = strstr(s, "]]>");
    const char* stop = e ? e : s + strlen(s);
    CurContent = decode(s, stop - s);
    return e ? e + 3 : stop;
}

const char* TXmlParser::read_tag(const char* p) {
    const bool end = p[1] == '/';
    const char* n = p + (end ? 2 : 1);
    const char* q = n;
    while (*q && !is_white(*q) && *q != '/' && *q != '>') ++q;
    CurName = decode_name(n, q - n);
    CurContent.clear();
    CurAttr.Clear();
    const char* stop = *q == '>' || *q == '/' ? q : read_attributes(q, CurAttr);
    // The character where reading stopped tells the kind: in "<a b="1"/>" it is the "/", which
    // makes an empty tag. Anything left before the ">" is skipped below.
    CurPartType = end ? ptEndTag : (*stop == '/' ? ptEmptyTag : ptStartTag);
    const char* gt = *stop == '>' ? stop : strchr(stop, '>');
    const char* after = gt ? gt + 1 : stop + strlen(stop);
    // Declared defaults come before normalizing: the loop below then expands references in added
    // values as well, and knows from AttrType whether to collapse blanks.
    if (!end && Elements.Count() > 0) apply_declared_attributes();
    for (int i = 0; i < CurAttr.Count(); ++i) normalize_attribute(*CurAttr.Node(i));
    return after;
}

const char* TXmlParser::read_attributes(const char* p, TAttrList& list) {
    for (;;) {
        p = skip_white(p);
        if (!is_name_start(uchar(*p))) return p;  // ">", "/", "?", NUL, ...
        const char* n = p;
        while (*p && !is_white(*p) && *p != '/' && *p != '=' && *p != '>') ++p;
        auto attr = std::make_unique<TAttr>();
        attr->Name = decode(n, p - n);
        p = skip_white(p);
        if (*p == '=') {
            p = skip_white(p + 1);
            if (*p == '"' || *p == '\'') {
                const char quote = *p++;
                const char* v = p;
                while (*p && *p != quote) ++p;
                attr->Value = decode(v, p - v);
                // A quoted value may hold ">" and "/". When the closing quote is missing the value
                // runs to the NUL, and this test keeps p from stepping past it.
                if (*p) ++p;
            } else {
                // Unquoted value: up to white space or the end of the tag.
                const char* v = p;
                while (*p && !is_white(*p) && *p != '>' && !(p[0] == '/' && p[1] == '>')) ++p;
                // A "/" inside the value is kept and only "/>" ends it: "<a href=/x/y/>" gives
                // "/x/y" and is still an empty tag.
                attr->Value = decode(v, p - v);
            }
        }
        list.Add(std::move(attr));
    }
}

void TXmlParser::apply_declared_attributes() {
    const TElemDef* elem = Elements.Node(CurName);
    if (!elem) return;
    for (int i = 0; i < elem->Count(); ++i) {
        const TAttrDef* def = elem->Node(i);
        TAttr* attr = CurAttr.Node(def->Name);
        if (!attr) {
            // Only these two kinds supply a value for an attribute the tag leaves out; with the
            // others it stays absent.
            if (def->DefaultType == adDefault || def->DefaultType == adFixed) {
                auto added = std::make_unique<TAttr>();
                added->Name = def->Name;
                added->Value = def->Value;
                added->ValueType = vtDefault;
                added->AttrType = def->AttrType;
                CurAttr.Add(std::move(added));
            }
            continue;
        }
        if (def->DefaultType == adImplied) attr->ValueType = vtImplied;
        // A fixed attribute takes the declared value even when the tag wrote a different one.
        if (def->DefaultType == adFixed) {
            attr->ValueType = vtFixed;
            attr->Value = def->Value;
        }
        attr->AttrType = def->AttrType;
    }
}

void TXmlParser::normalize_attribute(TAttr& attr) {
    QString& v = attr.Value;
    bool has_ref = false, has_white = false;
    for (QChar c : v) {
        char16_t u = c.unicode();
        if (u == '&')
            has_ref = true;
        else if (u == '\t' || u == '\n' || u == '\r')
            has_white = true;
    }
    // Done before references are expanded, so a line feed written as "&#10;" is not turned into a
    // blank here, while a literal one is.
    if (has_white) {
        for (QChar& c : v)
            if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    }
    if (has_ref) {
        QString out;
        out.reserve(v.size());
        expand_text(v, out, 0);
        v = std::move(out);
    }
    if (attr.AttrType != atUnknown && attr.AttrType != atCData) collapse_blanks(v);
}

void TXmlParser::expand_text(QStringView text, QString& out, int depth) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        qsizetype amp = text.indexOf(u'&', i);
        if (amp < 0) amp = n;
        out += text.mid(i, amp - i);
        if (amp >= n) break;
        // The name also ends at another "&", so a stray one does not swallow the reference behind
        // it: "a&b&lt;" gives "ab<".
        qsizetype semi = amp + 1;
        while (semi < n && text[semi] != u';' && text[semi] != u'&') ++semi;
        if (semi >= n || text[semi] != u';') {  // no ";": the "&" is dropped
            i = amp + 1;
            continue;
        }
        QStringView name = text.mid(amp + 1, semi - amp - 1);
        i = semi + 1;
        if (name.startsWith(u'#')) {
            char32_t c = parse_char_ref(name.mid(1));
            append_ucs4(c ? c : 191, out);
        } else if (!predefined_entity(name, out)) {
            const TEntityDef* def = Entities.Node(name.toString());
            if (!def) {
                // An undeclared entity leaves its bare name: "&foo;" becomes "foo".
                out += name;
            } else if (def->SystemId.isEmpty() && def->PublicId.isEmpty() &&
                       depth < kMaxEntityDepth && take_expansion(def->Value.size())) {
                // No entity stack is used for attribute values, so a value that names itself is
                // stopped by the depth limit or the expansion budget. A refused reference adds
                // nothing.
                expand_text(def->Value, out, depth + 1);
            }
        }
    }
}

// Joins plain runs, references and replacement texts into one content part. It stops at "<" even
// inside a replacement text and leaves the stack as it is, so the next Scan reads that markup from
// within the entity.
const char* TXmlParser::read_content(const char* p) {
    QString out;
    for (;;) {
        const char* run = p;
        char high = 0;  // the top bit of any byte of the run
        while (*p && *p != '<' && *p != '&') high |= *p++;
        if (p > run) {
            // ASCII reads alike in every code page the scanner knows but UTF-7, and the Latin-1
            // copy is the cheaper.
            const bool ascii = !(high & 0x80) && cur_code_page_ != 65000;
            QString text = ascii ? QString::fromLatin1(run, p - run) : decode(run, p - run);
            if (out.isEmpty())
                out = std::move(text);
            else
                out += text;
        }
        if (*p == '&') {
            const char* q = p + 1;
            while (*q && *q != ';' && *q != '<' && *q != '&') ++q;
            if (*q != ';') {  // no ";": the "&" is dropped
                ++p;
                continue;
            }
            const char* name = p + 1;
            const qsizetype len = q - name;
            const char* resume = q + 1;
            // Set before the reference is resolved, so whatever adds no text, such as a refused
            // expansion, goes on behind the ";". A successful push below replaces it.
            p = resume;
            if (len > 0 && name[0] == '#') {
                char32_t c = parse_char_ref(QLatin1String(name + 1, len - 1));
                append_ucs4(c ? c : 191, out);
                continue;
            }
            QString key = decode(name, len);
            if (predefined_entity(key, out)) continue;
            const TEntityDef* def = Entities.Node(key);
            if (!def) {
                out += key;
            } else if (def->SystemId.isEmpty() && def->PublicId.isEmpty()) {
                // The text is read in place rather than appended, because it may hold tags: with e
                // declared as "x<b/>y", "&e;" gives the content "x", then the tag b, then "y"
                // joined with what follows the reference.
                if (push_entity(def, resume)) p = entity_stack_.back()->Text;
            } else if (def->NotationName.isEmpty()) {
                // Reached only without a notation name; an external entity that has one adds
                // nothing to the content.
                if (push_external(def, resume)) p = entity_stack_.back()->Text;
            }
            continue;
        }
        if (*p == '<' || entity_stack_.empty()) break;
        p = pop_entity();  // end of a replacement text: go on in the including text
    }
    // Runs once over the joined text, so blanks on both sides of an entity's edge shrink as one
    // run.
    if (normalize_) normalize_content(out);
    CurContent = std::move(out);
    return p;
}
