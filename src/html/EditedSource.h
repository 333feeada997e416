// The source after an edit on the page-editing tab. The browser gives back
// its own serialisation of the whole document, which differs from what the
// user wrote in places the edit never touched (line breaks between <html>
// and <head>, blank lines at the end, the final line end). Only the lines
// the edit changed are taken from it. Pure function; any thread.
#pragma once
#include <string>
#include <string_view>

namespace editedsource {

// `source` is the editor's text (UTF-8, CR LF line ends); `before` and
// `after` are the browser's serialisations of the page when editing began
// and now. When they are equal, `source` comes back unchanged. Otherwise the
// lines of `before` that differ from `after` are looked for in `source`; met
// exactly once, they are replaced there by their new form and everything
// else stays as written. When they cannot be placed (the browser wrote those
// lines otherwise than the source has them), the result is `after`, as the
// browser gives it. Line ends of the result are CR LF.
std::string Merge(std::string_view source, std::string_view before, std::string_view after);

} // namespace editedsource
