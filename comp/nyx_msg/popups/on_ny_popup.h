// Alert pop-ups near the taskbar: TOnNyPopup, the component (one on the main window) that
// makes, places, stacks and closes them, and TNY_PopupForm, one alert window with a title band
// (logo, company text, close button), a title, a text, the sender's picture and optional
// answer and viewer buttons.
//
// An alert never takes the focus: it is a frameless top-most tool window shown without
// activation that does not accept focus, so a click on it acts without activating it. Texts
// (names, memo subjects from peers) are painted by the section label's markup painter, never
// interpreted as HTML; the title and the text wrap and break at line breaks. Alerts made as
// new forms are freed when they close; the shared form is only hidden and lives as long as the
// component. When the desktop fades its tooltips in, alerts fade in too.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

#include "controls/panel_background.h"
#include "core/rect.h"
#include "forms/ny_form.h"
#include "forms/text_alignment.h"
#include "graphics/canvas.h"
#include "graphics/draw_helpers.h"

class TOnGraphicButton;
class TOnSectionLabel;
class QLabel;
class QPropertyAnimation;
class TNY_PopupForm;
struct TNY_image_list;

enum TOnNyPopupOption : int { uptCascadePopups = 1, uptPicture = 2, uptSystemFont = 4 };

// Sender, the two option texts, and whether the alert stays open after the click.
using TOnNyPopupClick =
    std::function<void(QObject* sender, const QString& aopt1, const QString& aopt2, bool& aclose)>;
using TOnNyViewPopupClick =
    std::function<void(QObject* sender, const QString& aopt1, const QString& aopt2,
                       const QString& aopt3, bool& aclose)>;
using TOnNyFormClose =
    std::function<void(QObject* sender, const QString& aopt1, const QString& aopt2,
                       const QString& adata1, const QString& adata2)>;

class TOnNyPopup : public QObject {
public:
    explicit TOnNyPopup(QObject* owner = nullptr);
    ~TOnNyPopup() override;

    int width = 170, height = 120;  // the default alert size
    TColor begincolor = clWindow, endcolor = clWindow;
    TColor bordercolor = gfx_color_darken(clWindow, 64);  // stored (the border follows begincolor)
    TOnGradientType gradient_style = gtDown;
    TAlignment TextAlignment = taCenter;  // stored
    TNY_font font, titlefont;             // titlefont starts bold
    int options = 0;                      // TOnNyPopupOption bits
    int popup_position = 0;               // corner and stacking direction
    int popupmarge = 2;                   // gap between stacked alerts
    int popupstartx = 6, popupstarty = 2;
    QString imagefile_icon, background_file;
    // The logo of the title band and the close button's picture strip; each writer raises
    // TitleHeight to the picture's height + 5.
    [[nodiscard]] const QString& imagefile_ci() const { return imagefile_ci_; }
    void set_imagefile_ci(const QString& file);
    [[nodiscard]] const QString& imagefile_exit() const { return imagefile_exit_; }
    void set_imagefile_exit(const QString& file);
    TOnNYBackgroundStyle backgroundDrawMethod = bsStretched;
    int FrameSize = 0;  // frame width of the close strip (0: the button's width)
    int FrameSizeBtn = 0;
    int TitleHeight = 0;  // the title band's least height
    int iconleft = 2, icontop = 2;
    int person_width = 60, person_height = 60;
    int person_shape_kind = 2;
    double person_shape_div = 3.5;
    QString person_empty_file;  // the placeholder on which the sender's initials go
    const TNY_emoticons* emoticon_list = nullptr;        // not owned
    const TNY_image_list* emoticon_ImageList = nullptr;  // not owned; measuring only
    const TNY_image_list* system_ImageList = nullptr;    // not owned
    QString label_char;
    int label_width = 0;
    QString btn_caption1, btn_caption2;  // captions, or hints of picture buttons
    QString btn_bmpfile1, btn_bmpfile2;  // default picture strips of the answer and viewer
    QString company;                     // beside the logo
    bool use_font_size = false;
    QString AlertContent;
    TOnNyFormClose OnCloseForm;  // handed to every alert
    int nextpopuppos = 0;        // the current stacking offset
    bool force_top = false;      // every alert starts at offset 0

    // The shared form (made on first use) or, with new_form, a new one.
    TNY_PopupForm* ShowPopup(const QString& title, const QString& text, const QString& image_file,
                             const QString& user_name, int timeout, int width_req, int height_req,
                             TOnNyPopupClick on_click, const QString& key, const QString& url,
                             bool new_form);
    // Always a new form, with option and data texts and the answer and viewer buttons.
    TNY_PopupForm* ShowPopup(const QString& title, const QString& text, const QString& image_file,
                             const QString& user_name, bool button1, bool button2, int timeout,
                             int width_req, int height_req, const QString& opt1,
                             const QString& opt2, const QString& data1, const QString& data2,
                             TOnNyPopupClick on_click, TOnNyViewPopupClick on_view_click);
    // The same with the buttons' picture strips and their number of frames.
    TNY_PopupForm* ShowPopup(const QString& title, const QString& text, const QString& image_file,
                             const QString& user_name, bool button1, bool button2,
                             const QString& button1_file, const QString& button2_file,
                             int frame_size, int timeout, int width_req, int height_req,
                             const QString& opt1, const QString& opt2, const QString& data1,
                             const QString& data2, TOnNyPopupClick on_click,
                             TOnNyViewPopupClick on_view_click);
    // Closes the listed alerts, last first, and empties the list.
    void ClosePopups();
    void ClosePopup(const QString& name);
    [[nodiscard]] bool FindName(const QString& name) const;
    [[nodiscard]] TNY_PopupForm* FindName_Form(const QString& name) const;
    void RemoveList(TNY_PopupForm* form);
    [[nodiscard]] int count() const { return int(list_.size()); }

    // The placement code of popup_position (0 to 5; the taskbar's edge for other values, the
    // bottom edge's without a taskbar).
    [[nodiscard]] int PlacementCode() const;
    // Where an alert of the size goes at the offset, inside the taskbar's work area (the
    // primary work area without a taskbar).
    [[nodiscard]] QPoint place(int code, int offset, int w, int h) const;

private:
    friend class TNY_PopupForm;
    TNY_PopupForm* make_form();
    [[nodiscard]] QString unique_name() const;
    void fill_and_show(TNY_PopupForm* form, const QString& title, const QString& text,
                       const QString& image_file, const QString& user_name, int timeout,
                       int width_req, int height_req);
    void show_form(TNY_PopupForm* form);
    std::vector<QPointer<TNY_PopupForm>> list_;
    QPointer<TNY_PopupForm> shared_;
    QString imagefile_ci_, imagefile_exit_;
};

class TNY_PopupForm : public TNY_form {
    Q_OBJECT

public:
    explicit TNY_PopupForm(TOnNyPopup* component);
    ~TNY_PopupForm() override;

    QString FC_title, FC_text, FC_imagefile, FC_user_name;
    QString FC_opt1, FC_opt2, FC_data1, FC_data2;
    QString FC_form_key;   // the alert's key (reported when the alert closes)
    QString FC_kind_form;  // a kind word the caller sets
    int FC_timeout = 0;
    int FC_width = 0, FC_height = 0;
    bool FC_button1 = false, FC_button2 = false;
    QString FC_button_file1, FC_button_file2;  // picture strips given with the call
    int FC_frame_size = 4;                     // frames of those strips
    QSize FC_person_rect;                      // the size of the sender's picture file
    int FC_popuppos = 0;                       // the stacking offset after this alert
    int FC_storedborder = -1;                  // its placement code
    bool FC_click = false;                     // a click was handled
    bool FC_can_close = true;
    bool FC_form_close = false;  // closing already decided
    bool new_form = false;       // freed when it closes
    TOnNyPopupClick OnClick;
    TOnNyViewPopupClick OnViewClick;
    TOnNyFormClose OnClosePopupForm;

    void set_title(const QString& v);
    // Also restarts the exit timer.
    void set_text(const QString& v);
    // The exit timer's interval; 0 stops it (the alert stays until closed).
    void set_timer(int interval);
    void enabled_answer(bool on);
    // Lays the alert out and shows it without activation, top-most.
    void popup();
    void PL_set_position_text();
    // Stops the exit timer and closes the alert.
    void close_popup();
    [[nodiscard]] QTimer& exit_timer() { return TM_exit; }
    [[nodiscard]] TOnSectionLabel* title_label() const { return LA_title; }
    [[nodiscard]] TOnSectionLabel* text_label() const { return LA_text; }
    [[nodiscard]] TOnSectionLabel* company_label() const { return LA_company; }
    [[nodiscard]] QLabel* logo() const { return IMG_ci; }
    [[nodiscard]] QLabel* icon() const { return IMG_icon; }
    [[nodiscard]] QLabel* picture() const { return IMG_picture; }
    [[nodiscard]] QWidget* title_line() const { return Title_line; }
    [[nodiscard]] TOnGraphicButton* close_button() const { return BT_exit; }
    [[nodiscard]] TOnGraphicButton* answer_button() const { return BT_answer; }
    [[nodiscard]] TOnGraphicButton* viewer_button() const { return BT_viewer; }
    // The title band's height of the last layout.
    [[nodiscard]] int title_band() const { return band_; }
    // The fade-in of the last show (null when the desktop does not fade tooltips).
    [[nodiscard]] QPropertyAnimation* blend() const { return blend_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BodyClick(QObject* sender);
    void ViewerClick();
    // Closes after a click; a failure is raised again with the prefix in front.
    void close_after_click(const QString& prefix);
    void draw_person_picture();
    // The layout steps of popup().
    void place_left_column(const QSize& icon, bool with_logo);
    void place_title_band(const QSize& logo, int close_frame);
    void place_buttons(const TNY_font& font);
    void show_blended(const QPoint& at);
    // Starts the display timer (FC_timeout; none for 0) once the alert shows.
    void start_exit_timer();
    QPointer<TOnNyPopup> component_;
    QLabel* IMG_picture;
    QLabel* IMG_ci;
    QWidget* Title_line;
    QLabel* IMG_icon;
    TOnSectionLabel* LA_company;
    TOnSectionLabel* LA_title;
    TOnSectionLabel* LA_text;
    TOnGraphicButton* BT_exit;
    TOnGraphicButton* BT_answer;
    TOnGraphicButton* BT_viewer;
    QTimer TM_exit;
    TOnPanelBackground back_;
    QPropertyAnimation* blend_ = nullptr;
    int text_left_ = 8, title_left_ = 8;
    int band_ = 0;
};
