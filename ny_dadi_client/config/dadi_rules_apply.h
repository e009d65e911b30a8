// The rule application: turns the rule set the dispatch server hands out at login into
// settings. It puts every rule-controlled setting back to its built-in value, brings the
// server-pushed settings into nyx_config.ini through the cache file nyx_env_set.dat, runs the
// numbered rule steps in their fixed order (the server-defined button groups are built in the
// middle of the run) and ends with a closing step of fixed values.
//
// Main thread only. get_rules works on a copy of the current settings and publishes it once at
// the end, so a thread that reads settings meanwhile sees the old or the new ones, never a mix.
// The globals of config/dadi_rules_globals.h and the organisation tabs of names_search.h are
// set as the steps run.
#pragma once

#include <QString>

struct TNY_dadi_config;
class TNY_dadi_rules;

// Where the run reads and writes its files; an empty folder means the client's own.
struct TNY_rules_apply_env {
    QString data_dir;          // holds nyx_env_set.dat (default: get_home_db_dir)
    QString program_data_dir;  // holds dn_temporary/ (default: get_program_data_dir)
    QString local_ips;         // this PC's addresses, comma-separated (default: the PC's own)
};

// The file name of the settings cache inside the data folder.
inline constexpr const char* kEnvSettingsFile = "nyx_env_set.dat";

// Applies the rule set to a copy of the current settings and publishes it. Aretry is read by
// the phone step only (true from the main window); Aapply_skin comes back true when the cache
// step wrote a skin setting, so that the caller applies the skin again.
void get_rules(const TNY_dadi_rules& Arules, bool Aretry, bool& Aapply_skin,
               const TNY_rules_apply_env& env = {});
// The same on the given object, without publishing (tests, the benchmark).
void get_rules_on(TNY_dadi_config& c, const TNY_dadi_rules& Arules, bool Aretry, bool& Aapply_skin,
                  const TNY_rules_apply_env& env = {});
