// The file lists of memo attachments and translated documents, filled into a list-mode
// transcript view, and the byte-size text they show. The file, picture and emoticon lines of
// a transcript are built by add_chat (chat_line_builder.h).
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TOnChatView;

// Fetches the pictures of an emoticon group (a pack) that a line names and this user does not
// have; arrived runs on the main thread once the fetch ended, well or not. The emoticon line
// shows the failure picture until then and its own picture after. Unset: nothing is fetched.
using TNY_emoticon_group_fetcher =
    std::function<void(const QString& group, std::function<void()> arrived)>;
void set_emoticon_group_fetcher(TNY_emoticon_group_fetcher fetcher);

// "#,##0 MB" from 1 MB, else "#,##0 Kb" from 1 KB, else "#,##0 Bytes".
[[nodiscard]] QString format_byte_size(double bytes);

// What a file list asks of its view after filling: the add button and the file queue. The
// view has no switches for them, so the window that owns it applies these.
struct TNY_file_list_result {
    int added = 0;
    bool expired = false;
    bool use_add_button = false;
    bool file_queue = false;
    QString total_size_text;
    QString folder;  // the folder the files are saved into, with a trailing "/"
};

// Fills the view with the attachments of one memo: files_text is a "|" list of groups of
// four fields (server, file name, size, server file name). root_folder: the download root;
// date_stamp: the memo's day, which decides expiry; folder_name: the subfolder name (else the
// day) when Env_auto_make_folder is on; downloaded: receives the local paths when given.
TNY_file_list_result make_download_files(TOnChatView* view, const QString& files_text,
                                         const QString& root_folder, const QString& date_stamp,
                                         QStringList* downloaded, const QString& folder_name,
                                         bool forward, const QString& send_device);

// Fills the view with translated documents from a JSON array of {"source_lang",
// "target_lang", "file_name", "state", "url"}; state "1" is ready to download.
TNY_file_list_result add_translated_file_list(TOnChatView* view, const QString& json_text,
                                              const QString& size_text);
