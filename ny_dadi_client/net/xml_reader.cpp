// The flat-item XML reader over the pull scanner. Levels are tracked with an explicit stack of
// parent items rather than recursion, so deeply nested input cannot exhaust the call stack.
#include "net/xml_reader.h"

#include "core/token_strings.h"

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

QString TNY_xml_node::get_attr_content(const TNY_xml_node_item* item, const QString& name) {
    const int i = find_attr_tag(item, name);
    return i < 0 ? QString() : item->AttrValue.value(i);
}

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

void TNY_xml_parser::scan_xml_data(const QString& text, bool no_amp) {
    if (no_amp) {
        scan_.LoadFromString(text);
    } else {
        QString escaped = text;
        escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        scan_.LoadFromString(escaped);
    }
    scan_.SetNormalize(false);
    scan_.StartScan();
    node_.clear_item();

    // parents.back() is the item whose level is being read; empty at the top level.
    std::vector<TNY_xml_node_item*> parents;
    auto depth = [&parents] { return parents.empty() ? 0 : parents.back()->FDepth + 1; };
    static const QString kEmpty = QStringLiteral("empty");
    static const QString kNull = QStringLiteral("null");

    while (scan_.Scan()) {
        switch (scan_.CurPartType) {
            case ptXmlProlog:
                node_.add(QStringLiteral("<?xml?>"), scan_.CurContent)->FDepth = depth();
                break;
            case ptDtdc:
                if (InsetDTDTag) node_.add(QStringLiteral("DTD"), QString())->FDepth = depth();
                break;
            case ptStartTag: {
                TNY_xml_node_item* item = node_.add(scan_.CurName, QString());
                item->FDepth = depth();
                if (scan_.CurAttr.Count() > 0) item->SetTheAttr(&scan_.CurAttr);
                parents.push_back(item);
                break;
            }
            case ptEmptyTag: {
                TNY_xml_node_item* item = node_.add(scan_.CurName, kEmpty);
                item->FDepth = depth();
                if (scan_.CurAttr.Count() > 0) item->SetTheAttr(&scan_.CurAttr);
                if (InsertEndTag) node_.add(scan_.CurName, QString())->FEndTag = true;
                break;
            }
            case ptEndTag:
                if (InsertEndTag) {
                    TNY_xml_node_item* item = node_.add(scan_.CurName, QString());
                    item->FEndTag = true;
                    if (scan_.CurAttr.Count() > 0) item->SetTheAttr(&scan_.CurAttr);
                }
                // Any end tag closes the level being read; at the top level it ends the text.
                if (parents.empty()) return;
                parents.pop_back();
                break;
            case ptContent:
            case ptCData:
                if (!parents.empty()) {
                    TNY_xml_node_item* p = parents.back();
                    p->FDataType = scan_.CurPartType == ptCData ? QStringLiteral("CDATA")
                                                                : QStringLiteral("NORMAL");
                    p->FContent = scan_.CurContent == kNull ? QString() : scan_.CurContent;
                }
                break;
            default:
                break;  // comments and processing instructions
        }
    }
}
