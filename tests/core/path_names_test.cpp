// The shared outside-name check.
#include "core/path_names.h"

#include <gtest/gtest.h>

namespace {

TEST(PathNames, RefusesEveryNameThatCouldLeaveItsFolder) {
    struct Case {
        QString name;
        bool safe;
    } cases[] = {
        {"room_1234", true},
        {QString::fromUtf8("한국어 파일.txt"), true},
        {"a..b", true},  // dots inside a name stay inside the folder
        {".hidden", true},
        {QString(255, u'x'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"::_ver_1.zip", false},  // QDir::filePath keeps it apart from the folder
        {"a:b", true},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {QString("a") + QChar(0) + "b", false},
        {"tab\there", false},
        {QString("del") + QChar(0x7F), false},
        {QString(256, u'x'), false},
        {QString(86, QChar(0xD55C)), false},  // 258 bytes in UTF-8
        {QString(85, QChar(0xD55C)), true},   // 255 bytes
        {QString(QChar(0xD800)), false},      // lone surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_safe_path_name(c.name), c.safe) << c.name.toStdString();
}

}  // namespace
