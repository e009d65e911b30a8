// The other content of the list popup: emoticon groups and their strip, the colour palette,
// the unsent memos, the meeting accounts and the reactions with their users.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTextStream>
#include <QToolButton>

#include "capture_overlay/capture_swatches.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/color_text.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"
#include "graphics/picture_formats.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "msgbox/view_kinds_form.h"
#include "rows/row_frame.h"

namespace {

const QStringList kPictureExts = {QStringLiteral("BMP"),  QStringLiteral("PNG"),
                                  QStringLiteral("GIF"),  QStringLiteral("IMG"),
                                  QStringLiteral("JPEG"), QStringLiteral("JPG")};

bool is_picture(const QFileInfo& f) {
    return f.isFile() && kPictureExts.contains(f.suffix().toUpper());
}

QString data_root() {
    QString d = get_home_db_dir(false);
    if (!d.endsWith(u'/')) d += u'/';
    return d;
}

// "#RRGGBB" as "$00BBGGRR"; other texts as they are.
QString html_to_delphi_colour(const QString& text) {
    if (text.size() != 7 || !text.startsWith(u'#')) return text;
    return QStringLiteral("$00") + text.mid(5, 2) + text.mid(3, 2) + text.mid(1, 2);
}

}  // namespace

// ---- the strip -------------------------------------------------------------------------------

void TFM_view_kinds::fill_strip(const QStringList& keys, const QStringList& pictures) {
    qDeleteAll(PA_top_select->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly));
    FC_strip_keys = keys;
    int x = 4, tallest = 0;
    for (int i = 0; i < keys.size(); ++i) {
        // Tab pictures are single pictures, not the skin's button strips.
        const QPixmap img(pictures[i]);
        auto* b = new QToolButton(PA_top_select);
        b->setObjectName(QStringLiteral("strip_") + QString::number(i));
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setIcon(img);
        b->setIconSize(img.size());
        b->resize(std::max(20, img.width() + 6), std::max(20, img.height() + 6));
        b->move(x, 2);
        x += b->width() + 4;
        tallest = std::max(tallest, b->height());
        connect(b, &QToolButton::clicked, this, [this, i] { click_strip(i); });
        b->show();
    }
    const int extra = FC_kind == utvk_reaction_list ? 12 : 8;
    PA_top_select->resize(PA_top_select->width(), keys.isEmpty() ? 0 : tallest + extra);
    PA_top_select->setVisible(!keys.isEmpty());
}

void TFM_view_kinds::click_strip(int index) {
    if (FC_loading && FC_loaded) return;
    if (index < 0 || index >= FC_strip_keys.size()) return;
    FC_strip_current = FC_strip_keys[index];
    const auto buttons = PA_top_select->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    for (QToolButton* b : buttons)
        b->setChecked(b->objectName() == QStringLiteral("strip_") + QString::number(index));
    if (FC_kind == utvk_reaction_list)
        PL_show_reaction(FC_strip_current);
    else
        PL_make_emoticon(QFileInfo(FC_strip_current).completeBaseName());
}

// ---- emoticons ---------------------------------------------------------------------------------

void TFM_view_kinds::PL_make_emoticon_group() {
    const QDir dir(data_root() + QStringLiteral("emoticons/tabkind"));
    QStringList names;
    const QString order = config()->Env_emoticon_order;
    if (!order.isEmpty()) {
        for (const QString& n : order.split(u'|', Qt::SkipEmptyParts))
            if (is_picture(QFileInfo(dir.filePath(n)))) names << n;
    } else {
        QStringList middle;
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
            const QString n = f.fileName();
            if (n.startsWith(u'.') || !is_picture(f)) continue;
            if (n == u"favor.png" || n == u"default.png") continue;
            bool number = false;
            const int last = f.completeBaseName().right(2).toInt(&number);
            if (number && last < 9) continue;
            middle << n;
        }
        if (QFileInfo::exists(dir.filePath(QStringLiteral("favor.png"))))
            names << QStringLiteral("favor.png");
        names << middle;
        if (QFileInfo::exists(dir.filePath(QStringLiteral("default.png"))))
            names << QStringLiteral("default.png");
    }
    QStringList pictures;
    for (const QString& n : names) pictures << dir.filePath(n);
    fill_strip(names, pictures);
}

QString TFM_view_kinds::favorites_file() const {
    return data_root() + QStringLiteral("data/chat/") + own_user_id() + QStringLiteral("_fav.dat");
}

void TFM_view_kinds::PL_make_emoticon(const QString& group) {
    FC_loading = true;
    clear_content();
    VIEW_content->UseThumnail = true;  // the clear turns thumbnails off
    VIEW_content->UseDrawSelected = false;
    VIEW_content->show();
    PA_emoticon_empty->hide();
    const QString root = data_root() + QStringLiteral("emoticons/");
    struct Cell {
        QString file;
        int index = 0;
        QString pack;  // the folder the picture is of: a favourite names its own
    };
    std::vector<Cell> cells;
    if (group.compare(QStringLiteral("FAVOR"), Qt::CaseInsensitive) == 0) {
        QFile f(favorites_file());
        if (!f.exists()) {
            QDir().mkpath(QFileInfo(f).path());
            if (f.open(QIODevice::WriteOnly)) f.close();
        }
        QStringList lines;
        if (f.open(QIODevice::ReadOnly)) {
            lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
            f.close();
        }
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            const QString rel = QString(*it).trimmed().replace(u'\\', u'/');
            const QString path = root + rel;
            if (!rel.contains(QStringLiteral("..")) && is_picture(QFileInfo(path)))
                cells.push_back({path, int(cells.size()), rel.section(u'/', 0, 0)});
        }
    } else {
        const QDir dir(root + group);
        if (!dir.exists()) {
            add_log(QStringLiteral("[PL_make_emoticon] Do not exists path. [") + dir.path() + u']',
                    3);
        } else {
            const TNY_emoticons& table = eml_emoticons();
            const bool is_default = group == u"default";
            for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
                if (!is_picture(f)) continue;
                int index = int(cells.size());
                if (is_default) {
                    const QString up = f.fileName().toUpper();
                    const bool named = (!table.skin_face_name.isEmpty() &&
                                        up.contains(table.skin_face_name.toUpper())) ||
                                       (!table.skin_obj_name.isEmpty() &&
                                        up.contains(table.skin_obj_name.toUpper()));
                    if (!named || f.suffix().toUpper() == u"BMP") continue;
                    index = -1;
                    for (int i = 0; i < table.Count(); ++i)
                        if (QFileInfo(table.find_filename(i))
                                .fileName()
                                .compare(f.fileName(), Qt::CaseInsensitive) == 0)
                            index = table.find_data(i) ? table.find_data(i)->image_index : i;
                    if (index < 0 || up == u"OBJ59.PNG") continue;
                }
                cells.push_back({f.filePath(), index, group});
            }
            std::stable_sort(cells.begin(), cells.end(),
                             [](const Cell& a, const Cell& b) { return a.index < b.index; });
        }
    }
    for (const Cell& cell : cells) {
        const QSize size = QImageReader(cell.file).size();
        TNYChatLineData d;
        init_chat_line_data(d);
        d.Linekey = QFileInfo(cell.file).fileName();
        d.ViewCtrlKind = vck_emo;
        d.url = d.file_name = cell.file;
        d.image_key = QFileInfo(cell.file).completeBaseName();
        d.image_index = cell.index;
        d.Subject = cell.pack;
        d.ImageWidth = size.width();
        d.ImageHeight = size.height();
        d.width = std::min(100, size.width() + 6);
        d.height = std::min(100, size.height() + 6);
        if (QFileInfo(cell.file).suffix().toUpper() == u"GIF")
            d.graphic_type = QStringLiteral("GIF");
        VIEW_content->add_thumnail(d);
    }
    VIEW_content->format_chat();
    if (cells.empty() && group.compare(QStringLiteral("FAVOR"), Qt::CaseInsensitive) == 0) {
        VIEW_content->hide();
        PA_emoticon_empty->show();
    }
    FC_loading = false;
}

// ---- colours ---------------------------------------------------------------------------------

void TFM_view_kinds::PL_view_colors() {
    VIEW_content->hide();
    VIEW_color->show();
    if (FC_kind == utvk_color_left || FC_kind == utvk_color_right) {
        // A bubble takes one of the light bubble colours, under which its text stays readable.
        const TNY_palette bubble = gfx_bubble_palette();
        std::vector<TColor> colours;
        for (int i = 0; i < bubble.count; ++i) colours.push_back(bubble.entries[i].color);
        VIEW_color->VIEW_colors(clNone, colours);
    } else {
        VIEW_color->VIEW_color(clNone);
    }
    VIEW_color->OnLink = [this](const TNY_capture_swatches::Item& item) {
        TNYChatLineInfo line;
        line.Linekey = QStringLiteral("COLOR");
        line.url = QString::number(item.colour);
        line.ViewCtrlKind = vck_color;
        report(&line);
        if (FC_close_after_click) request_close();
    };
}

void TFM_view_kinds::BTN_color_resetClick() {
    const auto c = config();
    QString colour;
    if (FC_kind == utvk_color_right)
        colour = html_to_delphi_colour(c->Env_chat_default_color_right_str);
    else if (FC_kind == utvk_color_left)
        colour = html_to_delphi_colour(c->Env_chat_default_color_left_str);
    else
        colour = QStringLiteral("$00ffffff");
    TNYChatLineInfo line;
    line.Linekey = QStringLiteral("COLOR");
    line.url = colour;
    line.ViewCtrlKind = vck_color;
    if (FC_picker && FC_picker->FC_OnSelectLineinfo) report(&line);
    request_close();
}

// ---- unsent memos ------------------------------------------------------------------------------

void TFM_view_kinds::PL_load_temp_msg_list() {
    VIEW_content->hide();
    TR_temp_msg_list->show();
    TR_temp_msg_list->Items.Clear();
    FC_temp_items.clear();
    const QDir dir(data_root() + QStringLiteral("cache/msg_tmp"));
    if (!dir.exists()) return;
    const QString key = config()->Env_temp_msg_key;
    const QString own = own_user_id();
    QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (it->fileName().startsWith(u'.')) continue;
        QFile f(it->filePath());
        if (!f.open(QIODevice::ReadOnly)) continue;
        // The compose window parts its two lines with a lone carriage return.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(breaks);
        if (lines.size() < 2) continue;
        const QString title = rc4_decrypt_text(lines[0].trimmed(), key);
        QString content = rc4_decrypt_text(lines[1].trimmed(), key);
        // A memo without its author's id is nobody's: only the own user's memos are listed.
        const qsizetype lt = content.indexOf(u'<', 1);
        if (lt < 1 || content.left(lt) != own) continue;
        content = content.mid(lt);
        auto item = std::make_unique<TNY_temp_msg_item>();
        item->Fdatetime = it->fileName().section(u'.', 0, 0);
        item->Ftitle = title;
        item->Fcontents = content;
        item->Ffilename = it->filePath();
        TOnTreeNode* node = TR_temp_msg_list->Items.AddChild(nullptr, title);
        node->SetData(item.get());
        FC_temp_items.push_back(std::move(item));
    }
    TR_temp_msg_list->OnDblClick = [this](TOnTreeviewWidget* tree) {
        TOnTreeNode* node = tree->Selected();
        auto* item = node ? node->DataAs<TNY_temp_msg_item>() : nullptr;
        if (!item || !FC_picker) return;
        FC_picker->FC_value = item->Fcontents;
        FC_picker->FC_value2 = item->Fuserlist;
        report(nullptr);
        request_close();
    };
}

void TFM_view_kinds::PM_temp_msg_delClick() {
    TOnTreeNode* node = TR_temp_msg_list->Selected();
    auto* item = node ? node->DataAs<TNY_temp_msg_item>() : nullptr;
    if (!item) return;
    QFile::remove(item->Ffilename);
    node->Delete();
    std::erase_if(FC_temp_items, [item](const auto& p) { return p.get() == item; });
}

// ---- meeting accounts
// ----------------------------------------------------------------------------

void TFM_view_kinds::PL_view_zoom_list() {
    VIEW_content->hide();
    TR_content->show();
    TR_content->Items.Clear();
    TR_content->OnAdvancedCustomDrawItem = [](TOnTreeviewWidget* tree, TOnTreeNode* node,
                                              TNY_canvas& canvas, const TRect& rect, unsigned state,
                                              bool& default_draw) {
        bool images = false;
        custom_drawitem_treeview_zoomlist(tree, node, canvas, rect, state, 0, images, default_draw);
    };
    const TNY_view_kinds_calls& calls = view_kinds_calls();
    if (calls.zoom_account_check)
        QTimer::singleShot(0, this, [this] {
            if (view_kinds_calls().zoom_account_check)
                view_kinds_calls().zoom_account_check(TR_content);
        });
    TNY_zoom_list* list = calls.zoom_list ? calls.zoom_list() : nullptr;
    if (list)
        for (int i = 0; i < list->Count(); ++i) {
            TNY_zoom* z = list->Items(i);
            TOnTreeNode* node =
                TR_content->Items.AddChild(nullptr, z->zoom_id + u',' + z->group_name);
            node->SetData(z);
        }
    TR_content->OnDblClick = [this](TOnTreeviewWidget* tree) {
        TOnTreeNode* node = tree->Selected();
        auto* z = node ? node->DataAs<TNY_zoom>() : nullptr;
        if (!z) return;
        if (z->status != u"NO_USE") {
            show_hint(10000005);
            return;
        }
        TNYChatLineInfo line;
        line.Linekey = z->zoom_id;
        report(&line);
        request_close();
    };
}

void TFM_view_kinds::BTN_qzoomClick() {
    TNY_zoom_list* list = view_kinds_calls().zoom_list ? view_kinds_calls().zoom_list() : nullptr;
    if (TNY_zoom* z = list ? list->get_random_zoom_id() : nullptr) {
        TNYChatLineInfo line;
        line.Linekey = z->zoom_id;
        line.caption = QStringLiteral("QUICK");
        report(&line);
    }
    request_close();
}

// ---- reactions ---------------------------------------------------------------------------------

void TFM_view_kinds::PL_view_reactions() {
    QStringList words, pictures;
    for (const QString& pair : FC_value.split(u',', Qt::SkipEmptyParts)) {
        const QString word = pair.section(u'=', 0, 0).trimmed();
        if (word.isEmpty() || words.contains(word)) continue;
        const QString picture = reaction_picture(word);
        if (picture.isEmpty() || !QFileInfo::exists(picture)) continue;
        words << word;
        pictures << picture;
    }
    fill_strip(words, pictures);
    if (!words.isEmpty()) click_strip(0);
}

void TFM_view_kinds::PL_show_reaction(const QString& word) {
    const auto c = config();
    clear_content();
    QStringList ids;
    for (const QString& pair : FC_value.split(u',', Qt::SkipEmptyParts))
        if (pair.section(u'=', 0, 0).trimmed() == word) ids << pair.section(u'=', 1).trimmed();
    if (view_kinds_calls().search_ps) view_kinds_calls().search_ps(6005, ids.join(u'|'));
    int n = 0;
    for (const QString& id : ids) {
        if (n >= c->Env_msg_max_view_list_person) break;
        bool known = false;
        {
            TNY_registry_lock lock;
            known = find_contacts_item_of_id(id) != nullptr;
        }
        if (!known) continue;
        person_row(id, {}, false, id);
        ++n;
    }
    VIEW_content->format_chat();
    index_rows();
}

// ---- patterns and function buttons -----------------------------------------------------------

void TFM_view_kinds::PL_make_pattern() {
    FC_loading = true;
    clear_content();
    VIEW_content->UseThumnail = true;
    const QDir dir(get_program_dir(true) + QStringLiteral("skin/background"));
    if (!dir.exists())
        add_log(QStringLiteral("[make_pattern] Do not exists path. [") + dir.path() + u']', 3);
    for (const QFileInfo& f :
         dir.exists() ? dir.entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)
                      : QFileInfoList{}) {
        const QString name = f.fileName().section(u'.', 0, 0).toLower();
        if (!name.contains(QStringLiteral("thumbnail"))) continue;
        // The suffix after the nine letters of "thumbnail" names the full picture.
        const QString suffix = name.mid(9);
        const QSize size = QImageReader(f.filePath()).size();
        TNYChatLineData d;
        init_chat_line_data(d);
        d.Linekey = f.fileName();
        d.ViewCtrlKind = vck_emo;
        d.url = f.filePath();
        d.file_name = dir.filePath(QStringLiteral("chat_illust_bg") + suffix + u'.' + f.suffix());
        d.Subject = suffix.contains(QStringLiteral("_9")) ? QStringLiteral("TRUE")
                                                          : QStringLiteral("FALSE");
        d.ImageWidth = d.width = size.width();
        d.ImageHeight = d.height = size.height();
        VIEW_content->add_thumnail(d);
    }
    VIEW_content->format_chat();
    FC_loading = false;
}

void TFM_view_kinds::PL_view_menu() {
    FC_loading = true;
    clear_content();
    VIEW_content->UseThumnail = true;
    const auto c = config();
    const int text_h = QFontMetrics(font()).height();
    const int tile_w = int(100 * (c->Env_scalefactor > 0 ? c->Env_scalefactor : 1.0) + 0.5);
    TNY_dadi_btn_list& buttons = func_btn_list();
    FC_menu_rect = FC_menu_line_rect = {};
    for (int i = 0; i < buttons.Count(); ++i) {
        const TNY_dadi_btn_object* b = buttons.get_btn_info(i);
        if (!b || b->Fbtn_noshow) continue;
        const int k = b->Fbtn_visible_kind;
        if (k != utbvk_ok && k != utbvk_ok_nomove && k != utbvk_only_service &&
            k != utbvk_ok_or_service)
            continue;
        QFile file(b->Furl_btn_image);
        if (b->Furl_btn_image.isEmpty() || !file.open(QIODevice::ReadOnly)) continue;
        const QByteArray picture = file.readAll();
        QSize size = gfx_load_picture_stream(picture).size();
        if (size.isEmpty()) continue;
        const int frames = std::max(1, b->Furl_btn_frame_size);
        size.setWidth(size.width() / frames);
        TNYChatLineData d;
        init_chat_line_data(d);
        d.Linekey = QString::number(i);
        d.ViewCtrlKind = vck_menu;
        d.url = d.file_name = b->Furl_btn_image;
        d.Subject = get_gbl_name(*c, b->Fcaption, b->Fbtn_aliasname);
        d.ImageWidth = size.width();
        d.ImageHeight = size.height();
        d.width = tile_w;
        d.height = 70 + text_h;
        if (FC_menu_rect.isEmpty()) FC_menu_rect = QRect(QPoint(0, 0), size);
        FC_menu_line_rect = QRect(0, 0, d.width, d.height);
        // The tile paints its caption and the button's picture frames from the line.
        if (TNYChatLineInfo* tile = VIEW_content->add_thumnail(d)) {
            tile->Text = d.Subject;
            tile->graphic_stream = picture;
            tile->imageFrameSize = frames;
        }
    }
    FC_menu_row = std::clamp((buttons.Count() + 3) / 4, 1, 3);
    VIEW_content->format_chat();
    FC_loading = false;
}
