// The overflow menu of the function bar wired to the windows its items open and to the
// button lists that fill it.
//
// Threads: main thread only.
#pragma once

class TFM_main;

void wire_func_more_menu(TFM_main& window);
