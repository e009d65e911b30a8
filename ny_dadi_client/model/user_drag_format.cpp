// The own drag and clipboard format (see the header).
#include "model/user_drag_format.h"

#include <QMimeData>
#include <atomic>

#include "model/contacts_item.h"
#include "model/friends.h"
#include "platform/ansi_codec.h"

namespace {

// The format number handed out by GetClipboardFormat: the drop target's own-format code.
constexpr int kUserDragFormatNumber = 9977;

std::atomic<unsigned>& registered_directions() {
    static std::atomic<unsigned> directions{0};
    return directions;
}

QString join_fields(const QStringList& fields) {
    return fields.join(kUserDragFieldSeparator);
}

}  // namespace

void register_user_drag_formats() {
    registered_directions() = ddSource | ddTarget;
}

void unregister_user_drag_formats() {
    registered_directions() = 0;
}

bool user_drag_format_registered(TNY_drag_direction direction) {
    return (registered_directions() & direction) != 0;
}

// ---- TNY_user_ClipboardFormat ------------------------------------------------------------------

int TNY_user_ClipboardFormat::GetClipboardFormat() {
    static const int number = kUserDragFormatNumber;
    return number;
}

void TNY_user_ClipboardFormat::Assign(const QString& text) {
    Lines.clear();
    qsizetype start = 0;
    const qsizetype size = text.size();
    // A line ends at CR LF, CR or LF; a last line without an end still counts.
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        Lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < size) Lines << text.mid(start);
}

QString TNY_user_ClipboardFormat::AssignTo() const {
    QString text;
    for (const QString& line : Lines) text += line + QStringLiteral("\r\n");
    return text;
}

bool TNY_user_ClipboardFormat::GetData(const QMimeData* data) {
    const QString name = QLatin1String(kUserDragFormatName);
    if (!data || !user_drag_format_registered(ddTarget) || !data->hasFormat(name)) return false;
    Assign(decode_own_drag_text(data->data(name)));
    return true;
}

bool TNY_user_ClipboardFormat::SetData(QMimeData& data) const {
    if (!user_drag_format_registered(ddSource) || !HasData()) return false;
    const QString text = AssignTo();
    // The own format first: a reader that takes the first format it knows gets the lines.
    data.setData(QLatin1String(kUserDragFormatName), encode_own_drag_text(text));
    data.setText(text);
    return true;
}

// ---- TNY_user_DataFormat -----------------------------------------------------------------------

void TNY_user_DataFormat::Clear() {
    if (OnChanging) OnChanging();
    FNY_drag_user.clear();
}

void TNY_user_DataFormat::add_fields(const QStringList& fields) {
    FNY_drag_user << join_fields(fields);
}

void TNY_user_DataFormat::Add_user(const TNY_contacts_item* user) {
    if (!user) return;
    TNY_registry_lock lock;  // the presence worker writes these fields
    add_fields({user->user_id, user->user_name, QString::number(user->user_state),
                user->user_tel_ipphone_trk + user->user_tel_ipphone, user->user_tel_mobile,
                user->user_tel_home, user->user_tel_office,
                user->user_tel_ipphone_trk + user->user_tel_company, user->user_tel_fax});
}

void TNY_user_DataFormat::Add_user(const TNY_select_users* user) {
    if (!user) return;
    add_fields({user->user_id, user->user_name, QString::number(user->user_state),
                user->user_tel_ipphone, user->user_tel_mobile, user->user_tel_home,
                user->user_tel_office, user->user_tel_company, user->user_tel_fax});
}

void TNY_user_DataFormat::Add_text(const QString& key, const QString& user_id,
                                   const QString& text) {
    add_fields({key, user_id, text});
}

QMimeData* TNY_user_DataFormat::make_mime_data() const {
    auto* data = new QMimeData;
    TNY_user_ClipboardFormat clipboard;
    AssignTo(clipboard);
    clipboard.SetData(*data);
    return data;
}

bool TNY_user_DataFormat::read_mime_data(const QMimeData* data) {
    TNY_user_ClipboardFormat clipboard;
    if (!clipboard.GetData(data)) return false;
    Assign(clipboard);
    return true;
}
