// One fixed item of the main window's menus: its field, object name and text number.
#pragma once

class QAction;
class TNY_main_menus;

struct TNY_main_menu_item {
    QAction* TNY_main_menus::*field;
    const char* name;
    int text;
};
