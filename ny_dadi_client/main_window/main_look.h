// The main window's look steps as the running program fills them: the skin folders the
// pictures come from, the window's pictures, texts and options, over the controls of the
// window and of the parts that app/ composes into it (chat tab, message tab, layout).
//
// The passes find their controls by name through TNY_main_controls, so a control that a part
// has not built (yet) is skipped; running a pass again re-applies it in place.
//
// Threads: main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include "config/color_math.h"

class QAction;
class QMenu;
class QObject;
class TFM_main;
struct TNY_capture_btns_info;

// Fills the picture, text and option steps of the main window's look (before the window is
// made).
void install_main_look_calls();

// The drawing of persons: the window's lists draw their people's pictures when the trees do;
// the chat pane's transcript paints persons of the configured size then, else none in a
// narrow column.
void PL_apply_person_drawing(TFM_main& w);
// The lists alone (the transcripts of the chat pane and the room windows keep theirs).
void PL_set_list_person_drawing(TFM_main& w, bool on);

// The tray icon's picture for the connection: the online icon, or the offline one (a missing
// file leaves the picture as it is); shown where the desktop has a tray.
void PL_set_tray_icon(TFM_main& w, bool online);

// The controls of the main window and of its composed parts by their names.
class TNY_main_controls {
public:
    explicit TNY_main_controls(TFM_main& window);
    [[nodiscard]] QObject* find(const QString& name) const { return by_name_.value(name); }
    template <class T>
    [[nodiscard]] T* get(const QString& name) const {
        return dynamic_cast<T*>(find(name));
    }
    // Every control of class T of the window, with its name (empty when it has none).
    template <class T, class Fn>
    void each(Fn fn) const {
        for (QObject* object : all_)
            if (T* control = dynamic_cast<T*>(object)) fn(name_of(object), control);
    }
    [[nodiscard]] QString name_of(const QObject* control) const {
        return names_.value(control, control->objectName());
    }
    TFM_main& window;

private:
    void add(const QString& name, QObject* control);
    // The named items of a menu that has no parent among the window's children.
    void add_menu(QMenu* menu);
    QHash<QString, QPointer<QObject>> by_name_;
    QHash<const QObject*, QString> names_;
    QList<QObject*> all_;
};

// The tool-bar record of the screen-capture overlay as the main window keeps it: hints from the
// texts pass, pictures from the picture pass, the keyboard code page from the option pass.
[[nodiscard]] TNY_capture_btns_info& main_capture_btns_info();

// ---- texts --------------------------------------------------------------------------------

// The main window's language pass.
void main_assign_dictionary(TFM_main& window);
// The display name of translation target 0 to 3 into text; any other kind leaves text as it is.
void PL_get_target_lang_text(int kind, QString& text);

// ---- pictures -----------------------------------------------------------------------------

// The skin folder name of the settings' theme: "default" for an empty white name, "default_dark"
// for an empty dark one, "default" when the folder does not exist under program_dir + "skin/".
// The settings file is not written.
[[nodiscard]] QString main_skin_name(int thema, const QString& white, const QString& black,
                                     const QString& program_dir);
// The main window's picture pass (after the base operation).
void main_load_image_file(TFM_main& window);
// The three search buttons of the chat pane's title bar: light pictures, or the dark ones that
// exist on a dark back colour; without force only when the send background picture is on.
void PL_set_chat_search_btns(TColor back_colour, bool force);
// Title, tool, line and reaction buttons of the chat pane.
void PL_set_chat_pane_btn_images();

// ---- options ------------------------------------------------------------------------------

// The main window's option pass (after the base operation); only the base runs while the
// window's FC_change_apply_env is raised.
void main_apply_form(TFM_main& window);
// The list views' top buttons and time column as the pane mode asks.
void PL_apply_view_list_options(TFM_main& window, bool hide_top_buttons, bool right_time);
// The unread-line limit of a setting's text: its number, 20 when it is not one.
[[nodiscard]] int unread_line_limit(const QString& text);
// The chat input's phrase submenu (PM_chat_edit_popup_ord), rebuilt from the hot-key list;
// null before the option pass made it.
[[nodiscard]] QMenu* chat_phrase_menu();
void PL_make_phrase_menu();
// The keyboard's code page kept for the program, and the font character set of the window and
// its find bars by the UI language.
void PL_apply_charset(TFM_main& window);
[[nodiscard]] int main_keyboard_code_page();
// Puts the item's phrase in place of the chat input's selection, the caret after it.
void PL_phrase_menu_click(QAction* item);
