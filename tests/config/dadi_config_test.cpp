// The settings object and nyx_config.ini: defaults, the load rules, single-key writes, the
// full round trip and the snapshot, on real files in a temporary folder.
#include "config/dadi_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "config/color_text.h"
#include "config/config_catalogue.h"
#include "config/size_globals.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/text_lookup.h"

namespace {

// A failed ASSERT_TRUE only returns from this helper and marks the test failed; the calling test
// runs on. The bytes are flushed when f is destroyed at the end of the scope, so the code under
// test opens a complete file.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a caller cannot tell a missing file from
// an empty one by the result alone.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder of its
// own, which QTemporaryDir removes together with the fixture.
struct ConfigFile : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("nyx_config.ini")); }
    // Replaces the file, then loads it as user u01. The id matters because some keys carry it in
    // their name, such as addr_read_server_date_u01. Since the file is truncated each time,
    // nothing from an earlier call can reach the returned object.
    TNY_dadi_config loaded(const QByteArray& content) {
        write_file(path(), content);
        TNY_dadi_config c(path());
        c.LoadFromFile(QStringLiteral("u01"));
        return c;
    }
};

// No path and no load: these are the values the object has from construction. They are not the
// same set as the reader's defaults for a key missing from an existing file; the language is
// Korean here and english there.
TEST(Config, DefaultsWithoutFile) {
    const TNY_dadi_config c;
    EXPECT_EQ(c.Env_ds_port, 12551);
    EXPECT_EQ(c.Env_ds_ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(c.Env_encrypt_method, QStringLiteral("OTS"));
    EXPECT_EQ(c.Env_language_name, QStringLiteral("Korean"));
    EXPECT_EQ(c.Env_use_gbl_name_sep, QChar(u';'));
    EXPECT_EQ(c.Env_tit_top_btn_bottom_gap, 2);
    EXPECT_EQ(c.Env_skin_color, gfx_color_darken(clWindow, 8));
    EXPECT_EQ(c.Env_main_func_btns_backcolor_etc2, clNone);
    EXPECT_EQ(c.Env_alias_color, QStringLiteral("clBtnShadow"));
    EXPECT_EQ(c.FC_org_etc_groups.size(), 4);
    // Compared with a freshly made TNY_builtin_keys, so the test follows the built-in token
    // without repeating its text.
    EXPECT_EQ(c.Env_api_token, TNY_builtin_keys{}.api_token);
}

TEST_F(ConfigFile, MissingFileKeepsValuesAndFileWithoutKeyReadsDefaults) {
    TNY_dadi_config c(path());
    // 77 differs from the usual 10, so a load that reset the field although there is no file would
    // show up.
    c.Env_font_size = 77;
    c.LoadFromFile();
    EXPECT_EQ(c.Env_language_name, QStringLiteral("Korean"));
    EXPECT_EQ(c.Env_font_size, 77);

    // The file exists but names none of the checked keys. That is enough to switch to the reader's
    // own defaults: english in place of Korean, and font size 10.
    const TNY_dadi_config f = loaded("[general]\r\nautologin=0\r\n");
    EXPECT_EQ(f.Env_language_name, QStringLiteral("english"));
    EXPECT_EQ(f.Env_font_size, 10);
    EXPECT_EQ(f.Env_font_name, QStringLiteral("SYSTEM_FONT"));
}

// Each case is a whole settings file with a check on the loaded result. Among them,
// auto_visible_tab_idx=-1 is turned into 1 while -2 is kept as it stands, so only that one
// negative value is special.
TEST_F(ConfigFile, LoadRules) {
    struct Case {
        const char* file;
        std::function<void(const TNY_dadi_config&)> check;
    };
    // The fallback width is a process-wide value, so it is read once here and captured by the case
    // that needs it instead of being written as a fixed number.
    const int w = default_form_width.load();
    const Case cases[] = {
        {"[system]\r\n", [](auto& c) { EXPECT_EQ(c.Env_ps_port, 12553); }},
        {"[system]\r\nps_port=abc\r\nds_port=x1\r\n",
         [](auto& c) {
             // A missing ps_port gives 12553 in the case above, but a ps_port that is present and
             // not a number gives 12573. The two fallbacks are separate and must not be merged.
             // For ds_port the bad text x1 gives 12551, the same as the constructed value.
             EXPECT_EQ(c.Env_ps_port, 12573);
             EXPECT_EQ(c.Env_ds_port, 12551);
         }},
        {"[SYSTEM]\r\nPS_PORT = \"0x10\"\r\nproxy_port=$FF\r\n",
         [](auto& c) {
             // Section and key names match in any case, and blanks around the equals sign and the
             // double quotes are dropped. Both hexadecimal spellings are numbers: 0x10 is 16 and
             // $FF is 255.
             EXPECT_EQ(c.Env_ps_port, 16);
             EXPECT_EQ(c.Env_proxy_port, 255);
         }},
        {"[general]\r\nauto_visible_tab_idx=-1\r\n",
         [](auto& c) { EXPECT_EQ(c.Env_auto_visible_tab_idx, 1); }},
        {"[general]\r\nauto_visible_tab_idx=-2\r\n",
         [](auto& c) { EXPECT_EQ(c.Env_auto_visible_tab_idx, -2); }},
        {"[form]\r\nmain_mini_form_width=3001\r\nmain_full_form_width=700\r\nmain_left_form_width="
         "600\r\n",
         [w](auto& c) {
             // All three widths end at the default here, even the 700 that the next case keeps
             // beside a 3000. What one width becomes therefore depends on the rest of the form
             // section and not on its own value alone.
             EXPECT_EQ(c.Env_main_mini_form_width, w);
             EXPECT_EQ(c.Env_main_full_form_width, w);
             EXPECT_EQ(c.Env_main_left_form_width, w);
         }},
        {"[form]\r\nmain_mini_form_width=3000\r\nmain_full_form_width=700\r\n",
         [](auto& c) {
             // 3000 is still accepted for the mini form, whereas the 3001 of the case above is
             // not, which pins the upper limit from both sides.
             EXPECT_EQ(c.Env_main_mini_form_width, 3000);
             EXPECT_EQ(c.Env_main_full_form_width, 700);
         }},
        {"[skin]\r\nlayout_panel_color=notacolour\r\npanel_font_color=#102030\r\n"
         "dial_stop_color=clBlue\r\nurgency_color=$000000FF\r\n",
         [](auto& c) {
             // An unknown colour name becomes clNone and not the key's default. The # form is read
             // red first, so #102030 is red 0x10, green 0x20, blue 0x30. The $ form has red in the
             // lowest byte, so $000000FF equals clRed.
             EXPECT_EQ(c.Env_layout_panel_color, clNone);
             EXPECT_EQ(c.Env_panel_font_color, make_rgb(0x10, 0x20, 0x30));
             EXPECT_EQ(c.Env_dial_stop_color, clBlue);
             EXPECT_EQ(c.Env_urgency_color, clRed);
         }},
        {"[skin]\r\n", [](auto& c) { EXPECT_EQ(c.Env_btns_color, 0x00436A04); }},
        {"[chat]\r\nchat_nudge=1\r\n[SMS]\r\nsend_sms_compnay=ACME\r\n[alert]\r\nalertscroll=0\r\n"
         "[general]\r\nshow_select_color=clRed\r\n[system]\r\ndownloaddir=/tmp/x\r\n",
         [](auto& c) {
             // These keys have names that differ from their fields: chat_nudge fills
             // Env_user_nudge, show_select_color fills Env_select_color. The spelling in the file
             // is what counts, so a key renamed to match its field would leave values in existing
             // files unread.
             EXPECT_TRUE(c.Env_user_nudge);
             EXPECT_EQ(c.Env_send_sms_company, QStringLiteral("ACME"));
             EXPECT_FALSE(c.Env_alert_scroll);
             EXPECT_EQ(c.Env_select_color, QStringLiteral("clRed"));
             EXPECT_EQ(c.Env_downloadDir, QStringLiteral("/tmp/x"));
         }},
        {"[program]\r\nmain_use_hint=1\r\nbtn_tab_down_color=clRed\r\n",
         [](auto& c) {
             // The file says 1, yet the field ends up false, because the reader sets it after
             // reading whatever the file holds; the round-trip test skips it for that reason.
             EXPECT_FALSE(c.Env_main_use_hint);
             EXPECT_EQ(c.Env_btn_tab_down_font_color, clRed);
             EXPECT_EQ(c.Env_btn_tab_down_color, 0x00436A04);  // the skin key wins
         }},
        {"[program]\r\naddr_read_server_date_u01=20240101000000\r\n"
         "[general]\r\nsearch_type_all=0\r\nsearch_type_all_field=name\r\nautologin=yes\r\n",
         [](auto& c) {
             // The user id handed to LoadFromFile is part of this key's name, so the value belongs
             // to u01. The next check shows a dependency between keys: with search_type_all=0 the
             // field text "name" is dropped.
             EXPECT_EQ(c.Env_addr_read_server_date, QStringLiteral("20240101000000"));
             EXPECT_TRUE(c.Env_search_type_all_field.isEmpty());
             EXPECT_FALSE(c.Env_autologin);  // not a number: the default
         }},
        {"[btn_no_visible]\r\nB1=first\r\nb2=second\r\n",
         [](auto& c) {
             // This section is taken as a list of whole lines, not key by key, so the order and
             // the letter case of B1 and b2 survive.
             EXPECT_EQ(c.Env_btn_novisible,
                       QStringList({QStringLiteral("B1=first"), QStringLiteral("b2=second")}));
         }},
    };
    for (const auto& cs : cases) {
        // Adds the case's file text to a failure message; otherwise the line number inside a check
        // would be the only hint to the case.
        SCOPED_TRACE(cs.file);
        cs.check(loaded(cs.file));
    }
}

TEST_F(ConfigFile, TextKeptWhenMissingAndEncipheredValues) {
    TNY_dadi_config c(path());
    // ps_ip is set before the load and is absent from the file, so the old value has to survive.
    // This differs from language_name, which falls to the reader's default when its key is
    // missing.
    c.Env_ps_ip = QStringLiteral("10.0.0.9");
    // The user id is stored enciphered, so the test makes the stored text with the same function
    // and expects the plain "hong" in the fields after the load.
    write_file(path(), QByteArray("[system]\r\nuserid=") +
                           des_encrypt_text(QStringLiteral("hong")).toUtf8() +
                           "\r\n[general]\r\nautologin=1\r\n");
    c.LoadFromFile();
    EXPECT_EQ(c.Env_ps_ip, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(c.Env_userid, QStringLiteral("hong"));
    EXPECT_EQ(c.FC_saved_user_id, QStringLiteral("hong"));
}

TEST_F(ConfigFile, UpdateWritesAtOnceAndLeavesField) {
    write_file(path(), "; kept comment\r\n[general]\r\nother=5\r\n[mine]\r\nx=1\r\n");
    TNY_dadi_config c(path());
    // An update goes to the file only. The field still says false until LoadFromFile runs further
    // down, so code that updates a key and needs the new value at once must also set the field.
    c.UpdateBool(QStringLiteral("general"), QStringLiteral("autologin"), true);
    EXPECT_FALSE(c.Env_autologin);
    // ReadString looks into the file and not at the fields: it sees the 1 just written while
    // Env_autologin is still false. Names match in any case, and true is stored as the digit 1.
    EXPECT_EQ(c.ReadString(QStringLiteral("GENERAL"), QStringLiteral("AutoLogin"), {}),
              QStringLiteral("1"));
    const QByteArray bytes = read_file(path());
    // Writing one key must leave the user's comment lines, sections the program does not know and
    // the CR LF line ends as they were.
    EXPECT_TRUE(bytes.contains("; kept comment"));
    EXPECT_TRUE(bytes.contains("[mine]\r\nx=1"));
    c.LoadFromFile();
    EXPECT_TRUE(c.Env_autologin);
    c.UpdateInteger(QStringLiteral("person"), QStringLiteral("empty"), 11);
    EXPECT_EQ(c.ReadInteger(QStringLiteral("person"), QStringLiteral("empty"), 0), 11);
    // A key that the file lacks yields the caller's fallback, here -4, although the section itself
    // now exists.
    EXPECT_EQ(c.ReadInteger(QStringLiteral("person"), QStringLiteral("none"), -4), -4);
}

// A key written again with the text it holds leaves the file as it is (no new file, no sync);
// another text, or a key the file lacks, is saved.
TEST_F(ConfigFile, AnUnchangedKeyIsNotSavedAgain) {
    write_file(path(), "[system]\r\nps_ip=127.0.0.1\r\n");
    TNY_dadi_config c(path());
    // A save puts a new file in place of the old one, so the inode number changes even if the
    // bytes would be equal. That makes it a finer test than comparing contents. It yields 0 when
    // the file cannot be examined.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const auto before = inode();
    c.UpdateString(QStringLiteral("system"), QStringLiteral("ps_ip"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(read_file(path()), QByteArray("[system]\r\nps_ip=127.0.0.1\r\n"));
    // An empty text for a key the file does not have still counts as a change and is saved as
    // "ps_port=". The check for an unchanged value must therefore tell an absent key from an empty
    // one.
    c.UpdateString(QStringLiteral("system"), QStringLiteral("ps_port"), QString());
    EXPECT_NE(inode(), before);
    EXPECT_TRUE(read_file(path()).contains("ps_port="));
    c.UpdateString(QStringLiteral("system"), QStringLiteral("ps_ip"), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(c.ReadString(QStringLiteral("system"), QStringLiteral("ps_ip"), {}), "10.0.0.2");
}

TEST_F(ConfigFile, UnreadableAndUnwritableFiles) {
    // A folder in place of the file cannot be read: the defaults stay.
    ASSERT_TRUE(QDir().mkpath(path()));
    TNY_dadi_config c(path());
    c.LoadFromFile();
    EXPECT_EQ(c.Env_language_name, QStringLiteral("Korean"));
    // The update cannot succeed with a folder at the path. It has to return normally and leave the
    // folder in place, not remove it to make room for a file.
    c.UpdateBool(QStringLiteral("general"), QStringLiteral("autologin"), true);
    EXPECT_TRUE(QFileInfo(path()).isDir());

    // A read-only folder: the update fails and the old file stays whole.
    QTemporaryDir ro;
    const QString file = ro.filePath(QStringLiteral("nyx_config.ini"));
    write_file(file, "[general]\r\nautologin=0\r\n");
    // Mode 0500 forbids creating files in the folder but leaves the file itself writable. An
    // implementation that wrote in place would change it and fail the comparison below.
    ASSERT_EQ(chmod(ro.path().toLocal8Bit().constData(), 0500), 0);
    TNY_dadi_config d(file);
    d.UpdateBool(QStringLiteral("general"), QStringLiteral("autologin"), true);
    // The write permission must come back before the end of the test, or QTemporaryDir could not
    // delete the file inside.
    chmod(ro.path().toLocal8Bit().constData(), 0700);
    // The superuser is not held back by permission bits, so for that user the update may succeed
    // and the comparison is left out.
    if (geteuid() != 0) EXPECT_EQ(read_file(file), QByteArray("[general]\r\nautologin=0\r\n"));
}

// A value of the key's form for every key, distinct per key where the form allows; colour
// texts for text keys that hold colours.
QString sample_value(const TNY_config_key_info& k, int i) {
    // The order of the tests matters: the Boolean forms and the one named exception come before
    // the integer form, which would give that key a number such as 105 that its Boolean field
    // cannot hold.
    if (k.form == QLatin1String("b")) return i % 2 ? QStringLiteral("1") : QStringLiteral("0");
    // A Boolean field read in the integer form.
    if (k.key == QLatin1String("chat_use_bubble_sort_left")) return QStringLiteral("1");
    // The offset keeps every number distinct and at least 100, so two keys swapped in the
    // catalogue would be noticed: entry 5 gets 105 and entry 6 gets 106.
    if (k.form == QLatin1String("i") || k.form == QLatin1String("p"))
        return QString::number(100 + i);
    // Only the red part varies, so colours repeat after 256 entries: entry 300 gets red 44, as
    // entry 44 would. Text keys that hold colours need a valid colour text as well.
    if (k.form == QLatin1String("c") || k.key.endsWith(QLatin1String("_color")) ||
        k.key.startsWith(QLatin1String("chat_default_color")))
        return color_to_text(make_rgb(i % 256, 7, 9));
    // The Hangul letter makes the text pass through the UTF-8 encoding of the file, and for
    // enciphered keys through the cipher too.
    return QStringLiteral("v%1 한").arg(i);
}

// True when a later line fills the same field (that line's key wins).
bool overwritten_later(const std::vector<TNY_config_key_info>& keys, size_t i) {
    // Looks only forward, so of several lines with the same field the last one is reported as not
    // overwritten and is the one that gets compared.
    for (size_t j = i + 1; j < keys.size(); ++j)
        if (keys[j].field == keys[i].field) return true;
    return false;
}

TEST_F(ConfigFile, RoundTripOfEveryKey) {
    const auto& keys = config_key_catalogue();
    ASSERT_EQ(keys.size(), 676u);  // 672 keys; four of them fill two fields
    // The comment line and the unknown section stand at the very start so that the last check of
    // the test can look for them as an unchanged prefix.
    QByteArray content = "; settings\r\n[unknown]\r\nkeep=me\r\n";
    QString section;
    std::vector<QString> values(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& k = keys[i];
        // A key that fills two fields or is read again gets its first value.
        for (size_t j = 0; j < i; ++j)
            if (keys[j].section == k.section && keys[j].key == k.key) values[i] = values[j];
        // An empty text means that no value has been chosen yet, which works because sample_value
        // never returns one. A repeated key has just taken the value of its first entry and must
        // not be written a second time.
        if (!values[i].isEmpty()) continue;
        values[i] = sample_value(k, static_cast<int>(i));
        // Only the stored text is enciphered; values keeps the plain text, which is what the field
        // must hold after the load.
        const QString stored =
            k.form == QLatin1String("e") ? des_encrypt_text(values[i]) : values[i];
        // A section header precedes every key, so the same section appears many times in the file
        // and the reader has to gather keys from all its parts.
        content += ("[" + k.section + "]\r\n").toUtf8();
        content += (QString(k.key).replace(QLatin1String("{uid}"), QLatin1String("u01")) + "=" +
                    stored + "\r\n")
                       .toUtf8();
    }
    // Fields the reader sets afterwards whatever the file holds.
    const QStringList adjusted = {"Env_no_msg_rule_box",
                                  "Env_web_view_source",
                                  "Env_msg_max_view_list_person",
                                  "Env_main_mini_form_width",
                                  "Env_main_full_form_width",
                                  "Env_main_left_form_width",
                                  "Env_search_type_all_field",
                                  "Env_msg_editor_new",
                                  "Env_show_addr_buttons",
                                  "Env_auto_make_folder",
                                  "Env_chat_draw_selected",
                                  "Env_no_use_add_upgrade_main_menu",
                                  "Env_use_treeview_chatlist",
                                  "Env_find_org_treeview_focus",
                                  "Env_use_subject_empty_text",
                                  "Env_buddy_treeview_group_one_click",
                                  "Env_main_viewlist_line_count",
                                  "Env_main_use_hint",
                                  "Env_no_visible_popup_userinfo",
                                  "Env_create_low_level_group",
                                  "Env_main_viewlist_no_bottom_hint",
                                  "Env_no_find_user_result_hint",
                                  "Env_edit_job_state",
                                  "Env_edit_field2",
                                  "Env_edit_field3",
                                  "Env_edit_field4",
                                  "Env_edit_field5",
                                  "Env_edit_profile",
                                  "Env_use_msg_addimg",
                                  "Env_user_capture",
                                  "Env_user_change_picture",
                                  "Env_save_user_id_show",
                                  "Env_save_user_pass_show",
                                  "Env_auto_login_show",
                                  "Env_visible_offline_login",
                                  "Env_change_login_checkbox",
                                  "Env_use_usermemo",
                                  "Env_use_chat_same_user",
                                  "Env_use_srh_name_id",
                                  "Env_use_member_pass_manage",
                                  "Env_visible_left_more_btn",
                                  "Env_setup_save_button_use",
                                  "Env_show_expired_user",
                                  "Env_use_normal_btn_caption",
                                  "Env_use_main_top_btn_caption",
                                  "Env_use_main_left_btn_caption",
                                  "Env_adjust_treeview_node",
                                  "Env_use_btn_caption",
                                  "Env_btn_use_back_color",
                                  "Env_tit_top_btn_bottom_gap",
                                  "Env_tit_tab_btn_down_line_color",
                                  "Env_skin_color"};
    write_file(path(), content);
    TNY_dadi_config c(path());
    c.LoadFromFile(QStringLiteral("u01"));
    int compared = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Leaves out fields whose final value does not come from this entry: those the reader sets
        // itself and those that a later entry fills again.
        if (adjusted.contains(keys[i].field) || overwritten_later(keys, i)) continue;
        EXPECT_EQ(config_key_field_text(c, static_cast<int>(i)), values[i])
            << keys[i].section.toStdString() << " " << keys[i].key.toStdString();
        ++compared;
    }
    // Guards the test against becoming hollow: if the skip list grew or values were overwritten
    // more often, the loop could pass while comparing very little.
    EXPECT_GT(compared, 600);

    // Ten updates, then a reload: the ten read back as written, the rest as before.
    const struct {
        const char* section;
        const char* key;
        const char* value;
        std::function<QString(const TNY_dadi_config&)> field;
    } updates[] = {
        {"dictionary", "language_name", "Korean", [](auto& x) { return x.Env_language_name; }},
        {"general", "autologin", "0", [](auto& x) { return QString::number(x.Env_autologin); }},
        {"person", "empty", "9", [](auto& x) { return QString::number(x.Env_empty); }},
        {"system", "downloaddir", "/data/in", [](auto& x) { return x.Env_downloadDir; }},
        {"chat", "chat_font_name", "Nanum", [](auto& x) { return x.Env_chat_font_name; }},
        {"chat", "chat_alpha", "128", [](auto& x) { return QString::number(x.Env_chat_alpha); }},
        {"message", "msg_font_color", "clRed", [](auto& x) { return x.Env_msg_font_color; }},
        {"program", "view_id", "1", [](auto& x) { return QString::number(x.Env_view_id); }},
        {"skin", "mention_color", "$00010203",
         [](auto& x) { return color_to_text(x.Env_mention_color); }},
        {"form", "main_full_form_width", "900",
         [](auto& x) { return QString::number(x.Env_main_full_form_width); }},
    };
    // The updates change the file but not the fields of c, so the results are read through a
    // second object loaded from that file.
    for (const auto& u : updates)
        c.UpdateString(QLatin1String(u.section), QLatin1String(u.key), QLatin1String(u.value));
    TNY_dadi_config d(path());
    d.LoadFromFile(QStringLiteral("u01"));
    for (const auto& u : updates) EXPECT_EQ(u.field(d), QLatin1String(u.value)) << u.key;
    int unchanged = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        bool updated = false;
        // Section and key are both compared, since the same key name may occur in two sections. A
        // key that fills two fields has both of its entries skipped this way.
        for (const auto& u : updates)
            updated |=
                keys[i].key == QLatin1String(u.key) && keys[i].section == QLatin1String(u.section);
        if (updated || adjusted.contains(keys[i].field) || overwritten_later(keys, i)) continue;
        EXPECT_EQ(config_key_field_text(d, static_cast<int>(i)), values[i])
            << keys[i].key.toStdString();
        ++unchanged;
    }
    // The bound is ten below the first one, to allow for the ten updated keys that are no longer
    // compared.
    EXPECT_GT(unchanged, 590);
    const QByteArray after = read_file(path());
    EXPECT_TRUE(after.startsWith("; settings\r\n[unknown]\r\nkeep=me\r\n"));
}

TEST(Config, SnapshotIsImmutableAndUpdatesPublish) {
    create_config(QStringLiteral("/nonexistent/nyx_config.ini"));
    // Holding the returned pointer keeps the old settings object alive and unchanged.
    // update_config publishes a changed copy, so before still says 10 while a new call to config()
    // says 42.
    const auto before = config();
    update_config([](TNY_dadi_config& c) { c.Env_font_size = 42; });
    EXPECT_EQ(before->Env_font_size, 10);
    EXPECT_EQ(config()->Env_font_size, 42);
    EXPECT_EQ(config()->FFilename, QStringLiteral("/nonexistent/nyx_config.ini"));
    EXPECT_EQ(builtin_keys()->api_token, TNY_builtin_keys{}.api_token);
}

TEST(Config, SimpleGetters) {
    TNY_dadi_config c;
    // Values outside 1 to 11 are pulled to the nearer end: 0 gives one minute like 1, and 99 gives
    // eight hours like 11.
    const std::pair<int, int> empty[] = {
        {1, 60000}, {5, 300000}, {11, 28800000}, {0, 60000}, {99, 28800000}};
    for (auto [v, ms] : empty) {
        c.Env_empty = v;
        EXPECT_EQ(c.get_empty_nm(), ms) << v;
    }
    // Here a value outside 0 to 6 is not pulled to an end but gives 0, unlike the away time above.
    for (auto [v, ms] : {std::pair{0, 1000}, {6, 30000}, {7, 0}, {-1, 0}}) {
        c.Env_alert_scrolltime = v;
        EXPECT_EQ(c.get_popup_scroll_time(), ms) << v;
    }
    // The unknown choice 7 is replaced by 2, while the known choice 3 passes through.
    c.Env_use_save_option = 7;
    EXPECT_EQ(c.get_use_save_media(), 2);
    c.Env_use_save_option = 3;
    EXPECT_EQ(c.get_use_save_media(), 3);
    for (int s : {0, 1, 5, 6, 7, 8}) {
        c.Env_user_state = s;
        // The argument picks the meaning of online: kind 1 accepts state 0 alone, kind 2 refuses
        // only 6 and 8 among these states, and the unknown kind 3 is false for all of them.
        EXPECT_EQ(c.is_online(1), s == 0);
        EXPECT_EQ(c.is_online(2), s != 6 && s != 8);
        EXPECT_FALSE(c.is_online(3));
    }
    // The setting may hold several addresses separated by a slash. "ALL" returns the text whole,
    // and an empty argument picks one address, the first unless the index switch is on.
    c.Env_fs_ip = QStringLiteral("1.1.1.1/2.2.2.2");
    EXPECT_EQ(c.get_fs_ip(QStringLiteral("ALL")), c.Env_fs_ip);
    EXPECT_EQ(c.get_fs_ip({}), QStringLiteral("1.1.1.1"));
    use_server_ip_index = true;
    // The index counts from 1, so 2 selects the second address.
    server_ip_index = 2;
    EXPECT_EQ(c.get_fs_ip({}), QStringLiteral("2.2.2.2"));
    // The switch is process-wide; left on, it would change the address chosen by tests that run
    // later.
    use_server_ip_index = false;
}

TEST(Config, DeletedDownloadFolderFallsBackAndKeepsSetting) {
    QTemporaryDir dir;
    TNY_dadi_config c;
    c.Env_downloadDir = dir.filePath(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkdir(c.Env_downloadDir));
    EXPECT_EQ(c.get_download_dir(), c.Env_downloadDir + u'/');
    ASSERT_TRUE(QDir(c.Env_downloadDir).removeRecursively());
    // The fallback is only returned, never stored in Env_downloadDir. That is why the user's own
    // folder is used again as soon as it exists, as the last check shows.
    const QString fallback = c.get_download_dir();
    EXPECT_NE(fallback, c.Env_downloadDir + u'/');
    EXPECT_EQ(c.Env_downloadDir, dir.filePath(QStringLiteral("mine")));
    ASSERT_TRUE(QDir().mkdir(c.Env_downloadDir));
    EXPECT_EQ(c.get_download_dir(), c.Env_downloadDir + u'/');
}

// The download name and the folder of received files, with and without the shipped dictionary.
TEST(Config, DownloadNameAndFolderOfReceivedFiles) {
    // This must come before the dictionary is loaded further down, since the loaded one changes
    // the name to "Downloads".
    EXPECT_EQ(TNY_dadi_config::get_download_name(), "downloads");  // no dictionary loaded
    QTemporaryDir dir;
    TNY_dadi_config c;
    const QString base = dir.path();
    // Env_auto_make_folder is still off, so the base folder itself is the answer, even with a file
    // path that lies elsewhere.
    EXPECT_EQ(make_download_folder(c, true, "Kim", base, base + "/other/a.txt"), base + '/');
    c.Env_auto_make_folder = true;
    // The folder name contains the current time, so the clock is fixed: 10 May 2024, 15:04:05
    // becomes 20240510150405.
    set_clock([] { return QDateTime(QDate(2024, 5, 10), QTime(15, 4, 5)); });
    EXPECT_EQ(make_download_folder(c, false, "Kim", base), base + "/첨부_Kim_20240510150405/");

    set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
    set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
    QString language = QStringLiteral("English");
    ASSERT_TRUE(load_language_dictionary(language));
    EXPECT_EQ(TNY_dadi_config::get_download_name(), "Downloads");
    c.Env_download_temp_dir = base + "/tmp/";
    const QString dated = base + "/Attachment_Kim_20240510150405/";
    struct Case {
        const char* what;
        QString file_path, result;
    };
    // Only a file that really lies elsewhere decides the folder. A file in the base or temporary
    // folder, or a name without a folder, gives no such hint, so the dated folder is used.
    const Case cases[] = {
        {"no file", {}, dated},
        {"file in the base folder", base + "/a.txt", dated},
        {"file in the temporary folder", base + "/tmp/a.txt", dated},
        {"bare file name", "a.txt", dated},
        {"file elsewhere", base + "/other/a.txt", base + "/other/"},
    };
    for (const Case& k : cases) {
        // The base is passed with a trailing slash here and without one elsewhere; the result has
        // to hold a single slash in both cases.
        EXPECT_EQ(make_download_folder(c, false, "Kim", base + '/', k.file_path), k.result)
            << k.what;
    }
    // With false as the second argument the path is only computed. The calls above must not have
    // created the folder, which makes the next call the one that does.
    EXPECT_FALSE(QFileInfo::exists(dated));
    EXPECT_EQ(make_download_folder(c, true, "Kim", base), dated);
    EXPECT_TRUE(QFileInfo(dated).isDir());
    // A name that would climb out of the base folder gets no folder of its own.
    EXPECT_EQ(make_download_folder(c, true, "x/../../up", base), base + '/');
    // The dictionary, both language folders and the clock are shared by the whole process, so they
    // are put back for the tests that follow.
    release_dictionary();
    set_language_folder({});
    set_lang_library_dir({});
    set_clock({});
}

}  // namespace
