// TXmlParser: a non-validating pull scanner for XML 1.0 text. The owner loads a text, starts a
// scan and calls Scan until it returns false; each call describes the next part of the document
// (prolog, comment, processing instruction, document type declaration, tag, text, CDATA) in the
// Cur* members. No tree is built; TNY_xml_parser (xml_reader.h) builds the item list on top.
//
// The scanner reads a NUL-terminated byte buffer in place and decodes names and texts from the
// document's code page. It keeps the declarations of an internal document type subset, applies
// declared attribute defaults and expands entity and character references. It never fails on
// malformed text: an unterminated construct runs to the end of the buffer.
//
// Entity expansion is bounded (nesting, number of expansions and expanded bytes per scan), so a
// hostile document cannot make the scanner build texts without limit; a reference beyond the
// bound expands to nothing.
//
// One thread at a time; no locks.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

class QIODevice;

enum TPartType {
    ptNone,
    ptXmlProlog,
    ptComment,
    ptPI,
    ptDtdc,
    ptStartTag,
    ptEmptyTag,
    ptEndTag,
    ptContent,
    ptCData
};
enum TValueType { vtNormal, vtImplied, vtFixed, vtDefault };
enum TAttrType {
    atUnknown,
    atCData,
    atID,
    atIdRef,
    atIdRefs,
    atEntity,
    atEntities,
    atNmToken,
    atNmTokens,
    atNotation,
    atEnumeration
};
enum TElemType { etEmpty, etAny, etChildren, etMixed };
enum TAttrDefault { adDefault, adRequired, adImplied, adFixed };
enum TDtdElemType { deElement, deAttList, deEntity, deNotation, dePI, deComment, deError };

// An owning list kept sorted by Name (ordinal, case-sensitive). Add inserts before any node of
// the same name, so a lookup by name finds the one added last. T needs a QString member Name.
template <class T>
class TNvpListOf {
public:
    [[nodiscard]] int Count() const { return int(nodes_.size()); }
    // Takes ownership; returns the node.
    T* Add(std::unique_ptr<T> node) {
        auto it = std::lower_bound(nodes_.begin(), nodes_.end(), node->Name,
                                   [](const std::unique_ptr<T>& n, const QString& name) {
                                       return QString::compare(n->Name, name) < 0;
                                   });
        return nodes_.insert(it, std::move(node))->get();
    }
    // The first node with that name, or nullptr.
    [[nodiscard]] T* Node(const QString& name) const {
        int i = IndexOf(name);
        return i < 0 ? nullptr : nodes_[size_t(i)].get();
    }
    [[nodiscard]] T* Node(int index) const {
        return index < 0 || index >= Count() ? nullptr : nodes_[size_t(index)].get();
    }
    [[nodiscard]] int IndexOf(const QString& name) const {
        auto it = std::lower_bound(nodes_.begin(), nodes_.end(), name,
                                   [](const std::unique_ptr<T>& n, const QString& key) {
                                       return QString::compare(n->Name, key) < 0;
                                   });
        return it != nodes_.end() && (*it)->Name == name ? int(it - nodes_.begin()) : -1;
    }
    [[nodiscard]] QString Name(int index) const {
        const T* n = Node(index);
        return n ? n->Name : QString();
    }
    void Delete(int index) {
        if (index >= 0 && index < Count()) nodes_.erase(nodes_.begin() + index);
    }
    void Clear() { nodes_.clear(); }

private:
    std::vector<std::unique_ptr<T>> nodes_;
};

struct TNvpNode {
    virtual ~TNvpNode() = default;
    QString Name;
    QString Value;
};

// Name-value list with Value lookups ('' when absent).
template <class T>
class TNvpValueList : public TNvpListOf<T> {
public:
    [[nodiscard]] QString Value(const QString& name) const {
        const T* n = this->Node(name);
        return n ? n->Value : QString();
    }
    [[nodiscard]] QString Value(int index) const {
        const T* n = this->Node(index);
        return n ? n->Value : QString();
    }
};
using TNvpList = TNvpValueList<TNvpNode>;

struct TAttr : TNvpNode {
    TValueType ValueType = vtNormal;
    TAttrType AttrType = atUnknown;
};
using TAttrList = TNvpValueList<TAttr>;

// One declared attribute; Value is its default value.
struct TAttrDef : TNvpNode {
    QString TypeDef;    // the type keyword, or the enumeration without white space
    QString Notations;  // the list of a NOTATION type, without white space
    TAttrType AttrType = atUnknown;
    TAttrDefault DefaultType = adDefault;
};

// The declared attributes of one element, with its content model.
struct TElemDef : TNvpValueList<TAttrDef> {
    QString Name;
    TElemType ElemType = etAny;
    QString Definition;  // the content model without white space
};
using TElemList = TNvpListOf<TElemDef>;

// Value is the replacement text of an internal entity.
struct TEntityDef : TNvpNode {
    QString SystemId;
    QString PublicId;
    QString NotationName;
};
using TEntityList = TNvpValueList<TEntityDef>;

// Value is the system id.
struct TNotationDef : TNvpNode {
    QString PublicId;
};
using TNotationList = TNvpValueList<TNotationDef>;

struct TExternalID {
    QString PublicId;
    QString SystemId;
    const char* Final = nullptr;
};

// What DtdElementFound is told about one declaration; the pointers live until the next load.
struct TDtdElementRec {
    const char* Start = nullptr;
    const char* Final = nullptr;
    TDtdElemType ElementType = deError;
    TElemDef* ElemDef = nullptr;          // deElement, deAttList
    TEntityDef* EntityDef = nullptr;      // deEntity
    TNotationDef* NotationDef = nullptr;  // deNotation
    QString Target;                       // dePI
    QString Content;                      // dePI
    const TAttrList* AttrList = nullptr;  // dePI
    const char* Pos = nullptr;            // deError
};

class TXmlParser;

struct TEntityStackNode {
    std::unique_ptr<TXmlParser> ExternalEntity;
    QString Encoding;
    int CodePage = 0;
    bool RestoreEncoding = false;
    const char* LastPos = nullptr;
    QByteArray ScanContent;  // UTF-8 replacement text of an internal entity
    const char* Text = nullptr;
    const void* Entity = nullptr;  // the definition being read, to refuse recursion
};

// The code page of an encoding name (case-insensitive); 65001 for names not in the table.
[[nodiscard]] int xml_code_page(const QString& encoding);

class TXmlParser {
public:
    TXmlParser();
    virtual ~TXmlParser();
    TXmlParser(const TXmlParser&) = delete;
    TXmlParser& operator=(const TXmlParser&) = delete;

    void Clear();
    // Each clears first; false leaves the scanner empty.
    bool LoadFromFile(const QString& file_name);
    // Copies size bytes, or up to the first NUL when size < 0.
    bool LoadFromBuffer(const char* data, qsizetype size);
    // Copies the whole device from its start; false at 2 GB or more.
    bool LoadFromStream(QIODevice& stream);
    // Stores the text as UTF-8 and ignores any declared encoding.
    bool LoadFromString(const QString& text);
    bool LoadFromStrings(const QStringList& lines);
    // Reads the caller's NUL-terminated buffer in place; it must outlive the scan.
    void SetBuffer(const char* data);
    void PresetEncoding(const QString& name);

    void StartScan();
    // Moves to the next part; false at the end of the document.
    bool Scan();

    // An external entity's text as a new scanner; this one returns an empty scanner, so no file
    // named by a document is ever opened.
    virtual std::unique_ptr<TXmlParser> LoadExternalEntity(const QString& SystemId,
                                                           const QString& PublicId,
                                                           const QString& Notation);
    // Called for each declaration of the document type declaration.
    virtual void DtdElementFound(const TDtdElementRec& rec) {}

    [[nodiscard]] QString XmlVersion() const { return xml_version_; }
    [[nodiscard]] QString Encoding() const { return encoding_; }
    [[nodiscard]] int CodePage() const { return code_page_; }
    [[nodiscard]] bool Standalone() const { return standalone_; }
    [[nodiscard]] QString RootName() const { return root_name_; }
    [[nodiscard]] bool Normalize() const { return normalize_; }
    void SetNormalize(bool on) { normalize_ = on; }
    [[nodiscard]] QString Source() const { return source_; }
    // The document bytes (never null; "" when there is none).
    [[nodiscard]] const char* DocBuffer() const { return doc_; }
    [[nodiscard]] QString CurEncoding() const { return cur_encoding_; }
    [[nodiscard]] int CurCodePage() const { return cur_code_page_; }
    [[nodiscard]] bool IgnoreEncoding() const { return ignore_encoding_; }
    void SetIgnoreEncoding(bool on) { ignore_encoding_ = on; }

    TElemList Elements;
    TEntityList Entities;
    TEntityList ParEntities;
    TNotationList Notations;

    TPartType CurPartType = ptNone;
    QString CurName;
    QString CurContent;
    TAttrList CurAttr;
    // First and last byte of the current part (in the document or in an entity's text).
    const char* CurStart = nullptr;
    const char* CurFinal = nullptr;

    // Bounds of entity expansion per scan.
    static constexpr int kMaxEntityDepth = 32;
    static constexpr int kMaxEntityExpansions = 10000;
    static constexpr qsizetype kMaxExpandedBytes = 8 * 1024 * 1024;

private:
    friend class TXmlDtdReader;

    void reset_scan_state();
    void set_owned(QByteArray bytes, const QString& source);
    [[nodiscard]] QString decode(const char* s, qsizetype n) const;
    // decode for element names: a document repeats a few names many times, and each is
    // decoded once and then shared.
    QString decode_name(const char* s, qsizetype n);

    // Parts; each gets p at "<" (or the first text byte) and returns where the next part starts.
    const char* read_prolog(const char* p);
    const char* read_pi(const char* p);
    const char* read_tag(const char* p);
    const char* read_content(const char* p);
    const char* read_cdata(const char* p);
    const char* read_dtd(const char* p);
    // Reads name="value" pairs into list; returns where it stopped.
    const char* read_attributes(const char* p, TAttrList& list);
    void apply_declared_attributes();
    void normalize_attribute(TAttr& attr);

    // Entity stack.
    // Make a replacement text (or an external entity's text) the current input; false at a
    // bound or for a recursive reference. resume is where the including text goes on.
    bool push_entity(const TEntityDef* def, const char* resume);
    bool push_external(const TEntityDef* def, const char* resume);
    // Restores the including text's encoding; returns its resume position (nullptr if empty).
    const char* pop_entity();
    void clear_entity_stack();
    [[nodiscard]] bool entity_on_stack(const void* def) const;
    // Takes the bytes of a replacement text from the expansion budget; false when spent.
    bool take_expansion(qsizetype bytes);
    // Expands the references of an attribute or declaration value held as text.
    void expand_text(QStringView text, QString& out, int depth);

    QByteArray buffer_;  // owned bytes, NUL-terminated by QByteArray
    const char* doc_ = "";
    QString source_;
    QString xml_version_;
    QString encoding_;
    int code_page_ = 65001;
    bool ignore_encoding_ = false;
    bool standalone_ = false;
    QString root_name_;
    const char* dtdc_start_ = nullptr;  // the declaration read already, and its end
    const char* dtdc_final_ = nullptr;
    bool normalize_ = true;
    QString cur_encoding_;
    int cur_code_page_ = 65001;

    std::vector<std::unique_ptr<TEntityStackNode>> entity_stack_;
    bool first_scan_ = true;
    const char* next_ = "";
    int expansions_ = 0;
    qsizetype expanded_bytes_ = 0;
    struct TKnownName {
        int code_page;
        QByteArray bytes;
        QString name;
    };
    std::vector<TKnownName> known_names_;
    size_t last_name_ = 0;  // the known name found last
};
