// The entry field in which a format's name is typed, for saving and renaming.
#pragma once

#include <string>
#include <string_view>

namespace tally {

struct Console;

// The characters a name may hold, compared in upper case. No double quote,
// so a name never breaks the quoting of its field.
inline constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789;:',.<>/?\\|=+-_()!@#$%^&*{}[]";

// Reads a name in the field on row 23 (columns 30 to 51): at most 20
// characters, ended by Enter or by the 20th. Any key outside the set drops
// what was typed and starts again, and so does a name of blanks alone. The
// name comes back as typed, without the blanks around it; never empty.
std::string InputFormatName(Console& con);

}  // namespace tally
