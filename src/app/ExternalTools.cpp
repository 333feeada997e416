/*
 * Builds a slot's Tools menu text, and checks or fills a slot for registration. Registered does
 * not look at its input, so RegisterRefusal must come first.
 */
#include "app/ExternalTools.h"

#include "base/MenuResources.h"

namespace tools {

std::string ToolMenuText(int n, const ToolEntry& tool)
{
    const std::string suffix = "(&" + std::to_string(n) + ")";
    // An empty slot keeps its "(&n)" accelerator, so each digit stays tied to its slot.
    if (!IsRegistered(tool)) return "未登録" + suffix;
    return menus::DoubleAmpersands(tool.Name) + suffix;
}

std::string RegisterRefusal(const std::string& name, const std::string& path)
{
    if (name.empty()) return "登録名がありません";
    if (path.empty()) return "パスがありません";
    return {};
}

ToolEntry Registered(const std::string& name, const std::string& path, int mode)
{
    ToolEntry tool;
    tool.Registered = 1;
    tool.Name = name;
    tool.Path = path;
    tool.Mode = mode;
    return tool;
}

} // namespace tools
