// TFM_chat: the window's look: the input area and the toolbar placed by hand.
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <functional>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_loading.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"
#include "model/contacts_item.h"
#include "room/chat_form.h"
#include "room/chat_form_search.h"
#include "rows/persons_image.h"
#include "web/control_factories.h"

namespace {

// Places the controls of the input area, toolbar and top bar by hand and gives the window its
// background. Resize hooks on the panels call the layout methods, and paint hooks draw the
// background picture and the divider. PL_set_color and PL_set_picture store the background in
// FC_back_picture, which the paint hook reads, and then hand one colour to PL_apply_skin_color.
// That call ends by restyling the input area and the button grounds, so the picture has to be set
// or cleared before it. Button pictures come from one table, used both for the full setup and for
// a later change between light and dark faces.
constexpr int kToolbarLeft = 10;
constexpr int kToolbarGap = 10;
constexpr int kSendRight = 8;
constexpr int kAreaHeight = 70;
constexpr int kStripAreaHeight = 90;
constexpr int kStripHeight = 30;

// The company whose rooms show the strip above the input.
bool uses_strip() {
    return config()->Env_comp_company == u"KESTRUM_GS";
}

// Runs a handler on one kind of event of the watched object, which keeps handling it.
class TEventHook : public QObject {
public:
    // The hook is a child of the object it watches, so it is freed with it and needs no other
    // owner.
    TEventHook(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> handler)
        : QObject(watched), type_(type), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }

protected:
    // Returns false on both paths, so the watched object still gets the event after the handler
    // has run.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != type_ || !handler_) return false;
        // A handler may wait with events running (a click showing a window): a close of the
        // window meanwhile frees it once the event is handled, not under the control that
        // still has it.
        const TNY_form::TDeleteHold hold(watched->isWidgetType() ? static_cast<QWidget*>(watched)
                                                                 : nullptr);
        handler_(event);
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void(QEvent*)> handler_;
};

// A TColor has red in its lowest byte, the reverse of the usual RRGGBB order: 0xFF8000 becomes red
// 0, green 128, blue 255.
QColor to_qcolor(TColor colour) {
    const TColor rgb = color_to_rgb(colour);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// A child widget does not paint its palette's window colour unless auto fill is on.
// PL_set_buttons_backcolor also reads this flag and colour from PA_btns to find the ground of the
// toolbar's buttons.
void fill_widget(QWidget* w, TColor colour) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, to_qcolor(colour));
    w->setPalette(p);
}

}  // namespace

// Hooks add up: hooking the same object and event type twice runs both handlers. The hook is not
// returned, so it stays until the watched object goes.
void hook_event(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> handler) {
    new TEventHook(watched, type, std::move(handler));
}

// The panels must exist by now, since a filter is installed on each. The handlers hold this
// window's pointer.
void TFM_chat::watch_look_panels() {
    // The layout sizes the panels; their contents are placed by hand.
    hook_event(PA_chat_bottom, QEvent::Resize, [this](QEvent*) { PL_layout_input_area(); });
    hook_event(PA_btns, QEvent::Resize, [this](QEvent*) { PL_layout_toolbar(); });
    hook_event(PA_main_top, QEvent::Resize, [this](QEvent*) { PL_layout_top_bar(); });
    hook_event(PA_form, QEvent::Paint, [this](QEvent*) { paint_form_picture(PA_form); });
    // The line between the transcript and the input area.
    hook_event(PA_chat_bottom, QEvent::Paint, [this](QEvent*) {
        // PL_set_picture turns the dividers off where the picture runs on under the input area; a
        // line would cut through it there.
        if (!FC_input_dividers || FC_skin_color == clNone) return;
        QPainter p(PA_chat_bottom);
        p.setPen(to_qcolor(gfx_color_shade(FC_skin_color, 24)));
        p.drawLine(0, 0, PA_chat_bottom->width() - 1, 0);
    });
}

int TFM_chat::input_area_height() {
    return uses_strip() ? kStripAreaHeight : kAreaHeight;
}

// Needs PA_form. The widgets belong to their parents, and their places are set later by
// PL_layout_input_area.
void TFM_chat::build_input_area() {
    PA_chat_bottom = new QWidget(PA_form);
    PA_chat_bottom->setObjectName(QStringLiteral("PA_chat_bottom"));
    PA_chat_bottom->setFixedHeight(input_area_height());
    PA_chat_cwall = new QWidget(PA_chat_bottom);
    PA_chat_cwall->setObjectName(QStringLiteral("PA_chat_cwall"));
    LA_chat_cwall = plain_label(dictionary_text(8000689), PA_chat_cwall);
    LA_chat_cwall->setObjectName(QStringLiteral("LA_chat_cwall"));
    PA_chat_cwall->setVisible(uses_strip());
    PA_chat_edit = new QWidget(PA_chat_bottom);
    // The border's style sheets select the panel by this name, so changing it here alone would
    // lose the border.
    PA_chat_edit->setObjectName(QStringLiteral("PA_chat_edit"));
    ED_chat = new TOnChatRichEdit(PA_chat_edit);
    ED_chat->setObjectName(QStringLiteral("ED_chat"));
    ED_chat->SetMaxLength(config()->Env_send_chat_data_size);
}

// Without the strip, a height of 70 gives a box 60 high at top 5. With it, 90 gives a box 50 high
// at top 35. Sizes are held at zero or more for a very narrow window.
void TFM_chat::PL_layout_input_area() {
    const int w = PA_chat_bottom->width();
    const int h = PA_chat_bottom->height();
    int top = 5;
    int height = h - 10;
    // Asks for the strip's own hidden flag. isVisible would also be false while the window itself
    // is not shown yet, and the strip would get no room.
    if (!PA_chat_cwall->isHidden()) {
        PA_chat_cwall->setGeometry(0, 0, w, kStripHeight);
        LA_chat_cwall->setGeometry(8, (kStripHeight - 20) / 2, std::max(0, w - 16), 20);
        top = 35;
        height -= 30;
    }
    PA_chat_edit->setGeometry(10, top, std::max(0, w - 20), std::max(0, height));
    ED_chat->setGeometry(0, 0, PA_chat_edit->width(), PA_chat_edit->height());
}

namespace {

// The skin's picture of the entry for its button's face: on a dark face (a dark colour of the
// user's choice) the one drawn for dark grounds where the skin has it, so the glyph stays
// readable. Empty when the skin lacks the picture.
QString room_button_file(const TNY_room_button_picture& p) {
    const QString file = skin_image(QString::fromLatin1(p.file));
    if (file.isEmpty() || gfx_is_light_color(p.button->BackColor)) return file;
    QString dark = QString::fromLatin1(p.file);
    // Puts the suffix before the extension: btn_chat_more.png becomes btn_chat_more_dark.png.
    dark.insert(dark.lastIndexOf(u'.'), QStringLiteral("_dark"));
    const QString dark_file = skin_image(dark);
    return !dark_file.isEmpty() && QFileInfo::exists(dark_file) ? dark_file : file;
}

}  // namespace

// Changes the picture and nothing else, and skips a button that already shows the right file. The
// choice depends on BackColor, so the button grounds have to be set first.
void set_room_button_faces(const std::vector<TNY_room_button_picture>& pictures) {
    for (const TNY_room_button_picture& p : pictures) {
        if (!p.button) continue;
        const QString file = room_button_file(p);
        if (!file.isEmpty() && p.button->BitmapFile() != file) p.button->SetBitmapFile(file);
    }
}

// Sets picture, size and hint together. Null buttons are skipped.
void set_room_button_pictures(const std::vector<TNY_room_button_picture>& pictures) {
    for (const TNY_room_button_picture& p : pictures) {
        if (!p.button) continue;
        const QString file = room_button_file(p);
        if (file.isEmpty()) continue;  // a skin without it keeps what the button shows
        const QString hint = p.hint ? dictionary_text(p.hint) : QString();
        const int w = p.size ? p.size : p.button->width();
        // The height falls back to the size, then to the button's own height. The notice entry
        // with size 16 and height 18 gives 16 x 18; an entry with size 24 and no height gives 24 x
        // 24.
        const int h = p.height ? p.height : p.size ? p.size : p.button->height();
        // The picture sets the size: no floor of the bare button's.
        p.button->setMinimumSize(0, 0);
        set_image_button(p.button, hint, file, p.hint != 0, false, ilLeft, false, h, w, p.frames);
        // A one-frame picture button keeps the size it is given (the notice's 16 x 18).
        if (p.frames <= 1 && p.size) p.button->resize(w, h);
        if (!p.hint) p.button->setToolTip({});
    }
}

void TFM_chat::PL_set_button_images() {
    set_room_button_pictures(button_pictures());
}

// Built anew at each call from the current button pointers. The values after the file are hint id,
// size, frame count and an optional height.
std::vector<TNY_room_button_picture> TFM_chat::button_pictures() const {
    return {
        {BTN_top_search, "btn_chat_search.png", 500133, 24, 4},
        {BTN_top_more, "btn_chat_more.png", 500179, 24, 4},
        {BTN_top_collect, "btn_chat_collect.png", 500126, 24, 4},
        {BTN_top_alert, "btn_chat_alert.png", 500178, 24, 8},
        {BTN_notice, "notice_info.png", 0, 16, 1, 18},
        {BTN_notice_updown, "btn_msg_open.png", 0, 18, 1},
        {BTN_emo, "btn_chat_emoticon.png", 2506, 24, 4},
        {BTN_font, "btn_chat_fontstyle.png", 2505, 24, 4},
        {BTN_file, "btn_chat_addfile.png", 2508, 24, 4},
        {BTN_capture, "btn_chat_screenshot.png", 99404, 24, 4},
        {BTN_schedule, "btn_chat_schedule.png", 0, 24, 4},
        {BTN_workcard, "btn_chat_workcard.png", 0, 24, 4},
        {BTN_workdoc, "btn_chat_workdoc.png", 0, 24, 4},
        {BTN_send, "btn_chat_enter.png", 2511, 24, 4},
        {BTN_remote_pc, "btn_chat_remote_pc.png", 2542, 24, 4},
        {BTN_nudge, "btn_chat_nudge.png", 2509, 24, 4},
        {BTN_text_trans, "btn_chat_text_trans.png", 0, 24, 4},
        {BTN_text_trans_ai, "btn_chat_text_trans_ai.png", 10000112, 24, 4},
        {BTN_zoom, "btn_chat_zoom.png", 700118, 24, 4},
        {BTN_conference, "btn_chat_conference.png", 700080, 24, 4},
        {BTN_chat_recommend_close, "btn_tree_close.png", 0, 14, 1},
        {BTN_chat_reply_close, "btn_tree_close.png", 0, 14, 1},
    };
}

// Places the right column first, because the title and description end where the search button
// begins. At width 400 with four buttons 24 wide, their left edges are 356, 312, 268 and 224, and
// the title is 204 wide.
void TFM_chat::PL_layout_top_bar() {
    const int w = PA_main_top->width();
    // Right column: the window's buttons at top 14, 20 apart from the right edge inwards.
    int right = w - 20;
    for (TOnGraphicButton* b : {BTN_top_more, BTN_top_alert, BTN_top_collect, BTN_top_search}) {
        // A hidden button takes no space, so the next one moves right into its place.
        if (b->isHidden()) continue;
        b->move(right - b->width(), 14);
        right = b->x() - 20;
    }
    const int search_left = BTN_top_search->isHidden() ? w - 10 : BTN_top_search->x();
    // Left column: the title over the member count and the open room's description.
    BTN_top_title->setGeometry(10, 4, std::max(0, search_left - 10 - 10), 24);
    BTN_top_count->setGeometry(10, BTN_top_title->y() + 24 + 2, 90, 24);
    const int desc_left = BTN_top_count->x() + BTN_top_count->width();
    BTN_top_desc->setGeometry(desc_left, BTN_top_count->y(),
                              std::max(0, search_left - 4 - desc_left), 24);
    // The count stands at 4 + 24 + 2 = 30, so the bar is 56 high. The search row begins at 58 and
    // makes it 94.
    int height = BTN_top_count->y() + 24 + 2;
    // The search row under the count while searching.
    if (FC_find && !FC_find->PA_search->isHidden()) {
        const int top = BTN_top_count->y() + 24 + 4;
        FC_find->PA_search->setGeometry(10, top, std::max(0, w - 20), 30);
        height = top + 30 + 6;
    }
    // A new height brings another resize event and so another pass through this method. The height
    // does not depend on the width, so that pass sets the same value and the calls end.
    PA_main_top->setFixedHeight(height);
}

QString TFM_chat::PL_get_pic_user() const {
    return room_picture_user_ids(FC_room_item);
}

// An empty user means the window's own list of ids. The setting checked here leads to a log line
// and does not stop the drawing. Both image lists are replaced by the call.
void TFM_chat::PL_draw_title_control(QLabel* image, TColor colour, const QString& user) {
    if (!image || !FC_room_item) return;
    const auto c = config();
    if (c->Env_no_use_state || !c->Env_chat_display_state)
        add_log(QStringLiteral(
                    "[TFM_chat.PL_draw_title_control] UG_NY_dadi_config.Env_no_use_state is True"),
                0);
    draw_room_persons(image, colour, user.isEmpty() ? FC_draw_user_ids : user, FC_image_user_list,
                      FC_image_rect_list);
}

// Picks the members whose pictures stand for the room. The own id is removed after the cut at
// four: with own id "me", "me|a|b|c|d" keeps me, a, b and c and returns "a|b|c". No room, or
// nobody left, returns the own id.
QString room_picture_user_ids(const TNY_chat_room_item* room) {
    const QString own = own_user_id();
    if (!room) return own;
    QStringList kept;
    {
        // Held over the whole loop of contact lookups and released before the list is joined.
        TNY_registry_lock lock;
        for (const QString& raw : room->Fattend_ids.split(u'|')) {
            const QString id = raw.trimmed();
            if (id.isEmpty() || !find_contacts_item_of_id(id)) continue;
            kept << id;
            if (kept.size() == 4) break;
        }
    }
    kept.removeAll(own);
    return kept.isEmpty() ? own : kept.join(u'|');
}

// The label's current size sets the picture's size. Both lists are emptied before drawing, and if
// no picture results the label keeps the one it has.
void draw_room_persons(QLabel* image, TColor colour, const QString& ids, QStringList& users,
                       QStringList& rects) {
    TNY_image_box box;
    box.Width = image->width();
    box.Height = image->height();
    users.clear();
    rects.clear();
    draw_persons_image(box, colour, ids, users, rects, {});
    if (!box.Picture.isNull()) image->setPixmap(QPixmap::fromImage(box.Picture));
}

// Visible buttons follow one another without holes: the first at 10, and after a 24 wide button
// the next at 44. The send button keeps to the right edge, at 468 in a bar 500 wide when it is 24
// wide.
void TFM_chat::PL_layout_toolbar() {
    const int bar = PA_btns->height();
    int x = kToolbarLeft;
    for (TOnGraphicButton* b : {BTN_emo, BTN_font, BTN_file, BTN_nudge, BTN_capture, BTN_workcard,
                                BTN_workdoc, BTN_remote_pc, BTN_schedule, BTN_conference, BTN_zoom,
                                BTN_text_trans, BTN_text_trans_ai}) {
        if (!b || b->isHidden()) continue;
        b->move(x, (bar - b->height()) / 2);
        x += b->width() + kToolbarGap;
    }
    BTN_send->move(PA_btns->width() - BTN_send->width() - kSendRight, 0);
}

// ---- background ---------------------------------------------------------------------------

QString chat_background_file(const QString& name) {
    // A path that exists is used as it is; other names are looked up in the skin. An empty name
    // stays empty.
    if (name.isEmpty() || QFileInfo::exists(name)) return name;
    return skin_image(name);
}

// Without a picture nothing is drawn and the panel's own fill shows.
void TFM_chat::paint_form_picture(QWidget* panel) {
    if (FC_back_picture.isNull()) return;
    QPainter p(panel);
    if (FC_back_stretched)
        p.drawImage(panel->rect(), FC_back_picture);
    else
        p.drawTiledPixmap(panel->rect(), QPixmap::fromImage(FC_back_picture));
}

// Font() is copied, so the changed colour takes effect through SetFont. The text colour is
// adjusted against the new ground to stay readable, and the block words are marked once both are
// in place.
void TFM_chat::set_input_colour(TColor colour) {
    ED_chat->SetColor(colour);
    TNY_font f = ED_chat->Font();
    f.Color = gfx_contrast_color(colour, f.Color);
    ED_chat->SetFont(f);
    PL_mark_block_words();
}

// Replaces any background picture with a plain colour.
void TFM_chat::PL_set_color(TColor colour, bool covers_input, bool restore) {
    (void)restore;
    add_log(QStringLiteral("[PL_set_color] ") + color_to_text(colour), 0);
    const auto c = config();
    // Cleared first: the paint hook and form_erase_color both go by this picture, and a leftover
    // one would still be drawn and sampled for the button grounds.
    FC_back_picture = QImage();
    VIEW_chat->BackgroundBitmap = {};
    VIEW_chat->BackgroundStyle = bsNoBitmap;
    // The title: its own picture, else a band a little darker (or lighter) than the colour.
    if (c->Env_use_chat_top_bitmap) {
        set_title_pictures();
    } else {
        Skin_form->Scheme.SetCaptionBackFile({});
        Skin_form->BlendTopColor(colour, 12);
    }
    Skin_form->UseDrawLineCaption = true;
    const TColor chat_back = c->get_chat_back_color();
    // The configured chat colour stands in when the requested colour is the configured skin
    // colour. A different colour is used as given.
    const TColor form = chat_back == clNone || colour != c->Env_skin_color ? colour : chat_back;
    FC_style->Color = form;
    // Also turns the panel's own fill back on, which PL_set_picture switches off.
    fill_widget(PA_form, form);
    // The input keeps its own colour; a background over the input area only frames it.
    PA_chat_edit->setStyleSheet(covers_input
                                    ? QStringLiteral("#PA_chat_edit { border: 1px solid %1; }")
                                          .arg(to_qcolor(gfx_color_shade(colour, 24)).name())
                                    : QString());
    set_input_colour(c->Env_chat_edit_color);
    fill_widget(PA_chat_bottom, c->Env_chat_edit_color);
    FC_input_dividers = true;
    const TColor buttons = c->get_chat_btns_back_color();
    fill_widget(PA_btns, buttons == clNone ? c->Env_chat_edit_color : buttons);
    set_placeholder_colour();
    // Comes after the fills because it ends by reading PA_btns to colour the toolbar's buttons.
    // For rooms of background kind 2 or 3 it also restyles the input area, replacing the colours
    // set above.
    PL_apply_skin_color(colour);
    VIEW_chat->update();
    PA_form->update();
}

void TFM_chat::set_title_pictures() {
    // The band of a background without its own title goes with it.
    Skin_form->Scheme.SetCaptionBackFile({});
    // Drops the blended band colour too, so the title shows its picture. Active and inactive
    // windows share one file.
    Skin_form->blend_color = clNone;
    const QString title = form_image(QStringLiteral("tit_chat_center.png"));
    Skin_form->Scheme.SetActiveCaptionFile(title);
    Skin_form->Scheme.SetInactiveCaptionFile(title);
}

// Makes a picture the background and takes the window's skin colour from it.
void TFM_chat::PL_set_picture(const QString& file, bool covers_input, bool fill, bool restore) {
    (void)restore;
    add_log(QStringLiteral("[PL_set_picture] ") + QFileInfo(file).fileName(), 0);
    const auto c = config();
    // Stored before form_erase_color is asked, which samples this picture and falls back to the
    // panel's palette colour when it is null.
    FC_back_picture = gfx_cached_picture(file);
    FC_back_stretched = fill;
    // The transcript draws the picture behind its lines; the panel behind the input area.
    VIEW_chat->BackgroundBitmap = FC_back_picture;
    VIEW_chat->BackgroundStyle = FC_back_picture.isNull() ? bsNoBitmap
                                 : fill                   ? bsStretched
                                                          : bsTiled;
    PA_form->setAutoFillBackground(false);
    // The prevailing colour near the picture's top edge, used for the title blend and as the skin
    // colour of the controls.
    const TColor erase = form_erase_color(false);
    if (c->Env_use_chat_top_bitmap) {
        set_title_pictures();
    } else {
        Skin_form->Scheme.SetCaptionBackFile(file);
        Skin_form->BlendTopColor(erase, 32);
    }
    Skin_form->UseDrawLineCaption = false;
    PL_apply_skin_color(erase);
    const TColor buttons = c->get_chat_btns_back_color();
    // Without a room the kind counts as 1, so the room's own input style is not used.
    const int kind = FC_room_item ? FC_room_item->chat_setup_info().select_kind : 1;
    if (!restore && (kind == 2 || kind == 3)) {
        PL_set_input_area_style();
    } else if (covers_input && !FC_back_picture.isNull()) {
        // The picture shows under the input area; the box itself turns white to stay readable.
        PA_chat_edit->setStyleSheet(QStringLiteral("#PA_chat_edit { border: 1px solid %1; }")
                                        .arg(to_qcolor(gfx_color_shade(clWhite, 32)).name()));
        set_input_colour(clWhite);
        PA_chat_bottom->setAutoFillBackground(false);
        FC_input_dividers = false;
        // With no colour configured for the bar, its fill goes off and the picture shows through.
        // The toolbar's buttons then take the picture's bottom colour when their grounds are next
        // set.
        if (buttons == clNone)
            PA_btns->setAutoFillBackground(false);
        else
            fill_widget(PA_btns, buttons);
    } else {
        // The picture stops at the input area here: the frame goes and both panels are filled with
        // opaque colours.
        PA_chat_edit->setStyleSheet({});
        set_input_colour(c->Env_chat_edit_color);
        fill_widget(PA_chat_bottom, c->Env_chat_edit_color);
        fill_widget(PA_btns, buttons == clNone ? c->Env_chat_edit_color : buttons);
    }
    // Derived from the input box's current colour, so it has to follow the branches that set it.
    set_placeholder_colour();
    VIEW_chat->update();
    PA_form->update();
}

// Takes the colour as text and passes it on with the configured skin colour.
void TFM_chat::PL_set_bubble_color(bool left, const QString& colour) {
    VIEW_chat->set_bubble_color(left, config()->Env_skin_color, text_to_color(colour));
}
