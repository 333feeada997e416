// The maker's addresses: home page, mail, FAQ, the page about the rendering
// engines. Shown in the About box and opened by the help menu.
#pragma once

namespace maker {
constexpr const char* kHomePage = "https://tagloom2.example.org/";
constexpr const char* kMailAddress = "support@tagloom2.example.org";
} // namespace maker
