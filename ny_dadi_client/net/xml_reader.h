// TNY_xml_parser: reads an XML text into a flat list of items in document order, one per
// element (and, when asked, one per end tag), each with its tag name, depth, text content,
// content kind and attributes. Every XML reply and command of the client is read this way:
// callers scan a text, then walk XmlNode by index and test each item's tag name.
//
// Malformed text gives the items read before the fault; nothing is raised or logged. The
// reader keeps no reference into its scanner after a scan.
//
// One thread at a time (the thread that made the reader); no locks.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "net/xml_scanner.h"

class TNY_xml_node_item {
public:
    // Copies the names and values of attrs (sorted by name) into AttrName and AttrValue;
    // nullptr leaves them empty. attrs is not kept.
    void SetTheAttr(const TAttrList* attrs);

    // The stored content with every "&amp;" turned into "&".
    [[nodiscard]] QString GetContent() const;
    [[nodiscard]] QString Content() const { return GetContent(); }

    QString FNameTag;   // as written; "<?xml?>" for the prolog, "DTD" for a type declaration
    int FDepth = 0;     // 0 at top level and for end-tag items
    QString FContent;   // as stored, before GetContent's "&amp;" rule
    QString FDataType;  // "CDATA", "NORMAL", or '' when the element had no text part
    bool FEndTag = false;
    QStringList AttrName;
    QStringList AttrValue;  // index-aligned with AttrName
    // AttrValue holds the values as written, references undecoded (read without no_amp).
    bool FAttrRaw = false;

    [[nodiscard]] const QString& NameTag() const { return FNameTag; }
    [[nodiscard]] const QString& DataType() const { return FDataType; }
    [[nodiscard]] int Depth() const { return FDepth; }
    [[nodiscard]] bool EndTag() const { return FEndTag; }
};

class TNY_xml_node {
public:
    TNY_xml_node() = default;
    ~TNY_xml_node() { clear_item(); }
    TNY_xml_node(const TNY_xml_node&) = delete;
    TNY_xml_node& operator=(const TNY_xml_node&) = delete;

    [[nodiscard]] int Count() const { return int(items_.size()); }
    // The item at index; nullptr out of range.
    [[nodiscard]] TNY_xml_node_item* Items(int index) const {
        return index < 0 || index >= Count() ? nullptr : items_[size_t(index)].get();
    }
    [[nodiscard]] TNY_xml_node_item* operator[](int index) const { return Items(index); }

    // Index of the first item with that tag name (ASCII case ignored); -1 when none.
    [[nodiscard]] int find(const QString& tag) const;
    // Index of the item's first attribute with that name (case ignored); -1 when none.
    [[nodiscard]] static int find_attr_tag(const TNY_xml_node_item* item, const QString& name);
    // Content of the first item found by find; '' when none.
    [[nodiscard]] QString get_content(const QString& tag) const;
    // Value of the item's first attribute with that name (case ignored); '' when none. Values
    // read as written get their predefined entities and character references decoded; an
    // "&" that starts no such reference stays.
    [[nodiscard]] static QString get_attr_content(const TNY_xml_node_item* item,
                                                  const QString& name);
    // The same value as stored, references undecoded, for readers that decode it themselves.
    [[nodiscard]] static QString get_attr_raw(const TNY_xml_node_item* item, const QString& name);
    // Appends an item and returns it (owned by the list).
    TNY_xml_node_item* add(const QString& tag, const QString& content);
    // Frees all items, last first.
    void clear_item();

private:
    std::vector<std::unique_ptr<TNY_xml_node_item>> items_;
};

// The parts of a text in the order scan_xml_data meets them, for readers that take what they
// need as it comes instead of keeping an item per element. depth is the item's FDepth; text
// is the stored content of the element being read (as FContent would hold it; a later text
// part of the same element replaces it); attributes stay readable in the scanner's CurAttr
// during start and end.
class TNY_xml_part_sink {
public:
    virtual ~TNY_xml_part_sink() = default;
    virtual void prolog(const QString& content, int depth) {}
    virtual void dtd(int depth) {}
    // empty: a tag closed in itself ("/>"), which has no end call.
    virtual void start(const QString& name, int depth, bool empty) = 0;
    virtual void text(const QString& content, bool cdata) = 0;
    // Also the end tag that stops the scan at the top level (no element open then).
    virtual void end(const QString& name) = 0;
};

class TNY_xml_parser {
public:
    TNY_xml_parser() = default;

    // Replaces XmlNode's items by those of text. Unless no_amp is set, every "&" is first
    // written as "&amp;", so references reach the items literally (GetContent turns "&amp;"
    // back into "&"); with no_amp the scanner decodes them.
    void scan_xml_data(const QString& text, bool no_amp = false);
    // The same reading without items: the parts go to sink as they are scanned.
    void scan_xml_parts(const QString& text, bool no_amp, TNY_xml_part_sink& sink);

    [[nodiscard]] TXmlParser& XmlScan() { return scan_; }
    [[nodiscard]] TNY_xml_node& XmlNode() { return node_; }
    [[nodiscard]] const TNY_xml_node& XmlNode() const { return node_; }

    // Add an end-tag item after each element's children.
    bool InsertEndTag = false;
    // Add a "DTD" item for a document type declaration.
    bool InsetDTDTag = false;

private:
    TXmlParser scan_;
    TNY_xml_node node_;
};
