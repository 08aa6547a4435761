#include "schedule/ExchangeOrder.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

// A Fenwick tree of counts over 1-based places.
class CountTree {
public:
    // `size` places, each counting `initial`.
    void reset(int size, int initial) {
        m_tree.assign(std::size_t(size) + 1, 0);
        if (initial != 0)
            for (int i = 1; i <= size; ++i)
                m_tree[std::size_t(i)] = initial * (i & -i);
    }
    void add(int place, int delta) {
        for (int i = place; i < int(m_tree.size()); i += i & -i)
            m_tree[std::size_t(i)] += delta;
    }
    // The sum over places 1 to `place`.
    int sum(int place) const {
        int total = 0;
        for (int i = place; i > 0; i -= i & -i)
            total += m_tree[std::size_t(i)];
        return total;
    }
    // The first place whose prefix sum reaches k (k >= 1, all counts 0 or 1).
    int find(int k) const {
        const int size = int(m_tree.size()) - 1;
        int place = 0;
        int step = 1;
        while (step * 2 <= size)
            step *= 2;
        for (; step > 0; step /= 2) {
            if (place + step <= size && m_tree[std::size_t(place + step)] < k) {
                place += step;
                k -= m_tree[std::size_t(place)];
            }
        }
        return place + 1;
    }

private:
    std::vector<int> m_tree;
};

// The load positions grouped by key: ascending keys, each group in load order.
std::vector<int> positionsByKey(std::span<const int> keys) {
    const int n = int(keys.size());
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    const std::int64_t range = std::int64_t(*high) - *low + 1;
    std::vector<int> positions(std::size_t(n), 0);
    if (range <= std::int64_t(n) * 4 + 65536) {
        // Counting sort: day-list keys lie within one day.
        std::vector<int> start(std::size_t(range) + 1, 0);
        for (const int key : keys)
            ++start[std::size_t(key - *low) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (int p = 0; p < n; ++p)
            positions[std::size_t(start[std::size_t(keys[std::size_t(p)] - *low)]++)] = p;
        return positions;
    }
    std::vector<std::uint64_t> packed(keys.size());
    for (int p = 0; p < n; ++p)
        packed[std::size_t(p)] =
            (std::uint64_t(std::int64_t(keys[std::size_t(p)]) - *low) << 32) | std::uint32_t(p);
    std::sort(packed.begin(), packed.end());
    for (int i = 0; i < n; ++i)
        positions[std::size_t(i)] = int(packed[std::size_t(i)] & 0xffffffffu);
    return positions;
}

} // namespace

namespace ExchangeOrder {

std::vector<int> of(std::span<const int> keys) {
    const int n = int(keys.size());
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Rows already in order are never exchanged.
    if (std::is_sorted(keys.begin(), keys.end()))
        return order;

    // Each row's key as a rank among the distinct keys, 0 for the smallest.
    const std::vector<int> grouped = positionsByKey(keys);
    std::vector<int> rank(keys.size());
    int ranks = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && keys[std::size_t(grouped[std::size_t(i)])] !=
                         keys[std::size_t(grouped[std::size_t(i - 1)])])
            ++ranks;
        rank[std::size_t(grouped[std::size_t(i)])] = ranks;
    }
    ++ranks;

    // For each row, the rows of smaller keys before it in load order.
    std::vector<int> earlierBefore(keys.size());
    CountTree seen; // rows read so far, by rank
    seen.reset(ranks, 0);
    for (int p = 0; p < n; ++p) {
        earlierBefore[std::size_t(p)] = seen.sum(rank[std::size_t(p)]);
        seen.add(rank[std::size_t(p)] + 1, 1);
    }

    CountTree freeSlots; // the current group's places in its circular list not yet taken
    std::vector<int> insertAt;
    std::vector<int> circle;
    int earlierCount = 0; // rows of smaller keys than the current group
    auto out = order.begin();

    for (int first = 0; first < n;) {
        const int key = keys[std::size_t(grouped[std::size_t(first)])];
        int end = first + 1;
        while (end < n && keys[std::size_t(grouped[std::size_t(end)])] == key)
            ++end;
        const std::span<const int> group(grouped.data() + first, std::size_t(end - first));
        const int m = int(group.size());

        if (m == 1) {
            *out++ = group[0];
        } else {
            // B is held as a circular list and the index of its first row (offset).
            // Appending a row inserts it just before the first row.
            insertAt.resize(std::size_t(m));
            int size = 0;
            int offset = 0;
            int earlierSoFar = 0; // earlier rows before the previous row of the group
            for (int j = 0; j < m; ++j) {
                const int earlierHere = earlierBefore[std::size_t(group[std::size_t(j)])];
                if (size > 0)
                    offset = (offset + earlierHere - earlierSoFar) % size;
                insertAt[std::size_t(j)] = offset;
                offset = size > 0 ? offset + 1 : 0;
                ++size;
                earlierSoFar = earlierHere;
            }
            offset = (offset + earlierCount - earlierSoFar) % size;

            // The last insert keeps its index; each earlier one takes the free
            // place of its index among the places the later ones left.
            circle.resize(std::size_t(m));
            freeSlots.reset(m, 1);
            for (int j = m - 1; j >= 0; --j) {
                const int place = freeSlots.find(insertAt[std::size_t(j)] + 1);
                freeSlots.add(place, -1);
                circle[std::size_t(place - 1)] = group[std::size_t(j)];
            }
            out = std::copy(circle.begin() + offset, circle.end(), out);
            out = std::copy(circle.begin(), circle.begin() + offset, out);
        }

        earlierCount += m;
        first = end;
    }
    return order;
}

} // namespace ExchangeOrder
