// The scripted demo session: the client as main() runs it, driven the way a person drives it.
// Every step acts only through input events on the controls a person sees (clicks, double
// clicks and keys on the controls found by their object names; the questions of modal dialogs
// answered through the dialog answering seam) and checks only what is shown: the cards and
// windows, the rows of the trees, the lines of the transcripts, the text of a memo page, a
// downloaded file, the settings file the settings window saved.
//
// After each step the shown windows go side by side into one picture, NN-<step>.png, in the
// screen folder; two equal pictures fail the run. Every step has its own time bound and names
// what it missed. Calls of the call sets that were skipped unset are collected: the run fails
// on one that is not in the short list below (calls whose window this program does not build),
// and prints all it saw at the end. The exit code is 0 only when everything passed.
//
//   demo_session --user <id> --bot <id> --data <demo file> --screens <folder>
#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include "app/run_client.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_buttons.h"
#include "config/ini_file.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/call_slot.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "demo_org.h"
#include "dialogs/dialog_answerer.h"
#include "main/main_form.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "msgbox/view_kinds_form.h"
#include "popups/on_ny_popup.h"
#include "settings_ui/upgrade_info.h"

namespace {

// Calls that may stay unset in the demo: nothing in this program answers them. Each with its
// reason; any other unset call fails the run.
const std::set<QString>& calls_left_unset() {
    static const std::set<QString> calls{
        // The state chosen after a login from a saved user-defined state: the rules always
        // switch user-defined states off and no such state text is kept.
        QStringLiteral("change_handler.login_after_change_state"),
    };
    return calls;
}

struct TSessionArgs {
    QString user, bot, data, screens;
};

// The unset calls reported so far, from any thread.
QMutex g_unset_lock;
QStringList g_unset_calls;

QStringList unset_calls() {
    QMutexLocker lock(&g_unset_lock);
    return g_unset_calls;
}

// Whether a person sees the window: shown and on a screen (a window waiting in the wings is
// shown far off every screen).
bool on_screen(const QWidget* top) {
    if (!top->isVisible() || top->size().isEmpty()) return false;
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(top->frameGeometry())) return true;
    return false;
}

// The visible top-level window of that object name (the newest when there are several).
QWidget* shown_window(const QString& name) {
    QWidget* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible()) found = top;
    return found;
}

// A visible control of that object name in the window.
template <class T = QWidget>
T* shown_control(QWidget* window, const QString& name) {
    if (!window) return nullptr;
    for (T* c : window->findChildren<T*>(name))
        if (c->isVisible()) return c;
    return nullptr;
}

// The pause between two clicks that keeps them two clicks, not a double click.
int apart() {
    return QApplication::doubleClickInterval() + 50;
}

// Rows of a tree, depth first.
std::vector<TOnTreeNode*> tree_rows(TOnTreeviewWidget* tree) {
    std::vector<TOnTreeNode*> rows;
    if (!tree) return rows;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) rows.push_back(n);
    return rows;
}

// The first row whose text holds the text.
TOnTreeNode* tree_row(TOnTreeviewWidget* tree, const QString& text) {
    for (TOnTreeNode* n : tree_rows(tree))
        if (n->Text.contains(text, Qt::CaseInsensitive)) return n;
    return nullptr;
}

// The texts of a transcript's lines.
QStringList transcript(TOnChatView* view) {
    QStringList out;
    if (!view) return out;
    for (int i = 0; i < view->LineCount(); ++i)
        if (const TNYChatLineInfo* line = view->PeekChatLineInfo(i))
            out << line->Text + (line->file_name.isEmpty() ? QString() : " " + line->file_name);
    return out;
}

bool holds_line(TOnChatView* view, const QString& text) {
    for (const QString& line : transcript(view))
        if (line.contains(text)) return true;
    return false;
}

// One stage of a step: an input to give (act; false fails the step) or a state to wait for
// (expect, polled until it holds or the step's time is up).
struct TStage {
    std::function<bool()> act;
    std::function<bool()> expect;
    QString what;
};

struct TStep {
    QString name;
    int ms = 0;
    std::vector<TStage> stages;
};

TStage act(std::function<bool()> fn) {
    return {std::move(fn), {}, {}};
}
TStage expect(QString what, std::function<bool()> fn) {
    return {{}, std::move(fn), std::move(what)};
}

// The session runs from a timer of the main thread, one stage per tick; inputs are given from
// the event queue, so the session goes on inside the modal loops its own clicks open (menus,
// the settings window).
class TDemoSession {
public:
    TDemoSession(TFM_main& window, const TSessionArgs& args, const TDemoOrg& org)
        : w_(&window),
          args_(args),
          org_(org),
          me_(*org.person(args.user)),
          bot_(*org.person(args.bot)) {
        steps_ = make_steps();
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    // Starts the run; done() tells when it ended, passed() how.
    void start() {
        set_dialog_answerer([this](const TNY_dialog_question& q) { return answer(q); });
        begin_step();
        timer_.start(50);
    }
    [[nodiscard]] bool done() const { return done_; }
    [[nodiscard]] bool passed() const { return passed_; }

    // The message loop ends: the quit step passes when it asked for that.
    void on_quit() {
        if (done_) return;
        const bool asked = quit_asked_;
        if (!asked) fail("the program ended by itself");
        end_step(asked);
        finish();
    }

private:
    // ---- the steps ---------------------------------------------------------------------------

    // The function bar brought out by the pointer and the main menu opened from its settings
    // button.
    std::vector<TStage> main_menu_stages() {
        return {act([this] { return point_at_func_bar(); }),
                expect("the settings button of the function bar",
                       [this] { return shown_control(w_, "BTN_func_setup"); }),
                act([this] { return open_main_menu(); }),
                expect("the main menu", [] { return shown_menu(); })};
    }
    static std::vector<TStage> joined(std::initializer_list<std::vector<TStage>> parts) {
        std::vector<TStage> all;
        for (const std::vector<TStage>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    std::vector<TStep> make_steps() {
        std::vector<TStep> s;
        // A new version's first start opens its update notes; the person reads and closes them.
        s.push_back({"login-typed",
                     20000,
                     {expect("the login card", [this] { return login_card(); }), act([this] {
                          TFM_upgrade_info* notes = upgrade_info_form();
                          return !notes || !notes->isVisible() || click(notes->BTN_close);
                      }),
                      expect("the update notes closed", [] { return !upgrade_info_form(); }),
                      // Back to the main window: a click into its id box, which activates it.
                      act([this] {
                          if (QWidget* id = shown_control(w_, "ED_user_id")) click_input(id);
                          return true;
                      }),
                      act([this] { return type_login(true); })}});
        s.push_back({"logged-in",
                     40000,
                     {act([this] { return key(password_box(), Qt::Key_Return); }),
                      expect("the buddy card after Enter on the password",
                             [this] { return buddy_card(); })}});
        // The bot's group is opened and its row picked, so the row shows and is pointed at.
        s.push_back({"bot-online",
                     20000,
                     {expect(bot_.name + " in the buddy tree",
                             [this] { return tree_row(buddy_tree(), bot_.name); }),
                      act([this] { return open_group_of(bot_.name); }),
                      expect("the group of " + bot_.name + " open",
                             [this] { return row_shown(bot_.name); }),
                      act([this] { return click_row(bot_.name); }),
                      expect(bot_.name + " shown online and selected in the buddy tree",
                             [this] {
                                 return bot_shown_online() && buddy_tree()->Selected() ==
                                                                  tree_row(buddy_tree(), bot_.name);
                             }),
                      // Presence marks: the bot online and a person offline each show their
                      // own picture, neither the busy one.
                      expect("the online and the offline marks apart from each other and from "
                             "the busy mark",
                             [this] { return presence_marks_apart(); })}});
        // The function bar stands beside the list, every button with its picture; its alerts
        // button shows the alert list.
        s.push_back({"function-bar",
                     10000,
                     {expect("the function bar beside the list with a picture on every button",
                             [this] { return func_bar_pictured(); }),
                      act([this] { return click_func_button("DEMO_ALERT"); }),
                      expect("the alert list in place of the buddy tree",
                             [this] { return !buddy_tree() && shown_list_card(); })}});
        // Every button of the bar shows something when clicked: another list, a window, or
        // (for the program button) the program run.
        std::vector<TStage> clicks{
            expect("only buttons the demo knows on the bar", [this] { return bar_known(); })};
        for (const TBarButton& b : kBarButtons) {
            clicks.push_back(act([this, b] {
                before_click();
                return click_func_button(b.code);
            }));
            clicks.push_back(expect(QStringLiteral("a visible result of the button %1").arg(b.code),
                                    [this, b] { return click_shown(b.result); }));
            clicks.push_back(act([this] { return close_new_windows(); }));
        }
        s.push_back({"function-bar-clicks", 40000, std::move(clicks)});
        const QString sales = org_.department(me_.department)->name;
        s.push_back({"organisation-tab",
                     15000,
                     {act([this] { return click_named("BTN_tab_org"); }),
                      expect("the organisation chart with " + sales, [this, sales] {
                          return tree_row(shown_control<TOnTreeviewWidget>(w_, "TR_org1_buddy"),
                                          sales);
                      })}});
        s.push_back(
            {"buddy-tab",
             10000,
             {act([this] { return click_named("BTN_tab_contacts"); }),
              expect("the buddy tree again", [this] { return tree_row(buddy_tree(), bot_.name); }),
              expect(bot_.name + "'s profile picture from the picture server",
                     [this] { return !bot_.picture || !cached_person_picture(bot_.id).isEmpty(); }),
              expect("the own picture from the picture server", [this] {
                  return !me_.picture || !cached_person_picture(me_.id).isEmpty();
              })}});
        s.push_back(
            {"search-hit",
             15000,
             {act([this] { return type_into(find_box(), sought().name.section(u' ', 0, 0)); }),
              act([this] { return key(find_box(), Qt::Key_Return); }),
              expect("a hit for " + sought().name, [this] { return search_shows(); })}});
        s.push_back(
            {"chat-open",
             15000,
             {act([this] { return clear_find_box(); }),
              expect(bot_.name + " in the buddy tree",
                     [this] { return tree_row(buddy_tree(), bot_.name); }),
              act([this] { return open_group_of(bot_.name); }),
              expect("the group of " + bot_.name + " open",
                     [this] { return row_shown(bot_.name); }),
              act([this] { return double_click_row(bot_.name); }),
              expect("a chat window with " + bot_.name, [this] { return chat_window(); })}});
        s.push_back({"chat-line",
                     30000,
                     {act([this] { return type_into(chat_input(), line_); }),
                      act([this] { return key(chat_input(), Qt::Key_Return); }),
                      expect("the line in the transcript and an empty input box after Enter",
                             [this] {
                                 return holds_line(chat_view(), line_) && chat_input() &&
                                        chat_input()->toPlainText().trimmed().isEmpty();
                             }),
                      // The bot's memo that answers the first line is announced by its alert and
                      // counted on the function bar: the step's picture shows both.
                      expect("the memo alert of " + bot_.name + " and the unread badge",
                             [this] { return memo_alert_shown() && memo_badge() > 0; })}});
        // The bot's first answer to a person also comes as a memo, whose read window is read
        // and closed.
        s.push_back(
            {"bot-answer",
             30000,
             {expect("the answer of " + bot_.name + " in the transcript",
                     [this] { return holds_line(chat_view(), "received: " + line_); }),
              expect("the read window of the memo of " + bot_.name + " on the first line",
                     [this] {
                         return read_window_with(
                                    {bot_.name, "Your first line", "You wrote: " + line_}) ||
                                click_alert();
                     }),
              act([this] { return close_window(read_window_with({"Your first line"})); })}});
        s.push_back({"file-sent",
                     30000,
                     {act([this] {
                          file_answers_ << make_file(QStringLiteral("demo-notes.txt"));
                          return click_in(chat_window(), "BTN_file");
                      }),
                      expect("the file line of demo-notes.txt, sent",
                             [this] { return file_line_sent(QStringLiteral("demo-notes")); })}});
        s.push_back(
            {"memo-compose",
             20000,
             {act([this] { return close_window(chat_window()); }),
              act([this] { return right_click_row(bot_.name); }),
              expect("the person menu of " + bot_.name, [] { return shown_menu(); }), act([this] {
                  return pick_menu_entry("PM_user_msg", {dictionary_text(3000), "memo"});
              }),
              expect("the memo compose window", [this] { return compose_ready(); })}});
        s.push_back({"memo-written",
                     30000,
                     {act([this] {
                          return type_into(shown_control(compose(), "ED_subject"), memo_subject_);
                      }),
                      // The page takes keys once its click has reached it and it has the focus.
                      act([this] {
                          settle_.start();
                          return click_page(compose_body());
                      }),
                      expect("the memo body focused",
                             [this] {
                                 QWidget* body = compose_body();
                                 QWidget* input = body ? body->focusProxy() : nullptr;
                                 return input && input->hasFocus() && settle_.elapsed() > 500;
                             }),
                      act([this] { return type_into(compose_body(), memo_body_); }), act([this] {
                          file_answers_ << make_file(QStringLiteral("demo-report.txt"));
                          return click_first(compose(), {"BTN_upload", "BTN_file", "BTN_attach"});
                      }),
                      expect("the body typed and demo-report.txt in the attachment list", [this] {
                          return pages_text(compose()).contains(memo_body_) &&
                                 holds_line(shown_control<TOnChatView>(compose(), "LV_files"),
                                            QStringLiteral("demo-report.txt"));
                      })}});
        s.push_back(
            {"memo-sent",
             30000,
             {act([this] { return click_in(compose(), "BTN_msg_send"); }),
              expect("the compose window closed after sending", [] { return !compose(); })}});
        s.push_back({"memo-read",
                     30000,
                     {expect("the memo read window of the answer of " + bot_.name,
                             [this] { return read_window() || click_alert(); }),
                      expect("sender, subject and body on the memo page", [this] {
                          return read_window_with({bot_.name, "Re: " + memo_subject_, memo_body_});
                      })}});
        s.push_back(
            {"memo-attachment",
             30000,
             {act([this] {
                  download_ = QDir(work_dir("downloads")).filePath("demo-report.txt");
                  QFile::remove(download_);
                  file_answers_ << download_;
                  return click_file_link(shown_control<TOnChatView>(read_window(), "LV_msg_files"),
                                         rvlkSaveOther);
              }),
              expect("demo-report.txt downloaded with its content", [this] {
                  QFile f(download_);
                  return f.open(QIODevice::ReadOnly) && f.readAll() == file_text("demo-report.txt");
              })}});
        s.push_back(
            {"settings-open", 15000,
             joined({{act([this] { return close_window(read_window()); })},
                     main_menu_stages(),
                     {act([this] {
                          return pick_menu_entry("PM_go_setup", {dictionary_text(2600), "setting"});
                      }),
                      expect("the settings window", [] { return shown_window("FM_setup"); })}})});
        s.push_back(
            {"settings-saved",
             15000,
             {act([this] {
                  start_tab_ = start_tab_setting();
                  return click_in(shown_window("FM_setup"), "CB_card_normal_stpos");
              }),
              act([this] { return key(QApplication::focusWidget(), Qt::Key_Down); }),
              act([this] { return key(QApplication::focusWidget(), Qt::Key_Return); }), act([this] {
                  QWidget* setup = shown_window("FM_setup");
                  // Without a save button the window saves when it closes.
                  return shown_control(setup, "BTN_save") ? click_in(setup, "BTN_save")
                                                          : key(setup, Qt::Key_Escape);
              }),
              expect("the settings window closed and a new start tab in the settings file", [this] {
                  return !shown_window("FM_setup") && start_tab_setting() != start_tab_;
              })}});
        s.push_back(
            {"logged-out", 20000,
             joined({main_menu_stages(),
                     {act([this] {
                          return pick_menu_entry("PM_go_logout", {"logout", "log out"});
                      }),
                      expect("the login card after logout", [this] { return login_card(); })}})});
        s.push_back({"logged-in-again",
                     40000,
                     {act([this] { return type_login(false); }),
                      act([this] { return key(password_box(), Qt::Key_Return); }),
                      // The start tab chosen in the settings: the chat list, shown once the
                      // login's start button has run.
                      expect("the chat list (the new start tab) after the second login", [this] {
                          return !login_card() && w_ && w_->FC_final_work &&
                                 shown_control(w_, "CARD_tab_chat");
                      })}});
        // A titled group room of the chat list: its window named by its title with the file
        // cards of its lines; a picture of one of the own emoticon packs is picked from the
        // panel and sent, and shows on the own line; a phone's photo goes with the file button
        // and shows upright on the own line.
        s.push_back(
            {"group-room",
             30000,
             {expect("the room " + site_title() + " painted in the chat list",
                     [this] {
                         const TOnTreeNode* row = chat_list_row(site_key());
                         return row && !row->DataAs<TNY_chatlist_item>()->Ftitle_rect.is_empty();
                     }),
              act([this] { return open_room_window(site_key()); }),
              expect("the window of " + site_title() + " with its two file cards",
                     [this] {
                         TOnChatView* view =
                             shown_control<TOnChatView>(group_window(), "VIEW_chat");
                         int files = 0;
                         for (int i = 0; view && i < view->LineCount(); ++i)
                             if (view->PeekChatLineInfo(i)->StyleNo == lk_file) ++files;
                         return files >= 2;
                     }),
              act([this] {
                  settle_.start();
                  return click_in(group_window(), "BTN_emo");
              }),
              // Without a window system the room window's entering under the pointer's last
              // place may reach the panel late, as the pointer leaving the button, and close
              // it at once: the button is clicked again then, as a person would.
              expect("the emoticon panel",
                     [this] {
                         if (emoticon_panel()) return true;
                         if (settle_.elapsed() > 3000) {
                             settle_.start();
                             // From the event queue, as every input: the panel's loop runs
                             // the next stages.
                             QMetaObject::invokeMethod(
                                 &timer_, [this] { (void)click_in(group_window(), "BTN_emo"); },
                                 Qt::QueuedConnection);
                         }
                         return false;
                     }),
              act([this] { return pick_pack_emoticon(QStringLiteral("DEMO_FOX")); }),
              expect("the panel closed after the pick", [] { return !emoticon_panel(); }),
              act([this] { return key(shown_control(group_window(), "ED_chat"), Qt::Key_Return); }),
              expect("the own line with the fox pack's picture",
                     [this] {
                         TOnChatView* view =
                             shown_control<TOnChatView>(group_window(), "VIEW_chat");
                         for (int i = 0; view && i < view->LineCount(); ++i)
                             if (const TNYChatLineInfo* l = view->PeekChatLineInfo(i);
                                 l->StyleNo == lk_emoticon && !l->display_left &&
                                 l->url.contains(QStringLiteral("/DEMO_FOX/")) &&
                                 QFileInfo::exists(l->url))
                                 return true;
                         return false;
                     }),
              act([this] {
                  file_answers_ << make_photo(QStringLiteral("plant_entrance.jpg"));
                  return click_in(group_window(), "BTN_file");
              }),
              expect("the own line of plant_entrance.jpg, sent, its picture upright",
                     [this] {
                         TOnChatView* view =
                             shown_control<TOnChatView>(group_window(), "VIEW_chat");
                         for (int i = 0; view && i < view->LineCount(); ++i)
                             if (const TNYChatLineInfo* l = view->PeekChatLineInfo(i);
                                 l && l->file_name.contains(QStringLiteral("plant_entrance")) &&
                                 l->DownloadState == rdsComplete && !l->graphic_stream.isEmpty())
                                 return l->height > l->width;
                         return false;
                     }),
              // The eyes go to the photo.
              act([this] {
                  return point_at(shown_control<TOnChatView>(group_window(), "VIEW_chat"));
              }),
              expect("the input's buttons at rest", [this] {
                  for (const char* name : {"BTN_emo", "BTN_file"})
                      if (auto* b = shown_control<TOnGraphicButton>(group_window(), name);
                          !b || (b->grab(), b->ShownFrame() > 0))
                          return false;
                  return true;
              })}});
        s.push_back({"history",
                     20000,
                     {act([this] { return close_window(group_window()); }),
                      act([this] { return click_named("BTN_tab_contacts"); }),
                      expect(bot_.name + " in the buddy tree",
                             [this] {
                                 // The login's start tab may still take the card back after
                                 // the click: a person clicks Contacts again.
                                 if (!shown_control(w_, "CARD_tab_buddy")) {
                                     if (QWidget* tab = shown_control(w_, "BTN_tab_contacts"))
                                         click(tab);
                                     return false;
                                 }
                                 return tree_row(buddy_tree(), bot_.name) != nullptr;
                             }),
                      act([this] { return open_group_of(bot_.name); }),
                      expect("the group of " + bot_.name + " open",
                             [this] { return row_shown(bot_.name); }),
                      act([this] { return double_click_row(bot_.name); }),
                      expect("the earlier lines in the chat window after the second login", [this] {
                          return holds_line(chat_view(), line_) &&
                                 holds_line(chat_view(), "received: " + line_);
                      })}});
        s.push_back({"quit", 20000,
                     joined({{act([this] { return close_window(chat_window()); })},
                             main_menu_stages(),
                             {act([this] {
                                  quit_asked_ = true;
                                  // The windows close with the quit: the step's picture shows
                                  // the menu with its entry under the pointer, just before.
                                  point_at_menu_entry("PM_go_exit");
                                  early_fault_ = grab(step_name());
                                  return pick_menu_entry("PM_go_exit", {"quit", "exit"});
                              }),
                              expect("the program ending", [] { return false; })}})});
        return s;
    }

    // ---- the run -----------------------------------------------------------------------------

    void begin_step() {
        why_.clear();
        early_fault_.reset();
        stage_ = 0;
        deadline_.start();
    }

    void tick() {
        if (busy_ || acting_ || done_) return;
        busy_ = true;
        const TStep& step = steps_[size_t(step_)];
        bool ended = false, ok = true;
        if (deadline_.elapsed() > step.ms) {
            ok = fail("did not see " + step.stages[size_t(stage_)].what +
                      QStringLiteral(" within %1 s").arg(step.ms / 1000));
            ended = true;
        } else {
            const TStage& stage = step.stages[size_t(stage_)];
            if (stage.act) {
                ++stage_;
                // The input is given from the event queue, not from this timer's tick: a timer
                // does not fire again inside its own tick, and the input may open a modal loop
                // in which the next stages must go on.
                acting_ = true;
                QMetaObject::invokeMethod(
                    &timer_,
                    [this, act = stage.act, step = step_,
                     last = stage_ == int(step.stages.size())] { give_input(act, step, last); },
                    Qt::QueuedConnection);
            } else if (stage.expect()) {
                ++stage_;
                ended = stage_ == int(step.stages.size());
            }
        }
        if (ended) next_step(ok);
        busy_ = false;
    }

    // Gives a step's input; when it was the step's last stage or failed, the step ends (unless
    // the steps went on inside a modal loop the input opened).
    void give_input(const std::function<bool()>& act, int step, bool last) {
        acting_ = false;
        const bool ok = act();
        if (done_ || step != step_) return;
        if (!ok || last) next_step(ok);
    }

    void next_step(bool ok) {
        end_step(ok);
        if (!ok || ++step_ == int(steps_.size())) {
            finish();
        } else {
            begin_step();
        }
    }

    [[nodiscard]] QString step_name() const {
        return QStringLiteral("%1-%2")
            .arg(step_ + 1, 2, 10, QLatin1Char('0'))
            .arg(steps_[size_t(step_)].name);
    }

    void end_step(bool ok) {
        const QString name = step_name();
        const QString fault = early_fault_ ? *early_fault_ : grab(name);
        if (ok && !fault.isEmpty()) ok = fail(fault);
        if (!ok) passed_ = false;
        std::printf("%-24s %s%s\n", qPrintable(name), ok ? "passed" : "FAILED",
                    ok || why_.isEmpty() ? "" : qPrintable(": " + why_));
        if (!ok && !asked_.isEmpty())
            std::printf("  questions asked: %s\n", qPrintable(asked_.join(" | ")));
        if (!ok) std::printf("  windows shown: %s\n", qPrintable(shown_windows().join(", ")));
        std::fflush(stdout);
        ran_ok_ = ok;
    }

    // The end: the unset calls seen and the verdict; the message loop is asked to end.
    void finish() {
        if (done_) return;
        done_ = true;
        timer_.stop();
        set_dialog_answerer({});
        const QStringList unset = unset_calls();
        QStringList wrong;
        for (const QString& call : unset)
            if (!calls_left_unset().count(call)) wrong << call;
        std::printf("unset calls seen: %d\n", int(unset.size()));
        for (const QString& call : unset)
            std::printf("  %s%s\n", qPrintable(call),
                        calls_left_unset().count(call) ? " (left unset, see the list)" : "");
        if (!wrong.isEmpty())
            std::printf("FAILED: unset calls whose windows exist: %s\n",
                        qPrintable(wrong.join(", ")));
        passed_ = passed_ && ran_ok_ && step_ >= int(steps_.size()) - 1 && wrong.isEmpty();
        std::printf("demo %s\n", passed_ ? "passed" : "FAILED");
        std::fflush(stdout);
        QCoreApplication::exit(passed_ ? 0 : 1);
    }

    // ---- what is shown -----------------------------------------------------------------------

    // The shown windows by name, class and place, for a failure's report.
    static QStringList shown_windows() {
        QStringList out;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            const QRect g = top->frameGeometry();
            out << QStringLiteral("%1 (%2) at %3,%4 %5x%6")
                       .arg(top->objectName(), top->metaObject()->className())
                       .arg(g.x())
                       .arg(g.y())
                       .arg(g.width())
                       .arg(g.height());
        }
        return out;
    }

    bool login_card() const { return w_ && shown_control(w_, "ED_password") && !buddy_card(); }
    QWidget* password_box() const { return shown_control(w_, "ED_password"); }
    bool buddy_card() const {
        return w_ && w_->CARD_buddy && w_->CARD_buddy->isVisible() &&
               !shown_control(w_, "ED_password");
    }
    TOnTreeviewWidget* buddy_tree() const {
        return shown_control<TOnTreeviewWidget>(w_, "TR_user_buddy");
    }
    bool bot_shown_online() const {
        TOnTreeNode* row = tree_row(buddy_tree(), bot_.name);
        // A person's row shows the presence as its picture; 9 is offline.
        return row && row->ImageIndex >= 2 && row->ImageIndex != 9;
    }
    // The picture the buddy tree paints in the person's state box, as the tree shows it.
    QImage state_mark(const TNY_contacts_item* user) const {
        TOnTreeviewWidget* tree = buddy_tree();
        if (!tree || !user || user->Fstate_rect.is_empty()) return {};
        const TRect r = user->Fstate_rect;
        return tree->grab(QRect(r.Left, r.Top, r.Width(), r.Height()))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }
    // Whether the mark shows the skin picture: nearly all of its opaque pixels unchanged.
    static bool mark_shows(const QImage& mark, const QString& file) {
        const QImage picture = QImage(skin_image(file)).convertToFormat(QImage::Format_ARGB32);
        int opaque = 0, same = 0;
        for (int y = 0; y < picture.height() && y < mark.height(); ++y)
            for (int x = 0; x < picture.width() && x < mark.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                if (qAlpha(p) < 255) continue;
                ++opaque;
                const QRgb q = mark.pixel(x, y);
                same += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                            std::abs(qBlue(p) - qBlue(q)) <=
                        24;
            }
        return opaque > 0 && same * 10 >= opaque * 9;
    }
    bool presence_marks_apart() {
        TOnTreeviewWidget* tree = buddy_tree();
        if (!tree) return fail("no buddy tree");
        tree->repaint();
        const TNY_contacts_item* online = find_contacts_item_of_id(bot_.id);
        const TNY_contacts_item* offline = nullptr;
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n && !offline; n = n->GetNext())
            if (const auto* u = n->DataAs<TNY_contacts_item>();
                u && u->user_state == 9 && !u->Fstate_rect.is_empty() && n->IsVisible())
                offline = u;
        if (!online || !offline) return fail("no online and offline row painted");
        const QImage on = state_mark(online), off = state_mark(offline);
        if (on.isNull() || off.isNull() || on == off)
            return fail("the online and the offline marks look alike");
        if (mark_shows(on, "state_2.png") || mark_shows(off, "state_2.png"))
            return fail("a row shows the busy mark");
        return mark_shows(on, state_list_picture(online->user_state)) &&
               mark_shows(off, state_list_picture(9));
    }
    // The bar's server buttons, shown.
    QList<TOnGraphicButton*> func_buttons() const {
        QList<TOnGraphicButton*> out;
        if (!w_) return out;
        for (auto* b : w_->findChildren<TOnGraphicButton*>(QStringLiteral("BTN_func_server")))
            if (b->isVisible()) out << b;
        return out;
    }
    bool func_bar_pictured() {
        QWidget* bar = shown_control(w_, "PA_func_btns");
        TOnTreeviewWidget* tree = buddy_tree();
        if (!bar || !tree) return fail("no function bar shown without pointing at it");
        // Beside the list, not over it.
        const QPoint list_left = tree->mapTo(w_, QPoint(0, 0));
        if (bar->mapTo(w_, QPoint(bar->width(), 0)).x() > list_left.x())
            return fail("the function bar covers the list");
        const QList<TOnGraphicButton*> buttons = func_buttons();
        if (buttons.isEmpty()) return fail("no server buttons on the bar");
        for (TOnGraphicButton* b : buttons)
            if (b->InitialName || b->BitmapFile().isEmpty())
                return fail("the button \"" + b->toolTip() + "\" shows no picture");
        return true;
    }
    // Clicks the bar's server button of the code.
    bool click_func_button(const char* code) {
        const TNY_dadi_btn_object* object = func_btn_list().find_button(QLatin1String(code));
        for (TOnGraphicButton* b : func_buttons())
            if (object && func_btn_list().get_btn_info(b->property("Tag").toInt()) == object)
                return click(b);
        return fail(QStringLiteral("no button %1 on the function bar").arg(code));
    }
    // What a click on a demo button shows: another list in the main window, a window of its
    // own, or the program run (its window is outside the client, on the display).
    enum class TClickResult { list, window, program };
    struct TBarButton {
        const char* code;
        TClickResult result;
    };
    static constexpr TBarButton kBarButtons[] = {
        {"DEMO_ORG", TClickResult::list},     {"DEMO_CHAT", TClickResult::list},
        {"DEMO_MSG", TClickResult::list},     {"DEMO_ALERT", TClickResult::list},
        {"DEMO_ADDR", TClickResult::list},    {"DEMO_SEARCH", TClickResult::window},
        {"DEMO_ALRAM", TClickResult::window}, {"DEMO_NOTICE", TClickResult::list},
        {"DEMO_TOOL", TClickResult::program}, {"DEMO_SVC", TClickResult::list},
    };
    // Every shown button is one of the table, and every one of the table is shown.
    bool bar_known() {
        std::set<const TNY_dadi_btn_object*> shown;
        for (TOnGraphicButton* b : func_buttons())
            shown.insert(func_btn_list().get_btn_info(b->property("Tag").toInt()));
        for (const TBarButton& b : kBarButtons)
            if (!shown.erase(func_btn_list().find_button(QLatin1String(b.code))))
                return fail(QStringLiteral("no button %1 on the bar").arg(b.code));
        return shown.empty() || fail("a button on the bar that the demo does not check");
    }
    // The list area beside the bar, as the main window shows it.
    QImage list_area() const {
        QWidget* bar = shown_control(w_, "PA_func_btns");
        if (!bar) return {};
        const QPoint at = bar->mapTo(w_, QPoint(bar->width(), 0));
        return w_->grab(QRect(at, QSize(w_->width() - at.x(), bar->height())))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The program button's tool writes its arguments beside itself.
    static QString tool_args_file() {
        QDir plugins(QCoreApplication::applicationDirPath() + QStringLiteral("/plugin"));
        for (const QString& sub : plugins.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFileInfo::exists(plugins.filePath(sub + QStringLiteral("/demo_tool"))))
                return plugins.filePath(sub + QStringLiteral("/demo_tool_args.txt"));
        return {};
    }
    void before_click() {
        shown_before_.clear();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (on_screen(top)) shown_before_.insert(top);
        area_before_ = list_area();
        if (const QString args = tool_args_file(); !args.isEmpty()) QFile::remove(args);
    }
    QList<QWidget*> new_windows() const {
        QList<QWidget*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (on_screen(top) && !shown_before_.count(top) && !qobject_cast<QMenu*>(top))
                out << top;
        return out;
    }
    bool click_shown(TClickResult kind) {
        switch (kind) {
            case TClickResult::window:
                return !new_windows().isEmpty();
            case TClickResult::program: {
                const QString args = tool_args_file();
                return !args.isEmpty() && QFile(args).size() > 0;
            }
            case TClickResult::list: {
                // A thirtieth of the area repainted: another list, not a caret's blink.
                const QImage now = list_area();
                if (now.isNull() || now.size() != area_before_.size()) return !now.isNull();
                qint64 changed = 0;
                for (int y = 0; y < now.height(); ++y) {
                    const QRgb* a = reinterpret_cast<const QRgb*>(now.constScanLine(y));
                    const QRgb* b = reinterpret_cast<const QRgb*>(area_before_.constScanLine(y));
                    for (int x = 0; x < now.width(); ++x) changed += a[x] != b[x];
                }
                return changed * 30 >= qint64(now.width()) * now.height();
            }
        }
        return false;
    }
    bool close_new_windows() {
        for (QWidget* top : new_windows()) top->close();
        return true;
    }

    // A list card other than the buddy card is shown.
    bool shown_list_card() const {
        auto* cards = w_ ? w_->findChild<QStackedWidget*>(QStringLiteral("PA_tab_card")) : nullptr;
        return cards && cards->currentWidget() && cards->currentWidget()->isVisible();
    }
    bool memo_alert_shown() const {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* alert = dynamic_cast<TNY_PopupForm*>(top);
                alert && on_screen(alert) &&
                (alert->FC_title + alert->FC_text + alert->FC_user_name).contains(bot_.name))
                return true;
        return false;
    }
    // The largest unread badge on the bar's buttons.
    int memo_badge() const {
        int most = 0;
        for (TOnGraphicButton* b : func_buttons())
            if (b->hot_count) most = std::max(most, b->hot_count_int);
        return most;
    }
    const TDemoPerson& sought() const {
        const TDemoPerson* p = org_.person(QStringLiteral("demo3"));
        return p ? *p : bot_;
    }
    QWidget* find_box() const { return shown_control(w_, "FC_find_edit"); }
    bool search_shows() const {
        for (const char* name : {"TR_user_search", "TR_user_buddy"})
            if (tree_row(shown_control<TOnTreeviewWidget>(w_, name), sought().name)) return true;
        return false;
    }
    QWidget* chat_window() const {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"FM_chat" && top->isVisible() &&
                window_texts(top).contains(bot_.name))
                return top;
        return nullptr;
    }
    QTextEdit* chat_input() const { return shown_control<QTextEdit>(chat_window(), "ED_chat"); }
    // The demo's titled group room with file lines.
    static QString site_key() { return QStringLiteral("ROOM_DEMO_SITE"); }
    QString site_title() const {
        for (const TDemoRoom& r : org_.rooms)
            if (r.key == site_key()) return r.title;
        return site_key();
    }
    QWidget* group_window() const {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"FM_chat" && top->isVisible() &&
                top->windowTitle().contains(site_title()))
                return top;
        return nullptr;
    }
    // The row of the room in the chat list of the main window.
    TOnTreeNode* chat_list_row(const QString& key) const {
        auto* list = shown_control<TOnTreeviewWidget>(w_, "TR_chat_list");
        for (TOnTreeNode* n : tree_rows(list))
            if (const auto* row = n->DataAs<TNY_chatlist_item>();
                row && row->Flineinfo && row->Flineinfo->Linekey == key)
                return n;
        return nullptr;
    }
    static TFM_view_kinds* emoticon_panel() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<TFM_view_kinds*>(top); panel && panel->isVisible())
                return panel;
        return nullptr;
    }
    TOnChatView* chat_view() const {
        return shown_control<TOnChatView>(chat_window(), "VIEW_chat");
    }
    bool file_line_sent(const QString& name) const {
        TOnChatView* view = chat_view();
        if (!view) return false;
        for (int i = 0; i < view->LineCount(); ++i)
            if (const TNYChatLineInfo* l = view->PeekChatLineInfo(i))
                if (l->file_name.contains(name) && l->DownloadState == rdsComplete) return true;
        return false;
    }
    static QWidget* compose() { return shown_window("FM_send_msg"); }
    static QWebEngineView* compose_body() {
        QWidget* c = compose();
        return c ? c->findChild<QWebEngineView*>() : nullptr;
    }
    bool compose_ready() const {
        QWebEngineView* body = compose_body();
        return body && !body->page()->isLoading() && shown_control(compose(), "ED_subject");
    }
    QWidget* read_window() const {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"FM_recv_msg" && on_screen(top)) return top;
        return nullptr;
    }
    // The shown read window whose captions and page hold all the texts.
    QWidget* read_window_with(const QStringList& texts) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() != u"FM_recv_msg" || !on_screen(top)) continue;
            const QString all = window_texts(top) + pages_text(top);
            if (std::all_of(texts.begin(), texts.end(),
                            [&](const QString& t) { return all.contains(t); }))
                return top;
        }
        return nullptr;
    }
    // The captions a person reads in a window: its title and its controls' texts.
    static QString window_texts(QWidget* window) {
        if (!window) return {};
        QString all = window->windowTitle();
        for (QWidget* c : window->findChildren<QWidget*>()) {
            if (!c->isVisible()) continue;
            for (const char* p : {"text", "Caption", "plainText"}) {
                const QVariant v = c->property(p);
                if (v.isValid()) all += u'\n' + v.toString();
            }
        }
        return all;
    }
    // The text of a web page as its document has it: asked now, answered on a later tick.
    QString page_text(QWebEngineView* view) {
        if (!view) return {};
        QPointer<QWebEngineView> guard = view;
        // As plain text, which needs no script of the page (memo pages run none).
        view->page()->toPlainText([this, guard](const QString& text) {
            if (guard) page_texts_[guard.data()] = text;
        });
        return page_texts_.value(view);
    }
    // The texts of every page of a window.
    QString pages_text(QWidget* window) {
        QString all;
        if (window)
            for (QWebEngineView* page : window->findChildren<QWebEngineView*>())
                all += page_text(page) + u'\n';
        return all;
    }
    int start_tab_setting() const {
        // Read as the program reads its settings file (QSettings keeps a cache of its own).
        TNY_ini_file ini;
        if (ini.load(get_home_db_dir(false) + QStringLiteral("nyx_config.ini")) !=
            TNY_ini_file::Status::ok)
            return -1;
        return ini.read_integer(QStringLiteral("general"), QStringLiteral("auto_visible_tab_idx"),
                                0);
    }

    // ---- input -------------------------------------------------------------------------------

    bool click(QWidget* w, QPoint at = {}) {
        if (!w) return fail("nothing to click");
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at, apart());
        return true;
    }
    bool click_named(const char* name) {
        QWidget* c = shown_control(w_, name);
        return c ? click(c) : fail(QStringLiteral("no %1 in the main window").arg(name));
    }
    bool click_in(QWidget* window, const char* name) {
        if (!window) return fail(QStringLiteral("no window for %1").arg(name));
        QWidget* c = shown_control(window, name);
        return c ? click(c) : fail(QStringLiteral("no %1 in %2").arg(name, window->objectName()));
    }
    bool click_first(QWidget* window, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (QWidget* c = shown_control(window, name)) return click(c);
        return fail(QStringLiteral("no button of %1 in %2")
                        .arg(QStringList(names.begin(), names.end()).join(", "),
                             window ? window->objectName() : QStringLiteral("no window")));
    }
    // Clicks the link of that kind on the first row of a file list, where the pointer finds it.
    bool click_file_link(TOnChatView* list, int kind) {
        if (!list || list->LineCount() == 0) return fail("no file in the file list");
        const TNYChatDrawLineInfo* row = list->GetChatDrawLineInfo(0);
        if (!row) return fail("the file list draws no row");
        const int y = row->Top - list->get_vert_pos() + 8;
        for (int x = 0; x < list->width(); x += 2)
            if (const TNYChatLinkInfo* link = list->link_at(x, y); link && link->kind == kind) {
                const QPoint at(x + 2, y);
                QTest::mouseMove(list, at);
                QTest::mouseClick(list, Qt::LeftButton, {}, at, apart());
                return true;
            }
        return fail("no save link on the file's row");
    }
    // Where the keys go once a control was clicked.
    static QWidget* focused(QWidget* w) {
        QWidget* f = QApplication::focusWidget();
        return f && (f == w || w->isAncestorOf(f) || f->isAncestorOf(w)) ? f : w;
    }
    bool point_at(QWidget* w) {
        if (!w) return fail("nothing to point at");
        QTest::mouseMove(w, w->rect().center());
        return true;
    }
    bool key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = {}) {
        if (!w) return fail("nothing to take the key");
        QTest::keyClick(focused(w), k, m);
        return true;
    }
    // Types as a person does: ASCII by its keys, other letters (Hangul) as the input method
    // hands them over, one committed letter each.
    static void type_keys(QWidget* w, const QString& text) {
        for (const QChar ch : text) {
            if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) {
                QTest::keyClicks(w, QString(ch));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(ch));
                QApplication::sendEvent(w, &commit);
            }
        }
    }
    // Clicks into a control where it takes its input (a page: the widget it draws in).
    QWidget* click_input(QWidget* w) {
        QWidget* input = w->focusProxy() ? w->focusProxy() : w;
        input->window()->activateWindow();
        click(input, QPoint(8, input->height() / 2));
        // The click focuses the control as the window system does on a real display.
        if (!input->hasFocus()) input->setFocus(Qt::MouseFocusReason);
        return input;
    }
    bool click_page(QWidget* page) {
        if (!page) return fail("no page to click");
        click_input(page);
        return true;
    }
    bool type_into(QWidget* w, const QString& text) {
        if (!w) return fail("nothing to type \"" + text + "\" into");
        type_keys(focused(click_input(w)), text);
        return true;
    }
    bool type_login(bool with_id) {
        QWidget* id = shown_control(w_, "ED_user_id");
        QWidget* password = password_box();
        if (!id || !password) return fail("no id or password box on the login card");
        if (with_id) {
            click(id);
            key(id, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focused(id), me_.id);
        }
        click(password);
        key(password, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(password), me_.password);
        const auto* id_box = qobject_cast<QLineEdit*>(id);
        if (id_box && id_box->text() != me_.id)
            return fail("the id box shows \"" + id_box->text() + "\"");
        return true;
    }
    bool clear_find_box() {
        QWidget* box = find_box();
        if (!box) return true;
        click(box);
        key(box, Qt::Key_A, Qt::ControlModifier);
        key(box, Qt::Key_Delete);
        return key(box, Qt::Key_Escape);
    }
    QPoint row_point(TOnTreeviewWidget* tree, TOnTreeNode* row) {
        tree->MakeVisible(row);
        const TRect r = tree->DisplayRect(row);
        return QPoint(r.Left + 40, (r.Top + r.Bottom) / 2);
    }
    // Whether a row of the buddy tree shows (its groups are open).
    bool row_shown(const QString& name) const {
        TOnTreeNode* row = tree_row(buddy_tree(), name);
        return row && row->IsVisible();
    }
    // Opens the closed groups above a person's row with a click each, as a person does.
    bool open_group_of(const QString& name) {
        TOnTreeviewWidget* tree = buddy_tree();
        TOnTreeNode* row = tree_row(tree, name);
        if (!row) return fail(name + " is not in the buddy tree");
        std::vector<TOnTreeNode*> closed;
        for (TOnTreeNode* up = row->Parent(); up; up = up->Parent())
            if (!up->Expanded()) closed.insert(closed.begin(), up);
        for (TOnTreeNode* group : closed)
            QTest::mouseClick(tree, Qt::LeftButton, {}, row_point(tree, group), apart());
        return true;
    }
    bool click_row(const QString& name) {
        TOnTreeviewWidget* tree = buddy_tree();
        TOnTreeNode* row = tree_row(tree, name);
        if (!row) return fail(name + " is not in the buddy tree");
        QTest::mouseClick(tree, Qt::LeftButton, {}, row_point(tree, row), apart());
        return true;
    }
    bool double_click_row(const QString& name) {
        TOnTreeviewWidget* tree = buddy_tree();
        TOnTreeNode* row = tree_row(tree, name);
        if (!row) return fail(name + " is not in the buddy tree");
        const QPoint at = row_point(tree, row);
        QTest::mouseDClick(tree, Qt::LeftButton, {}, at, apart());
        return true;
    }
    bool right_click_row(const QString& name) {
        TOnTreeviewWidget* tree = buddy_tree();
        TOnTreeNode* row = tree_row(tree, name);
        if (!row) return fail(name + " is not in the buddy tree");
        const QPoint at = row_point(tree, row);
        // The person menu comes on the press of the right button.
        QTest::mousePress(tree, Qt::RightButton, {}, at, apart());
        QTest::mouseRelease(tree, Qt::RightButton, {}, at);
        return true;
    }
    // A double click on the title of the room's row in the chat list (its picture and count
    // open the member list) opens the room's window.
    bool open_room_window(const QString& key) {
        auto* list = shown_control<TOnTreeviewWidget>(w_, "TR_chat_list");
        TOnTreeNode* row = chat_list_row(key);
        if (!list || !row) return fail(key + " is not in the chat list");
        list->MakeVisible(row);
        const TRect t = row->DataAs<TNY_chatlist_item>()->Ftitle_rect;
        if (t.is_empty()) return fail("the row of " + key + " is not painted");
        const QPoint at(t.Left + 5, (t.Top + t.Bottom) / 2);
        QTest::mouseClick(list, Qt::LeftButton, {}, at, apart());
        QTest::mouseDClick(list, Qt::LeftButton, {}, at);
        return true;
    }
    // The pack's tab of the emoticon panel, then its first picture.
    bool pick_pack_emoticon(const QString& pack) {
        TFM_view_kinds* panel = emoticon_panel();
        if (!panel) return fail("no emoticon panel");
        const qsizetype tab = panel->strip_keys().indexOf(pack + QStringLiteral(".png"));
        auto* strip = panel->findChild<QAbstractButton*>(QStringLiteral("strip_%1").arg(tab));
        if (tab < 0 || !strip) return fail("no tab of the pack " + pack + " in the panel");
        QTest::mouseClick(strip, Qt::LeftButton);
        TOnChatView* grid = panel->VIEW_content;
        const auto* links = grid->GetLinkinfo(0);
        if (!links || links->empty()) return fail("no picture in the tab of " + pack);
        const TNYChatLinkInfo& box = links->front();
        const QPoint at(box.Left + box.Width / 2, box.Top + box.Height / 2 - grid->get_vert_pos());
        QTest::mouseMove(grid, at);
        QTest::mouseClick(grid, Qt::LeftButton, {}, at, apart());
        return true;
    }
    bool close_window(QWidget* window) {
        if (window) window->close();
        return true;
    }
    // The function bar comes when the pointer is at the top of the list.
    bool point_at_func_bar() {
        TOnTreeviewWidget* tree = buddy_tree();
        if (!tree) return fail("no buddy tree to point at");
        QTest::mouseMove(tree, QPoint(20, 4));
        return true;
    }
    // The settings menu of the function bar: settings, lock, logout and close.
    bool open_main_menu() {
        if (QWidget* b = shown_control(w_, "BTN_func_setup")) return click(b);
        return fail("no settings button (BTN_func_setup) on the function bar");
    }
    // The pointer on the shown menu's entry of that object name, which lights it up.
    static void point_at_menu_entry(const QString& name) {
        if (QMenu* menu = shown_menu())
            for (QAction* a : menu->actions())
                if (a->objectName() == name && a->isVisible())
                    QTest::mouseMove(menu, menu->actionGeometry(a).center());
    }
    static QMenu* shown_menu() {
        QMenu* found = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) found = m;
        return found;
    }
    // Clicks the entry of the shown menu of that object name, or else whose text holds one of
    // the words, case ignored.
    bool pick_menu_entry(const QString& name, const QStringList& words) {
        QMenu* menu = shown_menu();
        if (!menu) return fail("no menu shown");
        QStringList shown;
        for (QAction* a : menu->actions())
            if (a->objectName() == name && a->isVisible() && a->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center(),
                                  apart());
                return true;
            }
        for (QAction* a : menu->actions()) {
            const QString text = QString(a->text()).remove(u'&');
            shown << text;
            for (const QString& word : words)
                if (!word.isEmpty() && a->isVisible() && a->isEnabled() &&
                    text.contains(word, Qt::CaseInsensitive)) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center(),
                                      apart());
                    return true;
                }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        return fail("no entry of " + words.join(" or ") + " in the menu (" + shown.join(", ") +
                    ")");
    }
    // Clicks a shown memo alert of the bot's, if there is one; the read window comes later.
    bool click_alert() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // The alert draws its title and text itself.
            auto* alert = dynamic_cast<TNY_PopupForm*>(top);
            if (alert && on_screen(alert) &&
                (alert->FC_title + alert->FC_text + alert->FC_user_name).contains(bot_.name))
                click(alert);
        }
        return false;
    }

    // The answers to modal questions: file dialogs take the prepared files in turn, message and
    // confirm boxes are confirmed, anything else is cancelled; all are noted for the report.
    std::optional<TNY_dialog_answer> answer(const TNY_dialog_question& q) {
        QStringList texts;
        for (auto it = q.texts.cbegin(); it != q.texts.cend(); ++it)
            if (!it.value().isEmpty()) texts << it.key() + "=" + it.value();
        asked_ << QStringLiteral("[%1] %2").arg(int(q.kind)).arg(texts.join(", "));
        if (q.kind == udk_file_dialog)
            return file_answers_.isEmpty() ? TNY_dialog_answer{umk_cancel, {}}
                                           : TNY_dialog_answer{umk_ok, file_answers_.takeFirst()};
        if (q.kind == udk_message_box || q.kind == udk_confirm_box)
            return TNY_dialog_answer{umk_ok, {}};
        return TNY_dialog_answer{umk_cancel, {}};
    }

    // ---- files, pictures, failures -----------------------------------------------------------

    // A folder beside the screen folder.
    QString work_dir(const QString& name) const {
        const QString dir = QDir(args_.screens).absoluteFilePath("../" + name);
        QDir().mkpath(dir);
        return QDir(dir).absolutePath();
    }
    // A small file of the demo with a known text.
    static QByteArray file_text(const QString& name) {
        return ("Velmor demo file " + name + "\n").toUtf8().repeated(20);
    }
    QString make_file(const QString& name) const {
        const QString path = QDir(work_dir("files")).filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(file_text(name));
        return path;
    }
    // A phone's photo of the plant as its camera writes it: stored on its side, with the EXIF
    // orientation that turns it upright.
    QString make_photo(const QString& name) const {
        QImage upright(270, 360, QImage::Format_RGB32);
        QPainter p(&upright);
        QLinearGradient sky(0, 0, 0, 220);
        sky.setColorAt(0, QColor(86, 150, 214));
        sky.setColorAt(1, QColor(196, 222, 240));
        p.fillRect(0, 0, 270, 220, sky);
        p.fillRect(0, 220, 270, 140, QColor(104, 128, 84));
        p.fillRect(50, 110, 170, 130, QColor(178, 170, 160));
        p.fillRect(180, 40, 22, 80, QColor(140, 132, 124));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col)
                p.fillRect(64 + col * 40, 126 + row * 44, 24, 26, QColor(70, 96, 130));
        p.fillRect(118, 200, 34, 40, QColor(90, 70, 52));
        p.setPen(Qt::white);
        p.setFont(QFont(p.font().family(), 14, QFont::Bold));
        p.drawText(QRect(0, 300, 270, 40), Qt::AlignCenter, QStringLiteral("Plant entrance"));
        p.end();
        const QString path = QDir(work_dir("files")).filePath(name);
        QImageWriter out(path, "jpeg");
        out.setTransformation(QImageIOHandler::TransformationRotate90);
        out.write(upright.transformed(QTransform().rotate(-90)));
        return path;
    }
    bool fail(const QString& why) {
        if (why_.isEmpty()) why_ = why;
        return false;
    }

    // Every shown top-level window side by side in one picture; what is wrong with it (smaller
    // than the main window, or the same as an earlier picture), or empty.
    QString grab(const QString& name) {
        QList<QPixmap> shots;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (on_screen(top)) shots << top->grab();
        int width = 0, height = 0;
        for (const QPixmap& p : shots) {
            width += p.width();
            height = std::max(height, p.height());
        }
        QImage all(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
        all.fill(Qt::white);
        QPainter painter(&all);
        int x = 0;
        for (const QPixmap& p : shots) {
            painter.drawPixmap(x, 0, p);
            x += p.width();
        }
        painter.end();
        all.save(QDir(args_.screens).filePath(name + ".png"));
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(all.constBits()), all.sizeInBytes()),
            QCryptographicHash::Sha256);
        const QString same = pictures_.value(digest);
        pictures_.insert(digest, name);
        const QSize least = w_ ? w_->size() : QSize(1, 1);
        if (all.width() < least.width() || all.height() < least.height())
            return QStringLiteral("its picture (%1x%2) is smaller than the main window (%3x%4)")
                .arg(all.width())
                .arg(all.height())
                .arg(least.width())
                .arg(least.height());
        return same.isEmpty() ? same : "its picture is the same as " + same;
    }

    QPointer<TFM_main> w_;
    const TSessionArgs& args_;
    const TDemoOrg& org_;
    const TDemoPerson& me_;
    const TDemoPerson& bot_;
    std::vector<TStep> steps_;
    int step_ = 0, stage_ = 0;
    QTimer timer_;
    QElapsedTimer deadline_, settle_;
    bool busy_ = false, acting_ = false, done_ = false, passed_ = true, ran_ok_ = true,
         quit_asked_ = false;
    QString why_, download_;
    // What was wrong with a picture the step took before its end, once it took one.
    std::optional<QString> early_fault_;
    int start_tab_ = 0;
    QStringList file_answers_, asked_;
    QHash<QByteArray, QString> pictures_;
    QHash<QWebEngineView*, QString> page_texts_;
    // The windows and the list area a person saw before a bar button's click.
    std::set<QWidget*> shown_before_;
    QImage area_before_;
    const QString line_ =
        QStringLiteral("안녕하세요, Ben! The plan is at https://www.example.com/plan today.");
    const QString memo_subject_ = QStringLiteral("Quarterly plan 분기 계획");
    const QString memo_body_ = QStringLiteral("Please read the attached report.");
};

}  // namespace

int main(int argc, char** argv) {
    TSessionArgs args;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == "--user")
            args.user = value;
        else if (name == "--bot")
            args.bot = value;
        else if (name == "--data")
            args.data = value;
        else if (name == "--screens")
            args.screens = value;
    }
    if (args.user.isEmpty() || args.bot.isEmpty() || args.data.isEmpty() ||
        args.screens.isEmpty()) {
        std::fprintf(stderr,
                     "usage: demo_session --user <id> --bot <id> --data <demo file> "
                     "--screens <folder>\n");
        return 2;
    }
    TDemoOrg org;
    QString error;
    if (!read_demo_org(args.data, org, error)) {
        std::fprintf(stderr, "demo_session: %s\n", qPrintable(error));
        return 1;
    }
    if (!org.person(args.user) || !org.person(args.bot)) {
        std::fprintf(stderr, "demo_session: the user and the bot must be people of %s\n",
                     qPrintable(args.data));
        return 1;
    }
    QDir().mkpath(args.screens);
    set_unset_call_observer([](const QString& name) {
        QMutexLocker lock(&g_unset_lock);
        if (!g_unset_calls.contains(name)) g_unset_calls << name;
    });

    // The client as the program runs it, from the program folder beside this one.
    const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    TNY_client_run_options options;
    options.program_path = QFileInfo(own).absolutePath() + QStringLiteral("/Tandrel6");
    std::unique_ptr<TDemoSession> session;
    options.on_shown = [&](TFM_main& window) {
        session = std::make_unique<TDemoSession>(window, args, org);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { session->on_quit(); });
        session->start();
    };
    char* client_argv[] = {argv[0], nullptr};
    run_client(1, client_argv, options);
    return session && session->done() && session->passed() ? 0 : 1;
}
