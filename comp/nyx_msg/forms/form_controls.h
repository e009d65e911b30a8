// The walks over a window's controls that give each kind of control the configured font,
// the character set and input mode of the UI language, its texts and its skin pictures.
// The walk is written once here; each control class registers what it needs by its class
// name (QObject::inherits), so a window that holds a control of that class reaches it.
//
// Threads: main thread only.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QMenu;

// Every control of the class under the widget. Several owner-drawn controls carry no meta
// object of their own, so the class is tested with dynamic_cast, not findChildren's cast.
template <class T>
[[nodiscard]] QList<T*> all_of(QWidget& w) {
    QList<T*> found;
    for (QWidget* child : w.findChildren<QWidget*>())
        if (T* control = dynamic_cast<T*>(child)) found.push_back(control);
    return found;
}

// What one control class takes from its window; any member may be left unset.
struct TNY_control_appliers {
    std::function<void(QWidget*, const QString& font_name, int size)> font;
    // hangul_input: the input method should start in Hangul mode.
    std::function<void(QWidget*, int charset, bool hangul_input)> charset;
    std::function<void(QWidget*)> dictionary;  // its texts, by number
    std::function<void(QWidget*)> images;      // its skin pictures
    // The context menu the control owns, for the owner-drawn menu walk; null for none.
    std::function<QMenu*(QWidget*)> context_menu;
};
// Registers (or replaces) the appliers of a class; a control of a derived class uses the
// registration of its nearest registered base class.
void register_control_appliers(const char* class_name, const TNY_control_appliers& appliers);

// The dynamic property that holds a control's or menu item's help context (0: none). The
// skinned frame's control walk keeps a caption control of context kHiddenHelpContext hidden.
inline constexpr char kHelpContextProperty[] = "HelpContext";
inline constexpr int kHiddenHelpContext = 99;

// Character sets a control can be given.
inline constexpr int kDefaultCharset = 1;
inline constexpr int kHangulCharset = 129;

// The font name a window uses: the menu font for "SYSTEM_FONT" (or use_system), "Gulim" for
// an empty name ("굴림" in Korean).
[[nodiscard]] QString resolve_form_font_name(const QString& name, bool use_system,
                                             const QString& language);
// Gives the window and every control the font (name and point size), then runs each
// control's font applier.
void apply_form_font(QWidget* window, const QString& name, bool use_system, const QString& language,
                     int size);

// The character set and input mode of the language: Korean (by name or code page 949) with
// the automatic Hangul option gets Hangul input, and the Hangul character set as well.
struct TNY_form_charset {
    int charset = kDefaultCharset;
    bool hangul_input = false;
};
[[nodiscard]] TNY_form_charset form_charset_for(int code_page, const QString& language,
                                                bool auto_hangul);
void apply_form_charset(int code_page, const QString& language, QWidget* window);

// The context menu a control owns, as its class registered it; null when it has none.
[[nodiscard]] QMenu* control_context_menu(QWidget* control);

// Every control's dictionary applier, then its picture applier.
void apply_form_dictionary(QWidget* window);
void apply_form_images(QWidget* window);
// The window itself and every widget below it, parents first.
void for_each_control(QWidget* window, const std::function<void(QWidget*)>& visit);
