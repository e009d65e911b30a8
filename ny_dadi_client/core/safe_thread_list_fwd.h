// The locked list's declaration, for headers that only name it.
#pragma once

#include <deque>

template <typename T, typename Container = std::deque<T*>>
class TNY_dadi_safe_thread_list;
