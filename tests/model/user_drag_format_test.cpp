// The own drag format: the line layouts of each kind of dragged item, the text form of the
// clipboard lines, and the trip through a QMimeData as a drag or the clipboard carries it.
#include "model/user_drag_format.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <memory>

#include "model/contacts_item.h"
#include "model/friends.h"
#include "platform/ansi_codec.h"

namespace {

QString fields(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* f : list) out << QString::fromUtf8(f);
    return out.join(QChar(7));
}

struct Registered {
    Registered() { register_user_drag_formats(); }
    ~Registered() { unregister_user_drag_formats(); }
};

}  // namespace

TEST(UserDragFormat, LinesOfEachKindOfItem) {
    TNY_contacts_item contact;
    contact.user_id = "kim";
    contact.user_name = QString::fromUtf8("김철수");
    contact.user_state = 3;
    contact.user_tel_ipphone_trk = "9";
    contact.user_tel_ipphone = "1234";
    contact.user_tel_mobile = "010-1111-2222";
    contact.user_tel_home = "02-333";
    contact.user_tel_office = "02-444";
    contact.user_tel_company = "5555";
    contact.user_tel_fax = "02-666";

    TNY_select_users picked;
    picked.user_id = "lee";
    picked.user_name = "Lee";
    picked.user_state = 1;
    picked.user_tel_ipphone_trk = "9";  // only registry contacts carry the trunk prefix
    picked.user_tel_ipphone = "77";
    picked.user_tel_mobile = "010";
    picked.user_tel_company = "88";

    TNY_user_DataFormat drag;
    drag.Add_user(&contact);
    drag.Add_user(&picked);
    drag.Add_user(static_cast<const TNY_contacts_item*>(nullptr));
    drag.Add_user(static_cast<const TNY_select_users*>(nullptr));
    drag.Add_text("line7", "park", "a\tsubject");
    ASSERT_EQ(drag.drag_user().size(), 3);
    EXPECT_EQ(drag.drag_user()[0], fields({"kim", "김철수", "3", "91234", "010-1111-2222", "02-333",
                                           "02-444", "95555", "02-666"}));
    EXPECT_EQ(drag.drag_user()[1], fields({"lee", "Lee", "1", "77", "010", "", "", "88", ""}));
    EXPECT_EQ(drag.drag_user()[2], fields({"line7", "park", "a\tsubject"}));
    // The key is always the first field.
    for (const QString& line : drag.drag_user())
        EXPECT_FALSE(line.section(QChar(7), 0, 0).isEmpty());
}

TEST(UserDragFormat, ClearAnnouncesAndEmpties) {
    TNY_user_DataFormat drag;
    int changing = 0;
    drag.OnChanging = [&] { ++changing; };
    EXPECT_TRUE(drag.NeedsData());
    EXPECT_FALSE(drag.HasData());
    drag.Add_text("k", "u", "t");
    EXPECT_TRUE(drag.HasData());
    EXPECT_FALSE(drag.NeedsData());
    drag.Clear();
    EXPECT_EQ(changing, 1);
    EXPECT_TRUE(drag.NeedsData());
}

TEST(UserDragFormat, ClipboardTextSplitsEveryLineEnd) {
    struct Case {
        const char* text;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        TNY_user_ClipboardFormat clip;
        clip.Lines = {"old"};
        clip.Assign(QString::fromUtf8(c.text));
        EXPECT_EQ(clip.Lines, c.lines) << c.text;
        EXPECT_EQ(clip.HasData(), !c.lines.isEmpty()) << c.text;
    }
    TNY_user_ClipboardFormat clip;
    clip.Lines = {"a", "b"};
    EXPECT_EQ(clip.AssignTo(), QStringLiteral("a\r\nb\r\n"));
    TNY_user_DataFormat drag;
    drag.Assign(clip);
    EXPECT_EQ(drag.drag_user(), clip.Lines);
    TNY_user_ClipboardFormat back;
    drag.AssignTo(back);
    EXPECT_EQ(back.Lines, clip.Lines);
}

TEST(UserDragFormat, TravelsThroughMimeDataOnlyWhileRegistered) {
    TNY_user_DataFormat drag;
    drag.Add_text("k1", "kim", QString::fromUtf8("회의 자료"));
    drag.Add_text("k2", "lee", "plain");

    // Not registered: nothing is offered and nothing read.
    std::unique_ptr<QMimeData> bare(drag.make_mime_data());
    EXPECT_TRUE(bare->formats().isEmpty());

    Registered registered;
    EXPECT_TRUE(user_drag_format_registered(ddSource));
    EXPECT_TRUE(user_drag_format_registered(ddTarget));
    EXPECT_EQ(TNY_user_ClipboardFormat::GetClipboardFormat(), 9977);
    std::unique_ptr<QMimeData> data(drag.make_mime_data());
    const QString own = QLatin1String(kUserDragFormatName);
    ASSERT_EQ(data->formats().value(0), own);  // offered before the plain text
    const QString text = QString::fromUtf8("k1\x07kim\x07회의 자료\r\nk2\x07lee\x07plain\r\n");
    EXPECT_EQ(data->data(own), to_ansi(text) + '\0');
    EXPECT_EQ(data->text(), text);

    TNY_user_DataFormat dropped;
    ASSERT_TRUE(dropped.read_mime_data(data.get()));
    EXPECT_EQ(dropped.drag_user(), drag.drag_user());

    // Data without the own format, or with no data at all, leaves the lines alone.
    QMimeData plain;
    plain.setText("k9\x07x\x07y");
    EXPECT_FALSE(dropped.read_mime_data(&plain));
    EXPECT_FALSE(dropped.read_mime_data(nullptr));
    EXPECT_EQ(dropped.drag_user(), drag.drag_user());

    // An empty drag offers nothing.
    TNY_user_DataFormat empty;
    std::unique_ptr<QMimeData> none(empty.make_mime_data());
    EXPECT_TRUE(none->formats().isEmpty());

    unregister_user_drag_formats();
    EXPECT_FALSE(dropped.read_mime_data(data.get()));
}
