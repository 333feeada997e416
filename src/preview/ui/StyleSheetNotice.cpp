/*
 * Hands out the run's single save notifier, made on the first call.
 */
#include "preview/ui/StyleSheetNotice.h"

StyleSheetNotice& StyleSheetNotice::Instance()
{
    // A function-local static is built once and lives until the program exits.
    static StyleSheetNotice notice;
    return notice;
}
