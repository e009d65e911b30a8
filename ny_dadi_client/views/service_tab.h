// TNY_service_tab: the main window's service tree - one row per server-delivered button whose
// options put it on the service tab; running a row opens the button's page, in the web view
// window or outside the client as its options say. Depending on the setting, a row runs on
// the release of a mouse button or on a double click.
//
// The layout owns the tree; the tab fills it and hooks its mouse events. Rows hold no button
// pointer: each keeps its button's code, looked up again when it runs, so a button package
// that replaces the lists leaves no stale row behind. The openers come through
// TNY_service_tab_calls, which app/ fills; each is skipped while unset.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "controls/on_treeview_widget.h"
#include "core/call_slot.h"

struct TNY_dadi_btn_object;
class TOnTreeNode;

struct TNY_service_tab_calls {
    // The page outside the client through the link runner, with the options and GET.
    TNY_call<void(const QString& url, const QString& options)> run_explorer{"service_tab",
                                                                            "run_explorer"};
    // The page in the web view window titled title, beside the main window.
    TNY_call<void(const QString& url, const QString& title, const QString& options)> open_web{
        "service_tab", "open_web"};
    // The customer portal's login page, run by the tree's add button.
    TNY_call<void()> call_login_url{"service_tab", "call_login_url"};
    // The portal's token refresh, run before a service whose options ask for it.
    TNY_call<void()> get_tevra_token{"service_tab", "get_tevra_token"};
};

class TNY_service_tab : public QObject {
    Q_OBJECT

public:
    explicit TNY_service_tab(TOnTreeviewWidget* tree);

    TNY_service_tab_calls calls;

    // Empties the tree, then adds a row per service-tab button of the function list and then
    // of the count list.
    void build_service_tab();
    void TR_svcDblClick();
    void TR_svcMouseUp();
    // The tree's add button (its refresh picture): the portal's login page.
    void TR_svcAddButtonClick();
    // Opens the button's page as its options say.
    void PL_run_service(const TNY_dadi_btn_object& button);

    [[nodiscard]] TOnTreeviewWidget* tree() const { return tree_.data(); }

private:
    void run_selected();
    QPointer<TOnTreeviewWidget> tree_;
    // Each row with its button: the count list's or the function list's, and the code.
    struct TRow {
        const TOnTreeNode* node;
        bool count;
        QString code;
    };
    std::vector<TRow> rows_;
    // A double click came since the last release; a release ran a row since the last press.
    // Together they mark the release that ends a double click, which runs nothing more.
    bool after_double_ = false, ran_in_gesture_ = false;
};

// The row's title of a web page: the "TITLE" option, read as UTF-8 when its bytes are UTF-8,
// in the UI language's part of a multi-language name.
[[nodiscard]] QString service_title(const QString& options);
