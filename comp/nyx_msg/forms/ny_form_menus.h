// The skinned menus of TNY_form: menu bars, pop-up menus and the edits' context menus measured
// and painted in the window's colours through a style the window installs on them.
//
// An item carries its look in its own properties: the text (a picture file name may follow
// after the character 20; a name that does not exist is looked up in the skin folder), the
// status tip ("CHECK" or "RADIO" for check and radio entries, the user id of user entries),
// the data (the item's tag: 22, 24 red, 25 blue, 777 and 888 user entries, 999 bold and
// centred) and the dynamic property "HelpContext" (the count of a 888 entry). A menu's own
// dynamic property "Tag" above 20 gives every item that height. Without a picture file an item
// shows its icon, or the picture of its dynamic property "ImageIndex" in the image list of its
// menu (or of the nearest menu above it that has one).
//
// Threads: main thread only.
#pragma once

#include <QPointer>
#include <QProxyStyle>
#include <functional>

#include "config/color_math.h"

class QAction;
class QMenu;
class TNY_form;
struct TNY_image_list;

// What a user entry shows; filled by the lookup the client installs.
struct TNY_menu_user {
    QString name;          // the display name
    QString picture_file;  // the user's picture (the default picture when there is none)
    bool default_picture = false;
    bool initials = false;  // initials are written on the default picture
    int font_size = 9;
    int shape = 1;
    double shape_div = 3.5;
};
using TNY_menu_user_lookup = std::function<bool(const QString& user_id, TNY_menu_user& user)>;
// Installs the user lookup of user entries (none: user entries show their caption only).
void set_menu_user_lookup(TNY_menu_user_lookup lookup);
// Runs the installed lookup; false without one or for an unknown user.
[[nodiscard]] bool find_menu_user(const QString& user_id, TNY_menu_user& user);

// The item tags with a look of their own.
enum TNY_menu_tag : int {
    mtag_no_shortcut = 22,
    mtag_red = 24,
    mtag_blue = 25,
    mtag_user = 777,
    mtag_user_count = 888,
    mtag_bold_center = 999
};

// Measures and paints a window's owner-drawn menu items; other items and controls as the base
// style does.
class TNY_menu_style : public QProxyStyle {
public:
    explicit TNY_menu_style(TNY_form* form);
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;

private:
    void draw_item(QAction* action, const QStyleOption* option, QPainter* painter,
                   const QMenu* menu) const;
    void draw_bar_item(const QStyleOption* option, QPainter* painter, const QWidget* bar) const;
    // The item's picture in its column; false when it has none.
    bool draw_picture(QAction* action, const QString& file, QPainter* painter, const QRect& rc,
                      const QMenu* menu) const;
    void draw_arrow(QPainter* painter, const QRect& rc, bool hot, TColor colour) const;
    QPointer<TNY_form> form_;
    mutable QSize user_picture_;  // the per-item picture size of the last user entry measured
};

// The image list of the menu's items by their "ImageIndex" (not owned; null removes it).
void set_menu_images(QMenu* menu, const TNY_image_list* images);
// The list of the menu or of the nearest menu above it that has one; null when none.
[[nodiscard]] const TNY_image_list* menu_images(const QMenu* menu);

// True for an item whose measure and paint steps are the window's.
[[nodiscard]] bool menu_item_owner_drawn(const QAction* action);
