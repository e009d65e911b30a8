// TFM_floating: the small always-on-top title window of a room that the main window's room list
// opens ("float_" + room key in the open-window registry). It shows the room's title between a
// chat button and a close button, never takes the focus, moves when dragged anywhere and sizes
// at its right edge; a double click on the title asks the main window to open the room's chat
// window (work message 100629 with the room key).
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "forms/ny_form.h"

class QLabel;
class TOnGraphicButton;
class TNY_chat_room_item;

class TFM_floating : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_floating(QWidget* owner = nullptr);

    QWidget* PA_form = nullptr;
    TOnGraphicButton *BTN_chat = nullptr, *BTN_close = nullptr;
    QLabel* LA_title = nullptr;

    [[nodiscard]] const QString& key() const { return FC_key; }
    void Setkey(const QString& key) { FC_key = key; }
    [[nodiscard]] const QString& room_key() const { return FC_room_key; }
    void Setroom_key(const QString& key) { FC_room_key = key; }
    [[nodiscard]] const QString& room_title() const { return FC_room_title; }
    // Also the title label's text.
    void Setroom_title(const QString& title);

    void PL_apply_skin_color(TColor colour) override;
    void PL_resize_form() override;
    void LA_titleDblClick();
    void BTN_closeClick();
    // Where a press at the point (window coordinates) sizes the window instead of moving it.
    [[nodiscard]] bool at_size_edge(const QPoint& point) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString FC_key, FC_room_key, FC_room_title;
    bool FC_resizing = false;
};

// The room's title as the floating window shows it: the first "|" name of the attendee names,
// only the text after the colour end mark when it holds one.
[[nodiscard]] QString floating_room_title(const QString& attend_names);
// Opens the room's floating title window at 600, 600 (registered as "float_" + room key), or
// brings the one already open to the foreground; the window.
TFM_floating* PL_show_floating_form(TNY_chat_room_item* room);
