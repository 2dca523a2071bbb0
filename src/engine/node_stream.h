// The random streams of the search. Every node where the search lists moves
// draws its listing orders from a generator of its own, seeded from a number
// drawn once per search from the game's generator and from the node's place
// in the tree: the iteration, and the listing index of each move on the path
// from the root. A node's order therefore does not depend on how much the
// subtrees searched before it drew, so subtrees can be searched in any order,
// or at once on several threads, and still list their moves alike.
#pragma once

#include <cstdint>

namespace korvaldo::engine {

// splitmix64's finaliser: every bit of the key moves about half the bits of
// the result, so neighbouring paths get unrelated streams.
constexpr std::uint64_t MixKey(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The root's key in an iteration of the search seeded with searchSeed.
constexpr std::uint64_t RootKey(std::uint64_t searchSeed, int iterDepth) {
  return MixKey(searchSeed + 0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(iterDepth));
}

// The key of the node reached by the move at listing index `index` (1-based)
// of the node with key `parent`.
constexpr std::uint64_t ChildKey(std::uint64_t parent, int index) {
  return MixKey(parent + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(index));
}

}  // namespace korvaldo::engine
