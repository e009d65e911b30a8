// The settings window tests' fixture: a fresh settings file per test in the program's
// temporary folder, the window's calls reset, and reading keys back from the file.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "config/dadi_config.h"
#include "dialogs/dialogs_fixture.h"
#include "settings_ui/setup_calls.h"

extern QString g_settings_dir;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ini_ = QDir(g_settings_dir).filePath(QStringLiteral("nyx_config.ini"));
        QFile::remove(ini_);
        create_config(ini_);
        set_setup_calls({});
    }
    void TearDown() override { set_setup_calls({}); }

    // The key as the file holds it; "<none>" when missing.
    [[nodiscard]] QString key(const char* section, const char* name) const {
        return config()->ReadString(QLatin1String(section), QLatin1String(name),
                                    QStringLiteral("<none>"));
    }
    QString ini_;
};
