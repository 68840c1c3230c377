/*
 * Checks the random generator from the bottom up: the raw pcg32 step against reference outputs,
 * whole Rng sequences against frozen numbers, then properties such as bounds, evenness and
 * permutation. A generator's position is one 64-bit state, read with state() and put back with
 * set_state(). Comparing states therefore shows whether two generators have taken the same steps,
 * even where the drawn values alone would not.
 */
#include "core/rng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>

namespace qv {
namespace {

TEST(Rng, StepMatchesPcg32ReferenceOutputs) {
  // pcg32-demo from the PCG reference code: seed 42, stream 54.
  uint64_t inc = (54ull << 1u) | 1u;
  // Stream 54 becomes the increment 109: shifted left by one, with the low bit set. The increment
  // must be odd for the generator to reach its full period.
  uint64_t s = pcg32::seeded_state(42, inc);
  for (uint32_t expected : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}) {
    // The output comes from the state before it advances; the other order would skip the first
    // expected value.
    EXPECT_EQ(pcg32::output(s), expected);
    s = pcg32::advance(s, inc);
  }
}

// Frozen sequences: a change here breaks every saved run and co-op between versions.
struct Pinned {
  uint64_t seed;
  // The state right after seeding, before any draw.
  uint64_t state;
  // The lists from here down are drawn in this order from one generator, so each begins where the
  // one before ended. A draw that takes more or fewer steps than before also shifts what follows
  // it.
  std::vector<uint32_t> randi;
  std::vector<int64_t> range_minus5_5;
  std::vector<double> randf;
  std::vector<int> shuffled;
  // The range holds 2^32 values, a count that does not itself fit in a uint32_t.
  std::vector<int64_t> full_int32;
  // Drawn from a range of 2^63 values, more than a single 32-bit output can cover.
  std::vector<int64_t> wide;
  // Catches a change in the number of steps taken by the last draws, which has no later list to
  // show it.
  uint64_t state_after;
};

const std::vector<Pinned>& pinned() {
  static const std::vector<Pinned> cases = {
      {0,
       0x8c63d050560a5992ull,
       {0x348a463fu, 0x4f205a1bu, 0x2946c488u, 0x805e36deu, 0x79f994a9u, 0xb797e96cu, 0x364673d5u,
        0xaceb4011u},
       {5, 0, -3, 5, 2, -2, -1, -1, -4, 0},
       {0.14261704892851412, 0.92749379272572696, 0.21000231220386922, 0.60034466860815883},
       {2, 1, 9, 6, 7, 8, 5, 3, 0, 4},
       {504165010, -1209289069, 1309455141},
       {2116054666887662722LL, -1280520599297135122LL, 2516241784595577027LL},
       0xe31df2034358239aull},
      {12345,
       0x946bacc26b2c1a97ull,
       {0x4ec4235cu, 0x010ba2a3u, 0xc79989b1u, 0xaaab1544u, 0x0518116eu, 0x3d165335u, 0xf91a152du,
        0x3e038cf8u},
       {0, 5, 4, 0, -4, 0, -1, -1, 2, 4},
       {0.69692389294505119, 0.24847157974727452, 0.18734324700199068, 0.79275487805716693},
       {9, 8, 5, 7, 1, 0, 4, 6, 2, 3},
       {694585349, 2131091439, 40476015},
       {2838170395330741961LL, -2394773144561058972LL, 333060384272918837LL},
       0xa5f405eaaf28c4bfull},
  };
  return cases;
}

TEST(Rng, SequencesArePinnedForFixedSeeds) {
  for (const Pinned& p : pinned()) {
    SCOPED_TRACE(p.seed);
    Rng r(p.seed);
    EXPECT_EQ(r.state(), p.state);
    for (uint32_t v : p.randi) EXPECT_EQ(r.randi(), v);
    for (int64_t v : p.range_minus5_5) EXPECT_EQ(r.randi_range(-5, 5), v);
    for (double v : p.randf) EXPECT_DOUBLE_EQ(r.randf(), v);
    std::vector<int> deck(10);
    std::iota(deck.begin(), deck.end(), 0);
    r.shuffle(deck);
    EXPECT_EQ(deck, p.shuffled);
    for (int64_t v : p.full_int32) EXPECT_EQ(r.randi_range(INT32_MIN, INT32_MAX), v);
    for (int64_t v : p.wide) EXPECT_EQ(r.randi_range(INT64_MIN / 2, INT64_MAX / 2), v);
    EXPECT_EQ(r.state(), p.state_after);
  }
}

TEST(Rng, RestoredStateContinuesTheSameSequence) {
  Rng a(777);
  // Moves away from the seed's starting point, so that the restore is tested in the middle of a
  // sequence.
  for (int i = 0; i < 13; ++i) a.randi();
  uint64_t saved = a.state();
  std::vector<int64_t> expected;
  for (int i = 0; i < 50; ++i) expected.push_back(a.randi_range(1, 100));

  Rng b;  // default seed, then restored
  b.set_state(saved);
  for (int64_t v : expected) EXPECT_EQ(b.randi_range(1, 100), v);
  // Equal states show that both generators also used the same number of steps for the 50 draws.
  EXPECT_EQ(a.state(), b.state());

  // Re-seeding restarts the sequence.
  Rng c(777), d(1);
  d.seed(777);
  EXPECT_EQ(c.randi(), d.randi());
}

TEST(Rng, RangesStayInsideTheirBounds) {
  struct Case {
    int64_t a, b;
  };
  Rng r(99);
  // The rows include swapped bounds (5, -5) and the full int64_t range, whose 2^64 values wrap to
  // a count of 0 in a uint64_t. The last two sit at the ends of the type, where careless offset
  // arithmetic would overflow.
  for (Case c : std::vector<Case>{{3, 3},
                                  {0, 1},
                                  {-7, -2},
                                  {5, -5},
                                  {INT32_MIN, INT32_MAX},
                                  {INT64_MIN, INT64_MAX},
                                  {INT64_MAX - 2, INT64_MAX},
                                  {INT64_MIN, INT64_MIN + 1}}) {
    int64_t lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    for (int i = 0; i < 200; ++i) {
      int64_t v = r.randi_range(c.a, c.b);
      ASSERT_GE(v, lo) << c.a << ".." << c.b;
      ASSERT_LE(v, hi) << c.a << ".." << c.b;
    }
  }
  for (int i = 0; i < 1000; ++i) {
    double f = r.randf();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
    double g = r.randf_range(-2.0, 3.0);
    ASSERT_GE(g, -2.0);
    ASSERT_LT(g, 3.0);
  }
  // No number lies below a bound of 0, so the answer is fixed at 0 instead of dividing by it.
  EXPECT_EQ(r.bounded(0), 0u);
  EXPECT_EQ(r.bounded(1), 0u);
}

TEST(Rng, SmallRangesAreUniformAndSwappedBoundsAgree) {
  // The fixed seed makes the counts the same on every run, so the tolerance below cannot fail now
  // and then by chance.
  Rng r(2024);
  std::map<int64_t, int> counts;
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) counts[r.randi_range(6, 1)]++;  // swapped bounds: [1, 6]
  ASSERT_EQ(counts.size(), 6u);
  for (auto [face, n] : counts) {
    EXPECT_GE(face, 1);
    EXPECT_LE(face, 6);
    // The mean is 60000 / 6 = 10000, so 9000 to 11000 passes. The standard deviation of a fair
    // count is about 91.
    EXPECT_NEAR(n, draws / 6, draws / 60) << face;  // within 10 % of the mean
  }
  Rng x(5), y(5);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(x.randi_range(-3, 9), y.randi_range(9, -3));
}

TEST(Rng, ShuffleIsAPermutationAndValueArraysShuffleLikeVectors) {
  Rng r(31);
  std::vector<int> v(52);
  std::iota(v.begin(), v.end(), 0);
  r.shuffle(v);
  std::vector<int> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  // Finding exactly 0 to 51 after sorting shows that no element was lost or doubled.
  for (int i = 0; i < 52; ++i) EXPECT_EQ(sorted[i], i);
  EXPECT_NE(v, sorted);

  // With equal seeds, both overloads must pick the same swaps and use the same number of steps.
  Rng a(8), b(8);
  std::vector<int> ints{10, 11, 12, 13, 14, 15};
  Value arr = Value::array({10, 11, 12, 13, 14, 15});
  a.shuffle(ints);
  b.shuffle(arr);
  ASSERT_EQ(arr.size(), ints.size());
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(arr[i].get<int>(), ints[i]);
  EXPECT_EQ(a.state(), b.state());

  // A Value that is not an array is left as it was.
  Value not_array = Value{{"a", 1}};
  b.shuffle(not_array);
  EXPECT_EQ(not_array, (Value{{"a", 1}}));
  std::vector<int> empty, one{7};
  r.shuffle(empty);
  r.shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
}

TEST(Rng, ShuffleSourceIsSeedableAndRandomizeMoves) {
  // Seeding through one call affects the draw made through the next, so shuffle_rng() must return
  // the same generator each time.
  shuffle_rng().seed(4);
  uint32_t first = shuffle_rng().randi();
  shuffle_rng().seed(4);
  EXPECT_EQ(shuffle_rng().randi(), first);

  // Both start from the same state, so a difference afterwards can come only from randomize().
  Rng a(1), b(1);
  a.randomize();
  b.randomize();
  EXPECT_NE(a.state(), b.state());
}

}  // namespace
}  // namespace qv
