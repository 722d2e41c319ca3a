// Paths as the program writes them and as the file system knows them.
//
// The program builds Windows-style paths ("<app>\Skins\Blue.ovskin"); they map to
// native paths by turning every backslash into '/'. Names the program and its skins
// spell in any case ("skin.ini" for "Skin.ini") are found case-insensitively: when a
// path does not exist exactly, each component that is missing is looked up in its
// folder without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>

namespace win {

// Backslashes become '/'. Nothing else changes.
std::string NativePath(std::string_view path);

// The native path of an existing file or folder, matching missing components
// case-insensitively; when some component cannot be found, the native path of the
// found part followed by the rest unchanged (so a file about to be created keeps the
// name it was given, in the folder that was found).
std::string ResolvePath(std::string_view path);

// ASCII case-insensitive equality, as the program's names compare.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The folder part of a native path ("." for a bare name) and the last component.
std::string ParentFolder(std::string_view nativePath);
std::string LastComponent(std::string_view nativePath);

}  // namespace win
