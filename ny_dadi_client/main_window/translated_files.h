// The translated file the notification server offers when a file translation finished: its
// alert on the main window, whose click starts the download, and the download into a file the
// user chooses.
//
// Threads: main thread only.
#pragma once

#include <QString>

class TFM_main;
class QObject;

// With the main window composed; release before it goes.
void install_translated_files(TFM_main& window);
void release_translated_files();

// The alert's offer (JSON of the finished translation).
void PL_data_velmor_file_translate_callback(const QString& json);
// The alert's click: the download goes on the main window's work queue.
void PL_trans_file_click(QObject* sender, const QString& url, bool& close,
                         const QString& save_name);
// The download of "URL<7>save name": the save dialog, then the file, then the notice.
void PL_data_velmor_translate_file_download(const QString& text);
