// Run-time controls with the fonts, hover frames, colours and cursors of the settings; the
// registry of menu items made at run time (so they can be freed together); the shade frames,
// dimming panels laid over a window while a dialog runs on top of it.
//
// A tracked menu item is a QAction with three dynamic properties: "HelpContext" (its kind;
// kind 1 stands for every kind and is never given), "Hint" (its key) and "Tag".
//
// Threads: main thread; both registries take their lock while they are searched or changed.
#pragma once

#include <QCursor>
#include <QString>
#include <functional>

#include "controls/graphic_button.h"
#include "controls/on_shape.h"

class QAction;
class QIcon;
class QMenu;
class QObject;
class QSystemTrayIcon;
class TNY_form;
class TNY_canvas;
class TOnBitBtn;
class TOnGradientPanel;
class TOnSectionLabel;
class TOnEdit;
class TOnChatRichEdit;
class TOnRadioButton;
class TOnCheckBox;
class TCustomProgressBar;
class TNY_common_form;

// The kind that means every kind in free_menu_items.
inline constexpr int kMenuKindAll = 1;

// ---- buttons ----------------------------------------------------------------------------------

// The frame width of a picture strip: width / count, a count of 4 to 7 read as 4; 0 for a
// count of 0 or less or a width of 0.
[[nodiscard]] int image_button_frame_width(int image_width, int frame_count);

void set_image_button(TOnGraphicButton* button, const QString& caption, const QString& image_file,
                      bool show_hint, bool keep_width, TOnImageLayout layout, bool caption_under,
                      int height, int width, int frame_count);
// A hidden button on owner (the caller places and shows it).
[[nodiscard]] TOnGraphicButton* make_image_button(QWidget* owner, const QString& caption,
                                                  const QString& image_file, bool caption_under,
                                                  int height, int width, int frame_count);
[[nodiscard]] TOnGraphicButton* make_text_button(QWidget* owner, const QString& caption);
[[nodiscard]] TOnGraphicButton* make_link_button(QWidget* owner, const QString& caption);
void set_button_hint(TOnGraphicButton* button, const QString& text);
// A text button with a picture strip: as wide as its caption and two "W".
void set_text_image_button(TOnGraphicButton* button, const QString& caption,
                           const QString& image_file, int height, int width, int frame_count);
// A visible button with a caption gets it; with widen it grows to the caption and one "W".
void set_button_caption(TOnBitBtn* button, const QString& caption, bool widen);
// A tab button dimmed, or selected in the colours given.
void set_tab_button_state(TOnGraphicButton* button, bool dimmed, TColor colour,
                          TColor selected_text, TColor text, TColor line);
// Every tab button of a bar painted not selected and the chosen one selected, in the window
// colours, with the settings' selection line (else a right line).
void select_bar_tab_button(QWidget* bar, TOnGraphicButton* chosen);
[[nodiscard]] TOnSectionLabel* make_section_label(QWidget* panel, const QString& caption,
                                                  bool link);
[[nodiscard]] TOnSectionLabel* make_font_label(QWidget* parent, const QString& font_name,
                                               int font_size, const QString& caption,
                                               TColor font_colour);
[[nodiscard]] TOnGradientPanel* make_white_panel(QWidget* parent);
// A hidden text button whose picture click opens its popup menu, styled as a text tab.
[[nodiscard]] TOnGraphicButton* make_popup_text_button(QWidget* owner, const QString& caption,
                                                       int height);
// A text tab button in the settings font: as wide as its caption, the height scaled (or the
// text height + 8 for 0), a round box without bottom line when the settings ask for one.
void set_text_button_style(TOnGraphicButton* button, const QString& caption, int height,
                           bool right_line, bool use_caption);
// An 80 x 30 white round button with a bold caption.
[[nodiscard]] TOnBitBtn* make_round_button(QWidget* parent, const QString& font_name, int font_size,
                                           const QString& caption, TColor line_colour,
                                           TColor font_colour);
[[nodiscard]] TShape* make_shape(QWidget* panel, TColor pen_colour, TColor brush_colour,
                                 TShapeType kind);
// A visible light-grey frame (round with round) on the panel, in front.
[[nodiscard]] TShape* make_frame_shape(QWidget* panel, bool round);
// A hidden edit with a leading label. A label width of 0 or less is the picture's width + 4; a
// focus colour of clNone is white.
struct TNY_label_edit_look {
    QString caption;
    int label_width = 0;
    TColor focus_colour = clNone;
    int font_size = 9;
    QString font_name;
    TColor back_colour = clWhite;
    TColor border_colour = clSilver;
    QString picture_file;
    QString prompt;
};
[[nodiscard]] TOnEdit* make_label_edit(QWidget* panel, const TNY_label_edit_look& look);
[[nodiscard]] TOnChatRichEdit* make_chat_rich_edit(QWidget* panel);
// The skinned radio button and check box with their state pictures.
[[nodiscard]] TOnRadioButton* make_radio_button(QWidget* panel, const QString& caption);
[[nodiscard]] TOnCheckBox* make_check_box(QWidget* panel, const QString& caption);
// A visible two-colour bar.
[[nodiscard]] TCustomProgressBar* make_progress_bar(QWidget* panel);
// The panel's "nothing found" text colour: the setting, else the background picture's corner
// darkened, made readable on the panel.
void set_not_found_font_color(TOnGradientPanel* panel);

// ---- tray ---------------------------------------------------------------------------------------

// The key and value of the latest memo alert.
struct TNY_tray_key_data {
    QString key, value;
};
[[nodiscard]] TNY_tray_key_data& tray_key_data();
// Hides the icon; with visible assigns it and shows it again.
void set_tray_icon(QSystemTrayIcon* tray, const QIcon& icon, bool visible);
// Sends the main window to the tray (on) or back from it.
void set_main_tray(TNY_common_form* main_window, bool on);

// ---- menu items -------------------------------------------------------------------------------

// A tracked item; with a form the form draws it; with a parent (a QMenu or an item with a
// sub-menu) it is inserted at index (insert) or appended.
QAction* make_menu_item(TNY_form* owner, int kind, QObject* parent,
                        std::function<void(QAction*)> on_click, bool insert, int index, int tag,
                        const QString& key, const QString& caption);
// Removes and frees the last item of the parent whose key equals key (case ignored).
void delete_menu_item(QObject* parent, const QString& key);
// Takes every item out of the menu without freeing it.
void clear_popup_menu(QMenu* menu);
// Frees the tracked items of the kind; kMenuKindAll frees every one.
void free_menu_items(int kind);
[[nodiscard]] int menu_item_count();

// ---- shade frames -----------------------------------------------------------------------------

// Shows or hides the dimming frame over control; true only when a shown frame already covers
// it.
bool set_shade_frame(bool show, QWidget* control, bool disable, TColor border_colour,
                     std::function<void(QObject*)> on_click, TColor colour);
bool show_shade_frame(bool show, QWidget* control, TColor colour);
bool show_main_shade_frame(bool show, QWidget* main_window);
bool show_shade_frame_ex(bool show, QWidget* control, TColor colour, TColor border_colour,
                         std::function<void(QObject*)> on_click);
[[nodiscard]] TOnGradientPanel* find_shade_frame(QWidget* control);
bool remove_shade_frame(QWidget* control);
void free_shade_frames();

// ---- small helpers ----------------------------------------------------------------------------

// Enables or disables a control; a form is only ever enabled here. False for nil.
bool set_control_disable(bool disable, QWidget* control);
void set_control_cursor(QWidget* control, const QCursor& cursor);
