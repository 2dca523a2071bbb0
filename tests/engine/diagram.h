// Positions for the engine tests written as diagrams: one text per board row,
// '.' an empty square, '#' a hole, 'W' and 'B' the pieces.
#pragma once

#include <cassert>
#include <initializer_list>
#include <string_view>

#include "rules/board.h"

namespace korvaldo::testing {

struct Layout {
  rules::BoardShape shape;
  rules::Position position;
};

// Any range of rows that read as text: a brace list, or rows put together by a test.
template <typename Rows>
Layout FromRows(const Rows& rows, bool rook = false) {
  Layout s;
  s.shape.rows = static_cast<int>(rows.size());
  s.shape.cols = static_cast<int>(rows.begin()->size());
  s.shape.rookOption = rook;
  int r = 0;
  for (const std::string_view text : rows) {
    ++r;
    assert(static_cast<int>(text.size()) == s.shape.cols);
    for (int c = 1; c <= s.shape.cols; ++c) {
      std::int16_t& cell = s.position.at(r, c);
      switch (text[static_cast<std::size_t>(c - 1)]) {
        case '#':
          cell = rules::cellHole;
          break;
        case 'W':
          cell = rules::PieceCode(s.shape, rules::kWhite);
          s.position.SetPiece(rules::kWhite, r, c);
          break;
        case 'B':
          cell = rules::PieceCode(s.shape, rules::kBlack);
          s.position.SetPiece(rules::kBlack, r, c);
          break;
        default:
          cell = rules::cellEmpty;
          break;
      }
    }
  }
  return s;
}

inline Layout FromDiagram(std::initializer_list<std::string_view> rows, bool rook = false) {
  return FromRows(rows, rook);
}

}  // namespace korvaldo::testing
