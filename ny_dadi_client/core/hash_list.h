// The string-keyed bucket table behind the call table. It does not own its items and has no
// lock: its owner guards it.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Bucket count for a requested size: the size when prime, 5 for 4, else the first prime of the
// 6k +/- 1 walk around it (16 gives 13).
[[nodiscard]] int hash_list_bucket_count(int requested);
// Kind 1: h = (h * 43) xor unit; kind 2: the ELF hash; over the UTF-16 units of the key.
[[nodiscard]] std::uint32_t hash_list_hash(int kind, const QString& key);

template <typename T>
class TNY_HashList {
public:
    TNY_HashList(int requested_size, int hash_kind)
        : HashType(hash_kind), HashSize(hash_list_bucket_count(requested_size)),
          HashTable(size_t(HashSize)) {}

    int HashType;
    const int HashSize;
    std::vector<std::vector<T*>> HashTable;

    // The bucket of the key. An unknown hash kind becomes kind 1 at first use.
    std::vector<T*>& GetHashTable(const QString& key) {
        if (HashType != 1 && HashType != 2) HashType = 1;
        return HashTable[hash_list_hash(HashType, key) % std::uint32_t(HashSize)];
    }
};
