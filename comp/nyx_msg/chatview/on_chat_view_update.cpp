// Changing transcript lines in place: text, key, reactions, unread counts and read receipts,
// new pictures of tiles, file-list folders and copies, hit-box removal, the notice banners,
// the bubble colours and the top buttons.
//
// Lines are found by key, exactly, first match in list order.
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "chatview/on_chat_view.h"
#include "core/path_names.h"
#include "core/token_strings.h"
#include "graphics/emoticons.h"

namespace {
// The reader id is one of the "|"-separated fields (a look without building a list).
bool has_field(const QString& list, const QString& id) {
    // Whole fields are compared, so looking for "12" in "123|45|" finds nothing, where a plain
    // substring search would.
    for (const QStringView field : QStringView(list).tokenize(u'|'))
        if (field == id) return true;
    return false;
}
QRect natural_rect(const QString& file) {
    // A missing file or one whose size can't be read gives a null rectangle, whose width and
    // height are both 0. Callers do arithmetic on the result without checking it, so it has to
    // stay that way.
    if (!QFileInfo::exists(file)) return {};
    const QSize size = QImageReader(file).size();
    return size.isValid() ? QRect(QPoint(0, 0), size) : QRect();
}
}  // namespace

// Returns the line so that the caller can go on with it, or null when no line has the key. Text
// equal to the present one leaves the line clean.
TNYChatLineInfo* TOnChatView::update_line_text(const QString& Akey, const QString& AText,
                                               bool ADelete) {
    const int i = first_line_of_key(Akey, false);
    auto* e = entry(i);
    if (e == nullptr) return nullptr;
    auto& L = *e->line;
    if (L.Text != AText) {
        settle_urls(*e);  // the links of the text the line was added with
        L.Text = AText;
        e->dirty = true;
        // This mark holds the lowest changed row and may only move down here: with 12 pending, a
        // change in row 7 makes it 7, while with 3 pending it stays 3.
        dirty_from_ = std::min(dirty_from_, i);
    }
    // A plain text change ends here with just the dirty marks set. Only the recall below goes on
    // to refresh the view itself.
    if (!ADelete) return &L;
    // A recalled message becomes a plain text line.
    L.StyleNo = lk_text;
    L.line_type = QStringLiteral("D");
    L.file_image = false;
    L.width = L.height = L.OgWidth = L.OgHeight = 0;
    L.replyLine = false;
    // The row holds its own copy of the style and size, so both copies must change together or the
    // row would still be treated as the old kind of tile.
    e->row->StyleNo = lk_text;
    e->row->CtrlWidth = e->row->CtrlHeight = 0;
    e->dirty = true;
    dirty_from_ = std::min(dirty_from_, i);
    refresh_force();
    return &L;
}

// Only a line that is already an emoticon is changed. False means that the key was not found or
// that it belongs to another kind of line.
bool TOnChatView::update_emoticon_file(const QString& Akey, const QString& Afile, bool Abig) {
    const int i = first_line_of_key(Akey, false);
    auto* e = entry(i);
    if (e == nullptr || e->line->StyleNo != lk_emoticon) return false;
    auto& L = *e->line;
    L.url = L.downurl = Afile;
    L.file_name = QFileInfo(Afile).fileName();
    L.bigemoticon = Abig;
    // The sizes below are derived from this rectangle, so it has to be set first. Each side is
    // capped on its own, and a file that can't be measured gives 0 for both.
    L.ImageRect = natural_rect(Afile);
    L.width = L.displaywidth =
        std::min(L.ImageRect.width(), Abig ? BigEmoticonWidth : EmoticonWidth);
    L.height = L.displayheight =
        std::min(L.ImageRect.height(), Abig ? BigEmoticonHeight : EmoticonHeight);
    if (L.Text == QLatin1String("NO emoticon")) L.Text.clear();
    e->dirty = true;
    dirty_from_ = std::min(dirty_from_, i);
    refresh_force();
    return true;
}

void TOnChatView::update_line_key(const QString& Akey, const QString& Anew_key) {
    if (auto* e = entry(first_line_of_key(Akey, false))) {
        // The entry leaves the index while it still carries the old key and goes back in once it
        // has the new one. Changing the key first would leave nothing to find the old index record
        // by.
        unindex_key(*e);
        e->line->Linekey = Anew_key;
        index_key(*e);
        // The row keeps a second copy of the key, which has to follow the line's.
        e->row->LineKey = Anew_key;
        e->line->ready = false;
        // The server has it: a line shown as not sent went after all.
        if (e->line->StyleNo == lk_text && e->line->DownloadState == rdsError) {
            e->line->DownloadState = e->line->ClickDownloadState = rdsComplete;
            ReformatDrawInfo(e->row.get());
        }
    }
}

void TOnChatView::update_line_like(const QString& Akey, const QString& Achat_like,
                                   const QString& Amy_like) {
    const int i = first_line_of_key(Akey, false);
    if (auto* e = entry(i)) {
        e->line->extra_w().chat_like = Achat_like;
        // An empty value means that the user's own mark is unchanged, so it can't be used to clear
        // that mark. The overall value above is overwritten even by an empty one.
        if (!Amy_like.isEmpty()) e->line->extra_w().my_like = Amy_like;
        e->dirty = true;
        dirty_from_ = std::min(dirty_from_, i);
    }
    refresh_force();
}

// Changes the number only: nothing is marked dirty or refreshed. Amodify tells the caller whether
// the count really changed, and the line is returned even when it did not.
TNYChatLineInfo* TOnChatView::modify_unread_count(const QString& Alinekey, int Aunread_count,
                                                  bool& Amodify) {
    Amodify = false;
    auto* L = find_linekey(Alinekey, false, false);
    if (L != nullptr && L->unread_count != Aunread_count) {
        L->unread_count = Aunread_count;
        Amodify = true;
    }
    return L;
}

// Counts one reader's receipt at most once while his id is on the line's list. From a count of 2
// with an empty list, A gives 1 and the list "A|" and returns true. A again leaves 1 and returns
// false. B gives 0 and the list "B|A|" and returns true.
bool TOnChatView::set_unread_count_of_linekey(const QString& Alinekey, const QString& Aread_id,
                                              int& Aunread_count, bool Arefresh) {
    Aunread_count = 0;
    bool result = false;
    if (auto* e = first_entry_of_key(Alinekey, true)) {
        auto& L = *e->line;
        if (has_field(L.read_user_ids, Aread_id)) {
            // A repeated receipt lowers the count only in this case, where the reader id equals
            // the line key: the count drops straight to 0. Otherwise the list is merely cleared
            // once the count has reached 0.
            if (Alinekey == Aread_id) {
                L.unread_count = 0;
                L.read_user_ids.clear();
            } else if (L.unread_count < 1) {
                L.read_user_ids.clear();
            }
        } else {
            L.read_user_ids = Aread_id + QLatin1Char('|') + L.read_user_ids;
            // The count never stays negative: a new reader at 0 takes it to -1, which is set back
            // to 0 and empties the list.
            if (--L.unread_count < 0) {
                L.unread_count = 0;
                L.read_user_ids.clear();
            }
            result = true;
        }
        // Read after the clamping above, so the caller gets the count as it is now stored. It
        // stays 0 when the key is not found.
        Aunread_count = L.unread_count;
        e->dirty = true;
        dirty_from_ = std::min(dirty_from_, L.LineNo);
    }
    if (Arefresh) refresh_all(rf_None);
    return result;
}

// The number passed in is ignored and the count goes to 0 whatever it was. The result says only
// whether a line with the key exists.
bool TOnChatView::adjust_unread_count_of_linekey(const QString& Alinekey, int, bool Arefresh) {
    const int i = first_line_of_key(Alinekey, false);
    auto* e = entry(i);
    if (e != nullptr) {
        e->line->unread_count = 0;
        e->dirty = true;
        dirty_from_ = std::min(dirty_from_, i);
    }
    if (Arefresh) refresh_all(rf_None);
    return e != nullptr;
}

// Swaps the picture of an existing tile. The old animation goes first, then the file is measured,
// a given stream takes its place, a new animation is built for a GIF, and the text and order of
// the lines follow. The selection is dropped even when L is null.
void TOnChatView::modify_viewCtrl(TNYChatLineInfo* L, TNYChatSortItem Asort_kind,
                                  const QByteArray& Astream, const QString& Adata) {
    Deselect();
    if (L == nullptr) return;
    L->file_image = false;
    L->graphic_stream.clear();
    // The timer is stopped and destroyed before the animation it drives, so no tick can reach an
    // animation that is gone.
    if (L->ani_gif_timer) L->ani_gif_timer->stop();
    L->ani_gif_timer.reset();
    if (L->ani_gif) {
        const QString key = L->Linekey;
        // The animation is reset here only when delete_gif_ani() reports that it removed nothing
        // for the key.
        if (!delete_gif_ani(key)) L->ani_gif.reset();
        // The line number is not looked at for this kind of box, hence the -1; the rows are found
        // by key.
        delete_link(-1, key, rvlkAniGIF);
    }
    // Poll tiles keep the url they have; for the other kinds it is replaced by the file name.
    if (L->ViewCtrlKind != vck_poll && L->ViewCtrlKind != vck_poll_del &&
        L->ViewCtrlKind != vck_poll_end)
        L->url = L->file_name;
    const bool exists = QFileInfo::exists(L->file_name);
    const bool gif =
        exists &&
        QFileInfo(L->file_name).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
    L->graphic_type = gif ? QStringLiteral("GIF") : QString();
    L->ImageRect = natural_rect(L->file_name);
    if (exists)
        L->ResizeImageRect(EmoticonWidth, EmoticonHeight, ResizeImageWidth, ResizeImageHeight);
    if (!Astream.isEmpty()) {
        L->file_image = IsImageFile(L->file_name);
        L->graphic_stream = Astream;
        // The size comes from the line, not from the bytes of the stream. It is scaled only when a
        // side is over the limit, and keeps its proportions: were the limits 400 by 400, 800 by
        // 600 would become 400 by 300.
        QSize fit(L->width, L->height);
        if (fit.width() > ResizeImageWidth || fit.height() > ResizeImageHeight)
            fit = fit.scaled(ResizeImageWidth, ResizeImageHeight, Qt::KeepAspectRatio);
        L->ImageRect = QRect(QPoint(0, 0), fit);
        L->width = fit.width();
        L->height = fit.height();
        L->ResizeImageRect(EmoticonWidth, EmoticonHeight, ResizeImageWidth, ResizeImageHeight);
    }
    if (gif) {
        auto anim = std::make_unique<TNYX_GDI_GIFImage>(L->file_name);
        anim->activeframe = 1;
        anim->stop = anim->view = false;
        anim->displayWidth = L->width;
        anim->displayHeight = L->height;
        anim->Transparent = true;
        // Must be read before the move below, which leaves anim empty.
        const bool frames = anim->framecount > 1;
        L->ani_gif = std::move(anim);
        // A GIF with a single frame gets the animation object but no timer, as there is nothing to
        // step to.
        if (frames) {
            L->ani_gif_timer = std::make_unique<TNYTimer>(L->Linekey);
            L->ani_gif_timer->setInterval(3);
            // The timer carries the line number it had at this moment as a property.
            L->ani_gif_timer->setProperty(kChatChildTag, L->LineNo);
        }
        wire_line_animation(L);
    }
    // L may not be a row of this view, or its number may belong to another row, so the entry
    // counts only if it holds this very object. The links must be settled before the text is
    // replaced below.
    if (auto* e = entry(L->LineNo); e != nullptr && e->line.get() == L && !Adata.isEmpty())
        settle_urls(*e);  // the links of the text the line was added with
    // Empty data means that the present text stays.
    if (!Adata.isEmpty() && L->LineNo >= 0) L->Text = Adata;
    if (auto* e = entry(L->LineNo); e != nullptr && e->line.get() == L) {
        e->dirty = true;
        dirty_from_ = std::min(dirty_from_, L->LineNo);
    }
    modify_viewCtrl_count(L, Asort_kind);
}

// Brings a changed line to the screen. Without a sort kind the order stays and a refresh is
// enough; otherwise the line's sort keys have to be set before the lines are sorted by them.
void TOnChatView::modify_viewCtrl_count(TNYChatLineInfo* L, TNYChatSortItem Asort_kind) {
    if (L == nullptr) return;
    if (Asort_kind == si_None) {
        refresh_all(rf_None);
        return;
    }
    set_line_sort_keys(*L, Asort_kind);
    SortLines(false, 0);
    refresh_sort();
}

void TOnChatView::update_filelist(const QString& Adir) {
    QString folder = Adir;
    // The slash is added only where it is missing: "/data" and "/data/" both give "/data/". An
    // empty folder stays empty, since a lone slash would turn bare names into paths at the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    for (auto& e : entries_) {
        auto& L = *e->line;
        // Only the file's own name joins the folder; a name that could leave it is refused.
        const QString name = QFileInfo(L.url).fileName();
        if (!is_safe_path_name(name)) continue;
        // All three paths get the same value. With the folder "/data", a url ending in "x/a.txt"
        // gives "/data/a.txt". Lines skipped above keep their old paths.
        L.downurl = L.extra_w().pathurl = L.file_name = folder + name;
    }
}

// Copies the file-list lines of another view into this one, each through add_filelist(). A null
// source does nothing, and Afiles may be null when the names are not wanted.
void TOnChatView::append_from_file(TOnChatView* ASource, bool Aforward, QStringList* Afiles) {
    if (ASource == nullptr) return;
    // The boxes of the present rows are dropped before lines are added; boxes_changed() then has
    // to be told, as after any change to them.
    for (auto& e : entries_) {
        e->links.clear();
        e->persons.clear();
    }
    tops_.boxes_changed();
    for (int i = 0; i < ASource->LineCount(); ++i) {
        const auto& S = *ASource->GetChatLineInfo(i);
        // Expired and heavy files are left out, as is every line that is not a file-list line.
        if (S.DownloadState == rdsExpire || S.heavy_file || S.StyleNo != lk_filelist) continue;
        TNYChatLineData d;
        // Has to come before the copying, so that fields not copied below start from its defaults
        // instead of being wiped afterwards.
        init_chat_line_data(d);
        d.Linekey = S.Linekey;
        d.LineNumber = S.LineNumber;
        d.no_info = S.no_info;
        d.width = S.width;
        d.height = S.height;
        d.Center = S.Center;
        d.display_left = S.display_left;
        d.unread_count = S.unread_count;
        d.room_state = S.room_state;
        d.graphic_type = S.graphic_type;
        d.line_type = S.line_type;
        d.history = S.history;
        d.real_date = S.real_date;
        d.recv_date = S.extra().recv_date;
        d.res_date = S.extra().res_date;
        d.write_time = S.write_time;
        d.write_date = S.write_date;
        d.sender_name = S.sender_name;
        d.sender_id = S.sender_id;
        d.dept_name = S.extra().dept_name;
        d.url = S.url;
        d.downurl = S.downurl;
        d.pathurl = S.extra().pathurl;
        d.ftp_p2p = S.ftp_p2p;
        d.heavy_file = S.heavy_file;
        d.ftp_all_host = S.extra().ftp_all_host;
        d.ftp_host = S.extra().ftp_host;
        d.ftp_port = S.ftp_port;
        d.file_name = S.file_name;
        d.file_svr_name = S.extra().file_svr_name;
        d.file_size = S.file_size;
        d.file_day = S.file_day;
        d.ftp_kind = S.ftp_kind;
        d.image_index = S.image_index;
        d.DownloadState = S.DownloadState;
        d.btnimg_file1 = S.extra().btnimg_file1;
        d.btnimg_file2 = S.extra().btnimg_file2;
        // The forward mark comes from the caller, not from the source line.
        d.forward_file = Aforward;
        // A name is reported only when add_filelist() returned a line, so Afiles can be shorter
        // than the list of lines tried.
        if (add_filelist(d) != nullptr && Afiles != nullptr) Afiles->append(S.file_name);
    }
    refresh_all(rf_None);
}

void TOnChatView::delete_link(int ALineNo, const QString& ALineKey, TNYChatLinkKind Akind) {
    // The rows' boxes stay set in the arrays until they are laid out again.
    tops_.boxes_changed();
    auto drop = [&](TOnChatEntry& e) {
        auto& boxes = e.links;
        if (Akind == rvlkAll) {
            boxes.clear();
            return;
        }
        for (auto it = boxes.begin(); it != boxes.end();) {
            if (it->LineKey == ALineKey && it->kind == Akind) {
                // erase() returns the box after the removed one, so the iterator is moved on by
                // hand only when nothing was erased.
                it = boxes.erase(it);
                // One animation box per row is enough. This leaves only the lambda, so other rows
                // with the same key are still searched.
                if (Akind == rvlkAniGIF) return;
            } else {
                ++it;
            }
        }
    };
    // The boxes are kept with their rows: one row for a line number, the rows of the key
    // otherwise.
    if (Akind == rvlkAll) {
        // For this kind the key is ignored and the line number alone picks the row; an unknown
        // number removes nothing.
        if (auto* e = entry(ALineNo)) drop(*e);
        return;
    }
    for (auto& e : entries_)
        if (e->line->Linekey == ALineKey) drop(*e);
}

// Removes only the first person box of the row, not all of them. The check for an empty list is
// needed because begin() must not be erased there.
void TOnChatView::delete_person(int ALineNo) {
    if (auto* e = entry(ALineNo); e != nullptr && !e->persons.empty())
        e->persons.erase(e->persons.begin());
}

// ---- notice banners -------------------------------------------------------------------------

void TOnChatView::add_notify(const QString& Afilename, const QString& Adata, int Atop) {
    NotiInfoTop = Atop;
    NotiInfoVisible = true;
    NotiInfoCaption = Adata;
    NotiInfoFile = Afilename;
    // The font has to be set before its height is used below.
    draw_assign_font(0, nullptr, rvdtkNone);
    NotiInfoHeight = FCFontHeight + 20;
    if (QFileInfo::exists(Afilename)) {
        const QRect r = natural_rect(Afilename);
        NotiInfoImgWidth = r.width();
        NotiInfoImgHeight = r.height();
        // The banner is as high as the larger of text and picture, plus 20: a font height of 16
        // gives 36, and a picture 48 high raises that to 68.
        NotiInfoHeight = std::max(NotiInfoHeight, NotiInfoImgHeight + 20);
    }
    // Without a file list the lines start 5 below the banner: a top of 10 and a height of 68 give
    // 83. The value is kept because showing and hiding the banner later both return to it.
    FStartBaseLine = UseFileList ? ViewBaseLine : NotiInfoTop + NotiInfoHeight + 5;
    ViewBaseLine = FStartBaseLine;
    // A new base line moves every row, so none of the earlier layouts can be kept.
    mark_all_dirty();
    refresh_all(rf_None);
}

void TOnChatView::show_notify(bool Arefresh) {
    NotiInfoVisible = true;
    ViewBaseLine = FStartBaseLine;
    if (Arefresh) refresh_all(rf_None);
}

void TOnChatView::hide_notify(bool Arefresh) {
    NotiInfoVisible = false;
    // The base line is the same as with the banner shown, so hiding it does not move the lines up.
    ViewBaseLine = FStartBaseLine;
    FOverlay.NotiInfo = TRect{};
    if (Arefresh) refresh_all(rf_None);
}

void TOnChatView::add_bottom_notify(const QString& Afilename, const QString& Adata,
                                    const QString& Asend_id, TNYChatLineInfo* Alineinfo) {
    BottomInfoVisible = true;
    BottomInfoCaption = Adata;
    BottomInfoFile = Afilename;
    // Kept so that hide_bottom_notify() can tell whose banner this is.
    BottomInfoLininfo = Alineinfo;
    BottomInfoPerson = Asend_id.isEmpty() ? nullptr : FindUsers(Asend_id);
    draw_assign_font(0, nullptr, rvdtkNone);
    BottomInfoHeight = FCFontHeight + 20;
    int picture_h = 0;
    // A known sender takes precedence over the picture file, whose size is then not even read.
    if (BottomInfoPerson != nullptr) {
        BottomInfoImgWidth = Fperson_width;
        BottomInfoImgHeight = picture_h = Fperson_height;
    } else if (QFileInfo::exists(Afilename)) {
        const QRect r = natural_rect(Afilename);
        BottomInfoImgWidth = r.width();
        BottomInfoImgHeight = picture_h = r.height();
    }
    BottomInfoHeight = std::max(BottomInfoHeight, picture_h + 20);
    // The largest of three heights wins. With a font height of 16, a picture of 40 and a caption
    // 30 high, they are 36, 60 and 66, so the banner gets 66.
    BottomInfoHeight =
        std::max(BottomInfoHeight, FCFontHeight + calc_text_size(Adata).height() + 20);
    start_bottom_gif();
    refresh_validate(0);
}

void TOnChatView::start_bottom_gif() {
    // Any earlier animation goes first, so a missing file or one that is not a GIF leaves the
    // banner without one.
    stop_bottom_gif();
    if (!QFileInfo::exists(BottomInfoRightMinTypingImgFile) ||
        QFileInfo(BottomInfoRightMinTypingImgFile)
                .suffix()
                .compare(QLatin1String("gif"), Qt::CaseInsensitive) != 0)
        return;
    // Stored in a member because each later step draws on the same background.
    FBottominfoBackColor = FStyle != nullptr ? FStyle->Color : clWindow;
    FBottom_ani_gif = std::make_unique<TNYX_GDI_GIFImage>(BottomInfoRightMinTypingImgFile);
    auto& gif = *FBottom_ani_gif;
    gif.displayWidth = gif.width;
    gif.displayHeight = gif.height;
    gif.Transparent = true;
    gif.activeframe = 1;
    gif.SetActiveFrame(1);
    gif.stop = false;
    gif.Draw(FBottominfoBackColor);
    if (gif.framecount > 1) {
        FBottomGifTimer = std::make_unique<QTimer>();
        // Single shot, because step_bottom_gif() starts it again after each frame and can so end
        // the loop by not doing it.
        FBottomGifTimer->setSingleShot(true);
        FBottomGifTimer->setInterval(3);
        QObject::connect(FBottomGifTimer.get(), &QTimer::timeout, [this] { step_bottom_gif(); });
        FBottomGifTimer->start();
    }
}

void TOnChatView::step_bottom_gif() {
    if (!FBottom_ani_gif || !FBottomGifTimer) return;
    auto& gif = *FBottom_ani_gif;
    FBottomGifTimer->stop();
    gif.DrawDelay(FBottominfoBackColor, TNYX_GDI_GIFImage::tick_count());
    // The typing mark loops for as long as it shows.
    if (gif.activeframe > gif.framecount) {
        gif.activeframe = 1;
        gif.stop = false;
    }
    if (!FOverlay.BottomInfoGif.is_empty()) {
        const auto& g = FOverlay.BottomInfoGif;
        update(QRect(g.Left, g.Top, g.Width(), g.Height()));
    }
    if (!gif.stop) {
        // An interval of 0 would fire on every pass of the event loop, so it is raised to 10
        // milliseconds.
        if (FBottomGifTimer->interval() == 0) FBottomGifTimer->setInterval(10);
        FBottomGifTimer->start();
    }
}

void TOnChatView::stop_bottom_gif() {
    FBottomGifTimer.reset();
    FBottom_ani_gif.reset();
    FOverlay.BottomInfoGif = TRect{};
}

// Sets a halted animation going again; it does nothing for a picture with one frame, which has no
// timer.
void TOnChatView::ActiveBottomGif() {
    if (!FBottom_ani_gif || FBottom_ani_gif->framecount <= 1 || !FBottomGifTimer) return;
    FBottom_ani_gif->stop = false;
    FBottomGifTimer->start();
}

void TOnChatView::SetSelectLineinfo(TNYChatLineInfo* Aline) {
    if (Aline == nullptr) return;
    EmoticonInfoVisible = true;
    FDrawFavorDown = false;
    // The selection has its own line object, created on first use and filled again for each later
    // selection.
    if (!FSelectLineinfo) FSelectLineinfo = std::make_unique<TNYChatLineInfo>();
    FSelectLineinfo->AssigneLineinfo(Aline, [this] { SelectedAniGifTimer(); });
    refresh_validate(0);
}

void TOnChatView::SelectedAniGifTimer() {
    if (!FSelectLineinfo) return;
    auto* gif = dynamic_cast<TNYX_GDI_GIFImage*>(FSelectLineinfo->ani_gif.get());
    TNYTimer* timer = FSelectLineinfo->ani_gif_timer.get();
    if (gif == nullptr || timer == nullptr) return;
    // Stopped while the frame is drawn and started again only if the animation has not ended, as
    // with the bottom banner's.
    timer->stop();
    gif->view = true;
    gif->DrawDelay(FStyle != nullptr ? FStyle->Color : clWindow, TNYX_GDI_GIFImage::tick_count());
    if (!gif->stop) timer->start();
    refresh_validate(1);
}

void TOnChatView::add_info_image(const QString& Adata, const QString& Afilename) {
    EmoticonInfoVisible = true;
    EmoticonInfoCaption = Adata;
    // Emptied first, so that a missing, unreadable or non-image file leaves the caption without
    // the previous picture.
    InfoGraphicStream.clear();
    QFile file(Afilename);
    if (QFileInfo::exists(Afilename) && IsImageFile(Afilename) && file.open(QIODevice::ReadOnly)) {
        int w = ResizeImageWidth, h = ResizeImageHeight;
        QString error;
        InfoGraphicStream = change_image_resize_to_stream(file.readAll(), w, h, &error);
        // The size is taken over only after a resize without error; otherwise whatever came back
        // is thrown away.
        if (error.isEmpty()) {
            InfoGraphicWidth = w;
            InfoGraphicHeight = h;
        } else {
            InfoGraphicStream.clear();
        }
    }
    refresh_validate(0);
}

// Shows or hides the banner with the contents it already has. The animation does not run while it
// is hidden and starts afresh when it is shown.
void TOnChatView::show_hide_bottom_notify(bool Agubun) {
    BottomInfoVisible = Agubun;
    if (Agubun)
        start_bottom_gif();
    else
        stop_bottom_gif();
    refresh_validate(0);
}

void TOnChatView::hide_bottom_notify(TNYChatLineInfo* Alineinfo) {
    // With a line given, only that line's banner is hidden, so a newer one for another line stays.
    // Null hides whichever is there.
    if (Alineinfo != nullptr && Alineinfo != BottomInfoLininfo) return;
    stop_bottom_gif();
    BottomInfoLininfo = nullptr;
    BottomInfoVisible = false;
    FOverlay.BottomInfo = TRect{};
    refresh_validate(0);
}

void TOnChatView::change_bubble_color(bool Aleft, TColor AColor) {
    // clNone only resets the flag: both brush colours stay as they are and no repaint is asked
    // for.
    if (AColor == clNone) {
        NoBubble = false;
        return;
    }
    NoBubble = true;
    if (Aleft) {
        // The other side gets a darker shade only while it has no colour yet, so one set earlier
        // is kept.
        if (BubbleRightBrushColor == clNone) BubbleRightBrushColor = gfx_color_darken(AColor, 16);
        BubbleLeftBrushColor = AColor;
    } else {
        if (BubbleLeftBrushColor == clNone) BubbleLeftBrushColor = gfx_color_darken(AColor, 16);
        BubbleRightBrushColor = AColor;
    }
    update();
}

void TOnChatView::visible_mouse_move_topbuttons(int Aindex, const QString& Aleft_value,
                                                const QStringList& Aright_value) {
    if (Aindex < 0 || Aindex >= TopButtons.Count()) return;
    auto& button = TopButtons.Items(Aindex);
    // The button is hidden when its value is in the list: "2" against "1" and "2" hides it, "3"
    // shows it.
    const bool visible = !Aright_value.contains(Aleft_value);
    // Leaving when nothing changed saves a repaint on each repeated call.
    if (button.Visible == visible) return;
    button.Visible = visible;
    refresh_validate(0);
}
