#include "schedule/ExchangeOrder.h"

#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <string>

namespace {

using Keys = std::vector<int>;
using Order = std::vector<int>;

constexpr int NoTime = 24 * 3600; // the key of a text that is not a time of day

// The exchange sort played step by step on (key, load position) pairs.
Order exchangeSortOrder(Keys keys) {
    Order order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            if (keys[i] > keys[j]) {
                std::swap(keys[i], keys[j]);
                std::swap(order[i], order[j]);
            }
    return order;
}

Order stableSortOrder(const Keys& keys) {
    Order order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    return order;
}

std::string describe(const Keys& keys) {
    std::string text;
    for (const int key : keys)
        text += std::to_string(key / 60) + ' ';
    return text;
}

// Keys drawn from a few distinct times of day, the text that is no time among them.
Keys randomKeys(QRandomGenerator& random, int n, int distinct) {
    Keys pool;
    for (int d = 0; d < distinct; ++d)
        pool.push_back(int(random.bounded(24 * 60)) * 60);
    pool.push_back(NoTime);
    Keys keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(pool[random.bounded(std::uint32_t(pool.size()))]);
    return keys;
}

} // namespace

TEST(ExchangeOrder, SmallListsWithTiesEndInTheExchangeSortsOrder) {
    const struct {
        Keys keys;
        Order order;
    } cases[] = {
        {{}, {}},
        {{540}, {0}},
        {{540, 540, 480}, {2, 1, 0}}, // A 09:00, B 09:00, C 08:00 end as C, B, A
        {{180, 60, 120}, {1, 2, 0}},
        {{NoTime, 60, NoTime, 0}, {3, 1, 2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExchangeOrder::of(c.keys), c.order) << describe(c.keys);
}

TEST(ExchangeOrder, RandomListsWithManyTiesGiveExactlyTheExchangeOrder) {
    QRandomGenerator random(20261215);
    int stableDiffers = 0;
    constexpr int rounds = 10000;
    for (int round = 0; round < rounds; ++round) {
        const int n = int(random.bounded(2, 48));
        const Keys keys = randomKeys(random, n, int(random.bounded(1, 6)));
        const Order expected = exchangeSortOrder(keys);
        ASSERT_EQ(ExchangeOrder::of(keys), expected) << "round " << round << ": " << describe(keys);
        stableDiffers += stableSortOrder(keys) != expected ? 1 : 0;
    }
    // A sort that merely keeps the load order of equal times fails on most of
    // these lists, so agreement above is not a matter of luck.
    EXPECT_GT(stableDiffers, rounds / 2);

    // Longer lists, fewer of them.
    for (int round = 0; round < 100; ++round) {
        const int n = int(random.bounded(100, 600));
        const Keys keys = randomKeys(random, n, int(random.bounded(1, 30)));
        ASSERT_EQ(ExchangeOrder::of(keys), exchangeSortOrder(keys)) << "long round " << round;
    }
}

TEST(ExchangeOrder, ShapedListsGiveExactlyTheExchangeOrder) {
    const std::function<int(int, int)> shapes[] = {
        [](int i, int n) { return (n - i) * 60; },            // descending
        [](int i, int) { return i * 60; },                    // ascending
        [](int, int) { return 600; },                         // all equal
        [](int i, int) { return i % 2 ? 60 : 120; },          // alternating
        [](int i, int) { return (i % 7) * 60; },              // sawtooth
        [](int i, int) { return (6 - i % 7) * 60; },          // falling sawtooth
        [](int i, int n) { return i == n - 1 ? 0 : 600; },    // one earlier row last
        [](int i, int) { return i == 0 ? NoTime : 600; },     // no time first
        [](int i, int n) { return i < n / 2 ? NoTime : 60; }, // a block of no times first
        [](int i, int n) { return (n - i) / 5 * 60; },        // descending runs of ties
        [](int i, int) { return i % 3 == 0 ? NoTime
                                : i % 2    ? 0
                                           : 60; },
        [](int i, int n) { return i < n / 3       ? 120
                                  : i < 2 * n / 3 ? 60
                                                  : 0; },
    };
    int shape = 0;
    for (const auto& keyOf : shapes) {
        for (const int n : {2, 3, 5, 8, 13, 64, 257, 1000}) {
            Keys keys;
            for (int i = 0; i < n; ++i)
                keys.push_back(keyOf(i, n));
            ASSERT_EQ(ExchangeOrder::of(keys), exchangeSortOrder(keys))
                << "shape " << shape << ", n " << n;
        }
        ++shape;
    }
}

TEST(ExchangeOrder, KeysFarApartAndNegative) {
    // The grouping of keys must not depend on them lying within one day.
    QRandomGenerator random(7);
    for (int round = 0; round < 500; ++round) {
        Keys pool = {-2000000000, -5, 0, 1999999999, int(random.generate() >> 1)};
        Keys keys;
        const int n = int(random.bounded(2, 40));
        for (int i = 0; i < n; ++i)
            keys.push_back(pool[random.bounded(std::uint32_t(pool.size()))]);
        ASSERT_EQ(ExchangeOrder::of(keys), exchangeSortOrder(keys)) << describe(keys);
    }
}
