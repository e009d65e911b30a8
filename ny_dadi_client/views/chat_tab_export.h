// The pieces of the chat tab's transcript export that do not need the tab: the line key of a
// period's boundary, the lines of the text and spreadsheet forms, the text fixes before the file
// is written and the proposed file name.
//
// Threads: any (they read the settings snapshot and the dictionary).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/date_time.h"

class TNY_form;
class TNY_chat_room_item;

// The line key of a local time, as the keys of the chat lines are made: its Unix seconds and
// the first six digits of the lower 32 bits of its milliseconds since 1899-12-30.
[[nodiscard]] QString chat_export_line_key(TDateTime local);

// The lines of one export as the rows come in, oldest first.
class TNY_chat_export_lines {
public:
    // xls: "C_DATE=..$|$C_TIME=..$|$C_NAME=..$|$C_CONTENTS=.." lines; else text lines under a
    // heading (empty line, "yyyy-mm-dd", empty line) at each new day.
    explicit TNY_chat_export_lines(bool xls) : xls_(xls) {}
    // One chat line sent at the local time by the named sender ("<name> <organisation>").
    void add(TDateTime sent, const QString& sender, const QString& text);
    [[nodiscard]] const QStringList& lines() const { return lines_; }
    [[nodiscard]] QStringList take() { return std::move(lines_); }

private:
    bool xls_;
    QString day_;
    QStringList lines_;
};

// False for the line types an export leaves out (membership and call-control lines).
[[nodiscard]] bool chat_export_keeps_type(const QString& chat_type);
// The text a line of the type exports, from its display text: a reply's own text, the fixed
// texts of the card and call lines, else the display text.
[[nodiscard]] QString chat_export_text(const QString& chat_type, const QString& display);
// "(<company>|<group>)", "(<group>)", "(<company>)" or empty.
[[nodiscard]] QString chat_export_organisation(const QString& company, const QString& group);
// The escaped mentions undone: only when "/@" occurs, "/@" -> "@", "/ @" -> " @", "/ " -> " ".
[[nodiscard]] QString chat_export_unescape(const QString& text);
// The proposed file name: the names without \ / : * ? < > | and ", at most 100 characters.
[[nodiscard]] QString chat_export_file_name(const QString& names);

// The "save contents" command of a room's window: asks the period (the search card), reads its
// lines with read (start key, end key, into lines: "TXT" text lines or "XLS" rows) and writes
// them as text or a spreadsheet into the file the user chooses, the name proposed from the
// members. notice shows a text (error or information icon) for a time; still says whether the
// window still shows the room after the waits. dialog_open is set while the save dialog of a
// spreadsheet runs. Main thread.
struct TNY_chat_period_save {
    TNY_form* owner = nullptr;
    TNY_chat_room_item* room = nullptr;
    bool xls = false;
    bool* dialog_open = nullptr;
    std::function<void(const QString& start_key, const QString& end_key, QStringList& lines)> read;
    std::function<void(int text, int ms, bool error)> notice;
    std::function<bool()> still;
};
void save_chat_period(const TNY_chat_period_save& save);
