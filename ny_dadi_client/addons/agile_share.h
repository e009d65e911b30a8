// TFM_agile_share: the modal dialog in which the user picks one item of the collaboration
// board of a chat room, a work card ("WORKCARD") or a page, file, link or chat-room document
// ("DOC"), to share in the chat. The board's REST service lists the items; the chosen row comes
// back as one "|"-separated text that the caller sends as a chat line.
//
// Without a configured service address nothing is listed: the empty panel shows and sharing
// stays off (no made-up board items).
//
// Threads: main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "forms/ny_form.h"
#include "model/list_rows.h"

class QLabel;
class QStackedWidget;
class QTreeWidget;
class TOnBitBtn;
class TOnSchemeForm;

// A work-card reply read: ok when responseCode is "0"; card_count is data.cardCnt (0 when it is
// missing or not a number).
struct TNY_agile_cards {
    bool ok = false;
    int card_count = 0;
    std::vector<TNY_agile_card_item> cards;
};
[[nodiscard]] TNY_agile_cards parse_agile_workcards(const QString& reply);
// A document reply read: the files, then the links, each carrying the document kind.
struct TNY_agile_docs {
    bool ok = false;
    std::vector<TNY_agile_file_item> files;
    std::vector<TNY_agile_link_item> links;
};
[[nodiscard]] TNY_agile_docs parse_agile_documents(const QString& reply);
// Column 3 of a card: empty without workers, the last target's name for one, dictionary 8000306
// with that name and the count for more.
[[nodiscard]] QString agile_workers_text(const TNY_agile_card_item& card);
// The result texts of a row.
[[nodiscard]] QString agile_card_result(const TNY_agile_card_item& card);
[[nodiscard]] QString agile_file_result(const TNY_agile_file_item& file);
[[nodiscard]] QString agile_link_result(const TNY_agile_link_item& link);

class TFM_agile_share : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_agile_share(QWidget* owner = nullptr);
    ~TFM_agile_share() override;

    QString FC_type, FC_title, FC_code;

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_set_menu_skin_color() override {}
    void PL_load_form() override;
    void PL_layout();
    void PL_set_column_widths();
    void PL_load_workcards();
    void PL_load_documents(const QString& kind);
    void BTN_agile_pageClick(TOnBitBtn* tab);
    void BTN_shareClick();
    // The shown list's selected row as a result text; empty without a selection.
    [[nodiscard]] QString selected_result() const;
    [[nodiscard]] QTreeWidget* shown_list() const;
    // How many list loads have ended (the service answers while events run, so a load can end
    // after the dialog is already shown).
    int load_count = 0;

    // The skinned frame and the panel below its caption that holds the controls.
    TOnSchemeForm* Skin_form = nullptr;
    QWidget* PA_form = nullptr;
    QWidget* PA_agile_top = nullptr;
    QLabel* LA_title = nullptr;
    QStackedWidget* CARD_agile_share = nullptr;
    QWidget *CARD_doc = nullptr, *CARD_workcard = nullptr, *PA_agile_doc_type = nullptr,
            *PA_agile_workcard_client = nullptr, *PA_agile_bottom = nullptr;
    TOnBitBtn *BTN_agile_page = nullptr, *BTN_workcard = nullptr, *BTN_link = nullptr,
              *BTN_chat_room = nullptr;
    QTreeWidget *LV_agile_doc = nullptr, *LV_agile_workcard = nullptr;
    QLabel* LA_empty = nullptr;
    TOnBitBtn *BTN_cancel = nullptr, *BTN_share = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear_lists();
    std::vector<TNY_agile_card_item> cards_;
    std::vector<TNY_agile_file_item> files_;
    std::vector<TNY_agile_link_item> links_;
    bool shown_ = false;
};

// Runs the dialog for the kind ("WORKCARD" or "DOC"), the title (the room's member names) and
// the board code; the selected row's text comes back in result (empty without a selection).
TNY_modal_kind show_agile_share(const QString& kind, const QString& title, const QString& code,
                                QString& result);
