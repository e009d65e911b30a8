// The emoticon table and animated GIF pictures.
#include "graphics/emoticons.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "core/common_helpers_image.h"
#include "graphics/canvas.h"
#include "graphics/emoticon_faces.h"

void TNY_emoticons::Clear(int group) {
    std::erase_if(items_,
                  [group](const TNY_emoticon_data& e) { return group == -1 || e.gubun == group; });
}

bool TNY_emoticons::Add_data(const TNY_emoticon_data& entry) {
    if (find(entry.key)) return false;
    items_.push_back(entry);
    return true;
}

const TNY_emoticon_data* TNY_emoticons::find(const QString& key) const {
    for (const TNY_emoticon_data& e : items_)
        if (e.key == key) return &e;
    return nullptr;
}

int TNY_emoticons::find_imageindex(const QString& key) const {
    const QString k = key.trimmed();
    for (const TNY_emoticon_data& e : items_)
        if (e.key.trimmed().compare(k, Qt::CaseInsensitive) == 0) return e.image_index;
    return -1;
}

const TNY_emoticon_data* TNY_emoticons::find_data(int index) const {
    for (const TNY_emoticon_data& e : items_)
        if (e.image_index == index) return &e;
    return nullptr;
}

QString TNY_emoticons::find_keyname(int index) const {
    const TNY_emoticon_data* e = find_data(index);
    return e ? e->key : QString();
}

QString TNY_emoticons::find_filename(int index) const {
    const TNY_emoticon_data* e = find_data(index);
    return e ? e->filename : QString();
}

QString TNY_emoticons::show_key_name() const {
    QString s;
    for (const TNY_emoticon_data& e : items_) s += e.key + QStringLiteral(", ");
    return s;
}

void TNY_emoticons::add_emoticon(int group, const QString& key, const QString& file, int index) {
    const QSize size = gdi_get_image_size(file);
    width = std::max(width, size.width());
    height = std::max(height, size.height());
    const QString name =
        QFileInfo::exists(file) ? file : skin_emoticon_dir + QStringLiteral("/btn_back.bmp");
    Add_data({key, group, name, index});
}

void TNY_emoticons::probe_set(const QString& prefix, int count, int* index) {
    for (int i = 0; i < count; ++i) {
        const int n = i - skin_start + 1;
        QStringList forms{QString::number(n)};
        if (n < 10) forms << QString::asprintf("%.2d", n);
        if (n < 100) forms << QString::asprintf("%.3d", n);
        for (const QString& form : forms) {
            const QString base = skin_emoticon_dir + u'/' + prefix + form;
            QString file = base + u'.' + skin_emoticon_ext;
            if (!QFileInfo::exists(file)) file = base + QStringLiteral(".png");
            if (!QFileInfo::exists(file)) continue;
            add_emoticon(1, prefix + form, file, *index);
            ++*index;  // also for a key that already existed
        }
    }
}

void TNY_emoticons::emoticon_set_default(int group) {
    if (group != -1 && group != 1) return;
    Clear(1);
    int index = 0;
    probe_set(skin_face_name, skin_max_face, &index);
    probe_set(skin_obj_name, skin_max_object, &index);
}

// ---- animated GIF -----------------------------------------------------------------------------

TNYX_GDI_GIFImage::TNYX_GDI_GIFImage(const QString& file) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) read_animation(&f);
    activeframe = 10;
    SetActiveFrame(activeframe);
}

TNYX_GDI_GIFImage::TNYX_GDI_GIFImage(const QByteArray& stream) {
    QBuffer buffer;
    buffer.setData(stream);
    if (buffer.open(QIODevice::ReadOnly)) read_animation(&buffer);
    activeframe = 1;
    SetActiveFrame(activeframe);
}

void TNYX_GDI_GIFImage::read_animation(QIODevice* device) {
    QImageReader reader(device, "gif");
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxBitmapPixels) return;
    width = size.width();
    height = size.height();
    // The delay of the first frame, in hundredths of a second; a short one counts as 10.
    int d = -1;
    QImage frame;
    // All frames together stay within the pixel cap of one bitmap.
    const qint64 frame_pixels = std::max<qint64>(1, qint64(width) * height);
    const qint64 frame_cap = std::min<qint64>(kMaxFrames, kMaxBitmapPixels / frame_pixels);
    while (static_cast<qint64>(frames_.size()) < frame_cap && reader.read(&frame)) {
        if (d < 0) d = reader.nextImageDelay() / 10;
        frames_.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    framecount = static_cast<int>(frames_.size());
    if (d >= 0) framedelay = 12 * (d <= 3 ? 10 : d);
}

void TNYX_GDI_GIFImage::SetActiveFrame(int frame) {
    if (frame >= 1 && frame <= framecount) selected_ = frame - 1;
}

void TNYX_GDI_GIFImage::Draw(TColor back_colour) {
    if (activeframe > 0) SetActiveFrame(activeframe);
    if (width * height <= 0 || frames_.empty()) return;
    Image = gfx_new_bitmap(displayWidth, displayHeight, Transparent ? back_colour : clNone);
    if (Image.isNull()) return;
    QPainter p(&Image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, displayWidth, displayHeight), frames_[static_cast<size_t>(selected_)]);
}

bool TNYX_GDI_GIFImage::DrawDelay(TColor back_colour, qint64 now_ms) {
    if (stop && !iterate) return false;
    if (framedelay >= 0 && last_draw_ >= 0 && now_ms - last_draw_ < framedelay) return false;
    last_draw_ = now_ms;
    SetActiveFrame(activeframe);
    Draw(back_colour);
    ++activeframe;
    if (activeframe > framecount) {
        stop = true;
        loading = false;
    }
    return true;
}

qint64 TNYX_GDI_GIFImage::tick_count() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void install_gif_animation_maker() {
    set_chat_animation_maker(
        [](const QString& file, int w, int h) -> std::unique_ptr<TNYChatAnimation> {
            auto gif = std::make_unique<TNYX_GDI_GIFImage>(file);
            if (gif->framecount <= 0) return nullptr;
            gif->activeframe = 1;
            gif->displayWidth = w;
            gif->displayHeight = h;
            return gif;
        });
}

// ---- typed text forms -------------------------------------------------------------------------

namespace {

struct TTextForm {
    QString form, key;
};

// Every typed form of the shipped set with the key of its picture, longest forms first so that
// ":-)" wins over ":)" where both could match.
const std::vector<TTextForm>& text_forms() {
    static const std::vector<TTextForm> forms = [] {
        std::vector<TTextForm> out;
        const auto add = [&out](std::string_view prefix, const auto& set) {
            for (size_t i = 0; i < set.size(); ++i) {
                const QString key = QString::fromLatin1(prefix.data(), qsizetype(prefix.size())) +
                                    QString::number(i + 1);
                const QString all = QString::fromUtf8(set[i].text_forms.data(),
                                                      qsizetype(set[i].text_forms.size()));
                for (const QString& f : all.split(u' ', Qt::SkipEmptyParts))
                    out.push_back({f, key});
            }
        };
        add(kEmoticonFacePrefix, kEmoticonFaces);
        add(kEmoticonObjectPrefix, kEmoticonObjects);
        std::stable_sort(out.begin(), out.end(), [](const TTextForm& a, const TTextForm& b) {
            return a.form.size() > b.form.size();
        });
        return out;
    }();
    return forms;
}

bool ends_word(const QString& text, qsizetype at) {
    if (at >= text.size()) return true;
    const QChar c = text.at(at);
    return c.isSpace() || c == u'.' || c == u',' || c == u'!' || c == u'?';
}

}  // namespace

QString eml_text_form_key(const TNY_emoticons& table, const QString& form) {
    for (const TTextForm& f : text_forms())
        if (f.form == form) return table.find(f.key) ? f.key : QString();
    return {};
}

QString eml_text_forms_to_tags(const QString& text, const TNY_emoticons& table, QChar start,
                               QChar end) {
    if (text.isEmpty() || table.Count() == 0) return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // An existing tag of the table is copied whole, so its key is never read as a form.
        if (text.at(i) == start) {
            const qsizetype close = text.indexOf(end, i + 1);
            if (close > i + 1 && table.find(text.mid(i + 1, close - i - 1))) {
                out += text.mid(i, close - i + 1);
                i = close + 1;
                continue;
            }
        }
        const bool word_start = i == 0 || text.at(i - 1).isSpace();
        bool replaced = false;
        if (word_start) {
            for (const TTextForm& f : text_forms()) {
                if (!text.mid(i, f.form.size()).startsWith(f.form) ||
                    !ends_word(text, i + f.form.size()) || !table.find(f.key))
                    continue;
                out += start + f.key + end;
                i += f.form.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text.at(i++);
    }
    return out;
}
