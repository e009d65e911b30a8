// The program's own drag and clipboard format: dragged users, groups and list lines travel as
// text lines, one item a line, fields separated by BEL (U+0007); a drop handler takes the first
// field of each line as its key (a user id, an address-book id or a line key). Fields are not
// escaped: a BEL inside a text splits that field.
//
// TNY_user_DataFormat is what a window fills before it starts a drag (the main window and the
// message box keep one each); TNY_user_ClipboardFormat is the same lines in the registered
// format "NYDadi format" of a QMimeData. The source offers that format (the lines as ANSI text
// ending in NUL, the form the drop target reads) and the lines as plain Unicode text; the
// offer and the read happen only while the formats are registered (register_user_drag_formats
// at start-up, unregister_user_drag_formats at exit).
//
// Threads: main thread only (drags and the clipboard live there).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/drag_format.h"

class QMimeData;
class TNY_contacts_item;
class TNY_addr_item;
class TOnChatView;
struct TNY_select_users;

// The registered name of the format (the one name every writer and reader uses).
inline constexpr const char* kUserDragFormatName = kNYDadiFormatName;
// The field separator of a line.
inline constexpr QChar kUserDragFieldSeparator = QChar(0x07);

// Where a registered clipboard format may be used.
enum TNY_drag_direction : unsigned { ddSource = 1, ddTarget = 2 };

// Registers the user data format with its compatible clipboard format (priority 0, drag source
// and drop target). Idempotent.
void register_user_drag_formats();
// Removes both registrations. Idempotent.
void unregister_user_drag_formats();
// Whether the clipboard format is registered for the direction.
[[nodiscard]] bool user_drag_format_registered(TNY_drag_direction direction);

// The lines as the clipboard carries them.
class TNY_user_ClipboardFormat {
public:
    // The format's number: registered once per process on first use, then the same. It equals
    // the drop target's code of the own format, so a drop handler can compare the two.
    [[nodiscard]] static int GetClipboardFormat();

    // The format's own line list.
    QStringList Lines;

    // From text: the text's lines (split at CR LF, CR or LF) become the line list.
    void Assign(const QString& text);
    // To text: every line followed by CR LF.
    [[nodiscard]] QString AssignTo() const;
    [[nodiscard]] bool HasData() const { return !Lines.isEmpty(); }

    // Reads the lines from a drop's or the clipboard's data: the own format when offered, else
    // nothing (false). Not registered as drop target: false.
    bool GetData(const QMimeData* data);
    // Puts the lines into data in the own format and as plain text. Not registered as drag
    // source, or nothing held: data stays as it is and the result is false.
    bool SetData(QMimeData& data) const;
};

// The lines a window drags.
class TNY_user_DataFormat {
public:
    TNY_user_DataFormat() = default;

    // Raised before the lines are emptied, so an offered drag can let go of them.
    std::function<void()> OnChanging;

    [[nodiscard]] const QStringList& drag_user() const { return FNY_drag_user; }
    void set_drag_user(const QStringList& lines) { FNY_drag_user = lines; }

    void Clear();
    void Assign(const TNY_user_ClipboardFormat& source) { FNY_drag_user = source.Lines; }
    void AssignTo(TNY_user_ClipboardFormat& destination) const {
        destination.Lines = FNY_drag_user;
    }
    [[nodiscard]] bool HasData() const { return !FNY_drag_user.isEmpty(); }
    [[nodiscard]] bool NeedsData() const { return FNY_drag_user.isEmpty(); }

    // One line for a registry contact: id, name, state, trunk + IP phone, mobile, home, office,
    // trunk + company phone, fax. Reads the entry under the registry lock; nothing for null.
    void Add_user(const TNY_contacts_item* user);
    // One line for a picked user: id, name, state, IP phone, mobile, home, office, company
    // phone, fax. Nothing for null.
    void Add_user(const TNY_select_users* user);
    // One line for an address-book entry: id, group id, caption, "9", "GROUP" or "USER",
    // mobile, three empty fields, fax. Nothing for null.
    void Add_user(const TNY_addr_item* item);
    // One line: key, user id, text.
    void Add_text(const QString& key, const QString& user_id, const QString& text);
    // Replaces the lines with the transcript view's selected lines (key, sender, subject) in
    // selection order; with one selected line or none, only the view's current line, when it
    // has one. Nothing without a view. Built with the transcript view (rows library).
    void Add_text_of_chatview(const TOnChatView* view);

    // A new QMimeData carrying the lines for a drag or the clipboard (the caller or the drag
    // takes it). Empty of formats when nothing is held or the format is not registered.
    [[nodiscard]] QMimeData* make_mime_data() const;
    // The lines of a drop's data; false (lines unchanged) when it carries none.
    bool read_mime_data(const QMimeData* data);

private:
    void add_fields(const QStringList& fields);

    QStringList FNY_drag_user;
};
