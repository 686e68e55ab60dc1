// Internals of the font engine shared by its units.
#pragma once

#include <string>

namespace gfx {

// How fontconfig treats a family name (UTF-8) when it matches a face for it. Own: under its own
// name (the name holds other than printable ASCII, or the configuration compares names other
// than for equality); Named: as every name equal to it without regard to ASCII case and blanks
// (an installed font's family or a name the configuration holds), which normal is; Unknown: as
// every name that no font and no configuration names (the substitute for weight and slant
// alone). The tables are built on the first call; the caller holds the engine's lock.
enum class TFamilyClass { Own, Named, Unknown };
TFamilyClass ClassifyFamily(const std::string &name, std::string &normal);

} // namespace gfx
