// The legacy ".xls" reader: the "Workbook" (or Excel 5 "Book") stream of the compound file,
// then the BIFF records of the book's globals (shared strings, number formats, cell formats,
// the sheets' places) and of its first worksheet.
//
// Why our own reader and not a library: the file comes from outside, and the one library at
// hand took lengths from the file into fixed buffers (a crafted file made it read far past
// one) and refused ordinary files that hold an empty text cell. Every count and offset here is
// checked against the bytes that are really there before it is used, every sector chain is
// bounded by the number of sectors, and nothing is allocated by a size the file states.
#include <QHash>
#include <cstring>
#include <set>
#include <vector>

#include "platform/ansi_codec.h"
#include "sheets/excel_support.h"

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// The most bytes of a directory or of the mini stream's table read: far more than any book
// holds (65,536 entries), and a chain in a circle stops there.
constexpr qint64 kMaxTableBytes = qint64(8) << 20;
constexpr quint32 kNoStream = 0xFFFFFFFF;

quint16 u16(const QByteArray& b, qsizetype at) {
    return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8));
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16);
}

// ---- the compound file ----------------------------------------------------------------------

class TCompoundFile {
public:
    bool open(const QByteArray& file, QString& error) {
        file_ = file;
        if (file_.size() < 512 || !file_.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
            error = QStringLiteral("not a compound file");
            return false;
        }
        const int shift = u16(file_, 0x1E);
        if (shift != 9 && shift != 12) {
            error = QStringLiteral("unknown sector size");
            return false;
        }
        sector_ = 1 << shift;
        mini_cutoff_ = u32(file_, 0x38);
        if (file_.size() <= sector_) {
            error = QStringLiteral("the file is cut short");
            return false;
        }
        sectors_ = quint32((file_.size() - sector_ + sector_ - 1) / sector_);
        // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
        const quint32 fat_count = u32(file_, 0x2C);
        if (fat_count == 0 || fat_count > sectors_) {
            error = QStringLiteral("malformed sector table");
            return false;
        }
        std::vector<quint32> fat_sectors;
        for (int i = 0; i < 109 && fat_sectors.size() < fat_count; ++i)
            fat_sectors.push_back(u32(file_, 0x4C + 4 * i));
        quint32 difat = u32(file_, 0x44);
        for (quint32 steps = 0; fat_sectors.size() < fat_count; ++steps) {
            if (difat >= sectors_ || steps > sectors_) {
                error = QStringLiteral("malformed sector table");
                return false;
            }
            const qsizetype at = offset(difat);
            const int per = sector_ / 4 - 1;
            for (int i = 0; i < per && fat_sectors.size() < fat_count; ++i)
                fat_sectors.push_back(word(at + 4 * i));
            difat = word(at + 4 * per);
        }
        fat_.reserve(fat_sectors.size() * sector_ / 4);
        for (const quint32 s : fat_sectors) {
            if (s >= sectors_) {
                error = QStringLiteral("malformed sector table");
                return false;
            }
            const qsizetype at = offset(s);
            for (int i = 0; i < sector_ / 4; ++i) fat_.push_back(word(at + 4 * i));
        }
        QByteArray dir;
        if (!chain(fat_, u32(file_, 0x30), -1, false, dir, error)) return false;
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            TEntry e;
            const int name_bytes = std::min<int>(u16(dir, at + 64), 64);
            for (int i = 0; i + 1 < name_bytes; i += 2)
                if (const quint16 ch = u16(dir, at + i)) e.name += QChar(ch);
            e.type = uchar(dir[at + 66]);
            e.start = u32(dir, at + 116);
            e.size = u32(dir, at + 120);
            entries_.push_back(e);
        }
        if (entries_.empty() || entries_[0].type != 5) {
            error = QStringLiteral("the file has no root entry");
            return false;
        }
        return true;
    }

    // The bytes of the first stream of that name (case as it may be); false when it is absent
    // or its sectors are not all there.
    bool stream(const QString& name, QByteArray& out, QString& error) {
        for (const TEntry& e : entries_) {
            if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
            if (e.size >= mini_cutoff_) return chain(fat_, e.start, e.size, false, out, error);
            if (!mini_ready_ && !load_mini(error)) return false;
            return chain(mini_fat_, e.start, e.size, true, out, error);
        }
        error = QStringLiteral("no ") + name + QStringLiteral(" stream");
        return false;
    }

private:
    struct TEntry {
        QString name;
        int type = 0;
        quint32 start = kEndOfChain, size = 0;
    };

    [[nodiscard]] qsizetype offset(quint32 sector) const { return qsizetype(sector + 1) * sector_; }
    // A little-endian word of the file; 0xFFFFFFFF past its end.
    [[nodiscard]] quint32 word(qsizetype at) const {
        return at + 4 <= file_.size() ? u32(file_, at) : kNoStream;
    }

    bool load_mini(QString& error) {
        mini_ready_ = true;
        if (!chain(fat_, entries_[0].start, entries_[0].size, false, mini_stream_, error))
            return false;
        QByteArray table;
        const quint32 first = u32(file_, 0x3C);
        if (first != kEndOfChain && !chain(fat_, first, -1, false, table, error)) return false;
        for (qsizetype at = 0; at + 4 <= table.size(); at += 4) mini_fat_.push_back(u32(table, at));
        return true;
    }

    // Follows the chain from start through table, gathering size bytes (-1: the whole chain,
    // up to kMaxTableBytes) of the file's sectors, or of the mini stream's 64-byte sectors.
    bool chain(const std::vector<quint32>& table, quint32 start, qint64 size, bool mini,
               QByteArray& out, QString& error) const {
        out.clear();
        const int unit = mini ? 64 : sector_;
        const qsizetype limit = mini ? mini_stream_.size() : file_.size();
        const qint64 want = size < 0 ? std::min<qint64>(limit, kMaxTableBytes) : size;
        if (want > limit) {
            error = QStringLiteral("a stream is longer than the file");
            return false;
        }
        // A chain longer than there are sectors runs in a circle.
        const quint64 max_steps = mini ? quint64(mini_stream_.size() / 64) + 1 : sectors_;
        quint32 s = start;
        for (quint64 steps = 0; out.size() < want && s != kEndOfChain; ++steps) {
            if (s >= table.size() || steps > max_steps) {
                error = QStringLiteral("a stream's sectors are broken");
                return false;
            }
            const qsizetype at = mini ? qsizetype(s) * 64 : offset(s);
            if (at >= limit) {
                error = QStringLiteral("a stream's sectors are broken");
                return false;
            }
            const QByteArray& from = mini ? mini_stream_ : file_;
            out.append(from.constData() + at, std::min<qsizetype>(unit, limit - at));
            s = table[s];
        }
        if (size >= 0) {
            if (out.size() < size) {
                error = QStringLiteral("a stream is cut short");
                return false;
            }
            out.truncate(qsizetype(size));
        }
        return true;
    }

    QByteArray file_, mini_stream_;
    int sector_ = 512;
    quint32 sectors_ = 0, mini_cutoff_ = 4096;
    std::vector<quint32> fat_, mini_fat_;
    std::vector<TEntry> entries_;
    bool mini_ready_ = false;
};

// ---- BIFF records ---------------------------------------------------------------------------

struct TRecord {
    quint16 type = 0;
    QByteArray body;
};

// Bytes read across a record and the CONTINUE records after it. At the start of each
// continuation, a string's characters resume with a new flags byte.
class TPieces {
public:
    explicit TPieces(QList<QByteArray> pieces) : pieces_(std::move(pieces)) {}
    [[nodiscard]] bool bytes(qsizetype n, QByteArray* out) {
        while (n > 0) {
            if (!step()) return false;
            const qsizetype take = std::min(n, pieces_[piece_].size() - at_);
            if (out) out->append(pieces_[piece_].constData() + at_, take);
            at_ += take;
            n -= take;
        }
        return true;
    }
    [[nodiscard]] bool number(int width, quint32& v) {
        QByteArray b;
        if (!bytes(width, &b)) return false;
        v = width == 1 ? uchar(b[0]) : width == 2 ? u16(b, 0) : u32(b, 0);
        return true;
    }
    // A string of cch characters after its flags byte; high: two bytes a character.
    [[nodiscard]] bool characters(quint32 cch, bool high, QString& out) {
        while (cch > 0) {
            if (at_ == pieces_[piece_].size()) {
                if (piece_ + 1 >= pieces_.size()) return false;
                ++piece_;
                at_ = 0;
                quint32 flags = 0;
                if (!number(1, flags)) return false;
                high = flags & 1;
            }
            const qsizetype left = (pieces_[piece_].size() - at_) / (high ? 2 : 1);
            const quint32 take = quint32(std::min<qsizetype>(left, cch));
            if (take == 0) return false;
            const char* p = pieces_[piece_].constData() + at_;
            for (quint32 i = 0; i < take; ++i)
                out += high ? QChar(quint16(uchar(p[2 * i]) | (uchar(p[2 * i + 1]) << 8)))
                            : QChar(uchar(p[i]));
            at_ += qsizetype(take) * (high ? 2 : 1);
            cch -= take;
        }
        return true;
    }

private:
    // Moves to the next piece when this one is used up; false at the end.
    bool step() {
        while (at_ == pieces_[piece_].size()) {
            if (piece_ + 1 >= pieces_.size()) return false;
            ++piece_;
            at_ = 0;
        }
        return true;
    }
    QList<QByteArray> pieces_;
    qsizetype piece_ = 0, at_ = 0;
};

// Reads the stream's records one by one.
class TRecords {
public:
    TRecords(const QByteArray& stream, qsizetype from) : stream_(stream), at_(from) {}
    // The next record; false at the end of the stream or for a record cut short.
    bool next(TRecord& r) {
        if (at_ + 4 > stream_.size()) return false;
        r.type = u16(stream_, at_);
        const quint16 length = u16(stream_, at_ + 2);
        if (at_ + 4 + length > stream_.size()) {
            cut_ = true;
            return false;
        }
        r.body = stream_.mid(at_ + 4, length);
        at_ += 4 + length;
        return true;
    }
    // The record after this one is a CONTINUE: its body.
    bool continuation(QByteArray& body) {
        if (at_ + 4 > stream_.size() || u16(stream_, at_) != 0x003C) return false;
        TRecord r;
        if (!next(r)) return false;
        body = r.body;
        return true;
    }
    [[nodiscard]] bool cut() const { return cut_; }

private:
    const QByteArray& stream_;
    qsizetype at_;
    bool cut_ = false;
};

// Excel 5 strings are bytes in the book's code page.
QString code_page_text(const QByteArray& bytes, int code_page) {
    if (code_page == 0 || code_page == 1200 || code_page == 367) return QString::fromLatin1(bytes);
    QString text;
    return from_code_page("CP" + QByteArray::number(code_page), bytes, text) ? text
                                                                             : from_ansi(bytes);
}

// The cells of the book's first worksheet.
class TBiffBook {
public:
    TBiffBook(int columns, TNY_sheet_table& table) : columns_(columns), table_(table) {}

    bool read(const QByteArray& stream, QString& error) {
        TRecords records(stream, 0);
        TRecord r;
        if (!records.next(r) || r.type != 0x0809 || r.body.size() < 4 || u16(r.body, 2) != 0x0005) {
            error = QStringLiteral("not a readable Excel 97-2003 file: no book");
            return false;
        }
        biff8_ = u16(r.body, 0) == 0x0600;
        qint64 sheet_at = -1;
        while (records.next(r) && r.type != 0x000A) {
            const QByteArray& b = r.body;
            switch (r.type) {
                case 0x002F:  // FILEPASS
                    error = QStringLiteral("the file is protected by a password");
                    return false;
                case 0x0042:  // CODEPAGE
                    if (b.size() >= 2) code_page_ = u16(b, 0);
                    break;
                case 0x0022:  // DATEMODE
                    if (b.size() >= 2) date_1904_ = u16(b, 0) == 1;
                    break;
                case 0x041E:  // FORMAT
                    if (b.size() >= 3) {
                        QString code;
                        (void)text_at(b, 2, biff8_ ? 2 : 1, code);
                        formats_.insert(u16(b, 0), code);
                    }
                    break;
                case 0x00E0:  // XF
                    if (b.size() >= 4) xf_formats_.push_back(u16(b, 2));
                    break;
                case 0x0085:  // BOUNDSHEET: the first worksheet's place
                    if (b.size() >= 6 && sheet_at < 0 && uchar(b[5]) == 0) sheet_at = u32(b, 0);
                    break;
                case 0x00FC: {  // SST, with its CONTINUE records
                    QList<QByteArray> pieces{b};
                    for (QByteArray more; records.continuation(more);) pieces << more;
                    if (!read_strings(std::move(pieces))) {
                        error = QStringLiteral("the shared strings are malformed");
                        return false;
                    }
                    break;
                }
                default:
                    break;
            }
        }
        if (!ended(r, records, error)) return false;
        if (sheet_at < 0 || sheet_at >= stream.size()) {
            error = QStringLiteral("the file holds no readable sheet");
            return false;
        }
        return read_sheet(stream, qsizetype(sheet_at), error);
    }

private:
    // A string at b[at]: its character count (width bytes), then in BIFF8 a flags byte and
    // the counts of rich-text runs and phonetic data; the characters only.
    bool text_at(const QByteArray& b, qsizetype at, int width, QString& out) const {
        out.clear();
        TPieces p({b.mid(at)});
        quint32 cch = 0, flags = 0;
        if (!p.number(width, cch)) return false;
        if (!biff8_) {
            QByteArray bytes;
            if (!p.bytes(cch, &bytes)) return false;
            out = code_page_text(bytes, code_page_);
            return true;
        }
        if (!p.number(1, flags)) return false;
        quint32 skip = 0;
        if ((flags & 0x08) && !p.number(2, skip)) return false;
        if ((flags & 0x04) && !p.number(4, skip)) return false;
        return p.characters(cch, flags & 1, out);
    }

    bool read_strings(QList<QByteArray> pieces) {
        TPieces p(std::move(pieces));
        quint32 total = 0, unique = 0;
        if (!p.number(4, total) || !p.number(4, unique)) return false;
        for (quint32 i = 0; i < unique; ++i) {
            quint32 cch = 0, flags = 0, runs = 0, ext = 0;
            // A count larger than what is there ends the table where the bytes end.
            if (!p.number(2, cch)) return true;
            if (!p.number(1, flags)) return false;
            if ((flags & 0x08) && !p.number(2, runs)) return false;
            if ((flags & 0x04) && !p.number(4, ext)) return false;
            QString s;
            if (!p.characters(cch, flags & 1, s) || !p.bytes(qsizetype(runs) * 4, nullptr) ||
                !p.bytes(ext, nullptr))
                return false;
            strings_ << s;
        }
        return true;
    }

    // Whether the records ended at their EOF record, r the last one read.
    static bool ended(const TRecord& r, const TRecords& records, QString& error) {
        if (r.type == 0x000A && !records.cut()) return true;
        error = QStringLiteral("the file is cut short");
        return false;
    }

    [[nodiscard]] TNY_sheet_number_kind kind_of_xf(quint16 xf) const {
        if (xf >= xf_formats_.size()) return snk_number;
        const int id = xf_formats_[xf];
        return sheet_number_kind(id, formats_.value(id));
    }

    void put(quint32 row, quint32 col, const QString& text) {
        if (col >= quint32(columns_)) return;
        if (row >= quint32(cells_.size())) cells_.resize(row + 1, QStringList(columns_));
        cells_[row][int(col)] = text.trimmed();
    }
    void put_number(quint32 row, quint32 col, quint16 xf, double v) {
        put(row, col, sheet_number_text(v, kind_of_xf(xf), date_1904_));
    }
    static double rk_value(quint32 rk) {
        double v;
        if (rk & 2) {
            v = double(qint32(rk) >> 2);
        } else {
            const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
            std::memcpy(&v, &bits, sizeof v);
        }
        return rk & 1 ? v / 100 : v;
    }
    static double double_at(const QByteArray& b, qsizetype at) {
        const quint64 bits = quint64(u32(b, at)) | (quint64(u32(b, at + 4)) << 32);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    static QString error_text(int code) {
        switch (code) {
            case 0x00:
                return QStringLiteral("#NULL!");
            case 0x07:
                return QStringLiteral("#DIV/0!");
            case 0x0F:
                return QStringLiteral("#VALUE!");
            case 0x17:
                return QStringLiteral("#REF!");
            case 0x1D:
                return QStringLiteral("#NAME?");
            case 0x24:
                return QStringLiteral("#NUM!");
            default:
                return QStringLiteral("#N/A");
        }
    }

    bool read_sheet(const QByteArray& stream, qsizetype at, QString& error) {
        TRecords records(stream, at);
        TRecord r;
        if (!records.next(r) || r.type != 0x0809 || r.body.size() < 4 || u16(r.body, 2) != 0x0010) {
            error = QStringLiteral("the file holds no readable sheet");
            return false;
        }
        // A formula whose result is text: the STRING record after it holds the text.
        qint64 pending_row = -1, pending_col = -1;
        while (records.next(r) && r.type != 0x000A) {
            const QByteArray& b = r.body;
            const bool cell = b.size() >= 6;
            const quint32 row = cell ? u16(b, 0) : 0, col = cell ? u16(b, 2) : 0;
            const quint16 xf = cell ? u16(b, 4) : 0;
            if (r.type != 0x0207 && r.type != 0x04BC && r.type != 0x0221) pending_row = -1;
            switch (r.type) {
                case 0x00FD:  // LABELSST
                    if (b.size() >= 10) {
                        const quint32 index = u32(b, 6);
                        if (index >= quint32(strings_.size())) {
                            error = QStringLiteral("a cell names no shared string");
                            return false;
                        }
                        put(row, col, strings_[int(index)]);
                    }
                    break;
                case 0x0204:    // LABEL
                case 0x00D6: {  // RSTRING
                    QString s;
                    if (cell && text_at(b, 6, 2, s)) put(row, col, s);
                    break;
                }
                case 0x0203:  // NUMBER
                    if (b.size() >= 14) put_number(row, col, xf, double_at(b, 6));
                    break;
                case 0x027E:  // RK
                    if (b.size() >= 10) put_number(row, col, xf, rk_value(u32(b, 6)));
                    break;
                case 0x00BD:  // MULRK: xf and value per column, then the last column
                    for (qsizetype i = 4; i + 6 <= b.size() - 2; i += 6)
                        put_number(row, col + quint32((i - 4) / 6), u16(b, i),
                                   rk_value(u32(b, i + 2)));
                    break;
                case 0x0205:  // BOOLERR
                    if (b.size() >= 8)
                        put(row, col,
                            b[7] ? error_text(uchar(b[6]))
                                 : (b[6] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
                    break;
                case 0x0006:  // FORMULA: its stored result
                    if (b.size() >= 14) {
                        if (u16(b, 12) != 0xFFFF) {
                            put_number(row, col, xf, double_at(b, 6));
                        } else if (b[6] == 0) {
                            pending_row = row;
                            pending_col = col;
                            if (col < quint32(columns_)) unresolved_.insert({row, col});
                        } else if (b[6] == 1) {
                            put(row, col, b[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                        } else if (b[6] == 2) {
                            put(row, col, error_text(uchar(b[8])));
                        } else {
                            put(row, col, QString());
                        }
                    }
                    break;
                case 0x0207:  // STRING: the text result of the formula before
                    if (pending_row >= 0) {
                        QString s;
                        if (text_at(b, 0, 2, s)) {
                            put(quint32(pending_row), quint32(pending_col), s);
                            unresolved_.erase({quint32(pending_row), quint32(pending_col)});
                        }
                        pending_row = -1;
                    }
                    break;
                default:
                    break;
            }
        }
        if (!ended(r, records, error)) return false;
        table_.rows = QList<QStringList>(cells_.begin(), cells_.end());
        for (const auto& [row, col] : unresolved_)
            table_.unresolved << sheet_column_letters(int(col)) + QString::number(row + 1);
        return true;
    }

    int columns_;
    TNY_sheet_table& table_;
    bool biff8_ = true, date_1904_ = false;
    int code_page_ = 0;
    QStringList strings_;
    QHash<int, QString> formats_;
    std::vector<int> xf_formats_;
    std::vector<QStringList> cells_;
    std::set<std::pair<quint32, quint32>> unresolved_;  // row, column
};

}  // namespace

bool read_xls_file(const QString& file_path, int columns, TNY_sheet_table& table, QString& error) {
    table = {};
    QByteArray bytes, stream;
    if (!read_sheet_bytes(file_path, bytes, error)) return false;
    TCompoundFile file;
    if (!file.open(bytes, error)) {
        error = QStringLiteral("not a readable Excel 97-2003 file: ") + error;
        return false;
    }
    // Excel 5 and 95 name the stream "Book".
    if (!file.stream(QStringLiteral("Workbook"), stream, error)) {
        QString first = error;
        if (!file.stream(QStringLiteral("Book"), stream, error)) {
            error = QStringLiteral("not a readable Excel 97-2003 file: ") + first;
            return false;
        }
    }
    TBiffBook book(columns, table);
    if (!book.read(stream, error)) {
        table = {};
        return false;
    }
    return true;
}
