// TFM_viewer: the small window that shows the whole text of a long transcript line (its "more"
// link) in the line's own font, or a picture file at its natural size in a scroll box. Several
// may be open; each is registered as a modeless window under the key "FM_capture_view" and
// freed when it closes.
//
// Threads: main thread only.
#pragma once

#include <QString>

#include "forms/ny_form.h"

class TOnSchemeForm;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTextEdit;
class TNYChatLineInfo;

class TFM_viewer : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_viewer(QWidget* owner = nullptr);
    ~TFM_viewer() override;

    bool FC_img = false;
    QString FC_filename;
    bool FC_over = false;  // the picture window was capped at its largest size
    QPointer<QWidget> FC_main_form;

    // The skinned frame and the panel below its caption that holds the cards.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QStackedWidget* CARD_viewer = nullptr;
    QWidget *CARD_img = nullptr, *CARD_text = nullptr;
    QScrollArea* SCB_img = nullptr;
    QLabel* IMG_picture = nullptr;
    QTextEdit* ED_text = nullptr;
    QMenu* PM_edit_popup_menu = nullptr;
    // The text card's menu: its selection to the clipboard, all of it selected.
    void PM_edit_popup_copyClick();
    void PM_edit_popup_selectAllClick();

    // The line shown (copied: the transcript may drop its line while the viewer is open).
    void set_line(const TNYChatLineInfo* line);
    [[nodiscard]] const QString& line_text() const { return text_; }
    // Shows the card of FC_img and sizes the window for it.
    void PL_show_card();
    // Centres a picture smaller than the box, else keeps it at the scrolled edge.
    void PL_place_picture();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text_, sender_name_;
    int font_size_ = 0, font_style_ = 0;
    QString font_name_;
    uint32_t font_color_ = 0;
};

// Opens a viewer: the picture card for a file (picture true), else the text card of the line.
// Null when the window could not be made (the failure is logged).
TFM_viewer* show_capture_view(QWidget* owner, bool picture, const QString& file,
                              const TNYChatLineInfo* line);
