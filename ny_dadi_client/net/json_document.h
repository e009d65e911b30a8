// TNY_JSONDocument: our JSON reader. It parses a JSON text (a REST reply, a server packet body)
// into a compact value tree and flattens that into an ordered sequence of pair records hung in
// a TNode tree, which the row builders turn into fetch rows. Unlike QJsonDocument it keeps the
// members in their textual order (duplicates included) and numbers as written.
//
// Bad input: a text that is not valid JSON keeps the values read before the fault, so
// splite still gives those records, and ParseError() is set; JsonText then reads ''. Nesting
// depth and text size are bounded (kMaxDepth, kMaxTextChars).
//
// A document is used by one thread at a time; it takes no locks. TJSONList is locked.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "net/tree_node.h"

enum class TJSONWorkKind : std::uint8_t { jwk_field = 0, jwk_start = 1, jwk_end = 2 };

// "jwk_field", "jwk_start", "jwk_end"; '' for any other value.
[[nodiscard]] QString json_work_kind_name(TJSONWorkKind kind);

struct TJSONPairValue {
    // The all-zero record of the root holder.
    TJSONPairValue() = default;
    // Both indexes -1 until the record is placed in the tree.
    TJSONPairValue(TJSONWorkKind kind, int level, int parent_level, QString key, QString value,
                   bool is_array)
        : Level(level),
          ParentLevel(parent_level),
          gubun(kind),
          isArray(is_array),
          KeyName(std::move(key)),
          Value(std::move(value)) {}

    std::int32_t ParentIndex = 0;    // AbsoluteIndex of the record this one hangs under
    std::int32_t AbsoluteIndex = 0;  // creation number within one flattening
    std::int32_t Level = 0;
    std::int32_t ParentLevel = 0;
    TJSONWorkKind gubun = TJSONWorkKind::jwk_field;
    bool isArray = false;
    QString KeyName;  // dotted path key
    QString Value;    // value text, or the marker text of a start or end record
};

using TJSONNode = TNode<TJSONPairValue>;

// A locked list of copied records with the level range GetListLevel takes. Any thread.
template <typename T>
class TJSONList {
public:
    int Level = -1;
    int ToLevel = -1;

    [[nodiscard]] int Count() const {
        std::lock_guard g(lock_);
        return int(items_.size());
    }
    void Add(const T& item) {
        std::lock_guard g(lock_);
        items_.push_back(item);
    }
    void Clear() {
        std::lock_guard g(lock_);
        items_.clear();
    }
    // The inner list; a caller that walks it while others may change it holds Lock().
    [[nodiscard]] std::vector<T>& List() {
        std::lock_guard g(lock_);
        return items_;
    }
    void Lock() { lock_.lock(); }
    void UnLock() { lock_.unlock(); }
    // A copy of record i (0-based); the caller keeps i below Count().
    [[nodiscard]] T at(int i) const {
        std::lock_guard g(lock_);
        return items_[size_t(i)];
    }

private:
    mutable std::recursive_mutex lock_;
    std::vector<T> items_;
};

// One parsed value. Texts are ranges of the document's stripped text; a string's range lies
// between its quotes and still holds its escapes when `escaped` is set.
struct TJSONValue {
    enum Kind : std::uint8_t { Null, False, True, Number, String, Object, Array };
    Kind kind = Null;
    bool escaped = false;       // the string text holds backslash escapes
    bool name_escaped = false;  // the member name holds backslash escapes
    std::int32_t text_pos = 0, text_len = 0;
    std::int32_t name_pos = 0, name_len = 0;  // member name, for members of an object
    std::int32_t first_child = -1, last_child = -1, next_sibling = -1;
};

// The parsed value of a document: the stripped text and the values, the root first.
struct TJSONRootValue {
    QString text;
    std::vector<TJSONValue> values;
    [[nodiscard]] const TJSONValue& root() const { return values.front(); }
};

class TNY_JSONDocument {
public:
    static constexpr int kMaxDepth = 512;                 // nested objects and arrays
    static constexpr qsizetype kMaxTextChars = 32 << 20;  // longer texts are refused

    TNY_JSONDocument();
    ~TNY_JSONDocument();
    TNY_JSONDocument(const TNY_JSONDocument&) = delete;
    TNY_JSONDocument& operator=(const TNY_JSONDocument&) = delete;

    // Sets the text and parses it; the same text again does nothing. Drops the records.
    void SetJsonText(const QString& text);
    [[nodiscard]] const QString& JsonText() const { return FJsonText; }

    // Flattens the parsed value into records under Node(), replacing earlier ones.
    void splite();
    // Fills the list with copies of the records whose depth lies in its range.
    void GetListLevel(TJSONList<TJSONPairValue>& list) const;
    // Calls fn with every record whose depth lies in the range, in document order (the
    // level filter of GetListLevel, without copying).
    void ForEachRecord(int level, int to_level,
                       const std::function<void(const TJSONPairValue&)>& fn) const;
    // The records splite would make, in the same order and through the same level filter,
    // made straight from the parsed value and kept by none (Node() is left alone). Their
    // indexes count from 0 as a first splite's do.
    void ForEachValueRecord(int level, int to_level,
                            const std::function<void(const TJSONPairValue&)>& fn) const;

    [[nodiscard]] bool IsActive() const { return FRootValue != nullptr; }
    // Set when the last parse met malformed or oversized input (the partial value stays).
    [[nodiscard]] bool ParseError() const { return FParseError; }
    // Offset into the stripped text where the fault was found; -1 without one.
    [[nodiscard]] qsizetype ErrorPosition() const { return FErrorPos; }
    // Size of the value written as compact UTF-8 JSON; 0 when not active.
    [[nodiscard]] qint64 EstimatedByteSize() const;

    [[nodiscard]] const TJSONRootValue* RootValue() const { return FRootValue.get(); }
    [[nodiscard]] TJSONNode* Node() const { return FNode.get(); }
    [[nodiscard]] int MaxLevel() const { return FMaxLevel; }
    QString Seperator = QStringLiteral(".");
    // Runs after every parse, whether or not it succeeded.
    std::function<void(TNY_JSONDocument*)> OnChange;

    // ---- class-level helpers ----
    [[nodiscard]] static bool IsSimpleJsonValue(const TJSONValue& value);
    // The text without its first and last character; '' for fewer than three characters.
    [[nodiscard]] static QString UnQuote(const QString& text);
    // Drops Unicode white space outside string literals.
    [[nodiscard]] static QString StripNonJson(const QString& text);
    // Escapes \b \t \n \f \r, "/", backslash and the double quote.
    [[nodiscard]] static QString escapeJSON(const QString& text);

    // Texts of a parsed value: the value text (strings unescaped, numbers as written,
    // "true", "false", "null") and its JSON text.
    [[nodiscard]] static QString value_text(const TJSONRootValue& root, const TJSONValue& v);
    [[nodiscard]] static QString json_text(const TJSONRootValue& root, const TJSONValue& v);

protected:
    virtual void DoChange();

private:
    struct FlatParent;
    template <typename Sink>
    struct Flattener;
    void parse();

    std::unique_ptr<TJSONNode> FNode;
    std::unique_ptr<TJSONRootValue> FRootValue;
    int FMaxLevel = 0;
    int FIndex = 0;
    QString FJsonText;
    bool FParseError = false;
    qsizetype FErrorPos = -1;
};
