// The flat-item XML reader over the pull scanner. Levels are tracked with an explicit stack of
// parent items rather than recursion, so deeply nested input cannot exhaust the call stack.
#include "net/xml_reader.h"

#include "core/token_strings.h"
#include "net/xml_scanner_internal.h"

// Both lists are emptied before the null test, so an item filled twice keeps no old pairs. They
// grow in step, so one index reads a name and its value.
void TNY_xml_node_item::SetTheAttr(const TAttrList* attrs) {
    AttrName.clear();
    AttrValue.clear();
    if (!attrs) return;
    AttrName.reserve(attrs->Count());
    AttrValue.reserve(attrs->Count());
    for (int i = 0; i < attrs->Count(); ++i) {
        const TAttr* a = attrs->Node(i);
        AttrName.append(a->Name);
        AttrValue.append(a->Value);
    }
}

// A single pass whose result is not searched again: "&amp;lt;" becomes "&lt;" and stays so. Other
// references are left to the caller.
QString TNY_xml_node_item::GetContent() const {
    if (!FContent.contains(QLatin1Char('&'))) return FContent;
    QString out = FContent;
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

int TNY_xml_node::find(const QString& tag) const {
    for (int i = 0; i < Count(); ++i)
        if (ascii_equal_ci(items_[size_t(i)]->FNameTag, tag)) return i;
    return -1;
}

int TNY_xml_node::find_attr_tag(const TNY_xml_node_item* item, const QString& name) {
    if (!item) return -1;
    for (int i = 0; i < item->AttrName.size(); ++i)
        if (ascii_equal_ci(item->AttrName[i], name)) return i;
    return -1;
}

QString TNY_xml_node::get_content(const QString& tag) const {
    const int i = find(tag);
    return i < 0 ? QString() : items_[size_t(i)]->GetContent();
}

namespace {

// Servers also send a bare "&" in values, so only a well-formed reference is decoded; anything
// else stays as written.
QString decode_value_references(const QString& value) {
    if (!value.contains(QLatin1Char('&'))) return value;
    constexpr qsizetype kLongestName = 10;  // "#x10FFFF" and the entity names fit
    QString out;
    out.reserve(value.size());
    qsizetype i = 0;
    while (i < value.size()) {
        const qsizetype amp = value.indexOf(QLatin1Char('&'), i);
        if (amp < 0) break;
        out += QStringView(value).mid(i, amp - i);
        const qsizetype semi = value.indexOf(QLatin1Char(';'), amp + 1);
        const QStringView name = QStringView(value).mid(amp + 1, semi - amp - 1);
        bool decoded = false;
        // semi is -1 when no ";" follows, so the first test turns that away along with the empty
        // "&;". The length test rejects a ";" that merely occurs further on in the text.
        if (semi > amp + 1 && name.size() <= kLongestName) {
            if (name.startsWith(u'#')) {
                const char32_t c = xml_scan::parse_char_ref(name.mid(1));
                if (c) {
                    xml_scan::append_ucs4(c, out);
                    decoded = true;
                }
            } else {
                decoded = xml_scan::predefined_entity(name, out);
            }
        }
        if (decoded) {
            i = semi + 1;
        } else {
            out += QLatin1Char('&');
            // Resumes just behind the kept "&", not behind the ";", so a later reference is still
            // found: "a&b&lt;c" first tries the name "b&lt", keeps that "&", then decodes "&lt;"
            // and gives "a&b<c".
            i = amp + 1;
        }
    }
    out += QStringView(value).mid(i);
    return out;
}

}  // namespace

QString TNY_xml_node::get_attr_raw(const TNY_xml_node_item* item, const QString& name) {
    const int i = find_attr_tag(item, name);
    return i < 0 ? QString() : item->AttrValue.value(i);
}

// Decodes only values stored as written. With no_amp the scanner has decoded them already, and a
// second pass would turn the "&lt;" it made from "&amp;lt;" into "<".
QString TNY_xml_node::get_attr_content(const TNY_xml_node_item* item, const QString& name) {
    const QString value = get_attr_raw(item, name);
    return item && item->FAttrRaw ? decode_value_references(value) : value;
}

// The returned pointer stays good while the list grows, because the vector moves the owning
// pointers and not the items. TItemSink relies on this for parents_; clear_item ends the life of
// such pointers.
TNY_xml_node_item* TNY_xml_node::add(const QString& tag, const QString& content) {
    auto item = std::make_unique<TNY_xml_node_item>();
    item->FNameTag = tag;
    item->FContent = content;
    items_.push_back(std::move(item));
    return items_.back().get();
}

void TNY_xml_node::clear_item() {
    while (!items_.empty()) items_.pop_back();
}

namespace {

// Builds the item list of scan_xml_data.
class TItemSink final : public TNY_xml_part_sink {
public:
    TItemSink(TNY_xml_node& node, const TAttrList& attrs, bool end_tags, bool dtd_tags,
              bool raw_values)
        : node_(node),
          attrs_(attrs),
          end_tags_(end_tags),
          dtd_tags_(dtd_tags),
          raw_values_(raw_values) {}
    void prolog(const QString& content, int depth) override {
        node_.add(QStringLiteral("<?xml?>"), content)->FDepth = depth;
    }
    void dtd(int depth) override {
        if (dtd_tags_) node_.add(QStringLiteral("DTD"), QString())->FDepth = depth;
    }
    void start(const QString& name, int depth, bool empty) override {
        static const QString kEmpty = QStringLiteral("empty");
        // A self-closed tag gets the word "empty" as its content, so "<a/>" and "<a></a>" can be
        // told apart: the second is stored with "".
        TNY_xml_node_item* item = node_.add(name, empty ? kEmpty : QString());
        item->FDepth = depth;
        item->FAttrRaw = raw_values_;
        if (attrs_.Count() > 0) item->SetTheAttr(&attrs_);
        if (!empty)
            parents_.push_back(item);
        else if (end_tags_)
            node_.add(name, QString())->FEndTag = true;
    }
    // Needs an open element, which the depth test in scan_xml_parts ensures. Each call overwrites
    // the last: "<a>x<b/>y</a>" leaves "y" in a.
    void text(const QString& content, bool cdata) override {
        TNY_xml_node_item* p = parents_.back();
        p->FDataType = cdata ? QStringLiteral("CDATA") : QStringLiteral("NORMAL");
        p->FContent = content;
    }
    // The name is not matched against the open element: "<a></b>" closes a, and the end-tag item,
    // if asked for, is named b.
    void end(const QString& name) override {
        if (end_tags_) {
            TNY_xml_node_item* item = node_.add(name, QString());
            item->FEndTag = true;
            item->FAttrRaw = raw_values_;
            if (attrs_.Count() > 0) item->SetTheAttr(&attrs_);
        }
        if (!parents_.empty()) parents_.pop_back();  // none: the top level's end
    }

private:
    TNY_xml_node& node_;
    const TAttrList& attrs_;
    bool end_tags_, dtd_tags_, raw_values_;
    std::vector<TNY_xml_node_item*> parents_;  // the items whose level is being read
};

}  // namespace

void TNY_xml_parser::scan_xml_data(const QString& text, bool no_amp) {
    node_.clear_item();
    TItemSink sink(node_, scan_.CurAttr, InsertEndTag, InsetDTDTag, !no_amp);
    scan_xml_parts(text, no_amp, sink);
}

void TNY_xml_parser::scan_xml_parts(const QString& text, bool no_amp, TNY_xml_part_sink& sink) {
    // A text without "&" has nothing to escape: the search for it over a whole reply page is
    // dearer than this one quick look.
    if (no_amp || !text.contains(QLatin1Char('&'))) {
        scan_.LoadFromString(text);
    } else {
        QString escaped = text;
        // References are escaped too: "&lt;" goes in as "&amp;lt;" and the scanner gives back
        // "&lt;". CDATA is not decoded by the scanner, so an "&" there is stored as "&amp;" until
        // GetContent turns it back.
        escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        scan_.LoadFromString(escaped);
    }
    // Must follow the load, since loading runs Clear, which switches normalizing on again. With it
    // off, blank text between tags arrives as a part too.
    scan_.SetNormalize(false);
    scan_.StartScan();

    // The number of open elements: the depth of the next item.
    int depth = 0;
    static const QString kNull = QStringLiteral("null");
    while (scan_.Scan()) {
        switch (scan_.CurPartType) {
            case ptXmlProlog:
                sink.prolog(scan_.CurContent, depth);
                break;
            case ptDtdc:
                sink.dtd(depth);
                break;
            case ptStartTag:
                // Passes the depth before raising it: in "<a><b/></a>" a gets 0 and b gets 1, and
                // the end tag brings the count back to 0.
                sink.start(scan_.CurName, depth++, false);
                break;
            case ptEmptyTag:
                sink.start(scan_.CurName, depth, true);
                break;
            case ptEndTag:
                // Any end tag closes the level being read; at the top level it ends the text.
                if (depth == 0) {
                    sink.end(scan_.CurName);
                    return;
                }
                --depth;
                sink.end(scan_.CurName);
                break;
            case ptContent:
            case ptCData:
                // Text outside any element has no owner and is dropped. The exact word "null" is
                // delivered as an empty string, but the call is still made, so the content kind is
                // set.
                if (depth > 0)
                    sink.text(scan_.CurContent == kNull ? QString() : scan_.CurContent,
                              scan_.CurPartType == ptCData);
                break;
            default:
                break;  // comments and processing instructions
        }
    }
}
