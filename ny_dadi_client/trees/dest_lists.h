// The people a command of the main window acts on, collected from the chosen rows of a person
// tree: a person row gives its person, a group row the people anywhere below it. Each person
// comes once, at the place he is first met.
//
// Threads: main thread only (the rows belong to the window); the caller holds the registry
// lock while it reads the entries.
#pragma once

#include <QString>
#include <vector>

class TNY_contacts_item;
class TOnTreeNode;

// filter: "online" (reachable for a chat), "online or noself" (the same without the user),
// "no_offline" (not offline, without the user); anything else takes everyone. Address-book
// contacts never come; a person row also not while his buddy request is pending, nor the
// birthday row. With two or more rows the chat-bot group and its people are left out.
[[nodiscard]] std::vector<TNY_contacts_item*> PL_make_dest_list(
    const QString& filter, const std::vector<const TOnTreeNode*>& rows);
