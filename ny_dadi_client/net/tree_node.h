// TNode<T>: the generic tree node. A node owns its children (freeing a node frees its subtree)
// and holds one copy of T. The JSON document hangs its pair records in such a tree, and the
// address book its entries. Not locked: one thread at a time.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <typename T>
class TNode {
public:
    using TNodeProc = std::function<void(TNode*)>;
    using TCompareProc = std::function<int(TNode*, TNode*)>;

    explicit TNode(const T& data = T()) : Data(data) {}
    explicit TNode(T&& data) : Data(std::move(data)) {}
    // Frees the children, then leaves the parent's array (the parent frees nothing else).
    ~TNode() {
        Clear();
        if (FParent) FParent->detach(this);
    }
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;

    T Data;

    [[nodiscard]] const std::vector<TNode*>& Items() const { return FItems; }
    [[nodiscard]] TNode* Parent() const { return FParent; }
    // Moves the node under another parent (appended last); null makes it a root.
    void SetParent(TNode* parent) {
        if (parent == FParent) return;
        if (FParent) FParent->detach(this);
        FParent = parent;
        if (parent) parent->FItems.push_back(this);
    }
    // Position among the parent's children, or -1.
    [[nodiscard]] int Index() const {
        if (!FParent) return -1;
        const auto& items = FParent->FItems;
        const auto it = std::find(items.begin(), items.end(), this);
        return it == items.end() ? -1 : int(it - items.begin());
    }
    // Depth in the tree: 0 without a parent.
    [[nodiscard]] int Level() const {
        int level = 0;
        for (const TNode* n = FParent; n; n = n->FParent) ++level;
        return level;
    }

    // Appends a child holding a copy of data and returns it (owned by this node).
    template <typename D>
    TNode* Add(D&& data) {
        auto* child = new TNode(std::forward<D>(data));
        child->FParent = this;
        FItems.push_back(child);
        return child;
    }
    // No range check: the caller keeps 0 <= index < Count().
    [[nodiscard]] TNode* Get(int index) const { return FItems[size_t(index)]; }
    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] bool Empty() const { return FItems.empty(); }
    void Exchange(int i, int j) { std::swap(FItems[size_t(i)], FItems[size_t(j)]); }

    // Frees count children from index (clamped to the array).
    void Delete(int index, int count) {
        if (index < 0 || count <= 0 || index >= Count()) return;
        const int last = std::min(Count(), index + count);
        for (int i = index; i < last; ++i) {
            TNode* child = FItems[size_t(i)];
            child->FParent = nullptr;  // so it does not search this array while dying
            delete child;
        }
        FItems.erase(FItems.begin() + index, FItems.begin() + last);
    }
    void Clear() { Delete(0, Count()); }

    // Calls proc for every child in order, pre-order through the grandchildren when recursive.
    // Walks a copy of each children array, so proc may add children to the node it is given.
    template <typename Proc>
    void ForEach(Proc&& proc, bool recursive) {
        const std::vector<TNode*> items = FItems;
        for (TNode* child : items) {
            if (!child) continue;
            proc(child);
            if (recursive) child->ForEach(proc, true);
        }
    }

    // Sorts the children ascending by compare (not stable); then each child's children when
    // recursive. A node with fewer than two children returns before the recursive step.
    void Sort(const TCompareProc& compare, bool recursive) {
        if (Count() < 2) return;
        quick_sort(0, Count() - 1, compare);
        if (recursive)
            for (TNode* child : FItems) child->Sort(compare, true);
    }

private:
    void detach(TNode* child) {
        const auto it = std::find(FItems.begin(), FItems.end(), child);
        if (it != FItems.end()) FItems.erase(it);
    }

    // Middle-element pivot, tracking the pivot while it is swapped.
    void quick_sort(int lo, int hi, const TCompareProc& compare) {
        while (lo < hi) {
            int i = lo, j = hi, p = (lo + hi) / 2;
            do {
                while (compare(FItems[size_t(i)], FItems[size_t(p)]) < 0) ++i;
                while (compare(FItems[size_t(j)], FItems[size_t(p)]) > 0) --j;
                if (i <= j) {
                    if (i != j) Exchange(i, j);
                    if (p == i)
                        p = j;
                    else if (p == j)
                        p = i;
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (lo < j) quick_sort(lo, j, compare);
            lo = i;
        }
    }

    std::vector<TNode*> FItems;
    TNode* FParent = nullptr;
};
