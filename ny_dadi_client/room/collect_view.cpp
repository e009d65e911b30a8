// TFM_collect_view: the room collection window (kinds, tiles, lines).
#include "room/collect_view.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatlines/chat_line_data.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "fetch/chat_collect_requests.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_client.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "graphics/canvas.h"
#include "graphics/file_type_icons.h"
#include "graphics/picture_formats.h"
#include "localdb/db_files.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/list_paging.h"
#include "model/list_rows.h"
#include "model/user_names.h"
#include "platform/context_post.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_open.h"
#include "room/room_services.h"
#include "rows/chat_line_builder.h"
#include "rows/chat_line_builders.h"
#include "rows/chat_list_rows.h"
#include "rows/row_frame.h"
#include "views/chat_view_look.h"
#include "views/line_handlers.h"
#include "web/control_factories.h"

namespace {

// The one collection window, handed out by reference so that PL_show_collect_form can store into
// it. The QPointer turns null when the widget is destroyed; closeEvent and the destructor clear it
// earlier, so a window on its way out is not found again.
QPointer<TFM_collect_view>& the_window() {
    static QPointer<TFM_collect_view> w;
    return w;
}

// One kind of the collection. PL_view_chat_collect finds the entry by word and sends command with
// the fetch; command 0 means there is no fetch and the kind is shown as a web page. empty_text is
// the dictionary number shown when the fetch brings no rows.
struct TKind {
    const char* word;
    int command, empty_text;
};
// The order is a contract: BTN_pictureClick turns a tab into an index of this table, and
// PL_view_chat_collect uses the same index for its tabs array. Index 0 and 1 are drawn as tiles,
// and index 0 alone goes through the decoder, so a new kind belongs after these two.
constexpr TKind kKinds[] = {{"PICTURE", 25812, 500130},
                            {"FILE", 25813, 500131},
                            {"MENTION", 33021, 8000486},
                            {"POLL", 0, 0},
                            {"NOTICE", 33022, 8000487}};

TOnGraphicButton* kind_tab(QWidget* parent, const char* name, int text) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(dictionary_text(text));
    b->BoxStyle = obs_rectangle_no_top_bottom;
    return b;
}

// Tiles of a decoded batch after the first screen's.
constexpr int kLaterBatch = 200;

// The tile's thumbnail in the room's cache, written once from its hex picture; one written
// before is only measured. The picture's own bytes are kept: only its head is read for the
// size, nothing is decoded or encoded again. Runs on the decoder thread.
void decode_thumbnail(TFM_collect_view::TPictureEntry& e) {
    // Gives an empty or invalid size when the device holds no readable picture; both callers take
    // that as a failure.
    const auto size_of = [](QIODevice* device) {
        QImageReader reader(device);
        QSize size = reader.size();
        // A format that tells no size in its head is decoded whole, by the guarded decoder.
        if (!size.isValid() && reader.canRead()) {
            // The reader has moved the device while probing, so it goes back to the start before
            // the whole content is read.
            device->seek(0);
            size = gfx_load_picture_stream(device->readAll()).size();
        }
        return size;
    };
    // A cached file counts only when it can be opened and tells a size. Otherwise the code falls
    // through and writes the file again from the hex text.
    if (QFileInfo::exists(e.file)) {
        QFile cached(e.file);
        if (cached.open(QIODevice::ReadOnly))
            if (const QSize size = size_of(&cached); !size.isEmpty()) {
                e.width = size.width();
                e.height = size.height();
                // The hex text is twice as long as the picture's bytes and is not needed again, so
                // its memory is given back before the entry travels on to the main thread.
                e.image_hex.clear();
                return;
            }
    }
    // Empty hex text gives no bytes and so no size. The function then returns without setting
    // width and height, and PL_add_collect_tile shows no tile for an entry whose width or height
    // is not positive.
    QByteArray bytes = QByteArray::fromHex(e.image_hex.toLatin1());
    e.image_hex.clear();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return;
    const QSize size = size_of(&buffer);
    if (size.isEmpty()) return;
    // Written aside and renamed: a gallery opened again meanwhile never reads half a file (a
    // cache file needs no flush to the disk).
    const QString part = e.file + QStringLiteral(".part");
    {
        // The inner block closes the file before the rename below: buffered bytes reach it on
        // closing, and Windows does not rename a file that is still open this way.
        QFile out(part);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size()) {
            out.remove();
            return;
        }
    }
    // QFile::rename does not replace an existing file, so an unusable earlier one has to go first.
    QFile::remove(e.file);
    if (!QFile::rename(part, e.file)) {
        QFile::remove(part);
        return;
    }
    // Set last: a size taken from the hex picture reaches the entry only after its file has its
    // final name, so a tile does not point at a file that could not be written.
    e.width = size.width();
    e.height = size.height();
}

// The end of the file work, checked on the main thread after what is queued now.
void post_end_file_work(QPointer<TFM_collect_view> w) {
    // Works from the file thread as well as from the main one. The call is queued on the
    // application object, and the weak pointer is looked at only when the call runs on the main
    // thread, by which time the window may be gone.
    QMetaObject::invokeMethod(
        qApp,
        [w] {
            if (w) w->PL_end_file_work();
        },
        Qt::QueuedConnection);
}

}  // namespace

// Builds the lists, the tabs, the two chat views and the bottom bar first, then the transfer
// handlers, the frame and the colours, which need those widgets. No room is read here; that waits
// for the first showEvent.
TFM_collect_view::TFM_collect_view(QWidget* owner)
    : TNY_form(owner), FC_style(std::make_unique<TOnChatStyle>()) {
    // One thread means one decode job at a time: a job for a newly chosen room starts only after
    // the stopped one has returned, so two jobs of this window do not write the same .part file
    // together.
    FC_decoder.setMaxThreadCount(1);
    setObjectName(QStringLiteral("FM_collect_view"));
    // An accepted close also deletes the window. That is why callbacks which can outlive it hold a
    // QPointer, and why code that runs events checks form_close afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    set_form_key(QStringLiteral("collect_view"));
    setWindowTitle(dictionary_text(500126));
    setAutoFillBackground(true);
    // Everything lies on the panel the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    PA_list = new QWidget(PA_form);
    PA_list->setObjectName(QStringLiteral("PA_list"));
    // Counts the trees as 0 ordinary, 1 agile, 2 open. BTN_chat_listClick uses the same numbers,
    // so the order of this list and of its arrays must agree.
    int tag = 0;
    for (auto [tree, name] : {std::pair{&TR_chat_list, "TR_chat_list"},
                              std::pair{&TR_agile_chat_list, "TR_agile_chat_list"},
                              std::pair{&TR_open_chat_list, "TR_open_chat_list"}}) {
        auto* t = new TOnTreeviewWidget(PA_list);
        t->setObjectName(QString::fromLatin1(name));
        t->SetItemHeightPixels(50);
        t->hide();
        TNY_chatlist_flags flags;
        flags.is_collect = true;
        flags.is_agile = tag == 1;
        flags.is_open = tag == 2;
        // The flags are captured by value, so each tree's painter keeps its own set although one
        // variable name serves the whole loop.
        hook_row_painter(t, [this, flags](TOnTreeviewWidget* tree, TOnTreeNode* node,
                                          TNY_canvas& canvas, const TRect& row, unsigned state,
                                          int stage, bool& images, bool& draw) {
            custom_drawitem_treeview_chatlist(this, flags, tree, node, canvas, row, state, stage,
                                              images, draw);
        });
        t->OnClick = [this](TOnTreeviewWidget* clicked) { TR_chat_listClick(clicked); };
        *tree = t;
        ++tag;
    }
    PA_view = new QWidget(PA_form);
    PA_view->setObjectName(QStringLiteral("PA_view"));
    LA_title = plain_label(PA_view);
    LA_title->setObjectName(QStringLiteral("LA_title"));
    // The room's title opens its member list.
    LA_title->setCursor(Qt::PointingHandCursor);
    LA_title->installEventFilter(this);
    LA_title->setIndent(20);
    QFont tf = LA_title->font();
    tf.setPointSize(12);
    tf.setBold(true);
    LA_title->setFont(tf);
    PA_kind = new QWidget(PA_view);
    PA_kind->setObjectName(QStringLiteral("PA_kind"));
    BTN_picture = kind_tab(PA_kind, "BTN_picture", 500127);
    BTN_file = kind_tab(PA_kind, "BTN_file", 500128);
    BTN_mention = kind_tab(PA_kind, "BTN_mention", 8000459);
    BTN_poll = kind_tab(PA_kind, "BTN_poll", 8000460);
    BTN_noti = kind_tab(PA_kind, "BTN_noti", 8000242);
    for (TOnGraphicButton* b : {BTN_picture, BTN_file, BTN_mention, BTN_poll, BTN_noti})
        b->OnClick = [this, b](QObject*) { BTN_pictureClick(b); };

    VIEW_collect = new TOnChatView(PA_view);
    VIEW_collect->setObjectName(QStringLiteral("VIEW_collect"));
    VIEW_collect->SetStyle(FC_style.get());
    VIEW_collect->CollectView = true;
    VIEW_collect->UseMultiSelect = true;
    // The chosen tiles show their check marks.
    VIEW_collect->UseDrawSelected = true;
    // The same 125 pixels are used for a picture tile in PL_add_collect_tile and for the count in
    // first_screen_tiles; change the three together.
    VIEW_collect->ResizeImageWidth = VIEW_collect->ResizeImageHeight = 125;
    VIEW_collect_line = new TOnChatView(PA_view);
    VIEW_collect_line->setObjectName(QStringLiteral("VIEW_collect_line"));
    VIEW_collect_line->SetStyle(FC_style.get());
    apply_chat_view_pictures(VIEW_collect);
    VIEW_collect->LoadAniImagefile(skin_dir() + QStringLiteral("loading_och_big_"), 18);
    // A tile's check mark (eight frames: four states, unselected then selected) and the cancel
    // button of its running transfer.
    VIEW_collect->CheckBoxImageFile = skin_image(QStringLiteral("view_btn_check.png"));
    VIEW_collect->AddBtnFile = skin_image(QStringLiteral("view_cancel_file.png"));
    // The file tiles' type icons.
    VIEW_collect->SetSystemFileImageList(&system_file_images());
    VIEW_collect_line->ChatPersonEmptyFile = skin_slot(TNY_skin_slot::no_person);
    // A mention or notice goes to its line in the room's chat window.
    PM_chat_popup_menu = new QMenu(this);
    PM_popup_chat_copy = PM_chat_popup_menu->addAction(dictionary_text(500137));
    PM_popup_chat_copy->setObjectName(QStringLiteral("PM_popup_chat_copy"));
    connect(PM_popup_chat_copy, &QAction::triggered, this, [this] { PM_popup_chat_copyClick(); });
    // The menu opens without waiting, so the line's key is copied into FC_menu_key now and read
    // when the action fires. The row pointer is not kept, because the view may be cleared in
    // between. Rows without a key get no menu.
    VIEW_collect_line->OnNYChatRightClick = [this](QObject*, const QString&,
                                                   TNYChatDrawLineInfo* row, int, int x, int y) {
        if (!row || row->LineKey.isEmpty()) return;
        FC_menu_key = row->LineKey;
        PM_chat_popup_menu->popup(QPoint(x, y));
    };
    LA_empty = plain_label(PA_view);
    LA_empty->setObjectName(QStringLiteral("LA_empty"));
    LA_empty->setAlignment(Qt::AlignCenter);
    LA_empty->hide();

    PA_bottom = new QWidget(PA_form);
    PA_bottom->setObjectName(QStringLiteral("PA_bottom"));
    CB_open_folder = new QCheckBox(dictionary_text(11305), PA_bottom);
    CB_open_folder->setObjectName(QStringLiteral("CB_open_folder"));
    CB_open_folder->setChecked(true);
    BTN_down = new TOnGraphicButton(PA_bottom);
    BTN_down->setObjectName(QStringLiteral("BTN_down"));
    BTN_down->setToolTip(dictionary_text(500135));
    BTN_cancel = new TOnGraphicButton(PA_bottom);
    BTN_cancel->setObjectName(QStringLiteral("BTN_cancel"));
    BTN_cancel->setToolTip(dictionary_text(500136));
    // The resting state of the two buttons: download enabled, cancel disabled and hidden.
    // PL_start_file_work turns it round and PL_end_file_work restores it.
    BTN_cancel->setEnabled(false);
    BTN_cancel->hide();
    // The skin's pictures; a skin without them shows the buttons' texts.
    for (auto [b, file, text] : {std::tuple{BTN_down, "view_btn_download.png", 500135},
                                 std::tuple{BTN_cancel, "view_btn_cancel.png", 500136}}) {
        const QString picture = skin_image(QString::fromLatin1(file));
        if (!picture.isEmpty()) {
            // A strip of four states, or one picture for all.
            const QSize size = QImageReader(picture).size();
            // Tells a strip from a single picture by its shape: 160 x 40 is at least four times as
            // wide as high and gives 4 frames, 40 x 40 gives 1.
            const int frames = size.width() >= 4 * size.height() ? 4 : 1;
            set_image_button(b, dictionary_text(text), picture, true, false, ilLeft, false, 40, 40,
                             frames);
            b->SetCaption({});
        } else {
            b->SetCaption(dictionary_text(text));
            // Without a picture the button is made as wide as its text plus 24 pixels.
            // PL_resize_form reads these widths back when it places the buttons from the right
            // edge.
            b->resize(b->fontMetrics().horizontalAdvance(b->Caption()) + 24, 32);
        }
    }
    BTN_down->OnClick = [this](QObject*) { BTN_downClick(); };
    BTN_cancel->OnClick = [this](QObject*) { BTN_cancelClick(); };

    // The gallery's transfers run on its file thread like a chat window's; every change of
    // this window they cause is handed back to the main thread.
    FC_handlers = new TNY_line_handlers(
        this, VIEW_collect, [this] { return room_item(); }, line_handler_calls());
    // The box is read when the handler asks, not when the transfer is queued, so a change made
    // during a download still counts.
    FC_handlers->open_folder = [this] { return CB_open_folder->isChecked(); };
    FC_handlers->bind();
    // Taken after bind(), so that a handler set there stays in the chain: the replacement below
    // calls it first and then adds this window's own check.
    auto final = VIEW_collect->OnNYChatFileExecuteFinal;
    QPointer<TFM_collect_view> self(this);
    VIEW_collect->OnNYChatFileExecuteFinal = [self, final](QObject* s, TNYChatLineInfo* L,
                                                           TNYChatDrawLineInfo* R) {
        if (final) final(s, L, R);
        // Posted after each finished transfer. PL_end_file_work itself finds out whether more work
        // is left, so the number of these calls does not matter.
        post_end_file_work(self);
    };
    VIEW_collect->OnNYChatDblClick = [this](QObject*, const QString&, TNYChatDrawLineInfo* R, int) {
        VIEW_collectNYChatDblClick(R);
    };
    // The frame comes before the colours, because it gives PA_form a palette that
    // PL_apply_skin_color then has to replace.
    build_frame();
    PL_apply_skin_color(config()->Env_skin_color);
}

// Puts the skinned frame around PA_form, which must exist by now. The frame keeps its own copy of
// the caption text, so a changed window title has to be copied to it again, as PL_end_file_work
// does.
void TFM_collect_view::build_frame() {
    // The room windows' frame: pin, transparency slider, the rooms' caption pictures.
    Skin_form = build_room_frame(this, PA_form, true);
    const auto c = config();
    Skin_form->UseBlendColor = false;
    const TColor title = Skin_form->TitleColor();
    Skin_form->BorderColor = c->Env_use_tit_color ? title : gfx_color_lighten(clBlack, 96);
    Skin_form->Caption.Text = windowTitle();
    // Goes through close() and so through closeEvent, where CloseQuery may still refuse.
    Skin_form->OnCloseButton = [this](QObject*) { close(); };
    follow_frame_slider(this, Skin_form);
    Skin_form->OnLog = [](QObject*, const QString& text) { add_log(text, 0); };
}

// Works in two stages. Ground and text colours are set for each skin colour through the palette;
// the lists and kind tabs are recoloured only for a dark one.
void TFM_collect_view::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    const auto c = config();
    const bool dark = !gfx_is_light_color(colour);
    // A light skin colour is not used as the ground: the pane stays white, and the text is chosen
    // for contrast with white. A dark one becomes the ground itself.
    const TColor ground = dark ? colour : clWhite;
    const TColor text = gfx_contrast_color(ground, clWindowText);
    // The captions, the empty text and the folder box inherit the window's colours.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(gfx_rgb_to_pixel(ground)));
    p.setColor(QPalette::WindowText, QColor::fromRgb(gfx_rgb_to_pixel(text)));
    p.setColor(QPalette::ButtonText, QColor::fromRgb(gfx_rgb_to_pixel(text)));
    setPalette(p);
    // The frame gave its panel a colour of its own.
    PA_form->setPalette(p);
    if (!dark) return;
    // The room lists in the list colour of the settings, as the main window's; their rows
    // pick readable titles on it.
    const TColor tree = c->get_treeview_color() != clNone ? c->get_treeview_color() : clWindow;
    for (TOnTreeviewWidget* t : {TR_chat_list, TR_agile_chat_list, TR_open_chat_list}) {
        t->Color = tree;
        t->BorderColor = gfx_color_shade(colour, 24);
        t->update();
    }
    // The kind tabs from the skin colour down to its shade, as the message box's.
    // The chosen one on a lighter shade.
    const TColor chosen = gfx_color_shade(colour, 40);
    for (TOnGraphicButton* b : {BTN_picture, BTN_file, BTN_mention, BTN_poll, BTN_noti}) {
        b->StartColor = colour;
        b->EndColor = gfx_color_shade(colour, 24);
        b->BackColor = chosen;
        b->LineColor = gfx_color_shade(colour, 48);
        // The text colour was computed against the skin colour, which is also where the tab's
        // gradient starts. The pressed tab has another ground and gets its own contrast colour
        // below.
        b->Font.Color = b->hotFontColor = text;
        b->DownFontColor = gfx_contrast_color(chosen, clWindowText);
        b->update();
    }
}

// The order matters: the stop flag goes up before the wait, so the wait lasts about as long as the
// picture in hand and not the whole gallery. The wait itself is needed because the pool is a
// member of this object.
TFM_collect_view::~TFM_collect_view() {
    form_close = true;
    PL_stop_decoding();
    wait_for_pool(FC_decoder);
    // The rows' items go with their rows, while the trees still are there.
    for (TOnTreeviewWidget* t : {TR_chat_list, TR_agile_chat_list, TR_open_chat_list})
        t->Items.Clear();
    // closeEvent has normally done this already; it is needed for a window deleted without a
    // close, as in the error path of PL_show_collect_form.
    if (the_window() == this) the_window() = nullptr;
}

// Places everything from the current sizes and may be called as often as needed. Callers that show
// or hide the list panel must call it afterwards, since the panel's visibility decides the width
// left for the view.
void TFM_collect_view::PL_resize_form() {
    if (form_close) return;
    // The panel takes its new size from the frame first; the sizes of PA_form are read from here
    // on.
    Skin_form->ResizePanel();
    // Where downloads are switched off, the picture and file tabs and the bottom bar disappear,
    // the bar's height becomes 0 and the view gets that space.
    const bool downloads = config()->Env_download_file_yes;
    BTN_picture->setVisible(downloads);
    BTN_file->setVisible(downloads);
    PA_bottom->setVisible(downloads);
    const int bar = fontMetrics().height() + 18;
    const int bottom = downloads ? 50 : 0;
    // isVisibleTo asks whether the panel would show once its parent does. Plain isVisible would be
    // false while the window itself is still hidden, and the list would get no width.
    const int list = PA_list->isVisibleTo(PA_form) ? 280 : 0;
    const int width = PA_form->width(), height = PA_form->height();
    PA_list->setGeometry(0, 0, list, height - bottom);
    for (TOnTreeviewWidget* t : {TR_chat_list, TR_agile_chat_list, TR_open_chat_list})
        t->setGeometry(0, 0, list, PA_list->height());
    PA_view->setGeometry(list, 0, width - list, height - bottom);
    PA_bottom->setGeometry(0, height - bottom, width, bottom);
    LA_title->setGeometry(10, 0, PA_view->width() - 10, bar);
    PA_kind->setGeometry(0, bar, PA_view->width(), bar);
    // The kind tabs keep within the pane, every kind reachable: their captions with a wide
    // padding where that fits, a narrower one where not, else equal shares of the width.
    std::vector<TOnGraphicButton*> tabs;
    int captions = 0;
    // Hidden tabs take no part in the sum or in the row, so the remaining ones close up.
    for (TOnGraphicButton* b : {BTN_picture, BTN_file, BTN_mention, BTN_poll, BTN_noti})
        if (b->isVisibleTo(PA_kind)) {
            tabs.push_back(b);
            captions += fontMetrics().horizontalAdvance(b->Caption());
        }
    const int n = int(tabs.size()), room = PA_kind->width();
    constexpr int kWidePad = 100, kNarrowPad = 6;
    // True when even the narrow padding does not fit. With captions of 300 pixels on 5 tabs the
    // narrow row needs 330, so a pane of 322 is divided evenly.
    const bool even = n > 0 && captions + n * kNarrowPad > room;
    // Example with captions of 300 pixels on 5 tabs in a pane of 600: the wide row would need 800,
    // so each tab gets (600 - 300) / 5 = 60 of padding and the row fills the pane exactly.
    const int pad = n > 0 && captions + n * kWidePad > room
                        ? std::max(kNarrowPad, (room - captions) / n)
                        : kWidePad;
    int x = 0;
    for (int i = 0; i < n; ++i) {
        // The last tab takes what the whole-number division leaves: 322 for 5 tabs gives four of
        // 64 and a last one of 66.
        const int w = even ? (i == n - 1 ? room - x : room / n)
                           : fontMetrics().horizontalAdvance(tabs[size_t(i)]->Caption()) + pad;
        tabs[size_t(i)]->setGeometry(x, 0, w, bar);
        x += w;
    }
    // The area below the title and the tabs, one bar each. The gallery, the lines, the web page
    // and the empty text all get it, because PL_view_chat_collect hides them together and then
    // shows the one it needs.
    const QRect area(0, 2 * bar, PA_view->width(), PA_view->height() - 2 * bar);
    VIEW_collect->setGeometry(area);
    VIEW_collect_line->setGeometry(area);
    if (QWidget* web = web_widget()) web->setGeometry(area);
    LA_empty->setGeometry(area);
    CB_open_folder->move(10, (bottom - CB_open_folder->sizeHint().height()) / 2);
    CB_open_folder->adjustSize();
    // Placed from the right: the download button ends 20 pixels before the edge, and the cancel
    // button is measured from its new position, so this move must come first.
    BTN_down->move(PA_bottom->width() - 20 - BTN_down->width(), (bottom - BTN_down->height()) / 2);
    BTN_cancel->move(BTN_down->x() - 5 - BTN_cancel->width(), (bottom - BTN_cancel->height()) / 2);
}

void TFM_collect_view::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    PL_resize_form();
}

// Sizing and the first load happen once. The window can be shown again, by PL_show_collect_form
// for instance, and must then keep its size and content.
void TFM_collect_view::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    if (FC_first_posted) return;
    FC_first_posted = true;
    // 70 % of the work area, at most 900 wide.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        // Whole-number arithmetic: a work area of 1920 x 1040 gives 1344 x 728, and the width is
        // then cut to 900.
        resize(std::min(900, a.width() * 7 / 10), a.height() * 7 / 10);
    }
    PL_resize_form();
    QPointer<TFM_collect_view> self(this);
    // Queued, so that showing the window finishes before the room is read. Until PL_first_view has
    // run, CloseQuery refuses to close.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) self->PL_first_view();
        },
        Qt::QueuedConnection);
}

// The way to reach the bound room. The room can be freed while this window is open, so
// FC_room_item is not used directly, and a caller must expect null and ask again after anything
// that runs events.
TNY_chat_room_item* TFM_collect_view::room_item() const {
    return room_still_listed(FC_room_item, FC_room_key);
}

// Pointer and key change together. The key is a copy, so the room can be looked up without reading
// through a pointer that may be stale.
void TFM_collect_view::set_room_item(TNY_chat_room_item* room) {
    FC_room_item = room;
    FC_room_key = room ? room->room_key() : QString();
}

// Fills the list of the bound room's kind and marks the room in it. The trees are emptied first,
// which makes BTN_chat_listClick read the rooms afresh.
void TFM_collect_view::PL_add_view() {
    for (TOnTreeviewWidget* t : {TR_chat_list, TR_agile_chat_list, TR_open_chat_list}) {
        t->Items.Clear();
        t->hide();
    }
    TNY_chat_room_item* room = room_item();
    if (!room) return;
    const QString& gubun = room->Fchat_gubun;
    // An empty kind counts as an ordinary room. An unknown kind gives -1, and then no list is
    // opened, though the room's collection can still be shown.
    const int tag = gubun.isEmpty() || gubun == u"chat" ? 0
                    : gubun == u"agile"                 ? 1
                    : gubun == u"open"                  ? 2
                                                        : -1;
    if (tag < 0) return;
    BTN_chat_listClick(tag);
    TOnTreeviewWidget* tree = tag == 0   ? TR_chat_list
                              : tag == 1 ? TR_agile_chat_list
                                         : TR_open_chat_list;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
        const auto* item = n->DataAs<TNY_chatlist_item>();
        // Rows are matched by key and not by room pointer, since a row carries only its line data.
        // If no row matches, the list simply has no selection.
        if (item && item->Flineinfo && item->Flineinfo->Linekey == room->room_key()) {
            tree->SetSelectedNode(n);
            break;
        }
    }
    tree->update();
}

// Shows one of the three lists by its number. A list that already has rows is not read again, only
// sorted and shown.
void TFM_collect_view::BTN_chat_listClick(int tag) {
    TOnTreeviewWidget* trees[] = {TR_chat_list, TR_agile_chat_list, TR_open_chat_list};
    if (tag < 0 || tag > 2) return;
    for (TOnTreeviewWidget* t : trees) t->hide();
    TOnTreeviewWidget* tree = trees[tag];
    TNY_chat_room_list* lists[] = {&chat_room_list_main(), &chat_room_list_agile(),
                                   &chat_room_list_open()};
    static const char* const words[] = {"chat", "agile", "open"};
    if (tree->Items.Count() == 0) {
        // Ordinary rooms may carry no kind word.
        lists[tag]->copy_treeview_data(tree, QString::fromLatin1(words[tag]));
        // The second try asks with an empty word, and only for the ordinary list; the agile and
        // open lists stay empty when their word finds nothing.
        if (tag == 0 && tree->Items.Count() == 0) lists[tag]->copy_treeview_data(tree, {});
    }
    // Most recent first.
    PL_tr_chat_item_sort(tree, true);
    // Shown before the layout below, which gives the panel its 280 pixels only when it is visible.
    PA_list->show();
    tree->show();
    PL_resize_form();
}

void TFM_collect_view::TR_chat_listClick(TOnTreeviewWidget* tree) {
    TOnTreeNode* node = tree ? tree->Selected() : nullptr;
    const auto* item = node ? node->DataAs<TNY_chatlist_item>() : nullptr;
    if (!item || !item->Flineinfo) return;
    TNY_chat_room_list& list = tree == TR_agile_chat_list  ? chat_room_list_agile()
                               : tree == TR_open_chat_list ? chat_room_list_open()
                                                           : chat_room_list_main();
    // The row knows the key only, so the room is looked up in the list that belongs to the clicked
    // tree. A room that has left the list since gives null, and the click does nothing.
    TNY_chat_room_item* room = list.get_chat_item_in_chattingroom(item->Flineinfo->Linekey);
    if (!room) return;
    // Checked before the room is bound: the transfer handlers ask room_item() for their room, so
    // it must not change under a running transfer.
    if (file_work_running()) {
        FC_handlers->notice(91607, 3000, uhi_error);
        return;
    }
    set_room_item(room);
    BTN_pictureClick(config()->Env_download_file_yes ? BTN_picture : BTN_mention);
}

// The second half of opening, run once from the event loop. The list is built before the
// collection is read, so the rooms are there while the read runs.
void TFM_collect_view::PL_first_view() {
    FC_first_done = true;
    PL_add_view();
    PL_view_chat_collect(room_item(), config()->Env_download_file_yes ? QStringLiteral("PICTURE")
                                                                      : QStringLiteral("MENTION"));
    showing_end = true;
}

// Tells whether the window may close now. Running transfers refuse with a notice, except when the
// PC is being suspended. Before the first view and during a read it refuses without one.
bool TFM_collect_view::CloseQuery() {
    if (file_work_running() && !is_pc_suspended()) {
        FC_handlers->notice(91607, 3000, uhi_error);
        return false;
    }
    // The read runs events while PL_view_chat_collect is still on the stack, so a close request
    // can arrive in the middle of it.
    return FC_first_done && !FC_loading;
}

// Both conditions are needed: IsFileWork speaks for the queue, while RunAllFileWork is set by
// BTN_downClick before its first tile is queued and so covers that gap as well.
bool TFM_collect_view::file_work_running() const {
    return VIEW_collect->IsFileWork() || VIEW_collect->RunAllFileWork;
}

void TFM_collect_view::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // With the PC suspended CloseQuery lets the window go despite running transfers, so the queue
    // is cancelled here.
    if (is_pc_suspended()) VIEW_collect->cancel_filequeue(false);
    // From here on the layout, decoded batches still in the event queue and the end-of-transfer
    // check return at once, although the object lives a little longer.
    form_close = true;
    PL_stop_decoding();
    remove_form_window(this, QStringLiteral("TFM_collect_view"));
    // Without this, PL_show_collect_form could find a window that is only waiting to be deleted.
    if (the_window() == this) the_window() = nullptr;
    event->accept();
}

// Does not copy: it opens or raises the room's chat window and jumps to the line whose key the
// context menu stored. The room is looked up again, since it may have gone while the menu was
// open.
void TFM_collect_view::PM_popup_chat_copyClick() {
    TNY_chat_room_item* room = room_item();
    if (!room || FC_menu_key.isEmpty()) return;
    // The cast gives null both for a room without a window and for a window of another class; in
    // either case the chat window is asked for below.
    auto* chat = qobject_cast<TFM_chat*>(room->Fform);
    if (!chat)
        chat = qobject_cast<TFM_chat*>(
            PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}));
    if (!chat) return;
    chat->raise();
    chat->activateWindow();
    chat->PL_reply_jump(FC_menu_key);
}

void TFM_collect_view::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Asked before close() so that a refused Esc gives its notice once; closeEvent asks again
        // only when the close goes on.
        if (CloseQuery()) close();
        return;
    }
    TNY_form::keyPressEvent(event);
}

// Serves all five tabs. The room is read from the window, so a click shows the chosen kind of
// whichever room is bound at that moment.
void TFM_collect_view::BTN_pictureClick(TOnGraphicButton* tab) {
    // Changing the kind clears the gallery, and the tiles being transferred are rows of it.
    if (file_work_running()) {
        FC_handlers->notice(91607, 3000, uhi_error);
        return;
    }
    // A click can arrive while the previous kind is still being read, as that read runs events. It
    // is dropped, so two reads do not run inside each other.
    if (FC_loading || !tab) return;
    const int i = tab == BTN_picture   ? 0
                  : tab == BTN_file    ? 1
                  : tab == BTN_mention ? 2
                  : tab == BTN_poll    ? 3
                                       : 4;
    PL_view_chat_collect(room_item(), QString::fromLatin1(kKinds[i].word));
}

// Keeps one tab pressed and bold. The tabs' widths do not depend on the bold font, as
// PL_resize_form measures with the window's own. The double-click handler reads FC_select_tab to
// tell the tile kinds from the others.
void TFM_collect_view::PL_select_kind_button(TOnGraphicButton* tab) {
    for (TOnGraphicButton* b : {BTN_picture, BTN_file, BTN_mention, BTN_poll, BTN_noti}) {
        b->Setdown(b == tab);
        QFont f = b->font();
        f.setBold(b == tab);
        b->setFont(f);
    }
    FC_select_tab = tab;
}

// Clears the pane and shows one kind of the room. Polls go to a web page, pictures to the decoder
// thread, files are added as tiles here, and mentions and notices as lines. An empty or unknown
// kind, or no room, returns before anything on screen changes.
void TFM_collect_view::PL_view_chat_collect(TNY_chat_room_item* room, const QString& kind) {
    if (!room || kind.isEmpty()) return;
    const TKind* k = nullptr;
    int index = 0;
    for (const TKind& each : kKinds) {
        if (kind == QLatin1String(each.word)) {
            k = &each;
            break;
        }
        ++index;
    }
    if (!k) return;
    // Must come before the views are cleared: batches of the former gallery may still be queued,
    // and they would land among the new rows.
    PL_stop_decoding();
    // Each return below has to reset this flag. Left set, it would make the tabs ignore clicks and
    // CloseQuery refuse.
    FC_loading = true;
    FC_kind = kind;
    const bool tiles = index <= 1;
    VIEW_collect->hide();
    VIEW_collect_line->hide();
    LA_empty->hide();
    if (QWidget* web = web_widget()) web->hide();
    // The title: the room's first member name, without empty brackets.
    QString title = room->Fattend_names.section(u'|', 0, 0);
    // Removes brackets with nothing but blanks in them: attend names of "A ()|B" give the title "A
    // ".
    title.remove(QRegularExpression(QStringLiteral("\\(\\s*\\)")));
    LA_title->setText(title);
    VIEW_collect->clear_all_refresh();
    VIEW_collect_line->clear_all_refresh();
    TOnGraphicButton* tabs[] = {BTN_picture, BTN_file, BTN_mention, BTN_poll, BTN_noti};
    PL_select_kind_button(tabs[index]);
    if (!k->command) {
        PL_view_poll(*room);
        FC_loading = false;
        return;
    }

    // The read runs events (the window keeps painting): this window may be closed and the
    // room freed meanwhile (its last window closed), so the fetch is not told of the room and
    // the room is looked up again after it.
    const TDeleteHold hold(this);
    TNY_fetch_packet_object f(nullptr);
    f.command = k->command;
    f.set_user_id(own_user_id());
    f.room_key = room->room_key();
    f.UseAllRead = true;
    // Passed by position: the room key first, then the room's kind.
    f.sqlParams = QStringList{room->room_key(), room->Fchat_gubun};
    const std::unique_ptr<TNY_db_connection> cache = open_room_line_query(*room);
    // The fetch only borrows the connection; the unique_ptr owns it and keeps it alive past
    // DisConnect.
    f.Query_select = cache.get();
    // The items are read from the room's own cache: no server takes part.
    if (!f.Connect(ufck_pc_db) || !get_local_chat_collect(f))
        add_log(QStringLiteral("[PL_view_chat_collect] the cache was not read"), 1);
    f.DisConnect();
    // The rows belong to the room that was asked for. They are shown only if the window is still
    // open and that room is still the bound one.
    if (form_close || room_item() != room) {
        FC_loading = false;
        return;
    }
    const TNY_dadi_fetch_result& rows = f.sqlResult;
    if (rows.Count() == 0) {
        LA_empty->setText(dictionary_text(k->empty_text));
        LA_empty->show();
        FC_loading = false;
        return;
    }
    TOnChatView* view = tiles ? VIEW_collect : VIEW_collect_line;
    // Tiles are laid out as a grid from the first one on.
    VIEW_collect->UseThumnail = tiles;
    // Returns while the tiles are still coming. FC_loading is cleared at once, so tabs and closing
    // work during decoding; FC_tiles_pending tells that batches are outstanding.
    if (index == 0) {
        PL_decode_pictures(picture_entries(*room, rows), first_screen_tiles());
        FC_loading = false;
        return;
    }
    // A new day starts a new block. Files of days A, A, B give: break A, tile, tile, row end,
    // break B, tile. The row end is for tiles only; lines need none.
    QString day;
    for (int i = 0; i < rows.Count(); ++i) {
        const TNY_dadi_fetch_fields& r = *rows.GetFields(i);
        const QString date = r.FieldString(QStringLiteral("line_num_date"));
        const QString this_day = date.left(8);
        if (i > 0 && this_day != day && tiles) PL_add_collect_tile(false, true, {}, {}, date);
        // The break takes a full time stamp, so midnight is added to the eight characters of the
        // day.
        if (i == 0 || this_day != day) add_chat_date_break(view, false, this_day + "000000", {});
        day = this_day;
        const QString key = r.FieldString(QStringLiteral("line_key"));
        if (tiles)
            PL_add_collect_tile(false, false, key, r.FieldString(QStringLiteral("chat_fileinfo")),
                                date, nullptr, r.FieldString(QStringLiteral("chat_send_id")));
        else
            PL_add_collect_line(r.FieldString(QStringLiteral("chat_send_id")), date,
                                r.FieldString(QStringLiteral("chat_contents")), key);
    }
    // Laid out once shown, at the size it shows at.
    view->show();
    if (tiles)
        VIEW_collect->format_thumnail();
    else
        VIEW_collect_line->refresh_all(rf_None);
    FC_loading = false;
}

// Shows the room's polls as a web page. The address is the configured one or, if that is empty, a
// default path on the schedule host; fill_room_url then puts the room's values into it.
void TFM_collect_view::PL_view_poll(const TNY_chat_room_item& room) {
    const auto cfg = config();
    QString url = cfg->Env_poll_collect_url;
    if (url.isEmpty())
        url = cfg->Env_schedule_host +
              QStringLiteral(
                  "/nyweb/servey/tr_all?roomkey=(%ROOM_KEY%)&sendID=(%USER_ID%)"
                  "&recvIDs=(%ATTEND_ID%)&lang=(%LANG%)&type=(%ROOM_GUBUN%)");
    url = fill_room_url(url, room);
    add_log(QStringLiteral("PL_view_poll = ") + url, 0);
    // The address comes from the organisation's settings: only web pages are opened.
    const QUrl page(url);
    // Compared in lower case against the two allowed schemes. A refused address is logged and the
    // pane stays empty.
    const QString scheme = page.scheme().toLower();
    if (!page.isValid() || (scheme != u"http" && scheme != u"https")) {
        add_log(QStringLiteral("[PL_view_poll] refused a page of scheme \"%1\"").arg(scheme), 1);
        return;
    }
    // Made at the first poll and kept for later ones. It missed the layouts before that, so it
    // takes its place from the gallery, which covers the same area even while hidden.
    if (!WB_web) {
        WB_web = new TWebContainerView(PA_view, TWebPagePolicy::web);
        WB_web->setObjectName(QStringLiteral("WB_web"));
        web_widget()->setGeometry(VIEW_collect->geometry());
    }
    web_widget()->show();
    WB_web->Navigate(page);
}

// Null until the first poll has been opened; callers test for it.
QWidget* TFM_collect_view::web_widget() const {
    return WB_web ? WB_web->host()->ViewWidget() : nullptr;
}

void TFM_collect_view::PL_add_collect_tile(bool picture, bool row_end, const QString& line_key,
                                           const QString& file_info, const QString& date,
                                           const TPictureEntry* decoded, const QString& sender_id) {
    TNYChatLineData d;
    init_chat_line_data(d);
    d.width = picture ? 125 : 200;
    d.height = picture ? 125 : 150;
    d.real_date = date;
    // A row end is a marker, not a tile: it carries size, date and view kind but no key, which is
    // how BTN_downClick and the double click can pass it over.
    if (row_end) {
        d.ThumnailEndOfLine = true;
        d.ViewCtrlKind = picture ? vck_picture : vck_file;
        VIEW_collect->add_thumnail(d);
        return;
    }
    d.Linekey = line_key;
    // name|size|storage|host;port|server name
    const QString name = file_info.section(u'|', 0, 0);
    d.file_name = name;
    QString digits = file_info.section(u'|', 1, 1);
    // Keeps the digits only, so "1,234" becomes 1234. A missing field leaves an empty text, which
    // converts to 0.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    d.file_size = digits.toDouble();
    d.ftp_p2p = file_info.section(u'|', 2, 2) == QLatin1String("P2P_SERVER");
    // Host and port are split at the semicolon: "files;8080" gives host "files" and port 8080.
    // Without a port the number is 0.
    const QString at = file_info.section(u'|', 3, 3);
    d.ftp_host = d.ftp_all_host = at.section(u';', 0, 0);
    d.ftp_port = at.section(u';', 1, 1).toInt();
    d.file_svr_name = file_info.section(u'|', 4, 4);
    d.ftp_kind = rdkDown;
    d.DownloadState = rdsNoDown;
    d.ViewCtrlKind = picture ? vck_picture : vck_file;
    // Pictures count their days below 0 too; a file's stop at 0.
    d.file_day = file_days_left(date.left(14));
    if (!picture) d.file_day = std::max(0, d.file_day);
    // The download remembered for the line, else the download folder's name (made free when
    // the fetch starts).
    if (TNY_chat_room_item* room = room_item()) d.downurl = room->get_cache_pc_down_url(line_key);
    // A name that fails the path check gives no suggestion, and downurl stays empty. The icon
    // below is then chosen from the bare name.
    if (d.downurl.isEmpty() && is_safe_path_name(name))
        d.downurl = QDir(config()->get_download_dir()).filePath(name);
    if (!picture) {
        d.url = name;
        d.image_index = get_file_icon_index(d.downurl.isEmpty() ? name : d.downurl);
        // The sender's name above the file's, when the registry knows the sender.
        TNY_registry_lock lock;
        // The contact belongs to the registry, so it is used only within this block, while the
        // lock is held; the name is fetched as text before the lock goes.
        if (const TNY_contacts_item* user =
                sender_id.isEmpty() ? nullptr : find_contacts_item_of_id(sender_id)) {
            d.sender_id = sender_id;
            d.sender_name = get_user_display_name(nullptr, user, 2, false, false);
        }
    }
    if (picture) {
        // A picture without a thumbnail shows no tile.
        if (!decoded || decoded->width <= 0 || decoded->height <= 0) return;
        // Two paths meet here: url is the cached thumbnail the tile draws, downurl is where the
        // full picture is or will be saved. For pictures file_name follows downurl, a rule
        // PL_queue_tile keeps when it changes the path.
        d.url = decoded->file;
        d.ImageWidth = decoded->width;
        d.ImageHeight = decoded->height;
        d.file_name = d.downurl;
    }
    VIEW_collect->add_thumnail(d);
}

// ---- pictures decoded off the main thread ------------------------------------------------------

std::vector<TFM_collect_view::TPictureEntry> TFM_collect_view::picture_entries(
    const TNY_chat_room_item& room, const TNY_dadi_fetch_result& rows) {
    // Turns the rows into one flat list in display order, with day breaks and row ends as entries
    // of their own. It copies what the decoder needs, so the worker touches neither the room nor
    // the fetch result.
    std::vector<TPictureEntry> out;
    out.reserve(size_t(rows.Count()) + 8);
    // Thumbnails go into the room's cache under their line keys.
    const QString folder = room.Froom_cache_dir + QStringLiteral("/collect");
    QDir().mkpath(folder);
    QString day;
    for (int i = 0; i < rows.Count(); ++i) {
        const TNY_dadi_fetch_fields& r = *rows.GetFields(i);
        const QString date = r.FieldString(QStringLiteral("line_num_date"));
        const QString this_day = date.left(8);
        // The end of the old row comes before the new day's break, the same order the file tiles
        // use.
        if (i > 0 && this_day != day) {
            TPictureEntry end;
            end.kind = TPictureEntry::row_end;
            end.date = date;
            out.push_back(std::move(end));
        }
        if (i == 0 || this_day != day) {
            TPictureEntry separator;
            separator.kind = TPictureEntry::day_break;
            separator.day = this_day;
            out.push_back(std::move(separator));
        }
        day = this_day;
        TPictureEntry e;
        e.line_key = r.FieldString(QStringLiteral("line_key"));
        // The key names the cached file: one that makes no safe file name has no tile.
        if (!is_safe_room_key(e.line_key)) continue;
        e.file_info = r.FieldString(QStringLiteral("chat_fileinfo"));
        e.image_hex = r.FieldString(QStringLiteral("chat_image"));
        e.date = date;
        // The name ends in .png whatever the picture's format is, because decode_thumbnail writes
        // the bytes as they came.
        e.file = folder + u'/' + e.line_key + QStringLiteral(".png");
        out.push_back(std::move(e));
    }
    return out;
}

int TFM_collect_view::first_screen_tiles() const {
    // A row and a line more than the gallery shows, so its first paint is full.
    const int side = 125;
    // For a gallery of 600 x 400: 600 / 125 + 1 = 5 across and 400 / 125 + 2 = 5 down give 25
    // tiles. The minimum of 12 covers a very small view.
    return std::max(12, (VIEW_collect->width() / side + 1) * (VIEW_collect->height() / side + 2));
}

// Stops in two ways, and both are needed. The flag ends the worker before its next picture; the
// raised serial makes PL_add_picture_batch drop batches that were already posted. The job holds
// its own share of the flag, so releasing it here is harmless.
void TFM_collect_view::PL_stop_decoding() {
    if (FC_decode_stop) FC_decode_stop->store(true);
    FC_decode_stop.reset();
    ++FC_decode_serial;
    FC_tiles_pending = false;
}

// Hands the entries to the worker, which posts them back in batches. The first batch is as large
// as one screen, so something shows early; later ones are larger, because each batch costs a new
// layout.
void TFM_collect_view::PL_decode_pictures(std::vector<TPictureEntry> entries, int first) {
    PL_stop_decoding();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    FC_decode_stop = stop;
    // Read after PL_stop_decoding has raised it, so this job's batches carry the number that is
    // now current.
    const int serial = FC_decode_serial;
    FC_tiles_pending = FC_first_batch = true;
    QPointer<TFM_collect_view> self(this);
    // The job owns its entries. The window pointer travels with it but is looked at only in the
    // posted calls, on the main thread.
    start_in_pool(&FC_decoder, [self, stop, serial, first, entries = std::move(entries)]() mutable {
        std::vector<TPictureEntry> batch;
        // Example: 300 tiles with a first limit of 25 go out as 25, 200 and 75.
        int tiles = 0, limit = first;
        const auto post = [&](bool last) {
            post_to_context(qApp, [self, serial, last, b = std::move(batch)] {
                if (self) self->PL_add_picture_batch(serial, b, last);
            });
            // A moved-from vector has no promised content, so the batch is set to an empty one
            // before it is filled again.
            batch = {};
        };
        for (TPictureEntry& e : entries) {
            // A stopped job posts no final batch; PL_stop_decoding has already cleared
            // FC_tiles_pending.
            if (stop->load()) return;
            // Only real tiles are decoded and counted towards the limit; breaks and row ends just
            // travel along in order.
            if (e.kind == TPictureEntry::tile) {
                decode_thumbnail(e);
                ++tiles;
            }
            batch.push_back(std::move(e));
            if (tiles >= limit) {
                post(false);
                tiles = 0;
                limit = kLaterBatch;
            }
        }
        // Posted even when the batch is empty, as after a count that ends exactly on a limit: this
        // call is what clears FC_tiles_pending.
        post(true);
    });
}

void TFM_collect_view::PL_add_picture_batch(int serial, const std::vector<TPictureEntry>& batch,
                                            bool last) {
    // A batch from an earlier gallery, or for a window already closed, is dropped whole.
    if (form_close || serial != FC_decode_serial) return;
    for (const TPictureEntry& e : batch) {
        switch (e.kind) {
            case TPictureEntry::day_break:
                add_chat_date_break(VIEW_collect, false, e.day + "000000", {});
                break;
            case TPictureEntry::row_end:
                PL_add_collect_tile(true, true, {}, {}, e.date);
                break;
            case TPictureEntry::tile:
                PL_add_collect_tile(true, false, e.line_key, e.file_info, e.date, &e);
                break;
        }
    }
    // The gallery stays hidden from the clearing in PL_view_chat_collect until now, and is shown
    // before the layout below so that it has its real size.
    if (FC_first_batch) {
        FC_first_batch = false;
        VIEW_collect->show();
    }
    // Laid out at the size it shows at, the tiles already there keeping their places.
    VIEW_collect->format_thumnail();
    if (last) FC_tiles_pending = false;
}

// ---- saving tiles through the file server -----------------------------------------------------

bool TFM_collect_view::PL_queue_tile(TNYChatLineInfo* L) {
    // Prepares one tile for download and queues it. False means that nothing was queued and the
    // tile was left unchanged; the callers then put the buttons or the batch flag back.
    TNYChatDrawLineInfo* R = L ? L->DrawLineInfo : nullptr;
    if (!R) return false;
    // The name comes from another member: it becomes a path only when it passes the check,
    // and never overwrites a file already in the folder.
    const QString name = QFileInfo(L->ViewCtrlKind == vck_picture ? L->downurl : L->url).fileName();
    const QString folder = config()->get_download_dir();
    if (!is_safe_path_name(name)) {
        add_log(QStringLiteral("[collect_view] refused file name ") + name, 1);
        return false;
    }
    force_dirs(folder);
    const QString free = unique_file_name(folder, name, true);
    if (free.isEmpty()) return false;
    // Tiles queued together with one name get names of their own before any file exists.
    QString path = QDir(folder).filePath(free);
    const QFileInfo info(name);
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    // Checks the names given out in this run as well as the disk, because a queued download has no
    // file yet. If "plan.pdf" is taken the next tries are "plan(1).pdf" and "plan(2).pdf"; a name
    // without a suffix gets the number at its end.
    for (int n = 1; FC_reserved.contains(path) || QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(name.left(name.size() - ext.size()) +
                                     QStringLiteral("(%1)").arg(n) + ext);
    FC_reserved.insert(path);
    L->downurl = path;
    if (L->ViewCtrlKind == vck_picture) L->file_name = L->downurl;
    L->ftp_kind = rdkDown;
    L->DownloadState = L->ClickDownloadState = rdsDownloading;
    add_log(QStringLiteral("[DOWNLOAD FILE INFO]\r%1\r%2\r%3\r%4")
                .arg(L->file_name, L->downurl, L->url, L->extra().file_svr_name),
            0);
    // Last on purpose: the file thread may take the tile at once, so path and state have to be set
    // before.
    VIEW_collect->AddFileQueue(R);
    return true;
}

// Only switches the buttons. It is called before the first tile is queued, so that a quick
// transfer's end check cannot run ahead of it.
void TFM_collect_view::PL_start_file_work() {
    BTN_down->setEnabled(false);
    BTN_cancel->setEnabled(true);
    BTN_cancel->show();
}

void TFM_collect_view::PL_end_file_work() {
    // Called after each finished transfer and after clicks, so it often finds work still running;
    // the last call does the clearing up.
    if (form_close || file_work_running()) return;
    // The reserved names may go only now: finished downloads are found on the disk from here on,
    // and names of failed ones become free again.
    FC_reserved.clear();
    BTN_down->setEnabled(true);
    BTN_cancel->setEnabled(false);
    BTN_cancel->hide();
    setWindowTitle(dictionary_text(500126));
    Skin_form->Caption.Text = windowTitle();
    Skin_form->update();
    VIEW_collect->refresh_all(rf_None);
}

// Opens the file if the tile was saved before, else downloads this one tile. It does nothing
// during a transfer or on a tab without tiles.
void TFM_collect_view::VIEW_collectNYChatDblClick(TNYChatDrawLineInfo* R) {
    if (!R || file_work_running() || (FC_select_tab != BTN_picture && FC_select_tab != BTN_file))
        return;
    TNYChatLineInfo* L = VIEW_collect->CurrentLineInfo();
    // The view's current line may be another one than the row clicked, so the line is then looked
    // up by the row's key.
    if (!L || L->DrawLineInfo != R) L = VIEW_collect->find_linekey(R->LineKey, false, false);
    if (!L || L->Linekey.isEmpty()) return;
    if (!config()->Env_download_file_yes) {
        FC_handlers->notice(8000570, 3000, uhi_info, false);
        return;
    }
    TNY_chat_room_item* room = room_item();
    const QString saved = room ? room->get_cache_pc_down_url(L->Linekey) : QString();
    // This test comes before the one on the remaining days, so a file already saved still opens
    // after its days on the server have run out.
    if (!saved.isEmpty() && QFileInfo::exists(saved)) {
        add_log(QStringLiteral("[File Exists]") + saved, 0);
        if (auto& push = FC_handlers->calls.push_work) {
            auto work = std::make_shared<TNY_line_work_object>();
            work->Linekey = L->Linekey;
            work->downurl = work->file_name = saved;
            work->ViewCtrlKind = L->ViewCtrlKind;
            // The folder choice travels as the text "True" or "False". No transfer starts on this
            // path, so the buttons stay as they are.
            push(DATA_VELMOR_VIEW_FILE_2, work,
                 CB_open_folder->isChecked() ? QStringLiteral("True") : QStringLiteral("False"),
                 saved, {});
        }
        return;
    }
    if (L->file_day <= 0) {
        FC_handlers->notice(8000575, 3000, uhi_info);
        return;
    }
    if (L->ViewCtrlKind != vck_file && L->ViewCtrlKind != vck_picture) return;
    VIEW_collect->RunAllFileWork = false;
    PL_start_file_work();
    // A refused tile starts no transfer and brings no end call, so the buttons are restored
    // directly.
    if (!PL_queue_tile(L)) PL_end_file_work();
    VIEW_collect->refresh_all(rf_None);
}

// Downloads the selected tiles as one batch. The selection is copied first, leaving out day
// breaks, row ends and lines without a key; expired tiles are skipped and reported with a single
// notice.
void TFM_collect_view::BTN_downClick() {
    std::vector<TNYChatLineInfo*> chosen;
    for (TNYChatLineInfo* L : VIEW_collect->SelectedLines())
        if (L && L->StyleNo == lk_thumnail && !L->ThumnailEndOfLine && !L->Linekey.isEmpty())
            chosen.push_back(L);
    if (chosen.empty()) {
        FC_handlers->notice(10072, 5000, uhi_error);
        return;
    }
    if (!config()->Env_download_file_yes) {
        FC_handlers->notice(8000570, 3000, uhi_info, false);
        return;
    }
    PL_start_file_work();
    bool skipped = false;
    int queued = 0;
    // Set first: the file thread may finish the first tile before the last is queued.
    VIEW_collect->RunAllFileWork = true;
    for (TNYChatLineInfo* L : chosen) {
        if (L->file_day <= 0) {
            skipped = true;
            continue;
        }
        if (PL_queue_tile(L)) ++queued;
    }
    if (skipped) FC_handlers->notice(700131, 3000, uhi_info);
    // With nothing queued no transfer will end, and the flag left set would make file_work_running
    // stay true and block tabs and closing.
    if (!queued) VIEW_collect->RunAllFileWork = false;
    VIEW_collect->refresh_all(rf_None);
    // Restores the buttons if nothing was queued or everything has finished already. Otherwise it
    // finds work running and leaves the rest to the transfers' own end calls.
    post_end_file_work(this);
}

// The end is posted rather than run here, because a transfer in progress may need a moment to
// stop; if it is still running then, its own end call does the clearing up.
void TFM_collect_view::BTN_cancelClick() {
    VIEW_collect->cancel_filequeue(true);
    VIEW_collect->RunAllFileWork = false;
    post_end_file_work(this);
}

// Adds one mention or notice. A sender's card is added the first time the sender appears and is
// found again for later lines. The caller lays all lines out together once the loop is done.
void TFM_collect_view::PL_add_collect_line(const QString& sender, const QString& date,
                                           const QString& text, const QString& line_key) {
    // The line stands under its sender's card and name, as in the room's transcript.
    if (!VIEW_collect_line->FindUsers(sender))
        add_chat_view_user(VIEW_collect_line, sender, false, QString());
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = line_key;
    d.sender_id = sender;
    {
        // The lock covers the lookup and the use of the contact; only the finished text leaves the
        // block.
        TNY_registry_lock lock;
        d.sender_name = get_chat_sender_name(find_contacts_item_of_id(sender), sender);
    }
    d.real_date = date;
    VIEW_collect_line->add_text(d, text, false);
}

// A window that is closing still exists for a while, so form_close is checked too and such a
// window counts as none.
TFM_collect_view* collect_view_form() {
    TFM_collect_view* w = the_window();
    return w && !w->form_close ? w : nullptr;
}

// Brings the open window forward, bound to the given room, or makes a new one. Returns null
// without a room or when building the window throws, which is logged.
TFM_collect_view* PL_show_collect_form(TNY_chat_room_item* room, bool pinned) {
    if (!room) return nullptr;
    if (TFM_collect_view* open = collect_view_form()) {
        open->set_room_item(room);
        open->Skin_form->SetTopmostPushed(pinned);
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    TFM_collect_view* w = nullptr;
    try {
        w = new TFM_collect_view(nullptr);
        if (TNY_form_list* list = form_list()) list->add_form(uft_modaless, w, true, {});
        // Must happen before the window is shown: the first show queues PL_first_view, which reads
        // the bound room.
        w->set_room_item(room);
        the_window() = w;
        w->ShowDelay(false);
        if (pinned) w->Skin_form->SetTopmostPushed(true);
        return w;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [PL_show_collect_form] ") + QString::fromUtf8(e.what()), 1);
        // Harmless when the constructor itself threw, as w is then still null. For a finished
        // window the destructor also clears the_window().
        delete w;
        return nullptr;
    }
}

// Makes the title label act like a button: a left release on it opens the member list and is
// consumed, and other events go on to the base class.
bool TFM_collect_view::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LA_title && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        LA_titleClick();
        return true;
    }
    return TNY_form::eventFilter(watched, event);
}

void TFM_collect_view::LA_titleClick() {
    TNY_chat_room_item* room = room_item();
    const auto& show = chat_room_form_calls().show_room_members;
    if (!room || !show) return;
    // The lower left corner of the title in screen coordinates, so the member list can open right
    // below it.
    show(this, room, LA_title->mapToGlobal(QPoint(0, LA_title->height())));
}
