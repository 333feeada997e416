#include "page/ui/PageContent.h"

// The one place the interface's meta-object and virtual table live.
PageContent::~PageContent() = default;
