// The count read out of a counted button's answer, in every answer form.
#include "main_window/button_counts.h"

#include <gtest/gtest.h>

// Each row gives a button's sn, the raw answer and the expected result. JSON cut off before its
// closing brace gives no result, while text after the brace is ignored and a count that is no
// number gives 0. In XML a name inside the answer replaces sn as the key, and unseencount 6 wins
// over cnt 4. Minus two in XML becomes 0, yet a plain "-3" gives 3.
TEST(ButtonCounts, EveryAnswerFormGivesItsKeyAndCount) {
    const struct {
        const char* sn;
        const char* answer;
        const char* key;  // nullptr: nothing posted
        int count;
    } rows[] = {
        {"mail", "12", "mail", 12},
        {"mail", " 7 ", "mail", 7},
        {"JSON@unseencount", R"({"unseencount":3,"other":9} trailing })", "JSON@unseencount", 3},
        {"JSON@unseencount", R"({"unseencount":"x"})", "JSON@unseencount", 0},
        {"JSON@unseencount", R"({"unseencount":3)", nullptr, 0},
        {"mail", "<r><systemname>approval</systemname><count>-2</count></r>", "approval", 0},
        {"mail", "<r><foldername>inbox</foldername><cnt>4</cnt><unseencount>6</unseencount></r>",
         "inbox", 6},
        {"mail", "<r><count>5</count></r>", "mail", 5},
        {"mail", "you have 5 new", "mail", 5},
        {"mail", "nothing new", "mail", 0},
        {"mail", "-3", "mail", 3},
        {"mail", "", nullptr, 0},
        {" ", "12", nullptr, 0},
    };
    for (const auto& r : rows) {
        const auto got = read_button_count(QString::fromUtf8(r.sn), QString::fromUtf8(r.answer));
        if (!r.key) {
            EXPECT_FALSE(got) << r.answer;
            continue;
        }
        // This stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(got) << r.answer;
        EXPECT_EQ(got->key, QString::fromUtf8(r.key)) << r.answer;
        EXPECT_EQ(got->count, r.count) << r.answer;
    }
}
