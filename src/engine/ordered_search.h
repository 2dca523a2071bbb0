// The ordered search: the same chosen move, chosen value, root value and
// completed depth as the search in the listing's order (search.h,
// fast_search.h), for every iteration, found with far fewer evaluations.
//
// Every node lists its moves from a stream of its own, keyed by the listing
// index of each move on its path (node_stream.h), so the tree and every value
// in it are the same in whatever order a node tries its moves. Only the root
// decides between equal moves: the move listed first among those of the
// highest value. So below the root the moves are tried likeliest first (the
// best move found before in the position, killers, a history table, a cheap
// static guess), with null windows; the root settles its ties with null-window
// tests on the moves listed before the best. A leaf whose side's move count
// shows that it cannot reach the window is not scored. The frontier children
// of a node of height 2 are mostly cut off by a killer's punch square: that
// is shown for all the node's moves to one destination at once, from leaves
// that they share, and without the children's streams (a leaf at the cut-off
// on enough destinations is listed whatever the order).
//
// Values are kept in a table only where they are exact: the subtree that gave
// one listed no node with more than 300 candidates (which of those are listed
// depends on the node's path), and it is used only at the same depth. Moves
// found best are kept too, for the order, wherever they come from.
//
// Nothing is allocated during a search: the table is made with OrderedTables.
//
// The search's files: this one, to include, with the whole search of a
// position; ordered_search_class.h, the class and which of the files below
// holds each of its members; ordered_tables.h, the table, killers and
// history; ordered_order.h, the move order; ordered_leaves.h, the leaf value
// and the frontier node; ordered_killer_proofs.h, the frontier proofs;
// ordered_node.h, the inner node; ordered_root.h with
// ordered_root_choice.h, the root and its tie rule.
#pragma once

#include "engine/ordered_killer_proofs.h"
#include "engine/ordered_leaves.h"
#include "engine/ordered_node.h"
#include "engine/ordered_order.h"
#include "engine/ordered_root.h"
#include "engine/ordered_root_choice.h"
#include "engine/ordered_search_class.h"
#include "engine/ordered_tables.h"
#include "rules/board.h"

namespace korvaldo::engine {

// Runs the whole ordered search on the position loaded in ply 0.
template <class Hooks>
void OrderedSearchBestMove(const rules::BoardShape& shape, rules::Plies& plies, rules::Rng& rng,
                           SearchState& state, Hooks& hooks, OrderedTables& tables) {
  OrderedSearch<Hooks>(shape, plies, rng, state, hooks, tables).SearchBestMove();
}

}  // namespace korvaldo::engine
