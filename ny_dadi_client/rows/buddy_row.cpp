// The buddy and organisation row painter: entry, shared helpers and the button rules.
#include "rows/buddy_row.h"

#include <QDate>
#include <QHash>
#include <exception>

#include "config/dadi_config.h"
#include "config/phone_rules.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "graphics/canvas.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"
#include "model/contacts_item.h"
#include "model/contacts_node.h"
#include "model/list_rows.h"
#include "rows/row_frame.h"

namespace buddy_row_detail {

// Pictures are kept by file name until the skin folder changes, which empties the whole cache. A
// missing picture is kept too, as a null image, so it is not looked up again at each repaint.
const QImage& skin_picture(const QString& file) {
    static QHash<QString, QImage> pictures;
    static QString dir;
    if (dir != skin_dir()) {  // a new skin
        pictures.clear();
        dir = skin_dir();
    }
    auto it = pictures.find(file);
    if (it == pictures.end()) {
        // A picture the skin lacks has no path: the cache opens nothing for it.
        QImage image = gfx_cached_picture(skin_image(file));
        // Premultiplied ARGB is the format QPainter blends fastest. The null test leaves a missing
        // picture null, which sizes() relies on to pick its defaults.
        if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        it = pictures.insert(file, image);
    }
    return *it;
}

Sizes sizes() {
    const QImage& open = skin_picture(QStringLiteral("btn_tree_open.png"));
    const QImage& state = skin_picture(QStringLiteral("state_0.png"));
    const QImage& plus = skin_picture(QStringLiteral("state_plus.png"));
    const QImage& check = skin_picture(QStringLiteral("btn_check_on.png"));
    // Each measure falls back to a fixed number when its picture is missing. The open button's
    // height gets 2 added only when the picture exists: one 16 high gives 18, a missing one gives
    // 22.
    return {open.isNull() ? 20 : open.width(),   open.isNull() ? 22 : open.height() + 2,
            state.isNull() ? 22 : state.width(), state.isNull() ? 22 : state.height(),
            plus.isNull() ? 9 : plus.width(),    check.isNull() ? 13 : check.width(),
            check.isNull() ? 13 : check.height()};
}

// One shared label for the paint step in progress. It is returned by reference so that painting
// code can set it and the exception log in custom_drawitem_treeview_buddy can read it.
QString& step() {
    static QString label;
    return label;
}

void draw_line(TNY_canvas& canvas, const TRect& r, const QString& text) {
    // Empty text or a rectangle without width draws nothing, so callers may pass what is left of a
    // row without testing it first.
    if (text.isEmpty() || r.Right <= r.Left) return;
    TNY_markup_options line;
    line.EndEllipsis = true;
    const bool emoticons = config()->Env_display_imoticon;
    eml_draw_markup_text(canvas, r, r, text, u'/', u'/', nullptr, nullptr,
                         emoticons ? &eml_emoticons() : nullptr, line);
}

int text_width(TNY_canvas& canvas, const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    // Row texts repeat from frame to frame (a hover repaints the same rows), so their widths
    // are kept per text and font; markup measuring is the dearest step of a row.
    static QHash<QString, int> widths;
    const TNY_font& f = canvas.Font;
    // Separator characters keep the parts of the key apart; without them a font name ending in a
    // digit could run into the size and match another font's entry. The canvas must already carry
    // the font the text will be drawn in.
    QString key = text;
    key += QChar(31) + f.Name + QChar(31) + QString::number(f.Size) + QChar(31) +
           QString::number(f.Style);
    if (const auto it = widths.constFind(key); it != widths.constEnd()) return *it;
    // The limit is tested before inserting and empties the whole cache, which bounds its size
    // without tracking which texts are still in use.
    if (widths.size() > 4096) widths.clear();
    const int w = eml_get_text_width(canvas, text, false, true, u'/', u'/', &eml_emoticons());
    widths.insert(key, w);
    return w;
}

// The x position at which row contents must end. A tree 300 wide gives 290, and a visible scroll
// bar of 12 brings that to 278. The add button can only lower the result further.
int right_limit(const TOnTreeviewWidget* tree) {
    int right = tree->width() - 10;
    if (const TOnScrollBar* bar = tree->VScrollBar(); bar && bar->isVisible())
        right -= bar->width();
    // With the pointer in the add button's strip the rows keep clear of the button itself (the
    // strip spans the whole width).
    if (tree->VisibleButtonArea && tree->UseButtonArea) {
        const QPoint mouse = tree->mapFromGlobal(QCursor::pos());
        if (tree->IsInButtonAreaRect(mouse.x(), mouse.y()))
            right = std::min(right, tree->AddButtonRect().Left);
    }
    return right;
}

}  // namespace buddy_row_detail

using namespace buddy_row_detail;

// Decides which buttons a user row shows, without drawing them. Lists for choosing users return
// early: the selected list has at most the close button, while picker lists and system users have
// none. The remaining rules combine the settings with the user's own data.
TNY_buddy_buttons buddy_user_buttons(const TNY_dadi_config& c, const TNY_contacts_item& user,
                                     const TNY_buddy_paint_args& args, bool selected, bool hot,
                                     bool system_user) {
    TNY_buddy_buttons b;
    if (args.is_selected_list) {
        // The group chooser's list and a pick the caller keeps cannot be taken out.
        b.close = args.kind != 2 && user.Fnodelete != uudk_nodelete;
        return b;
    }
    if (args.is_picker_list || system_user) return b;
    const QString& block = user.user_block;
    const bool more = c.Env_use_tree_btn_more;
    // A block value of "0" removes both buttons, "1" only chat and "2" only message. With "1" and
    // the settings allowing it, the message button therefore stays.
    if (c.Env_show_addr_buttons || selected) {
        b.message =
            c.Env_send_msg_yes && !more && !c.Env_use_block_msg && block != u"0" && block != u"2";
        b.chat =
            c.Env_send_chat_yes && !more && !c.Env_use_block_chat && block != u"0" && block != u"1";
        b.file_slot = c.Env_send_file_yes && !more && !c.Env_no_visible_sendfile;
    }
    if ((c.Env_treeview_always_view_btn && c.Env_show_addr_buttons) || selected || hot) {
        const bool own = c.Env_show_addr_buttons;
        const bool video_on = c.Env_send_video_yes || c.Env_send_video_con_yes;
        b.camera = !c.Env_no_visible_camera && (own || user.user_video_enabled);
        // With video on, the first camera rule is replaced and hovering alone no longer shows the
        // camera. It then takes the always-visible setting together with Env_show_addr_buttons, or
        // a selected row whose user has video.
        if (video_on)
            b.camera = !c.Env_no_visible_camera &&
                       ((c.Env_treeview_always_view_btn && c.Env_show_addr_buttons) ||
                        (selected && user.user_video_enabled));
        b.homepage = !c.Env_no_visible_homepage && (own || user.user_home_enabled);
        b.jobstate = !c.Env_no_visible_jobstate && (own || user.user_job_enabled);
    }
    b.ipphone = enable_ipphone(c) && (!c.Env_send_ipphone_no_icon || user.user_phone_enabled);
    b.office = b.ipphone && !user.user_tel_office.isEmpty();
    b.file_share = c.Env_share_file_yes;
    // Both ends count: a birthday today (0 left) and one 7 days off are marked, while 8 days or a
    // negative number are not.
    b.birthday = !c.Env_no_visible_birth && !user.user_birthday.isEmpty() &&
                 user.user_birth_left >= 0 && user.user_birth_left <= 7;
    // An offline user gets the mark only when states are switched off; buddy_device_picture then
    // supplies the picture for no connection.
    b.device = c.Env_use_disp_device &&
               (user.connect_type_any() || (c.Env_no_use_state && !user.online_user()));
    b.flex_work = c.Env_use_disp_flexible_work && !user.user_caption4.isEmpty();
    return b;
}

QString buddy_ipphone_picture(const TNY_dadi_config& c, const TNY_contacts_item& user) {
    if (!user.user_phone_enabled) return QStringLiteral("btn_ipphone_stop.png");
    switch (user.user_phone_state) {
        case 0:
            return QStringLiteral("btn_ipphone.png");
        case 1:
            return QStringLiteral("btn_ipphone_dnd.png");
        case 2:
            return QStringLiteral("btn_ipphone_fwd.png");
        case 8:
            return QStringLiteral("btn_ipphone_alert.png");
        case 9:
            return QStringLiteral("btn_ipphone_use.png");
        case 10:
            return QStringLiteral("btn_ipphone_conf.png");
        case 18:
        case 19:
            return QStringLiteral("btn_ipphone_camp.png");
        case 20:
            // State 20 shows the plain phone only with option 3; otherwise it leaves the switch
            // and gets the stop picture, as unlisted states do.
            if (c.Env_send_ipphone_no_monitor_opt == 3) return QStringLiteral("btn_ipphone.png");
            break;
        default:
            break;
    }
    return QStringLiteral("btn_ipphone_stop.png");
}

// The first match wins, so the offline test hides any connection type and the PC picture is what
// remains when no other test holds.
QString buddy_device_picture(const TNY_contacts_item& user) {
    if (!user.online_user()) return QStringLiteral("btn_con_none.png");
    if (user.connect_type_any()) return QStringLiteral("btn_con_any.png");
    if (user.connect_type_mobile()) return QStringLiteral("btn_con_mobile.png");
    if (user.connect_type_web_con()) return QStringLiteral("btn_web_con.png");
    return QStringLiteral("btn_con_pc.png");
}

// Replaces measured widths in place by the configured ones, so that columns line up between rows.
// An empty column still gets its width when a later one holds text. For {60, 0, 40, 0, 0} and an
// ordinary user, the first three take the text1, text2 and text3 widths, and the last two stay 0
// unless Env_buddy_end_attach is on. System users keep their first two widths.
void buddy_fit_columns(const TNY_dadi_config& c, bool system_user, int widths[5]) {
    if (!c.Env_show_item_fit) return;
    bool later[5];  // a column after this one holds text
    bool any = false;
    // Running from the right lets one flag answer, for each column, whether anything follows it;
    // later[i] is stored before column i itself is counted.
    for (int i = 4; i >= 0; --i) {
        later[i] = any;
        any = any || widths[i] > 0;
    }
    if (!system_user && later[0]) widths[0] = c.Env_buddy_text1_width;
    if (!system_user && later[1]) widths[1] = c.Env_buddy_text2_width;
    for (int i = 2; i < 5; ++i)
        if (widths[i] > 0 || later[i] || c.Env_buddy_end_attach)
            widths[i] = c.Env_buddy_text3_width;
}

// Returns the number of the state picture, or -1 when the row shows none.
int buddy_state_picture(const TNY_dadi_config& c, const TNY_contacts_item& user) {
    if (c.Env_no_use_state || user.user_f_status == u"W" || user.user_gubun == u"4") return -1;
    if (user.user_id == velmor_sys_chat_bot || user.user_id == velmor_sys_birthday) return -1;
    int state = user.user_state;
    // A raw 15 is moved to 13 first, because 15 is given below to mobile-only users with state 2
    // when the setting allows it. Other online mobile-only users get 14, whatever their own state.
    if (state == 15) state = 13;
    if (user.online_user() && user.connect_type_only_mobile())
        state = (c.Env_use_mobile_back_fore_state && user.user_state == 2) ? 15 : 14;
    return state;
}

// Surrounding blanks are dropped: " 12 " becomes " (12)", while a blank count or "0" adds nothing
// to the group's name.
QString buddy_group_count_text(const QString& count) {
    const QString t = count.trimmed();
    return t.isEmpty() || t == u"0" ? QString() : QStringLiteral(" (") + t + u')';
}

void custom_drawitem_treeview_buddy(const TNY_buddy_paint_args& args, TOnTreeviewWidget* Sender,
                                    TOnTreeNode* Node, TNY_canvas& canvas, const TRect& row,
                                    unsigned State, int Stage, bool& PaintImages,
                                    bool& DefaultDraw) {
    // Another row is being painted (it clears the flag), or the tree is being built.
    if (tree_painting() || (args.building && args.building->load())) {
        DefaultDraw = PaintImages = false;
        return;
    }
    const TNY_row_scope scope(Sender, Node, canvas, row, Stage, rsk_added, PaintImages,
                              DefaultDraw);
    if (!scope.paint()) return;
    // Set only once the scope has agreed to paint, so the early return above leaves the flag as it
    // was.
    tree_painting() = true;
    // Reset for each row, so that an exception before the first step is not logged under the
    // previous row's step.
    step() = QStringLiteral("begin");
    // A row without area still goes through the row painters, with draw false.
    const bool draw = row.Right > row.Left && row.Bottom > row.Top;
    try {
        // A group item that carries a user is painted as a user row; only one without a user
        // counts as a group.
        const bool group = Node->DataAs<TNY_contacts_node>() ||
                           (Node->DataAs<TNY_contacts_group_item>() &&
                            !Node->DataAs<TNY_contacts_group_item>()->Fuser_item);
        if (group)
            paint_group_row(args, Sender, Node, canvas, row, State, draw);
        else
            paint_user_row(args, Sender, Node, canvas, row, State, draw);
    } catch (const std::exception& e) {
        // The row stays as far as it got; the paint goes on with the next row.
        add_log(QStringLiteral("[TR_user_buddyAdvancedCustomDrawItem-") + step() +
                    QStringLiteral("] ") + QString::fromUtf8(e.what()),
                3);
    }
    // Reached after a failed row too, so the tree's default drawing does not go over what was
    // already painted.
    DefaultDraw = false;
    PaintImages = false;
}
