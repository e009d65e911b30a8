// Shared pieces of the spreadsheet tests: rows handed to an export through the global events,
// the notices the routines show, the entries of a written ".xlsx" read straight from the
// archive, and small archives made in memory.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <map>

#include "app/sheets_wiring.h"
#include "qt_print.h"
#include "sheets/excel.h"
#include "sheets/excel_support.h"

using TSheetRow = QHash<QString, QString>;

class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        install_sheet_calls();
        // The balloon is recorded and still shown, as in the running client.
        TNY_sheet_calls calls = sheet_calls();
        calls.display_hint_animate = [this, show = calls.display_hint_animate](
                                         QObject* owner, const QString& text,
                                         const QString& caption, int ms) {
            notices << text + u'|' + caption + u'|' + QString::number(ms);
            show(owner, text, caption, ms);
        };
        set_sheet_calls(calls);
    }
    void TearDown() override {
        clear_xls_event();
        set_sheet_calls({});
    }

    // The export pulls these rows.
    void give_rows(const QList<TSheetRow>& rows) {
        given = rows;
        xls_event().FOnGetNextRecord = [this](int rec) { return rec < given.size(); };
        xls_event().FOnGetColumnValue = [this](int rec, const QString& column) {
            return given[rec].value(column);
        };
    }
    // The import's rows as the window's list view would get them.
    void take_rows() {
        xls_event().FOnUserDefinedImport = [this](const QStringList& values) { taken << values; };
    }

    [[nodiscard]] QString path(const QString& name) const { return dir.path() + u'/' + name; }

public:
    // One entry of a zip file; empty when absent.
    static QByteArray entry(const QString& zip_path, const char* name) {
        int e = 0;
        zip_t* z = zip_open(QFile::encodeName(zip_path).constData(), ZIP_RDONLY, &e);
        if (!z) return {};
        QByteArray out;
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            char buf[4096];
            for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;) out.append(buf, n);
            zip_fclose(f);
        }
        zip_discard(z);
        return out;
    }

protected:
    // A zip file of these entries.
    void write_zip(const QString& zip_path, const std::map<std::string, QByteArray>& entries) {
        int e = 0;
        zip_t* z = zip_open(QFile::encodeName(zip_path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
        ASSERT_TRUE(z);
        for (const auto& [name, data] : entries) {
            kept_.push_back(data);
            zip_source_t* s = zip_source_buffer(z, kept_.back().constData(),
                                                zip_uint64_t(kept_.back().size()), 0);
            ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
        kept_.clear();
    }
    // Every row of the file's first sheet, all cells up to columns.
    static QList<QStringList> read_back(const QString& file, int columns) {
        TNY_sheet_table table;
        QString error;
        EXPECT_TRUE(read_sheet_file(file, columns, table, error)) << error.toStdString();
        return table.rows;
    }

    QTemporaryDir dir;
    QList<TSheetRow> given;
    QList<QStringList> taken;
    QStringList notices;

private:
    std::vector<QByteArray> kept_;
};
