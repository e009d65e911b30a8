// The files the clients upload to the local file server, kept in the query server's database
// (with --store the servers' store), so that a restart of the servers still serves each one
// under the name its memo or line names.
#pragma once

struct TFetchPeerOptions;
struct TFsPeerOptions;
class TFetchPeer;

// The table of the kept files (before the query server starts).
void add_kept_files_table(TFetchPeerOptions& options);
// Makes the file server keep its uploads in the table and find them there, its names going on
// after those kept before.
void keep_files_in_store(TFsPeerOptions& fs, TFetchPeer& fetch);
