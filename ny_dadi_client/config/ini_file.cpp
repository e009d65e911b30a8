// Private-profile INI files: a line model over the file text, read and changed in place.
#include "config/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/log_thread.h"
#include "core/token_strings.h"
#include "platform/ansi_codec.h"

namespace {

// Everything up to and including U+0020 counts as blank here, so tabs, a stray CR and other
// control characters go as well as spaces. Text made only of such characters comes back empty.
QString trim_blanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20) ++b;
    while (e > b && s[e - 1].unicode() <= 0x20) --e;
    return s.mid(b, e - b).toString();
}

QString unquote(const QString& v) {
    // One layer comes off, and only when both ends carry the same quote: "'a'" in double quotes
    // gives 'a' with its single quotes kept. A lone quote character is too short to be a pair and
    // stays.
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == u'"' || q == u'\'') && v.back() == q) return v.mid(1, v.size() - 2);
    }
    return v;
}

// A value that would not read back as itself is written in double quotes.
QString quote_for_write(const QString& v) {
    // parse_text trims first and unquotes second, so these are the two ways a bare value could
    // change on reading. The value "a" with its own quotes is written as ""a"": reading strips the
    // outer pair and gives "a" back. An empty value, or one with a quote at one end only, needs no
    // wrapping.
    const bool blank_ends =
        !v.isEmpty() && (v.front().unicode() <= 0x20 || v.back().unicode() <= 0x20);
    if (blank_ends || unquote(v) != v) return u'"' + v + u'"';
    return v;
}

bool has_line_break(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

bool read_all(int fd, QByteArray* out) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        // Checked before appending, because the file may grow after load has looked at its size.
        // Exactly kMaxFileBytes is still accepted; one byte more fails the read.
        if (out->size() + n > TNY_ini_file::kMaxFileBytes) return false;
        out->append(buf, n);
    }
}

bool write_all(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on from where the last call
        // stopped.
        done += n;
    }
    return true;
}

// The temporary file of a save: one fixed name per file, so a save cut short by a kill leaves
// at most this one file, which the next save takes over and the next load removes.
QByteArray temp_name(const QByteArray& target) {
    return target + ".tmp";
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Waits out interruptions by signals. With LOCK_NB in how, a lock held elsewhere is not waited for
// and returns false at once.
bool lock_file(int fd, int how) {
    while (::flock(fd, how) != 0)
        if (errno != EINTR) return false;
    return true;
}

// Opens and locks the temporary file of a save. The lock sits on the temporary file itself,
// so nothing else stays beside the target; a save that got the lock after another one renamed
// that file into place (or removed it) finds another file under the name and tries again.
// Returns the descriptor, or -1.
int open_locked_temp(const QByteArray& tmp, mode_t mode) {
    for (int tries = 0; tries < 1000; ++tries) {
        // O_TRUNC must not be added here: at this point another save may hold the lock and be
        // writing this very file. replace_file_contents empties it once the lock is held.
        // O_NOFOLLOW makes the open fail when the name is a symbolic link.
        const int fd = ::open(tmp.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) return -1;
        struct stat opened {
        }, named{};
        if (!lock_file(fd, LOCK_EX) || ::fstat(fd, &opened) != 0) {
            ::close(fd);
            return -1;
        }
        // Saves A and B can open the same temporary file while A holds the lock. Once A renames
        // it, B's descriptor refers to the live target, and writing through it would damage the
        // file readers see. Comparing device and inode with what the name means now catches this,
        // and B starts over with a fresh file.
        if (::lstat(tmp.constData(), &named) == 0 && same_file(opened, named)) {
            // Something other than a regular file under the name will not go away by trying again,
            // so this fails at once.
            if (S_ISREG(opened.st_mode)) return fd;
            ::close(fd);
            return -1;
        }
        ::close(fd);
    }
    return -1;
}

// Removes the temporary file a killed save left behind, unless a save holds it now.
void sweep_stale_temp(const QByteArray& target) {
    const QByteArray tmp = temp_name(target);
    struct stat named {};
    if (::lstat(tmp.constData(), &named) != 0 || !S_ISREG(named.st_mode)) return;
    const int fd = ::open(tmp.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat opened {};
    // LOCK_NB keeps load from waiting on a running save. The inode is compared again after
    // locking, since the name may have passed to another save's file in between. A save that was
    // queued on the file removed here sees the mismatch in open_locked_temp and creates a new one.
    if (lock_file(fd, LOCK_EX | LOCK_NB) && ::fstat(fd, &opened) == 0 &&
        ::lstat(tmp.constData(), &named) == 0 && same_file(opened, named))
        ::unlink(tmp.constData());
    ::close(fd);
}

// The syncs of the saves made with Sync::later: each file's newest copy, held open after its
// rename, synced with its folder on a thread of its own. An older copy of a file still
// waiting is closed unsynced: the rename of the newer one has replaced it.
class TIniSyncs {
public:
    ~TIniSyncs() {
        {
            std::lock_guard guard(lock_);
            // Lifting the hold together with setting the stop flag lets run drain what is still
            // waiting; the join then returns after those copies are synced.
            stopping_ = true;
            held_ = false;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // Takes over fd: it is closed here when a newer copy replaces it, or by run after its sync.
    // The caller must not use or close it afterwards.
    void hand(const QByteArray& target, int fd, const QByteArray& folder) {
        {
            std::lock_guard guard(lock_);
            // The thread starts with the first copy handed over, so a program that makes only
            // synced saves never has one.
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
            // Counts calls, not waiting copies. Three quick saves of one file leave one entry in
            // waiting_ but raise handed_ by 3, and the batch that takes that entry settles all
            // three for wait.
            ++handed_;
            bool replaced = false;
            for (Copy& c : waiting_)
                if (c.target == target) {
                    ::close(c.fd);
                    c.fd = fd;
                    replaced = true;
                }
            if (!replaced) waiting_.push_back({target, folder, fd});
        }
        wake_.notify_all();
    }

    void wait() {
        std::unique_lock guard(lock_);
        // The goal is fixed on entry, so copies handed over later do not prolong the wait. While
        // hold is on and copies are waiting, this blocks until the hold is lifted.
        const qint64 goal = handed_;
        done_.wait(guard, [&] { return synced_ >= goal || !thread_.joinable(); });
    }

    void hold(bool on) {
        {
            std::lock_guard guard(lock_);
            held_ = on;
        }
        wake_.notify_all();
    }

private:
    struct Copy {
        QByteArray target, folder;
        int fd = -1;
    };

    // The lock is held except during the disk work, so hand can queue new copies while a slow sync
    // is running.
    void run() {
        std::unique_lock guard(lock_);
        for (;;) {
            // The predicate also covers a notification sent before the thread got here, as it is
            // tested before sleeping.
            wake_.wait(guard, [&] { return stopping_ || (!held_ && !waiting_.empty()); });
            if (waiting_.empty()) return;  // stopping with nothing left
            std::vector<Copy> batch;
            batch.swap(waiting_);
            // Must be read under the same lock as the swap. A copy handed over during the syncs
            // raises handed_ but is not in this batch; reading the count afterwards would release
            // a waiter whose file had not been synced.
            const qint64 upto = handed_;
            guard.unlock();
            std::set<QByteArray> folders;
            for (const Copy& c : batch) {
                // A failed sync is logged and still counts as ended, otherwise wait would never
                // return after a disk error.
                if (::fsync(c.fd) != 0) {
                    const QString why = QString::fromLocal8Bit(std::strerror(errno));
                    add_log(QStringLiteral("[ini_file] the disk refused %1: %2")
                                .arg(QFile::decodeName(c.target), why),
                            1);
                }
                ::close(c.fd);
                folders.insert(c.folder);
            }
            // Each folder is synced once per batch, after the files in it. The folder's sync is
            // what makes the renames themselves last.
            for (const QByteArray& folder : folders) {
                const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (dfd < 0) continue;
                ::fsync(dfd);
                ::close(dfd);
            }
            guard.lock();
            synced_ = upto;
            done_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_, done_;
    std::vector<Copy> waiting_;  // guarded by lock_
    // synced_ is the value handed_ had when the last finished batch was taken; it never passes
    // handed_, and the two are equal when nothing is outstanding.
    qint64 handed_ = 0, synced_ = 0;
    bool held_ = false, stopping_ = false;
    // Started by hand, not by construction, so run never sees members that are not yet built.
    std::thread thread_;
};

// Built on first use, and destroyed at normal program exit, where the destructor finishes the
// pending syncs.
TIniSyncs& ini_syncs() {
    static TIniSyncs syncs;
    return syncs;
}

}  // namespace

void ini_file_wait_syncs() {
    ini_syncs().wait();
}

void sync_file_later(const QString& path, int fd) {
    // Copies are matched by the encoded path exactly as given, so two spellings of one path queue
    // as two files.
    ini_syncs().hand(QFile::encodeName(path), fd,
                     QFile::encodeName(QFileInfo(path).absolutePath()));
}

void ini_file_hold_syncs(bool hold) {
    ini_syncs().hold(hold);
}

TNY_ini_file::Status TNY_ini_file::load(const QString& path) {
    // Kept even when the load fails, so a missing file can be filled with write_string and created
    // by save.
    path_ = path;
    lines_.clear();
    drop_index();
    encoding_ = Encoding::utf8;
    had_nul_ = false;
    const QByteArray name = QFile::encodeName(path);
    sweep_stale_temp(name);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Status::missing : Status::unreadable;
    struct stat st {};
    QByteArray bytes;
    // The checks go through the open descriptor, so they concern the same file that is then read,
    // even if a save renames a new one into place meanwhile. Opening a directory read-only
    // succeeds, hence the test for a regular file.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes &&
                    read_all(fd, &bytes);
    ::close(fd);
    if (!ok) return Status::unreadable;
    load_bytes(bytes);
    return Status::ok;
}

void TNY_ini_file::load_bytes(const QByteArray& bytes) {
    QString text;
    // Only the first mark is the file's; a second one is content, kept so that a save
    // writes the file back as it was read.
    const auto keep_marks =
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    if (bytes.startsWith("\xFF\xFE")) {
        encoding_ = Encoding::utf16le_bom;
        QStringDecoder dec(QStringDecoder::Utf16LE, keep_marks);
        // The length is rounded down to whole two-byte units: a file of 7 bytes has 5 after the
        // mark, of which 4 are decoded.
        text = dec(QByteArrayView(bytes).sliced(2, (bytes.size() - 2) & ~qsizetype(1)));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding_ = Encoding::utf8_bom;
        QStringDecoder dec(QStringDecoder::Utf8, keep_marks);
        text = dec(QByteArrayView(bytes).sliced(3));
    } else {
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = dec(bytes);
        // One invalid sequence anywhere makes the whole content ANSI. Plain ASCII is valid UTF-8,
        // so it never gets here.
        if (dec.hasError()) {
            encoding_ = Encoding::ansi;
            text = from_ansi(bytes);
        } else {
            encoding_ = Encoding::utf8;
        }
    }
    had_nul_ = text.contains(QChar(0));
    parse_text(text);
}

void TNY_ini_file::parse_text(const QString& text) {
    lines_.clear();
    drop_index();
    // The first line end decides for lines added later: "a\r\nb\n" gives CR LF, and so does text
    // with no line end at all.
    const qsizetype first_lf = text.indexOf(u'\n');
    eol_ = first_lf > 0 && text[first_lf - 1] == u'\r' ? QStringLiteral("\r\n")
           : first_lf >= 0                             ? QStringLiteral("\n")
                                                       : QStringLiteral("\r\n");
    int section = -1;
    qsizetype pos = 0;
    // Text that ends in a line feed yields no extra empty line, so joining raw and end of all
    // lines restores it exactly.
    while (pos < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', pos);
        QStringView raw = QStringView(text).sliced(pos, (lf < 0 ? text.size() : lf) - pos);
        QString end;
        if (lf >= 0) {
            // Each line keeps its own end, so a file of mixed ends writes back unchanged.
            end = raw.endsWith(u'\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
            if (raw.endsWith(u'\r')) raw.chop(1);
        }
        pos = lf < 0 ? text.size() : lf + 1;
        Line line;
        line.raw = raw.toString();
        line.end = std::move(end);
        const QString t = trim_blanks(raw);
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            // Text after the bracket is ignored for the name: "[a] b" is section a. A line with
            // "[" but no "]" stays Kind::other even if it holds "=", and the lines after it still
            // belong to the section before.
            if (close > 0) {
                line.kind = Kind::section;
                line.name = trim_blanks(QStringView(t).sliced(1, close - 1));
                section = int(lines_.size());
            }
        } else if (!t.isEmpty() && t[0] != u';' && t[0] != u'#') {
            // The first "=" splits the line, so a=b=c is key a with value b=c. A line starting
            // with "=" has no key and stays as other. Nothing cuts a comment off the end of a
            // value.
            const qsizetype eq = t.indexOf(u'=');
            if (eq > 0) {
                QString key = trim_blanks(QStringView(t).first(eq));
                if (!key.isEmpty()) {
                    line.kind = Kind::pair;
                    line.name = std::move(key);
                    line.value = unquote(trim_blanks(QStringView(t).sliced(eq + 1)));
                }
            }
        }
        // Lines before the first header also get -1, which is how build_index knows to leave their
        // pairs out.
        line.section = line.kind == Kind::section ? -1 : section;
        lines_.push_back(std::move(line));
    }
}

// Only inserts the line. The section numbers of the lines behind it and the index are left to the
// caller, which must bring both up to date or drop the index.
void TNY_ini_file::place_line(size_t at, Line line) {
    // Only the last line can lack an end; a line after it needs one.
    if (at == lines_.size() && !lines_.empty() && lines_.back().end.isEmpty())
        lines_.back().end = eol_;
    line.end = eol_;
    lines_.insert(lines_.begin() + qsizetype(at), std::move(line));
}

namespace {

// The index is built and searched through this one function; folding differently on either side
// would make names unfindable.
QString fold(const QString& name) {
    return ascii_lower(name);
}

// A looked-up name without its outer blanks; the text itself when it has none.
QString trimmed_name(const QString& name) {
    if (name.isEmpty() || (name.front().unicode() > 0x20 && name.back().unicode() > 0x20))
        return name;
    return trim_blanks(name);
}

}  // namespace

void TNY_ini_file::build_index() const {
    if (index_ready_) return;
    section_index_.clear();
    pair_index_.clear();
    section_index_.reserve(qsizetype(lines_.size() / 8 + 1));
    // Sections of one folded name share their keys, the first pair of a key winning.
    std::vector<int> first_header(lines_.size(), -1);
    // Neighbouring pairs mostly share a section, so its table is looked up again only when the
    // section changes. Adding to pair_index_ may move its tables, but that happens only where this
    // pointer is set anew.
    QHash<QString, int>* keys = nullptr;
    int keys_of = -1;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.kind == Kind::section) {
            const QString k = fold(l.name);
            auto head = section_index_.constFind(k);
            if (head == section_index_.cend()) head = section_index_.insert(k, int(i));
            // With [A] at 0, x=1 at 1, [B] at 2, [a] at 3, x=2 at 4 and y=3 at 5, header 3 maps to
            // 0. The table of 0 then holds x at 1 and y at 5, and the x at 4 is never found.
            first_header[i] = head.value();
        } else if (l.kind == Kind::pair && l.section >= 0) {
            const int head = first_header[size_t(l.section)];
            if (head != keys_of) {
                keys = &pair_index_[head];
                keys_of = head;
            }
            const QString k = fold(l.name);
            if (!keys->contains(k)) keys->insert(k, int(i));
        }
    }
    index_ready_ = true;
}

int TNY_ini_file::find_section(const QString& section) const {
    build_index();
    return section_index_.value(fold(trimmed_name(section)), -1);
}

// Returns the line number of the pair that reads, or -1. A negative section_line is allowed, so
// the result of find_section can be passed straight in.
int TNY_ini_file::find_pair(int section_line, const QString& key) const {
    if (section_line < 0) return -1;
    build_index();
    auto keys = pair_index_.constFind(section_line);
    // Tables are filed under the first header of a name. A later copy's header is therefore looked
    // up by its name; a section without pairs has no table and ends in -1.
    if (keys == pair_index_.cend())
        keys = pair_index_.constFind(
            section_index_.value(fold(lines_[size_t(section_line)].name), -1));
    return keys == pair_index_.cend() ? -1 : keys->value(fold(trimmed_name(key)), -1);
}

QStringList TNY_ini_file::sections() const {
    QStringList out;
    // A header is listed only if a lookup of its name leads back to it, which drops later copies.
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::section && find_section(lines_[i].name) == int(i))
            out << lines_[i].name;
    return out;
}

QStringList TNY_ini_file::keys(const QString& section) const {
    QStringList out;
    const int s = find_section(section);
    if (s < 0) return out;
    // Runs to the end of the file, since another copy of the section may follow anywhere. A pair
    // counts only if looking up its key in this section gives this very line, which rules out
    // other sections and repeated keys alike.
    for (size_t i = size_t(s) + 1; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (l.kind == Kind::pair && find_pair(s, l.name) == int(i)) out << l.name;
    }
    return out;
}

bool TNY_ini_file::has_section(const QString& section) const {
    return find_section(section) >= 0;
}

bool TNY_ini_file::has_key(const QString& section, const QString& key) const {
    return find_pair(find_section(section), key) >= 0;
}

const QString* TNY_ini_file::find_value(const QString& section, const QString& key) const {
    const int p = find_pair(find_section(section), key);
    return p < 0 ? nullptr : &lines_[size_t(p)].value;
}

QString TNY_ini_file::read_string(const QString& section, const QString& key,
                                  const QString& fallback) const {
    // A key that is present with an empty value returns the empty text, not the fallback.
    const int p = find_pair(find_section(section), key);
    return p < 0 ? fallback : lines_[size_t(p)].value;
}

int TNY_ini_file::read_integer(const QString& section, const QString& key, int fallback) const {
    const int p = find_pair(find_section(section), key);
    if (p < 0) return fallback;
    const QString& v = lines_[size_t(p)].value;
    bool ok = false;
    int n = 0;
    if (v.startsWith(u'$')) {
        // Hexadecimal is read as unsigned and then converted, so all 32 bits can be given:
        // $FFFFFFFF becomes -1, while $10 is 16.
        n = int(v.mid(1).toUInt(&ok, 16));
    } else if (v.startsWith(u"0x", Qt::CaseInsensitive)) {
        n = int(v.mid(2).toUInt(&ok, 16));
    } else {
        n = v.toInt(&ok, 10);
    }
    return ok ? n : fallback;
}

bool TNY_ini_file::read_bool(const QString& section, const QString& key, bool fallback) const {
    // Any number other than 0 is true, 2 and -1 included.
    return read_integer(section, key, fallback ? 1 : 0) != 0;
}

bool TNY_ini_file::write_string(const QString& section, const QString& key, const QString& value) {
    const QString s = trim_blanks(section), k = trim_blanks(key);
    // All checks come before the first change to lines_. They refuse what parse_text would read
    // differently: "]" ends a section name early, "=" splits a key, a leading "[", ";" or "#"
    // stops the line being a pair, and a line break makes two lines of one.
    if (s.isEmpty() || k.isEmpty() || s.contains(u']') || k.contains(u'=') || k.startsWith(u'[') ||
        k.startsWith(u';') || k.startsWith(u'#') || has_line_break(s) || has_line_break(k) ||
        has_line_break(value))
        return false;
    const QString text = quote_for_write(value);
    int head = find_section(s);
    if (head < 0) {
        Line h;
        h.kind = Kind::section;
        h.raw = u'[' + s + u']';
        h.name = s;
        place_line(lines_.size(), std::move(h));
        // The new header is not in the index; find_pair below rebuilds it. Being the last line,
        // the header shifts no other.
        drop_index();
        head = int(lines_.size()) - 1;
    }
    // head is the first header of the name, so this finds the key in later copies too, and it is
    // rewritten there instead of being added a second time.
    const int p = find_pair(head, k);
    if (p >= 0) {
        Line& l = lines_[size_t(p)];
        // The key keeps its spelling in the file, but blanks around it go: "  Key = 1" set to 2
        // becomes "Key=2". No line moves, so the index stays valid.
        l.raw = l.name + u'=' + text;
        l.value = value;
        return true;
    }
    // Ends up just behind the last pair of this copy, ahead of trailing blank lines and comments.
    // With [A] at 0, x=1 at 1, an empty line at 2 and [B] at 3, the new pair goes to 2 and [B]
    // moves to 4.
    size_t at = size_t(head) + 1;
    for (size_t i = at; i < lines_.size() && lines_[i].kind != Kind::section; ++i)
        if (lines_[i].kind == Kind::pair) at = i + 1;
    Line l;
    l.kind = Kind::pair;
    l.raw = k + u'=' + text;
    l.name = k;
    l.value = value;
    l.section = head;
    place_line(at, std::move(l));
    // Later lines moved down by one: renumber their section references.
    for (size_t i = at + 1; i < lines_.size(); ++i)
        if (lines_[i].section >= int(at)) ++lines_[i].section;
    // Needs lines_ already in its new order, as it reads the header's name from there.
    index_pair_placed(at, head, k);
    return true;
}

void TNY_ini_file::index_pair_placed(size_t at, int head, const QString& key) const {
    if (!index_ready_) return;
    const int from = int(at);
    for (auto it = section_index_.begin(); it != section_index_.end(); ++it)
        if (it.value() >= from) ++it.value();
    // The header numbers are the keys of this hash and cannot be changed in place, so the tables
    // move into a new one under their shifted numbers.
    QHash<int, QHash<QString, int>> moved;
    moved.reserve(pair_index_.size());
    for (auto it = pair_index_.begin(); it != pair_index_.end(); ++it) {
        for (auto k = it->begin(); k != it->end(); ++k)
            if (k.value() >= from) ++k.value();
        moved.insert(it.key() >= from ? it.key() + 1 : it.key(), std::move(it.value()));
    }
    pair_index_ = std::move(moved);
    // The section's first header comes before its new pair, so it did not move.
    const int first = section_index_.value(fold(lines_[size_t(head)].name), -1);
    // write_string found no pair of this key in any copy of the section, so the new line is the
    // first and replaces no entry.
    pair_index_[first].insert(fold(key), from);
}

bool TNY_ini_file::erase_key(const QString& section, const QString& key) {
    const QString s = trim_blanks(section), k = trim_blanks(key);
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    bool removed = false;
    bool in_match = false;
    // Goes through the lines, not the index, which knows only the first pair of a key. Leaving a
    // duplicate behind would bring its old value back to life on the next read.
    for (Line& l : lines_) {
        if (l.kind == Kind::section) in_match = ascii_equal_ci(l.name, s);
        if (in_match && l.kind == Kind::pair && ascii_equal_ci(l.name, k)) {
            removed = true;
            continue;
        }
        kept.push_back(std::move(l));
    }
    // The kept lines were moved out of lines_, so this assignment is needed even when nothing was
    // removed.
    lines_ = std::move(kept);
    drop_index();
    if (removed) {
        // Removed lines shift the headers after them, so each line's section is worked out afresh.
        int head = -1;
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].kind == Kind::section)
                head = int(i);
            else
                lines_[i].section = head;
        }
    }
    return removed;
}

bool TNY_ini_file::erase_section(const QString& section) {
    const QString s = trim_blanks(section);
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    bool removed = false, in_match = false;
    int head = -1;
    for (Line& l : lines_) {
        if (l.kind == Kind::section) {
            in_match = ascii_equal_ci(l.name, s);
            removed = removed || in_match;
            // The header is about to be appended, so the size of kept is its new line number.
            // Erasing A from [A], x=1, [B], y=2 puts [B] at 0, and y=2 then refers to 0.
            if (!in_match) head = int(kept.size());
        }
        // Drops the matching header and all that follows up to a header of another name, comments
        // and blank lines included.
        if (in_match) continue;
        if (l.kind != Kind::section) l.section = head;
        kept.push_back(std::move(l));
    }
    lines_ = std::move(kept);
    drop_index();
    return removed;
}

QByteArray TNY_ini_file::to_bytes() const {
    QString text;
    for (const Line& l : lines_) text += l.raw + l.end;
    switch (encoding_) {
        case Encoding::utf8:
            return text.toUtf8();
        case Encoding::utf8_bom:
            return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        case Encoding::utf16le_bom: {
            // This encoder writes no mark by default, so the mark is put in front by hand and
            // appears once.
            QStringEncoder enc(QStringEncoder::Utf16LE);
            return QByteArray("\xFF\xFE") + QByteArray(enc(text));
        }
        case Encoding::ansi: {
            // A value the code page cannot hold would turn into '?': keep the text whole by
            // writing UTF-8 with a mark instead, which every reader of these files accepts.
            QByteArray bytes = to_ansi(text);
            // Decoding the result and comparing detects any character the code page lost.
            if (from_ansi(bytes) == text) return bytes;
            return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        }
    }
    return text.toUtf8();
}

TNY_ini_file::Status TNY_ini_file::save(Sync sync) const {
    if (path_.isEmpty()) return Status::unwritable;
    return replace_file_contents(path_, to_bytes(), sync) ? Status::ok : Status::unwritable;
}

bool replace_file_contents(const QString& path, const QByteArray& data, TNY_ini_file::Sync sync) {
    if (path.isEmpty()) return false;
    const QByteArray target = QFile::encodeName(path);
    const QByteArray tmp = temp_name(target);
    mode_t mode = 0600;
    struct stat st {};
    // Without an old file the mode stays 0600, readable by the owner alone.
    if (::stat(target.constData(), &st) == 0) mode = st.st_mode & 07777;
    const int fd = open_locked_temp(tmp, mode);
    if (fd < 0) return false;
    // The lock is held until the rename, so the rename happens while no other save writes.
    const bool later = sync == TNY_ini_file::Sync::later;
    // The order matters. A leftover temporary file may be longer than data, so it is emptied
    // first; fchmod is needed because open applies the umask and ignores the mode for an existing
    // file; and a synced save reaches the disk before the rename makes it visible. The first
    // failure skips the rest, so a failed write is never renamed.
    const bool ok = ::ftruncate(fd, 0) == 0 && ::fchmod(fd, mode) == 0 && write_all(fd, data) &&
                    (later || ::fsync(fd) == 0) &&
                    ::rename(tmp.constData(), target.constData()) == 0;
    if (!ok) ::unlink(tmp.constData());
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    if (ok && later) {
        // The descriptor stays open until its sync, and the lock would stay with it. Saves already
        // queued on this file would then wait for the disk.
        lock_file(fd, LOCK_UN);
        ini_syncs().hand(target, fd, dir);
        return true;
    }
    if (::close(fd) != 0 || !ok) return false;
    // The rename is a change to the folder, which has to be synced separately from the file. A
    // folder that cannot be opened does not fail the save, as the new file is already in place.
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
