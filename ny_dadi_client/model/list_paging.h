// The paging state of the memo, link-alert and call-history lists (how far a list was read and
// which line objects it shows), and the small text routines of their rows: the sender caption
// of a chat line and the caption of a list line by its control kind.
//
// Threads: the lists are used on the main thread by the list views' fetch handlers;
// TNY_phone_list also takes its own lock in every operation (it derives from the locked list).
#pragma once

#include <QString>
#include <vector>

#include "core/log_thread.h"
#include "core/safe_thread_list.h"
#include "model/chat_line_record.h"
#include "model/list_rows.h"

struct TNY_dadi_config;

class TOnTreeview;
class TNY_contacts_item;

// One list of line objects with its paging flags. Line is the view's line object type; it
// has a QString member Linekey. The list does not own its line objects: the view's rows do.
template <class Line>
class TNY_msg_list_of {
public:
    TNY_msg_list_of() = default;
    ~TNY_msg_list_of() { add_log(QStringLiteral("[TNY_msg_list.Destroy]..."), 0); }
    TNY_msg_list_of(const TNY_msg_list_of&) = delete;
    TNY_msg_list_of& operator=(const TNY_msg_list_of&) = delete;

    TOnTreeview* Ftreeview = nullptr;  // the view the list belongs to (not owned)
    bool FFirstReadData = false;       // the first page was read
    bool FLastReadData = false;        // the last read returned rows
    bool FIsReadData = false;          // a read is running
    bool FEndData = false;             // no more rows to read
    int FOffset = 0;                   // paging offset

    // Forgets the view and the line objects (without freeing them), flags false, offset 0.
    void clear_all_msg_list() {
        Ftreeview = nullptr;
        FFirstReadData = FLastReadData = FIsReadData = FEndData = false;
        FOffset = 0;
        Fmsg_list.clear();
    }
    // Appends the line; an entry with the same key leaves the list first (not freed).
    void add_msg_lineinfo(Line* Alineinfo) {
        if (!Alineinfo) return;
        std::erase_if(Fmsg_list, [&](Line* l) { return l->Linekey == Alineinfo->Linekey; });
        Fmsg_list.push_back(Alineinfo);
    }
    // Removes the last entry with the line's key.
    void delete_msg_lineinfo(const Line* Alineinfo) {
        if (!Alineinfo) return;
        for (auto it = Fmsg_list.rbegin(); it != Fmsg_list.rend(); ++it) {
            if ((*it)->Linekey == Alineinfo->Linekey) {
                Fmsg_list.erase(std::next(it).base());
                return;
            }
        }
    }
    // The last entry with the key, or null.
    [[nodiscard]] Line* find_msg_key(const QString& Amsg_key) const {
        for (auto it = Fmsg_list.rbegin(); it != Fmsg_list.rend(); ++it)
            if ((*it)->Linekey == Amsg_key) return *it;
        return nullptr;
    }
    // Removes every entry that is this very object (the object is about to be freed).
    void forget_msg_lineinfo(const Line* Alineinfo) { std::erase(Fmsg_list, Alineinfo); }
    [[nodiscard]] int check_count() const { return int(Fmsg_list.size()); }
    [[nodiscard]] const std::vector<Line*>& msg_list() const { return Fmsg_list; }

private:
    std::vector<Line*> Fmsg_list;
};

// The paging list of the views' line objects.
using TNY_msg_list = TNY_msg_list_of<TNYChatLineInfo>;

// The call-history rows of one list with its paging flags; the list owns its rows.
class TNY_phone_list : public TNY_dadi_safe_thread_list<TNY_phone_list_data> {
public:
    TOnTreeview* Ftreeview = nullptr;
    bool FFirstReadData = false;
    bool FLastReadData = false;
    bool FIsReadData = false;
    bool FEndData = false;
    int FOffset = 0;

    // Takes the row unless one with the same searchPk is listed; true when taken. A row that
    // is not taken stays the caller's.
    bool add_list(TNY_phone_list_data* Aitem);
    // The first row whose searchPk is the key; null for an empty key or none.
    [[nodiscard]] TNY_phone_list_data* find_list(const QString& Akey) const;
    // Sets memo and originalMemo of the row with the key; false when there is none.
    bool modify_list(const QString& Akey, const QString& Amemo);
};

// The sender caption of a chat line: the system senders' fixed texts, else the user's name in
// the UI language with " (company | group)" and, with Env_chat_display_alias, " - alias".
// user may be null (then the registry entry of user_id); empty without an entry. Main thread.
[[nodiscard]] QString get_chat_sender_name(const TNY_contacts_item* user, const QString& user_id);
// The same with the settings the caller has read.
[[nodiscard]] QString get_chat_sender_name(const TNY_dadi_config& cfg, const TNY_contacts_item* user,
                                           const QString& user_id);

// The caption text of a list line: the fixed texts of conference and poll lines and of shared
// or registered schedules; a deleted-line text and every other text unchanged. With a row, the
// row's caption becomes the result, and for an unchanged other text its btnimg_file1, url and
// Button1 are cleared as well.
QString get_line_caption(TNYChatViewCtrlKind kind, const QString& text,
                         TNYChatLineInfo* row = nullptr);
