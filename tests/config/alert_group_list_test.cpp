// The alert group list of the sound settings: adding by name once, lookups, and its INI file
// written and read back in a temporary folder.
#include "config/alert_group_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "config/ini_file.h"

namespace {

TEST(AlertGroupList, AddsByTrimmedNameOnce) {
    TNY_dadi_alert_list list;
    list.add_alert("g1", "  Mail ", 3, "mail.wav");
    list.add_alert("g2", "Mail", 5, "other.wav");  // same name, other id
    list.add_alert("g1", "Other", 0, {});          // same id
    list.add_alert("g3", " \t", 0, {});            // blank name
    ASSERT_EQ(list.Count(), 1);
    TNY_dadi_alert_info* mail = list.Items(0);
    EXPECT_EQ(mail->Fgroup_name, "Mail");
    EXPECT_EQ(mail->Fgroup_code, "4DFBB099EAFD3C82E033BF92946D3CE6");  // MD5 of "Mail"
    EXPECT_EQ(mail->Fdel_day, 3);
    EXPECT_EQ(list.find_alert({}, " Mail  "), mail);
    EXPECT_EQ(list.find_alert("g1", {}), mail);
    EXPECT_EQ(list.find_alert("nope", "nothing"), nullptr);
}

TEST(AlertGroupList, UpdateChangesTheNamedGroupOnly) {
    TNY_dadi_alert_list list;
    list.add_alert({}, "A", 0, "a.wav");  // no id
    list.add_alert("g2", "B", 0, "b.wav");
    list.update_alert("B", "new.wav", 7);
    EXPECT_EQ(list.Items(0)->Ffile_name, "a.wav");
    EXPECT_EQ(list.Items(1)->Ffile_name, "new.wav");
    EXPECT_EQ(list.Items(1)->Fdel_day, 7);
    list.update_alert("missing", "x.wav", 1);  // nothing to change
    EXPECT_EQ(list.Items(0)->Fdel_day, 0);
}

TEST(AlertGroupList, SaveAndLoadRoundTrip) {
    QTemporaryDir dir;
    const QString path = dir.filePath("alert.ini");
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("[stale]\r\nx=1\r\n");
    }
    TNY_dadi_alert_list list;
    list.Filename = path;
    list.add_alert("g1", "Mail", 3, "mail.wav");
    list.add_alert("g2", QStringLiteral("공지"), 10, "notice.wav");
    ASSERT_TRUE(list.SaveFile());

    TNY_ini_file ini;
    ASSERT_EQ(ini.load(path), TNY_ini_file::Status::ok);
    EXPECT_FALSE(ini.has_section("stale"));  // the file is replaced, not merged
    EXPECT_EQ(ini.sections().size(), 2);
    const QString mail = list.Items(0)->Fgroup_code;
    EXPECT_EQ(ini.read_string(mail, "group_name"), "Mail");
    EXPECT_EQ(ini.read_integer(mail, "del_day", -1), 3);

    TNY_dadi_alert_list back;
    back.Filename = path;
    back.add_alert("x", "Mail", 0, "default.wav");
    back.add_alert("y", QStringLiteral("공지"), 0, {});
    back.add_alert("z", "Unsaved", 9, "keep.wav");  // no section: days 0, file kept
    back.LoadFile();
    ASSERT_EQ(back.Count(), 3);  // the file adds no groups
    EXPECT_EQ(back.Items(0)->Ffile_name, "mail.wav");
    EXPECT_EQ(back.Items(0)->Fdel_day, 3);
    EXPECT_EQ(back.Items(1)->Ffile_name, "notice.wav");
    EXPECT_EQ(back.Items(1)->Fdel_day, 10);
    EXPECT_EQ(back.Items(2)->Ffile_name, "keep.wav");
    EXPECT_EQ(back.Items(2)->Fdel_day, 0);

    back.UpdateString(mail, "file_name", "bell.wav");
    ASSERT_EQ(ini.load(path), TNY_ini_file::Status::ok);
    EXPECT_EQ(ini.read_string(mail, "file_name"), "bell.wav");

    // A missing file reads nothing; an unwritable one fails the save.
    TNY_dadi_alert_list none;
    none.Filename = dir.filePath("missing.ini");
    none.add_alert("a", "A", 4, "a.wav");
    none.LoadFile();
    EXPECT_EQ(none.Items(0)->Fdel_day, 4);
    none.Filename = dir.filePath("no/such/folder/alert.ini");
    EXPECT_FALSE(none.SaveFile());
}

}  // namespace
