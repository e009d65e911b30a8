// A transcript view with fixed text measures: every character 7 pixels, a row the font size
// plus 4, so layouts can be computed by hand.
#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "chatview/on_chat_view.h"

class FixedMetrics final : public TOnChatMetrics {
public:
    int text_width(const TOnChatRunFont&, const QString& text) override {
        return 7 * static_cast<int>(text.size());
    }
    int text_height(const TOnChatRunFont& font) override { return font.size + 4; }
};

struct ViewFixture {
    TOnChatStyle style;
    std::unique_ptr<TOnChatView> view = std::make_unique<TOnChatView>();
    explicit ViewFixture(int w = 600, int h = 400) {
        view->set_metrics(std::make_unique<FixedMetrics>());
        view->SetStyle(&style);
        view->resize(w, h);
        view->show();
        view->AllDrawPerson = false;
    }
    static TNYChatLineData line(const QString& sender, const QString& minute, bool left = true) {
        TNYChatLineData d;
        init_chat_line_data(d);
        d.sender_id = sender;
        d.sender_name = sender + QStringLiteral(" name");
        d.real_date = QStringLiteral("202612191") + minute + QStringLiteral("00");
        d.write_time = QStringLiteral("10:") + minute;
        d.display_left = left;
        d.file_day = 7;
        return d;
    }
    void resize(int w, int h) {
        view->resize(w, h);
        QApplication::processEvents();
    }
    void user(const QString& id) {
        auto u = std::make_unique<TNYChatUserInfo>();
        u->user_id = id;
        view->AddUsers(std::move(u));
    }
};

// The runs of one kind in a row, in row order.
inline std::vector<const TNYChatDrawText*> runs_of(const TNYChatDrawLineInfo* row,
                                                   TNYChatDrawTextKind k) {
    std::vector<const TNYChatDrawText*> out;
    for (const auto& run : row->ChatLines)
        if (run.kind == k) out.push_back(&run);
    return out;
}

// Pixels of offscreen grabs.
inline TColor px(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return make_rgb(qRed(p), qGreen(p), qBlue(p));
}
inline QImage grab(TOnChatView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
// The grab under build/test/screens for a person to look at.
inline void save_screen(const QImage& image, const QString& name) {
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    image.save(QStringLiteral(NY_SCREENS_DIR "/") + name);
}
// A picture file of one colour in the folder; its path.
inline QString png_file(const QTemporaryDir& dir, const QString& name, int w, int h, TColor c) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(color_red(c), color_green(c), color_blue(c)));
    const QString path = dir.filePath(name);
    img.save(path, "PNG");
    return path;
}
// A 1 x 1 animated GIF of two frames, 100 ms each, looping.
inline QByteArray two_frame_gif() {
    const unsigned char bytes[] = {
        'G', 'I',  'F',  '8',  '9',  'a',  1,    0,    1,    0,    0x80, 0,   0,   0,    0,
        0,   0xFF, 0xFF, 0xFF, 0x21, 0xFF, 0x0B, 'N',  'E',  'T',  'S',  'C', 'A', 'P',  'E',
        '2', '.',  '0',  3,    1,    0,    0,    0,    0x21, 0xF9, 4,    0,   10,  0,    0,
        0,   0x2C, 0,    0,    0,    0,    1,    0,    1,    0,    0,    2,   2,   0x44, 0x01,
        0,   0x21, 0xF9, 4,    0,    10,   0,    0,    0,    0x2C, 0,    0,   0,   0,    1,
        0,   1,    0,    0,    2,    2,    0x4C, 0x01, 0,    0x3B};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}
