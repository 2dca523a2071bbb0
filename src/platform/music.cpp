// Placeholder until the music-string parser lands.
#include "platform/music.h"

namespace korvaldo::platform {
std::vector<MusicNote> ParseMusic(std::string_view) { return {}; }
}  // namespace korvaldo::platform
