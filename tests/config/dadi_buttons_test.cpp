// Button groups, the loading of button INI files into the two lists, and button packages
// (zip files made here with libzip, pictures with QImage), against real files.
#include "config/dadi_buttons.h"

#include <QCoreApplication>
#include <QDirIterator>

#include "buttons_fixture.h"
#include "config/ini_file.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "core/zip_test_archive.h"
#include "platform/ansi_codec.h"

namespace {

std::unique_ptr<TNY_dadi_button_group_info> group(const QString& code, TNY_dadi_func_kind kind,
                                                  const QString& ver = "1") {
    auto g = std::make_unique<TNY_dadi_button_group_info>();
    g->Fbtn_code = code;
    g->Fbtn_kind = kind;
    g->Fbtn_ver = ver;
    return g;
}

QStringList files_in(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// ---- groups

TEST(ButtonGroups, ListOperationsAndValueCopies) {
    TNY_dadi_button_group_list list;
    auto a = group("g1", utfk_func, "3");
    EXPECT_TRUE(list.Add_button("g1", a));
    EXPECT_EQ(a, nullptr);
    auto dup = group("g1", utfk_count);
    EXPECT_FALSE(list.Add_button("g1", dup));
    ASSERT_NE(dup, nullptr);  // the caller keeps what the list refused
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Find_button("g1")->Fbtn_kind, utfk_func);
    EXPECT_EQ(list.Find_button("G1"), nullptr);

    EXPECT_TRUE(list.Check_change_version("g1", "4"));
    EXPECT_FALSE(list.Check_change_version("g1", "3"));
    EXPECT_FALSE(list.Check_change_version("none", "3"));
    list.Update_version("g1", "4");
    list.Update_version("none", "9");
    EXPECT_EQ(list.Find_button("g1")->Fbtn_ver, "4");

    EXPECT_FALSE(list.Check_service_tab());
    list.add_service_tab(QString::fromUtf16(kDefaultServiceGroupCode), "Services");
    const auto* svc = list.Find_button(QString::fromUtf16(kDefaultServiceGroupCode));
    ASSERT_NE(svc, nullptr);
    EXPECT_TRUE(svc->Fbtn_svc_tab);
    EXPECT_EQ(svc->Fbtn_ver, "1");
    EXPECT_FALSE(svc->Fbtn_new);
    EXPECT_TRUE(svc->Fbtn_filname_ini.isEmpty());
    EXPECT_TRUE(list.Check_service_tab());

    // A copy is independent: the settings snapshot that holds the original never changes.
    TNY_dadi_button_group_list copy = list;
    copy.Update_version("g1", "5");
    copy.Clear();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Find_button("g1")->Fbtn_ver, "4");

    for (auto [n, text] : std::vector<std::pair<int, QString>>{
             {1, "00001"}, {42, "00042"}, {99999, "99999"}, {123456, "12345"}})
        EXPECT_EQ(button_order_text(n), text) << n;
}

TEST(ButtonGroups, ArrangeDropsMarkedGroupsAndTheirFilesOnly) {
    QTemporaryDir dir;
    for (const char* f :
         {"mail_ver_2.dat", "mail_ver_2.zip", "mail.zip", "memo_ver_1.dat", "memo.zip",
          "velmor_default_service_ver_1.dat", "other.txt", "hotmail_ver_1.dat", "hotmail.zip",
          "mail.zip.txt", "mail_notes.txt", "my_mail_ver_3.dat"})
        ButtonsFixture::write(dir.path() + "/" + f, "x");
    TNY_dadi_button_group_list list;
    list.add_service_tab(QString::fromUtf16(kDefaultServiceGroupCode), "Services");
    for (const char* code : {"mail", "memo", "", "*", "keep"}) {
        auto g = group(code, utfk_func);
        list.Add_button(code, g);
    }
    list.Apply_delete_button_yes();
    list.Find_button("memo")->Fbtn_del_yn = false;  // named again by the new rules
    list.Find_button("keep")->Fbtn_del_yn = false;
    QString kept;
    list.Arrange_button(kept, dir.path());
    EXPECT_EQ(kept, QString("keep\amemo\a") + QString::fromUtf16(kDefaultServiceGroupCode) + "\a");
    EXPECT_EQ(list.Count(), 3);
    // A dropped group's button files and its package go; the empty and the wildcard code are
    // dropped but select no file; names that only contain a dropped code are another group's
    // or the user's.
    EXPECT_EQ(files_in(dir.path()),
              (QStringList{"hotmail.zip", "hotmail_ver_1.dat", "mail.zip.txt", "mail_notes.txt",
                           "memo.zip", "memo_ver_1.dat", "my_mail_ver_3.dat", "other.txt",
                           "velmor_default_service_ver_1.dat"}));
}

TEST(ButtonGroups, SettingsCopyVersionsCountKindsAndFindHiddenNames) {
    TNY_dadi_config c;
    for (auto [code, kind, ver] :
         {std::tuple{"a", utfk_func, "7"}, std::tuple{"b", utfk_count, "2"},
          std::tuple{"c", utfk_func, "3"}}) {
        auto g = group(code, kind, ver);
        c.Env_buttons.Add_button(code, g);
    }
    auto tab = group("a", utfk_func, "1");
    c.Env_buttons_grp_caption.Add_button("a", tab);
    auto lone = group("z", utfk_func, "1");
    c.Env_buttons_grp_caption.Add_button("z", lone);
    c.assigned_buttons_version();
    EXPECT_EQ(c.Env_buttons_grp_caption.Find_button("a")->Fbtn_ver, "7");
    EXPECT_EQ(c.Env_buttons_grp_caption.Find_button("z")->Fbtn_ver, "1");
    EXPECT_EQ(c.get_button_count(utfk_func), 2);
    EXPECT_EQ(c.get_button_count(utfk_count), 1);

    c.Env_btn_novisible = {"1=Mail", "2=a=b"};
    EXPECT_TRUE(c.find_button_name("Mail"));
    EXPECT_FALSE(c.find_button_name("mail"));
    EXPECT_TRUE(c.find_button_name("a=b"));
    EXPECT_FALSE(c.find_button_name("b"));
}

// ---- loading button files

using ButtonLoad = ButtonsFixture;

TEST_F(ButtonLoad, FieldsOrderKeysAndVersionFile) {
    TNY_ini_file ver(buttons + "nyx_btn_func.ver");
    ver.write_string("mail", "btn_local_path", "/opt/mail/run");
    ver.write_string("mail", "btn_local_ver", "12");
    ASSERT_EQ(ver.save(), TNY_ini_file::Status::ok);

    load(func_btn_list(), utfk_func, "grp_ver_1.dat",
         button_ini("grp", {{{"btn_type=1", "btn_code= mail ", "btn_name=메일",
                              "btn_url_exe=https://mail/?u={ID}",
                              "btn_url_exe_opt=SN=MAILCNT,ORDER=3,PNG_VER=5", "btn_popup_name=NULL",
                              "btn_popup_url=https://p", "btn_visible=1", "btn_use_svrfile=true",
                              "btn_in_messenger=1", "btn_select_user=3"}},
                            {{"btn_type=2", "btn_code=next", "btn_visible=0"}},
                            {{"btn_code=last", "btn_url_exe_opt=ORDER=last"}},
                            {{"btn_code=popup", "btn_visible=2", "btn_order=77"}}}),
         "00004");
    TNY_dadi_btn_list& l = func_btn_list();
    ASSERT_EQ(l.Count(), 4);
    const TNY_dadi_btn_object* m = l.find_button("mail");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Fbtn_kind, utfk_func);
    EXPECT_EQ(m->Fbtn_run_type, utbrt_url);
    EXPECT_EQ(m->Fbtn_group_code, "grp");
    EXPECT_EQ(m->Fcaption, QString::fromUtf8("메일"));
    EXPECT_EQ(m->Fbtn_system_name, "MAILCNT");
    EXPECT_EQ(m->Fbtn_visible_kind, utbvk_ok_nomove);
    EXPECT_TRUE(m->Fserver_use);
    EXPECT_EQ(m->Furl_run_opt, utbro_in_messenger);
    EXPECT_EQ(m->Fpopup_select_opt, utbpso_login);
    EXPECT_TRUE(m->Fpopup_caption.isEmpty());
    EXPECT_EQ(m->Fpopup_url, "https://p");
    EXPECT_EQ(m->Flocal_path, "/opt/mail/run");
    EXPECT_EQ(m->Fversion, "12");
    EXPECT_EQ(m->Fbtn_refresh_time, 10000);
    EXPECT_EQ(m->Fbtn_delimeter, ",");
    EXPECT_EQ(m->Furl_btn_image_ver, "5");
    // Not a numbered kind: keeps the file's order.
    EXPECT_EQ(m->Fbtn_order, "0");

    const TNY_dadi_btn_object* n = l.find_button("next");
    EXPECT_EQ(n->Fbtn_run_type, utbrt_exe);
    EXPECT_EQ(n->Fbtn_order, "0000400001");
    EXPECT_EQ(n->Fbtn_index, 0);
    EXPECT_EQ(l.find_button("last")->Fbtn_order, "9999999999");
    EXPECT_EQ(l.find_button("last")->Fbtn_index, 1);
    EXPECT_EQ(l.find_button("popup")->Fbtn_order, "77");
    EXPECT_EQ(l.Fsort_count, 0);

    TNY_ini_file after;
    ASSERT_EQ(after.load(buttons + "nyx_btn_func.ver"), TNY_ini_file::Status::ok);
    EXPECT_EQ(after.read_string("mail", "url_btn_image_ver"), "5");
    EXPECT_EQ(after.read_string("mail", "btn_local_ver"), "12");

    l.button_sort();
    EXPECT_EQ(l.get_btn_info(0)->Fbtn_code, "mail");
    EXPECT_EQ(l.get_btn_info(3)->Fbtn_code, "last");
    EXPECT_EQ(l.get_btn_info(4), nullptr);
    EXPECT_EQ(l.get_btn_info(-1), nullptr);
}

TEST_F(ButtonLoad, OrderOptionAndAnsiFile) {
    // ORDER=3 gives the group prefix and 00003; the running number then goes on from there.
    const QString text =
        "[btn_group]\r\nbtn_group_code=g\r\n[COUNT]\r\nbtn_count=2\r\n"
        "[btn_func1]\r\nbtn_code=a\r\nbtn_name=" +
        QString::fromUtf8("주소록") +
        "\r\nbtn_url_exe_opt=ORDER=3\r\n[btn_func2]\r\nbtn_code=b\r\n";
    load(func_btn_list(), utfk_func, "g_ver_1.dat", to_ansi(text), "00002");
    EXPECT_EQ(func_btn_list().find_button("a")->Fbtn_order, "0000200003");
    EXPECT_EQ(func_btn_list().find_button("a")->Fcaption, QString::fromUtf8("주소록"));
    EXPECT_EQ(func_btn_list().find_button("b")->Fbtn_order, "0000200004");
}

TEST_F(ButtonLoad, EmptyFileIsDeletedAndLogoutButtonAdded) {
    settings([](TNY_dadi_config& c) { c.Env_use_logout_left_btn = true; });
    load(func_btn_list(), utfk_func, "e_ver_1.dat", button_ini("e", {{{"btn_code=x"}}}, 0),
         "00009");
    EXPECT_FALSE(QFile::exists(buttons + "e_ver_1.dat"));
    ASSERT_EQ(func_btn_list().Count(), 1);
    const TNY_dadi_btn_object* out = func_btn_list().find_button("TANDREL_LOGOUT");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(remembered_buttons().logout_btn, out);
    EXPECT_EQ(out->Fbtn_group_code, "TANDREL_PROGRAM");
    EXPECT_EQ(out->Fcaption, dictionary_text(21263));
    EXPECT_EQ(out->Fbtn_run_type, utbrt_exe);
    EXPECT_EQ(out->Fbtn_order, "0000900001");
    EXPECT_EQ(out->Furl_btn_image, skin + "icon_logout.png");
    EXPECT_EQ(out->Furl_btn_image_size, 40);
    EXPECT_EQ(out->Furl_btn_image_height, 44);
    // A second load does not add another one; a missing file loads nothing.
    load(func_btn_list(), utfk_func, "e_ver_2.dat", button_ini("e", {}, 0));
    func_btn_list().FFilename = buttons + "none.dat";
    func_btn_list().set_buttons(utfk_func, false, "00000");
    EXPECT_EQ(func_btn_list().Count(), 1);
}

TEST_F(ButtonLoad, CountIsNotBelievedBeyondTheSectionsPresent) {
    load(func_btn_list(), utfk_func, "big_ver_1.dat",
         button_ini("big", {{{"btn_code=only"}}}, 2000000000));
    ASSERT_EQ(func_btn_list().Count(), 1);  // no code-less buttons for missing sections
    EXPECT_EQ(func_btn_list().get_btn_info(0)->Fbtn_code, "only");
}

TEST_F(ButtonLoad, DuplicateCodesAndTheUserButtonList) {
    user_button_list() = {"left|x|LEFT|", "svc|x|RIGHT|", "svc|y|TOP|"};
    load(func_btn_list(), utfk_func, "g1_ver_1.dat",
         button_ini("g1", {{{"btn_code=shared", "btn_visible=3"}},
                           {{"btn_code=left"}},
                           {{"btn_code=svc"}},
                           {{"btn_code=plain", "btn_visible=4"}}}));
    load(func_btn_list(), utfk_func, "g2_ver_1.dat",
         button_ini("g2", {{{"btn_code=shared", "btn_name=second"}}, {{"btn_code=plain"}}}));
    TNY_dadi_btn_list& l = func_btn_list();
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.find_button("shared")->Fbtn_group_code, "g1");
    EXPECT_TRUE(l.find_button("shared")->Fbtn_noshow);
    EXPECT_TRUE(l.find_button("plain")->Fbtn_noshow);
    EXPECT_EQ(l.find_button("left")->Fbtn_visible_kind, utbvk_ok);
    EXPECT_EQ(l.find_button("svc")->Fbtn_visible_kind, utbvk_only_service);
    EXPECT_NE(l.find_group_button("g1", "left"), nullptr);
    EXPECT_EQ(l.find_group_button("g2", "left"), nullptr);

    l.delete_buttons("g1");
    EXPECT_EQ(l.Count(), 0);
}

TEST_F(ButtonLoad, PicturesSizesAndDownloads) {
    struct fetch_call {
        QString url, folder;
        bool cache;
    };
    std::vector<fetch_call> calls;
    set_button_picture_fetch(
        [&](const QString& url, const QString& folder, bool cache, QString& file) {
            calls.push_back({url, folder, cache});
            file = url_to_cache_file(url, folder);
            if (file.isEmpty()) return false;  // the picture client refuses such names too
            picture(file, 100, 25);
            return true;
        });
    // Nothing is stored in the version file and no button names a picture version: the cache
    // is read.
    load(func_btn_list(), utfk_func, "p_ver_1.dat",
         button_ini("p", {{{"btn_code=skin", "btn_url_exe_opt=PNG=my_icon.png"}},
                          {{"btn_code=dl1", "btn_url_exe_opt=PNG=https://cdn/x/a.png,PNG_FRAME=2"}},
                          {{"btn_code=std", "btn_url_exe_opt=PROGRAM_ADDR=Y"}},
                          {{"btn_code=escape", "btn_url_exe_opt=PNG=../my_icon.png,PNG_SIZE=7"}}}));
    TNY_dadi_btn_list& l = func_btn_list();
    const TNY_dadi_btn_object* s = l.find_button("skin");
    EXPECT_EQ(s->Furl_btn_image, skin + "my_icon.png");
    EXPECT_EQ(s->Furl_btn_frame_size, 4);
    EXPECT_EQ(s->Furl_btn_image_size, 60);
    EXPECT_EQ(s->Furl_btn_image_height, 60);
    const TNY_dadi_btn_object* d = l.find_button("dl1");
    EXPECT_TRUE(d->Furl_btn_image.endsWith("skin/func/a.png")) << d->Furl_btn_image.toStdString();
    EXPECT_EQ(d->Furl_btn_frame_size, 2);
    EXPECT_EQ(d->Furl_btn_image_size, 50);
    const TNY_dadi_btn_object* st = l.find_button("std");
    EXPECT_EQ(st->Furl_btn_image, skin + "icon_addr.png");
    EXPECT_EQ(st->Furl_btn_image_size, 30);
    // A picture name that leaves the skin folder is no skin picture: it is fetched as a URL.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].url, "https://cdn/x/a.png");
    EXPECT_TRUE(calls[0].cache);
    EXPECT_EQ(calls[1].url, "../my_icon.png");
    EXPECT_NE(l.find_button("escape")->Furl_btn_image, skin + "my_icon.png");
    QFile::remove(url_to_cache_file(calls[0].url, calls[0].folder));

    // Unreadable pictures give the default frame widths; a changed picture version turns the
    // cache off for the rest of the load.
    calls.clear();
    set_button_picture_fetch([&](const QString& url, const QString& folder, bool cache, QString&) {
        calls.push_back({url, folder, cache});
        return false;
    });
    TNY_ini_file ver(buttons + "nyx_btn_count.ver");
    ver.write_string("c1", "url_btn_image_ver", "1");
    ASSERT_EQ(ver.save(), TNY_ini_file::Status::ok);
    release_skin_paths();  // no skin: nothing can be read
    load(count_btn_list(), utfk_count, "c_ver_1.dat",
         button_ini("c", {{{"btn_code=c1", "btn_url_exe_opt=PNG=http://h/a.png,PNG_VER=1"}},
                          {{"btn_code=c2", "btn_url_exe_opt=PNG=http://h/b.png,PNG_VER=2"}},
                          {{"btn_code=c3", "btn_url_exe_opt=PNG=http://h/c.png,PNG_VER=2"}}}));
    const TNY_dadi_btn_object* c1 = count_btn_list().find_button("c1");
    EXPECT_EQ(c1->Furl_btn_image_size, 38);
    EXPECT_EQ(c1->Furl_btn_image_height, 34);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].cache);
    EXPECT_FALSE(calls[1].cache);
    EXPECT_FALSE(calls[2].cache);
}

TEST_F(ButtonLoad, ABadBooleanStopsTheLoadKeepingEarlierButtons) {
    settings([](TNY_dadi_config& c) { c.Env_use_logout_left_btn = true; });
    load(func_btn_list(), utfk_func, "b_ver_1.dat",
         button_ini("b", {{{"btn_code=one", "btn_use_svrfile=FALSE"}},
                          {{"btn_code=two", "btn_in_messenger=maybe"}},
                          {{"btn_code=three"}}}));
    EXPECT_EQ(func_btn_list().Count(), 1);
    EXPECT_NE(func_btn_list().find_button("one"), nullptr);
    EXPECT_EQ(func_btn_list().Fsort_count, 0);
}

// ---- packages

using ButtonPackages = ButtonsFixture;

TEST_F(ButtonPackages, ReceivedPackagesAreUnpackedAndLoaded) {
    picture(dir.path() + "/f.png", 160, 40);
    QFile png(dir.path() + "/f.png");
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray png_bytes = png.readAll();
    const QString func = buttons + "fgrp_ver_3";
    const QString count = buttons + "cgrp_ver_1";
    ASSERT_TRUE(write_test_zip(
        func + ".zip", {{"fgrp_ver_3.dat",
                         button_ini("fgrp", {{{"btn_code=f1", "btn_url_exe_opt=PNG=pics/f.png"}}})},
                        {"pics/f.png", png_bytes}}));
    ASSERT_TRUE(write_test_zip(count + ".zip",
                               {{"cgrp_ver_1.dat", button_ini("cgrp", {{{"btn_code=c1"}}})}}));
    settings([](TNY_dadi_config& c) {
        auto tab = std::make_unique<TNY_dadi_button_group_info>();
        tab->Fbtn_code = "fgrp";
        tab->Fbtn_order = "00007";
        c.Env_buttons_grp_caption.Add_button("fgrp", tab);
    });
    button_package_list() = {"FUNC|" + func, "COUNT|" + count};
    config()->extract_buttons_from_zip(utfk_func);
    EXPECT_FALSE(QFile::exists(func + ".zip"));
    EXPECT_TRUE(QFile::exists(func + ".dat"));
    EXPECT_TRUE(QFile::exists(buttons + "pics/f.png"));
    ASSERT_NE(func_btn_list().find_button("f1"), nullptr);
    EXPECT_EQ(func_btn_list().find_button("f1")->Fbtn_order, "0000700001");
    EXPECT_EQ(count_btn_list().Count(), 0);
    EXPECT_TRUE(QFile::exists(count + ".zip"));

    config()->extract_buttons_from_zip(utfk_count);
    EXPECT_NE(count_btn_list().find_button("c1"), nullptr);
    EXPECT_FALSE(QFile::exists(count + ".zip"));
    // A package whose zip is gone still loads its unpacked file.
    func_btn_list().clear();
    config()->extract_buttons_from_zip(utfk_all);
    EXPECT_NE(func_btn_list().find_button("f1"), nullptr);
}

TEST_F(ButtonPackages, HostilePackageWritesNothingOutsideAndLoadsNothing) {
    const QString pkg = buttons + "evil_ver_1";
    ASSERT_TRUE(
        write_test_zip(pkg + ".zip", {{"evil_ver_1.dat", button_ini("evil", {{{"btn_code=e"}}})},
                                      {"../../escaped.txt", "owned"}}));
    config()->set_func_buttons(pkg + ".dat", pkg + ".zip");
    EXPECT_FALSE(QFile::exists(pkg + ".zip"));  // not tried again until the server resends it
    EXPECT_EQ(func_btn_list().Count(), 0);
    EXPECT_FALSE(QFile::exists(pkg + ".dat"));
    config()->extract_buttons_from_zip(utfk_all);
    button_package_list() = {"FUNC|" + pkg};
    config()->extract_buttons_from_zip(utfk_all);
    EXPECT_EQ(func_btn_list().Count(), 0);
    QDirIterator it(dir.path(), {"escaped.txt"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext());
    EXPECT_FALSE(QFile::exists(QFileInfo(dir.path()).absolutePath() + "/escaped.txt"));
}

TEST_F(ButtonPackages, UnzipTargets) {
    EXPECT_TRUE(unzip_file(dir.path() + "/none.zip", ""));
    const QString z = dir.path() + "/a.zip";
    ASSERT_TRUE(write_test_zip(z, {{"in/x.txt", "x"}}));
    EXPECT_TRUE(unzip_file(z, dir.path() + "/t1/t2"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/t1/t2/in/x.txt"));
    EXPECT_FALSE(QFile::exists(z));

    // The program data folder, not a folder of that name.
    const QString name = "zz_unzip_test_" + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(write_test_zip(z, {{QFile::encodeName(name), "x"}}));
    EXPECT_TRUE(unzip_file(z, "VELMOR_MESSENGER_DIR"));
    const QString landed = QDir(get_program_data_dir(true)).filePath(name);
    EXPECT_TRUE(QFile::exists(landed));
    QFile::remove(landed);
    EXPECT_FALSE(QFile::exists(dir.path() + "/VELMOR_MESSENGER_DIR"));
}

}  // namespace
