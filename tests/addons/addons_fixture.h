// The add-on tests' fixture: a fresh settings file per test in the program's temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "config/dadi_config.h"
#include "dialogs/dialogs_fixture.h"

extern QString g_addons_dir;

class AddonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString ini = QDir(g_addons_dir).filePath(QStringLiteral("nyx_config.ini"));
        QFile::remove(ini);
        create_config(ini);
    }
};
