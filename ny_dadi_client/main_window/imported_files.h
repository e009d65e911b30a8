// Whether a file brought in from outside (a mobile memo's or chat line's file) has been
// approved: the query server's approval information of an approval key, read into the state,
// the approved file's path and the notice text of the state.
//
// Threads: main thread only (the query waits for its answer with the events running).
#pragma once

#include <QString>
#include <vector>

class TOnChatView;

// One answer of the approval query.
struct TNY_import_answer {
    bool complete = false;  // "file_bring_flag" "T" and the last file's "bring_state" "4"
    QString state;          // "file_approval_state"
    QString file_path;      // the last file's "bring_file_name"
    int message = 0;        // dictionary text of the state; 0 for another state
    struct TFile {
        QString name, bring_name;
        bool brought = false;  // its "bring_state" is "4"
    };
    std::vector<TFile> files;
};
// Reads the answer text; an answer that is no JSON object or lacks the "T" flag is incomplete.
[[nodiscard]] TNY_import_answer read_import_answer(const QString& json);

// Asks the query server (request 25036) about the approval key. True when complete; message
// gets the state's text (unchanged for another state), file_path and state the values.
bool PL_check_importing(const QString& approval_key, QString& message, QString& file_path,
                        QString& state);
// The same for a memo's file list: an approved file's line of view (by its name) also gets
// the path of the brought-in file.
bool PL_check_msg_importing(TOnChatView* view, const QString& approval_key, QString& file_path,
                            QString& state, QString& message);

// The memo pane's file list asks through PL_check_msg_importing; after compose_message_tab.
void install_imported_file_calls();
