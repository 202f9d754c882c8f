// File names taken from scene data (a clip, an animation controller, a texture, a model)
// resolved inside one content folder. A name is relative and plain: no absolute path, no
// ".." part, no empty part, no backslash, so that no scene can make the game read a file
// outside its content.
// Depends on the standard library only.
#pragma once

#include <initializer_list>
#include <string>

namespace runtime {

// `folder`/`name` (with `extension` appended when the name lacks it) in `out`; false with
// `error` saying what is wrong with the name when it would leave the folder.
bool contentPath(const std::string& folder, const std::string& name, const std::string& extension, std::string& out,
                 std::string& error);

// As contentPath, for content kept in one of several formats (a texture as PNG or JPEG, a
// clip as Ogg Vorbis or WAV): the first of `name` + each of `extensions` that is a file
// there (`name` itself when it ends in one of them); when none is, `name` + the first, so
// that the reader's error names it.
bool contentPath(const std::string& folder, const std::string& name, std::initializer_list<const char*> extensions,
                 std::string& out, std::string& error);

}  // namespace runtime
