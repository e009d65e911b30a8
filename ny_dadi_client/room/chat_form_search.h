// The chat room window's search bar: the search box, the hit counter, the older and newer
// buttons and the close button, and the hit list the main window fills from the query. The
// newest hit is shown first; a hit that is not among the loaded lines dims the window and asks
// the main window to reload the history around it.
//
// TNY_chat_find_list keeps the hit keys oldest first without duplicates; adding is constant
// time (a set beside the list), so a long answer costs no quadratic scan.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QWidget;
class TOnEdit;
class TOnGraphicButton;
class TOnChatView;
class TNYChatLineInfo;

class TNY_chat_find_list {
public:
    // Adds the key unless it is in the list already.
    void add(const QString& key) {
        if (seen_.contains(key)) return;
        seen_.insert(key);
        keys_ << key;
    }
    void clear() {
        keys_.clear();
        seen_.clear();
    }
    [[nodiscard]] int count() const { return int(keys_.size()); }
    [[nodiscard]] const QString& at(int i) const { return keys_.at(i); }

private:
    QStringList keys_;
    QSet<QString> seen_;
};

class TNY_chat_find : public QObject {
    Q_OBJECT

public:
    // Builds the bar in parent (hidden); the view shows the hits.
    TNY_chat_find(QWidget* parent, TOnChatView* view);

    QWidget* PA_search = nullptr;
    TOnEdit* ED_search = nullptr;
    QLabel* LA_find_count = nullptr;
    TOnGraphicButton *BTN_srh_up = nullptr, *BTN_srh_down = nullptr, *BTN_srh_close = nullptr;

    QString FC_prev_find_data;
    TNY_chat_find_list FC_find_chat_linekey;
    int FC_find_chat_count = 0, FC_find_idx = 0, FC_current_find_idx = 0;
    bool FC_find_chat = false, FC_find_read = false;
    // The view's hits among its loaded lines, oldest first.
    QStringList view_hits;

    // What the window supplies: the room key, the loading flag, the work message poster,
    // the notice, the history request for the search and the bar's toggle.
    std::function<QString()> room_key;
    std::function<bool()> loading;
    std::function<void(bool)> set_loading;
    std::function<void(int command, const QString& ids, const QString& data, const QString& temp)>
        push_work;
    std::function<void(int text_no, int ms)> notice;
    std::function<void()> read_older_page;
    std::function<void()> toggle_bar;

    // Enter in the search box.
    void ED_searchKeyPress();
    void PL_add_chat_find_list(const QString& key) { FC_find_chat_linekey.add(key); }
    void PL_clear_chat_find_list();
    void PL_find_chat_data(bool found);
    void PL_find_chat_data_history(bool end_of_data);
    void PL_move_search_data(bool up);
    void BTN_srh_closeClick();
    void PL_enable_form() { dim(false); }
    [[nodiscard]] bool dimmed() const { return dimmed_; }
    [[nodiscard]] QString counter() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool new_text_check();
    void show_hit(const QString& key);
    void show_view_hit(int position);
    void find_chatData();
    void clear_find_chatdata();
    void set_counter(const QString& text);
    void dim(bool on);

    TOnChatView* view_;
    QWidget* shade_ = nullptr;
    bool dimmed_ = false;
    QString word_;
};
