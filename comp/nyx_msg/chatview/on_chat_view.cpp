// The transcript view object: construction, the writers with side effects, the line lists,
// the add operations, the sender records and the same-sender grouping.
#include "chatview/on_chat_view.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <algorithm>

#include "chatview/on_chat_hint.h"
#include "chatview/on_chat_slots.h"
#include "core/common_helpers_html.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "graphics/emoticons.h"
#include "graphics/markup_pictures.h"
#include "graphics/picture_formats.h"
#include "graphics/picture_loading.h"

// ---- entry blocks ----------------------------------------------------------------------------

namespace {

using TEntryBlocks = TOnChatSlots<TOnChatEntry, TOnChatPages<char>::kHuge, true>;
using TPendingBlocks = TOnChatSlots<TOnChatPending, 64 * 1024, false>;

// The pool is built on the first allocation and held through a plain pointer, so no static
// destructor runs for it. The reference stays usable by rows freed late during shutdown.
TEntryBlocks& entry_blocks() {
    static auto* blocks = new TEntryBlocks;  // outlives every view, even at exit
    return *blocks;
}

TPendingBlocks& pending_blocks() {
    static auto* blocks = new TPendingBlocks;  // outlives every view, even at exit
    return *blocks;
}

}  // namespace

// A request of any size but the record's own, such as one for a derived type, goes to the general
// heap, because the pool hands out blocks of one size. The matching delete makes the same size
// test, so each block returns to where it came from. Change both tests together.
void* TOnChatPending::operator new(size_t size) {
    if (size != sizeof(TOnChatPending)) return ::operator new(size);
    return pending_blocks().take();
}

// Null is let through first, as a delete expression allows it. Without that test a null pointer
// would be handed back to the pool as if it were a block.
void TOnChatPending::operator delete(void* p, size_t size) {
    if (p == nullptr) return;
    if (size != sizeof(TOnChatPending)) return ::operator delete(p);
    pending_blocks().give(p);
}

void* TOnChatEntry::operator new(size_t size) {
    if (size != sizeof(TOnChatEntry)) return ::operator new(size);
    return entry_blocks().take();
}

// This pairs with the operator new above: the size decides between pool and general heap in both.
// Dropping the test in one of them would put a heap block into the pool, or the other way round.
void TOnChatEntry::operator delete(void* p, size_t size) {
    if (p == nullptr) return;
    if (size != sizeof(TOnChatEntry)) return ::operator delete(p);
    entry_blocks().give(p);
}

// ---- the view ---------------------------------------------------------------------------------

TOnChatView::TOnChatView(QWidget* parent) : TOnChatScroller(parent) {
    MWheelData = 20;
    OpenCaption = dictionary_text_or(9700301, OpenCaption);
    SaveCaption = dictionary_text_or(9700302, SaveCaption);
    SaveOtherCaption = dictionary_text_or(9700303, SaveOtherCaption);
    OpenFolderCaption = dictionary_text_or(9700304, OpenFolderCaption);
    CancelCaption = dictionary_text_or(9700305, CancelCaption);
    ExpireCaption = dictionary_text_or(9700306, ExpireCaption);
    ErrorViewCaption = dictionary_text_or(9700307, ErrorViewCaption);
    MultiTextCaption = dictionary_text_or(9700308, MultiTextCaption);
    PictureCaption = dictionary_text_or(9700309, PictureCaption);
    EmoticonCaption = dictionary_text_or(9700310, EmoticonCaption);
    DayCaption = dictionary_text_or(9700312, DayCaption);
    FromCaption = dictionary_text_or(9700313, FromCaption);
    DeleteCaption = dictionary_text_or(9700314, DeleteCaption);
    CompleteCaption = dictionary_text_or(9700315, CompleteCaption);
    TempSaveCaption = dictionary_text_or(9700316, TempSaveCaption);
    PreviewCaption = dictionary_text_or(9700317, PreviewCaption);
    TodayCaption = dictionary_text_or(9700318, TodayCaption);
    ClickLinkCaption = dictionary_text_or(9700319, ClickLinkCaption);
    // The metrics must exist before a style is set, since SetStyle measures text through them.
    metrics_ = make_screen_chat_metrics();
    update_person_block();
    init_interaction();
    // A QPointer turns null by itself when its object is destroyed. Code that keeps a copy of this
    // shared pointer can therefore ask whether the view still exists without touching the view.
    FSelf = std::make_shared<QPointer<TOnChatView>>(this);
    FDrawQueue = std::make_unique<TOnChatQueue<TNYChatDrawTimer*>>();
    FDrawTimer = std::make_unique<QTimer>();
    FDrawTimer->setInterval(1);
    // Passing the view as the context object ties the connection to its life: Qt drops it when the
    // view is destroyed, so the lambda does not run with a dead this.
    QObject::connect(FDrawTimer.get(), &QTimer::timeout, this, [this] { DrawTimer(); });
}

TOnChatView::~TOnChatView() {
    // The flag goes up before the waits below, so code that runs while the workers finish can
    // already see that the view is closing.
    FDestorying = true;
    // The workers end first: their handlers may still post to the queues below, and ask the
    // view for its file queue while it is being let go.
    if (FileQueue) FileQueue->TerminateAndWait();
    // Both queues are stopped before either is freed. Freeing the first while the second still
    // works would let a late handler meet a half-dismantled view.
    if (FPreviewQueue) FPreviewQueue->TerminateAndWait();
    FileQueue.reset();
    FPreviewQueue.reset();
    FDrawTimer->stop();
}

// Ownership of the metrics passes to the view. The rows are marked dirty here as well as in
// SetStyle, because SetStyle returns early when no style is set. Passing the current style again
// makes the font sizes get measured with the new metrics.
void TOnChatView::set_metrics(std::unique_ptr<TOnChatMetrics> metrics) {
    metrics_ = std::move(metrics);
    mark_all_dirty();
    SetStyle(FStyle);
}

// The pointer itself is kept, not a copy of the style. Paint caches are dropped even for a null
// style, since they were drawn with the old one. With null, the font sizes and the sender block
// stay as they were.
void TOnChatView::SetStyle(TOnChatStyle* style) {
    FStyle = style;
    drop_paint_caches();
    if (FStyle == nullptr) return;
    // This selects the base font into FCurFont, which the next two measurements read. Measuring
    // first would give the size of whichever font was used last.
    draw_assign_font(0, nullptr, rvdtkNone);
    Ffont_width = metrics_->text_width(FCurFont, QStringLiteral("W") + emoticon_start);
    Ffont_height = metrics_->text_height(FCurFont);
    update_person_block();
    mark_all_dirty();
}

// Works out Fper_height_div, the height set aside for the sender block. Without painted persons it
// is the person height. Otherwise it is the sender font's height plus a gap. With a font height of
// 15 and no gap set, the gap becomes 7 and the block 22.
void TOnChatView::update_person_block() {
    if (NoUsePaintPerson) {
        Fper_height_div = Fperson_height;
        return;
    }
    // Before a style is set there is no font to measure, so h stays 0 and an unset gap also stays
    // 0. That leaves the gap open, and the call from SetStyle can derive it from the real font.
    int h = 0;
    if (FStyle != nullptr) {
        draw_assign_font(0, nullptr, rvdtkSender);
        h = FCFontHeight;
    }
    // A gap that is already positive is kept, whether it was set from outside or derived by an
    // earlier call. To have it derived again, set it to zero or less first.
    if (Fper_height_gap <= 0) Fper_height_gap = h / 2;
    Fper_height_div = h + Fper_height_gap;
}

// The last positive width is remembered apart, so setting 0 does not lose it.
void TOnChatView::set_person_width(int value) {
    Fperson_width = value;
    if (value > 0) Fperson_old_width = value;
}
void TOnChatView::set_person_height(int value) {
    Fperson_height = value;
    update_person_block();
}
// A value of zero or less does not mean "no gap": update_person_block replaces it with half the
// sender font's height. Without painted persons the block height does not depend on the gap, so
// nothing is recomputed.
void TOnChatView::set_per_height_gap(int value) {
    Fper_height_gap = value;
    if (!NoUsePaintPerson) update_person_block();
}
// Setting the person height to its own value is a way to recompute the block height, which follows
// a different rule in each mode.
void TOnChatView::set_NoUsePaintPerson(bool value) {
    NoUsePaintPerson = value;
    set_person_height(Fperson_height);
}
// Turning the sender off also turns UseRightTime on. Turning the sender on again leaves
// UseRightTime as it is, so a caller that wants the former state must set it too.
void TOnChatView::set_UseDisplaySender(bool value) {
    UseDisplaySender = value;
    if (!value) UseRightTime = true;
    refresh_all(rf_None);
}
void TOnChatView::set_AllDrawDateTime(bool value) {
    AllDrawDateTime = value;
    mark_all_dirty();
    refresh_all(rf_None);
}
void TOnChatView::set_NoDrawPerson(bool value) {
    NoDrawPerson = value;
    mark_all_dirty();
    refresh_all(rf_None);
}
// The list is kept by pointer and must outlive its use by the view. The file row sizes only grow
// here: a smaller or null list leaves them as they are.
void TOnChatView::SetSystemFileImageList(const TNY_image_list* list) {
    SystemFileImageList = list;
    if (list) {
        FileListTextWidth = std::max(FileListTextWidth, list->Width);
        FileListTextHeight = std::max(FileListTextHeight, list->Height);
    }
    update();
}

void TOnChatView::set_AllDrawPerson(bool value) {
    AllDrawPerson = value;
    mark_all_dirty();
    refresh_all(rf_None);
}
// Switching bubbles on again gives the triangle its size of 5 only when it has none, so a positive
// size set elsewhere survives a repeated call with false.
void TOnChatView::set_NoUseBubble(bool value) {
    NoUseBubble = value;
    if (value)
        NoBubbleTriangle = 0;
    else if (NoBubbleTriangle <= 0)
        NoBubbleTriangle = 5;
}
// Switching the list view on removes the bubble triangle. Switching it off does not bring the
// triangle back; set_NoUseBubble(false) does.
void TOnChatView::set_UseViewList(bool value) {
    UseViewList = value;
    if (value) NoBubbleTriangle = 0;
}
// An empty path is stored but creates no folders. Otherwise both subfolders are made at once,
// together with any parent folders they need; the result of mkpath is not looked at.
void TOnChatView::set_CachePath(const QString& path) {
    FCachePath = path;
    if (path.isEmpty()) return;
    QDir dir;
    dir.mkpath(path + QStringLiteral("/url"));
    dir.mkpath(path + QStringLiteral("/db_file"));
}

// ---- lines --------------------------------------------------------------------------------

void TOnChatView::number_entry(TOnChatEntry& e, int i) {
    // A row's number is held in five places: the line, the row, the link boxes, the person boxes
    // and the text runs. They must change together, because settled() looks at the row's number
    // alone to decide whether the others are up to date.
    e.line->LineNo = i;
    e.row->LineNo = e.row->DrawNo = i;
    for (auto& box : e.links) box.LineNo = i;
    for (auto& box : e.persons) box.LineNo = i;
    for (auto& run : e.row->ChatLines) run.LineNo = i;
}

// ---- slots ---------------------------------------------------------------------------------

TOnChatEntry* TOnChatSlot::made() const {
    // Turns a waiting line into a full entry at the first access that needs one. It may be called
    // only while the slot holds a pending record. Until bits_ is overwritten the slot still counts
    // as pending, so nothing that entry_of_pending calls may read this same slot, or the entry
    // would be built twice.
    auto* p = pending();
    auto e = p->view->entry_of_pending(*p);
    delete p;
    bits_ = reinterpret_cast<uintptr_t>(e.get());
    return e.release();
}

// The slot owns whichever of the two records it holds, and each must be deleted as its own type so
// that it goes back to its own pool. Clearing bits_ afterwards makes a second reset harmless,
// since deleting null does nothing.
void TOnChatSlot::reset() {
    if (auto* p = pending())
        delete p;
    else
        delete made_entry();
    bits_ = 0;
}

void TOnChatView::unindex_pending(TOnChatPending& p) {
    // Several pending lines may share one key, so each remembers its place in that key's list. A
    // line that is no longer listed is left alone, which makes a second call harmless.
    const auto it = FPendingKeys.find(p.data->Linekey);
    if (it == FPendingKeys.end()) return;
    auto& lines = it.value();
    // Order does not matter here: the last one takes the place, and learns it.
    if (p.key_slot < lines.size() && lines[p.key_slot] == &p) {
        // Filling the hole with the last element avoids shifting the rest. From {A, B, C}, taking
        // out A moves C to place 0, sets its key_slot to 0 and leaves {C, B}. If the line is
        // itself the last, it is copied onto itself and then popped.
        lines[p.key_slot] = lines.back();
        lines[p.key_slot]->key_slot = p.key_slot;
        lines.pop_back();
    }
    if (lines.empty()) FPendingKeys.erase(it);
}

std::unique_ptr<TOnChatEntry> TOnChatView::entry_of_pending(TOnChatPending& p) {
    // The record leaves the pending index before the finished entry is put into the normal key
    // index further down, so the line is not found under its key twice.
    unindex_pending(p);
    // What the add of an inserted text line does, in the same order.
    auto* line = make_line(lk_text, *p.data);
    // Just the preview address is looked for here. Setting urls_pending below records that the
    // list of links still has to be built.
    ExtractUrlPos(p.text, line, TUrlScan::Preview);
    line->Text = p.text;
    // The caption is the text up to the first carriage return: "Hello\rworld" gives "Hello", while
    // Text keeps all of it.
    const qsizetype cr = p.text.indexOf(QChar(13));
    line->caption = cr < 0 ? p.text : p.text.left(cr);
    // As at the add: a translated line joins the group above; the line heading a group shows
    // its sender's record unless a line inserted above took the group over.
    const bool translated = p.data->translateLine;
    // A negative grouped means no later insert decided the matter, so the translated flag counts.
    // Otherwise 1 joins the group and 0 does not. IsSameUser writes these values while the line is
    // pending, and person_dropped with them, which keeps the sender's record off a line that lost
    // its header.
    line->SameUser = p.grouped < 0 ? translated : p.grouped == 1;
    if (!translated && line->display_left && !p.person_dropped) AssignUserInfo(line);
    if (!line->file_name.isEmpty() &&
        QFileInfo(line->file_name).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) ==
            0 &&
        QFileInfo::exists(line->file_name))
        line->graphic_type = QStringLiteral("GIF");
    load_picture_file(line);
    auto e = std::make_unique<TOnChatEntry>();
    e->line.reset(line);
    e->urls_pending = true;
    auto& row = *e->row;
    row.StyleNo = line->StyleNo;
    row.display_left = line->display_left;
    row.self_line = !SelfUserId.isEmpty() && SelfUserId == line->sender_id;
    row.LineKey = line->Linekey;
    row.Caption = p.text;
    row.sort_value = line->extra().sort_value;
    row.sort_value2 = line->extra().sort_value2;
    row.sort_value3 = line->extra().sort_value3;
    row.sort_value4 = line->extra().sort_value4;
    // The line points at the row without owning it. Both belong to the same entry, so they go away
    // together.
    line->DrawLineInfo = e->row.get();
    index_key(*e);
    line->LineNo = row.LineNo = row.DrawNo = p.line_no;
    // The entry takes over the count of moves already added to the baseline. Starting from zero
    // would add those moves a second time; starting from the full count would skip the ones still
    // open.
    e->shift_gen = p.shift_gen;
    e->shifts_seen = p.shifts_seen;
    row.baseline = p.baseline;
    if (p.placed) {
        // Where the pass placed it, as a row waiting for its measure (counted as one then).
        row.Top = row.CtrlTop = row.BubbleTop = row.PersonTop = p.baseline;
        // The height is the one the layout pass assumed while the line was pending. The estimated
        // mark keeps it from passing for a measured height.
        row.Height = row.CtrlHeight = row.RealHeight = p.height;
        e->estimated = true;
    }
    if (line->ani_gif_timer) {
        line->ani_gif_timer->setProperty(kChatChildTag, line->LineNo);
        line->ani_gif_timer->LineKey = line->Linekey;
    }
    wire_line_animation(line);
    return e;
}

TOnChatTop TOnChatView::slot_top(size_t k) const {
    // The empty list is static because its address is handed out. A pending line has no link boxes
    // yet, and reading its top this way does not force its entry to be built.
    static const std::vector<TNYChatLinkInfo> kNoLinks;
    // A line that no pass has placed reports -1. In both cases the stored top is returned, without
    // any moves still waiting in Fshifts_.
    if (const auto* p = entries_[k].pending()) return {p->placed ? p->baseline : -1, &kNoLinks};
    return top_of(*entries_[k].made_entry());
}

// Brings one row's number and position up to date without building a pending line. It and
// settled() call each other, but for opposite cases: this one passes on finished entries,
// settled() passes back pending ones, so the calls end after one step.
void TOnChatView::settle_slot(int i) {
    if (renumber_from_ < 0 && Fshifts_.empty()) return;  // nothing deferred anywhere
    auto& s = entries_[static_cast<size_t>(i)];
    auto* p = s.pending();
    if (p == nullptr) {
        settled(i);
        return;
    }
    p->line_no = i;
    const int moves = static_cast<int>(Fshifts_.size());
    // A different generation means the list of moves was emptied since this line last looked, so
    // its count refers to moves that are gone and starts again at zero.
    if (p->shift_gen != Fshift_gen_) {
        p->shift_gen = Fshift_gen_;
        p->shifts_seen = 0;
    }
    // Each open move applies to rows from its start index on. With moves {from 3, +20} and {from
    // 10, -5}, row 5 at 100 goes to 120, and row 12 at 300 goes to 315. Row 2 stays put.
    for (int k = p->shifts_seen; k < moves; ++k)
        if (i >= Fshifts_[static_cast<size_t>(k)].from)
            p->baseline += Fshifts_[static_cast<size_t>(k)].dy;
    p->shifts_seen = moves;
}

// Every access that hands out a finished row goes through here when its number or position
// matters. Inserts and height changes do not touch the rows below; they leave a note, and each row
// catches up when it is read.
TOnChatEntry& TOnChatView::settled(int i) {
    auto& slot = entries_[static_cast<size_t>(i)];
    if (slot.pending() != nullptr) settle_slot(i);  // its numbers first, then its entry
    auto& e = *slot;
    if (renumber_from_ < 0 && Fshifts_.empty()) return e;  // nothing deferred anywhere
    // The row's number is set with the line's: reading it spares the line record's page.
    if (e.row->LineNo != i) number_entry(e, i);
    const int moves = static_cast<int>(Fshifts_.size());
    if (e.shift_gen != Fshift_gen_) {
        e.shift_gen = Fshift_gen_;
        e.shifts_seen = 0;
    }
    if (e.shifts_seen < moves) {
        // The open moves are summed first, so the boxes of the row are shifted once and not once
        // per move.
        int dy = 0;
        for (int k = e.shifts_seen; k < moves; ++k)
            if (i >= Fshifts_[static_cast<size_t>(k)].from)
                dy += Fshifts_[static_cast<size_t>(k)].dy;
        e.shifts_seen = moves;
        // A visible row with a known top has boxes to carry along, and shift_entry moves them. A
        // hidden or unplaced row has just its baseline corrected, so its negative top keeps saying
        // "not placed".
        if (e.line->Visible && e.row->CtrlTop >= 0)
            shift_entry(e, dy);
        else
            e.row->baseline += dy;
    }
    return e;
}

// Applies everything deferred to all rows it concerns, then empties the list. Pending lines are
// updated too but stay pending.
void TOnChatView::renumber() {
    if (renumber_from_ < 0 && Fshifts_.empty()) return;
    int from = renumber_from_ < 0 ? LineCount() : renumber_from_;
    // The walk starts at the earliest row touched by an insert or a move. With 100 rows, no insert
    // and moves from 40 and 25, it covers rows 25 to 99.
    for (const auto& s : Fshifts_) from = std::min(from, s.from);
    for (int i = std::max(0, from); i < LineCount(); ++i) settle_slot(i);
    // This must wait until the loop is done: settle_slot returns at once when it finds nothing
    // deferred, so clearing the marks earlier would leave the rows unsettled.
    renumber_from_ = -1;
    // Every row has its moves: the next moves start a new generation.
    Fshifts_.clear();
    // Without a new generation, a row that had seen two moves would take the first two of the next
    // list as already applied and stay behind.
    ++Fshift_gen_;
}

// Records that the rows from Afrom on move by dy, without visiting them. The index of tops is
// shifted at once, so it and the rows agree again when each row applies its open moves.
void TOnChatView::defer_shift(int Afrom, int dy) {
    if (dy == 0 || Afrom >= LineCount()) return;
    // Many small moves (rows measured one by one) are folded into the rows once in a while.
    if (Fshifts_.size() >= 64) renumber();
    Fshifts_.push_back({Afrom, dy});
    tops_.shift(static_cast<size_t>(Afrom), dy);
}

TOnChatTop TOnChatView::top_of(const TOnChatEntry& e) {
    // The links are passed by address, so the result is good only while the entry exists.
    return {e.row->CtrlTop, &e.links};
}

// The checked way to a row: an index outside the list gives null. Reading has effects, as it may
// build a pending line and apply deferred moves.
TOnChatEntry* TOnChatView::entry(int index) {
    if (index < 0 || index >= LineCount()) return nullptr;
    return &settled(index);
}

// The pointer refers to a record owned by the entry. Entries live on the heap and the list holds
// slots, so later inserts do not move the record; it ends with its row.
TNYChatLineInfo* TOnChatView::GetChatLineInfo(int Ano) {
    auto* e = entry(Ano);
    return e ? e->line.get() : nullptr;
}
// Reads the line without settling it, so its number and position may be behind after an insert
// above. Use GetChatLineInfo where those matter. A pending line is still built by this access.
const TNYChatLineInfo* TOnChatView::PeekChatLineInfo(int Ano) const {
    if (Ano < 0 || Ano >= LineCount()) return nullptr;
    return entries_[static_cast<size_t>(Ano)]->line.get();
}
TNYChatDrawLineInfo* TOnChatView::GetChatDrawLineInfo(int Ano) {
    auto* e = entry(Ano);
    return e ? e->row.get() : nullptr;
}
TNYChatLineInfo* TOnChatView::GetLastChatLineInfo() {
    // On an empty view the index is -1, which entry() turns into null.
    return GetChatLineInfo(LineCount() - 1);
}
const std::vector<TNYChatLinkInfo>* TOnChatView::GetLinkinfo(int ALineNo) {
    auto* e = entry(ALineNo);
    return e ? &e->links : nullptr;
}
const std::vector<TNYChatPersonInfo>* TOnChatView::GetPersoninfo(int ALineNo) {
    auto* e = entry(ALineNo);
    return e ? &e->persons : nullptr;
}

// ---- adding -------------------------------------------------------------------------------

TNYChatLineInfo* TOnChatView::make_line(int Astyleno, const TNYChatLineData& Alinedata) {
    // The caller owns the new line until add_chat_objects takes it. A path that gives up before
    // that has to free it.
    auto* line = new TNYChatLineInfo(this);
    line->AssigneLineData(Astyleno, Alinedata);
    return line;
}

void TOnChatView::add_chat_objects(TNYChatLineInfo* Aline, const QString& Adata, bool Ainsert) {
    if (Aline == nullptr) return;
    Aline->Text = Adata;
    auto e = std::make_unique<TOnChatEntry>();
    // From here the entry owns the line. The caller's pointer stays usable because the entry lands
    // in the view's list below.
    e->line.reset(Aline);
    // Furls_later_ is how add_new_line marks a line whose links are still to be listed. The
    // pointers are compared because a preview card may be added before that line, and the card
    // must not take the mark.
    if (Aline == Furls_later_) {
        e->urls_pending = true;
        Furls_later_ = nullptr;
    }
    auto& row = *e->row;
    row.StyleNo = Aline->StyleNo;
    row.display_left = Aline->display_left;
    // The test for an empty own id keeps lines without a sender from counting as one's own.
    row.self_line = !SelfUserId.isEmpty() && SelfUserId == Aline->sender_id;
    row.LineKey = Aline->Linekey;
    row.Caption = Adata;
    row.sort_value = Aline->extra().sort_value;
    row.sort_value2 = Aline->extra().sort_value2;
    row.sort_value3 = Aline->extra().sort_value3;
    row.sort_value4 = Aline->extra().sort_value4;
    Aline->DrawLineInfo = e->row.get();
    index_key(*e);
    if (Ainsert) {
        // An index outside the list is brought to its nearest end: with 10 rows, 25 becomes 10 and
        // -3 becomes 0. insert_index is not advanced, so of two lines inserted in a row the later
        // one stands above the earlier.
        const int at = std::clamp(insert_index, 0, LineCount());
        ++FInsertLineCount;
        e->shift_gen = Fshift_gen_;
        e->shifts_seen = static_cast<int>(Fshifts_.size());  // no earlier move is its own
        entries_.insert(static_cast<size_t>(at), std::move(e));
        // The open moves must go on meaning the same rows. With a move from row 3, an insert at 2
        // makes it start at 4. An insert at 3 leaves it, since the old row 3 is now 4 and still
        // covered, and the new row counts the move as seen.
        for (auto& s : Fshifts_)
            if (at < s.from) ++s.from;
        tops_stale_ = true;
        // Later lines are renumbered when read or at the next pass; the new line is measured
        // by the pass (its own dirty mark), so the rows below stay known as measured.
        renumber_from_ = renumber_from_ < 0 ? at : std::min(renumber_from_, at);
        Aline->LineNo = row.LineNo = row.DrawNo = at;
        // These two marks name rows by index, so they move down with their rows. INT_MAX in
        // dirty_from_ means nothing is dirty, and raising it would overflow.
        if (at <= FLastLineFormatted) ++FLastLineFormatted;
        if (dirty_from_ != INT_MAX && at <= dirty_from_) ++dirty_from_;
        ++Fins_count_;
        // Fins_lo_ and Fins_hi_ enclose the rows inserted so far. Three inserts at 5 give 5 to 7,
        // a further one at 9 gives 5 to 9, and one at 2 pushes the end down: 2 to 10. Older rows
        // may lie inside the range.
        Fins_hi_ = Fins_hi_ < 0 ? at : (at <= Fins_hi_ ? Fins_hi_ + 1 : at);
        Fins_lo_ = std::min(Fins_lo_, at);
    } else {
        dirty_from_ = std::min(dirty_from_, LineCount());
        // A line that joins the group above moves that line's time onto itself.
        if (Aline->SameUser && !AllDrawDateTime && LineCount() > 0) {
            // The new entry is not in the list yet, so back() is still the row above.
            entries_.back()->dirty = true;
            dirty_from_ = std::min(dirty_from_, LineCount() - 1);
            // With 10 rows, the new one gets index 9 + 1, the row above is 9, and formatting
            // counts as done up to 8 at most. Otherwise the next pass would begin below the row
            // that has to change.
            FLastLineFormatted = std::min(FLastLineFormatted, LineCount() - 2);
        }
        // The count before the push is the new row's index.
        Aline->LineNo = row.LineNo = row.DrawNo = LineCount();
        e->shift_gen = Fshift_gen_;
        e->shifts_seen = static_cast<int>(Fshifts_.size());
        entries_.push_back(std::move(e));
        // An appended row extends the index of tops in step with the list. An inserted one marks
        // that index stale instead.
        tops_.push_back();
    }
    if (Aline->ani_gif_timer) {
        Aline->ani_gif_timer->setProperty(kChatChildTag, Aline->LineNo);
        Aline->ani_gif_timer->LineKey = Aline->Linekey;
    }
    wire_line_animation(Aline);
}

void TOnChatView::sender_decision(TNYChatLineInfo* Aline, const TNYChatLineData& Alinedata,
                                  bool Ainsert, bool Atext_line) {
    // With this switch on, lines are not grouped by the comparison below. A translated line still
    // joins the group above.
    if (VazuViri) {
        Aline->SameUser = false;
    } else if (!Ainsert) {
        // An appended line is compared with the last row and joins its group if the sender
        // matches.
        Aline->SameUser =
            IsSameUser(LineCount() - 1, Alinedata.sender_id, false, false, Alinedata.real_date);
    } else if (!Atext_line || Aline->open_graphic.og_url.isEmpty() ||
               Aline->open_graphic.og_url == QLatin1String("NO")) {
        // For an insert, IsSameUser returns false and does its work on the row below, which may
        // lose its header to the new line. A text line with a preview address skips the call,
        // since its card will stand between the two rows.
        Aline->SameUser =
            IsSameUser(insert_index, Alinedata.sender_id, true, false, Alinedata.real_date);
    }
    if (Aline->translateLine) Aline->SameUser = true;
    // The sender's record goes to the line that heads a group on the left side. This has to come
    // last, after SameUser has its final value.
    if (!Aline->SameUser && Aline->display_left) AssignUserInfo(Aline);
}

// The decision rests on the suffix alone, in any letter case: "photo.JPG" counts. Whether the file
// really holds a picture shows when load_picture_file decodes it.
static bool is_picture_file_name(const QString& name) {
    static const QStringList exts = {QStringLiteral("gif"),  QStringLiteral("jpg"),
                                     QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("apng"), QStringLiteral("bmp"),
                                     QStringLiteral("wmf")};
    return exts.contains(QFileInfo(name).suffix().toLower());
}

// The width and height carry the box in and the shown size out. If nothing can be decoded, the
// source bytes come back and the box is left unchanged; error is set unless the source was empty.
// Callers must check both cases before they trust the size.
QByteArray TOnChatView::change_image_resize_to_stream(const QByteArray& source, int& AWidth,
                                                      int& Aheight, QString* error) {
    // A photo turned by a quarter has its box turned as stored; a camera's photo is decoded at
    // the smallest size that still fills the box.
    const bool quarter = gdi_exif_orientation(source) >= 5;
    const QSize box(AWidth, Aheight);
    QSize natural;
    QImage image = source.isEmpty() ? QImage()
                                    : gfx_load_picture_stream_for_box(
                                          source, quarter ? box.transposed() : box, &natural);
    // If the boxed loader gives nothing, Qt's own decoder is tried on the same bytes. It decodes
    // at full size, so that size is the natural one.
    if (image.isNull() && !source.isEmpty() && image.loadFromData(source)) natural = image.size();
    if (image.isNull()) {
        if (error != nullptr && !source.isEmpty()) *error = QStringLiteral("ext()undecodable");
        return source;
    }
    // Shown as the picture viewer shows it: a photo upright, not as its camera stored it.
    image = gdi_turned_upright(image, source);
    if (quarter) natural.transpose();
    // The natural size is preferred because the image may have been decoded smaller than it is.
    // Pictures that fit are not enlarged: 100 by 50 in a box of 400 by 300 stays as it is.
    QSize size = natural.isValid() ? natural : image.size();
    if (size.width() > AWidth || size.height() > Aheight)
        size = size.scaled(AWidth, Aheight, Qt::KeepAspectRatio);
    AWidth = size.width();
    Aheight = size.height();
    // Kept as PNG bytes: a decoded bitmap per line would cost far more memory.
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The aspect ratio was settled when size was computed, so it is ignored here; keeping it again
    // could round one side differently from the size reported to the caller.
    image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "PNG");
    // If no PNG bytes were written, the original bytes are returned with the fitted size.
    return out.isEmpty() ? source : out;
}

void TOnChatView::load_picture_file(TNYChatLineInfo* Aline) {
    // The picture fields are cleared first, so each early return below leaves a plain line of size
    // zero and not the values of an earlier state.
    Aline->file_image = false;
    Aline->width = Aline->height = 0;
    if (Aline->file_name.isEmpty() || !is_picture_file_name(Aline->file_name) ||
        !QFileInfo::exists(Aline->file_name))
        return;
    QFile file(Aline->file_name);
    if (!file.open(QIODevice::ReadOnly)) return;
    // These go in as the largest size allowed and come back as the size to show.
    int w = ResizeImageWidth, h = ResizeImageHeight;
    const QByteArray bytes = file.readAll();
    QString error;
    QByteArray shown = change_image_resize_to_stream(bytes, w, h, &error);
    // A file only its name calls a picture (empty, or no picture inside) stays a file line: as
    // a picture it was an empty frame of the whole box.
    if (bytes.isEmpty() || !error.isEmpty()) return;
    Aline->graphic_stream = std::move(shown);
    Aline->file_image = true;
    Aline->width = w;
    Aline->height = h;
    Aline->ImageRect = QRect(0, 0, w, h);
}

// The common path for text, person, file and accept lines. The order matters: the links are read
// before the grouping, which looks at the preview address, and the picture is loaded before the
// line is added, because appending lays the row out at once.
TNYChatLineInfo* TOnChatView::add_new_line(const TNYChatLineData& Alinedata, const QString& Adata,
                                           int Astyleno, bool Ainsert, const QByteArray& Astream) {
    auto* line = make_line(Astyleno, Alinedata);
    // A line inserted above the others (older lines coming in) lists its links when its row is
    // first laid out; only the preview address, which the grouping below reads, is taken now.
    if (Ainsert) {
        ExtractUrlPos(Adata, line, TUrlScan::Preview);
        Furls_later_ = line;
    } else {
        ExtractUrlPos(Adata, line);
    }
    line->Text = Adata;
    const qsizetype cr = Adata.indexOf(QChar(13));
    line->caption = cr < 0 ? Adata : Adata.left(cr);
    sender_decision(line, Alinedata, Ainsert, true);
    if (!line->file_name.isEmpty() &&
        QFileInfo(line->file_name).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) ==
            0 &&
        QFileInfo::exists(line->file_name))
        line->graphic_type = QStringLiteral("GIF");
    // Bytes given by the caller win over the file on disk, and the size is taken from the line
    // data without fitting it to the picture box.
    if (!Astream.isEmpty()) {
        line->file_image = is_picture_file_name(line->file_name);
        line->graphic_stream = Astream;
        line->width = Alinedata.width;
        line->height = Alinedata.height;
        line->ImageRect = QRect(0, 0, line->width, line->height);
    } else {
        load_picture_file(line);
    }
    // A file with no days left shows as expired. This is set before the add, so the first layout
    // already sees it.
    if (line->file_day <= 0 && Astyleno == lk_file) line->DownloadState = rdsExpire;
    add_text_open_grpahic(Alinedata, line, Ainsert);
    if (Furls_later_ == line) {  // no entry took it: the links are listed now
        Furls_later_ = nullptr;
        ExtractUrlPos(Adata, line, TUrlScan::List);
    }
    return line;
}

void TOnChatView::add_text_open_grpahic(const TNYChatLineData& Alinedata, TNYChatLineInfo* Aline,
                                        bool Ainsert) {
    if (Aline == nullptr) return;
    // A copy is taken because the card is made after the line has been handed over and laid out.
    const TNYOpenGraphicInfo preview = Aline->open_graphic;
    if (Ainsert) {
        // On insert the card goes first. Both use the same insert_index, so with index 4 the card
        // lands at 4, then the line takes 4 and pushes the card to 5, below its text.
        if (add_open_grpahic_info(Alinedata, preview, true)) Aline->SameUser = false;
        add_chat_objects(Aline, Aline->Text, true);
        return;
    }
    add_chat_objects(Aline, Aline->Text, false);
    // The text row is laid out before its card is added, so the card is placed under a row whose
    // height is known.
    format_view(!Aline->display_left, true);
    if (Aline->display_left) LastChatVisible = true;
    add_open_grpahic_info(Alinedata, preview, false);
}

// Returns true when a card was added as a row during this call. A card that still has to be
// fetched goes to the preview queue and counts as false, like a refused one.
bool TOnChatView::add_open_grpahic_info(const TNYChatLineData& Alinedata,
                                        const TNYOpenGraphicInfo& Aopen_graphic, bool Ainsert) {
    if (!OpenGraphicUse || Aopen_graphic.og_url.isEmpty() ||
        Aopen_graphic.og_url == QLatin1String("NO"))
        return false;
    // The card is held by a unique_ptr so that each early return frees it. Only the queue or
    // add_chat_objects takes it over.
    auto card = std::unique_ptr<TNYChatLineInfo>(make_line(lk_open_graphic, Alinedata));
    card->unread_count = 0;
    card->open_graphic = Aopen_graphic;
    card->width = OpenGraphicWidth;
    card->height = OpenGraphicHeight;
    if (VazuViri)
        card->SameUser = false;
    else if (Ainsert)
        card->SameUser = true;
    else
        card->SameUser =
            IsSameUser(LineCount() - 1, Alinedata.sender_id, false, true, Alinedata.real_date);
    if (!card->SameUser && card->display_left) AssignUserInfo(card.get());
    // A handler, if set, replaces the built-in fetching completely, and its refusal means no card.
    // With neither a handler nor a fetcher, the card is added with the information from the line.
    if (OnFetchPreview) {
        if (!OnFetchPreview(card.get())) return false;
    } else if (PreviewFetch.GetUrlToHtml || PreviewFetch.DoHttpRequest || OnlyCashOpenGraphic) {
        const bool cached = http_get_picture_to_stream(
            card.get(), OpenGraphicWidth, OpenGraphicHeight, preview_settings(), false);
        const QString key = card->Linekey;
        // In cache-only mode nothing is fetched later, so the cache is taken as it is. Otherwise
        // both files of the preview must be there, or the card waits in the queue.
        const bool complete =
            OnlyCashOpenGraphic || (QFileInfo::exists(preview_cache_file(key, true)) &&
                                    QFileInfo::exists(preview_cache_file(key, false)));
        if (!complete) {
            // Refused addresses make no request at all.
            QString url = card->open_graphic.og_url;
            // The address is checked on a copy, so the card keeps its own unchanged.
            if (preview_address(url)) queue_preview(std::move(card));
            return false;
        }
        if (!cached) return false;
    }
    ++open_graphic_count;
    // The side is read now because release() in the next statement leaves card empty.
    const bool left = card->display_left;
    add_chat_objects(card.release(), QStringLiteral("OPENGRAPHIC"), Ainsert);
    if (!Ainsert) {
        if (left) LastChatVisible = true;
        format_view(!left, true);
    }
    return true;
}

TNYChatLineInfo* TOnChatView::add_text(const TNYChatLineData& d, const QString& t, bool ins) {
    return add_new_line(d, t, lk_text, ins);
}
// Says whether an inserted text line can be kept as a light pending record. The view modes tested
// first rule that out for all lines.
bool TOnChatView::may_wait(const QString& t) {
    if (VazuViri || UseThumnail || UseButtonList || UseCollapse) return false;
    // The preview address decides a card below the line, and whether the grouping reads the
    // line below: where either applies, a line with one is made at the add.
    if (!OpenGraphicUse && AllDrawPerson && !NoDrawPerson) return true;
    // One scratch line serves all scans. Its preview address is set back to "NO" each time, so
    // that a text without an address is not judged by the find of the previous one.
    if (!Fscan_line_) Fscan_line_ = std::make_unique<TNYChatLineInfo>(this);
    Fscan_line_->open_graphic.og_url = QStringLiteral("NO");
    ExtractUrlPos(t, Fscan_line_.get(), TUrlScan::Preview);
    return Fscan_line_->open_graphic.og_url == QLatin1String("NO");
}

// Takes over the data so that an inserted line can keep it without a copy. Null is ignored.
// Appended lines, and those that cannot wait, are built at once, and the data is freed on return.
void TOnChatView::add_text(std::unique_ptr<TNYChatLineData> d, const QString& t, bool ins) {
    if (!d) return;
    if (!ins || !may_wait(t)) {
        add_new_line(*d, t, lk_text, ins);
        return;
    }
    // The grouping of an inserted line: the line below may continue its group.
    IsSameUser(insert_index, d->sender_id, true, false, d->real_date);
    auto p = std::make_unique<TOnChatPending>();
    p->view = this;
    p->text = t;
    const int at = std::clamp(insert_index, 0, LineCount());
    p->line_no = at;
    p->shift_gen = Fshift_gen_;
    p->shifts_seen = static_cast<int>(Fshifts_.size());  // no earlier move is its own
    auto& keyed = FPendingKeys[d->Linekey];
    // The size before the push is the place this record will have in its key's list.
    // unindex_pending relies on it.
    p->key_slot = keyed.size();
    keyed.push_back(p.get());
    // The data is moved last, since the key and the sender were read through d above. After this d
    // is empty.
    p->data = std::move(d);
    // The rest as an inserted line's entry (see add_chat_objects).
    ++FInsertLineCount;
    // From here the slot owns the record, while the key list above keeps a plain pointer to it. No
    // file is opened and no line is built yet. The index marks below follow the same rules as in
    // add_chat_objects and must be changed together with them.
    entries_.insert(static_cast<size_t>(at), TOnChatSlot(std::move(p)));
    for (auto& s : Fshifts_)
        if (at < s.from) ++s.from;
    tops_stale_ = true;
    renumber_from_ = renumber_from_ < 0 ? at : std::min(renumber_from_, at);
    if (at <= FLastLineFormatted) ++FLastLineFormatted;
    if (dirty_from_ != INT_MAX && at <= dirty_from_) ++dirty_from_;
    ++Fins_count_;
    Fins_hi_ = Fins_hi_ < 0 ? at : (at <= Fins_hi_ ? Fins_hi_ + 1 : at);
    Fins_lo_ = std::min(Fins_lo_, at);
}

TNYChatLineInfo* TOnChatView::add_user(const TNYChatLineData& d, const QString& t, bool ins) {
    return add_new_line(d, t, lk_person, ins);
}
TNYChatLineInfo* TOnChatView::add_file(const TNYChatLineData& d, const QString& t, bool ins,
                                       const QByteArray& s) {
    return add_new_line(d, t, lk_file, ins, s);
}
TNYChatLineInfo* TOnChatView::add_accept(const TNYChatLineData& d, const QString& t, bool ins) {
    return add_new_line(d, t, lk_accept, ins);
}

TNYChatLineInfo* TOnChatView::add_link(const TNYChatLineData& d, const QString& t, bool ins) {
    auto* line = make_line(lk_link, d);
    // The text is not scanned for addresses here, so no preview card follows and the grouping is
    // decided without looking at one.
    sender_decision(line, d, ins, false);
    add_chat_objects(line, t, ins);
    if (!ins) {
        format_view(!line->display_left, true);
        if (line->display_left) LastChatVisible = true;
    }
    return line;
}

TNYChatLineInfo* TOnChatView::add_link_group(const TNYChatLineData& d, const QString& t,
                                             const std::vector<TChatLinkItem>& items, bool ins) {
    auto* line = make_line(lk_link_group, d);
    ExtractUrlPos(t, line);
    line->Text = t;
    int number = 0;
    for (const auto& item : items) {
        TChatLinkItem copy;
        copy.ItemNo = number++;  // items are numbered in order
        // An item carries its flag and its text in one string, parted by character 7. "true", that
        // character and "Open" give use_link true and the text "Open". An item without a second
        // part gets a line break as its text.
        copy.use_link = item.data.section(QChar(7), 0, 0).toUpper() == QLatin1String("TRUE");
        copy.data = item.data.section(QChar(7), 1, 1);
        if (copy.data.isEmpty()) copy.data = QStringLiteral("\r\n");
        line->extra_w().LinkItems.push_back(copy);
    }
    sender_decision(line, d, ins, true);
    add_text_open_grpahic(d, line, ins);
    return line;
}

TNYChatLineInfo* TOnChatView::add_picture(const TNYChatLineData& d, bool ins) {
    auto* line = make_line(lk_picture, d);
    // If the file gives no picture, the row is still added, with a width and height of zero.
    load_picture_file(line);
    sender_decision(line, d, ins, false);
    add_chat_objects(line, QString(), ins);
    if (!ins) {
        format_view(!line->display_left, true);
        if (line->display_left) LastChatVisible = true;
    }
    return line;
}

TNYChatLineInfo* TOnChatView::add_emoticon(const TNYChatLineData& d, const QString& t, bool ins) {
    auto* line = make_line(lk_emoticon, d);
    ExtractUrlPos(t, line);
    QImageReader reader(line->url);
    // The reader can usually tell the size from the file's header, without decoding the picture.
    // An absent or unreadable file gives an empty rectangle, and so a width and height of zero.
    const QSize natural = QFileInfo::exists(line->url) ? reader.size() : QSize();
    line->ImageRect = natural.isValid() ? QRect(QPoint(0, 0), natural) : QRect();
    const int bw = line->bigemoticon ? BigEmoticonWidth : EmoticonWidth;
    const int bh = line->bigemoticon ? BigEmoticonHeight : EmoticonHeight;
    // Each side is limited on its own: 200 by 50 with limits of 100 gives 100 by 50.
    line->width = line->displaywidth = std::min(line->ImageRect.width(), bw);
    line->height = line->displayheight = std::min(line->ImageRect.height(), bh);
    sender_decision(line, d, ins, true);
    line->Text = (!QFileInfo::exists(line->url) && t.isEmpty()) ? QStringLiteral("NO emoticon") : t;
    add_text_open_grpahic(d, line, ins);
    return line;
}

// A line inserted above the others waits for the insert's own pass, as inserted text lines
// do: a pass per inserted day break renumbered and placed every row of the view again.
static TNYChatLineInfo* laid_out_add(TOnChatView* view, TNYChatLineInfo* line, bool ins) {
    if (!ins) view->format_view(false, true);
    return line;
}

TNYChatLineInfo* TOnChatView::add_break(const TNYChatLineData& d, bool ins) {
    auto* line = make_line(lk_break, d);
    // The written date serves as the row's text. No grouping is decided for a break.
    add_chat_objects(line, d.write_date, ins);
    return laid_out_add(this, line, ins);
}
TNYChatLineInfo* TOnChatView::add_invite(const TNYChatLineData& d, const QString& t, bool ins) {
    auto* line = make_line(lk_room_state, d);
    add_chat_objects(line, t, ins);
    return laid_out_add(this, line, ins);
}
TNYChatLineInfo* TOnChatView::add_info(const TNYChatLineData& d, const QString& t,
                                       const QString& Afilename, bool ins) {
    auto* line = make_line(lk_info, d);
    // Without a file name the line keeps the url it got from its data.
    if (!Afilename.isEmpty()) line->url = Afilename;
    add_chat_objects(line, t, ins);
    return laid_out_add(this, line, ins);
}
TNYChatLineInfo* TOnChatView::add_center_line(int Astyleno, const QString& t,
                                              const TNYChatLineData& d, bool ins) {
    auto* line = make_line(Astyleno, d);
    add_chat_objects(line, t, ins);
    return laid_out_add(this, line, ins);
}

TNYChatLineInfo* TOnChatView::add_acceptView(int AStyleNo, const TNYChatLineData& d,
                                             const QString& t, bool ins, const QByteArray& s) {
    auto* line = make_line(AStyleNo, d);
    line->ImageRect = line->file_rect;
    if (!VazuViri) {
        // On insert, a line that is keyed by person is compared by its line key. Appended lines
        // are compared by sender id.
        const QString user = (ins && d.UseLinekeyOfPerson) ? d.Linekey : d.sender_id;
        line->SameUser = ins ? IsSameUser(insert_index, user, true, false, d.real_date)
                             : IsSameUser(LineCount() - 1, user, false, false, d.real_date);
    }
    if (!line->SameUser && line->display_left) AssignUserInfo(line);
    if (!line->file_name.isEmpty()) {
        line->url = line->file_name;
        line->ResizeImageRect(EmoticonWidth, EmoticonHeight, ResizeImageWidth, ResizeImageHeight);
    }
    if (!s.isEmpty()) {
        line->file_image = is_picture_file_name(line->file_name);
        line->graphic_stream = s;
        // Given bytes replace the size set from the file. A picture of 800 by 300 with limits of
        // 400 becomes 400 by 150; a smaller one keeps its size.
        QSize fit(d.width, d.height);
        if (fit.width() > ResizeImageWidth || fit.height() > ResizeImageHeight)
            fit = fit.scaled(ResizeImageWidth, ResizeImageHeight, Qt::KeepAspectRatio);
        line->ImageRect = QRect(QPoint(0, 0), fit);
        line->width = fit.width();
        line->height = fit.height();
    }
    // Unlike add_picture, this does not run a layout pass for an appended row. The row stays
    // marked through dirty_from_ until a pass comes.
    add_chat_objects(line, t, ins);
    if (UseLastChatVisible && line->display_left) LastChatVisible = true;
    return line;
}

// May return null: for kinds that need a file when it is absent and the item does not end its
// line, and for a width or height of zero or less.
TNYChatLineInfo* TOnChatView::add_thumnail(const TNYChatLineData& d) {
    const bool needs_file =
        d.ViewCtrlKind == vck_emo || d.ViewCtrlKind == vck_picture || d.ViewCtrlKind == vck_menu;
    if (needs_file && !QFileInfo::exists(d.url) && !d.ThumnailEndOfLine) return nullptr;
    if (d.width <= 0 || d.height <= 0) return nullptr;
    auto* line = make_line(lk_thumnail, d);
    line->ImageRect = QRect(0, 0, d.ImageWidth, d.ImageHeight);
    if (d.ViewCtrlKind == vck_emo) {
        // The picture is limited to the emoticon size and its cell is 12 larger each way: 90 by 70
        // within the limits gives a cell of 102 by 82. Other kinds keep the size from their data.
        line->displaywidth = std::min(line->ImageRect.width(), EmoticonWidth);
        line->width = line->displaywidth + 12;
        line->displayheight = std::min(line->ImageRect.height(), EmoticonHeight);
        line->height = line->displayheight + 12;
    }
    add_chat_objects(line, d.url, false);
    return line;
}

TNYChatLineInfo* TOnChatView::add_user_info(const TNYChatLineData& d, const QString& t, bool ins) {
    auto* line = make_line(lk_user_info, d);
    sender_decision(line, d, ins, false);
    add_chat_objects(line, t, ins);
    if (!ins && line->display_left) LastChatVisible = true;
    return line;
}

TNYChatLineInfo* TOnChatView::add_filelist(const TNYChatLineData& d) {
    // An upload needs its source file on disk unless it is forwarded, so the result may be null
    // and no row is added.
    if (d.ftp_kind == rdkUp && !d.forward_file && !QFileInfo::exists(d.url)) return nullptr;
    auto* line = make_line(lk_filelist, d);
    line->file_image = false;
    line->width = FileListTextWidth;
    line->height = FileListTextHeight;
    // The row shows just the name: "a/b/report.pdf" becomes "report.pdf".
    add_chat_objects(line, QFileInfo(d.url).fileName(), false);
    if (UseLastChatVisible) LastChatVisible = true;
    return line;
}

TNYChatLineInfo* TOnChatView::add_linebutton(const QString& t, const TNYChatLineData& d, bool ins) {
    auto* line = make_line(lk_linebutton, d);
    add_chat_objects(line, t, ins);
    return line;
}

TNYChatLineInfo* TOnChatView::add_button_list(const TNYChatLineData& d, const QString& t,
                                              bool ins) {
    auto* line = make_line(lk_button_list, d);
    add_chat_objects(line, t, ins);
    return line;
}

// ---- sender records and grouping ----------------------------------------------------------

void TOnChatView::AddUsers(std::unique_ptr<TNYChatUserInfo> Auser_info, const QByteArray& s) {
    if (!Auser_info) return;
    // The person picture is dropped before storing when it will not be painted, which spares its
    // memory.
    if (NoUsePaintPerson) Auser_info->person_stream.clear();
    if (FindUsers(Auser_info->user_id) != nullptr) return;  // the first record stays
    if (!s.isEmpty() && UseDisplayState) Auser_info->state_bitmap = s;
    // The map holds plain pointers to records owned by users_. They stay good when the vector
    // grows, because only the owning pointers move. The insert comes first, as the move below
    // empties Auser_info.
    users_by_id_.insert(Auser_info->user_id, Auser_info.get());
    users_.push_back(std::move(Auser_info));
}

void TOnChatView::ModifyUsers(const QString& Auser_id, const QByteArray& Apicture) {
    auto* user = NoUsePaintPerson ? nullptr : FindUsers(Auser_id);
    if (user == nullptr) return;
    // Lines point at this shared record, so one change reaches all rows of the sender, and a
    // refresh is enough to show it.
    user->person_stream = Apicture;
    refresh_validate(0);
}

void TOnChatView::ModifyUsers(const QString& Auser_id, const QString& Afilename) {
    auto* user = NoUsePaintPerson ? nullptr : FindUsers(Auser_id);
    if (user == nullptr) return;
    user->image_file = Afilename;
    refresh_validate(0);
}

void TOnChatView::ModifyUserState(const QString& Auser_id, const QByteArray& Astream,
                                  bool Arefresh) {
    auto* user = FindUsers(Auser_id);
    // An empty stream is ignored, so this call cannot clear a state picture once it is set.
    if (user == nullptr || Astream.isEmpty() || !UseDisplayState) return;
    user->state_bitmap = Astream;
    if (Arefresh) refresh_validate(0);
}

TNYChatUserInfo* TOnChatView::FindUsers(const QString& Auser_id) const {
    return users_by_id_.value(Auser_id, nullptr);
}

void TOnChatView::AssignUserInfo(TNYChatLineInfo* Alineinfo) {
    // The record is looked up by one of three ids: the linked system's name in its mode, then the
    // line key for lines keyed by person, else the sender id. If no record is found, person_info
    // keeps its value.
    QString id = Alineinfo->sender_id;
    if (VazuViri && Alineinfo->extra().link_dadi.Use_dadi)
        id = Alineinfo->extra().link_dadi.system_name;
    else if (Alineinfo->UseLinekeyOfPerson)
        id = Alineinfo->Linekey;
    if (auto* user = FindUsers(id)) Alineinfo->person_info = user;
}

void TOnChatView::DeleteUsers(const QString& Auser_id) {
    auto it = std::find_if(users_.begin(), users_.end(),
                           [&](const auto& u) { return u->user_id == Auser_id; });
    if (it == users_.end()) return;
    // Lines must not keep pointing at a freed record.
    for (auto& e : entries_)  // (a pending line looks its sender up when it is made)
        if (e.pending() == nullptr && e->line->person_info == it->get())
            e->line->person_info = nullptr;
    // The map entry goes before the owner, because the erase frees the record, and with it
    // possibly the id passed in if the caller took it from there.
    users_by_id_.remove(Auser_id);
    users_.erase(it);
}

// Tells whether a line belongs to sender U at time D. It is not a pure test: with NoDrawPerson it
// also clears the line's SameUser. Styles outside the list do not take part in groups.
bool TOnChatView::line_same_user(TNYChatLineInfo* L, const QString& U, const QString& D) {
    switch (L->StyleNo) {
        case 0:
        case 1:
        case 2:
        case 7:
        case 8:
        case 9:
        case 10:
        case -2:
        case -4:
        case -5:
            break;
        default:
            return false;
    }
    if (NoDrawPerson) {
        L->SameUser = false;
        return false;
    }
    // A line keyed by person is matched by its key alone. Otherwise the sender must match and so
    // must the first 12 characters of the time, so stamps that differ from the 13th on still share
    // a group.
    if (L->UseLinekeyOfPerson) return L->Linekey == U;
    return L->sender_id == U && QStringView(D).left(12) == QStringView(L->real_date).left(12);
}

bool TOnChatView::IsSameUser(int Alineno, const QString& Auser_id, bool Ainsert, bool AOpenGraphic,
                             const QString& Adatetime) {
    // A negative index means there is no row to compare with, as when the first line is appended.
    if (Alineno < 0) return false;
    // When each line draws its person, ordinary lines are not grouped; just a preview card may
    // join the line above it.
    if (AllDrawPerson && !NoDrawPerson) {
        auto* line = AOpenGraphic ? GetChatLineInfo(Alineno) : nullptr;
        return line != nullptr && line_same_user(line, Auser_id, Adatetime);
    }
    if (Ainsert) {
        // The line the new one stands before loses its header when it continues the group.
        if (Alineno < LineCount())
            if (auto* p = entries_[static_cast<size_t>(Alineno)].pending()) {
                // A pending line is judged on its data, by the same rules as line_same_user, so
                // that inserting many lines does not force each one to be built. The outcome is
                // stored and entry_of_pending applies it.
                const auto& d = *p->data;
                if (!d.display_left) return false;
                if (NoDrawPerson) {
                    p->grouped = 0;
                    return false;
                }
                const bool same = d.UseLinekeyOfPerson
                                      ? d.Linekey == Auser_id
                                      : d.sender_id == Auser_id &&
                                            QStringView(Adatetime).left(12) ==
                                                QStringView(d.real_date).left(12);
                if (same) {
                    p->grouped = 1;
                    // The new line will show the sender, so this one gives up its record. The row
                    // is marked dirty from here because losing the header changes its layout.
                    p->person_dropped = true;
                    dirty_from_ = std::min(dirty_from_, Alineno);
                }
                return false;
            }
        // For an insert at the very end, the clamped index gives the last row, which stands above
        // the new line. The test for Alineno below LineCount then keeps it from losing its header.
        auto* below = GetChatLineInfo(std::min(Alineno, LineCount() - 1));
        if (below != nullptr && Alineno < LineCount() && below->display_left &&
            line_same_user(below, Auser_id, Adatetime)) {
            // If the row below and the new line are both from sender u1 with matching times, the
            // new line becomes the head of the group and the row below turns into a follower
            // without a record.
            below->SameUser = true;
            below->person_info = nullptr;
            if (auto* e = entry(Alineno)) {
                e->dirty = true;
                dirty_from_ = std::min(dirty_from_, Alineno);
            }
        }
        return false;
    }
    // An appended line joins a group just when the row above is on the left side. On an empty view
    // the index becomes -1 and the answer is false.
    auto* above = GetChatLineInfo(std::min(Alineno, LineCount() - 1));
    return above != nullptr && above->display_left && line_same_user(above, Auser_id, Adatetime);
}
