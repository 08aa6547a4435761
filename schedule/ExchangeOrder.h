#pragma once

#include <span>
#include <vector>

// The order in which the day list's exchange sort leaves rows, worked out in
// O(n log n) instead of by the exchanges themselves.
//
// The exchange sort walks each position i and exchanges the row there with
// every later row j that is strictly earlier than the row now at i. Rows of
// equal time are never exchanged with each other, yet their order changes
// through the exchanges with earlier rows. Two facts give that order:
//
// - In the pass of one position, the rows that move are the strict
//   left-to-right minima from that position on; each moves onto the place of
//   the next one and the last (the minimum) onto the position. So the rows of
//   keys up to v, taken alone, go through exactly the exchange sort of their
//   own subsequence: later keys never change the order within key v.
// - Within that subsequence v is the largest key. Reading it in load order
//   with a block B (first empty) of the v-rows met so far: each v-row is
//   appended to B, and each smaller row rotates B left by one (its first row
//   goes to its end) when B is not empty. B at the end is the final order of
//   the v-rows.
//
// The counts of smaller rows before each row come from one pass in load order
// with a Fenwick tree over the distinct keys; the rotations are kept as an
// offset and the appends become inserts at known places of a circular list,
// resolved at the end from the last insert to the first.

namespace ExchangeOrder {

// The load positions (0-based) of the rows in the order the exchange sort
// leaves them, for rows with the given sort keys in load order.
std::vector<int> of(std::span<const int> keys);

} // namespace ExchangeOrder
