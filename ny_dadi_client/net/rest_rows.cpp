// REST result rows: field access of a row, and the JSON reply turned into rows.
#include "net/rest_rows.h"

#include "core/token_strings.h"
#include "net/json_document.h"

// Existing names are not looked for, so a second field of the same name can be added; lookups then
// find the first one. UpdateString is the way to replace a value.
void TNY_field_items::AddString(const QString& name, const QString& value) {
    if (is_blank(name)) return;
    auto* f = new TNY_field_item;
    f->Fieldname = name;
    f->Value = value;
    Push(f);
}

// Only ValueInt is set. FieldInteger falls back to it when Value is empty, but FieldString does
// not turn the number into text.
void TNY_field_items::AddInteger(const QString& name, int value) {
    if (is_blank(name)) return;
    auto* f = new TNY_field_item;
    f->Fieldname = name;
    f->ValueInt = value;
    Push(f);
}

void TNY_field_items::AddDate(const QString& name, TDateTime value) {
    if (is_blank(name)) return;
    auto* f = new TNY_field_item;
    f->Fieldname = name;
    f->ValueDateTime = value;
    Push(f);
}

// The first match wins, regardless of case. The lock is released on return, so the pointer is
// valid only as long as the row keeps the item.
TNY_field_item* TNY_field_items::Fields(const QString& name) const {
    std::lock_guard g(lock_);
    for (TNY_field_item* f : items_)
        if (f->Fieldname.compare(name, Qt::CaseInsensitive) == 0) return f;
    return nullptr;
}

void TNY_field_items::UpdateString(const QString& name, const QString& value) {
    // The lock spans the search and the change, so two threads cannot both add the same name.
    // Fields takes lock_ again, so it must remain a mutex that its owner can lock repeatedly.
    std::lock_guard g(lock_);
    if (TNY_field_item* f = Fields(name))
        f->Value = value;
    else
        AddString(name, value);
}

QString TNY_field_items::FieldString(const QString& name) const {
    std::lock_guard g(lock_);
    const TNY_field_item* f = Fields(name);
    return f ? f->Value : QString();
}

// The names form one dotted field name: {"data", "field"} looks for "data.field".
QString TNY_field_items::FieldString(const QStringList& names) const {
    return FieldString(names.join(QLatin1Char('.')));
}

// A numeric text in Value comes before ValueInt: " 42 " gives 42, while an empty or non-numeric
// text gives ValueInt. Numeric text that toInt cannot read, for instance because it is too large,
// gives 0.
int TNY_field_items::FieldInteger(const QString& name) const {
    std::lock_guard g(lock_);
    const TNY_field_item* f = Fields(name);
    if (!f) return 0;
    if (f->Value.isEmpty() || !is_number_text(f->Value)) return f->ValueInt;
    bool ok = false;
    const int v = f->Value.trimmed().toInt(&ok);
    return ok ? v : 0;
}

int TNY_field_items::FieldInteger(const QStringList& names) const {
    return FieldInteger(names.join(QLatin1Char('.')));
}

// A missing field gives the current server time, not a zero date, so the result does not show
// whether the field exists.
TDateTime TNY_field_items::FieldDate(const QString& name) const {
    std::lock_guard g(lock_);
    const TNY_field_item* f = Fields(name);
    return f ? f->ValueDateTime : server_now();
}

// ---- table ----------------------------------------------------------------------------------

TNY_table_fields::TNY_table_fields() : FJSONDoc(std::make_unique<TNY_JSONDocument>()) {}

TNY_table_fields::~TNY_table_fields() = default;

// The value is compared with case. Since a missing field reads as an empty text, searching for an
// empty value also matches rows without that field.
bool TNY_table_fields::find_value(const QString& value, const QString& field) const {
    for (TNY_field_items* row : List())
        if (row->FieldString(field) == value) return true;
    return false;
}

TNY_field_items* TNY_table_fields::find_keyindex(int n) const {
    for (TNY_field_items* row : List())
        if (row->KeyIndex == n) return row;
    return nullptr;
}

TNY_field_items* TNY_table_fields::find_fields(int n) const {
    for (TNY_field_items* row : List())
        if (row->AbsoluteIndex == n) return row;
    return nullptr;
}

// Values are compared as text without case, so "10" comes before "9" in ascending order. Rows with
// equal keys keep their order, and rows without the key count as empty and come first when
// ascending.
void TNY_table_fields::sort(bool ascending) {
    std::lock_guard g(lock_);
    const QString key = SortKey;
    std::stable_sort(items_.begin(), items_.end(), [&](TNY_field_items* a, TNY_field_items* b) {
        const int c = a->FieldString(key).compare(b->FieldString(key), Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
}

void TNY_table_fields::SortAsc() {
    sort(true);
}

void TNY_table_fields::SortDesc() {
    sort(false);
}

// Appends to the rows already there and does not reset errorValue. The callers clear the table
// first, since row numbers restart at 1 here and find_keyindex would otherwise hit an older row.
void TNY_table_fields::JSONToTableFields(const QString& json_text) {
    FJSONDoc->SetJsonText(json_text);
    FJSONDoc->splite();
    TJSONList<TJSONPairValue> list;
    list.Level = 0;
    list.ToLevel = FJSONDoc->MaxLevel();
    FJSONDoc->GetListLevel(list);
    list.Lock();
    int count = 0;
    int start_level = -1;
    TNY_field_items* current = nullptr;
    for (const TJSONPairValue& rec : list.List()) {
        switch (rec.gubun) {
            case TJSONWorkKind::jwk_start: {
                ++count;
                auto* row = new TNY_field_items;
                row->KeyIndex = count;
                row->AbsoluteIndex = rec.AbsoluteIndex;
                row->ParentIndex = rec.ParentIndex;
                row->Name = rec.KeyName;
                row->IsArray = rec.isArray;
                row->Level = rec.Level;
                row->ParentLevel = rec.ParentLevel;
                current = row;
                Push(row);
                start_level = rec.Level;
                break;
            }
            case TJSONWorkKind::jwk_field: {
                // After a nested object has ended, current is null and the owner must be looked
                // up. In {"a":1,"b":{"c":2},"d":3} a and c go to the row just started, while d
                // comes after the end of b and finds the outer row through its ParentIndex.
                TNY_field_items* row = current;
                if (!row)
                    row = rec.isArray && rec.Level == start_level ? find_keyindex(count)
                                                                  : find_fields(rec.ParentIndex);
                if (row)
                    row->AddString(rec.KeyName,
                                   rec.Value == QLatin1String("null") ? QString() : rec.Value);
                // Checked even if no row was found for the field. With several matches the last
                // one stays, and a null is kept here as the text "null", unlike in the row.
                if (!is_blank(errorFieldName) &&
                    errorFieldName.compare(rec.KeyName, Qt::CaseInsensitive) == 0)
                    errorValue = rec.Value;
                break;
            }
            case TJSONWorkKind::jwk_end:
                current = nullptr;
                break;
        }
    }
    list.UnLock();
}

QString TNY_table_fields::GetKey(const QStringList& keys) const {
    return keys.join(FJSONDoc->Seperator);
}

namespace {

// Only the first row of that name is read; if it lacks the field, the result is empty and later
// rows are not tried. Parent "data" with key "message" reads the field "data.message", while an
// empty parent reads the plain key in the row "ROOT".
QString value_of(const TNY_table_fields& table, const QString& parent, const QString& key) {
    const QString name = parent.isEmpty() ? QStringLiteral("ROOT") : parent;
    for (TNY_field_items* row : table.List()) {
        if (row->Name != name) continue;
        return name == QLatin1String("ROOT") ? row->FieldString(key)
                                             : row->FieldString(name + QLatin1Char('.') + key);
    }
    return {};
}

}  // namespace

QString TNY_table_fields::GetValue(const QString& parent_key, const QString& key) const {
    return value_of(*this, parent_key, key);
}

QString TNY_table_fields::GetValue(const QStringList& keys, const QString& sub_key) const {
    return value_of(*this, keys.join(QLatin1Char('.')), sub_key);
}

// A negative parent_index accepts the array rows of any parent; otherwise only those with that
// ParentIndex are taken. The pointers refer to rows still held by the table, so use them before it
// is cleared.
std::vector<TNY_field_items*> TNY_table_fields::GetArray(const QString& parent_key,
                                                         int parent_index) const {
    std::vector<TNY_field_items*> out;
    for (TNY_field_items* row : List())
        if (row->IsArray && row->Name == parent_key &&
            (parent_index < 0 || row->ParentIndex == parent_index))
            out.push_back(row);
    return out;
}
