// The main window's buddy-card layout over a plain window, with the settings file in a
// temporary data folder, the callback queue pumped by hand, a fake clock for the live-filter
// pause, and every call to the lists' owners recorded as a line of text.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/callbacks.h"
#include "core/dadi_queue.h"
#include "core/text_lookup.h"
#include "layout/find_edits.h"
#include "layout/layout_panels.h"
#include "layout/list_tabs.h"
#include "layout/main_layout.h"
#include "layout/right_pane.h"
#include "layout/tab_buttons.h"
#include "layout/title_find_bars.h"
#include "layout/title_tab_buttons.h"

// A pause timer on a clock the test moves.
class TFakePauseTimer : public TNY_pause_timer {
public:
    void start(int ms) override {
        interval_ = ms;
        due_ = now + ms;
        active_ = true;
        ++starts;
    }
    void stop() override { active_ = false; }
    [[nodiscard]] bool active() const override { return active_; }
    [[nodiscard]] int interval() const override { return interval_; }
    // Moves the clock; fires when the pause has passed.
    void advance(int ms) {
        now += ms;
        if (active_ && now >= due_) {
            active_ = false;
            if (OnTimer) OnTimer();
        }
    }
    int now = 0, starts = 0;

private:
    int interval_ = 0, due_ = 0;
    bool active_ = false;
};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ini = dir.path() + "/nyx_config.ini";
        write_settings("[form]\nmain_mini_form_width=380\nmain_full_form_width=700\n");
        create_config(ini);
        update_config([](TNY_dadi_config& c) { c.LoadFromFile(); });
        set_dadi_callback_queue(&queue);
        set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR),
                            dir.path() + "/");
    }
    void TearDown() override {
        layout_.reset();
        delete window;
        window = nullptr;
        while (run_callback_pump_tick(&queue, [](int) {})) {
        }
        set_dadi_callback_queue(nullptr);
        release_skin_paths();
        create_config({});
    }

    void write_settings(const QByteArray& text) {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    [[nodiscard]] QString settings_text() const {
        QFile file(ini);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The window with the layout, shown, calls recorded.
    TNY_main_layout& make(int width = 380, int height = 640) {
        window = new QWidget;
        window->setObjectName("FM_main");
        window->resize(width, height);
        auto* box = new QVBoxLayout(window);
        box->setContentsMargins(0, 0, 0, 0);
        card = new QWidget(window);
        card->setObjectName("CARD_buddy");
        box->addWidget(card);
        layout_ = std::make_unique<TNY_main_layout>(window, card);
        auto timer = std::make_unique<TFakePauseTimer>();
        clock = timer.get();
        layout_->set_search_timer(std::move(timer));
        record(layout_->calls);
        window->show();
        settle();
        return *layout_;
    }

    // The window with the chat and message tab buttons made from the settings' lists.
    TNY_main_layout& make_tabs() {
        update_config([](TNY_dadi_config& c) {
            add_chat_tab_list(c);
            add_msg_tab_list(c);
        });
        TNY_main_layout& m = make();
        m.title_tabs().PL_make_title_tab_chat_buttons();
        m.title_tabs().PL_make_title_tab_msg_buttons();
        m.after_login();
        return m;
    }
    static void add_tab(std::vector<TNY_dadi_string_object>& list, const QString& caption,
                        const QString& code) {
        TNY_dadi_string_object item(-1, {}, caption);
        item.StringSub2 = code;
        list.push_back(item);
    }

    void record(TNY_layout_calls& c) {
        c.show_notice = [this](const QString& text, const QString&, int ms) {
            notices << QStringLiteral("%1|%2").arg(text).arg(ms);
        };
        auto note = [this](const char* what) {
            return [this, what] { calls << QString::fromLatin1(what); };
        };
        c.forget_chat_tab_room = note("forget_chat_tab_room");
        c.clear_chat_view = note("clear_chat_view");
        c.read_link_list = note("read_link_list");
        c.read_call_list = note("read_call_list");
        c.show_addr_list = note("show_addr_list");
        c.reset_contacts = note("reset_contacts");
        c.clear_search_org_keys = note("clear_search_org_keys");
        c.filter_user_buddy = [this](const QString& t) { calls << "filter_user_buddy:" + t; };
        c.refresh_user_buddy = [this](bool all) {
            calls << QStringLiteral("refresh_user_buddy:%1").arg(all);
        };
        c.user_search_buddy = [this](const QString& t, const QString& type, const QString&) {
            calls << "user_search_buddy:" + t + ":" + type;
        };
        c.view_msg_find = [this](const QString& code, const QString& t, bool changed) {
            calls << QStringLiteral("view_msg_find:%1:%2:%3").arg(code, t).arg(changed);
        };
        c.view_msg = [this](const QString& code, const QString& order) {
            calls << "view_msg:" + code + ":" + order;
        };
        c.sort_agile_list = [this](TOnTreeviewWidget* t) {
            calls << "sort_agile_list:" + t->objectName();
        };
        c.view_chat_collect_find = [this](const QString& t, TOnTreeviewWidget* tree) {
            calls << "view_chat_collect_find:" + t + ":" + tree->objectName();
        };
        c.view_chat_collect_fetch = [this](TOnTreeviewWidget* t) {
            calls << "view_chat_collect_fetch:" + t->objectName();
        };
        c.view_data = [this](const QString& kind, int offset) {
            calls << QStringLiteral("view_data:%1:%2").arg(kind).arg(offset);
            return found_rooms_left > 0 ? found_rooms_left-- : 0;
        };
        c.noti_click = [this](const QString& code) { calls << "noti_click:" + code; };
        c.inout_click = [this](const QString& code) { calls << "inout_click:" + code; };
        c.addr_book_exists = [] { return true; };
        c.addr_book_loading = [this] { return addr_loading; };
        c.chat_view_transferring = [this] { return transferring; };
        c.list_reading = [this](const QString& l) { return reading.contains(l); };
        c.list_at_end = [this](const QString& l) { return at_end.contains(l); };
        c.click_btn_org_select = [this](const QString& code, int tag) {
            calls << QStringLiteral("click_btn_org_select:%1:%2").arg(code).arg(tag);
        };
        c.has_ip_phone = [this] { return ip_phone; };
        c.view_phone_find = [this](const QString& t) { phone_finds << t; };
    }

    // Runs the deferred callbacks and the queued calls.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            while (run_callback_pump_tick(&queue, [](int) {})) {
            }
            QApplication::processEvents();
        }
    }
    void type(TNY_find_edit* edit, const QString& text) {
        edit->NativeEdit()->setFocus();
        QTest::keyClicks(edit->NativeEdit(), text);
        settle();
    }
    void key(TNY_find_edit* edit, Qt::Key k) {
        edit->NativeEdit()->setFocus();
        QTest::keyClick(edit->NativeEdit(), k);
        settle();
    }
    void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        settle();
    }
    void grab(const char* name) {
#ifdef NY_SCREENS_DIR
        window->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + name + ".png");
#endif
    }
    [[nodiscard]] int count(const QString& prefix) const {
        int n = 0;
        for (const QString& c : calls) n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    QString ini;
    TNY_callback_queue queue;
    QWidget* window = nullptr;
    QWidget* card = nullptr;
    std::unique_ptr<TNY_main_layout> layout_;
    TFakePauseTimer* clock = nullptr;
    QStringList calls, notices, phone_finds;
    QStringList reading, at_end;
    int found_rooms_left = 0;
    bool addr_loading = false, transferring = false, ip_phone = false;
};
