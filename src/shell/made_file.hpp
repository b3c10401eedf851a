// The notice of the PDF file a print job made, so that the user learns where
// it went.
#pragma once

#include "console/console.hpp"

namespace tally {

// After a job ended: when it made a file (MadeFile), its path on row 25 in
// the hint colours until a key, then row 25, the colour and the cursor as they
// were. The key only takes the notice away. A path too long for the row shows
// its end. Nothing when no file was made.
void ShowMadeFile(Console& con);

}  // namespace tally
