#pragma once
// The interface font checked before the text rasteriser is given it. The rasteriser trusts every
// offset and count in a font file, so a file that is empty, cut short, corrupted or no font at all
// would crash it or leave every label blank; this check reads the file the way the rasteriser
// will and refuses it with the reason when any of that would leave the file.
#include <string>
#include <string_view>

namespace host {

// True when `path` is a regular file of at most 64 MiB holding a TrueType font the text
// rasteriser can use throughout: every table it reads lies inside the file, the character map
// gives glyphs that exist, every glyph's outline (and every composite's parts, without cycles)
// lies inside its data, and the kerning tables' records do too. Otherwise false with
// "<path>: why" in `error`.
bool CheckFontFile(const std::string& path, std::string& error);
// The same for a font's bytes; `error` is the reason alone.
bool CheckFontData(std::string_view font, std::string& error);

} // namespace host
