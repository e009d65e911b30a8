// Link preview cards of the transcript: the card is filled from its cache files at once, or
// fetched on a worker through the client's fetch calls and joined to its text line (found by
// key) on the main thread when the answer comes; a card whose line has gone is dropped.
//
// Cache: "<CachePath>/url/<name>.bmp" (the converted picture) and ".url" (five lines: address,
// home, title, description, date), the name a hash of the line key, so a key from a server
// never becomes a path.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

#include "chatlines/chat_support.h"
#include "chatview/on_chat_view.h"
#include "core/common_helpers_html.h"
#include "platform/event_wait.h"

namespace {
// Pages and pictures larger than this are not previewed.
constexpr qsizetype kMaxPreviewPage = 2 * 1024 * 1024;
// Counts bytes of the encoded file, not pixels. It applies both to a cached picture and to a
// downloaded one.
constexpr qsizetype kMaxPreviewPicture = 8 * 1024 * 1024;

// The answer starts with the code, up to the first bar: "200|OK" gives 200. Empty text or a first
// part that isn't a number gives -1, which success() refuses.
int result_code(const QString& text) {
    bool ok = false;
    const int code = text.section(QLatin1Char('|'), 0, 0).toInt(&ok);
    return text.isEmpty() || !ok ? -1 : code;
}
bool success(int code) {
    return code >= 0 && code <= 299;
}
// Text ends at the first zero byte. Bytes that aren't valid UTF-8 are read as Latin-1, which
// accepts any byte, so the parser always gets some text.
QString page_text(const QByteArray& body) {
    const QByteArray cut = body.left(body.indexOf('\0') < 0 ? body.size() : body.indexOf('\0'));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(cut);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(cut);
}
// QSaveFile puts the new file in place only at commit(), so a reader never finds half a card. A
// failure is silent and just leaves the card uncached.
void write_text_cache(const QString& path, const TNYOpenGraphicInfo& og, const QString& date) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    const QStringList lines = {og.og_url, og.og_home, og.og_title, og.og_description, date};
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    file.commit();
}
}  // namespace

// Owns the card while it is away from the main thread. The settings travel as a copy, so the fetch
// doesn't read them from the view.
struct TOnChatView::TOnChatPreviewJob {
    std::unique_ptr<TNYChatLineInfo> card;
    int width = 0, height = 0;
    TOnChatPreviewSettings settings;  // the view's, as they were when the card was made
};

// Turns the address into the form that is fetched, so Aurl may be changed even if the answer is
// false. The query and fragment are cut off before the suffix is looked at: "setup.exe?v=2" is
// refused as EXE.
bool TOnChatView::preview_address(QString& Aurl) {
    if (Aurl.isEmpty() || Aurl.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0) return false;
    static const QStringList refused = {QStringLiteral("EXE"), QStringLiteral("ZIP"),
                                        QStringLiteral("DLL"), QStringLiteral("DAT")};
    const QString path = Aurl.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    if (refused.contains(QFileInfo(path).suffix().toUpper())) return false;
    if (!Aurl.toLower().contains(QLatin1String("http"))) Aurl = QStringLiteral("http://") + Aurl;
    return IsCheckURL(Aurl, false);
}

// An empty result means no caching, and the callers test for it. The picture and the text of a key
// share a name and differ only in the suffix.
QString TOnChatView::preview_cache_file(const QString& Acache_path, const QString& Alinekey,
                                        bool Apicture) {
    if (Acache_path.isEmpty() || Alinekey.isEmpty()) return {};
    const QByteArray name =
        QCryptographicHash::hash(Alinekey.toUtf8(), QCryptographicHash::Sha256).toHex().left(40);
    return Acache_path + QStringLiteral("/url/") + QString::fromLatin1(name) +
           (Apicture ? QStringLiteral(".bmp") : QStringLiteral(".url"));
}

// Fills the card in stages: cached picture, cached text, then the network for whichever is
// missing. True means there is a picture or a title to show; on false join_preview() drops the
// card. U keeps the address to fetch, because the cached text may overwrite og_url.
bool TOnChatView::http_get_picture_to_stream(TNYChatLineInfo* Aline, int Awidth, int Aheight,
                                             const TOnChatPreviewSettings& Asettings,
                                             bool Anetwork) {
    const auto& fetch = Asettings.fetch;
    if (Aline == nullptr) return false;
    auto& og = Aline->open_graphic;
    QString U = og.og_url;
    if (!preview_address(U)) return false;
    og.og_url = U;
    bool result = false, picture_known = false, text_known = false;
    Aline->graphic_stream.clear();
    const QString picture_file = preview_cache_file(Asettings.cache_path, Aline->Linekey, true);
    const QString text_file = preview_cache_file(Asettings.cache_path, Aline->Linekey, false);
    if (!picture_file.isEmpty() && QFileInfo::exists(picture_file)) {
        QFile file(picture_file);
        // A cached file over the limit counts as not there, which leaves picture_known false and
        // lets the network stage try again.
        if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxPreviewPicture) {
            Aline->graphic_stream = file.readAll();
            const QImage image = QImage::fromData(Aline->graphic_stream);
            Aline->OgWidth = image.width();
            Aline->OgHeight = image.height();
            Aline->ImageRect = QRect(0, 0, image.width(), image.height());
            result = picture_known = true;
        }
    }
    if (!text_file.isEmpty() && QFileInfo::exists(text_file)) {
        QFile file(text_file);
        if (file.open(QIODevice::ReadOnly)) {
            const QStringList lines =
                QString::fromUtf8(file.read(64 * 1024)).split(QStringLiteral("\r\n"));
            // Four lines are enough; the date written as the fifth isn't read back. A shorter file
            // is ignored and the page is fetched again.
            if (lines.size() >= 4) {
                og.og_url = lines[0];
                og.og_home = lines[1];
                og.og_title = lines[2];
                og.og_description = lines[3];
                text_known = true;
                // A cached title "NONE" still sets text_known, so the page isn't asked again, but
                // it doesn't make a card by itself.
                if (og.og_title.toUpper() != QLatin1String("NONE")) result = true;
            }
        }
    }
    if (Asettings.only_cache || !Anetwork) return result;
    if (!text_known && fetch.GetUrlToHtml) {
        QString page = fetch.GetUrlToHtml(U);
        // "ERR" is the failure answer of the fetch calls. A second failure ends the whole attempt,
        // and the result is then what the cache gave.
        if (page == QLatin1String("ERR") && fetch.GetUrlContent) page = fetch.GetUrlContent(U);
        if (page == QLatin1String("ERR")) return result;
        if (page.size() > kMaxPreviewPage) page.truncate(kMaxPreviewPage);
        QString status;
        parse_open_graph(page, Asettings.default_description, &status, og);
        bool found = status == QLatin1String("OK");
        // If the first page held no usable card data, the address is requested once more as raw
        // bytes and parsed again.
        if (!found && fetch.DoHttpRequest) {
            QByteArray body;
            QStringList headers;
            const int code = result_code(fetch.DoHttpRequest(U, body, headers));
            if (!success(code)) return result;
            page = body.isEmpty() ? QString() : page_text(body.left(kMaxPreviewPage));
            parse_open_graph(page, Asettings.default_description, &status, og);
            found = status == QLatin1String("OK");
            if (!found) {
                // Without card data the first image of the page stands in for the preview picture,
                // and a title alone is enough to count as found.
                const QStringList images = get_html_image_urls(page);
                if (!images.isEmpty()) og.og_image = images.first();
                const QString image = og.og_image.trimmed();
                if (!image.isEmpty() && !image.toLower().contains(QLatin1String("http"))) {
                    QString base = U;
                    if (base.endsWith(QLatin1Char('/'))) base.chop(1);
                    og.og_image =
                        base +
                        (image.startsWith(QLatin1Char('/')) ? image : QLatin1Char('/') + image);
                    og.og_home = U;
                }
                found = !og.og_title.isEmpty();
            }
        }
        if (found) {
            // The cache file is split at line ends, so a break inside the description would cut it
            // short when read back.
            og.og_description.replace(QLatin1Char('\r'), QLatin1Char(' '));
            og.og_description.remove(QLatin1Char('\n'));
            // Written only when something was found, so a page that gave nothing is tried again
            // next time.
            if (!text_file.isEmpty()) write_text_cache(text_file, og, Aline->real_date);
            if (og.og_title.toUpper() != QLatin1String("NONE")) result = true;
        }
    }
    if (!picture_known && !og.og_image.isEmpty() && fetch.DoHttpRequest) {
        QByteArray body;
        QStringList headers;
        const int code = result_code(fetch.DoHttpRequest(og.og_image, body, headers));
        if (success(code) && !body.isEmpty() && body.size() <= kMaxPreviewPicture) {
            // w and h go in as the size of the card's picture area and are read back as the size
            // of the fitted picture, which the painters then use for the layout.
            int w = Awidth, h = Aheight;
            QString error;
            const QByteArray fitted = change_image_resize_to_stream(body, w, h, &error);
            if (error.isEmpty()) {
                Aline->graphic_stream = fitted;
                Aline->OgWidth = w;
                Aline->OgHeight = h;
                Aline->ImageRect = QRect(0, 0, w, h);
                if (!picture_file.isEmpty()) {
                    QSaveFile file(picture_file);
                    if (file.open(QIODevice::WriteOnly)) {
                        file.write(fitted);
                        file.commit();
                    }
                }
                result = true;
            } else {
                result = false;
            }
        }
    }
    return result;
}

// Called on the main thread. The worker is created with the first card; card, sizes and settings
// are packed into the job here, before the worker sees it.
void TOnChatView::queue_preview(std::unique_ptr<TNYChatLineInfo> Acard) {
    if (!FPreviewQueue) {
        FPreviewQueue = std::make_unique<TOnChatQueueThread<std::shared_ptr<TOnChatPreviewJob>>>();
        FPreviewQueue->Name = QStringLiteral("Preview");
        FPreviewQueue->OnExecute = [this](auto* thread) {
            auto job = thread->Pop();
            if (!job || FDestorying) return;
            const bool ok = http_get_picture_to_stream(job->card.get(), job->width, job->height,
                                                       job->settings, true);
            // The card goes back to the main thread; a view that died meanwhile drops it.
            auto card = std::make_shared<std::unique_ptr<TNYChatLineInfo>>(std::move(job->card));
            // The callback holds a copy of the FSelf handle and asks it on the main thread whether
            // the view still exists. The card is wrapped in a shared_ptr because a unique_ptr
            // capture would make the callback impossible to copy.
            queue_to_main_thread([self = FSelf, card, ok] {
                if (*self) (*self)->join_preview(std::move(*card), ok);
            });
        };
    }
    auto job = std::make_shared<TOnChatPreviewJob>();
    job->card = std::move(Acard);
    job->width = OpenGraphicWidth;
    job->height = OpenGraphicHeight;
    job->settings = preview_settings();
    // join_preview() takes this back as its first step, so cards it drops are counted off as well.
    ++FPendingPreviews;
    FPreviewQueue->Add(job);
}

// The entry remembers the key it was filed under. unindex_key() needs that one, since the line's
// own key may have been changed in the meantime.
void TOnChatView::index_key(TOnChatEntry& e) {
    e.indexed_key = e.line->Linekey;
    FKeyIndex[e.indexed_key].push_back(&e);
}

void TOnChatView::unindex_key(TOnChatEntry& e) {
    const auto it = FKeyIndex.find(e.indexed_key);
    if (it == FKeyIndex.end()) return;
    auto& lines = it.value();
    // The emptied list is removed as well, so a key found in the index has at least one entry.
    lines.erase(std::remove(lines.begin(), lines.end(), &e), lines.end());
    if (lines.empty()) FKeyIndex.erase(it);
}

// Tries the index first and falls back to walking the lines. Akey's unread lines are created
// before that, because the walk skips pending ones.
TOnChatEntry* TOnChatView::first_entry_of_key(const QString& Akey, bool Askip_cards) {
    if (const auto it = FPendingKeys.find(Akey); it != FPendingKeys.end()) {
        // Lines of the key not read yet are made (which indexes them) and compete as any.
        renumber();
        // The list is copied so that the loop doesn't lean on the map entry while get() makes
        // lines. The renumbering before it matters because line_no is used as an index.
        const std::vector<TOnChatPending*> waiting = it.value();
        for (auto* p : waiting) (void)entries_[static_cast<size_t>(p->line_no)].get();
    }
    TOnChatEntry* best = nullptr;
    bool stale = false;
    if (const auto it = FKeyIndex.constFind(Akey); it != FKeyIndex.cend()) {
        const auto& found = it.value();
        if (found.size() > 1) renumber();  // list order decides between several
        for (auto* e : found) {
            const QString& key = e->line->Linekey;
            // The index shares the key's text while nobody wrote the key directly.
            if (key.constData() != e->indexed_key.constData() && key != e->indexed_key) {
                // The line's key was written directly and no longer matches this list. One such
                // line puts the index in doubt, so even a match found here isn't returned and the
                // walk decides.
                stale = true;
                continue;
            }
            if (Askip_cards && e->line->StyleNo == lk_open_graphic) continue;
            if (best == nullptr || e->line->LineNo < best->line->LineNo) best = e;
        }
        if (!stale) return best;
    }
    // Not indexed (or indexed under an old key): the lines themselves decide, and a key
    // written directly to a line puts the index right again.
    renumber();
    best = nullptr;
    // Pending lines were looked up above: none of them has the key.
    for (auto& e : entries_)
        if (e.pending() == nullptr && e->line->Linekey == Akey &&
            !(Askip_cards && e->line->StyleNo == lk_open_graphic)) {
            best = e.get();
            break;
        }
    // The index is rebuilt when it was stale or when the walk found a line it had missed. A key
    // that no line has leaves it alone.
    if (best != nullptr || stale) {
        FKeyIndex.clear();
        for (auto& e : entries_)
            if (e.pending() == nullptr) index_key(*e);
    }
    return best;
}

// The second renumbering is needed because a single index hit is returned without one, and its
// LineNo may be out of date.
int TOnChatView::first_line_of_key(const QString& Akey, bool Askip_cards) {
    auto* e = first_entry_of_key(Akey, Askip_cards);
    if (e == nullptr) return -1;
    renumber();
    return e->line->LineNo;
}

// Runs on the main thread and puts the finished card into the list. The keys are compared with the
// lines again, since the list may have changed while the card was being fetched and the index can
// hold old keys.
void TOnChatView::join_preview(std::unique_ptr<TNYChatLineInfo> Acard, bool Aok) {
    --FPendingPreviews;
    if (!Acard || !Aok || FormClose || FDestorying) return;
    // The card stands after the last text line of its key.
    int at = -1;
    if (const auto it = FKeyIndex.constFind(Acard->Linekey); it != FKeyIndex.cend()) {
        renumber();
        for (auto* e : it.value())
            if (e->line->Linekey == Acard->Linekey && e->line->StyleNo != lk_open_graphic)
                at = std::max(at, e->line->LineNo);
    }
    if (at < 0) return;
    renumber();
    if (at + 1 < LineCount() &&
        entries_[static_cast<size_t>(at + 1)]->line->StyleNo == lk_open_graphic &&
        entries_[static_cast<size_t>(at + 1)]->line->Linekey == Acard->Linekey)
        return;  // the line has its card already
    ++open_graphic_count;
    // Read now because release() empties Acard below, handing the card over to add_chat_objects().
    const bool left = Acard->display_left;
    if (at == LineCount() - 1) {
        add_chat_objects(Acard.release(), QStringLiteral("OPENGRAPHIC"), false);
        if (left) LastChatVisible = true;
        format_view(!left, true);
        return;
    }
    // The insertion point is borrowed for this one card and put back, so an insertion in progress
    // elsewhere keeps its place.
    const int keep = insert_index;
    insert_index = at + 1;
    add_chat_objects(Acard.release(), QStringLiteral("OPENGRAPHIC"), true);
    insert_index = keep;
    FInsertLineCount = std::max(0, FInsertLineCount - 1);
    refresh_all(rf_Change);
}
