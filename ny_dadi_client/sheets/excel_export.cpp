// The exports: each column set with its captions, widths and field formats, written as one
// ".xlsx" sheet by libxlsxwriter from the rows the window gives through the global events.
//
// Why a side file: the workbook is written to "<file>.part" and renamed over the chosen file
// only when it was written whole, so a failed export neither leaves a half file nor destroys
// the file it was to replace.
#include <xlsxwriter.h>

#include <QFile>
#include <QHash>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/text_lookup.h"
#include "model/addr_records.h"
#include "sheets/excel.h"
#include "sheets/excel_support.h"

namespace {

// One column of an export. Its place in the table is its place in the sheet, and its name is the
// key the window's event answers to, so a renamed column comes out empty until the window knows
// the new name.
struct TSheetColumn {
    const char* name;  // the column name FOnGetColumnValue receives
    int caption;       // its caption's dictionary number
    int width;         // pixels
    int size;          // the source's declared text length; cells are never cut to it
    bool wrap;
};

// The title row is merged from the first column to the last of this table, so a column added here
// widens the title with it.
const std::vector<TSheetColumn> kOpenListColumns = {
    {"user_name", 8000341, 600, 100, false},
    {"user_paycl_name", 8000342, 600, 100, false},
    {"user_comp_name", 8000617, 600, 200, false},
    {"user_group_name", 8000343, 600, 200, false},
};
const std::vector<TSheetColumn> kRecvUserColumns = {
    {"recv_name", 2425, 400, 50, false},
    {"read_date", 2434, 400, 50, false},
};
// Recipients, referees and contents may run long, so these three wrap inside their width while the
// others stay on one line.
const std::vector<TSheetColumn> kMsgColumns = {
    {"send_date", 2428, 100, 15, false},        {"subject", 2429, 100, 50, false},
    {"send_name", 2426, 100, 50, false},        {"recv_name", 2425, 100, 50, true},
    {"recv_refer_name", 99900, 100, 100, true}, {"contents", 2441, 200, 15, true},
};
// A chat line gives its day and its time in the first two columns.
const std::vector<TSheetColumn> kChatColumns = {
    {"send_date", 10000092, 100, 15, false},
    {"subject", 10000093, 100, 50, false},
    {"send_name", 10000094, 100, 50, false},
    {"contents", 10000095, 200, 15, true},
};
// import_excel_addr reads these fourteen back by position, columns A to N, so the order is a
// contract with save_addr. The names must also match the keys of excel_addr_value.
const std::vector<TSheetColumn> kAddrColumns = {
    {"user_name", 99500, 120, 15, false},          {"class_name", 99501, 100, 15, false},
    {"user_tel_mobile", 99502, 100, 20, false},    {"user_email", 99503, 100, 50, false},
    {"user_tel_home", 99504, 100, 15, false},      {"user_tel_office", 99505, 100, 15, false},
    {"user_tel_fax", 99506, 100, 15, false},       {"user_company", 99507, 200, 50, false},
    {"user_company_dept", 99508, 120, 50, false},  {"user_birthday", 99509, 100, 15, false},
    {"user_addr_no", 99511, 80, 15, false},        {"user_address", 99512, 300, 100, false},
    {"user_office_addr_no", 99513, 80, 15, false}, {"user_office_address", 99514, 300, 100, false},
};

// The most characters a cell of the format holds.
constexpr qsizetype kCellMaxChars = 32767;

// The callers fill this by position: {false, true} means no title row but formatted fields, so the
// order of the two members matters.
struct TExportLook {
    bool title = false;          // a merged title row above the captions
    bool field_formats = false;  // left, centred, wrapping as the column says
};

struct TWorkbookFree {
    void operator()(lxw_workbook* w) const {
        // Only for a workbook not closed: closing writes it; here nothing should be written.
        if (w) lxw_workbook_free(w);
    }
};

// The cut comes before the conversion because the limit counts characters, not bytes: 40000 Hangul
// letters become 32767 characters and 98301 bytes. Without it libxlsxwriter refuses the longer
// text and one long memo would fail the whole export.
QByteArray cell_text(const QString& text) {
    return text.left(kCellMaxChars).toUtf8();
}

// Writes the sheet into part_path; the failure text in words, empty on success.
QString write_workbook(const QByteArray& part_path, const std::vector<TSheetColumn>& columns,
                       const TExportLook& look, const QString& title) {
    // The library writes part_path at workbook_close, so each early return below only drops the
    // book through its deleter.
    std::unique_ptr<lxw_workbook, TWorkbookFree> book(workbook_new(part_path.constData()));
    if (!book) return QStringLiteral("the file cannot be made");
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), nullptr);
    if (!sheet) return QStringLiteral("no sheet");

    // Entries that stay null mean the library's default format, so the writes below need no second
    // branch for a plain export.
    std::vector<lxw_format*> formats(columns.size(), nullptr);
    if (look.field_formats) {
        for (size_t i = 0; i < columns.size(); ++i) {
            lxw_format* f = workbook_add_format(book.get());
            // Horizontal and vertical alignment are kept apart in a format, so the second call
            // adds to the first and does not replace it.
            format_set_align(f, LXW_ALIGN_LEFT);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            if (columns[i].wrap) format_set_text_wrap(f);
            formats[i] = f;
        }
    }
    // Needs at least one column, since size() - 1 would wrap on an empty table.
    const auto last = lxw_col_t(columns.size() - 1);
    // The next sheet row to write. With a title the captions go to row 1 and the first record to
    // row 2; without one they go to rows 0 and 1.
    lxw_row_t row = 0;
    lxw_error e = LXW_NO_ERROR;
    if (look.title) {
        lxw_format* f = workbook_add_format(book.get());
        format_set_font_size(f, 12);
        format_set_bold(f);
        format_set_font_color(f, LXW_COLOR_WHITE);
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, 0x808080);  // 50 % grey
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        // libxlsxwriter refuses to merge a single cell, so an export with a title needs at least
        // two columns.
        e = worksheet_merge_range(sheet, 0, 0, 0, last, cell_text(title).constData(), f);
        if (e != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(e));
        row = 1;
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto col = lxw_col_t(i);
        e = worksheet_set_column_pixels(sheet, col, col, uint32_t(columns[i].width), formats[i]);
        if (e == LXW_NO_ERROR)
            e = worksheet_write_string(sheet, row, col,
                                       cell_text(dictionary_text(columns[i].caption)).constData(),
                                       formats[i]);
        if (e != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(e));
    }
    ++row;
    const TNY_xls_event& ev = xls_event();
    // The window alone ends this loop by answering false; no count is known beforehand.
    // FOnGetNextRecord is called before the values of a row are asked for, so a window may move
    // its cursor there. Running past the format's last row makes the write fail and ends the
    // export with an error.
    for (int rec = 0; ev.FOnGetNextRecord && ev.FOnGetNextRecord(rec); ++rec, ++row) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const QString value = ev.FOnGetColumnValue
                                      ? ev.FOnGetColumnValue(rec, QLatin1String(columns[i].name))
                                      : QString();
            // Each value goes out as text, even one that looks like a number: 01012345678 keeps
            // its leading zero, and a value beginning with "=" does not become a formula.
            e = worksheet_write_string(sheet, row, lxw_col_t(i), cell_text(value).constData(),
                                       formats[i]);
            if (e != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(e));
        }
    }
    // Ownership has to be given up here: with get() the deleter would free the book a second time.
    e = workbook_close(book.release());  // writes and frees, also on failure
    if (e != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(e));
    return {};
}

// The frame around every export: it writes the side file, moves it into place, and turns any
// failure text into one notice. An empty error means success throughout. The routine name only
// labels the notice, as in "[save_excel] no file name".
bool run_export(QObject* owner, const char* routine, const QString& file_path,
                const std::vector<TSheetColumn>& columns, const TExportLook& look,
                const QString& title) {
    // "/tmp/list.xlsx" is written as "/tmp/list.xlsx.part"; the same folder keeps the rename
    // within one file system.
    const QString part = file_path + QStringLiteral(".part");
    // The library and std::rename take bytes, so names go through Qt's file name encoding; a plain
    // toUtf8 could differ from it on some systems.
    const QByteArray part_path = QFile::encodeName(part);
    QString error;
    if (file_path.trimmed().isEmpty()) {
        error = QStringLiteral("no file name");
    } else {
        // Clears what an interrupted export may have left under this name.
        QFile::remove(part);
        error = write_workbook(part_path, columns, look, title);
        // QFile::rename refuses a target that exists, whereas std::rename replaces it on POSIX
        // systems. The move is tried only after a whole write, so the old file stays until then.
        if (error.isEmpty() &&
            std::rename(part_path.constData(), QFile::encodeName(file_path).constData()) != 0)
            error = QStringLiteral("the file cannot be replaced: ") + file_path;
    }
    if (error.isEmpty()) return true;
    QFile::remove(part);
    sheet_notice(owner, QLatin1Char('[') + QLatin1String(routine) + QStringLiteral("] ") + error);
    return false;
}

}  // namespace

QString excel_open_list_title(const QString& room_title) {
    return fill_text_argument(dictionary_text(8000344), room_title);
}

bool save_excel_open_list(QObject* owner, const QString& title, const QString& file_path) {
    return run_export(owner, "save_excel_msg", file_path, kOpenListColumns, {true, true}, title);
}

bool save_excel_recv_users(QObject* owner, const QString& title, const QString& file_path) {
    return run_export(owner, "save_excel_msg", file_path, kRecvUserColumns, {true, true}, title);
}

bool save_excel_msg(QObject* owner, const QString& file_path) {
    return run_export(owner, "save_excel_msg", file_path, kMsgColumns, {false, true}, {});
}

bool save_excel_chat(QObject* owner, const QString& file_path) {
    return run_export(owner, "save_excel_msg", file_path, kChatColumns, {false, true}, {});
}

// No title row here: the captions stand in the first row, the one an import leaves out. With a
// title above them, the captions would come back as a contact.
bool save_excel(QObject* owner, const QString& file_path) {
    return run_export(owner, "save_excel", file_path, kAddrColumns, {false, false}, {});
}

// Looks the column up in a table of member pointers built at the first call. A column added to
// kAddrColumns needs its entry here too, or it exports as empty cells.
QString excel_addr_value(const TNY_addr_record& r, const QString& column) {
    static const QHash<QString, QString TNY_addr_record::*> fields = {
        {QStringLiteral("user_name"), &TNY_addr_record::addr_caption},
        {QStringLiteral("class_name"), &TNY_addr_record::addr_class},
        {QStringLiteral("user_tel_mobile"), &TNY_addr_record::addr_tel_mobile},
        {QStringLiteral("user_email"), &TNY_addr_record::addr_mail},
        {QStringLiteral("user_tel_home"), &TNY_addr_record::addr_tel_home},
        {QStringLiteral("user_tel_office"), &TNY_addr_record::addr_tel_company},
        {QStringLiteral("user_tel_fax"), &TNY_addr_record::addr_tel_fax},
        {QStringLiteral("user_company"), &TNY_addr_record::addr_company},
        {QStringLiteral("user_company_dept"), &TNY_addr_record::addr_dept},
        {QStringLiteral("user_birthday"), &TNY_addr_record::addr_birth},
        {QStringLiteral("user_addr_no"), &TNY_addr_record::addr_home_addr_code},
        {QStringLiteral("user_address"), &TNY_addr_record::addr_home_addr},
        {QStringLiteral("user_office_addr_no"), &TNY_addr_record::addr_comp_addr_code},
        {QStringLiteral("user_office_address"), &TNY_addr_record::addr_comp_addr},
    };
    const auto it = fields.constFind(column);
    return it == fields.constEnd() ? QString() : r.*(it.value());
}
