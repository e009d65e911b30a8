// Sorting the lines of list views by a pair of their sort keys, the key rules of the sort
// items, the sender records' order and the recomposed group pictures.
//
// A line and its row sit in one entry, so one stable sort of the entries keeps line i and
// row i together and leaves equal keys in their old order.
#include <QBuffer>
#include <algorithm>

#include "chatlines/chat_support.h"
#include "chatview/on_chat_view.h"
#include "graphics/composed_pictures.h"

void TOnChatView::set_line_sort_keys(TNYChatLineInfo& L, TNYChatSortItem Akind) {
    switch (Akind) {
        case si_line_numdate:
            L.set_sort_value(L.real_date, {}, {}, {});
            break;
        case si_favor:
            L.set_sort_value(L.extra().Favor, L.real_date, {}, {});
            break;
        case si_name:
            L.set_sort_value(L.extra().sender_name_sort, L.real_date, {}, {});
            break;
        default:
            L.set_sort_value(QString::number(L.unread_count), L.real_date, {}, {});
            break;
    }
    if (auto* R = L.DrawLineInfo) {
        R->sort_value = L.extra().sort_value;
        R->sort_value2 = L.extra().sort_value2;
        R->sort_value3 = L.extra().sort_value3;
        R->sort_value4 = L.extra().sort_value4;
    }
}

void TOnChatView::SortLines(bool Arefresh, int Aorder) {
    const TNYChatSortFlags flags{SortUseInteger, SortDesc, SortDesc2};
    // The key pairs are gathered once (shared copies, side by side in memory) and sorted as
    // one permutation of the entries.
    struct Key {
        QString first, second;
        int index;
    };
    renumber();  // the deferred moves go by index: they are applied before the order changes
    Fonly_inserts_ = false;
    if (Aorder >= 0 && Aorder <= 2) {
        std::vector<Key> keys;
        keys.reserve(entries_.size());
        for (int i = 0; i < LineCount(); ++i) {
            const auto& L = *entries_[static_cast<size_t>(i)]->line;
            const QString& first = Aorder == 0   ? L.extra().sort_value
                                   : Aorder == 1 ? L.extra().sort_value3
                                                 : L.extra().sort_value4;
            keys.push_back({first, L.extra().sort_value2, i});
        }
        const bool reversed = Aorder == 1;  // the first key compared the other way round
        std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
            return (reversed ? chat_sort_compare(b.first, a.first, a.second, b.second, flags)
                             : chat_sort_compare(a.first, b.first, a.second, b.second, flags)) < 0;
        });
        TOnChatArray<TOnChatSlot, true> sorted;
        for (const auto& k : keys)
            sorted.push_back(std::move(entries_[static_cast<size_t>(k.index)]));
        entries_.swap(sorted);
    }
    renumber_from_ = 0;
    renumber();
    for (int i = 0; i < LineCount(); ++i) {
        auto& L = *entries_[static_cast<size_t>(i)]->line;
        const bool same = i > 0 && IsSameUser(i - 1, L.sender_id, false, false, L.real_date);
        if (L.SameUser != same) entries_[static_cast<size_t>(i)]->dirty = true;
        L.SameUser = same;
        if (!same) AssignUserInfo(&L);
    }
    tops_stale_ = true;
    dirty_from_ = 0;
    // Every row may stand elsewhere now: the pass places them from the first (the old tops no
    // longer grow down the rows, so no search over them can tell where the band starts).
    Fstale_from_ = 0;
    FLastLineFormatted = -1;
    if (Arefresh) refresh_sort();
}

void TOnChatView::SortChangeValue(TNYChatSortItem Akind) {
    for (auto& e : entries_) set_line_sort_keys(*e->line, Akind);
}

void TOnChatView::SortUsers(bool Asort_lines) {
    if (Asort_lines) SortLines(false, 0);
    std::stable_sort(users_.begin(), users_.end(), [](const auto& a, const auto& b) {
        return a->sort_value.compare(b->sort_value, Qt::CaseInsensitive) < 0;
    });
}

void TOnChatView::Change_picture_info(const QString& Auser_id, const QString& Auser_name,
                                      const QString& Afilename, int Ashape, double Around) {
    const QString item =
        Afilename + kChatFieldSeparator + Auser_name + kChatFieldSeparator + Auser_id;
    bool changed = false;
    for (auto& e : entries_) {
        auto& L = *e->line;
        if (!L.replace_picture_file_user_id(Auser_id, item)) continue;
        // The picture is composed in memory; no shared file on disk is involved.
        QImage image(std::max(1, Fperson_width), std::max(1, Fperson_height),
                     QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        const TColor back = FStyle != nullptr ? FStyle->Color : clWindow;
        const int font_size = FStyle != nullptr && FStyle->TextStyles.Count() > 0
                                  ? FStyle->TextStyles.Items(0).Size
                                  : kChatLineDefaultFontSize;
        eml_make_persons_image(image, L.extra().Picturefiles, &L.extra_w().PictureRects,
                               ChatPersonEmptyFile, Ashape, back, back, Around, font_size + 1);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // A group line is drawn with the record of its own key.
        if (!NoUsePaintPerson)
            if (auto* user = FindUsers(L.Linekey)) user->person_stream = bytes;
        changed = true;
    }
    if (changed) {
        drop_paint_caches();
        refresh_validate(0);
    }
}
