// TFM_openchat_list: the modal directory of the organisation's open chat rooms, read from the
// query server 20 rooms a page, filtered by a keyword and sorted by date or title. A double
// click opens a joined room's chat window, or the join card for the others.
//
// The rows live in chat_room_list_openchat(), bound to the window's tree while it is open.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "forms/ny_form.h"

class TOnSchemeForm;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class TNY_fetch_packet_object;
class TOnGraphicButton;
class TOnTreeNode;
class TOnTreeviewWidget;

class TFM_openchat_list : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_openchat_list(QWidget* owner = nullptr);
    ~TFM_openchat_list() override;

    QString FC_order = QStringLiteral("date");  // "date" or "title"
    int FC_page = 1;
    bool FC_reading_list = false;
    bool FC_working_end = false, FC_showing_end = false, FC_force_close = false;
    // Rows of the last page (for the tests and the log).
    int last_page_rows = 0;

    // The skinned frame and the panel below its caption that holds everything else.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QWidget *PA_top = nullptr, *PA_client = nullptr, *PA_info = nullptr;
    TOnGraphicButton *BTN_openchat_search = nullptr, *BTN_openchat_reset = nullptr,
                     *BTN_openchat_sort = nullptr;
    QLineEdit* ED_keyword = nullptr;
    TOnTreeviewWidget* TR_openchat_list = nullptr;
    QLabel *LA_empty = nullptr, *LA_open_info = nullptr;
    QMenu* PM_order = nullptr;
    QAction *PM_order_new = nullptr, *PM_order_name = nullptr;

    void PL_load_form() override;
    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_resize_form() override;
    bool CloseQuery() override;

    // One page request of FC_page (synchronous; the window keeps painting while it waits).
    void PL_read_openchat_list();
    void PL_read_openchat_list_after_read(TNY_fetch_packet_object* client, const QString& ids);
    void PL_read_openchat_list_completed(TNY_fetch_packet_object* client);
    // The tree was scrolled to its end.
    void PL_read_openchat_list_more();
    // The list read again from page 1 (reset button, Enter, a sort item).
    void PL_restart(bool from_sort);
    void BTN_openchat_resetClick();
    void ED_keywordEnter();
    // by_title: the title order, else the date order.
    void PM_orderClick(bool by_title);
    void TR_openchat_listDblClick(TOnTreeNode* node);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void set_order_captions();
};

// Opens the directory modally; returns its result (umk_ok once a room was opened or joined).
TNY_modal_kind show_openchat_list();
