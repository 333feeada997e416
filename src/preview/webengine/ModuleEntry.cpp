// The browser module's entry: the program finds this one symbol after loading
// the module and makes its browsers through it.
#include "preview/webengine/WebBrowser2.h"

#include <QNetworkInformation>

namespace {

PageBrowser* CreateBrowser(QWidget* parent)
{
    auto* browser = new CWebBrowser2(parent);
    browser->LoadEngine();
    return browser;
}

bool SystemOffline()
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) return false;
    const QNetworkInformation* info = QNetworkInformation::instance();
    return info && info->reachability() == QNetworkInformation::Reachability::Disconnected;
}

constexpr BrowserModuleEntry kEntry{kBrowserModuleAbi, &CreateBrowser, &SystemOffline};

} // namespace

extern "C" __attribute__((visibility("default"))) const BrowserModuleEntry* tagloom2_browser_module()
{
    return &kEntry;
}
