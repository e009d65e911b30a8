// The shipped emoticon set as the build draws it, loaded the way the main window loads it, and
// the typed forms that show as its pictures.
#include <gtest/gtest.h>

#include <QImage>

#include "graphics/emoticon_faces.h"
#include "graphics/emoticons.h"

namespace {

TNY_emoticons shipped_set() {
    TNY_emoticons t;
    t.skin_emoticon_dir = QStringLiteral(NY_PROGRAM_DIR "skin/emoticons/default/");
    t.skin_emoticon_ext = QStringLiteral("png");
    t.skin_face_name = QStringLiteral("0");
    t.skin_obj_name = QStringLiteral("10");
    t.skin_max_face = kEmoticonSetFaces;
    t.skin_max_object = kEmoticonSetObjects;
    t.emoticon_set_default(-1);
    return t;
}

}  // namespace

TEST(EmoticonSet, ShippedSetLoadsEveryFaceAndObject) {
    const TNY_emoticons t = shipped_set();
    EXPECT_EQ(t.Count(), kEmoticonSetFaces + kEmoticonSetObjects);
    EXPECT_EQ(t.width, kEmoticonSetSize);
    EXPECT_EQ(t.height, kEmoticonSetSize);
    // Faces first, then objects, in number order.
    EXPECT_EQ(t.find_keyname(0), QStringLiteral("01"));
    EXPECT_EQ(t.find_keyname(kEmoticonSetFaces - 1), QStringLiteral("060"));
    EXPECT_EQ(t.find_keyname(kEmoticonSetFaces), QStringLiteral("101"));
    EXPECT_EQ(t.find_keyname(kEmoticonSetFaces + kEmoticonSetObjects - 1), QStringLiteral("1060"));
    const QImage heart(t.find_filename(kEmoticonSetFaces));
    ASSERT_EQ(heart.size(), QSize(kEmoticonSetSize, kEmoticonSetSize));
    // A colour picture on a transparent ground.
    EXPECT_EQ(qAlpha(heart.pixel(0, 0)), 0);
    const QRgb middle = heart.pixel(kEmoticonSetSize / 2, kEmoticonSetSize / 2);
    EXPECT_GT(qRed(middle), 150);
    EXPECT_LT(qGreen(middle), 120);
}

TEST(EmoticonSet, TypedFormsBecomeTheirTags) {
    const TNY_emoticons t = shipped_set();
    struct TCase {
        const char* text;
        const char* shown;
    } const cases[] = {
        {":)", "/01/"},
        {"hi :D", "hi /02/"},
        {";) ok", "/03/ ok"},
        {"I <3 it", "I /101/ it"},
        {"done :-)", "done /01/"},       // the longer form wins
        {"thanks :).", "thanks /01/."},  // punctuation may follow
        {"(y) (n)", "/102/ /103/"},
        {"a:)", "a:)"},  // only as a word of its own
        {":)b", ":)b"},
        {"see http://x.org/a", "see http://x.org/a"},
        {"/01/ and :(", "/01/ and /04/"},  // existing tags stay
        {"no forms here", "no forms here"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(eml_text_forms_to_tags(QString::fromUtf8(c.text), t, u'/', u'/'),
                  QString::fromUtf8(c.shown))
            << c.text;
    EXPECT_EQ(eml_text_form_key(t, QStringLiteral("<3")), QStringLiteral("101"));
    // Without the set's pictures a form stays text.
    const TNY_emoticons empty;
    EXPECT_EQ(eml_text_forms_to_tags(QStringLiteral(":)"), empty, u'/', u'/'),
              QStringLiteral(":)"));
    EXPECT_TRUE(eml_text_form_key(empty, QStringLiteral(":)")).isEmpty());
}

// Every typed form names one picture only.
TEST(EmoticonSet, TypedFormsAreUnique) {
    QStringList all;
    for (const auto* set : {&kEmoticonFaces})
        for (const TNY_emoticon_face& f : *set)
            all << QString::fromUtf8(f.text_forms.data(), qsizetype(f.text_forms.size()))
                       .split(u' ', Qt::SkipEmptyParts);
    for (const TNY_emoticon_face& f : kEmoticonObjects)
        all << QString::fromUtf8(f.text_forms.data(), qsizetype(f.text_forms.size()))
                   .split(u' ', Qt::SkipEmptyParts);
    const int count = int(all.size());
    all.removeDuplicates();
    EXPECT_EQ(all.size(), count);
}
