// The player's messages: status lines while it is not quiet, and the errors
// that end the process.
#include "music/sp32.h"
#include "platform/services.h"

void SP_MESSAGE(int number) {
    const bool error = number == 0 || number == 1 || number == 8;
    if (error || !SP_QUIET) dos_print(SP_MESSAGES[number]);
    if (error) dos_exit(0);
}
