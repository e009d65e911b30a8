// The member picker of a chat input (the mention popup): a small top-most window below the
// input that lists the room's members, filtered by the "@" word being typed. It never takes
// the focus: the input hands it Enter, Up and Down (PL_recv_key), and it reports the picked
// member through OnPick.
//
// Also here: the "@" word at the caret of a chat input, and the mention chip (picture and
// object text) that a picked member becomes.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

#include "forms/ny_form.h"

class QListView;
class QPushButton;
class TMentionRows;
class TNY_contacts_item;
class TOnChatRichEdit;

// How a picker lists and sizes: the chat tab's (own user left out, name or id holding the
// word in any case, fixed size) or a room window's (every member once, names beginning with
// the word in the same case, 48 px rows and a height that follows the rows, at most 200).
enum class TMentionRules { tab, room };

class TFM_mention_form : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_mention_form(QWidget* owner = nullptr, TMentionRules rules = TMentionRules::tab);

    QString FC_key;       // room key
    QString FC_userlist;  // "|" member ids
    QString FC_parent;    // object name of the owning window
    // A member was picked (Enter, a double click, a press on a row).
    std::function<void(TNY_contacts_item*)> OnPick;
    // The bottom bar's button: other users are to be picked (room rules only).
    std::function<void()> OnSearch;

    // Lists the known members matching the keyword with every "@" removed (all for an empty
    // one, the rules tell how) and selects the first; the row count, -1 while a rebuild runs.
    int PL_make_user_tree(const QString& keyword);
    // Enter picks the selected member; Up and Down move the selection, wrapping around.
    void PL_recv_key(int key);
    // The ids listed, in order (tests read it).
    [[nodiscard]] QStringList listed_ids() const;
    [[nodiscard]] int selected_row() const;

    QListView* TR_mention = nullptr;
    QWidget* PA_bottom = nullptr;  // room rules only
    QPushButton* BTN_search = nullptr;
    [[nodiscard]] TMentionRules rules() const { return FC_rules; }

private:
    void pick(int row);
    // The members as the list filters them: id, user name and display name, read once per
    // member list (and again whenever the list is shown without a word).
    struct TMember {
        QString id, user_name, name;
    };
    void load_members();
    TMentionRules FC_rules;
    bool FC_making = false;
    TMentionRows* FC_rows = nullptr;
    std::vector<TMember> FC_members;
    QString FC_members_of;  // the member list FC_members was read for
};

// The "@" word ending at or after the caret, or empty. pos is the control's caret position
// (a line break counts one there and two, CR LF, in text). Empty when the text holds no "@",
// the caret is at a line start, or a blank stands just before it.
[[nodiscard]] QString mention_word_at(const QString& text, int pos);
// The same for the input's caret; with clear the word is selected and deleted instead (the
// word is still returned).
QString mention_check(TOnChatRichEdit* edit, bool clear);

// "/@<name>|<id>_<index>/".
[[nodiscard]] QString mention_chip_text(const QString& name, const QString& user_id, int index);
// The chip picture: 20 high, the width of "@<name>" in Env_font_name at size 9 plus 4, on
// Env_chat_edit_color, the text in Env_mention_color.
[[nodiscard]] QImage make_mention_chip(const QString& name);
