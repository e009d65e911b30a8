// TFM_collect_view: the one window that gathers what was posted in a chat room, by kind:
// pictures and files as a gallery of tiles (a day change ends the tile row before the day's
// separator), the lines that mention the user and the room's notices as transcript lines. The
// items come from the room's local line cache; the window stores nothing of its own. Opening it
// for another room while it is open brings it forward for that room without reloading; a kind
// tab then shows the new room's items.
//
// Threads: the window lives on the main thread; picture thumbnails are decoded and written to
// the room's cache on its own decoder thread, and their tiles are added on the main thread in
// batches as they come (the first batch is one screen), so opening a large gallery never holds
// the window up.
#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <vector>

#include "forms/ny_form.h"

class QLabel;
class QCheckBox;
class QMenu;
class TWebContainerView;
class QAction;
class TOnChatView;
class TOnChatStyle;
class TOnSchemeForm;
class TOnGraphicButton;
class TOnTreeviewWidget;
class TNY_chat_room_item;
class TNY_line_handlers;
class TNYChatDrawLineInfo;
class TNYChatLineInfo;
class TNY_dadi_fetch_result;

class TFM_collect_view : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_collect_view(QWidget* owner = nullptr);
    ~TFM_collect_view() override;

    // The skinned frame and the panel below its caption that holds everything else.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    // The rooms of the current room's kind, left of the items: a click shows another room.
    // One tree shows, by the room's kind (its tab bar stays hidden).
    QWidget* PA_list = nullptr;
    TOnTreeviewWidget *TR_chat_list = nullptr, *TR_agile_chat_list = nullptr,
                      *TR_open_chat_list = nullptr;
    QLabel* LA_title = nullptr;
    QWidget *PA_kind = nullptr, *PA_view = nullptr, *PA_bottom = nullptr;
    TOnGraphicButton *BTN_picture = nullptr, *BTN_file = nullptr, *BTN_mention = nullptr,
                     *BTN_poll = nullptr, *BTN_noti = nullptr;
    TOnChatView *VIEW_collect = nullptr, *VIEW_collect_line = nullptr;
    // The kind's empty text over the view area when the room has none.
    QLabel* LA_empty = nullptr;
    // The room's poll page (made at the first poll shown).
    TWebContainerView* WB_web = nullptr;
    // The poll page's widget (null before the first poll).
    [[nodiscard]] QWidget* web_widget() const;
    QCheckBox* CB_open_folder = nullptr;
    QMenu* PM_chat_popup_menu = nullptr;
    QAction* PM_popup_chat_copy = nullptr;
    // The line the menu was opened on.
    QString FC_menu_key;
    // Shows the menu's line in the room's chat window (opened when it is not).
    void PM_popup_chat_copyClick();
    TOnGraphicButton *BTN_down = nullptr, *BTN_cancel = nullptr;

    // The room while a room list still holds it: a room that was left is freed under the
    // open window, which then works on none.
    [[nodiscard]] TNY_chat_room_item* room_item() const;
    void set_room_item(TNY_chat_room_item* room);
    [[nodiscard]] const QString& kind() const { return FC_kind; }
    [[nodiscard]] TOnGraphicButton* select_tab() const { return FC_select_tab; }
    // Picture tiles of the shown kind are still being decoded.
    [[nodiscard]] bool tiles_pending() const { return FC_tiles_pending; }
    // Tiles enough to fill the gallery's first screen (the first decoded batch).
    [[nodiscard]] int first_screen_tiles() const;

    // One entry of a picture gallery in shown order: a day separator, a row end or a tile; the
    // decoder fills a tile's cached thumbnail and its size.
    struct TPictureEntry {
        enum Kind { day_break, row_end, tile } kind = tile;
        QString day, line_key, file_info, image_hex, date;
        QString file;  // the thumbnail in the room's cache
        int width = 0, height = 0;
    };

    // Shows one kind ("PICTURE", "FILE", "MENTION", "NOTICE", "POLL") of the room.
    void PL_view_chat_collect(TNY_chat_room_item* room, const QString& kind);
    // Empties the room trees and shows the current room's kind, its row selected.
    void PL_add_view();
    // The tree of a kind (0 chat, 1 agile, 2 open), filled from its room list when empty.
    void BTN_chat_listClick(int tag);
    // A room row's click: that room's pictures (its mentions without downloads).
    void TR_chat_listClick(TOnTreeviewWidget* tree);
    // A kind tab's click: that kind of the current room.
    void BTN_pictureClick(TOnGraphicButton* tab);
    void PL_resize_form() override;
    // On a dark skin colour the window, its captions, kind tabs and room lists follow it; on a
    // light one the window stays white.
    void PL_apply_skin_color(TColor colour) override;
    bool CloseQuery() override;
    // A tile's double click: a file saved before opens, else it is fetched from the file server.
    void VIEW_collectNYChatDblClick(TNYChatDrawLineInfo* row);
    // Fetches the chosen tiles, each into a free name of the download folder.
    void BTN_downClick();
    void BTN_cancelClick();
    // A file is queued or being fetched, or a fetch of many runs.
    [[nodiscard]] bool file_work_running() const;
    // Restores the save and cancel buttons once no file work remains.
    void PL_end_file_work();

    // The room's member list under the title.
    void LA_titleClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_frame();
    void PL_first_view();
    // The room's poll page of the organisation's web server (web addresses only).
    void PL_view_poll(const TNY_chat_room_item& room);
    // The tile of a picture or file row (row_end: the end of the tile row, no file); a file's
    // tile names its sender.
    void PL_add_collect_tile(bool picture, bool row_end, const QString& line_key,
                             const QString& file_info, const QString& date,
                             const TPictureEntry* decoded = nullptr, const QString& sender_id = {});
    // The gallery's entries of the picture rows (newest first), their thumbnails still to be
    // decoded.
    static std::vector<TPictureEntry> picture_entries(const TNY_chat_room_item& room,
                                                      const TNY_dadi_fetch_result& rows);

    void PL_add_collect_line(const QString& sender, const QString& date, const QString& text,
                             const QString& line_key);
    void PL_select_kind_button(TOnGraphicButton* tab);
    // Hands the gallery's pictures to the decoder thread; first: the size of the first batch.
    void PL_decode_pictures(std::vector<TPictureEntry> entries, int first);
    // A decoded batch of the run serial, in shown order (last: the run's end).
    void PL_add_picture_batch(int serial, const std::vector<TPictureEntry>& batch, bool last);
    // Stops the running decode; its batches still queued are dropped.
    void PL_stop_decoding();
    // Queues a tile on the gallery's file thread into a free name of the download folder;
    // false when its name cannot make a path.
    bool PL_queue_tile(TNYChatLineInfo* line);
    void PL_start_file_work();

    TNY_chat_room_item* FC_room_item = nullptr;  // not owned; read through room_item()
    QString FC_room_key;
    TOnGraphicButton* FC_select_tab = nullptr;
    QString FC_kind;
    bool FC_loading = false;
    bool FC_first_posted = false, FC_first_done = false;
    std::unique_ptr<TOnChatStyle> FC_style;
    // Download targets of the running file work.
    QSet<QString> FC_reserved;
    TNY_line_handlers* FC_handlers = nullptr;  // owned by the window (QObject child)
    // The picture decoder: one thread; a run stops when its flag is raised.
    QThreadPool FC_decoder;
    std::shared_ptr<std::atomic<bool>> FC_decode_stop;
    int FC_decode_serial = 0;
    bool FC_tiles_pending = false, FC_first_batch = false;
};

// Opens the collection for the room, or brings the open window forward with it (pinned: it
// stays on top). Null on failure (logged).
TFM_collect_view* PL_show_collect_form(TNY_chat_room_item* room, bool pinned);
// The open collection window, or null.
[[nodiscard]] TFM_collect_view* collect_view_form();
