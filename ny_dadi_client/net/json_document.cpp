// The JSON reader: white-space stripping, a bounded recursive-descent parser over the stripped
// UTF-16 text into a flat value array, and the flattening of that value into pair records.
#include "net/json_document.h"

#include <QHash>
#include <QStringView>
#include <cstring>
#include <unordered_map>

namespace {

using Value = TJSONValue;

inline const char16_t* u16(const QString& s) {
    return reinterpret_cast<const char16_t*>(s.utf16());
}

inline bool is_space16(char16_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    return QChar(c).isSpace();
}

inline int hex_digit(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Recursive descent over the stripped text; values are appended to root.values and linked
// into their parent as soon as they are known, so a fault keeps what came before it.
class Parser {
public:
    Parser(TJSONRootValue& root) : root_(root), s_(u16(root.text)), n_(root.text.size()) {}

    // False on a fault; error_pos() tells where.
    bool run() {
        if (!parse_value(-1, 0, 0, 0, false)) return false;
        if (p_ != n_) return fail();
        return true;
    }
    [[nodiscard]] qsizetype error_pos() const { return err_; }

private:
    bool fail() {
        if (err_ < 0) err_ = p_;
        return false;
    }

    void link(std::int32_t parent, std::int32_t index) {
        if (parent < 0) return;
        Value& pv = root_.values[size_t(parent)];
        if (pv.last_child < 0)
            pv.first_child = index;
        else
            root_.values[size_t(pv.last_child)].next_sibling = index;
        pv.last_child = index;
    }

    // Scans a string body after its opening quote; leaves p_ after the closing quote.
    bool scan_string(std::int32_t& pos, std::int32_t& len, bool& escaped) {
        const qsizetype start = p_;
        escaped = false;
        for (;;) {
            if (p_ >= n_) return fail();
            const char16_t c = s_[p_];
            if (c == '"') break;
            if (c < 0x20) return fail();
            if (c == '\\') {
                escaped = true;
                if (++p_ >= n_) return fail();
                switch (s_[p_]) {
                    case '"':
                    case '\\':
                    case '/':
                    case 'b':
                    case 'f':
                    case 'n':
                    case 'r':
                    case 't':
                        break;
                    case 'u':
                        if (p_ + 4 >= n_) return fail();
                        for (int k = 1; k <= 4; ++k)
                            if (hex_digit(s_[p_ + k]) < 0) return fail();
                        p_ += 4;
                        break;
                    default:
                        return fail();
                }
            }
            ++p_;
        }
        pos = std::int32_t(start);
        len = std::int32_t(p_ - start);
        ++p_;
        return true;
    }

    bool scan_number() {
        const qsizetype start = p_;
        if (p_ < n_ && s_[p_] == '-') ++p_;
        if (p_ >= n_) return fail();
        if (s_[p_] == '0') {
            ++p_;
        } else if (s_[p_] >= '1' && s_[p_] <= '9') {
            while (p_ < n_ && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
        } else {
            return fail();
        }
        if (p_ < n_ && s_[p_] == '.') {
            ++p_;
            const qsizetype digits = p_;
            while (p_ < n_ && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
            if (p_ == digits) return fail();
        }
        if (p_ < n_ && (s_[p_] == 'e' || s_[p_] == 'E')) {
            ++p_;
            if (p_ < n_ && (s_[p_] == '+' || s_[p_] == '-')) ++p_;
            const qsizetype digits = p_;
            while (p_ < n_ && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
            if (p_ == digits) return fail();
        }
        return p_ > start;
    }

    bool literal(const char* word) {
        for (const char* w = word; *w; ++w, ++p_)
            if (p_ >= n_ || s_[p_] != char16_t(*w)) return fail();
        return true;
    }

    // One value at p_, appended (and linked under parent) with the member name given.
    bool parse_value(std::int32_t parent, int depth, std::int32_t name_pos, std::int32_t name_len,
                     bool name_escaped) {
        if (p_ >= n_) return fail();
        Value v;
        v.name_pos = name_pos;
        v.name_len = name_len;
        v.name_escaped = name_escaped;
        const char16_t c = s_[p_];
        if (c == '{' || c == '[') {
            if (depth >= TNY_JSONDocument::kMaxDepth) return fail();
            v.kind = c == '{' ? Value::Object : Value::Array;
            const auto index = std::int32_t(root_.values.size());
            root_.values.push_back(v);
            link(parent, index);
            ++p_;
            return c == '{' ? parse_members(index, depth + 1) : parse_items(index, depth + 1);
        }
        const qsizetype start = p_;
        if (c == '"') {
            ++p_;
            v.kind = Value::String;
            if (!scan_string(v.text_pos, v.text_len, v.escaped)) return false;
        } else if (c == 't') {
            v.kind = Value::True;
            if (!literal("true")) return false;
        } else if (c == 'f') {
            v.kind = Value::False;
            if (!literal("false")) return false;
        } else if (c == 'n') {
            v.kind = Value::Null;
            if (!literal("null")) return false;
        } else {
            v.kind = Value::Number;
            if (!scan_number()) return false;
        }
        if (v.kind != Value::String) {
            v.text_pos = std::int32_t(start);
            v.text_len = std::int32_t(p_ - start);
        }
        const auto index = std::int32_t(root_.values.size());
        root_.values.push_back(v);
        link(parent, index);
        return true;
    }

    // An empty object or array: its closing bracket right after the opening one.
    bool close_at_once(char16_t close) {
        if (p_ >= n_ || s_[p_] != close) return false;
        ++p_;
        return true;
    }

    // What follows a member or an item: a comma (more follows) or the closing bracket.
    bool separator(char16_t close, bool& more) {
        if (p_ >= n_) return fail();
        more = s_[p_] == ',';
        if (!more && s_[p_] != close) return fail();
        ++p_;
        return true;
    }

    bool parse_members(std::int32_t self, int depth) {
        if (close_at_once('}')) return true;
        for (bool more = true; more;) {
            if (p_ >= n_ || s_[p_] != '"') return fail();
            ++p_;
            std::int32_t pos = 0, len = 0;
            bool escaped = false;
            if (!scan_string(pos, len, escaped)) return false;
            if (p_ >= n_ || s_[p_] != ':') return fail();
            ++p_;
            if (!parse_value(self, depth, pos, len, escaped) || !separator('}', more)) return false;
        }
        return true;
    }

    bool parse_items(std::int32_t self, int depth) {
        if (close_at_once(']')) return true;
        for (bool more = true; more;)
            if (!parse_value(self, depth, 0, 0, false) || !separator(']', more)) return false;
        return true;
    }

    TJSONRootValue& root_;
    const char16_t* s_;
    qsizetype n_;
    qsizetype p_ = 0;
    qsizetype err_ = -1;
};

QString unescape(const char16_t* s, qsizetype n) {
    QString out;
    out.resize(n);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = s[i];
        if (c == '\\' && i + 1 < n) {
            c = s[++i];
            switch (c) {
                case 'b':
                    c = 8;
                    break;
                case 'f':
                    c = 12;
                    break;
                case 'n':
                    c = 10;
                    break;
                case 'r':
                    c = 13;
                    break;
                case 't':
                    c = 9;
                    break;
                case 'u': {
                    int code = 0;
                    for (int k = 1; k <= 4 && i + k < n; ++k)
                        code = code * 16 + hex_digit(s[i + k]);
                    c = char16_t(code);
                    i += 4;
                    break;
                }
                default:
                    break;  // '"', '\\', '/'
            }
        }
        o[w++] = c;
    }
    out.truncate(w);
    return out;
}

// Appends the two-character escape of c (quote, backslash and the five control characters
// with a letter of their own); false for any other character.
bool append_short_escape(QString& out, char16_t c) {
    const char* e = nullptr;
    switch (c) {
        case '"':
            e = "\\\"";
            break;
        case '\\':
            e = "\\\\";
            break;
        case 8:
            e = "\\b";
            break;
        case 9:
            e = "\\t";
            break;
        case 10:
            e = "\\n";
            break;
        case 12:
            e = "\\f";
            break;
        case 13:
            e = "\\r";
            break;
        default:
            return false;
    }
    out += QLatin1String(e);
    return true;
}

// The escaped form the reader writes for a string: quote, backslash and control characters.
QString escape_string(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (append_short_escape(out, c)) continue;
        if (c < 0x20)
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out;
}

bool needs_escape(const char16_t* s, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (s[i] < 0x20 || s[i] == '"' || s[i] == '\\') return true;
    return false;
}

// The member name as the key takes it: its JSON-escaped form without the quotes.
QString member_name(const TJSONRootValue& root, const Value& v) {
    const char16_t* s = u16(root.text) + v.name_pos;
    if (!v.name_escaped && !needs_escape(s, v.name_len))
        return QString(reinterpret_cast<const QChar*>(s), v.name_len);
    return escape_string(v.name_escaped ? unescape(s, v.name_len)
                                        : QString(reinterpret_cast<const QChar*>(s), v.name_len));
}

inline bool blank(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0x20) return false;
    return true;
}

qint64 utf8_size(const QString& text) {
    qint64 n = 0;
    const char16_t* s = u16(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i];
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && s[i + 1] >= 0xDC00 &&
                 s[i + 1] < 0xE000) {
            n += 4;
            ++i;
        } else
            n += 3;
    }
    return n;
}

// The short value texts of one flattening share blocks. Each text is a QString over its own
// range of a block, followed by a NUL (so its data stays terminated as any QString's is), and
// holds a reference to the block: a person list makes a text per field, and one allocation and
// free per text cost more than the whole parse. Writing to such a text detaches it as it would
// any shared text (a last owner may write in place: no other text is left in the block). A
// block lives while one of its texts does, so only short texts are packed and blocks are small.
class TextBlocks {
public:
    QString take(const char16_t* s, qsizetype n) {
        if (n == 0 || n > kMaxPacked) return QString(reinterpret_cast<const QChar*>(s), n);
        if (end_ - next_ < n + 1) fresh();
        std::memcpy(next_, s, size_t(n) * sizeof(char16_t));
        next_[n] = 0;
        auto* d = block_.data_ptr().d_ptr();
        d->ref();
        QString out(QStringPrivate(d, next_, n));
        next_ += n + 1;
        return out;
    }

private:
    static constexpr qsizetype kBlockChars = 2048;
    static constexpr qsizetype kMaxPacked = 128;

    void fresh() {
        block_ = QString(kBlockChars, Qt::Uninitialized);
        // The block's own text is never read; writing past the texts handed out does not
        // touch theirs, so it needs no detach.
        next_ = block_.data_ptr().data();
        end_ = next_ + kBlockChars;
    }

    QString block_;
    char16_t* next_ = nullptr;
    char16_t* end_ = nullptr;
};

}  // namespace

QString json_work_kind_name(TJSONWorkKind kind) {
    switch (kind) {
        case TJSONWorkKind::jwk_field:
            return QStringLiteral("jwk_field");
        case TJSONWorkKind::jwk_start:
            return QStringLiteral("jwk_start");
        case TJSONWorkKind::jwk_end:
            return QStringLiteral("jwk_end");
    }
    return QString();
}

TNY_JSONDocument::TNY_JSONDocument() : FNode(std::make_unique<TJSONNode>(TJSONPairValue())) {}

TNY_JSONDocument::~TNY_JSONDocument() = default;

void TNY_JSONDocument::DoChange() {
    if (OnChange) OnChange(this);
}

void TNY_JSONDocument::SetJsonText(const QString& text) {
    if (text == FJsonText && !(text.isEmpty() && (FRootValue || FParseError))) return;
    FRootValue.reset();
    FNode->Clear();
    FParseError = false;
    FErrorPos = -1;
    FJsonText = text;
    if (!text.isEmpty()) parse();
    if (!FRootValue || FParseError) FJsonText.clear();
}

void TNY_JSONDocument::parse() {
    if (FJsonText.size() > kMaxTextChars) {
        FParseError = true;
        FErrorPos = 0;
        DoChange();
        return;
    }
    auto root = std::make_unique<TJSONRootValue>();
    root->text = StripNonJson(FJsonText);
    root->values.reserve(size_t(root->text.size() / 8 + 4));
    Parser parser(*root);
    if (!parser.run()) {
        FParseError = true;
        FErrorPos = parser.error_pos();
    }
    if (!root->values.empty()) FRootValue = std::move(root);
    DoChange();
}

bool TNY_JSONDocument::IsSimpleJsonValue(const TJSONValue& value) {
    return value.kind != TJSONValue::Object && value.kind != TJSONValue::Array;
}

QString TNY_JSONDocument::UnQuote(const QString& text) {
    if (text.size() < 3) return QString();
    return text.mid(1, text.size() - 2);
}

QString TNY_JSONDocument::StripNonJson(const QString& text) {
    const char16_t* s = u16(text);
    const qsizetype n = text.size();
    // Most replies are compact: hand back the shared text when nothing would be dropped.
    qsizetype first = 0;
    for (bool in_literal = false; first < n; ++first) {
        const char16_t c = s[first];
        if (in_literal) {
            if (c == '\\')
                ++first;
            else if (c == '"')
                in_literal = false;
        } else if (c == '"') {
            in_literal = true;
        } else if (is_space16(c)) {
            break;
        }
    }
    if (first >= n) return text;
    QString out;
    out.resize(n);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype w = 0;
    bool in_literal = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (in_literal) {
            o[w++] = c;
            if (c == '\\') {
                if (i + 1 < n) o[w++] = s[++i];
            } else if (c == '"') {
                in_literal = false;
            }
        } else if (c == '"') {
            o[w++] = c;
            in_literal = true;
        } else if (!is_space16(c)) {
            o[w++] = c;
        }
    }
    out.truncate(w);
    return out;
}

QString TNY_JSONDocument::escapeJSON(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        // Unlike the reader's own form, the slash is escaped and other control characters
        // pass as they are.
        if (append_short_escape(out, ch.unicode())) continue;
        if (ch == u'/')
            out += QLatin1String("\\/");
        else
            out += ch;
    }
    return out;
}

QString TNY_JSONDocument::value_text(const TJSONRootValue& root, const TJSONValue& v) {
    const char16_t* s = u16(root.text) + v.text_pos;
    switch (v.kind) {
        case TJSONValue::String:
            return v.escaped ? unescape(s, v.text_len)
                             : QString(reinterpret_cast<const QChar*>(s), v.text_len);
        case TJSONValue::Number:
            return QString(reinterpret_cast<const QChar*>(s), v.text_len);
        case TJSONValue::True:
            return QStringLiteral("true");
        case TJSONValue::False:
            return QStringLiteral("false");
        case TJSONValue::Null:
            return QStringLiteral("null");
        default:
            return QString();
    }
}

QString TNY_JSONDocument::json_text(const TJSONRootValue& root, const TJSONValue& v) {
    if (v.kind == TJSONValue::String) {
        const char16_t* s = u16(root.text) + v.text_pos;
        if (!v.escaped && !needs_escape(s, v.text_len))
            return QLatin1Char('"') + QString(reinterpret_cast<const QChar*>(s), v.text_len) +
                   QLatin1Char('"');
        return QLatin1Char('"') + escape_string(value_text(root, v)) + QLatin1Char('"');
    }
    if (IsSimpleJsonValue(v)) return value_text(root, v);
    // Containers: the compact text of the value.
    QString out(QLatin1Char(v.kind == TJSONValue::Object ? '{' : '['));
    for (std::int32_t c = v.first_child; c >= 0; c = root.values[size_t(c)].next_sibling) {
        const TJSONValue& child = root.values[size_t(c)];
        if (c != v.first_child) out += QLatin1Char(',');
        if (v.kind == TJSONValue::Object)
            out += QLatin1Char('"') + member_name(root, child) + QLatin1String("\":");
        out += json_text(root, child);
    }
    out += QLatin1Char(v.kind == TJSONValue::Object ? '}' : ']');
    return out;
}

qint64 TNY_JSONDocument::EstimatedByteSize() const {
    if (!FRootValue) return 0;
    const TJSONRootValue& root = *FRootValue;
    qint64 size = 0;
    // Every value knows its own text; containers add brackets, separators and member names.
    for (size_t i = 0; i < root.values.size(); ++i) {
        const TJSONValue& v = root.values[i];
        if (v.kind == TJSONValue::Object || v.kind == TJSONValue::Array) {
            size += 2;
            int children = 0;
            for (std::int32_t c = v.first_child; c >= 0; c = root.values[size_t(c)].next_sibling) {
                ++children;
                if (v.kind == TJSONValue::Object)
                    size += utf8_size(member_name(root, root.values[size_t(c)])) + 3;
            }
            if (children > 1) size += children - 1;
        } else {
            size += utf8_size(json_text(root, v));
        }
    }
    return size;
}

// ---- flattening ----------------------------------------------------------------------------

// The record a flattening hangs new records under: its node when records are kept, its
// creation number, its depth below the holder (the holder: 0) and its array flag.
struct TNY_JSONDocument::FlatParent {
    TJSONNode* node = nullptr;
    std::int32_t index = 0;
    int depth = 0;
    bool is_array = false;
};

// Flattens the parsed value into pair records in document order (a start record, the
// records inside it, its end record), handing each to sink(parent, record), which returns
// the node it hung the record on (or null when it keeps none).
template <typename Sink>
struct TNY_JSONDocument::Flattener {
    const TNY_JSONDocument& doc;
    const TJSONRootValue& root;
    Sink& sink;
    std::int32_t next_index = 0;
    int max_level = 0;

    FlatParent add(const FlatParent& under, TJSONPairValue&& rec) {
        rec.ParentIndex = under.index;
        rec.AbsoluteIndex = next_index++;
        FlatParent made{nullptr, rec.AbsoluteIndex, under.depth + 1, rec.isArray};
        made.node = sink(under, std::move(rec));
        return made;
    }
    void raise(int depth) {
        if (depth > max_level) max_level = depth;
    }
    QString path(const QString& parent, const QString& name) const {
        if (blank(parent)) return name;
        return parent + doc.Seperator + name;
    }
    const TJSONValue& at(std::int32_t i) const { return root.values[size_t(i)]; }

    TextBlocks texts;
    // value_text, with plain strings and numbers packed into the shared blocks.
    QString value_of(const TJSONValue& v) {
        if ((v.kind == TJSONValue::String && !v.escaped) || v.kind == TJSONValue::Number)
            return texts.take(u16(root.text) + v.text_pos, v.text_len);
        return value_text(root, v);
    }

    void members(const FlatParent& node, int d, const QString& parent_path,
                 const TJSONValue& object) {
        for (std::int32_t c = object.first_child; c >= 0; c = at(c).next_sibling)
            pair(node, d, parent_path, at(c));
    }

    // The members of every element of an array share one parent path, so their keys repeat:
    // one text per (parent path, plain name) is made once and shared by all its records.
    // The parent is held (not only its address), so its text cannot be freed and its
    // address reused by another path while the entry lives.
    struct KeyId {
        QString parent;
        QStringView name;
        bool operator==(const KeyId& o) const {
            return parent.constData() == o.parent.constData() && name == o.name;
        }
    };
    struct KeyHash {
        size_t operator()(const KeyId& k) const {
            return qHash(k.name) ^ (size_t(reinterpret_cast<quintptr>(k.parent.constData())) * 31);
        }
    };
    std::unordered_map<KeyId, QString, KeyHash> keys;

    QString member_key(const QString& parent_path, const TJSONValue& v) {
        if (v.name_escaped || parent_path.isEmpty()) return path(parent_path, member_name(root, v));
        const QStringView name(root.text.constData() + v.name_pos, v.name_len);
        const KeyId id{parent_path, name};
        auto it = keys.find(id);
        if (it == keys.end()) {
            if (keys.size() > 4096) keys.clear();  // bounded; a miss only costs a new text
            it = keys.emplace(id, path(parent_path, member_name(root, v))).first;
        }
        return it->second;
    }

    // A non-empty object: its start record, its members under it, its end record; an empty
    // one leaves no record.
    void object(const FlatParent& node, int d, const QString& key, const QString& marker,
                bool in_array, const TJSONValue& v) {
        if (v.first_child < 0) return;
        const FlatParent start =
            add(node, TJSONPairValue(TJSONWorkKind::jwk_start, d + 1, d, key, marker, in_array));
        members(start, d + 1, key, v);
        add(node, TJSONPairValue(TJSONWorkKind::jwk_end, d + 1, d, key, marker, in_array));
        raise(d + 1);
    }

    void pair(const FlatParent& node, int d, const QString& parent_path, const TJSONValue& v) {
        const QString key = member_key(parent_path, v);
        if (IsSimpleJsonValue(v)) {
            add(node,
                TJSONPairValue(TJSONWorkKind::jwk_field, d, d, key, value_of(v), node.is_array));
            raise(d + 1);
        } else if (v.kind == TJSONValue::Object) {
            static const QString marker = QStringLiteral("processPair-TJSONObject");
            object(node, d, key, marker, false, v);
        } else {
            for (std::int32_t c = v.first_child; c >= 0; c = at(c).next_sibling)
                element(node, d, key, at(c));
        }
    }

    void element(const FlatParent& node, int d, const QString& p, const TJSONValue& v) {
        if (IsSimpleJsonValue(v)) {
            add(node, TJSONPairValue(TJSONWorkKind::jwk_field, d, d,
                                     path(p, UnQuote(json_text(root, v))), value_of(v), true));
            raise(d + 1);
        } else if (v.kind == TJSONValue::Object) {
            static const QString marker = QStringLiteral("ProcessElement-TJSONObject");
            object(node, d, p, marker, true, v);
        } else {
            const QString inner = blank(p) ? p : p + doc.Seperator;
            for (std::int32_t c = v.first_child; c >= 0; c = at(c).next_sibling)
                element(node, d, inner, at(c));
        }
    }

    // The whole value under the holder.
    void run(const FlatParent& holder) {
        const TJSONValue& top = root.root();
        if (IsSimpleJsonValue(top)) {
            add(holder,
                TJSONPairValue(TJSONWorkKind::jwk_field, 0, -1, UnQuote(json_text(root, top)),
                               value_text(root, top), false));
            raise(1);
            return;
        }
        const bool array = top.kind == TJSONValue::Array;
        const QString key = array ? QStringLiteral("ROOT-ARRAY") : QStringLiteral("ROOT");
        const QString marker = array ? QStringLiteral("Array") : QStringLiteral("Value");
        const FlatParent start =
            add(holder, TJSONPairValue(TJSONWorkKind::jwk_start, 1, 0, key, marker, array));
        for (std::int32_t c = top.first_child; c >= 0; c = at(c).next_sibling) {
            if (array)
                element(start, 1, QString(), at(c));
            else
                pair(start, 1, QString(), at(c));
        }
        add(holder, TJSONPairValue(TJSONWorkKind::jwk_end, 1, 0, key, marker, array));
    }
};

void TNY_JSONDocument::splite() {
    FIndex = 0;
    FNode->Clear();
    if (!FRootValue) return;
    auto keep = [](const FlatParent& under, TJSONPairValue&& rec) {
        return under.node->Add(std::move(rec));
    };
    Flattener<decltype(keep)> f{*this, *FRootValue, keep};
    f.next_index = FIndex;
    f.max_level = FMaxLevel;
    f.run(FlatParent{FNode.get(), FNode->Data.AbsoluteIndex, 0, FNode->Data.isArray});
    FIndex = f.next_index;
    FMaxLevel = f.max_level;
}

void TNY_JSONDocument::ForEachValueRecord(
    int level, int to_level, const std::function<void(const TJSONPairValue&)>& fn) const {
    if (!FRootValue) return;
    if (to_level < level) to_level = level;
    auto pass = [&](const FlatParent& under, TJSONPairValue&& rec) -> TJSONNode* {
        const int depth = under.depth + 1;
        if (level == -1 || (depth >= level + 1 && depth <= to_level + 1)) fn(rec);
        return nullptr;
    };
    Flattener<decltype(pass)> f{*this, *FRootValue, pass};
    f.run(FlatParent{});
}

namespace {

template <typename Fn>
void walk(const TJSONNode* node, int depth, int level, int to_level, Fn& fn) {
    for (const TJSONNode* child : node->Items()) {
        if (level == -1 || (depth >= level + 1 && depth <= to_level + 1)) fn(child->Data);
        walk(child, depth + 1, level, to_level, fn);
    }
}

}  // namespace

void TNY_JSONDocument::ForEachRecord(int level, int to_level,
                                     const std::function<void(const TJSONPairValue&)>& fn) const {
    if (to_level < level) to_level = level;
    walk(FNode.get(), 1, level, to_level, fn);
}

void TNY_JSONDocument::GetListLevel(TJSONList<TJSONPairValue>& list) const {
    list.Clear();
    if (list.ToLevel < list.Level) list.ToLevel = list.Level;
    list.Lock();
    auto& items = list.List();
    ForEachRecord(list.Level, list.ToLevel, [&](const TJSONPairValue& r) { items.push_back(r); });
    list.UnLock();
}
