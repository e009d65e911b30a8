// Composite person pictures, cached by what they show.
#include "rows/persons_image.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImage>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "graphics/composed_pictures.h"
#include "graphics/picture_loading.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/user_names.h"

namespace {

constexpr int kMaxIds = 10;
constexpr int kMaxPersons = 4;
constexpr int kMaxCached = 256;

struct Composed {
    QByteArray png;
    QStringList rects;
};

QHash<QString, Composed>& cache() {
    static QHash<QString, Composed> c;
    return c;
}

QString entry(const QString& file, const QString& name, const QString& id) {
    return file + QChar(20) + name + QChar(20) + id;
}

}  // namespace

int person_shape_kind(const TNY_dadi_config& c) {
    const int shape = c.Env_main_view_pic_shape;
    return shape >= 1 && shape <= 4 ? shape : 1;
}

QString user_picture_file(const TNY_contacts_item* user) {
    if (!user) return default_person_picture({});
    const QString file = cached_person_picture(user->user_id);
    if (!file.isEmpty()) return file;
    return default_person_picture(user->user_name.isEmpty() ? user->user_id : user->user_name);
}

QByteArray display_persons_image(const QString& ids_text, QStringList& list, QStringList& list2,
                                 int size, TColor back_colour, int shape_kind,
                                 bool use_default_for_unknown, const QString& fallback_name) {
    const QStringList ids = ids_text.split(u'|', Qt::SkipEmptyParts).mid(0, kMaxIds);
    add_log(QStringLiteral("[display_persons_image] file=") + ids.join(u'|'), 0);
    list.clear();
    list2.clear();
    int known = 0;
    for (const QString& id : ids) {
        if (TNY_contacts_item* user = find_contacts_item_of_id(id)) {
            QString name, user_id;
            {
                TNY_registry_lock lock;
                name = get_user_display_name(nullptr, user, 0, false, false);
                user_id = user->user_id;
            }
            list << entry(user_picture_file(user), name, user_id);
            if (++known >= kMaxPersons) break;
        } else if (use_default_for_unknown) {
            const QString name = fallback_name.isEmpty() ? id : fallback_name;
            list << entry(default_person_picture(name), name, name);
        }
    }
    if (list.isEmpty()) {
        const QString name = fallback_name.isEmpty() ? ids_text : fallback_name;
        list << entry(default_person_picture(name), name, name);
    }
    if (size <= 0) return {};
    const auto c = config();
    const int shape = shape_kind != 0 ? shape_kind : person_shape_kind(*c);
    const QString key = list.join(u'\n') + u'\n' + QString::number(size) + u'/' +
                        QString::number(back_colour) + u'/' + QString::number(shape);
    auto& composed = cache();
    if (const auto it = composed.constFind(key); it != composed.constEnd()) {
        list2 = it->rects;
        return it->png;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    eml_make_persons_image(image, list, &list2, default_person_picture({}), shape,
                           back_colour == clNone ? clNone : color_to_rgb(back_colour), clNone, 0,
                           17);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (composed.size() >= kMaxCached) composed.clear();
    composed.insert(key, {png, list2});
    return png;
}

namespace {

// The entries composed over the back colour into a fresh picture of the box's size.
void compose_into(TNY_image_box& image, TColor back_colour, const QStringList& list,
                  QStringList* list2, int font_size) {
    if (image.Width <= 0 || image.Height <= 0) return;
    QImage picture(image.Width, image.Height, QImage::Format_ARGB32_Premultiplied);
    QStringList placed;
    eml_make_persons_image(picture, list, list2 ? list2 : &placed, default_person_picture({}),
                           person_shape_kind(*config()), color_to_rgb(back_colour), clNone, 0,
                           font_size);
    image.Picture = picture;
}

}  // namespace

void draw_persons_image(TNY_image_box& image, TColor back_colour, const QString& ids_text,
                        QStringList& list, QStringList& list2, const QString& fallback_name) {
    const QStringList ids = ids_text.split(u'|', Qt::SkipEmptyParts).mid(0, kMaxIds);
    list.clear();
    list2.clear();
    for (const QString& id : ids) {
        TNY_contacts_item* user = find_contacts_item_of_id(id);
        if (!user) continue;
        TNY_registry_lock lock;
        list << entry(user_picture_file(user),
                      get_user_display_name(nullptr, user, 0, false, false), user->user_id);
        if (list.size() >= kMaxPersons) break;
    }
    if (list.isEmpty()) {
        const QString name = ids_text.isEmpty() ? fallback_name : ids_text;
        list << entry(default_person_picture(name), name, name);
    }
    compose_into(image, back_colour, list, &list2, 17);
}

void draw_single_person_image(TNY_image_box& image, TColor back_colour,
                              const QString& picture_file) {
    QStringList list{entry(picture_file, {}, {})};
    compose_into(image, back_colour, list, nullptr, config()->get_plus_font_size(0));
}

void clear_persons_image_cache() {
    cache().clear();
}

int persons_image_cache_count() {
    return int(cache().size());
}

void install_persons_image_call() {
    TNY_list_line_calls calls = list_line_calls();
    calls.display_persons_image = [](const QString& ids, const QString& fallback, int width,
                                     QStringList* files, QStringList* rects) {
        QStringList list, list2;
        QByteArray png =
            display_persons_image(ids, list, list2, width, clWindow, 0, false, fallback);
        if (files) *files = list;
        if (rects) *rects = list2;
        return png;
    };
    set_list_line_calls(calls);
}
