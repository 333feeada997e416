// The five external-tool slots of the settings record as the tool dialog
// and the Tools menu use them: menu texts, registration and deletion. The
// launch itself (arguments, start) is in the UI library's ToolLauncher. Pure;
// interface thread.
#pragma once
#include "base/SettingsTypes.h"

#include <string>

namespace tools {

enum ToolMode : int { kNoArgument = 0, kBrowserPath = 1, kNormalPath = 2 };

inline bool IsRegistered(const ToolEntry& tool) { return tool.Registered == 1; }

// Entry n (1-5) of the Tools menu: the registered name, its "&" doubled,
// followed by "(&n)"; "未登録(&n)" for an empty slot.
std::string ToolMenuText(int n, const ToolEntry& tool);

// The message that refuses registering `name` and `path` ("登録名がありません",
// "パスがありません"), or "" when the slot may take them.
std::string RegisterRefusal(const std::string& name, const std::string& path);

// Registering fills the slot; deleting only clears the flag, so name, path
// and mode stay in the slot and in the settings file.
ToolEntry Registered(const std::string& name, const std::string& path, int mode);
inline void Unregister(ToolEntry& tool) { tool.Registered = 0; }

inline constexpr const char* kStartFailed = "起動失敗";

} // namespace tools
