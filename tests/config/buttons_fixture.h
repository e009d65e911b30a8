// A button folder, a skin with real pictures and settings for the button tests; the button
// INI files and packages are written the way the server makes them.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "config/button_bar_layout.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"

// One button section: key=value lines without the section head.
struct button_section {
    QStringList lines;
};

class ButtonsFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = config();
        program = dir.path() + "/prog/";
        buttons = dir.path() + "/buttons/";
        skin = program + "skin/test/";
        QDir().mkpath(skin);
        QDir().mkpath(buttons);
        // Skin pictures: strips of 4 frames.
        picture(skin + "icon_logout.png", 160, 44);
        picture(skin + "btn_empty_btn.png", 200, 50);
        picture(skin + "icon_addr.png", 120, 30);
        picture(skin + "my_icon.png", 240, 60);
        set_image_directory("test", program, dir.path() + "/data/");
        set_button_ver_files(buttons);
        reset_lists();
        set_button_picture_fetch({});
        set_button_bar_hooks({});
    }
    void TearDown() override {
        reset_lists();
        set_button_picture_fetch({});
        set_button_bar_hooks({});
        user_button_list().clear();
        button_package_list().clear();
        release_skin_paths();
        const auto old = saved;
        update_config([&](TNY_dadi_config& c) { c = *old; });
    }
    static void reset_lists() {
        for (TNY_dadi_btn_list* l : {&func_btn_list(), &count_btn_list()}) {
            l->clear();
            l->clear_buttons();
            l->FParentPanel = nullptr;
            l->FMaxCount = -1;
            l->FUseCount = false;
            l->FUseFuncCount = false;
            l->FFilename.clear();
        }
        remembered_buttons() = {};
    }
    static void picture(const QString& path, int w, int h) {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(QColor(10, 120, 200));
        ASSERT_TRUE(img.save(path, "PNG"));
    }
    // The button INI text of a group: [btn_group], [COUNT] and one section per button.
    static QByteArray button_ini(const QString& group, const std::vector<button_section>& b,
                                 int count = -1) {
        QString text = "[btn_group]\r\nbtn_group_code=" + group + "\r\n[COUNT]\r\nbtn_count=" +
                       QString::number(count < 0 ? int(b.size()) : count) + "\r\n";
        for (size_t i = 0; i < b.size(); ++i) {
            text += "[btn_func" + QString::number(i + 1) + "]\r\n";
            for (const QString& l : b[i].lines) text += l + "\r\n";
        }
        return text.toUtf8();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void load(TNY_dadi_btn_list& list, TNY_dadi_func_kind kind, const QString& file,
              const QByteArray& ini, const QString& order = "00000") {
        write(buttons + file, ini);
        list.FFilename = buttons + file;
        list.set_buttons(kind, false, order);
    }
    static void settings(const std::function<void(TNY_dadi_config&)>& change) {
        update_config(change);
    }

    QTemporaryDir dir;
    std::shared_ptr<const TNY_dadi_config> saved;
    QString program, buttons, skin;
};
