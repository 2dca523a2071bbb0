// The command line, the display decision and the defaults.
#include "match/startup.h"

namespace korvaldo::match {

CommandLine ParseCommandLine(std::string_view text) {
  CommandLine c;
  for (char ch : text) {
    switch (ch) {
      case 'C':
      case 'c':
        c.colour = true;
        break;
      case 'M':
      case 'm':
        c.mono = true;
        break;
      case 'S':
      case 's':
        c.silent = true;
        break;
      case 'D':
      case 'd':
        c.noMouse = true;
        break;
      default:
        break;
    }
  }
  return c;
}

DisplayChoice DetectDisplay(const CommandLine& commandLine, bool monochromeAdapter) {
  DisplayChoice d;
  d.colourOn = !monochromeAdapter;
  if (commandLine.mono) d.colourOn = false;
  if (commandLine.colour) d.colourOn = true;
  d.soundOn = !commandLine.silent;
  return d;
}

void SetDefaults(rules::Settings& s, rules::BoardShape& shape, rules::GameState& game,
                 rules::Rng& rng) {
  s.playerKind[1] = 1;
  s.playerKind[2] = 2;
  s.level = 0;
  s.moveDelay = 1.0f;
  s.whiteColour = s.palette.white;
  s.blackColour = s.palette.red;
  s.tieColour = s.palette.green;
  s.lightSquareColour = s.palette.cyan;
  s.bgColour = s.colourOn ? 1 : 0;
  s.borderColour = s.colourOn ? 1 : 0;
  s.fillChar = 32;
  shape.flipRows = false;
  game.firstSide = rng.RandomInt(2);
}

}  // namespace korvaldo::match
