// One offscreen transcript view with a room, three registered users (the own user "me",
// "kim" of the own organisation, "lee" of another), the English dictionary, a fixed clock
// (2026-12-19 12:00 UTC) and a temporary data root holding the emoticon and download folders.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <functional>
#include <memory>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "rows/chat_line_builder.h"

// Writes the baseline in a single update_config call and runs `more` last inside it, so a value
// set by the caller wins over the one listed here. Called without an argument it writes just the
// baseline, which is how TearDown uses it. A field named only in a caller's `more`, such as
// Env_downloadDir, is not among those a plain call writes.
inline void chat_settings(const std::function<void(TNY_dadi_config&)>& more = {}) {
    update_config([&](TNY_dadi_config& c) {
        c.Env_use_chat_only_left = false;
        c.Env_no_display_unread_count = false;
        c.Env_chat_open_join = c.Env_chat_open_invite = true;
        c.Env_chat_open_leave = c.Env_chat_open_kick = true;
        c.Env_use_offline_chat = true;
        c.Env_save_file_day = 100;
        c.Env_no_use_image_thumnail = false;
        c.Env_use_mobile_viewer = false;
        c.Env_auto_make_folder = false;
        c.Env_file_force_down = true;
        c.Env_use_save_option = 3;  // server only: no room cache file in these tests
        c.Env_language_name = QStringLiteral("English");
        c.Env_chat_font_name = QStringLiteral("NanumGothic");
        c.Env_chat_font_size = 10;
        c.Env_change_font_size = false;
        // The default `more` is an empty std::function, and calling an empty one throws, hence the
        // test before the call.
        if (more) more(c);
    });
}

// "yyyymmddhhnnss000" of 2026-12-<day> at hh:mm.
inline QString stamp_of(int day, int hour, int minute = 0) {
    // Width 2 with a '0' fill keeps one-digit values at two characters: day 5 and hour 9 become 05
    // and 09.
    return QStringLiteral("202612%1%2%300000")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

// SetUp builds the process-wide state first (clock, own user, settings, folders, contacts), then
// the room, then the view. Tests make records with rec, pass them through add to the builder and
// read the result from the view. The clock, own id, settings and contacts are shared by the whole
// process, so state that a test changes beyond this must be put back by that test.
struct ChatLinesFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the folder is removed after the room, form and
    // view that may use paths inside it.
    QTemporaryDir tmp;
    TOnChatStyle style;  // outlives the view
    QWidget form;
    // Created with `form` as its parent and not deleted here; it lasts until the form is destroyed
    // with the fixture, which is after TearDown.
    TOnChatView* view = nullptr;
    std::unique_ptr<TNY_chat_room_item> room;

    // Runs once before the first test of the suite. Both folders must be set before the dictionary
    // is loaded.
    static void SetUpTestSuite() {
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        QString language = QStringLiteral("English");
        ASSERT_TRUE(load_language_dictionary(language));
    }

    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, so TearDown
    // has to cope with a room that was not created yet.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // The explicit UTC zone keeps the fixed time independent of the zone of the machine that
        // runs the tests.
        set_clock([] { return QDateTime(QDate(2026, 12, 19), QTime(12, 0), QTimeZone::utc()); });
        set_own_user_id(QStringLiteral("me"));
        chat_settings([this](TNY_dadi_config& c) { c.Env_downloadDir = dir("down"); });
        set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR),
                            tmp.path() + u'/');
        QDir().mkpath(emoticon_dir());
        add_user("me", "Me Myself", "ORG1");
        add_user("kim", "Kim Minji", "ORG1");
        add_user("lee", "Lee Jun", "ORG2");
        room = std::make_unique<TNY_chat_room_item>(nullptr);
        room->Froom_type = 2;
        // The two lists are filled by hand and must agree: the second is the first without "me". A
        // test that changes the attendees has to change both.
        room->Fattend_ids = QStringLiteral("me|kim|lee");
        room->Fattend_ids_noself = QStringLiteral("kim|lee");
        room->Froom_cache_db_dir = dir("cache");
        form.resize(520, 640);
        view = new TOnChatView(&form);
        view->setGeometry(0, 0, 500, 620);
        view->SelfUserId = QStringLiteral("me");
        // The view is given the address of `style`, hence the member order above.
        view->SetStyle(&style);
        form.show();
        // Returns false when the window is not exposed in time, which ends the setup before a test
        // can measure a view that was not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Drops the room before the contacts its id lists refer to, then rewrites the baseline
    // settings and hands set_clock an empty function in place of the fixed time.
    void TearDown() override {
        room.reset();
        free_all_contacts_items();
        chat_settings();
        set_clock({});
    }

    // Creates the folder when needed and returns its path without a trailing slash; asking twice
    // for one name gives the same folder.
    QString dir(const char* name) {
        const QString d = tmp.path() + u'/' + QString::fromLatin1(name);
        QDir().mkpath(d);
        return d;
    }
    // The new item is handed to the contact registry and not deleted here; TearDown clears the
    // registry. Names are read as UTF-8, so they may hold non-Latin text, while ids and codes must
    // be Latin-1.
    static void add_user(const char* id, const char* name, const char* org) {
        auto* u = new TNY_contacts_item;
        u->user_id = QString::fromLatin1(id);
        u->user_name = QString::fromUtf8(name);
        u->user_org_code = QString::fromLatin1(org);
        u->user_comp_name = QStringLiteral("Velmor");
        u->user_group_name = QStringLiteral("Sales");
        register_contacts_item(u, false);
    }
    // Replaces an existing file, and the parent folder must exist. A failed open ends only this
    // helper: the failure is recorded, but the calling test goes on.
    static void write_file(const QString& path, const QByteArray& bytes = "x") {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A record of the type from a sender at a stamp.
    static TNY_chat_params rec(const QString& key, const QString& type, const QString& sender,
                               const QString& text, const QString& stamp = stamp_of(19, 9)) {
        // The default stamp is 09:00 on the 19th, three hours before the fixed clock. Text and
        // stamp each go into two fields, and send_name receives the id, so a display name such as
        // "Kim Minji" can only come from elsewhere.
        TNY_chat_params p;
        p.line_key = key;
        p.chat_type = type;
        p.send_id = sender;
        p.send_name = sender;
        p.chat_data = p.last_chat_data = text;
        p.utc_line_numdate = p.last_line_numdate = stamp;
        p.unread_count = 2;
        return p;
    }
    // The record may be changed by the builder (as add_chat's callers see it).
    TNYChatLineInfo* add(TNY_chat_params& p, bool insert = false) {
        return add_chat(view, room.get(), p, nullptr, insert);
    }
    TNYChatLineInfo* add(TNY_chat_params&& p, bool insert = false) {
        // Takes temporaries. The named parameter is itself an lvalue, so it binds to the same
        // add_chat call, but what the builder changes in it is lost with the temporary.
        return add_chat(view, room.get(), p, nullptr, insert);
    }
    TNYChatLineInfo* add_keep(TNY_chat_params& p, bool insert = false) {
        // Accepts no temporary, so the caller still holds the record afterwards and can look at
        // what the builder changed.
        return add_chat(view, room.get(), p, nullptr, insert);
    }
    [[nodiscard]] int count_kind(int style) const {
        // Counts over all lines the view holds, including ones the builder added besides the
        // requested line. The parameter hides the fixture's `style` member.
        int n = 0;
        for (int i = 0; i < view->LineCount(); ++i)
            if (view->GetChatLineInfo(i)->StyleNo == style) ++n;
        return n;
    }
};
